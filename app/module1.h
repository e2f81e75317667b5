#pragma once
// The state that outlives a window: the people taking part, the folder the
// game started in, the music file the next "open" command opens, and the
// display size both windows are shown at.

#include "app/displaysize.h"

#include <QString>
#include <array>
#include <cstdint>

namespace Module1 {

constexpr int kMaxParticipants = 41;

struct ParticipantList {
    std::array<QString, kMaxParticipants> names;
    std::array<QString, kMaxParticipants> pictures;
    // The reading the character says in place of its guess at the name, in
    // hiragana; empty when the roster gives none.
    std::array<QString, kMaxParticipants> readings;
    std::array<std::int16_t, kMaxParticipants> rows{};  // roster row 0..40 of each entry
    std::array<std::int64_t, kMaxParticipants> persons{};  // lasting number in the store; 0 when unknown
    std::int16_t count = 0;   // entries 0..count-1 are valid
    bool startsCycle = false;  // the round begins a new cycle of fair turns
};

extern ParticipantList Participants;
extern QString startDir;
extern QString midiFile;
extern app::DisplaySize displaySize;  // 100% unless chosen

// Back to the state at process start (all strings empty, count 0, 100%); for tests.
void reset();

}  // namespace Module1
