// erabota-makedata [--demo] FOLDER, run as a user runs it: --help and
// --version print and succeed, a misused command line prints the usage and
// fails with status 2, and none of these makes a folder. A run says in one
// line per file what it wrote or kept, and after a new store how an Access
// roster is read into it; it never replaces a store, and fails with a
// message on standard error where it cannot write what it was asked to.

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A run that never started, timed out or crashed keeps status -1 and empty texts. The tests expect
// 0, 1 or 2, so such a run fails at the status comparison and is not mistaken for an answer of the
// tool.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs the built tool as a process of its own and waits for its end. A relative FOLDER such as
// "class" is taken from workingDir, so each test keeps its files inside its own temporary folder.
Run makeData(const QString& workingDir, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(workingDir);
    // The lines as an English user reads them; test_english has the
    // Japanese of a user in a Japanese (or C) locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set on a copy of the test's own environment, so everything else the tool inherits stays. The
    // expected lines below are English and are compared literally.
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    process.setProcessEnvironment(environment);
    // The arguments go over as a list, without a shell, so each string arrives as one argument,
    // unsplit.
    process.start(QStringLiteral(MAKEDATA_PATH), arguments);
    Run run;
    // The limit is 120000 ms, two minutes. After a crash the exit code means nothing, so the exit
    // status is checked before the code is read.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The order counts, as the lines are joined and compared with the whole output. Each is one word,
// a space and a path below the folder; writesThenKeeps() cuts the path out at that first space.
const QStringList kDataLines = {QStringLiteral("wrote hito/oto1.mid"), QStringLiteral("wrote hito/oto2.mid"),
                                QStringLiteral("wrote hito/goal.WAV"), QStringLiteral("wrote hito/haikei.jpg")};

// After a new store: how a roster from the Windows PC gets into it.
const QStringList kNewStoreLines
    = {QStringLiteral("A roster kept in Access (a .mdb file) is read into the new store with"),
       QStringLiteral("「めいぼ」の「読み込み」 in the game, or: erabota --import-roster FILE.mdb")};

// What stands where the tool is to write, before it runs.
enum class InTheWay { FolderAsStore, StoreLinkedToDevice, FolderAsMusic, FileAsFolder };

}  // namespace

// Lets the enum travel through a test data column and QFETCH. It has to stand at global scope,
// after the unnamed namespace is closed.
Q_DECLARE_METATYPE(InTheWay)

class MakeDataTest : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void writesThenKeeps_data();
    void writesThenKeeps();
    void failsWhereItCannotWrite_data();
    void failsWhereItCannotWrite();
};

void MakeDataTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // An empty pattern demands an empty stream: help must leave standard error silent, and a usage
    // error must leave standard output silent.
    QTest::addColumn<QString>("out");  // patterns for the whole of each stream
    QTest::addColumn<QString>("err");

    // Brackets and bars of the usage line are escaped to stand for themselves. The last group
    // wants at least one further line, and a newline at the very end.
    const QString usage = QStringLiteral("Usage: erabota-makedata \\[--demo\\] \\[--lang ja\\|en\\] FOLDER\n(.*\n)+");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << "";
    // Help wins even where a valid option and a folder are given, and "class" must still not be
    // made.
    QTest::newRow("--help among others") << QStringList{"--demo", "--help", "class"} << 0 << usage << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "erabota-makedata \\d+\\.\\d+\\.\\d+\n"
                               << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                    << "erabota-makedata: unknown option --bogus\n" + usage;
    QTest::newRow("unknown option before a folder") << QStringList{"--demo", "-x", "class"} << 2 << ""
                                                    << "erabota-makedata: unknown option -x\n" + usage;
    QTest::newRow("no folder") << QStringList{} << 2 << ""
                               << "erabota-makedata: no FOLDER given\n" + usage;
    QTest::newRow("two folders") << QStringList{"class", "other"} << 2 << ""
                                 << "erabota-makedata: one FOLDER only \\(class, other\\)\n" + usage;
}

void MakeDataTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = makeData(dir.path(), arguments);
    QCOMPARE(run.status, status);
    // The anchored pattern must cover the whole stream, so a stray line before or after the
    // expected text fails too.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(out)).match(run.out).hasMatch(),
             qPrintable(run.out));
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(err)).match(run.err).hasMatch(),
             qPrintable(run.err));
    // Hidden entries count as well, so a leftover dot file also fails the row.
    QVERIFY2(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             qPrintable(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ')));
}

void MakeDataTest::writesThenKeeps_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("storeLines");  // the first run's lines before the data folder's

    QTest::newRow("empty store") << QStringList{} << QStringList{"wrote erabota2006.mdb"};
    // The photos are reported before the store, whose line comes last in both rows.
    QTest::newRow("demo") << QStringList{
        "--demo"} << QStringList{"wrote photos/tanaka.jpg", "wrote photos/yamada.jpg",    "wrote photos/sato.jpg",
                                 "wrote photos/suzuki.jpg", "wrote photos/takahashi.jpg", "wrote photos/ito.jpg",
                                 "wrote erabota2006.mdb"};
}

void MakeDataTest::writesThenKeeps()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, storeLines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("class"));

    const Run first = makeData(dir.path(), options + QStringList{"class"});
    QCOMPARE(first.status, 0);
    QCOMPARE(first.err, QString());
    QCOMPARE(first.out, (storeLines + kDataLines + kNewStoreLines).join(u'\n') + u'\n');
    // The hint lines after a new store name no file and are left out here.
    for (const QString& line : storeLines + kDataLines) {
        // "wrote hito/goal.WAV" has its first space at index 5, so mid(6) gives "hito/goal.WAV".
        const QFileInfo written(folder + u'/' + line.mid(line.indexOf(u' ') + 1));
        QVERIFY2(written.isFile() && written.size() > 0, qPrintable(written.filePath()));
    }

    const QByteArray store = fileBytes(folder + QStringLiteral("/erabota2006.mdb"));
    const Run again = makeData(dir.path(), options + QStringList{"class"});
    QCOMPARE(again.status, 0);
    // With the store already there, one "kept" line replaces all the store lines, for the demo its
    // photo lines too, and the roster hint is gone. The data folder's files are reported as
    // written again.
    QCOMPARE(again.out, (QStringList{"kept erabota2006.mdb (already there)"} + kDataLines).join(u'\n') + u'\n');
    // Compared byte for byte, so a store rewritten under a "kept" message would be caught.
    QCOMPARE(fileBytes(folder + QStringLiteral("/erabota2006.mdb")), store);
}

void MakeDataTest::failsWhereItCannotWrite_data()
{
    QTest::addColumn<InTheWay>("inTheWay");
    QTest::addColumn<QString>("says");

    QTest::newRow("store path is a folder")
        << InTheWay::FolderAsStore << "erabota-makedata: class/erabota2006.mdb is not a regular file";
    QTest::newRow("store path links to /dev/null")
        << InTheWay::StoreLinkedToDevice << "erabota-makedata: class/erabota2006.mdb is not a regular file";
    QTest::newRow("music path is a folder")
        << InTheWay::FolderAsMusic << "erabota-makedata: class/hito/oto1.mid is not a regular file";
    QTest::newRow("a file where the folder goes")
        << InTheWay::FileAsFolder << "erabota-makedata: cannot create the folder class/hito";
}

void MakeDataTest::failsWhereItCannotWrite()
{
    QFETCH(InTheWay, inTheWay);
    QFETCH(QString, says);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir work(dir.path());
    const QString store = work.filePath(QStringLiteral("class/erabota2006.mdb"));
    switch (inTheWay) {
    case InTheWay::FolderAsStore: QVERIFY(work.mkpath(QStringLiteral("class/erabota2006.mdb"))); break;
    // Opening the device for writing would succeed and lose every byte, so the tool has to notice
    // what kind of file it is.
    case InTheWay::StoreLinkedToDevice:
        QVERIFY(work.mkpath(QStringLiteral("class")));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), store));
        break;
    case InTheWay::FolderAsMusic: QVERIFY(work.mkpath(QStringLiteral("class/hito/oto1.mid"))); break;
    case InTheWay::FileAsFolder: {
        QFile file(work.filePath(QStringLiteral("class")));
        // The file is closed at the end of this block, so its six bytes are on disk before the
        // tool starts.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("notes\n") == 6);
        break;
    }
    }

    const Run run = makeData(dir.path(), {QStringLiteral("class")});
    // Failing to write gives 1, apart from the 2 of a misused command line.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    // The failed run must also leave the obstacle as it was: nothing put into the folders, the
    // link not replaced by a file, the file's text unchanged.
    switch (inTheWay) {
    case InTheWay::FolderAsStore: QVERIFY(QDir(store).isEmpty()); break;
    case InTheWay::StoreLinkedToDevice: QCOMPARE(QFileInfo(store).symLinkTarget(), QStringLiteral("/dev/null")); break;
    case InTheWay::FolderAsMusic: QVERIFY(QDir(work.filePath(QStringLiteral("class/hito/oto1.mid"))).isEmpty()); break;
    case InTheWay::FileAsFolder:
        QCOMPARE(fileBytes(work.filePath(QStringLiteral("class"))), QByteArray("notes\n"));
        break;
    }
}

QTEST_GUILESS_MAIN(MakeDataTest)
#include "test_makedata.moc"
