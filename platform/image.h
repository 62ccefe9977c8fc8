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

    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);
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
    QPixmap m_picture;
    bool m_stretch = false;
    ClickTracker m_click;
};

} // namespace platform
