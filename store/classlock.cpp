#include "classlock.h"

#include "app/filereport.h"
#include "app/programend.h"
#include "store/storeschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace store {

namespace {

// A lock the game writes holds a number and three short names: some 200
// bytes. Anything larger is not read.
constexpr qint64 kMaxLockBytes = 4096;
// A lock is written within microseconds of its making; a power cut between
// the two leaves one this old by the next start.
constexpr std::time_t kLockWritingSeconds = 2;

QMutex g_heldMutex;
std::vector<QLockFile*> g_held;  // guarded by g_heldMutex

QString lockPath(const QString& classFolder) { return storePath(classFolder) + QStringLiteral(".lock"); }

struct LockInfo {
    qint64 pid = 0;
    QString host;
};

// What the lock file at `path` says, read only when it is a regular file
// of a lock's size; nothing, with `why` in words, when it is no lock the
// game wrote (stale), or when there is none (`why` empty).
std::optional<LockInfo> readLock(const QString& path, struct stat* seen, QString* why)
{
    why->clear();
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), seen) != 0)
        return std::nullopt;
    const auto stale = [why](const char* words) {
        *why = QCoreApplication::translate("store", words);
        return std::nullopt;
    };
    if (S_ISLNK(seen->st_mode))
        return stale(QT_TRANSLATE_NOOP("store", "ロックのファイルがリンクです"));
    if (S_ISDIR(seen->st_mode))
        return stale(QT_TRANSLATE_NOOP("store", "ロックのファイルがフォルダーです"));
    if (!S_ISREG(seen->st_mode))
        return stale(QT_TRANSLATE_NOOP("store", "ロックのファイルが通常のファイルではありません"));
    // Another copy writes its lock just after making it: a file still empty
    // or half written, and that young, may be that copy's.
    const bool young = std::abs(std::time(nullptr) - seen->st_mtime) < kLockWritingSeconds;
    if (seen->st_size == 0)
        return young ? std::nullopt : stale(QT_TRANSLATE_NOOP("store", "ロックのファイルが空です"));
    if (seen->st_size > kMaxLockBytes)
        return stale(QT_TRANSLATE_NOOP("store", "ロックのファイルが大きすぎます"));
    // Not blocking, not through a link that appeared since.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return stale(QT_TRANSLATE_NOOP("store", "ロックのファイルを読めません"));
    QByteArray bytes(kMaxLockBytes, Qt::Uninitialized);
    const ssize_t got = ::read(fd, bytes.data(), std::size_t(bytes.size()));
    ::close(fd);
    if (got < 0)
        return stale(QT_TRANSLATE_NOOP("store", "ロックのファイルを読めません"));
    bytes.truncate(got);
    // QLockFile's form: the process id, the program's name, the computer's
    // name, each on a line of its own.
    const QList<QByteArray> lines = bytes.split('\n');
    bool isNumber = false;
    LockInfo info;
    info.pid = lines.value(0).toLongLong(&isNumber);
    if (lines.size() < 3 || !isNumber || info.pid <= 0)
        return young ? std::nullopt
                     : stale(QT_TRANSLATE_NOOP("store", "ロックのファイルの中身がロックの形ではありません"));
    info.host = QString::fromUtf8(lines[2]);
    return info;
}

// A lock that names a computer other than this one, whose process this one
// cannot look for.
bool fromAnotherComputer(const std::optional<LockInfo>& holder)
{
    return holder && !holder->host.isEmpty() && holder->host != QSysInfo::machineHostName();
}

// Moves the stale entry `seen` at `path` out of the way and removes it; an
// entry that another copy put there meanwhile goes back. Said on standard
// error.
void removeStale(const QString& path, const struct stat& seen, const QString& why)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray aside = QFile::encodeName(
        path + QStringLiteral(".stale-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    if (::rename(name.constData(), aside.constData()) != 0)
        return;
    struct stat moved {};
    if (::lstat(aside.constData(), &moved) != 0 || moved.st_ino != seen.st_ino || moved.st_dev != seen.st_dev) {
        // Another copy's new lock: back under its name, never over a newer one.
        ::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE);
        return;
    }
    const bool removed = S_ISDIR(moved.st_mode) ? ::rmdir(aside.constData()) == 0 : ::unlink(aside.constData()) == 0;
    app::reportFileProblem(path,
                           removed ? QCoreApplication::translate("store", "%1ので、置き換えます").arg(why)
                                   : QCoreApplication::translate("store", "%1ので、「%2」に移して置き換えます")
                                         .arg(why, QDir::toNativeSeparators(QFile::decodeName(aside))));
}

}  // namespace

HeldClassLock::HeldClassLock(std::unique_ptr<QLockFile> lock) : m_lock(std::move(lock))
{
    const QMutexLocker guard(&g_heldMutex);
    g_held.push_back(m_lock.get());
    app::setEndCleanup(&HeldClassLock::releaseAll);
}

HeldClassLock::~HeldClassLock()
{
    const QMutexLocker guard(&g_heldMutex);
    g_held.erase(std::remove(g_held.begin(), g_held.end(), m_lock.get()), g_held.end());
}

void HeldClassLock::releaseAll()
{
    const QMutexLocker guard(&g_heldMutex);
    for (QLockFile* lock : g_held)
        lock->unlock();
}

ClassLock lockClass(const QString& classFolder)
{
    const QString path = lockPath(classFolder);
    struct stat seen {};
    QString why;
    readLock(path, &seen, &why);
    if (!why.isEmpty())
        removeStale(path, seen, why);

    auto lock = std::make_unique<QLockFile>(path);
    // Stale only when its process is gone, never by age.
    lock->setStaleLockTime(0);
    ClassLock result;
    if (lock->tryLock(0)) {
        result.lock = std::make_unique<HeldClassLock>(std::move(lock));
        return result;
    }
    result.heldElsewhere = lock->error() == QLockFile::LockFailedError;
    if (!result.heldElsewhere)
        return result;
    const std::optional<LockInfo> holder = readLock(path, &seen, &why);
    const QString folder = QDir::toNativeSeparators(QDir(classFolder).absolutePath());
    if (fromAnotherComputer(holder)) {
        result.otherComputer = true;
        result.message = QCoreApplication::translate(
                             "store",
                             "このクラス（%1）は、別のパソコン「%2」のえらぼたで開いたままになっています。\n"
                             "そのパソコンでまだ使っているなら、そちらで「おわり」を押してから開いてください。"
                             "そのパソコンでもう使っていない（電源を切った、USBメモリーを抜いた）なら、"
                             "このパソコンで引き継げます。")
                             .arg(folder, holder->host);
        return result;
    }
    const QString process
        = holder ? QCoreApplication::translate("store", "（プロセス %1）").arg(holder->pid) : QString();
    result.message = QCoreApplication::translate("store",
                                                 "このクラス（%1）は、ほかのえらぼた%2で開かれています。\n"
                                                 "そのえらぼたが動いていないのにこう出るときは、"
                                                 "ファイル「%3」を消してください。")
                         .arg(folder, process, QDir::toNativeSeparators(path));
    return result;
}

ClassLock takeOverClass(const QString& classFolder)
{
    const QString path = lockPath(classFolder);
    struct stat seen {};
    QString why;
    const std::optional<LockInfo> holder = readLock(path, &seen, &why);
    if (fromAnotherComputer(holder))
        removeStale(path, seen,
                    QCoreApplication::translate("store", "別のパソコン「%1」のロックを引き継ぐ").arg(holder->host));
    return lockClass(classFolder);
}

}  // namespace store
