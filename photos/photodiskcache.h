#pragma once
// Photos decoded at the size they are shown, kept on disk between runs, so
// that a second start with the same class shows them on the reels at once
// instead of decoding 41 phone photos again. An entry is only ever a hint:
// it is used only when it records the very photo asked for (its path, its
// size in bytes and its modification time) at the very display size, holds
// exactly the pixels that size needs and passes its checksum; anything else
// (damaged, cut short, another photo's entry put in its place) is ignored,
// the photo is decoded, and the entry is written again.
//
// The entries are pictures of children: the folder is the user's own
// (rwx------), and it never holds more than one class's photos at two
// display sizes; the entry used longest ago goes first.

#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include "round/roundsetup.h"

namespace picker {

// Photos kept at once, in memory and on disk: every participant at two
// display sizes (the reel and one other).
constexpr int kMaxKeptPhotos = 2 * kMaxParticipants;

// What tells a changed file: a replaced photo almost always differs in one.
struct PhotoStamp {
    bool exists = false;
    qint64 size = 0;        // bytes
    qint64 modifiedMs = 0;  // ms since the epoch
    bool operator==(const PhotoStamp&) const = default;
};

PhotoStamp photoStampOf(const QString& file);

class PhotoDiskCache {
public:
    // Keeps its entries in `folder`, made (for this user only) when missing.
    explicit PhotoDiskCache(QString folder);

    // The user's cache folder for the game: $XDG_CACHE_HOME/erabota, else
    // ~/.cache/erabota.
    static QString userFolder();

    // The photo `file` (an absolute path) at `size` pixels when an entry
    // kept for it with this `stamp` is sound; null otherwise.
    QImage read(const QString& file, const PhotoStamp& stamp, QSize size) const;

    // Waits for the entries still being written.
    ~PhotoDiskCache();

    // Keeps `image`, the photo `file` with `stamp` decoded at `size`, and
    // drops the entries beyond kMaxKeptPhotos: on a thread of its own, one
    // entry after the other, since each waits for the disk (fsync) and the
    // picture can be shown meanwhile. A failed write leaves no entry.
    void write(const QString& file, const PhotoStamp& stamp, QSize size, const QImage& image);

private:
    QString entryPath(const QString& file, QSize size) const;
    void writeNow(const QString& file, const PhotoStamp& stamp, QSize size, const QImage& image);
    void evict();

    const QString m_folder;
    QThreadPool m_writes;  // one thread
};

}  // namespace picker
