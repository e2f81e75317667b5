// The game's timers tick 64 times a second on a fixed schedule: a late tick
// is followed by the next on time, and a tick so late that the next is
// already overdue starts the schedule anew instead of firing a burst.

#include "round/gametimer.h"

#include <QTest>

using picker::GameTimer;

class GameTimerTest : public QObject {
    Q_OBJECT
private slots:
    void schedule_data();
    void schedule();
};

void GameTimerTest::schedule_data()
{
    QTest::addColumn<qint64>("anchor");
    QTest::addColumn<qint64>("ticks");  // delivered since the anchor
    QTest::addColumn<qint64>("now");
    QTest::addColumn<qint64>("due");
    QTest::addColumn<qint64>("newAnchor");

    constexpr qint64 p = 15'625'000;
    QTest::newRow("first tick on time") << 0LL << 1LL << p << 2 * p << 0LL;
    QTest::newRow("tick 3 ms late: next stays on schedule") << 0LL << 1LL << p + 3'000'000 << 2 * p << 0LL;
    QTest::newRow("far into the run") << 1000LL << 640LL << 1000 + 640 * p + 5 << 1000 + 641 * p << 1000LL;
    QTest::newRow("late past the next: no catch-up") << 0LL << 1LL << 2 * p << 3 * p << 2 * p;
    QTest::newRow("late by a second: one tick, then anew")
        << 0LL << 1LL << 1'000'000'000LL << 1'000'000'000 + p << 1'000'000'000LL;
}

void GameTimerTest::schedule()
{
    QFETCH(qint64, anchor);
    QFETCH(qint64, ticks);
    QFETCH(qint64, now);
    QFETCH(qint64, due);
    QFETCH(qint64, newAnchor);

    const GameTimer::Schedule next = GameTimer::next(anchor, ticks, 15'625'000, now);
    QCOMPARE(next.due, due);
    QCOMPARE(next.anchor, newAnchor);
    QVERIFY(next.due > now);
}

QTEST_GUILESS_MAIN(GameTimerTest)
#include "test_gametimer.moc"
