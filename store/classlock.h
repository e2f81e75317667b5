#pragma once
// One writer per class. While the game has a class open, a lock file beside
// its store ("erabota2006.mdb.lock", a QLockFile holding the process id)
// tells another copy of the game, and `erabota --import-roster`, that the
// class is taken. A lock left by a program that has ended (killed, the
// computer switched off) is found stale by its process id and taken over;
// a live holder's lock never expires, however long the game runs.

#include <QLockFile>
#include <QString>
#include <memory>

namespace store {

struct ClassLock {
    std::unique_ptr<QLockFile> lock;  // held; null when not
    bool heldElsewhere = false;       // another running program holds it
    QString message;                  // why it is not held, for the teacher
};

// Takes the lock of the class in `classFolder` without waiting. A folder
// where no lock file can be made (read-only) gives no lock and no
// heldElsewhere: the store itself says what is wrong with it.
ClassLock lockClass(const QString& classFolder);

}  // namespace store
