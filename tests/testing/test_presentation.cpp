/*
 * Tests the Presentation model, which walks a client through instruction screens and 148 items by
 * key presses without any widgets. It records the answers, plays recordings through a fake audio
 * device and raises notes through a scripted prompter. Each test gets a fresh PresentationFixture
 * from init and usually a running presentation from started(), then sends keys and checks focus,
 * texts, the last recording played, prompts and beeps. Items 79, 105 and 134 end sections, and
 * each is followed by the next section's instructions. Answering item 148 saves the client. A test
 * journal written while answering lets a later Presentation resume, and the journal tests read it
 * back through TestJournal::Read.
 */
#include "PresentationFixture.h"
#include "clients/ClientFiles.h"
#include "clients/TestJournal.h"
#include "testing/Instructions.h"
#include "testing/Presentation.h"

#include <QtTest>

namespace {

using Key = Presentation::Key;
using Focus = Presentation::Focus;

// Note raised after each section's last item; expectNotesFor queues one per section end.
const QString kSectionNote =
    QStringLiteral("You have completed this part of the test. Press Enter to continue.");
// Opening of the final note; the prompter matches this part against the longer final text checked
// in wholeTestWithSectionsAndSave.
const QString kFinalNote = QStringLiteral("You have completed the test.");

// Answers the item showing with code the way a client does: Down to the
// first answer, Down to the chosen one, Enter.
void answer(Presentation& p, int code)
{
    QCOMPARE(p.focus(), Focus::Question);
    // The first Down highlights answer 1 (focusedAnswer 0) and each further Down the next, so
    // focusedAnswer ends at code - 1. For example, code 3 takes three Downs and leaves 2.
    p.key(Key::Down);
    for (int n = 1; n < code; ++n)
        p.key(Key::Down);
    QCOMPARE(p.focusedAnswer(), code - 1);
    p.key(Key::Enter);
}

// Answers items from..to with the scripted answers, passing any
// instruction screen on the way; the notes of the sections ended must have
// been queued on the prompter.
void answerItems(Presentation& p, int from, int to)
{
    for (int item = from; item <= to; ++item) {
        // An item that opens a section comes after its instruction screen, which Enter clears.
        if (p.instructionsShowing())
            p.key(Key::Enter);
        QVERIFY(!p.instructionsShowing());
        QCOMPARE(p.currentItem(), item);
        answer(p, ScriptedAnswer(item));
        // A failing QCOMPARE inside answer returns only from answer, so the loop stops here rather
        // than run on through the later items.
        if (QTest::currentTestFailed())
            return;
    }
}

void expectNotesFor(ScriptedPrompter& prompter, int from, int to)
{
    // Each section end inside from..to queues one note. From 80 to 134 queues two (105 and 134);
    // from 1 to 147 queues three and no final note, because only to == 148 adds the final one.
    for (int bound : {79, 105, 134}) {
        if (from <= bound && bound <= to)
            prompter.expect(kSectionNote);
    }
    if (to == 148)
        prompter.expect(kFinalNote);
}

} // namespace

class TestPresentation : public QObject
{
    Q_OBJECT

private slots:
    // init and cleanup run around every test function, including each data row, so each run starts
    // from a new fixture.
    void init() { f = std::make_unique<PresentationFixture>(); }
    void cleanup() { f.reset(); }

    void wholeTestWithSectionsAndSave();
    void goingBackOverASectionEnd();
    void goingBackAtTheFirstItemBeeps();
    void twoAnswerItemHidesTheRest();
    void tabAndUpRepeatTheQuestion();
    void abandonSavesNothing_data();
    void abandonSavesNothing();
    void spanishTexts();
    void silentMode_data();
    void silentMode();
    void soundErrors_data();
    void soundErrors();
    void resumeAfterCrashGivesTheSameAnswers();
    void saveFailureKeepsTheJournal_data();
    void saveFailureKeepsTheJournal();
    void idTakenDuringTheTestKeepsTheJournal();
    void tableNotInItemOrderIsRefused();

    void journalRead_data();
    void journalRead();

private:
    // Creates, loads and starts a presentation on the fixture's journal. A failed load only logs a
    // warning here; tests that check the load status build their Presentation themselves.
    std::unique_ptr<Presentation> started(const QString& language = QStringLiteral("English"))
    {
        auto p = std::make_unique<Presentation>(*f->state, &f->audio, language);
        const Status status = p->load();
        if (!status)
            qWarning() << status.message();
        p->setJournal(f->journal());
        p->start();
        return p;
    }

    // Held by pointer so cleanup can destroy the fixture between tests.
    std::unique_ptr<PresentationFixture> f;
};

void TestPresentation::wholeTestWithSectionsAndSave()
{
    auto p = started();
    QCOMPARE(p->caption(), QStringLiteral("Question Presentation"));
    QVERIFY(p->instructionsShowing());
    QCOMPARE(p->instructionIndex(), 0);
    QCOMPARE(p->instructionText(), BuildInstructions(QStringLiteral("English"))[0]);
    QCOMPARE(p->focus(), Focus::Instructions);
    QCOMPARE(p->helpText(), QStringLiteral("When ready press Enter to continue."));
    QCOMPARE(f->audio.last(), QStringLiteral("English/Inst0.wav"));

    p->key(Key::Space); // only Enter and Tab leave an instruction screen
    QCOMPARE(p->instructionIndex(), 0);
    // Tab, like Enter, moves on to the next instruction screen and plays its recording.
    p->key(Key::Tab);
    QCOMPARE(p->instructionIndex(), 1);
    QCOMPARE(f->audio.last(), QStringLiteral("English/Inst1.wav"));
    p->key(Key::Enter);
    QVERIFY(p->questionShowing());
    QCOMPARE(p->questionText(), QStringLiteral("1. Question 1"));
    QCOMPARE(f->audio.last(), QStringLiteral("English/Q1.wav"));
    QVERIFY(p->helpText().startsWith(QStringLiteral("Use Up or Down arrow keys")));
    // Down highlights answer 1, plays its recording and switches the help line to the answer hint.
    p->key(Key::Down);
    QCOMPARE(f->audio.last(), QStringLiteral("English/A1_1.wav"));
    QCOMPARE(p->helpText(), QStringLiteral("Press Enter to select this answer. Press Tab or Arrows "
                                           "to hear question again."));
    // Up from the first answer returns focus to the question, where answer() expects it.
    p->key(Key::Up);

    // Each section's last item: its note, then the next section's
    // instructions with their recording, then the next item.
    struct Boundary
    {
        int last;
        int section;
    };
    int from = 1;
    // For each section end: queue the notes, answer up to it, then expect the note and instruction
    // screen b.section, with the current item already at b.last + 1.
    for (const Boundary b : {Boundary{79, 2}, Boundary{105, 3}, Boundary{134, 4}}) {
        expectNotesFor(f->prompter, from, b.last);
        answerItems(*p, from, b.last);
        VERIFY_PROMPTS(f->prompter);
        QCOMPARE(f->prompter.asked().last().title, QStringLiteral("Presentation Note"));
        QVERIFY(p->instructionsShowing());
        QCOMPARE(p->instructionIndex(), b.section);
        QCOMPARE(p->focus(), Focus::Instructions);
        QCOMPARE(f->audio.last(), QStringLiteral("English/Inst%1.wav").arg(b.section));
        QCOMPARE(p->currentItem(), b.last + 1);
        p->key(Key::F10); // no going back from an instruction screen
        QCOMPARE(p->instructionIndex(), b.section);
        // Enter leaves the instructions for the new section's first item and plays its question.
        p->key(Key::Enter);
        QCOMPARE(f->audio.last(), QStringLiteral("English/Q%1.wav").arg(b.last + 1));
        from = b.last + 1;
    }
    QCOMPARE(f->prompter.beeps(), 0);
    // While the test is under way the journal exists on disk.
    QVERIFY(QFileInfo::exists(f->journal()));

    expectNotesFor(f->prompter, from, 148);
    answerItems(*p, from, 148);
    VERIFY_PROMPTS(f->prompter);
    QCOMPARE(f->prompter.asked().last().text,
             QStringLiteral("You have completed the test. Thank you for your participation.\r\r"
                            "Press Enter to continue."));

    QCOMPARE(p->outcome(), Presentation::Outcome::Completed);
    // Saved: one client record in the file and one table row, and the journal is removed.
    QVERIFY(f->state->EntryConfirmed);
    QCOMPARE(f->state->ClientCount, 1);
    QCOMPARE(p->AnswerString(), ScriptedAnswerString());
    const ClientRecord saved = ClientRecord::fromBytes(f->clientFile());
    QCOMPARE(f->clientFile().size(), qsizetype(ClientRecord::Size));
    QCOMPARE(saved.Answers.str(), ScriptedAnswerString());
    QCOMPARE(saved.Name.trimmed(), QStringLiteral("NEW CLIENT"));
    QCOMPARE(f->state->ClientDB.rowCount(), 1);
    QVERIFY(!QFileInfo::exists(f->journal()));
}

void TestPresentation::goingBackOverASectionEnd()
{
    auto p = started();
    // One Enter leaves the general instructions; answerItems clears the next instruction screen
    // itself.
    p->key(Key::Enter);
    expectNotesFor(f->prompter, 1, 79);
    answerItems(*p, 1, 79);
    // Past the section 2 instructions to item 80.
    p->key(Key::Enter);
    QCOMPARE(p->currentItem(), 80);

    // F10 on the first item of section 2 goes back to item 79's question.
    p->key(Key::F10);
    QCOMPARE(p->currentItem(), 79);
    QVERIFY(p->questionShowing());
    QCOMPARE(p->focus(), Focus::Question);
    QCOMPARE(f->audio.last(), QStringLiteral("English/Q79.wav"));
    QCOMPARE(p->AnswerCodes()[79], ScriptedAnswer(79)); // kept, not shown

    // Answering again overwrites the code and ends the section again.
    const int changed = ScriptedAnswer(79) % 5 + 1;
    // changed is a different code in 1..5: 3 gives 4, and 5 wraps to 1. Answering 79 again replays
    // the section note.
    f->prompter.expect(kSectionNote);
    answer(*p, changed);
    VERIFY_PROMPTS(f->prompter);
    QCOMPARE(p->AnswerCodes()[79], changed);
    QCOMPARE(p->instructionIndex(), 2);
    QCOMPARE(f->audio.last(), QStringLiteral("English/Inst2.wav"));
    p->key(Key::Enter);
    QCOMPARE(p->currentItem(), 80);

    // Two steps back stay in section 1 without any instructions.
    p->key(Key::F10);
    p->key(Key::F10);
    QCOMPARE(p->currentItem(), 78);
    QVERIFY(!p->instructionsShowing());
    answer(*p, 1);
    QCOMPARE(p->currentItem(), 79);
    QVERIFY(!p->instructionsShowing());
    QCOMPARE(f->prompter.beeps(), 0);
}

void TestPresentation::goingBackAtTheFirstItemBeeps()
{
    auto p = started();
    p->key(Key::F10); // general instructions: nothing, no beep
    QCOMPARE(f->prompter.beeps(), 0);
    // Two Enters pass both instruction screens and reach item 1.
    p->key(Key::Enter);
    p->key(Key::Enter);
    p->key(Key::Down);
    // F10 on item 1 has nowhere to go: one beep, and both the item and the highlighted answer
    // stay.
    p->key(Key::F10);
    QCOMPARE(f->prompter.beeps(), 1);
    QCOMPARE(p->currentItem(), 1);
    QCOMPARE(p->focusedAnswer(), 0);
    // Up from answer 1 back to the question.
    p->key(Key::Up);
    answer(*p, 2);
    // From item 2 back to item 1, this time with no beep.
    p->key(Key::F10);
    QCOMPARE(p->currentItem(), 1);
    QCOMPARE(f->prompter.beeps(), 1);
    answer(*p, 4);
    QCOMPARE(p->currentItem(), 2);
    // The new answer replaces the earlier one; AnswerCodes is indexed by item number.
    QCOMPARE(p->AnswerCodes()[1], 4);
}

void TestPresentation::twoAnswerItemHidesTheRest()
{
    auto p = started();
    p->key(Key::Enter);
    p->key(Key::Enter);
    // Items 1 and 2 are answered; item 3 is a True/False item with two answers.
    answerItems(*p, 1, 2);
    QCOMPARE(p->currentItem(), 3);
    for (int k = 0; k < 5; ++k)
        QCOMPARE(p->answerVisible(k), k < 2);
    QCOMPARE(p->answerText(0), QStringLiteral("True"));
    QCOMPARE(p->answerText(2), QString());

    p->key(Key::Down);
    QCOMPARE(f->audio.last(), QStringLiteral("English/True.wav"));
    p->key(Key::Down);
    QCOMPARE(f->audio.last(), QStringLiteral("English/False.wav"));
    p->key(Key::Down); // past the last shown answer: it stays, neither "True" nor a hidden one
    QCOMPARE(p->focusedAnswer(), 1);
    p->digit(3); // no third answer to highlight
    QCOMPARE(p->focusedAnswer(), 1);
    QCOMPARE(f->prompter.beeps(), 1);
    p->key(Key::Up);
    p->key(Key::Up);
    QCOMPARE(p->focus(), Focus::Question);
    p->acceptAnswer(3); // a hidden answer cannot be chosen
    QCOMPARE(p->currentItem(), 3);
    p->acceptAnswer(1); // a click on a shown one can
    // acceptAnswer takes a 0-based index: index 1 stores code 2 for item 3 and moves on to item 4.
    QCOMPARE(p->AnswerCodes()[3], 2);
    QCOMPARE(p->currentItem(), 4);
    // Item 4 shows all five answers again.
    for (int k = 0; k < 5; ++k)
        QVERIFY(p->answerVisible(k));
}

void TestPresentation::tabAndUpRepeatTheQuestion()
{
    auto p = started();
    p->key(Key::Enter);
    p->key(Key::Enter);
    // Enter with no answer highlighted: a beep and the help line again.
    p->key(Key::Enter);
    QCOMPARE(f->prompter.beeps(), 1);
    QCOMPARE(p->currentItem(), 1);
    QVERIFY(p->helpText().startsWith(QStringLiteral("Use Up or Down arrow keys")));
    // Tab with focus already on the question keeps it there.
    p->key(Key::Tab);
    QCOMPARE(p->focus(), Focus::Question);
    p->key(Key::Down);
    p->key(Key::Down);
    // Key::Other is ignored, so answer index 1 stays highlighted.
    p->key(Key::Other);
    QCOMPARE(p->focusedAnswer(), 1);
    // Clears the played list so the next check sees only what Tab plays.
    f->audio.played.clear();
    p->key(Key::Tab);
    QCOMPARE(p->focus(), Focus::Question);
    // Tab drops the highlight to -1 and plays the question recording once.
    QCOMPARE(p->focusedAnswer(), -1);
    QCOMPARE(f->audio.played, QStringList{QStringLiteral("English/Q1.wav")});
    p->key(Key::Down);
    p->key(Key::Up);
    QCOMPARE(f->audio.last(), QStringLiteral("English/Q1.wav"));
    // Space accepts nothing, so item 1 stays current.
    p->key(Key::Space);
    QCOMPARE(p->currentItem(), 1);
}

void TestPresentation::abandonSavesNothing_data()
{
    // answered is the number of items answered before abandoning, and onInstructions is whether an
    // instruction screen is showing at that moment. With 79 answered the section 2 instructions
    // are up; 0 answered with false means item 1's question.
    QTest::addColumn<int>("answered");
    QTest::addColumn<bool>("onInstructions");
    QTest::newRow("general instructions") << 0 << true;
    QTest::newRow("first item") << 0 << false;
    QTest::newRow("section 2 instructions") << 79 << true;
    QTest::newRow("last item") << 147 << false;
}

void TestPresentation::abandonSavesNothing()
{
    QFETCH(int, answered);
    QFETCH(bool, onInstructions);
    // Fields set before the start that must survive the abandon; every other field of the record
    // ends up at its default.
    f->state->Clients[1].TAdmin = "1";
    f->state->Clients[1].StoredScore = " 7";
    auto p = started();
    if (answered > 0 || !onInstructions) {
        p->key(Key::Enter);
        expectNotesFor(f->prompter, 1, answered);
        answerItems(*p, 1, answered);
        // With nothing answered, the first Enter leaves only the general instructions, and a
        // second one reaches item 1's question.
        if (!onInstructions && p->instructionsShowing())
            p->key(Key::Enter);
    }
    QCOMPARE(p->instructionsShowing(), onInstructions);
    QVERIFY(QFileInfo::exists(f->journal()));
    // Set so the test can see abandon clear it.
    f->state->EntryConfirmed = true;

    p->abandon();
    QCOMPARE(p->outcome(), Presentation::Outcome::Abandoned);
    p->key(Key::Enter); // nothing after the end
    QVERIFY(!f->state->EntryConfirmed);
    // The current client stays at 1, no client is counted, the client file and table stay empty,
    // and the journal is deleted.
    QCOMPARE(f->state->CurrentClient, 1);
    ClientRecord expected;
    expected.TAdmin = "1";
    expected.StoredScore = " 7";
    QCOMPARE(f->state->Clients[1], expected);
    QCOMPARE(f->state->ClientCount, 0);
    QCOMPARE(f->clientFile().size(), 0);
    QCOMPARE(f->state->ClientDB.rowCount(), 0);
    QVERIFY(!QFileInfo::exists(f->journal()));
    VERIFY_PROMPTS(f->prompter);
}

void TestPresentation::spanishTexts()
{
    auto p = started(QStringLiteral("Spanish"));
    QCOMPARE(p->caption(), QStringLiteral("Presentación de preguntas"));
    QCOMPARE(p->instructionText(), BuildInstructions(QStringLiteral("Spanish"))[0]);
    QCOMPARE(p->helpText(), QStringLiteral("Oprima la tecla «Enter» para seguir."));
    QCOMPARE(f->audio.last(), QStringLiteral("Spanish/Inst0.wav"));
    p->key(Key::Enter);
    QCOMPARE(p->instructionText(), BuildInstructions(QStringLiteral("Spanish"))[1]);
    p->key(Key::Enter);
    QCOMPARE(p->questionText(), QStringLiteral("1. Pregunta 1"));
    QVERIFY(p->helpText().startsWith(QStringLiteral("Oprima las teclas de flechas")));
    p->key(Key::Down);
    QCOMPARE(
        p->helpText(),
        QStringLiteral("Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter»."));
    QCOMPARE(f->audio.last(), QStringLiteral("Spanish/A1_1.wav"));
    p->key(Key::Up);

    // For items 1 to 79 only the Spanish section note for the end at 79 is queued.
    f->prompter.expect(QStringLiteral("Usted ha terminado esta parte de la prueba. Oprima la "
                                      "tecla «Enter» para seguir."));
    answerItems(*p, 1, 79);
    VERIFY_PROMPTS(f->prompter);
    QCOMPARE(f->prompter.asked().last().title, QStringLiteral("Nota de Presentación"));
    QCOMPARE(p->instructionText(), BuildInstructions(QStringLiteral("Spanish"))[2]);

    expectNotesFor(f->prompter, 80, 134);
    f->prompter.clear();
    // Two Spanish section notes, for the ends at 105 and 134, then the Spanish final text.
    for (int n = 0; n < 2; ++n)
        f->prompter.expect(QStringLiteral("Usted ha terminado esta parte"));
    f->prompter.expect(QStringLiteral("Usted ha terminado la prueba. Gracias por su "
                                      "participación.\r\rOprima la tecla «Enter» para terminar."));
    answerItems(*p, 80, 148);
    VERIFY_PROMPTS(f->prompter);
    QCOMPARE(p->outcome(), Presentation::Outcome::Completed);
}

void TestPresentation::silentMode_data()
{
    QTest::addColumn<bool>("noDevice");
    QTest::newRow("no audio output") << false;
    QTest::newRow("no audio device at all") << true;
}

void TestPresentation::silentMode()
{
    QFETCH(bool, noDevice);
    // The fake device has no output; with noDevice the presentation gets no device at all.
    f->audio.hasOutput = false;
    Presentation p(*f->state, noDevice ? nullptr : &f->audio, QStringLiteral("English"));
    QVERIFY(p.load());
    p.start();
    // Either way, sound is off.
    QVERIFY(!p.soundOn());
    p.key(Key::Enter);
    p.key(Key::Enter);
    p.key(Key::Down);
    // Without sound, the answer hint leaves out the part about hearing the question again.
    QCOMPARE(p.helpText(), QStringLiteral("Press Enter to select this answer."));
    p.key(Key::Up);
    expectNotesFor(f->prompter, 1, 148);
    answerItems(p, 1, 148);
    QCOMPARE(p.outcome(), Presentation::Outcome::Completed);
    // Nothing was played and no stop was called during the whole test.
    QVERIFY(f->audio.played.isEmpty());
    QCOMPARE(f->audio.stops, 0);
    VERIFY_PROMPTS(f->prompter);
}

void TestPresentation::soundErrors_data()
{
    // error is the failure the fake device returns, and reported is whether it raises a Sound
    // Error box. Only permission denied does; the others pass silently.
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("reported");
    QTest::newRow("file not found") << int(ErrorNumber::FileNotFound) << false;
    QTest::newRow("device unavailable") << int(ErrorNumber::DeviceUnavailable) << false;
    QTest::newRow("path/file access") << int(ErrorNumber::PathFileAccess) << false;
    QTest::newRow("permission denied") << int(ErrorNumber::PermissionDenied) << true;
}

void TestPresentation::soundErrors()
{
    QFETCH(int, error);
    QFETCH(bool, reported);
    f->audio.failure = Status::error(error);
    // A reported error reads "Error <number>: <description>".
    if (reported)
        f->prompter.expect(QStringLiteral("Error %1: %2").arg(error).arg(ErrorDescription(error)));
    auto p = started();
    VERIFY_PROMPTS(f->prompter);
    if (reported) {
        QCOMPARE(f->prompter.asked().last().title, QStringLiteral("Sound Error"));
        QCOMPARE(f->prompter.asked().last().icon, Prompter::Icon::Critical);
    }
    // The test goes on whatever the device said.
    f->audio.failure = Status();
    p->key(Key::Enter);
    QCOMPARE(p->instructionIndex(), 1);
}

void TestPresentation::resumeAfterCrashGivesTheSameAnswers()
{
    // A missing recording (item 7) is skipped without a word on the way.
    {
        auto p = started();
        p->key(Key::Enter);
        // Notes for items 1 to 90: the one section end at 79.
        expectNotesFor(f->prompter, 1, 90);
        answerItems(*p, 1, 6);
        const int before = f->audio.played.size();
        answerItems(*p, 7, 7);
        // Only the recordings played while item 7 was answered are searched.
        QVERIFY(!f->audio.played.mid(before).contains(QStringLiteral("English/Q7.wav")));
        answerItems(*p, 8, 90);
        // Going back and answering again is in the journal too.
        p->key(Key::F10);
        // From 91 back to 90 with a different code, then back to 90 again with the scripted code,
        // so the journal's last entry for item 90 is the scripted answer.
        answer(*p, ScriptedAnswer(90) % 5 + 1);
        p->key(Key::F10);
        answer(*p, ScriptedAnswer(90));
        VERIFY_PROMPTS(f->prompter);
    } // the crash: the presentation goes without finishing or abandoning
    // Nothing reached the client file before the crash.
    QCOMPARE(f->clientFile().size(), 0);

    JournalContent journal;
    QString problem;
    QCOMPARE(TestJournal::Read(f->journal(), &journal, &problem), TestJournal::ReadResult::Usable);
    // nextItem is 91 with 90 items answered; the repeated answers to item 90 count once.
    QCOMPARE(journal.nextItem(), 91);
    QCOMPARE(journal.answeredCount(), 90);
    QCOMPARE(journal.record, f->state->Clients[1]);
    QCOMPARE(journal.language, QStringLiteral("English"));
    QCOMPARE(journal.clientFileName, QStringLiteral("CVNPRE.DAT"));

    Presentation p(*f->state, &f->audio, journal.language);
    QVERIFY(p.load());
    p.setJournal(f->journal());
    // Takes up the journal's codes and next item; item 90 comes back as the journal last holds it.
    p.resume(journal.AnswerCodes, journal.nextItem());
    QCOMPARE(p.instructionIndex(), 2); // item 91 is in section 2
    QCOMPARE(f->audio.last(), QStringLiteral("English/Inst2.wav"));
    expectNotesFor(f->prompter, 91, 148);
    answerItems(p, 91, 148);
    VERIFY_PROMPTS(f->prompter);
    QCOMPARE(p.outcome(), Presentation::Outcome::Completed);
    // The saved string equals the scripted one, because the earlier change to item 90 was
    // overwritten.
    QCOMPARE(ClientRecord::fromBytes(f->clientFile()).Answers.str(), ScriptedAnswerString());
    QVERIFY(!QFileInfo::exists(f->journal()));
}

void TestPresentation::saveFailureKeepsTheJournal_data()
{
    QTest::addColumn<bool>("diskGone");
    QTest::addColumn<QString>("holds");
    // The client file cannot be written (a folder stands in its place); the
    // journal beside it can.
    QTest::newRow("client file refused")
        << false
        << "the test journal on the data disk keeps all the answers, and the test is "
           "offered at the next start to be saved then.";
    // The data disk taken out before the last answer: the journal written to
    // it holds the others.
    QTest::newRow("data disk gone")
        << true
        << "the test journal on the data disk, which cannot be reached now, keeps the "
           "answers before item 148";
}

// Whether a failed save is given up is staff's: Esc (Cancel) asks the secret
// code, the box says what the journal keeps, and the trail says the save
// failed, never that the client was added.
void TestPresentation::saveFailureKeepsTheJournal()
{
    QFETCH(bool, diskGone);
    QFETCH(QString, holds);
    // Where the data disk is moved while it is gone.
    const QString away = f->disk + QStringLiteral(".away");
    if (!diskGone) {
        // Replaces the client file with a folder at the same path.
        QFile::remove(f->state->ClientFile);
        QDir().mkpath(f->state->ClientFile);
    }
    auto p = started();
    int staffAsked = 0;
    p->setStaffCheck([&] { return ++staffAsked == 2; }); // the client cannot; then staff can
    p->key(Key::Enter);
    expectNotesFor(f->prompter, 1, 147);
    answerItems(*p, 1, 147);
    VERIFY_PROMPTS(f->prompter);
    // The disk goes only after 147 answers are in the journal, so the 148th cannot reach it.
    if (diskGone)
        QVERIFY(QDir().rename(f->disk, away));
    f->prompter.expect(kFinalNote);
    // The staff prompt comes three times, answered Ok and then Cancel twice; staffAsked below
    // shows the staff check was consulted twice.
    for (const Prompter::Answer answer :
         {Prompter::Answer::Ok, Prompter::Answer::Cancel, Prompter::Answer::Cancel})
        f->prompter.expect(QStringLiteral("Please call the staff member."), answer);
    answerItems(*p, 148, 148);
    VERIFY_PROMPTS(f->prompter);
    // The last box says what the journal holds in this case.
    const QString said = f->prompter.asked().last().text;
    QVERIFY2(said.contains(holds), qPrintable(said));
    QCOMPARE(staffAsked, 2);
    QCOMPARE(p->outcome(), Presentation::Outcome::NotSaved);
    QVERIFY(!f->state->EntryConfirmed);
    QCOMPARE(f->state->ClientCount, 0);
    QVector<AuditEntry> entries;
    QVERIFY(f->state->Trail.read({}, 10, &entries));
    // Exactly one trail entry: the failed save, under the client's ID.
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].action, QStringLiteral("save failed"));
    QCOMPARE(entries[0].clientId, QStringLiteral("123456789"));

    // Once the disk is right again, taking it up saves what the journal holds.
    if (diskGone)
        QVERIFY(QDir().rename(away, f->disk));
    else
        QDir(f->state->ClientFile).removeRecursively();
    JournalContent journal;
    QString problem;
    QCOMPARE(TestJournal::Read(f->journal(), &journal, &problem), TestJournal::ReadResult::Usable);
    // With the disk gone, the journal ends before item 148 and resumes there; otherwise it holds
    // all 148 answers and resumes at 149.
    QCOMPARE(journal.nextItem(), diskGone ? 148 : 149);
    Presentation again(*f->state, &f->audio, journal.language);
    QVERIFY(again.load());
    again.setJournal(f->journal());
    again.resume(journal.AnswerCodes, journal.nextItem());
    // Resumed before item 148: Enter, then the last answer, completes the save.
    if (diskGone) {
        again.key(Key::Enter);
        f->prompter.expect(kFinalNote);
        answerItems(again, 148, 148);
    }
    // Without the disk gone, resuming at 149 completes the save at once.
    QCOMPARE(again.outcome(), Presentation::Outcome::Completed);
    QCOMPARE(ClientRecord::fromBytes(f->clientFile()).Answers.str(), ScriptedAnswerString());
    QVERIFY(!QFileInfo::exists(f->journal()));
    // The first trail entry read is now the client added.
    QVERIFY(f->state->Trail.read({}, 10, &entries));
    QCOMPARE(entries[0].action, QStringLiteral("client added"));
}

void TestPresentation::tableNotInItemOrderIsRefused()
{
    QVector<Question> rows = FixtureQuestions(false);
    // Swapping two adjacent rows puts the item table out of item order.
    std::swap(rows[10], rows[11]);
    const QString bank = f->folder.file(QStringLiteral("other.mdb"));
    {
        // The handle lives only in this block, so it is destroyed before removeDatabase drops the
        // "swapped" connection, as Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "swapped");
        db.setDatabaseName(bank);
        QVERIFY(db.open());
        QString error;
        QVERIFY(WriteQuestionTable(db, QStringLiteral("English"), rows, &error));
        db.close();
    }
    QSqlDatabase::removeDatabase("swapped");
    f->state->ItemDBPath = bank;
    Presentation p(*f->state, &f->audio, QStringLiteral("English"));
    const Status status = p.load();
    // load refuses the table with DbCannotOpen, and its detail mentions the order.
    QCOMPARE(status.number, int(ErrorNumber::DbCannotOpen));
    QVERIFY(status.detail.contains(QStringLiteral("in order")));
    // After the failed load, start and Enter do nothing: the presentation is not finished and
    // nothing is played.
    p.start();
    p.key(Key::Enter);
    QVERIFY(!p.finished());
    QVERIFY(f->audio.played.isEmpty());
}

void TestPresentation::journalRead_data()
{
    // The header has four lines: the signature, the client file name, the language and the record
    // in hex.
    const QByteArray record = TestFolder::sampleRecord("ANA", "42").toBytes().toHex();
    const QByteArray header =
        "CORVANE TEST JOURNAL 1\nFILE CVNPRE.DAT\nLANGUAGE Spanish\nRECORD " + record + '\n';
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("nextItem");
    QTest::addColumn<QString>("problem");
    const int usable = int(TestJournal::ReadResult::Usable);
    const int damaged = int(TestJournal::ReadResult::Damaged);
    // A usable journal gives nextItem one past the highest item answered: the header alone gives
    // 1, and items 1 and 2 give 3, with a repeated item counted once.
    QTest::newRow("header only") << header << usable << 1 << QString();
    QTest::newRow("answers, one repeated") << header + "A 1 2\nA 2 5\nA 1 3\n"
                                           << usable << 3 << QString();
    // A last line cut off mid-write is ignored instead of marking the journal damaged.
    QTest::newRow("last line cut short by the crash")
        << header + "A 1 2\nA 2 5\nA 3" << usable << 3 << QString();
    QTest::newRow("another file") << QByteArray("hello\n") << damaged << 0 << "does not start";
    QTest::newRow("header cut short") << QByteArray("CORVANE TEST JOURNAL 1\nFILE CVNPRE.DAT\n")
                                      << damaged << 0 << "does not start";
    QTest::newRow("unknown language")
        << QByteArray(header).replace("Spanish", "Klingon") << damaged << 0 << "unknown language";
    QTest::newRow("record not hex")
        << QByteArray(header).replace("RECORD 41", "RECORD zz") << damaged << 0 << "record";
    QTest::newRow("record too short")
        << QByteArray(header).replace("RECORD 41", "RECORD ") << damaged << 0 << "record";
    QTest::newRow("answer out of range") << header + "A 1 6\n" << damaged << 0 << "Line 5";
    QTest::newRow("item out of range") << header + "A 149 1\n" << damaged << 0 << "Line 5";
    QTest::newRow("garbage line") << header + "A 1 2\nxyz\n" << damaged << 0 << "Line 6";
    // Items must follow on from one another, so a jump from item 1 to item 3 is refused.
    QTest::newRow("skips ahead") << header + "A 1 2\nA 3 1\n" << damaged << 0 << "skips";
}

void TestPresentation::journalRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(int, nextItem);
    QFETCH(QString, problem);
    TestFolder::writeFile(f->journal(), bytes);
    JournalContent journal;
    QString found;
    // Compared as int because the data column holds an int.
    QCOMPARE(int(TestJournal::Read(f->journal(), &journal, &found)), result);
    // The reported problem must contain this row's fragment.
    QVERIFY2(found.contains(problem), qPrintable(found));
    if (result == int(TestJournal::ReadResult::Usable)) {
        QCOMPARE(journal.nextItem(), nextItem);
        QCOMPARE(journal.record.Name.trimmed(), QStringLiteral("ANA"));
        QCOMPARE(journal.language, QStringLiteral("Spanish"));
    }
    QCOMPARE(TestFolder::readFile(f->journal()), bytes); // never changed
}

// Another workstation saved a client with the same ID while this one took
// the test: trying again cannot help, so the user hears why at once and
// the answers stay in the journal; neither the disk nor the table changes.
void TestPresentation::idTakenDuringTheTestKeepsTheJournal()
{
    auto p = started();
    p->key(Key::Enter);
    // All three section notes and the final note are queued before answering.
    expectNotesFor(f->prompter, 1, 148);
    answerItems(*p, 1, 147);
    // Another record takes the client's ID 123456789 just before the last answer.
    QVERIFY(f->state->ClientDB.insert(TestFolder::sampleRecord("Elsewhere", "123456789")).ok());
    // The single ID box is answered Ok, and the presentation ends without saving.
    f->prompter.expect(QStringLiteral("ID Number already exists"), Prompter::Answer::Ok);
    answerItems(*p, 148, 148);
    VERIFY_PROMPTS(f->prompter);
    QCOMPARE(p->outcome(), Presentation::Outcome::NotSaved);
    QVERIFY(!f->state->EntryConfirmed);
    QCOMPARE(f->clientFile().size(), 0);
    // Only the inserted row is in the table.
    QCOMPARE(f->state->ClientDB.rowCount(), 1);

    JournalContent journal;
    QString problem;
    QCOMPARE(TestJournal::Read(f->journal(), &journal, &problem), TestJournal::ReadResult::Usable);
    // All 148 answers stay in the journal, which would resume at 149.
    QCOMPARE(journal.nextItem(), 149);
}

// The model is tested without widgets, so QTEST_GUILESS_MAIN's QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPresentation)
#include "test_presentation.moc"
