#pragma once
// How often a spinning reel's picture changes on the screen. Normally with
// every tick, 64 times a second. With reduced motion, for children who are
// unsettled by movement and flicker, at most every kReducedMotionTicks ticks
// (250 ms), the picture held in between. Only what is painted is held: the
// reel turns and stops by its own rule (Reels), as often and on the same
// people, and the person it stops on is painted on the tick it stops.

#include <array>

namespace picker {

class ReelPace {
public:
    static constexpr int kReducedMotionTicks = 16;  // 250 ms at 64 ticks a second

    explicit ReelPace(bool reducedMotion = false) : m_reducedMotion(reducedMotion) {}

    // A tick of lane 0..2's reel, which stopped on it or not: true when the
    // picture of the person it now stands on is to be painted.
    bool paintTick(int lane, bool stopped);

private:
    bool m_reducedMotion;
    // Ticks of each reel since its picture was last painted; the first tick
    // is painted at once.
    std::array<int, 3> m_ticksSincePainted{kReducedMotionTicks, kReducedMotionTicks, kReducedMotionTicks};
};

}  // namespace picker
