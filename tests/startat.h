#pragma once
// A random source without chance, for following the reels and the race step
// by step (the seeded one, for whole rounds, is picker::SeededRandom).

#include "round/randomsource.h"

// Every draw is `fraction`: a reel starts that far into the participants
// and a stop request coasts that far round (0, the first person and no
// coast, lets a test follow the photos one by one); a race with it moves one
// lane only, 1 twip a tick.
class StartAt : public picker::RandomSource {
public:
    explicit StartAt(double fraction = 0) : m_fraction(fraction) {}
    double uniform() override { return m_fraction; }

private:
    double m_fraction;
};
