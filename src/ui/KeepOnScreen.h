#pragma once

#include <QObject>

class QWidget;

// Returns a window to the screen whenever the window manager hides it:
// minimised (Iconify), the desktop shown ("show desktop" unmaps every
// window without minimising it), sent to another workspace or, for a full-
// screen window, its full-screen state taken away. The window is on every
// workspace, so that changing the workspace leaves it in front. While a client is at the test,
// nothing may hide it and leave the client before a black screen or the desktop. Owned by the
// window it watches; stops once disarmed (the window is about to close).
class KeepOnScreen : public QObject
{
public:
    KeepOnScreen(QWidget* window, bool fullScreen);

    void disarm() { m_armed = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restoreLater();
    void restore();

    QWidget* m_window;
    bool m_fullScreen;
    bool m_armed = true;
    bool m_pending = false;
    bool m_watchingHandle = false;
    bool m_onEveryWorkspace = false;
};
