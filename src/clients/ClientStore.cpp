#include "ClientStore.h"

#include "ClientFiles.h"
#include "core/DataLocation.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "core/TextCodec.h"

#include <QFile>
#include <QRandomGenerator>
#include <QFileInfo>

Status LoadClients(RunState& state, QString* notice)
{
    if (notice)
        notice->clear();
    ClientFiles::ClientFileContent content;
    if (Status status = ClientFiles::ReadClientFile(state.ClientFile, &content); !status)
        return status;

    const int available = int(content.records.size());
    const int count = qMin(available, int(RunState::MaxClients));
    for (int n = 1; n <= RunState::MaxClients; ++n)
        state.Clients[n] = n <= count ? content.records[n - 1] : ClientRecord();
    state.ClientCount = count;
    state.CurrentClient = count > 0 ? 1 : 0;

    if (notice) {
        QStringList lines;
        if (content.partialTail())
            lines << QStringLiteral("The client file on this data disk ends with an incomplete "
                                    "record, which was not loaded.");
        if (available > RunState::MaxClients)
            lines << QStringLiteral("The client file holds %1 records; only the first %2 can be "
                                    "used, and no new client can be added to this disk.")
                         .arg(available)
                         .arg(RunState::MaxClients);
        if (!lines.isEmpty())
            *notice = lines.join(QLatin1Char('\r')) +
                      QStringLiteral("\r\rThe file has not been changed.");
    }
    return Status::success();
}

namespace {

// Takes a record written at slot index off the client file again: the file
// goes back to the records before it.
Status unwriteClientRecord(const QString& clientFile, int index, qint64 lengthBefore)
{
    const QString path = DataLocation::ExistingPath(clientFile);
    QFile file(path);
    const qint64 length = qMin(lengthBefore, qint64(index - 1) * ClientRecord::Size);
    if (!file.resize(length))
        return Status::error(ErrorNumber::DeviceIO, path);
    return Status::success();
}

// A new pretest: the row is checked and added under the database's lock,
// and the disk is written before that is committed. A taken ID or a failed
// disk write thus leaves neither; only a failed commit leaves a record on
// the disk, and that is taken off again. A record on the disk without its
// row would be a pretest no posttest could ever be linked to.
Status savePretest(RunState& state, int index)
{
    const ClientRecord& record = state.Clients[index];
    const qint64 lengthBefore = QFileInfo(DataLocation::ExistingPath(state.ClientFile)).size();
    bool written = false;
    bool added = false;
    const Status status = state.ClientDB.insertIfNewId(record, &added, [&] {
        Status wrote = ClientFiles::WriteClientRecord(state.ClientFile, index, record);
        written = wrote.ok();
        return wrote;
    });
    if (!status) {
        if (written)
            unwriteClientRecord(state.ClientFile, index, lengthBefore);
        return status;
    }
    if (!added)
        return Status::error(ErrorNumber::DbIdTaken, record.SSN.trimmed());
    ++state.PretestCount;
    return Status::success();
}

} // namespace

Status SaveClient(RunState& state, int index)
{
    const ClientRecord& record = state.Clients[index];
    // The saved record itself decides, so a new record saved before it is
    // made current is judged on its own kind.
    const bool pretestRow =
        record.NameDeleted != QLatin1String("1") && record.TAdmin == QLatin1String("1");
    if (pretestRow && !state.EditingClient)
        return savePretest(state, index);
    if (Status status = ClientFiles::WriteClientRecord(state.ClientFile, index, record); !status)
        return status;
    if (!pretestRow)
        return Status::success();
    bool found = false;
    return state.ClientDB.updateFirstBySsn(record, &found);
}

void ShowIdTaken(Prompter& prompter)
{
    prompter.ask(QStringLiteral("ID Number already exists.\rYou must enter a unique ID Number for "
                                "each client.\rRe-enter another ID Number for this client."),
                 QStringLiteral("Database Error"), Prompter::Buttons::Ok,
                 Prompter::Icon::Information);
}

bool HasCurrentClient(const RunState& state)
{
    return state.CurrentClient >= 1 && state.CurrentClient <= state.ClientCount;
}

void BeginNewClient(RunState& state)
{
    if (state.ClientCount < RunState::MaxClients)
        state.Clients[state.ClientCount + 1].StoredScore = QStringLiteral(" 0");
    state.PairRec = PairRecord();
}

void ClearClient(RunState& state)
{
    ClientRecord& record = state.Clients[state.CurrentClient];
    const ClientRecord kept = record;
    record = ClientRecord();
    record.TAdmin = kept.TAdmin;
    record.StoredScore = kept.StoredScore;
}

void CountNewClient(RunState& state)
{
    ++state.ClientCount;
}

Status AppendPair(RunState& state)
{
    return ClientFiles::AppendPairRecord(state.PairFile, state.PairRec);
}

QString ScrambleName(const QString& name)
{
    // Drawn from the system's random source, letter by letter: nothing of
    // the name can be worked back from the result, unlike a shift of each
    // character, which two lines of a script undo.
    QRandomGenerator* random = QRandomGenerator::system();
    QString scrambled = name;
    for (QChar& c : scrambled) {
        if (c == QLatin1Char(' '))
            continue;
        QChar drawn;
        do
            drawn = QLatin1Char(char('A' + random->bounded(26)));
        while (drawn == c);
        c = drawn;
    }
    return scrambled;
}

void LoadCodeTables(RunState& state)
{
    state.GenderNames = {QStringLiteral("N/A"), QStringLiteral("Male"), QStringLiteral("Female")};
    state.RaceNames = {QStringLiteral("N/A"),   QStringLiteral("Caucasian"),
                       QStringLiteral("Black"), QStringLiteral("Hispanic"),
                       QStringLiteral("Asian"), QStringLiteral("Native American"),
                       QStringLiteral("Other")};
    state.MaritalNames = {QStringLiteral("N/A"),       QStringLiteral("Single"),
                          QStringLiteral("Married"),   QStringLiteral("Divorced"),
                          QStringLiteral("Separated"), QStringLiteral("Widowed")};
}
