#include "rosterstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <atomic>

namespace roster {

namespace {

// Every SQLite 3 database file starts with these 16 bytes.
constexpr char kSqliteHeader[] = "SQLite format 3";  // with its terminating zero: 16 bytes
constexpr qint64 kSqliteHeaderBytes = sizeof(kSqliteHeader);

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

QString quoted(const QString& identifier)
{
    QString inner = identifier;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QStringList columnNames(const QString& prefix)
{
    QStringList names;
    for (int k = 1; k <= kRosterRows; ++k)
        names << prefix + QString::number(k);
    return names;
}

QString quotedColumnList(const QString& prefix)
{
    QStringList list;
    for (const QString& name : columnNames(prefix))
        list << quoted(name);
    return list.join(u", ");
}

QString tableName(const char* name) { return QString::fromUtf8(name); }

}  // namespace

RosterStore::RosterStore(const QString& directory)
    : m_filePath(QFileInfo(QDir(directory).filePath(QString::fromUtf8(kFileName))).absoluteFilePath()),
      m_connectionName(nextConnectionName())
{
}

RosterStore::~RosterStore() { close(); }

bool RosterStore::fail(const QString& what)
{
    m_error = QStringLiteral("名簿のファイル「%1」%2").arg(QDir::toNativeSeparators(m_filePath), what);
    return false;
}

bool RosterStore::checkFile()
{
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return fail(QStringLiteral("が見つかりません。"));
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
    for (const auto& [table, prefix] : {std::pair{tableName(kNamesTable), QStringLiteral("hito")},
                                        std::pair{tableName(kPicturesTable), QStringLiteral("gazo")}}) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        query.addBindValue(table);
        if (!query.exec())
            return fail(QStringLiteral("を読み込めません（%1）。").arg(query.lastError().text()));
        QStringList present;
        while (query.next())
            present << query.value(0).toString();
        if (present.isEmpty())
            return fail(QStringLiteral("に表「%1」がありません。").arg(table));
        for (const QString& column : columnNames(prefix)) {
            if (!present.contains(column, Qt::CaseInsensitive))
                return fail(QStringLiteral("の表「%1」に列「%2」がありません。").arg(table, column));
        }
    }
    return true;
}

bool RosterStore::readFirstRecord(const QString& table, const QString& columnPrefix,
                                  std::array<QString, kRosterRows>& values,
                                  std::optional<std::int64_t>& rowid)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid LIMIT 1")
                        .arg(quotedColumnList(columnPrefix), quoted(table))))
        return fail(QStringLiteral("を読み込めません（%1）。").arg(query.lastError().text()));
    rowid.reset();
    values = {};
    if (query.next()) {
        rowid = query.value(0).toLongLong();
        for (int i = 0; i < kRosterRows; ++i) {
            const QVariant value = query.value(i + 1);
            values[i] = value.isNull() ? QString() : value.toString();
        }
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
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open()) {
            fail(QStringLiteral("を開けません（%1）。").arg(db.lastError().text()));
            db = QSqlDatabase();
            close();
            return std::nullopt;
        }
    }
    m_open = true;

    RosterRows rows;
    if (!checkSchema()
        || !readFirstRecord(tableName(kNamesTable), QStringLiteral("hito"), rows.names, m_namesRowid)
        || !readFirstRecord(tableName(kPicturesTable), QStringLiteral("gazo"), rows.pictures,
                            m_picturesRowid)) {
        close();
        return std::nullopt;
    }
    // Without a names record the roster starts empty, photo paths included;
    // the pictures' first record, if any, is overwritten at the next commit.
    if (!m_namesRowid)
        rows.pictures = {};
    return rows;
}

bool RosterStore::writeFirstRecord(const QString& table, const QString& columnPrefix,
                                   const std::array<QString, kRosterRows>& values,
                                   std::optional<std::int64_t>& rowid)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const QStringList columns = columnNames(columnPrefix);
    if (rowid) {
        QStringList assignments;
        for (const QString& column : columns)
            assignments << quoted(column) + QStringLiteral(" = ?");
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                           .arg(quoted(table), assignments.join(u", ")));
        for (const QString& value : values)
            update.addBindValue(value.isNull() ? QStringLiteral("") : value);
        update.addBindValue(QVariant::fromValue<qlonglong>(*rowid));
        if (!update.exec())
            return fail(QStringLiteral("に保存できませんでした（%1）。").arg(update.lastError().text()));
        if (update.numRowsAffected() > 0)
            return true;
        // The record went away since it was read: write a new first record.
    }
    QSqlQuery insert(db);
    const QString placeholders = QStringList(kRosterRows, QStringLiteral("?")).join(u", ");
    insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quoted(table), quotedColumnList(columnPrefix), placeholders));
    for (const QString& value : values)
        insert.addBindValue(value.isNull() ? QStringLiteral("") : value);
    if (!insert.exec())
        return fail(QStringLiteral("に保存できませんでした（%1）。").arg(insert.lastError().text()));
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
        return fail(QStringLiteral("に保存できませんでした（%1）。").arg(db.lastError().text()));
    const auto namesRowid = m_namesRowid;
    const auto picturesRowid = m_picturesRowid;
    if (writeFirstRecord(tableName(kNamesTable), QStringLiteral("hito"), rows.names, m_namesRowid)
        && writeFirstRecord(tableName(kPicturesTable), QStringLiteral("gazo"), rows.pictures,
                            m_picturesRowid)) {
        if (db.commit())
            return true;
        fail(QStringLiteral("に保存できませんでした（%1）。").arg(db.lastError().text()));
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
