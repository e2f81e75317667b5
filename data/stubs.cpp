// Placeholders until each data file has its maker.
#include "datafiles.h"

namespace data {
bool writeEmptyStore(const QString&) { return true; }
bool writeReelMusic(const QString&) { return true; }
bool writeRaceMusic(const QString&) { return true; }
bool writeGoalSound(const QString&) { return true; }
bool writeRaceBackground(const QString&) { return true; }
}  // namespace data
