#pragma once
// What went wrong with an SQLite file, in words a teacher can act on.

#include <QString>
#include <chrono>

namespace store {

// The cause for SQLite's (extended or primary) result code `code`, or -1 when
// the failure did not come from SQLite, followed by `sqliteText`, SQLite's
// own English text, in brackets for whoever looks it up.
QString sqliteCause(int code, const QString& sqliteText);

// How long a store that another program is writing is waited for before it
// counts as locked, by every store and backup of this process: 2 s unless
// set, as a sync tool's or a backup's write ends well within it. Tests that
// lock a store on purpose set a short wait.
std::chrono::milliseconds busyTimeout();
void setBusyTimeout(std::chrono::milliseconds timeout);

}  // namespace store
