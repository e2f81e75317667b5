// A backup of the store is a copy made by SQLite beside it, named by the
// time, that opens as a store and holds the roster as it was when made. Ten
// are kept per store, the ones written last by their files' times, never
// counting nor deleting one named for a time still to come, and never is
// the one just made deleted; an interrupted backup's copy goes after a
// minute. A backup that fails says so and leaves the
// store byte for byte, and no file behind. "クリアー" saved by "おわり",
// "これでＯＫ" or a close request backs the store up first, and saves
// nothing when that fails.

#include "filesizelimit.h"
#include "rosterfixture.h"
#include "taggedroster.h"

#include "roster/rosterwindow.h"
#include "store/rosterstore.h"
#include "store/storebackup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using roster::RosterWindow;
using store::RosterRows;
using store::RosterStore;

namespace {

bool commitRoster(const QString& folder, const RosterRows& rows)
{
    RosterStore store(folder);
    return store.load() && store.commit(rows);
}

// The roster a backup holds, read as the game reads a store after the
// teacher renamed the backup back to erabota2006.mdb in a folder of its own.
using Stored = std::optional<RosterRows>;

Stored restoredRoster(const QString& backupPath)
{
    QTemporaryDir folder;
    if (!QFile::copy(backupPath, folder.filePath(QString::fromUtf8(store::kStoreFileName))))
        return std::nullopt;
    return RosterStore(folder.path()).load();
}

QDateTime at(int day, int hour, int minute, int second)
{
    return QDateTime(QDate(2024, 4, day), QTime(hour, minute, second));
}

enum class Trouble { NotADatabase, StoreMissing, FolderIsAFile, DiskRefusesCopy };

enum class Ending { End, Accept, CloseRequest };

}  // namespace

Q_DECLARE_METATYPE(Trouble)
Q_DECLARE_METATYPE(Ending)

class StoreBackupTest : public QObject {
    Q_OBJECT
private slots:
    void copyHoldsTheRosterOfItsTime();
    void keepsTheTenNewest();
    void keepsTheTenWrittenLast();
    void failureLeavesStoreAndNoFile_data();
    void failureLeavesStoreAndNoFile();
    void clearedRosterIsBackedUpBeforeSave_data();
    void clearedRosterIsBackedUpBeforeSave();
    void clearedRosterIsNotSavedWithoutBackup();
};

void StoreBackupTest::copyHoldsTheRosterOfItsTime()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(commitRoster(fixture.path(), taggedRoster(QStringLiteral("旧"))));
    const QByteArray storeBefore = fileBytes(fixture.storePath());

    QString error;
    QString first;
    QVERIFY(store::backupStore(fixture.storePath(), &error, &first, at(1, 8, 30, 0)));
    QCOMPARE(error, QString());
    QCOMPARE(first, QDir(fixture.path()).filePath(QStringLiteral("erabota2006.mdb.20240401-083000.bak")));
    QCOMPARE(fileBytes(fixture.storePath()), storeBefore);

    // The same second again: a name of its own, nothing overwritten.
    QVERIFY(commitRoster(fixture.path(), taggedRoster(QStringLiteral("新"))));
    QString second;
    QVERIFY(store::backupStore(fixture.storePath(), &error, &second, at(1, 8, 30, 0)));
    QCOMPARE(second, QDir(fixture.path()).filePath(QStringLiteral("erabota2006.mdb.20240401-083000-2.bak")));

    QCOMPARE(restoredRoster(first), Stored(taggedRoster(QStringLiteral("旧"))));
    QCOMPARE(restoredRoster(second), Stored(taggedRoster(QStringLiteral("新"))));
    QCOMPARE(folderEntries(fixture.path()),
             (QStringList{"erabota2006.mdb", "erabota2006.mdb.20240401-083000-2.bak",
                          "erabota2006.mdb.20240401-083000.bak"}));
}

void StoreBackupTest::keepsTheTenNewest()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const QString folder = fixture.path();
    // Another store's backup and a file the teacher keeps there are no concern.
    for (const char* other : {"other.mdb.20000101-000000.bak", "erabota2006.mdb.old.bak"})
        QVERIFY(QFile(QDir(folder).filePath(QString::fromUtf8(other))).open(QIODevice::WriteOnly));

    QStringList made;
    for (int day = 1; day <= 12; ++day) {
        QVERIFY(commitRoster(folder, taggedRoster(QStringLiteral("日%1の").arg(day))));
        QString path;
        QString error;
        QVERIFY2(store::backupStore(fixture.storePath(), &error, &path, at(day, 9, 0, 0)), qPrintable(error));
        made << path;
    }
    QCOMPARE(store::storeBackups(fixture.storePath()), made.mid(2));
    QCOMPARE(restoredRoster(made.last()), Stored(taggedRoster(QStringLiteral("日12の"))));

    // A clock set back (a school PC after a flat battery): the backup just
    // made is kept, and the others, dated after it, are left alone.
    QString early;
    QString error;
    QVERIFY(store::backupStore(fixture.storePath(), &error, &early, QDateTime(QDate(2000, 1, 1), QTime(0, 0))));
    QCOMPARE(store::storeBackups(fixture.storePath()), QStringList{early} + made.mid(2));
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("other.mdb.20000101-000000.bak"))));
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("erabota2006.mdb.old.bak"))));
}

void StoreBackupTest::keepsTheTenWrittenLast()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const QDir folder(fixture.path());
    const QDateTime written = QDateTime::currentDateTime().addDays(-1);
    const auto place = [&folder](const QString& name, const QDateTime& modified) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.setFileTime(modified, QFileDevice::FileModificationTime);
    };
    // Twelve backups whose names run against the order they were written
    // in, ten named for 2099, and two copies of interrupted backups.
    QStringList real, future;
    for (int day = 1; day <= 12; ++day) {
        real << QStringLiteral("erabota2006.mdb.202404%1-090000.bak").arg(day, 2, 10, QChar(u'0'));
        QVERIFY(place(real.last(), written.addSecs(-60 * day)));
        future << QStringLiteral("erabota2006.mdb.209901%1-090000.bak").arg(day, 2, 10, QChar(u'0'));
        if (day <= 10)
            QVERIFY(place(future.last(), written));
    }
    future = future.mid(0, 10);
    QVERIFY(place(QStringLiteral("erabota2006.mdb.AbC123.part"), written));
    QVERIFY(place(QStringLiteral("erabota2006.mdb.XyZ789.part"), QDateTime::currentDateTime()));

    QString made, error;
    QVERIFY2(store::backupStore(fixture.storePath(), &error, &made, at(20, 9, 0, 0)), qPrintable(error));

    QStringList expected = real.mid(0, 9) + future + QStringList{QFileInfo(made).fileName()};
    expected.sort();
    QStringList kept;
    for (const QString& path : store::storeBackups(fixture.storePath()))
        kept << QFileInfo(path).fileName();
    kept.sort();
    QCOMPARE(kept, expected);
    QVERIFY(!folder.exists(QStringLiteral("erabota2006.mdb.AbC123.part")));
    QVERIFY(folder.exists(QStringLiteral("erabota2006.mdb.XyZ789.part")));
}

void StoreBackupTest::failureLeavesStoreAndNoFile_data()
{
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<QString>("cause");

    QTest::newRow("not a database") << Trouble::NotADatabase << "SQLite のデータベースではありません";
    QTest::newRow("store missing") << Trouble::StoreMissing << "ファイルが見つかりません";
    QTest::newRow("folder is a file") << Trouble::FolderIsAFile << "ファイルが見つかりません";
    QTest::newRow("disk refuses the copy") << Trouble::DiskRefusesCopy << "ファイルの読み書きに失敗しました";
}

void StoreBackupTest::failureLeavesStoreAndNoFile()
{
    QFETCH(Trouble, trouble);
    QFETCH(QString, cause);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(commitRoster(fixture.path(), taggedRoster(QStringLiteral("旧"))));
    QString storePath = fixture.storePath();
    switch (trouble) {
    case Trouble::NotADatabase: {
        QFile file(storePath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("名前,よみ\r\n山田,やまだ\r\n");
        break;
    }
    case Trouble::StoreMissing: QVERIFY(QFile::remove(storePath)); break;
    case Trouble::FolderIsAFile: storePath = QDir(storePath).filePath(QString::fromUtf8(store::kStoreFileName)); break;
    case Trouble::DiskRefusesCopy: break;
    }
    const QByteArray storeBefore = fileBytes(fixture.storePath());
    const QStringList entriesBefore = folderEntries(fixture.path());

    QString error;
    QString path = QStringLiteral("untouched");
    bool made = false;
    {
        std::optional<FileSizeLimit> limit;
        if (trouble == Trouble::DiskRefusesCopy)
            limit.emplace(1024);  // bytes; a store's first page is 4096
        made = store::backupStore(storePath, &error, &path, at(1, 8, 30, 0));
    }
    QVERIFY(!made);
    const QString shownStore = QDir::toNativeSeparators(QFileInfo(storePath).absoluteFilePath());
    QVERIFY2(error.startsWith(
                 QStringLiteral("名簿のファイル「%1」のバックアップを作れませんでした（%2").arg(shownStore, cause)),
             qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("）。\n名簿のファイルはそのままです。")), qPrintable(error));
    QCOMPARE(path, QStringLiteral("untouched"));
    QCOMPARE(fileBytes(fixture.storePath()), storeBefore);
    QCOMPARE(folderEntries(fixture.path()), entriesBefore);
}

void StoreBackupTest::clearedRosterIsBackedUpBeforeSave_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<Ending>("ending");

    QTest::newRow("クリアー, おわり") << true << Ending::End;
    QTest::newRow("クリアー, これでＯＫ with new rows") << true << Ending::Accept;
    QTest::newRow("クリアー, close request") << true << Ending::CloseRequest;
    QTest::newRow("おわり without クリアー") << false << Ending::End;
}

void StoreBackupTest::clearedRosterIsBackedUpBeforeSave()
{
    QFETCH(bool, clear);
    QFETCH(Ending, ending);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const RosterRows before = taggedRoster(QStringLiteral("旧"));
    QVERIFY(commitRoster(fixture.path(), before));
    RosterRows after = before;
    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        window.show();
        if (clear) {
            control<QPushButton>(window, QStringLiteral("Command5"))->click();  // クリアー
            after = RosterRows{};
        }
        if (ending == Ending::Accept) {
            after = taggedRoster(QStringLiteral("新"), 3);
            for (int row = 0; row < 3; ++row) {
                control<QLineEdit>(window, QStringLiteral("Text1_%1").arg(row))->setText(after.names[row]);
                control<QLineEdit>(window, QStringLiteral("Text2_%1").arg(row))->setText(after.pictures[row]);
            }
            control<QPushButton>(window, QStringLiteral("Command3"))->click();  // すべてにチェック
            control<QPushButton>(window, QStringLiteral("Command2"))->click();  // これでＯＫ
            QCOMPARE(int(window.round().Participants.count), 3);
        } else if (ending == Ending::CloseRequest) {
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, window.close());
        } else {
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, control<QPushButton>(window, QStringLiteral("Command6"))->click());
        }
    }
    QCOMPARE(fixture.messages, QStringList{});

    const QStringList backups = store::storeBackups(fixture.storePath());
    QCOMPARE(backups.size(), clear ? 1 : 0);
    if (clear)
        QCOMPARE(restoredRoster(backups.first()), Stored(before));
    QCOMPARE(RosterStore(fixture.path()).load(), Stored(after));
}

void StoreBackupTest::clearedRosterIsNotSavedWithoutBackup()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const RosterRows before = taggedRoster(QStringLiteral("旧"));
    QVERIFY(commitRoster(fixture.path(), before));
    int status = -1;
    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        control<QPushButton>(window, QStringLiteral("Command5"))->click();  // クリアー
        const FileSizeLimit fullDisk(1024);                                 // bytes
        try {
            control<QPushButton>(window, QStringLiteral("Command6"))->click();  // おわり
        } catch (const ProgramEnded& end) {
            status = end.status;
        }
    }
    // Asked whether to save the empty roster, the teacher says yes; asked
    // whether to try again, the teacher ends without saving.
    QCOMPARE(status, app::kFailureExitStatus);
    QCOMPARE(fixture.messages, QStringList());
    QCOMPARE(fixture.questions.size(), 2);
    QVERIFY2(fixture.questions.last().endsWith(
                 QStringLiteral("名簿のファイルはそのままです。\nクリアーした名簿は保存しませんでした。")),
             qPrintable(fixture.questions.last()));
    QCOMPARE(RosterStore(fixture.path()).load(), Stored(before));
    QCOMPARE(folderEntries(fixture.path()), QStringList{QString::fromUtf8(store::kStoreFileName)});
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    StoreBackupTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_storebackup.moc"
