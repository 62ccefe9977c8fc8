/*
 * Moves a window with the pointer. follow creates a follower parented to the window; the follower
 * grabs the mouse and filters every application event. Each mouse move places the window at the
 * pointer less the offset taken at the start, and the first button release ends the move. finish
 * removes the filter and the grab and deletes the follower later.
 */
#include "platform/windowfollower.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

void WindowFollower::follow(QWidget* window)
{
    if (!window)
        return;
    // The window owns the follower, so the follower goes when the window does.
    new WindowFollower(window);
}

WindowFollower::WindowFollower(QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_offset(QCursor::pos() - window->pos())
{
    window->grabMouse();
    qApp->installEventFilter(this);
}

bool WindowFollower::eventFilter(QObject*, QEvent* event)
{
    if (!m_window) {
        finish();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* e = static_cast<QMouseEvent*>(event);
        m_window->move(e->globalPosition().toPoint() - m_offset);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The move takes the release: no click follows the press that started it.
        finish();
        return true;
    default:
        return false;
    }
}

void WindowFollower::finish()
{
    qApp->removeEventFilter(this);
    if (m_window)
        m_window->releaseMouse();
    deleteLater();
}

} // namespace platform
