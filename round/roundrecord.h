#pragma once
// One finished race as the class book keeps it: when it was played, the three
// people on the cars, which car won, and whether fair turns began a new cycle
// with it.

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

namespace picker {

struct RoundCandidate {
    QString name;
    int row = 0;  // roster row 0..40
    std::int64_t person = 0;  // the person's lasting number in the store; 0 when unknown

    bool operator==(const RoundCandidate&) const = default;
};

struct RoundRecord {
    static constexpr int kLanes = 3;

    std::int64_t id = 0;  // the store's number for the round, rising; 0 until stored
    QDateTime playedAt;   // local time of the finish
    std::array<RoundCandidate, kLanes> candidates;  // red, yellow, green car
    int winningLane = 1;  // 1..3
    bool startsCycle = false;  // fair turns began a new cycle with this round

    const RoundCandidate& winner() const { return candidates.at(std::size_t(winningLane - 1)); }
    bool operator==(const RoundRecord&) const = default;
};

}  // namespace picker
