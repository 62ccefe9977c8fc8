#pragma once

#include "platform/handles.h"

#include <QFrame>
#include <QIcon>

namespace platform {

// A picture box: a sunken three-dimensional frame whose inside clips what it
// contains, a window of its own that messages can be sent to, and optionally an
// icon as its picture. Controls placed in it are children of inside(), so that
// they are measured from the inside and never paint over the border.
class PictureBox : public QFrame, public MessageTarget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    qint32 hWnd() const { return m_handle; }
    QWidget* inside() const { return m_inside; }
    void setPicture(const QIcon& icon, QSize size);
    QIcon picture() const { return m_picture; }
    qint32 pictureHandle() const { return m_pictureHandle; }

    // A mouse-move message raises MouseMove with the pixel place turned into twips.
    qint32 windowMessage(quint32 message, qint32 wParam, qint32 lParam) override;

signals:
    void MouseMove(short button, short shift, float x, float y);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qint32 m_handle = 0;
    QWidget* m_inside = nullptr;
    QIcon m_picture;
    qint32 m_pictureHandle = 0;
};

} // namespace platform
