#include "KeepOnScreen.h"

#include <QApplication>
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

#ifdef CORVANE_HAS_XCB
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
}

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Sends the window manager a request about window, as a pager does.
void askWindowManager(xcb_connection_t* connection, QWidget* window, const char* request,
                      uint32_t first, uint32_t second)
{
    const xcb_atom_t atom = internAtom(connection, request);
    if (atom == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = atom;
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

constexpr uint32_t kEveryDesktop = 0xFFFFFFFF;
#endif

// Asks the window manager to show and activate window, as a taskbar does
// when its button is clicked. Qt's own activation waits while the window
// is unmapped, which is exactly the state "show desktop" leaves it in.
void askWindowManagerToActivate(QWidget* window)
{
#ifdef CORVANE_HAS_XCB
    if (xcb_connection_t* connection = x11Connection())
        // 2: from a pager, not subject to focus-stealing rules.
        askWindowManager(connection, window, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME);
#else
    Q_UNUSED(window);
#endif
}

// Puts window on every workspace: a change of workspace then leaves it in
// front of the client instead of an empty desktop. Before the window is
// mapped the window manager reads the property; afterwards it takes a request.
void showOnEveryWorkspace(QWidget* window, bool mapped)
{
#ifdef CORVANE_HAS_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    if (mapped) {
        askWindowManager(connection, window, "_NET_WM_DESKTOP", kEveryDesktop, 2);
        return;
    }
    const xcb_atom_t atom = internAtom(connection, "_NET_WM_DESKTOP");
    if (atom == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom,
                        XCB_ATOM_CARDINAL, 32, 1, &kEveryDesktop);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(mapped);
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
                showOnEveryWorkspace(m_window, false);
            }
        } else if (event->type() == QEvent::WindowStateChange) {
            const Qt::WindowStates state = m_window->windowState();
            if (state.testFlag(Qt::WindowMinimized) ||
                (m_fullScreen && !state.testFlag(Qt::WindowFullScreen)))
                restoreLater();
        }
    } else if (event->type() == QEvent::Expose) {
        // Unmapped by the window manager while still shown for Qt: minimised,
        // the desktop shown, or sent to another workspace.
        const QWindow* handle = m_window->windowHandle();
        if (handle && !handle->isExposed() && m_window->isVisible()) {
            restoreLater();
        } else if (handle && handle->isExposed() && !m_onEveryWorkspace) {
            // Once mapped, in case the window manager placed it by its own rule.
            m_onEveryWorkspace = true;
            showOnEveryWorkspace(m_window, true);
        }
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
    const Qt::WindowStates state = m_fullScreen ? Qt::WindowStates(Qt::WindowFullScreen)
                                                : m_window->windowState() & ~Qt::WindowMinimized;
    if (state != m_window->windowState())
        m_window->setWindowState(state);
    m_window->show();
    // Sent to one workspace, it belongs on all of them again.
    showOnEveryWorkspace(m_window, true);
    m_window->raise();
    // The keys go to the box that holds them (a prompt over the test):
    // given to the window below it, they would go nowhere.
    QWidget* keys = QApplication::activeModalWidget();
    if (!keys || !keys->isVisible())
        keys = m_window;
    if (keys != m_window)
        keys->raise();
    keys->activateWindow();
    askWindowManagerToActivate(keys);
}
