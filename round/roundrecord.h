#pragma once
// One round as the class book keeps it: when it was played, the three
// people on the cars, which car won, whether fair turns began a new cycle
// with it, and how it ended: won, passed by the winner, stopped before the
// finish, or taken back afterwards.

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

namespace picker {

struct RoundCandidate {
    QString name;
    int row = 0;              // roster row 0..40
    std::int64_t person = 0;  // the person's lasting number in the store; 0 when unknown

    bool operator==(const RoundCandidate&) const = default;
};

// How a round ended. Cleared is no round: the first entry after the record
// was cleared, which carries the cleared record's last hash.
enum class RoundEnd { Won, Passed, Stopped, Cleared };

// How far a stopped round got.
enum class RoundStep { Reels, Prepared, Racing };

struct RoundRecord {
    static constexpr int kLanes = 3;

    std::int64_t id = 0;                            // the store's number for the round, rising; 0 until stored
    QDateTime playedAt;                             // local time of the finish
    std::array<RoundCandidate, kLanes> candidates;  // red, yellow, green car
    int winningLane = 1;                            // 1..3
    bool startsCycle = false;                       // fair turns began a new cycle with this round
    RoundEnd end = RoundEnd::Won;
    RoundStep step = RoundStep::Reels;  // only for a stopped round
    int ticked = 0;                     // people in the draw, resting ones included; 0 when not kept
    int resting = 0;                    // of them, those fair turns had sit the round out
    QString takenBack;                  // the reason it was taken back; empty while it stands
    // The sealed draw's secret in hex and the moments of the presses
    // (sealeddraw.h); empty for a round drawn without a seal.
    QString seal;
    QString sealMoments;
    // Hex SHA-256 of the entry before and of this one (recordchain.h); empty
    // for rounds kept before the record was chained.
    QString previousHash;
    QString hash;

    // Whether the round gave its winner a turn: fair turns and the class
    // book's wins count only these.
    bool won() const { return end == RoundEnd::Won && takenBack.isEmpty(); }

    const RoundCandidate& winner() const { return candidates.at(std::size_t(winningLane - 1)); }
    bool operator==(const RoundRecord&) const = default;
};

}  // namespace picker
