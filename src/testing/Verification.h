#pragma once

#include <QChar>
#include <QString>
#include <QVector>

#include <array>

// The second entry of a client's typed answers and the third entry of those
// that differ, without any widget. The verification pass asks questions 1
// to 148 in order; when the entry differs from the stored answers, the
// correction pass asks only the differing questions, in ascending order,
// and its answers are final (they are not compared again).
class Verification
{
public:
    static constexpr int ItemCount = 148;

    enum class Pass { Verification, Correction };

    enum class Outcome {
        Refused,          // not a digit for the question, or Backspace on the first: beep
        Moved,            // went on to the next question, or back to the previous one
        CorrectionNeeded, // the verification pass differed: the correction pass begins
        Verified,         // the verification pass matched the stored answers
        Corrected,        // the correction pass is done: correctedAnswers() is final
    };

    // stored is the client's answer field; surrounding blanks are dropped,
    // and a position it does not reach differs from any entry. sectionBounds
    // and sectionOptions are the run's tables (last item and answer count of
    // sections 1..4, entry 0 unused): they give each question's digits.
    Verification(const QString& stored, const std::array<int, 5>& sectionBounds,
                 const std::array<int, 5>& sectionOptions);

    Pass pass() const { return m_pass; }
    // The question asked now, and the one before it (0 at the first).
    int question() const { return m_questions.value(m_position - 1); }
    int previousQuestion() const { return m_position > 1 ? m_questions[m_position - 2] : 0; }
    // 1-based position in the current pass, and the pass's length.
    int position() const { return m_position; }
    int length() const { return int(m_questions.size()); }
    // The digit entered for a question so far ("0" before it was typed).
    QChar entered(int question) const { return m_entered.at(question - 1); }
    // The differing questions of the correction pass (empty before it).
    const QVector<int>& corrections() const
    {
        return m_pass == Pass::Correction ? m_questions : m_none;
    }

    // The last pass has ended; no key is taken any more.
    bool finished() const { return m_position > length(); }

    // Whether the question takes the digit: "0" up to its section's answer count.
    bool allows(int question, QChar key) const;

    // A key typed for the current question. Keys that are neither Backspace
    // nor a permitted digit are refused.
    Outcome type(QChar key);
    // Back to the previous question, which is then answered again.
    Outcome backspace();

    // The entered answers with the corrections: the client's new answer field.
    QString correctedAnswers() const { return m_entered; }

private:
    Outcome finishPass();

    QString m_stored;
    QString m_entered = QString(ItemCount, QLatin1Char('0'));
    std::array<int, 5> m_bounds;
    std::array<int, 5> m_options;
    QVector<int> m_questions;
    QVector<int> m_none;
    int m_position = 1;
    Pass m_pass = Pass::Verification;
};
