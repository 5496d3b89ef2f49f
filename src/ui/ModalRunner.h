#pragma once

#include "ui/KeepOnScreen.h"

#include <QDialog>
#include <QVariant>

// Gives the keyboard back to the window a closed screen was opened over.
// Window managers hand the focus to the screen below one that closes; when
// that screen closes in the same moment (a prompt cancelled by its close
// box takes its caller with it), the focus can be left on a window that no
// longer exists, and a program driven from the keyboard would then ignore
// every key until clicked.
inline void ReturnFocusToOwner(const QWidget& closed)
{
    QWidget* owner = closed.parentWidget();
    if (owner && owner->isVisible())
        owner->window()->activateWindow();
}

// A window opened over a screen that stays above the others must stay above
// too: otherwise it opens beneath that screen, and the user sees a frozen
// screen while an unseen box has the keyboard. Such a screen is the
// client's, so the window keeps the screen as it does: minimised, sent to
// another workspace or hidden with the desktop, it comes back.
inline void StayAboveOwner(QWidget& window)
{
    const QWidget* owner = window.parentWidget();
    if (!owner || !owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    if (!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window.setWindowFlags(window.windowFlags() | Qt::WindowStaysOnTopHint);
    if (!window.property("keptOnScreen").toBool()) {
        window.setProperty("keptOnScreen", true);
        new KeepOnScreen(&window, false);
    }
}

// Runs a modal child screen. Production shows it with exec(); tests inject
// a runner that fills and accepts the screen without a nested event loop.
class ModalRunner
{
public:
    virtual ~ModalRunner() = default;
    virtual int run(QDialog& dialog)
    {
        StayAboveOwner(dialog);
        const int result = dialog.exec();
        ReturnFocusToOwner(dialog);
        return result;
    }
};
