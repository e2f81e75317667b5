#pragma once
// Full rosters whose every name and photo path carries a tag, so that a mix
// of two rosters shows: for the tests of the store and for the writer they
// kill in the middle of a save (commitforever.cpp).

#include "store/rosterstore.h"

#include <QString>

inline store::RosterRows taggedRoster(const QString& tag, int count = store::kRosterRows)
{
    store::RosterRows rows;
    for (int i = 0; i < count; ++i) {
        rows.names[i] = tag + QString::number(i + 1);
        rows.pictures[i] = QStringLiteral("/photos/%1/%2.jpg").arg(tag).arg(i + 1);
    }
    return rows;
}

// The same with `reading` for every name.
inline store::RosterRows readRoster(const QString& tag, const QString& reading)
{
    store::RosterRows rows = taggedRoster(tag);
    rows.readings.fill(reading);
    return rows;
}
