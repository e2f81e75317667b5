// How fair the draw is, measured over the game's own rules: the real Reels
// stopped by a simulated hand, the real Track racing, the real fair turns
// over simulated school terms, the real roster window running a lesson, and
// the real roster export and import. Prints figures; fails nothing.
//
//   bench_fairness [rounds [terms [lessons]]]
//
// rounds (default 1000000): draws per class size, timing and way of
// stopping, and races for the lane shares; a quarter as many for each aimed
// stop. terms (default 10000): school terms of fair turns per absence rate,
// the roster ticked afresh for each round. lessons (default 200): terms of
// the same kind played through the roster window, each day's first round
// started by "これでＯＫ" after ticking and the rest by "もういちど"; five
// times as many lessons of 5 children and 18 rounds.
//
// The hand: presses come a gap apart, the gap normally distributed around
// 0.6 s with the given spread (at least 0.1 s); the reels tick 64 times a
// second. "one by one" starts and stops each reel before the next, as a
// presenter remote does; "all three" starts the three, then stops them.
//
// An aimed stop: the presser knows the roster order and, on each reel that
// does not yet hold the target, times "とまる" to the tick that would paint
// the target next, at least 0.25 s ahead, with a normally distributed
// error of the given spread.
//
// A term: 60 school days of 3 rounds, 35 children, each child absent on a
// day with the given chance, and child 18 away for two weeks (days 21-30).
// A child's wait counts the rounds they were there for, from the start of
// the term or their last win to their next win. The spread of picks is also
// shown among the children there on the term's last two days.
//
// The import round trip: a class of 35 with namesakes (two of the same name
// and reading, two of the same name and no reading), each child having won
// some rounds, exported and read back in the same or another order, with
// the export's ID column or without it.

#include "app/frame.h"
#include "classlist/rostertransfer.h"
#include "data/datafiles.h"
#include "round/reels.h"
#include "round/track.h"
#include "roster/rosterwindow.h"
#include "store/rosterstore.h"
#include "turns/fairturns.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kTicksPerSecond = 64;
constexpr double kMeanGapSeconds = 0.6;
constexpr double kShortestGapSeconds = 0.1;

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
    picker::SeededRandom random(2006);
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

double worstDeviation(const std::vector<long>& counts, double fair)
{
    double worst = 0;
    for (const long c : counts)
        worst = std::max(worst, std::abs(double(c) / fair - 1));
    return worst * 100;
}

// Each person's share of candidates and of wins, as the largest deviation
// from the fair share, relative; and for 10, 35 and 41 people, each ordered
// pair's share of being candidates together (the first on an earlier reel),
// over all the timings and ways of stopping, against the uniform share.
void drawShares(long rounds, const std::vector<std::uint8_t>& raceWinners)
{
    std::printf("\nreels: %ld draws each; largest deviation of a person's share from the fair share "
                "(bound ±5%%)\n",
                rounds);
    std::printf("%4s %7s %-10s %12s %12s %9s\n", "n", "spread", "stopping", "candidates", "wins", "distinct");
    std::vector<std::string> pairLines;
    for (const int n : {3, 4, 10, 35, 41}) {
        const auto people = static_cast<std::size_t>(n);
        std::vector<long> together(people * people);
        long pooled = 0;
        for (const double spread : {0.05, 0.15, 0.5}) {
            for (const Stopping stopping : {Stopping::OneByOne, Stopping::AllThree}) {
                picker::SeededRandom random(std::uint64_t(n) * 1000 + std::uint64_t(spread * 100));
                Hand hand(spread, std::uint64_t(n) * 7 + 1);
                std::vector<long> candidate(people), won(people);
                bool distinct = true;
                for (long r = 0; r < rounds; ++r) {
                    const std::array<int, 3> three = drawThree(n, stopping, hand, random);
                    distinct = distinct && three[0] != three[1] && three[1] != three[2] && three[0] != three[2];
                    for (const int person : three)
                        ++candidate[std::size_t(person)];
                    for (std::size_t a = 0; a < 3; ++a) {
                        for (std::size_t b = a + 1; b < 3; ++b)
                            ++together[std::size_t(three[a]) * people + std::size_t(three[b])];
                    }
                    ++won[std::size_t(three[raceWinners[std::size_t(r) % raceWinners.size()]])];
                }
                pooled += rounds;
                std::printf("%4d %6.2fs %-10s %11.2f%% %11.2f%% %9s\n", n, spread,
                            stopping == Stopping::OneByOne ? "one by one" : "all three",
                            worstDeviation(candidate, 3.0 * double(rounds) / n),
                            worstDeviation(won, double(rounds) / n), distinct ? "yes" : "NO");
            }
        }
        if (n < 10)
            continue;
        // Three ordered pairs a draw, among n (n − 1).
        const double fair = 3.0 * double(pooled) / (double(n) * (n - 1));
        double worst = 0;
        for (std::size_t a = 0; a < people; ++a) {
            for (std::size_t b = 0; b < people; ++b) {
                if (a != b)
                    worst = std::max(worst, std::abs(double(together[a * people + b]) / fair - 1));
            }
        }
        char line[160];
        std::snprintf(line, sizeof line, "%4d %12ld %19.2f%%", n, pooled, worst * 100);
        pairLines.emplace_back(line);
    }
    std::printf("\npairs: largest deviation of an ordered pair's share of being candidates together "
                "from uniform (bound ±5%%)\n%4s %12s %20s\n",
                "n", "draws", "worst pair");
    for (const std::string& line : pairLines)
        std::printf("%s\n", line.c_str());
}

constexpr double kReactionSeconds = 0.25;

// One draw, one reel after another, by a presser who aims each reel that
// does not yet hold `target` at it: watching the reel spin a moment, they
// time "とまる" to just before the tick that would paint the target next,
// at least kReactionSeconds ahead, and miss by `error` seconds.
std::array<int, 3> drawAimed(int count, int target, Hand& hand, std::normal_distribution<double>& error,
                             std::mt19937_64& engine, picker::RandomSource& random)
{
    picker::Reels reels(static_cast<std::int16_t>(count));
    for (int lane = 0; lane < 3; ++lane) {
        reels.click(lane, random);
        spin(reels, hand.gapTicks(), random);
        bool held = false;
        for (int other = 0; other < 3; ++other)
            held = held || (other != lane && reels.hasSpun(other) && reels.kazu(other) == target);
        if (held) {
            spin(reels, hand.gapTicks(), random);
        } else {
            // Tick j from now paints position (kazu + j − 1) mod count.
            const int next = reels.kazu(lane) % count;
            const int reaction = static_cast<int>(std::ceil(kReactionSeconds * kTicksPerSecond));
            int j = reaction + 1;
            while ((next + j - 1) % count != target)
                ++j;
            const double pressAt = double(j) - 0.5 + error(engine) * kTicksPerSecond;
            spin(reels, std::max(0, static_cast<int>(std::floor(pressAt))), random);
        }
        reels.click(lane, random);
        spinUntilStopped(reels, random);
    }
    return {reels.kazu(0), reels.kazu(1), reels.kazu(2)};
}

void aimedShares(long rounds, const std::vector<std::uint8_t>& raceWinners)
{
    std::printf("\naimed stops: %ld draws each; the target's share against the fair share (bound <= 1.10x)\n", rounds);
    std::printf("%4s %8s %12s %12s\n", "n", "spread", "candidate", "wins");
    for (const int n : {10, 35, 41}) {
        for (const double spread : {0.015, 0.030, 0.060}) {
            picker::SeededRandom random(std::uint64_t(n) * 31 + std::uint64_t(spread * 1000));
            Hand hand(0.15, std::uint64_t(n) * 11 + 3);
            std::mt19937_64 engine(std::uint64_t(n) * 13 + std::uint64_t(spread * 1000));
            std::normal_distribution<double> error(0, spread);
            const int target = n / 2;
            long candidate = 0, won = 0;
            for (long r = 0; r < rounds; ++r) {
                const std::array<int, 3> three = drawAimed(n, target, hand, error, engine, random);
                candidate += std::count(three.begin(), three.end(), target);
                won += three[raceWinners[std::size_t(r) % raceWinners.size()]] == target;
            }
            std::printf("%4d %6.0fms %11.3fx %11.3fx\n", n, spread * 1000,
                        double(candidate) / (3.0 * double(rounds) / n), double(won) / (double(rounds) / n));
        }
    }
}

struct TermFigures {
    long terms = 0;
    long spreadAtMostOne = 0;       // terms with max − min picks ≤ 1 among all children
    long spreadAtMostOneThere = 0;  // the same among those there on the last two days
    int worstSpreadPresent = 0;     // the largest max − min among children present every day
    double spreadSum = 0;
    int longestWait = 0;         // rounds present between a child's turns (or from the start)
    long absenteeWithinOne = 0;  // terms the absentee ends within one pick of every other child
    double drawSizeSum = 0;      // people on the reels, at a full class
    long fullClassRounds = 0;
};

constexpr int kClass = 35;

// "子１".."子３５", as the roster keeps typed names: in full-width digits.
QString childName(int child)
{
    QString name = QStringLiteral("子");
    for (const QChar digit : QString::number(child + 1))
        name += QChar(u'０' + digit.digitValue());
    return name;
}
constexpr int kDays = 60;
constexpr int kRoundsPerDay = 3;
constexpr int kAbsentee = 17;  // child 18
constexpr int kAwayFrom = 20, kAwayTo = 29;

// One term's picks as its rounds come, whichever way they are played.
class Term {
public:
    explicit Term(double absence) : m_absent(absence)
    {
        m_alwaysPresent.fill(true);
        m_lastDayAway.fill(-1);
    }

    // Who is there on `day`.
    std::array<bool, kClass> presentOn(int day, std::mt19937_64& engine)
    {
        std::array<bool, kClass> present{};
        for (int child = 0; child < kClass; ++child) {
            const bool away = (child == kAbsentee && day >= kAwayFrom && day <= kAwayTo) || m_absent(engine);
            present[std::size_t(child)] = !away;
            if (away) {
                m_alwaysPresent[std::size_t(child)] = false;
                m_lastDayAway[std::size_t(child)] = day;
            }
        }
        return present;
    }

    // A round among those `present`, with `onReels` people on the reels, won by `winner`.
    void round(const std::array<bool, kClass>& present, int onReels, int winner, TermFigures& figures)
    {
        if (std::count(present.begin(), present.end(), true) == kClass) {
            figures.drawSizeSum += onReels;
            ++figures.fullClassRounds;
        }
        for (int child = 0; child < kClass; ++child)
            m_waiting[std::size_t(child)] += present[std::size_t(child)];
        figures.longestWait = std::max(figures.longestWait, m_waiting[std::size_t(winner)]);
        m_waiting[std::size_t(winner)] = 0;
        ++m_picks[std::size_t(winner)];
    }

    void finish(TermFigures& figures) const
    {
        const auto [least, most] = std::minmax_element(m_picks.begin(), m_picks.end());
        figures.spreadAtMostOne += (*most - *least) <= 1;
        // A child away at the end of the term cannot catch up, whatever the rule.
        int thereLeast = 1 << 30, thereMost = 0, presentLeast = 1 << 30, presentMost = 0;
        for (std::size_t child = 0; child < kClass; ++child) {
            if (m_lastDayAway[child] < kDays - 2) {
                thereLeast = std::min(thereLeast, m_picks[child]);
                thereMost = std::max(thereMost, m_picks[child]);
            }
            if (m_alwaysPresent[child]) {
                presentLeast = std::min(presentLeast, m_picks[child]);
                presentMost = std::max(presentMost, m_picks[child]);
            }
        }
        figures.spreadAtMostOneThere += thereMost - thereLeast <= 1;
        figures.spreadSum += *most - *least;
        if (presentMost >= presentLeast)
            figures.worstSpreadPresent = std::max(figures.worstSpreadPresent, presentMost - presentLeast);
        bool withinOne = true;
        for (std::size_t child = 0; child < kClass; ++child) {
            if (child != kAbsentee)
                withinOne = withinOne && std::abs(m_picks[child] - m_picks[kAbsentee]) <= 1;
        }
        figures.absenteeWithinOne += withinOne;
        ++figures.terms;
    }

private:
    std::bernoulli_distribution m_absent;
    std::array<int, kClass> m_picks{};
    std::array<int, kClass> m_waiting{};  // rounds present since the last pick
    std::array<bool, kClass> m_alwaysPresent;
    std::array<int, kClass> m_lastDayAway;
};

// What plays a term's rounds: the real reels, and the real race's winners
// taken in turn.
struct Play {
    picker::SeededRandom random{99};
    Hand hand{0.15, 5};
    const std::vector<std::uint8_t>& raceWinners;
    std::size_t raceIndex = 0;

    int nextWinningLane() { return raceWinners[raceIndex++ % raceWinners.size()] + 1; }
};

// A term with the roster ticked afresh for each round, the draw made by
// fair turns themselves.
void runTerm(double absence, std::mt19937_64& engine, Play& play, TermFigures& figures)
{
    QList<turns::FairTurns::Member> members;
    for (int child = 0; child < kClass; ++child)
        members.append({child + 1, 0});
    turns::FairTurns turns(members, {});
    Term term(absence);
    std::int64_t roundId = 0;
    for (int day = 0; day < kDays; ++day) {
        const std::array<bool, kClass> present = term.presentOn(day, engine);
        QList<turns::RosterPerson> ticked;
        for (int child = 0; child < kClass; ++child) {
            if (present[std::size_t(child)])
                ticked.append({child, child + 1});
        }
        for (int r = 0; r < kRoundsPerDay; ++r) {
            const turns::FairTurns::Draw draw = turns.draw(ticked);
            std::vector<int> onReels;
            for (const turns::RosterPerson& person : ticked) {
                if (!draw.resting.contains(person.row))
                    onReels.push_back(person.row);
            }
            const std::array<int, 3> three = drawThree(int(onReels.size()), Stopping::OneByOne, play.hand, play.random);
            picker::RoundRecord round;
            round.id = ++roundId;
            round.startsCycle = draw.newCycle;
            for (int lane = 0; lane < 3; ++lane) {
                const int child = onReels[std::size_t(three[std::size_t(lane)])];
                round.candidates[std::size_t(lane)] = {QString(), child, child + 1};
            }
            round.winningLane = play.nextWinningLane();
            turns.apply(round);
            term.round(present, int(onReels.size()), round.winner().row, figures);
        }
    }
    term.finish(figures);
}

// A class of `size` children in a folder of its own, with fair turns on,
// played through the real roster window.
class LessonClass {
public:
    explicit LessonClass(int size)
    {
        if (!m_folder.isValid() || !data::writeEmptyStore(m_folder.filePath(QString::fromUtf8(store::kStoreFileName))))
            throw std::runtime_error("no class folder");
        {
            store::RosterStore store(m_folder.path());
            store::RosterRows rows;
            for (int child = 0; child < size; ++child)
                rows.names[std::size_t(child)] = childName(child);
            if (!store.load() || !store.commit(rows, store::ClassSettings{.fairTurns = true}))
                throw std::runtime_error("no class");
        }
        m_window = std::make_unique<roster::RosterWindow>(m_folder.path(), app::DisplaySize{},
                                                          [this](bool, const picker::RoundSetup& handed,
                                                                 std::unique_ptr<picker::RoundRecorder> recorder,
                                                                 std::function<void()> next) {
                                                              m_setup = handed;
                                                              m_recorder = std::move(recorder);
                                                              m_nextRound = std::move(next);
                                                          });
        m_window->setHandOverPause(0);
    }

    // The teacher ticks who is there, or not.
    void tick(int child, bool present)
    {
        m_window->findChild<QCheckBox*>(QStringLiteral("Check1_%1").arg(child))->setChecked(present);
    }

    struct Round {
        int onReels = 0;
        int winner = 0;  // row
    };
    // "これでＯＫ", a round with the real reels and the next race's winner,
    // kept in the store as the game keeps it, and "もういちど".
    Round play(Play& play)
    {
        m_window->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        if (!m_recorder)
            throw std::runtime_error("no round was started");
        const picker::ParticipantList& list = m_setup.Participants;
        const std::array<int, 3> three = drawThree(list.count, Stopping::OneByOne, play.hand, play.random);
        picker::RoundRecord round;
        round.playedAt = QDateTime::currentDateTime();
        round.startsCycle = list.startsCycle;
        for (std::size_t lane = 0; lane < 3; ++lane) {
            const auto i = std::size_t(three[lane]);
            round.candidates[lane] = {list.names[i], list.rows[i], list.persons[i]};
        }
        round.winningLane = play.nextWinningLane();
        if (!std::exchange(m_recorder, {})->record(round))
            throw std::runtime_error("a round was not kept");
        std::exchange(m_nextRound, {})();  // もういちど
        return {list.count, round.winner().row};
    }

private:
    QTemporaryDir m_folder;
    picker::RoundSetup m_setup;
    std::unique_ptr<picker::RoundRecorder> m_recorder;
    std::function<void()> m_nextRound;
    std::unique_ptr<roster::RosterWindow> m_window;
};

// A term played through the real roster window: each day the teacher ticks
// who is there and presses "これでＯＫ"; after each round "もういちど" brings
// the window back as its own rule has it, and "これでＯＫ" starts the next.
void runLessonTerm(double absence, std::mt19937_64& engine, Play& play, TermFigures& figures)
{
    LessonClass lesson(kClass);
    Term term(absence);
    for (int day = 0; day < kDays; ++day) {
        const std::array<bool, kClass> present = term.presentOn(day, engine);
        for (int child = 0; child < kClass; ++child)
            lesson.tick(child, present[std::size_t(child)]);
        for (int r = 0; r < kRoundsPerDay; ++r) {
            const LessonClass::Round round = lesson.play(play);
            term.round(present, round.onReels, round.winner, figures);
        }
    }
    term.finish(figures);
}

// The lesson a new user tries: 5 children all there, 18 rounds, each after
// the first started from "もういちど". How often every child wins 2 to 5
// times, and how often the most and least picked are at most 2 apart: the
// races stay races, so a child owed a turn may lose many in a row.
void smallLessons(long lessons, const std::vector<std::uint8_t>& raceWinners)
{
    constexpr int kChildren = 5, kRounds = 18;
    Play play{.raceWinners = raceWinners};
    long withinTwoToFive = 0, atMostTwoApart = 0;
    std::array<long, kRounds + 1> leastWins{};
    for (long l = 0; l < lessons; ++l) {
        LessonClass lesson(kChildren);
        for (int child = 0; child < kChildren; ++child)
            lesson.tick(child, true);
        std::array<int, kChildren> wins{};
        for (int r = 0; r < kRounds; ++r)
            ++wins[std::size_t(lesson.play(play).winner)];
        const auto [least, most] = std::minmax_element(wins.begin(), wins.end());
        withinTwoToFive += *least >= 2 && *most <= 5;
        atMostTwoApart += *most - *least <= 2;
        ++leastWins[std::size_t(*least)];
    }
    std::printf("\nlessons of %d children, %d rounds through the roster window: %ld lessons\n", kChildren, kRounds,
                lessons);
    std::printf("  every child wins 2 to 5 times: %.1f%%; most and least picked at most 2 apart: %.1f%%\n",
                100.0 * double(withinTwoToFive) / double(lessons), 100.0 * double(atMostTwoApart) / double(lessons));
    std::printf("  least picked child's wins:");
    for (int w = 0; w < kRounds + 1; ++w) {
        if (leastWins[std::size_t(w)] != 0)
            std::printf(" %d: %.1f%%", w, 100.0 * double(leastWins[std::size_t(w)]) / double(lessons));
    }
    std::printf("\n");
}

using TermRunner = void (*)(double, std::mt19937_64&, Play&, TermFigures&);

void termShares(const char* flow, long terms, TermRunner run, const std::vector<std::uint8_t>& raceWinners)
{
    std::printf("\nfair turns, %s: %ld terms of %d days x %d rounds, %d children, child %d away days %d-%d\n", flow,
                terms, kDays, kRoundsPerDay, kClass, kAbsentee + 1, kAwayFrom + 1, kAwayTo + 1);
    std::printf("%8s %11s %20s %12s %18s %13s %18s %18s\n", "absence", "max-min<=1", "(there at the end)",
                "mean spread", "worst (always in)", "longest wait", "absentee within 1", "draw at 35 ticked");
    for (const double absence : {0.05, 0.10}) {
        std::mt19937_64 engine(std::uint64_t(absence * 1000));
        Play play{.raceWinners = raceWinners};
        TermFigures figures;
        for (long term = 0; term < terms; ++term)
            run(absence, engine, play, figures);
        std::printf("%7.0f%% %10.1f%% %19.1f%% %12.2f %18d %13d %17.1f%% %18.1f\n", absence * 100,
                    100.0 * double(figures.spreadAtMostOne) / double(figures.terms),
                    100.0 * double(figures.spreadAtMostOneThere) / double(figures.terms),
                    figures.spreadSum / double(figures.terms), figures.worstSpreadPresent, figures.longestWait,
                    100.0 * double(figures.absenteeWithinOne) / double(figures.terms),
                    figures.fullClassRounds ? figures.drawSizeSum / double(figures.fullClassRounds) : 0.0);
    }
    // How many terms end with everyone within one pick is shown, not
    // bounded: no rule that leaves the race to chance and cannot know who
    // will be away comes near 85% (88.3% is the ceiling with nobody away).
    std::printf("bounds: always-in worst <= 2; longest wait <= %.1f rounds; draw at 35 ticked >= 10\n", 2.5 * kClass);
}

// The import round trip: every child's wins and turns owed, before the
// export and after the import, compared person by person.
void importRoundTrip()
{
    std::printf("\nimport round trip: %d children, two 佐藤　陽翔 (same reading), two 田中　蓮 (no reading)\n", kClass);
    enum class Order { Same, Reversed, Shuffled, NamesakesInOrder };
    const struct {
        const char* what;
        bool withId;
        Order order;
    } cases[] = {
        {"with ID, the same order", true, Order::Same},
        {"with ID, the lines turned round", true, Order::Reversed},
        {"with ID, shuffled", true, Order::Shuffled},
        {"without ID, the same order", false, Order::Same},
        {"without ID, shuffled, namesakes in order", false, Order::NamesakesInOrder},
    };
    const std::vector<std::vector<int>> namesakes{{3, 17}, {8, 30}};
    std::mt19937_64 engine(35);
    for (const auto& c : cases) {
        QTemporaryDir folder;
        if (!folder.isValid() || !data::writeEmptyStore(folder.filePath(QString::fromUtf8(store::kStoreFileName))))
            throw std::runtime_error("no class folder");
        std::vector<int> wins(kClass);
        std::vector<int> claims(kClass);
        {
            store::RosterStore store(folder.path());
            store::RosterRows rows;
            for (int child = 0; child < kClass; ++child)
                rows.names[std::size_t(child)] = childName(child);
            for (const int row : namesakes[0]) {
                rows.names[std::size_t(row)] = QStringLiteral("佐藤　陽翔");
                rows.readings[std::size_t(row)] = QStringLiteral("さとう　はると");
            }
            for (const int row : namesakes[1])
                rows.names[std::size_t(row)] = QStringLiteral("田中　蓮");
            if (!store.load() || !store.commit(rows))
                throw std::runtime_error("no class");
            bool first = true;
            for (int child = 0; child < kClass; ++child) {
                for (int win = 0; win < child * 7 % 5; ++win) {
                    picker::RoundRecord round;
                    round.playedAt = QDateTime::currentDateTime();
                    round.startsCycle = std::exchange(first, false);
                    round.candidates = {picker::RoundCandidate{rows.names[std::size_t(child)], child,
                                                               store.persons()[std::size_t(child)]},
                                        {QStringLiteral("X"), 38},
                                        {QStringLiteral("Y"), 39}};
                    if (!store.recordRound(round))
                        throw std::runtime_error("no round");
                }
            }
            const turns::FairTurns turns = turns::FairTurns::of(store);
            for (int child = 0; child < kClass; ++child) {
                const std::int64_t person = store.persons()[std::size_t(child)];
                wins[std::size_t(child)] = turns::winsOf(store.rounds(), person).times;
                claims[std::size_t(child)] = turns.claim(person);
            }
        }
        QString said;
        QTextStream out(&said);
        const QString csv = folder.filePath(QStringLiteral("名簿.csv"));
        if (classlist::exportRosterFile(folder.path(), csv, out, out) != 0)
            throw std::runtime_error("no export");
        QFile file(csv);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("no export file");
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        lines.removeLast();  // after the last line end
        // Line i + 1 of the file read back is the person of row order[i].
        std::vector<int> order(kClass);
        std::iota(order.begin(), order.end(), 0);
        if (c.order == Order::Reversed)
            std::reverse(order.begin(), order.end());
        if (c.order == Order::Shuffled || c.order == Order::NamesakesInOrder)
            std::shuffle(order.begin(), order.end(), engine);
        if (c.order == Order::NamesakesInOrder) {
            for (const std::vector<int>& group : namesakes) {
                std::vector<std::size_t> places;
                for (std::size_t i = 0; i < order.size(); ++i) {
                    if (std::find(group.begin(), group.end(), order[i]) != group.end())
                        places.push_back(i);
                }
                for (std::size_t k = 0; k < places.size(); ++k)
                    order[places[k]] = group[k];
            }
        }
        QByteArray read;
        for (int i = 0; i <= kClass; ++i) {
            QByteArray line = lines[i == 0 ? 0 : order[std::size_t(i - 1)] + 1];
            if (!c.withId)
                line = line.left(line.lastIndexOf(',')) + "\r";
            read += line + '\n';
        }
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(read) != read.size())
            throw std::runtime_error("no list file");
        file.close();
        if (classlist::importRosterFile(folder.path(), csv, out, out) != 0)
            throw std::runtime_error(said.toStdString());
        store::RosterStore store(folder.path());
        if (!store.load())
            throw std::runtime_error("no class after the import");
        const turns::FairTurns turns = turns::FairTurns::of(store);
        int kept = 0;
        for (int i = 0; i < kClass; ++i) {
            const std::int64_t person = store.persons()[std::size_t(i)];
            const auto before = std::size_t(order[std::size_t(i)]);
            kept
                += turns::winsOf(store.rounds(), person).times == wins[before] && turns.claim(person) == claims[before];
        }
        std::printf("  %-42s every count kept for %d of %d (bound: all)\n", c.what, kept, kClass);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    const long rounds = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const long terms = argc > 2 ? std::atol(argv[2]) : 10'000;
    const long lessons = argc > 3 ? std::atol(argv[3]) : 200;
    if (rounds < 1 || terms < 1 || lessons < 1) {
        std::fprintf(stderr, "usage: bench_fairness [rounds [terms [lessons]]]\n");
        return 2;
    }
    // Each section's figures as soon as they are worked out: the lessons
    // take minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The roster window without a screen, whose platform warns of each
    // window it cannot raise: only failures are shown, and the window's own
    // messages, if any, on standard error.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication application(argc, argv);
    app::setErrorHandler(
        [](const QString& text, const QString&) { std::fprintf(stderr, "bench_fairness: %s\n", qPrintable(text)); });
    app::setEndHandler([] { throw std::runtime_error("the program would end"); });

    const std::vector<std::uint8_t> raceWinners = laneShares(rounds);
    drawShares(rounds, raceWinners);
    aimedShares(std::max(1L, rounds / 4), raceWinners);
    termShares("the roster ticked for each round", terms, runTerm, raceWinners);
    termShares("lessons through the roster window", lessons, runLessonTerm, raceWinners);
    smallLessons(5 * lessons, raceWinners);
    importRoundTrip();
    return 0;
}
