#pragma once

#include "platform/services.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <map>
#include <utility>

namespace platform {

// The system calls made for real on Windows: the window drag through the caption
// message, the shell's open with the path in code page 936, and the icon in the
// notification area with its notifications turned into the receiver's mouse moves.
class Win32Services : public QObject, public Services, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit Win32Services(QObject* parent = nullptr);
    ~Win32Services() override;

    qint32 ReleaseCapture() override;
    qint32 ShellExecuteA(qint32 hwnd, const char* operation, const QByteArray& file,
                         const char* parameters, const char* directory,
                         qint32 showCommand) override;
    bool notificationAreaAvailable() const override;
    void End() override;
    void reportError(QWidget* owner, const QString& text) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // A notification from the shell to one of the receiving windows; false for any
    // other message.
    bool iconNotified(quintptr receiver, quint32 message, quintptr wParam, qintptr lParam);

protected:
    void moveWindow(QWidget* window) override;
    qint32 notifyIcon(qint32 message, const QByteArray& layout) override;

private:
    struct Icon
    {
        quint32 callbackMessage = 0;
        quintptr handle = 0; // the HICON made for the shell
    };
    // The system window that stands for one of the program's window handles.
    quintptr receiverFor(qint32 hWnd);
    qint32 handleOfReceiver(quintptr receiver) const;
    void removeIcon(std::map<std::pair<qint32, qint32>, Icon>::iterator it);

    // Message-only windows of our own that take the notifications for the program's
    // handles. Not Qt's: making the hidden control native would make its siblings
    // native too, and they work under any Qt platform, offscreen included.
    std::map<qint32, quintptr> m_receivers;
    // (hWnd, uID) of each icon shown.
    std::map<std::pair<qint32, qint32>, Icon> m_icons;
};

} // namespace platform
