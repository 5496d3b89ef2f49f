#pragma once

#include "core/Prompter.h"

class QWidget;

// Message boxes on screen: QMessageBox with the design's text, title,
// buttons and icon; a missing title shows the application title.
class QtPrompter : public Prompter
{
public:
    using Prompter::ask;
    Answer ask(const Message& message) override;
    void beep() override;
};
