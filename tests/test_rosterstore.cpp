// The roster survives between runs in "erabota2006.mdb": what "これでＯＫ",
// "おわり" or a close request leaves is what the next start shows, names and
// photo paths alike, always in the first record of each table. A store that
// cannot be used ends the program with a message naming the file and leaves
// the file exactly as it was, and a save killed halfway leaves the previous
// roster whole.

#include "rosterfixture.h"

#include "roster/rosterstore.h"
#include "roster/rosterwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

using roster::RosterRows;
using roster::RosterStore;
using roster::RosterWindow;

namespace {

const char kCommitForever[] = "--commit-forever";

// A full roster whose every field carries `tag`, so a mix of two is visible.
RosterRows taggedRoster(const QString& tag)
{
    RosterRows rows;
    for (int i = 0; i < roster::kRosterRows; ++i) {
        rows.names[i] = tag + QString::number(i + 1);
        rows.pictures[i] = QStringLiteral("/photos/%1/%2.jpg").arg(tag).arg(i + 1);
    }
    return rows;
}

RosterRows shownRows(const QWidget& window)
{
    RosterRows rows;
    for (int i = 0; i < roster::kRosterRows; ++i) {
        rows.names[i] = control<QLineEdit>(window, QStringLiteral("Text1_%1").arg(i))->text();
        rows.pictures[i] = control<QLineEdit>(window, QStringLiteral("Text2_%1").arg(i))->text();
    }
    return rows;
}

void typeRows(const QWidget& window, const RosterRows& rows)
{
    for (int i = 0; i < roster::kRosterRows; ++i) {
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

void click(const QWidget& window, const char* name)
{
    control<QPushButton>(window, QString::fromUtf8(name))->click();
}

// Runs `statements` on the SQLite file `path`, creating it when missing.
// Returns the first column of the last statement's rows.
QStringList runSql(const QString& path, const QStringList& statements)
{
    static int connections = 0;
    const QString name = QStringLiteral("test-sql-%1").arg(++connections);
    QStringList result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            if (!query.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
            result.clear();
            while (query.next())
                result << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

QString columns(const QString& prefix, int count)
{
    QStringList list;
    for (int k = 1; k <= count; ++k)
        list << QStringLiteral("\"%1%2\" TEXT").arg(prefix).arg(k);
    return list.join(u", ");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The child of crashDuringSave: commits two rosters in turn until killed,
// reporting "ready" once open and a line after every commit.
int commitForever(const QString& folder)
{
    RosterStore store(folder);
    if (!store.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.errorMessage()));
        return 1;
    }
    const RosterRows rosters[] = {taggedRoster(QStringLiteral("甲")), taggedRoster(QStringLiteral("乙"))};
    std::printf("ready\n");
    std::fflush(stdout);
    for (unsigned n = 0;; ++n) {
        if (!store.commit(rosters[n % 2])) {
            std::fprintf(stderr, "%s\n", qPrintable(store.errorMessage()));
            return 1;
        }
        std::printf("committed\n");
        std::fflush(stdout);
    }
}

enum class BadStore { Missing, OldAccessFile, EmptyFile, TextFile, CorruptSqlite, NoNamesTable,
                      NoPicturesTable, MissingColumn, ReadOnly };

}  // namespace

Q_DECLARE_METATYPE(BadStore)

class RosterStoreTest : public QObject {
    Q_OBJECT
private slots:
    void acceptedRosterIsShownNextRun();
    void endingKeepsNamesAndPaths_data();
    void endingKeepsNamesAndPaths();
    void clearThenEndSavesEmptyRoster();
    void onlyFirstRecordIsShownAndWritten();
    void namesRecordWithoutPicturesRecord();
    void badStoreEndsUntouched_data();
    void badStoreEndsUntouched();
    void crashDuringSave();
    void emptyStoreNeverReplacesAFile();
};

void RosterStoreTest::acceptedRosterIsShownNextRun()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const RosterRows typed = firstRows(3, QStringLiteral("生徒"));
    {
        RosterWindow first([](bool) {});
        QCOMPARE(shownRows(first), RosterRows{});
        typeRows(first, typed);
        click(first, "Command3");  // すべてにチェック
        click(first, "Command2");  // これでＯＫ
        QCOMPARE(int(Module1::Participants.count), 3);
    }
    RosterWindow next([](bool) {});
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
    bool ended = false;
    {
        RosterWindow first([](bool) {});
        first.show();
        typeRows(first, typed);
        try {
            if (closeRequest)
                first.close();
            else
                click(first, "Command6");
        } catch (const ProgramEnded&) {
            ended = true;
        }
    }
    QVERIFY(ended);
    RosterWindow next([](bool) {});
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
        RosterWindow window([](bool) {});
        QCOMPARE(shownRows(window), taggedRoster(QStringLiteral("旧")));
        click(window, "Command5");  // クリアー
        click(window, "Command2");  // これでＯＫ, refused: nobody is left
        QCOMPARE(fixture.messages, QStringList{QStringLiteral("人数は３人以上にしてください")});
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, click(window, "Command6"));
    }
    RosterWindow next([](bool) {});
    QCOMPARE(shownRows(next), RosterRows{});
}

void RosterStoreTest::onlyFirstRecordIsShownAndWritten()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    runSql(fixture.storePath(),
           {QStringLiteral("INSERT INTO \"所属テーブル\" (hito1, hito2) VALUES ('一郎', '花子')"),
            QStringLiteral("INSERT INTO \"所属テーブル\" (hito1, hito2) VALUES ('二郎', '桜')"),
            QStringLiteral("INSERT INTO gazo (gazo1, gazo41) VALUES ('/a/1.jpg', NULL)"),
            QStringLiteral("INSERT INTO gazo (gazo1, gazo41) VALUES ('/b/1.jpg', '/b/41.jpg')")});
    {
        RosterWindow window([](bool) {});
        RosterRows expected;
        expected.names[0] = QStringLiteral("一郎");
        expected.names[1] = QStringLiteral("花子");
        expected.pictures[0] = QStringLiteral("/a/1.jpg");
        QCOMPARE(shownRows(window), expected);

        control<QLineEdit>(window, QStringLiteral("Text1_0"))->setText(QStringLiteral("三郎"));
        control<QLineEdit>(window, QStringLiteral("Text2_40"))->setText(QStringLiteral("/a/41.jpg"));
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, click(window, "Command6"));
    }
    QCOMPARE(runSql(fixture.storePath(), {QStringLiteral("SELECT hito1 FROM \"所属テーブル\" ORDER BY rowid")}),
             (QStringList{QStringLiteral("三郎"), QStringLiteral("二郎")}));
    QCOMPARE(runSql(fixture.storePath(), {QStringLiteral("SELECT gazo41 FROM gazo ORDER BY rowid")}),
             (QStringList{QStringLiteral("/a/41.jpg"), QStringLiteral("/b/41.jpg")}));
}

void RosterStoreTest::namesRecordWithoutPicturesRecord()
{
    // What an earlier version left after a first run ended with "おわり".
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    runSql(fixture.storePath(), {QStringLiteral("INSERT INTO \"所属テーブル\" (hito1) VALUES ('一郎')")});
    {
        RosterWindow window([](bool) {});
        QCOMPARE(control<QLineEdit>(window, QStringLiteral("Text1_0"))->text(), QStringLiteral("一郎"));
        control<QLineEdit>(window, QStringLiteral("Text2_0"))->setText(QStringLiteral("/a/1.jpg"));
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, click(window, "Command6"));
    }
    RosterWindow next([](bool) {});
    QCOMPARE(control<QLineEdit>(next, QStringLiteral("Text2_0"))->text(), QStringLiteral("/a/1.jpg"));
    QCOMPARE(runSql(fixture.storePath(), {QStringLiteral("SELECT count(*) FROM gazo")}),
             QStringList{QStringLiteral("1")});
}

void RosterStoreTest::badStoreEndsUntouched_data()
{
    QTest::addColumn<BadStore>("kind");
    QTest::addColumn<QString>("says");  // part of the message

    QTest::newRow("missing file") << BadStore::Missing << "が見つかりません";
    QTest::newRow("old Access file") << BadStore::OldAccessFile << "SQLite のデータベースではありません";
    QTest::newRow("empty file") << BadStore::EmptyFile << "SQLite のデータベースではありません";
    QTest::newRow("text file") << BadStore::TextFile << "SQLite のデータベースではありません";
    QTest::newRow("corrupt SQLite") << BadStore::CorruptSqlite << "を読み込めません";
    QTest::newRow("no names table") << BadStore::NoNamesTable << "に表「所属テーブル」がありません";
    QTest::newRow("no pictures table") << BadStore::NoPicturesTable << "に表「gazo」がありません";
    QTest::newRow("missing column") << BadStore::MissingColumn << "の表「gazo」に列「gazo41」がありません";
    QTest::newRow("read-only file") << BadStore::ReadOnly << "に書き込めません";
}

void RosterStoreTest::badStoreEndsUntouched()
{
    QFETCH(BadStore, kind);
    QFETCH(QString, says);

    RosterFixture fixture(false);
    QVERIFY(fixture.isValid());
    const QString path = fixture.storePath();
    QByteArray accessHeader("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    switch (kind) {
    case BadStore::Missing:
        break;
    case BadStore::OldAccessFile:
        writeBytes(path, accessHeader + QByteArray(4076, '\x5a'));
        break;
    case BadStore::EmptyFile:
        writeBytes(path, {});
        break;
    case BadStore::TextFile:
        writeBytes(path, "hito1,hito2\n一郎,二郎\n");
        break;
    case BadStore::CorruptSqlite:
        writeBytes(path, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff'));
        break;
    case BadStore::NoNamesTable:
        runSql(path, {QStringLiteral("CREATE TABLE gazo (%1)").arg(columns(QStringLiteral("gazo"), 41))});
        break;
    case BadStore::NoPicturesTable:
        runSql(path, {QStringLiteral("CREATE TABLE \"所属テーブル\" (%1)").arg(columns(QStringLiteral("hito"), 41))});
        break;
    case BadStore::MissingColumn:
        runSql(path, {QStringLiteral("CREATE TABLE \"所属テーブル\" (%1)").arg(columns(QStringLiteral("hito"), 41)),
                      QStringLiteral("CREATE TABLE gazo (%1)").arg(columns(QStringLiteral("gazo"), 40)),
                      QStringLiteral("INSERT INTO gazo (gazo1) VALUES ('/a.jpg')")});
        break;
    case BadStore::ReadOnly:
        if (geteuid() == 0)
            QSKIP("the superuser writes to read-only files");
        QVERIFY(data::writeEmptyStore(path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        break;
    }
    const bool existed = QFileInfo::exists(path);
    const QByteArray before = fileBytes(path);

    bool ended = false;
    try {
        RosterWindow window([](bool) {});
    } catch (const ProgramEnded&) {
        ended = true;
    }

    QVERIFY(ended);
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

void RosterStoreTest::crashDuringSave()
{
    constexpr int kKills = 60;
    const RosterRows rosterA = taggedRoster(QStringLiteral("甲"));
    const RosterRows rosterB = taggedRoster(QStringLiteral("乙"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(data::writeEmptyStore(dir.filePath(QStringLiteral("erabota2006.mdb"))));
    {
        RosterStore store(dir.path());
        QVERIFY(store.load());
        QVERIFY(store.commit(rosterA));
    }

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int killedMidSave = 0;  // kills that left a journal to roll back
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kCommitForever), dir.path()});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(30000), child.readAllStandardError().constData());
        QVERIFY(child.readLine().startsWith("ready"));
        // Time a few commits, then kill at a random moment of the next one.
        const auto nextCommit = [&child] {
            while (!child.canReadLine()) {
                if (!child.waitForReadyRead(30000))
                    return false;
            }
            return child.readLine().startsWith("committed");
        };
        QVERIFY2(nextCommit(), child.readAllStandardError().constData());
        QElapsedTimer clock;
        clock.start();
        const int timed = 1 + int(random.bounded(3));
        for (int i = 0; i < timed; ++i)
            QVERIFY2(nextCommit(), child.readAllStandardError().constData());
        const qint64 commitNanoseconds = clock.nsecsElapsed() / timed;
        std::this_thread::sleep_for(std::chrono::nanoseconds(
            qint64(random.generateDouble() * double(commitNanoseconds))));
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        if (QFileInfo(dir.filePath(QStringLiteral("erabota2006.mdb-journal"))).size() > 0)
            ++killedMidSave;
        RosterStore store(dir.path());
        const std::optional<RosterRows> rows = store.load();
        QVERIFY2(rows, qPrintable(store.errorMessage()));
        QVERIFY2(*rows == rosterA || *rows == rosterB,
                 qPrintable(QStringLiteral("a mixed roster after kill %1 (seed %2)").arg(kill).arg(seed)));
    }
    // Without kills inside a transaction this test would prove nothing.
    QVERIFY2(killedMidSave > 0, qPrintable(QStringLiteral("seed %1").arg(seed)));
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

int main(int argc, char* argv[])
{
    if (argc == 3 && qstrcmp(argv[1], kCommitForever) == 0) {
        QCoreApplication application(argc, argv);
        return commitForever(QString::fromLocal8Bit(argv[2]));
    }
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    RosterStoreTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_rosterstore.moc"
