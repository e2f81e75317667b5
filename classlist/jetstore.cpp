#include "jetstore.h"

#include "classlist/classlist.h"
#include "classlist/filekind.h"
#include "classlist/rostertransfer.h"
#include "store/rosterstore.h"
#include "store/storeschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace classlist {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A regular file, not a folder or a pipe that a look at its first bytes
// would read or wait on.
bool holdsJetDatabase(const QString& storePath)
{
    return fileKind(storePath) == FileKind::Regular && isJetDatabase(storePath);
}

}  // namespace

JetStoreOffer jetStoreOffer(const QString& classFolder)
{
    const QString storePath = store::storePath(classFolder);
    if (!holdsJetDatabase(storePath))
        return {};
    ClassList list = readClassList(storePath);
    if (!list.error.isEmpty())
        return {{}, list.error, std::move(list)};
    const qsizetype withPhoto = countPhotos(list, PhotoState::Found);
    QString question = QCoreApplication::translate("classlist",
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
    if (!holdsJetDatabase(storePath)) {
        *error = QCoreApplication::translate("classlist", "名簿のファイル「%1」は、Access（Jet）の名簿ではありません。").arg(shown(storePath));
        return false;
    }
    if (!list.error.isEmpty()) {
        *error = list.error;
        return false;
    }
    if (fileKind(keptPath) != FileKind::Missing || isSymbolicLink(keptPath)) {
        *error = QCoreApplication::translate("classlist", "「%1」がすでにあるので、元のファイルをその名前で残せません。"
                                                          "名簿は読み込んでいません。")
                     .arg(shown(keptPath));
        return false;
    }
    QFile jet(storePath);
    if (!jet.rename(keptPath)) {
        *error = QCoreApplication::translate("classlist", "名簿のファイル「%1」の名前を「%2」に変えられません（%3）。名簿は読み込んでいません。")
                     .arg(shown(storePath), QFileInfo(keptPath).fileName(), jet.errorString());
        return false;
    }

    QString cause;
    if (store::createEmptyStore(storePath, &cause)) {
        store::RosterStore store(classFolder);
        if (store.load() && store.commit(importedRoster(list, classFolder)))
            return true;
        cause = store.errorMessage();
        store.close();
        QFile::remove(storePath);
    }
    *error = QCoreApplication::translate("classlist", "新しい名簿のファイル「%1」を作れませんでした（%2）。").arg(shown(storePath), cause);
    if (QFile::rename(keptPath, storePath))
        *error += QCoreApplication::translate("classlist", "\n元のファイルは、名前を戻して、そのまま残してあります。");
    else
        *error += QCoreApplication::translate("classlist", "\n元のファイルは「%1」にあります。名前を「%2」に戻してください。")
                      .arg(shown(keptPath), QFileInfo(storePath).fileName());
    return false;
}

}  // namespace classlist
