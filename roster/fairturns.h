#pragma once
// Fair turns ("当たった人は休む"): over a cycle of rounds nobody wins twice
// while someone present has not won yet. The people who have won in the
// current cycle sit the next round out; when fewer than three of the people
// ticked have not won in it, a new cycle starts and everyone ticked takes
// part. People who are absent are simply not in the draw: they are not
// counted as having missed a turn.
//
// A person is a roster row under the name it has now, so a row handed to a
// new pupil starts without a turn.

#include "picker/roundrecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

namespace roster {

struct RosterPerson {
    int row = 0;  // 0..40
    QString name;

    bool operator==(const RosterPerson&) const = default;
};

// How often `person` has won among `rounds`, and the latest of those wins
// (invalid when never), counted as the class book shows them.
struct Wins {
    int times = 0;
    QDateTime last;
};
Wins winsOf(const QList<picker::RoundRecord>& rounds, const RosterPerson& person);

class FairTurns {
public:
    // Three cars need three different people.
    static constexpr int kDrawSize = 3;

    // `rounds` in the order played; the current cycle holds the rounds whose
    // id is above `cycleStartId` (0: every round).
    FairTurns(const QList<picker::RoundRecord>& rounds, std::int64_t cycleStartId);

    // Whether `person` has won a round of the current cycle.
    bool hasHadTurn(const RosterPerson& person) const;

    struct Draw {
        QList<int> resting;     // rows of ticked people who sit this round out
        bool newCycle = false;  // a cycle starts with this round; nobody rests
    };
    // Who of `ticked` sits the next round out. Fewer than three ticked
    // people are left as they are: the draw cannot be made either way.
    Draw draw(const QList<RosterPerson>& ticked) const;

    // The cycle start to keep when a draw begins a new cycle: the id of the
    // last of `rounds`, or 0 when there is none.
    static std::int64_t cycleStartAfter(const QList<picker::RoundRecord>& rounds);

private:
    QList<RosterPerson> m_winners;  // of the current cycle
};

}  // namespace roster
