#pragma once

#include "platform/notifyicondata.h"

namespace platform {
class PictureBox;
class Services;
} // namespace platform

namespace shell {

// The icon in the notification area: the way back to a hidden window.
class TrayIcon
{
public:
    TrayIcon(platform::Services& services, platform::PictureBox& receiver);

    // Fills the record field by field and adds the icon.
    void AddTrayIcon();
    // Removes the icon named by the record's window and icon number.
    void RemoveTrayIcon();

    // Whether a notification, arriving as a move of the receiver at X twips, asks
    // for the window: a left double-click or a press of the right button.
    static bool showsWindow(float x, float twipsPerPixel);

    static QString tipText();

    // Lives for the whole run; the removal finds the icon by its hWnd and uID.
    platform::NotifyIconData TrayIconData;

private:
    platform::Services& m_services;
    platform::PictureBox& m_receiver;
};

} // namespace shell
