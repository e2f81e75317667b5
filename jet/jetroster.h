#pragma once
// Reads the class roster out of a Microsoft Jet database (.mdb) that a
// teacher brings from a Windows PC: Access 2000-2003 files (Jet 4) and
// Access 97 files (Jet 3, text in the file's code page, CP932 for Japanese
// ones). The roster is the first record of the names table 所属テーブル
// (columns hito1..hito41) and of the pictures table gazo (gazo1..gazo41):
// 41 rows of a name and a photo path as the Windows PC wrote it. The file is
// opened read-only and never changed. A file that cannot be taken (no regular
// file, not a Jet database, damaged or cut short, without the two tables)
// gives a message in Japanese that names the file and says what is wrong.
// libmdb, which trusts the file's pointers, reads in a program of its own
// (erabota-jetread), given a few seconds and a bounded memory: a file that
// has it loop or eat memory is refused as damaged, and the caller waits no
// longer than that. A program started afresh, not a copy of the caller: a
// copy of a program with threads may find a lock held for ever that another
// thread held at the copy's moment (the allocator's, the translations'). The
// chains of parts of the roster's long texts are followed here, not by
// libmdb: a part met twice refuses the file as damaged at once. The catalog
// is read without its entries' properties, whose chains the roster does
// not need.

#include "store/storeschema.h"

#include <QList>
#include <QString>

namespace jet {

// Rows of the roster, one column of each table per row.
constexpr int kRosterRows = store::kRosterRows;

struct RosterRow {
    QString name;
    // As stored, e.g. "C:\Documents and Settings\sensei\写真\tanaka.jpg";
    // findOldPhoto() looks for it on this computer.
    QString photoPath;
    // Part of the name or the photo path could not be decoded and shows as
    // U+FFFD, or "?" in a Jet 3 file: the teacher should look at this row.
    bool needsLook = false;
};

struct RosterReading {
    QList<RosterRow> rows;  // kRosterRows rows, or none when refused
    QString error;          // why the file was refused; empty when read
};

RosterReading readRoster(const QString& path);

// erabota-jetread's own part: reads `path` with libmdb, its memory bounded,
// and writes the reading to the file descriptor `out` for readRoster().
// Returns the program's exit status.
int readForCaller(const QString& path, int out);

}  // namespace jet
