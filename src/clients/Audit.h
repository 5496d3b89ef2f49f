#pragma once

#include "AuditTrail.h"

struct RunState;
struct ClientRecord;

// What staff do with clients' data goes into the audit trail before it is
// done. An action whose entry cannot be written is not done at all: there
// is no access the trail does not show.

// An event about the data disk in use; slot (1..ClientCount) names the
// client on it, 0 none.
AuditEvent AuditAbout(const RunState& state, const QString& action, const QString& detail = {},
                      int slot = 0);
// An event about a client known by its record (a pretest row, a client
// being added), with slot its place on the disk or 0.
AuditEvent AuditAbout(const RunState& state, const QString& action, const QString& detail,
                      const ClientRecord& client, int slot = 0);

// Writes the entry for an action about to be carried out. A failure names
// the audit trail; the caller leaves the action undone and shows it.
Status AuditRecord(RunState& state, const AuditEvent& event);

// AuditRecord for one action about several clients: the entries go in
// together, all or none.
Status AuditRecord(RunState& state, const QVector<AuditEvent>& events);

// AuditRecord for screens: when the entry cannot be written, says why and
// returns false, and the caller leaves the action undone.
bool AuditBefore(RunState& state, const AuditEvent& event);

// Writes an entry without ever standing in the way (the program's start and
// end): one that cannot be written now goes along with the next that can.
void AuditQuietly(RunState& state, const AuditEvent& event);

// What came of an action recorded before it was done (printed, saved,
// written, or not, and why): an entry of its own after the first, with
// the same client, whose action is the first's followed by " (outcome)".
// Like the start and end it never stands in the way: the action is over.
void AuditOutcome(RunState& state, const AuditEvent& before, const QString& outcome);
