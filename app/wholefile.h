#pragma once
// A file the game writes for keeps (the rounds set aside, a CSV export, a
// photo taken in) takes its name only once every byte is on the disk: it is
// written into a new file beside it, each write checked, synced (fsync) and
// closed, and then renamed. A full disk, a pulled stick or a kill on the way
// leaves the file of that name as it was. Qt's buffered writes report a
// full disk only at a flush that QSaveFile does not check, so this goes
// through the system calls themselves.

#include <QByteArray>
#include <QString>

namespace app {

enum class ExistingFile {
    Replace,  // a file at the path is replaced whole (through a link, its target)
    Keep,     // a file at the path is never replaced: nothing is written
};

// Writes `bytes` as the file `path`. False, with `error` saying why in
// words for the user, when it is not written; with ExistingFile::Keep,
// `nameTaken` says whether that was because a file already has the name.
bool writeWholeFile(const QString& path, const QByteArray& bytes, ExistingFile existing, QString* error,
                    bool* nameTaken = nullptr);

// Removes from `folder` the files that writeWholeFile() was writing when it
// was cut off (killed, a power cut): never named, they would stay for good.
// For a folder only this program writes to now (its class is locked).
void removeUnfinishedWrites(const QString& folder);

}  // namespace app
