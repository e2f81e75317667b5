#pragma once
// Where the game window hands each finished round. The roster store is closed
// while the game runs, so the real recorder opens it just for the write; tests
// pass one that keeps the rounds.

#include "picker/roundrecord.h"

namespace picker {

class RoundRecorder {
public:
    virtual ~RoundRecorder() = default;
    // Keeps `round`; false when it could not. A recorder names its own
    // failures on standard error: the game goes on either way.
    virtual bool record(const RoundRecord& round) = 0;
};

}  // namespace picker
