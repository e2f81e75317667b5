/*
 * Runs one round as a state machine whose phase goes from Reels through Prepared, Racing and
 * RunningOut to Won, never back. Clicks and timer ticks advance it and return events for the
 * caller to act on; a click, race tick or run-out tick that does not fit the phase returns none.
 * Keys move no phase themselves: they yield a Press event, and the round advances once the
 * matching click method is called. Draws come from the seal while there is one, otherwise from the
 * random source.
 */
#include "round.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

namespace picker {

using Kind = RoundEvent::Kind;
using Button = RoundEvent::Button;

bool contains(const RoundEvents& events, RoundEvent::Kind kind)
{
    return std::any_of(events.begin(), events.end(), [kind](const RoundEvent& event) { return event.kind == kind; });
}

// At least one of seal and random must be set: without a seal the first draw dereferences
// m_random.
Round::Round(std::int16_t count, bool reducedMotion, std::unique_ptr<SealedDraw> seal,
             std::unique_ptr<RandomSource> random)
    : m_reels(count), m_reelPace(reducedMotion), m_seal(std::move(seal)), m_random(std::move(random))
{
}

void Round::setRandomSource(std::unique_ptr<RandomSource> random)
{
    m_random = std::move(random);
    // The seal takes precedence in reelRandom() and raceRandom(), so the new source would go
    // unused if it stayed.
    m_seal.reset();
}

RoundStep Round::step() const
{
    switch (m_phase) {
    case Phase::Reels: return RoundStep::Reels;
    case Phase::Racing:
    case Phase::RunningOut: return RoundStep::Racing;
    case Phase::Prepared:
    case Phase::Won:
        // A finished round's step is never read; it stays where the race began.
        return RoundStep::Prepared;
    }
    return RoundStep::Reels;
}

RoundRecord Round::record(const ParticipantList& people, RoundEnd end) const
{
    RoundRecord round;
    round.playedAt = QDateTime::currentDateTime();
    for (int lane = 0; lane < RoundRecord::kLanes; ++lane) {
        // A reel never started holds nobody yet.
        if (!m_reels.hasSpun(lane)) {
            round.candidates[lane].row = -1;
            continue;
        }
        // A reel still spinning may stand on the empty entry after the last.
        const std::size_t participant = std::size_t(m_reels.kazu(lane) % people.count);
        round.candidates[lane]
            = {people.names.at(participant), people.rows.at(participant), people.persons.at(participant)};
    }
    // Lanes are counted from 1 here: m_winner is -1 until a car wins, which gives 0, and lane 2
    // gives 3.
    round.winningLane = m_winner + 1;
    round.startsCycle = people.startsCycle;
    round.end = end;
    round.step = step();
    if (const SealedDraw* seal = m_seal.get()) {
        round.seal = QString::fromLatin1(seal->secret().toHex());
        round.sealMoments = seal->moments();
    }
    round.ticked = people.count + people.resting;
    round.resting = people.resting;
    return round;
}

bool Round::raceButtonEnabled() const
{
    // A race prepared while a reel spins would put one person's name under
    // another's photo.
    if (m_phase == Phase::Reels)
        return m_reels.allStopped();
    return !(m_phase == Phase::Prepared && m_waitingForAnnouncement);
}

// ---- Reels -----------------------------------------------------------------

RoundEvents Round::reelClick(int lane)
{
    if (m_phase != Phase::Reels)
        return {};
    if (m_seal)
        m_seal->noteClick(lane);
    const Reels::Click click = m_reels.click(lane, reelRandom(lane));
    // A further click on a reel already asked to stop reports ReelStopAsked again, though it
    // changes nothing in the reel.
    return {{click.startReelTimer ? Kind::ReelStarted : Kind::ReelStopAsked, lane}};
}

RoundEvents Round::reelTick(int lane)
{
    if (m_seal)
        m_seal->noteTick(lane);
    const Reels::Tick tick = m_reels.tick(lane, reelRandom(lane));
    RoundEvents events;
    if (tick.stopped) {
        if (m_seal)
            m_seal->noteStop(lane);
        events.push_back({Kind::ReelStopped, lane});
    }
    // paintTick() counts the ticks it is asked about, so it stands last in the condition and is
    // called just for a tick that has a picture to show.
    if (tick.shown >= 0 && tick.shown < kMaxParticipants && m_reelPace.paintTick(lane, tick.stopped))
        events.push_back({Kind::ReelShows, lane, tick.shown});
    return events;
}

// ---- Race ------------------------------------------------------------------

RoundEvents Round::raceClick()
{
    if (!raceButtonShown() || !raceButtonEnabled())
        return {};
    if (m_phase == Phase::Reels) {
        m_track.placeAtStart();
        m_phase = Phase::Prepared;
        return {{Kind::RacePrepared}};
    }
    m_phase = Phase::Racing;
    return {{Kind::RaceStarted}};
}

RoundEvents Round::raceTick()
{
    if (m_phase != Phase::Racing)
        return {};
    const Track::RaceStep step = m_track.raceTick(raceRandom());
    RoundEvents events{{Kind::CarMoved, step.lane}};
    const int leader = m_track.leader();
    // A negative leader leaves m_leader as it was. If lane 1 leads, then nobody, then lane 1
    // again, it is told once; lane 2 taking over is told as new.
    if (leader >= 0 && leader != m_leader) {
        m_leader = leader;
        events.push_back({Kind::NewLeader, leader});
    }
    if (step.crossed) {
        // From here raceTick() returns nothing and finishTick() takes over, even if a race tick
        // still arrives.
        m_phase = Phase::RunningOut;
        events.push_back({Kind::Crossed, step.lane});
    }
    return events;
}

RoundEvents Round::finishTick()
{
    if (m_phase != Phase::RunningOut)
        return {};
    const Track::FinishStep step = m_track.finishTick();
    RoundEvents events;
    if (step.movedLane >= 0)
        events.push_back({Kind::CarMoved, step.movedLane});
    if (step.winner >= 0) {
        m_winner = step.winner;
        m_phase = Phase::Won;
        events.push_back({Kind::Winner, step.winner});
    }
    return events;
}

// ---- Finish ----------------------------------------------------------------

RoundEvents Round::nextRoundClick()
{
    if (!nextRoundShown() || !nextRoundEnabled())
        return {};
    // The phase stays Won: leaving this round is up to the receiver of the event.
    return {{Kind::NextRound}};
}

RoundEvents Round::passClick()
{
    if (!passShown())
        return {};
    m_passed = true;
    return {{Kind::Passed, m_winner}};
}

// ---- Keys and the character ------------------------------------------------

Round::Step Round::nextStep(int* lane) const
{
    // Stops come before starts, so presses go start 0, stop 0, start 1. A reel with its stop
    // already requested is skipped here, so the next reel can be started while this one still
    // coasts.
    for (int reel = 0; reel < kLaneCount; ++reel) {
        if (m_reels.botan(reel) != 0 && m_reels.kime(reel) == 0) {
            *lane = reel;
            return Step::StopReel;
        }
    }
    for (int reel = 0; reel < kLaneCount; ++reel) {
        if (!m_reels.hasSpun(reel)) {
            *lane = reel;
            return Step::StartReel;
        }
    }
    if (m_phase == Phase::Won)
        return Step::NextRound;
    // "じゅんび" once the reels stand still, then "スタート"; while a stop is
    // still on its way the button is greyed and the key waits.
    return raceButtonShown() ? Step::Race : Step::None;
}

RoundEvents Round::key(int key, bool talking)
{
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: return nextKey(talking);
    case Qt::Key_1:
    case Qt::Key_2:
    // Qt numbers the digit keys consecutively, so 1, 2 and 3 become lanes 0, 1 and 2.
    case Qt::Key_3: return press(Button::Reel, key - Qt::Key_1);
    case Qt::Key_P: return press(Button::Pass);
    default: return {};
    }
}

RoundEvents Round::nextKey(bool talking)
{
    const qint64 nowMs = m_keyClock();
    if (m_lastStepMs && nowMs - *m_lastStepMs < kKeyStepIntervalMs)
        return {};
    int lane = -1;
    const Step step = nextStep(&lane);
    // The race waits until the class has heard who drives, the next round
    // until it has heard who won; the press is kept till then.
    const bool waitsForTheCharacter = (step == Step::Race && m_phase == Phase::Prepared) || step == Step::NextRound;
    RoundEvents events;
    if (waitsForTheCharacter) {
        // If no next round is offered, there is no button to press later, so the finish starts no
        // wait here.
        if (talking && (step == Step::Race || m_nextRoundOffered))
            events = waitForAnnouncement();
        if (m_waitingForAnnouncement) {
            // A flag, not a count: several presses during the wait still make one step. The press
            // does not touch m_lastStepMs yet.
            m_stepKept = true;
            return events;
        }
    }
    switch (step) {
    case Step::None: return {};
    case Step::StopReel:
    case Step::StartReel: m_lastStepMs = nowMs; return press(Button::Reel, lane);
    case Step::Race:
        // A press on the disabled button must not use up the interval, or one made just after the
        // last reel stops would be dropped.
        if (raceButtonEnabled())
            m_lastStepMs = nowMs;
        return press(Button::Race);
    case Step::NextRound:
        if (nextRoundShown())
            m_lastStepMs = nowMs;
        return press(Button::NextRound);
    }
    return {};
}

// Changes nothing in the round, as being const shows; it checks the same conditions as the click
// methods, which check again when called.
RoundEvents Round::press(Button button, int lane) const
{
    const bool pressable = button == Button::Reel ? reelButtonsShown()
        : button == Button::Race                  ? raceButtonShown() && raceButtonEnabled()
        : button == Button::NextRound             ? nextRoundShown() && nextRoundEnabled()
                                                  : passShown();
    if (!pressable)
        return {};
    return {{.kind = Kind::Press, .lane = lane, .button = button}};
}

bool Round::takeReelPress(int lane)
{
    const qint64 nowMs = m_keyClock();
    std::optional<qint64>& last = m_lastReelPressMs[std::size_t(lane)];
    // Dropped presses do not renew the time, so rapid clicking cannot lock the button: the
    // interval runs from the last press taken. Each reel has its own time, separate from the step
    // keys'.
    if (last && nowMs - *last < kKeyStepIntervalMs)
        return false;
    last = nowMs;
    return true;
}

RoundEvents Round::waitForAnnouncement()
{
    if ((m_phase != Phase::Prepared && m_phase != Phase::Won) || m_waitingForAnnouncement)
        return {};
    m_waitingForAnnouncement = true;
    return {{Kind::WaitForAnnouncement}};
}

RoundEvents Round::announcementOver()
{
    if (!m_waitingForAnnouncement)
        return {};
    // Cleared before press() below, which finds the button disabled as long as the flag is set.
    m_waitingForAnnouncement = false;
    RoundEvents events{{Kind::AnnouncementOver}};
    // Reading the kept press also clears it, so it cannot be made again after a later
    // announcement.
    if (!std::exchange(m_stepKept, false))
        return events;
    // The interval starts when the kept step is made, so a key hit at that moment does not take
    // another step.
    m_lastStepMs = m_keyClock();
    // A wait begins only in Prepared or Won, and the disabled race button holds Prepared until it
    // ends, so these two cases suffice.
    const RoundEvents step = press(m_phase == Phase::Prepared ? Button::Race : Button::NextRound);
    events.insert(events.end(), step.begin(), step.end());
    return events;
}

}  // namespace picker
