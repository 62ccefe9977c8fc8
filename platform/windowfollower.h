#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace platform {

// Moves a window with the pointer until the left button goes up, for desktops
// whose window manager cannot be asked to do it.
class WindowFollower : public QObject
{
    Q_OBJECT
public:
    static void follow(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowFollower(QWidget* window);
    void finish();

    QPointer<QWidget> m_window;
    QPoint m_offset; // from the window's corner to the pointer
};

} // namespace platform
