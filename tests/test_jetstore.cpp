// A roster from the Windows PC copied into the class folder as
// "erabota2006.mdb", a Jet database inside, is never opened as the store.
// Read in, the Jet file is kept byte for byte as "erabota2006.mdb.jet" and
// a new store holds its names, cleaned as typed ones, with the photos found
// beside it (kept relative to the class folder) and the name alone where a
// photo is missing. A file that is no Jet roster that can be read, a kept
// name already taken and a new store that cannot be written leave the
// folder as it was. At start-up the roster window asks first: "読み込む"
// goes on with the roster read in, "終わる" ends the program with the
// failure status and the file untouched; a damaged Jet file is reported
// with why, and nothing is asked. A read-in cut off at any moment (killed,
// a power cut) leaves the next start offering it again or opening the new
// store with the whole roster, never an empty roster.

#include "filesizelimit.h"
#include "jetfixture.h"
#include "rosterfixture.h"

#include "app/filereport.h"
#include "classlist/jetstore.h"
#include "data/datafiles.h"
#include "roster/rosterwindow.h"
#include "store/rosterstore.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <thread>
#include <chrono>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QProcess>
#include <QElapsedTimer>

using jetfixture::Format;
using roster::RosterWindow;
using store::RosterRows;

namespace {

// Rows 1, 2 and 4 named (the third empty), the fifth a photo without a name:
// 田中's photo is in 写真 beside the file, 佐藤's nowhere, 鈴木 has none.
QByteArray classRoster(Format format)
{
    QStringList names(41), photos(41);
    names[0] = QStringLiteral("田中 太郎");
    photos[0] = QStringLiteral("C:\\Documents and Settings\\sensei\\写真\\tanaka.jpg");
    names[1] = QStringLiteral("髙橋 花子");
    photos[1] = QStringLiteral("C:\\写真\\nobody.jpg");
    names[3] = QStringLiteral("鈴木");
    photos[4] = QStringLiteral("C:\\写真\\tanaka.jpg");
    return jetfixture::rosterFile(format, names, photos);
}

// What the store holds once `classRoster` is read in.
RosterRows classRows()
{
    RosterRows rows;
    rows.names[0] = QStringLiteral("田中　太郎");
    rows.pictures[0] = QStringLiteral("写真/tanaka.jpg");
    rows.names[1] = QStringLiteral("髙橋　花子");
    rows.names[2] = QStringLiteral("鈴木");
    return rows;
}

enum class Trouble { NotJet, SqliteStore, CutShort, NoRosterTables, KeptNameTaken, DiskFull };

// Where a read-in was cut off: after which of its file operations.
enum class Cut {
    FolderMade,         // the new store's folder made
    StoreNamed,         // the new store's file claimed, still empty
    TablesMade,         // the new store's tables made, no roster yet
    RosterHalfWritten,  // killed inside the roster's commit: a journal beside it
    StoreMade,          // the new store holds the roster, its folder renamed
    JetKept,            // the Jet file under its kept name
    StoreInPlace,       // the new store under the store's name, its folder left
};

// What the next start makes of it.
enum class NextStart { OffersTheReadIn, OpensTheRoster };

// The next start as a teacher meets it: the roster window, "終わる" when it
// offers the read-in. Which it did, or nothing when it did neither (a
// message, an empty roster, the wrong one).
std::optional<NextStart> nextStart(RosterFixture& fixture)
{
    fixture.questions.clear();
    fixture.answer = 1;
    std::optional<NextStart> outcome;
    try {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        RosterRows shown;
        for (int row = 0; row < store::kRosterRows; ++row) {
            const QString index = QString::number(row);
            shown.names[row] = control<QLineEdit>(window, "Text1_" + index)->text();
            shown.pictures[row] = control<QLineEdit>(window, "Text2_" + index)->text();
        }
        if (shown == classRows() && fixture.questions.isEmpty())
            outcome = NextStart::OpensTheRoster;
    } catch (const ProgramEnded&) {
        if (fixture.questions.size() == 1 && fixture.questions[0].contains(QStringLiteral("Access（Jet）の名簿です")))
            outcome = NextStart::OffersTheReadIn;
    }
    return outcome;
}

}  // namespace

Q_DECLARE_METATYPE(Format)
Q_DECLARE_METATYPE(Trouble)
Q_DECLARE_METATYPE(Cut)
Q_DECLARE_METATYPE(NextStart)

class JetStoreTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheJetFileIntoANewStore_data();
    void readsTheJetFileIntoANewStore();
    void refusalChangesNothing_data();
    void refusalChangesNothing();
    void startUpAsks_data();
    void startUpAsks();
    void startUpReportsADamagedJetFile();
    void cutReadInIsMendedAtStart_data();
    void cutReadInIsMendedAtStart();
    void readInKilledAtAnyMoment();
};

void JetStoreTest::readsTheJetFileIntoANewStore_data()
{
    QTest::addColumn<Format>("format");
    QTest::newRow("Jet 4") << Format::Jet4;
    QTest::newRow("Jet 3") << Format::Jet3;
}

void JetStoreTest::readsTheJetFileIntoANewStore()
{
    QFETCH(Format, format);

    RosterFixture fixture(false);
    QVERIFY(fixture.isValid());
    const QByteArray jet = classRoster(format);
    QVERIFY(writeFile(fixture.storePath(), jet));
    QVERIFY(writeFile(fixture.path() + QStringLiteral("/写真/tanaka.jpg"), "photo"));

    const classlist::JetStoreOffer offer = classlist::jetStoreOffer(fixture.path());
    QCOMPARE(offer.problem, QString());
    QVERIFY2(offer.question.contains(QStringLiteral("この名簿の3人（写真が見つかったのは1人）を読み込んで")),
             qPrintable(offer.question));
    QVERIFY2(offer.question.contains(QStringLiteral("「erabota2006.mdb.jet」という名前にして")),
             qPrintable(offer.question));
    QCOMPARE(fileBytes(fixture.storePath()), jet);

    QString error;
    QVERIFY2(classlist::readInJetStore(fixture.path(), offer.list, &error), qPrintable(error));
    QCOMPARE(fileBytes(fixture.storePath() + QStringLiteral(".jet")), jet);
    QCOMPARE(storedRows(fixture.path()), std::optional(classRows()));
    QCOMPARE(folderEntries(fixture.path()), (QStringList{"erabota2006.mdb", "erabota2006.mdb.jet", "写真"}));
    // The new store is the game's: nothing more to offer.
    QCOMPARE(classlist::jetStoreOffer(fixture.path()).question, QString());
}

void JetStoreTest::refusalChangesNothing_data()
{
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<QString>("says");  // part of the error; %1 the store's path

    QTest::newRow("a CSV file") << Trouble::NotJet << "「%1」は、Access（Jet）の名簿ではありません。";
    QTest::newRow("the game's store") << Trouble::SqliteStore << "「%1」は、Access（Jet）の名簿ではありません。";
    QTest::newRow("cut short") << Trouble::CutShort << "「%1」は壊れているか、途中で切れています。";
    QTest::newRow("without the roster's tables")
        << Trouble::NoRosterTables << "「%1」には名簿の表「所属テーブル」「gazo」がありません。";
    QTest::newRow("the kept name taken") << Trouble::KeptNameTaken
                                         << "「%1.jet」がすでにあるので、元のファイルをその名前で残せません。";
    QTest::newRow("no room for the new store") << Trouble::DiskFull << "新しい名簿のファイル「%1」を作れませんでした（";
}

void JetStoreTest::refusalChangesNothing()
{
    QFETCH(Trouble, trouble);
    QFETCH(QString, says);

    RosterFixture fixture(trouble == Trouble::SqliteStore);
    QVERIFY(fixture.isValid());
    QVERIFY(writeFile(fixture.path() + QStringLiteral("/写真/tanaka.jpg"), "photo"));
    const QByteArray jet = classRoster(Format::Jet4);
    switch (trouble) {
    case Trouble::NotJet: QVERIFY(writeFile(fixture.storePath(), "名前\r\n田中\r\n")); break;
    case Trouble::SqliteStore: break;
    case Trouble::CutShort: QVERIFY(writeFile(fixture.storePath(), jet.left(jet.size() - 4096))); break;
    case Trouble::NoRosterTables:
        QVERIFY(writeFile(
            fixture.storePath(),
            jetfixture::jetFile(Format::Jet4,
                                {{QStringLiteral("名簿"), {QStringLiteral("名前")}, {{QStringLiteral("田中")}}}})));
        break;
    case Trouble::KeptNameTaken:
        QVERIFY(writeFile(fixture.storePath(), jet));
        QVERIFY(writeFile(fixture.storePath() + QStringLiteral(".jet"), "kept before"));
        break;
    case Trouble::DiskFull: QVERIFY(writeFile(fixture.storePath(), jet)); break;
    }
    const QByteArray storeBefore = fileBytes(fixture.storePath());
    const QStringList entriesBefore = folderEntries(fixture.path());
    const QByteArray keptBefore = fileBytes(fixture.storePath() + QStringLiteral(".jet"));

    QString error;
    bool readIn = true;
    {
        std::optional<FileSizeLimit> fullDisk;
        if (trouble == Trouble::DiskFull)
            fullDisk.emplace(1024);  // bytes; a store's first page is 4096
        readIn = classlist::readInJetStore(fixture.path(), classlist::jetStoreOffer(fixture.path()).list, &error);
    }
    QVERIFY(!readIn);
    QVERIFY2(error.contains(says.arg(QDir::toNativeSeparators(fixture.storePath()))), qPrintable(error));
    if (trouble == Trouble::DiskFull)
        QVERIFY2(error.contains(QStringLiteral("元のファイルは、そのまま残してあります。")), qPrintable(error));
    QCOMPARE(fileBytes(fixture.storePath()), storeBefore);
    QCOMPARE(folderEntries(fixture.path()), entriesBefore);
    QCOMPARE(fileBytes(fixture.storePath() + QStringLiteral(".jet")), keptBefore);
}

void JetStoreTest::startUpAsks_data()
{
    QTest::addColumn<int>("answer");  // 0 "読み込む", 1 "終わる"
    QTest::newRow("読み込む") << 0;
    QTest::newRow("終わる") << 1;
}

void JetStoreTest::startUpAsks()
{
    QFETCH(int, answer);

    RosterFixture fixture(false);
    QVERIFY(fixture.isValid());
    fixture.answer = answer;
    const QByteArray jet = classRoster(Format::Jet4);
    QVERIFY(writeFile(fixture.storePath(), jet));
    QVERIFY(writeFile(fixture.path() + QStringLiteral("/写真/tanaka.jpg"), "photo"));

    std::optional<int> ended;
    try {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        const RosterRows rows = classRows();
        for (int row = 0; row < store::kRosterRows; ++row) {
            const QString index = QString::number(row);
            QCOMPARE(control<QLineEdit>(window, "Text1_" + index)->text(), rows.names[row]);
            QCOMPARE(control<QLineEdit>(window, "Text2_" + index)->text(), rows.pictures[row]);
        }
        control<QPushButton>(window, QStringLiteral("Command6"))->click();  // おわり
    } catch (const ProgramEnded& end) {
        ended = end.status;
    }

    QCOMPARE(fixture.questions.size(), 1);
    QVERIFY2(fixture.questions[0].contains(QDir::toNativeSeparators(fixture.storePath()))
                 && fixture.questions[0].contains(QStringLiteral("Access（Jet）の名簿です")),
             qPrintable(fixture.questions[0]));
    QCOMPARE(fixture.messages, QStringList{});
    QCOMPARE(ended, std::optional(answer == 0 ? 0 : app::kFailureExitStatus));
    if (answer == 0) {
        QCOMPARE(fileBytes(fixture.storePath() + QStringLiteral(".jet")), jet);
        QCOMPARE(storedRows(fixture.path()), std::optional(classRows()));
    } else {
        QCOMPARE(fileBytes(fixture.storePath()), jet);
        QCOMPARE(folderEntries(fixture.path()), (QStringList{"erabota2006.mdb", "写真"}));
    }
}

void JetStoreTest::startUpReportsADamagedJetFile()
{
    RosterFixture fixture(false);
    QVERIFY(fixture.isValid());
    const QByteArray jet = classRoster(Format::Jet4);
    const QByteArray cut = jet.left(jet.size() - 4096);
    QVERIFY(writeFile(fixture.storePath(), cut));

    std::optional<int> ended;
    try {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    } catch (const ProgramEnded& end) {
        ended = end.status;
    }
    QCOMPARE(ended, std::optional(app::kFailureExitStatus));
    QCOMPARE(fixture.questions, QStringList{});
    QCOMPARE(fixture.messages.size(), 1);
    const QString path = QDir::toNativeSeparators(fixture.storePath());
    QVERIFY2(fixture.messages[0].contains(QStringLiteral("「%1」は壊れているか、途中で切れています。").arg(path)),
             qPrintable(fixture.messages[0]));
    QCOMPARE(fileBytes(fixture.storePath()), cut);
    QCOMPARE(folderEntries(fixture.path()), QStringList{"erabota2006.mdb"});
}

void JetStoreTest::cutReadInIsMendedAtStart_data()
{
    QTest::addColumn<Cut>("cut");
    QTest::addColumn<NextStart>("next");
    QTest::addColumn<QString>("said");  // on standard error, naming the store
    const QString undone = QStringLiteral("読み込みが途中で切れていたので、取り消しました。もう一度読み込めます。");
    const QString finished = QStringLiteral("読み込みが途中で切れていたので、続きを済ませました。");
    QTest::newRow("folder made") << Cut::FolderMade << NextStart::OffersTheReadIn << undone;
    QTest::newRow("store named") << Cut::StoreNamed << NextStart::OffersTheReadIn << undone;
    QTest::newRow("tables made") << Cut::TablesMade << NextStart::OffersTheReadIn << undone;
    QTest::newRow("roster half written") << Cut::RosterHalfWritten << NextStart::OffersTheReadIn << undone;
    QTest::newRow("store made") << Cut::StoreMade << NextStart::OpensTheRoster << finished;
    QTest::newRow("Jet file kept") << Cut::JetKept << NextStart::OpensTheRoster << finished;
    QTest::newRow("store in place") << Cut::StoreInPlace << NextStart::OpensTheRoster << finished;
}

// The folder as a cut after each of the read-in's file operations leaves
// it, made by hand.
void JetStoreTest::cutReadInIsMendedAtStart()
{
    QFETCH(Cut, cut);
    QFETCH(NextStart, next);
    QFETCH(QString, said);

    // The new store a whole read-in makes, for the cuts after it is made.
    RosterFixture whole(false);
    const QByteArray jet = classRoster(Format::Jet4);
    QVERIFY(writeFile(whole.storePath(), jet));
    QVERIFY(writeFile(whole.path() + QStringLiteral("/写真/tanaka.jpg"), "photo"));
    QString error;
    QVERIFY2(classlist::readInJetStore(whole.path(), classlist::jetStoreOffer(whole.path()).list, &error),
             qPrintable(error));
    const QByteArray newStore = fileBytes(whole.storePath());

    RosterFixture fixture(false);
    QVERIFY(fixture.isValid());
    QVERIFY(writeFile(fixture.storePath(), jet));
    QVERIFY(writeFile(fixture.path() + QStringLiteral("/写真/tanaka.jpg"), "photo"));
    const QString building = fixture.storePath() + QStringLiteral(".readin");
    const QString built = fixture.storePath() + QStringLiteral(".readin-done");
    const QString kept = fixture.storePath() + QStringLiteral(".jet");
    switch (cut) {
    case Cut::FolderMade: QVERIFY(QDir().mkdir(building)); break;
    case Cut::StoreNamed: QVERIFY(writeFile(building + QStringLiteral("/erabota2006.mdb"), {})); break;
    case Cut::TablesMade:
        QVERIFY(QDir().mkdir(building));
        QVERIFY(data::writeEmptyStore(building + QStringLiteral("/erabota2006.mdb")));
        break;
    case Cut::RosterHalfWritten:
        QVERIFY(QDir().mkdir(building));
        QVERIFY(data::writeEmptyStore(building + QStringLiteral("/erabota2006.mdb")));
        QVERIFY(writeFile(building + QStringLiteral("/erabota2006.mdb-journal"), QByteArray(512, '\x11')));
        break;
    case Cut::StoreMade: QVERIFY(writeFile(built + QStringLiteral("/erabota2006.mdb"), newStore)); break;
    case Cut::JetKept:
        QVERIFY(writeFile(built + QStringLiteral("/erabota2006.mdb"), newStore));
        QVERIFY(QFile::rename(fixture.storePath(), kept));
        break;
    case Cut::StoreInPlace:
        QVERIFY(QDir().mkdir(built));
        QVERIFY(QFile::rename(fixture.storePath(), kept));
        QVERIFY(writeFile(fixture.storePath(), newStore));
        break;
    }
    QStringList reported;
    app::setFileProblemHandler([&reported](const QString& file, const QString& problem) {
        reported << file + QStringLiteral(": ") + problem;
    });
    const auto restore = qScopeGuard([] { app::setFileProblemHandler({}); });

    QCOMPARE(nextStart(fixture), std::optional(next));
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported.first().startsWith(fixture.storePath() + QStringLiteral(": ")) && reported.first().contains(said),
             qPrintable(reported.first()));
    if (next == NextStart::OffersTheReadIn) {
        QCOMPARE(fileBytes(fixture.storePath()), jet);
        QCOMPARE(folderEntries(fixture.path()), (QStringList{"erabota2006.mdb", "写真"}));
    } else {
        QCOMPARE(fileBytes(kept), jet);
        QCOMPARE(folderEntries(fixture.path()), (QStringList{"erabota2006.mdb", "erabota2006.mdb.jet", "写真"}));
    }
}

// The real read-in, a program of its own, killed at random moments of its
// run: each next start offers it again, the Jet file as it was, or opens
// the new store with the whole roster.
void JetStoreTest::readInKilledAtAnyMoment()
{
    constexpr int kKills = 40;
    const QByteArray jet = classRoster(Format::Jet4);
    RosterFixture fixture(false);
    QVERIFY(fixture.isValid());
    app::setFileProblemHandler([](const QString&, const QString&) {});
    const auto restore = qScopeGuard([] { app::setFileProblemHandler({}); });
    const auto freshFolder = [&] {
        for (const QString& entry : folderEntries(fixture.path())) {
            if (entry != u"写真")
                QDir(fixture.path() + u'/' + entry).removeRecursively(), QFile::remove(fixture.path() + u'/' + entry);
        }
        return writeFile(fixture.storePath(), jet)
            && writeFile(fixture.path() + QStringLiteral("/写真/tanaka.jpg"), "photo");
    };
    // Starts the read-in; true once it has read the Jet file.
    const auto startReadIn = [&fixture](QProcess& child) {
        child.start(QStringLiteral(READ_IN_JET_PATH), {fixture.path()});
        return child.waitForStarted() && child.waitForReadyRead(30000) && child.readLine().startsWith("ready");
    };

    // How long a whole read-in takes from "ready" on.
    QVERIFY(freshFolder());
    qint64 readInNanoseconds = 0;
    {
        QProcess child;
        QVERIFY2(startReadIn(child), child.readAllStandardError().constData());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(child.waitForFinished(30000));
        readInNanoseconds = clock.nsecsElapsed();
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(nextStart(fixture), std::optional(NextStart::OpensTheRoster));
    }

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int offered = 0, opened = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        QVERIFY(freshFolder());
        QProcess child;
        QVERIFY2(startReadIn(child), child.readAllStandardError().constData());
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(qint64(random.generateDouble() * 1.2 * double(readInNanoseconds))));
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        const std::optional<NextStart> next = nextStart(fixture);
        const QString context = QStringLiteral("after kill %1 (seed %2): ").arg(kill).arg(seed);
        QVERIFY2(next, qPrintable(context + folderEntries(fixture.path()).join(u' ')));
        if (*next == NextStart::OffersTheReadIn) {
            QVERIFY2(fileBytes(fixture.storePath()) == jet,
                     qPrintable(context + QStringLiteral("the Jet file changed")));
            ++offered;
        } else {
            QVERIFY2(fileBytes(fixture.storePath() + QStringLiteral(".jet")) == jet,
                     qPrintable(context + QStringLiteral("the kept Jet file changed")));
            ++opened;
        }
    }
    // Without kills before the new store's name this test would prove little.
    QVERIFY2(offered > 0, qPrintable(QStringLiteral("seed %1: %2 opened").arg(seed).arg(opened)));
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    JetStoreTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_jetstore.moc"
