#pragma once

#include "platform/notifyicondata.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

class QWidget;

namespace platform {

enum WindowMessage : quint32 {
    WM_NCLBUTTONDOWN = 0xA1,
    LB_ITEMFROMPOINT = 0x1A9,
};
enum HitTest : qint32 { HTCAPTION = 2 };
enum ShowCommand : qint32 { SW_SHOWMAXIMIZED = 3 };

// ShellExecuteA answers above 32 when the shell took the request and 32 or less when
// it refused; this is the answer our backends give for "taken".
inline constexpr qint32 ShellExecuteTaken = 42;
inline constexpr qint32 ShellExecuteLastRefusal = 32;

// The handful of system calls the program makes, with the arguments it passes.
// A desktop backend carries them out (createServices() gives the one this build has);
// FakeServices records them for tests.
class Services
{
public:
    virtual ~Services() = default;

    // Window messages: the list's item-from-point query and the title-bar drag.
    qint32 SendMessageA(qint32 hWnd, quint32 message, qint32 wParam, qint32 lParam);
    qint32 SendMessageA(qint32 hWnd, quint32 message, qint32 wParam, qint32* lParam);
    virtual qint32 ReleaseCapture() = 0;
    // operation, parameters and directory may be null; the file is in code page 936.
    virtual qint32 ShellExecuteA(qint32 hwnd, const char* operation, const QByteArray& file,
                                 const char* parameters, const char* directory, qint32 showCommand)
        = 0;
    // The record is handed over in its 88-byte layout and copied back after the call.
    qint32 Shell_NotifyIconA(qint32 message, NotifyIconData& data);

    // Whether the desktop has a notification area to show an icon in.
    virtual bool notificationAreaAvailable() const = 0;

    // Ends the program at once: no further events, nothing saved.
    virtual void End() = 0;

    // The runtime's message box for an error a handler did not handle.
    virtual void reportError(QWidget* owner, const QString& text) = 0;

protected:
    // Moves the window with the pointer until the left button is released.
    virtual void moveWindow(QWidget* window) = 0;
    virtual qint32 notifyIcon(qint32 message, const QByteArray& layout) = 0;
};

// Learns whether a window move started while it lived: a control watches its press
// handler so that a press that became a move, which takes the release, gives no click.
// Watches nest; each sees the moves started in its own lifetime.
class WindowMoveWatch
{
public:
    WindowMoveWatch();
    ~WindowMoveWatch();
    WindowMoveWatch(const WindowMoveWatch&) = delete;
    WindowMoveWatch& operator=(const WindowMoveWatch&) = delete;

    bool moveStarted() const { return m_moveStarted; }

private:
    friend class Services;
    WindowMoveWatch* m_outer = nullptr;
    bool m_moveStarted = false;
};

// The services of the desktop backend this program was built with.
std::unique_ptr<Services> createServices();

} // namespace platform
