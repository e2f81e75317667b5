/*
 * Fills a folder with what a run needs from the installed data: the data files are brought up to
 * date on each call, while the store is copied only when there is none yet. Copies keep the
 * source's modification time, which later calls compare to find what is unchanged. A failure stops
 * the work at once with its message in `error`; files copied before it stay.
 */
#include "userfolder.h"

#include "app/gamefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

namespace {
const QString kStoreName = QString::fromUtf8(app::gamefiles::kStoreFile);
const QString kDataFolderName = QString::fromUtf8(gamefiles::kDataFolder);

// Size and time stand in for the contents, which are not read; a file missing on either side
// counts as different.
bool sameFile(const QFileInfo& a, const QFileInfo& b)
{
    return a.exists() && b.exists() && a.size() == b.size() && a.lastModified() == b.lastModified();
}

// Copies `from` to `to` through a temporary file, so an interrupted copy never
// leaves a half-written file under the real name; keeps the modification time.
bool copyReplacing(const QString& from, const QString& to)
{
    const QString temporary = to + QStringLiteral(".new");
    // QFile::copy() does not overwrite, so a temporary file left by an interrupted copy would make
    // it fail.
    QFile::remove(temporary);
    if (!QFile::copy(from, temporary))
        return false;
    QFile copy(temporary);
    // The time can be set only on an open file, and ReadWrite does not truncate the copy. Without
    // the source's time, sameFile() would differ on the next call and the file would be copied
    // again.
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    copy.close();
    // QFile::rename() does not replace an existing file, so the old one goes first.
    QFile::remove(to);
    return QFile::rename(temporary, to);
}
}  // namespace

QString installedDataFolder()
{
    // A program in /usr/bin gives /usr/share/erabota.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/erabota"));
}

QString userDataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

bool prepareUserFolder(const QString& folder, const QString& installed, QString* error)
{
    const QDir source(installed);
    if (!QFileInfo(source.filePath(kStoreName)).isFile()) {
        // Run from a build tree, the program has no installed data beside it.
        *error = QCoreApplication::translate("app",
                                             "インストールされたデータが見つかりません: %1\n"
                                             "「sudo cmake --install build」でインストールしてから起動するか、"
                                             "「erabota-makedata フォルダー」で作ったフォルダーの中で、"
                                             "--user-folder なしで起動してください。")
                     .arg(QDir::toNativeSeparators(installed));
        return false;
    }
    QDir target(folder);
    if (!target.mkpath(kDataFolderName)) {
        *error = QCoreApplication::translate("app", "フォルダーを作れません: %1").arg(target.filePath(kDataFolderName));
        return false;
    }
    const QDir sourceData(source.filePath(kDataFolderName));
    for (const QFileInfo& file : sourceData.entryInfoList(QDir::Files)) {
        const QString to = target.filePath(kDataFolderName + QLatin1Char('/') + file.fileName());
        if (!sameFile(file, QFileInfo(to)) && !copyReplacing(file.filePath(), to)) {
            *error = QCoreApplication::translate("app", "データファイルを書けません: %1").arg(to);
            return false;
        }
    }
    const QString store = target.filePath(kStoreName);
    // The store holds the user's roster, so an existing one is left alone even when it differs
    // from the installed one.
    if (!QFileInfo::exists(store) && !copyReplacing(source.filePath(kStoreName), store)) {
        *error = QCoreApplication::translate("app", "名簿ファイルを作れません: %1").arg(store);
        return false;
    }
    return true;
}

}  // namespace app
