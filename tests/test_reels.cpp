// The reels stop only on a position that no stopped reel holds, so
// three stopped reels name three different people; each start begins at a
// position drawn at random and a reel never started holds nobody, so every
// person has the same chance whatever the timing of the stops; each start
// and each stop is told, for the window to play and silence the reel music;
// a spinning reel steps through the participants one a tick and wraps at the
// count; a stop request coasts a drawn number of steps, so that where the
// reel stops follows no press however well timed.

#include "round/reels.h"
#include "startat.h"

#include <QTest>

using picker::Reels;
using picker::SeededRandom;

namespace {

StartAt atFirst;

// Spins an idle `lane` until its next position is `position`, then stops it
// there; the other reels must not hold `position`.
void standAt(Reels& reels, int lane, int position)
{
    reels.click(lane, atFirst);
    for (int guard = 0; reels.kazu(lane) != position && guard < 100; ++guard)
        reels.tick(lane, atFirst);
    reels.click(lane, atFirst);
    const Reels::Tick tick = reels.tick(lane, atFirst);
    QVERIFY(tick.stopped);
    QCOMPARE(tick.shown, position);
}

// Ticks `lane` until it stops; returns the ticks taken, or -1.
int ticksUntilStopped(Reels& reels, int lane, int* shown = nullptr)
{
    for (int n = 1; n <= 200; ++n) {
        const Reels::Tick tick = reels.tick(lane, atFirst);
        if (tick.stopped) {
            if (shown)
                *shown = tick.shown;
            return n;
        }
    }
    return -1;
}

}  // namespace

class TestReels : public QObject {
    Q_OBJECT
private slots:
    void threeStopsNameThreeDifferentPeople_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("ticksBeforeRequest");  // per lane, round-robin
        QTest::newRow("3 people, requested at once") << 3 << QList<int>{0, 0, 0};
        QTest::newRow("3 people, in step") << 3 << QList<int>{4, 4, 4};
        QTest::newRow("3 people, staggered") << 3 << QList<int>{2, 0, 1};
        QTest::newRow("41 people, in step") << 41 << QList<int>{40, 40, 40};
        QTest::newRow("41 people, staggered") << 41 << QList<int>{7, 40, 41};
    }
    void threeStopsNameThreeDifferentPeople()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, ticksBeforeRequest);
        Reels reels{std::int16_t(count)};
        for (int lane = 0; lane < 3; ++lane)
            reels.click(lane, atFirst);
        std::array<int, 3> shown{-1, -1, -1};
        for (int round = 0; round < 200; ++round) {
            for (int lane = 0; lane < 3; ++lane) {
                if (round == ticksBeforeRequest[lane])
                    reels.click(lane, atFirst);
                if (reels.botan(lane) != 0) {
                    const Reels::Tick tick = reels.tick(lane, atFirst);
                    shown[lane] = tick.shown;
                }
            }
        }
        for (int lane = 0; lane < 3; ++lane)
            QCOMPARE(reels.botan(lane), 0);
        QVERIFY2(shown[0] != shown[1] && shown[1] != shown[2] && shown[0] != shown[2],
                 qPrintable(QStringLiteral("%1 %2 %3").arg(shown[0]).arg(shown[1]).arg(shown[2])));
    }

    void stopWaitsForAFreePosition_data()
    {
        QTest::addColumn<int>("reel2At");
        QTest::addColumn<int>("reel3At");
        QTest::addColumn<int>("requestAt");  // reel 1's next position at the request
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("stopsOn");
        QTest::newRow("next position free") << 2 << 3 << 0 << 1 << 0;
        QTest::newRow("next held, the one after free") << 2 << 4 << 2 << 2 << 3;
        QTest::newRow("next two held") << 2 << 3 << 2 << 3 << 4;
        QTest::newRow("held across the wrap") << 4 << 1 << 4 << 2 << 0;
    }
    void stopWaitsForAFreePosition()
    {
        QFETCH(int, reel2At);
        QFETCH(int, reel3At);
        QFETCH(int, requestAt);
        QFETCH(int, ticks);
        QFETCH(int, stopsOn);
        Reels reels(5);
        standAt(reels, 1, reel2At);
        standAt(reels, 2, reel3At);
        reels.click(0, atFirst);
        while (reels.kazu(0) != requestAt)
            reels.tick(0, atFirst);
        reels.click(0, atFirst);
        int shown = -1;
        QCOMPARE(ticksUntilStopped(reels, 0, &shown), ticks);
        QCOMPARE(shown, stopsOn);
        QCOMPARE(reels.kazu(0), stopsOn);
    }

    void aReelNeverStartedHoldsNobody_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("3") << 3;
        QTest::newRow("41") << 41;
    }
    void aReelNeverStartedHoldsNobody()
    {
        QFETCH(int, count);
        for (int start = 0; start < count; ++start) {
            Reels reels{std::int16_t(count)};
            QCOMPARE(reels.kazu(1), Reels::kNobody);
            StartAt random((start + 0.5) / count);
            reels.click(0, random);
            reels.click(0, atFirst);  // no coast
            int shown = -1;
            QCOMPARE(ticksUntilStopped(reels, 0, &shown), 1);
            QCOMPARE(shown, start);
        }
    }

    // A steady hand stops each reel the same number of ticks after its
    // start; with 600 draws of three among n, each person is expected
    // 1800 / n times, and the bounds lie over ten standard deviations away.
    void everyPersonHasTheSameChanceWhateverTheTiming_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("ticksToStop");   // after each start
        QTest::addColumn<bool>("allSpinning");  // all three started before the first stop
        QTest::newRow("4, stopped at once, one by one") << 4 << 0 << false;
        QTest::newRow("5, 38 ticks, one by one") << 5 << 38 << false;
        QTest::newRow("6, 38 ticks, all spinning") << 6 << 38 << true;
        QTest::newRow("10, 64 ticks, one by one") << 10 << 64 << false;
        QTest::newRow("10, 7 ticks, all spinning") << 10 << 7 << true;
    }
    void everyPersonHasTheSameChanceWhateverTheTiming()
    {
        QFETCH(int, count);
        QFETCH(int, ticksToStop);
        QFETCH(bool, allSpinning);
        constexpr int kDraws = 600;
        SeededRandom random(unsigned(count * 100 + ticksToStop));
        std::vector<int> candidates(std::size_t(count), 0);
        for (int draw = 0; draw < kDraws; ++draw) {
            Reels reels{std::int16_t(count)};
            const auto tickSpinning = [&] {
                for (int lane = 0; lane < 3; ++lane) {
                    if (reels.botan(lane) != 0)
                        reels.tick(lane, atFirst);
                }
            };
            for (int lane = 0; lane < 3; ++lane) {
                reels.click(lane, random);
                if (allSpinning)
                    continue;
                for (int t = 0; t < ticksToStop; ++t)
                    tickSpinning();
                reels.click(lane, random);
                while (reels.botan(lane) != 0)
                    tickSpinning();
            }
            for (int lane = 0; allSpinning && lane < 3; ++lane) {
                for (int t = 0; t < ticksToStop; ++t)
                    tickSpinning();
                reels.click(lane, random);
            }
            while (!reels.allStopped())
                tickSpinning();
            const std::array<int, 3> three{reels.kazu(0), reels.kazu(1), reels.kazu(2)};
            QVERIFY(three[0] != three[1] && three[1] != three[2] && three[0] != three[2]);
            for (const int person : three)
                ++candidates[std::size_t(person)];
        }
        const double fair = 3.0 * kDraws / count;
        for (int person = 0; person < count; ++person) {
            QVERIFY2(
                std::abs(candidates[std::size_t(person)] - fair) < 0.25 * fair,
                qPrintable(
                    QStringLiteral("person %1: %2 of %3").arg(person).arg(candidates[std::size_t(person)]).arg(fair)));
        }
    }

    // The same press, at the same tick of a reel started at the same person,
    // stops on anyone with the same chance: the reel coasts on a drawn
    // number of steps. A stop that lands on a person another reel holds
    // coasts on again rather than taking the next, who would otherwise be
    // the held person's partner twice as often. 8000 stops, each free person
    // expected 8000 / free times; the bounds lie over six standard
    // deviations away.
    void whereAReelStopsDoesNotFollowThePress_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("ticksBeforePress");
        QTest::addColumn<int>("heldAt");  // by the stopped reel 2; -1: none stopped
        QTest::newRow("5, pressed at once") << 5 << 0 << -1;
        QTest::newRow("5, the next person held") << 5 << 2 << 2;
        QTest::newRow("10, pressed after 38 ticks") << 10 << 38 << -1;
        QTest::newRow("10, a person held") << 10 << 38 << 8;
        QTest::newRow("41, a person held") << 41 << 17 << 17;
    }
    void whereAReelStopsDoesNotFollowThePress()
    {
        QFETCH(int, count);
        QFETCH(int, ticksBeforePress);
        QFETCH(int, heldAt);
        constexpr int kStops = 8000;
        SeededRandom random(unsigned(count * 100 + ticksBeforePress));
        std::vector<int> stops(std::size_t(count), 0);
        for (int draw = 0; draw < kStops; ++draw) {
            Reels reels{std::int16_t(count)};
            if (heldAt >= 0)
                standAt(reels, 1, heldAt);
            reels.click(0, atFirst);  // from the first person
            for (int t = 0; t < ticksBeforePress; ++t)
                reels.tick(0, random);
            reels.click(0, random);
            while (reels.botan(0) != 0)
                reels.tick(0, random);
            ++stops[std::size_t(reels.kazu(0))];
        }
        const int free = heldAt >= 0 ? count - 1 : count;
        const double fair = double(kStops) / free;
        for (int person = 0; person < count; ++person) {
            const int stopped = stops[std::size_t(person)];
            if (person == heldAt)
                QCOMPARE(stopped, 0);
            else
                QVERIFY2(std::abs(stopped - fair) < 0.5 * fair,
                         qPrintable(QStringLiteral("person %1: %2 of %3").arg(person).arg(stopped).arg(fair)));
        }
    }

    void secondClickKeepsOnePendingStop()
    {
        Reels reels(3);
        const Reels::Click start = reels.click(0, atFirst);
        QVERIFY(start.startReelTimer);
        QVERIFY(start.startMusicPoll);
        QVERIFY(reels.highlighted(0));
        QCOMPARE(reels.caption(0), QStringLiteral("とまる"));
        reels.tick(0, atFirst);  // shows 0; next is 1, free

        for (int click = 0; click < 2; ++click) {
            const Reels::Click request = reels.click(0, atFirst);
            QVERIFY(!request.startReelTimer);
            QVERIFY(!request.startMusicPoll);
            QCOMPARE(reels.kime(0), 1);
            QVERIFY(!reels.highlighted(0));
            QCOMPARE(reels.caption(0), QStringLiteral("とまる"));
        }
        const Reels::Tick stop = reels.tick(0, atFirst);
        QVERIFY(stop.stopped);
        QCOMPARE(reels.caption(0), QStringLiteral("うごく"));
        QCOMPARE(reels.kime(0), 0);
        QCOMPARE(reels.botan(0), 0);

        // No second request is left over: restarted, the reel keeps spinning.
        reels.click(0, atFirst);
        for (int i = 0; i < 10; ++i)
            QVERIFY(!reels.tick(0, atFirst).stopped);
        QCOMPARE(reels.botan(0), 1);
        QVERIFY(reels.highlighted(0));
    }

    void photosRunInOrderFromTheDrawnStart_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("from");  // the start drawn
        QTest::newRow("3 from the first") << 3 << 0;
        QTest::newRow("3 from the last") << 3 << 2;
        QTest::newRow("41 from the middle") << 41 << 17;
        QTest::newRow("41 from the last") << 41 << 40;
    }
    void photosRunInOrderFromTheDrawnStart()
    {
        QFETCH(int, count);
        QFETCH(int, from);
        Reels reels{std::int16_t(count)};
        // Stopped elsewhere first: a restart draws its start anew.
        standAt(reels, 0, (from + 1) % count);
        StartAt random((from + 0.5) / count);
        reels.click(0, random);
        for (int i = 0; i <= 2 * count; ++i) {
            const Reels::Tick tick = reels.tick(0, atFirst);
            QVERIFY(!tick.stopped);
            QCOMPARE(tick.shown, (from + i) % count);
        }
    }
};

QTEST_GUILESS_MAIN(TestReels)
#include "test_reels.moc"
