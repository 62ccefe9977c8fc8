#pragma once

#include "platform/clicktracker.h"

#include <QPixmap>
#include <QWidget>

namespace platform {

// An image control: shows its picture at the picture's size, or stretched to the
// control's when asked. Takes every mouse event over its rectangle.
class Image : public QWidget
{
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);

    QPixmap picture() const;
    void setPicture(const QPixmap& picture);
    // Takes the picture in the file, decoded only when first asked for or drawn: a
    // holder's picture may not be needed for a while after start, or at all. The
    // control takes the picture's size at once, as with setPicture().
    void setPictureFile(const QString& path);
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);

signals:
    void Click();
    void MouseMove(short button, short shift, float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    mutable QPixmap m_picture;
    // The file of a picture not decoded yet; empty once it is.
    mutable QString m_pictureFile;
    bool m_stretch = false;
    ClickTracker m_click;
};

} // namespace platform
