#pragma once
// Reads a sound data file whole, refusing what may stand in its place in a
// data folder: a named pipe (opening it waits for a writer that never comes),
// a device such as /dev/zero (endless), a folder, or a file too large for a
// sound. Links are followed.

#include <QByteArray>
#include <QString>

namespace sound {

// Reads the regular file at `path` (local, UTF-8) into `bytes` when it holds
// at most `maxBytes`. Answers an empty string, or why not in a few words for
// a log line. Never waits on a pipe and never reads more than `maxBytes` + 1
// bytes.
QString readSoundFile(const QString& path, qint64 maxBytes, QByteArray* bytes);

}  // namespace sound
