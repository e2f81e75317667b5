#pragma once
// Where the game window hands each round as it begins and as it ends. The roster store is closed
// while the game runs, so the real recorder opens it just for the write; tests
// pass one that keeps the rounds.

#include "round/roundrecord.h"

#include <QString>

namespace picker {

class RoundRecorder {
public:
    virtual ~RoundRecorder() = default;
    // The round has begun: `round` (stopped at the reels, drawing no one
    // yet) is on the record from now on, until record() gives its end, so
    // that a game cut off in the middle leaves it there. Written as
    // record() writes; false while it is kept for retry().
    virtual bool begin(const RoundRecord& round) = 0;
    // Writes `round`, the end of the round begun last (over its beginning)
    // or a round of its own, after the rounds still kept from earlier
    // calls, without keeping the window waiting for a store that another
    // program holds. False when any round is still unwritten: it is kept
    // for retry().
    virtual bool record(const RoundRecord& round) = 0;
    // The round recorded last was passed by its winner, who keeps the
    // turn. False while that is unwritten: it is kept for retry().
    virtual bool pass() = 0;
    // Writes the rounds still kept; true when none is left.
    virtual bool retry() = 0;
    // The last chance, as the game ends: writes the rounds still kept, or
    // sets them aside for the next start. False, with `error` for the
    // teacher, when a round is lost.
    virtual bool finish(QString* error) = 0;
};

}  // namespace picker
