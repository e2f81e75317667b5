#include "photocache.h"

#include "app/datapath.h"
#include "picker/roundsetup.h"
#include "picker/decodecost.h"
#include "picker/photocards.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRunnable>
#include <QScopeGuard>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace picker {

namespace {

// Decoders that scale while decoding (JPEG, PNG) mostly hold a reduced picture,
// so they may take a far larger file than those that decode at full size
// first. These caps refuse at a glance; the decode budget then bounds the rest.
constexpr qint64 kMaxScaledDecodePixels = 100'000'000;
constexpr qint64 kMaxFullDecodePixels = 40'000'000;  // 160 MB at 4 bytes a pixel
// Qt's own guard on any one picture a reader allocates, in MiB: no single
// picture may take more than all decodes together.
constexpr int kQtAllocationLimitMiB = int(PhotoCache::kDecodeBudgetBytes >> 20);
// glibc keeps freed blocks of up to 32 MB in each thread's arena for reuse, so
// a decoder thread would stay resident at its largest decode's size long after
// it. Blocks from this size up go back to the system when freed, so that the
// budget bounds resident memory, not only what is in use.
constexpr int kReturnedBlockBytes = 1 << 20;

// A missing photo is looked for again at most this often: the case-insensitive
// search lists its folder, which takes milliseconds in a folder of thousands.
constexpr qint64 kMissingRetryMs = 2000;

// Every participant at two display sizes (the reel and one other) at once.
constexpr int kMaxEntries = 2 * kMaxParticipants;

// Loading cards kept for reuse: the same few names come round on three
// reels in the first lap, and a card for each of 41 names at 200% would
// hold 50 MB for a second's use.
constexpr qint64 kLoadingCardBytes = qint64(16) << 20;

std::atomic<int> g_decodesStarted{0};

// How long one decode may read its file before it is given up and the photo
// gets the placeholder card, in milliseconds; a 12-megapixel JPEG takes
// ~200 ms at full size on a slow machine.
std::atomic<qint64> g_decodeTimeLimitMs{5000};

// The photo's file, which stops giving bytes once the decode has had its
// time: every decoder then ends as it does on a cut-off file, and what it
// made of the part it read is not shown.
class TimedFile : public QFile {
public:
    using QFile::QFile;

    void startClock()
    {
        m_limitMs = g_decodeTimeLimitMs.load();
        m_clock.start();
    }
    bool ranOut() const { return m_ranOut; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        m_ranOut = m_ranOut || (m_clock.isValid() && m_clock.elapsed() >= m_limitMs);
        return m_ranOut ? -1 : QFile::readData(data, maxSize);
    }

private:
    QElapsedTimer m_clock;
    qint64 m_limitMs = 0;
    bool m_ranOut = false;
};

// The test hold on background decodes, shared by every cache.
std::mutex g_holdMutex;
std::condition_variable g_holdChanged;
bool g_held = false;

// What the decodes running hold, by their estimates, across every cache and
// thread: a decode starts only when it fits beside those running.
class DecodeBudget {
public:
    // Waits until `bytes` fit, unless `abandon` is set first; true once they are taken.
    bool take(qint64 bytes, const std::atomic<bool>& abandon)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] {
            return abandon.load() || m_takenBytes + bytes <= PhotoCache::kDecodeBudgetBytes;
        });
        if (abandon.load())
            return false;
        m_takenBytes += bytes;
        return true;
    }

    void give(qint64 bytes)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_takenBytes -= bytes;
        }
        m_changed.notify_all();
    }

    // For a waiter's `abandon` just set: under the lock, so the wake-up is not missed.
    void wakeAll()
    {
        { const std::lock_guard lock(m_mutex); }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_takenBytes = 0;
};

DecodeBudget g_budget;

// What tells a changed file: a replaced photo almost always differs in one.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;           // bytes
    qint64 modifiedMs = 0;     // ms since the epoch
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& file)
{
    if (file.isEmpty())
        return {};
    const QFileInfo info(file);
    if (!info.isFile())
        return {};
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch()};
}

// The picture stretched to `size`, as a picture box stretches it; null when the
// file is missing, undecodable or too large to decode safely. Waits for room in
// the decode budget unless `abandon` is set first.
QImage decodePhoto(const QString& file, QSize size, const std::atomic<bool>& abandon)
{
    const QByteArray format = PhotoCache::photoFormat(file);
    if (format.isEmpty())
        return {};
    // Unbuffered, so that every read of the decoder sees the clock.
    TimedFile device(file);
    if (!device.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    // Phone photos are stored sideways with an orientation tag.
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return {};
    const qint64 pixels = qint64(stored.width()) * stored.height();
    const bool scalesWhileDecoding = reader.supportsOption(QImageIOHandler::ScaledSize);
    if (pixels > (scalesWhileDecoding ? kMaxScaledDecodePixels : kMaxFullDecodePixels))
        return {};
    const bool quarterTurn = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize requested = quarterTurn ? size.transposed() : size;
    const qint64 cost = decodeCostBytes(reader, file, stored, requested);
    if (cost > PhotoCache::kDecodeBudgetBytes || !g_budget.take(cost, abandon))
        return {};
    const auto giveBack = qScopeGuard([cost] { g_budget.give(cost); });
    reader.setScaledSize(requested);
    ++g_decodesStarted;
    device.startClock();
    QImage image = reader.read();
    if (image.isNull() || device.ranOut())
        return {};
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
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
    FileStamp stamp;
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

    void decode(const std::atomic<bool>& abandon)
    {
        // The stamp is taken first so that a change during decoding shows next time.
        FileStamp before = stampOf(key.text);
        QImage decoded = before.exists ? decodePhoto(key.text, key.size, abandon) : QImage();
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
    FileStamp stamp;
    QImage image;  // null: show the placeholder
    QString placeholderName;
    QImage placeholder;
    std::shared_ptr<Job> job;  // while a background decode is queued or running
    QStringList askedAs;       // paths as given, told by photoReady() when the job ends
    quint64 lastUse = 0;
};

}  // namespace

struct PhotoCache::Private {
    PhotoCache* q;
    QString folder;
    QThreadPool pool;
    QHash<Key, Entry> entries;
    quint64 useClock = 0;
    int pendingJobs = 0;
    std::atomic<bool> closing{false};  // queued decodes are dropped
    QHash<Key, QImage> loadingCards;

    struct Resolution {
        QString file;
        qint64 atMs = 0;  // on `clock`
    };
    QHash<QString, Resolution> resolutions;  // by the path as the roster holds it
    QElapsedTimer clock;

    QString resolve(const QString& path)
    {
        const qint64 now = clock.elapsed();
        const auto it = resolutions.constFind(path);
        if (it != resolutions.cend() &&
            (now - it->atMs < kMissingRetryMs || QFileInfo::exists(it->file)))
            return it->file;
        const QString file = app::resolveDataPath(path, folder);
        resolutions.insert(path, {file, now});
        return file;
    }

    void queue(const Key& key, const QString& path);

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
        if (--pendingJobs == 0)
            QMetaObject::invokeMethod(q, &PhotoCache::preloaded, Qt::QueuedConnection);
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

    // Drops the least recently shown entries beyond the bound; entries still
    // being decoded stay until they are collected.
    void evict()
    {
        while (entries.size() > kMaxEntries) {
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

namespace {

class DecodeTask : public QRunnable {
public:
    DecodeTask(PhotoCache* cache, const std::atomic<bool>& closing,
               std::function<void(std::shared_ptr<Job>)> done, std::shared_ptr<Job> job)
        : m_cache(cache), m_closing(closing), m_done(std::move(done)), m_job(std::move(job))
    {
    }

    void run() override
    {
        {
            std::unique_lock lock(g_holdMutex);
            g_holdChanged.wait(lock, [this] { return !g_held || m_closing.load(); });
        }
        if (m_closing.load() || !m_job->claim())
            return;
        m_job->decode(m_closing);
        // The cache waits for its pool before it goes, so it outlives this call.
        QMetaObject::invokeMethod(m_cache, [done = m_done, job = m_job] { done(job); },
                                  Qt::QueuedConnection);
    }

private:
    PhotoCache* m_cache;
    const std::atomic<bool>& m_closing;
    std::function<void(std::shared_ptr<Job>)> m_done;
    std::shared_ptr<Job> m_job;
};

}  // namespace

void PhotoCache::Private::queue(const Key& key, const QString& path)
{
    auto job = std::make_shared<Job>();
    job->key = key;
    Entry& entry = entries[key];
    entry.job = job;
    entry.askedAs = {path};
    entry.lastUse = ++useClock;
    ++pendingJobs;
    pool.start(new DecodeTask(
        q, closing, [this](std::shared_ptr<Job> done) { jobDone(done); }, job));
}

PhotoCache::PhotoCache(QString folder, QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->folder = std::move(folder);
    d->clock.start();
    // Zero would lift Qt's guard against images that claim absurd sizes.
    const int limit = QImageReader::allocationLimit();
    if (limit == 0 || limit > kQtAllocationLimitMiB)
        QImageReader::setAllocationLimit(kQtAllocationLimitMiB);
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kReturnedBlockBytes);
#endif
}

PhotoCache::~PhotoCache()
{
    {
        // Under the lock, so that a held task cannot miss the wake-up.
        const std::lock_guard lock(g_holdMutex);
        d->closing = true;
    }
    g_holdChanged.notify_all();
    g_budget.wakeAll();
    d->pool.clear();
    d->pool.waitForDone();
}

int PhotoCache::decodesStarted() { return g_decodesStarted.load(); }

QByteArray PhotoCache::photoFormat(const QString& file)
{
    // Photos are raster pictures, whatever their names say. A vector or page
    // format (an SVG, a PDF or a TIFF named .jpg) could take any time to
    // render, and is never read as one: readers are held to the format the
    // content shows, and only these are accepted.
    static const QByteArrayList kPhotoFormats = {"jpeg", "png", "bmp", "gif"};
    const QByteArray format = QImageReader::imageFormat(file);
    return kPhotoFormats.contains(format) ? format : QByteArray();
}

void PhotoCache::setDecodeTimeLimit(std::chrono::milliseconds limit)
{
    g_decodeTimeLimitMs = limit.count();
}

void PhotoCache::holdBackgroundDecodes(bool held)
{
    {
        const std::lock_guard lock(g_holdMutex);
        g_held = held;
    }
    g_holdChanged.notify_all();
}

void PhotoCache::preload(const QStringList& paths, QSize size)
{
    if (size.isEmpty())
        return;
    int queued = 0;
    for (const QString& path : paths) {
        const Key key{d->resolve(path), size};
        const auto it = d->entries.find(key);
        if (it == d->entries.end()) {
            d->queue(key, path);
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
    const Key key{d->resolve(path), size};
    Entry& entry = d->entries[key];
    entry.lastUse = ++d->useClock;

    if (entry.job) {
        if (entry.job->claim())
            entry.job->decode(d->closing);
        else
            entry.job->waitUntilDone();
        d->collect(entry);
    }
    const FileStamp now = stampOf(key.text);
    if (!entry.decoded || now != entry.stamp) {
        entry.decoded = true;
        entry.stamp = now;
        entry.image = now.exists ? decodePhoto(key.text, key.size, d->closing) : QImage();
    }
    const QImage picture = d->shown(entry, key, name);
    d->evict();
    return picture;
}

std::optional<QImage> PhotoCache::photoIfReady(const QString& path, const QString& name, QSize size)
{
    if (size.isEmpty())
        return QImage();
    const Key key{d->resolve(path), size};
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
        const FileStamp now = stampOf(key.text);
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

QImage PhotoCache::loadingCard(const QString& name, QSize size)
{
    if (size.isEmpty())
        return {};
    const Key card{name, size};
    const auto it = d->loadingCards.constFind(card);
    if (it != d->loadingCards.cend())
        return *it;
    const qint64 cardBytes = qint64(size.width()) * size.height() * 4;
    if ((d->loadingCards.size() + 1) * cardBytes > kLoadingCardBytes)
        d->loadingCards.clear();
    return *d->loadingCards.insert(card, paintLoadingCard(name, size));
}

}  // namespace picker
