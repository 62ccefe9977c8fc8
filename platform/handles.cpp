/*
 * Keeps one table, created on first use, that hands out increasing numbers from 0x1000 to windows
 * and icons from a single shared counter. Window entries are QPointers, so a destroyed window
 * reads back as null.
 */
#include "platform/handles.h"

#include <QObject>

namespace platform {

Handles& Handles::instance()
{
    static Handles handles;
    return handles;
}

qint32 Handles::registerWindow(QObject* window)
{
    Handles& h = instance();
    const qint32 handle = h.m_next++;
    h.m_windows[handle] = window;
    return handle;
}

QObject* Handles::window(qint32 handle)
{
    Handles& h = instance();
    const auto it = h.m_windows.find(handle);
    if (it == h.m_windows.end())
        return nullptr;
    // A window destroyed since it was registered is dropped from the table at the first lookup
    // after its end.
    if (it->second.isNull()) {
        h.m_windows.erase(it);
        return nullptr;
    }
    return it->second.data();
}

qint32 Handles::registerIcon(const QIcon& icon)
{
    Handles& h = instance();
    const qint32 handle = h.m_next++;
    h.m_icons[handle] = icon;
    return handle;
}

QIcon Handles::icon(qint32 handle)
{
    Handles& h = instance();
    const auto it = h.m_icons.find(handle);
    return it == h.m_icons.end() ? QIcon() : it->second;
}

qint32 deliverMessage(qint32 handle, quint32 message, qint32 wParam, qint32 lParam)
{
    // A missing handle, a destroyed window and an object that is not a MessageTarget all answer 0.
    auto* target = dynamic_cast<MessageTarget*>(Handles::window(handle));
    return target ? target->windowMessage(message, wParam, lParam) : 0;
}

} // namespace platform
