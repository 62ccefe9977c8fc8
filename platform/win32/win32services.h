#pragma once

#include "platform/services.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <map>
#include <memory>
#include <utility>

class QWindow;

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

protected:
    void moveWindow(QWidget* window) override;
    qint32 notifyIcon(qint32 message, const QByteArray& layout) override;

private:
    struct Icon
    {
        qint32 callbackMessage = 0; // as the program asked for it
        quintptr handle = 0; // the HICON made for the shell
    };
    // The system window that stands for one of the program's window handles.
    quintptr receiverFor(qint32 hWnd);
    qint32 handleOfReceiver(quintptr hwnd) const;
    void removeIcon(std::map<std::pair<qint32, qint32>, Icon>::iterator it);

    // Hidden windows, never shown, that take the notifications for the program's
    // handles: a child control made native would make all its siblings native too.
    std::map<qint32, std::unique_ptr<QWindow>> m_receivers;
    // (hWnd, uID) of each icon shown.
    std::map<std::pair<qint32, qint32>, Icon> m_icons;
};

} // namespace platform
