#pragma once
// Several classes on one computer: started from the menu, the game keeps one
// folder per class in the user's data folder, classes/<name>/, each a complete
// working folder (roster store, data folder "hito", taken-in photos) that can
// be copied to another computer as it is. The class used last is remembered
// per user and opens next time.

#include <QString>
#include <QStringList>

namespace app {

// Longest class name, in characters; a name is also a folder name.
constexpr int kMaxClassNameLength = 30;

// Why `name` cannot name a class (a Japanese sentence for the user), or an
// empty string when it can. Refused: empty, too long, leading or trailing
// spaces, a leading ".", control characters, and the characters that are not
// allowed in file names on a USB stick (/ \ : * ? " < > |).
QString classNameProblem(const QString& name);

class ClassFolders {
public:
    // `userFolder` holds the classes; `installedData` is where a new class's
    // data files and empty store come from.
    ClassFolders(const QString& userFolder, const QString& installedData);

    QString userFolder() const { return m_userFolder; }
    QString classesFolder() const;

    // The classes, in the order a person counts them ("2組" before "10組").
    QStringList names() const;

    // The class's folder, or an empty string when `name` is not a valid
    // class name; never a folder outside classesFolder().
    QString folderOf(const QString& name) const;

    // A user folder from before classes holds a roster store of its own: its
    // contents move into a first class ("クラス1", or the next free
    // "クラスN"), renamed, never rewritten. Returns true when there was
    // nothing to move or all of it moved, with the new class's name in
    // `adopted` when there was one.
    bool adoptFirstVersion(QString* adopted, QString* error);

    // Makes a new class from the installed data: data files and an empty
    // store. Refuses an invalid name or one already used (in any case).
    bool create(const QString& name, QString* error);

    // Refreshes an existing class's data files from the installed data, as
    // each start does for the class it opens. Its store is left as it is.
    bool prepare(const QString& name, QString* error) const;

    // The class to open when none is asked for: the class used last while it
    // is still there, else the first one, else a new "クラス1". Empty,
    // with `error`, when there is none and none can be made.
    QString startClass(QString* error);

    // The class opened last (from the user's settings), or an empty string.
    static QString lastUsed();
    static void setLastUsed(const QString& name);

private:
    QString m_userFolder;
    QString m_installedData;
};

}  // namespace app
