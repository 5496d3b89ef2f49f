#include "SheetAnswers.h"

#include "clients/Audit.h"
#include "clients/ClientInfoRules.h"
#include "clients/ClientStore.h"
#include "core/RunState.h"

SheetSaveResult SaveSheetAnswers(RunState& state, const QString& answers)
{
    SheetSaveResult result;
    ClientRecord& record = state.Clients[state.CurrentClient];
    result.status =
        AuditRecord(state, AuditAbout(state,
                                      state.EditingClient ? QStringLiteral("answers changed")
                                                          : QStringLiteral("client added"),
                                      QStringLiteral("from paper"), record, state.CurrentClient));
    if (!result.status)
        return result;
    const ClientRecord before = record;
    const QString pairBefore = state.PairRec.SecondAnswers.str();
    record.Answers = answers;
    state.PairRec.SecondAnswers = answers;
    // A new client's pair record is written with it, before the pretest's
    // row is committed: a crash after the commit must not lose it.
    result.status = SaveClient(state, state.CurrentClient, !state.EditingClient);
    if (!result.status) {
        // Cancel after a failed save must find the record it started from.
        record = before;
        state.PairRec.SecondAnswers = pairBefore;
        return result;
    }
    result.clientSaved = true;
    if (!state.EditingClient) {
        CountNewClient(state);
        // The pair record belongs to this client alone; left in memory, it
        // would begin the next client's with another person's name.
        state.PairRec = PairRecord();
    }
    return result;
}

Status ChangeNewClientId(RunState& state, const QString& typed)
{
    const QString id = typed.trimmed();
    if (id.isEmpty())
        return Status::error(ErrorNumber::InvalidArgument,
                             QStringLiteral("Type an ID number for this client."));
    if (id.size() > decltype(ClientRecord::SSN)::width)
        return Status::error(ErrorNumber::InvalidArgument,
                             QStringLiteral("An ID number has at most 11 characters."));
    if (!ClientInfoRules::Storable(id))
        return Status::error(ErrorNumber::InvalidArgument,
                             QStringLiteral("The ID number holds a character that cannot be "
                                            "stored on the data disk."));
    Status error;
    if (SsnTaken(state, id, &error))
        return Status::error(ErrorNumber::DbIdTaken, id);
    if (!error)
        return error;
    state.Clients[state.CurrentClient].SSN = id;
    return Status::success();
}

Status SaveVerifiedAnswers(RunState& state, const QString& answers)
{
    // Saved there, a verification would add a blank client to the file
    // that the table does not count.
    if (!HasCurrentClient(state))
        return Status::error(
            ErrorNumber::SubscriptOutOfRange,
            QStringLiteral("No client %1 on the data disk.").arg(state.CurrentClient));
    ClientRecord& record = state.Clients[state.CurrentClient];
    const bool corrected = !answers.isNull() && answers != record.Answers.str();
    if (Status status =
            AuditRecord(state, AuditAbout(state,
                                          corrected ? QStringLiteral("answers changed")
                                                    : QStringLiteral("answers verified"),
                                          corrected ? QStringLiteral("in data verification")
                                                    : QStringLiteral("a second entry agreed"),
                                          state.CurrentClient));
        !status)
        return status;
    const ClientRecord before = record;
    if (!answers.isNull())
        record.Answers = answers;
    const bool editing = state.EditingClient;
    state.EditingClient = true;
    const Status status = SaveClient(state, state.CurrentClient);
    state.EditingClient = editing;
    if (!status)
        record = before;
    return status;
}
