#pragma once
// One writer per class. While the game has a class open, a lock file beside
// its store ("erabota2006.mdb.lock", a QLockFile holding the process id and
// the computer's name) tells another copy of the game, and
// `erabota --import-roster`, that the class is taken. A lock left by a
// program that has ended on this computer (killed, the computer switched
// off) is found stale by its process id and taken over; a live holder's
// lock never expires, however long the game runs.
//
// What is no lock the game wrote (an empty file, as a power cut between its
// making and its writing leaves; one that cannot be read or is not of the
// lock's form, unless it is a second or two old and may be another copy's
// being written; a folder, a link, a named pipe or a device; a file larger
// than any lock) is stale too, and replaced with a line on standard error.
// Its type and size are looked at before it is opened: a named pipe or a
// huge file is never read. A lock from another computer (a class folder on
// a USB stick or a shared drive) cannot be checked from here: the teacher
// is told so and may take it over.
//
// A held lock is released when its holder goes and also when the program
// ends through app::endProgram(), which runs no destructor.

#include <QLockFile>
#include <QString>
#include <memory>

namespace store {

// A lock this program holds.
class HeldClassLock {
public:
    explicit HeldClassLock(std::unique_ptr<QLockFile> lock);
    ~HeldClassLock();
    HeldClassLock(const HeldClassLock&) = delete;
    HeldClassLock& operator=(const HeldClassLock&) = delete;

    // Every lock held now is released (the program is ending).
    static void releaseAll();

private:
    std::unique_ptr<QLockFile> m_lock;
};

struct ClassLock {
    std::unique_ptr<HeldClassLock> lock;  // held; null when not
    bool heldElsewhere = false;           // another copy of the game holds it
    bool otherComputer = false;           // that copy is on another computer (named in the lock)
    QString message;                      // why it is not held, for the teacher
};

// Takes the lock of the class in `classFolder` without waiting. A folder
// where no lock file can be made (read-only) gives no lock and no
// heldElsewhere: the store itself says what is wrong with it.
ClassLock lockClass(const QString& classFolder);

// Takes the lock another computer left, as the teacher asked: the lock
// named the same computer still, it is replaced; else as lockClass().
ClassLock takeOverClass(const QString& classFolder);

}  // namespace store
