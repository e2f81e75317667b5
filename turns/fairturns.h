#pragma once
// Fair turns ("当たった人は休む"): everyone gets a turn in each cycle of
// rounds, and nobody who is still owed one loses it.
//
// Each person has a claim: the turns they are owed. A new cycle gives
// everyone one more, and a claim left over from the last cycle is carried,
// one at the most, so a child who was absent when a cycle ended gets the
// turn on return. A win takes one away. The reels hold the ticked people
// who are owed the most, filled up to three by those who have waited
// longest since their last win; when nobody ticked is owed anything, a new
// cycle starts. The rule only chooses who is on the reels: the race among
// the three stays a real random race, and a filler who wins is owed one
// turn less in the next cycle.
//
// The claims are worked out from the rounds kept in the store, which mark
// the round that began each cycle: only won rounds count, so a round
// stopped before the finish, passed by its winner or taken back changes
// nobody's turn. People are known by their lasting number in the store,
// so a row that moves keeps its person and a row typed over is a new one.

#include "round/roundrecord.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

namespace store {
class RosterStore;
}

namespace turns {

struct RosterPerson {
    int row = 0;          // 0..40
    std::int64_t id = 0;  // the lasting number; 0 for a person the store has not numbered

    bool operator==(const RosterPerson&) const = default;
};

// How often `person` has won among `rounds`, and the latest of those wins
// (invalid when never), counted as the class book shows them: passed and
// taken-back rounds are no wins.
struct Wins {
    int times = 0;
    QDateTime last;
};
Wins winsOf(const QList<picker::RoundRecord>& rounds, std::int64_t person);

class FairTurns {
public:
    // Three cars need three different people.
    static constexpr int kDrawSize = 3;

    // A person of the roster, by lasting number, with the id of the last
    // round kept when they came (0: there from the start).
    struct Member {
        std::int64_t person = 0;
        std::int64_t sinceRound = 0;
    };

    // The claims of `members` after `rounds` (in the order played), counting
    // only the rounds whose id is above `countAfter`.
    FairTurns(const QList<Member>& members, const QList<picker::RoundRecord>& rounds, std::int64_t countAfter = 0);

    // One more finished round.
    void apply(const picker::RoundRecord& round);

    // The turns `person` is owed now: at most 2, and −1 for a filler who
    // won. A person the rounds do not know yet is owed one once a cycle runs.
    int claim(std::int64_t person) const;
    // A cycle has begun among the rounds counted.
    bool cycleRuns() const { return m_cycleRuns; }

    struct Draw {
        QList<int> resting;     // rows of ticked people who sit this round out
        bool newCycle = false;  // a cycle starts with this round
    };
    // Who of `ticked` sits the next round out. Fewer than three ticked
    // people are left as they are: the draw cannot be made either way.
    Draw draw(const QList<RosterPerson>& ticked) const;

    // The fair turns of the roster and rounds `store` has loaded.
    static FairTurns of(const store::RosterStore& store);

private:
    struct Turns {
        std::int64_t sinceRound = 0;
        bool counted = false;  // the rounds since they came have begun
        int claim = 0;
        int lastTurn = 0;  // rounds counted when they last won, or came
    };
    int waited(std::int64_t person) const;

    QHash<std::int64_t, Turns> m_people;
    std::int64_t m_countAfter = 0;
    int m_counted = 0;         // rounds counted so far
    bool m_cycleRuns = false;  // a cycle has begun
};

}  // namespace turns
