#include "randomsource.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace picker {

namespace {

std::uint64_t clockNanoseconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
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

// The top 53 bits of a draw as a double's mantissa: multiples of 2^-53 in
// [0, 1), never 1.0.
double unitInterval(std::uint64_t draw) { return static_cast<double>(draw >> 11) * 0x1.0p-53; }

}  // namespace

int RandomSource::below(int n) { return std::clamp(static_cast<int>(std::floor(n * uniform())), 0, n - 1); }

ClockMixedRandom::ClockMixedRandom() : m_clock(clockNanoseconds)
{
    std::random_device device;
    const std::uint64_t now = clockNanoseconds();
    std::seed_seq seeds{
        device(), device(), device(), device(), static_cast<unsigned>(now), static_cast<unsigned>(now >> 32)};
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

double ClockMixedRandom::uniform() { return unitInterval(m_engine()); }

double SeededRandom::uniform() { return unitInterval(m_engine()); }

}  // namespace picker
