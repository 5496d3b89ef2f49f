#pragma once

#include "core/FileErrors.h"

#include <QString>

struct RunState;

// Links the new client to the pretest row picked in the pretest list.
// itemText is the list item ("n-" + ID + blank + name): SelectedSSN becomes
// the 11 characters after the first "-", and the first row of
// "ClientTable" with that ID number goes into PretestClients slot 1 and into
// the first part of PairRec. Its answers are scored as the first
// administration, and the Truthfulness raw score becomes the StoredScore of
// the new client's slot (ClientCount + 1, when the disk has room for it).
// *found is false when no row carries the ID; nothing else changes then.
Status LinkPretest(RunState& state, const QString& itemText, bool* found);

// Whether a pretest is linked for the comparison report: one was picked
// (PretestChosen) and slot 1 of PretestClients still holds it. A comparison
// report blanks that slot once written, so the next one asks for the
// pretest again, as the first did.
bool PretestLinked(const RunState& state);
