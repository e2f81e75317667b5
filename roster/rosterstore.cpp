#include "rosterstore.h"

#include "sqlitecause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <sqlite3.h>

namespace roster {

namespace {

// Every SQLite 3 database file starts with these 16 bytes.
constexpr char kSqliteHeader[] = "SQLite format 3";  // with its terminating zero: 16 bytes
constexpr qint64 kSqliteHeaderBytes = sizeof(kSqliteHeader);

// How long a store that another program is writing is waited for before it
// counts as locked, in milliseconds; a sync tool's or a backup's write ends
// well within it.
constexpr int kBusyTimeoutMs = 2000;

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("roster-store-%1").arg(counter.fetch_add(1));
}

// SQLite's URI form opens an existing file read-write and fails when it is
// missing, where a plain name would create an empty database. Within the
// path only these three characters mean something to the URI parser.
QString readWriteUri(const QString& path)
{
    QString escaped;
    for (const QChar c : path) {
        if (c == u'%')
            escaped += QStringLiteral("%25");
        else if (c == u'?')
            escaped += QStringLiteral("%3F");
        else if (c == u'#')
            escaped += QStringLiteral("%23");
        else
            escaped += c;
    }
    return QStringLiteral("file:") + escaped + QStringLiteral("?mode=rw");
}

QString quotedColumnList(const StoreTable& table)
{
    QStringList list;
    for (const QString& name : table.columnNames())
        list << quotedIdentifier(name);
    return list.join(u", ");
}

// SQLite's extended result code (Qt's SQLite driver reports it as the
// native error code), or -1 when the error did not come from SQLite.
int sqliteCode(const QSqlError& error)
{
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    return isNumber ? code : -1;
}

QString causeOf(const QSqlError& error)
{
    return sqliteCause(sqliteCode(error),
                       error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

}  // namespace

RosterStore::RosterStore(const QString& directory)
    : m_filePath(QFileInfo(QDir(directory).filePath(QString::fromUtf8(kStoreFileName))).absoluteFilePath()),
      m_connectionName(nextConnectionName())
{
}

RosterStore::~RosterStore() { close(); }

bool RosterStore::fail(const QString& what)
{
    m_error = QStringLiteral("名簿のファイル「%1」%2").arg(QDir::toNativeSeparators(m_filePath), what);
    return false;
}

bool RosterStore::failReading(const QSqlError& error)
{
    return fail(QStringLiteral("を読み込めません（%1）。").arg(causeOf(error)));
}

bool RosterStore::failSaving(const QSqlError& error)
{
    // SQLite refuses to write to a file that was deleted, moved or replaced
    // since it was opened: whatever now lies at the path is not this roster.
    if (sqliteCode(error) == SQLITE_READONLY_DBMOVED || !QFileInfo::exists(m_filePath))
        return fail(QStringLiteral("は、名簿を開いた後に消されたか、移されたか、置き換えられたため、"
                                   "この回の変更を保存できませんでした。"));
    return fail(QStringLiteral("に保存できませんでした（%1）。\n名簿はこの回の変更の前の内容のままです。")
                    .arg(causeOf(error)));
}

bool RosterStore::checkFile()
{
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return fail(QStringLiteral("が見つかりません。\n"
                                   "空の名簿は、端末で「erabota-makedata \"%1\"」を実行すると作れます。"
                                   "メニューから（erabota --user-folder で）起動すると、"
                                   "自分用のフォルダーに名簿が用意されます。")
                        .arg(QDir::toNativeSeparators(info.absolutePath())));
    if (!info.isFile())
        return fail(QStringLiteral("はファイルではありません。"));
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("を読み込めません（%1）。").arg(file.errorString()));
    const QByteArray header = file.read(kSqliteHeaderBytes);
    if (header != QByteArray(kSqliteHeader, kSqliteHeaderBytes))
        return fail(QStringLiteral("は SQLite のデータベースではありません"
                                   "（古い Access 形式のファイルかもしれません）。"));
    if (!info.isWritable())
        return fail(QStringLiteral("に書き込めません（書き込みの権限がありません）。"));
    // Each save writes a journal beside the file.
    if (!QFileInfo(info.absolutePath()).isWritable())
        return fail(QStringLiteral("のあるフォルダーに書き込めません（書き込みの権限がありません）。"));
    return true;
}

bool RosterStore::checkSchema()
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    for (const StoreTable* table : {&namesTable(), &picturesTable()}) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)")))
            return failReading(query.lastError());
        query.addBindValue(table->name);
        if (!query.exec())
            return failReading(query.lastError());
        QStringList present;
        while (query.next())
            present << query.value(0).toString();
        if (query.lastError().isValid())
            return failReading(query.lastError());
        if (present.isEmpty())
            return fail(QStringLiteral("に表「%1」がありません。").arg(table->name));
        for (const QString& column : table->columnNames()) {
            if (!present.contains(column, Qt::CaseInsensitive))
                return fail(QStringLiteral("の表「%1」に列「%2」がありません。").arg(table->name, column));
        }
    }
    return true;
}

bool RosterStore::readFirstRecord(const StoreTable& table, std::array<QString, kRosterRows>& values,
                                  std::optional<std::int64_t>& rowid)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid LIMIT 1")
                        .arg(quotedColumnList(table), quotedIdentifier(table.name))))
        return failReading(query.lastError());
    rowid.reset();
    values = {};
    if (query.next()) {
        rowid = query.value(0).toLongLong();
        for (int i = 0; i < kRosterRows; ++i) {
            const QVariant value = query.value(i + 1);
            values[i] = value.isNull() ? QString() : value.toString();
        }
    } else if (query.lastError().isValid()) {
        return failReading(query.lastError());
    }
    return true;
}

std::optional<RosterRows> RosterStore::load()
{
    close();
    m_error.clear();
    if (!checkFile())
        return std::nullopt;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(readWriteUri(m_filePath));
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            fail(QStringLiteral("を開けません（%1）。").arg(causeOf(db.lastError())));
            db = QSqlDatabase();
            close();
            return std::nullopt;
        }
    }
    m_open = true;

    // Each table's first record is shown as it is, even when the other
    // table has none yet; the missing one is written at the next commit.
    RosterRows rows;
    if (!checkSchema() || !readFirstRecord(namesTable(), rows.names, m_namesRowid)
        || !readFirstRecord(picturesTable(), rows.pictures, m_picturesRowid)) {
        close();
        return std::nullopt;
    }
    return rows;
}

bool RosterStore::writeFirstRecord(const StoreTable& table,
                                   const std::array<QString, kRosterRows>& values,
                                   std::optional<std::int64_t>& rowid)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (rowid) {
        QStringList assignments;
        for (const QString& column : table.columnNames())
            assignments << quotedIdentifier(column) + QStringLiteral(" = ?");
        QSqlQuery update(db);
        if (!update.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                .arg(quotedIdentifier(table.name), assignments.join(u", "))))
            return failSaving(update.lastError());
        for (const QString& value : values)
            update.addBindValue(value.isNull() ? QStringLiteral("") : value);
        update.addBindValue(QVariant::fromValue<qlonglong>(*rowid));
        if (!update.exec())
            return failSaving(update.lastError());
        if (update.numRowsAffected() > 0)
            return true;
        // The record went away since it was read: write a new first record.
    }
    QSqlQuery insert(db);
    const QString placeholders = QStringList(kRosterRows, QStringLiteral("?")).join(u", ");
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quotedIdentifier(table.name), quotedColumnList(table), placeholders)))
        return failSaving(insert.lastError());
    for (const QString& value : values)
        insert.addBindValue(value.isNull() ? QStringLiteral("") : value);
    if (!insert.exec())
        return failSaving(insert.lastError());
    rowid = insert.lastInsertId().toLongLong();
    return true;
}

bool RosterStore::commit(const RosterRows& rows)
{
    m_error.clear();
    if (!m_open)
        return fail(QStringLiteral("が開かれていないため保存できません。"));
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        return failSaving(db.lastError());
    const auto namesRowid = m_namesRowid;
    const auto picturesRowid = m_picturesRowid;
    if (writeFirstRecord(namesTable(), rows.names, m_namesRowid)
        && writeFirstRecord(picturesTable(), rows.pictures, m_picturesRowid)) {
        if (db.commit())
            return true;
        failSaving(db.lastError());
    }
    db.rollback();
    m_namesRowid = namesRowid;
    m_picturesRowid = picturesRowid;
    return false;
}

void RosterStore::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
}

}  // namespace roster
