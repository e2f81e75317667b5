#pragma once
// Participants' photos, decoded once at the size they are shown and kept.
// Phone photos (12 megapixels and more) take far too long to decode on every
// reel tick, so each file is decoded at display size, in the background as
// soon as the window opens, and again in the background when its size or
// modification time changes on disk; with keepOnDisk(), a start after this
// one takes them from the user's cache folder instead. One cache serves the
// whole run, every game window in turn, so "もういちど" shows at once what a
// round before decoded. A missing or undecodable file gives a
// placeholder card with the person's name, so a reel never stops for a bad
// photo; so does a photo the decoder refuses (photodecoder.h).

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

namespace picker {

class PhotoDecoder;

// How a row without a photo shows its name card: seen whole (a reel, the
// winner's frame), or only through the helmet's face opening in the race.
enum class NameCardView { Whole, HelmetOpening };

// How photos preloaded are decoded: all at once, on as many threads as
// there are cores (the reels, needed now), or one after the other, for
// photos not needed for a while (the winner's frame, during the race):
// three 12-megapixel photos decoded at once for the frame at 200 % hold
// some 45 MB meanwhile.
enum class Decodes { AtOnce, OneAfterAnother };

class PhotoCache : public QObject {
    Q_OBJECT
public:
    // Decodes through `decoder`, which outlives the cache. Photo paths
    // written relative to a folder are found in `folder`.
    explicit PhotoCache(PhotoDecoder& decoder, QString folder = {}, QObject* parent = nullptr);
    ~PhotoCache() override;

    // Relative photo paths are found in `folder` from now on (the class in
    // play). What is decoded stays, by its file: a class switched to and
    // back decodes nothing anew.
    void setFolder(const QString& folder);

    // Keeps what is decoded in `cacheFolder` too (photodiskcache.h), and
    // takes from there what a run before kept; called before any photo is
    // asked for. Without it nothing outlasts the cache.
    void keepOnDisk(const QString& cacheFolder);

    // Starts decoding these photo paths (as written in the roster) at `size`
    // pixels in the background.
    void preload(const QStringList& paths, QSize size, Decodes decodes = Decodes::AtOnce);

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
    // its older picture is given until the new one is ready. A row without
    // a photo (an empty path) has its name card laid out for `view`.
    std::optional<QImage> photoIfReady(const QString& path, const QString& name, QSize size,
                                       NameCardView view = NameCardView::Whole);

    // What the decoded pictures kept, and those being decoded, may hold at
    // most: the 41 reel photos at 200 % (560 x 560 pixels, 49 MiB) and four
    // winners' frames (960 x 960, 3.5 MiB each). Each race decodes its three
    // drivers' frames; those of the races before go as these are queued,
    // read again (from the cache folder, in a few milliseconds, during the
    // race) if they win again.
    static constexpr qint64 kMaxKeptBytes = qint64(64) << 20;

    // The bytes of the pictures kept now (not those being decoded).
    qint64 keptBytes() const;

    // What stands in for a photo still being decoded: a grey card with the
    // name and three dots, unlike the placeholder of a missing photo.
    QImage loadingCard(const QString& name, QSize size);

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
