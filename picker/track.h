#pragma once
// The race and the finish run-out as plain rules over the left edges (in
// twips) of each lane's photo, car and helmet. The window draws what these
// hold and owns the timers; tests drive the ticks directly.

#include "picker/layout.h"

#include <array>
#include <cstdint>
#include <random>

namespace picker {

// Uniform draws in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Called once at the start of each race tick (the game mixes in the clock).
    virtual void mixClock() {}
    virtual double uniform() = 0;
};

// The game's source: one generator seeded well at start, with the clock
// mixed into its state on each tick (never replacing it).
class ClockMixedRandom : public RandomSource {
public:
    ClockMixedRandom();
    void mixClock() override;
    double uniform() override;

    // A fixed seed and a stand-in for the clock (nanoseconds), for tests.
    using Clock = std::uint64_t (*)();
    ClockMixedRandom(std::uint64_t seed, Clock clock);

private:
    std::mt19937_64 m_engine;
    Clock m_clock;
};

struct LanePositions {
    double photo;   // left edge, twips
    double car;
    double helmet;
};

class Track {
public:
    // Lanes 0, 1, 2 are the red, yellow and green lanes. Starts at the design
    // positions of the window (photos on the reels, helmets below them).
    Track();

    const LanePositions& lane(int lane) const { return m_lanes[lane]; }
    std::int16_t kei() const { return m_kei; }

    // "じゅんび": photos and helmets onto the cars at the right edge.
    void placeAtStart();

    struct RaceStep {
        int lane;       // 0..2, the lane that moved
        int distance;   // twips, 1..50
        bool crossed;   // a car is now left of the finish line: the race ends
    };
    RaceStep raceTick(RandomSource& random);

    struct FinishStep {
        int movedLane = -1;  // lane run out by 20 twips on this tick, or -1
        int winner = -1;     // lane whose car reached the edge on this tick, or -1
    };
    FinishStep finishTick();

private:
    std::array<LanePositions, 3> m_lanes;
    std::int16_t m_kei = 0;
};

}  // namespace picker
