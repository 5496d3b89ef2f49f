#include "ClientStore.h"

#include "ClientFiles.h"
#include "core/RunState.h"
#include "core/TextCodec.h"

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

Status SaveClient(RunState& state, int index)
{
    const ClientRecord& record = state.Clients[index];
    if (Status status = ClientFiles::WriteClientRecord(state.ClientFile, index, record); !status)
        return status;
    if (record.NameDeleted == QLatin1String("1"))
        return Status::success();
    // The saved record itself decides, so a new record saved before it is
    // made current is judged on its own kind.
    if (record.TAdmin != QLatin1String("1"))
        return Status::success();
    if (!state.EditingClient) {
        if (Status status = state.ClientDB.insert(record); !status)
            return status;
        ++state.PretestCount;
        return Status::success();
    }
    bool found = false;
    return state.ClientDB.updateFirstBySsn(record, &found);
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

void EncryptText(QString& text, int mode)
{
    for (QChar& c : text) {
        if (c == QLatin1Char(' '))
            continue;
        const int code = Cp1252::code(c);
        if (code < 0)
            continue;
        int shifted;
        if (mode == 0)
            shifted = code % 2 == 0 ? code + 7 : code + 3;
        else
            shifted = code % 2 != 0 ? code - 7 : code - 3;
        // Codes that would leave the single-byte range are left as they are:
        // names typed on the entry screen never reach them.
        if (shifted < 0 || shifted > 255)
            continue;
        c = Cp1252::character(static_cast<unsigned char>(shifted));
    }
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
