#pragma once

// Folder clients: the client record, the data disk's client and pair
// files, "ClientTable" in the client database, and the screens that enter
// and maintain clients. Uses core only (screens also use app's
// conventions).

#include "core/FileErrors.h"

#include <QString>
#include <QVector>

#include <functional>

class Prompter;
struct RunState;

// The operations that keep the in-memory client table, the data disk's
// client file and "ClientTable" in step.

// Reads ClientFile into Clients, ClientCount and CurrentClient. A file that
// ends in a partial record, or holds more records than a disk can, loads
// what fits and sets *notice to a message for the user; the file is never
// changed. On failure the table is left as it was.
Status LoadClients(RunState& state, QString* notice = nullptr);

// Writes slot index to the client file (in place, flushed to the medium)
// and brings "ClientTable" up to date: a new pretest record adds a row, an
// edited one rewrites the first row with its ID number. Posttest records and
// records with a deleted name never reach the table.
// A new pretest record goes in only when its ID number is still free
// (another workstation may have taken it since the client information was
// checked): otherwise it fails with DbIdTaken and the disk is not written.
// The disk and the table change together or not at all.
// With withPair, PairRec goes to the pair file with the record, before the
// table's commit: the disk then holds both or neither, and a program that
// stops after the commit has lost nothing.
Status SaveClient(RunState& state, int index, bool withPair = false);

// The steps of a new pretest's save at which a crash leaves the disk and the
// table apart: a test stops the program at each to prove what it leaves.
enum class SaveStep { DiskWritten, Committed };
// Called at each such step; unset in the program.
void SetSaveStepHook(std::function<void(SaveStep)> hook);

// The clients of the data disk in use (slots) whose pretest record has no
// row in "ClientTable": what a crash between the disk's write and the
// table's commit leaves. Records with a deleted name or without an ID
// number are none the table would hold.
Status PretestsWithoutRow(const RunState& state, QVector<int>* clientSlots);

// Adds the rows of these clients, each only while its ID number is still
// free; *taken gets the slots whose ID another client has meanwhile.
Status AddPretestRows(RunState& state, const QVector<int>& clientSlots, QVector<int>* taken);

// The message for an ID number already in "ClientTable", as the client
// information screen gives it.
void ShowIdTaken(Prompter& prompter);

// Whether CurrentClient designates a client of the data disk (slots 1 to
// ClientCount). The free slot after the last client, where a new client's
// entry abandoned leaves CurrentClient, holds none.
bool HasCurrentClient(const RunState& state);

// A new client is about to be added in slot ClientCount + 1: its
// StoredScore starts at " 0" and PairRec is emptied, so that nothing of an
// earlier client (a pretest picked for a posttest that was then cancelled)
// reaches the new client's pair record.
void BeginNewClient(RunState& state);

// Blanks every field of the record at CurrentClient but TAdmin and StoredScore.
void ClearClient(RunState& state);

// Counts the record just saved in slot ClientCount + 1.
void CountNewClient(RunState& state);

// Appends PairRec to the pair file.
Status AppendPair(RunState& state);

// name with every character but the blanks replaced by a letter drawn at
// random, never the one it replaces: the length and the blanks stay, and
// nothing of the name can be had back.
QString ScrambleName(const QString& name);

// Fills GenderNames, RaceNames and MaritalNames.
void LoadCodeTables(RunState& state);
