#include "OnScreenTest.h"

#include "Presentation.h"
#include "clients/Audit.h"
#include "clients/ClientInfoRules.h"
#include "clients/ClientStore.h"
#include "clients/TestJournal.h"
#include "clients/frmClientInfo.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "frmPresentQA.h"
#include "supervisor/SecretCodePrompt.h"
#include "ui/ModalRunner.h"

#include <QFileInfo>

namespace {

const QString kInterruptedTitle = QStringLiteral("Interrupted Test");

// Shift+Alt+F10 ends the test only for staff: the secret code first
// (Cancel returns to the item), then a confirmation.
void abandonBehindCode(RunState& state, ModalRunner& runner, Presentation& presentation,
                       frmPresentQA& screen)
{
    screen.setAbandonCheck([&state, &runner, &presentation, &screen] {
        if (!CheckSecretCode(state, runner, &screen))
            return false;
        Prompter::Message confirm{QStringLiteral("Abandon this test?\rThe answers given so far "
                                                 "are lost and the client is not added."),
                                  QStringLiteral("Abandon Test"), Prompter::Buttons::YesNo,
                                  Prompter::Icon::Exclamation};
        confirm.cautious = true;
        if (state.services.prompter->ask(confirm) != Prompter::Answer::Yes)
            return false;
        return AuditBefore(
            state, AuditAbout(state, QStringLiteral("test abandoned"),
                              QStringLiteral("at item %1").arg(qMax(1, presentation.currentItem())),
                              state.Clients[state.CurrentClient], state.CurrentClient));
    });
}

// Runs the test screen and, once every item is answered, keeps the
// program locked until the secret code is given: the client must not get
// into the staff's screens.
// The lock stays on the test screen, full screen and above the rest, so
// that nothing the window manager offers reaches the desktop meanwhile.
void runAndLock(RunState& state, ModalRunner& runner, Presentation& presentation,
                frmPresentQA& screen, const std::function<void()>& beforeLock = {})
{
    abandonBehindCode(state, runner, presentation, screen);
    // Giving up a save that failed leaves the answers in the journal or
    // loses them: staff decide, not the client pressing Esc.
    presentation.setStaffCheck(
        [&state, &runner, &screen] { return CheckSecretCode(state, runner, &screen); });
    screen.setLock([&state, &runner, &screen, &beforeLock] {
        if (beforeLock)
            beforeLock();
        while (!CheckSecretCode(state, runner, &screen,
                                QStringLiteral("Please call the staff member. Staff: enter the "
                                               "secret code."))) {
        }
    });
    runner.run(screen);
}

QString whereLeft(const QString& path)
{
    return QStringLiteral("\r\rThe journal has been left as it is:\r") + path;
}

// A pretest's ID Number may have been given to another client while its
// test waited in the journal. Staff then give the client another one
// through the client information screen (the answers stay in the journal),
// or leave the test for later. True when the ID Number is free, or has
// been made so and the journal rewritten with it.
bool settleTakenId(RunState& state, ModalRunner& runner, QWidget* parent, JournalContent& journal,
                   const QString& path)
{
    Prompter& prompter = *state.services.prompter;
    const int slot = state.ClientCount + 1;
    for (;;) {
        state.Clients[slot] = journal.record;
        Status error;
        if (!SsnTaken(state, journal.record.SSN.str(), &error)) {
            if (!error) {
                prompter.ask(error.message() + whereLeft(path), QStringLiteral("Database Error"),
                             Prompter::Buttons::Ok, Prompter::Icon::Critical);
                return false;
            }
            return true;
        }
        if (prompter.ask(QStringLiteral("The ID Number %1 of %2 has been given to another "
                                        "client since this test was cut short.\r\r"
                                        "Yes: give this client another ID Number now; the "
                                        "answers are kept.\r"
                                        "No: leave the test for later; the journal stays on "
                                        "the disk.")
                             .arg(journal.record.SSN.trimmed(), journal.record.Name.trimmed()),
                         kInterruptedTitle, Prompter::Buttons::YesNo,
                         Prompter::Icon::Exclamation) != Prompter::Answer::Yes)
            return false;
        const bool editing = state.EditingClient;
        state.EditingClient = false;
        state.EntryConfirmed = false;
        {
            frmClientInfo info(state, parent);
            info.setStartingRecord(journal.record);
            runner.run(info);
        }
        state.EditingClient = editing;
        if (!state.EntryConfirmed)
            return false;
        // The client took the test on the day the journal began.
        ClientRecord renamed = state.Clients[slot];
        renamed.TodayDate = journal.record.TodayDate;
        renamed.Answers = journal.record.Answers;
        JournalContent updated = journal;
        updated.record = renamed;
        if (Status status = TestJournal::Begin(path, updated); !status) {
            prompter.ask(QStringLiteral("The new ID Number could not be written to the test "
                                        "journal, which keeps the answers under the old one.\r") +
                             status.message() + whereLeft(path),
                         kInterruptedTitle, Prompter::Buttons::Ok, Prompter::Icon::Critical);
            return false;
        }
        journal = updated;
    }
}

} // namespace

bool AdministerTestOnScreen(RunState& state, ModalRunner& runner, const QString& language,
                            QWidget* parent, const std::function<void()>& beforeLock)
{
    Presentation presentation(state, state.services.audio, language);
    if (Status status = presentation.load(); !status) {
        state.services.prompter->ask(status.message(), presentation.caption(),
                                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
        state.EntryConfirmed = false;
        ClearClient(state);
        state.CurrentClient = 1;
        return false;
    }
    // A test cut short and left for later keeps its journal: this test goes
    // without one rather than write over those answers.
    const QString journal = TestJournal::PathFor(state.ClientFile);
    if (!WaitingJournal(state))
        presentation.setJournal(journal);
    frmPresentQA screen(presentation, parent);
    runAndLock(state, runner, presentation, screen, beforeLock);
    return state.EntryConfirmed;
}

bool WaitingJournal(const RunState& state)
{
    const QString path = TestJournal::PathFor(state.ClientFile);
    return !path.isNull() && QFileInfo::exists(path);
}

bool OfferInterruptedTest(RunState& state, ModalRunner& runner, QWidget* parent)
{
    Prompter& prompter = *state.services.prompter;
    const QString path = TestJournal::PathFor(state.ClientFile);
    JournalContent journal;
    QString problem;
    const auto damaged = [&](const QString& what) {
        prompter.ask(QStringLiteral("A test journal was found on the data disk, but it cannot be "
                                    "used:\r") +
                         what + whereLeft(path),
                     kInterruptedTitle, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return false;
    };
    switch (TestJournal::Read(path, &journal, &problem)) {
    case TestJournal::ReadResult::Missing:
        return false;
    case TestJournal::ReadResult::Damaged:
        return damaged(problem);
    case TestJournal::ReadResult::Usable:
        break;
    }
    const QString clientFileName = QFileInfo(state.ClientFile).fileName();
    if (journal.clientFileName.compare(clientFileName, Qt::CaseInsensitive) != 0) {
        prompter.ask(QStringLiteral("A test journal was found on the data disk, but it belongs to "
                                    "the client file %1, not to %2 in use.")
                             .arg(journal.clientFileName, clientFileName) +
                         whereLeft(path),
                     kInterruptedTitle, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return false;
    }

    // Saved already: the crash came after the record was written and before
    // the journal was deleted.
    ClientRecord finished = journal.record;
    std::array<int, 149> codes = journal.AnswerCodes;
    QString answers;
    for (int i = 1; i <= 148; ++i)
        answers += QString::number(codes[i]);
    finished.Answers = answers;
    if (journal.nextItem() > 148 && state.ClientCount > 0 &&
        state.Clients[state.ClientCount] == finished) {
        TestJournal::Remove(path);
        return false;
    }
    if (state.ClientCount >= RunState::MaxClients) {
        prompter.ask(QStringLiteral("A test on this data disk was cut short before it was "
                                    "finished, but the disk is full: the test cannot be taken "
                                    "up on it.") +
                         whereLeft(path),
                     kInterruptedTitle, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return false;
    }

    // Each answer must be one its item shows: anything else is damage, like
    // a line out of sequence, and would be saved as an answer never given.
    Presentation presentation(state, state.services.audio, journal.language);
    if (Status status = presentation.load(); !status) {
        prompter.ask(status.message() + whereLeft(path), presentation.caption(),
                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return false;
    }
    if (const QString wrong = presentation.checkAnswers(journal.AnswerCodes); !wrong.isEmpty())
        return damaged(wrong);

    prompter.ask(QStringLiteral("A test on this data disk was cut short before it was finished.\r"
                                "Enter the secret code to take it up again or to discard it."),
                 kInterruptedTitle, Prompter::Buttons::Ok, Prompter::Icon::Information);
    if (!CheckSecretCode(state, runner, parent))
        return false;

    const int next = journal.nextItem();
    const bool allAnswered = next > 148;
    const QString whereNext = allAnswered ? QStringLiteral("All 148 items were answered; the "
                                                           "answers were not saved yet.")
                                          : QStringLiteral("%1 of 148 items answered; the next "
                                                           "is item %2.")
                                                .arg(journal.answeredCount())
                                                .arg(next);
    const QString yes = allAnswered
                            ? QStringLiteral("Yes: save the answers now.")
                            : QStringLiteral("Yes: take the test up again at item %1.").arg(next);
    const Prompter::Answer choice =
        prompter.ask(QStringLiteral("Client: %1, ID number %2 (%3)\r%4\r\r"
                                    "%5\r"
                                    "No: discard the answers given.\r"
                                    "Cancel: decide later; the journal stays on the disk.")
                         .arg(journal.record.Name.trimmed(), journal.record.SSN.trimmed(),
                              journal.language, whereNext, yes),
                     kInterruptedTitle, Prompter::Buttons::YesNoCancel, Prompter::Icon::Question);
    if (choice == Prompter::Answer::Cancel)
        return false;
    if (choice == Prompter::Answer::No) {
        if (prompter.ask(QStringLiteral("The answers of %1 will be lost. Discard them?")
                             .arg(journal.record.Name.trimmed()),
                         kInterruptedTitle, Prompter::Buttons::YesNo,
                         Prompter::Icon::Exclamation) != Prompter::Answer::Yes)
            return false;
        if (!AuditBefore(state, AuditAbout(state, QStringLiteral("test discarded"), whereNext,
                                           journal.record)))
            return false;
        if (Status status = TestJournal::Remove(path); !status)
            prompter.ask(status.message(), kInterruptedTitle, Prompter::Buttons::Ok,
                         Prompter::Icon::Critical);
        return false;
    }

    // Before the client sits down again: a test that could not be saved at
    // its end must not be answered to the end first.
    const int slot = state.ClientCount + 1;
    if (!settleTakenId(state, runner, parent, journal, path)) {
        state.Clients[slot] = ClientRecord();
        return false;
    }
    if (!AuditBefore(state, AuditAbout(state, QStringLiteral("test taken up"), whereNext,
                                       journal.record, slot))) {
        state.Clients[slot] = ClientRecord();
        return false;
    }
    state.EditingClient = false;
    state.Clients[slot] = journal.record;
    state.CurrentClient = slot;
    presentation.setJournal(path);
    if (allAnswered) {
        // Staff are at the keyboard and gave the code: the answers are
        // saved, and nothing is left for the client to do.
        presentation.resume(journal.AnswerCodes, next);
        return presentation.outcome() == Presentation::Outcome::Completed;
    }
    frmPresentQA screen(presentation, parent);
    screen.setResume(journal.AnswerCodes, next);
    runAndLock(state, runner, presentation, screen);
    return presentation.outcome() == Presentation::Outcome::Completed;
}
