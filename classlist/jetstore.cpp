/*
 * Replaces a Jet database at the store's path with a new store of the same roster, in steps that
 * can be resumed. jetStoreOffer() reads the list and words the question; readInJetStore() builds
 * the store in a side folder, whose renaming marks it as whole. finishReadIn() then swaps the
 * files by renames, working out from the names on the disk which are still to do.
 * finishCutReadIn() reads the same names after an interruption, so they are the one record of
 * progress.
 */
#include "jetstore.h"

#include "app/filereport.h"
#include "classlist/classlist.h"
#include "classlist/filekind.h"
#include "classlist/rostertransfer.h"
#include "store/rosterstore.h"
#include "store/storeschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace classlist {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// A regular file, not a folder or a pipe that a look at its first bytes
// would read or wait on.
bool holdsJetDatabase(const QString& storePath)
{
    return fileKind(storePath) == FileKind::Regular && isJetDatabase(storePath);
}

// The folders where a read-in makes its new store, and where it stands once made.
constexpr char kBuildingSuffix[] = ".readin";
// A folder under this name holds a finished roster and is carried on from; one under
// kBuildingSuffix is thrown away.
constexpr char kBuiltSuffix[] = ".readin-done";

// Renames, and puts the folder's new entry on the disk.
bool renamed(const QString& from, const QString& to)
{
    // rename() replaces a file already at the target, so callers check the names first.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    // Syncing the folder helps the new name outlast a power cut. A failure here is passed over,
    // since the rename has already happened.
    const int folder
        = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// A read-in's folder, with the store and journal that it alone holds; a
// folder of that name with anything else in it is left.
void removeReadInFolder(const QString& folder)
{
    // fileKind() follows links, so a link to a folder passes as one; the second test keeps the
    // files in its target from being deleted.
    if (fileKind(folder) != FileKind::Folder || isSymbolicLink(folder))
        return;
    const QString store = store::storePath(folder);
    QFile::remove(store);
    QFile::remove(store + QStringLiteral("-journal"));
    QDir().rmdir(folder);
}

// The steps after the new store is made, from wherever a cut left them:
// the Jet file to its kept name, the new store to the store's name, its
// folder gone. False, with `error` saying where the files are, when a
// step fails.
bool finishReadIn(const QString& storePath, QString* error)
{
    const QString keptPath = storePath + QLatin1String(kKeptJetSuffix);
    const QString built = storePath + QLatin1String(kBuiltSuffix);
    const QString newStore = store::storePath(built);
    // The names tell where to resume. With the Jet file at the store's name and the kept name
    // free, both renames are to do; with the store's name free and a file at the kept name, just
    // the second. Both flags describe the disk before this call renames anything.
    const bool jetInPlace = holdsJetDatabase(storePath) && fileKind(keptPath) == FileKind::Missing;
    const bool jetKept = fileKind(storePath) == FileKind::Missing && fileKind(keptPath) == FileKind::Regular;
    if (fileKind(newStore) == FileKind::Regular) {
        if (jetInPlace && !renamed(storePath, keptPath)) {
            *error = QCoreApplication::translate(
                         "classlist",
                         "名簿のファイル「%1」の名前を「%2」に変えられません（%3）。名簿は読み込んでいません。")
                         .arg(shown(storePath), QFileInfo(keptPath).fileName(), qt_error_string(errno));
            removeReadInFolder(built);
            return false;
        }
        // When jetInPlace is true, the Jet file has just moved away and the name is free. With
        // both flags false nothing is renamed, so another file at the store's name is not
        // overwritten.
        if ((jetInPlace || jetKept) && !renamed(newStore, storePath)) {
            *error = QCoreApplication::translate("classlist", "新しい名簿のファイル「%1」を作れませんでした（%2）。")
                         .arg(shown(storePath), qt_error_string(errno));
            if (renamed(keptPath, storePath)) {
                // The new store goes once the Jet file is back. Otherwise it stays in its folder,
                // where the next finishCutReadIn() finds jetKept true and tries the second rename
                // again.
                removeReadInFolder(built);
                *error += QCoreApplication::translate("classlist", "\n元のファイルは、そのまま残してあります。");
            } else {
                *error += QCoreApplication::translate(
                              "classlist", "\n元のファイルは「%1」にあります。名前を「%2」に戻してください。")
                              .arg(shown(keptPath), QFileInfo(storePath).fileName());
            }
            return false;
        }
    }
    removeReadInFolder(built);
    return true;
}

}  // namespace

JetStoreOffer jetStoreOffer(const QString& classFolder)
{
    const QString storePath = store::storePath(classFolder);
    if (!holdsJetDatabase(storePath))
        return {};
    ClassList list = readClassList(storePath);
    // The members are initialised from left to right, so the error text is copied before the list
    // is moved.
    if (!list.error.isEmpty())
        return {{}, list.error, std::move(list)};
    const qsizetype withPhoto = countPhotos(list, PhotoState::Found);
    QString question
        = QCoreApplication::translate("classlist",
                                      "名簿のファイル「%1」は、えらぼたの名簿ではなく、Access（Jet）の名簿です。\n"
                                      "この名簿の%2人（写真が見つかったのは%3人）を読み込んで、"
                                      "新しい名簿のファイルを作りますか？\n")
              .arg(shown(storePath))
              .arg(list.rows.size())
              .arg(withPhoto);
    if (withPhoto < list.rows.size())
        question += QCoreApplication::translate("classlist", "写真が見つからない人は、名前だけ入れます。\n");
    question += QCoreApplication::translate("classlist", "元のファイルは「%1」という名前にして、そのまま残します。")
                    .arg(QFileInfo(storePath).fileName() + QLatin1String(kKeptJetSuffix));
    return {question, {}, std::move(list)};
}

bool readInJetStore(const QString& classFolder, const ClassList& list, QString* error)
{
    const QString storePath = store::storePath(classFolder);
    const QString keptPath = storePath + QLatin1String(kKeptJetSuffix);
    const QString building = storePath + QLatin1String(kBuildingSuffix);
    const QString built = storePath + QLatin1String(kBuiltSuffix);
    // Checked again here, as the file may have changed since the offer was made.
    if (!holdsJetDatabase(storePath)) {
        *error = QCoreApplication::translate("classlist", "名簿のファイル「%1」は、Access（Jet）の名簿ではありません。")
                     .arg(shown(storePath));
        return false;
    }
    if (!list.error.isEmpty()) {
        *error = list.error;
        return false;
    }
    for (const QString& taken : {keptPath, built}) {
        // A dangling link is Missing to fileKind() but still occupies the name, hence the second
        // test.
        if (fileKind(taken) != FileKind::Missing || isSymbolicLink(taken)) {
            *error = QCoreApplication::translate("classlist",
                                                 "「%1」がすでにあるので、元のファイルをその名前で残せません。"
                                                 "名簿は読み込んでいません。")
                         .arg(shown(taken));
            return false;
        }
    }

    // The new store is made whole in a folder of its own; the Jet file keeps
    // the store's name until then.
    removeReadInFolder(building);
    QString cause;
    if (QDir().mkdir(building)) {
        if (store::createEmptyStore(store::storePath(building), &cause)) {
            store::RosterStore store(building);
            // An empty store has no earlier people to match, so the roster is committed without
            // matchPersons().
            if (store.load() && store.commit(importedRoster(list, classFolder))) {
                // Closed first, so that the store is not open while its folder changes name.
                store.close();
                // The turning point: after a cut before this rename finishCutReadIn() discards the
                // folder, after a later one it completes the swap.
                if (renamed(building, built))
                    return finishReadIn(storePath, error);
                cause = qt_error_string(errno);
            } else {
                cause = store.errorMessage();
            }
        }
    } else {
        cause = qt_error_string(errno);
    }
    // Failures that reach this line came before the Jet file was touched, so clearing the folder
    // undoes the work.
    removeReadInFolder(building);
    *error = QCoreApplication::translate("classlist", "新しい名簿のファイル「%1」を作れませんでした（%2）。")
                 .arg(shown(storePath), cause)
        + QCoreApplication::translate("classlist", "\n元のファイルは、そのまま残してあります。");
    return false;
}

void finishCutReadIn(const QString& classFolder)
{
    const QString storePath = store::storePath(classFolder);
    const QString building = storePath + QLatin1String(kBuildingSuffix);
    const QString built = storePath + QLatin1String(kBuiltSuffix);
    // Under this name the store may be half written, so it is dropped whatever it holds.
    if (fileKind(building) == FileKind::Folder) {
        removeReadInFolder(building);
        app::reportFileProblem(storePath,
                               QCoreApplication::translate("classlist",
                                                           "Access（Jet）の名簿の読み込みが途中で切れていたので、"
                                                           "取り消しました。もう一度読み込めます。"));
    }
    if (fileKind(built) != FileKind::Folder)
        return;
    QString error;
    // The condition runs finishReadIn() before a text is picked, so `error` is filled by the time
    // it is read.
    app::reportFileProblem(storePath,
                           finishReadIn(storePath, &error)
                               ? QCoreApplication::translate("classlist",
                                                             "Access（Jet）の名簿の読み込みが途中で切れていたので、"
                                                             "続きを済ませました。")
                               : error);
}

}  // namespace classlist
