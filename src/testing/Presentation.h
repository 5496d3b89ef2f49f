#pragma once

#include "Question.h"
#include "core/FileErrors.h"

#include <QString>
#include <QVector>

#include <array>
#include <functional>

class AudioPlayer;
struct RunState;

// The on-screen test without its window: which item and which screen show,
// where the focus is, which sound plays, what the client's keys do, and
// what is saved at the end. The screen forwards keys and clicks and draws
// what this holds; everything else happens here.
//
// The test belongs to the record at CurrentClient. Messages (the section
// notes, the final note, sound and save errors) and the beep go through the
// state's prompter; sounds through audio (null: silent).
class Presentation
{
public:
    enum class Key { Enter, Tab, Space, Up, Down, F10, Other };
    enum class Focus { Instructions, Question, Answer };
    enum class Outcome {
        Running,
        Completed, // every item answered and the record saved
        NotSaved,  // every item answered, but the record could not be saved
        Abandoned  // Shift+Alt+F10: nothing saved, the record blanked
    };

    static constexpr int ItemCount = 148;

    Presentation(RunState& state, AudioPlayer* audio, const QString& language);
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    // Reads the language's question table from the item bank at ItemDBPath.
    // Fails with the item bank's error, or with 3051 when the table does not
    // hold the items 1..148 in order.
    Status load();

    // Keeps each accepted answer in the journal at path from now on (null:
    // no journal). The test goes on when the disk refuses a journal write;
    // the journal is written afresh at the next answer, and before the
    // final save failure's question says whether Cancel keeps the answers.
    void setJournal(const QString& path);

    // Begins the test: the general instructions with their recording. With
    // a journal, creates it for the record at CurrentClient.
    void start();
    // Takes up a test cut short: the answers given so far, then the
    // instructions of the section of nextItem, then that item. With no item
    // answered yet (nextItem 1) the test takes up at the general
    // instructions, which explain the keys. nextItem 149 finishes the test
    // at once.
    void resume(const std::array<int, ItemCount + 1>& answerCodes, int nextItem);

    // Whether every answer in answerCodes is one its item shows (True/False
    // items have two, the items of sections 3 and 4 four); an empty string
    // when they all are, otherwise what is wrong. Needs load().
    QString checkAnswers(const std::array<int, ItemCount + 1>& answerCodes) const;

    void key(Key key);
    // A digit key 1..5: highlights that answer, as Down does when it comes
    // to it; Enter then accepts it. A digit the item does not show beeps.
    void digit(int n);
    // Accepts answer k (0..4) of the item showing, as a click on it does.
    void acceptAnswer(int k);
    // A click on the question: the focus goes there (and the question is heard again).
    void clickQuestion();
    // Shift+Alt+F10: ends the test with nothing saved.
    void abandon();

    // Asked when staff's decision is needed while the client may be at the
    // keyboard (giving up a save that failed): true lets it go ahead. With
    // none set, nobody is asked.
    void setStaffCheck(std::function<bool()> check) { m_staffCheck = std::move(check); }

    // Called before each message box and each sound, so the screen can
    // show the state they belong to first.
    void setChangedCallback(std::function<void()> changed) { m_changed = std::move(changed); }

    const QString& language() const { return m_language; }
    bool isSpanish() const;
    QString caption() const;
    bool soundOn() const { return m_soundOn; }
    bool instructionsShowing() const { return m_instructionsShowing; }
    // The instruction screen showing (0 general, 1..4 sections); -1 for none.
    int instructionIndex() const { return m_instructionIndex; }
    QString instructionText() const;
    // Whether the question and its answers are on screen (they are not
    // while instructions or a note are up).
    bool questionShowing() const { return !m_instructionsShowing && m_questionAreaShown; }
    int currentItem() const { return m_currentItem; }
    QString questionText() const;
    QString answerText(int k) const;
    bool answerVisible(int k) const;
    Focus focus() const { return m_focus; }
    // The focused answer 0..4, or -1.
    int focusedAnswer() const { return m_focus == Focus::Answer ? m_answer : -1; }
    const QString& helpText() const { return m_help; }

    Outcome outcome() const { return m_outcome; }
    bool finished() const { return m_outcome != Outcome::Running; }
    const std::array<int, ItemCount + 1>& AnswerCodes() const { return m_codes; }
    // One digit per item, "0" for an item not answered.
    QString AnswerString() const;

private:
    const Question& row() const;
    void changed();
    void playSound(const QString& name);
    void stopSound();
    void testInstructions(int n);
    void leaveInstructions();
    void getNextQuestion();
    void displayRow();
    void goBack();
    void finish();
    void focusInstructions();
    void focusQuestion();
    void focusAnswer(int k);
    void moveAmongAnswers(bool forward);
    void showSectionDone();
    void showFinalNote();
    void journalAnswer(int item, int code);
    // Writes the journal afresh with every answer so far; false when the
    // disk refused it (the journal is then still behind).
    bool rewriteJournal();
    // What the journal on the disk holds now, in words for the save
    // failure's question: all the answers, those before an item, or none.
    QString journalHolds() const;

    RunState& m_state;
    AudioPlayer* m_audio;
    QString m_language;
    QString m_soundFolder;
    QVector<Question> m_rows;
    std::function<void()> m_changed;
    std::function<bool()> m_staffCheck;

    int m_row = -1; // current row; -1 is before the first
    int m_currentItem = 0;
    bool m_firstQuestion = true;
    bool m_goingBack = false;
    bool m_onGeneralInstructions = false;
    bool m_soundOn = true;
    bool m_instructionsShowing = false;
    int m_instructionIndex = -1;
    bool m_questionAreaShown = false;
    std::array<QString, 5> m_instructionText;
    std::array<bool, 5> m_visible{};
    Focus m_focus = Focus::Instructions;
    int m_answer = -1;
    QString m_help;
    std::array<int, ItemCount + 1> m_codes{};
    Outcome m_outcome = Outcome::Running;
    QString m_journal;
    bool m_journalBehind = false;
    // The answers the journal on the disk holds (it may be behind m_codes).
    std::array<int, ItemCount + 1> m_journaled{};
};
