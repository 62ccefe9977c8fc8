#pragma once

#include <QObject>
#include <QTimer>

namespace platform {

// A timer control: raises Timer once per interval while enabled.
class TimerControl : public QObject
{
    Q_OBJECT
public:
    explicit TimerControl(QObject* parent = nullptr);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    int interval() const { return m_timer.interval(); }
    void setInterval(int ms);

signals:
    void Timer();

private:
    QTimer m_timer;
    bool m_enabled = false;
};

} // namespace platform
