#pragma once

#include <QIcon>
#include <QPointer>
#include <QtGlobal>

#include <map>

class QObject;

namespace platform {

// Window and icon handles are small 32-bit numbers, as the system calls take
// them; this table maps them back to the objects they stand for.
class Handles
{
public:
    static qint32 registerWindow(QObject* window);
    static QObject* window(qint32 handle);
    static qint32 registerIcon(const QIcon& icon);
    static QIcon icon(qint32 handle);

private:
    static Handles& instance();
    qint32 m_next = 0x1000;
    std::map<qint32, QPointer<QObject>> m_windows;
    std::map<qint32, QIcon> m_icons;
};

// Mouse message numbers the notification icon reports with.
enum MouseMessage : qint32 {
    WM_MOUSEMOVE = 0x200,
    WM_LBUTTONDOWN = 0x201,
    WM_LBUTTONUP = 0x202,
    WM_LBUTTONDBLCLK = 0x203,
    WM_RBUTTONDOWN = 0x204,
    WM_RBUTTONUP = 0x205,
    WM_RBUTTONDBLCLK = 0x206,
    WM_MBUTTONDOWN = 0x207,
    WM_MBUTTONUP = 0x208,
    WM_MBUTTONDBLCLK = 0x209,
};

// A window that takes messages addressed to its handle.
class MessageTarget
{
public:
    virtual ~MessageTarget() = default;
    virtual qint32 windowMessage(quint32 message, qint32 wParam, qint32 lParam) = 0;
};

// Sends a message to the object behind a handle; 0 when nobody takes it.
qint32 deliverMessage(qint32 handle, quint32 message, qint32 wParam, qint32 lParam);

} // namespace platform
