/*
 * Describes the store's tables as data and builds their CREATE statements from it. Each table's
 * function builds its description on the first call and hands out a reference to that one object
 * from then on; storeTables() and addedTables() gather copies of them. createEmptyStore() runs the
 * statements in one transaction on a file it has just created, and removes that file when a step
 * fails.
 */
#include "storeschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace store {

namespace {

// A table with one TEXT column per roster row, numbered from 1: the prefix "hito" gives hito1,
// hito2 and so on up to kRosterRows.
StoreTable rosterTable(const QString& name, const QString& columnPrefix)
{
    StoreTable table{name, {}};
    for (int k = 1; k <= kRosterRows; ++k)
        table.columns.append({columnPrefix + QString::number(k), QStringLiteral("TEXT")});
    return table;
}

}  // namespace

QStringList StoreTable::columnNames() const
{
    QStringList names;
    for (const StoreColumn& column : columns)
        names << column.name;
    return names;
}

QString StoreTable::createStatement() const { return createWith(QStringLiteral("CREATE TABLE")); }

// A table that already exists is left as it is, even when its columns differ from those described
// here.
QString StoreTable::createIfMissingStatement() const
{
    return createWith(QStringLiteral("CREATE TABLE IF NOT EXISTS"));
}

// The type goes in unquoted because it can hold a constraint too. settingsTable() gives: CREATE
// TABLE "settei" ("key" TEXT PRIMARY KEY, "value" TEXT).
QString StoreTable::createWith(const QString& command) const
{
    QStringList definitions;
    for (const StoreColumn& column : columns)
        definitions << quotedIdentifier(column.name) + u' ' + column.type;
    return QStringLiteral("%1 %2 (%3)").arg(command, quotedIdentifier(name), definitions.join(u", "));
}

const StoreTable& namesTable()
{
    static const StoreTable table = rosterTable(QStringLiteral("所属テーブル"), QStringLiteral("hito"));
    return table;
}

const StoreTable& picturesTable()
{
    static const StoreTable table = rosterTable(QStringLiteral("gazo"), QStringLiteral("gazo"));
    return table;
}

const StoreTable& readingsTable()
{
    static const StoreTable table = rosterTable(QStringLiteral("yomi"), QStringLiteral("yomi"));
    return table;
}

const StoreTable& roundsTable()
{
    static const StoreTable table = [] {
        const QString text = QStringLiteral("TEXT");
        const QString integer = QStringLiteral("INTEGER");
        // INTEGER PRIMARY KEY makes id SQLite's own row number, which it assigns when an insert
        // names none.
        StoreTable rounds{
            QStringLiteral("kiroku"),
            {{QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY")}, {QStringLiteral("played_at"), text}}};
        for (const char* lane : {"red", "yellow", "green"}) {
            rounds.columns.append({QLatin1String(lane) + QStringLiteral("_name"), text});
            rounds.columns.append({QLatin1String(lane) + QStringLiteral("_row"), integer});
        }
        rounds.columns.append({QStringLiteral("winning_lane"), integer});
        rounds.columns.append({QStringLiteral("winner_name"), text});
        rounds.columns.append({QStringLiteral("winner_row"), integer});
        // The person columns follow winner_row instead of standing beside their lanes' names, so
        // code that reads by position must count them there.
        for (const char* lane : {"red", "yellow", "green", "winner"})
            rounds.columns.append({QLatin1String(lane) + QStringLiteral("_person"), integer});
        rounds.columns.append({QStringLiteral("new_cycle"), integer});
        rounds.columns.append({QStringLiteral("round_end"), text});
        for (const char* count : {"step", "ticked", "resting"})
            rounds.columns.append({QLatin1String(count), integer});
        for (const char* column : {"taken_back", "seal", "seal_moments", "prev_hash", "hash"})
            rounds.columns.append({QLatin1String(column), text});
        return rounds;
    }();
    return table;
}

// With row as the primary key, a roster row has at most one entry here.
const StoreTable& identitiesTable()
{
    static const StoreTable table{QStringLiteral("hito_id"),
                                  {{QStringLiteral("row"), QStringLiteral("INTEGER PRIMARY KEY")},
                                   {QStringLiteral("person"), QStringLiteral("INTEGER")},
                                   {QStringLiteral("name"), QStringLiteral("TEXT")},
                                   {QStringLiteral("since_round"), QStringLiteral("INTEGER")}}};
    return table;
}

const StoreTable& settingsTable()
{
    static const StoreTable table{QStringLiteral("settei"),
                                  {{QStringLiteral("key"), QStringLiteral("TEXT PRIMARY KEY")},
                                   {QStringLiteral("value"), QStringLiteral("TEXT")}}};
    return table;
}

// createEmptyStore() creates just the tables in this list, in this order, so a new table has to be
// entered here.
const QList<StoreTable>& storeTables()
{
    static const QList<StoreTable> tables{namesTable(),  picturesTable(), readingsTable(),
                                          roundsTable(), settingsTable(), identitiesTable()};
    return tables;
}

// The tables of storeTables() without namesTable() and picturesTable().
const QList<StoreTable>& addedTables()
{
    static const QList<StoreTable> tables{readingsTable(), roundsTable(), settingsTable(), identitiesTable()};
    return tables;
}

// A relative folder is resolved against the working directory at the time of the call, so a later
// change of directory does not move the result.
QString storePath(const QString& classFolder)
{
    return QFileInfo(QDir(classFolder).filePath(QString::fromUtf8(kStoreFileName))).absoluteFilePath();
}

bool createEmptyStore(const QString& path, QString* error)
{
    // Claiming the name first means an existing file is never touched.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = file.errorString();
        return false;
    }
    // SQLite takes a file of no bytes as an empty database, so it can open the one just claimed.
    file.close();

    // Qt's connection names are shared by the whole process, and adding one already in use
    // replaces that connection. The counter keeps simultaneous calls apart: new-store-0,
    // new-store-1.
    static std::atomic<int> made{0};
    const QString connection = QStringLiteral("new-store-%1").arg(made.fetch_add(1));
    // From here on an empty text means success, so one left by the caller would count as a
    // failure.
    error->clear();
    {
        // The inner block destroys db and the queries before removeDatabase(), which needs the
        // connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open() || !db.transaction()) {
            *error = db.lastError().text();
        } else {
            for (const StoreTable& table : storeTables()) {
                QSqlQuery query(db);
                if (!query.exec(table.createStatement())) {
                    *error = query.lastError().text();
                    // The text set above also skips the commit, so the tables made so far are not
                    // kept.
                    break;
                }
            }
            if (error->isEmpty() && !db.commit())
                *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (error->isEmpty())
        return true;
    // An existing file made the function return at the open, so what is removed here is the file
    // this call created.
    QFile::remove(path);
    return false;
}

// Doubles the quotes inside, so a"b becomes "a""b" and cannot end the identifier early.
QString quotedIdentifier(const QString& identifier)
{
    QString inner = identifier;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

}  // namespace store
