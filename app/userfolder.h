#pragma once
// Started from the desktop menu, the game has no working folder of its own
// choosing, so it uses the user's data folder for the game, which holds one
// folder per class (classfolders.h). A class's folder is filled from the
// installed data when it is made; its roster store is never replaced, and its
// data folder "hito" is refreshed when an update brings new music or pictures.

#include <QString>

namespace app {

// The installed data folder: <prefix>/share/erabota beside <prefix>/bin.
QString installedDataFolder();

// The user's own folder for the game (XDG data directory).
QString userDataFolder();

// Makes `folder` (a class's folder) ready to run in from `installed`. Returns false with a
// message in `error` when it cannot.
bool prepareUserFolder(const QString& folder, const QString& installed, QString* error);

}  // namespace app
