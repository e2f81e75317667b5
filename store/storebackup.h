#pragma once
// Copies of the roster store, made just before a change that throws a
// roster away ("クリアー" saved, an import, the rounds cleared), kept beside
// the store as "erabota2006.mdb.20240401-083000.bak". A teacher who lost a
// roster renames the copy back to "erabota2006.mdb".

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace store {

// Backups kept per store; older ones are deleted as new ones are made.
constexpr int kKeptBackups = 10;

// Writes a consistent copy of the SQLite store at `storePath` beside it,
// named "<store file name>.YYYYMMDD-HHMMSS.bak" from `now` in local time,
// with "-2", "-3"... before ".bak" when that name is taken, so no file is
// overwritten. SQLite writes the copy (VACUUM INTO) from a read-only
// connection of its own: the store itself is never written. Then deletes
// all but the kKeptBackups backups of that store written last (by their
// files' modification times), never the one just made (a clock set back
// must not lose it); backups named for a time after `now` are left alone and
// not counted. Copies of interrupted backups (".part") older than a minute
// are removed first.
// On failure returns false with `error` a message for the teacher, and no
// backup file is left.
bool backupStore(const QString& storePath, QString* error, QString* backupPath = nullptr,
                 const QDateTime& now = QDateTime::currentDateTime());

// The file names of the store's backups in its folder, oldest first.
QStringList storeBackups(const QString& storePath);

}  // namespace store
