/*
 * Puts an SQLite result code into words for a message, and keeps the lock wait of the whole
 * process in one atomic value, so threads can read and set it without a mutex.
 */
#include "sqlitecause.h"

#include <QCoreApplication>
#include <atomic>
#include <sqlite3.h>

namespace store {

namespace {
std::atomic<std::chrono::milliseconds> g_busyTimeout{std::chrono::seconds(2)};
}  // namespace

std::chrono::milliseconds busyTimeout() { return g_busyTimeout.load(); }
void setBusyTimeout(std::chrono::milliseconds timeout) { g_busyTimeout.store(timeout); }

QString sqliteCause(int code, const QString& sqliteText)
{
    QString cause;
    // An extended code carries its primary code in the low byte: SQLITE_IOERR_READ, 266, & 0xff is
    // 10, SQLITE_IOERR. A negative code stays unmasked and so reaches the default, whatever its
    // low byte.
    switch (code < 0 ? code : code & 0xff) {  // the primary result code
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        cause = QCoreApplication::translate("store", "ほかのプログラムが使用中で、ロックされています");
        break;
    case SQLITE_CORRUPT: cause = QCoreApplication::translate("store", "ファイルが壊れています"); break;
    case SQLITE_NOTADB: cause = QCoreApplication::translate("store", "SQLite のデータベースではありません"); break;
    case SQLITE_FULL: cause = QCoreApplication::translate("store", "ディスクがいっぱいです"); break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: cause = QCoreApplication::translate("store", "書き込みが許されていません"); break;
    case SQLITE_CANTOPEN: cause = QCoreApplication::translate("store", "ファイルを開けません"); break;
    case SQLITE_IOERR: cause = QCoreApplication::translate("store", "ファイルの読み書きに失敗しました"); break;
    case SQLITE_NOMEM: cause = QCoreApplication::translate("store", "メモリーが足りません"); break;
    default: cause = QCoreApplication::translate("store", "予期しないエラーです"); break;
    }
    // Both texts go in at once, so a "%1" inside SQLite's text stays as it is.
    return sqliteText.isEmpty() ? cause : QStringLiteral("%1 [%2]").arg(cause, sqliteText);
}

}  // namespace store
