/*
 * Moves rosters between class list files, the class's store and CSV records. An import turns the
 * list into RosterRows, backs up the store, then commits the rows after matchPersons() has tied
 * them to people already known. An export goes the other way, from loaded rows and rounds to
 * records with the headings first. Photo paths are made relative to the class folder on the way
 * in, and on the way out when the CSV goes into that same folder. The two command functions wrap
 * this with messages and an exit status.
 */
#include "rostertransfer.h"

#include "classlist/classlist.h"
#include "classlist/exporttarget.h"
#include "classlist/jetstore.h"
#include "photos/phototakein.h"
#include "photos/photodecoder.h"
#include "store/classlock.h"
#include "store/storebackup.h"
#include "turns/fairturns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

namespace classlist {

using store::backupStore;
using store::ClassLock;
using store::kRosterRows;
using store::lockClass;
using store::RosterRows;
using store::RosterStore;
using turns::winsOf;

namespace {

// `path` relative to `folder`, with '/', when it lies inside that folder;
// an empty string otherwise. Either may be reached through a symbolic link.
QString relativeInside(const QString& path, const QString& folder)
{
    const auto inside = [](const QString& file, const QString& dir) -> QString {
        // canonicalFilePath() gives an empty string for a file that does not exist, which must not
        // be taken for a place inside the folder.
        if (file.isEmpty() || dir.isEmpty())
            return {};
        const QString relative = QDir(dir).relativeFilePath(file);
        // For the folder "/c", "/c/photos/a.jpg" becomes "photos/a.jpg" and is inside, while
        // "/cx/a.jpg" becomes "../cx/a.jpg" and is not. The folder itself, ".", does not count as
        // inside.
        if (relative.isEmpty() || relative == u"." || relative == u".." || relative.startsWith(u"../")
            || QDir::isAbsolutePath(relative))
            return {};
        return relative;
    };
    // A relative path gets the empty answer too, so storedPhotoPath() leaves it as it was written.
    if (!QDir::isAbsolutePath(path))
        return {};
    // The paths as written are compared first, which also works for a photo that does not exist.
    // Resolving links comes second and needs both to exist.
    const QString relative = inside(QDir::cleanPath(path), QDir::cleanPath(QDir(folder).absolutePath()));
    if (!relative.isEmpty())
        return relative;
    return inside(QFileInfo(path).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
}

bool sameFolder(const QString& a, const QString& b)
{
    if (QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath()))
        return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // Without the test for empty, two different folders that do not exist would count as the same.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

QString exportedPhotoPath(const QString& stored, const QString& classFolder, const QString& csvFolder)
{
    const QString file = photoPath(stored, classFolder);
    // A relative path would be looked for beside the CSV file, so it is used just when that is the
    // class folder.
    if (!sameFolder(classFolder, csvFolder))
        return file;
    const QString relative = relativeInside(file, classFolder);
    return relative.isEmpty() ? file : relative;
}

bool commitImported(RosterStore& store, const RosterRows& rows, QString* error)
{
    // The people of the class list who are already on the roster keep their
    // rounds and turns, wherever their rows now stand.
    if (store.commit(store.matchPersons(rows)))
        return true;
    *error = store.errorMessage();
    return false;
}

// "FILE:LINE: NAME: MESSAGE", as compilers name a place in a file.
QString noteLine(const QString& file, const ClassListNote& note)
{
    return QStringLiteral("erabota: %1:%2: %3: %4").arg(file).arg(note.line).arg(note.name, note.message);
}

}  // namespace

const QStringList& exportHeadings()
{
    // The order must match the fields that exportedRoster() puts into each record.
    static const QStringList headings = {QStringLiteral("名前"), QStringLiteral("よみ"), QStringLiteral("写真"),
                                         QStringLiteral("当たった回数"), QStringLiteral("ID")};
    return headings;
}

QString storedPhotoPath(const QString& photo, const QString& classFolder)
{
    const QString relative = relativeInside(photo, classFolder);
    return relative.isEmpty() ? photo : relative;
}

RosterRows importedRoster(const ClassList& list, const QString& classFolder)
{
    RosterRows rows;
    // Stops at the shorter of the two: list rows past kRosterRows are not taken, and roster rows
    // past the list's end keep the values a new RosterRows has.
    for (int row = 0; row < kRosterRows && row < list.rows.size(); ++row) {
        const ClassListRow& person = list.rows[row];
        rows.names[row] = person.name;
        rows.readings[row] = person.reading;
        rows.pictures[row] = storedPhotoPath(person.photo, classFolder);
        rows.persons[row] = person.person;  // for matchPersons() to find
    }
    return rows;
}

bool replaceRoster(RosterStore& store, const RosterRows& rows, QString* error, QString* backupPath)
{
    // The && keeps the order: when the backup fails, nothing is committed.
    return backupStore(store.filePath(), error, backupPath) && commitImported(store, rows, error);
}

std::optional<RosterRows> replaceRosterWithSquarePhotos(RosterStore& store, const RosterRows& rows, QString* error,
                                                        QStringList* remarks)
{
    if (!backupStore(store.filePath(), error))
        return std::nullopt;
    const QString classFolder = QFileInfo(store.filePath()).absolutePath();
    const QDir folder(classFolder);
    RosterRows written = rows;
    // Kept so that the new files can be deleted if the commit fails.
    QStringList made;  // relative to the class folder
    for (int row = 0; row < kRosterRows; ++row) {
        const QString& picture = rows.pictures[row];
        const QString file = photoPath(picture, classFolder);
        // Passed over are rows without a picture, paths that are no file, and photos already
        // inside the photos folder; their rows keep the path they came with.
        if (picture.isEmpty() || !QFileInfo(file).isFile()
            || !relativeInside(file, folder.filePath(photos::kPhotosFolderName)).isEmpty())
            continue;
        const QString& name = rows.names[row];
        const QImage photo = photos::readUprightPhoto(file);
        QString why;
        // The square the reels show of the photo.
        const QRect square = picker::shownPart(photo.size(), photos::defaultCrop(photo.size()).size());
        // A photo that cannot be read leaves `why` empty, so the remark below brings its own
        // reason.
        const QString taken
            = photo.isNull() ? QString() : photos::saveTakenPhoto(photo, square, classFolder, name, &why);
        // One bad photo does not stop the import: its row keeps the original path and the loop
        // goes on.
        if (taken.isEmpty()) {
            *remarks << QCoreApplication::translate("classlist",
                                                    "%1: 写真「%2」を正方形にできないので、そのまま入れました（%3）")
                            .arg(name, QDir::toNativeSeparators(file),
                                 photo.isNull() ? QCoreApplication::translate("classlist", "写真として読めません")
                                                : why);
            continue;
        }
        // The change goes into the copy; `rows` stays as the caller gave it.
        written.pictures[row] = taken;
        made << taken;
    }
    if (commitImported(store, written, error))
        return written;
    // The commit failed, so the store does not refer to the new squares and they would be left
    // over in the folder.
    for (const QString& taken : std::as_const(made))
        QFile::remove(folder.filePath(taken));
    return std::nullopt;
}

QList<QStringList> exportedRoster(const RosterRows& rows, const QList<picker::RoundRecord>& rounds,
                                  const QString& classFolder, const QString& csvFolder)
{
    QList<QStringList> records{exportHeadings()};
    for (int row = 0; row < kRosterRows; ++row) {
        const QString& name = rows.names[row];
        const QString& picture = rows.pictures[row];
        // A row with just a reading is left out as well.
        if (name.isEmpty() && picture.isEmpty())
            continue;
        const std::int64_t person = rows.persons[row];
        // Wins are counted by the person's number, not by row or name, so they follow someone who
        // has moved to another row. A number of 0 or less leaves the ID field empty.
        records << QStringList{name, rows.readings[row], exportedPhotoPath(picture, classFolder, csvFolder),
                               QString::number(winsOf(rounds, person).times),
                               person > 0 ? QString::number(person) : QString()};
    }
    return records;
}

int importRosterFile(const QString& classFolder, const QString& file, QTextStream& out, QTextStream& err)
{
    const QString shownFile = QDir::toNativeSeparators(file);
    // Returns the exit status 1, so that a caller can report and leave in one statement.
    const auto nothingImported = [&err](const QString& storePath) {
        err << "erabota: "
            << QCoreApplication::translate("classlist", "読み込みませんでした。%1 の名簿はそのままです。")
                   .arg(QDir::toNativeSeparators(storePath))
            << Qt::endl;
        return 1;
    };
    // The game's "おわり" would write its own roster over the import.
    const ClassLock lock = lockClass(classFolder);
    // Made before the lock is looked at, because the refusal message needs its file path.
    RosterStore store(classFolder);
    if (lock.heldElsewhere) {
        err << "erabota: " << lock.message << Qt::endl
            << "erabota: " << QCoreApplication::translate("classlist", "ゲームを終えてから、もう一度実行してください。")
            << Qt::endl;
        return nothingImported(store.filePath());
    }
    // Needs the lock, and must come before load(): it may put a finished new store at the path
    // that load() opens.
    finishCutReadIn(classFolder);
    if (!store.load()) {
        err << "erabota: " << store.errorMessage() << Qt::endl;
        return 1;
    }
    // The same rows as the class book's "読み込み" takes, with the same notes.
    const ClassList list = readClassList(file);
    if (!list.error.isEmpty()) {
        // The refused rows come before the error, since they may explain why the whole file was
        // turned down.
        for (const ClassListNote& note : list.refused)
            err << noteLine(shownFile, note) << Qt::endl;
        err << "erabota: " << shownFile << ": " << list.error << Qt::endl;
        return nothingImported(store.filePath());
    }
    for (const ClassListNote& note : list.refused)
        err << noteLine(shownFile, note) << QCoreApplication::translate("classlist", "（この行は名簿に入れません）")
            << Qt::endl;
    for (const ClassListNote& note : list.warnings)
        err << noteLine(shownFile, note) << Qt::endl;

    QString error, backup;
    // The backup's path comes back in `backup` for the closing message.
    if (!replaceRoster(store, importedRoster(list, classFolder), &error, &backup)) {
        err << "erabota: " << error << Qt::endl;
        return 1;
    }
    out << "erabota: "
        << QCoreApplication::translate("classlist",
                                       "%1 の%2人を、%3 の名簿にしました。前の名簿は %4 に残してあります。")
               .arg(shownFile, QString::number(list.rows.size()), QDir::toNativeSeparators(store.filePath()),
                    QDir::toNativeSeparators(backup))
        << Qt::endl;
    return 0;
}

int exportRosterFile(const QString& classFolder, const QString& file, QTextStream& out, QTextStream& err)
{
    // Opened for reading only, and without taking the class lock.
    RosterStore store(classFolder, RosterStore::Access::ReadOnly);
    const std::optional<RosterRows> rows = store.load();
    if (!rows) {
        err << "erabota: " << store.errorMessage() << Qt::endl;
        return 1;
    }
    // The people's numbers come from the store separately; exportedRoster() needs them to count
    // wins and to fill the ID field.
    RosterRows withPersons = *rows;
    withPersons.persons = store.persons();
    // The target file's own folder decides whether photo paths are written relative or in full.
    const QList<QStringList> records
        = exportedRoster(withPersons, store.rounds(), classFolder, QFileInfo(file).absolutePath());
    // The records hold all that the file needs, so the store is closed before the writing starts.
    store.close();
    QString error;
    if (!writeExportFile(file, records, &error)) {
        err << "erabota: " << error << Qt::endl;
        return 1;
    }
    // The first record is the headings, so 31 records mean 30 people.
    const qsizetype people = records.size() - 1;
    // One text in Japanese; English says one person otherwise.
    const QString written = people == 1
        ? QCoreApplication::translate("classlist", "%2 の名簿の%1人を %3 に書き出しました。", "one person")
        : QCoreApplication::translate("classlist", "%2 の名簿の%1人を %3 に書き出しました。", "people");
    // The three values go in by number, so a translation may place them in another order.
    out << "erabota: "
        << written.arg(QString::number(people), QDir::toNativeSeparators(store.filePath()),
                       QDir::toNativeSeparators(file))
        << Qt::endl;
    return 0;
}

}  // namespace classlist
