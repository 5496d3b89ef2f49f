#pragma once

#include <QDialog>

// Runs a modal child screen. Production shows it with exec(); tests inject
// a runner that fills and accepts the screen without a nested event loop.
class ModalRunner
{
public:
    virtual ~ModalRunner() = default;
    virtual int run(QDialog& dialog) { return dialog.exec(); }
};
