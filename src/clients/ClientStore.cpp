#include "ClientStore.h"

#include "Audit.h"
#include "ClientFiles.h"
#include "core/DataLocation.h"
#include "core/FileModes.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "core/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

Status LoadClients(RunState& state, QString* notice)
{
    if (notice)
        notice->clear();
    ClientFiles::ClientFileContent content;
    if (Status status =
            ClientFiles::ReadClientFile(state.ClientFile, &content, RunState::MaxClients);
        !status)
        return status;

    const qint64 available = content.wholeRecords();
    const int count = int(qMin(available, qint64(RunState::MaxClients)));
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

// A client's row as an error names it: by its place on the disk, never by
// its name or ID.
QString clientRow(int index)
{
    return QStringLiteral("client %1 of the data disk").arg(index);
}

std::function<void(SaveStep)>& saveStepHook()
{
    static std::function<void(SaveStep)> hook;
    return hook;
}

void reached(SaveStep step)
{
    if (saveStepHook())
        saveStepHook()(step);
}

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

// The pair file as it was before an append (-1: there was none).
qint64 pairFileLength(const RunState& state)
{
    const QFileInfo info(DataLocation::ExistingPath(state.PairFile));
    return info.exists() ? info.size() : -1;
}

void unwritePair(const RunState& state, qint64 lengthBefore)
{
    const QString path = DataLocation::ExistingPath(state.PairFile);
    if (lengthBefore < 0)
        QFile::remove(path);
    else
        QFile(path).resize(lengthBefore);
}

// The new client's record and, with withPair, its pair record: both on the
// disk, or (after a failure, which is returned) neither.
Status writeNewClient(RunState& state, int index, bool withPair, qint64 clientLength,
                      qint64 pairLength)
{
    const ClientRecord& record = state.Clients[index];
    if (Status status = ClientFiles::WriteClientRecord(state.ClientFile, index, record); !status)
        return status;
    if (withPair) {
        if (Status status = AppendPair(state); !status) {
            unwritePair(state, pairLength);
            unwriteClientRecord(state.ClientFile, index, clientLength);
            return status;
        }
    }
    return Status::success();
}

// A new pretest: the row is checked and added under the database's lock,
// and the disk (client and pair record) is written before that is
// committed. A taken ID or a failed disk write thus leaves neither; only a
// failed commit leaves records on the disk, and they are taken off again. A
// crash before the commit leaves a record without its row, which
// PretestsWithoutRow finds at the next start.
Status savePretest(RunState& state, int index, bool withPair)
{
    const ClientRecord& record = state.Clients[index];
    const qint64 clientLength = QFileInfo(DataLocation::ExistingPath(state.ClientFile)).size();
    const qint64 pairLength = withPair ? pairFileLength(state) : 0;
    bool written = false;
    bool added = false;
    const Status status = state.ClientDB.insertIfNewId(
        record, &added,
        [&] {
            Status wrote = writeNewClient(state, index, withPair, clientLength, pairLength);
            written = wrote.ok();
            if (written)
                reached(SaveStep::DiskWritten);
            return wrote;
        },
        clientRow(index));
    if (!status) {
        if (written) {
            if (withPair)
                unwritePair(state, pairLength);
            unwriteClientRecord(state.ClientFile, index, clientLength);
        }
        return status;
    }
    if (!added)
        return Status::error(ErrorNumber::DbIdTaken, record.SSN.trimmed());
    reached(SaveStep::Committed);
    ++state.PretestCount;
    return Status::success();
}

} // namespace

void SetSaveStepHook(std::function<void(SaveStep)> hook)
{
    saveStepHook() = std::move(hook);
}

namespace {

Status saveClient(RunState& state, int index, bool withPair);

} // namespace

Status SaveClient(RunState& state, int index, bool withPair)
{
    // The write itself takes other users' rights from the file; what it
    // did is said here, where the user can be told.
    const QString clientFile = DataLocation::ExistingPath(state.ClientFile);
    const QString pairFile = DataLocation::ExistingPath(state.PairFile);
    const bool loose = !state.ToldOfTightenedFiles &&
                       ((!clientFile.isEmpty() && FileModes::IsLoose(clientFile)) ||
                        (withPair && !pairFile.isEmpty() && FileModes::IsLoose(pairFile)));
    const Status status = saveClient(state, index, withPair);
    if (loose && status && !FileModes::IsLoose(clientFile) &&
        !(withPair && FileModes::IsLoose(pairFile))) {
        state.ToldOfTightenedFiles = true;
        state.services.prompter->ask(
            QStringLiteral("The client files on this data disk could be read by other users of "
                           "this computer. They are now readable by you only (by your group "
                           "too, in a folder set up for a group):\r%1")
                .arg(QFileInfo(clientFile).absolutePath()),
            QStringLiteral("Data Disk"), Prompter::Buttons::Ok, Prompter::Icon::Information);
    }
    return status;
}

namespace {

Status saveClient(RunState& state, int index, bool withPair)
{
    const ClientRecord& record = state.Clients[index];
    // The saved record itself decides, so a new record saved before it is
    // made current is judged on its own kind.
    const bool pretestRow =
        record.NameDeleted != QLatin1String("1") && record.TAdmin == QLatin1String("1");
    if (pretestRow && !state.EditingClient)
        return savePretest(state, index, withPair);
    if (withPair && !state.EditingClient)
        return writeNewClient(state, index, true,
                              QFileInfo(DataLocation::ExistingPath(state.ClientFile)).size(),
                              pairFileLength(state));
    if (Status status = ClientFiles::WriteClientRecord(state.ClientFile, index, record); !status)
        return status;
    if (!pretestRow)
        return Status::success();
    bool found = false;
    return state.ClientDB.updateFirstBySsn(record, &found, clientRow(index));
}

} // namespace

Status PretestsWithoutRow(const RunState& state, QVector<int>* clientSlots)
{
    clientSlots->clear();
    for (int n = 1; n <= state.ClientCount; ++n) {
        const ClientRecord& record = state.Clients[n];
        const QString id = record.SSN.trimmed();
        if (record.TAdmin != QLatin1String("1") || record.NameDeleted == QLatin1String("1") ||
            id.isEmpty())
            continue;
        Status error;
        const bool present = state.ClientDB.containsTrimmedSsn(id, &error);
        if (!error)
            return error;
        if (!present)
            clientSlots->append(n);
    }
    return Status::success();
}

Status AddPretestRows(RunState& state, const QVector<int>& clientSlots, QVector<int>* taken)
{
    taken->clear();
    for (int n : clientSlots) {
        bool added = false;
        if (Status status =
                AuditRecord(state, AuditAbout(state, QStringLiteral("pretest row added"),
                                              QStringLiteral("from the data disk"), n));
            !status)
            return status;
        if (Status status =
                state.ClientDB.insertIfNewId(state.Clients[n], &added, {}, clientRow(n));
            !status)
            return status;
        if (added)
            ++state.PretestCount;
        else
            taken->append(n);
    }
    return Status::success();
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
