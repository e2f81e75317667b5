#pragma once
// CSV files as Excel in Japan opens them with a double click: UTF-8 with a
// byte-order mark (without the mark Excel takes the bytes for Shift_JIS),
// CRLF at the end of every record, and fields quoted as RFC 4180 has it: a
// field holding a comma, a double quote, a CR or an LF goes in double
// quotes, with each double quote inside doubled. Line breaks inside a field
// are kept as they are.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace roster {

// The whole file: the mark, then one record per row.
QByteArray csvBytes(const QList<QStringList>& rows);

// Writes csvBytes(rows) to `path`, replacing a file there whole or not at
// all. False, with `error` in words for the user, when it cannot.
bool writeCsvFile(const QString& path, const QList<QStringList>& rows, QString* error = nullptr);

}  // namespace roster
