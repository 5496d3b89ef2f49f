#include "KeepOnScreen.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

KeepOnScreen::KeepOnScreen(QWidget* window, bool fullScreen)
    : QObject(window), m_window(window), m_fullScreen(fullScreen)
{
    window->installEventFilter(this);
}

bool KeepOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && m_armed && !m_pending &&
        event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates state = m_window->windowState();
        if (state.testFlag(Qt::WindowMinimized) ||
            (m_fullScreen && !state.testFlag(Qt::WindowFullScreen))) {
            // Not from inside the state change itself: the window manager
            // has not finished it yet, and would undo an answer given now.
            m_pending = true;
            QTimer::singleShot(0, this, &KeepOnScreen::restore);
        }
    }
    return QObject::eventFilter(watched, event);
}

void KeepOnScreen::restore()
{
    m_pending = false;
    if (!m_armed || !m_window->isVisible())
        return;
    Qt::WindowStates state = m_window->windowState() & ~Qt::WindowMinimized;
    if (m_fullScreen)
        state |= Qt::WindowFullScreen;
    m_window->setWindowState(state);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
