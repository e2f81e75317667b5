#pragma once
// The three slot-machine reels as plain rules: positions, stop requests and
// button states, one click or one tick at a time. The window owns the timers,
// the widgets and the sound, and follows what these say after each call.

#include "round/randomsource.h"

#include <QString>
#include <array>
#include <cstdint>

namespace picker {

class Reels {
public:
    // `count` participants (at least 3).
    explicit Reels(std::int16_t count);

    // Reel button click for lane 0..2. A reel starts at a position drawn
    // from `random`, and a stop request coasts on a number of further steps
    // drawn from it (0 to one lap less one) before the reel may stop, so that
    // where it stops follows no press however well timed: the press decides
    // only when, within one lap (0.64 s for 41 people at 64 ticks a second).
    struct Click {
        bool startReelTimer = false;  // the reel was idle and now spins
        bool startMusicPoll = false;  // the reel music starts (again), and its status poll
    };
    Click click(int lane, RandomSource& random);

    // One reel tick for lane 0..2. A reel done coasting that stands on a
    // person another stopped reel holds coasts on again, 1 to one lap less
    // one steps drawn from `random`: the next free person would be the
    // held one's neighbour, and neighbours would race each other more often.
    struct Tick {
        int shown = -1;        // participant index whose photo to show now
        bool stopped = false;  // the reel stopped: its timer and the music stop
    };
    Tick tick(int lane, RandomSource& random);

    // Under the design's names: the reel's position (kazu), kNobody until
    // it has first started; 1 once its stop is requested (kime); 1 while it
    // spins (botan).
    static constexpr std::int16_t kNobody = -1;
    std::int16_t kazu(int lane) const { return m_position[lane]; }
    std::int16_t kime(int lane) const { return m_stopRequested[lane]; }
    std::int16_t botan(int lane) const { return m_spinning[lane]; }

    // What the reel button shows: "うごく" or "とまる", and whether it has the
    // light red background (only between a start and the stop request).
    QString caption(int lane) const;
    bool highlighted(int lane) const;

    bool hasSpun(int lane) const { return m_started[lane]; }

    // All three reels have spun and stand still, so they hold three different
    // people: only then may the race be prepared.
    bool allStopped() const;

private:
    std::int16_t m_count;
    std::array<std::int16_t, 3> m_position{kNobody, kNobody, kNobody};  // kazu1..kazu3
    std::array<std::int16_t, 3> m_stopRequested{};                      // kime1..kime3
    std::array<std::int16_t, 3> m_spinning{};                           // botan1..botan3
    std::array<std::int16_t, 3> m_coast{};                              // steps still to go after a stop request
    std::array<bool, 3> m_highlighted{};
    std::array<bool, 3> m_started{};  // started at least once
};

}  // namespace picker
