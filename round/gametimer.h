#pragma once
// The window's tick timers. The game was made for a platform whose "1 ms"
// timers really delivered about 64 ticks a second, and every distance in the
// game is per tick, so a game timer ticks 64 times a second on average. Ticks
// are due at start + n × period; a tick that comes late is followed by the
// next one on schedule, but one that is so late that the next is already
// overdue re-anchors the schedule instead of firing a burst to catch up.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace picker {

class GameTimer : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::nanoseconds kGamePeriod{15'625'000};  // 64 ticks a second
    static_assert(kGamePeriod.count() * 64 == 1'000'000'000);

    explicit GameTimer(std::chrono::nanoseconds period = kGamePeriod, QObject* parent = nullptr);

    // Starting a running timer leaves it running on its schedule.
    void start();
    void stop();
    bool isActive() const { return m_active; }

    // When the next tick is due after one was delivered at `now` (all times
    // in nanoseconds on one clock).
    struct Schedule {
        qint64 anchor;  // time of tick 0
        qint64 ticks;   // ticks since the anchor, counting the one just delivered
        qint64 due;     // when the next tick is due
    };
    static Schedule next(qint64 anchor, qint64 ticks, qint64 period, qint64 now);

signals:
    void timeout();

private:
    void fire();
    void arm(qint64 now);

    std::chrono::nanoseconds m_period;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_active = false;
    quint64 m_run = 0;    // counts starts, so a stop and start inside a tick is noticed
    qint64 m_anchor = 0;  // ns on m_clock
    qint64 m_ticks = 0;
    qint64 m_due = 0;  // ns on m_clock
};

}  // namespace picker
