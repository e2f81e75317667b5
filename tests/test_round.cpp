// A round goes one way only: the reels, "じゅんび" once all three stand
// still, "スタート", the race, the run-out, the winner; a click, key or tick
// out of its phase changes nothing. The presenter's next key walks that way
// one step a press, never within 500 ms of the step before (the finish counts
// as one), and while the character talks "スタート" and "もういちど" wait for
// it, the press kept and made once. "パス" only at the finish, once. What is
// recorded of a round stopped says how far it got. Driven tick by tick with
// the tests' seeded source, as the game's timers would.

#include "round/round.h"
#include "round/roundsetup.h"

#include <QTest>

using picker::Round;
using picker::RoundEvent;
using picker::RoundEvents;
using picker::SeededRandom;
using Kind = RoundEvent::Kind;
using Button = RoundEvent::Button;
using Phase = Round::Phase;

Q_DECLARE_METATYPE(Phase)
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(picker::RoundStep)

namespace {

constexpr std::int16_t kPeople = 7;

std::unique_ptr<Round> makeRound(std::uint64_t seed = 1)
{
    return std::make_unique<Round>(kPeople, false, nullptr, std::make_unique<SeededRandom>(seed));
}

// Clicks what a Press event presses, as the window's button does.
RoundEvents click(Round& round, const RoundEvent& press)
{
    switch (press.button) {
    case Button::Reel: return round.reelClick(press.lane);
    case Button::Race: return round.raceClick();
    case Button::NextRound: return round.nextRoundClick();
    case Button::Pass: return round.passClick();
    case Button::None: break;
    }
    return {};
}

// `events`, with each press clicked and what it did in its place.
RoundEvents clickPresses(Round& round, const RoundEvents& events)
{
    RoundEvents done;
    for (const RoundEvent& event : events) {
        const RoundEvents clicked = event.kind == Kind::Press ? click(round, event) : RoundEvents{event};
        done.insert(done.end(), clicked.begin(), clicked.end());
    }
    return done;
}

bool has(const RoundEvents& events, Kind kind) { return picker::contains(events, kind); }

// Ticks `lane`'s reel until it stops; false if it does not within 1000 ticks.
bool tickUntilStopped(Round& round, int lane)
{
    for (int tick = 0; tick < 1000; ++tick) {
        if (has(round.reelTick(lane), Kind::ReelStopped))
            return true;
    }
    return false;
}

void stopAllReels(Round& round)
{
    for (int lane = 0; lane < 3; ++lane) {
        QVERIFY(has(round.reelClick(lane), Kind::ReelStarted));
        QVERIFY(has(round.reelClick(lane), Kind::ReelStopAsked));
        QVERIFY(tickUntilStopped(round, lane));
    }
}

// Runs the race and the run-out to the winner.
void runToTheWinner(Round& round)
{
    int ticks = 0;
    while (!has(round.raceTick(), Kind::Crossed))
        QVERIFY(++ticks < 100000);
    while (!has(round.finishTick(), Kind::Winner))
        QVERIFY(++ticks < 100000);
}

// Brings a round to `phase` by the teacher's own clicks.
void playTo(Round& round, Phase phase)
{
    if (phase == Phase::Reels)
        return;
    stopAllReels(round);
    QVERIFY(has(round.raceClick(), Kind::RacePrepared));
    if (phase == Phase::Prepared)
        return;
    QVERIFY(has(round.raceClick(), Kind::RaceStarted));
    if (phase == Phase::Racing)
        return;
    int ticks = 0;
    while (!has(round.raceTick(), Kind::Crossed))
        QVERIFY(++ticks < 100000);
    if (phase == Phase::RunningOut)
        return;
    while (!has(round.finishTick(), Kind::Winner))
        QVERIFY(++ticks < 100000);
}

}  // namespace

class TestRound : public QObject {
    Q_OBJECT
private slots:
    void stepsOutOfTheirPhaseChangeNothing_data();
    void stepsOutOfTheirPhaseChangeNothing();
    void prepareWaitsForThreeStoppedReels();
    void nextKeyWalksTheWholeRound_data();
    void nextKeyWalksTheWholeRound();
    void nextKeyTooSoonIsDropped_data();
    void nextKeyTooSoonIsDropped();
    void aStepPressedWhileTheCharacterTalksIsKeptOnce_data();
    void aStepPressedWhileTheCharacterTalksIsKeptOnce();
    void passOnlyAtTheFinishAndOnce_data();
    void passOnlyAtTheFinishAndOnce();
    void recordSaysHowFarTheRoundGot_data();
    void recordSaysHowFarTheRoundGot();
    void reducedMotionPaintsLessAndDrawsTheSame();
    void sealedRoundReplaysToTheSameOutcome_data();
    void sealedRoundReplaysToTheSameOutcome();
};

void TestRound::stepsOutOfTheirPhaseChangeNothing_data()
{
    // The step tried in each phase, and the one event it brings there (none
    // for a step out of its phase).
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("takes");
    const QList<Phase> phases{Phase::Reels, Phase::Prepared, Phase::Racing, Phase::RunningOut, Phase::Won};
    const char* const names[] = {"reels", "prepared", "racing", "running out", "won"};
    for (int at = 0; at < phases.size(); ++at) {
        const Phase phase = phases[at];
        const auto row = [&](const char* step, bool takes) {
            QTest::addRow("%s: %s", names[at], step) << phase << QString::fromLatin1(step) << takes;
        };
        row("reel click", phase == Phase::Reels);
        row("race click", phase == Phase::Prepared);  // at the reels only once they stand still
        row("race tick", phase == Phase::Racing);
        row("finish tick", phase == Phase::RunningOut);
        row("next round click", false);  // not offered
    }
}

void TestRound::stepsOutOfTheirPhaseChangeNothing()
{
    QFETCH(Phase, phase);
    QFETCH(QString, step);
    QFETCH(bool, takes);
    auto round = makeRound();
    // Reels still spinning at the reels, so that "じゅんび" is refused there.
    if (phase == Phase::Reels)
        round->reelClick(0);
    else
        playTo(*round, phase);
    QCOMPARE(round->phase(), phase);
    const auto before = round->track().lane(0).car + round->track().lane(1).car + round->track().lane(2).car;
    const RoundEvents events = step == u"reel click" ? round->reelClick(1)
        : step == u"race click"                      ? round->raceClick()
        : step == u"race tick"                       ? round->raceTick()
        : step == u"finish tick"                     ? round->finishTick()
                                                     : round->nextRoundClick();
    QCOMPARE(!events.empty(), takes);
    if (!takes) {
        QCOMPARE(round->phase(), phase);
        QCOMPARE(round->track().lane(0).car + round->track().lane(1).car + round->track().lane(2).car, before);
    }
}

void TestRound::prepareWaitsForThreeStoppedReels()
{
    // A race prepared while a reel spins would put one person's name under
    // another's photo: "じゅんび" is greyed until the third reel has stopped,
    // not merely been asked to stop.
    auto round = makeRound();
    for (int lane = 0; lane < 3; ++lane) {
        round->reelClick(lane);
        QVERIFY(!round->raceButtonEnabled());
        round->reelClick(lane);
        QVERIFY(!round->raceButtonEnabled());
        QVERIFY(round->raceClick().empty());
        QVERIFY(tickUntilStopped(*round, lane));
    }
    QVERIFY(round->raceButtonEnabled());
    QVERIFY(has(round->raceClick(), Kind::RacePrepared));
    QVERIFY(round->racePrepared());
    QVERIFY(!round->reelButtonsShown());
    // The three stand on three different people.
    const auto& reels = round->reels();
    QVERIFY(reels.kazu(0) != reels.kazu(1) && reels.kazu(1) != reels.kazu(2) && reels.kazu(0) != reels.kazu(2));
}

void TestRound::nextKeyWalksTheWholeRound_data()
{
    QTest::addColumn<bool>("nextRoundOffered");
    QTest::addColumn<int>("key");
    QTest::newRow("PageDown, もういちど offered") << true << int(Qt::Key_PageDown);
    QTest::newRow("Right, もういちど offered") << true << int(Qt::Key_Right);
    QTest::newRow("Space, no もういちど") << false << int(Qt::Key_Space);
    QTest::newRow("Enter, no もういちど") << false << int(Qt::Key_Enter);
}

void TestRound::nextKeyWalksTheWholeRound()
{
    // The teacher presses only the next key, a second apart, and the timers
    // tick in between: each press takes exactly the next step.
    QFETCH(bool, nextRoundOffered);
    QFETCH(int, key);
    auto round = makeRound(7);
    round->setNextRoundOffered(nextRoundOffered);
    qint64 now = 0;
    round->setKeyClock([&now] { return now; });
    const auto press = [&] {
        now += 1000;
        return clickPresses(*round, round->key(key, false));
    };
    for (int lane = 0; lane < 3; ++lane) {
        const RoundEvents start = press();
        QVERIFY(has(start, Kind::ReelStarted));
        QCOMPARE(start.front().lane, lane);
        QVERIFY(has(press(), Kind::ReelStopAsked));
        // While it coasts, the key has nothing to press: "じゅんび" waits for the stop.
        if (lane == 2)
            QVERIFY(press().empty());
        QVERIFY(tickUntilStopped(*round, lane));
    }
    QVERIFY(has(press(), Kind::RacePrepared));
    QVERIFY(has(press(), Kind::RaceStarted));
    // Nothing to press during the race and the run-out.
    QVERIFY(press().empty());
    runToTheWinner(*round);
    QCOMPARE(has(press(), Kind::NextRound), nextRoundOffered);
    // A stray key does nothing at any point.
    QVERIFY(round->key(Qt::Key_A, false).empty());
}

void TestRound::nextKeyTooSoonIsDropped_data()
{
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<bool>("takes");
    QTest::newRow("at once") << 0 << false;
    QTest::newRow("499 ms") << 499 << false;
    QTest::newRow("500 ms") << 500 << true;
}

void TestRound::nextKeyTooSoonIsDropped()
{
    // A remote's key bounces: a second press this soon is the same press.
    // The finish counts as a step, so a press made during the fanfare does
    // not take the winner off the screen at once.
    QFETCH(int, afterMs);
    QFETCH(bool, takes);
    auto round = makeRound();
    qint64 now = 10000;
    round->setKeyClock([&now] { return now; });
    QVERIFY(has(clickPresses(*round, round->key(Qt::Key_PageDown, false)), Kind::ReelStarted));
    now += afterMs;
    QCOMPARE(has(clickPresses(*round, round->key(Qt::Key_PageDown, false)), Kind::ReelStopAsked), takes);

    auto finished = makeRound();
    finished->setNextRoundOffered(true);
    finished->setKeyClock([&now] { return now; });
    playTo(*finished, Phase::Won);
    finished->countStep();
    now += afterMs;
    QCOMPARE(has(clickPresses(*finished, finished->key(Qt::Key_PageDown, false)), Kind::NextRound), takes);
}

void TestRound::aStepPressedWhileTheCharacterTalksIsKeptOnce_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<bool>("nextRoundOffered");
    QTest::addColumn<Kind>("made");
    QTest::newRow("スタート after the introductions") << Phase::Prepared << false << Kind::RaceStarted;
    QTest::newRow("もういちど after the winner's name") << Phase::Won << true << Kind::NextRound;
}

void TestRound::aStepPressedWhileTheCharacterTalksIsKeptOnce()
{
    QFETCH(Phase, phase);
    QFETCH(bool, nextRoundOffered);
    QFETCH(Kind, made);
    auto round = makeRound();
    round->setNextRoundOffered(nextRoundOffered);
    qint64 now = 0;
    round->setKeyClock([&now] { return now; });
    playTo(*round, phase);
    // The character talks: the step is greyed, a click does nothing.
    QVERIFY(has(round->waitForAnnouncement(), Kind::WaitForAnnouncement));
    QVERIFY(phase == Phase::Prepared ? !round->raceButtonEnabled() : !round->nextRoundEnabled());
    QVERIFY(phase == Phase::Prepared ? round->raceClick().empty() : round->nextRoundClick().empty());
    // Two presses meanwhile are kept as one.
    now += 1000;
    QVERIFY(clickPresses(*round, round->key(Qt::Key_PageDown, true)).empty());
    now += 1000;
    QVERIFY(clickPresses(*round, round->key(Qt::Key_PageDown, true)).empty());
    now += 1000;
    const RoundEvents over = clickPresses(*round, round->announcementOver());
    QVERIFY(has(over, Kind::AnnouncementOver));
    QVERIFY(has(over, made));
    QVERIFY(round->announcementOver().empty());
    // The kept press counts as a step: a key at once is too soon.
    if (phase == Phase::Won)
        QVERIFY(round->key(Qt::Key_PageDown, false).empty());
}

void TestRound::passOnlyAtTheFinishAndOnce_data()
{
    QTest::addColumn<bool>("offered");
    QTest::newRow("kept rounds") << true;
    QTest::newRow("rounds not kept") << false;
}

void TestRound::passOnlyAtTheFinishAndOnce()
{
    QFETCH(bool, offered);
    auto round = makeRound();
    round->setPassOffered(offered);
    for (const Phase phase : {Phase::Reels, Phase::Prepared, Phase::Racing, Phase::RunningOut}) {
        playTo(*round, phase);
        QVERIFY(round->passClick().empty());
        QVERIFY(round->key(Qt::Key_P, false).empty());
        round = makeRound();
        round->setPassOffered(offered);
    }
    playTo(*round, Phase::Won);
    QCOMPARE(round->passShown(), offered);
    const RoundEvents pressed = clickPresses(*round, round->key(Qt::Key_P, false));
    QCOMPARE(has(pressed, Kind::Passed), offered);
    if (offered)
        QCOMPARE(pressed.front().lane, round->winner());
    QVERIFY(round->passClick().empty());
    QVERIFY(!round->passShown());
    QCOMPARE(round->phase(), Phase::Won);
}

void TestRound::recordSaysHowFarTheRoundGot_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<picker::RoundStep>("step");
    QTest::newRow("reels") << Phase::Reels << picker::RoundStep::Reels;
    QTest::newRow("prepared") << Phase::Prepared << picker::RoundStep::Prepared;
    QTest::newRow("racing") << Phase::Racing << picker::RoundStep::Racing;
    QTest::newRow("running out") << Phase::RunningOut << picker::RoundStep::Racing;
}

void TestRound::recordSaysHowFarTheRoundGot()
{
    QFETCH(Phase, phase);
    QFETCH(picker::RoundStep, step);
    picker::ParticipantList people;
    people.count = kPeople;
    for (int i = 0; i < kPeople; ++i) {
        people.names[std::size_t(i)] = QStringLiteral("P%1").arg(i);
        people.rows[std::size_t(i)] = std::int16_t(10 + i);
    }
    auto round = makeRound();
    playTo(*round, phase);
    const picker::RoundRecord stopped = round->record(people, picker::RoundEnd::Stopped);
    QCOMPARE(stopped.step, step);
    QCOMPARE(stopped.winningLane, 0);  // no winner yet
    for (int lane = 0; lane < 3; ++lane) {
        // A reel never started holds nobody.
        const int expected = phase == Phase::Reels ? -1 : 10 + round->reels().kazu(lane);
        QCOMPARE(stopped.candidates[std::size_t(lane)].row, expected);
    }
}

void TestRound::reducedMotionPaintsLessAndDrawsTheSame()
{
    // "うごきを少なく" shows a spinning reel's picture at most every 16 ticks
    // (250 ms), and the person it stops on on the tick it stops; the reels
    // turn and stop as they would without it.
    Round normal(kPeople, false, nullptr, std::make_unique<SeededRandom>(5));
    Round reduced(kPeople, true, nullptr, std::make_unique<SeededRandom>(5));
    for (int lane = 0; lane < 3; ++lane) {
        std::array<int, 2> shows{};
        for (Round* round : {&normal, &reduced}) {
            const bool isReduced = round == &reduced;
            round->reelClick(lane);
            int lastShown = -100;
            bool stopped = false;
            for (int tick = 0; tick < 300 && !stopped; ++tick) {
                if (tick == 100)
                    round->reelClick(lane);
                const RoundEvents events = round->reelTick(lane);
                stopped = has(events, Kind::ReelStopped);
                if (!has(events, Kind::ReelShows)) {
                    QVERIFY(!stopped);
                    continue;
                }
                ++shows[isReduced];
                if (isReduced && !stopped)
                    QVERIFY2(tick - lastShown >= 16, qPrintable(QString::number(tick - lastShown)));
                lastShown = tick;
            }
            QVERIFY(stopped);
        }
        QCOMPARE(reduced.reels().kazu(lane), normal.reels().kazu(lane));
        QVERIFY2(shows[1] < shows[0], qPrintable(QStringLiteral("%1 %2").arg(shows[0]).arg(shows[1])));
    }
}

void TestRound::sealedRoundReplaysToTheSameOutcome_data()
{
    QTest::addColumn<int>("seed");
    for (int seed : {1, 2, 3})
        QTest::addRow("seed %d", seed) << seed;
}

void TestRound::sealedRoundReplaysToTheSameOutcome()
{
    // The record keeps the secret and the moments of the presses; its replay
    // with the same rules gives the same candidates and winner.
    QFETCH(int, seed);
    SeededRandom stops(std::uint64_t(seed) + 100);
    SeededRandom secretSource{std::uint64_t(seed)};
    QByteArray secret(picker::SealedDraw::kSecretBytes, Qt::Uninitialized);
    for (char& byte : secret)
        byte = char(secretSource.engine()());
    auto draw = std::make_unique<picker::SealedDraw>(secret);
    draw->setRows({0, 1, 2, 3, 4, 5, 6});
    Round round(kPeople, false, std::move(draw), nullptr);
    for (int lane = 0; lane < 3; ++lane) {
        round.reelClick(lane);
        // The stop pressed after a number of ticks of the teacher's timing.
        for (int tick = stops.below(60); tick > 0; --tick)
            round.reelTick(lane);
        round.reelClick(lane);
        QVERIFY(tickUntilStopped(round, lane));
    }
    QVERIFY(has(round.raceClick(), Kind::RacePrepared));
    QVERIFY(has(round.raceClick(), Kind::RaceStarted));
    runToTheWinner(round);
    const std::optional<picker::ReplayedRound> replayed = picker::replaySealedRound(secret, round.seal()->moments());
    QVERIFY(replayed);
    for (int lane = 0; lane < 3; ++lane)
        QCOMPARE(replayed->rows[std::size_t(lane)], int(round.reels().kazu(lane)));
    QCOMPARE(replayed->winningLane, round.winner() + 1);
}

QTEST_GUILESS_MAIN(TestRound)
#include "test_round.moc"
