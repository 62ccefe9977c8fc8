#pragma once

#include "platform/clicktracker.h"

#include <QLabel>

namespace platform {

// A label of the form runtime: transparent unless given a colour, takes every
// press over its whole rectangle (nothing reaches the window beneath), and raises
// Click after a press and release of the left or right button over it.
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption);
    // A label that sizes itself to its caption.
    void setAutoSize(bool on);
    qint32 hWnd() const { return m_handle; }
    // The top edge in twips, kept in single precision; drawn at the nearest pixel.
    float top() const { return m_top; }
    void setTop(float twips);
    float heightTwips() const;

signals:
    void Click();
    void MouseDown(short button, short shift, float x, float y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void fitWidth();

    qint32 m_handle = 0;
    bool m_autoSize = false;
    float m_top = 0;
    ClickTracker m_click;
};

} // namespace platform
