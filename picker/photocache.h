#pragma once
// Participants' photos, decoded once at the size they are shown and kept.
// Phone photos (12 megapixels and more) take far too long to decode on every
// reel tick, so each file is decoded at display size, in the background as
// soon as the window opens, and re-read only when its size or modification
// time changes on disk. A missing or undecodable file gives a placeholder
// card with the person's name, so a reel never stops for a bad photo.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>

namespace picker {

class PhotoCache : public QObject {
    Q_OBJECT
public:
    explicit PhotoCache(QObject* parent = nullptr);
    ~PhotoCache() override;

    // Starts decoding these photo paths (as written in the roster) at `size`
    // pixels in the background.
    void preload(const QStringList& paths, QSize size);

    // The photo at `size` pixels: from the cache when the file is unchanged,
    // otherwise decoded now. `name` goes on the placeholder card.
    QImage photo(const QString& path, const QString& name, QSize size);

    // Decodes started so far in this process (past the header check), in the
    // background or not; lets tests and the benchmark see that a cached photo
    // is not decoded again and that an oversized one is never decoded.
    static int decodesStarted();

signals:
    // Every photo given to preload() is decoded.
    void preloaded();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace picker
