#include "soundfile.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sound {

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

// Why `mode` is not a file to read, or an empty string.
QString notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("sound", "名前つきパイプで、ファイルではありません");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QCoreApplication::translate("sound", "デバイスで、ファイルではありません");
    if (S_ISDIR(mode))
        return QCoreApplication::translate("sound", "フォルダーで、ファイルではありません");
    return QCoreApplication::translate("sound", "ふつうのファイルではありません");
}

QString tooLarge(qint64 maxBytes)
{
    return QCoreApplication::translate("sound", "音のファイルに許される %1 より大きいです").arg(megabytes(maxBytes));
}

}  // namespace

QString readSoundFile(const QString& path, qint64 maxBytes, QByteArray* bytes)
{
    bytes->clear();
    const QByteArray local = QFile::encodeName(path);
    // Look before opening: opening a device may itself have effects.
    struct stat info {};
    if (::stat(local.constData(), &info) != 0)
        return systemError(errno);
    QString problem = notRegular(info.st_mode);
    if (!problem.isEmpty())
        return problem;
    if (info.st_size > maxBytes)
        return megabytes(info.st_size) + QStringLiteral(", ") + tooLarge(maxBytes);

    // Should the name have become a pipe since, O_NONBLOCK makes open()
    // return instead of waiting for a writer, and fstat() then refuses it.
    const int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemError(errno);
    if (::fstat(fd, &info) != 0)
        problem = systemError(errno);
    else
        problem = notRegular(info.st_mode);
    qint64 got = 0;
    if (problem.isEmpty()) {
        // One byte more than allowed tells a file that grew since stat().
        bytes->resize(std::min<qint64>(info.st_size, maxBytes) + 1);
        while (problem.isEmpty() && got < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + got, static_cast<size_t>(bytes->size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                problem = systemError(errno);
            else if (n == 0)
                break;
            else
                got += n;
            if (got == bytes->size() && got <= maxBytes)
                bytes->resize(std::min<qint64>(got * 2, maxBytes + 1));
        }
        if (problem.isEmpty() && got > maxBytes)
            problem = tooLarge(maxBytes);
    }
    ::close(fd);
    bytes->resize(problem.isEmpty() ? got : 0);
    return problem;
}

}  // namespace sound
