/*
 * Decides whether an export may go to a path, and writes it if so. exportTargetProblem() looks at
 * the kind of file first, then at its name and content, and gives an empty string when nothing
 * stands in the way. writeExportFile() asks it before handing the rows to writeCsvFile().
 */
#include "exporttarget.h"

#include "classlist/csvwriter.h"
#include "classlist/filekind.h"
#include "store/storeschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace classlist {

using store::kStoreFileName;

namespace {

// Every SQLite 3 database starts with these 16 bytes, the zero included.
constexpr char kSqliteHeader[] = "SQLite format 3";

// The store, its backups ("erabota2006.mdb.20240401-083000.bak"), a backup
// being written (".part") and SQLite's journal all start with the store's
// name; a USB stick's file system ignores letter case.
bool isStoreName(const QString& fileName)
{
    return fileName.startsWith(QString::fromUtf8(kStoreFileName), Qt::CaseInsensitive);
}

bool isSqliteDatabase(const QString& path)
{
    // A file that cannot be opened, or is shorter than the header, counts as no database.
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
        && file.read(sizeof kSqliteHeader) == QByteArray(kSqliteHeader, sizeof kSqliteHeader);
}

}  // namespace

QString exportTargetProblem(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const FileKind kind = fileKind(path);
    if (kind == FileKind::Missing) {
        if (isSymbolicLink(path))
            return QCoreApplication::translate("classlist", "「%1」は行き先のないリンクなので、保存しません。")
                .arg(shown);
    } else if (kind != FileKind::Regular) {
        return QCoreApplication::translate("classlist", "「%1」は通常のファイルではない（%2）ので、保存しません。")
            .arg(shown, fileKindWords(kind));
    }
    // canonicalFilePath() follows links but is empty for a file that does not exist, so a new file
    // keeps the path as given.
    const QString target = kind == FileKind::Missing ? path : QFileInfo(path).canonicalFilePath();
    // Both names count: a link roster.csv leading to the store is caught by its target's name, and
    // a link named like the store by its own. The header catches a store kept under another name.
    if (isStoreName(QFileInfo(path).fileName()) || isStoreName(QFileInfo(target).fileName())
        || (kind == FileKind::Regular && isSqliteDatabase(target)))
        return QCoreApplication::translate("classlist",
                                           "「%1」は名簿のファイルかそのバックアップなので、上書きしません。"
                                           "別の名前で保存してください。")
            .arg(shown);
    return {};
}

bool writeExportFile(const QString& path, const QList<QStringList>& rows, QString* error)
{
    if (const QString problem = exportTargetProblem(path); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    QString cause;
    if (writeCsvFile(path, rows, &cause))
        return true;
    // `error` may be null here as above; the result alone then tells of the failure.
    if (error)
        *error = QCoreApplication::translate("classlist", "「%1」に保存できませんでした（%2）。")
                     .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), cause);
    return false;
}

}  // namespace classlist
