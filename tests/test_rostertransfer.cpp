// A roster to and from a spreadsheet. An export read back by the import
// gives the same roster, wherever the file was saved, and by its ID column
// every person's record, namesakes too, in whatever order its lines stand. An import replaces the
// whole roster in one transaction, after a backup that holds the roster it
// replaces; when the backup or the write fails, the store is as it was. On
// the command line, with no display at all: a class list replaces the
// roster with the rows the class book would take (status 0), naming the rows
// left out and the rows' remarks in Japanese, and so does an Access roster,
// its photos found beside it, into the current folder's store or a class's;
// a refused file (no table, a damaged Jet file, a folder, a pipe) leaves the
// store byte for byte with no backup made (status 1), as when the game has
// the class open; the export is
// a CSV file as Excel opens it, with the times each person has won, from the
// current folder or from a class chosen by --class. An export never replaces
// a store, a backup of one or anything that is not a regular file (status 1,
// the target untouched).

#include "filesizelimit.h"
#include "jetfixture.h"
#include "rosterfixture.h"

#include "classlist/rostertransfer.h"
#include "data/datafiles.h"
#include "classlist/classlist.h"
#include "store/classlock.h"
#include "store/rosterstore.h"
#include "store/storebackup.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QTextStream>
#include <sqlite3.h>
#include <sys/stat.h>

using store::RosterRows;
using store::RosterStore;

namespace {

using Stored = std::optional<RosterRows>;

bool commitRoster(const QString& folder, const RosterRows& rows)
{
    RosterStore store(folder);
    return store.load() && store.commit(rows);
}

// The roster a backup holds, as the game reads it once renamed back.
Stored restoredRows(const QString& backupPath)
{
    QTemporaryDir folder;
    if (!QFile::copy(backupPath, folder.filePath(QString::fromUtf8(store::kStoreFileName))))
        return std::nullopt;
    return RosterStore(folder.path()).load();
}

// "人１".."人４１", as the roster keeps typed names.
QString person(int number)
{
    QString name = QStringLiteral("人");
    for (const QChar digit : QString::number(number))
        name += QChar(u'０' + digit.digitValue());
    return name;
}

// `count` people named `tag` and their number ("人１" on), each with a
// photo and a reading.
RosterRows numberedRoster(const QString& tag, int count)
{
    RosterRows rows;
    for (int i = 0; i < count; ++i) {
        rows.names[i] = tag + person(i + 1);
        rows.pictures[i] = QStringLiteral("/photos/%1.jpg").arg(i + 1);
        rows.readings[i] = QStringLiteral("ひと");
    }
    return rows;
}

bool execSql(const QString& storePath, const char* sql)
{
    sqlite3* db = nullptr;
    const bool done = sqlite3_open(QFile::encodeName(storePath).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

// The real program in `folder`, with no display: neither a window nor a GUI
// application object could start there.
ProgramRun runErabota(const QStringList& arguments, const QString& folder, const QString& dataHome,
                      const std::function<void()>& childSetup = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dataHome + QStringLiteral("/config"));
    return runProgram(QStringLiteral(ERABOTA_PATH), arguments, folder, environment, childSetup);
}

// 41 values of a Jet roster's column, NULL but the first.
QStringList jetRow(const QString& first)
{
    QStringList row(store::kRosterRows);
    row[0] = first;
    return row;
}

enum class Place { File, Folder, Pipe };

enum class Trouble { None, BackupRefused, ReadingsRefused };

enum class Target { Store, Backup, OtherClassStore, Pipe, Device, Folder, LinkToStore, LinkToNothing, FullDisk };

// What `path` is, as the file system says without following a link.
QString kindOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    return S_ISREG(info.st_mode) ? QStringLiteral("file")
        : S_ISLNK(info.st_mode)  ? QStringLiteral("link")
        : S_ISFIFO(info.st_mode) ? QStringLiteral("pipe")
        : S_ISDIR(info.st_mode)  ? QStringLiteral("folder")
                                 : QStringLiteral("device");
}

}  // namespace

Q_DECLARE_METATYPE(Trouble)
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Target)

class RosterTransferTest : public QObject {
    Q_OBJECT
private slots:
    void exportReadsBackAsTheSameRoster_data();
    void exportReadsBackAsTheSameRoster();
    void exportReadBackKeepsEveryCount_data();
    void exportReadBackKeepsEveryCount();
    void importReplacesInOneTransactionAfterBackup_data();
    void importReplacesInOneTransactionAfterBackup();
    void commandLineImport();
    void commandLineRefusal_data();
    void commandLineRefusal();
    void commandLineExport_data();
    void commandLineExport();
    void exportRefusesWhatItMustNotReplace_data();
    void exportRefusesWhatItMustNotReplace();
    void refusedRosterFileLeavesTheStore_data();
    void refusedRosterFileLeavesTheStore();
    void commandLineJetImport_data();
    void commandLineJetImport();
};

void RosterTransferTest::exportReadsBackAsTheSameRoster_data()
{
    QTest::addColumn<bool>("inClassFolder");  // else in a folder of its own
    QTest::newRow("saved in the class folder") << true;
    QTest::newRow("saved elsewhere") << false;
}

void RosterTransferTest::exportReadsBackAsTheSameRoster()
{
    QFETCH(bool, inClassFolder);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QTemporaryDir elsewhere;
    QVERIFY(writeFile(fixture.path() + QStringLiteral("/photos/山田.jpg"), "JPEG"));

    // A full class; most photos are not there yet, as after a move.
    RosterRows roster;
    for (int i = 0; i < store::kRosterRows; ++i) {
        roster.names[i] = person(i + 1);
        roster.pictures[i] = QStringLiteral("photos/%1.jpg").arg(i + 1);
    }
    roster.names[0] = QStringLiteral("山田　太郎");
    roster.readings[0] = QStringLiteral("やまだ　たろう");
    roster.pictures[0] = QStringLiteral("photos/山田.jpg");
    roster.pictures[1] = elsewhere.filePath(QStringLiteral("写真,\"2\".jpg"));  // quoted in the file
    roster.pictures[2] = QStringLiteral("C:\\写真\\3.jpg");                     // another computer's
    roster.pictures[3].clear();
    roster.readings[4] = QStringLiteral("ひとご");
    QVERIFY(commitRoster(fixture.path(), roster));

    const QString csv = (inClassFolder ? fixture.path() : elsewhere.path()) + QStringLiteral("/名簿.csv");
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    QCOMPARE(classlist::exportRosterFile(fixture.path(), csv, outStream, errStream), 0);
    QVERIFY(commitRoster(fixture.path(), numberedRoster(QStringLiteral("別"), 3)));

    QCOMPARE(classlist::importRosterFile(fixture.path(), csv, outStream, errStream), 0);
    QCOMPARE(storedRows(fixture.path()), Stored(roster));
}

// A class of 35 with two 佐藤　陽翔 of the same reading, each child having
// won as often as their row number modulo 4, exported and read back: in
// the same order, or with the lines turned round, every person keeps their
// lasting number and every count, as the export's ID column says.
void RosterTransferTest::exportReadBackKeepsEveryCount_data()
{
    QTest::addColumn<bool>("reversed");
    QTest::newRow("the same order") << false;
    QTest::newRow("the lines turned round") << true;
}

void RosterTransferTest::exportReadBackKeepsEveryCount()
{
    QFETCH(bool, reversed);
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    constexpr int kClass = 35;
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        RosterRows roster = numberedRoster(QString(), kClass);
        for (const int row : {5, 22}) {
            roster.names[row] = QStringLiteral("佐藤　陽翔");
            roster.readings[row] = QStringLiteral("さとう　はると");
        }
        QVERIFY(store.commit(roster));
        for (int row = 0; row < kClass; ++row) {
            for (int win = 0; win < row % 4; ++win) {
                picker::RoundRecord round;
                round.playedAt = QDateTime(QDate(2025, 4, 7), QTime(9, 0));
                round.candidates = {picker::RoundCandidate{roster.names[row], row, store.persons()[row]},
                                    {QStringLiteral("X"), 38},
                                    {QStringLiteral("Y"), 39}};
                QVERIFY(store.recordRound(round));
            }
        }
    }
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const QString csv = fixture.path() + QStringLiteral("/名簿.csv");
    QCOMPARE(classlist::exportRosterFile(fixture.path(), csv, outStream, errStream), 0);
    const QByteArray exported = fileBytes(csv);
    QList<QByteArray> lines = exported.split('\n');
    QVERIFY(lines.takeLast().isEmpty());
    QCOMPARE(lines.size(), 1 + kClass);
    // Each person's line: the two 佐藤　陽翔 differ only in photo, count and ID.
    const QList<QByteArray> people = lines.mid(1);
    QVERIFY(people[5].startsWith("佐藤　陽翔,さとう　はると,/photos/6.jpg,1,"));
    QVERIFY(people[22].startsWith("佐藤　陽翔,さとう　はると,/photos/23.jpg,2,"));
    QByteArray read = lines.first() + '\n';
    for (qsizetype i = 0; i < people.size(); ++i)
        read += people[reversed ? people.size() - 1 - i : i] + '\n';
    QVERIFY(writeFile(csv, read));

    QCOMPARE(classlist::importRosterFile(fixture.path(), csv, outStream, errStream), 0);
    QCOMPARE(classlist::exportRosterFile(fixture.path(), csv, outStream, errStream), 0);
    QCOMPARE(fileBytes(csv), read);
}

void RosterTransferTest::importReplacesInOneTransactionAfterBackup_data()
{
    QTest::addColumn<Trouble>("trouble");
    QTest::newRow("replaced") << Trouble::None;
    QTest::newRow("the disk refuses the backup") << Trouble::BackupRefused;
    QTest::newRow("the readings table refuses, after names and photos") << Trouble::ReadingsRefused;
}

void RosterTransferTest::importReplacesInOneTransactionAfterBackup()
{
    QFETCH(Trouble, trouble);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const RosterRows before = numberedRoster(QStringLiteral("旧"), store::kRosterRows);
    QVERIFY(commitRoster(fixture.path(), before));
    // The roster is written names, photos, readings: a refusal at the last
    // shows whether the first two stay written.
    if (trouble == Trouble::ReadingsRefused)
        QVERIFY(execSql(fixture.storePath(),
                        "CREATE TRIGGER refuse_update BEFORE UPDATE ON yomi BEGIN SELECT RAISE(ABORT, 'no'); END;"
                        "CREATE TRIGGER refuse_insert BEFORE INSERT ON yomi BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    const RosterRows imported = numberedRoster(QStringLiteral("新"), 2);

    RosterStore store(fixture.path());
    QVERIFY(store.load());
    QString error, backup;
    bool replaced = false;
    {
        std::optional<FileSizeLimit> fullDisk;
        if (trouble == Trouble::BackupRefused)
            fullDisk.emplace(1024);  // bytes; a store's first page is 4096
        replaced = classlist::replaceRoster(store, imported, &error, &backup);
    }
    store.close();

    QCOMPARE(replaced, trouble == Trouble::None);
    QCOMPARE(error.isEmpty(), trouble == Trouble::None);
    QCOMPARE(storedRows(fixture.path()), Stored(trouble == Trouble::None ? imported : before));
    const QStringList backups = store::storeBackups(fixture.storePath());
    QCOMPARE(backups.size(), trouble == Trouble::BackupRefused ? 0 : 1);
    if (!backups.isEmpty())
        QCOMPARE(restoredRows(backups.first()), Stored(before));
    if (replaced)
        QCOMPARE(backup, backups.first());
}

void RosterTransferTest::commandLineImport()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const RosterRows before = numberedRoster(QStringLiteral("旧"), 5);
    QVERIFY(commitRoster(fixture.path(), before));
    QVERIFY(writeFile(fixture.path() + QStringLiteral("/名簿.csv"),
                      "\xEF\xBB\xBF"
                      "フリガナ,氏名,写真\r\nヤマダ　タロウ,山田　太郎,/photos/yamada.jpg\r\n,鈴木　花子,\r\n"
                      "sato,佐藤　健,\r\nたかはし,,/photos/nobody.jpg\r\n"));

    const ProgramRun run
        = runErabota({QStringLiteral("--import-roster"), QStringLiteral("名簿.csv")}, fixture.path(), fixture.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));

    RosterRows imported;
    imported.names[0] = QStringLiteral("山田　太郎");
    imported.readings[0] = QStringLiteral("やまだ　たろう");
    imported.pictures[0] = QStringLiteral("/photos/yamada.jpg");
    imported.names[1] = QStringLiteral("鈴木　花子");
    // A reading that is no reading costs the child only the reading.
    imported.names[2] = QStringLiteral("佐藤　健");
    QCOMPARE(storedRows(fixture.path()), Stored(imported));
    const QStringList backups = store::storeBackups(fixture.storePath());
    QCOMPARE(backups.size(), 1);
    QCOMPARE(restoredRows(backups.first()), Stored(before));
    QVERIFY2(run.out.contains(QFileInfo(backups.first()).fileName()), qPrintable(run.out));
    QVERIFY2(run.err.contains(QStringLiteral("名簿.csv:4: 佐藤　健: よみがな「sato」は入れずに、名前だけ入れます")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("名簿.csv:5: : 名前がありません（この行は名簿に入れません）")),
             qPrintable(run.err));
    // The rows the class book's "読み込み" would write from the same file.
    const classlist::ClassList list = classlist::readClassList(fixture.path() + QStringLiteral("/名簿.csv"));
    QCOMPARE(Stored(classlist::importedRoster(list, fixture.path())), Stored(imported));
}

void RosterTransferTest::commandLineRefusal_data()
{
    QTest::addColumn<QByteArray>("file");  // written as 名簿.csv unless empty
    QTest::addColumn<QString>("said");     // on standard error
    QTest::addColumn<bool>("classOpen");   // in a game: another live process holds the class's lock

    QByteArray tooMany = "名前\r\n";
    for (int i = 1; i <= store::kRosterRows + 1; ++i)
        tooMany += person(i).toUtf8() + "\r\n";
    QTest::newRow("42 people") << tooMany << "名簿.csv: 名簿に入るのは41人までです（このファイルは42人）。" << false;
    static const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0";
    QTest::newRow("a picture, not a table")
        << QByteArray(png, sizeof png - 1) << "名簿.csv: 表のテキストファイルではありません。" << false;
    QTest::newRow("no such file") << QByteArray() << "が見つかりません。" << false;
    QTest::newRow("the class open in the game")
        << QByteArray("名前\r\n山田\r\n鈴木\r\n佐藤\r\n") << "ほかのえらぼた" << true;
}

void RosterTransferTest::commandLineRefusal()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, said);
    QFETCH(bool, classOpen);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(commitRoster(fixture.path(), numberedRoster(QStringLiteral("旧"), 5)));
    if (!file.isEmpty())
        QVERIFY(writeFile(fixture.path() + QStringLiteral("/名簿.csv"), file));
    store::ClassLock game;
    if (classOpen)
        QVERIFY((game = store::lockClass(fixture.path())).lock);
    const QByteArray storeBefore = fileBytes(fixture.storePath());
    const QStringList entriesBefore = folderEntries(fixture.path());

    const ProgramRun run
        = runErabota({QStringLiteral("--import-roster"), QStringLiteral("名簿.csv")}, fixture.path(), fixture.path());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("読み込みませんでした")), qPrintable(run.err));
    QCOMPARE(fileBytes(fixture.storePath()), storeBefore);
    QCOMPARE(folderEntries(fixture.path()), entriesBefore);
}

void RosterTransferTest::commandLineExport_data()
{
    QTest::addColumn<bool>("byClass");  // else the current folder's roster
    QTest::newRow("current folder") << false;
    QTest::newRow("--class") << true;
}

void RosterTransferTest::commandLineExport()
{
    QFETCH(bool, byClass);

    RosterFixture fixture;  // the current folder
    QVERIFY(fixture.isValid());
    const QString classFolder = fixture.path() + QStringLiteral("/home/erabota/classes/3年1組");
    QVERIFY(QDir().mkpath(classFolder));
    QVERIFY(data::writeEmptyStore(classFolder + QStringLiteral("/erabota2006.mdb")));
    const QString folder = byClass ? classFolder : fixture.path();

    RosterRows roster;
    roster.names[0] = QStringLiteral("山田　太郎");
    roster.readings[0] = QStringLiteral("やまだ　たろう");
    roster.pictures[0] = QStringLiteral("/photos/a.jpg");
    roster.names[2] = QStringLiteral("鈴木　花子");
    roster.pictures[2] = QStringLiteral("/photos/b,c.jpg");
    {
        RosterStore store(folder);
        QVERIFY(store.load());
        QVERIFY(store.commit(roster));
        picker::RoundRecord round;
        round.playedAt = QDateTime(QDate(2025, 4, 7), QTime(9, 0));
        round.candidates = {picker::RoundCandidate{QStringLiteral("山田　太郎"), 0},
                            {QStringLiteral("鈴木　花子"), 2},
                            {QStringLiteral("山田　太郎"), 0}};
        for (const int lane : {1, 3, 2}) {
            round.winningLane = lane;
            QVERIFY(store.recordRound(round));
        }
    }

    QTemporaryDir target;
    const QString csv = target.filePath(QStringLiteral("out.csv"));
    QStringList arguments{QStringLiteral("--export-roster"), csv};
    if (byClass)
        arguments = QStringList{QStringLiteral("--class"), QStringLiteral("3年1組")} + arguments;
    const ProgramRun run = runErabota(arguments, fixture.path(), fixture.path() + QStringLiteral("/home"));
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(fileBytes(csv),
             QByteArray("\xEF\xBB\xBF"
                        "名前,よみ,写真,当たった回数,ID\r\n"
                        "山田　太郎,やまだ　たろう,/photos/a.jpg,2,1\r\n"
                        "鈴木　花子,,\"/photos/b,c.jpg\",1,2\r\n"));
}

void RosterTransferTest::exportRefusesWhatItMustNotReplace_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("said");  // on standard error
    const QString store = QStringLiteral("名簿のファイルかそのバックアップなので、上書きしません");
    QTest::newRow("the store") << Target::Store << store;
    QTest::newRow("a backup of it") << Target::Backup << store;
    QTest::newRow("another class's store") << Target::OtherClassStore << store;
    QTest::newRow("a named pipe") << Target::Pipe << "通常のファイルではない（名前付きパイプ）ので、保存しません";
    QTest::newRow("a device") << Target::Device << "通常のファイルではない（デバイス）ので、保存しません";
    QTest::newRow("a folder") << Target::Folder << "通常のファイルではない（フォルダー）ので、保存しません";
    QTest::newRow("a link to the store") << Target::LinkToStore << store;
    QTest::newRow("a link to nothing") << Target::LinkToNothing << "行き先のないリンクなので、保存しません";
    QTest::newRow("a file, on a full disk") << Target::FullDisk << "に保存できませんでした（保存先の空きが足りません）";
}

void RosterTransferTest::exportRefusesWhatItMustNotReplace()
{
    QFETCH(Target, target);
    QFETCH(QString, said);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(commitRoster(fixture.path(), numberedRoster(QStringLiteral("旧"), 5)));
    QTemporaryDir other;
    const QString otherStore = other.filePath(QStringLiteral("erabota2006.mdb"));
    QVERIFY(data::writeEmptyStore(otherStore));
    QString backup, error;
    QVERIFY(store::backupStore(fixture.storePath(), &error, &backup));

    QString path = fixture.path() + QStringLiteral("/out.csv");
    switch (target) {
    case Target::Store: path = fixture.storePath(); break;
    case Target::Backup: path = backup; break;
    case Target::OtherClassStore: path = otherStore; break;
    case Target::Pipe: QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
    case Target::Device: path = QStringLiteral("/dev/null"); break;
    case Target::Folder: QVERIFY(QDir().mkdir(path)); break;
    case Target::LinkToStore: QVERIFY(QFile::link(fixture.storePath(), path)); break;
    case Target::LinkToNothing: QVERIFY(QFile::link(fixture.path() + QStringLiteral("/gone.csv"), path)); break;
    case Target::FullDisk: QVERIFY(writeFile(path, "名前\r\n前の書き出し\r\n")); break;
    }
    const QString kindBefore = kindOf(path);
    const QByteArray targetBefore = kindBefore == u"file" ? fileBytes(path) : QByteArray();
    const QByteArray storeBefore = fileBytes(fixture.storePath());
    const QByteArray otherBefore = fileBytes(otherStore);

    const QStringList entriesBefore = folderEntries(fixture.path());
    const ProgramRun run
        = runErabota({QStringLiteral("--export-roster"), path}, fixture.path(), fixture.path(), [target] {
              if (target == Target::FullDisk)
                  limitFileSizes(64);  // bytes; the export takes some 300
          });
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(folderEntries(fixture.path()), entriesBefore);
    QCOMPARE(kindOf(path), kindBefore);
    if (kindBefore == u"file")
        QCOMPARE(fileBytes(path), targetBefore);
    QCOMPARE(fileBytes(fixture.storePath()), storeBefore);
    QCOMPARE(fileBytes(otherStore), otherBefore);
    QVERIFY(!QFile::exists(fixture.path() + QStringLiteral("/gone.csv")));
}

// Whatever cannot be read as a roster is refused before anything is
// written, by the reading that the class book's "読み込み" and
// --import-roster share: the store stays byte for byte, with no backup.
void RosterTransferTest::refusedRosterFileLeavesTheStore_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("content");  // of a file
    QTest::addColumn<QString>("said");        // %1: the file's path

    const QByteArray roster = jetfixture::rosterFile(jetfixture::Format::Jet4, jetRow(QStringLiteral("田中")),
                                                     jetRow(QStringLiteral("C:\\写真\\tanaka.jpg")));
    QTest::newRow("not Jet") << Place::File << QByteArray(8192, '\0') << "表のテキストファイルではありません。";
    QTest::newRow("a Jet file cut short")
        << Place::File << roster.left(roster.size() - 4096) << "「%1」は壊れているか、途中で切れています。";
    QTest::newRow("a Jet file without the roster's tables")
        << Place::File
        << jetfixture::jetFile(jetfixture::Format::Jet4,
                               {{"名簿", {"名前"}, {{"田中"}}}, {"写真", {"写真"}, {{"a.jpg"}}}})
        << "「%1」には名簿の表「所属テーブル」「gazo」がありません。";
    QTest::newRow("a folder") << Place::Folder << QByteArray()
                              << "「%1」は通常のファイルではありません（フォルダー）。";
    QTest::newRow("a named pipe") << Place::Pipe << QByteArray()
                                  << "「%1」は通常のファイルではありません（名前付きパイプ）。";
}

void RosterTransferTest::refusedRosterFileLeavesTheStore()
{
    QFETCH(Place, place);
    QFETCH(QByteArray, content);
    QFETCH(QString, said);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(commitRoster(fixture.path(), numberedRoster(QStringLiteral("旧"), 5)));
    const QString file = fixture.path() + QStringLiteral("/名簿.mdb");
    switch (place) {
    case Place::File: QVERIFY(writeFile(file, content)); break;
    case Place::Folder: QVERIFY(QDir().mkdir(file)); break;
    case Place::Pipe: QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); break;
    }
    const QByteArray storeBefore = fileBytes(fixture.storePath());
    const QStringList entriesBefore = folderEntries(fixture.path());

    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    QCOMPARE(classlist::importRosterFile(fixture.path(), file, outStream, errStream), 1);
    QVERIFY2(err.contains(said.replace(QStringLiteral("%1"), QDir::toNativeSeparators(file))), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("読み込みませんでした")), qPrintable(err));
    QCOMPARE(out, QString());
    QCOMPARE(fileBytes(fixture.storePath()), storeBefore);
    QCOMPARE(folderEntries(fixture.path()), entriesBefore);
    if (place == Place::File)
        QCOMPARE(fileBytes(file), content);
}

void RosterTransferTest::commandLineJetImport_data()
{
    QTest::addColumn<bool>("byClass");  // else the current folder, where the file lies
    QTest::newRow("current folder") << false;
    QTest::newRow("--class") << true;
}

// An Access roster brought with its 写真 folder: the names cleaned, the
// photo found beside the file (kept relative to the class folder when it
// lies in it), a row whose photo is missing written with its name only and
// a remark; the file itself left as it was.
void RosterTransferTest::commandLineJetImport()
{
    QFETCH(bool, byClass);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const QString classFolder = fixture.path() + QStringLiteral("/home/erabota/classes/3年1組");
    QVERIFY(QDir().mkpath(classFolder));
    QVERIFY(data::writeEmptyStore(classFolder + QStringLiteral("/erabota2006.mdb")));
    const QString folder = byClass ? classFolder : fixture.path();
    const RosterRows before = numberedRoster(QStringLiteral("旧"), 5);
    QVERIFY(commitRoster(folder, before));

    QStringList names = jetRow(QStringLiteral("田中 太郎")),
                photos = jetRow(QStringLiteral("C:\\先生\\写真\\tanaka.jpg"));
    names[1] = QStringLiteral("鈴木");
    photos[1] = QStringLiteral("C:\\先生\\写真\\nobody.jpg");
    const QByteArray jet = jetfixture::rosterFile(jetfixture::Format::Jet3, names, photos);
    QVERIFY(writeFile(fixture.path() + QStringLiteral("/old/名簿.mdb"), jet));
    QVERIFY(writeFile(fixture.path() + QStringLiteral("/old/写真/tanaka.jpg"), "photo"));

    QStringList arguments{QStringLiteral("--import-roster"), QStringLiteral("old/名簿.mdb")};
    if (byClass)
        arguments = QStringList{QStringLiteral("--class"), QStringLiteral("3年1組")} + arguments;
    const ProgramRun run = runErabota(arguments, fixture.path(), fixture.path() + QStringLiteral("/home"));
    QVERIFY2(run.status == 0, qPrintable(run.err));

    RosterRows imported;
    imported.names[0] = QStringLiteral("田中　太郎");
    imported.pictures[0]
        = byClass ? fixture.path() + QStringLiteral("/old/写真/tanaka.jpg") : QStringLiteral("old/写真/tanaka.jpg");
    imported.names[1] = QStringLiteral("鈴木");
    QCOMPARE(storedRows(folder), Stored(imported));
    const QStringList backups = store::storeBackups(folder + QStringLiteral("/erabota2006.mdb"));
    QCOMPARE(backups.size(), 1);
    QCOMPARE(restoredRows(backups.first()), Stored(before));
    QVERIFY2(run.err.contains(QStringLiteral("名簿.mdb:2: 鈴木: 写真が見つかりません（C:\\先生\\写真\\nobody.jpg）")),
             qPrintable(run.err));
    QCOMPARE(fileBytes(fixture.path() + QStringLiteral("/old/名簿.mdb")), jet);
}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    RosterTransferTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_rostertransfer.moc"
