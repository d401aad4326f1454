// The screen between a dialog that closed and a long job that returns to no event loop.
//
// Without a compositor the screen under a closed dialog keeps the dialog's picture until the window
// beneath paints there again. The window manager takes the dialog's frame away on its own time, and the
// window paints there only once Qt has handled the expose event the server then sends: a repaint alone
// leaves the picture standing. So the job first waits, without the event loop, until the frame the
// dialog had is off the screen, then lets Qt handle the exposure with input, timers and sockets held,
// and paints the whole window.
#include "platform/DialogsScreen.h"
#include "platform/XcbLibrary.h"

#include "platform/Dialogs.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {
// A window manager that is alive takes a frame away within milliseconds; one that hangs is not waited for.
constexpr qint64 frameGoneMs = 1000;

// Nothing the job reads may change before it starts: input, timers and sockets wait.
constexpr QEventLoop::ProcessEventsFlags paintOnly =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
// The server sends its exposures at once after the frame went: the first ends the wait once no more
// follow it for a moment. Where nothing was covered none comes.
constexpr qint64 exposuresMs = 150;
constexpr qint64 quietAfterExposureMs = 30;

class ExposureWatch : public QObject
{
public:
    explicit ExposureWatch(QWindow* window) : window(window)
    {
        clock.start();
        if (window)
            window->installEventFilter(this);
    }

    bool Settled() const
    {
        return clock.elapsed() >= exposuresMs ||
               (last >= 0 && clock.elapsed() - last >= quietAfterExposureMs);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window && event->type() == QEvent::Expose)
            last = clock.elapsed();
        return false;
    }

private:
    QWindow* window;
    QElapsedTimer clock;
    qint64 last = -1;
};

struct XcbApi
{
    decltype(&xcb_get_input_focus) getInputFocus = nullptr;
    decltype(&xcb_get_input_focus_reply) getInputFocusReply = nullptr;
    decltype(&xcb_query_tree) queryTree = nullptr;
    decltype(&xcb_query_tree_reply) queryTreeReply = nullptr;
    decltype(&xcb_get_window_attributes) windowAttributes = nullptr;
    decltype(&xcb_get_window_attributes_reply) windowAttributesReply = nullptr;
    bool loaded = false;
};

const XcbApi& Xcb()
{
    static const XcbApi api = [] {
        XcbApi a;
        a.loaded = XcbLibrary::Resolve("xcb_get_input_focus", a.getInputFocus) &&
                   XcbLibrary::Resolve("xcb_get_input_focus_reply", a.getInputFocusReply) &&
                   XcbLibrary::Resolve("xcb_query_tree", a.queryTree) &&
                   XcbLibrary::Resolve("xcb_query_tree_reply", a.queryTreeReply) &&
                   XcbLibrary::Resolve("xcb_get_window_attributes", a.windowAttributes) &&
                   XcbLibrary::Resolve("xcb_get_window_attributes_reply", a.windowAttributesReply);
        return a;
    }();
    return api;
}

xcb_connection_t* XConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && Xcb().loaded ? x11->connection() : nullptr;
}

// Errors come back here rather than as events, which Qt would report: a frame that is gone is no fault.
template <typename Reply> Reply* Checked(Reply* reply, xcb_generic_error_t* error)
{
    std::free(error);
    return reply;
}

// A round trip: every request sent before it has been carried out by the server.
void Sync(xcb_connection_t* connection)
{
    xcb_generic_error_t* error = nullptr;
    std::free(Checked(Xcb().getInputFocusReply(connection, Xcb().getInputFocus(connection), &error), error));
}

// The child of the root window that holds `window`: the window manager's frame, or the window itself.
xcb_window_t TopLevelOf(xcb_connection_t* connection, xcb_window_t window)
{
    for (int depth = 0; depth < 8; ++depth) {
        xcb_generic_error_t* error = nullptr;
        xcb_query_tree_reply_t* tree =
            Checked(Xcb().queryTreeReply(connection, Xcb().queryTree(connection, window), &error), error);
        if (!tree)
            return XCB_NONE;
        const bool top = tree->parent == tree->root || tree->parent == XCB_NONE;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (top)
            return window;
        window = parent;
    }
    return XCB_NONE;
}

bool OnScreen(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes = Checked(
        Xcb().windowAttributesReply(connection, Xcb().windowAttributes(connection, window), &error), error);
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return shown;
}

// The frame of the dialog that closed last, while it may still stand on the screen.
xcb_window_t closedFrame = XCB_NONE;

// The window manager's frame is found while the dialog is active in it; it becomes the closed frame
// when the dialog hides. By then the manager may have taken the dialog out of the frame while the frame
// itself still stands.
class FrameNoter : public QObject
{
public:
    explicit FrameNoter(QWidget& dialog) : QObject(&dialog), dialog(dialog)
    {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &dialog)
            return false;
        if (event->type() == QEvent::WindowActivate)
            frame = FrameOf(xcb_window_t(dialog.internalWinId()));
        else if (event->type() == QEvent::Hide)
            closedFrame = frame;
        return false;
    }

private:
    static xcb_window_t FrameOf(xcb_window_t window)
    {
        xcb_connection_t* connection = XConnection();
        if (!connection || window == XCB_NONE)
            return XCB_NONE;
        const xcb_window_t top = TopLevelOf(connection, window);
        return top == window ? XCB_NONE : top;
    }

    QWidget& dialog;
    xcb_window_t frame = XCB_NONE;
};
} // namespace

namespace Dialogs {

void NoteFrameWhenClosed(QWidget& dialog)
{
    new FrameNoter(dialog);
}

void ShowWholeBeforeALongJob(QWidget& window)
{
    xcb_connection_t* connection = XConnection();
    if (connection) {
        QElapsedTimer clock;
        clock.start();
        while (closedFrame != XCB_NONE && OnScreen(connection, closedFrame) && clock.elapsed() < frameGoneMs)
            QThread::msleep(2);
        ExposureWatch watch(window.windowHandle());
        while (!watch.Settled()) {
            QCoreApplication::processEvents(paintOnly);
            QThread::msleep(2);
        }
    }
    closedFrame = XCB_NONE;
    window.repaint();
    if (connection)
        Sync(connection);
}

} // namespace Dialogs
