// The folder the game uses when started from the menu: made from the installed
// data on first start; the roster store in it is never replaced; data files
// are refreshed when an update brings new ones.

#include "app/userfolder.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each test makes its own pair of temporary folders, one as the installation and one as the user's
// side, calls app::prepareUserFolder once and checks its result and what it left behind.
class UserFolderTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartCopiesDataAndStore();
    void keepsTheRosterAndRefreshesData();
    void missingInstallationIsReported();
};

void UserFolderTest::firstStartCopiesDataAndStore()
{
    QTemporaryDir installed, home;
    QVERIFY(writeFile(installed.filePath("erabota2006.mdb"), "empty store"));
    QVERIFY(writeFile(installed.filePath("hito/oto1.mid"), "music"));
    // Neither "share" nor "erabota" exists yet, so the call has to make both levels itself.
    const QString folder = home.filePath("share/erabota");

    QString error;
    QVERIFY2(app::prepareUserFolder(folder, installed.path(), &error), qPrintable(error));
    QCOMPARE(fileBytes(folder + "/erabota2006.mdb"), QByteArray("empty store"));
    QCOMPARE(fileBytes(folder + "/hito/oto1.mid"), QByteArray("music"));
}

void UserFolderTest::keepsTheRosterAndRefreshesData()
{
    QTemporaryDir installed, home;
    QVERIFY(writeFile(installed.filePath("erabota2006.mdb"), "empty store"));
    QVERIFY(writeFile(installed.filePath("hito/oto1.mid"), "new music"));
    QVERIFY(writeFile(home.filePath("erabota2006.mdb"), "the class roster"));
    // Written after the installed copy and shorter (3 bytes against 9), so a refresh that copied
    // only files with a later modification time could leave "old" in place.
    QVERIFY(writeFile(home.filePath("hito/oto1.mid"), "old"));

    QString error;
    QVERIFY2(app::prepareUserFolder(home.path(), installed.path(), &error), qPrintable(error));
    QCOMPARE(fileBytes(home.filePath("erabota2006.mdb")), QByteArray("the class roster"));
    QCOMPARE(fileBytes(home.filePath("hito/oto1.mid")), QByteArray("new music"));
    // No file under the ".new" name may remain beside the refreshed one.
    QVERIFY(!QFile::exists(home.filePath("hito/oto1.mid.new")));
}

void UserFolderTest::missingInstallationIsReported()
{
    QTemporaryDir installed, home;
    QString error;
    // The home folder exists here, so only the installed path is missing.
    QVERIFY(!app::prepareUserFolder(home.path(), installed.filePath("nowhere"), &error));
    QVERIFY(error.contains(installed.filePath("nowhere")));
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(UserFolderTest)
#include "test_userfolder.moc"
