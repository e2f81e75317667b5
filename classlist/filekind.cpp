/*
 * Asks the system what stands at a path and puts the answer into Japanese words. The lookups read
 * a file's status without opening it, so a pipe or device cannot hold up the caller. fileKind()
 * looks through links and isSymbolicLink() at the link itself, so a dangling link is Missing to
 * the first and true to the second.
 */
#include "filekind.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace classlist {

FileKind fileKind(const QString& path)
{
    struct stat info {};
    // Any failure counts as Missing, also a parent folder that may not be searched.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return FileKind::Missing;
    if (S_ISREG(info.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(info.st_mode))
        return FileKind::Folder;
    if (S_ISFIFO(info.st_mode))
        return FileKind::Pipe;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return FileKind::Device;
    return FileKind::Other;
}

bool isSymbolicLink(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

QString fileKindWords(FileKind kind)
{
    switch (kind) {
    case FileKind::Folder: return QCoreApplication::translate("classlist", "フォルダー");
    case FileKind::Pipe: return QCoreApplication::translate("classlist", "名前付きパイプ");
    case FileKind::Device: return QCoreApplication::translate("classlist", "デバイス");
    case FileKind::Missing: return QCoreApplication::translate("classlist", "見つかりません");
    case FileKind::Regular: return QCoreApplication::translate("classlist", "ファイル");
    case FileKind::Other: break;
    }
    return QCoreApplication::translate("classlist", "特殊なファイル");
}

QString notRegularFileMessage(const QString& path, FileKind kind)
{
    // One arg() call fills both places, so a "%2" inside the path stays as it is.
    return QCoreApplication::translate("classlist", "ファイル「%1」は通常のファイルではありません（%2）。")
        .arg(QDir::toNativeSeparators(path), fileKindWords(kind));
}

}  // namespace classlist
