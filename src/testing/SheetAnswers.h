#pragma once

#include "core/FileErrors.h"

#include <QString>

struct RunState;

// Saving answers typed from a paper answer sheet, and the answers proved by
// a second entry, into the record at CurrentClient.

// What a save did. When the client's record could not be written, the
// record in memory is as it was before and nothing was counted.
struct SheetSaveResult
{
    Status status;            // the first failure, if any
    bool clientSaved = false; // the record reached the client file (and "ClientTable")
};

// Puts answers (148 digits) into the Answers field of Clients[CurrentClient]
// and the second answers of PairRec, and saves the record. For a new client
// (EditingClient false), whose record is slot ClientCount + 1, the record is
// then counted, PairRec appended to the pair file and emptied (the next
// client starts its own); an edit does none of this.
// A pair file that cannot be written is reported with clientSaved true.
SheetSaveResult SaveSheetAnswers(RunState& state, const QString& answers);

// Replaces the Answers field of Clients[CurrentClient] with answers (null:
// keeps it) and saves the record as an edit of an existing client, whatever
// EditingClient says, so its "ClientTable" row is rewritten and never added.
// Fails, writing nothing, when CurrentClient holds no client of the disk.
// On failure the record in memory is as it was.
Status SaveVerifiedAnswers(RunState& state, const QString& answers);
