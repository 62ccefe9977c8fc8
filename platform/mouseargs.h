#pragma once

#include <QtGlobal>

class QMouseEvent;
class QWidget;

namespace platform {

// What the runtime's mouse events pass: a button code (1 left, 2 right, 4 middle;
// for moves, the buttons held), the modifier keys (1 shift, 2 ctrl, 4 alt), and
// the place in twips relative to the control.
struct MouseArgs
{
    short button = 0;
    short shift = 0;
    float x = 0;
    float y = 0;
};

MouseArgs pressArgs(const QMouseEvent* event);
MouseArgs moveArgs(const QMouseEvent* event);
// The same for a point given in the coordinates of another widget than the receiver.
MouseArgs moveArgs(const QMouseEvent* event, const QWidget* relativeTo);

} // namespace platform
