#pragma once

class QWidget;

namespace platform {

// A picture or a label that acts on a click is, to assistive technology, a button:
// named by its accessible name (its tooltip when it has none), with a press action
// that raises its Click as a click of the mouse would.
void presentAsButton(QWidget* control);

// A control that only keeps a picture, a text or a path for the code: never shown
// to the user, so hidden from assistive technology as well.
void hideFromAssistiveTechnology(QWidget* control);

} // namespace platform
