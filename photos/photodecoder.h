#pragma once
// How photos are decoded, for the whole process: only JPEG, PNG, BMP and GIF,
// whatever a file's name says; at most what fits the memory budget across
// every cache and thread at once, a decode waiting until it fits; never one
// whose header claims more pixels than a photo has, nor one that alone would
// not fit; and none that takes longer than its time limit. Made once where
// the program starts, and handed to every photo cache.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace picker {

// A portrait framed as phones and school photographers frame one has its
// eye line this far down its height.
constexpr double kPortraitEyeLine = 0.3;
// Where that eye line falls in the part shown: in the helmet's face opening
// (from 34% to 78% of the helmet's height), above its middle, so that nose,
// mouth and chin are seen through it too.
constexpr double kEyeLineInShownPart = 0.5;

// The part `box` that the reels, the helmets and the winner's frame show of
// a photo scaled to cover it, `cover` (at least as large as `box` both
// ways): centred across and, of a tall photo, placed so that the eye line
// of a portrait falls at kEyeLineInShownPart of its height, as near as the
// photo allows. The take-in dialog offers the same part first.
QRect shownPart(QSize cover, QSize box);

class PhotoDecoder {
public:
    // What the decodes running at once may hold. Beside the game's own
    // ~100 MB this keeps the game under 300 MB resident whatever photos a
    // roster names, and it still admits a 40-megapixel BMP or interlaced PNG,
    // decoded at full size at 4 bytes a pixel.
    static constexpr qint64 kBudgetBytes = qint64(160) << 20;  // 160 MiB

    // Bounds what Qt's image readers and glibc's allocator hold for the
    // process. A decode running longer than `timeLimit` gives up; a
    // 12-megapixel JPEG takes ~200 ms at full size on a slow machine.
    explicit PhotoDecoder(std::chrono::milliseconds timeLimit = std::chrono::seconds(5));

    // The photo in `file` at `size`: scaled to cover it and cut to it, centred
    // across and, of a tall photo, from its upper part (the file is left as
    // it is); null when the file is not a
    // photo, is broken, is too large to decode safely or runs out of time.
    // Waits for room in the budget unless `abandon` is set first.
    QImage decode(const QString& file, QSize size, const std::atomic<bool>& abandon);

    // Background decodes wait here before they start while the decodes are
    // held (for tests, so a photo stays "not yet decoded" as long as needed);
    // false when `abandon` was set meanwhile.
    bool awaitTurn(const std::atomic<bool>& abandon);
    void holdBackgroundDecodes(bool held);

    // Wakes the decodes waiting for their turn or for room, to see their
    // `abandon` just set.
    void wakeWaiting();

    // Decodes started so far (past the header check and the budget), so that
    // tests and the benchmark see a photo not decoded twice and an oversized
    // one never decoded.
    int decodesStarted() const { return m_started.load(); }

    // The format of `file` as its content shows, when it is one a photo may
    // have (JPEG, PNG, BMP, GIF); empty for anything else, whatever its name.
    static QByteArray photoFormat(const QString& file);

private:
    bool takeBudget(qint64 bytes, const std::atomic<bool>& abandon);
    void giveBudget(qint64 bytes);

    const std::chrono::milliseconds m_timeLimit;
    std::atomic<int> m_started{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;  // the budget or the hold
    qint64 m_takenBytes = 0;            // by the decodes running, by their estimates
    bool m_held = false;
};

}  // namespace picker
