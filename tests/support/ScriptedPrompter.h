#pragma once

#include "core/Prompter.h"

#include <QList>

#include <QStringList>
#include <functional>

// Answers message boxes from a script and records what was asked. A message
// the script did not expect is recorded as unexpected and answered Cancel,
// so a test never hangs on a modal box; check unexpected() (or call
// verifyDone()) at the end of the test.
class ScriptedPrompter : public Prompter
{
public:
    struct Expected
    {
        QString textContains; // empty: any text
        Answer answer;
        std::function<void()> before; // runs when the message is asked, before answering
    };

    using Prompter::ask;
    Answer ask(const Message& message) override;
    void beep() override { ++m_beeps; }

    // Queues an answer for the next message, whose text must contain textContains.
    ScriptedPrompter& expect(const QString& textContains, Answer answer = Answer::Ok,
                             std::function<void()> before = {});

    const QList<Message>& asked() const { return m_asked; }
    const QStringList& unexpected() const { return m_unexpected; }
    int pending() const { return int(m_script.size()); }
    int beeps() const { return m_beeps; }
    void clear();

    // Every scripted answer used and nothing unexpected asked.
    bool done() const { return m_script.isEmpty() && m_unexpected.isEmpty(); }
    QString report() const;

private:
    QList<Expected> m_script;
    QList<Message> m_asked;
    QStringList m_unexpected;
    int m_beeps = 0;
};

// QVERIFY2 with the prompter's report.
#define VERIFY_PROMPTS(prompter) QVERIFY2((prompter).done(), qPrintable((prompter).report()))
