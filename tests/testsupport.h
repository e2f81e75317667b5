#pragma once
// What many tests need alike: files written and read whole, the end of the
// program seen as an exception, and a window's controls found by name.

#include "app/frame.h"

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
