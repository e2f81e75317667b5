/*
 * Counts ticks per reel; with reduced motion, the 15 after a paint return false unless the reel
 * stops.
 */
#include "reelpace.h"

namespace picker {

bool ReelPace::paintTick(int lane, bool stopped)
{
    int& ticks = m_ticksSincePainted[lane];
    ++ticks;
    if (m_reducedMotion && !stopped && ticks < kReducedMotionTicks)
        return false;
    ticks = 0;
    return true;
}

}  // namespace picker
