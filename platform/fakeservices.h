#pragma once

#include "platform/services.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// Records every call instead of reaching the desktop, so tests can see what the
// program asked for. Window messages still reach the program's own controls.
class FakeServices : public Services
{
public:
    struct ShellCall
    {
        qint32 hwnd = 0;
        bool operationNull = true;
        QByteArray file;
        bool parametersNull = true;
        bool directoryNull = true;
        qint32 showCommand = 0;
    };
    struct NotifyCall
    {
        qint32 message = 0;
        QByteArray layout;
    };

    qint32 ReleaseCapture() override;
    qint32 ShellExecuteA(qint32 hwnd, const char* operation, const QByteArray& file,
                         const char* parameters, const char* directory,
                         qint32 showCommand) override;
    bool notificationAreaAvailable() const override { return trayAvailable; }
    void End() override { ended = true; }
    void reportError(QWidget* owner, const QString& text) override;

    // Sends a mouse message from the icon last added, as the notification area would.
    void clickTrayIcon(qint32 mouseMessage);

    int releaseCaptures = 0;
    QList<QWidget*> moves;
    QList<ShellCall> shellCalls;
    QList<NotifyCall> notifyCalls;
    QStringList errors;
    bool trayAvailable = true;
    qint32 shellResult = 42; // above 32: the shell took the request
    bool iconShown = false;
    bool ended = false;

protected:
    void moveWindow(QWidget* window) override;
    qint32 notifyIcon(qint32 message, const QByteArray& layout) override;
};

} // namespace platform
