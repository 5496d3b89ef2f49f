/*
 * Checks each message only against the head of the script, so scripted answers are used strictly
 * in queue order; a message that does not match is logged and answered at once, never skipped
 * past.
 */
#include "ScriptedPrompter.h"

Prompter::Answer ScriptedPrompter::ask(const Message& message)
{
    m_asked.append(message);
    // An empty textContains matches any text. A mismatch with the head leaves later entries
    // untouched, even when one of them would match.
    if (!m_script.isEmpty() && message.text.contains(m_script.first().textContains)) {
        const Expected next = m_script.takeFirst();
        if (next.before)
            next.before();
        return next.answer;
    }
    m_unexpected.append(message.text);
    // An Ok-only box gets Ok and any other box gets Cancel, so the code under test goes down its
    // refusing path.
    return message.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

ScriptedPrompter& ScriptedPrompter::expect(const QString& textContains, Answer answer,
                                           std::function<void()> before)
{
    m_script.append({textContains, answer, std::move(before)});
    return *this;
}

void ScriptedPrompter::clear()
{
    m_script.clear();
    m_asked.clear();
    m_unexpected.clear();
    m_beeps = 0;
}

QString ScriptedPrompter::report() const
{
    QStringList lines;
    for (const QString& text : m_unexpected)
        lines << QStringLiteral("unexpected message: ") + text;
    for (const Expected& e : m_script)
        lines << QStringLiteral("expected but not asked: ") + e.textContains;
    return lines.join(QLatin1Char('\n'));
}
