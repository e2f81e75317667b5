#include "classlock.h"

#include "store/storeschema.h"

#include <QCoreApplication>
#include <QDir>

namespace store {

ClassLock lockClass(const QString& classFolder)
{
    const QString path =
        storePath(classFolder) + QStringLiteral(".lock");
    auto lock = std::make_unique<QLockFile>(path);
    // Stale only when its process is gone, never by age.
    lock->setStaleLockTime(0);
    ClassLock result;
    if (lock->tryLock(0)) {
        result.lock = std::move(lock);
        return result;
    }
    result.heldElsewhere = lock->error() == QLockFile::LockFailedError;
    if (result.heldElsewhere) {
        qint64 pid = 0;
        QString host, application;
        lock->getLockInfo(&pid, &host, &application);
        result.message = QCoreApplication::translate("store", "このクラス（%1）は、ほかのえらぼた（プロセス %2）で開かれています。\n"
                                                              "そのえらぼたが動いていないのにこう出るときは、"
                                                              "ファイル「%3」を消してください。")
                             .arg(QDir::toNativeSeparators(QDir(classFolder).absolutePath()))
                             .arg(pid)
                             .arg(QDir::toNativeSeparators(path));
    }
    return result;
}

}  // namespace store
