#pragma once
// CSV files as Excel in Japan opens them with a double click: UTF-8 with a
// byte-order mark (without the mark Excel takes the bytes for Shift_JIS),
// CRLF at the end of every record, and fields quoted as RFC 4180 has it: a
// field holding a comma, a double quote, a CR or an LF goes in double
// quotes, with each double quote inside doubled. Line breaks inside a field
// are kept as they are.
//
// A field that a spreadsheet would run as a formula (one beginning with "=",
// "+", "-", "@", a tab or a CR, as OWASP lists them) gets an apostrophe in
// front, so that a photo path like "=HYPERLINK(...)" reaches Excel as text;
// the class-list reader takes that apostrophe off again in the game's export
// of a roster (known by its column ID), and nowhere else. Apostrophes already
// in front of such a field get one more, so every field reads back as written.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace classlist {

// `value` as a cell of a CSV file the game writes, and as the class-list
// reader gets it back from such a cell.
QString formulaGuarded(const QString& value);
QString formulaUnguarded(const QString& cell);

// The whole file: the mark, then one record per row.
QByteArray csvBytes(const QList<QStringList>& rows);

// Writes csvBytes(rows) to `path`, replacing a file there whole or not at
// all. False, with `error` in words for the user, when it cannot.
bool writeCsvFile(const QString& path, const QList<QStringList>& rows, QString* error = nullptr);

}  // namespace classlist
