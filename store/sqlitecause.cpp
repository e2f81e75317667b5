#include "sqlitecause.h"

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
    switch (code < 0 ? code : code & 0xff) {  // the primary result code
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        cause = QStringLiteral("ほかのプログラムが使用中で、ロックされています");
        break;
    case SQLITE_CORRUPT:
        cause = QStringLiteral("ファイルが壊れています");
        break;
    case SQLITE_NOTADB:
        cause = QStringLiteral("SQLite のデータベースではありません");
        break;
    case SQLITE_FULL:
        cause = QStringLiteral("ディスクがいっぱいです");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        cause = QStringLiteral("書き込みが許されていません");
        break;
    case SQLITE_CANTOPEN:
        cause = QStringLiteral("ファイルを開けません");
        break;
    case SQLITE_IOERR:
        cause = QStringLiteral("ファイルの読み書きに失敗しました");
        break;
    case SQLITE_NOMEM:
        cause = QStringLiteral("メモリーが足りません");
        break;
    default:
        cause = QStringLiteral("予期しないエラーです");
        break;
    }
    return sqliteText.isEmpty() ? cause : QStringLiteral("%1 [%2]").arg(cause, sqliteText);
}

}  // namespace store
