#pragma once
// The roster to and from a spreadsheet, without windows: the class book's
// "読み込み" and `erabota --import-roster FILE` / `--export-roster FILE`
// share it.
//
// An import replaces the whole roster: the class list's rows first, in the
// file's order, then empty rows up to 41; names, photos and readings are
// written in one transaction, after a backup of the store. The rounds
// played and the class's settings stay as they are.
//
// Photo paths: a class folder holds its photos under paths relative to it
// ("photos/山田.jpg"), so that it can be copied to another computer whole.
// An import keeps a photo inside the class folder that way. An export into
// the class folder writes such photos relative to it, as the import reads
// them; an export anywhere else writes every photo's full path, which is
// right wherever the file is read.

#include "round/roundrecord.h"
#include "store/rosterstore.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

namespace classlist {

struct ClassList;

// The heads of an exported roster: 名前, よみ, 写真, 当たった回数, ID (each
// person's lasting number, by which an import of the file knows them).
const QStringList& exportHeadings();

// The roster `list` makes for the class in `classFolder`, with the lasting
// numbers the list gives as the rows' persons, which matchPersons() reads.
store::RosterRows importedRoster(const ClassList& list, const QString& classFolder);

// `photo` (a path as a class list gives it) as the class's store keeps it.
QString storedPhotoPath(const QString& photo, const QString& classFolder);

// Backs up the store of `store`, which is loaded, then writes `rows` as its
// whole roster. False, with `error` for the teacher, when either fails; the
// store is then as it was.
bool replaceRoster(store::RosterStore& store, const store::RosterRows& rows, QString* error,
                   QString* backupPath = nullptr);

// replaceRoster, with each photo of `rows` that is a file taken in after
// the backup as the game's own square photo (phototakein.h): the photo
// turned upright, its largest square (centred across and, of a tall photo,
// from its upper part, as the reels show it) saved as a 1024 x 1024 JPEG
// in the class folder's photos/, which the row then keeps. A photo already
// there is kept as it is; one that cannot be read or saved keeps its path,
// with a line in `remarks` for the teacher. Returns the rows written; on
// failure nothing, with `error`, and the squares made are deleted again.
std::optional<store::RosterRows> replaceRosterWithSquarePhotos(store::RosterStore& store, const store::RosterRows& rows,
                                                               QString* error, QStringList* remarks);

// The export's records, heads first: one per row with a name or a photo,
// in roster order, with the times that person has won among `rounds`. The
// CSV file goes to `csvFolder`; stored photo paths start at `classFolder`.
QList<QStringList> exportedRoster(const store::RosterRows& rows, const QList<picker::RoundRecord>& rounds,
                                  const QString& classFolder, const QString& csvFolder);

// `erabota --import-roster FILE` for the store in `classFolder`: the file
// is read as the class book reads it, and the same rows replace the roster;
// the rows left out and the rows' remarks are listed on `err`. A refused
// file, or a class the game has open (classlock.h), writes nothing. Returns
// the exit status: 0 when the roster was replaced, 1 (with the reason on
// `err`) when the store was left as it was. The messages are Japanese, as
// the game's windows.
int importRosterFile(const QString& classFolder, const QString& file, QTextStream& out, QTextStream& err);

// `erabota --export-roster FILE`: the roster of the store in `classFolder`
// as a CSV file for Excel. Returns 0, or 1 with the reason on `err`.
int exportRosterFile(const QString& classFolder, const QString& file, QTextStream& out, QTextStream& err);

}  // namespace classlist
