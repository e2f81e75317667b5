/*
 * Emits timeout() at a steady period by arming a single-shot timer anew after each tick. Due times
 * are counted from an anchor, not from the previous tick, so small delays do not add up.
 */
#include "gametimer.h"

namespace picker {

namespace {
constexpr qint64 kNanosecondsPerMillisecond = 1'000'000;
}

GameTimer::GameTimer(std::chrono::nanoseconds period, QObject* parent) : QObject(parent), m_period(period)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &GameTimer::fire);
    m_clock.start();
}

// With anchor 0, period 10 and 2 ticks done, the next is due at 30; at now = 30 it restarts there,
// due at 40.
GameTimer::Schedule GameTimer::next(qint64 anchor, qint64 ticks, qint64 period, qint64 now)
{
    const qint64 due = anchor + (ticks + 1) * period;
    if (due > now)
        return {anchor, ticks, due};
    // Already overdue: the ticks missed are dropped, the schedule starts anew.
    return {now, 0, now + period};
}

void GameTimer::start()
{
    if (m_active)
        return;
    m_active = true;
    ++m_run;
    m_anchor = m_clock.nsecsElapsed();
    m_ticks = 0;
    arm(m_anchor);
}

void GameTimer::stop()
{
    m_active = false;
    m_timer.stop();
}

void GameTimer::arm(qint64 now)
{
    const Schedule s = next(m_anchor, m_ticks, m_period.count(), now);
    m_anchor = s.anchor;
    m_ticks = s.ticks;
    m_due = s.due;
    // Whole milliseconds, rounded up so a tick never comes before it is due.
    const qint64 waitNs = m_due - now;
    m_timer.start(int((waitNs + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond));
}

void GameTimer::fire()
{
    if (!m_active)
        return;
    // A slot may stop or restart the timer during the emit; a restart has already armed it under a
    // new run number.
    const quint64 run = m_run;
    ++m_ticks;
    emit timeout();
    if (m_active && run == m_run)
        arm(m_clock.nsecsElapsed());
}

}  // namespace picker
