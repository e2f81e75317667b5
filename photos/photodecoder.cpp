#include "photodecoder.h"

#include "photos/decodecost.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace picker {

namespace {

// Decoders that scale while decoding (JPEG, PNG) mostly hold a reduced picture,
// so they may take a far larger file than those that decode at full size
// first. These caps refuse at a glance; the budget then bounds the rest.
constexpr qint64 kMaxScaledDecodePixels = 100'000'000;
constexpr qint64 kMaxFullDecodePixels = 40'000'000;  // 160 MB at 4 bytes a pixel
// Qt's own guard on any one picture a reader allocates, in MiB: no single
// picture may take more than all decodes together.
constexpr int kQtAllocationLimitMiB = int(PhotoDecoder::kBudgetBytes >> 20);
// glibc keeps freed blocks of up to 32 MB in each thread's arena for reuse, so
// a decoder thread would stay resident at its largest decode's size long after
// it. Blocks from this size up go back to the system when freed, so that the
// budget bounds resident memory, not only what is in use.
constexpr int kReturnedBlockBytes = 1 << 20;

// The photo's file, which stops giving bytes once the decode has had its
// time: every decoder then ends as it does on a cut-off file, and what it
// made of the part it read is not shown.
class TimedFile : public QFile {
public:
    TimedFile(const QString& name, std::chrono::milliseconds limit) : QFile(name), m_limitMs(limit.count()) {}

    void startClock() { m_clock.start(); }
    bool ranOut() const { return m_ranOut; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        m_ranOut = m_ranOut || (m_clock.isValid() && m_clock.elapsed() >= m_limitMs);
        return m_ranOut ? -1 : QFile::readData(data, maxSize);
    }

private:
    QElapsedTimer m_clock;
    qint64 m_limitMs;
    bool m_ranOut = false;
};

}  // namespace

QRect shownPart(QSize cover, QSize box)
{
    const double top = kPortraitEyeLine * cover.height() - kEyeLineInShownPart * box.height();
    const int y = std::clamp(int(std::lround(top)), 0, std::max(0, cover.height() - box.height()));
    return {(cover.width() - box.width()) / 2, y, box.width(), box.height()};
}

PhotoDecoder::PhotoDecoder(std::chrono::milliseconds timeLimit) : m_timeLimit(timeLimit)
{
    // Zero would lift Qt's guard against images that claim absurd sizes.
    const int limit = QImageReader::allocationLimit();
    if (limit == 0 || limit > kQtAllocationLimitMiB)
        QImageReader::setAllocationLimit(kQtAllocationLimitMiB);
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kReturnedBlockBytes);
#endif
}

QByteArray PhotoDecoder::photoFormat(const QString& file)
{
    // Photos are raster pictures, whatever their names say. A vector or page
    // format (an SVG, a PDF or a TIFF named .jpg) could take any time to
    // render, and is never read as one: readers are held to the format the
    // content shows, and only these are accepted.
    static const QByteArrayList kPhotoFormats = {"jpeg", "png", "bmp", "gif"};
    const QByteArray format = QImageReader::imageFormat(file);
    return kPhotoFormats.contains(format) ? format : QByteArray();
}

QImage PhotoDecoder::decode(const QString& file, QSize size, const std::atomic<bool>& abandon)
{
    const QByteArray format = photoFormat(file);
    if (format.isEmpty())
        return {};
    // Unbuffered, so that every read of the decoder sees the clock.
    TimedFile device(file, m_timeLimit);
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
    // A photo of another shape than the box covers it and is cut to it, not
    // squeezed: decoded as large as covers the box, as it is shown.
    const QSize shown = quarterTurn ? stored.transposed() : stored;
    const QSize cover = shown.scaled(size, Qt::KeepAspectRatioByExpanding);
    const QSize requested = quarterTurn ? cover.transposed() : cover;
    const qint64 cost = decodeCostBytes(reader, file, stored, requested);
    if (cost > kBudgetBytes || !takeBudget(cost, abandon))
        return {};
    const auto giveBack = qScopeGuard([this, cost] { giveBudget(cost); });
    reader.setScaledSize(requested);
    ++m_started;
    device.startClock();
    QImage image = reader.read();
    if (image.isNull() || device.ranOut())
        return {};
    if (image.size() != cover)
        image = image.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (cover != size)
        image = image.copy(shownPart(cover, size));
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

bool PhotoDecoder::takeBudget(qint64 bytes, const std::atomic<bool>& abandon)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return abandon.load() || m_takenBytes + bytes <= kBudgetBytes; });
    if (abandon.load())
        return false;
    m_takenBytes += bytes;
    return true;
}

void PhotoDecoder::giveBudget(qint64 bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_takenBytes -= bytes;
    }
    m_changed.notify_all();
}

bool PhotoDecoder::awaitTurn(const std::atomic<bool>& abandon)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_held || abandon.load(); });
    return !abandon.load();
}

void PhotoDecoder::holdBackgroundDecodes(bool held)
{
    {
        const std::lock_guard lock(m_mutex);
        m_held = held;
    }
    m_changed.notify_all();
}

void PhotoDecoder::wakeWaiting()
{
    // Under the lock, so that a waiter between its check and its wait does not miss it.
    {
        const std::lock_guard lock(m_mutex);
    }
    m_changed.notify_all();
}

}  // namespace picker
