/*
 * Builds the whole CSV file in memory, quoting values where needed, and then saves the finished
 * bytes in one write.
 */
#include "csvwriter.h"

#include <QSaveFile>

#include <algorithm>

namespace roster {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kRecordEnd[] = "\r\n";

QString field(const QString& value)
{
    static const QString kNeedsQuotes = QStringLiteral(",\"\r\n");
    if (std::none_of(value.begin(), value.end(), [](QChar c) { return kNeedsQuotes.contains(c); }))
        return value;
    QString quoted = value;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace

QByteArray csvBytes(const QList<QStringList>& rows)
{
    // With no rows the result is just the mark's three bytes.
    QByteArray bytes(kByteOrderMark);
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& value : row)
            fields << field(value);
        bytes += fields.join(u',').toUtf8();
        bytes += kRecordEnd;
    }
    return bytes;
}

bool writeCsvFile(const QString& path, const QList<QStringList>& rows, QString* error)
{
    QSaveFile file(path);
    const QByteArray bytes = csvBytes(rows);
    // Only commit() replaces the file at `path`; a failed open or a short write ends the chain
    // before it.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

}  // namespace roster
