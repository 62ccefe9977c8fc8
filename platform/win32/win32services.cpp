#include "platform/win32/win32services.h"

#include "browser/codepage936.h"
#include "platform/handles.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <windows.h>

#include <shellapi.h>

#include <cstring>

namespace platform {

namespace {

// The shell reports mouse activity over an icon with this message to our own
// window; the program's record asks for WM_MOUSEMOVE, which Qt would take for real
// mouse input and which native event filters do not see when it is sent.
constexpr UINT kIconMessage = WM_APP + 0x2D;

HWND systemWindow(quintptr handle)
{
    return reinterpret_cast<HWND>(handle);
}

// The system's window for one of the program's window handles, 0 for none.
HWND windowOf(qint32 handle)
{
    auto* widget = qobject_cast<QWidget*>(Handles::window(handle));
    return widget ? systemWindow(widget->window()->winId()) : nullptr;
}

bool isUrl(const QByteArray& file)
{
    const QUrl url = QUrl::fromEncoded(file, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1;
}

// Qt paths use '/', the shell wants '\'. A '/' never occurs inside a code page 936
// character (second bytes start at 0x40), so the bytes can be changed as they are.
QByteArray nativeSeparators(QByteArray path)
{
    path.replace('/', '\\');
    return path;
}

HICON iconFor(qint32 handle)
{
    const QIcon icon = Handles::icon(handle);
    if (icon.isNull())
        return nullptr;
    const int width = GetSystemMetrics(SM_CXSMICON);
    const int height = GetSystemMetrics(SM_CYSMICON);
    return icon.pixmap(QSize(width, height)).toImage().toHICON();
}

} // namespace

Win32Services::Win32Services(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

Win32Services::~Win32Services()
{
    // Icons still shown go with the program, as the system would take them anyway.
    while (!m_icons.empty())
        removeIcon(m_icons.begin());
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

qint32 Win32Services::ReleaseCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    return ::ReleaseCapture() ? 1 : 0;
}

void Win32Services::moveWindow(QWidget* window)
{
    // The system moves the window in a loop of its own until the button is released;
    // messages, and so the timers, go on being dispatched meanwhile.
    const HWND hwnd = systemWindow(window->winId());
    ::ReleaseCapture();
    ::SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

qint32 Win32Services::ShellExecuteA(qint32 hwnd, const char* operation, const QByteArray& file,
                                    const char* parameters, const char* directory,
                                    qint32 showCommand)
{
    const HWND owner = hwnd ? windowOf(hwnd) : nullptr;
    HINSTANCE answer = nullptr;
    const bool fileUrl = file.startsWith("file:");
    if (!fileUrl && GetACP() == 936) {
        // The system's own 8-bit code page: the bytes go as they are.
        const QByteArray target = isUrl(file) ? file : nativeSeparators(file);
        answer = ::ShellExecuteA(owner, operation, target.constData(), parameters, directory,
                                 showCommand);
    } else {
        // A path code page 936 cannot hold comes as a file URL; and a system whose 8-bit
        // code page is another would read the bytes wrong. Both go by the wide call.
        QString target = fileUrl ? QUrl::fromEncoded(file, QUrl::StrictMode).toLocalFile()
                                 : browser::fromCodePage936(file);
        if (fileUrl || !isUrl(file))
            target = QDir::toNativeSeparators(target);
        const std::wstring wide = target.toStdWString();
        const std::wstring op
            = operation ? QString::fromLatin1(operation).toStdWString() : std::wstring();
        const std::wstring params
            = parameters ? browser::fromCodePage936(parameters).toStdWString() : std::wstring();
        const std::wstring dir
            = directory ? browser::fromCodePage936(directory).toStdWString() : std::wstring();
        answer = ::ShellExecuteW(owner, operation ? op.c_str() : nullptr, wide.c_str(),
                                 parameters ? params.c_str() : nullptr,
                                 directory ? dir.c_str() : nullptr, showCommand);
    }
    // Above 32 the shell took the request; the number means nothing else.
    const auto code = reinterpret_cast<quintptr>(answer);
    return code > quintptr(ShellExecuteLastRefusal) ? ShellExecuteTaken : qint32(code);
}

bool Win32Services::notificationAreaAvailable() const
{
    return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

void Win32Services::End()
{
    // The event loop returns before it dispatches anything else.
    QCoreApplication::exit(0);
}

void Win32Services::reportError(QWidget* owner, const QString& text)
{
    QMessageBox::critical(owner, QStringLiteral("墨匣"), text);
}

quintptr Win32Services::receiverFor(qint32 hWnd)
{
    auto it = m_receivers.find(hWnd);
    if (it == m_receivers.end()) {
        auto window = std::make_unique<QWindow>();
        window->setFlags(Qt::Tool | Qt::FramelessWindowHint);
        window->create();
        it = m_receivers.emplace(hWnd, std::move(window)).first;
    }
    return quintptr(it->second->winId());
}

qint32 Win32Services::handleOfReceiver(quintptr hwnd) const
{
    for (const auto& [handle, window] : m_receivers) {
        if (quintptr(window->winId()) == hwnd)
            return handle;
    }
    return 0;
}

qint32 Win32Services::notifyIcon(qint32 message, const QByteArray& layout)
{
    const NotifyIconData record = NotifyIconData::fromLayout(layout);
    const auto key = std::make_pair(record.hWnd, record.uID);
    if (message == NIM_DELETE) {
        const auto it = m_icons.find(key);
        if (it == m_icons.end())
            return 0;
        removeIcon(it);
        return 1;
    }
    if (message != NIM_ADD || m_icons.count(key))
        return 0;

    Icon icon;
    icon.callbackMessage = record.uCallbackMessage;
    if (record.uFlags & NIF_ICON)
        icon.handle = quintptr(iconFor(record.hIcon));
    const NativeNotifyIconData native
        = toNativeRecord(layout, receiverFor(record.hWnd), icon.handle);

    NOTIFYICONDATAA data;
    std::memset(&data, 0, sizeof data);
    static_assert(sizeof data.szTip == NativeNotifyIconData::TipBytes);
    data.cbSize = sizeof data;
    data.hWnd = systemWindow(quintptr(native.hWnd));
    data.uID = native.uID;
    data.uFlags = native.uFlags;
    data.uCallbackMessage = (native.uFlags & NIF_MESSAGE) ? kIconMessage : 0;
    data.hIcon = reinterpret_cast<HICON>(quintptr(native.hIcon));
    std::memcpy(data.szTip, native.szTip.data(), sizeof data.szTip);
    if (!::Shell_NotifyIconA(NIM_ADD, &data)) {
        if (icon.handle)
            DestroyIcon(reinterpret_cast<HICON>(icon.handle));
        return 0;
    }
    m_icons[key] = icon;
    return 1;
}

void Win32Services::removeIcon(std::map<std::pair<qint32, qint32>, Icon>::iterator it)
{
    // The shell finds the icon by window and number alone.
    NOTIFYICONDATAA data;
    std::memset(&data, 0, sizeof data);
    data.cbSize = sizeof data;
    data.hWnd = systemWindow(receiverFor(it->first.first));
    data.uID = UINT(it->first.second);
    ::Shell_NotifyIconA(NIM_DELETE, &data);
    if (it->second.handle)
        DestroyIcon(reinterpret_cast<HICON>(it->second.handle));
    m_icons.erase(it);
}

bool Win32Services::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    if (eventType != "windows_generic_MSG" && eventType != "windows_dispatcher_MSG")
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != kIconMessage)
        return false;
    const qint32 handle = handleOfReceiver(quintptr(msg->hwnd));
    if (!handle)
        return false;
    // As the program asked: its callback message to its window, the icon's number in
    // wParam and the mouse message in lParam.
    qint32 callback = WM_MOUSEMOVE;
    for (const auto& [key, icon] : m_icons) {
        if (key.first == handle && key.second == qint32(msg->wParam))
            callback = icon.callbackMessage;
    }
    deliverMessage(handle, quint32(callback), qint32(msg->wParam), qint32(msg->lParam));
    if (result)
        *result = 0;
    return true;
}

} // namespace platform
