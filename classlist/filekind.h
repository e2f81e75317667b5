#pragma once
// What a path names on the disk, looked at before a file is opened: opening
// a named pipe waits for a writer, a device may do anything, and a folder is
// no table.

#include <QString>

namespace classlist {

enum class FileKind { Missing, Regular, Folder, Pipe, Device, Other };

// Following symbolic links; a link to nothing is Missing.
FileKind fileKind(const QString& path);

// A symbolic link, whatever it points to (or nothing).
bool isSymbolicLink(const QString& path);

// The kind in words for the teacher ("フォルダー", "名前付きパイプ"...).
QString fileKindWords(FileKind kind);

// "ファイル「PATH」は通常のファイルではありません（フォルダー）。"
QString notRegularFileMessage(const QString& path, FileKind kind);

}  // namespace classlist
