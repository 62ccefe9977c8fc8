#include "platform/picturebox.h"

#include "platform/mouseargs.h"
#include "platform/twips.h"

#include <QMouseEvent>

namespace platform {

PictureBox::PictureBox(QWidget* parent)
    : QFrame(parent)
    , m_handle(Handles::registerWindow(this))
    , m_inside(new QWidget(this))
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setMouseTracking(true);
    // The inside takes no mouse event of its own: moves and presses go on to the box.
    m_inside->setMouseTracking(true);
    m_inside->setGeometry(contentsRect());
}

void PictureBox::setPicture(const QIcon& icon, QSize size)
{
    m_picture = icon;
    m_pictureHandle = Handles::registerIcon(icon);
    resize(size);
}

qint32 PictureBox::windowMessage(quint32 message, qint32, qint32 lParam)
{
    if (message != WM_MOUSEMOVE)
        return 0;
    // The runtime reads the low word as x and the high word as y, in pixels.
    const float x = float(qint16(lParam & 0xFFFF)) * twipsPerPixelX();
    const float y = float(qint16((lParam >> 16) & 0xFFFF)) * twipsPerPixelY();
    emit MouseMove(0, 0, x, y);
    return 0;
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const MouseArgs a = moveArgs(event);
    emit MouseMove(a.button, a.shift, a.x, a.y);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    m_inside->setGeometry(contentsRect());
}

} // namespace platform
