#pragma once
// What the game window is given for a round: the people taking part, the
// display size it is shown at, the class folder its data files and the
// photos named relative to it are found in, whether it moves less, and its
// tick.

#include "app/displaysize.h"
#include "round/gametimer.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <chrono>
#include <cstdint>

namespace picker {

constexpr int kMaxParticipants = 41;

struct ParticipantList {
    std::array<QString, kMaxParticipants> names;
    std::array<QString, kMaxParticipants> pictures;
    // The reading the character says in place of its guess at the name, in
    // hiragana; empty when the roster gives none.
    std::array<QString, kMaxParticipants> readings;
    std::array<std::int16_t, kMaxParticipants> rows{};     // roster row 0..40 of each entry
    std::array<std::int64_t, kMaxParticipants> persons{};  // lasting number in the store; 0 when unknown
    std::int16_t count = 0;                                // entries 0..count-1 are valid
    std::int16_t resting = 0;  // ticked people fair turns sit out this round, not among the entries
    bool startsCycle = false;  // the round begins a new cycle of fair turns
};

// A presenter remote's "next" press this soon after the step before (in
// either window) is taken for a bounce of its key, or for a second press
// meant as the same one, and ignored.
constexpr qint64 kKeyStepIntervalMs = 500;

// The clock key presses are timed by: milliseconds of a steady clock.
inline qint64 steadyClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct RoundSetup {
    ParticipantList Participants;
    app::DisplaySize displaySize;  // 100% unless chosen
    QString classFolder;
    // "うごきを少なく": the reels' pictures change at most every 250 ms and
    // nothing flashes; the draw is the same.
    bool reducedMotion = false;
    // The period of the reels', the race's and the finish's timers. Every
    // distance in the game is per tick, so a shorter one plays the same round
    // faster: only the tests of the whole program ask for that.
    std::chrono::nanoseconds tick = GameTimer::kGamePeriod;
    // The class is open to look only: the window says so, and that the
    // round is not kept.
    bool lookingOnly = false;
};

}  // namespace picker
