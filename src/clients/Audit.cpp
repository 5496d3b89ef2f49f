/*
 * Records staff actions in the audit trail through RunState's Trail, building each event from the
 * data disk in use and a client slot or record. Entries that could not be written earlier wait in
 * AuditPending and always go in before any new entry, so the trail keeps their order. AuditRecord
 * and AuditBefore report a failure so that the caller leaves the action undone. AuditQuietly and
 * AuditOutcome never fail: an entry they cannot write joins the queue with its time stated.
 */
#include "Audit.h"

#include "core/Prompter.h"
#include "core/RunState.h"

#include <QDateTime>

namespace {

// Entries held back by a failure go first, each saying when it happened.
Status writePending(RunState& state)
{
    // Entries go oldest first, and each leaves the queue only once written; the first failure
    // stops the loop with it and the rest still queued.
    while (!state.AuditPending.isEmpty()) {
        if (Status status = state.Trail.record(state.AuditPending.first()); !status)
            return status;
        state.AuditPending.removeFirst();
    }
    return Status::success();
}

} // namespace

AuditEvent AuditAbout(const RunState& state, const QString& action, const QString& detail, int slot)
{
    AuditEvent event;
    event.action = action;
    event.detail = detail;
    // The disk is DataFolder, or DataPath when DataFolder is empty.
    event.disk = state.DataFolder.isEmpty() ? state.DataPath : state.DataFolder;
    // A slot outside 1..ClientCount, such as the default 0, leaves clientNo and clientId at their
    // defaults.
    if (slot >= 1 && slot <= state.ClientCount) {
        event.clientNo = slot;
        event.clientId = state.Clients[slot].SSN.trimmed();
    }
    return event;
}

AuditEvent AuditAbout(const RunState& state, const QString& action, const QString& detail,
                      const ClientRecord& client, int slot)
{
    AuditEvent event = AuditAbout(state, action, detail);
    // This slot is used as given, without the range check, since the client may not be on the disk
    // yet.
    event.clientNo = slot;
    event.clientId = client.SSN.trimmed();
    return event;
}

Status AuditRecord(RunState& state, const AuditEvent& event)
{
    return AuditRecord(state, QVector<AuditEvent>{event});
}

Status AuditRecord(RunState& state, const QVector<AuditEvent>& events)
{
    // An empty batch succeeds at once without trying to write the queued entries.
    if (events.isEmpty())
        return Status::success();
    Status status = writePending(state);
    if (status)
        status = state.Trail.recordAll(events);
    if (status)
        return status;
    // The explanation is joined to any existing detail with a '\r' and names the batch's first
    // action. For example, a detail "x" becomes "x\rThe entry for ...".
    status.detail = (status.detail.isEmpty() ? QString() : status.detail + QLatin1Char('\r')) +
                    QStringLiteral("The entry for \"%1\" could not be written to the audit "
                                   "trail, and nothing is done without one: it has not been "
                                   "done. Once the cause is put right, try again.")
                        .arg(events.first().action);
    return status;
}

bool AuditBefore(RunState& state, const AuditEvent& event)
{
    const Status status = AuditRecord(state, event);
    if (status)
        return true;
    // With no prompter the failure is only returned as false.
    if (state.services.prompter)
        state.services.prompter->ask(status.message(), QStringLiteral("Audit Trail"),
                                     Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
    return false;
}

void AuditQuietly(RunState& state, const AuditEvent& event)
{
    // When a queued entry fails, the new event is not tried, so it joins the queue behind the
    // older entries.
    if (writePending(state) && state.Trail.record(event))
        return;
    AuditEvent late = event;
    const QString when = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // A detail "started" becomes "started; happened at <UTC time>, recorded late", the time being
    // that of this failed attempt.
    late.detail = (late.detail.isEmpty() ? QString() : late.detail + QStringLiteral("; ")) +
                  QStringLiteral("happened at %1, recorded late").arg(when);
    state.AuditPending.append(late);
}

void AuditOutcome(RunState& state, const AuditEvent& before, const QString& outcome)
{
    AuditEvent after = before;
    // An action "print" gives "print (outcome)", whose detail is the outcome alone, with the disk
    // and client taken over from before.
    after.action += QStringLiteral(" (outcome)");
    after.detail = outcome;
    AuditQuietly(state, after);
}
