#pragma once
// What many tests need alike: files written and read whole, the end of the
// program seen as an exception, a window's controls found by name, and the
// people of a round.

#include "app/frame.h"
#include "picker/roundsetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QString>
#include <QWidget>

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
