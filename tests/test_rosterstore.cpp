// The roster survives between runs in "erabota2006.mdb": what "これでＯＫ",
// "おわり" or a close request leaves is what the next start shows, names and
// photo paths alike, always in the first record of each table, and a record
// in one table is kept when the other table has none. A store that cannot be
// used ends the program with a message naming the file and SQLite's cause,
// with exit status 1, and leaves the file exactly as it was; a save that
// fails says so truthfully and ends with status 1 too; a save killed halfway
// leaves the previous roster whole. A store made before the class book gains
// its tables (readings, rounds, settings) at its first save and keeps every
// name and path; killed during that save it is either as it was or whole.
// A store whose rounds name only a row and a name gains lasting numbers for
// its people at its first save, and every person keeps their wins. A roster
// another program wrote since it was read is replaced only when the teacher
// says so; a class another copy of the game has open is only looked at;
// names another program stored with control or format characters come
// without them, and are saved so. Rounds an earlier game set aside beside
// the store are added to it at the next start, once each, and the side file
// goes; a side file that cannot be read stays, and is named. The class's
// settings read as the text earlier versions keep under their keys, and a
// save writes only what it changes, in that text.

#include "app/filereport.h"
#include "rosterfixture.h"
#include "storelock.h"
#include "taggedroster.h"

#include "classlist/rostertransfer.h"
#include "roster/rosterwindow.h"
#include "store/classlock.h"
#include "store/rosterstore.h"
#include "store/setasiderounds.h"
#include "store/sqlitecause.h"
#include "turns/fairturns.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <chrono>
#include <optional>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

using roster::RosterWindow;
using store::namesTable;
using store::picturesTable;
using store::quotedIdentifier;
using store::RosterRows;
using store::RosterStore;
using store::StoreTable;

namespace {

// A round as the store gave it back, without the number and the chain's
// hashes the store adds: what the game handed it.
picker::RoundRecord asHanded(picker::RoundRecord round)
{
    round.id = 0;
    round.previousHash.clear();
    round.hash.clear();
    return round;
}

RosterRows shownRows(const QWidget& window)
{
    RosterRows rows;
    for (int i = 0; i < store::kRosterRows; ++i) {
        rows.names[i] = control<QLineEdit>(window, QStringLiteral("Text1_%1").arg(i))->text();
        rows.pictures[i] = control<QLineEdit>(window, QStringLiteral("Text2_%1").arg(i))->text();
    }
    return rows;
}

void typeRows(const QWidget& window, const RosterRows& rows)
{
    for (int i = 0; i < store::kRosterRows; ++i) {
        control<QLineEdit>(window, QStringLiteral("Text1_%1").arg(i))->setText(rows.names[i]);
        control<QLineEdit>(window, QStringLiteral("Text2_%1").arg(i))->setText(rows.pictures[i]);
    }
}

RosterRows firstRows(int count, const QString& tag)
{
    RosterRows rows;
    for (int i = 0; i < count; ++i) {
        rows.names[i] = tag + QString::number(i + 1);
        rows.pictures[i] = QStringLiteral("/photos/%1.jpg").arg(i + 1);
    }
    return rows;
}

void click(const QWidget& window, const char* name) { control<QPushButton>(window, QString::fromUtf8(name))->click(); }

// The first record of `table` as stored, every column in order (null
// distinct from empty); empty when the table holds none.
QString firstRecord(const QString& path, const StoreTable& table)
{
    QStringList columns;
    for (const QString& column : table.columnNames())
        columns << quotedIdentifier(column);
    const QStringList rows = runSql(path,
                                    {QStringLiteral("SELECT json_array(%1) FROM %2 ORDER BY rowid LIMIT 1")
                                         .arg(columns.join(u", "), quotedIdentifier(table.name))});
    return rows.value(0);
}

int recordCount(const QString& path, const StoreTable& table)
{
    return runSql(path, {QStringLiteral("SELECT count(*) FROM %1").arg(quotedIdentifier(table.name))}).value(0).toInt();
}

// `table` with its columns from `kept` on, as a store of another layout has it.
QString createWithoutColumns(const StoreTable& table, int kept)
{
    StoreTable shorter = table;
    shorter.columns.resize(kept);
    return shorter.createStatement();
}

enum class BadStore {
    Missing,
    OldAccessFile,
    EmptyFile,
    TextFile,
    CorruptSqlite,
    Truncated,
    Locked,
    NoNamesTable,
    NoPicturesTable,
    MissingColumn,
    ReadOnly
};

// What happens to the store while the roster is open, before it is saved.
enum class SaveTrouble { Locked, Deleted, Moved };

}  // namespace

Q_DECLARE_METATYPE(BadStore)
Q_DECLARE_METATYPE(SaveTrouble)

class RosterStoreTest : public QObject {
    Q_OBJECT
private slots:
    void newStoreLayout();
    void oldStoreGainsTablesAtFirstSave();
    void oldStoreGainsPersonNumbersAndKeepsCounts();
    void acceptedRosterIsShownNextRun();
    void endingKeepsNamesAndPaths_data();
    void endingKeepsNamesAndPaths();
    void clearThenEndSavesEmptyRoster();
    void onlyFirstRecordIsShownAndWritten();
    void recordInOneTableOnly_data();
    void recordInOneTableOnly();
    void badStoreEndsUntouched_data();
    void badStoreEndsUntouched();
    void failedSaveIsReportedTruthfully_data();
    void failedSaveIsReportedTruthfully();
    void crashDuringSave_data();
    void crashDuringSave();
    void emptyStoreNeverReplacesAFile();
    void writesRunOnAnotherThreadThanTheLoad();
    void anotherWritersRosterIsNotOverwrittenUnasked_data();
    void anotherWritersRosterIsNotOverwrittenUnasked();
    void ownImportIsNoOtherWriter();
    void classOpenElsewhereIsOnlyLookedAt_data();
    void classOpenElsewhereIsOnlyLookedAt();
    void storeNamesAreCleaned();
    void setAsideRoundsAreTakenInAtStart_data();
    void setAsideRoundsAreTakenInAtStart();
    void pulledStickIsNoMissingRoster();
    void sideFileStates_data();
    void sideFileStates();
    void classSettingsKeepTheirText_data();
    void classSettingsKeepTheirText();
    void everyClassSettingIsReadAndWritten();
};

void RosterStoreTest::newStoreLayout()
{
    // The layout every earlier version reads and writes, spelled out here
    // rather than taken from the definition it guards.
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const QString path = fixture.storePath();
    QCOMPARE(runSql(path, {QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name")}),
             (QStringList{"gazo", "hito_id", "kiroku", "settei", "yomi", "所属テーブル"}));
    const auto columnsOf = [&path](const QString& table) {
        return runSql(path,
                      {QStringLiteral("SELECT name || ' ' || type || iif(pk, ' key', '') "
                                      "FROM pragma_table_info('%1')")
                           .arg(table)});
    };
    for (const QString& prefix : {QStringLiteral("hito"), QStringLiteral("gazo"), QStringLiteral("yomi")}) {
        const QString table = prefix == u"hito" ? QStringLiteral("所属テーブル") : prefix;
        QStringList expected;
        for (int k = 1; k <= 41; ++k)
            expected << prefix + QString::number(k) + QStringLiteral(" TEXT");
        QCOMPARE(columnsOf(table), expected);
        QCOMPARE(runSql(path, {QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)}),
                 QStringList{QStringLiteral("0")});
    }
    QCOMPARE(columnsOf(QStringLiteral("kiroku")), (QStringList{"id INTEGER key",
                                                               "played_at TEXT",
                                                               "red_name TEXT",
                                                               "red_row INTEGER",
                                                               "yellow_name TEXT",
                                                               "yellow_row INTEGER",
                                                               "green_name TEXT",
                                                               "green_row INTEGER",
                                                               "winning_lane INTEGER",
                                                               "winner_name TEXT",
                                                               "winner_row INTEGER",
                                                               "red_person INTEGER",
                                                               "yellow_person INTEGER",
                                                               "green_person INTEGER",
                                                               "winner_person INTEGER",
                                                               "new_cycle INTEGER",
                                                               "round_end TEXT",
                                                               "step INTEGER",
                                                               "ticked INTEGER",
                                                               "resting INTEGER",
                                                               "taken_back TEXT",
                                                               "seal TEXT",
                                                               "seal_moments TEXT",
                                                               "prev_hash TEXT",
                                                               "hash TEXT"}));
    QCOMPARE(columnsOf(QStringLiteral("settei")), (QStringList{"key TEXT key", "value TEXT"}));
    QCOMPARE(columnsOf(QStringLiteral("hito_id")),
             (QStringList{"row INTEGER key", "person INTEGER", "name TEXT", "since_round INTEGER"}));
}

// The store as every version before the class book made it: the two roster
// tables, one record each.
void writeOldStore(const QString& path, const RosterRows& rows)
{
    QStringList names, pictures;
    for (int i = 0; i < store::kRosterRows; ++i) {
        names << QStringLiteral("'%1'").arg(rows.names[i]);
        pictures << QStringLiteral("'%1'").arg(rows.pictures[i]);
    }
    runSql(path,
           {namesTable().createStatement(), picturesTable().createStatement(),
            QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quotedIdentifier(namesTable().name), names.join(u", ")),
            QStringLiteral("INSERT INTO %1 VALUES (%2)")
                .arg(quotedIdentifier(picturesTable().name), pictures.join(u", "))});
}

QStringList tableNames(const QString& path)
{
    return runSql(path, {QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name")});
}

// How the roster tables are defined, as the version before reads them.
QStringList rosterTableDefinitions(const QString& path)
{
    return runSql(
        path, {QStringLiteral("SELECT sql FROM sqlite_schema WHERE name IN ('所属テーブル', 'gazo') ORDER BY name")});
}

void RosterStoreTest::oldStoreGainsTablesAtFirstSave()
{
    RosterFixture fixture(false);
    QVERIFY(fixture.isValid());
    const QString path = fixture.storePath();
    const RosterRows old = taggedRoster(QStringLiteral("旧"));
    writeOldStore(path, old);
    const QStringList definitions = rosterTableDefinitions(path);
    const QByteArray before = fileBytes(path);

    int status = -1;
    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        QCOMPARE(shownRows(window), old);
        QCOMPARE(fileBytes(path), before);  // opening writes nothing
        control<QCheckBox>(window, QStringLiteral("fairTurns"))->setChecked(true);
        try {
            click(window, "Command6");  // おわり
        } catch (const ProgramEnded& end) {
            status = end.status;
        }
    }
    QCOMPARE(status, 0);
    QVERIFY(fixture.messages.isEmpty());
    QCOMPARE(tableNames(path), (QStringList{"gazo", "hito_id", "kiroku", "settei", "yomi", "所属テーブル"}));
    QCOMPARE(rosterTableDefinitions(path), definitions);
    QCOMPARE(recordCount(path, namesTable()), 1);
    QCOMPARE(recordCount(path, picturesTable()), 1);

    RosterStore store(fixture.path());
    const std::optional<RosterRows> rows = store.load();
    QVERIFY2(rows, qPrintable(store.errorMessage()));
    QCOMPARE(*rows, old);  // every name and path, and no readings
    QVERIFY(store.settings().fairTurns);
    QCOMPARE(storedSetting(path, store::kFairTurnsSetting), QStringList{QStringLiteral("1")});
    QVERIFY(store.rounds().isEmpty());
}

void RosterStoreTest::oldStoreGainsPersonNumbersAndKeepsCounts()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const QString path = fixture.storePath();
    // The layout of the version before: no numbers for people.
    QStringList statements{QStringLiteral("DROP TABLE hito_id")};
    for (const char* column : {"red_person", "yellow_person", "green_person", "winner_person", "new_cycle"})
        statements << QStringLiteral("ALTER TABLE kiroku DROP COLUMN %1").arg(QLatin1String(column));
    statements << QStringLiteral("INSERT INTO \"所属テーブル\" (hito1, hito2, hito3) VALUES ('あい', 'かい', 'さき')")
               << QStringLiteral("INSERT INTO gazo (gazo1) VALUES ('')");
    // あい (row 1) won twice, さき (row 3) once; so did ぜん, who had row 2 before かい.
    const QString round = QStringLiteral(
        "INSERT INTO kiroku (played_at, red_name, red_row, yellow_name, yellow_row, green_name, green_row, "
        "winning_lane, winner_name, winner_row) VALUES ('2025-04-0%1T09:00:00', 'あい', 1, '%2', 2, 'さき', 3, %3, "
        "'%4', %5)");
    statements << round.arg(1).arg("ぜん").arg(1).arg("あい").arg(1)
               << round.arg(2).arg("ぜん").arg(2).arg("ぜん").arg(2)
               << round.arg(3).arg("かい").arg(3).arg("さき").arg(3)
               << round.arg(4).arg("かい").arg(1).arg("あい").arg(1);
    runSql(path, statements);
    const QStringList winsBefore{"2", "0", "1"};

    const auto winsNow = [](RosterStore& store) {
        QStringList wins;
        for (int row = 0; row < 3; ++row)
            wins << QString::number(turns::winsOf(store.rounds(), store.persons()[row]).times);
        return wins;
    };
    const QByteArray before = fileBytes(path);
    {
        RosterStore store(fixture.path());
        const std::optional<RosterRows> rows = store.load();
        QVERIFY2(rows, qPrintable(store.errorMessage()));
        QCOMPARE(fileBytes(path), before);  // loading writes nothing
        QCOMPARE(winsNow(store), winsBefore);
        QVERIFY(store.commit(*rows));
    }
    QCOMPARE(tableNames(path), (QStringList{"gazo", "hito_id", "kiroku", "settei", "yomi", "所属テーブル"}));
    QCOMPARE(runSql(path,
                    {QStringLiteral("SELECT count(*) FROM kiroku WHERE red_person IS NULL OR yellow_person "
                                    "IS NULL OR green_person IS NULL OR winner_person IS NULL")}),
             QStringList{QStringLiteral("0")});
    QCOMPARE(runSql(path, {QStringLiteral("SELECT row || ' ' || name FROM hito_id ORDER BY row")}),
             (QStringList{"1 あい", "2 かい", "3 さき"}));
    // The numbers are kept: the rows may now move, and every count with them.
    RosterStore store(fixture.path());
    std::optional<RosterRows> rows = store.load();
    QVERIFY(rows);
    QCOMPARE(winsNow(store), winsBefore);
    std::swap(rows->names[0], rows->names[2]);
    QVERIFY(store.commit(store.matchPersons(*rows)));
    QVERIFY(store.load());
    QCOMPARE(winsNow(store), (QStringList{"1", "0", "2"}));
}

void RosterStoreTest::acceptedRosterIsShownNextRun()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const RosterRows typed = firstRows(3, QStringLiteral("生徒"));
    {
        RosterWindow first(fixture.path(), {}, [](auto&&...) {});
        QCOMPARE(shownRows(first), RosterRows{});
        typeRows(first, typed);
        click(first, "Command3");  // すべてにチェック
        click(first, "Command2");  // これでＯＫ
        QCOMPARE(int(first.round().Participants.count), 3);
    }
    RosterWindow next(fixture.path(), {}, [](auto&&...) {});
    QCOMPARE(shownRows(next), typed);
    QVERIFY(fixture.messages.isEmpty());
}

void RosterStoreTest::endingKeepsNamesAndPaths_data()
{
    QTest::addColumn<bool>("closeRequest");  // Alt+F4 instead of "おわり"
    QTest::newRow("おわり") << false;
    QTest::newRow("close request") << true;
}

void RosterStoreTest::endingKeepsNamesAndPaths()
{
    QFETCH(bool, closeRequest);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const RosterRows typed = taggedRoster(QStringLiteral("名"));
    int status = -1;
    {
        RosterWindow first(fixture.path(), {}, [](auto&&...) {});
        first.show();
        typeRows(first, typed);
        try {
            if (closeRequest)
                first.close();
            else
                click(first, "Command6");
        } catch (const ProgramEnded& end) {
            status = end.status;
        }
    }
    QCOMPARE(status, 0);
    QVERIFY(fixture.messages.isEmpty());
    RosterWindow next(fixture.path(), {}, [](auto&&...) {});
    QCOMPARE(shownRows(next), typed);
}

void RosterStoreTest::clearThenEndSavesEmptyRoster()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        QVERIFY(store.commit(taggedRoster(QStringLiteral("旧"))));
    }
    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        QCOMPARE(shownRows(window), taggedRoster(QStringLiteral("旧")));
        click(window, "Command5");  // クリアー
        click(window, "Command2");  // これでＯＫ, refused: nobody is left
        QCOMPARE(fixture.messages, QStringList{QStringLiteral("人数は３人以上にしてください")});
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, click(window, "Command6"));
    }
    RosterWindow next(fixture.path(), {}, [](auto&&...) {});
    QCOMPARE(shownRows(next), RosterRows{});
}

void RosterStoreTest::onlyFirstRecordIsShownAndWritten()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const QString names = quotedIdentifier(namesTable().name);
    const QString pictures = quotedIdentifier(picturesTable().name);
    runSql(fixture.storePath(),
           {QStringLiteral("INSERT INTO %1 (hito1, hito2) VALUES ('一郎', '花子')").arg(names),
            QStringLiteral("INSERT INTO %1 (hito1, hito2) VALUES ('二郎', '桜')").arg(names),
            QStringLiteral("INSERT INTO %1 (gazo1, gazo41) VALUES ('/a/1.jpg', NULL)").arg(pictures),
            QStringLiteral("INSERT INTO %1 (gazo1, gazo41) VALUES ('/b/1.jpg', '/b/41.jpg')").arg(pictures)});
    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        RosterRows expected;
        expected.names[0] = QStringLiteral("一郎");
        expected.names[1] = QStringLiteral("花子");
        expected.pictures[0] = QStringLiteral("/a/1.jpg");
        QCOMPARE(shownRows(window), expected);

        control<QLineEdit>(window, QStringLiteral("Text1_0"))->setText(QStringLiteral("三郎"));
        control<QLineEdit>(window, QStringLiteral("Text2_40"))->setText(QStringLiteral("/a/41.jpg"));
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, click(window, "Command6"));
    }
    QCOMPARE(runSql(fixture.storePath(), {QStringLiteral("SELECT hito1 FROM %1 ORDER BY rowid").arg(names)}),
             (QStringList{QStringLiteral("三郎"), QStringLiteral("二郎")}));
    QCOMPARE(runSql(fixture.storePath(), {QStringLiteral("SELECT gazo41 FROM %1 ORDER BY rowid").arg(pictures)}),
             (QStringList{QStringLiteral("/a/41.jpg"), QStringLiteral("/b/41.jpg")}));
}

void RosterStoreTest::recordInOneTableOnly_data()
{
    QTest::addColumn<bool>("namesRecord");  // else the pictures table holds the record
    QTest::addColumn<QString>("box");       // where its first field shows
    QTest::addColumn<QString>("value");

    // What an earlier version left after a first run ended with "おわり".
    QTest::newRow("names record only") << true << "Text1_0"
                                       << "一郎";
    // Photo paths entered by another tool before any name.
    QTest::newRow("pictures record only") << false << "Text2_0"
                                          << "photos\\tanaka.jpg";
}

void RosterStoreTest::recordInOneTableOnly()
{
    QFETCH(bool, namesRecord);
    QFETCH(QString, box);
    QFETCH(QString, value);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const StoreTable& stored = namesRecord ? namesTable() : picturesTable();
    const StoreTable& started = namesRecord ? picturesTable() : namesTable();
    // A whole record as the game writes it: every field, empty ones as ''.
    QStringList fields(store::kRosterRows, QStringLiteral("''"));
    fields[0] = QStringLiteral("'%1'").arg(value);
    runSql(fixture.storePath(),
           {QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quotedIdentifier(stored.name), fields.join(u", "))});
    const QString before = firstRecord(fixture.storePath(), stored);

    int status = -1;
    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        QCOMPARE(control<QLineEdit>(window, box)->text(), value);
        try {
            click(window, "Command6");  // おわり, nothing edited
        } catch (const ProgramEnded& end) {
            status = end.status;
        }
    }
    QCOMPARE(status, 0);
    QVERIFY(fixture.messages.isEmpty());
    QCOMPARE(firstRecord(fixture.storePath(), stored), before);
    QCOMPARE(recordCount(fixture.storePath(), stored), 1);
    QCOMPARE(recordCount(fixture.storePath(), started), 1);
    RosterWindow next(fixture.path(), {}, [](auto&&...) {});
    QCOMPARE(control<QLineEdit>(next, box)->text(), value);
}

void RosterStoreTest::badStoreEndsUntouched_data()
{
    QTest::addColumn<BadStore>("kind");
    QTest::addColumn<QString>("says");  // part of the message; %1 stands for the folder

    QTest::newRow("missing file") << BadStore::Missing
                                  << "が見つかりません。\n空の名簿は、端末で「erabota-makedata "
                                     "\"%1\"」を実行すると作れます。メニューから（erabota --user-folder で）起動すると";
    QTest::newRow("old Access file") << BadStore::OldAccessFile << "SQLite のデータベースではありません";
    QTest::newRow("empty file") << BadStore::EmptyFile << "SQLite のデータベースではありません";
    QTest::newRow("text file") << BadStore::TextFile << "SQLite のデータベースではありません";
    QTest::newRow("corrupt SQLite") << BadStore::CorruptSqlite
                                    << "を読み込めません（SQLite のデータベースではありません";
    QTest::newRow("truncated") << BadStore::Truncated
                               << "を読み込めません（ファイルが壊れています [database disk image is malformed]）";
    QTest::newRow("locked by another program")
        << BadStore::Locked
        << "を読み込めません（ほかのプログラムが使用中で、ロックされています [database is locked]）";
    QTest::newRow("no names table") << BadStore::NoNamesTable << "に表「所属テーブル」がありません";
    QTest::newRow("no pictures table") << BadStore::NoPicturesTable << "に表「gazo」がありません";
    QTest::newRow("missing column") << BadStore::MissingColumn << "の表「gazo」に列「gazo41」がありません";
    QTest::newRow("read-only file") << BadStore::ReadOnly << "に書き込めません";
}

void RosterStoreTest::badStoreEndsUntouched()
{
    QFETCH(BadStore, kind);
    QFETCH(QString, says);
    if (kind == BadStore::ReadOnly && needsAnotherUser()) {
        QVERIFY(passesAsAnotherUser());
        return;
    }

    RosterFixture fixture(false);
    QVERIFY(fixture.isValid());
    const QString path = fixture.storePath();
    QByteArray accessHeader("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    std::optional<ExclusiveLock> lock;
    switch (kind) {
    case BadStore::Missing: break;
    case BadStore::OldAccessFile: QVERIFY(writeFile(path, accessHeader + QByteArray(4076, '\x5a'))); break;
    case BadStore::EmptyFile: QVERIFY(writeFile(path, {})); break;
    case BadStore::TextFile: QVERIFY(writeFile(path, "hito1,hito2\n一郎,二郎\n")); break;
    case BadStore::CorruptSqlite:
        QVERIFY(writeFile(path, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff')));
        break;
    case BadStore::Truncated: {
        QVERIFY(data::writeEmptyStore(path));
        {
            RosterStore store(fixture.path());
            QVERIFY(store.load());
            QVERIFY(store.commit(taggedRoster(QStringLiteral("旧"))));
        }
        const QByteArray whole = fileBytes(path);
        QVERIFY(writeFile(path, whole.left(whole.size() / 2)));  // a copy cut short
        break;
    }
    case BadStore::Locked:
        QVERIFY(data::writeEmptyStore(path));
        lock.emplace(path);
        break;
    case BadStore::NoNamesTable: runSql(path, {picturesTable().createStatement()}); break;
    case BadStore::NoPicturesTable: runSql(path, {namesTable().createStatement()}); break;
    case BadStore::MissingColumn:
        runSql(path,
               {namesTable().createStatement(), createWithoutColumns(picturesTable(), store::kRosterRows - 1),
                QStringLiteral("INSERT INTO gazo (gazo1) VALUES ('/a.jpg')")});
        break;
    case BadStore::ReadOnly:
        QVERIFY(data::writeEmptyStore(path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        break;
    }
    says.replace(QStringLiteral("%1"), QDir::toNativeSeparators(fixture.path()));
    const bool existed = QFileInfo::exists(path);
    const QByteArray before = fileBytes(path);

    int status = -1;
    try {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    } catch (const ProgramEnded& end) {
        status = end.status;
    }
    lock.reset();

    QCOMPARE(status, app::kFailureExitStatus);
    QCOMPARE(fixture.messages.size(), 1);
    QVERIFY2(fixture.messages[0].contains(says), qPrintable(fixture.messages[0]));
    QVERIFY2(fixture.messages[0].contains(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
             qPrintable(fixture.messages[0]));
    QCOMPARE(fixture.titles, QStringList{QStringLiteral("データエラー")});
    QCOMPARE(QFileInfo::exists(path), existed);
    QCOMPARE(fileBytes(path), before);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
    QVERIFY(!QSqlDatabase::connectionNames().join(u' ').contains(QStringLiteral("roster-store")));
}

void RosterStoreTest::failedSaveIsReportedTruthfully_data()
{
    QTest::addColumn<SaveTrouble>("trouble");
    QTest::addColumn<bool>("accept");  // "これでＯＫ" and the picker's end, else "おわり"
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("rosterKept");  // the file still holds the previous roster

    const QString locked = QStringLiteral("に保存できませんでした（ほかのプログラムが使用中で、ロックされています");
    const QString gone = QStringLiteral("は、名簿を開いた後に消されたか、移されたか、置き換えられたため、"
                                        "この回の変更を保存できませんでした。");
    QTest::newRow("locked, おわり") << SaveTrouble::Locked << false << locked << true;
    QTest::newRow("locked, これでＯＫ") << SaveTrouble::Locked << true << locked << true;
    QTest::newRow("deleted, おわり") << SaveTrouble::Deleted << false << gone << false;
    QTest::newRow("moved, これでＯＫ") << SaveTrouble::Moved << true << gone << false;
}

void RosterStoreTest::failedSaveIsReportedTruthfully()
{
    QFETCH(SaveTrouble, trouble);
    QFETCH(bool, accept);
    QFETCH(QString, says);
    QFETCH(bool, rosterKept);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const QString path = fixture.storePath();
    const QString movedPath = fixture.path() + QStringLiteral("/moved.mdb");
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        QVERIFY(store.commit(taggedRoster(QStringLiteral("旧"))));
    }
    const QByteArray before = fileBytes(path);

    int status = -1;
    bool pickerOpened = false;
    {
        RosterWindow window(fixture.path(), {}, [&pickerOpened](auto&&...) { pickerOpened = true; });
        typeRows(window, taggedRoster(QStringLiteral("新")));
        std::optional<ExclusiveLock> lock;
        switch (trouble) {
        case SaveTrouble::Locked: lock.emplace(path); break;
        case SaveTrouble::Deleted: QVERIFY(QFile::remove(path)); break;
        case SaveTrouble::Moved: QVERIFY(QFile::rename(path, movedPath)); break;
        }
        try {
            if (accept) {
                click(window, "Command3");  // すべてにチェック
                click(window, "Command2");  // これでＯＫ: the picker opens all the same
                QVERIFY(pickerOpened);
                app::endProgram();  // the picker's "おわり"
            } else {
                click(window, "Command6");
            }
        } catch (const ProgramEnded& end) {
            status = end.status;
        }
    }

    // "おわり" asks whether to try again; the teacher ends without saving.
    QCOMPARE(status, app::kFailureExitStatus);
    const QStringList& told = accept ? fixture.messages : fixture.questions;
    QCOMPARE(told.size(), 1);
    const QString& message = told[0];
    QVERIFY2(message.contains(says), qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QCOMPARE(message.contains(QStringLiteral("名簿はこの回の変更の前の内容のままです")), rosterKept);
    QCOMPARE(fixture.titles, accept ? QStringList{QStringLiteral("データエラー")} : QStringList());
    switch (trouble) {
    case SaveTrouble::Locked: QCOMPARE(fileBytes(path), before); break;
    case SaveTrouble::Deleted: QVERIFY(!QFileInfo::exists(path)); break;
    case SaveTrouble::Moved:
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(fileBytes(movedPath), before);
        break;
    }
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
}

void RosterStoreTest::crashDuringSave_data()
{
    QTest::addColumn<bool>("oldStore");  // each kill falls in the save that adds the class book's tables
    QTest::newRow("saves over saves") << false;
    QTest::newRow("first save of a store without the class book's tables") << true;
}

void RosterStoreTest::crashDuringSave()
{
    QFETCH(bool, oldStore);
    constexpr int kKills = 60;
    const RosterRows old = taggedRoster(QStringLiteral("旧"));
    const RosterRows rosterA = readRoster(QStringLiteral("甲"), QStringLiteral("こう"));
    const RosterRows rosterB = readRoster(QStringLiteral("乙"), QStringLiteral("おつ"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QString::fromUtf8(store::kStoreFileName));
    const QString oldStorePath = dir.filePath(QStringLiteral("old.mdb"));
    writeOldStore(oldStorePath, old);
    if (oldStore) {
        QVERIFY(QFile::copy(oldStorePath, path));
    } else {
        QVERIFY(data::writeEmptyStore(path));
        RosterStore store(dir.path());
        QVERIFY(store.load());
        QVERIFY(store.commit(rosterA));
    }

    // Starts a child that commits until killed; true once it has opened the store.
    const auto startChild = [&dir](QProcess& child) {
        child.start(QStringLiteral(COMMIT_FOREVER_PATH), {dir.path()});
        return child.waitForStarted() && child.waitForReadyRead(30000) && child.readLine().startsWith("ready");
    };
    const auto nextCommit = [](QProcess& child) {
        while (!child.canReadLine()) {
            if (!child.waitForReadyRead(30000))
                return false;
        }
        return child.readLine().startsWith("committed");
    };

    // An old store is killed within its first save, which takes about this long.
    qint64 upgradeNanoseconds = 0;
    if (oldStore) {
        QProcess child;
        QVERIFY2(startChild(child), child.readAllStandardError().constData());
        QElapsedTimer clock;
        clock.start();
        QVERIFY2(nextCommit(child), child.readAllStandardError().constData());
        upgradeNanoseconds = clock.nsecsElapsed();
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(oldStorePath, path));
    }

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int killedMidSave = 0;  // kills that left a journal to roll back
    int keptOld = 0;        // old stores found as they were
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess child;
        QVERIFY2(startChild(child), child.readAllStandardError().constData());
        qint64 delayNanoseconds = 0;
        if (oldStore) {
            delayNanoseconds = qint64(random.generateDouble() * 1.5 * double(upgradeNanoseconds));
        } else {
            // Time a few commits, then kill at a random moment of the next one.
            QVERIFY2(nextCommit(child), child.readAllStandardError().constData());
            QElapsedTimer clock;
            clock.start();
            const int timed = 1 + int(random.bounded(3));
            for (int i = 0; i < timed; ++i)
                QVERIFY2(nextCommit(child), child.readAllStandardError().constData());
            delayNanoseconds = qint64(random.generateDouble() * double(clock.nsecsElapsed() / timed));
        }
        std::this_thread::sleep_for(std::chrono::nanoseconds(delayNanoseconds));
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        if (QFileInfo(path + QStringLiteral("-journal")).size() > 0)
            ++killedMidSave;
        RosterStore store(dir.path());
        const std::optional<RosterRows> rows = store.load();
        QVERIFY2(rows, qPrintable(store.errorMessage()));
        const QString context = QStringLiteral("after kill %1 (seed %2)").arg(kill).arg(seed);
        store.close();
        if (tableNames(path).size() == 2) {
            // Untouched, as the version before the class book left it.
            QVERIFY2(oldStore && *rows == old, qPrintable(QStringLiteral("an old roster changed ") + context));
            ++keptOld;
        } else {
            QVERIFY2(tableNames(path).size() == store::storeTables().size(),
                     qPrintable(QStringLiteral("tables half added ") + context));
            QVERIFY2(*rows == rosterA || *rows == rosterB, qPrintable(QStringLiteral("a mixed roster ") + context));
        }
        if (oldStore) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::copy(oldStorePath, path));
        }
    }
    // Without kills inside a transaction this test would prove nothing.
    QVERIFY2(killedMidSave > 0, qPrintable(QStringLiteral("seed %1").arg(seed)));
    if (oldStore)
        QVERIFY2(keptOld > 0, qPrintable(QStringLiteral("seed %1").arg(seed)));
}

void RosterStoreTest::emptyStoreNeverReplacesAFile()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        QVERIFY(store.commit(taggedRoster(QStringLiteral("旧"))));
    }
    const QByteArray before = fileBytes(fixture.storePath());
    QVERIFY(!data::writeEmptyStore(fixture.storePath()));
    QCOMPARE(fileBytes(fixture.storePath()), before);
}

void RosterStoreTest::anotherWritersRosterIsNotOverwrittenUnasked_data()
{
    QTest::addColumn<int>("answer");  // to the question, -1 for none asked
    QTest::addColumn<bool>("ours");   // the window's roster is in the store afterwards
    QTest::newRow("the store, not asked") << -1 << false;
    QTest::newRow("the window, 上書きしない") << 0 << false;
    QTest::newRow("the window, 上書きする") << 1 << true;
}

void RosterStoreTest::anotherWritersRosterIsNotOverwrittenUnasked()
{
    QFETCH(int, answer);
    QFETCH(bool, ours);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QStringList questions;
    app::setChoiceHandler([&](const QString& text, const QStringList& answers) {
        questions << text + u'|' + answers.join(u'|');
        return answer;
    });
    const auto restore = qScopeGuard([] { app::setChoiceHandler({}); });
    const RosterRows theirs = taggedRoster(QStringLiteral("他"));
    const RosterRows mine = taggedRoster(QStringLiteral("我"));
    const auto changeElsewhere = [&] {
        RosterStore other(fixture.path());
        return other.load() && other.commit(theirs);
    };

    if (answer < 0) {
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        QVERIFY(changeElsewhere());
        QVERIFY(!store.commit(mine));
        QVERIFY(store.changedElsewhere());
        QVERIFY2(store.errorMessage().contains(QStringLiteral("ほかのプログラムで変更されています")),
                 qPrintable(store.errorMessage()));
        QCOMPARE(RosterStore(fixture.path()).load(), std::optional<RosterRows>(theirs));
        QVERIFY(store.commit(mine, {}, RosterStore::Overwrite::Always));
        QCOMPARE(RosterStore(fixture.path()).load(), std::optional<RosterRows>(mine));
    } else {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        typeRows(window, mine);
        QVERIFY(changeElsewhere());
        try {
            click(window, "Command6");
            QFAIL("おわり did not end the program");
        } catch (const ProgramEnded& ended) {
            QCOMPARE(ended.status, 0);
        }
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].endsWith(QStringLiteral("上書きしますか？|上書きしない|上書きする")),
                 qPrintable(questions[0]));
        // What "上書きしない" drops is said before it is chosen.
        QVERIFY2(questions[0].contains(QStringLiteral("「上書きしない」と、この画面で入力した名簿は保存せず")),
                 qPrintable(questions[0]));
        QCOMPARE(RosterStore(fixture.path()).load(), std::optional<RosterRows>(ours ? mine : theirs));
    }
}

void RosterStoreTest::ownImportIsNoOtherWriter()
{
    // A class list read in through this store carries its people's numbers;
    // the next save from the same window is no change by another program.
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    RosterStore store(fixture.path());
    QVERIFY(store.load());
    const RosterRows imported = taggedRoster(QStringLiteral("新"));
    QVERIFY(store.commit(store.matchPersons(imported)));
    QVERIFY2(store.commit(imported), qPrintable(store.errorMessage()));
    QVERIFY(!store.changedElsewhere());
}

void RosterStoreTest::classOpenElsewhereIsOnlyLookedAt_data()
{
    QTest::addColumn<int>("answer");  // 0 見るだけで開く, 1 終わる
    QTest::newRow("見るだけで開く") << 0;
    QTest::newRow("終わる") << 1;
}

void RosterStoreTest::classOpenElsewhereIsOnlyLookedAt()
{
    QFETCH(int, answer);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const RosterRows before = taggedRoster(QStringLiteral("旧"));
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load() && store.commit(before));
    }
    const QByteArray storeBefore = fileBytes(fixture.storePath());
    // Another copy of the game: a live process holds the class's lock.
    const store::ClassLock other = store::lockClass(fixture.path());
    QVERIFY(other.lock);
    QStringList questions;
    app::setChoiceHandler([&](const QString& text, const QStringList& answers) {
        questions << text + u'|' + answers.join(u'|');
        return answer;
    });
    const auto restore = qScopeGuard([] { app::setChoiceHandler({}); });

    std::unique_ptr<RosterWindow> window;
    if (answer == 1) {
        try {
            window = std::make_unique<RosterWindow>(fixture.path(), app::DisplaySize{}, [](auto&&...) {});
            QFAIL("the window opened");
        } catch (const ProgramEnded& ended) {
            QCOMPARE(ended.status, 0);
        }
    } else {
        window = std::make_unique<RosterWindow>(fixture.path(), app::DisplaySize{}, [](auto&&...) {});
        QCOMPARE(shownRows(*window), before);
        typeRows(*window, taggedRoster(QStringLiteral("新")));
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, click(*window, "Command6"));
    }
    // Looking only, the end with names typed says they are not saved.
    QCOMPARE(questions.size(), answer == 0 ? 2 : 1);
    QVERIFY2(questions[0].contains(QStringLiteral("ほかのえらぼた")), qPrintable(questions[0]));
    QVERIFY2(questions[0].endsWith(QStringLiteral("|見るだけで開く|終わる")), qPrintable(questions[0]));
    if (answer == 0)
        QVERIFY2(questions[1].endsWith(QStringLiteral("変えた名簿は保存しません。|保存しないで終わる|もどる")),
                 qPrintable(questions[1]));
    QCOMPARE(fileBytes(fixture.storePath()), storeBefore);
    QVERIFY(fixture.messages.isEmpty());
}

void RosterStoreTest::storeNamesAreCleaned()
{
    // Written by another program: a direction override, a bell and an escape.
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    RosterRows written = firstRows(3, QStringLiteral("人"));
    written.names[0] = QStringLiteral("\u202E山田\a太郎\x1B[31m");
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load() && store.commit(written));
    }
    const QString clean = QStringLiteral("山田太郎[31m");

    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    QCOMPARE(control<QLineEdit>(window, QStringLiteral("Text1_0"))->text(), clean);
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const QString csv = fixture.path() + QStringLiteral("/out.csv");
    QCOMPARE(classlist::exportRosterFile(fixture.path(), csv, outStream, errStream), 0);
    QVERIFY2(QString::fromUtf8(fileBytes(csv)).contains(u'\n' + clean + u','), fileBytes(csv).constData());

    // The winner's label and the character's words take the participants' names.
    click(window, "Command3");
    click(window, "Command2");
    QCOMPARE(window.round().Participants.names[0], clean);
    QCOMPARE(runSql(fixture.storePath(), {QStringLiteral("SELECT hito1 FROM 所属テーブル")}), QStringList{clean});
}

void RosterStoreTest::setAsideRoundsAreTakenInAtStart_data()
{
    QTest::addColumn<int>("alreadyStored");  // of the two set aside, as a start cut short leaves them
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<int>("roundsAfter");
    QTest::addColumn<bool>("sideFileAfter");

    QTest::newRow("two set aside") << 0 << false << 2 << false;
    QTest::newRow("one already in the store") << 1 << false << 2 << false;
    QTest::newRow("both already in the store") << 2 << false << 2 << false;
    QTest::newRow("side file damaged") << 0 << true << 0 << true;
}

void RosterStoreTest::setAsideRoundsAreTakenInAtStart()
{
    QFETCH(int, alreadyStored);
    QFETCH(bool, damaged);
    QFETCH(int, roundsAfter);
    QFETCH(bool, sideFileAfter);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const RosterRows rows = firstRows(4, QStringLiteral("人"));
    QList<picker::RoundRecord> rounds;
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load() && store.commit(rows));
        // Stored to the second, as the store keeps the time.
        const QDateTime at(QDate(2026, 4, 8), QTime(9, 30));
        for (int n = 0; n < 2; ++n) {
            picker::RoundRecord round;
            round.playedAt = at.addSecs(60 * n);
            for (int lane = 0; lane < 3; ++lane)
                round.candidates[lane] = {rows.names[lane + n], lane + n, store.persons()[lane + n]};
            round.winningLane = 2;
            rounds << round;
        }
        QVERIFY(store.recordRounds(rounds.mid(0, alreadyStored)));
    }
    const QString sideFile = store::setAsidePath(fixture.storePath());
    QString error;
    if (damaged)
        QVERIFY(writeFile(sideFile, "{\"rounds\": [{\"playedAt\": "));
    else
        QVERIFY2(store::setAsideRounds(fixture.storePath(), rounds, &error), qPrintable(error));
    const QByteArray sideBytes = fileBytes(sideFile);
    QStringList reported;
    app::setFileProblemHandler([&reported](const QString& file, const QString&) { reported << file; });
    const auto restore = qScopeGuard([] { app::setFileProblemHandler({}); });

    RosterWindow window(fixture.path(), {}, [](auto&&...) {});

    RosterStore store(fixture.path());
    QVERIFY(store.load());
    QCOMPARE(store.rounds().size(), roundsAfter);
    for (int n = 0; n < roundsAfter; ++n) {
        // Each is chained to the one before as it is taken in.
        QCOMPARE(store.rounds()[n].previousHash, n > 0 ? store.rounds()[n - 1].hash : QString());
        QCOMPARE(asHanded(store.rounds()[n]), rounds[n]);
    }
    QCOMPARE(QFileInfo::exists(sideFile), sideFileAfter);
    if (sideFileAfter)
        QCOMPARE(fileBytes(sideFile), sideBytes);
    QCOMPARE(reported, damaged ? QStringList{fixture.storePath()} : QStringList{});
}

// The class folder on a USB stick pulled out during a round: back from the
// round, the teacher is told the folder is gone, not how to make a new
// empty roster.
void RosterStoreTest::pulledStickIsNoMissingRoster()
{
    QTemporaryDir stick;
    QVERIFY(stick.isValid());
    const QString folder = stick.filePath(QStringLiteral("3年1組"));
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::copy(fixture.storePath(), store::storePath(folder)));
    {
        RosterStore store(folder);
        QVERIFY(store.load() && store.commit(firstRows(4, QStringLiteral("人"))));
    }
    std::function<void()> comeBack;
    RosterWindow window(folder, {}, [&comeBack](bool, const picker::RoundSetup&, auto&&, std::function<void()> next) {
        comeBack = std::move(next);
    });
    click(window, "Command3");
    click(window, "Command2");
    QVERIFY(comeBack);
    QVERIFY(QDir().rename(folder, stick.filePath(QStringLiteral("pulled"))));
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, comeBack());
    QCOMPARE(fixture.messages.size(), 1);
    QVERIFY2(fixture.messages[0].contains(
                 QStringLiteral("クラスのフォルダー「%1」がありません。").arg(QDir::toNativeSeparators(folder))),
             qPrintable(fixture.messages[0]));
    QVERIFY2(!fixture.messages[0].contains(QStringLiteral("erabota-makedata")), qPrintable(fixture.messages[0]));
}

namespace {

// The side file as a start finds it; the game wrote three rounds there.
enum class SideFile {
    ThreeRounds,
    OneTwice,     // the first round written again after the third
    CutShort,     // the file ends inside the third round
    NulBytes,     // the second round's bytes zeroed
    OneBadRound,  // the second round names a lane that is not there
    NotTheForm,   // no list of rounds at all
    Empty,        // what a full disk left before its writes were checked
    NamedPipe,
    LinkToDevZero,
    Huge,  // 1 GB, sparse
};

}  // namespace

Q_DECLARE_METATYPE(SideFile)

void RosterStoreTest::sideFileStates_data()
{
    QTest::addColumn<SideFile>("state");
    QTest::addColumn<QList<int>>("takenIn");  // of the three rounds
    QTest::addColumn<QString>("said");        // on standard error, naming the store; empty for nothing
    QTest::addColumn<bool>("kept");           // the side file stays as it was
    QTest::addColumn<bool>("setAsideAfter");  // a later game can still set a round aside

    const QList<int> all{0, 1, 2};
    const QString notRegular = QStringLiteral("通常のファイルではありません");
    QTest::newRow("three rounds") << SideFile::ThreeRounds << all << "" << false << true;
    QTest::newRow("one round twice") << SideFile::OneTwice << all << "" << false << true;
    QTest::newRow("cut short") << SideFile::CutShort << QList<int>{0, 1}
                               << "の3番目のきろくを入れられませんでした（壊れています）。ほかの2回分は入れました。"
                               << true << true;
    QTest::newRow("NUL bytes") << SideFile::NulBytes << QList<int>{0, 2} << "の2番目のきろくを入れられませんでした"
                               << true << true;
    QTest::newRow("one bad round") << SideFile::OneBadRound << QList<int>{0, 2}
                                   << "の2番目のきろくを入れられませんでした" << true << true;
    QTest::newRow("not the form") << SideFile::NotTheForm << QList<int>{} << "の1番目のきろくを入れられませんでした"
                                  << true << true;
    QTest::newRow("empty") << SideFile::Empty << QList<int>{} << "" << false << true;
    QTest::newRow("a named pipe") << SideFile::NamedPipe << QList<int>{} << notRegular << true << false;
    QTest::newRow("a link to /dev/zero") << SideFile::LinkToDevZero << QList<int>{} << notRegular << true << false;
    QTest::newRow("1 GB") << SideFile::Huge << QList<int>{} << "MBより大きいファイルです" << true << false;
}

// Each start takes in every round of the side file that can be read, once,
// and names the others; the next start counts none of them again.
void RosterStoreTest::sideFileStates()
{
    QFETCH(SideFile, state);
    QFETCH(QList<int>, takenIn);
    QFETCH(QString, said);
    QFETCH(bool, kept);
    QFETCH(bool, setAsideAfter);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const RosterRows rows = firstRows(5, QStringLiteral("人"));
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load() && store.commit(rows));
    }
    QList<picker::RoundRecord> rounds;
    for (int n = 0; n < 3; ++n) {
        picker::RoundRecord round;
        round.playedAt = QDateTime(QDate(2026, 4, 8), QTime(9, 30)).addSecs(60 * n);
        for (int lane = 0; lane < 3; ++lane)
            round.candidates[lane] = {rows.names[lane + n], lane + n, 0};
        round.winningLane = 1 + n;
        rounds << round;
    }
    const QString sideFile = store::setAsidePath(fixture.storePath());
    const QByteArray name = QFile::encodeName(sideFile);
    QString error;
    QVERIFY2(store::setAsideRounds(fixture.storePath(), rounds, &error), qPrintable(error));
    QByteArray bytes = fileBytes(sideFile);
    // Where each round's text begins in the file.
    QList<qsizetype> starts;
    for (qsizetype at = bytes.indexOf("\"candidates\""); at >= 0; at = bytes.indexOf("\"candidates\"", at + 1))
        starts << bytes.lastIndexOf('{', at);
    QCOMPARE(starts.size(), 3);
    switch (state) {
    case SideFile::ThreeRounds: break;
    case SideFile::OneTwice:
        QVERIFY(store::setAsideRounds(fixture.storePath(), {rounds[0]}, &error));
        // Written twice by hand too, as another program might.
        bytes = fileBytes(sideFile);
        bytes.insert(starts[1], bytes.mid(starts[0], starts[1] - starts[0]));
        QVERIFY(writeFile(sideFile, bytes));
        break;
    case SideFile::CutShort: QVERIFY(writeFile(sideFile, bytes.left(starts[2] + 40))); break;
    case SideFile::NulBytes:
        bytes.replace(starts[1] + 10, 30, QByteArray(30, '\0'));
        QVERIFY(writeFile(sideFile, bytes));
        break;
    case SideFile::OneBadRound: {
        const qsizetype lane = bytes.indexOf("\"winningLane\": 2", starts[1]);
        QVERIFY(lane > starts[1] && lane < starts[2]);
        bytes.replace(lane, 16, "\"winningLane\": 9");
        QVERIFY(writeFile(sideFile, bytes));
        break;
    }
    case SideFile::NotTheForm: QVERIFY(writeFile(sideFile, "\x89PNG\r\n\x1a\n")); break;
    case SideFile::Empty: QVERIFY(writeFile(sideFile, {})); break;
    case SideFile::NamedPipe:
        QVERIFY(QFile::remove(sideFile));
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        break;
    case SideFile::LinkToDevZero:
        QVERIFY(QFile::remove(sideFile));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), sideFile));
        break;
    case SideFile::Huge: {
        QFile file(sideFile);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(qint64(1) << 30));
        break;
    }
    }
    const QByteArray before
        = QFileInfo(sideFile).isFile() && !QFileInfo(sideFile).isSymLink() && QFileInfo(sideFile).size() < 4096
        ? fileBytes(sideFile)
        : QByteArray();
    QStringList reported;
    app::setFileProblemHandler([&reported](const QString& file, const QString& problem) {
        reported << file + QStringLiteral(": ") + problem;
    });
    const auto restore = qScopeGuard([] { app::setFileProblemHandler({}); });

    // Twice, as two lessons start: the second counts nothing again.
    for (int start = 0; start < 2; ++start) {
        QElapsedTimer clock;
        clock.start();
        {
            RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        }
        // The bound for a start to open the class or say why.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        QCOMPARE(store.rounds().size(), takenIn.size());
        for (qsizetype n = 0; n < takenIn.size(); ++n) {
            picker::RoundRecord stored = asHanded(store.rounds()[n]);
            for (picker::RoundCandidate& candidate : stored.candidates)
                candidate.person = 0;
            QCOMPARE(stored, rounds[takenIn[n]]);
        }
    }
    // Said once a run, naming the store.
    QCOMPARE(reported.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty())
        QVERIFY2(reported.first().startsWith(fixture.storePath() + QStringLiteral(": "))
                     && reported.first().contains(said),
                 qPrintable(reported.first()));
    QCOMPARE(QFileInfo::exists(sideFile) || QFileInfo(sideFile).isSymLink(), kept);
    if (kept && !before.isEmpty())
        QCOMPARE(fileBytes(sideFile), before);

    // A later game's round set aside: what could not be read is kept aside
    // as it was, never written over; a side file not to be read stays as it is.
    picker::RoundRecord later = rounds[0];
    later.playedAt = later.playedAt.addDays(1);
    QCOMPARE(store::setAsideRounds(fixture.storePath(), {later}, &error), setAsideAfter);
    if (!setAsideAfter)
        return;
    const std::optional<QList<picker::RoundRecord>> setAside = store::readSetAsideRounds(fixture.storePath(), &error);
    QVERIFY2(setAside, qPrintable(error));
    QCOMPARE(setAside->size(), (kept ? takenIn.size() : 0) + 1);
    if (kept)
        QCOMPARE(fileBytes(sideFile + QStringLiteral(".damaged")), before);
}

// The windows read the store on their own thread and write it from another
// one, so that a slow disk does not freeze them: every write works there,
// one after another, and the next load sees them all.
void RosterStoreTest::writesRunOnAnotherThreadThanTheLoad()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(data::writeEmptyStore(dir.filePath(QString::fromUtf8(store::kStoreFileName))));
    RosterStore store(dir.path());
    QVERIFY(store.load());

    const RosterRows rows = taggedRoster(QStringLiteral("甲"));
    picker::RoundRecord round;
    round.playedAt = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    round.candidates = {{{rows.names[0], 0}, {rows.names[1], 1}, {rows.names[2], 2}}};
    round.winningLane = 2;
    bool committed = false, recorded = false, cleared = false, committedAgain = false, recordedAgain = false;
    const std::unique_ptr<QThread> writer(QThread::create([&] {
        committed = store.commit(rows);
        recorded = store.recordRound(round);
        cleared = store.clearRounds();
        committedAgain = store.commit(rows, store::ClassSettings{.fairTurns = true, .cycleStart = 0});
        recordedAgain = store.recordRound(round);
    }));
    writer->start();
    QVERIFY(writer->wait());
    QVERIFY2(committed && recorded && cleared && committedAgain && recordedAgain, qPrintable(store.errorMessage()));

    RosterStore again(dir.path());
    const std::optional<RosterRows> loaded = again.load();
    QVERIFY2(loaded, qPrintable(again.errorMessage()));
    QCOMPARE(loaded->names, rows.names);
    // The clearing, then the round after it.
    QCOMPARE(again.rounds().size(), 2);
    QCOMPARE(again.rounds().first().end, picker::RoundEnd::Cleared);
    QCOMPARE(again.rounds().last().winner().name, rows.names[1]);
    QVERIFY(again.settings().fairTurns);
    // And the store is written from the loading thread again afterwards.
    QVERIFY2(store.commit(taggedRoster(QStringLiteral("乙"))), qPrintable(store.errorMessage()));
}

void RosterStoreTest::classSettingsKeepTheirText_data()
{
    // The settings table as an earlier version or another program left it:
    // the text under each key, none when the key is not there.
    QTest::addColumn<QStringList>("fairTurnsText");
    QTest::addColumn<QStringList>("cycleStartText");
    QTest::addColumn<bool>("fairTurns");
    QTest::addColumn<qint64>("cycleStart");

    QTest::newRow("none") << QStringList() << QStringList() << false << qint64(0);
    QTest::newRow("ticked") << QStringList{"1"} << QStringList() << true << qint64(0);
    QTest::newRow("unticked, counted from the first round")
        << QStringList{"0"} << QStringList{"0"} << false << qint64(0);
    QTest::newRow("a cycle an earlier version began") << QStringList{"1"} << QStringList{"7"} << true << qint64(7);
    QTest::newRow("neither a 1 nor a number") << QStringList{"yes"} << QStringList{"soon"} << false << qint64(0);
}

void RosterStoreTest::classSettingsKeepTheirText()
{
    QFETCH(QStringList, fairTurnsText);
    QFETCH(QStringList, cycleStartText);
    QFETCH(bool, fairTurns);
    QFETCH(qint64, cycleStart);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const QString path = fixture.storePath();
    QStringList statements{QStringLiteral("INSERT INTO settei VALUES ('other', 'kept')")};
    for (const QString& text : fairTurnsText)
        statements << QStringLiteral("INSERT INTO settei VALUES ('fair_turns', '%1')").arg(text);
    for (const QString& text : cycleStartText)
        statements << QStringLiteral("INSERT INTO settei VALUES ('cycle_after_round', '%1')").arg(text);
    runSql(path, statements);

    RosterStore store(fixture.path());
    QVERIFY(store.load());
    QCOMPARE(store.settings().fairTurns, fairTurns);
    QCOMPARE(qint64(store.settings().cycleStart), cycleStart);

    // A save without settings writes none.
    const RosterRows rows = taggedRoster(QStringLiteral("今"));
    QVERIFY(store.commit(rows));
    QCOMPARE(storedSetting(path, "fair_turns"), fairTurnsText);
    QCOMPARE(storedSetting(path, "cycle_after_round"), cycleStartText);

    // With settings, the fair turns are written as "1" or "0"; the cycle
    // start as loaded and the keys the game does not know stay as written.
    store::ClassSettings changed = store.settings();
    changed.fairTurns = !fairTurns;
    QVERIFY(store.commit(rows, changed));
    QCOMPARE(storedSetting(path, "fair_turns"), QStringList{fairTurns ? "0" : "1"});
    QCOMPARE(storedSetting(path, "cycle_after_round"), cycleStartText);
    QCOMPARE(storedSetting(path, "other"), QStringList{"kept"});

    // A cycle start changed is written as its number, and read back so.
    changed.cycleStart = 12;
    QVERIFY(store.commit(rows, changed));
    QCOMPARE(storedSetting(path, "cycle_after_round"), QStringList{"12"});
    RosterStore reopened(fixture.path());
    QVERIFY(reopened.load());
    QCOMPARE(reopened.settings().fairTurns, !fairTurns);
    QCOMPARE(qint64(reopened.settings().cycleStart), qint64(12));
}

namespace {
// A value other than `value`, of its type.
bool otherThan(bool value) { return !value; }
std::int64_t otherThan(std::int64_t value) { return value + 5; }
}  // namespace

// Each setting of the class settings' table, the ones to come among them:
// a store without its key reads the setting's missing value, and a changed
// value is written under its key as its text and read back.
void RosterStoreTest::everyClassSettingIsReadAndWritten()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const QString path = fixture.storePath();
    RosterStore store(fixture.path());
    QVERIFY(store.load());
    store::ClassSettings changed = store.settings();
    store::forEachClassSetting([&](const auto& setting) {
        QVERIFY2(storedSetting(path, setting.key).isEmpty(), setting.key);
        QVERIFY2(store.settings().*setting.member == setting.missing, setting.key);
        changed.*setting.member = otherThan(setting.missing);
    });
    QVERIFY(!QTest::currentTestFailed());

    QVERIFY(store.commit(taggedRoster(QStringLiteral("今")), changed));
    RosterStore reopened(fixture.path());
    QVERIFY(reopened.load());
    store::forEachClassSetting([&](const auto& setting) {
        QCOMPARE(storedSetting(path, setting.key), QStringList{store::settingText(changed.*setting.member)});
        QVERIFY2(reopened.settings().*setting.member == changed.*setting.member, setting.key);
    });
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    // The stores locked here on purpose stay locked: waiting the full 2 s
    // for their writer to finish checks nothing.
    store::setBusyTimeout(std::chrono::milliseconds(50));
    RosterStoreTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_rosterstore.moc"
