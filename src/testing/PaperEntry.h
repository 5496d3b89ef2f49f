#pragma once

class ModalRunner;
class QWidget;
struct RunState;

// The two ways into the answer grids of a paper answer sheet. Both run
// frmNewEntry modally over parent through runner for the record at
// CurrentClient, set EntryConfirmed to whether the answers were saved and
// return it. When the item bank cannot be read the error is shown through
// the prompter and the screen is not opened.

// A new client whose information has just been entered: the record is slot
// ClientCount + 1 and CurrentClient designates it. Sets EditingClient false.
// Save stores the answers, counts the client and appends PairRec to the pair
// file; Cancel (or an unreadable item bank) blanks the record, as the whole
// new-client entry is then abandoned.
bool EnterSheetAnswers(RunState& state, ModalRunner& runner, QWidget* parent = nullptr);

// The answers of the existing client at CurrentClient, after its information
// has been edited. Sets EditingClient true. Save rewrites the record (and its
// "ClientTable" row); Cancel keeps the record as stored. Never counts a
// client or appends a pair record.
bool EditSheetAnswers(RunState& state, ModalRunner& runner, QWidget* parent = nullptr);
