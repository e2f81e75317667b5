#include "wholefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// Names of files being written tried before giving up; each is random.
constexpr int kNameAttempts = 100;

// ".<name>.<8 hex digits>.part", as writeWholeFile() names a file it writes.
QString partName(const QString& fileName)
{
    return QStringLiteral(".%1.%2.part")
        .arg(fileName)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

QString causeWords(int error)
{
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return QCoreApplication::translate("app", "保存先の空きが足りません");
    return qt_error_string(error);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that takes no byte would loop for ever; a full disk it is.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Gives the written file at `from` the name `to`, never over a file there.
// A file system without RENAME_NOREPLACE gets a hard link and an unlink.
bool renameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

// The folder's entry for the new name reaches the disk too; a file system
// that cannot sync a folder has nothing more to do.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeWholeFile(const QString& path, const QByteArray& bytes, ExistingFile existing, QString* error,
                    bool* nameTaken)
{
    if (nameTaken)
        *nameTaken = false;
    const QFileInfo given(path);
    // A link to a file is written through, as QSaveFile does: the link stays.
    const QFileInfo target(existing == ExistingFile::Replace && given.isSymLink() && given.exists()
                               ? given.canonicalFilePath()
                               : given.absoluteFilePath());
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
    const auto fail = [&](int cause) {
        *error = causeWords(cause);
        return false;
    };

    QByteArray partPath;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        partPath = QFile::encodeName(target.absolutePath() + u'/' + partName(target.fileName()));
        fd = ::open(partPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(errno);
    // A file replaced keeps who may read it.
    struct stat old {};
    if (existing == ExistingFile::Replace && ::stat(finalName.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);

    // fsync is refused only by file systems that keep nothing to sync.
    const bool written = writeAll(fd, bytes) && (::fsync(fd) == 0 || errno == EINVAL);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!written || !closed) {
        ::unlink(partPath.constData());
        return fail(!written ? writeError : closeError);
    }
    const bool named = existing == ExistingFile::Replace ? ::rename(partPath.constData(), finalName.constData()) == 0
                                                         : renameWithoutReplacing(partPath, finalName);
    if (!named) {
        const int cause = errno;
        ::unlink(partPath.constData());
        if (cause == EEXIST && nameTaken)
            *nameTaken = true;
        return fail(cause);
    }
    syncFolder(target.absolutePath());
    return true;
}

void removeUnfinishedWrites(const QString& folder)
{
    static const QRegularExpression kPart(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.part$"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System)) {
        if (kPart.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}

}  // namespace app
