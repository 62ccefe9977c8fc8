#include "platform/services.h"

#include "platform/handles.h"

#include <QWidget>

namespace platform {

namespace {
// The innermost watch alive; none outside a control's press handler.
WindowMoveWatch* g_innermostWatch = nullptr;
} // namespace

WindowMoveWatch::WindowMoveWatch()
    : m_outer(g_innermostWatch)
{
    g_innermostWatch = this;
}

WindowMoveWatch::~WindowMoveWatch()
{
    g_innermostWatch = m_outer;
}

qint32 Services::SendMessageA(qint32 hWnd, quint32 message, qint32 wParam, qint32 lParam)
{
    return deliverMessage(hWnd, message, wParam, lParam);
}

qint32 Services::SendMessageA(qint32 hWnd, quint32 message, qint32 wParam, qint32* lParam)
{
    if (message == WM_NCLBUTTONDOWN && wParam == HTCAPTION) {
        // A press on the caption: the window manager moves the window. Nothing is
        // read from lParam; the caller passes the address of a zero.
        if (auto* w = qobject_cast<QWidget*>(Handles::window(hWnd))) {
            for (WindowMoveWatch* watch = g_innermostWatch; watch; watch = watch->m_outer)
                watch->m_moveStarted = true;
            moveWindow(w->window());
        }
        return 0;
    }
    return deliverMessage(hWnd, message, wParam, lParam ? *lParam : 0);
}

qint32 Services::Shell_NotifyIconA(qint32 message, NotifyIconData& data)
{
    const QByteArray layout = data.toLayout();
    const qint32 result = notifyIcon(message, layout);
    data = NotifyIconData::fromLayout(layout);
    return result;
}

} // namespace platform
