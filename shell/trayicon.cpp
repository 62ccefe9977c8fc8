#include "shell/trayicon.h"

#include "browser/roundhalfeven.h"
#include "platform/handles.h"
#include "platform/picturebox.h"
#include "platform/services.h"

namespace shell {

TrayIcon::TrayIcon(platform::Services& services, platform::PictureBox& receiver)
    : m_services(services)
    , m_receiver(receiver)
{ }

QString TrayIcon::tipText()
{
    return QStringLiteral("墨匣　－作者：闻溪");
}

void TrayIcon::AddTrayIcon()
{
    using namespace platform;
    TrayIconData.cbSize = NotifyIconData::LayoutSize;
    TrayIconData.hWnd = m_receiver.hWnd();
    TrayIconData.uID = 1;
    TrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    TrayIconData.uCallbackMessage = WM_MOUSEMOVE;
    TrayIconData.hIcon = m_receiver.pictureHandle();
    TrayIconData.setTip(tipText());
    m_services.Shell_NotifyIconA(NIM_ADD, TrayIconData);
}

void TrayIcon::RemoveTrayIcon()
{
    m_services.Shell_NotifyIconA(platform::NIM_DELETE, TrayIconData);
}

bool TrayIcon::showsWindow(float x, float twipsPerPixel)
{
    // The mouse message arrives as a horizontal place in twips; dividing by the
    // twips per pixel gets it back at any screen setting.
    const auto message = browser::roundHalfEven(double(x) / double(twipsPerPixel));
    return message
        && (*message == platform::WM_LBUTTONDBLCLK || *message == platform::WM_RBUTTONDOWN);
}

} // namespace shell
