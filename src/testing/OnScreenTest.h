#pragma once

#include <QString>

#include <functional>

class ModalRunner;
class QWidget;
struct RunState;

// Gives the test on screen to the client at CurrentClient (a new record in
// slot ClientCount + 1, its information entered) in language, through the
// test screen shown by runner, and keeps each answer in the data disk's
// test journal meanwhile. After the last answer the record is saved and
// counted, and the program stays locked behind the secret code until staff
// enter it. Returns EntryConfirmed: true when the test was completed and
// saved. beforeLock, when given, runs as the lock begins (the caller's help
// line says what is awaited).
//
// When the question table cannot be read, says so and discards the new
// client as abandoning does (the record blanked, CurrentClient 1).
bool AdministerTestOnScreen(RunState& state, ModalRunner& runner, const QString& language,
                            QWidget* parent = nullptr,
                            const std::function<void()>& beforeLock = {});

// Whether the data disk holds the journal of a test cut short (one left
// for later, or one that could not be used). A new test given meanwhile is
// not journaled: the journal it would start would replace that one.
bool WaitingJournal(const RunState& state);

// Offers staff a test cut short by a crash or a power cut, when its
// journal lies beside the data disk's client file. Behind the secret code,
// staff take the test up with the client at the next unanswered item (the
// client becomes slot ClientCount + 1, and the test ends as
// AdministerTestOnScreen's does) or discard it. A journal that is damaged,
// belongs to another client file or finds the disk full is reported and
// left in place. Returns true when a test was taken up and completed (a
// client was added).
bool OfferInterruptedTest(RunState& state, ModalRunner& runner, QWidget* parent = nullptr);
