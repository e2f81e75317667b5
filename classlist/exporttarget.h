#pragma once
// Where a CSV file the game writes may go. An export never replaces a roster
// store (this class's, another class's, wherever it lies), one of its backups
// or a file SQLite keeps beside it, and never anything but a regular file: a
// named pipe, a device or a folder given as the target is refused, behind a
// symbolic link too. The file is written whole under a new name and renamed
// over the target, so a refused or failed export leaves the target untouched.

#include <QList>
#include <QString>
#include <QStringList>

namespace classlist {

// Why the game must not write a CSV file at `path`, in Japanese for the
// teacher; an empty string when it may.
QString exportTargetProblem(const QString& path);

// exportTargetProblem(), then writeCsvFile(). False, with `error` a whole
// sentence for the teacher, when the target is refused or the write failed.
bool writeExportFile(const QString& path, const QList<QStringList>& rows, QString* error);

}  // namespace classlist
