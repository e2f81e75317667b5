#include "storebackup.h"

#include "store/sqlitecause.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <algorithm>
#include <optional>
#include <sqlite3.h>
#include <tuple>
#include <unistd.h>

namespace store {

namespace {

// Backups named within one second before the names run out.
constexpr int kMaxCopiesPerSecond = 1000;

// A copy left behind by a backup that was interrupted (the program killed,
// the computer switched off) is removed once it is this old, in
// milliseconds: a backup running now in another program is younger.
constexpr qint64 kStrayPartAgeMs = 60 * 1000;

struct Backup {
    QString fileName;
    QString stamp;      // yyyyMMdd-HHmmss
    int copy = 1;       // 1, or the "-N" after the stamp
    QDateTime written;  // the file's modification time
};

// The backups of the store `storeName` in `folder`, oldest first by name.
QList<Backup> backupsIn(const QDir& folder, const QString& storeName)
{
    const QRegularExpression pattern(
        QStringLiteral(R"(^%1\.(\d{8}-\d{6})(?:-(\d+))?\.bak$)").arg(QRegularExpression::escape(storeName)));
    QList<Backup> found;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = pattern.match(entry.fileName());
        if (match.hasMatch())
            found.append({entry.fileName(), match.captured(1), match.hasCaptured(2) ? match.captured(2).toInt() : 1,
                          entry.lastModified()});
    }
    std::sort(found.begin(), found.end(),
              [](const Backup& a, const Backup& b) { return std::tie(a.stamp, a.copy) < std::tie(b.stamp, b.copy); });
    return found;
}

// Removes the copies of interrupted backups of the store (QTemporaryFile's
// "<store>.XXXXXX.part") older than kStrayPartAgeMs.
void removeStrayParts(const QDir& folder, const QString& storeName)
{
    const QRegularExpression pattern(
        QStringLiteral(R"(^%1\.[A-Za-z0-9]{6}\.part$)").arg(QRegularExpression::escape(storeName)));
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (pattern.match(entry.fileName()).hasMatch() && entry.lastModified().msecsTo(now) > kStrayPartAgeMs)
            QFile::remove(entry.absoluteFilePath());
    }
}

// Copies the database at `source` into the empty file `target` with
// SQLite's VACUUM INTO on a read-only connection; the cause when it fails.
std::optional<QString> vacuumInto(const QString& source, const QString& target)
{
    sqlite3* db = nullptr;
    const auto closeDb = qScopeGuard([&db] { sqlite3_close(db); });
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, int(busyTimeout().count()));
        sqlite3_stmt* statement = nullptr;
        const auto finalize = qScopeGuard([&statement] { sqlite3_finalize(statement); });
        if (sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &statement, nullptr) == SQLITE_OK) {
            const QByteArray targetName = QFile::encodeName(target);
            if (sqlite3_bind_text(statement, 1, targetName.constData(), int(targetName.size()), SQLITE_TRANSIENT)
                    == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_DONE)
                return std::nullopt;
        }
    }
    if (!db)
        return sqliteCause(SQLITE_NOMEM, {});
    return sqliteCause(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

// SQLite leaves the copy in the page cache; a copy named a backup should be
// on the disk.
bool syncToDisk(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
}

// Deletes all but the kKeptBackups most recently written backups of the
// store, sparing `made`. A backup whose name is dated after `now` (made
// under a wrong clock, or copied from another computer) says nothing of its
// age: it is neither counted nor deleted.
void pruneBackups(const QDir& folder, const QString& storeName, const QString& made, const QDateTime& now)
{
    const QString nowStamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QList<Backup> backups;
    for (const Backup& backup : backupsIn(folder, storeName)) {
        if (backup.stamp <= nowStamp || backup.fileName == made)
            backups.append(backup);
    }
    // Newest first, the one just made before all others; written within
    // the same tick, the later name first.
    std::sort(backups.begin(), backups.end(), [&made](const Backup& a, const Backup& b) {
        return std::tuple(a.fileName == made, a.written, a.stamp, a.copy)
            > std::tuple(b.fileName == made, b.written, b.stamp, b.copy);
    });
    for (qsizetype i = kKeptBackups; i < backups.size(); ++i)
        QFile::remove(folder.filePath(backups[i].fileName));
}

}  // namespace

bool backupStore(const QString& storePath, QString* error, QString* backupPath, const QDateTime& now)
{
    const QFileInfo store(storePath);
    const auto fail = [&](const QString& cause) {
        if (error)
            *error = QCoreApplication::translate("store",
                                                 "名簿のファイル「%1」のバックアップを作れませんでした（%2）。\n"
                                                 "名簿のファイルはそのままです。")
                         .arg(QDir::toNativeSeparators(store.absoluteFilePath()), cause);
        return false;
    };
    if (!store.isFile())
        return fail(QCoreApplication::translate("store", "ファイルが見つかりません"));
    const QDir folder = store.absoluteDir();
    const QString storeName = store.fileName();
    removeStrayParts(folder, storeName);

    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target;
    for (int copy = 1; copy <= kMaxCopiesPerSecond && target.isEmpty(); ++copy) {
        const QString suffix = copy == 1 ? QString() : QStringLiteral("-%1").arg(copy);
        const QString name = QStringLiteral("%1.%2%3.bak").arg(storeName, stamp, suffix);
        if (!QFileInfo::exists(folder.filePath(name)))
            target = folder.filePath(name);
    }
    if (target.isEmpty())
        return fail(QCoreApplication::translate("store", "同じ時刻のバックアップが多すぎます"));

    // SQLite writes into an empty file whose name is no backup's, renamed
    // once the copy is whole: an interrupted copy never passes for a backup.
    QTemporaryFile part(folder.filePath(storeName + QStringLiteral(".XXXXXX.part")));
    if (!part.open())
        return fail(
            QCoreApplication::translate("store", "フォルダーにファイルを作れません: %1").arg(part.errorString()));
    const QString partPath = part.fileName();
    part.close();

    if (const std::optional<QString> cause = vacuumInto(store.absoluteFilePath(), partPath))
        return fail(*cause);
    if (!syncToDisk(partPath))
        return fail(QCoreApplication::translate("store", "ディスクに書き込めませんでした"));
    if (!QFile::rename(partPath, target))
        return fail(QCoreApplication::translate("store", "バックアップのファイルに名前を付けられません"));
    part.setAutoRemove(false);

    pruneBackups(folder, storeName, QFileInfo(target).fileName(), now);
    if (backupPath)
        *backupPath = target;
    return true;
}

QStringList storeBackups(const QString& storePath)
{
    const QFileInfo store(storePath);
    const QDir folder = store.absoluteDir();
    QStringList paths;
    for (const Backup& backup : backupsIn(folder, store.fileName()))
        paths << folder.filePath(backup.fileName);
    return paths;
}

}  // namespace store
