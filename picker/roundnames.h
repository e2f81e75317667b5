#pragma once
// Whom the game window shows and the character names: each participant's
// name as the window shows it (with the roster row, "（12番）", when another
// participant has the same name) and as the character says it (the roster's
// reading when it has one), and the character's lines that introduce the
// drivers and name the winner.

#include "announcer/announcer.h"
#include "round/roundsetup.h"

#include <QList>
#include <QString>

#include <array>

namespace picker {

// One line of the character: as its balloon shows it, and as it is said.
struct Announcement {
    QString shown;
    announcer::SpokenText spoken;
};

class RoundNames {
public:
    explicit RoundNames(const ParticipantList& people);

    QString shown(int participant) const;
    // A namesake's row is shown in the balloon, not said.
    announcer::SpokenText spoken(int participant) const;

    // "１ばん、赤い車は、…さんです。" for the drivers of the red, yellow and green cars.
    QList<Announcement> introduction(const std::array<int, 3>& drivers) const;
    // "…さんに、きまりました"
    Announcement winner(int participant) const;

private:
    ParticipantList m_people;
    std::array<QString, kMaxParticipants> m_namesakeMarks;  // "（12番）" of a namesake, else empty
};

}  // namespace picker
