/*
 * Drives one sitting of the on-screen test as a state machine that a view reads and feeds. load
 * fills the question rows; start or resume places the client on instructions or an item; key,
 * digit, clickQuestion and acceptAnswer move the focus and record answer codes by item number.
 * Each accepted answer is appended to the test journal when a path is set, and m_journaled mirrors
 * what the disk holds. After the last item, finish saves the record, retrying or giving up behind
 * the staff check, and removes the journal only once the save has succeeded.
 */
#include "Presentation.h"

#include "AudioPlayer.h"
#include "Instructions.h"
#include "ItemBank.h"
#include "clients/Audit.h"
#include "clients/ClientStore.h"
#include "clients/TestJournal.h"
#include "core/DataLocation.h"
#include "core/Prompter.h"
#include "core/RunState.h"

#include <QFileInfo>

namespace {

// Each two-entry table is indexed by isSpanish(), so index 0 holds the English text and index 1
// the Spanish one.
const QString kInstructionsHelp[] = {QStringLiteral("When ready press Enter to continue."),
                                     QStringLiteral("Oprima la tecla «Enter» para seguir.")};
const QString kQuestionHelp[] = {
    QStringLiteral("Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 to "
                   "go back to previous question."),
    QStringLiteral("Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para iluminar su "
                   "respuesta. Luego oprima la tecla «Enter». Oprima la tecla «F10» para ver la "
                   "pregunta anterior.")};
const QString kAnswerHelpSound = QStringLiteral(
    "Press Enter to select this answer. Press Tab or Arrows to hear question again.");
const QString kAnswerHelpSilent = QStringLiteral("Press Enter to select this answer.");
const QString kAnswerHelpSpanish =
    QStringLiteral("Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter».");
const QString kNoteTitle[] = {QStringLiteral("Presentation Note"),
                              QStringLiteral("Nota de Presentación")};
const QString kSectionDone[] = {
    QStringLiteral("You have completed this part of the test. Press Enter to continue."),
    QStringLiteral("Usted ha terminado esta parte de la prueba. Oprima la tecla «Enter» para "
                   "seguir.")};
const QString kFinalNote[] = {
    QStringLiteral("You have completed the test. Thank you for your participation.\r\rPress "
                   "Enter to continue."),
    QStringLiteral("Usted ha terminado la prueba. Gracias por su participación.\r\rOprima la "
                   "tecla «Enter» para terminar.")};

bool isBlank(const QString& text)
{
    return text.isEmpty();
}

// Whether the item shows answer code (1..5): the first two always, the
// others when the item has a text for them.
bool answerShown(const Question& q, int code)
{
    // Answers is indexed from 1, so code 3 is shown only when Answers[3] is non-empty; codes 1 and
    // 2 need no text, so every item offers slots 0 and 1.
    return code >= 1 && code <= 5 && (code <= 2 || !isBlank(q.Answers[code]));
}

// Playing errors that mean "no such sound here" rather than a fault.
bool isSilentSoundError(int number)
{
    // These numbers mean the sound file or device is absent, so playSound returns quietly; any
    // other error is shown in a Sound Error box.
    switch (number) {
    case ErrorNumber::BadFileName:
    case ErrorNumber::FileNotFound:
    case ErrorNumber::DeviceIO:
    case ErrorNumber::DeviceUnavailable:
    case ErrorNumber::PathFileAccess:
    case ErrorNumber::PathNotFound:
        return true;
    default:
        return false;
    }
}

} // namespace

Presentation::Presentation(RunState& state, AudioPlayer* audio, const QString& language)
    : m_state(state), m_audio(audio), m_language(language),
      m_soundFolder(ItemBank::SoundFolder(state.SndPath, language, state.programFolder))
{
}

Presentation::~Presentation()
{
    // m_audio may be null when there is no player; otherwise any sound still playing is stopped.
    if (m_audio)
        m_audio->stop();
}

Status Presentation::load()
{
    ItemBank bank;
    if (Status status = bank.open(m_state.ItemDBPath); !status)
        return status;
    if (Status status = bank.readQuestions(m_language, &m_rows); !status)
        return status;
    // The item number of each row indexes the answers: a table that does not
    // hold every item once, in order, cannot give a whole answer string.
    bool inOrder = m_rows.size() == ItemCount;
    // Row r must hold item r + 1: row 0 is item 1, and a table lacking item 7 fails at row 6,
    // where item 8 is found.
    for (int r = 0; inOrder && r < m_rows.size(); ++r)
        inOrder = m_rows[r].ID == r + 1;
    if (!inOrder) {
        // With no rows, start, resume and key do nothing and the text getters return empty
        // strings, so a rejected table is never shown in part.
        m_rows.clear();
        return Status::error(ErrorNumber::DbCannotOpen,
                             m_state.ItemDBPath +
                                 QStringLiteral("\rThe question table \"%1\" does not hold the "
                                                "items 1 to %2 in order.")
                                     .arg(m_language)
                                     .arg(ItemCount));
    }
    return Status::success();
}

// A null path means no journal. It must be set before start, which begins the journal at this
// path.
void Presentation::setJournal(const QString& path)
{
    m_journal = path;
}

bool Presentation::isSpanish() const
{
    // The language name counts in any case, e.g. "spanish".
    return m_language.toUpper() == QLatin1String("SPANISH");
}

QString Presentation::caption() const
{
    return isSpanish() ? QStringLiteral("Presentación de preguntas")
                       : QStringLiteral("Question Presentation");
}

QString Presentation::instructionText() const
{
    // Index -1 means an instructions page with no text, which testInstructions sets for a number
    // outside 0..4.
    return m_instructionIndex >= 0 ? m_instructionText[m_instructionIndex] : QString();
}

const Question& Presentation::row() const
{
    // qMax keeps a negative m_row from indexing before the first row.
    return m_rows[qMax(m_row, 0)];
}

QString Presentation::questionText() const
{
    if (m_rows.isEmpty())
        return {};
    // Item 12 with question text Q gives "12. Q".
    return QString::number(row().ID) + QStringLiteral(". ") + row().TestQuestion;
}

QString Presentation::answerText(int k) const
{
    // k is the 0-based slot on screen while Answers is 1-based, so slot 0 shows Answers[1]; hidden
    // or out-of-range slots give an empty string.
    if (m_rows.isEmpty() || k < 0 || k > 4 || !m_visible[k])
        return {};
    return row().Answers[k + 1];
}

bool Presentation::answerVisible(int k) const
{
    return k >= 0 && k <= 4 && m_visible[k];
}

QString Presentation::AnswerString() const
{
    QString answers;
    answers.reserve(ItemCount);
    // One character per item, in item order; an unanswered item stays 0, so codes 3, 0, 5 for
    // items 1 to 3 give "305".
    for (int i = 1; i <= ItemCount; ++i)
        answers += QString::number(m_codes[i]).right(1);
    return answers;
}

void Presentation::changed()
{
    // m_changed is optional; with none set, change notices are dropped.
    if (m_changed)
        m_changed();
}

void Presentation::start()
{
    if (m_rows.isEmpty())
        return;
    // Loading: the first item waits behind the instructions.
    m_firstQuestion = true;
    // Every code, index 0 included, is zeroed so a started sitting has no answers.
    m_codes.fill(0);
    // Consumes m_firstQuestion, placing item 1 on row 0 so the instructions have a displayed item
    // behind them.
    getNextQuestion();
    m_goingBack = false;

    // Sound is used only when a player exists and reports itself available; otherwise every
    // playSound call does nothing.
    m_soundOn = m_audio && m_audio->available();
    m_instructionText = BuildInstructions(m_language);

    // rewriteJournal starts this test's journal with the record and no answers, and clears
    // m_journalBehind when it succeeds.
    if (!m_journal.isNull() && !rewriteJournal()) {
        // Whatever journal is there belongs to some earlier test.
        TestJournal::Remove(m_journal);
    }

    // Page 0 is the general instructions; leaveInstructions follows it with page 1 before the
    // first item.
    m_onGeneralInstructions = true;
    testInstructions(0);
    playSound(QStringLiteral("Inst0.wav"));
}

void Presentation::resume(const std::array<int, ItemCount + 1>& answerCodes, int nextItem)
{
    if (m_rows.isEmpty())
        return;
    m_codes = answerCodes;
    // Index 0 belongs to no item, so whatever the journal held there is zeroed.
    m_codes[0] = 0;
    // Read from the journal on the disk, which holds them already.
    m_journaled = m_codes;
    m_soundOn = m_audio && m_audio->available();
    m_instructionText = BuildInstructions(m_language);
    m_goingBack = false;
    m_onGeneralInstructions = false;
    if (nextItem <= 1) {
        // Cut short before the first answer: the client may not have read
        // how the keys work yet.
        m_firstQuestion = true;
        getNextQuestion();
        m_onGeneralInstructions = true;
        testInstructions(0);
        playSound(QStringLiteral("Inst0.wav"));
        return;
    }
    m_firstQuestion = false;
    // Every item was answered: nothing is shown and finish saves at once, with m_journaled already
    // matching the disk, so journalHolds reports all the answers kept if the save fails.
    if (nextItem > ItemCount) {
        m_currentItem = ItemCount;
        finish();
        return;
    }
    // Row and item numbers agree because load checked that row r holds item r + 1.
    m_row = nextItem - 1;
    m_currentItem = nextItem;
    m_questionAreaShown = true;
    displayRow();
    // The client comes back to the test after a break: the section's
    // instructions say again how its items are answered.
    int section = 1;
    // Finds the first section whose upper bound is not below nextItem: with SectionBounds[1] = 40,
    // item 40 is in section 1 and item 41 in section 2; items past SectionBounds[3] land in
    // section 4.
    while (section < 4 && nextItem > m_state.SectionBounds[section])
        ++section;
    testInstructions(section);
    playSound(QStringLiteral("Inst%1.wav").arg(section));
}

QString Presentation::checkAnswers(const std::array<int, ItemCount + 1>& answerCodes) const
{
    // Codes are checked against rows by position, so the whole table must be loaded.
    if (m_rows.size() != ItemCount)
        return QStringLiteral("The question table is not loaded.");
    for (int item = 1; item <= ItemCount; ++item) {
        const int code = answerCodes[item];
        // Code 0 marks an unanswered item and is allowed anywhere.
        if (code == 0)
            continue;
        if (!answerShown(m_rows[item - 1], code))
            return QStringLiteral("Item %1 has answer %2, which the item does not show.")
                .arg(item)
                .arg(code);
    }
    return {};
}

void Presentation::key(Key key)
{
    if (finished() || m_rows.isEmpty())
        return;
    if (key == Key::F10) {
        // F10 goes back only from an item, never from an instructions page.
        if (!m_instructionsShowing)
            goBack();
        return;
    }
    switch (m_focus) {
    case Focus::Instructions:
        if (key == Key::Enter || key == Key::Tab)
            leaveInstructions();
        return;
    case Focus::Question:
        if (key == Key::Down) {
            // Slot 0 is always shown (code 1 always is), so Down from the question always lands on
            // an answer.
            focusAnswer(0);
        } else if (key == Key::Enter) {
            // Nothing is highlighted to accept: say again how it is done.
            m_state.services.prompter->beep();
            m_help = kQuestionHelp[isSpanish()];
        }
        return;
    case Focus::Answer:
        switch (key) {
        case Key::Up:
            // Up from the top answer returns to the question, whose sound focusQuestion plays
            // again.
            if (m_answer == 0)
                focusQuestion();
            else
                moveAmongAnswers(false);
            return;
        case Key::Down:
            moveAmongAnswers(true);
            return;
        case Key::Tab:
            // The instructions promise that Tab repeats the question.
            focusQuestion();
            return;
        case Key::Enter:
        case Key::Space:
            // m_answer is the 0-based slot; acceptAnswer saves it as code m_answer + 1.
            acceptAnswer(m_answer);
            return;
        default:
            return;
        }
    }
}

void Presentation::digit(int n)
{
    if (finished() || !questionShowing())
        return;
    // Key n picks slot n - 1, so key 3 is code 3; it only highlights, and Enter still accepts. A
    // key for a hidden answer beeps.
    if (!answerVisible(n - 1)) {
        m_state.services.prompter->beep();
        return;
    }
    focusAnswer(n - 1);
}

void Presentation::clickQuestion()
{
    if (finished() || !questionShowing())
        return;
    focusQuestion();
}

void Presentation::acceptAnswer(int k)
{
    if (finished() || !questionShowing() || !answerVisible(k))
        return;
    // The code is stored under the row's ID, so going back and answering again overwrites that
    // item's earlier code.
    const int item = row().ID;
    m_codes[item] = k + 1;
    // Journaled before any section note appears, so the answer is on disk while the box waits.
    journalAnswer(item, k + 1);
    m_focus = Focus::Question; // the answer loses the focus: no highlight, no bold
    m_answer = -1;

    // When the item closes section s, the question area is hidden and a note shown: sections 1 to
    // 3 get the section-done box, after which the area returns, and section 4 the final note.
    for (int s = 1; s <= 4; ++s) {
        if (item != m_state.SectionBounds[s])
            continue;
        stopSound();
        m_questionAreaShown = false;
        if (s < 4) {
            showSectionDone();
            m_questionAreaShown = true;
        } else {
            m_help.clear();
            showFinalNote();
        }
    }
    // Taken before getNextQuestion, which may reach finish; after the last section's bound there
    // is no question to focus.
    const bool moveFocus = item < m_state.SectionBounds[4];
    // If the next item opens a section, its instructions come up here, and focusQuestion below
    // keeps the focus on them instead of the item.
    getNextQuestion();
    // The focus change takes effect after the new item is displayed, so the
    // question heard is the new one.
    if (!finished() && moveFocus)
        focusQuestion();
}

void Presentation::abandon()
{
    if (finished())
        return;
    stopSound();
    m_state.EntryConfirmed = false;
    // The half-entered client is discarded and CurrentClient reset to 1.
    ClearClient(m_state);
    m_state.CurrentClient = 1;
    m_outcome = Outcome::Abandoned;
    // Removing the journal means the abandoned test is not offered again at the next start.
    if (!m_journal.isNull())
        TestJournal::Remove(m_journal);
}

void Presentation::playSound(const QString& name)
{
    if (!m_soundOn)
        return;
    // Stopping comes first, so an empty name just silences the current sound.
    stopSound();
    if (name.isEmpty())
        return;
    const QString path = DataLocation::FilePath(m_soundFolder, name.trimmed());
    // A missing sound file is skipped quietly and the item stays silent.
    if (path.isNull() || !QFileInfo(path).isFile())
        return;
    // The view is notified before playback begins.
    changed();
    const Status status = m_audio->play(path);
    if (status.ok() || isSilentSoundError(status.number))
        return;
    m_state.services.prompter->ask(
        QStringLiteral("Error %1: %2").arg(status.number).arg(status.description),
        QStringLiteral("Sound Error"), Prompter::Buttons::Ok, Prompter::Icon::Critical);
}

void Presentation::stopSound()
{
    if (m_soundOn && m_audio)
        m_audio->stop();
}

void Presentation::testInstructions(int n)
{
    m_instructionsShowing = true;
    // A number outside 0..4 still shows an instructions page, but with no text.
    m_instructionIndex = n >= 0 && n <= 4 ? n : -1;
    focusInstructions();
}

void Presentation::leaveInstructions()
{
    m_instructionsShowing = false;
    m_instructionIndex = -1;
    m_questionAreaShown = true;
    // Page 0 leads to page 1 with its sound; leaving any other page puts the focus on the
    // question.
    if (m_onGeneralInstructions) {
        m_onGeneralInstructions = false;
        testInstructions(1);
        playSound(QStringLiteral("Inst1.wav"));
        return;
    }
    focusQuestion();
}

void Presentation::getNextQuestion()
{
    // The first call sets item 1; later ones add one, and the ID read from the row below corrects
    // the count after going back.
    if (m_firstQuestion) {
        m_currentItem = 1;
        m_firstQuestion = false;
    } else {
        ++m_currentItem;
    }
    // goBack passes through here with the count one ahead, so at the last item it would otherwise
    // end the test.
    if (m_currentItem > ItemCount && !m_goingBack) {
        finish();
        return;
    }
    m_questionAreaShown = true;
    if (m_currentItem > 1) {
        // Clamped to the last row; m_currentItem then follows the row's ID, so row 4 gives item 5.
        m_row = qMin(m_row + 1, int(m_rows.size()) - 1);
        m_currentItem = row().ID;
    } else {
        m_row = 0;
    }
    if (!m_goingBack) {
        for (int s = 1; s <= 3; ++s) {
            // The first item of sections 2 to 4 opens with that section's instructions and sound;
            // going back skips them.
            if (m_currentItem == m_state.SectionBounds[s] + 1) {
                displayRow();
                testInstructions(s + 1);
                playSound(QStringLiteral("Inst%1.wav").arg(s + 1));
                return;
            }
        }
    }
    displayRow();
}

void Presentation::displayRow()
{
    const Question& q = row();
    // m_visible[k] is slot k, that is answer code k + 1.
    for (int k = 0; k < 5; ++k)
        m_visible[k] = answerShown(q, k + 1);
}

void Presentation::goBack()
{
    // The first row has nothing before it.
    if (m_row <= 0) {
        m_state.services.prompter->beep();
        return;
    }
    // Two rows back and one forward, so the item is displayed the way any
    // item is, but without its section's instructions.
    m_row -= 2;
    m_goingBack = true;
    getNextQuestion();
    m_goingBack = false;
    // The earlier item's sound plays again; its stored code stays until it is answered anew.
    focusQuestion();
}

void Presentation::finish()
{
    // The item count goes past the last item, as after answering it, whether finish was reached
    // from getNextQuestion or from resume.
    m_currentItem = ItemCount + 1;
    m_questionAreaShown = false;
    stopSound();
    ClientRecord& record = m_state.Clients[m_state.CurrentClient];
    // Written once; every retry below saves this same record.
    record.Answers = AnswerString();
    const QString how = QStringLiteral("on screen, ") + m_language;
    for (;;) {
        const Status status = SaveClient(m_state, m_state.CurrentClient);
        if (status)
            break;
        // With the journal behind, it is rewritten first, so journalHolds can report the answers
        // as kept when that succeeds.
        if (!m_journal.isNull() && m_journalBehind)
            rewriteJournal();
        if (status.number == ErrorNumber::DbIdTaken) {
            // Another workstation took the ID during the test: trying again
            // cannot help, and the journal keeps the answers.
            changed();
            ShowIdTaken(*m_state.services.prompter);
            m_state.EntryConfirmed = false;
            m_outcome = Outcome::NotSaved;
            AuditQuietly(m_state,
                         AuditAbout(m_state, QStringLiteral("save failed"),
                                    how + QStringLiteral(", ID number taken; ") + journalHolds(),
                                    record));
            return;
        }
        // The client may be the one before this box, and Esc is what a
        // client does to a box: whether the answers are given up is staff's.
        // A database server's refusal says itself what to do; the disk is fine.
        const bool diskFault = !status.explained();
        const QString holds = journalHolds();
        const QString text =
            (diskFault ? QStringLiteral("The answers could not be saved on the data disk.\r")
                       : QStringLiteral("The answers could not be saved.\r")) +
            status.message() + QStringLiteral("\r\rPlease call the staff member.\r\rStaff: ") +
            (diskFault ? QStringLiteral("check the data disk, then press OK to try again.")
                       : QStringLiteral("press OK to try again.")) +
            QStringLiteral(" Cancel asks the secret code and stops trying; ") + holds +
            QLatin1Char('.');
        changed();
        // A failure the status explains is credited to the database, any other to the data disk.
        const QString title =
            status.explained() ? QStringLiteral("Pretest Database") : QStringLiteral("Data Disk");
        if (m_state.services.prompter->ask(text, title, Prompter::Buttons::OkCancel,
                                           Prompter::Icon::Critical) == Prompter::Answer::Ok)
            continue;
        // Cancel needs the staff check when one is set; failing it goes back to another save
        // attempt, so only staff end the loop.
        if (m_staffCheck && !m_staffCheck())
            continue;
        m_state.EntryConfirmed = false;
        m_outcome = Outcome::NotSaved;
        AuditQuietly(m_state, AuditAbout(m_state, QStringLiteral("save failed"),
                                         how + QStringLiteral("; ") + journalHolds(), record));
        return;
    }
    // The client is counted only after the save succeeded.
    CountNewClient(m_state);
    m_state.EntryConfirmed = true;
    m_outcome = Outcome::Completed;
    // Recorded once it is true; an entry the trail refuses now goes in with
    // the next one, rather than the answers waiting on the trail.
    AuditQuietly(m_state, AuditAbout(m_state, QStringLiteral("client added"), how, record,
                                     m_state.CurrentClient));
    // The journal is removed last; a crash before this leaves a full journal matching the saved
    // record, which OfferInterruptedTest recognises and removes.
    if (!m_journal.isNull())
        TestJournal::Remove(m_journal);
}

QString Presentation::journalHolds() const
{
    // next is the first item the disk does not hold: with items 1 to 4 journaled it is 5, giving
    // "the answers before item 5".
    int next = 1;
    while (next <= ItemCount && m_journaled[next] != 0)
        ++next;
    const bool there = !m_journal.isNull() && QFileInfo::exists(m_journal);
    // Without a journal path, or with nothing journaled and no file, nothing outlives a failed
    // save.
    if (m_journal.isNull() || (next == 1 && !there))
        return QStringLiteral("the answers are then lost");
    const QString what = next > ItemCount ? QStringLiteral("all the answers")
                         : next == 1      ? QStringLiteral("no answer yet")
                                          : QStringLiteral("the answers before item %1").arg(next);
    // The disk may be out of the drive: what was written to it is still there.
    if (!there)
        return QStringLiteral("the test journal on the data disk, which cannot be reached now, "
                              "keeps %1, and with the disk back the test is offered at the next "
                              "start")
            .arg(what);
    return QStringLiteral("the test journal on the data disk keeps %1, and the test is offered "
                          "at the next start %2")
        .arg(what, next > ItemCount ? QStringLiteral("to be saved then")
                   : next == 1      ? QStringLiteral("from its beginning")
                                    : QStringLiteral("to go on at item %1").arg(next));
}

void Presentation::focusInstructions()
{
    m_focus = Focus::Instructions;
    m_answer = -1;
    m_help = kInstructionsHelp[isSpanish()];
}

void Presentation::focusQuestion()
{
    // While a page is up, every path to the question lands on the instructions instead, and the
    // instruction sound keeps playing.
    if (m_instructionsShowing) {
        focusInstructions();
        return;
    }
    m_focus = Focus::Question;
    m_answer = -1;
    m_help = kQuestionHelp[isSpanish()];
    // Plays the item's question audio; playSound skips it when sound is off or the file is
    // missing.
    playSound(ItemBank::SoundFileName(row().QuestionAudio));
}

void Presentation::focusAnswer(int k)
{
    m_focus = Focus::Answer;
    m_answer = k;
    // The Spanish help is a single text; the English one mentions Tab only when sound is on, since
    // only then is there a question to hear again.
    m_help = isSpanish() ? kAnswerHelpSpanish : m_soundOn ? kAnswerHelpSound : kAnswerHelpSilent;
    // ChoiceAudio is 1-based like Answers, so slot k plays ChoiceAudio[k + 1].
    playSound(ItemBank::SoundFileName(row().ChoiceAudio[k + 1]));
}

void Presentation::moveAmongAnswers(bool forward)
{
    // The last answer is the end of the list: going round to the first
    // would put "True" under a client who pressed Down once too often.
    for (int k = m_answer + (forward ? 1 : -1); k >= 0 && k < 5; k += forward ? 1 : -1) {
        // Hidden slots are skipped; if no visible answer lies that way, the highlight stays where
        // it is.
        if (m_visible[k]) {
            focusAnswer(k);
            return;
        }
    }
}

void Presentation::showSectionDone()
{
    // Help is cleared and the view notified before the box, so no key hint for the item shows
    // behind it.
    m_help.clear();
    changed();
    m_state.services.prompter->ask(Prompter::Message{kSectionDone[isSpanish()],
                                                     kNoteTitle[isSpanish()], Prompter::Buttons::Ok,
                                                     Prompter::Icon::None, isSpanish()});
}

void Presentation::showFinalNote()
{
    changed();
    m_state.services.prompter->ask(Prompter::Message{kFinalNote[isSpanish()],
                                                     kNoteTitle[isSpanish()], Prompter::Buttons::Ok,
                                                     Prompter::Icon::None, isSpanish()});
}

void Presentation::journalAnswer(int item, int code)
{
    // Without a journal the answer lives only in m_codes. A journal that is behind is rewritten
    // whole from m_codes, which already holds this answer; a failed append marks it behind, and
    // only a successful one updates m_journaled.
    if (m_journal.isNull())
        return;
    // A refused append leaves the journal whole but behind; appending the
    // next answer after it would leave a gap, so it is written afresh.
    if (m_journalBehind)
        rewriteJournal();
    else if (!TestJournal::Append(m_journal, item, code))
        m_journalBehind = true;
    else
        m_journaled[item] = code;
}

bool Presentation::rewriteJournal()
{
    // The journal is rebuilt from scratch: the client file's name, the language, the record at
    // CurrentClient and every code so far.
    JournalContent content;
    content.clientFileName = QFileInfo(m_state.ClientFile).fileName();
    content.language = m_language;
    content.record = m_state.Clients[m_state.CurrentClient];
    content.AnswerCodes = m_codes;
    content.AnswerCodes[0] = 0;
    // A failed Begin leaves m_journalBehind set, so the next answer or a failed save tries again;
    // m_journaled changes only on success.
    m_journalBehind = !TestJournal::Begin(m_journal, content);
    if (!m_journalBehind)
        m_journaled = content.AnswerCodes;
    return !m_journalBehind;
}
