#include "storebackup.h"

#include "roster/sqlitecause.h"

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

namespace roster {

namespace {

// How long a store that another program is writing is waited for, in
// milliseconds, as the roster store waits.
constexpr int kBusyTimeoutMs = 2000;

// Backups named within one second before the names run out.
constexpr int kMaxCopiesPerSecond = 1000;

struct Backup {
    QString fileName;
    QString stamp;  // yyyyMMdd-HHmmss
    int copy = 1;   // 1, or the "-N" after the stamp
};

// The backups of the store `storeName` in `folder`, oldest first.
QList<Backup> backupsIn(const QDir& folder, const QString& storeName)
{
    const QRegularExpression pattern(QStringLiteral(R"(^%1\.(\d{8}-\d{6})(?:-(\d+))?\.bak$)")
                                         .arg(QRegularExpression::escape(storeName)));
    QList<Backup> found;
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = pattern.match(entry);
        if (match.hasMatch())
            found.append({entry, match.captured(1), match.hasCaptured(2) ? match.captured(2).toInt() : 1});
    }
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) {
        return std::tie(a.stamp, a.copy) < std::tie(b.stamp, b.copy);
    });
    return found;
}

// Copies the database at `source` into the empty file `target` with
// SQLite's VACUUM INTO on a read-only connection; the cause when it fails.
std::optional<QString> vacuumInto(const QString& source, const QString& target)
{
    sqlite3* db = nullptr;
    const auto closeDb = qScopeGuard([&db] { sqlite3_close(db); });
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_stmt* statement = nullptr;
        const auto finalize = qScopeGuard([&statement] { sqlite3_finalize(statement); });
        if (sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &statement, nullptr) == SQLITE_OK) {
            const QByteArray targetName = QFile::encodeName(target);
            if (sqlite3_bind_text(statement, 1, targetName.constData(), int(targetName.size()),
                                  SQLITE_TRANSIENT)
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

// Deletes the oldest backups of the store until kKeptBackups are left,
// sparing `made`.
void pruneBackups(const QDir& folder, const QString& storeName, const QString& made)
{
    const QList<Backup> backups = backupsIn(folder, storeName);
    qsizetype excess = backups.size() - kKeptBackups;
    for (const Backup& backup : backups) {
        if (excess <= 0)
            break;
        if (backup.fileName == made)
            continue;
        QFile::remove(folder.filePath(backup.fileName));
        --excess;
    }
}

}  // namespace

bool backupStore(const QString& storePath, QString* error, QString* backupPath, const QDateTime& now)
{
    const QFileInfo store(storePath);
    const auto fail = [&](const QString& cause) {
        if (error)
            *error = QStringLiteral("名簿のファイル「%1」のバックアップを作れませんでした（%2）。\n"
                                    "名簿のファイルはそのままです。")
                         .arg(QDir::toNativeSeparators(store.absoluteFilePath()), cause);
        return false;
    };
    if (!store.isFile())
        return fail(QStringLiteral("ファイルが見つかりません"));
    const QDir folder = store.absoluteDir();
    const QString storeName = store.fileName();

    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target;
    for (int copy = 1; copy <= kMaxCopiesPerSecond && target.isEmpty(); ++copy) {
        const QString suffix = copy == 1 ? QString() : QStringLiteral("-%1").arg(copy);
        const QString name = QStringLiteral("%1.%2%3.bak").arg(storeName, stamp, suffix);
        if (!QFileInfo::exists(folder.filePath(name)))
            target = folder.filePath(name);
    }
    if (target.isEmpty())
        return fail(QStringLiteral("同じ時刻のバックアップが多すぎます"));

    // SQLite writes into an empty file whose name is no backup's, renamed
    // once the copy is whole: an interrupted copy never passes for a backup.
    QTemporaryFile part(folder.filePath(storeName + QStringLiteral(".XXXXXX.part")));
    if (!part.open())
        return fail(QStringLiteral("フォルダーにファイルを作れません: %1").arg(part.errorString()));
    const QString partPath = part.fileName();
    part.close();

    if (const std::optional<QString> cause = vacuumInto(store.absoluteFilePath(), partPath))
        return fail(*cause);
    if (!syncToDisk(partPath))
        return fail(QStringLiteral("ディスクに書き込めませんでした"));
    if (!QFile::rename(partPath, target))
        return fail(QStringLiteral("バックアップのファイルに名前を付けられません"));
    part.setAutoRemove(false);

    pruneBackups(folder, storeName, QFileInfo(target).fileName());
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

}  // namespace roster
