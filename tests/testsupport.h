#pragma once
// What many tests need alike: files written and read whole, SQL run on a
// store file as another program would, the end of the program seen as an
// exception, a window's controls found by name, the people of a round, a
// program run as a user runs it, a test row run as a user other than root,
// and the main() of a test that needs more than Qt Test's own.

#include "app/frame.h"
#include "round/roundsetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <pwd.h>
#include <unistd.h>

// Writes `bytes` to `path`, making its folder and replacing any file there;
// true when every byte is written.
[[nodiscard]] inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The whole file at `path`; empty when there is none or it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs `act` on the first modal window of type T once it is up. A file read
// off the window thread runs the window's events before its box or dialog
// comes, so a single timer of 0 ms would look too early. Stops looking
// when the timer returned goes.
template <class T>
[[nodiscard]] std::unique_ptr<QTimer> whenModal(std::function<void(T*)> act)
{
    auto timer = std::make_unique<QTimer>();
    QTimer* const watching = timer.get();
    QObject::connect(watching, &QTimer::timeout, [watching, act = std::move(act)] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            watching->stop();
            act(modal);
        }
    });
    watching->start(10);  // ms
    return timer;
}

// Runs `statements` on the SQLite file `path`, creating it when missing.
// Returns the first column of the last statement's rows.
inline QStringList runSql(const QString& path, const QStringList& statements)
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

// The text the store file at `storePath` keeps under the class setting
// `key` in its settings table ("settei"): one value, or none when the key is
// not there.
inline QStringList storedSetting(const QString& storePath, const char* key)
{
    return runSql(storePath, {QStringLiteral("SELECT value FROM settei WHERE key = '%1'").arg(QLatin1String(key))});
}

// Thrown by the recorded end of the program, so that a test sees the end
// instead of the process exiting, and the status the process would have had.
struct ProgramEnded {
    int status;
};

// The program's end throws ProgramEnded from now on.
inline void throwOnEnd()
{
    app::setEndHandler([] { throw ProgramEnded{app::exitStatus()}; });
}

// The control named `objectName` in `window`, or null.
template <typename T = QWidget>
T* control(const QWidget& window, const QString& objectName)
{
    return window.findChild<T*>(objectName);
}

// The button named `objectName` in `window`, or null.
inline QPushButton* button(const QWidget& window, const QString& objectName)
{
    return control<QPushButton>(window, objectName);
}

// A round of `count` participants named 人0, 人1, …, from every other roster
// row (1, 3, 5, …) with the lasting numbers 100, 101, …; their photo files do
// not exist, so each reel tick shows that person's placeholder card.
inline picker::RoundSetup testRound(int count)
{
    picker::RoundSetup round;
    for (int i = 0; i < count; ++i) {
        round.Participants.names[i] = QStringLiteral("人%1").arg(i);
        round.Participants.pictures[i] = QStringLiteral("/nonexistent/photo%1.jpg").arg(i);
        round.Participants.rows[i] = std::int16_t(2 * i + 1);
        round.Participants.persons[i] = 100 + i;
    }
    round.Participants.count = std::int16_t(count);
    return round;
}

// What a program run by runProgram() ended with; `status` is -1 when it
// did not end normally within two minutes.
struct ProgramRun {
    int status = -1;
    QString out, err;
};

// Runs `program` with `arguments` in `folder`, with `environment`;
// `childSetup` runs in the child before the program starts (a limit set there
// holds for the program alone).
inline ProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& folder,
                             const QProcessEnvironment& environment, const std::function<void()>& childSetup = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    if (childSetup)
        process.setChildProcessModifier(childSetup);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// main() for a test that measures text in its windows: laid out at 96 dpi,
// whatever the screen reports.
#define ERABOTA_TEST_MAIN_96DPI(TestClass)                                                                             \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QApplication application(argc, argv);                                                                          \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                                               \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

// main() for a test that keeps the class used last: the user's settings in
// a folder of the test's own, never the real ones.
#define ERABOTA_TEST_MAIN_OWN_SETTINGS(ApplicationClass, TestClass)                                                    \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QTemporaryDir configHome;                                                                                      \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));                                              \
        ApplicationClass application(argc, argv);                                                                      \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

// Root reads and writes every file whatever its permissions, so a row about
// a file the user may not read or write proves nothing as root. Whether the
// current row must run as another user: true as root.
inline bool needsAnotherUser() { return geteuid() == 0; }

// Runs the current test row in a copy of this test program started as the
// user "nobody" (through setpriv), in a home folder of its own that holds
// the copy (the build folder may be closed to other users); true when the
// row ran there, was not skipped and passed. What it printed goes to the log.
inline bool passesAsAnotherUser()
{
    const passwd* nobody = getpwnam("nobody");
    QTemporaryDir home;
    if (!nobody || !home.isValid()
        || ::chown(QFile::encodeName(home.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
        return false;
    const QString program = home.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!QFile::copy(QCoreApplication::applicationFilePath(), program))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char* folder : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(folder));
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(home.path());
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=%1").arg(nobody->pw_uid), QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                 QStringLiteral("--clear-groups"), QStringLiteral("--"), program, function + QLatin1Char(':') + tag});
    if (!child.waitForFinished(120000))
        return false;
    const QString output = QString::fromUtf8(child.readAll());
    qInfo().noquote() << "as nobody:" << output;
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output.contains(QStringLiteral("::%1(%2)").arg(function, tag))
        && output.contains(QStringLiteral(" 0 skipped")) && output.contains(QStringLiteral("PASS   : "));
}
