// The race moves one random lane's photo, car and helmet together by 1..50
// twips a tick and ends on the first tick a car's left edge is below its
// lane's finish line: 1000 twips for the red and yellow cars, which wait at
// 12600, and 880 for the green car, which waits at 12480, so that each car
// needs the same 11600 twips and wins as often. The finish then runs that
// car, and only it, out by 20 twips a tick until it is below 20, which names
// it the winner. Finish ticks change nothing while every car is at or right
// of the line. The car with the least way left to its line leads the race;
// none does while two are level at the front. The game's random source
// mixes in the clock without losing its seeded state and never draws 1.0.

#include "round/track.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <vector>

using picker::LanePositions;
using picker::SeededRandom;
using picker::Track;

namespace {

// Hands out the given draws in order.
class ScriptedRandom : public picker::RandomSource {
public:
    ScriptedRandom(std::initializer_list<double> draws) : m_draws(draws) {}
    double uniform() override
    {
        if (m_draws.empty())
            throw std::logic_error("scripted draws used up");
        const double r = m_draws.front();
        m_draws.pop_front();
        return r;
    }

private:
    std::deque<double> m_draws;
};

bool samePlace(const LanePositions& a, const LanePositions& b)
{
    return a.photo == b.photo && a.car == b.car && a.helmet == b.helmet;
}

std::array<LanePositions, 3> snapshot(const Track& track) { return {track.lane(0), track.lane(1), track.lane(2)}; }

bool isWhole(double twips) { return twips == std::floor(twips); }

// Races from the start line to the crossing; finish ticks run between race
// ticks as in the game, where the finish timer runs from the start.
struct RaceResult {
    int ticks = 0;
    int crossedLane = -1;
};

RaceResult runRace(Track& track, picker::RandomSource& random)
{
    RaceResult result;
    for (;;) {
        const Track::RaceStep step = track.raceTick(random);
        ++result.ticks;
        if (step.crossed) {
            result.crossedLane = step.lane;
            return result;
        }
        if (result.ticks > 100000)
            return result;
    }
}

constexpr double kDrawJustBelowOne = 0x1.fffffffffffffp-1;

}  // namespace

class TrackTest : public QObject {
    Q_OBJECT
private slots:
    void placeAtStartPutsDriversOnCars();
    void oneDriverMovesPerTick();
    void drawsMapToLaneAndDistance_data();
    void drawsMapToLaneAndDistance();
    void leaderHasTheLeastWayLeft_data();
    void leaderHasTheLeastWayLeft();
    void raceEndsOnFirstCrossingAndThatCarWins_data();
    void raceEndsOnFirstCrossingAndThatCarWins();
    void finishRunsOutTheCrossingCar_data();
    void finishRunsOutTheCrossingCar();
    void finishTicksIdleBeforeTheRace();
    void everyCarNeedsTheSameDistance_data();
    void everyCarNeedsTheSameDistance();
    void manyRacesAreFairAndLastAboutTwentySeconds();
    void clockMixedRandomStaysInRangeAndDiffers();
    void clockIsMixedInNotSeededFrom();
};

void TrackTest::placeAtStartPutsDriversOnCars()
{
    Track track;
    track.placeAtStart();
    const double cars[3] = {12600, 12600, 12480};  // lane 3 starts nearer the line
    for (int lane = 0; lane < 3; ++lane) {
        QCOMPARE(track.lane(lane).photo, 12700.0);
        QCOMPARE(track.lane(lane).helmet, 12700.0);
        QCOMPARE(track.lane(lane).car, cars[lane]);
    }
}

void TrackTest::oneDriverMovesPerTick()
{
    Track track;
    track.placeAtStart();
    SeededRandom random(7);
    std::set<int> lanesSeen;
    std::set<int> distancesSeen;
    for (int tick = 0; tick < 300; ++tick) {
        const auto before = snapshot(track);
        const Track::RaceStep step = track.raceTick(random);
        QVERIFY(step.lane >= 0 && step.lane <= 2);
        QVERIFY(step.distance >= 1 && step.distance <= 50);
        QCOMPARE(int(track.kei()), step.distance);
        for (int lane = 0; lane < 3; ++lane) {
            const LanePositions& now = track.lane(lane);
            if (lane != step.lane) {
                QVERIFY2(samePlace(now, before[lane]), "a lane that did not draw moved");
                continue;
            }
            QCOMPARE(now.photo, before[lane].photo - step.distance);
            QCOMPARE(now.car, before[lane].car - step.distance);
            QCOMPARE(now.helmet, before[lane].helmet - step.distance);
            QVERIFY(isWhole(now.photo) && isWhole(now.car) && isWhole(now.helmet));
        }
        lanesSeen.insert(step.lane);
        distancesSeen.insert(step.distance);
    }
    QCOMPARE(random.clockMixes(), 300);
    QCOMPARE(lanesSeen.size(), std::size_t(3));
    QVERIFY(distancesSeen.size() > 40);  // the whole 1..50 range is in use
}

void TrackTest::drawsMapToLaneAndDistance_data()
{
    QTest::addColumn<double>("laneDraw");
    QTest::addColumn<double>("distanceDraw");
    QTest::addColumn<int>("lane");
    QTest::addColumn<int>("distance");

    QTest::newRow("lowest draws") << 0.0 << 0.0 << 0 << 1;
    QTest::newRow("just below a third") << std::nextafter(1.0 / 3, 0.0) << 0.02 << 0 << 2;
    QTest::newRow("a third") << 1.0 / 3 << 0.5 << 1 << 26;
    QTest::newRow("two thirds") << 2.0 / 3 << 0.98 << 2 << 50;
    QTest::newRow("just below one") << kDrawJustBelowOne << kDrawJustBelowOne << 2 << 50;
    QTest::newRow("a faulty 1.0 stays in range") << 1.0 << 1.0 << 2 << 50;
}

void TrackTest::drawsMapToLaneAndDistance()
{
    QFETCH(double, laneDraw);
    QFETCH(double, distanceDraw);
    QFETCH(int, lane);
    QFETCH(int, distance);

    Track track;
    track.placeAtStart();
    const auto before = snapshot(track);
    ScriptedRandom random{laneDraw, distanceDraw};
    const Track::RaceStep step = track.raceTick(random);
    QCOMPARE(step.lane, lane);
    QCOMPARE(step.distance, distance);
    QCOMPARE(track.lane(lane).car, before[lane].car - distance);
    QVERIFY(!step.crossed);
}

void TrackTest::leaderHasTheLeastWayLeft_data()
{
    // Pairs of draws, one race tick each: the lane (0, a third, two thirds
    // for red, yellow, green) and the distance (0 for 1 twip, 0.5 for 26,
    // 0.98 for 50). Every car starts 11600 twips from its line.
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<int>("leader");

    QTest::newRow("all level at the start") << QList<double>{} << -1;
    QTest::newRow("red a twip on") << QList<double>{0.0, 0.0} << 0;
    QTest::newRow("green a twip on, from nearer the finish") << QList<double>{0.7, 0.0} << 2;
    QTest::newRow("yellow, then red as far: level") << QList<double>{0.4, 0.0, 0.0, 0.0} << -1;
    QTest::newRow("yellow overtakes red") << QList<double>{0.0, 0.5, 0.4, 0.98} << 1;
    QTest::newRow("red and yellow level behind green") << QList<double>{0.7, 0.5, 0.0, 0.0, 0.4, 0.0} << 2;
}

void TrackTest::leaderHasTheLeastWayLeft()
{
    QFETCH(QList<double>, draws);
    QFETCH(int, leader);

    Track track;
    track.placeAtStart();
    for (qsizetype i = 0; i + 1 < draws.size(); i += 2) {
        ScriptedRandom random{draws[i], draws[i + 1]};
        track.raceTick(random);
    }
    QCOMPARE(track.leader(), leader);
}

void TrackTest::raceEndsOnFirstCrossingAndThatCarWins_data()
{
    QTest::addColumn<std::uint64_t>("seed");
    for (std::uint64_t seed : {1u, 2u, 3u, 42u, 2006u})
        QTest::addRow("seed %llu", static_cast<unsigned long long>(seed)) << seed;
}

void TrackTest::raceEndsOnFirstCrossingAndThatCarWins()
{
    QFETCH(std::uint64_t, seed);
    Track track;
    track.placeAtStart();
    SeededRandom random(seed);
    for (int tick = 1;; ++tick) {
        QVERIFY2(tick < 100000, "the race never ended");
        const Track::RaceStep step = track.raceTick(random);
        const double lines[3] = {1000, 1000, 880};
        bool anyLeftOfLine = false;
        for (int lane = 0; lane < 3; ++lane)
            anyLeftOfLine = anyLeftOfLine || track.lane(lane).car < lines[lane];
        QCOMPARE(step.crossed, anyLeftOfLine);
        if (step.crossed) {
            // Only the car that moved can have crossed, and by less than one step.
            for (int lane = 0; lane < 3; ++lane) {
                const double car = track.lane(lane).car;
                if (lane == step.lane) {
                    QVERIFY(car >= lines[lane] - 50 && car < lines[lane]);
                } else {
                    QVERIFY(car >= lines[lane]);
                }
            }
            // From there the finish names that lane after 47..49 ticks
            // (41..43 for the green car, 120 twips further on).
            int finishTicks = 0;
            Track::FinishStep finish;
            do {
                finish = track.finishTick();
                ++finishTicks;
            } while (finish.winner < 0 && finishTicks < 100);
            QCOMPARE(finish.winner, step.lane);
            const int fewest = step.lane == 2 ? 41 : 47;
            QVERIFY2(finishTicks >= fewest && finishTicks <= fewest + 2, qPrintable(QString::number(finishTicks)));
            return;
        }
        // The finish timer runs through the race and must leave it alone.
        const auto before = snapshot(track);
        const Track::FinishStep idle = track.finishTick();
        QCOMPARE(idle.movedLane, -1);
        QCOMPARE(idle.winner, -1);
        for (int lane = 0; lane < 3; ++lane)
            QVERIFY(samePlace(track.lane(lane), before[lane]));
    }
}

void TrackTest::finishRunsOutTheCrossingCar_data()
{
    // Scripted crossings at the extremes of where a crossing car can stand
    // (950 and 999; 830 and 879 in lane 3) and in between, from each lane.
    QTest::addColumn<int>("lane");
    QTest::addColumn<double>("crossedAt");  // car's left edge after the crossing, twips
    QTest::addColumn<int>("finishTicks");

    QTest::newRow("lane 1 at 999") << 0 << 999.0 << 49;
    QTest::newRow("lane 2 at 950") << 1 << 950.0 << 47;
    QTest::newRow("lane 3 at 870") << 2 << 870.0 << 43;
    QTest::newRow("lane 3 at 859") << 2 << 859.0 << 42;
    QTest::newRow("lane 1 at 960") << 0 << 960.0 << 48;
}

void TrackTest::finishRunsOutTheCrossingCar()
{
    QFETCH(int, lane);
    QFETCH(double, crossedAt);
    QFETCH(int, finishTicks);

    Track track;
    track.placeAtStart();
    const double laneDraw = (lane + 0.5) / 3;
    const auto step = [&](int twips) {
        ScriptedRandom random{laneDraw, (twips - 0.5) / 50};
        return track.raceTick(random);
    };
    // Walk to 50 twips right of the target, staying at or right of the line,
    // then cross with one 50-twip step.
    for (double remaining = track.lane(lane).car - (crossedAt + 50); remaining > 0;) {
        const int twips = int(std::min(remaining, 50.0));
        QVERIFY(!step(twips).crossed);
        remaining -= twips;
    }
    QVERIFY(step(50).crossed);
    QCOMPARE(track.lane(lane).car, crossedAt);

    const auto atCrossing = snapshot(track);
    int ticks = 0;
    Track::FinishStep finish;
    do {
        QVERIFY2(ticks < 100, "no winner");
        finish = track.finishTick();
        ++ticks;
        QCOMPARE(finish.movedLane, lane);
    } while (finish.winner < 0);

    QCOMPARE(finish.winner, lane);
    QCOMPARE(ticks, finishTicks);
    const double runOut = 20.0 * ticks;
    QCOMPARE(track.lane(lane).car, atCrossing[lane].car - runOut);
    QCOMPARE(track.lane(lane).photo, atCrossing[lane].photo - runOut);
    QCOMPARE(track.lane(lane).helmet, atCrossing[lane].helmet - runOut);
    QVERIFY(track.lane(lane).car < picker::kEdgeTwips);
    for (int other = 0; other < 3; ++other) {
        if (other != lane)
            QVERIFY(samePlace(track.lane(other), atCrossing[other]));
    }
}

void TrackTest::finishTicksIdleBeforeTheRace()
{
    Track track;
    const auto design = snapshot(track);
    for (int i = 0; i < 100; ++i) {
        const Track::FinishStep step = track.finishTick();
        QCOMPARE(step.movedLane, -1);
        QCOMPARE(step.winner, -1);
    }
    for (int lane = 0; lane < 3; ++lane)
        QVERIFY(samePlace(track.lane(lane), design[lane]));

    track.placeAtStart();
    const auto start = snapshot(track);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(track.finishTick().movedLane, -1);
    for (int lane = 0; lane < 3; ++lane)
        QVERIFY(samePlace(track.lane(lane), start[lane]));
}

void TrackTest::everyCarNeedsTheSameDistance_data()
{
    QTest::addColumn<int>("lane");
    QTest::addColumn<int>("travelled");  // twips from the car's start
    QTest::addColumn<bool>("crossed");
    for (int lane = 0; lane < 3; ++lane) {
        QTest::addRow("lane %d, 11600 twips", lane + 1) << lane << 11600 << false;
        QTest::addRow("lane %d, 11601 twips", lane + 1) << lane << 11601 << true;
    }
}

void TrackTest::everyCarNeedsTheSameDistance()
{
    QFETCH(int, lane);
    QFETCH(int, travelled);
    QFETCH(bool, crossed);
    Track track;
    track.placeAtStart();
    const double start = track.lane(lane).car;
    bool ended = false;
    for (int remaining = travelled; remaining > 0 && !ended;) {
        const int twips = std::min(remaining, 50);
        ScriptedRandom random{(lane + 0.5) / 3, (twips - 0.5) / 50};
        ended = track.raceTick(random).crossed;
        remaining -= twips;
        QCOMPARE(ended, crossed && remaining == 0);
    }
    QCOMPARE(track.lane(lane).car, start - travelled);
}

void TrackTest::manyRacesAreFairAndLastAboutTwentySeconds()
{
    constexpr int kRaces = 3000;
    std::array<int, 3> wins{};
    long long totalTicks = 0;
    for (int race = 0; race < kRaces; ++race) {
        Track track;
        track.placeAtStart();
        SeededRandom random(1000 + race);
        const RaceResult result = runRace(track, random);
        QVERIFY(result.crossedLane >= 0);
        ++wins[result.crossedLane];
        totalTicks += result.ticks;
    }
    const double meanTicks = double(totalTicks) / kRaces;
    qInfo("mean race %.1f ticks; wins %d / %d / %d", meanTicks, wins[0], wins[1], wins[2]);
    // About 20 s at the 64 ticks a second the pace was made for.
    QVERIFY2(meanTicks > 1150 && meanTicks < 1400, qPrintable(QString::number(meanTicks)));
    // Each lane a third of the races; the bound lies almost six standard
    // deviations (0.0086) away.
    for (int lane = 0; lane < 3; ++lane)
        QVERIFY2(std::abs(double(wins[lane]) / kRaces - 1.0 / 3) < 0.05, "a lane is favoured");
}

void TrackTest::clockMixedRandomStaysInRangeAndDiffers()
{
    picker::ClockMixedRandom a;
    picker::ClockMixedRandom b;
    std::vector<double> drawsA;
    std::vector<double> drawsB;
    double sum = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        a.mixClock();
        const double r = a.uniform();
        QVERIFY(r >= 0.0 && r < 1.0);
        sum += r;
        if (i < 8) {
            drawsA.push_back(r);
            drawsB.push_back(b.uniform());
        }
    }
    QVERIFY(drawsA != drawsB);
    QVERIFY(std::abs(sum / kDraws - 0.5) < 0.02);

    // A race with the game's source ends like any other.
    Track track;
    track.placeAtStart();
    QVERIFY(runRace(track, a).crossedLane >= 0);
}

void TrackTest::clockIsMixedInNotSeededFrom()
{
    const auto draws = [](picker::ClockMixedRandom& random) {
        std::vector<double> r;
        for (int i = 0; i < 8; ++i) {
            random.mixClock();
            r.push_back(random.uniform());
        }
        return r;
    };
    const picker::ClockMixedRandom::Clock frozen = [] { return std::uint64_t(123456789); };
    const picker::ClockMixedRandom::Clock later = [] { return std::uint64_t(123456790); };

    // The same clock over different seeds: a generator re-seeded from the
    // clock would lose its seed and draw alike.
    picker::ClockMixedRandom seedA(1, frozen);
    picker::ClockMixedRandom seedB(2, frozen);
    QVERIFY(draws(seedA) != draws(seedB));

    // The clock does take part: same seed, other reading, other draws.
    picker::ClockMixedRandom sameA(1, frozen);
    picker::ClockMixedRandom sameB(1, frozen);
    picker::ClockMixedRandom sameLater(1, later);
    const auto reference = draws(sameA);
    QCOMPARE(draws(sameB), reference);
    QVERIFY(draws(sameLater) != reference);
}

QTEST_GUILESS_MAIN(TrackTest)
#include "test_track.moc"
