#pragma once
// What many tests need alike: files written and read whole, SQL run on a
// store file as another program would, the end of the program seen as an
// exception, a window's controls found by name, the people of a round, a
// program run as a user runs it, and the main() of a test that needs more
// than Qt Test's own.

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
    return runSql(storePath,
                  {QStringLiteral("SELECT value FROM settei WHERE key = '%1'").arg(QLatin1String(key))});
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
#define ERABOTA_TEST_MAIN_96DPI(TestClass)                  \
    int main(int argc, char* argv[])                        \
    {                                                       \
        QApplication application(argc, argv);               \
        application.setAttribute(Qt::AA_Use96Dpi, true);    \
        TestClass test;                                     \
        QTEST_SET_MAIN_SOURCE_PATH                          \
        return QTest::qExec(&test, argc, argv);             \
    }

// main() for a test that keeps the class used last: the user's settings in
// a folder of the test's own, never the real ones.
#define ERABOTA_TEST_MAIN_OWN_SETTINGS(ApplicationClass, TestClass)          \
    int main(int argc, char* argv[])                                         \
    {                                                                        \
        QTemporaryDir configHome;                                            \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));    \
        ApplicationClass application(argc, argv);                            \
        TestClass test;                                                      \
        return QTest::qExec(&test, argc, argv);                              \
    }
