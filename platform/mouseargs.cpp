/*
 * Turns a Qt mouse event into the runtime's event arguments: bit codes for the buttons and the
 * modifiers, and the position converted to twips. A press codes the one button that changed; a
 * move codes the set held.
 */
#include "platform/mouseargs.h"

#include "platform/twips.h"

#include <QMouseEvent>
#include <QWidget>

namespace platform {

namespace {

// Other buttons add nothing; with left and right both held the code is 3.
short buttonCode(Qt::MouseButtons buttons)
{
    short code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

short shiftCode(Qt::KeyboardModifiers modifiers)
{
    short code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

// The position is converted in double precision and narrowed to float only at the end.
MouseArgs make(short button, const QMouseEvent* event, QPointF pos)
{
    const QPointF twips = pixelsToTwips(pos);
    return {button, shiftCode(event->modifiers()), float(twips.x()), float(twips.y())};
}

} // namespace

MouseArgs pressArgs(const QMouseEvent* event)
{
    return make(buttonCode(event->button()), event, event->position());
}

MouseArgs moveArgs(const QMouseEvent* event)
{
    return make(buttonCode(event->buttons()), event, event->position());
}

MouseArgs moveArgs(const QMouseEvent* event, const QWidget* relativeTo)
{
    // The global position lets the point be mapped into a widget other than the receiver.
    return make(buttonCode(event->buttons()), event,
                relativeTo->mapFromGlobal(event->globalPosition()));
}

} // namespace platform
