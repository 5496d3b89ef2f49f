/*
 * Qt Test cases for the full-screen question form frmPresentQA, run over a Presentation, and for
 * the flows that give a test, abandon it and take up a test cut short. ScriptedRunner stands in
 * for modal execution: it drives the test screen with a scripted client, answers each secret-code
 * prompt from a list, and counts what it saw so the tests can check it afterwards. A fresh
 * PresentationFixture is built before each test function and dropped after it. Most tests queue
 * the prompter messages they expect before acting and end with VERIFY_PROMPTS. Tests that leave a
 * screen in the middle of the test let Shift+Alt+F10 through with setAbandonCheck to close it.
 */
#include "PresentationFixture.h"
#include "clients/TestJournal.h"
#include "supervisor/frmMyInputBox.h"
#include "testing/Instructions.h"
#include "testing/NewClientSteps.h"
#include "testing/OnScreenTest.h"
#include "testing/Presentation.h"
#include "testing/frmPresentQA.h"
#include "ui/ModalRunner.h"
#include "ui/ScreenConventions.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QtMath>
#include <QtTest>

#include <functional>

namespace {

// Note expected after the last item of each of the first three sections; expectNotes and
// crashAfter expect it at items 79, 105 and 134.
const QString kSectionNote = QStringLiteral("You have completed this part of the test.");
// Note expected only once item 148, the last, is answered.
const QString kFinalNote = QStringLiteral("You have completed the test.");
// Message expected once for each wrong secret code entered.
const QString kWrongCode = QStringLiteral("Incorrect Secret Code.");

// Looks a widget up by object name, as a QWidget unless another type is given. Callers dereference
// the result without a check, so a name that is not found is never reported as a failed
// comparison.
template <typename T = QWidget> T* child(QWidget& form, const QString& name)
{
    return form.findChild<T*>(name);
}

// Sends the key to the focused widget, where a real key press would go, and to the form itself
// while nothing has focus.
void press(QWidget& form, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = form.focusWidget() ? form.focusWidget() : &form;
    QTest::keyClick(target, key, mods);
}

// Answers items from..to on the screen with the keyboard.
void answerOnScreen(QWidget& screen, int from, int to)
{
    // Stops as soon as the screen is hidden, so items asked for after the test has ended or been
    // abandoned are skipped.
    for (int item = from; item <= to && screen.isVisible(); ++item) {
        // A loop rather than one Enter, because more than one instruction page can come before an
        // item.
        while (child(screen, "fraInstructions")->isVisible())
            press(screen, Qt::Key_Return);
        // The first Down focuses answer 1, and each further Down moves one answer on. An item
        // scripted with answer 3 gets three Downs in all and then Enter.
        press(screen, Qt::Key_Down);
        for (int n = 1; n < ScriptedAnswer(item); ++n)
            press(screen, Qt::Key_Down);
        // Enter answers the focused choice and moves on to the next item.
        press(screen, Qt::Key_Return);
    }
}

// Queues one section note for each boundary inside from..to, and the final note only when the
// range ends at 148. For 101..148 that is the notes after 105 and 134 and then the final note,
// three in all.
void expectNotes(ScriptedPrompter& prompter, int from, int to)
{
    for (int bound : {79, 105, 134}) {
        if (from <= bound && bound <= to)
            prompter.expect(kSectionNote);
    }
    if (to == 148)
        prompter.expect(kFinalNote);
}

// Stands in for exec(): the test screen gets the scripted client, each
// secret-code prompt the next scripted entry ("" cancels). Anything beyond
// the script is cancelled, so a loop that never ends fails instead of hanging.
class ScriptedRunner : public ModalRunner
{
public:
    // Handles dialogs in this order: the test screen, then any other dialog when `other` is set,
    // then secret-code input boxes fed from `codes`. Anything else, including a prompt after the
    // script has run out, is rejected and counted as unscripted.
    int run(QDialog& dialog) override
    {
        if (auto* screen = qobject_cast<frmPresentQA*>(&dialog)) {
            ++screens;
            screen->show();
            QCoreApplication::processEvents(); // the test starts once the window is up
            // With no client set, nothing is pressed and the screen is left shown, so stillOpen
            // ends up true.
            if (client)
                client(*screen);
            // Records whether the client left the screen open, then returns its result as exec()
            // would.
            stillOpen = screen->isVisible();
            return screen->result();
        }
        // Input boxes are excluded here so that secret-code prompts always reach the scripted
        // codes below.
        if (other && !qobject_cast<frmMyInputBox*>(&dialog)) {
            ++others;
            dialog.show();
            QCoreApplication::processEvents();
            other(dialog);
            return dialog.result();
        }
        auto* box = qobject_cast<frmMyInputBox*>(&dialog);
        // A non-input-box dialog, or any prompt once the script is used up, is rejected at once. A
        // test that keeps prompting therefore fails its counts instead of blocking.
        if (!box || codes.isEmpty()) {
            ++unscripted;
            dialog.reject();
            return dialog.result();
        }
        // Counts only prompts answered from the script. Each of them adds one entry to `helps` and
        // one to `lockedBehind`, so all three stay the same length.
        ++prompts;
        helps << box->HelpMessage();
        // Whether the test screen stands behind the prompt as the lock page.
        auto* behind = qobject_cast<frmPresentQA*>(box->parentWidget());
        // True only when the prompt's parent is a visible test screen that is also showing its
        // lblLock widget.
        lockedBehind << (behind && behind->isVisible() &&
                         child(*behind, QStringLiteral("lblLock"))->isVisible());
        box->show();
        // Entries are used up front to back, one for each prompt.
        const QString code = codes.takeFirst();
        // An empty entry presses cmdMenuChoice1, which the class comment calls cancel. Any other
        // entry is typed into txtInput and confirmed with cmdMenuChoice0.
        if (code.isEmpty()) {
            child<QPushButton>(*box, "cmdMenuChoice1")->click();
        } else {
            QTest::keyClicks(child<QLineEdit>(*box, "txtInput"), code);
            child<QPushButton>(*box, "cmdMenuChoice0")->click();
        }
        return box->result();
    }

    // Drives the test screen while it is up; when left empty, the screen is only shown.
    std::function<void(frmPresentQA&)> client;
    // Any other screen (the client information screen), when set.
    std::function<void(QDialog&)> other;
    // Codes still to be given, in order; an empty string cancels the prompt.
    QStringList codes;
    // Help message of each scripted prompt, in the order the prompts came.
    QStringList helps;
    // For each scripted prompt, whether the test screen stood behind it showing the lock.
    QList<bool> lockedBehind;
    // Dialogs handled through `other`.
    int others = 0;
    // Number of times the test screen was run.
    int screens = 0;
    // Secret-code prompts answered from `codes`.
    int prompts = 0;
    // Dialogs rejected because nothing in the script covered them.
    int unscripted = 0;
    // Whether the last test screen run was still visible after its client returned.
    bool stillOpen = false;
};

} // namespace

class TestPresentQA : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and cleanup after it, so state, journal and
    // prompter never carry over from one test to the next.
    void init() { f = std::make_unique<PresentationFixture>(); }
    void cleanup() { f.reset(); }

    void screenFollowsTheTest();
    void onlyTheTestEndsTheScreen();
    void everyPageFitsTheDisplay_data();
    void everyPageFitsTheDisplay();
    void administerLocksUntilTheCode();
    void abandonAsksTheCodeThenConfirms();
    void anyWayOfAnsweringKeepsTheSameJournal_data();
    void anyWayOfAnsweringKeepsTheSameJournal();
    void oneAnswerPerItemSeen();
    void newClientStepWarnsBeforeTheTest();
    void unreadableItemBankDiscardsTheClient();
    void interruptedTestTakenUp();
    void interruptedTestDiscarded();
    void interruptedBeforeTheFirstAnswerShowsTheKeys();
    void interruptedAtTheFinalNoteIsSavedWithOneCode();
    void interruptedTestWhoseIdWasTaken_data();
    void interruptedTestWhoseIdWasTaken();
    void journalOfASavedTestIsDropped();
    void unusableJournalLeftInPlace_data();
    void unusableJournalLeftInPlace();

private:
    // A journal as a crash after item `answered` leaves it.
    void crashAfter(int answered)
    {
        // Drives a Presentation with a journal but no screen; when it goes out of scope, the
        // journal file is left behind with the answers given. A failed QVERIFY here returns from
        // this helper only, and the calling test goes on.
        Presentation p(*f->state, &f->audio, QStringLiteral("English"));
        QVERIFY(p.load());
        p.setJournal(f->journal());
        p.start();
        // This Enter leaves the first instruction page; any later page is passed with the single
        // Enter at the top of each item.
        p.key(Presentation::Key::Enter);
        for (int item = 1; item <= answered; ++item) {
            if (p.instructionsShowing())
                p.key(Presentation::Key::Enter);
            // Answering a section's last item raises the section note, so it is expected before
            // that answer is keyed.
            if (item == 79 || item == 105 || item == 134)
                f->prompter.expect(kSectionNote);
            // Same key sequence as answerOnScreen: the answer number scripted for the item is the
            // number of Downs.
            p.key(Presentation::Key::Down);
            for (int n = 1; n < ScriptedAnswer(item); ++n)
                p.key(Presentation::Key::Down);
            p.key(Presentation::Key::Enter);
        }
        // Clears the prompter after the scripted notes, so the caller's own expectations start
        // from nothing.
        f->prompter.clear();
    }

    std::unique_ptr<PresentationFixture> f;
};

// Spanish run: title, window flags, focus, colours and texts of the first items, and answering by
// keys and by mouse.
void TestPresentQA::screenFollowsTheTest()
{
    Presentation p(*f->state, &f->audio, QStringLiteral("Spanish"));
    QVERIFY(p.load());
    frmPresentQA screen(p);
    screen.show();
    QCoreApplication::processEvents();
    QCOMPARE(screen.windowTitle(), QStringLiteral("Presentación de preguntas"));
    // The screen must cover the display and stay above other windows.
    QVERIFY(screen.windowState() & Qt::WindowFullScreen);
    QVERIFY(screen.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(child(screen, "fraInstructions")->isVisible());
    QVERIFY(!child(screen, "frQandA")->isVisible());
    QCOMPARE(screen.focusWidget(), child(screen, "txtInstructions"));
    QVERIFY(child<QPlainTextEdit>(screen, "txtInstructions")
                ->toPlainText()
                .startsWith(QStringLiteral("Instrucciones generales\n")));
    QCOMPARE(child<QLabel>(screen, "MsgPanel")->text(),
             QStringLiteral("Oprima la tecla «Enter» para seguir."));

    // Enter leaves the instruction page; after Tab the first item and its question label are
    // shown.
    press(screen, Qt::Key_Return);
    press(screen, Qt::Key_Tab);
    QVERIFY(child(screen, "frQandA")->isVisible());
    auto* question = child<QLabel>(screen, "txtQuestion");
    QCOMPARE(question->text(), QStringLiteral("1. Pregunta 1"));
    QCOMPARE(screen.focusWidget(), question);
    // The question label is cyan while it has focus and turns blue once an answer takes the focus.
    QCOMPARE(question->palette().color(QPalette::Window), QColor(0, 255, 255));

    // Two Downs focus the second answer, cmdMenuChoice1: its panel turns cyan, its text bold, and
    // answer 1 keeps the blue panel.
    press(screen, Qt::Key_Down);
    press(screen, Qt::Key_Down);
    QCOMPARE(screen.focusWidget(), child(screen, "cmdMenuChoice1"));
    QCOMPARE(question->palette().color(QPalette::Window), QColor(0, 0, 255));
    QCOMPARE(PanelColor(child(screen, "sspMenuChoice1")), PanelCyan);
    QCOMPARE(PanelColor(child(screen, "sspMenuChoice0")), PanelBlue);
    QVERIFY(child(screen, "txtButtonText1")->font().bold());
    QVERIFY(!child(screen, "txtButtonText0")->font().bold());
    press(screen, Qt::Key_A); // other keys do nothing
    QCOMPARE(screen.focusWidget(), child(screen, "cmdMenuChoice1"));

    press(screen, Qt::Key_Return);
    QCOMPARE(question->text(), QStringLiteral("2. Pregunta 2"));
    // AnswerCodes is indexed by item number and holds the answer number, so choice index 1 is
    // stored as 2 for item 1.
    QCOMPARE(p.AnswerCodes()[1], 2);
    // A click on an answer's text chooses it, once the item is drawn; item 3
    // has two answers.
    QCoreApplication::processEvents();
    // txtButtonText4, the fifth answer's text, is stored as code 5 for item 2.
    QTest::mouseClick(child(screen, "txtButtonText4"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(p.AnswerCodes()[2], 5);
    // On the True/False item only the first two answer panels are visible.
    QVERIFY(child(screen, "sspMenuChoice1")->isVisible());
    QVERIFY(!child(screen, "sspMenuChoice2")->isVisible());
    QCOMPARE(child<QLabel>(screen, "txtButtonText0")->text(), QStringLiteral("Cierto"));
    // A click on the numbered button works as well as a click on the text: code 1 for item 3.
    QTest::mouseClick(child<QPushButton>(screen, "cmdMenuChoice0"), Qt::LeftButton);
    QCOMPARE(p.AnswerCodes()[3], 1);

    // With item 3 answered, F10 brings item 3 back onto the screen.
    press(screen, Qt::Key_F10);
    QCOMPARE(question->text(), QStringLiteral("3. Pregunta 3"));
    VERIFY_PROMPTS(f->prompter);
}

// Checks that no close path of Qt or of other programs ends the screen; only the abandon key, once
// allowed, does.
void TestPresentQA::onlyTheTestEndsTheScreen()
{
    Presentation p(*f->state, &f->audio, QStringLiteral("English"));
    QVERIFY(p.load());
    p.setJournal(f->journal());
    frmPresentQA screen(p);
    screen.show();
    QCoreApplication::processEvents();
    // Escape, close(), Alt+F4 and reject() all leave the screen up; close() returns false.
    press(screen, Qt::Key_Escape);
    QVERIFY(!screen.close());
    press(screen, Qt::Key_F4, Qt::AltModifier);
    screen.reject();
    QVERIFY(screen.isVisible());
    QVERIFY(!p.finished());

    // On an item, keys of other programs' habits neither close the screen
    // nor answer, move or go back.
    press(screen, Qt::Key_Return);
    press(screen, Qt::Key_Return);
    press(screen, Qt::Key_Down);
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } others[] = {{Qt::Key_Escape, Qt::NoModifier},
                  {Qt::Key_F4, Qt::AltModifier},
                  {Qt::Key_Q, Qt::ControlModifier},
                  {Qt::Key_W, Qt::ControlModifier},
                  {Qt::Key_F4, Qt::ControlModifier},
                  {Qt::Key_F1, Qt::NoModifier},
                  {Qt::Key_F10, Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier},
                  {Qt::Key_1, Qt::NoModifier},
                  {Qt::Key_Backspace, Qt::NoModifier},
                  {Qt::Key_PageDown, Qt::NoModifier},
                  {Qt::Key_End, Qt::NoModifier}};
    for (const auto& other : others) {
        press(screen, other.key, other.mods);
        // The failure message gives the key code in hex, which tells which key closed the screen.
        QVERIFY2(screen.isVisible(), QByteArray::number(int(other.key), 16));
        QCOMPARE(p.currentItem(), 1);
        QCOMPARE(p.focusedAnswer(), 0);
    }
    // Item 1 is still unanswered, code 0, after every key in the table.
    QCOMPARE(p.AnswerCodes()[1], 0);

    // Shift+Alt+F10 is staff's: refused unless the check lets it through.
    press(screen, Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
    QVERIFY(screen.isVisible());
    QVERIFY(!p.finished());
    screen.setAbandonCheck([] { return true; });
    // With the check returning true the key goes through even with Ctrl added; the screen is
    // rejected and the test is recorded as abandoned.
    press(screen, Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Rejected));
    QCOMPARE(p.outcome(), Presentation::Outcome::Abandoned);
    VERIFY_PROMPTS(f->prompter);
}

void TestPresentQA::everyPageFitsTheDisplay_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("English");
    QTest::newRow("Spanish") << QStringLiteral("Spanish");
}

// On the smallest display the program is used on (1024x768, as CTest sets
// the test platform up), every instruction page shows whole at no smaller a
// size than the text around it, and no item pushes the help line off the
// display.
void TestPresentQA::everyPageFitsTheDisplay()
{
    QFETCH(QString, language);
    Presentation p(*f->state, &f->audio, language);
    QVERIFY(p.load());
    // One expectation for each of the three section notes met up to item 135.
    for (int note = 0; note < 3; ++note) // the notes closing sections 1 to 3
        f->prompter.expect(QString());
    frmPresentQA screen(p);
    screen.show();
    QCoreApplication::processEvents();
    const QRect display = screen.screen()->geometry();
    auto* instructions = child<QPlainTextEdit>(screen, "txtInstructions");
    auto* help = child(screen, "MsgPanel");
    int pages = 0;
    // 135 items take the run past all three section boundaries: 79, 105 and 134.
    for (int item = 1; item <= 135; ++item) {
        while (instructions->isVisible()) {
            QCoreApplication::processEvents();
            const QByteArray where = "instructions before item " + QByteArray::number(item);
            // A scroll bar maximum of 0 means the whole page is shown without scrolling.
            QVERIFY2(instructions->verticalScrollBar()->maximum() == 0, where);
            // The instructions may not be shrunk below the screen's own font to make them fit.
            QVERIFY2(instructions->font().pointSize() >= screen.font().pointSize(), where);
            QVERIFY2(screen.height() <= display.height(), where);
            ++pages;
            press(screen, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        const QByteArray where = "item " + QByteArray::number(item);
        QVERIFY2(screen.height() <= display.height(), where);
        // The help panel's bottom edge, in screen coordinates, must lie within the screen.
        QVERIFY2(help->mapTo(&screen, QPoint(0, help->height())).y() <= screen.height(), where);
        // Big enough to tap: 9 mm on a 10-inch display of this many lines.
        const int tap = qCeil(display.height() * 9 / (6 * 25.4));
        // Up to five answers per item; hidden panels belong to answers the item does not have and
        // are skipped.
        for (int k = 0; k < 5; ++k) {
            if (!child(screen, QStringLiteral("sspMenuChoice%1").arg(k))->isVisible())
                continue;
            QVERIFY2(child(screen, QStringLiteral("cmdMenuChoice%1").arg(k))->height() >= tap,
                     where);
            QVERIFY2(child(screen, QStringLiteral("txtButtonText%1").arg(k))->height() >= tap,
                     where);
        }
        // Each item is answered with its first answer, to move on quickly.
        press(screen, Qt::Key_Down);
        press(screen, Qt::Key_Return);
    }
    // Items 1 to 135 are preceded by five instruction pages in all.
    QCOMPARE(pages, 5);
    // Abandons so that the test ends with the screen closed.
    screen.setAbandonCheck([] { return true; });
    press(screen, Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
    VERIFY_PROMPTS(f->prompter);
}

void TestPresentQA::administerLocksUntilTheCode()
{
    ScriptedRunner runner;
    runner.client = [](frmPresentQA& screen) { answerOnScreen(screen, 1, 148); };
    // Script: cancel, a wrong code, cancel again, then "k"; only the wrong code raises kWrongCode.
    runner.codes = QStringList{QString(), QStringLiteral("x"), QString(), QStringLiteral("k")};
    expectNotes(f->prompter, 1, 148);
    f->prompter.expect(kWrongCode);

    // The callback given as the last argument records how many prompts had come before it ran; 0
    // means it ran before the first code prompt.
    int promptsBeforeLock = -1;
    QVERIFY(AdministerTestOnScreen(*f->state, runner, QStringLiteral("English"), nullptr,
                                   [&] { promptsBeforeLock = runner.prompts; }));

    VERIFY_PROMPTS(f->prompter);
    QCOMPARE(promptsBeforeLock, 0);
    QCOMPARE(runner.screens, 1);
    QVERIFY(!runner.stillOpen);
    // Both cancels and the wrong code bring the prompt back, so four prompts appear before the
    // code is accepted.
    QCOMPARE(runner.prompts, 4); // cancelling only brings the prompt back
    // The lock is the test screen itself, saying what to do, under each prompt.
    QCOMPARE(runner.lockedBehind, QList<bool>(4, true));
    QCOMPARE(runner.helps,
             QStringList(4, QStringLiteral("Please call the staff member. Staff: enter the secret "
                                           "code.")));
    QCOMPARE(runner.unscripted, 0);
    // One client saved with the scripted answers, and the journal removed once the record is
    // written.
    QCOMPARE(f->state->ClientCount, 1);
    QCOMPARE(ClientRecord::fromBytes(f->clientFile()).Answers.str(), ScriptedAnswerString());
    QVERIFY(!QFileInfo::exists(f->journal()));
}

void TestPresentQA::abandonAsksTheCodeThenConfirms()
{
    ScriptedRunner runner;
    // Cancelled code, then the code and No, then the code and Yes.
    runner.codes = QStringList{QString(), QStringLiteral("k"), QStringLiteral("k")};
    f->prompter.expect(QStringLiteral("Abandon this test?"), Prompter::Answer::No);
    f->prompter.expect(QStringLiteral("Abandon this test?"), Prompter::Answer::Yes);
    QVector<int> itemAfter;
    runner.client = [&](frmPresentQA& screen) {
        answerOnScreen(screen, 1, 10);
        // The third attempt is confirmed and closes the screen, so it adds no item number.
        for (int attempt = 0; attempt < 3; ++attempt) {
            press(screen, Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
            if (screen.isVisible())
                itemAfter
                    << child<QLabel>(screen, "txtQuestion")->text().section('.', 0, 0).toInt();
        }
    };
    // An abandoned test returns false, and no answers are written.
    QVERIFY(!AdministerTestOnScreen(*f->state, runner, QStringLiteral("English")));
    QCOMPARE(itemAfter, (QVector<int>{11, 11})); // back at the item each time
    // Enter on the confirmation keeps the test.
    QVERIFY(f->prompter.asked().last().cautious);
    QCOMPARE(runner.prompts, 3);
    QCOMPARE(runner.unscripted, 0);
    // Nothing is saved: the client file is empty, client slot 1 has no name and the journal is
    // gone.
    QCOMPARE(f->clientFile().size(), 0);
    QCOMPARE(f->state->Clients[1].Name.trimmed(), QString());
    QVERIFY(!QFileInfo::exists(f->journal()));
    VERIFY_PROMPTS(f->prompter);
    // Only the abandon that went through is recorded, at the item it left.
    QVector<AuditEntry> entries;
    // Reads up to ten trail entries; only the completed abandon may be there.
    QVERIFY(f->state->Trail.read({}, 10, &entries));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].action, QStringLiteral("test abandoned"));
    QCOMPARE(entries[0].detail, QStringLiteral("at item 11"));
}

void TestPresentQA::anyWayOfAnsweringKeepsTheSameJournal_data()
{
    // Each row answers section 1 in one way: arrow keys, digit keys, mouse clicks or touch taps.
    QTest::addColumn<QString>("way");
    QTest::newRow("arrows and Enter") << "arrows";
    QTest::newRow("digits and Enter") << "digits";
    QTest::newRow("mouse clicks") << "clicks";
    QTest::newRow("taps") << "taps";
}

// A client who points, taps or types the answer's number gives the same
// answers as one who uses the arrows: section 1 by each way, instruction
// pages included, then the journal is compared.
void TestPresentQA::anyWayOfAnsweringKeepsTheSameJournal()
{
    QFETCH(QString, way);
    Presentation p(*f->state, &f->audio, QStringLiteral("English"));
    QVERIFY(p.load());
    p.setJournal(f->journal());
    frmPresentQA screen(p);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Touch device used only by the taps row.
    QPointingDevice* touch = QTest::createTouchDevice();
    // One click or tap, then the page is drawn, as it is for a client.
    const auto point = [&](const QString& name) {
        QWidget* target = child(screen, name);
        if (way == QLatin1String("taps")) {
            // Taps carry the clock's time: they are kept further apart than
            // a double tap, which the interval is made short for.
            const QPoint at = target->mapTo(&screen, target->rect().center());
            QTest::touchEvent(&screen, touch).press(0, at, &screen);
            QTest::touchEvent(&screen, touch).release(0, at, &screen);
            // Waiting 12 ms, more than the 5 ms double-tap interval set below, keeps two taps in a
            // row from being taken as one double tap.
            QTest::qWait(12);
        } else {
            QTest::mouseClick(target, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
    };
    const bool pointing = way == QLatin1String("clicks") || way == QLatin1String("taps");
    QStyleHints* hints = QGuiApplication::styleHints();
    // The interval is shortened only for taps. The scope guard puts it back even when a failed
    // check returns early from the test.
    const int interval = hints->mouseDoubleClickInterval();
    if (way == QLatin1String("taps"))
        hints->setMouseDoubleClickInterval(5);
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
    // Section 1 ends at item 79, so only its note is expected.
    f->prompter.expect(kSectionNote);
    for (int item = 1; item <= 79; ++item) {
        while (child(screen, "fraInstructions")->isVisible()) {
            if (pointing)
                point(QStringLiteral("txtInstructions"));
            else
                press(screen, Qt::Key_Return);
        }
        QCOMPARE(p.currentItem(), item);
        const int code = ScriptedAnswer(item);
        if (pointing) {
            // Odd answer numbers are clicked on the answer text and even ones on the numbered
            // button, so both kinds of target are used. Answer 3 goes to txtButtonText2 and answer
            // 2 to cmdMenuChoice1.
            point(QString::fromLatin1(code % 2 ? "txtButtonText%1" : "cmdMenuChoice%1")
                      .arg(code - 1));
            // A click or tap answers at once; no Enter follows.
            continue;
        }
        if (way == QLatin1String("digits")) {
            // A digit key only focuses the answer with that number (Key_3 focuses index 2); Enter
            // answers below.
            press(screen, Qt::Key(Qt::Key_0 + code));
        } else {
            // From the item's start, `code` Downs reach answer number `code`.
            for (int n = 0; n < code; ++n)
                press(screen, Qt::Key_Down);
        }
        QCOMPARE(p.focusedAnswer(), code - 1);
        press(screen, Qt::Key_Return);
    }
    VERIFY_PROMPTS(f->prompter);
    // All 79 items answered ends on item 80; no beep means no key was refused.
    QCOMPARE(p.currentItem(), 80);
    QCOMPARE(f->prompter.beeps(), 0);

    // Journal lines have the form "A <item> <answer>": item 7 answered 3 is written as "A 7 3".
    QByteArray expected;
    for (int item = 1; item <= 79; ++item)
        expected += QByteArray("A ") + QByteArray::number(item) + ' ' +
                    QByteArray::number(ScriptedAnswer(item)) + '\n';
    const QByteArray journal = TestFolder::readFile(f->journal());
    // The journal must end with exactly these lines, and the count of 79 shows no item was written
    // twice.
    QVERIFY(journal.endsWith(expected));
    QCOMPARE(journal.count("\nA "), 79);
    // Abandons so that the test ends with the screen closed.
    screen.setAbandonCheck([] { return true; });
    press(screen, Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
}

// A double click, or a click while the next item is still being drawn,
// answers one item, the one the client saw.
void TestPresentQA::oneAnswerPerItemSeen()
{
    Presentation p(*f->state, &f->audio, QStringLiteral("English"));
    QVERIFY(p.load());
    frmPresentQA screen(p);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Two Enters pass the instruction pages before item 1.
    press(screen, Qt::Key_Return);
    press(screen, Qt::Key_Return);
    answerOnScreen(screen, 1, 2);
    QCoreApplication::processEvents();
    QCOMPARE(p.currentItem(), 3);

    // Base timestamp in milliseconds; every event sent carries a time measured from it.
    ulong at = 1000000;
    // Builds a left-button mouse event at the target's centre and sends it directly; a release
    // carries no buttons held.
    const auto send = [&](QWidget* target, QEvent::Type type, ulong when) {
        const QPointF local = target->rect().center();
        QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        event.setTimestamp(when);
        QApplication::sendEvent(target, &event);
    };
    // Two clicks 120 ms apart on the first answer of item 3 ("True"), the
    // screen drawn in between.
    QWidget* first = child(screen, "txtButtonText0");
    send(first, QEvent::MouseButtonPress, at);
    send(first, QEvent::MouseButtonRelease, at + 60);
    QCoreApplication::processEvents();
    // The second press is sent as a double click, 120 ms after the first press, as Qt reports a
    // quick second press.
    send(first, QEvent::MouseButtonDblClick, at + 120);
    send(first, QEvent::MouseButtonRelease, at + 180);
    QCoreApplication::processEvents();
    // Only item 3 was answered; item 4 stays at 0.
    QCOMPARE(p.currentItem(), 4);
    QCOMPARE(p.AnswerCodes()[3], 1);
    QCOMPARE(p.AnswerCodes()[4], 0);

    // The same on a numbered button, well apart, but the second before the
    // next item is drawn.
    at += 2000;
    QWidget* button = child(screen, "cmdMenuChoice2");
    send(button, QEvent::MouseButtonPress, at);
    send(button, QEvent::MouseButtonRelease, at + 60);
    // The second press comes 1000 ms later, but no events are processed in between, so item 5 has
    // not been drawn when it arrives.
    send(button, QEvent::MouseButtonPress, at + 1000);
    send(button, QEvent::MouseButtonRelease, at + 1060);
    // The first click answers item 4 with 3; the second one does not answer item 5.
    QCOMPARE(p.AnswerCodes()[4], 3);
    QCOMPARE(p.AnswerCodes()[5], 0);
    QCoreApplication::processEvents();
    // Processing events draws item 5, and only then do clicks count again.
    QCOMPARE(child<QLabel>(screen, "txtQuestion")->text(), QStringLiteral("5. Question 5"));
    // Drawn, a click answers again.
    send(button, QEvent::MouseButtonPress, at + 3000);
    send(button, QEvent::MouseButtonRelease, at + 3060);
    QCOMPARE(p.AnswerCodes()[5], 3);
    QCOMPARE(p.currentItem(), 6);
    // Abandons so that the test ends with the screen closed.
    screen.setAbandonCheck([] { return true; });
    press(screen, Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
}

void TestPresentQA::newClientStepWarnsBeforeTheTest()
{
    ScriptedRunner runner;
    bool warned = false;
    // The client presses Enter here: in a Spanish test it is in Spanish,
    // its button too.
    f->prompter.expect(QStringLiteral("La prueba comenzará en cuanto oprima la tecla «Enter»."),
                       Prompter::Answer::Ok, [&] { warned = runner.screens == 0; });
    // The client abandons at the first page; the staff code "k" and Yes end the test.
    f->prompter.expect(QStringLiteral("Abandon this test?"), Prompter::Answer::Yes);
    runner.codes = QStringList{QStringLiteral("k")};
    runner.client = [](frmPresentQA& screen) {
        QCOMPARE(child<QGroupBox>(screen, "fraInstructions")->title(),
                 QStringLiteral("Instrucciones"));
        press(screen, Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
    };
    NewClientSteps steps(*f->state, runner);
    steps.administerTest(QStringLiteral("Spanish"), nullptr);
    VERIFY_PROMPTS(f->prompter);
    QVERIFY(warned);
    QCOMPARE(runner.screens, 1);
    // The warning is the first message, titled and flagged in Spanish.
    QCOMPARE(f->prompter.asked().first().title, QStringLiteral("Presentación en pantalla"));
    QVERIFY(f->prompter.asked().first().spanish);
    // An abandoned test leaves the entry unconfirmed.
    QVERIFY(!f->state->EntryConfirmed);
}

void TestPresentQA::unreadableItemBankDiscardsTheClient()
{
    // Points the item bank at a file that does not exist, so loading fails with error 3024.
    f->state->ItemDBPath = f->folder.file(QStringLiteral("missing.mdb"));
    f->prompter.expect(QStringLiteral("Error 3024"));
    ScriptedRunner runner;
    QVERIFY(!AdministerTestOnScreen(*f->state, runner, QStringLiteral("English")));
    VERIFY_PROMPTS(f->prompter);
    // On that error no screen is shown and no code is asked, and the client slot is left blank.
    QCOMPARE(runner.screens, 0);
    QCOMPARE(runner.prompts, 0);
    QCOMPARE(f->state->Clients[1].Name.trimmed(), QString());
    QCOMPARE(f->state->CurrentClient, 1);
}

void TestPresentQA::interruptedTestTakenUp()
{
    // Journal of a test cut short after item 100.
    crashAfter(100);
    // Start-up again: the disk's clients as they were, nobody current.
    f->state->Clients[1] = ClientRecord();
    f->state->CurrentClient = 0;

    f->prompter.expect(QStringLiteral("cut short"));
    // "\r" separates the lines of the offer; it tells staff which item comes next.
    f->prompter.expect(QStringLiteral("Client: NEW CLIENT, ID number 123456789 (English)\r100 of "
                                      "148 items answered; the next is item 101."),
                       Prompter::Answer::Yes);
    // Taking up at item 101 still passes the boundaries at 105 and 134 and the end at 148.
    expectNotes(f->prompter, 101, 148);
    ScriptedRunner runner;
    // One code is for the offer and one for the end of the test.
    runner.codes = QStringList{QStringLiteral("K"), QStringLiteral("K")};
    runner.client = [](frmPresentQA& screen) {
        // A test taken up starts on an instruction page, not straight on an item.
        QVERIFY(child(screen, "fraInstructions")->isVisible());
        answerOnScreen(screen, 101, 148);
    };

    const bool ok = OfferInterruptedTest(*f->state, runner);
    VERIFY_PROMPTS(f->prompter);
    QVERIFY(ok);
    QCOMPARE(runner.prompts, 2); // the offer is behind the code, and so is the end of the test
    QCOMPARE(runner.unscripted, 0);
    QCOMPARE(f->state->ClientCount, 1);
    QCOMPARE(ClientRecord::fromBytes(f->clientFile()).Answers.str(), ScriptedAnswerString());
    QVERIFY(!QFileInfo::exists(f->journal()));

    // Nothing left to offer afterwards.
    QVERIFY(!OfferInterruptedTest(*f->state, runner));
}

void TestPresentQA::interruptedTestDiscarded()
{
    // Journal cut short after item 5.
    crashAfter(5);
    ScriptedRunner runner;
    runner.codes = QStringList{QStringLiteral("k"), QStringLiteral("k")};
    // Cancel, then No without confirming: the journal stays.
    f->prompter.expect(QStringLiteral("cut short"));
    // Cancel on the offer returns false and leaves the journal in place.
    f->prompter.expect(QStringLiteral("5 of 148"), Prompter::Answer::Cancel);
    QVERIFY(!OfferInterruptedTest(*f->state, runner));
    QVERIFY(QFileInfo::exists(f->journal()));
    f->prompter.expect(QStringLiteral("cut short"));
    f->prompter.expect(QStringLiteral("5 of 148"), Prompter::Answer::No);
    // No and then Yes to the "will be lost" warning deletes the journal without saving anything.
    f->prompter.expect(QStringLiteral("will be lost"), Prompter::Answer::Yes);
    QVERIFY(!OfferInterruptedTest(*f->state, runner));
    VERIFY_PROMPTS(f->prompter);
    QCOMPARE(runner.screens, 0);
    QVERIFY(!QFileInfo::exists(f->journal()));
    QCOMPARE(f->clientFile().size(), 0);
    // Cancel left no entry; the discard one, with the client's ID.
    QVector<AuditEntry> entries;
    QVERIFY(f->state->Trail.read({}, 10, &entries));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].action, QStringLiteral("test discarded"));
    QVERIFY(!entries[0].clientId.isEmpty());
}

// A test cut short on the general instructions takes up there: that page
// explains the arrow keys, Enter and Tab.
void TestPresentQA::interruptedBeforeTheFirstAnswerShowsTheKeys()
{
    // Journal holding no answers, left after the first instruction page.
    crashAfter(0);
    f->state->Clients[1] = ClientRecord();
    f->prompter.expect(QStringLiteral("cut short"));
    f->prompter.expect(QStringLiteral("0 of 148 items answered; the next is item 1."),
                       Prompter::Answer::Yes);
    expectNotes(f->prompter, 1, 148);
    ScriptedRunner runner;
    runner.codes = QStringList{QStringLiteral("k"), QStringLiteral("k")};
    QStringList pages;
    runner.client = [&](frmPresentQA& screen) {
        auto* text = child<QPlainTextEdit>(screen, "txtInstructions");
        // Records the first line of at most two pages, then goes on to answer every item.
        for (int page = 0; page < 2 && text->isVisible(); ++page) {
            pages << text->toPlainText().section('\n', 0, 0).trimmed();
            press(screen, Qt::Key_Return);
        }
        answerOnScreen(screen, 1, 148);
    };
    QVERIFY(OfferInterruptedTest(*f->state, runner));
    VERIFY_PROMPTS(f->prompter);
    QCOMPARE(pages.size(), 2);
    // The pages seen must be the first two English instruction pages, compared by their first
    // lines.
    const InstructionText texts = BuildInstructions(QStringLiteral("English"));
    QCOMPARE(pages[0], texts[0].section('\n', 0, 0).trimmed());
    QCOMPARE(pages[1], texts[1].section('\n', 0, 0).trimmed());
    QCOMPARE(ClientRecord::fromBytes(f->clientFile()).Answers.str(), ScriptedAnswerString());
}

// Killed at the final note: every answer is in the journal. Staff give the
// code once, are told the answers will be saved, and they are.
void TestPresentQA::interruptedAtTheFinalNoteIsSavedWithOneCode()
{
    // Journal with items 1 to 147 answered, plus item 148 appended, so every answer is there but
    // none is saved.
    crashAfter(147);
    QVERIFY(TestJournal::Append(f->journal(), 148, ScriptedAnswer(148)));
    f->state->Clients[1] = ClientRecord();
    f->prompter.expect(QStringLiteral("cut short"));
    f->prompter.expect(QStringLiteral("All 148 items were answered; the answers were not saved "
                                      "yet.\r\rYes: save the answers now."),
                       Prompter::Answer::Yes);
    ScriptedRunner runner;
    runner.codes = QStringList{QStringLiteral("k"), QStringLiteral("k")};
    QVERIFY(OfferInterruptedTest(*f->state, runner));
    VERIFY_PROMPTS(f->prompter);
    // A single code prompt, for the offer; no test screen is needed to save the answers.
    QCOMPARE(runner.prompts, 1);
    QCOMPARE(runner.screens, 0);
    QCOMPARE(f->state->ClientCount, 1);
    QCOMPARE(ClientRecord::fromBytes(f->clientFile()).Answers.str(), ScriptedAnswerString());
    QVERIFY(!QFileInfo::exists(f->journal()));
}

void TestPresentQA::interruptedTestWhoseIdWasTaken_data()
{
    // newId: whether staff give another ID Number. databaseClosed: whether the client database is
    // closed before the check.
    QTest::addColumn<bool>("newId");
    QTest::addColumn<bool>("databaseClosed");
    QTest::newRow("another ID Number") << true << false;
    QTest::newRow("left for later") << false << false;
    // Whether the ID Number is free cannot be told: it is not taken for free.
    QTest::newRow("database error") << false << true;
}

// While the test waited in its journal, its ID Number went to another
// client. Staff learn it before the client sits down again, and either give
// another ID Number (the answers stay) or leave the test for later; no way
// loses the answers.
void TestPresentQA::interruptedTestWhoseIdWasTaken()
{
    QFETCH(bool, newId);
    QFETCH(bool, databaseClosed);
    crashAfter(100);
    // Kept in order to prove the journal is left byte for byte unchanged whenever nothing is
    // saved.
    const QByteArray journalBefore = TestFolder::readFile(f->journal());
    // The client as the crash left it, kept for its test date.
    const ClientRecord taken = f->state->Clients[1];
    f->state->Clients[1] = ClientRecord();
    f->state->CurrentClient = 0;
    // Another client now holds the same ID Number, 123456789.
    QVERIFY(f->state->ClientDB.insert(
        TestFolder::sampleRecord(QStringLiteral("OTHER"), QStringLiteral("123456789"))));
    f->state->PretestCount = 1;

    f->prompter.expect(QStringLiteral("cut short"));
    f->prompter.expect(QStringLiteral("100 of 148"), Prompter::Answer::Yes);
    // With the database closed the ID cannot be checked, and the journal is left as it is with a
    // database error.
    if (databaseClosed) {
        f->state->ClientDB.close();
        f->prompter.expect(QStringLiteral("The journal has been left as it is"));
    } else {
        f->prompter.expect(QStringLiteral("The ID Number 123456789 of NEW CLIENT has been given "
                                          "to another client"),
                           newId ? Prompter::Answer::Yes : Prompter::Answer::No);
    }
    ScriptedRunner runner;
    runner.codes = QStringList{QStringLiteral("k"), QStringLiteral("k")};
    QString nameShown;
    // The client information screen: records the name shown, enters "NEW-1" as the ID and
    // confirms.
    runner.other = [&](QDialog& info) {
        nameShown = info.findChild<QLineEdit*>(QStringLiteral("txtName"))->text();
        info.findChild<QLineEdit*>(QStringLiteral("txtSSN"))->setText(QStringLiteral("NEW-1"));
        info.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"))->click();
    };
    int itemAtStart = 0;
    runner.client = [&](frmPresentQA& screen) {
        // Enter leaves the instruction page; the item number is then read from the question text.
        press(screen, Qt::Key_Return);
        itemAtStart = child<QLabel>(screen, "txtQuestion")->text().section('.', 0, 0).toInt();
        answerOnScreen(screen, 101, 148);
    };
    if (newId)
        expectNotes(f->prompter, 101, 148);

    // Returns true only when a new ID was given and the test was finished and saved.
    QCOMPARE(OfferInterruptedTest(*f->state, runner), newId);
    VERIFY_PROMPTS(f->prompter);
    if (databaseClosed)
        QCOMPARE(f->prompter.asked().last().title, QStringLiteral("Database Error"));
    // Left for later or failed on the database: no screen, journal unchanged, nothing saved.
    if (!newId) {
        QCOMPARE(runner.screens, 0);
        QCOMPARE(runner.others, 0);
        QCOMPARE(TestFolder::readFile(f->journal()), journalBefore);
        QCOMPARE(f->state->ClientCount, 0);
        QCOMPARE(f->state->Clients[1].Name.trimmed(), QString());
        return;
    }
    QCOMPARE(nameShown, QStringLiteral("NEW CLIENT"));
    QCOMPARE(itemAtStart, 101);
    const ClientRecord saved = ClientRecord::fromBytes(f->clientFile());
    QCOMPARE(saved.SSN.trimmed(), QStringLiteral("NEW-1"));
    QCOMPARE(saved.Name.trimmed(), QStringLiteral("NEW CLIENT"));
    // The saved record keeps the original test date, not the date it was taken up.
    QCOMPARE(saved.TodayDate.str(), taken.TodayDate.str());
    QCOMPARE(saved.Answers.str(), ScriptedAnswerString());
    QVERIFY(f->state->ClientDB.containsSsn(saved.SSN.str()));
    QVERIFY(!QFileInfo::exists(f->journal()));
}

void TestPresentQA::journalOfASavedTestIsDropped()
{
    ScriptedRunner runner;
    runner.client = [](frmPresentQA& screen) { answerOnScreen(screen, 1, 148); };
    runner.codes = QStringList{QStringLiteral("k")};
    expectNotes(f->prompter, 1, 148);
    // Gives and saves one full test first.
    QVERIFY(AdministerTestOnScreen(*f->state, runner, QStringLiteral("English")));

    // The crash came after the record was saved, before the journal went.
    JournalContent journal;
    // Builds a journal matching the record just saved, with every answer, as a crash between
    // saving the record and removing the journal would leave it.
    journal.clientFileName = QStringLiteral("CVNPRE.DAT");
    journal.language = QStringLiteral("English");
    journal.record = f->state->Clients[1];
    // 148 '0' characters, one for each item.
    journal.record.Answers = QString(148, QLatin1Char('0'));
    for (int i = 1; i <= 148; ++i)
        journal.AnswerCodes[i] = ScriptedAnswer(i);
    QVERIFY(TestJournal::Begin(f->journal(), journal));

    // The offer returns false and the journal is removed. screens stays 1, from the first test,
    // and the client file still holds a single record.
    QVERIFY(!OfferInterruptedTest(*f->state, runner));
    VERIFY_PROMPTS(f->prompter);
    QCOMPARE(runner.screens, 1);
    QCOMPARE(f->state->ClientCount, 1);
    QCOMPARE(f->clientFile().size(), qsizetype(ClientRecord::Size));
    QVERIFY(!QFileInfo::exists(f->journal()));
}

void TestPresentQA::unusableJournalLeftInPlace_data()
{
    // fault selects the damage made to the journal before the offer; message is a text the
    // prompter must receive.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("damaged") << 0 << "cannot be used";
    QTest::newRow("another client file") << 1 << "belongs to the client file CVNPOST.DAT";
    QTest::newRow("disk full") << 2 << "the disk is full";
    QTest::newRow("secret code cancelled") << 3 << "cut short";
    QTest::newRow("answer 5 to a True/False item") << 4 << "Item 3 has answer 5";
    QTest::newRow("answer 5 in a section of four") << 5 << "Item 106 has answer 5";
}

void TestPresentQA::unusableJournalLeftInPlace()
{
    QFETCH(int, fault);
    QFETCH(QString, message);
    // Item 106 must be in the journal to damage its answer, so that row crashes after 106; the
    // others need only 3 items.
    crashAfter(fault == 5 ? 106 : 3);
    QByteArray bytes = TestFolder::readFile(f->journal());
    // Rewrites the answer of item 3 (True/False) or item 106 to 5.
    if (fault == 4 || fault == 5) {
        const QString item = fault == 4 ? QStringLiteral("3") : QStringLiteral("106");
        bytes = QString::fromLatin1(bytes)
                    .replace(QRegularExpression(QStringLiteral("\\nA %1 \\d").arg(item)),
                             QStringLiteral("\nA %1 5").arg(item))
                    .toLatin1();
    }
    // Turns the answer line for item 2 into one for item 9.
    if (fault == 0)
        bytes.replace("A 2 ", "A 9 ");
    // Makes the journal name a different client file.
    if (fault == 1)
        bytes.replace("FILE CVNPRE.DAT", "FILE CVNPOST.DAT");
    TestFolder::writeFile(f->journal(), bytes);
    // A full client file, with no room for the record.
    if (fault == 2)
        f->state->ClientCount = RunState::MaxClients;
    f->prompter.expect(message);
    ScriptedRunner runner;
    // One prompt cancelled; in the cancel row that stops the offer itself.
    runner.codes = QStringList{QString()};

    QVERIFY(!OfferInterruptedTest(*f->state, runner));
    VERIFY_PROMPTS(f->prompter);
    QCOMPARE(runner.screens, 0);
    // The journal must be left byte for byte as written.
    QCOMPARE(TestFolder::readFile(f->journal()), bytes);
    // Every message except the one on a cancelled code must name the journal's path.
    QVERIFY(f->prompter.asked().last().text.contains(f->journal()) || fault == 3);
}

// The .moc include is needed because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(TestPresentQA)
#include "test_presentqa.moc"
