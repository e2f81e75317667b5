#pragma once
// The race and the finish run-out as plain rules over the left edges (in
// twips) of each lane's photo, car and helmet. The window draws what these
// hold and owns the timers; tests drive the ticks directly.

#include "round/layout.h"
#include "round/randomsource.h"

#include <array>
#include <cstdint>

namespace picker {

struct LanePositions {
    double photo;  // left edge, twips
    double car;
    double helmet;
};

class Track {
public:
    // Lanes 0, 1, 2 are the red, yellow and green lanes. Starts at the design
    // positions of the window (photos on the reels, helmets below them).
    Track();

    const LanePositions& lane(int lane) const { return m_lanes[lane]; }
    // The latest race step, in twips (kei in the design).
    std::int16_t kei() const { return m_lastStepTwips; }

    // The lane whose car has the least way left to its finish line; -1 while
    // two cars lead level, as all three do at the start.
    int leader() const;

    // "じゅんび": photos and helmets onto the cars at the right edge.
    void placeAtStart();

    struct RaceStep {
        int lane;      // 0..2, the lane that moved
        int distance;  // twips, 1..50
        bool crossed;  // the moved car is now left of its finish line: the race ends
    };
    RaceStep raceTick(RandomSource& random);

    struct FinishStep {
        int movedLane = -1;  // lane run out by 20 twips on this tick, or -1
        int winner = -1;     // lane whose car reached the edge on this tick, or -1
    };
    FinishStep finishTick();

private:
    std::array<LanePositions, 3> m_lanes;
    std::int16_t m_lastStepTwips = 0;  // kei
};

}  // namespace picker
