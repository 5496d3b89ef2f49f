#pragma once

#include <QString>
#include <QStringList>

// Message boxes and the beep. Screens and core procedures never show a box
// themselves: they go through this interface, so tests answer by script.
class Prompter
{
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Question, Exclamation, Critical };
    enum class Answer { Ok, Cancel, Yes, No };

    struct Message
    {
        QString text;  // CR ('\r') separates lines
        QString title; // empty: the application title
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        // The buttons' captions in Spanish, for boxes a Spanish-speaking
        // client reads during the test.
        bool spanish = false;
        // The default button (what Enter presses) is the one that changes
        // nothing, No or Cancel, for a question whose Yes cannot be undone.
        bool cautious = false;
        // Captions in place of the standard ones, one for each button in
        // the order the buttons are named (Yes, No, Cancel); empty keeps them.
        QStringList captions;
        // The client, not staff, is at the keyboard: the box keeps the
        // screen as the test screen does, even before that screen is up.
        bool client = false;
    };

    virtual ~Prompter() = default;

    // Shows the message modally and returns the button pressed. Closing the
    // box without a button answers Cancel (or Ok for an OK-only box).
    virtual Answer ask(const Message& message) = 0;
    virtual void beep() = 0;

    // Shorthands for the common shapes.
    Answer ask(const QString& text, const QString& title = {}, Buttons buttons = Buttons::Ok,
               Icon icon = Icon::None)
    {
        return ask(Message{text, title, buttons, icon});
    }
};
