/*
 * Carries out the Services calls with Win32: releasing capture, the caption drag, ShellExecute
 * with a narrow or wide path, and notification-area icons. Each program window handle that shows
 * an icon gets a message-only receiver window whose user data points back here. Shell
 * notifications reach iconNotified through the window procedure or through the native event
 * filter. They are passed on as the program's callback message only when the receiver, the icon
 * number and the callback message all match a recorded icon. On destruction the object removes its
 * icons first and then destroys its receivers.
 */
#include "platform/win32/win32services.h"

#include "browser/codepage936.h"
#include "platform/handles.h"
#include "platform/shelltarget.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>

#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <string>

namespace platform {

namespace {

constexpr const wchar_t* kReceiverClass = L"moxia.notifications";

// The shell sends some notifications (they reach the window procedure) and posts
// others (they pass the event loop's native event filter first); both end here.
LRESULT CALLBACK receiverProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // This stays null until receiverFor stores the object in the window's user data, so messages
    // sent while the window is being created get the default handling.
    auto* services = reinterpret_cast<Win32Services*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (services && services->iconNotified(quintptr(hwnd), message, wParam, lParam))
        return 0;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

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

HICON iconFor(qint32 handle)
{
    const QIcon icon = Handles::icon(handle);
    if (icon.isNull())
        return nullptr;
    // The icon is rendered at the system's small-icon size. toHICON returns a new icon that the
    // caller must free with DestroyIcon, and notifyIcon and removeIcon both do so.
    const int width = GetSystemMetrics(SM_CXSMICON);
    const int height = GetSystemMetrics(SM_CYSMICON);
    return icon.pixmap(QSize(width, height)).toImage().toHICON();
}

} // namespace

Win32Services::Win32Services(QObject* parent)
    : QObject(parent)
{
    WNDCLASSEXW receiverClass;
    std::memset(&receiverClass, 0, sizeof receiverClass);
    receiverClass.cbSize = sizeof receiverClass;
    receiverClass.lpfnWndProc = receiverProcedure;
    receiverClass.hInstance = GetModuleHandleW(nullptr);
    receiverClass.lpszClassName = kReceiverClass;
    RegisterClassExW(&receiverClass);
    // From here on, posted messages for the receivers pass through nativeEventFilter.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

Win32Services::~Win32Services()
{
    // Icons still shown go with the program, as the system would take them anyway.
    while (!m_icons.empty())
        removeIcon(m_icons.begin());
    // Receivers are destroyed after the icons because removeIcon names each icon to the shell by
    // its receiver. The loop above ends because removeIcon erases the entry it is given.
    for (const auto& [handle, receiver] : m_receivers)
        DestroyWindow(systemWindow(receiver));
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

qint32 Win32Services::ReleaseCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // Qt's own grab is released first. The result is the system's answer: 1 on success, 0 on
    // failure.
    return ::ReleaseCapture() ? 1 : 0;
}

// WM_NCLBUTTONDOWN with HTCAPTION makes the system treat the press as one on a title bar. Capture
// is released first so that the window runs the move instead of the control that holds the
// capture.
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
    // A handle of 0 gives no owner, and a handle that windowOf cannot find also gives none.
    const HWND owner = hwnd ? windowOf(hwnd) : nullptr;
    // The call is told whether the system's ANSI code page is 936. The target then says whether
    // the narrow call can take the path or the wide one is needed.
    const ShellTarget target = shellTargetOf(file, GetACP() == 936);
    HINSTANCE answer = nullptr;
    if (!target.wide) {
        answer = ::ShellExecuteA(owner, operation, target.narrow.constData(), parameters, directory,
                                 showCommand);
    } else {
        // The operation is a plain word; parameters and directory, never passed by the
        // program, are code page 936 like the file.
        auto wide = [](const char* text, bool ascii) {
            if (!text)
                return std::wstring();
            // The operation is read as Latin-1 and the other arguments as code page 936.
            return (ascii ? QString::fromLatin1(text) : browser::fromCodePage936(text))
                .toStdWString();
        };
        const std::wstring file16 = target.text.toStdWString();
        const std::wstring op16 = wide(operation, true);
        const std::wstring params16 = wide(parameters, false);
        const std::wstring dir16 = wide(directory, false);
        // Null arguments stay null rather than becoming empty strings, just as the narrow call
        // would receive them.
        answer = ::ShellExecuteW(owner, operation ? op16.c_str() : nullptr, file16.c_str(),
                                 parameters ? params16.c_str() : nullptr,
                                 directory ? dir16.c_str() : nullptr, showCommand);
    }
    // Above 32 the shell took the request; the number means nothing else.
    const auto code = reinterpret_cast<quintptr>(answer);
    // Any value above ShellExecuteLastRefusal becomes ShellExecuteTaken. Lower values pass through
    // as the shell's refusal code, such as 2 when the file is not found.
    return code > quintptr(ShellExecuteLastRefusal) ? ShellExecuteTaken : qint32(code);
}

bool Win32Services::notificationAreaAvailable() const
{
    // Shell_TrayWnd is the taskbar's window class; without it there is nowhere to put an icon.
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
    // There is one receiver per program handle, reused for every icon of that handle.
    const auto it = m_receivers.find(hWnd);
    if (it != m_receivers.end())
        return it->second;
    // HWND_MESSAGE makes a message-only window, which is never shown but still receives sent and
    // posted messages.
    const HWND receiver = CreateWindowExW(0, kReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, GetModuleHandleW(nullptr), nullptr);
    // A failure is not recorded, so the next call for the same handle tries again.
    if (!receiver)
        return 0;
    // This lets receiverProcedure and iconNotified reach the object; handleOfReceiver finds the
    // receiver through the map entry added next.
    SetWindowLongPtrW(receiver, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_receivers.emplace(hWnd, quintptr(receiver));
    return quintptr(receiver);
}

qint32 Win32Services::handleOfReceiver(quintptr receiver) const
{
    // A linear search, because the map is keyed by program handle and not by receiver.
    for (const auto& [handle, window] : m_receivers) {
        if (window == receiver)
            return handle;
    }
    return 0;
}

qint32 Win32Services::notifyIcon(qint32 message, const QByteArray& layout)
{
    // The key is the window and number pair that the shell itself uses to identify icons.
    const NotifyIconData record = NotifyIconData::fromLayout(layout);
    const auto key = std::make_pair(record.hWnd, record.uID);
    // Deleting an icon that is not recorded answers 0.
    if (message == NIM_DELETE) {
        const auto it = m_icons.find(key);
        if (it == m_icons.end())
            return 0;
        removeIcon(it);
        return 1;
    }
    // Only add and delete are carried out. Any other message, and an add for a key already shown,
    // answer 0.
    if (message != NIM_ADD || m_icons.count(key))
        return 0;

    Icon icon;
    icon.callbackMessage = record.uCallbackMessage;
    // Without NIF_ICON no icon is made and the handle stays 0.
    if (record.uFlags & NIF_ICON)
        icon.handle = quintptr(iconFor(record.hIcon));
    // The record is rebuilt with the receiver in place of the program's handle and the new HICON
    // in place of its icon. The shell therefore notifies a window of this object's own.
    const NativeNotifyIconData native
        = toNativeRecord(layout, receiverFor(record.hWnd), icon.handle);

    NOTIFYICONDATAA data;
    std::memset(&data, 0, sizeof data);
    // The tip is copied byte for byte, so its size must equal the narrow structure's tip field.
    static_assert(sizeof data.szTip == NativeNotifyIconData::TipBytes);
    data.cbSize = sizeof data;
    data.hWnd = systemWindow(quintptr(native.hWnd));
    data.uID = native.uID;
    data.uFlags = native.uFlags;
    data.uCallbackMessage = native.uCallbackMessage;
    data.hIcon = reinterpret_cast<HICON>(quintptr(native.hIcon));
    std::memcpy(data.szTip, native.szTip.data(), sizeof data.szTip);
    // If the shell refuses, the icon made for it is destroyed and nothing is recorded, so a later
    // add for the same key is allowed.
    if (!::Shell_NotifyIconA(NIM_ADD, &data)) {
        if (icon.handle)
            DestroyIcon(reinterpret_cast<HICON>(icon.handle));
        return 0;
    }
    // Icons are recorded only after the shell takes them, so the map holds just the icons actually
    // shown.
    m_icons[key] = icon;
    return 1;
}

void Win32Services::removeIcon(std::map<std::pair<qint32, qint32>, Icon>::iterator it)
{
    // The shell finds the icon by window and number alone.
    NOTIFYICONDATAA data;
    std::memset(&data, 0, sizeof data);
    data.cbSize = sizeof data;
    // receiverFor returns the receiver that was made when the icon was added.
    data.hWnd = systemWindow(receiverFor(it->first.first));
    data.uID = UINT(it->first.second);
    ::Shell_NotifyIconA(NIM_DELETE, &data);
    if (it->second.handle)
        DestroyIcon(reinterpret_cast<HICON>(it->second.handle));
    // Erasing invalidates the iterator, so callers must not use it afterwards.
    m_icons.erase(it);
}

bool Win32Services::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    // Only these two Windows event types carry a MSG.
    if (eventType != "windows_generic_MSG" && eventType != "windows_dispatcher_MSG")
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    // Messages not meant for an icon go on to Qt unchanged.
    if (!iconNotified(quintptr(msg->hwnd), msg->message, msg->wParam, msg->lParam))
        return false;
    if (result)
        *result = 0;
    // Returning true keeps Qt from handling the message any further.
    return true;
}

bool Win32Services::iconNotified(quintptr receiver, quint32 message, quintptr wParam,
                                 qintptr lParam)
{
    // A handle of 0 means the window is not one of the receivers.
    const qint32 handle = handleOfReceiver(receiver);
    if (!handle)
        return false;
    // The shell puts the icon's number in wParam, so the handle and that number together find the
    // icon.
    const auto it = m_icons.find(std::make_pair(handle, qint32(wParam)));
    // A receiver may serve several icons, each with its own callback message, so the message must
    // match too.
    if (it == m_icons.end() || it->second.callbackMessage != message)
        return false;
    // As the program asked: its callback message to its window, the icon's number in
    // wParam and the mouse message in lParam.
    deliverMessage(handle, message, qint32(wParam), qint32(lParam));
    return true;
}

} // namespace platform
