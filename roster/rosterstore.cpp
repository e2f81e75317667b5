/*
 * Keeps a class's roster, played rounds and settings in one SQLite file and turns failures into
 * messages that name that file. load() checks the file and its schema, reads the contents into
 * members and leaves the connection open, which commit() and clearRounds() need; recordRound()
 * also works on a closed store, opening it for one insert. commit() compares the roster in the
 * file with m_stored, the copy last read or written, to notice a change by another program. Writes
 * run in transactions, and the cached roster, rounds and settings follow a write once it is
 * committed.
 */
#include "rosterstore.h"

#include "namecleaner.h"
#include "sqlitecause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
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

// Qt keeps connections in one registry for the whole process, and adding a name twice replaces the
// first connection. The counter gives two stores that are alive together, such as during a class
// switch, different names.
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("roster-store-%1").arg(counter.fetch_add(1));
}

// SQLite's URI form opens an existing file read-write (or read-only) and
// fails when it is missing, where a plain name would create an empty database. Within the
// path only these three characters mean something to the URI parser.
QString storeUri(const QString& path, RosterStore::Access access)
{
    // One pass over the path, so the percent signs added here are not escaped again. For
    // read-write access "/a/50%#1" becomes "file:/a/50%25%231?mode=rw"; a bare "#" would cut the
    // path short.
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
    return QStringLiteral("file:") + escaped
           + (access == RosterStore::Access::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

// The order of columnNames() ties a column to its array index: the SELECT reads and the INSERT
// binds values by position in this list.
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
    // The driver gives the code as text. "1032" is SQLITE_READONLY_DBMOVED, which the messages
    // below tell apart from a plain SQLITE_READONLY, 8; an empty text does not parse and gives -1.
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

// The path is made absolute once, so a later change of the working directory cannot point the
// store at another file.
RosterStore::RosterStore(const QString& directory, Access access)
    : m_filePath(QFileInfo(QDir(directory).filePath(QString::fromUtf8(kStoreFileName))).absoluteFilePath()),
      m_connectionName(nextConnectionName()), m_access(access)
{
}

RosterStore::~RosterStore() { close(); }

// Returns false so that callers can write "return fail(...)". Both values go into a single arg()
// call: a "%2" inside a folder name is then left alone instead of being replaced by the reason.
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

// `what` is a verb stem that the message completes with "ませんでした": "きろくを消せ" becomes "きろくを消せませんでした".
// failSaving() is the counterpart for the roster, which also tells the user that the old contents
// remain.
bool RosterStore::failWriting(const QString& what, const QSqlError& error)
{
    if (sqliteCode(error) == SQLITE_READONLY_DBMOVED || !QFileInfo::exists(m_filePath))
        return fail(QStringLiteral("は、開いた後に消されたか、移されたか、置き換えられたため、%1ませんでした。").arg(what));
    return fail(QStringLiteral("に、%1ませんでした（%2）。").arg(what, causeOf(error)));
}

// Runs before SQLite touches the file, so that common problems get a message of their own. The
// checks for write permission come last because a read-only store must pass without them.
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
    // The explicit length keeps the terminating zero in the comparison; without it the expected
    // value would have 15 bytes and never match the 16 read. A shorter file fails too, including
    // an empty one, which SQLite itself would accept as an empty database.
    if (header != QByteArray(kSqliteHeader, kSqliteHeaderBytes))
        return fail(QStringLiteral("は SQLite のデータベースではありません"
                                   "（古い Access 形式のファイルかもしれません）。"));
    if (m_access == Access::ReadOnly)
        return true;
    if (!info.isWritable())
        return fail(QStringLiteral("に書き込めません（書き込みの権限がありません）。"));
    // Each save writes a journal beside the file.
    if (!QFileInfo(info.absolutePath()).isWritable())
        return fail(QStringLiteral("のあるフォルダーに書き込めません（書き込みの権限がありません）。"));
    return true;
}

// Requires the names and pictures tables with their columns, and allows extra columns. The
// readings, rounds and settings tables are not demanded here: they may be absent until a write
// adds them.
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
        // next() returns false at the end of the rows and on an error alike; without this test a
        // failed read would be reported as a missing table or column.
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

// The first record is the one with the lowest rowid. A table without records is a success:
// `values` are empty and `rowid` has no value, which later makes writeFirstRecord() insert instead
// of update.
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
            // Result column 0 is the rowid, so row 0 of the roster comes from column 1.
            const QVariant value = query.value(i + 1);
            values[i] = value.isNull() ? QString() : value.toString();
        }
    } else if (query.lastError().isValid()) {
        return failReading(query.lastError());
    }
    return true;
}

// Starts with close(), so it can be called on a store that is already open. It checks the file but
// not the schema; load() does that afterwards.
bool RosterStore::open()
{
    close();
    if (!checkFile())
        return false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(storeUri(m_filePath, m_access));
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            fail(QStringLiteral("を開けません（%1）。").arg(causeOf(db.lastError())));
            // The local handle has to let go of the connection before close() removes it from Qt's
            // registry. The error text was taken from it just above.
            db = QSqlDatabase();
            close();
            return false;
        }
    }
    m_open = true;
    return true;
}

// On success the connection stays open for a later commit(). On failure it is closed, and
// errorMessage() holds the reason from the step that failed, because the && chain stops there.
std::optional<RosterRows> RosterStore::load()
{
    m_error.clear();
    m_rounds.clear();
    m_settings.clear();
    m_readingsRowid.reset();
    if (!open())
        return std::nullopt;

    if (!checkSchema() || !readRoster(m_stored, m_namesRowid, m_picturesRowid, m_readingsRowid)
        || !readRounds() || !readSettings()) {
        close();
        return std::nullopt;
    }
    // Only the returned copy has its names cleaned. m_stored keeps the text exactly as the file
    // has it; otherwise a name with an invisible character would make commit() report a change by
    // another program.
    RosterRows rows = m_stored;
    for (QString& name : rows.names)
        name = withoutInvisibles(name);
    return rows;
}

bool RosterStore::readRoster(RosterRows& rows, std::optional<std::int64_t>& namesRowid,
                             std::optional<std::int64_t>& picturesRowid,
                             std::optional<std::int64_t>& readingsRowid)
{
    // Each table's first record is shown as it is, even when the other
    // table has none yet; the missing one is written at the next commit.
    bool hasReadings = false;
    // Cleared up front because readFirstRecord() is skipped when the readings table does not
    // exist, and values from an earlier read would survive.
    rows.readings = {};
    readingsRowid.reset();
    return readFirstRecord(namesTable(), rows.names, namesRowid)
           && readFirstRecord(picturesTable(), rows.pictures, picturesRowid)
           && hasTable(readingsTable(), hasReadings)
           && (!hasReadings || readFirstRecord(readingsTable(), rows.readings, readingsRowid));
}

bool RosterStore::hasTable(const StoreTable& table, bool& present)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?")))
        return failReading(query.lastError());
    query.addBindValue(table.name);
    // count(*) yields one row even for no match, so a missing row here is a failure, not an absent
    // table.
    if (!query.exec() || !query.next())
        return failReading(query.lastError());
    present = query.value(0).toInt() > 0;
    return true;
}

// Appends to m_rounds, which load() has emptied beforehand. A store without a rounds table simply
// has no rounds.
bool RosterStore::readRounds()
{
    bool present = false;
    if (!hasTable(roundsTable(), present))
        return false;
    if (!present)
        return true;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id, played_at, red_name, red_row, yellow_name, yellow_row, "
                                   "green_name, green_row, winning_lane FROM %1 ORDER BY id")
                        .arg(quotedIdentifier(roundsTable().name))))
        return failReading(query.lastError());
    while (query.next()) {
        picker::RoundRecord round;
        round.id = query.value(0).toLongLong();
        round.playedAt = QDateTime::fromString(query.value(1).toString(), Qt::ISODate);
        // A lane takes two result columns from column 2 on: lane 0 reads 2 and 3, lane 2 reads 6
        // and 7. Stored row 1 becomes index 0 here.
        for (int lane = 0; lane < picker::RoundRecord::kLanes; ++lane) {
            // Stored as numbered on the screen, 1..41.
            round.candidates[lane] = {withoutInvisibles(query.value(2 + 2 * lane).toString()),
                                      query.value(3 + 2 * lane).toInt() - 1};
        }
        // Lanes are numbered from 1. A NULL or a text that is no number reads as 0 and is raised
        // to 1, and a value above kLanes is lowered to it.
        round.winningLane = std::clamp(query.value(8).toInt(), 1, picker::RoundRecord::kLanes);
        m_rounds.append(round);
    }
    if (query.lastError().isValid())
        return failReading(query.lastError());
    return true;
}

bool RosterStore::readSettings()
{
    bool present = false;
    if (!hasTable(settingsTable(), present))
        return false;
    if (!present)
        return true;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT key, value FROM %1").arg(quotedIdentifier(settingsTable().name))))
        return failReading(query.lastError());
    while (query.next())
        m_settings.insert(query.value(0).toString(), query.value(1).toString());
    if (query.lastError().isValid())
        return failReading(query.lastError());
    return true;
}

// Updates the record at `rowid` or, when there is none, inserts one and hands its id back through
// `rowid`. The caller provides the transaction and must restore `rowid` if it rolls back.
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
        // A null QString would be bound as SQL NULL; an empty field is stored as empty text
        // instead. The values are bound in column order, with the rowid last for the WHERE clause.
        for (const QString& value : values)
            update.addBindValue(value.isNull() ? QStringLiteral("") : value);
        update.addBindValue(QVariant::fromValue<qlonglong>(*rowid));
        if (!update.exec())
            return failSaving(update.lastError());
        // SQLite counts a matched row even when its values stay the same, so 0 means that no
        // record has this rowid.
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

// Meant to run inside the caller's transaction: SQLite rolls back CREATE TABLE like any other
// write. The error is returned unworded because the callers report it differently.
QSqlError RosterStore::addMissingTables()
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    for (const StoreTable& table : addedTables()) {
        QSqlQuery query(db);
        if (!query.exec(table.createIfMissingStatement()))
            return query.lastError();
    }
    return {};
}

bool RosterStore::writeSettings(const StoreSettings& settings)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (key, value) VALUES (?, ?)")
                           .arg(quotedIdentifier(settingsTable().name))))
        return failSaving(query.lastError());
    // The statement is prepared once and run for each pair; after exec() Qt starts binding at the
    // first placeholder again. Keys missing from `settings` keep their value in the file, and an
    // empty map writes nothing.
    for (auto setting = settings.cbegin(); setting != settings.cend(); ++setting) {
        query.addBindValue(setting.key());
        query.addBindValue(setting.value());
        if (!query.exec())
            return failSaving(query.lastError());
    }
    return true;
}

// Needs an open store. With Overwrite::IfUnchanged a roster that differs from m_stored stops the
// save and sets m_changedElsewhere, so the caller can ask the user and call again with
// Overwrite::Always.
bool RosterStore::commit(const RosterRows& rows, const StoreSettings& settings, Overwrite overwrite)
{
    m_error.clear();
    m_changedElsewhere = false;
    if (!m_open)
        return fail(QStringLiteral("が開かれていないため保存できません。"));
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // The write lock is taken before the roster is compared, so that no
    // other writer comes between the comparison and the write.
    if (QSqlQuery begin(db); !begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failSaving(begin.lastError());
    // readRoster() and writeFirstRecord() change the members directly. These copies bring them
    // back after a rollback, when the id of a newly inserted record no longer exists in the file.
    const auto namesRowid = m_namesRowid;
    const auto picturesRowid = m_picturesRowid;
    const auto readingsRowid = m_readingsRowid;
    // The first records are written where they are now, whoever made them.
    RosterRows inFile;
    if (!readRoster(inFile, m_namesRowid, m_picturesRowid, m_readingsRowid)) {
        // readRoster() said why.
    } else if (overwrite == Overwrite::IfUnchanged && inFile != m_stored) {
        m_changedElsewhere = true;
        fail(QStringLiteral("の名簿は、ここで開いた後に、ほかのプログラムで変更されています。"));
    } else if (const QSqlError error = addMissingTables(); error.isValid()) {
        // A store made before the class book gains its tables in the same
        // transaction, so it is either as it was or whole.
        failSaving(error);
    } else if (writeFirstRecord(namesTable(), rows.names, m_namesRowid)
             && writeFirstRecord(picturesTable(), rows.pictures, m_picturesRowid)
             && writeFirstRecord(readingsTable(), rows.readings, m_readingsRowid)
             && writeSettings(settings)) {
        if (db.commit()) {
            // Merges the pairs just as writeSettings() did in the file. m_stored then becomes the
            // basis for the next comparison, so this store's own save does not count as a change
            // from outside.
            m_settings.insert(settings);
            m_stored = rows;
            return true;
        }
        // The error is read before the rollback, which could replace it.
        failSaving(db.lastError());
    }
    // The failing branches above meet here with their message already set. A COMMIT that fails,
    // for instance because the file is busy, can leave the transaction open, so it needs the
    // rollback too.
    db.rollback();
    m_namesRowid = namesRowid;
    m_picturesRowid = picturesRowid;
    m_readingsRowid = readingsRowid;
    return false;
}

// Deletes the rounds and the cycle start setting together, so that the file cannot keep one
// without the other. The cached copies are changed after the commit; on failure they still match
// the file.
bool RosterStore::clearRounds()
{
    m_error.clear();
    if (!m_open)
        return fail(QStringLiteral("が開かれていないため、きろくを消せません。"));
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        return failWriting(QStringLiteral("きろくを消せ"), db.lastError());
    // With the tables created if missing, the DELETE statements also work on a store that has
    // never recorded a round.
    QSqlError error = addMissingTables();
    QSqlQuery query(db);
    if (!error.isValid() && !query.exec(QStringLiteral("DELETE FROM %1").arg(quotedIdentifier(roundsTable().name))))
        error = query.lastError();
    // The cycle started after a round that is no longer there.
    if (!error.isValid()) {
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE key = ?").arg(quotedIdentifier(settingsTable().name)));
        query.addBindValue(QString::fromLatin1(kCycleStartSetting));
        if (!query.exec())
            error = query.lastError();
    }
    if (!error.isValid() && !db.commit())
        error = db.lastError();
    if (error.isValid()) {
        db.rollback();
        return failWriting(QStringLiteral("きろくを消せ"), error);
    }
    m_rounds.clear();
    m_settings.remove(QString::fromLatin1(kCycleStartSetting));
    return true;
}

// Leaves the store as it found it: open if it was open, closed again if this call opened it. On
// success the round is added to m_rounds with the id SQLite gave it, without reading the file
// again.
bool RosterStore::recordRound(const picker::RoundRecord& round)
{
    m_error.clear();
    const bool opened = !m_open;
    if (opened && !open())
        return false;
    std::int64_t id = 0;
    // insertRound() is a function of its own so that its query and database handle are gone before
    // close() removes the connection. The returned error is a copy and outlives it.
    const QSqlError error = insertRound(round, id);
    if (opened)
        close();
    if (error.isValid())
        return failWriting(QStringLiteral("この回のきろくを書き込め"), error);
    picker::RoundRecord stored = round;
    stored.id = id;
    m_rounds.append(stored);
    return true;
}

QSqlError RosterStore::insertRound(const picker::RoundRecord& round, std::int64_t& id)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        return db.lastError();
    QSqlError error = addMissingTables();
    const StoreTable& table = roundsTable();
    // The values bound below must follow this column order: time, name and row for each lane,
    // winning lane, then the winner's name and row.
    const QStringList columns = table.columnNames().mid(1);  // the id is SQLite's to give
    QStringList quotedColumns;
    for (const QString& column : columns)
        quotedColumns << quotedIdentifier(column);
    QSqlQuery insert(db);
    if (!error.isValid()
        && !insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quotedIdentifier(table.name), quotedColumns.join(u", "),
                                    QStringList(columns.size(), QStringLiteral("?")).join(u", "))))
        error = insert.lastError();
    if (!error.isValid()) {
        insert.addBindValue(round.playedAt.toString(Qt::ISODate));
        // Rows are kept as numbered on the screen, 1..41.
        for (const picker::RoundCandidate& candidate : round.candidates) {
            insert.addBindValue(candidate.name);
            insert.addBindValue(candidate.row + 1);
        }
        insert.addBindValue(round.winningLane);
        insert.addBindValue(round.winner().name);
        insert.addBindValue(round.winner().row + 1);
        if (!insert.exec())
            error = insert.lastError();
        // Meaningful only when the insert succeeded; recordRound() uses it after checking the
        // returned error.
        id = insert.lastInsertId().toLongLong();
    }
    if (!error.isValid() && !db.commit())
        error = db.lastError();
    if (error.isValid())
        db.rollback();
    return error;
}

// Does nothing when no connection is registered, so repeated calls and the destructor are fine
// after a failed open().
void RosterStore::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // The inner block ends this handle before removeDatabase(), which warns about a connection
        // still in use. Passing false keeps Qt from opening the connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
}

}  // namespace roster
