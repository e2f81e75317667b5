#pragma once
// The game's own data files, written by the erabota-makedata tool into a
// working folder. Each returns false after printing why on standard error.

#include <QString>
#include <QStringList>

namespace data {

// "erabota2006.mdb" with its tables and no records; never replaces a file.
bool writeEmptyStore(const QString& path);

// hito\oto1.mid (reels) and hito\oto2.mid (race), composed here.
bool writeReelMusic(const QString& path);
bool writeRaceMusic(const QString& path);

// hito\goal.WAV, the finish fanfare, synthesised here.
bool writeGoalSound(const QString& path);

// hito\haikei.jpg, the race track, at twice the game window's design size
// (2032 × 1468 pixels). Its lettering needs the GUI application object.
bool writeRaceBackground(const QString& path);

// A demo roster in `folder`: six sample people with drawn portraits in
// photos/ and a store holding them. Does nothing when a store is there.
// Each file written is added to `written`, relative to `folder`.
bool writeDemoRoster(const QString& folder, QStringList* written);

// `bytes` as the whole of the file `path`, which it replaces; false after a
// line on standard error. The makers above write through it.
bool writeWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace data
