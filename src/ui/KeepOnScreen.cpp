#include "KeepOnScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifdef CORVANE_HAS_XCB
#include <xcb/xcb.h>

#include <cstring>
#endif

namespace {

// Asks the window manager to show and activate window, as a taskbar does
// when its button is clicked. Qt's own activation waits while the window
// is unmapped, which is exactly the state "show desktop" leaves it in.
void askWindowManagerToActivate(QWidget* window)
{
#ifdef CORVANE_HAS_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const char* name = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = atom->atom;
    message.data.data32[0] = 2; // from a pager: not subject to focus-stealing rules
    message.data.data32[1] = XCB_CURRENT_TIME;
    free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

} // namespace

KeepOnScreen::KeepOnScreen(QWidget* window, bool fullScreen)
    : QObject(window), m_window(window), m_fullScreen(fullScreen)
{
    window->installEventFilter(this);
}

bool KeepOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_armed)
        return QObject::eventFilter(watched, event);
    if (watched == m_window) {
        if (event->type() == QEvent::Show && !m_watchingHandle) {
            if (QWindow* handle = m_window->windowHandle()) {
                handle->installEventFilter(this);
                m_watchingHandle = true;
            }
        } else if (event->type() == QEvent::WindowStateChange) {
            const Qt::WindowStates state = m_window->windowState();
            if (state.testFlag(Qt::WindowMinimized) ||
                (m_fullScreen && !state.testFlag(Qt::WindowFullScreen)))
                restoreLater();
        }
    } else if (event->type() == QEvent::Expose) {
        // Unmapped by the window manager while still shown for Qt.
        const QWindow* handle = m_window->windowHandle();
        if (handle && !handle->isExposed() && m_window->isVisible())
            restoreLater();
    }
    return QObject::eventFilter(watched, event);
}

void KeepOnScreen::restoreLater()
{
    if (m_pending)
        return;
    // Not from inside the change itself: the window manager has not
    // finished it yet, and would undo an answer given now.
    m_pending = true;
    QTimer::singleShot(0, this, &KeepOnScreen::restore);
}

void KeepOnScreen::restore()
{
    m_pending = false;
    if (!m_armed || !m_window->isVisible())
        return;
    // Full screen alone: a window manager that maximised the window leaves
    // that state beside it otherwise.
    const Qt::WindowStates state = m_fullScreen
                                       ? Qt::WindowStates(Qt::WindowFullScreen)
                                       : m_window->windowState() & ~Qt::WindowMinimized;
    if (state != m_window->windowState())
        m_window->setWindowState(state);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    askWindowManagerToActivate(m_window);
}
