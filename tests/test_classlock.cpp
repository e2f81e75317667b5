// The class lock as a teacher meets it. Every way the program ends by
// itself (the roster's "おわり" and close box, the game window's "おわり"
// and close box at each step of a round, an end after a failure) leaves no
// lock behind: the class can be opened at once on another computer. A lock
// file in any state (none, left by a power cut, damaged, a folder, a link,
// a named pipe, a huge file, a live copy here, a copy on another computer)
// opens the class or says why, promptly, never as "プロセス 0"; another
// computer's lock is taken over when the teacher says so.

#include "filesizelimit.h"
#include "offscreenscreens.h"
#include "rosterfixture.h"

#include "photos/photocache.h"
#include "photos/photodecoder.h"
#include "picker/pickerwindow.h"
#include "pickerfakes.h"
#include "roster/rosterwindow.h"
#include "store/classlock.h"
#include "store/rosterstore.h"

#include "app/filereport.h"
#include "app/scaledlayout.h"
#include "app/zoomstyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

using roster::RosterWindow;
using store::RosterStore;

namespace {

QString lockPath(const QString& folder) { return store::storePath(folder) + QStringLiteral(".lock"); }

// Six people in the store of `folder`, enough for a round.
void prepareClass(const QString& folder)
{
    RosterStore store(folder);
    QVERIFY(store.load());
    store::RosterRows rows;
    const QStringList names = {"陽翔", "美桜", "蓮", "陽葵", "結菜", "湊"};
    for (int row = 0; row < names.size(); ++row)
        rows.names[row] = names[row];
    QVERIFY(store.commit(rows));
}

// How the program ends.
enum class End {
    RosterEnd,            // the roster's "おわり"
    RosterCloseBox,       // the roster's close box
    GameEndAtOnce,        // the game window's "おわり" before any reel
    GameEndReelsTurning,  // … while the reels turn
    GameEndRaceRunning,   // … during the race
    GameEndAtTheWinner,   // … with the winner named
    GameCloseBox,         // the game window's close box with the winner named
    AgainThenRosterEnd,   // "もういちど", then the roster's "おわり"
    StoreGoneComingBack,  // the store gone during the round: "もういちど" ends with a box
};

// A lock file as a start finds it.
enum class LockState {
    None,
    Empty,         // a power cut between its making and its writing
    BeingWritten,  // empty, and just made: another copy's, starting at the same moment
    Garbage,
    ProcessZero,
    Unreadable,
    Folder,
    FolderWithAFile,
    LinkToDevZero,
    NamedPipe,
    Huge,  // 1 GB, sparse
    DeadProcessHere,
    LiveCopyHere,
    OtherComputer,
};

// What the start makes of it.
enum class Outcome {
    Held,               // the class is locked for this copy, silently
    HeldStaleReplaced,  // … after a line on standard error naming the lock
    HeldElsewhere,      // a live copy on this computer: look only or end
    OtherComputer,      // told so, and offered to take it over
};

// What the program hands the roster window, less the character: real game
// windows over `photos`.
roster::PickerOpener silentGames(picker::PhotoCache& photos)
{
    return [&photos](bool, const picker::RoundSetup& round, std::unique_ptr<picker::RoundRecorder> recorder,
                     std::function<void()> next) {
        picker::showPicker(false, photos, round, std::move(recorder), std::move(next));
    };
}

}  // namespace

Q_DECLARE_METATYPE(End)
Q_DECLARE_METATYPE(LockState)
Q_DECLARE_METATYPE(Outcome)

class ClassLockTest : public QObject {
    Q_OBJECT
private slots:
    void everyEndReleasesTheLock_data();
    void everyEndReleasesTheLock();
    void lockStates_data();
    void lockStates();
    void anotherComputersLock_data();
    void anotherComputersLock();
    void questionBeforeTheRosterAtItsSize();
    void lookingOnlySaysWhatItLoses();
};

void ClassLockTest::everyEndReleasesTheLock_data()
{
    QTest::addColumn<End>("end");
    QTest::addColumn<int>("status");
    QTest::newRow("roster おわり") << End::RosterEnd << 0;
    QTest::newRow("roster close box") << End::RosterCloseBox << 0;
    QTest::newRow("game おわり at once") << End::GameEndAtOnce << 0;
    QTest::newRow("game おわり, reels turning") << End::GameEndReelsTurning << 0;
    QTest::newRow("game おわり, race running") << End::GameEndRaceRunning << 0;
    QTest::newRow("game おわり, winner named") << End::GameEndAtTheWinner << 0;
    QTest::newRow("game close box") << End::GameCloseBox << 0;
    QTest::newRow("もういちど, then roster おわり") << End::AgainThenRosterEnd << 0;
    QTest::newRow("store gone, もういちど") << End::StoreGoneComingBack << 1;
}

// The windows are still there when the lock is looked for: the program's
// end runs no destructor, so it must be the end itself that releases it.
void ClassLockTest::everyEndReleasesTheLock()
{
    QFETCH(End, end);
    QFETCH(int, status);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path());
    app::setFileProblemHandler([](const QString&, const QString&) {});
    // The game window an end left open goes with the row.
    const auto restore = qScopeGuard([] {
        app::setFileProblemHandler({});
        closePickerWindows();
    });

    picker::PhotoDecoder decoder;
    picker::PhotoCache photoCache(decoder);
    RosterWindow window(fixture.path(), {}, silentGames(photoCache));
    window.show();
    QVERIFY(QFileInfo::exists(lockPath(fixture.path())));

    int ended = -1;
    try {
        switch (end) {
        case End::RosterEnd: button(window, "Command6")->click(); break;
        case End::RosterCloseBox: window.close(); break;
        default: {
            button(window, "Command3")->click();  // すべてにチェック
            button(window, "Command2")->click();  // これでＯＫ
            picker::PickerWindow* game = openPickerWindow();
            QVERIFY(game);
            if (end == End::GameEndAtOnce) {
                button(*game, "Command2")->click();
                break;
            }
            if (end == End::GameEndReelsTurning) {
                reelButton(*game, 0)->click();
                game->reelTick(0);
                button(*game, "Command2")->click();
                break;
            }
            // Started together and stopped by hand, as a class does.
            for (int lane = 0; lane < 3; ++lane)
                reelButton(*game, lane)->click();
            for (int tick = 0; tick < 7; ++tick) {
                for (int lane = 0; lane < 3; ++lane)
                    game->reelTick(lane);
            }
            for (int lane = 0; lane < 3; ++lane) {
                reelButton(*game, lane)->click();
                for (int tick = 0; tick < 1000 && game->botan(lane) != 0; ++tick)
                    game->reelTick(lane);
                QCOMPARE(game->botan(lane), std::int16_t(0));
            }
            button(*game, "Command5")->click();  // じゅんび
            button(*game, "Command5")->click();  // スタート
            if (end == End::GameEndRaceRunning) {
                for (int tick = 0; tick < 20; ++tick)
                    game->raceTick();
                button(*game, "Command2")->click();
                break;
            }
            runToTheWinner(*game);
            if (end == End::GameEndAtTheWinner) {
                button(*game, "Command2")->click();
                break;
            }
            if (end == End::GameCloseBox) {
                game->close();
                break;
            }
            if (end == End::StoreGoneComingBack)
                QVERIFY(QFile::remove(fixture.storePath()));
            button(*game, "againButton")->click();
            QVERIFY(window.isVisible());
            button(window, "Command6")->click();
            break;
        }
        }
        QFAIL("the program did not end");
    } catch (const ProgramEnded& programEnded) {
        ended = programEnded.status;
    }
    QCOMPARE(ended, status);
    QVERIFY(!QFileInfo::exists(lockPath(fixture.path())));
    // Another copy takes the class at once.
    QVERIFY(store::lockClass(fixture.path()).lock);
}

void ClassLockTest::lockStates_data()
{
    QTest::addColumn<LockState>("state");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("said");  // on standard error, or in the message

    QTest::newRow("none") << LockState::None << Outcome::Held << "";
    QTest::newRow("empty") << LockState::Empty << Outcome::HeldStaleReplaced
                           << "ロックのファイルが空ですので、置き換えます";
    QTest::newRow("empty, just made") << LockState::BeingWritten << Outcome::HeldElsewhere
                                      << "ほかのえらぼたで開かれています";
    QTest::newRow("garbage") << LockState::Garbage << Outcome::HeldStaleReplaced
                             << "中身がロックの形ではありませんので、置き換えます";
    QTest::newRow("process 0") << LockState::ProcessZero << Outcome::HeldStaleReplaced
                               << "中身がロックの形ではありませんので、置き換えます";
    QTest::newRow("unreadable") << LockState::Unreadable << Outcome::HeldStaleReplaced
                                << "ロックのファイルを読めませんので、置き換えます";
    QTest::newRow("a folder") << LockState::Folder << Outcome::HeldStaleReplaced
                              << "ロックのファイルがフォルダーですので、置き換えます";
    QTest::newRow("a folder with a file")
        << LockState::FolderWithAFile << Outcome::HeldStaleReplaced << "ロックのファイルがフォルダーですので、「";
    QTest::newRow("a link to /dev/zero") << LockState::LinkToDevZero << Outcome::HeldStaleReplaced
                                         << "ロックのファイルがリンクですので、置き換えます";
    QTest::newRow("a named pipe") << LockState::NamedPipe << Outcome::HeldStaleReplaced
                                  << "通常のファイルではありませんので、置き換えます";
    QTest::newRow("1 GB") << LockState::Huge << Outcome::HeldStaleReplaced
                          << "ロックのファイルが大きすぎますので、置き換えます";
    QTest::newRow("a process here that ended") << LockState::DeadProcessHere << Outcome::Held << "";
    QTest::newRow("a live copy here") << LockState::LiveCopyHere << Outcome::HeldElsewhere
                                      << QStringLiteral("ほかのえらぼた（プロセス %1）で開かれています").arg(getpid());
    QTest::newRow("another computer") << LockState::OtherComputer << Outcome::OtherComputer
                                      << "別のパソコン「kyoushitsu-pc」のえらぼたで開いたままになっています";
}

void ClassLockTest::lockStates()
{
    QFETCH(LockState, state);
    QFETCH(Outcome, outcome);
    QFETCH(QString, said);

    if (state == LockState::Unreadable && needsAnotherUser()) {
        QVERIFY(passesAsAnotherUser());
        return;
    }
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = lockPath(folder.path());
    const QByteArray name = QFile::encodeName(path);
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    std::optional<store::ClassLock> liveCopy;
    switch (state) {
    case LockState::None: break;
    case LockState::Empty: QVERIFY(writeFile(path, {})); break;
    case LockState::BeingWritten: QVERIFY(writeFile(path, {})); break;
    case LockState::Garbage: QVERIFY(writeFile(path, "\x89PNG\r\n\x1a\n")); break;
    case LockState::ProcessZero: QVERIFY(writeFile(path, "0\nerabota\n" + host + "\n")); break;
    case LockState::Unreadable:
        QVERIFY(writeFile(path, QByteArray::number(getpid()) + "\nerabota\n" + host + "\n"));
        break;
    case LockState::Folder: QVERIFY(QDir().mkdir(path)); break;
    case LockState::FolderWithAFile: QVERIFY(writeFile(path + QStringLiteral("/note.txt"), "kept")); break;
    case LockState::LinkToDevZero: QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path)); break;
    case LockState::NamedPipe: QCOMPARE(::mkfifo(name.constData(), 0600), 0); break;
    case LockState::Huge: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 30));
        break;
    }
    case LockState::DeadProcessHere: {
        QProcess ended;
        ended.start(QStringLiteral("/bin/true"));
        QVERIFY(ended.waitForStarted());
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());
        QVERIFY(writeFile(path, QByteArray::number(pid) + "\nerabota\n" + host + "\n"));
        break;
    }
    case LockState::LiveCopyHere:
        liveCopy = store::lockClass(folder.path());
        QVERIFY(liveCopy->lock);
        break;
    case LockState::OtherComputer: QVERIFY(writeFile(path, "4242\nerabota\nkyoushitsu-pc\n")); break;
    }
    // Left by a power cut before this start, not being written now.
    if (state != LockState::BeingWritten && QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite)
                && file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // Unreadable only now: its time is set through the file opened.
    if (state == LockState::Unreadable)
        QVERIFY(QFile::setPermissions(path, {}));
    QStringList reported;
    app::setFileProblemHandler([&reported](const QString& file, const QString& problem) {
        reported << file + QStringLiteral(": ") + problem;
    });
    const auto restore = qScopeGuard([] { app::setFileProblemHandler({}); });

    QElapsedTimer clock;
    clock.start();
    const store::ClassLock lock = store::lockClass(folder.path());
    // The bound for a start to open the class or say why.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));

    const bool held = outcome == Outcome::Held || outcome == Outcome::HeldStaleReplaced;
    QCOMPARE(bool(lock.lock), held);
    QCOMPARE(lock.heldElsewhere, !held);
    QCOMPARE(lock.otherComputer, outcome == Outcome::OtherComputer);
    QVERIFY2(!lock.message.contains(QStringLiteral("プロセス 0")), qPrintable(lock.message));
    if (held) {
        QCOMPARE(lock.message, QString());
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        QVERIFY(QFileInfo(path).size() < 4096);
    } else {
        QVERIFY2(lock.message.contains(said), qPrintable(lock.message));
    }
    if (outcome == Outcome::HeldStaleReplaced) {
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.first().startsWith(path + QStringLiteral(": ")) && reported.first().contains(said),
                 qPrintable(reported.first()));
    } else {
        QCOMPARE(reported.join(u'\n'), QString());
    }
    // What was in a folder in the way is kept, beside the lock.
    if (state == LockState::FolderWithAFile) {
        const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("*.lock.stale-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(folder.filePath(aside.first() + QStringLiteral("/note.txt"))), QByteArray("kept"));
    }
}

void ClassLockTest::anotherComputersLock_data()
{
    QTest::addColumn<int>("answer");  // 0 引き継いで開く, 1 見るだけで開く, 2 終わる
    QTest::newRow("引き継いで開く") << 0;
    QTest::newRow("見るだけで開く") << 1;
    QTest::newRow("終わる") << 2;
}

// The class folder on a USB stick, left open on the classroom's computer:
// the teacher is asked, in words about computers, and the class taken over
// is saved here as any other.
void ClassLockTest::anotherComputersLock()
{
    QFETCH(int, answer);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path());
    const QByteArray otherLock("4242\nerabota\nkyoushitsu-pc\n");
    QVERIFY(writeFile(lockPath(fixture.path()), otherLock));
    // The lock's question gets `answer`; looking only, the end's "保存しないで終わる".
    app::setChoiceHandler([&](const QString& text, const QStringList& answers) {
        fixture.questions << text + u'|' + answers.join(u'|');
        return fixture.questions.size() == 1 ? answer : 0;
    });
    app::setFileProblemHandler([](const QString&, const QString&) {});
    const auto restore = qScopeGuard([] { app::setFileProblemHandler({}); });

    std::unique_ptr<RosterWindow> window;
    int ended = -1;
    try {
        window = std::make_unique<RosterWindow>(fixture.path(), app::DisplaySize{}, [](auto&&...) {});
        control<QLineEdit>(*window, QStringLiteral("Text1_7"))->setText(QStringLiteral("新しい人"));
        button(*window, "Command6")->click();
    } catch (const ProgramEnded& programEnded) {
        ended = programEnded.status;
    }
    QCOMPARE(ended, 0);
    QCOMPARE(fixture.questions.size(), answer == 1 ? 2 : 1);
    QVERIFY2(fixture.questions.first().endsWith(QStringLiteral("|引き継いで開く|見るだけで開く|終わる")),
             qPrintable(fixture.questions.first()));
    QVERIFY2(fixture.questions.first().contains(QStringLiteral("別のパソコン「kyoushitsu-pc」")),
             qPrintable(fixture.questions.first()));
    QVERIFY2(!fixture.questions.first().contains(QStringLiteral("プロセス")), qPrintable(fixture.questions.first()));
    QCOMPARE(bool(window), answer != 2);
    const std::optional<store::RosterRows> rows = storedRows(fixture.path());
    QVERIFY(rows);
    QCOMPARE(rows->names[7], answer == 0 ? QStringLiteral("新しい人") : QString());
    // Taken over, the lock was this copy's and went with its end; else the
    // other computer's stays for it.
    QCOMPARE(fileBytes(lockPath(fixture.path())), answer == 0 ? QByteArray() : otherLock);
    QCOMPARE(QFileInfo::exists(lockPath(fixture.path())), answer != 0);
}

// The question comes before the roster is shown, over no window: it is at
// the roster's display size all the same, as every box the roster opens is,
// and PageDown answers it.
void ClassLockTest::questionBeforeTheRosterAtItsSize()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path());
    QVERIFY(writeFile(lockPath(fixture.path()), "4242\nerabota\nkyoushitsu-pc\n"));
    app::setChoiceHandler({});
    app::setFileProblemHandler([](const QString&, const QString&) {});
    const auto restore = qScopeGuard([] { app::setFileProblemHandler({}); });

    QString asked;
    double boxPointSize = 0;
    // The box is modal: it is looked for from within its own event loop.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !asked.isEmpty())
            return;
        asked = box->text();
        boxPointSize = box->font().pointSizeF();
        QTest::keyClick(box, Qt::Key_PageDown);
    });
    answer.start();
    RosterWindow window(fixture.path(), app::DisplaySize{125}, [](auto&&...) {});
    answer.stop();

    QVERIFY2(asked.contains(QStringLiteral("別のパソコン「kyoushitsu-pc」")), qPrintable(asked));
    QCOMPARE(app::displayZoom(&window), 1.25);
    QCOMPARE(boxPointSize, QApplication::font().pointSizeF() * 1.25);
    // PageDown chose the first answer: the class is this copy's now.
    QCOMPARE(fileBytes(lockPath(fixture.path())).split('\n').value(0),
             QByteArray::number(QCoreApplication::applicationPid()));
}

// Opened to look only (another copy has the class): both windows say so
// from the start, a round played says it is not kept, and an end with names
// typed says they are not saved, with the way back.
void ClassLockTest::lookingOnlySaysWhatItLoses()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path());
    const QByteArray storeBefore = fileBytes(fixture.storePath());
    const store::ClassLock other = store::lockClass(fixture.path());
    QVERIFY(other.lock);
    QList<int> answers{0, 1, 0};  // 見るだけで開く; もどる, then 保存しないで終わる
    app::setChoiceHandler([&](const QString& text, const QStringList& offered) {
        fixture.questions << text + u'|' + offered.join(u'|');
        return answers.takeFirst();
    });
    const auto restore = qScopeGuard(&closePickerWindows);

    picker::PhotoDecoder decoder;
    picker::PhotoCache photoCache(decoder);
    RosterWindow window(fixture.path(), {}, silentGames(photoCache));
    window.show();
    QVERIFY2(window.windowTitle().endsWith(QStringLiteral("（見るだけ）")), qPrintable(window.windowTitle()));
    auto* note = control<QLabel>(window, QStringLiteral("lookOnlyNote"));
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("見るだけ（保存しません）"));

    // A round to its winner: the game window says at once, and still at the
    // winner, that the round is not kept; nothing is.
    button(window, "Command3")->click();
    button(window, "Command2")->click();
    picker::PickerWindow* game = openPickerWindow();
    QVERIFY(game);
    QVERIFY2(game->windowTitle().endsWith(QStringLiteral("（見るだけ）")), qPrintable(game->windowTitle()));
    auto* roundNote = control<QLabel>(*game, QStringLiteral("roundNote"));
    QVERIFY(roundNote->isVisible());
    QCOMPARE(roundNote->text(), QStringLiteral("見るだけで開いているので、\nこの回のきろくは残しません。"));
    for (int lane = 0; lane < 3; ++lane)
        reelButton(*game, lane)->click();
    for (int tick = 0; tick < 7; ++tick) {
        for (int lane = 0; lane < 3; ++lane)
            game->reelTick(lane);
    }
    for (int lane = 0; lane < 3; ++lane) {
        reelButton(*game, lane)->click();
        for (int tick = 0; tick < 1000 && game->botan(lane) != 0; ++tick)
            game->reelTick(lane);
    }
    button(*game, "Command5")->click();
    button(*game, "Command5")->click();
    runToTheWinner(*game);
    QVERIFY(roundNote->isVisible());
    button(*game, "againButton")->click();
    QVERIFY(window.isVisible());

    // A name typed, then おわり: told, and "もどる" keeps it in the window.
    control<QLineEdit>(window, QStringLiteral("Text1_9"))->setText(QStringLiteral("新しい人"));
    button(window, "Command6")->click();
    QCOMPARE(fixture.questions.size(), 2);
    QVERIFY2(
        fixture.questions[1].endsWith(QStringLiteral("この画面で変えた名簿は保存しません。|保存しないで終わる|もどる")),
        qPrintable(fixture.questions[1]));
    QCOMPARE(control<QLineEdit>(window, QStringLiteral("Text1_9"))->text(), QStringLiteral("新しい人"));
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, button(window, "Command6")->click());
    QCOMPARE(fixture.questions.size(), 3);
    QCOMPARE(fileBytes(fixture.storePath()), storeBefore);
    QVERIFY(fixture.messages.isEmpty());
}

int main(int argc, char* argv[])
{
    // A classroom PC's screen, on which the roster fits at 125%.
    QTemporaryDir configDir;
    useOffscreenScreens(configDir, {{{1280, 1024}}}, false);

    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    // As the game's start-up has it: boxes grow like the window they go over.
    QApplication::setStyle(new app::ZoomStyle);
    ClassLockTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_classlock.moc"
