/*
 * Shows a picture held either as a decoded pixmap or as a file name that picture() decodes on
 * first use; paintEvent goes through picture() too. A non-empty m_pictureFile means the file is
 * still pending. The control takes the picture's size unless stretched. Presses and releases feed
 * a ClickTracker, so Click comes only for a left or right press released inside the control; moves
 * report twips through MouseMove.
 */
#include "platform/image.h"

#include "platform/mouseargs.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

Image::Image(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

QPixmap Image::picture() const
{
    // Decodes once: clearing the name stops later calls from reading the file again. A file that
    // fails to load leaves a null pixmap.
    if (!m_pictureFile.isEmpty()) {
        m_picture = QPixmap(m_pictureFile);
        m_pictureFile.clear();
    }
    return m_picture;
}

void Image::setPicture(const QPixmap& picture)
{
    // With a file pending, even the same pixmap is taken, so that it replaces the file.
    if (m_pictureFile.isEmpty() && picture.cacheKey() == m_picture.cacheKey())
        return; // the same picture again: nothing to redraw
    m_pictureFile.clear();
    m_picture = picture;
    if (!m_stretch && !picture.isNull())
        resize(picture.deviceIndependentSize().toSize());
    update();
}

void Image::setPictureFile(const QString& path)
{
    // Drops any earlier picture so that the pending file alone stands.
    m_picture = QPixmap();
    m_pictureFile = path;
    // The file's header gives the size without decoding the picture.
    const QSize size = QImageReader(path).size();
    if (!m_stretch && size.isValid())
        resize(size);
    update();
}

void Image::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void Image::paintEvent(QPaintEvent*)
{
    const QPixmap shown = picture();
    if (shown.isNull())
        return;
    QPainter painter(this);
    // Smooth scaling is used only when stretching; otherwise the picture is drawn at its own size
    // from the top-left corner.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_stretch);
    if (m_stretch)
        painter.drawPixmap(rect(), shown);
    else
        painter.drawPixmap(0, 0, shown);
}

void Image::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_click.press(event->button());
}

void Image::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (m_click.release(event, rect()))
        emit Click();
}

void Image::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const MouseArgs a = moveArgs(event);
    emit MouseMove(a.button, a.shift, a.x, a.y);
}

void Image::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double-click counts as a press, so the release after it can raise
    // Click.
    mousePressEvent(event);
}

} // namespace platform
