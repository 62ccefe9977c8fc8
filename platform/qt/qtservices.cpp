#include "platform/qt/qtservices.h"

#include "browser/codepage936.h"
#include "platform/handles.h"
#include "platform/windowfollower.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace platform {

QtServices::QtServices(QObject* parent)
    : QObject(parent)
{ }

qint32 QtServices::ReleaseCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    return 1;
}

qint32 QtServices::ShellExecuteA(qint32, const char* operation, const QByteArray& file, const char*,
                                 const char*, qint32)
{
    // Only the default action exists here: open the document with the desktop's
    // handler for it. The desktop decides on the browser window's size.
    if (operation && qstrcmp(operation, "open") != 0)
        return 0;
    // A path that code page 936 cannot spell comes as a file URL in plain ASCII, so
    // that the real file opens and not one named with '?' in place of its characters.
    const QString target = browser::fromCodePage936(file);
    const QUrl url = QUrl(target, QUrl::StrictMode);
    const bool isUrl = url.isValid()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")
            || url.scheme() == QLatin1String("file"));
    const bool ok = QDesktopServices::openUrl(isUrl ? url : QUrl::fromLocalFile(target));
    return ok ? ShellExecuteTaken : 0;
}

bool QtServices::notificationAreaAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtServices::End()
{
    // The event loop returns before it dispatches anything else.
    QCoreApplication::exit(0);
}

void QtServices::reportError(QWidget* owner, const QString& text)
{
    QMessageBox::critical(owner, QStringLiteral("墨匣"), text);
}

void QtServices::moveWindow(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    // No window manager that moves windows for us: follow the pointer ourselves.
    WindowFollower::follow(window);
}

qint32 QtServices::notifyIcon(qint32 message, const QByteArray& layout)
{
    const NotifyIconData data = NotifyIconData::fromLayout(layout);
    const auto key = std::make_pair(data.hWnd, data.uID);
    if (message == NIM_DELETE) {
        const auto it = m_icons.find(key);
        if (it == m_icons.end())
            return 0;
        it->second->hide();
        delete it->second;
        m_icons.erase(it);
        return 1;
    }
    if (message != NIM_ADD || m_icons.count(key))
        return 0;

    // Owned by these services, so icons still shown go when the program ends.
    auto* icon = new QSystemTrayIcon(this);
    if (data.uFlags & NIF_ICON)
        icon->setIcon(Handles::icon(data.hIcon));
    if (data.uFlags & NIF_TIP)
        icon->setToolTip(data.tip());
    if (data.uFlags & NIF_MESSAGE) {
        const qint32 hWnd = data.hWnd;
        const qint32 uID = data.uID;
        const quint32 callback = quint32(data.uCallbackMessage);
        // The icon reports mouse activity as the callback message with the mouse
        // message in lParam, one message per press, release or double-click.
        connect(icon, &QSystemTrayIcon::activated, icon,
                [hWnd, uID, callback](QSystemTrayIcon::ActivationReason reason) {
                    auto send = [&](qint32 mouseMessage) {
                        deliverMessage(hWnd, callback, uID, mouseMessage);
                    };
                    switch (reason) {
                    case QSystemTrayIcon::Trigger:
                        send(WM_LBUTTONDOWN);
                        send(WM_LBUTTONUP);
                        break;
                    case QSystemTrayIcon::DoubleClick:
                        send(WM_LBUTTONDBLCLK);
                        break;
                    case QSystemTrayIcon::Context:
                        send(WM_RBUTTONDOWN);
                        send(WM_RBUTTONUP);
                        break;
                    case QSystemTrayIcon::MiddleClick:
                        send(WM_MBUTTONDOWN);
                        send(WM_MBUTTONUP);
                        break;
                    case QSystemTrayIcon::Unknown:
                        break;
                    }
                });
    }
    icon->show();
    m_icons[key] = icon;
    return 1;
}

} // namespace platform
