#pragma once
// One round of the game, from the first reel to the winner, without its
// window: where the round stands (its phase), the reels, the race's track,
// the three candidates and the winner, and what may be pressed next. It
// takes the teacher's clicks and keys and the timers' ticks, and returns
// what happened; the window shows, sounds and says that, and asks the round,
// never its own widgets, what comes next. A round drawn under a sealed draw
// notes every press and stop, so that the draw's replay plays it again.

#include "round/reelpace.h"
#include "round/reels.h"
#include "round/roundrecord.h"
#include "round/roundsetup.h"
#include "round/sealeddraw.h"
#include "round/track.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace picker {

struct RoundEvent {
    // The buttons a key may press.
    enum class Button { None, Reel, Race, NextRound, Pass };
    enum class Kind {
        Press,                // a key presses `button` (of `lane`, a reel button): it is clicked
        ReelStarted,          // the lane's reel spins: its timer and the reel music start
        ReelStopAsked,        // its stop was asked for: the button loses its highlight
        ReelStopped,          // it stands on its person: its timer and the music stop
        ReelShows,            // its picture is to show `participant` now
        RacePrepared,         // "じゅんび": photos and helmets on the cars, "スタート" next
        RaceStarted,          // "スタート": the race music and the race's ticks
        CarMoved,             // the lane's car, photo and helmet moved
        NewLeader,            // the lane's car leads the race alone now
        Crossed,              // a car crossed its line: the race's ticks end, the run-out's begin
        Winner,               // the lane's car reached the edge: its person won
        WaitForAnnouncement,  // the next step waits until the character falls silent
        AnnouncementOver,     // the step is free again
        Passed,               // "パス": the winner keeps the turn
        NextRound,            // "もういちど"
    };
    Kind kind;
    int lane = -1;                 // 0..2, where it belongs to a lane
    int participant = -1;          // ReelShows only
    Button button = Button::None;  // Press only

    bool operator==(const RoundEvent&) const = default;
};
using RoundEvents = std::vector<RoundEvent>;

// Whether `events` has one of `kind`.
bool contains(const RoundEvents& events, RoundEvent::Kind kind);

class Round {
public:
    // Reels: the reels turn and stop (botan4 = 0 in the design). Prepared:
    // "じゅんび" was pressed (botan4 = 1). Racing: Timer5's ticks; RunningOut:
    // Timer6's, the crossed car runs out to the edge. Won: a winner is in the
    // frame, and stays there (passed or not).
    enum class Phase { Reels, Prepared, Racing, RunningOut, Won };

    // `count` participants (3..41); `reducedMotion` paces the reels'
    // pictures (ReelPace). Every draw comes from `seal` until a test gives a
    // random source of its own; without a seal, from `random`.
    Round(std::int16_t count, bool reducedMotion, std::unique_ptr<SealedDraw> seal,
          std::unique_ptr<RandomSource> random);

    // The round draws from `random` from now on, with no seal.
    void setRandomSource(std::unique_ptr<RandomSource> random);

    // Whether the finish offers "もういちど" and "パス"; neither by default.
    void setNextRoundOffered(bool offered) { m_nextRoundOffered = offered; }
    void setPassOffered(bool offered) { m_passOffered = offered; }

    Phase phase() const { return m_phase; }
    bool racePrepared() const { return m_phase != Phase::Reels; }  // botan4
    const Reels& reels() const { return m_reels; }
    const Track& track() const { return m_track; }
    const SealedDraw* seal() const { return m_seal.get(); }
    // The lane in the winner's frame, or -1.
    int winner() const { return m_winner; }
    bool waitingForAnnouncement() const { return m_waitingForAnnouncement; }
    // How far a round stopped now got.
    RoundStep step() const;
    // The round as it stands, of `people` (those it was made for), ended by
    // `end`: the candidates the reels hold, the winner, the draw's secret.
    RoundRecord record(const ParticipantList& people, RoundEnd end) const;

    // The buttons, as the teacher finds them: the reel buttons until
    // "じゅんび"; "じゅんび" (enabled once three reels stand still), then
    // "スタート" until the race starts; "もういちど" and "パス" at the finish
    // when offered, "パス" until pressed. A step waiting for the character
    // is greyed.
    bool reelButtonsShown() const { return m_phase == Phase::Reels; }
    bool raceButtonShown() const { return m_phase == Phase::Reels || m_phase == Phase::Prepared; }
    bool raceButtonEnabled() const;
    bool nextRoundShown() const { return m_phase == Phase::Won && m_nextRoundOffered; }
    bool nextRoundEnabled() const { return !(m_phase == Phase::Won && m_waitingForAnnouncement); }
    bool passShown() const { return m_phase == Phase::Won && m_passOffered && !m_passed; }

    // The reel button of lane 0..2 (Command1, Command3, Command4).
    RoundEvents reelClick(int lane);
    // Command5: "じゅんび", then "スタート".
    RoundEvents raceClick();
    RoundEvents nextRoundClick();
    RoundEvents passClick();

    // The timers' ticks: a reel's (Timer1, Timer2, Timer4), the race's
    // (Timer5) and the run-out's (Timer6). A race or run-out tick outside
    // its phase moves nothing.
    RoundEvents reelTick(int lane);
    RoundEvents raceTick();
    RoundEvents finishTick();

    // The clock key presses are timed by, in milliseconds; steady unless set.
    void setKeyClock(std::function<qint64()> nowMs) { m_keyClock = std::move(nowMs); }

    // A key of the keyboard or the presenter remote (a Qt::Key), which
    // presses a button that is shown and enabled (a Press event). PageDown,
    // Right, Space and Enter take the round's next step: a reel's stop, the
    // next reel's start, "じゅんび", "スタート", then "もういちど"; not within
    // kKeyStepIntervalMs of the step before (the finish counts as one), and
    // while the character is `talking`, "スタート" and "もういちど" wait for
    // it: the press is kept and made once it falls silent. 1, 2 and 3 press
    // the reel buttons, P "パス"; every other key does nothing, so a stray
    // press cannot end or reset a round.
    RoundEvents key(int key, bool talking);
    // A mouse press on a reel button counts as a key press does: not within
    // kKeyStepIntervalMs of the one before on that button. False for one to drop.
    bool takeReelPress(int lane);
    // The finish, the fanfare and its record held the window: a press made
    // meanwhile must not take the winner off the screen at once.
    void countStep() { m_lastStepMs = m_keyClock(); }

    // The character started talking after "じゅんび" or the winner: the
    // next step waits for it.
    RoundEvents waitForAnnouncement();
    // It has fallen silent: a press kept meanwhile is made now.
    RoundEvents announcementOver();

private:
    // What the next step key presses, as a button would be.
    enum class Step { None, StopReel, StartReel, Race, NextRound };
    Step nextStep(int* lane) const;
    RoundEvents nextKey(bool talking);
    // `button` pressed, when it is shown and enabled.
    RoundEvents press(RoundEvent::Button button, int lane = -1) const;
    RandomSource& reelRandom(int lane) { return m_seal ? m_seal->reel(lane) : *m_random; }
    RandomSource& raceRandom() { return m_seal ? m_seal->race() : *m_random; }

    Phase m_phase = Phase::Reels;
    Reels m_reels;
    ReelPace m_reelPace;
    Track m_track;
    std::unique_ptr<SealedDraw> m_seal;
    std::unique_ptr<RandomSource> m_random;
    int m_winner = -1;
    int m_leader = -1;  // the lane leading the race alone, as last told
    bool m_passed = false;
    bool m_nextRoundOffered = false;
    bool m_passOffered = false;
    bool m_waitingForAnnouncement = false;
    bool m_stepKept = false;  // a step pressed while the character talked
    std::function<qint64()> m_keyClock = steadyClockMs;
    std::optional<qint64> m_lastStepMs;                      // the key clock at the last step a key took
    std::array<std::optional<qint64>, 3> m_lastReelPressMs;  // the last mouse press taken on each reel button
};

}  // namespace picker
