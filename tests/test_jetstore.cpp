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
// with why, and nothing is asked.

#include "filesizelimit.h"
#include "jetfixture.h"
#include "rosterfixture.h"

#include "classlist/jetstore.h"
#include "roster/rosterwindow.h"
#include "store/rosterstore.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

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

}  // namespace

Q_DECLARE_METATYPE(Format)
Q_DECLARE_METATYPE(Trouble)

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
    QCOMPARE(folderEntries(fixture.path()),
             (QStringList{"erabota2006.mdb", "erabota2006.mdb.jet", "写真"}));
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
    QTest::newRow("the kept name taken")
        << Trouble::KeptNameTaken << "「%1.jet」がすでにあるので、元のファイルをその名前で残せません。";
    QTest::newRow("no room for the new store")
        << Trouble::DiskFull << "新しい名簿のファイル「%1」を作れませんでした（";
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
    case Trouble::NotJet:
        QVERIFY(writeFile(fixture.storePath(), "名前\r\n田中\r\n"));
        break;
    case Trouble::SqliteStore:
        break;
    case Trouble::CutShort:
        QVERIFY(writeFile(fixture.storePath(), jet.left(jet.size() - 4096)));
        break;
    case Trouble::NoRosterTables:
        QVERIFY(writeFile(fixture.storePath(),
                          jetfixture::jetFile(Format::Jet4, {{QStringLiteral("名簿"), {QStringLiteral("名前")},
                                                              {{QStringLiteral("田中")}}}})));
        break;
    case Trouble::KeptNameTaken:
        QVERIFY(writeFile(fixture.storePath(), jet));
        QVERIFY(writeFile(fixture.storePath() + QStringLiteral(".jet"), "kept before"));
        break;
    case Trouble::DiskFull:
        QVERIFY(writeFile(fixture.storePath(), jet));
        break;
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
        QVERIFY2(error.contains(QStringLiteral("元のファイルは、名前を戻して、そのまま残してあります。")),
                 qPrintable(error));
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

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    JetStoreTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_jetstore.moc"
