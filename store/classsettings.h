#pragma once
// The settings a class keeps in its store, as RosterStore reads and writes
// them: each under its key in the settings table (storeschema.h), as the
// text every version of the game reads. kClassSettings is the one list of
// them: a new setting is a member here and a line there, and the store reads
// and writes it with the rest.

#include "store/storeschema.h"

#include <QString>
#include <cstdint>
#include <tuple>

namespace store {

struct ClassSettings {
    // "当たった人は休む" is ticked: "1" under kFairTurnsSetting; "0", or no
    // key at all, when not.
    bool fairTurns = false;
    // Fair turns count only the rounds after this id (kCycleStartSetting);
    // 0 when they count from the first round kept. Earlier versions wrote it
    // when a cycle began; the rounds now say so themselves.
    std::int64_t cycleStart = 0;
    // "うごきを少なく" is ticked: "1" under kReducedMotionSetting; "0", or no
    // key at all, when not.
    bool reducedMotion = false;
};

// One setting: its key, the member that holds it, and what a store without
// the key reads as (the member's value in ClassSettings{}, checked below).
template <typename Value>
struct ClassSetting {
    const char* key;
    Value ClassSettings::*member;
    Value missing;
    // Written only when it has changed, so that an earlier version's text
    // stays as that version wrote it.
    bool writtenWhenChanged = false;
};

inline constexpr std::tuple kClassSettings{
    ClassSetting<bool>{kFairTurnsSetting, &ClassSettings::fairTurns, false},
    ClassSetting<std::int64_t>{kCycleStartSetting, &ClassSettings::cycleStart, 0, true},
    ClassSetting<bool>{kReducedMotionSetting, &ClassSettings::reducedMotion, false},
};

// Calls `visit` with each entry of kClassSettings in turn.
template <typename Visit>
constexpr void forEachClassSetting(Visit&& visit)
{
    std::apply([&](const auto&... setting) { (visit(setting), ...); }, kClassSettings);
}

static_assert(
    [] {
        bool agree = true;
        forEachClassSetting(
            [&](const auto& setting) { agree = agree && ClassSettings{}.*setting.member == setting.missing; });
        return agree;
    }(),
    "a setting's missing value is its value in ClassSettings{}");

// A setting's text in the store: a tick as "1" or "0", a number in decimal.
inline QString settingText(bool ticked) { return ticked ? QStringLiteral("1") : QStringLiteral("0"); }
inline QString settingText(std::int64_t number) { return QString::number(number); }

// A setting read back from its text; what is not "1" is not ticked, what is
// no number is 0.
inline void readSettingText(const QString& text, bool* ticked) { *ticked = text == u"1"; }
inline void readSettingText(const QString& text, std::int64_t* number) { *number = text.toLongLong(); }

}  // namespace store
