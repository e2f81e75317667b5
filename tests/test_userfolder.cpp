// The folder the game uses when started from the menu: made from the installed
// data on first start; the roster store in it is never replaced; data files
// are refreshed when an update brings new ones.

#include "app/userfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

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
    writeFile(installed.filePath("erabota2006.mdb"), "empty store");
    writeFile(installed.filePath("hito/oto1.mid"), "music");
    const QString folder = home.filePath("share/erabota");

    QString error;
    QVERIFY2(app::prepareUserFolder(folder, installed.path(), &error), qPrintable(error));
    QCOMPARE(readFile(folder + "/erabota2006.mdb"), QByteArray("empty store"));
    QCOMPARE(readFile(folder + "/hito/oto1.mid"), QByteArray("music"));
}

void UserFolderTest::keepsTheRosterAndRefreshesData()
{
    QTemporaryDir installed, home;
    writeFile(installed.filePath("erabota2006.mdb"), "empty store");
    writeFile(installed.filePath("hito/oto1.mid"), "new music");
    writeFile(home.filePath("erabota2006.mdb"), "the class roster");
    writeFile(home.filePath("hito/oto1.mid"), "old");

    QString error;
    QVERIFY2(app::prepareUserFolder(home.path(), installed.path(), &error), qPrintable(error));
    QCOMPARE(readFile(home.filePath("erabota2006.mdb")), QByteArray("the class roster"));
    QCOMPARE(readFile(home.filePath("hito/oto1.mid")), QByteArray("new music"));
    QVERIFY(!QFile::exists(home.filePath("hito/oto1.mid.new")));
}

void UserFolderTest::missingInstallationIsReported()
{
    QTemporaryDir installed, home;
    QString error;
    QVERIFY(!app::prepareUserFolder(home.path(), installed.filePath("nowhere"), &error));
    QVERIFY(error.contains(installed.filePath("nowhere")));
}

QTEST_GUILESS_MAIN(UserFolderTest)
#include "test_userfolder.moc"
