/*
 * Stands in for the desktop services by recording each call in public lists, counters and flags
 * that tests read afterwards. ShellExecuteA answers with shellResult and notifyIcon with whether
 * the tray is available. clickTrayIcon replays the notification area: it decodes the layout of the
 * last NIM_ADD call to find the window handle, icon id and callback message, then sends them
 * through deliverMessage to the registered control.
 */
#include "platform/fakeservices.h"

#include "platform/handles.h"

namespace platform {

qint32 FakeServices::ReleaseCapture()
{
    ++releaseCaptures;
    return 1;
}

qint32 FakeServices::ShellExecuteA(qint32 hwnd, const char* operation, const QByteArray& file,
                                   const char* parameters, const char* directory,
                                   qint32 showCommand)
{
    // Of the optional pointers only their nullness is kept; the file is kept as bytes.
    shellCalls.append({hwnd, operation == nullptr, file, parameters == nullptr,
                       directory == nullptr, showCommand});
    return shellResult;
}

void FakeServices::reportError(QWidget*, const QString& text)
{
    errors.append(text);
}

void FakeServices::clickTrayIcon(qint32 mouseMessage)
{
    // Walks back from the newest call so that the latest NIM_ADD layout is the one used; with no
    // NIM_ADD at all nothing is sent.
    for (auto it = notifyCalls.crbegin(); it != notifyCalls.crend(); ++it) {
        if (it->message != NIM_ADD)
            continue;
        // After a NIM_DELETE, or when no add found a tray, there is no icon to click.
        if (!iconShown)
            return;
        const NotifyIconData d = NotifyIconData::fromLayout(it->layout);
        // wParam carries the icon's uID and lParam the mouse message, such as WM_LBUTTONUP
        // (0x202).
        deliverMessage(d.hWnd, quint32(d.uCallbackMessage), d.uID, mouseMessage);
        return;
    }
}

void FakeServices::moveWindow(QWidget* window)
{
    moves.append(window);
}

qint32 FakeServices::notifyIcon(qint32 message, const QByteArray& layout)
{
    notifyCalls.append({message, layout});
    // An add without a tray, or a modify, leaves iconShown as it was.
    if (message == NIM_ADD && trayAvailable)
        iconShown = true;
    else if (message == NIM_DELETE)
        iconShown = false;
    return trayAvailable ? 1 : 0;
}

} // namespace platform
