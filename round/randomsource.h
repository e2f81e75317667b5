#pragma once
// Chance for the reels and the race, passed in so that tests and the
// benchmarks can use a seeded source (SeededRandom, the one they share).

#include <cstdint>
#include <random>

namespace picker {

// Uniform draws in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Called once at the start of each race tick (the game mixes in the clock).
    virtual void mixClock() {}
    virtual double uniform() = 0;

    // Int(n × r): one of 0..n−1 with equal chance, kept in range even if a
    // source returns exactly 1.0 or a value outside [0, 1).
    int below(int n);
};

// The game's source: one generator seeded well at start, with the clock
// mixed into its state on each tick (never replacing it).
class ClockMixedRandom : public RandomSource {
public:
    ClockMixedRandom();
    void mixClock() override;
    double uniform() override;

    // A fixed seed and a stand-in for the clock (nanoseconds), for tests.
    using Clock = std::uint64_t (*)();
    ClockMixedRandom(std::uint64_t seed, Clock clock);

private:
    std::mt19937_64 m_engine;
    Clock m_clock;
};

// Reproducible draws from a seed alone, for the tests and the benchmarks:
// the game's generator and draws, without the clock.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : m_engine(seed) {}
    void mixClock() override { ++m_clockMixes; }
    double uniform() override;

    // How often a race tick asked for the clock to be mixed in.
    int clockMixes() const { return m_clockMixes; }
    // The generator, for a benchmark's draws of its own.
    std::mt19937_64& engine() { return m_engine; }

private:
    std::mt19937_64 m_engine;
    int m_clockMixes = 0;
};

}  // namespace picker
