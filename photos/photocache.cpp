#include "photocache.h"

#include "app/datapath.h"
#include "app/freedmemory.h"
#include "photos/photocards.h"
#include "photos/photodecoder.h"
#include "photos/photodiskcache.h"
#include "round/roundsetup.h"

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace picker {

namespace {

// Loading cards kept for reuse: the same few names come round on three
// reels in the first lap, and a card for each of 41 names at 200% would
// hold 50 MB for a second's use.
constexpr qint64 kLoadingCardBytes = qint64(16) << 20;
constexpr qint64 kPixelBytes = 4;  // both formats the decoder gives

// The photo `file` with `stamp` at `size`: as kept on `disk` (when there is
// one), else decoded and then kept there.
QImage loadPhoto(PhotoDecoder& decoder, PhotoDiskCache* disk, const QString& file, const PhotoStamp& stamp, QSize size,
                 const std::atomic<bool>& abandon)
{
    if (!stamp.exists)
        return {};
    if (disk) {
        QImage kept = disk->read(file, stamp, size);
        if (!kept.isNull())
            return kept;
    }
    QImage decoded = decoder.decode(file, size, abandon);
    if (disk && !decoded.isNull() && !abandon)
        disk->write(file, stamp, size, decoded);
    return decoded;
}

// A picture at a size: a photo by its resolved file, or a card by its name.
struct Key {
    QString text;
    QSize size;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.size.width(), key.size.height());
}

// One background decode. Whoever claims it first, a pool thread or the UI
// thread asking for this very photo, decodes it; the other waits or skips.
struct Job {
    Key key;
    std::mutex mutex;
    std::condition_variable finished;
    enum class State { Queued, Decoding, Done } state = State::Queued;
    PhotoStamp stamp;
    QImage image;

    bool done()
    {
        const std::lock_guard lock(mutex);
        return state == State::Done;
    }

    bool claim()
    {
        const std::lock_guard lock(mutex);
        if (state != State::Queued)
            return false;
        state = State::Decoding;
        return true;
    }

    void decode(PhotoDecoder& decoder, PhotoDiskCache* disk, const std::atomic<bool>& abandon)
    {
        // The stamp is taken first so that a change during decoding shows next time.
        PhotoStamp before = photoStampOf(key.text);
        QImage decoded = loadPhoto(decoder, disk, key.text, before, key.size, abandon);
        {
            const std::lock_guard lock(mutex);
            stamp = before;
            image = std::move(decoded);
            state = State::Done;
        }
        finished.notify_all();
    }

    void waitUntilDone()
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return state == State::Done; });
    }
};

struct Entry {
    bool decoded = false;
    PhotoStamp stamp;
    QImage image;  // null: show the placeholder
    QString placeholderName;
    QImage placeholder;
    std::shared_ptr<Job> job;  // while a background decode is queued or running
    QStringList askedAs;       // paths as given, told by photoReady() when the job ends
    quint64 lastUse = 0;
};

}  // namespace

struct PhotoCache::Private {
    Private(PhotoCache* cache, PhotoDecoder& decoder, QString folder)
        : q(cache), decoder(decoder), folder(folder), paths(std::move(folder))
    {
    }

    PhotoCache* q;
    PhotoDecoder& decoder;
    QString folder;
    app::DataPaths paths;                  // the files of the paths asked for, in `folder`
    std::unique_ptr<PhotoDiskCache> disk;  // none: nothing kept between runs
    QThreadPool pool;
    QThreadPool onePool;  // one thread: Decodes::OneAfterAnother
    QHash<Key, Entry> entries;
    quint64 useClock = 0;
    int pendingJobs = 0;
    std::atomic<bool> closing{false};  // queued decodes are dropped
    QHash<Key, QImage> loadingCards;
    QHash<Key, QImage> nameCards;        // by name and size: a row without a photo
    QHash<Key, QImage> helmetNameCards;  // the same, laid out for the helmet's face opening

    // A card from `cards` by name, painted by `paint` the first time; all of
    // them are dropped together once they would pass kLoadingCardBytes.
    QImage card(QHash<Key, QImage>& cards, const QString& name, QSize size, QImage (*paint)(const QString&, QSize))
    {
        const Key key{name, size};
        const auto it = cards.constFind(key);
        if (it != cards.cend())
            return *it;
        const qint64 cardBytes = qint64(size.width()) * size.height() * 4;
        if ((cards.size() + 1) * cardBytes > kLoadingCardBytes)
            cards.clear();
        return *cards.insert(key, paint(name, size));
    }

    void queue(const Key& key, const QString& path, Decodes decodes = Decodes::AtOnce);

    // Moves a finished job's picture into its entry, once.
    void collect(Entry& entry)
    {
        entry.decoded = true;
        entry.stamp = entry.job->stamp;
        entry.image = std::move(entry.job->image);
        // Queued: a slot may ask for photos, which must not happen while the
        // caller still holds an entry of the table.
        for (const QString& path : std::as_const(entry.askedAs)) {
            QMetaObject::invokeMethod(
                q, [cache = q, path, size = entry.job->key.size] { emit cache->photoReady(path, size); },
                Qt::QueuedConnection);
        }
        entry.askedAs.clear();
        entry.job.reset();
        if (--pendingJobs == 0) {
            QMetaObject::invokeMethod(q, &PhotoCache::preloaded, Qt::QueuedConnection);
            pool.start(&app::giveBackFreedMemory);
        }
    }

    // The entry's picture, or its placeholder card when it has none.
    QImage shown(Entry& entry, const Key& key, const QString& name)
    {
        if (!entry.image.isNull())
            return entry.image;
        if (entry.placeholder.isNull() || entry.placeholderName != name) {
            entry.placeholder = paintPlaceholderCard(name, key.size);
            entry.placeholderName = name;
        }
        return entry.placeholder;
    }

    void jobDone(const std::shared_ptr<Job>& job)
    {
        const auto it = entries.find(job->key);
        if (it != entries.end() && it->job == job)
            collect(*it);
    }

    // The largest decoded picture of the same file at another size; a
    // finished decode of it counts even before its signal has come.
    std::optional<QImage> otherSize(const Key& key)
    {
        const Entry* best = nullptr;
        qint64 bestPixels = 0;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it.key().text != key.text || it.key().size == key.size)
                continue;
            if (it->job && it->job->done())
                collect(*it);
            const qint64 pixels = qint64(it.key().size.width()) * it.key().size.height();
            if (it->decoded && !it->image.isNull() && pixels > bestPixels) {
                best = &*it;
                bestPixels = pixels;
            }
        }
        return best ? std::optional<QImage>(best->image) : std::nullopt;
    }

    qint64 keptBytes() const
    {
        qint64 bytes = 0;
        for (const Entry& entry : entries)
            bytes += entry.image.sizeInBytes();
        return bytes;
    }

    // The bytes of the pictures kept and of those being decoded, at the size
    // they will have.
    qint64 boundBytes() const
    {
        qint64 bytes = 0;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            bytes += it->job ? kPixelBytes * it.key().size.width() * it.key().size.height() : it->image.sizeInBytes();
        return bytes;
    }

    // Drops the least recently shown entries beyond the bounds; entries still
    // being decoded stay until they are collected.
    void evict()
    {
        while (entries.size() > kMaxKeptPhotos || boundBytes() > kMaxKeptBytes) {
            auto oldest = entries.end();
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if (!it->job && (oldest == entries.end() || it->lastUse < oldest->lastUse))
                    oldest = it;
            }
            if (oldest == entries.end())
                return;
            entries.erase(oldest);
        }
    }
};

void PhotoCache::Private::queue(const Key& key, const QString& path, Decodes decodes)
{
    auto job = std::make_shared<Job>();
    job->key = key;
    Entry& entry = entries[key];
    entry.job = job;
    entry.askedAs = {path};
    entry.lastUse = ++useClock;
    ++pendingJobs;
    (decodes == Decodes::AtOnce ? pool : onePool).start([this, job] {
        if (!decoder.awaitTurn(closing) || !job->claim())
            return;
        job->decode(decoder, disk.get(), closing);
        // The cache waits for its pool before it goes, so it outlives this call.
        QMetaObject::invokeMethod(
            q, [this, job] { jobDone(job); }, Qt::QueuedConnection);
    });
}

PhotoCache::PhotoCache(PhotoDecoder& decoder, QString folder, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this, decoder, std::move(folder)))
{
    d->onePool.setMaxThreadCount(1);
}

PhotoCache::~PhotoCache()
{
    d->closing = true;
    d->decoder.wakeWaiting();
    for (QThreadPool* pool : {&d->pool, &d->onePool}) {
        pool->clear();
        pool->waitForDone();
    }
}

void PhotoCache::setFolder(const QString& folder)
{
    if (folder == d->folder)
        return;
    d->folder = folder;
    d->paths = app::DataPaths(folder);
}

void PhotoCache::keepOnDisk(const QString& cacheFolder) { d->disk = std::make_unique<PhotoDiskCache>(cacheFolder); }

void PhotoCache::preload(const QStringList& paths, QSize size, Decodes decodes)
{
    if (size.isEmpty())
        return;
    int queued = 0;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;  // a name card: nothing to decode
        const Key key{d->paths.resolve(path), size};
        const auto it = d->entries.find(key);
        if (it == d->entries.end()) {
            d->queue(key, path, decodes);
            ++queued;
        } else if (it->job && !it->askedAs.contains(path)) {
            it->askedAs << path;
        }
    }
    d->evict();
    if (queued == 0 && d->pendingJobs == 0)
        QMetaObject::invokeMethod(this, &PhotoCache::preloaded, Qt::QueuedConnection);
}

QImage PhotoCache::photo(const QString& path, const QString& name, QSize size)
{
    if (size.isEmpty())
        return {};
    // A row without a photo has its name card, with nothing to decode.
    if (path.isEmpty())
        return d->card(d->nameCards, name, size, paintNameCard);
    const Key key{d->paths.resolve(path), size};
    Entry& entry = d->entries[key];
    entry.lastUse = ++d->useClock;

    if (entry.job) {
        if (entry.job->claim())
            entry.job->decode(d->decoder, d->disk.get(), d->closing);
        else
            entry.job->waitUntilDone();
        d->collect(entry);
    }
    const PhotoStamp now = photoStampOf(key.text);
    if (!entry.decoded || now != entry.stamp) {
        entry.decoded = true;
        entry.stamp = now;
        entry.image = loadPhoto(d->decoder, d->disk.get(), key.text, now, key.size, d->closing);
    }
    const QImage picture = d->shown(entry, key, name);
    d->evict();
    return picture;
}

std::optional<QImage> PhotoCache::photoIfReady(const QString& path, const QString& name, QSize size, NameCardView view)
{
    if (size.isEmpty())
        return QImage();
    if (path.isEmpty()) {
        return view == NameCardView::HelmetOpening ? d->card(d->helmetNameCards, name, size, paintHelmetNameCard)
                                                   : d->card(d->nameCards, name, size, paintNameCard);
    }
    const Key key{d->paths.resolve(path), size};
    const auto it = d->entries.find(key);
    if (it == d->entries.end()) {
        d->queue(key, path);
        d->evict();
        return d->otherSize(key);
    }
    Entry& entry = *it;
    entry.lastUse = ++d->useClock;
    if (entry.job && entry.job->done())
        d->collect(entry);
    if (!entry.job) {
        const PhotoStamp now = photoStampOf(key.text);
        if (now != entry.stamp) {
            if (now.exists) {
                // Decoded in the background like any other; the older picture stays till then.
                d->queue(key, path);
            } else {
                entry.stamp = now;
                entry.image = {};
            }
        }
    }
    if (entry.job && !entry.askedAs.contains(path))
        entry.askedAs << path;
    if (!entry.decoded)
        return d->otherSize(key);
    const QImage picture = d->shown(entry, key, name);
    d->evict();
    return picture;
}

qint64 PhotoCache::keptBytes() const { return d->keptBytes(); }

QImage PhotoCache::loadingCard(const QString& name, QSize size)
{
    return size.isEmpty() ? QImage() : d->card(d->loadingCards, name, size, paintLoadingCard);
}

}  // namespace picker
