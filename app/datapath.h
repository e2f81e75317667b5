#pragma once
// Data paths are written the way the game's data folder has always named
// them, with a backslash ("hito\oto1.mid"). This resolves such a path on
// Linux: backslashes separate components, relative paths start at the
// working directory, and where a component does not exist with the exact
// spelling a case-insensitive match in its folder is taken (data copied from
// another system often arrives as "HITO/Oto1.MID").

#include <QString>

namespace app {

// The local path for `path`. When nothing matches, the path with '/'
// separators joined to `baseDir` is returned, so that the caller's own
// open fails and reports it. An empty `path` stays empty.
QString resolveDataPath(const QString& path, const QString& baseDir = {});

}  // namespace app
