#include "photodiskcache.h"

#include "app/wholefile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace picker {

namespace {

// Entries of another layout are never taken for this one's.
constexpr char kMagic[8] = {'E', 'R', 'B', 'P', 'H', 'O', 'T', '1'};
// An entry's checksum of its pixels (MD5: against damage, not an attacker,
// who with the user's account could change the photos themselves).
constexpr int kChecksumBytes = 16;
constexpr QCryptographicHash::Algorithm kChecksum = QCryptographicHash::Md5;
constexpr int kBytesPerPixel = 4;  // both formats the decoder gives

void appendLe(QByteArray& bytes, qint64 value)
{
    char le[8];
    qToLittleEndian(value, le);
    bytes.append(le, 8);
}

// What an entry of `file` with `stamp` at `size` begins with: a sound entry
// begins with exactly these bytes, then the pixels' format (4 bytes), their
// checksum and the pixels, row after row.
QByteArray entryHeader(const QString& file, const PhotoStamp& stamp, QSize size)
{
    const QByteArray path = QFile::encodeName(file);
    QByteArray header(kMagic, sizeof kMagic);
    appendLe(header, path.size());
    header.append(path);
    appendLe(header, stamp.size);
    appendLe(header, stamp.modifiedMs);
    appendLe(header, size.width());
    appendLe(header, size.height());
    return header;
}

// Gives the entry `path` the time now, so that it is the last to go. The
// time the file system stamps by itself is coarse (a clock tick, some
// milliseconds), too coarse to order entries used one after the other.
void markUsed(const QString& path)
{
    timespec now[2];
    ::clock_gettime(CLOCK_REALTIME, &now[0]);
    now[1] = now[0];
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), now, AT_SYMLINK_NOFOLLOW);
}

bool knownFormat(qint32 format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

PhotoStamp photoStampOf(const QString& file)
{
    if (file.isEmpty())
        return {};
    const QFileInfo info(file);
    if (!info.isFile())
        return {};
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch()};
}

PhotoDiskCache::PhotoDiskCache(QString folder) : m_folder(std::move(folder))
{
    QDir().mkpath(m_folder);
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    app::removeUnfinishedWrites(m_folder);
    m_writes.setMaxThreadCount(1);
}

PhotoDiskCache::~PhotoDiskCache() { m_writes.waitForDone(); }

QString PhotoDiskCache::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/erabota");
}

QString PhotoDiskCache::entryPath(const QString& file, QSize size) const
{
    const QByteArray name
        = QFile::encodeName(file) + '\0' + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
    return m_folder + u'/' + QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex())
        + QStringLiteral(".photo");
}

QImage PhotoDiskCache::read(const QString& file, const PhotoStamp& stamp, QSize size) const
{
    if (!stamp.exists || size.isEmpty())
        return {};
    const QByteArray header = entryHeader(file, stamp, size);
    const qint64 pixelBytes = qint64(size.width()) * size.height() * kBytesPerPixel;
    const qint64 entryBytes = header.size() + 4 + kChecksumBytes + pixelBytes;
    const QString path = entryPath(file, size);
    // Only a file of its own, never a link or a pipe put in its place (which
    // would hold the read for ever), and of the length that the entry must
    // have, checked before anything is read: a file of any other length is
    // no entry of this photo at this size, whatever it says.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {};
    QFile entry;
    struct stat status {};
    if (!entry.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != entryBytes)
        return {};
    const QByteArray head = entry.read(header.size() + 4 + kChecksumBytes);
    if (head.size() != header.size() + 4 + kChecksumBytes || !head.startsWith(header))
        return {};
    const char* at = head.constData() + header.size();
    const qint32 format = qFromLittleEndian<qint32>(at);
    if (!knownFormat(format))
        return {};
    const QByteArrayView checksum(at + 4, kChecksumBytes);
    // The pixels are read into the picture itself, whose rows of 32-bit
    // pixels follow each other with nothing between: no copy of a whole
    // entry beside it, on each of the threads reading at once.
    QImage image(size, QImage::Format(format));
    if (image.isNull() || image.sizeInBytes() != pixelBytes)
        return {};
    if (entry.read(reinterpret_cast<char*>(image.bits()), pixelBytes) != pixelBytes)
        return {};
    const QByteArrayView pixels(image.constBits(), pixelBytes);
    if (QCryptographicHash::hash(pixels, kChecksum) != checksum)
        return {};
    markUsed(path);
    return image;
}

void PhotoDiskCache::write(const QString& file, const PhotoStamp& stamp, QSize size, const QImage& image)
{
    if (!stamp.exists || image.size() != size || !knownFormat(image.format()))
        return;
    m_writes.start([this, file, stamp, size, image] { writeNow(file, stamp, size, image); });
}

void PhotoDiskCache::writeNow(const QString& file, const PhotoStamp& stamp, QSize size, const QImage& image)
{
    // The entry is made in one buffer, its checksum filled in once the
    // pixels are in: a copy of a winner's frame at 200 % is 3.5 MiB.
    QByteArray bytes = entryHeader(file, stamp, size);
    const qsizetype rowBytes = qsizetype(size.width()) * kBytesPerPixel;
    const qsizetype checksumAt = bytes.size() + 4;
    const qsizetype pixelsAt = checksumAt + kChecksumBytes;
    bytes.reserve(pixelsAt + rowBytes * size.height());
    char format[4];
    qToLittleEndian<qint32>(image.format(), format);
    bytes.append(format, 4);
    bytes.append(kChecksumBytes, '\0');
    for (int y = 0; y < size.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    const QByteArray checksum = QCryptographicHash::hash(QByteArrayView(bytes).sliced(pixelsAt), kChecksum);
    std::memcpy(bytes.data() + checksumAt, checksum.constData(), kChecksumBytes);
    // A cache that cannot be written (a full disk) is only slower next time.
    QString error;
    const QString path = entryPath(file, size);
    // A link put in the entry's place goes, not the file it points to:
    // writeWholeFile() would write through it.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    if (app::writeWholeFile(path, bytes, app::ExistingFile::Replace, &error)) {
        markUsed(path);
        evict();
    }
}

void PhotoDiskCache::evict()
{
    // By the time each was last written or read, to the nanosecond: entries
    // read one after the other are apart by less than a millisecond.
    struct Kept {
        QString path;
        timespec used;
    };
    std::vector<Kept> entries;
    const QDir folder(m_folder);
    for (const QString& name : folder.entryList({QStringLiteral("*.photo")}, QDir::Files | QDir::NoSymLinks)) {
        struct stat status {};
        const QString path = folder.filePath(name);
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0)
            entries.push_back({path, status.st_mtim});
    }
    if (entries.size() <= size_t(kMaxKeptPhotos))
        return;
    std::sort(entries.begin(), entries.end(), [](const Kept& a, const Kept& b) {
        return std::tie(a.used.tv_sec, a.used.tv_nsec) > std::tie(b.used.tv_sec, b.used.tv_nsec);
    });
    for (size_t i = kMaxKeptPhotos; i < entries.size(); ++i)
        QFile::remove(entries[i].path);
}

}  // namespace picker
