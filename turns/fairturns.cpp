/*
 * Replays won rounds in play order to work out what each person is owed, then uses those claims to
 * decide which ticked rows rest. The constructor enters the members before it feeds the rounds to
 * apply(), which alone moves the claims, the round counter and the cycle flag. draw() changes none
 * of these: a new cycle it reports takes effect once a round marked startsCycle is applied.
 */
#include "fairturns.h"

#include "store/rosterstore.h"

#include <algorithm>
#include <limits>

namespace turns {

using store::RosterStore;

namespace {

constexpr int kMostCarried = 1;  // turns a claim carries into a new cycle
constexpr int kLeastClaim = -1;  // a filler's win is made up in one cycle

// Claims of -1, 0, 1 and 2 become 0, 1, 2 and 2. apply() and draw() share this so that a forecast
// cycle matches the recorded one.
int withNewCycle(int claim) { return std::min(claim, kMostCarried) + 1; }

}  // namespace

Wins winsOf(const QList<picker::RoundRecord>& rounds, std::int64_t person)
{
    Wins wins;
    if (person == 0)
        return wins;
    for (const picker::RoundRecord& round : rounds) {
        if (round.won() && round.winner().person == person) {
            ++wins.times;
            if (!wins.last.isValid() || round.playedAt > wins.last)
                wins.last = round.playedAt;
        }
    }
    return wins;
}

FairTurns::FairTurns(const QList<Member>& members, const QList<picker::RoundRecord>& rounds, std::int64_t countAfter)
    : m_countAfter(countAfter)
{
    for (const Member& member : members)
        m_people.insert(member.person, {.sinceRound = member.sinceRound});
    for (const picker::RoundRecord& round : rounds)
        apply(round);
}

void FairTurns::apply(const picker::RoundRecord& round)
{
    // A round passed, stopped or taken back is as if it had not been played.
    if (!round.won() || round.id <= m_countAfter)
        return;
    ++m_counted;
    // Newcomers are entered before the cycle step, so one whose first round opens a later cycle
    // goes from 1 to 2.
    for (Turns& turns : m_people) {
        if (turns.counted || round.id <= turns.sinceRound)
            continue;
        // Someone who comes while a cycle runs is owed its turn.
        turns.counted = true;
        turns.claim = m_cycleRuns ? 1 : 0;
        // This round is already in m_counted, so a newcomer who does not win it has waited 1.
        turns.lastTurn = m_counted - 1;
    }
    if (round.startsCycle) {
        m_cycleRuns = true;
        for (Turns& turns : m_people) {
            if (turns.counted)
                turns.claim = withNewCycle(turns.claim);
        }
    }
    const auto winner = m_people.find(round.winner().person);
    if (winner != m_people.end() && winner->counted) {
        winner->claim = std::max(winner->claim - 1, kLeastClaim);
        winner->lastTurn = m_counted;
    }
}

FairTurns FairTurns::of(const RosterStore& store)
{
    QList<Member> members;
    for (const std::int64_t person : store.persons()) {
        if (person != 0)
            members.append({person, store.personSince(person)});
    }
    return FairTurns(members, store.rounds(), store.settings().cycleStart);
}

int FairTurns::claim(std::int64_t person) const
{
    const auto turns = m_people.constFind(person);
    // Gives what apply() would assign on entry, before any new cycle is added.
    if (turns == m_people.cend() || !turns->counted)
        return m_cycleRuns ? 1 : 0;
    return turns->claim;
}

int FairTurns::waited(std::int64_t person) const
{
    const auto turns = m_people.constFind(person);
    if (turns == m_people.cend() || !turns->counted)
        return 0;
    return m_counted - turns->lastTurn;
}

FairTurns::Draw FairTurns::draw(const QList<RosterPerson>& ticked) const
{
    Draw draw;
    if (ticked.size() < kDrawSize)
        return draw;

    struct Candidate {
        int row;
        int claim;
        int waited;
    };
    QList<Candidate> candidates;
    int most = std::numeric_limits<int>::min();
    for (const RosterPerson& person : ticked) {
        candidates.append({person.row, claim(person.id), waited(person.id)});
        most = std::max(most, candidates.last().claim);
    }
    // Raising everyone keeps their order, so the raised maximum is still the highest claim.
    if (most <= 0) {
        draw.newCycle = true;
        for (Candidate& candidate : candidates)
            candidate.claim = withNewCycle(candidate.claim);
        most = withNewCycle(most);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.claim != b.claim ? a.claim > b.claim : a.waited > b.waited;
    });
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        // Everyone at the top claim stays, even beyond three: claims 1, 1, 1, 1, 0 rest only the
        // last, while 2, 1, 1, 0 keep two fillers.
        if (i >= kDrawSize && candidates[i].claim < most)
            draw.resting.append(candidates[i].row);
    }
    std::sort(draw.resting.begin(), draw.resting.end());
    return draw;
}

}  // namespace turns
