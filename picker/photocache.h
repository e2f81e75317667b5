#pragma once
// Participants' photos, decoded once at the size they are shown and kept.
// Phone photos (12 megapixels and more) take far too long to decode on every
// reel tick, so each file is decoded at display size, in the background as
// soon as the window opens, and again in the background when its size or
// modification time changes on disk. A missing or undecodable file gives a
// placeholder card with the person's name, so a reel never stops for a bad
// photo; so does a file whose content is not JPEG, PNG, BMP or GIF, whatever
// its name. What decoding may hold at once is bounded across every cache and
// thread: a decode waits until it fits, and a photo that alone would not fit
// gets the placeholder card; so does one that takes more than a few seconds
// to decode.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace picker {

class PhotoCache : public QObject {
    Q_OBJECT
public:
    // What the decodes running at once may hold, across every cache and
    // thread. Beside the game's own ~100 MB this keeps the game under 300 MB
    // resident whatever photos a roster names, and it still admits a
    // 40-megapixel BMP or interlaced PNG, decoded at full size at 4 bytes a pixel.
    static constexpr qint64 kDecodeBudgetBytes = qint64(160) << 20;  // 160 MiB

    // Photo paths written relative to a folder are found in `folder`.
    explicit PhotoCache(QString folder = {}, QObject* parent = nullptr);
    ~PhotoCache() override;

    // Starts decoding these photo paths (as written in the roster) at `size`
    // pixels in the background.
    void preload(const QStringList& paths, QSize size);

    // The photo at `size` pixels: from the cache when the file is unchanged,
    // otherwise decoded now, waiting for a background decode of it that is
    // already running and for room in the decode budget. `name` goes on the
    // placeholder card.
    QImage photo(const QString& path, const QString& name, QSize size);

    // The photo (or its placeholder card) when it is decoded, without waiting
    // for the background: nothing while it is queued or being decoded, and a
    // photo never asked for before is queued then. photoReady() follows.
    // Meanwhile the same photo decoded at another size, if there is one (the
    // display size changed), stands in for it.
    // A photo that changed on disk since it was decoded is queued again, and
    // its older picture is given until the new one is ready.
    std::optional<QImage> photoIfReady(const QString& path, const QString& name, QSize size);

    // What stands in for a photo still being decoded: a grey card with the
    // name and three dots, unlike the placeholder of a missing photo.
    QImage loadingCard(const QString& name, QSize size);

    // For tests: while held, background decodes in every cache wait before
    // they start, so a photo stays "not yet decoded" for as long as needed.
    // photo() still decodes a held photo at once on the calling thread.
    static void holdBackgroundDecodes(bool held);

    // Decodes started so far in this process (past the header check and the
    // budget), in the background or not; lets tests and the benchmark see that
    // a cached photo is not decoded again and that an oversized one is never
    // decoded.
    static int decodesStarted();

    // The format of `file` as its content shows, when it is one a photo may
    // have (JPEG, PNG, BMP, GIF); empty for anything else, whatever its name.
    static QByteArray photoFormat(const QString& file);

    // How long one decode may take before the photo gets the placeholder
    // card instead (5 s unless set); for tests.
    static void setDecodeTimeLimit(std::chrono::milliseconds limit);

signals:
    // Every photo queued (by preload() or photoIfReady()) is decoded.
    void preloaded();

    // A background decode of `path` (as preload() or photoIfReady() was given
    // it) at `size` pixels has finished; emitted on the cache's thread.
    void photoReady(const QString& path, QSize size);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace picker
