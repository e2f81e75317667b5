// Several classes in the user folder: a class name is a safe folder name and
// never reaches outside classes/; a new class gets the data files and an
// empty store; a user folder from before classes becomes the first class with
// its store moved, byte for byte; the class used last opens next time; and
// the game refuses `--class` with a name it does not have.

#include "app/classfolders.h"
#include "data/datafiles.h"
#include "store/rosterstore.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One name for the store at the top of an installation, in a class folder and in a user folder
// from before classes, so fixtures and expected trees use the same constant.
const QString kStore = QStringLiteral("erabota2006.mdb");

// Everything under `folder`, as relative paths.
QStringList treeOf(const QString& folder)
{
    QStringList found;
    QDir dir(folder);
    // Hidden entries are asked for too, so a stray dot file shows up in a comparison. A folder
    // that does not exist lists like an empty one.
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        found << entry.fileName();
        if (entry.isDir()) {
            // Each level puts its own name in front of what the level below returned: "oto1.mid"
            // inside "hito" comes back as "hito/oto1.mid".
            for (const QString& inner : treeOf(entry.filePath()))
                found << entry.fileName() + QLatin1Char('/') + inner;
        }
    }
    // Sorted as plain strings over the whole tree, so expected lists must be written in that
    // order: the store's "e" before "hito", "hito/haikei.jpg" before "hito/oto1.mid".
    found.sort();
    return found;
}

// An installation's data folder: the empty store and the data files.
struct Installed {
    // Declared before `made`, whose initialiser writes into this folder: members are initialised
    // in the order they are declared.
    QTemporaryDir dir;
    // The first failed write stops the chain and leaves false. QVERIFY cannot be used in an
    // initialiser, so each test checks this flag before relying on the folder.
    bool made = data::writeEmptyStore(dir.filePath(kStore))
        && writeFile(dir.filePath(QStringLiteral("hito/oto1.mid")), "reel music")
        && writeFile(dir.filePath(QStringLiteral("hito/haikei.jpg")), "background");
    QString path() const { return dir.path(); }
};

struct Run {
    // Stays -1 when the game never started, hung or crashed, so none of these can pass for an exit
    // code the game chose.
    int status = -1;
    QString err;
};

// Runs the built game in a process of its own and waits for it to end. The two XDG folders replace
// the user's own data and settings, and the offscreen platform lets it run without a display.
Run runGame(const QStringList& arguments, const QString& dataHome, const QString& configHome)
{
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game.setProcessEnvironment(environment);
    game.start(QStringLiteral(ERABOTA_PATH), arguments);
    Run run;
    // False also when the program could not be started. A game that accepts its arguments and
    // stays open ends here after a minute, with status -1 and no error text.
    if (!game.waitForFinished(60000)) {
        game.kill();
        // Waits for the killed process to end, so that QProcess is not destroyed while it still
        // runs.
        game.waitForFinished();
        return run;
    }
    // exitCode() means something only after a normal exit; a crash is reported as -1.
    run.status = game.exitStatus() == QProcess::NormalExit ? game.exitCode() : -1;
    run.err = QString::fromUtf8(game.readAllStandardError());
    return run;
}

}  // namespace

class ClassFoldersTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this by its name before each test function, and again before each row of a
    // data-driven one.
    void init();

    void names_data();
    void names();

    void newClassGetsDataAndEmptyStore();
    void firstVersionFolderBecomesFirstClass();
    void interruptedMoveIsTakenUp();
    void startOpensTheClassUsedLast();
    void listsClassesInCountingOrder();

    void commandLine_data();
    void commandLine();
};

void ClassFoldersTest::init()
{
    // The class used last is a per-user setting: start each case without one.
    app::ClassFolders::setLastUsed(QString());
}

void ClassFoldersTest::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("japanese") << "3年1組" << true;
    QTest::newRow("latin with dot inside") << "2-A.2024" << true;
    // With the 31-character row below, this pins the limit: 30 is the last length accepted.
    QTest::newRow("30 characters") << QString(30, QChar(u'あ')) << true;
    QTest::newRow("inner space") << "3年 1組" << true;
    QTest::newRow("empty") << "" << false;
    // A full-width space followed by an ordinary one: both kinds count as blank.
    QTest::newRow("only spaces") << "　 " << false;
    QTest::newRow("31 characters") << QString(31, QChar(u'あ')) << false;
    QTest::newRow("parent folder") << ".." << false;
    QTest::newRow("climbs out") << "../outside" << false;
    QTest::newRow("slash") << "3年/1組" << false;
    QTest::newRow("backslash") << "3年\\1組" << false;
    QTest::newRow("hidden") << ".secret" << false;
    QTest::newRow("leading space") << " 3年" << false;
    QTest::newRow("colon, refused on a USB stick") << "3:1" << false;
    QTest::newRow("newline") << "3年\n1組" << false;
}

void ClassFoldersTest::names()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);

    Installed installed;
    QVERIFY(installed.made);
    QTemporaryDir home;
    // A folder not made yet, one level below the temporary one. A refused name must leave even
    // this unmade, and "../outside" would land in erabota/outside, still within the tree checked
    // below.
    const QString user = home.filePath(QStringLiteral("erabota"));
    app::ClassFolders classes(user, installed.path());

    QCOMPARE(app::classNameProblem(name).isEmpty(), accepted);
    QString error;
    // create() must judge a name as classNameProblem() does, so both are held to the same column.
    QCOMPARE(classes.create(name, &error), accepted);
    if (accepted) {
        QCOMPARE(classes.names(), QStringList{name});
        QCOMPARE(classes.folderOf(name), classes.classesFolder() + QLatin1Char('/') + name);
        QVERIFY(QFileInfo(classes.folderOf(name) + QLatin1Char('/') + kStore).isFile());
    } else {
        QVERIFY(!error.isEmpty());
        QVERIFY(classes.folderOf(name).isEmpty());
        // Nothing was made, inside the classes folder or beside it.
        QCOMPARE(treeOf(home.path()), QStringList());
    }
}

void ClassFoldersTest::newClassGetsDataAndEmptyStore()
{
    Installed installed;
    QVERIFY(installed.made);
    QTemporaryDir home;
    app::ClassFolders classes(home.path(), installed.path());

    QString error;
    QVERIFY2(classes.create(QStringLiteral("3A"), &error), qPrintable(error));
    const QString folder = classes.folderOf(QStringLiteral("3A"));
    QCOMPARE(treeOf(folder), (QStringList{kStore, "hito", "hito/haikei.jpg", "hito/oto1.mid"}));
    QCOMPARE(fileBytes(folder + "/hito/oto1.mid"), QByteArray("reel music"));
    // Compared before a RosterStore opens the folder, so the bytes are those create() left there.
    QCOMPARE(fileBytes(folder + QLatin1Char('/') + kStore), fileBytes(installed.dir.filePath(kStore)));
    store::RosterStore store(folder);
    const auto rows = store.load();
    QVERIFY2(rows, qPrintable(store.errorMessage()));
    QCOMPARE(*rows, store::RosterRows{});

    // A name already used, in any case, is a second class of the same name.
    QVERIFY(!classes.create(QStringLiteral("3a"), &error));
    QVERIFY(error.contains(QStringLiteral("3a")));
    QCOMPARE(classes.names(), QStringList{QStringLiteral("3A")});
}

void ClassFoldersTest::firstVersionFolderBecomesFirstClass()
{
    Installed installed;
    QVERIFY(installed.made);
    QTemporaryDir home;
    // The first version's user folder: store, data files, photos beside it.
    QVERIFY(data::writeEmptyStore(home.filePath(kStore)));
    {
        // The block ends the store object before the file's bytes and time are taken and the file
        // is moved.
        store::RosterStore store(home.path());
        QVERIFY(store.load());
        store::RosterRows rows;
        // A roster with something in it differs from the empty store, so the byte comparison below
        // would notice a fresh store put in place of the old one.
        rows.names[0] = QStringLiteral("田中　花子");
        rows.pictures[0] = QStringLiteral("photos\\hanako.jpg");
        QVERIFY(store.commit(rows));
    }
    QVERIFY(writeFile(home.filePath("hito/oto1.mid"), "old music"));
    QVERIFY(writeFile(home.filePath("photos/hanako.jpg"), "a photo"));
    const QByteArray storeBytes = fileBytes(home.filePath(kStore));
    const QDateTime storeTime = QFileInfo(home.filePath(kStore)).lastModified();

    app::ClassFolders classes(home.path(), installed.path());
    QString adopted, error;
    QVERIFY2(classes.adoptFirstVersion(&adopted, &error), qPrintable(error));
    QCOMPARE(adopted, QStringLiteral("クラス1"));
    QCOMPARE(classes.names(), QStringList{QStringLiteral("クラス1")});
    // The whole tree is compared: nothing may remain at the top beside "classes", and haikei.jpg,
    // which the old folder lacked, is not added from the installation.
    QCOMPARE(
        treeOf(home.path()),
        (QStringList{"classes", "classes/クラス1", "classes/クラス1/" + kStore, "classes/クラス1/hito",
                     "classes/クラス1/hito/oto1.mid", "classes/クラス1/photos", "classes/クラス1/photos/hanako.jpg"}));
    const QString folder = classes.folderOf(adopted);
    QCOMPARE(fileBytes(folder + QLatin1Char('/') + kStore), storeBytes);
    QCOMPARE(QFileInfo(folder + QLatin1Char('/') + kStore).lastModified(), storeTime);

    // Only once: a second start finds nothing to move.
    QVERIFY(classes.adoptFirstVersion(&adopted, &error));
    QVERIFY(adopted.isEmpty());
    QCOMPARE(fileBytes(folder + QLatin1Char('/') + kStore), storeBytes);
}

void ClassFoldersTest::interruptedMoveIsTakenUp()
{
    Installed installed;
    QVERIFY(installed.made);
    QTemporaryDir home;
    app::ClassFolders classes(home.path(), installed.path());
    QString adopted, error;
    // A class "クラス1" of its own, and a move cut short before the store went:
    // the data folder is in "クラス2" already.
    QVERIFY(classes.create(QStringLiteral("クラス1"), &error));
    // "クラス2" has data but no store, while "クラス1" has its own store. The move must go on into
    // "クラス2", neither touching "クラス1" nor starting a "クラス3".
    QVERIFY(writeFile(home.filePath("classes/クラス2/hito/oto1.mid"), "moved"));
    // Not a real database: the move has to carry the file over without reading it as a roster.
    QVERIFY(writeFile(home.filePath(kStore), "the old roster"));
    QVERIFY(writeFile(home.filePath("notes.txt"), "left behind"));

    QVERIFY2(classes.adoptFirstVersion(&adopted, &error), qPrintable(error));
    QCOMPARE(adopted, QStringLiteral("クラス2"));
    QCOMPARE(fileBytes(home.filePath("classes/クラス2/" + kStore)), QByteArray("the old roster"));
    QCOMPARE(fileBytes(home.filePath("classes/クラス2/notes.txt")), QByteArray("left behind"));
    QCOMPARE(fileBytes(home.filePath("classes/クラス1/" + kStore)), fileBytes(installed.dir.filePath(kStore)));
    // The pattern keeps paths without a slash, that is the top level alone, where only "classes"
    // may be left.
    QCOMPARE(treeOf(home.path()).filter(QRegularExpression(QStringLiteral("^[^/]*$"))),
             QStringList{QStringLiteral("classes")});
}

void ClassFoldersTest::startOpensTheClassUsedLast()
{
    Installed installed;
    QVERIFY(installed.made);
    QTemporaryDir home;
    app::ClassFolders classes(home.path(), installed.path());
    QString error;

    // A first start makes the first class.
    QCOMPARE(classes.startClass(&error), QStringLiteral("クラス1"));
    QVERIFY(QFileInfo(classes.folderOf(QStringLiteral("クラス1")) + QLatin1Char('/') + kStore).isFile());

    QVERIFY(classes.create(QStringLiteral("2組"), &error));
    app::ClassFolders::setLastUsed(QStringLiteral("2組"));
    QCOMPARE(app::ClassFolders::lastUsed(), QStringLiteral("2組"));
    QCOMPARE(classes.startClass(&error), QStringLiteral("2組"));

    // The class used last was deleted: the first one opens.
    QVERIFY(QDir(classes.folderOf(QStringLiteral("2組"))).removeRecursively());
    QCOMPARE(classes.startClass(&error), QStringLiteral("クラス1"));
}

void ClassFoldersTest::listsClassesInCountingOrder()
{
    QTemporaryDir home;
    // names() needs no installation, and the folders made below hold no store: a folder with an
    // acceptable name is listed whatever it contains.
    app::ClassFolders classes(home.path(), QString());
    for (const char* name : {"10組", "2組", "1組", ".hidden", "a:b"})
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("classes/") + QString::fromUtf8(name)));
    QVERIFY(writeFile(home.filePath("classes/a file"), ""));
    // Plain string order would give 10組, 1組, 2組, as "0" sorts before "組". The dot folder, the name
    // with a colon and the plain file are left out.
    QCOMPARE(classes.names(), (QStringList{"1組", "2組", "10組"}));
}

void ClassFoldersTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");  // on standard error

    QTest::newRow("unknown class") << QStringList{"--class", "4組"} << "クラス「4組」はありません";
    QTest::newRow("unknown, with =") << QStringList{"--class=4組"} << "クラス「4組」はありません";
    QTest::newRow("outside the classes") << QStringList{"--class", "../クラス1"} << "クラス「../クラス1」はありません";
    QTest::newRow("no name") << QStringList{"--class"} << "--class にはクラスの名前が要ります";
}

void ClassFoldersTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);

    QTemporaryDir dataHome, configHome;
    // A class is there to open, so the refusal comes from the argument and not from an empty user
    // folder.
    QVERIFY(QDir(dataHome.path()).mkpath(QStringLiteral("erabota/classes/クラス1")));
    QVERIFY(data::writeEmptyStore(dataHome.filePath(QStringLiteral("erabota/classes/クラス1/") + kStore)));

    const Run run = runGame(arguments, dataHome.path(), configHome.path());
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    // A refused start leaves the data folder as it was: no class made for the unknown name, and
    // none beside "classes".
    QCOMPARE(
        treeOf(dataHome.path()),
        (QStringList{"erabota", "erabota/classes", "erabota/classes/クラス1", "erabota/classes/クラス1/" + kStore}));
}

// The game runs as a separate process and no window opens in this one, so a QCoreApplication is
// enough.
ERABOTA_TEST_MAIN_OWN_SETTINGS(QCoreApplication, ClassFoldersTest)

#include "test_classfolders.moc"
