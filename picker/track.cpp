#include "track.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace picker {

namespace {

constexpr int kMaxStepTwips = 50;

std::uint64_t clockNanoseconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// SplitMix64's finaliser: spreads every bit of the clock over the result, so
// a clock that only ticks in microseconds still varies the low bits.
std::uint64_t mixBits(std::uint64_t x)
{
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Int(n × r) for r in [0, 1), kept within 0..n−1 even if a source returns
// exactly 1.0 or a value outside its range.
int scaledDraw(double r, int n)
{
    return std::clamp(static_cast<int>(std::floor(n * r)), 0, n - 1);
}

}  // namespace

ClockMixedRandom::ClockMixedRandom() : m_clock(clockNanoseconds)
{
    std::random_device device;
    const std::uint64_t now = clockNanoseconds();
    std::seed_seq seeds{device(), device(), device(), device(),
                        static_cast<unsigned>(now), static_cast<unsigned>(now >> 32)};
    m_engine.seed(seeds);
}

ClockMixedRandom::ClockMixedRandom(std::uint64_t seed, Clock clock) : m_engine(seed), m_clock(clock) {}

void ClockMixedRandom::mixClock()
{
    // Skipping a clock-dependent number of draws (0..63) makes each tick's
    // outcome depend on when it fires, while the well-seeded state carries on:
    // the clock perturbs the sequence but never replaces it.
    m_engine.discard(mixBits(m_clock()) & 63);
}

double ClockMixedRandom::uniform()
{
    // The top 53 bits as a double's mantissa: multiples of 2^-53 in [0, 1),
    // never 1.0.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

Track::Track()
{
    for (int lane = 0; lane < kLaneCount; ++lane)
        m_lanes[lane] = {kReelPhotoLeftTwips[lane], kCarLeftTwips[lane], kHelmetLeftTwips[lane]};
}

void Track::placeAtStart()
{
    // The cars keep their places.
    for (LanePositions& lane : m_lanes) {
        lane.photo = kStartLeftTwips;
        lane.helmet = kStartLeftTwips;
    }
}

Track::RaceStep Track::raceTick(RandomSource& random)
{
    random.mixClock();
    const int lane = scaledDraw(random.uniform(), kLaneCount);
    const int distance = scaledDraw(random.uniform(), kMaxStepTwips) + 1;
    m_kei = static_cast<std::int16_t>(distance);

    LanePositions& moved = m_lanes[lane];
    moved.photo -= distance;
    moved.car -= distance;
    moved.helmet -= distance;

    const bool crossed = std::any_of(m_lanes.begin(), m_lanes.end(), [](const LanePositions& l) {
        return l.car < kFinishLineTwips;
    });
    return {lane, distance, crossed};
}

Track::FinishStep Track::finishTick()
{
    FinishStep step;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        LanePositions& l = m_lanes[lane];
        if (l.car < kFinishLineTwips) {
            l.car -= kRunOutStepTwips;
            l.helmet -= kRunOutStepTwips;
            l.photo -= kRunOutStepTwips;
            step.movedLane = lane;
            break;
        }
    }
    for (int lane = 0; lane < kLaneCount; ++lane) {
        if (m_lanes[lane].car < kEdgeTwips) {
            step.winner = lane;
            break;
        }
    }
    return step;
}

}  // namespace picker
