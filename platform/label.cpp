#include "platform/label.h"

#include "platform/handles.h"
#include "platform/mouseargs.h"
#include "platform/services.h"
#include "platform/twips.h"

#include <QMouseEvent>

namespace platform {

Label::Label(QWidget* parent)
    : QLabel(parent)
    , m_handle(Handles::registerWindow(this))
{
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

void Label::setCaption(const QString& caption)
{
    setText(caption);
    if (m_autoSize)
        fitWidth();
}

void Label::fitWidth()
{
    // Only the width follows the caption: CJK fonts standing in for the original
    // face have a taller line, and a taller label would reach into its neighbours.
    // The text is centred in the stored height instead.
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    resize(sizeHint().width(), height());
}

void Label::setTop(float twips)
{
    m_top = twips;
    move(x(), twipsToPixelsY(double(twips)));
}

float Label::heightTwips() const
{
    return float(height()) * twipsPerPixelY();
}

void Label::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on)
        fitWidth();
}

void Label::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const WindowMoveWatch moves;
    const MouseArgs a = pressArgs(event);
    m_click.press(event->button());
    emit MouseDown(a.button, a.shift, a.x, a.y);
    // A press that became a window move is finished by the move: no Click follows.
    if (moves.moveStarted())
        m_click.cancel();
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (m_click.release(event, rect()))
        emit Click();
}

void Label::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void Label::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double-click is a press like any other.
    mousePressEvent(event);
}

} // namespace platform
