#pragma once
// What went wrong with an SQLite file, in words a teacher can act on.

#include <QString>

namespace roster {

// The cause for SQLite's (extended or primary) result code `code`, or -1 when
// the failure did not come from SQLite, followed by `sqliteText`, SQLite's
// own English text, in brackets for whoever looks it up.
QString sqliteCause(int code, const QString& sqliteText);

}  // namespace roster
