#pragma once
// The settings a class keeps in its store, as RosterStore reads and writes
// them: each under its key in the settings table (storeschema.h), as the
// text every version of the game reads.

#include <cstdint>

namespace store {

struct ClassSettings {
    // "当たった人は休む" is ticked: "1" under kFairTurnsSetting; "0", or no
    // key at all, when not.
    bool fairTurns = false;
    // Fair turns count only the rounds after this id (kCycleStartSetting);
    // 0 when they count from the first round kept. Earlier versions wrote it
    // when a cycle began; the rounds now say so themselves.
    std::int64_t cycleStart = 0;
    // "うごきを少なく" is ticked: "1" under kReducedMotionSetting; "0", or no
    // key at all, when not.
    bool reducedMotion = false;
};

}  // namespace store
