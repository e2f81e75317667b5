/*
 * Keeps each class in a folder directly under classes/ and reads the disk on each request: the
 * object holds two paths, and the name of the last class is in the user settings.
 * classNameProblem() decides for the rest: names() skips the folders it refuses, and folderOf()
 * answers them with an empty string. create() and prepare() both fill the folder through
 * prepareUserFolder(). adoptFirstVersion() belongs before startClass(): with no class yet,
 * startClass() would make an empty クラス1 and the old roster would land in クラス2.
 */
#include "classfolders.h"

#include "app/gamefiles.h"
#include "app/userfolder.h"
#include "app/usersettings.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace app {

namespace {

const QString kClassesFolderName = QStringLiteral("classes");
const QString kLastUsedKey = QStringLiteral("classes/lastUsed");

// Characters FAT and exFAT refuse in file names, so that a class folder can
// be copied to a USB stick.
const QString kForbiddenCharacters = QStringLiteral("/\\:*?\"<>|");

QString storeName() { return QString::fromUtf8(app::gamefiles::kStoreFile); }

// "クラス1", "クラス2", ... in the language of the interface: the name of a
// new class only, which the teacher may change.
QString numberedClassName(int number) { return QCoreApplication::translate("app", "クラス%1").arg(number); }

}  // namespace

QString classNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QCoreApplication::translate("app", "クラスの名前を入れてください。");
    // size() counts UTF-16 units, so a rare kanji outside the basic plane uses up two of the 30.
    if (name.size() > kMaxClassNameLength)
        return QCoreApplication::translate("app", "クラスの名前は%1文字以内にしてください。").arg(kMaxClassNameLength);
    if (name.trimmed() != name)
        return QCoreApplication::translate("app", "クラスの名前の前後に空白は使えません。");
    if (name.startsWith(QLatin1Char('.')))
        return QCoreApplication::translate("app", "クラスの名前は「.」で始められません。");
    for (const QChar c : name) {
        if (kForbiddenCharacters.contains(c))
            return QCoreApplication::translate("app", "クラスの名前に %1 は使えません。").arg(kForbiddenCharacters);
        // Format characters such as a zero-width joiner are refused too: they are invisible, and
        // two names could look alike on screen yet be different folders.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            return QCoreApplication::translate("app", "クラスの名前に使えない文字があります。");
    }
    return {};
}

// The path is cleaned because folderOf() compares paths as text: a trailing slash left here would
// give "//classes", which never equals the cleaned parent, and every name would be refused.
ClassFolders::ClassFolders(const QString& userFolder, const QString& installedData)
    : m_userFolder(QDir::cleanPath(userFolder)), m_installedData(installedData)
{
}

QString ClassFolders::classesFolder() const { return m_userFolder + QLatin1Char('/') + kClassesFolderName; }

QStringList ClassFolders::names() const
{
    QStringList found;
    for (const QString& entry : QDir(classesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A folder made by hand under a name the rules refuse is not listed, so each name returned
        // here is one folderOf() accepts.
        if (classNameProblem(entry).isEmpty())
            found << entry;
    }
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    collator.setNumericMode(true);
    std::sort(found.begin(), found.end(), collator);
    return found;
}

QString ClassFolders::folderOf(const QString& name) const
{
    if (!classNameProblem(name).isEmpty())
        return {};
    const QString folder = QDir::cleanPath(classesFolder() + QLatin1Char('/') + name);
    // The name rules keep it inside; this holds even if they are loosened.
    if (QFileInfo(folder).path() != classesFolder())
        return {};
    return folder;
}

bool ClassFolders::adoptFirstVersion(QString* adopted, QString* error)
{
    adopted->clear();
    const QDir user(m_userFolder);
    // The store is the sign of unmoved contents. Without it nothing is touched, which makes the
    // call harmless at each start.
    if (!QFileInfo(user.filePath(storeName())).isFile())
        return true;

    // A move interrupted earlier left its class without a store: carry on there.
    QString name;
    // Takes the lowest number whose folder has no store, whether or not the folder exists: with a
    // store in クラス1 and a クラス2 folder lacking one, it stops at 2.
    for (int number = 1; name.isEmpty(); ++number) {
        if (!QFileInfo::exists(folderOf(numberedClassName(number)) + QLatin1Char('/') + storeName()))
            name = numberedClassName(number);
    }
    const QString target = folderOf(name);
    if (!QDir().mkpath(target)) {
        *error = QCoreApplication::translate("app", "フォルダーを作れません: %1").arg(target);
        return false;
    }
    // Everything beside the store goes with it (journal, data, photos named
    // relative to the folder); the store moves last, so that a move cut short
    // is taken up again at the next start.
    const QStringList entries = user.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        // The classes folder contains the target and cannot be moved into itself; the store waits
        // for the last step.
        if (entry == kClassesFolderName || entry == storeName())
            continue;
        const QString to = target + QLatin1Char('/') + entry;
        // exists() follows links and is false for a dangling one, hence the second test: the
        // rename should not meet an entry of that name.
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            continue;
        if (!QDir().rename(user.filePath(entry), to)) {
            *error = QCoreApplication::translate("app", "%1 を %2 に移せません。").arg(user.filePath(entry), target);
            return false;
        }
    }
    if (!QDir().rename(user.filePath(storeName()), target + QLatin1Char('/') + storeName())) {
        *error = QCoreApplication::translate("app", "名簿ファイル %1 を %2 に移せません。")
                     .arg(user.filePath(storeName()), target);
        return false;
    }
    *adopted = name;
    return true;
}

bool ClassFolders::create(const QString& name, QString* error)
{
    const QString problem = classNameProblem(name);
    if (!problem.isEmpty()) {
        *error = problem;
        return false;
    }
    const QString folder = folderOf(name);
    bool taken = QFileInfo::exists(folder) || QFileInfo(folder).isSymLink();
    // Compared without case because "5A" and "5a", two folders on Linux, would be one on a USB
    // stick.
    for (const QString& existing : names())
        taken = taken || existing.compare(name, Qt::CaseInsensitive) == 0;
    if (taken) {
        *error = QCoreApplication::translate("app", "「%1」というクラスはもうあります。").arg(name);
        return false;
    }
    // mkdir() fails when the folder already exists, where mkpath() would succeed. Past this line
    // the folder is therefore new from this call, which the removal below depends on.
    if (!QDir().mkpath(classesFolder()) || !QDir(classesFolder()).mkdir(name)) {
        *error = QCoreApplication::translate("app", "フォルダーを作れません: %1").arg(folder);
        return false;
    }
    if (!prepareUserFolder(folder, m_installedData, error)) {
        // Made in this call and holding no roster yet.
        QDir(folder).removeRecursively();
        return false;
    }
    return true;
}

bool ClassFolders::prepare(const QString& name, QString* error) const
{
    const QString folder = folderOf(name);
    // An empty path means the name itself is refused, otherwise the folder is gone; the two get
    // different messages. The folder is not made here, so a mistyped name does not become a new
    // class.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        *error = folder.isEmpty()
            ? QCoreApplication::translate("app", "クラス「%1」が見つかりません。").arg(name)
            : QCoreApplication::translate("app", "クラス「%1」のフォルダーが見つかりません（%2 を探しました）。")
                  .arg(name, QDir::toNativeSeparators(folder));
        return false;
    }
    return prepareUserFolder(folder, m_installedData, error);
}

QString ClassFolders::startClass(QString* error)
{
    const QStringList all = names();
    const QString last = lastUsed();
    // With nothing remembered `last` is empty, which names() cannot contain, so the choice falls
    // through to the first class. The choice is not stored here; that takes a call to
    // setLastUsed().
    if (all.contains(last))
        return last;
    if (!all.isEmpty())
        return all.first();
    const QString first = numberedClassName(1);
    return create(first, error) ? first : QString();
}

QString ClassFolders::lastUsed() { return userSettings().value(kLastUsedKey).toString(); }

void ClassFolders::setLastUsed(const QString& name) { userSettings().setValue(kLastUsedKey, name); }

}  // namespace app
