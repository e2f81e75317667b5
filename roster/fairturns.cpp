/*
 * Works out from the rounds played who has won and who therefore rests. winsOf() counts over all
 * the rounds given, while FairTurns gathers the current cycle's winners once, in its constructor,
 * for draw() to look up.
 */
#include "fairturns.h"

namespace roster {

Wins winsOf(const QList<picker::RoundRecord>& rounds, const RosterPerson& person)
{
    Wins wins;
    // Otherwise an unnamed row would match a round whose winner has an empty name.
    if (person.name.isEmpty())
        return wins;
    for (const picker::RoundRecord& round : rounds) {
        if (round.winner().row == person.row && round.winner().name == person.name) {
            ++wins.times;
            if (!wins.last.isValid() || round.playedAt > wins.last)
                wins.last = round.playedAt;
        }
    }
    return wins;
}

FairTurns::FairTurns(const QList<picker::RoundRecord>& rounds, std::int64_t cycleStartId)
{
    for (const picker::RoundRecord& round : rounds) {
        // The start is the old cycle's last round: with 7 kept, round 8 is the first counted.
        if (round.id <= cycleStartId)
            continue;
        const RosterPerson winner{round.winner().row, round.winner().name};
        if (!m_winners.contains(winner))
            m_winners.append(winner);
    }
}

bool FairTurns::hasHadTurn(const RosterPerson& person) const
{
    return m_winners.contains(person);
}

FairTurns::Draw FairTurns::draw(const QList<RosterPerson>& ticked) const
{
    Draw draw;
    if (ticked.size() < kDrawSize)
        return draw;
    for (const RosterPerson& person : ticked) {
        if (hasHadTurn(person))
            draw.resting.append(person.row);
    }
    // Five ticked with three resting leaves two, too few for the cars, so all five take part; with
    // two resting, three remain and the cycle goes on.
    if (ticked.size() - draw.resting.size() < kDrawSize) {
        draw.resting.clear();
        draw.newCycle = true;
    }
    return draw;
}

std::int64_t FairTurns::cycleStartAfter(const QList<picker::RoundRecord>& rounds)
{
    return rounds.isEmpty() ? 0 : rounds.last().id;
}

}  // namespace roster
