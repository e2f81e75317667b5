// How fair the draw is, measured over the game's own rules: the real Reels
// stopped by a simulated hand, the real Track racing, and the real fair turns
// over simulated school terms. Prints figures; fails nothing.
//
//   bench_fairness [rounds [terms]]
//
// rounds (default 1000000): draws per class size, timing and way of
// stopping, and races for the lane shares. terms (default 10000): school
// terms of fair turns per absence rate.
//
// The hand: presses come a gap apart, the gap normally distributed around
// 0.6 s with the given spread (at least 0.1 s); the reels tick 64 times a
// second. "one by one" starts and stops each reel before the next, as a
// presenter remote does; "all three" starts the three, then stops them.
//
// A term: 60 school days of 3 rounds, 35 children, each child absent on a
// day with the given chance, and child 18 away for two weeks (days 21-30).
// A child's wait counts the rounds they were there for, from the start of
// the term or their last win to their next win. The spread of picks is also
// shown among the children there on the term's last two days.

#include "picker/reels.h"
#include "picker/track.h"
#include "turns/fairturns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr double kTicksPerSecond = 64;
constexpr double kMeanGapSeconds = 0.6;
constexpr double kShortestGapSeconds = 0.1;

class Seeded : public picker::RandomSource {
public:
    explicit Seeded(std::uint64_t seed) : m_engine(seed) {}
    double uniform() override { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }
    std::mt19937_64& engine() { return m_engine; }

private:
    std::mt19937_64 m_engine;
};

class Hand {
public:
    Hand(double spreadSeconds, std::uint64_t seed) : m_gap(kMeanGapSeconds, spreadSeconds), m_engine(seed) {}
    int gapTicks()
    {
        const double seconds = std::max(kShortestGapSeconds, m_gap(m_engine));
        return static_cast<int>(std::lround(seconds * kTicksPerSecond));
    }

private:
    std::normal_distribution<double> m_gap;
    std::mt19937_64 m_engine;
};

// Every spinning reel ticks once, lane by lane, `ticks` times.
void spin(picker::Reels& reels, int ticks, picker::RandomSource& random)
{
    for (int t = 0; t < ticks; ++t) {
        for (int lane = 0; lane < 3; ++lane) {
            if (reels.botan(lane) != 0)
                reels.tick(lane, random);
        }
    }
}

void spinUntilStopped(picker::Reels& reels, picker::RandomSource& random)
{
    while (reels.botan(0) != 0 || reels.botan(1) != 0 || reels.botan(2) != 0)
        spin(reels, 1, random);
}

enum class Stopping { OneByOne, AllThree };

// One draw of three candidates among `count` people; returns their indices.
std::array<int, 3> drawThree(int count, Stopping stopping, Hand& hand, picker::RandomSource& random)
{
    picker::Reels reels(static_cast<std::int16_t>(count));
    if (stopping == Stopping::OneByOne) {
        for (int lane = 0; lane < 3; ++lane) {
            reels.click(lane, random);
            spin(reels, hand.gapTicks(), random);
            reels.click(lane, random);
            spinUntilStopped(reels, random);
        }
    } else {
        for (int lane = 0; lane < 3; ++lane) {
            reels.click(lane, random);
            spin(reels, hand.gapTicks(), random);
        }
        for (int lane = 0; lane < 3; ++lane) {
            reels.click(lane, random);
            spin(reels, hand.gapTicks(), random);
        }
        spinUntilStopped(reels, random);
    }
    return {reels.kazu(0), reels.kazu(1), reels.kazu(2)};
}

// The winning lane of one real race.
int race(picker::RandomSource& random)
{
    picker::Track track;
    track.placeAtStart();
    for (;;) {
        const picker::Track::RaceStep step = track.raceTick(random);
        if (step.crossed)
            return step.lane;
    }
}

// Winning lanes of `count` real races, used again by the draws below.
std::vector<std::uint8_t> laneShares(long count)
{
    Seeded random(2006);
    std::vector<std::uint8_t> winners(static_cast<std::size_t>(count));
    std::array<long, 3> wins{};
    for (auto& winner : winners) {
        winner = static_cast<std::uint8_t>(race(random));
        ++wins[winner];
    }
    std::printf("lanes: %ld races; wins red %.4f, yellow %.4f, green %.4f (fair 0.3333, bound ±0.003)\n", count,
                double(wins[0]) / double(count), double(wins[1]) / double(count), double(wins[2]) / double(count));
    return winners;
}

// Each person's share of candidates and of wins, as the largest deviation
// from the fair share, relative.
void drawShares(long rounds, const std::vector<std::uint8_t>& raceWinners)
{
    std::printf("\nreels: %ld draws each; largest deviation of a person's share from the fair share "
                "(bound ±5%%)\n", rounds);
    std::printf("%4s %7s %-10s %12s %12s %9s\n", "n", "spread", "stopping", "candidates", "wins",
                "distinct");
    for (const int n : {3, 4, 10, 35, 41}) {
        for (const double spread : {0.05, 0.15, 0.5}) {
            for (const Stopping stopping : {Stopping::OneByOne, Stopping::AllThree}) {
                Seeded random(std::uint64_t(n) * 1000 + std::uint64_t(spread * 100));
                Hand hand(spread, std::uint64_t(n) * 7 + 1);
                const auto people = static_cast<std::size_t>(n);
                std::vector<long> candidate(people), won(people);
                bool distinct = true;
                for (long r = 0; r < rounds; ++r) {
                    const std::array<int, 3> three = drawThree(n, stopping, hand, random);
                    distinct = distinct && three[0] != three[1] && three[1] != three[2] && three[0] != three[2];
                    for (const int person : three)
                        ++candidate[std::size_t(person)];
                    ++won[std::size_t(three[raceWinners[std::size_t(r) % raceWinners.size()]])];
                }
                const auto deviation = [&](const std::vector<long>& counts, double fair) {
                    double worst = 0;
                    for (const long c : counts)
                        worst = std::max(worst, std::abs(double(c) / fair - 1));
                    return worst * 100;
                };
                std::printf("%4d %6.2fs %-10s %11.2f%% %11.2f%% %9s\n", n, spread,
                            stopping == Stopping::OneByOne ? "one by one" : "all three",
                            deviation(candidate, 3.0 * double(rounds) / n), deviation(won, double(rounds) / n),
                            distinct ? "yes" : "NO");
            }
        }
    }
}

struct TermFigures {
    long terms = 0;
    long spreadAtMostOne = 0;       // terms with max − min picks ≤ 1 among all children
    long spreadAtMostOneThere = 0;  // the same among those there on the last two days
    int worstSpreadPresent = 0;     // the largest max − min among children present every day
    double spreadSum = 0;
    int longestWait = 0;            // rounds present between a child's turns (or from the start)
    long absenteeWithinOne = 0;     // terms the absentee ends within one pick of every other child
    double drawSizeSum = 0;         // people on the reels, at a full class
    long fullClassRounds = 0;
};

constexpr int kClass = 35;
constexpr int kDays = 60;
constexpr int kRoundsPerDay = 3;
constexpr int kAbsentee = 17;  // child 18
constexpr int kAwayFrom = 20, kAwayTo = 29;

void runTerm(double absence, std::mt19937_64& engine, Seeded& random, Hand& hand,
             const std::vector<std::uint8_t>& raceWinners, std::size_t& raceIndex, TermFigures& figures)
{
    QList<turns::FairTurns::Member> members;
    for (int child = 0; child < kClass; ++child)
        members.append({child + 1, 0});
    turns::FairTurns turns(members, {});
    std::array<int, kClass> picks{};
    std::array<int, kClass> waiting{};  // rounds present since the last pick
    std::array<bool, kClass> alwaysPresent;
    alwaysPresent.fill(true);
    std::array<int, kClass> lastDayAway;
    lastDayAway.fill(-1);
    std::bernoulli_distribution absent(absence);
    std::int64_t roundId = 0;

    for (int day = 0; day < kDays; ++day) {
        QList<turns::RosterPerson> ticked;
        for (int child = 0; child < kClass; ++child) {
            const bool away = (child == kAbsentee && day >= kAwayFrom && day <= kAwayTo) || absent(engine);
            if (away) {
                alwaysPresent[std::size_t(child)] = false;
                lastDayAway[std::size_t(child)] = day;
            } else {
                ticked.append({child, child + 1});
            }
        }
        for (int r = 0; r < kRoundsPerDay; ++r) {
            const turns::FairTurns::Draw draw = turns.draw(ticked);
            std::vector<int> onReels;
            for (const turns::RosterPerson& person : ticked) {
                if (!draw.resting.contains(person.row))
                    onReels.push_back(person.row);
            }
            if (ticked.size() == kClass) {
                figures.drawSizeSum += double(onReels.size());
                ++figures.fullClassRounds;
            }
            const std::array<int, 3> three =
                drawThree(int(onReels.size()), Stopping::OneByOne, hand, random);
            picker::RoundRecord round;
            round.id = ++roundId;
            round.startsCycle = draw.newCycle;
            for (int lane = 0; lane < 3; ++lane) {
                const int child = onReels[std::size_t(three[std::size_t(lane)])];
                round.candidates[std::size_t(lane)] = {QString(), child, child + 1};
            }
            round.winningLane = raceWinners[raceIndex++ % raceWinners.size()] + 1;
            turns.apply(round);
            for (const turns::RosterPerson& person : ticked)
                ++waiting[std::size_t(person.row)];
            const int winner = round.winner().row;
            figures.longestWait = std::max(figures.longestWait, waiting[std::size_t(winner)]);
            waiting[std::size_t(winner)] = 0;
            ++picks[std::size_t(winner)];
        }
    }

    const auto [least, most] = std::minmax_element(picks.begin(), picks.end());
    figures.spreadAtMostOne += (*most - *least) <= 1;
    // A child away at the end of the term cannot catch up, whatever the rule.
    int thereLeast = 1 << 30, thereMost = 0;
    for (int child = 0; child < kClass; ++child) {
        if (lastDayAway[std::size_t(child)] >= kDays - 2)
            continue;
        thereLeast = std::min(thereLeast, picks[std::size_t(child)]);
        thereMost = std::max(thereMost, picks[std::size_t(child)]);
    }
    figures.spreadAtMostOneThere += thereMost - thereLeast <= 1;
    figures.spreadSum += *most - *least;
    int presentLeast = 1 << 30, presentMost = 0;
    for (int child = 0; child < kClass; ++child) {
        if (!alwaysPresent[std::size_t(child)])
            continue;
        presentLeast = std::min(presentLeast, picks[std::size_t(child)]);
        presentMost = std::max(presentMost, picks[std::size_t(child)]);
    }
    if (presentMost >= presentLeast)
        figures.worstSpreadPresent = std::max(figures.worstSpreadPresent, presentMost - presentLeast);
    bool withinOne = true;
    for (int child = 0; child < kClass; ++child) {
        if (child != kAbsentee)
            withinOne = withinOne && std::abs(picks[std::size_t(child)] - picks[kAbsentee]) <= 1;
    }
    figures.absenteeWithinOne += withinOne;
    ++figures.terms;
}

void termShares(long terms, const std::vector<std::uint8_t>& raceWinners)
{
    std::printf("\nfair turns: %ld terms of %d days x %d rounds, %d children, child %d away days %d-%d\n", terms,
                kDays, kRoundsPerDay, kClass, kAbsentee + 1, kAwayFrom + 1, kAwayTo + 1);
    std::printf("%8s %11s %20s %12s %18s %13s %18s %18s\n", "absence", "max-min<=1", "(there at the end)",
                "mean spread", "worst (always in)", "longest wait", "absentee within 1", "draw at 35 ticked");
    std::size_t raceIndex = 0;
    for (const double absence : {0.05, 0.10}) {
        std::mt19937_64 engine(std::uint64_t(absence * 1000));
        Seeded random(99);
        Hand hand(0.15, 5);
        TermFigures figures;
        for (long term = 0; term < terms; ++term)
            runTerm(absence, engine, random, hand, raceWinners, raceIndex, figures);
        std::printf("%7.0f%% %10.1f%% %19.1f%% %12.2f %18d %13d %17.1f%% %18.1f\n", absence * 100,
                    100.0 * double(figures.spreadAtMostOne) / double(figures.terms),
                    100.0 * double(figures.spreadAtMostOneThere) / double(figures.terms),
                    figures.spreadSum / double(figures.terms), figures.worstSpreadPresent, figures.longestWait,
                    100.0 * double(figures.absenteeWithinOne) / double(figures.terms),
                    figures.fullClassRounds ? figures.drawSizeSum / double(figures.fullClassRounds) : 0.0);
    }
    std::printf("bounds: max-min<=1 in >= 85%% of terms; always-in worst <= 2; longest wait <= %.1f rounds; "
                "draw at 35 ticked >= 10\n", 2.5 * kClass);
}

}  // namespace

int main(int argc, char* argv[])
{
    const long rounds = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const long terms = argc > 2 ? std::atol(argv[2]) : 10'000;
    if (rounds < 1 || terms < 1) {
        std::fprintf(stderr, "usage: bench_fairness [rounds [terms]]\n");
        return 2;
    }
    const std::vector<std::uint8_t> raceWinners = laneShares(rounds);
    drawShares(rounds, raceWinners);
    termShares(terms, raceWinners);
    return 0;
}
