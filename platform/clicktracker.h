#pragma once

#include <QMouseEvent>
#include <QRect>

namespace platform {

// A control's Click follows a press and a release of the same button, left or
// right, with the pointer still over the control at the release.
class ClickTracker
{
public:
    void press(Qt::MouseButton button) { m_pressed = button; }
    // The press was taken by something else (a window move): no Click for it.
    void cancel() { m_pressed = Qt::NoButton; }
    // Whether this release completes a click over rect.
    bool release(const QMouseEvent* event, const QRect& rect)
    {
        const Qt::MouseButton pressed = m_pressed;
        m_pressed = Qt::NoButton;
        return event->button() == pressed
            && (pressed == Qt::LeftButton || pressed == Qt::RightButton)
            && rect.contains(event->position().toPoint());
    }

private:
    Qt::MouseButton m_pressed = Qt::NoButton;
};

} // namespace platform
