/*
 * Forwards each QTimer timeout as Timer, and runs the timer only while it is enabled and has a
 * positive interval.
 */
#include "platform/timercontrol.h"

namespace platform {

TimerControl::TimerControl(QObject* parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &TimerControl::Timer);
}

void TimerControl::setEnabled(bool on)
{
    m_enabled = on;
    if (on && m_timer.interval() > 0)
        m_timer.start();
    else
        m_timer.stop();
}

void TimerControl::setInterval(int ms)
{
    m_timer.setInterval(ms);
    // Restarts or stops the timer under the new interval, so setEnabled and setInterval may be
    // called in either order.
    setEnabled(m_enabled);
}

} // namespace platform
