#pragma once

#include "app/DriveSelect.h"
#include "core/Prompter.h"

// Answers every message the same way, and never beeps: a benchmark has
// no one at the keyboard.
class SilentPrompter : public Prompter
{
public:
    explicit SilentPrompter(Answer answer = Answer::Cancel) : m_answer(answer) {}
    using Prompter::ask;
    Answer ask(const Message&) override { return m_answer; }
    void beep() override {}

private:
    Answer m_answer;
};

// Picks no drive, so a benchmark never waits on the drive selection.
class NoChooser : public DriveChooser
{
public:
    QString chooseDrive(const QString&) override { return {}; }
};
