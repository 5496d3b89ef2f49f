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
// (EditingClient false), whose record is slot ClientCount + 1, PairRec is
// appended to the pair file with the record, and the record is then counted
// and PairRec emptied (the next client starts its own); an edit does none of
// this. A pair file that cannot be written fails the save as a whole:
// neither record stays on the disk, and no row is added.
SheetSaveResult SaveSheetAnswers(RunState& state, const QString& answers);

// After the save of a new pretest client met its ID number taken in the
// meantime (DbIdTaken: another workstation added it since it was checked),
// gives the client at CurrentClient the ID number typed instead, so the
// answers typed need not be thrown away. Refused, with the record as it
// was: an ID that is empty, longer than 11 characters or holds a character
// the client file cannot store (InvalidArgument, the detail says why), one
// in "ClientTable" too (DbIdTaken), or the database's error. Only the ID
// number changes; nothing is saved yet.
Status ChangeNewClientId(RunState& state, const QString& typed);

// Replaces the Answers field of Clients[CurrentClient] with answers (null:
// keeps it) and saves the record as an edit of an existing client, whatever
// EditingClient says, so its "ClientTable" row is rewritten and never added.
// Fails, writing nothing, when CurrentClient holds no client of the disk.
// On failure the record in memory is as it was.
Status SaveVerifiedAnswers(RunState& state, const QString& answers);
