/*
 * Keeps a class's roster, its settings and its record of rounds in one SQLite file, with copies of
 * them in memory. Loading checks the file, reads it whole, gives people lasting numbers and closes
 * the connection; a write opens the file anew, works in one transaction and brings the copies in
 * memory up to date only once that transaction is committed. Saving the roster and clearing the
 * record are refused until a load has succeeded. The rounds form a hash chain, each new entry
 * keeping the hash of the one before it, so changing an entry means hashing it and those after it
 * again. Failures come back as false or as an SQL error, which the public methods turn into a
 * message that names the file.
 */
#include "rosterstore.h"

#include "namecleaner.h"
#include "recordchain.h"
#include "setasiderounds.h"
#include "sqlitecause.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>
#include <utility>

namespace store {

namespace {

// Every SQLite 3 database file starts with these 16 bytes.
constexpr char kSqliteHeader[] = "SQLite format 3";  // with its terminating zero: 16 bytes
constexpr qint64 kSqliteHeaderBytes = sizeof(kSqliteHeader);

// Qt keeps connections in a registry shared by the whole process and finds them by name. A name of
// its own for each store keeps two stores from replacing each other's connection, and the atomic
// counter holds that up when they are made on different threads.
QString nextConnectionName()
{
    // fetch_add() returns the value before the addition, so the names run roster-store-0,
    // roster-store-1 and so on.
    static std::atomic<int> counter{0};
    return QStringLiteral("roster-store-%1").arg(counter.fetch_add(1));
}

// SQLite's URI form opens an existing file read-write (or read-only) and
// fails when it is missing, where a plain name would create an empty database. Within the
// path only these three characters mean something to the URI parser.
QString storeUri(const QString& path, RosterStore::Access access)
{
    // Built a character at a time, so the "%" that an escape brings in is not escaped again:
    // "a%b?" becomes "a%25b%3F". Replacing "?" first and "%" afterwards would spoil the "%3F".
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

// kiroku's "round_end", by picker::RoundEnd.
constexpr const char* kRoundEndNames[] = {"won", "passed", "stopped", "cleared"};

// A word's place in kRoundEndNames is the number of its enum value, so "passed" at index 1 gives
// RoundEnd(1). The array and the enum have to keep the same order, as cellsOf() uses the same
// array the other way round. A NULL cell reads as an empty text, matches no word and ends up as
// Won.
picker::RoundEnd roundEndOf(const QVariant& value)
{
    for (std::size_t end = 0; end < std::size(kRoundEndNames); ++end) {
        if (value.toString() == QLatin1String(kRoundEndNames[end]))
            return picker::RoundEnd(end);
    }
    // Rounds kept before the column, and any word this version does not know.
    return picker::RoundEnd::Won;
}

// Zero means that nobody has been numbered yet and is kept as NULL. Reading NULL with toLongLong()
// gives 0 again, so the value comes back unchanged.
QVariant nullIfZero(std::int64_t value)
{
    return value != 0 ? QVariant::fromValue<qlonglong>(value) : QVariant(QMetaType::fromType<qlonglong>());
}

// `round`'s cells as kiroku keeps them, without the chain's.
RoundCells cellsOf(const picker::RoundRecord& round)
{
    RoundCells cells;
    // This format holds whole seconds, so any milliseconds are dropped. readRounds() parses the
    // text with the same format.
    cells.insert(QStringLiteral("played_at"), round.playedAt.toString(Qt::ISODate));
    int lane = 0;
    for (const char* colour : {"red", "yellow", "green"}) {
        // Red, yellow and green are candidates 0, 1 and 2. readRounds() goes through the colours
        // in the same order, and changing it in one place alone would swap the lanes of stored
        // rounds.
        const picker::RoundCandidate& candidate = round.candidates[std::size_t(lane++)];
        const QString prefix = QLatin1String(colour);
        cells.insert(prefix + QStringLiteral("_name"), candidate.name);
        // Rows are kept as numbered on the screen, 1..41.
        cells.insert(prefix + QStringLiteral("_row"), candidate.row + 1);
        // An unknown person is numbered from the row and name at the next load.
        cells.insert(prefix + QStringLiteral("_person"), nullIfZero(candidate.person));
    }
    // A round stopped before the finish, and a clearing, have no winner.
    if (round.end == picker::RoundEnd::Won || round.end == picker::RoundEnd::Passed) {
        // For the other ends these cells are not put in at all. A new row then gets NULL for them,
        // and changeRound() leaves whatever the stored entry had there.
        cells.insert(QStringLiteral("winning_lane"), round.winningLane);
        cells.insert(QStringLiteral("winner_name"), round.winner().name);
        cells.insert(QStringLiteral("winner_row"), round.winner().row + 1);
        cells.insert(QStringLiteral("winner_person"), nullIfZero(round.winner().person));
    }
    cells.insert(QStringLiteral("new_cycle"), round.startsCycle ? 1 : 0);
    cells.insert(QStringLiteral("round_end"), QLatin1String(kRoundEndNames[std::size_t(round.end)]));
    // The step is kept only for a stopped round; any other end leaves a NULL that still has the
    // type of a number.
    cells.insert(QStringLiteral("step"),
                 round.end == picker::RoundEnd::Stopped ? QVariant(int(round.step))
                                                        : QVariant(QMetaType::fromType<int>()));
    cells.insert(QStringLiteral("ticked"), round.ticked);
    cells.insert(QStringLiteral("resting"), round.resting);
    // Empty texts are kept as NULL.
    cells.insert(QStringLiteral("taken_back"), round.takenBack);
    cells.insert(QStringLiteral("seal"), round.seal);
    cells.insert(QStringLiteral("seal_moments"), round.sealMoments);
    // The NULL matters for taken_back: changeRound() takes a round as not yet taken back only
    // while that cell is NULL, so an empty text there would bar every later pass or taking back of
    // the round.
    for (const char* column : {"taken_back", "seal", "seal_moments"}) {
        if (cells.value(QLatin1String(column)).toString().isEmpty())
            cells.insert(QLatin1String(column), QVariant(QMetaType::fromType<QString>()));
    }
    return cells;
}

// The columns come in the order of columnNames(). readFirstRecord() and writeFirstRecord() rely on
// it: they pair column i with row i of the roster by position alone.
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

// The database's own text is preferred and the whole error text stands in when there is none. The
// errors made in changeRound() and rechainFrom() carry their message as database text and have no
// native code, so they arrive here with code -1 and their own words.
QString causeOf(const QSqlError& error)
{
    return sqliteCause(sqliteCode(error), error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

}  // namespace

// Nothing is opened or checked here; a missing or unreadable file shows up at load().
RosterStore::RosterStore(const QString& directory, Access access)
    : m_filePath(storePath(directory)), m_connectionName(nextConnectionName()), m_access(access)
{
}

RosterStore::~RosterStore() { close(); }

// The message starts with the file's name, so `what` is the rest of that sentence, beginning with
// its particle. The result is always false, which lets callers write `return fail(...)`.
bool RosterStore::fail(const QString& what)
{
    // Path and text go in through a single arg() call. With two calls, a "%2" inside the path
    // would be taken for a placeholder.
    m_error = QCoreApplication::translate("store", "名簿のファイル「%1」%2")
                  .arg(QDir::toNativeSeparators(m_filePath), what);
    return false;
}

bool RosterStore::failReading(const QSqlError& error)
{
    return fail(QCoreApplication::translate("store", "を読み込めません（%1）。").arg(causeOf(error)));
}

// Words a failure of commit(). The second message tells the user that the file still holds the
// roster from before this change, which is true because commit() rolls back a transaction that
// fails.
bool RosterStore::failSaving(const QSqlError& error)
{
    // SQLite refuses to write to a file that was deleted, moved or replaced
    // since it was opened: whatever now lies at the path is not this roster.
    if (sqliteCode(error) == SQLITE_READONLY_DBMOVED || !QFileInfo::exists(m_filePath))
        return fail(QCoreApplication::translate("store",
                                                "は、名簿を開いた後に消されたか、移されたか、置き換えられたため、"
                                                "この回の変更を保存できませんでした。"));
    return fail(
        QCoreApplication::translate("store", "に保存できませんでした（%1）。\n名簿はこの回の変更の前の内容のままです。")
            .arg(causeOf(error)));
}

// The counterpart of failSaving() for the record of rounds. `what` is a verb cut off before its
// ending, which the message supplies: "きろくを消せ" becomes "きろくを消せませんでした". A new caller has to pass a
// stem of the same form.
bool RosterStore::failWriting(const QString& what, const QSqlError& error)
{
    if (sqliteCode(error) == SQLITE_READONLY_DBMOVED || !QFileInfo::exists(m_filePath))
        return fail(QCoreApplication::translate(
                        "store", "は、開いた後に消されたか、移されたか、置き換えられたため、%1ませんでした。")
                        .arg(what));
    return fail(QCoreApplication::translate("store", "に、%1ませんでした（%2）。").arg(what, causeOf(error)));
}

// Runs before SQLite touches the file, so that the user reads a plain cause with a way out instead
// of a database error. The tests go from the outside in: folder, file, content, then permission to
// write.
bool RosterStore::checkFile()
{
    const QFileInfo info(m_filePath);
    // A USB stick pulled out takes the class's folder with it: no new roster
    // is wanted then, the stick is.
    if (!info.exists() && !QFileInfo(info.absolutePath()).isDir())
        return fail(QCoreApplication::translate("store",
                                                "が見つかりません。クラスのフォルダー「%1」がありません。\n"
                                                "USBメモリーやネットワークのフォルダーを使っているときは、"
                                                "つなぎなおしてから、もう一度起動してください。")
                        .arg(QDir::toNativeSeparators(info.absolutePath())));
    if (!info.exists())
        return fail(QCoreApplication::translate(
                        "store",
                        "が見つかりません。\n"
                        "空の名簿は、端末で「erabota-makedata \"%1\"」を実行すると作れます。"
                        "メニューから（erabota --user-folder で）起動すると、"
                        "自分用のフォルダーに名簿が用意されます。\n"
                        "Access の名簿（.mdb ファイル）は、名簿を用意してから、"
                        "「めいぼ」の「読み込み」か「erabota --import-roster FILE.mdb」で読み込めます。")
                        .arg(QDir::toNativeSeparators(info.absolutePath())));
    if (!info.isFile())
        return fail(QCoreApplication::translate("store", "はファイルではありません。"));
    // The header is compared in full. An empty or very short file gives fewer than 16 bytes and is
    // refused here, whereas SQLite itself would accept an empty file as a new database without
    // tables.
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QCoreApplication::translate("store", "を読み込めません（%1）。").arg(file.errorString()));
    const QByteArray header = file.read(kSqliteHeaderBytes);
    if (header != QByteArray(kSqliteHeader, kSqliteHeaderBytes))
        return fail(
            QCoreApplication::translate("store",
                                        "は SQLite のデータベースではありません"
                                        "（古い Access 形式のファイルかもしれません。Access の名簿なら、"
                                        "「めいぼ」の「読み込み」か erabota --import-roster で読み込めます）。"));
    // A reader writes neither the file nor a journal, so the permissions below do not concern it.
    if (m_access == Access::ReadOnly)
        return true;
    if (!info.isWritable())
        return fail(QCoreApplication::translate("store", "に書き込めません（書き込みの権限がありません）。"));
    // Each save writes a journal beside the file.
    if (!QFileInfo(info.absolutePath()).isWritable())
        return fail(
            QCoreApplication::translate("store", "のあるフォルダーに書き込めません（書き込みの権限がありません）。"));
    return true;
}

// Only the tables for names and pictures must be there with all their columns. The readers of
// readings, rounds, settings and identities each cope with a missing table, so an older store
// still loads.
bool RosterStore::checkSchema()
{
    // The `false` asks for the registered connection as it is; by default Qt would try to open a
    // closed one.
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
        // next() returns false at the end of the rows and on an error alike. Without this question
        // a read broken off halfway would look like a table with missing columns.
        if (query.lastError().isValid())
            return failReading(query.lastError());
        if (present.isEmpty())
            return fail(QCoreApplication::translate("store", "に表「%1」がありません。").arg(table->name));
        for (const QString& column : table->columnNames()) {
            // SQLite itself ignores case in column names, so a column spelled in other capitals
            // serves just as well.
            if (!present.contains(column, Qt::CaseInsensitive))
                return fail(QCoreApplication::translate("store", "の表「%1」に列「%2」がありません。")
                                .arg(table->name, column));
        }
    }
    return true;
}

// Reads the record with the lowest rowid. An empty table is no failure: `values` stays empty and
// `rowid` has no value, which later makes writeFirstRecord() insert a record instead of updating
// one.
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
            // Column 0 is the rowid, so roster row i lies in column i + 1.
            const QVariant value = query.value(i + 1);
            values[i] = value.isNull() ? QString() : value.toString();
        }
    } else if (query.lastError().isValid()) {
        return failReading(query.lastError());
    }
    return true;
}

// On success the connection stays registered under this store's name, and the other methods fetch
// it by that name. On failure nothing stays registered and the reason is in m_error.
bool RosterStore::open()
{
    // A connection left from before has to go first, as addDatabase() would otherwise replace one
    // that may still be in use.
    close();
    if (!checkFile())
        return false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(storeUri(m_filePath, m_access));
        // The timeout is how many milliseconds SQLite keeps trying while another program holds the
        // lock. m_lockWait overrides the general value when it is set.
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(m_lockWait.value_or(busyTimeout()).count()));
        if (!db.open()) {
            // The error is read while the handle still exists. The handle is then emptied, because
            // close() removes the connection and Qt wants no QSqlDatabase to refer to it at that
            // moment.
            fail(QCoreApplication::translate("store", "を開けません（%1）。").arg(causeOf(db.lastError())));
            db = QSqlDatabase();
            close();
            return false;
        }
    }
    m_open = true;
    return true;
}

// Starts from nothing on every call, so a second load leaves no trace of the first. The rows
// returned have cleaned names, while m_stored keeps the text exactly as the file has it. On
// failure the result is empty and m_error says why.
std::optional<RosterRows> RosterStore::load()
{
    m_error.clear();
    m_rounds.clear();
    m_chain = {};
    // Each setting starts from the value it has when the file does not mention it; readSettings()
    // then overwrites those it finds.
    forEachClassSetting([this](const auto& setting) { m_settings.*setting.member = setting.missing; });
    m_readingsRowid.reset();
    m_persons = {};
    m_since.clear();
    m_nextPerson = 1;
    m_unnumberedRounds.clear();
    // Stays false until the very end, so after a load that failed, commit() and clearRounds()
    // refuse to write over a file whose content is not known.
    m_loaded = false;
    if (!open())
        return std::nullopt;

    // The order counts: readRounds() needs the cycle start from the settings, and readIdentities()
    // further down needs the last round's id and the highest person number found in the rounds.
    if (!checkSchema() || !readRoster(m_stored, m_namesRowid, m_picturesRowid, m_readingsRowid) || !readSettings()
        || !readRounds()) {
        close();
        return std::nullopt;
    }
    // The names are cleaned in a copy. Were m_stored cleaned as well, commit() would find it
    // different from the file and report a change by another program that never took place.
    RosterRows rows = m_stored;
    for (QString& name : rows.names)
        name = withoutInvisibles(name);
    if (!readIdentities(rows)) {
        close();
        return std::nullopt;
    }
    // Comes last, because it looks for the people whom readIdentities() has just numbered and
    // draws fresh numbers from m_nextPerson, which by now lies above those in use.
    numberRounds(rows);
    // Everything is in memory now; each write opens the file again on the
    // thread that does it.
    close();
    m_loaded = true;
    return rows;
}

// `row` counts from 0 and must lie below kRosterRows; it is not checked.
QString RosterStore::shownName(int row) const { return withoutInvisibles(m_stored.names[row]); }

// Gives 0, which stands for nobody, when the name is empty or the row now has another name. A
// number is therefore handed out only while row and name still belong together.
std::int64_t RosterStore::personAt(int row, const QString& name) const
{
    return !name.isEmpty() && shownName(row) == name ? m_persons[row] : 0;
}

// Finds out which people of an incoming list are already on the roster, so that they keep their
// numbers even when they change rows. It goes from the surest evidence to the weakest, and a
// person once taken is out of reach for later rows. At the end a row with a name has a known
// number or kNewPerson, and a row without a name has 0. Only memory is read; the result takes
// effect when it is passed to commit().
RosterRows RosterStore::matchPersons(RosterRows incoming) const
{
    // The numbers are set aside before they are cleared, because from here on a 0 in
    // incoming.persons means that the row is still to be matched.
    const std::array<std::int64_t, kRosterRows> given = incoming.persons;
    incoming.persons = {};
    std::array<bool, kRosterRows> taken{};
    // The first person of the roster, in its order, whom `matches` takes.
    const auto takeFirst = [&](int row, const auto& matches) {
        // Rows without a person are skipped, as is anyone already given to another incoming row,
        // so no number is handed out twice.
        for (int known = 0; known < kRosterRows; ++known) {
            if (taken[known] || m_persons[known] == 0 || !matches(known))
                continue;
            taken[known] = true;
            incoming.persons[row] = m_persons[known];
            return true;
        }
        return false;
    };
    const auto unmatched = [&](int row) { return !incoming.names[row].isEmpty() && incoming.persons[row] == 0; };
    const auto sameName = [&](int row, int known) { return shownName(known) == incoming.names[row]; };
    const auto sameReading = [&](int row, int known) {
        return !incoming.readings[row].isEmpty() && m_stored.readings[known] == incoming.readings[row];
    };

    // The lasting number an exported roster gave, while the person it names
    // still has the name or the reading: a stray number column cannot hand
    // one child another's record.
    for (int row = 0; row < kRosterRows; ++row) {
        // A given number alone is not enough. If the list says 12 and person 12 has neither this
        // name nor this reading, the row stays open for the passes below.
        if (unmatched(row) && given[row] > 0)
            takeFirst(row, [&](int known) {
                return m_persons[known] == given[row] && (sameName(row, known) || sameReading(row, known));
            });
    }
    // By name, so that a reading given under another spelling cannot take a
    // person whom their own name would match: the same reading first, then
    // where either has none. Namesakes are told apart by their order: the
    // first of a name in the list is the first of it in the roster.
    for (int row = 0; row < kRosterRows; ++row) {
        // With namesakes of equal reading in roster rows 2 and 7, and the list naming them in rows
        // 0 and 5, row 0 takes the person of row 2. That one is then taken, so row 5 gets the
        // person of row 7.
        if (unmatched(row))
            takeFirst(row, [&](int known) { return sameName(row, known) && sameReading(row, known); });
    }
    for (int row = 0; row < kRosterRows; ++row) {
        // Two readings that are both present and differ do not match here, even under the same
        // name: they count as two people.
        if (unmatched(row))
            takeFirst(row, [&](int known) {
                return sameName(row, known) && (incoming.readings[row].isEmpty() || m_stored.readings[known].isEmpty());
            });
    }
    // The same reading under another spelling, when only one person is left
    // who has it: two could be meant, and neither is taken.
    for (int row = 0; row < kRosterRows; ++row) {
        if (!unmatched(row))
            continue;
        // The whole roster is counted instead of stopping at the first hit, since a second hit has
        // to rule out the first. The people taken so far do not count, so of two incoming rows
        // that share one person's reading the first gets that person and the second finds none.
        int found = -1, count = 0;
        for (int known = 0; known < kRosterRows; ++known) {
            if (!taken[known] && m_persons[known] != 0 && sameReading(row, known)) {
                found = known;
                ++count;
            }
        }
        if (count == 1) {
            taken[found] = true;
            incoming.persons[row] = m_persons[found];
        } else {
            // Not left at 0, because for a 0 writeIdentities() falls back on whoever held the same
            // row under the same name. This value makes it give a fresh number.
            incoming.persons[row] = RosterRows::kNewPerson;
        }
    }
    return incoming;
}

// Fills the caller's variables, not m_stored, so that commit() can read the file a second time and
// compare the two. The chain of && stops at the first failure, whose message is already set.
bool RosterStore::readRoster(RosterRows& rows, std::optional<std::int64_t>& namesRowid,
                             std::optional<std::int64_t>& picturesRowid, std::optional<std::int64_t>& readingsRowid)
{
    // Each table's first record is shown as it is, even when the other
    // table has none yet; the missing one is written at the next commit.
    bool hasReadings = false;
    // A store without the table for readings counts as one whose readings are all empty, and
    // nothing left over from an earlier read may remain.
    rows.readings = {};
    readingsRowid.reset();
    return readFirstRecord(namesTable(), rows.names, namesRowid)
        && readFirstRecord(picturesTable(), rows.pictures, picturesRowid) && hasTable(readingsTable(), hasReadings)
        && (!hasReadings || readFirstRecord(readingsTable(), rows.readings, readingsRowid));
}

// The return value says whether the question could be answered; the answer itself is in `present`.
// A false therefore always comes with a message in m_error.
bool RosterStore::hasTable(const StoreTable& table, bool& present)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?")))
        return failReading(query.lastError());
    query.addBindValue(table.name);
    // count(*) gives one row even when nothing matches, so a missing row can only be an error.
    if (!query.exec() || !query.next())
        return failReading(query.lastError());
    present = query.value(0).toInt() > 0;
    return true;
}

// A store without the table has no rounds yet, which counts as success. Beside m_rounds, the raw
// cells are collected for checkChain(). What that finds is kept in m_chain and does not make the
// load fail.
bool RosterStore::readRounds()
{
    bool present = false;
    if (!hasTable(roundsTable(), present))
        return false;
    if (!present)
        return true;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    // Every column there is: a store of an earlier layout lacks the newer ones.
    if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(quotedIdentifier(roundsTable().name))))
        return failReading(query.lastError());
    // Each column's place, looked up once: by name on every row, the
    // lookups would cost more than the rows themselves.
    const QSqlRecord columns = query.record();
    const auto place = [&columns](const QString& column) { return columns.indexOf(column); };
    // A column this store lacks has index -1 and reads as an empty value, which the conversions
    // below turn into 0 or an empty text.
    const auto value = [&query](int index) { return index < 0 ? QVariant() : query.value(index); };
    const int idColumn = place(QStringLiteral("id")), playedAtColumn = place(QStringLiteral("played_at")),
              winningLaneColumn = place(QStringLiteral("winning_lane")),
              newCycleColumn = place(QStringLiteral("new_cycle")), endColumn = place(QStringLiteral("round_end")),
              stepColumn = place(QStringLiteral("step")), tickedColumn = place(QStringLiteral("ticked")),
              restingColumn = place(QStringLiteral("resting")), takenBackColumn = place(QStringLiteral("taken_back")),
              previousHashColumn = place(QStringLiteral("prev_hash")), hashColumn = place(QStringLiteral("hash")),
              sealColumn = place(QStringLiteral("seal")), sealMomentsColumn = place(QStringLiteral("seal_moments"));
    QList<ChainEntry> chain;
    struct LaneColumns {
        int name, row, person;
    };
    std::array<LaneColumns, picker::RoundRecord::kLanes> laneColumns;
    int lane = 0;
    for (const char* colour : {"red", "yellow", "green"}) {
        const QString prefix = QLatin1String(colour);
        laneColumns[std::size_t(lane++)]
            = {place(prefix + QStringLiteral("_name")), place(prefix + QStringLiteral("_row")),
               place(prefix + QStringLiteral("_person"))};
    }
    // Fair turns count the rounds after this one; a round kept before the
    // cycles were marked begins one when it is the first of them.
    const std::int64_t countAfter = m_settings.cycleStart;
    bool first = true;
    while (query.next()) {
        picker::RoundRecord round;
        round.id = value(idColumn).toLongLong();
        round.playedAt = QDateTime::fromString(value(playedAtColumn).toString(), Qt::ISODate);
        // A row kept as 0, or as NULL, comes out as -1, which means no row; a screen number of 1
        // comes out as 0.
        for (std::size_t lane = 0; lane < laneColumns.size(); ++lane) {
            // Stored as numbered on the screen, 1..41.
            round.candidates[lane]
                = {withoutInvisibles(value(laneColumns[lane].name).toString()),
                   value(laneColumns[lane].row).toInt() - 1, value(laneColumns[lane].person).toLongLong()};
        }
        // A stopped round or a clearing has NULL here, which reads as 0. Raising it to 1 keeps
        // winner() on a lane that exists, whatever the cell holds.
        round.winningLane = std::clamp(value(winningLaneColumn).toInt(), 1, picker::RoundRecord::kLanes);
        round.end = roundEndOf(value(endColumn));
        // The number is brought into the range of the enum before the cast, so a stray value in
        // the file cannot produce a step that does not exist.
        round.step = picker::RoundStep(
            std::clamp(value(stepColumn).toInt(), int(picker::RoundStep::Reels), int(picker::RoundStep::Racing)));
        round.ticked = value(tickedColumn).toInt();
        round.resting = value(restingColumn).toInt();
        round.takenBack = value(takenBackColumn).toString();
        round.seal = value(sealColumn).toString();
        round.sealMoments = value(sealMomentsColumn).toString();
        round.previousHash = value(previousHashColumn).toString();
        round.hash = value(hashColumn).toString();
        // The cells as they are, names and all, for the chain's check.
        ChainEntry entry{round.id, {}};
        for (int column = 0; column < columns.count(); ++column)
            entry.cells.insert(columns.fieldName(column), query.value(column));
        chain.append(std::move(entry));
        const QVariant newCycle = value(newCycleColumn);
        // With a cycle start of 12, round 13 is the first to count. If it and round 14 both have
        // NULL in new_cycle, 13 begins a cycle and 14 does not; a value that is present decides
        // for itself.
        if (round.id > countAfter) {
            round.startsCycle = newCycle.isNull() ? first : newCycle.toInt() != 0;
            first = false;
        }
        // Keeps m_nextPerson above every number met in the rounds, those of people no longer on
        // the roster included. A newcomer can then never inherit an old record.
        for (const picker::RoundCandidate& candidate : round.candidates)
            m_nextPerson = std::max(m_nextPerson, candidate.person + 1);
        m_rounds.append(round);
    }
    if (query.lastError().isValid())
        return failReading(query.lastError());
    m_chain = checkChain(chain);
    return true;
}

// Fills m_persons and m_since for the rows that have a name. `rows` must hold the cleaned names,
// since the stored identities are compared with them. Numbers given out here live in memory until
// commit() writes them.
bool RosterStore::readIdentities(const RosterRows& rows)
{
    bool present = false;
    if (!hasTable(identitiesTable(), present))
        return false;
    if (present) {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT row, person, name, since_round FROM %1")
                            .arg(quotedIdentifier(identitiesTable().name))))
            return failReading(query.lastError());
        while (query.next()) {
            const int row = query.value(0).toInt() - 1;
            const std::int64_t person = query.value(1).toLongLong();
            // Done before the row is judged, so that the number of an entry that is passed over
            // below is not given to someone else.
            m_nextPerson = std::max(m_nextPerson, person + 1);
            // A row whose name another program changed is another person.
            if (row < 0 || row >= kRosterRows || person <= 0 || rows.names[row].isEmpty()
                || query.value(2).toString() != rows.names[row])
                continue;
            m_persons[row] = person;
            m_since.insert(person, query.value(3).toLongLong());
        }
        if (query.lastError().isValid())
            return failReading(query.lastError());
    }
    // People of a store that numbered nobody yet were there from the start;
    // a person who came since is numbered from the last round.
    const std::int64_t since = present && !m_rounds.isEmpty() ? m_rounds.last().id : 0;
    for (int row = 0; row < kRosterRows; ++row) {
        if (m_persons[row] != 0 || rows.names[row].isEmpty())
            continue;
        m_persons[row] = m_nextPerson++;
        m_since.insert(m_persons[row], since);
    }
    return true;
}

// Gives a person to candidates that have none, so that rounds from before the numbering count for
// the right people. `loaded` must hold cleaned names, as the names in the rounds were cleaned too.
void RosterStore::numberRounds(const RosterRows& loaded)
{
    // A round kept before people were numbered names a row and a name: the
    // person that row has under that name now, or a person of the past.
    QMap<QPair<int, QString>, std::int64_t> past;
    for (picker::RoundRecord& round : m_rounds) {
        bool numbered = false;
        for (picker::RoundCandidate& candidate : round.candidates) {
            if (candidate.person != 0)
                continue;
            numbered = true;
            const bool onRoster = candidate.row >= 0 && candidate.row < kRosterRows;
            if (onRoster && m_persons[candidate.row] != 0 && loaded.names[candidate.row] == candidate.name) {
                candidate.person = m_persons[candidate.row];
                continue;
            }
            // The same row and name always lead to the same number. A child who has left and
            // appears in five old rounds is thus one person, not five.
            const QPair<int, QString> key(candidate.row, candidate.name);
            if (!past.contains(key))
                past.insert(key, m_nextPerson++);
            candidate.person = past.value(key);
        }
        // A chained round's cells stay as they were hashed: its people are
        // numbered here at every load (the game numbers them before it
        // plays, so only a round written by hand lacks them).
        if (numbered && round.hash.isEmpty())
            m_unnumberedRounds.insert(round.id);
    }
}

// Without the table the values load() has set remain. A key that belongs to no known setting is
// passed over, so a file with additional settings can still be read.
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
    while (query.next()) {
        const QString key = query.value(0).toString();
        const QString value = query.value(1).toString();
        forEachClassSetting([&](const auto& setting) {
            if (key == QLatin1String(setting.key))
                readSettingText(value, &(m_settings.*setting.member));
        });
    }
    if (query.lastError().isValid())
        return failReading(query.lastError());
    return true;
}

// Updates the record that `rowid` names or inserts a new one, and then sets `rowid` to it. It
// belongs inside the transaction of commit(), which restores the former rowids when anything later
// fails.
bool RosterStore::writeFirstRecord(const StoreTable& table, const std::array<QString, kRosterRows>& values,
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
        // A null QString would be stored as NULL, so it is replaced by an empty text. The order of
        // binding must follow columnNames(), with the rowid for the WHERE clause last.
        for (const QString& value : values)
            update.addBindValue(value.isNull() ? QStringLiteral("") : value);
        update.addBindValue(QVariant::fromValue<qlonglong>(*rowid));
        if (!update.exec())
            return failSaving(update.lastError());
        // SQLite counts a matched row as affected even when its values stay the same, so 0 can
        // only mean that no record has this rowid any more.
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

// Has to run inside the caller's transaction: SQLite rolls back new tables and columns like any
// other change, so a failed write leaves the layout as it was. The plain error is returned because
// the callers word their messages differently.
QSqlError RosterStore::addMissingTables()
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    for (const StoreTable& table : addedTables()) {
        QSqlQuery query(db);
        if (!query.exec(table.createIfMissingStatement()))
            return query.lastError();
        QStringList present;
        if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedIdentifier(table.name))))
            return query.lastError();
        while (query.next())
            present << query.value(1).toString();
        for (const StoreColumn& column : table.columns) {
            if (present.contains(column.name, Qt::CaseInsensitive))
                continue;
            QSqlQuery add(db);
            if (!add.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                              .arg(quotedIdentifier(table.name), quotedIdentifier(column.name), column.type)))
                return add.lastError();
        }
    }
    return {};
}

// Decides which person each row is and writes the table of identities anew. The results go into
// `persons` and `since`, and commit() moves them into the members only after it has succeeded.
// Only m_nextPerson grows at once, so a failed commit skips some numbers and does not use them
// twice.
QSqlError RosterStore::writeIdentities(const RosterRows& rows, std::array<std::int64_t, kRosterRows>& persons,
                                       QMap<std::int64_t, std::int64_t>& since)
{
    const std::int64_t lastRound = m_rounds.isEmpty() ? 0 : m_rounds.last().id;
    QList<std::int64_t> used;
    for (int row = 0; row < kRosterRows; ++row) {
        const QString& name = rows.names[row];
        std::int64_t person = 0;
        // The order decides: a number found by matchPersons() comes first, then the wish for a new
        // person, then whoever held this row under the same name. `used` keeps a number to one
        // row, so if two rows both claim 12, the second cannot have it. A row given another name,
        // with no number of its own, becomes a new person.
        if (name.isEmpty())
            person = 0;
        else if (rows.persons[row] > 0 && !used.contains(rows.persons[row]))
            person = rows.persons[row];
        else if (rows.persons[row] == RosterRows::kNewPerson)
            person = m_nextPerson++;
        else if (m_persons[row] != 0 && shownName(row) == name && !used.contains(m_persons[row]))
            person = m_persons[row];
        else
            person = m_nextPerson++;
        persons[row] = person;
        if (person == 0)
            continue;
        used.append(person);
        // Someone already known keeps the round they count from. A newcomer counts from the last
        // round, for example 57, so that the rounds before their time are not held against them.
        since.insert(person, m_since.value(person, lastRound));
    }

    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    // The table is emptied and filled again instead of being updated, so rows that have lost their
    // name leave nothing behind and people can swap rows freely.
    if (!query.exec(QStringLiteral("DELETE FROM %1").arg(quotedIdentifier(identitiesTable().name))))
        return query.lastError();
    if (!query.prepare(QStringLiteral("INSERT INTO %1 (row, person, name, since_round) VALUES (?, ?, ?, ?)")
                           .arg(quotedIdentifier(identitiesTable().name))))
        return query.lastError();
    for (int row = 0; row < kRosterRows; ++row) {
        if (persons[row] == 0)
            continue;
        query.addBindValue(row + 1);
        query.addBindValue(QVariant::fromValue<qlonglong>(persons[row]));
        query.addBindValue(rows.names[row]);
        query.addBindValue(QVariant::fromValue<qlonglong>(since.value(persons[row])));
        if (!query.exec())
            return query.lastError();
    }
    return {};
}

// Writes the numbers that numberRounds() found into the rounds that lacked them. That set holds
// only rounds without a hash, so no chained entry is touched.
QSqlError RosterStore::writeRoundPersons()
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(QStringLiteral("UPDATE %1 SET red_person = ?, yellow_person = ?, green_person = ?, "
                                      "winner_person = ? WHERE id = ?")
                           .arg(quotedIdentifier(roundsTable().name))))
        return query.lastError();
    for (const picker::RoundRecord& round : std::as_const(m_rounds)) {
        if (!m_unnumberedRounds.contains(round.id))
            continue;
        for (const picker::RoundCandidate& candidate : round.candidates)
            query.addBindValue(QVariant::fromValue<qlonglong>(candidate.person));
        query.addBindValue(QVariant::fromValue<qlonglong>(round.winner().person));
        query.addBindValue(QVariant::fromValue<qlonglong>(round.id));
        if (!query.exec())
            return query.lastError();
    }
    return {};
}

// Compares with m_settings, which must therefore still hold the values from before this commit. A
// setting marked writtenWhenChanged goes to the file only if it differs from them, so an untouched
// one is not written down as if it had been chosen.
bool RosterStore::writeSettings(const ClassSettings& settings)
{
    QList<std::pair<const char*, QString>> values;
    forEachClassSetting([&](const auto& setting) {
        if (!setting.writtenWhenChanged || settings.*setting.member != m_settings.*setting.member)
            values.append({setting.key, settingText(settings.*setting.member)});
    });
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (key, value) VALUES (?, ?)")
                           .arg(quotedIdentifier(settingsTable().name))))
        return failSaving(query.lastError());
    for (const auto& [key, value] : values) {
        query.addBindValue(QString::fromLatin1(key));
        query.addBindValue(value);
        if (!query.exec())
            return failSaving(query.lastError());
    }
    return true;
}

// Writes the roster, the people's numbers and, if given, the settings, all together or not at all.
// With Overwrite::IfUnchanged it stops when the file no longer holds what was loaded and sets
// m_changedElsewhere, by which a caller can tell this case from an ordinary failure.
bool RosterStore::commit(const RosterRows& rows, const std::optional<ClassSettings>& settings, Overwrite overwrite)
{
    m_error.clear();
    m_changedElsewhere = false;
    if (!m_loaded)
        return fail(QCoreApplication::translate("store", "が開かれていないため保存できません。"));
    // Gone since it was read: nothing of this roster is left at the path.
    if (!QFileInfo::exists(m_filePath))
        return failSaving(QSqlError());
    // Made before the database handle and the queries, so it is destroyed after them. Whether the
    // file could be opened shows only in m_open, and the reason is then already in m_error.
    const OpenForWrite opened(*this);
    if (!m_open)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // The write lock is taken before the roster is compared, so that no
    // other writer comes between the comparison and the write.
    if (QSqlQuery begin(db); !begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failSaving(begin.lastError());
    // readRoster() and writeFirstRecord() change these members on the way. The copies put them
    // back at the end if the transaction fails.
    const auto namesRowid = m_namesRowid;
    const auto picturesRowid = m_picturesRowid;
    const auto readingsRowid = m_readingsRowid;
    // The first records are written where they are now, whoever made them.
    RosterRows inFile;
    if (!readRoster(inFile, m_namesRowid, m_picturesRowid, m_readingsRowid)) {
        // readRoster() said why.
    } else if (overwrite == Overwrite::IfUnchanged && inFile != m_stored) {
        m_changedElsewhere = true;
        fail(QCoreApplication::translate("store", "の名簿は、ここで開いた後に、ほかのプログラムで変更されています。"));
    } else if (const QSqlError error = addMissingTables(); error.isValid()) {
        // A store made before the class book gains its tables in the same
        // transaction, so it is either as it was or whole.
        failSaving(error);
    } else if (writeFirstRecord(namesTable(), rows.names, m_namesRowid)
               && writeFirstRecord(picturesTable(), rows.pictures, m_picturesRowid)
               && writeFirstRecord(readingsTable(), rows.readings, m_readingsRowid)
               && (!settings || writeSettings(*settings))) {
        std::array<std::int64_t, kRosterRows> persons{};
        QMap<std::int64_t, std::int64_t> since;
        QSqlError error = writeIdentities(rows, persons, since);
        if (!error.isValid())
            error = writeRoundPersons();
        if (!error.isValid() && !db.commit())
            error = db.lastError();
        // Memory follows only now. Had it changed earlier, a failed commit would leave the store
        // believing in a roster that the file does not hold.
        if (!error.isValid()) {
            if (settings)
                m_settings = *settings;
            // The roster tables as written; the people's numbers are kept apart.
            m_stored = rows;
            m_stored.persons = {};
            m_persons = persons;
            m_since = since;
            m_unnumberedRounds.clear();
            return true;
        }
        failSaving(error);
    }
    // Every branch that failed ends here, the one that found a foreign change included. Its
    // message is already set, and the rollback also releases the write lock.
    db.rollback();
    m_namesRowid = namesRowid;
    m_picturesRowid = picturesRowid;
    m_readingsRowid = readingsRowid;
    return false;
}

// Replaces all rounds by a single entry that records the clearing. The rounds, the start of the
// cycle and the rounds people count from change in one transaction, as they refer to each other by
// round id.
bool RosterStore::clearRounds()
{
    m_error.clear();
    if (!m_loaded)
        return fail(QCoreApplication::translate("store", "が開かれていないため、きろくを消せません。"));
    if (!QFileInfo::exists(m_filePath))
        return failWriting(QCoreApplication::translate("store", "きろくを消せ"), QSqlError());
    const OpenForWrite opened(*this);
    if (!m_open)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        return failWriting(QCoreApplication::translate("store", "きろくを消せ"), db.lastError());
    QSqlError error = addMissingTables();
    // The new record begins with its clearing, which names the end of the
    // cleared one's chain.
    QString clearedEnd;
    // Has to come before the DELETE, after which the last hash could no longer be read.
    if (!error.isValid())
        error = lastHash(clearedEnd);
    QSqlQuery query(db);
    if (!error.isValid() && !query.exec(QStringLiteral("DELETE FROM %1").arg(quotedIdentifier(roundsTable().name))))
        error = query.lastError();
    picker::RoundRecord clearing;
    clearing.playedAt = QDateTime::currentDateTime();
    clearing.end = picker::RoundEnd::Cleared;
    for (picker::RoundCandidate& candidate : clearing.candidates)
        candidate.row = -1;  // kept as 0: no row
    QList<std::int64_t> ids;
    QList<QString> hashes;
    if (!error.isValid())
        error = insertEntries({clearing}, clearedEnd, ids, hashes);
    // Counting started after a round that is no longer there, and the
    // rounds' numbers begin again.
    if (!error.isValid()) {
        // Without the key the next load falls back on the setting's value for a missing entry.
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE key = ?").arg(quotedIdentifier(settingsTable().name)));
        query.addBindValue(QString::fromLatin1(kCycleStartSetting));
        if (!query.exec())
            error = query.lastError();
    }
    // A person who counted from round 57 would otherwise be past the first rounds of the new
    // record, whose ids are small again.
    if (!error.isValid()
        && !query.exec(QStringLiteral("UPDATE %1 SET since_round = 0").arg(quotedIdentifier(identitiesTable().name))))
        error = query.lastError();
    if (!error.isValid() && !db.commit())
        error = db.lastError();
    if (error.isValid()) {
        db.rollback();
        return failWriting(QCoreApplication::translate("store", "きろくを消せ"), error);
    }
    clearing.id = ids.value(0);
    clearing.previousHash = clearedEnd;
    clearing.hash = hashes.value(0);
    // The entry is completed with what the database gave it, so memory holds the same single round
    // that a new load would read.
    m_rounds = {clearing};
    m_unnumberedRounds.clear();
    m_settings.cycleStart = 0;
    for (std::int64_t& since : m_since)
        since = 0;
    return true;
}

// Adds rounds at the end of the record, all of them or none. m_rounds grows only after the file
// has them.
bool RosterStore::recordRounds(const QList<picker::RoundRecord>& rounds)
{
    m_error.clear();
    QList<std::int64_t> ids;
    QList<QString> hashes;
    QSqlError error;
    {
        const OpenForWrite opened(*this);
        if (!m_open)
            return false;
        error = insertRounds(rounds, ids, hashes);
    }
    if (error.isValid())
        return failWriting(rounds.size() == 1
                               ? QCoreApplication::translate("store", "この回のきろくを書き込め")
                               : QCoreApplication::translate("store", "%1回分のきろくを書き込め").arg(rounds.size()),
                           error);
    // insertEntries() has added one id and one hash for each round, in the order given, so the
    // three lists can be read by the same index.
    for (qsizetype i = 0; i < rounds.size(); ++i) {
        picker::RoundRecord stored = rounds[i];
        stored.id = ids[i];
        stored.previousHash = i > 0 ? hashes[i - 1] : (m_rounds.isEmpty() ? QString() : m_rounds.last().hash);
        stored.hash = hashes[i];
        m_rounds.append(stored);
    }
    return true;
}

bool RosterStore::passRound(std::int64_t id)
{
    return changeRound(id, Change::Pass, {}, QCoreApplication::translate("store", "パスを書き込め"));
}

// Only the reason travels in this record; changeRound() reads no other part of it for a taking
// back.
bool RosterStore::takeBack(std::int64_t id, const QString& reason)
{
    picker::RoundRecord round;
    round.takenBack = reason;
    return changeRound(id, Change::TakeBack, round, QCoreApplication::translate("store", "とりけしを書き込め"));
}

bool RosterStore::endRound(std::int64_t id, const picker::RoundRecord& round)
{
    return changeRound(id, Change::End, round, QCoreApplication::translate("store", "この回のきろくを書き込め"));
}

// The common path of passing, taking back and ending a round: check that the round may still be
// changed, rewrite it and the entries after it in the chain, commit, then do the same in m_rounds.
// `what` is the verb stem for failWriting().
bool RosterStore::changeRound(std::int64_t id, Change change, const picker::RoundRecord& round, const QString& what)
{
    m_error.clear();
    QMap<std::int64_t, QString> hashes;
    QSqlError error;
    {
        const OpenForWrite opened(*this);
        if (!m_open)
            return false;
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (!db.transaction())
            return failWriting(what, db.lastError());
        // A pass straight after the finish and a taking back at any time
        // later are for the newest won round only, and only once; a round's
        // end is written over its beginning, the newest entry, kept as
        // stopped at the reels.
        const bool ending = change == Change::End;
        // For a pass or a taking back, stopped rounds and clearings are left out of the search, so
        // a round broken off later does not stand in the way. Passed rounds stay in: with 7 won
        // and 8 passed, a request for 7 finds 8 and is refused.
        QSqlQuery query(db);
        query.prepare(
            QStringLiteral("SELECT id, coalesce(round_end, 'won'), taken_back FROM %1 %2 "
                           "ORDER BY id DESC LIMIT 1")
                .arg(quotedIdentifier(roundsTable().name),
                     ending ? QString() : QStringLiteral("WHERE coalesce(round_end, 'won') IN ('won', 'passed')")));
        if (!query.exec())
            error = query.lastError();
        else if (!query.next() || query.value(0).toLongLong() != id
                 || query.value(1).toString() != (ending ? u"stopped" : u"won") || !query.value(2).isNull())
            error = QSqlError(
                QString(),
                ending ? QCoreApplication::translate("store", "この回のはじまりが、いちばん新しいきろくではありません")
                       : QCoreApplication::translate("store", "いちばん新しい、当たった回ではありません"),
                QSqlError::UnknownError);
        if (!error.isValid()) {
            // `round` is used according to `change`. For an end, cellsOf() overwrites the cells it
            // names and the others, such as the id, stay as they were read.
            error = rechainFrom(
                id,
                [&](RoundCells& cells) {
                    if (change == Change::Pass)
                        cells.insert(QStringLiteral("round_end"), QStringLiteral("passed"));
                    else if (change == Change::TakeBack)
                        cells.insert(QStringLiteral("taken_back"), round.takenBack);
                    else
                        cells.insert(cellsOf(round));
                },
                hashes);
        }
        if (!error.isValid() && !db.commit())
            error = db.lastError();
        if (error.isValid())
            db.rollback();
    }
    if (error.isValid())
        return failWriting(what, error);
    // Repeats in memory what rechainFrom() did in the file. If 8 of the rounds 7, 8 and 9 changed,
    // 8 gets the hash of 7 as its previous one and a new hash of its own, and 9 gets that new hash
    // as its previous one.
    QString previous;
    for (picker::RoundRecord& kept : m_rounds) {
        if (kept.id == id) {
            if (change == Change::Pass)
                kept.end = picker::RoundEnd::Passed;
            else if (change == Change::TakeBack)
                kept.takenBack = round.takenBack;
            else
                kept = round;
            // The record handed in need not carry the id, so it is set again after the copy.
            kept.id = id;
        }
        if (hashes.contains(kept.id)) {
            kept.previousHash = previous;
            kept.hash = hashes.value(kept.id);
        }
        // Rounds without a hash are passed over as links, just as the queries for the last hash
        // pass over them.
        if (!kept.hash.isEmpty())
            previous = kept.hash;
    }
    return true;
}

// Moves rounds from the file set aside into the store. They are recorded first and the file is
// removed afterwards, so an interruption between the two loses nothing: the next call finds them
// in m_rounds and adds only what is missing. It needs a loaded store for that comparison. False
// can also mean that the readable rounds went in but something else is left to report.
bool RosterStore::takeInSetAsideRounds()
{
    m_error.clear();
    const QString path = setAsidePath(m_filePath);
    const std::optional<SetAsideFile> setAside = readSetAsideFile(m_filePath, &m_error);
    if (!setAside)
        return false;
    // Without such a file there is nothing to do, and that counts as success.
    if (!QFileInfo::exists(path))
        return true;
    // Those the store already holds came in at a start cut short.
    const RoundIndex stored(m_rounds);
    QList<picker::RoundRecord> missing;
    for (const picker::RoundRecord& round : setAside->rounds) {
        if (!stored.contains(round))
            missing.append(round);
    }
    if (!missing.isEmpty() && !recordRounds(missing))
        return false;
    // The rounds that could not be read stay in the file for whoever can mend
    // it; those taken in are known there next time.
    if (!setAside->unread.isEmpty())
        return fail(
            QCoreApplication::translate("store",
                                        "に、ファイル「%1」の%2を入れられませんでした（壊れています）。"
                                        "ほかの%3回分は入れました。")
                .arg(QDir::toNativeSeparators(path), setAside->unread.join(QCoreApplication::translate("store", "、")))
                .arg(setAside->rounds.size()));
    // The rounds are in the store by now. If the file cannot be removed, the next call recognises
    // them and merely tries the removal again.
    if (!QFile::remove(path))
        return fail(QCoreApplication::translate("store", "のきろくは保存しましたが、ファイル「%1」を消せませんでした。")
                        .arg(QDir::toNativeSeparators(path)));
    return true;
}

// One transaction spans the reading of the last hash and the inserts, and covers the whole list.
// After an error `ids` and `hashes` may already hold entries for rounds that were rolled back, so
// they count only when no error is returned.
QSqlError RosterStore::insertRounds(const QList<picker::RoundRecord>& rounds, QList<std::int64_t>& ids,
                                    QList<QString>& hashes)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        return db.lastError();
    QSqlError error = addMissingTables();
    QString previous;
    if (!error.isValid())
        error = lastHash(previous);
    if (!error.isValid())
        error = insertEntries(rounds, previous, ids, hashes);
    if (!error.isValid() && !db.commit())
        error = db.lastError();
    if (error.isValid())
        db.rollback();
    return error;
}

// Finds the end of the chain, skipping rounds without a hash. An empty text means that no entry is
// chained yet.
QSqlError RosterStore::lastHash(QString& hash)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(QStringLiteral("SELECT hash FROM %1 WHERE hash IS NOT NULL ORDER BY id DESC LIMIT 1")
                        .arg(quotedIdentifier(roundsTable().name))))
        return query.lastError();
    hash = query.next() ? query.value(0).toString() : QString();
    return {};
}

// Must run inside the caller's transaction. `previous` is a copy because it moves along: it starts
// as the end of the existing chain and after each round becomes that round's hash, so three rounds
// in one call are linked to one another.
QSqlError RosterStore::insertEntries(const QList<picker::RoundRecord>& rounds, QString previous,
                                     QList<std::int64_t>& ids, QList<QString>& hashes)
{
    const StoreTable& table = roundsTable();
    const QStringList columns = table.columnNames().mid(1);  // the id is SQLite's to give
    QStringList quotedColumns;
    for (const QString& column : columns)
        quotedColumns << quotedIdentifier(column);
    QSqlQuery insert(QSqlDatabase::database(m_connectionName, false));
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quotedIdentifier(table.name), quotedColumns.join(u", "),
                                 QStringList(columns.size(), QStringLiteral("?")).join(u", "))))
        return insert.lastError();
    for (const picker::RoundRecord& round : rounds) {
        RoundCells cells = cellsOf(round);
        // The link is put among the cells before they are hashed, so that entryHash() gets it with
        // the rest. The first entry of a chain has NULL here.
        cells.insert(QStringLiteral("prev_hash"),
                     previous.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(previous));
        previous = entryHash(cells);
        cells.insert(QStringLiteral("hash"), previous);
        // Binding follows the column list, not the order of the cells. A column for which there is
        // no cell, such as the winner of a stopped round, gets an empty value and so NULL.
        for (const QString& column : columns)
            insert.addBindValue(cells.value(column));
        if (!insert.exec())
            return insert.lastError();
        ids.append(insert.lastInsertId().toLongLong());
        hashes.append(previous);
    }
    return {};
}

// Applies `change` to the entry `id` and gives new hashes to it and to the entries after it, since
// each depends on the one before. It runs inside the caller's transaction and may stop after some
// rows have been written, so any error must lead to a rollback. `hashes` receives the new hash of
// each entry by id.
QSqlError RosterStore::rechainFrom(std::int64_t id, const std::function<void(RoundCells&)>& change,
                                   QMap<std::int64_t, QString>& hashes)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    QString previous;
    // The nearest earlier entry with a hash is the fixed point from which the chain goes on; it is
    // not changed itself.
    if (!query.prepare(QStringLiteral("SELECT hash FROM %1 WHERE hash IS NOT NULL AND id < ? ORDER BY id DESC LIMIT 1")
                           .arg(quotedIdentifier(roundsTable().name))))
        return query.lastError();
    query.addBindValue(QVariant::fromValue<qlonglong>(id));
    if (!query.exec())
        return query.lastError();
    if (query.next())
        previous = query.value(0).toString();
    if (!query.prepare(
            QStringLiteral("SELECT * FROM %1 WHERE id >= ? ORDER BY id").arg(quotedIdentifier(roundsTable().name))))
        return query.lastError();
    query.addBindValue(QVariant::fromValue<qlonglong>(id));
    if (!query.exec())
        return query.lastError();
    // The entries are read completely before the first UPDATE, so the table is not changed while a
    // SELECT is still running over it.
    QList<ChainEntry> entries;
    while (query.next()) {
        ChainEntry entry{query.value(QStringLiteral("id")).toLongLong(), {}};
        const QSqlRecord record = query.record();
        for (int column = 0; column < record.count(); ++column)
            entry.cells.insert(record.fieldName(column), query.value(column));
        entries.append(std::move(entry));
    }
    if (query.lastError().isValid())
        return query.lastError();
    // Only the chained columns and the hash are written back. If `change` altered any other cell,
    // that alteration would not reach the file.
    QStringList assignments;
    for (const QString& column : chainedColumns() + QStringList{QStringLiteral("hash")})
        assignments << quotedIdentifier(column) + QStringLiteral(" = ?");
    QSqlQuery update(db);
    if (!update.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
                            .arg(quotedIdentifier(roundsTable().name), assignments.join(u", "))))
        return update.lastError();
    for (ChainEntry& entry : entries) {
        // The record is chained anew only as it was hashed: an entry changed
        // elsewhere would otherwise be sealed as it is now.
        const QString hash = entry.cells.value(QStringLiteral("hash")).toString();
        // Tested before anything in the entry is altered. An entry without a hash also ends the
        // work, because nothing shows whether it is still as it was written.
        if (hash.isEmpty() || entryHash(entry.cells) != hash)
            return QSqlError(QString(),
                             QCoreApplication::translate("store", "きろくが、ほかのプログラムで変更されています"),
                             QSqlError::UnknownError);
        if (entry.id == id)
            change(entry.cells);
        // The order is fixed: check the old hash, change the cells, set the new link, then hash.
        // For entries after `id` only the link differs, yet that is enough to need a new hash.
        entry.cells.insert(QStringLiteral("prev_hash"),
                           previous.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(previous));
        previous = entryHash(entry.cells);
        hashes.insert(entry.id, previous);
        // The values are bound in the order in which the assignments were built: the chained
        // columns, the hash, and the id for the WHERE clause.
        for (const QString& column : chainedColumns())
            update.addBindValue(entry.cells.value(column));
        update.addBindValue(previous);
        update.addBindValue(QVariant::fromValue<qlonglong>(entry.id));
        if (!update.exec())
            return update.lastError();
    }
    return {};
}

// May be called at any time and more than once; without a registered connection it does nothing.
// m_error is left alone, so a reason set before closing is still there afterwards.
void RosterStore::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // The handle lives only in this inner block. removeDatabase() expects that no QSqlDatabase
        // refers to the connection any more, and Qt warns when one still does.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
}

}  // namespace store
