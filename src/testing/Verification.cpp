/*
 * Runs the second and third entry of a client's answers: the constructor queues questions 1..148,
 * type stores each permitted digit and moves on, backspace steps back, and finishPass decides at
 * the end of a pass whether the entry matched the stored answers or which questions make up the
 * correction pass. The position is 1-based into m_questions; once it passes the length the pass is
 * over and every key is refused.
 */
#include "Verification.h"

Verification::Verification(const QString& stored, const std::array<int, 5>& sectionBounds,
                           const std::array<int, 5>& sectionOptions)
    : m_stored(stored.trimmed()), m_bounds(sectionBounds), m_options(sectionOptions)
{
    m_questions.reserve(ItemCount);
    for (int n = 1; n <= ItemCount; ++n)
        m_questions.append(n);
}

bool Verification::allows(int question, QChar key) const
{
    if (key < QLatin1Char('0') || key > QLatin1Char('9'))
        return false;
    // Finds the section whose range (bounds[section-1], bounds[section]] holds the question: with
    // bounds 0 and 40 for section 1, question 40 is in it and 41 is not; a question in no range
    // takes no digit.
    for (int section = 1; section < int(m_bounds.size()); ++section) {
        if (question > m_bounds[section - 1] && question <= m_bounds[section])
            return key.digitValue() <= m_options[section];
    }
    return false;
}

Verification::Outcome Verification::type(QChar key)
{
    if (key == QLatin1Char('\b'))
        return backspace();
    if (finished() || !allows(question(), key))
        return Outcome::Refused;
    // Stored by question number, so in the correction pass the new digit replaces the one from the
    // verification pass.
    m_entered[question() - 1] = key;
    ++m_position;
    if (m_position > length())
        return finishPass();
    return Outcome::Moved;
}

Verification::Outcome Verification::backspace()
{
    // Position 1 has no earlier question to go back to.
    if (m_position <= 1 || finished())
        return Outcome::Refused;
    --m_position;
    return Outcome::Moved;
}

Verification::Outcome Verification::finishPass()
{
    if (m_pass == Pass::Correction)
        return Outcome::Corrected;
    QVector<int> differing;
    for (int n = 1; n <= ItemCount; ++n) {
        // A stored field shorter than n counts as differing at n.
        if (n > m_stored.size() || m_stored.at(n - 1) != m_entered.at(n - 1))
            differing.append(n);
    }
    if (differing.isEmpty()) {
        // Stays past the end: the pass is over and takes no further key.
        return Outcome::Verified;
    }
    // If only 7 and 90 differ, the correction pass asks 7 then 90, starting again at position 1.
    m_questions = differing;
    m_position = 1;
    m_pass = Pass::Correction;
    return Outcome::CorrectionNeeded;
}
