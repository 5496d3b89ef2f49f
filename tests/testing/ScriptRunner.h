#pragma once

#include "ui/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <functional>

// Shows the screen, makes it the active window so that keys reach the
// focused control as a typist's would, then plays the script in place of a
// user; no nested event loop runs.
class ScriptRunner : public ModalRunner
{
public:
    std::function<void(QDialog&)> script;
    int runs = 0;

    int run(QDialog& dialog) override
    {
        ++runs;
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            qWarning("The screen did not become the active window");
        if (script)
            script(dialog);
        dialog.hide();
        return dialog.result();
    }
};

// Types a key into whatever has the focus, as the keyboard does.
inline void typeKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}
inline void typeKey(char key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}
