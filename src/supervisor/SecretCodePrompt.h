#pragma once

#include <QString>

class ModalRunner;
class QWidget;
struct RunState;

// Asks for the secret code (the [Settings] "SecretCode" value of the
// settings file, see AcceptSecretCode) in a password prompt shown through
// runner, until the right code is entered (true) or the prompt is cancelled
// (false). A wrong code is reported through the state's prompter and asked
// again. helpMessage, when given, replaces the prompt's usual help text.
bool CheckSecretCode(RunState& state, ModalRunner& runner, QWidget* parent = nullptr,
                     const QString& helpMessage = {});
