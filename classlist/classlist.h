#pragma once
// A class list from a spreadsheet: a CSV or tab-separated file as Excel and
// other spreadsheets save it, read into the rows a roster import would
// write, the rows it cannot take and why. Nothing is written here; the
// caller shows the result for the teacher to confirm.
//
// The file: UTF-8 (with or without a byte-order mark), Shift_JIS as Windows
// writes it (CP932), or UTF-16 with a byte-order mark (Excel's "Unicode
// テキスト"), recognised by ICU's charset detector. Fields are separated by
// tabs when the first row has a tab outside quotes, else by commas; quoted
// fields may hold separators, doubled quotes and line breaks; lines end in
// CRLF, LF or CR.
//
// Columns are found by the first row when one of its cells is a known head
// (compared trimmed, ignoring letter case and half/full width):
//   name    名前 氏名 なまえ name        (or 姓 and 名, joined by U+3000)
//   reading よみ よみがな ふりがな フリガナ reading
//   photo   写真 画像 画像ファイル photo
//   person  ID  (each person's lasting number, as the game exports a roster)
// Without such a row the columns are name, reading, photo in that order.
// In a file with the head ID (the game's own export of a roster), a cell's
// apostrophe in front of "=", "+", "-", "@", a tab or a CR is dropped: the
// game adds it (csvwriter.h). In any other file an apostrophe is the
// teacher's, part of the name or the photo's path, and kept.
//
// A roster kept in a Microsoft Jet database (.mdb, jet/jetroster.h) is read
// as a list too: its rows numbered 1..41 as its columns hito1..hito41, and
// each Windows photo path looked for beside the file and in the photo
// folders given (jet/oldphoto.h); a photo not found, or found more than
// once, leaves the row without one, with a remark. A spreadsheet's photo
// path that names no file is looked for the same way when photo folders
// are given; not found once, the row keeps the path as written.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class QByteArray;

namespace classlist {

// Where a row's photo stands: the list names none, the file is there,
// several files fit the path the list gives, or none does.
enum class PhotoState { None, Found, Ambiguous, Missing };

struct ClassListRow {
    int line = 0;     // the row's number as a spreadsheet shows it, the first row being 1
    QString name;     // cleaned as a typed name
    QString reading;  // hiragana, or empty
    QString photo;    // an absolute path, or empty; a Windows drive path as written
    PhotoState photoState = PhotoState::None;
    std::int64_t person = 0;  // the lasting number the list gives; 0 for none
};

// A row refused, or a row written with a warning.
struct ClassListNote {
    int line = 0;     // as ClassListRow::line
    QString name;     // the name as the file has it
    QString message;  // for the teacher, in Japanese
};

struct ClassList {
    QList<ClassListRow> rows;       // to be written, in file order
    QList<ClassListNote> refused;   // rows that will not be written
    QList<ClassListNote> warnings;  // rows written with a remark: a photo not found, a reading left out
    // Set when the file is refused as a whole (not a readable table, no name
    // column, more rows than the roster has, no row that can be written):
    // then `rows` is empty, and `refused` may still say why each row failed.
    QString error;
};

// How many rows of `list` have their photo in `state`.
qsizetype countPhotos(const ClassList& list, PhotoState state);

// The file a photo path names, as rows get it: a drive letter or a network
// share names a place on another computer and is kept as written; anything
// else is found from `baseFolder` as the game finds its data.
QString photoPath(const QString& written, const QString& baseFolder);

// Reads the file at `path`; relative photo paths are taken from its folder,
// and photos not found there are looked for in `photoFolders` too.
ClassList readClassList(const QString& path, const QStringList& photoFolders = {});

// The same for a file's bytes; relative photo paths start at `baseFolder`.
ClassList parseClassList(const QByteArray& bytes, const QString& baseFolder, const QStringList& photoFolders = {});

// A database of Microsoft Jet 3 or 4 (Access 97 to 2003), whatever its name.
bool isJetDatabase(const QString& path);

}  // namespace classlist
