/*
 * Carries out the program's system calls with Qt. ShellExecuteA accepts only the open action and
 * passes it to the desktop's URL handler. notifyIcon adds or deletes notification-area icons and
 * refuses a second add for the same window and id. The icons are children of this object, so they
 * go with it.
 */
#pragma once

#include "platform/services.h"

#include <QObject>

#include <map>
#include <utility>

class QSystemTrayIcon;

namespace platform {

class QtServices : public QObject, public Services
{
    Q_OBJECT
public:
    explicit QtServices(QObject* parent = nullptr);

    qint32 ReleaseCapture() override;
    qint32 ShellExecuteA(qint32 hwnd, const char* operation, const QByteArray& file,
                         const char* parameters, const char* directory,
                         qint32 showCommand) override;
    bool notificationAreaAvailable() const override;
    void End() override;
    void reportError(QWidget* owner, const QString& text) override;

protected:
    void moveWindow(QWidget* window) override;
    qint32 notifyIcon(qint32 message, const QByteArray& layout) override;

private:
    // (hWnd, uID) of each icon shown; the icons are children of this object
    std::map<std::pair<qint32, qint32>, QSystemTrayIcon*> m_icons;
};

} // namespace platform
