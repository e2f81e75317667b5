/*
 * Turns rows of text into the bytes of a CSV file and writes them out. A value is guarded against
 * formulas first and quoted second, so an added apostrophe lies inside the quotes.
 * formulaUnguarded() expects a cell whose quotes are already gone.
 */
#include "csvwriter.h"

#include "app/wholefile.h"

#include <algorithm>

namespace classlist {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kRecordEnd[] = "\r\n";

// Whether `text`, after any apostrophes in front, starts as a formula would.
bool startsAsFormula(QStringView text)
{
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    return i < text.size() && kFormulaStarts.contains(text[i]);
}

QString field(const QString& value)
{
    static const QString kNeedsQuotes = QStringLiteral(",\"\r\n");
    const QString guarded = formulaGuarded(value);
    if (std::none_of(guarded.begin(), guarded.end(), [](QChar c) { return kNeedsQuotes.contains(c); }))
        return guarded;
    QString quoted = guarded;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace

QString formulaGuarded(const QString& value) { return startsAsFormula(value) ? u'\'' + value : value; }

QString formulaUnguarded(const QString& cell)
{
    // One apostrophe goes, and just in front of a formula start: ''=1 gives '=1, while 'abc stays
    // whole.
    return cell.startsWith(u'\'') && startsAsFormula(cell) ? cell.mid(1) : cell;
}

QByteArray csvBytes(const QList<QStringList>& rows)
{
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
    QString cause;
    if (app::writeWholeFile(path, csvBytes(rows), app::ExistingFile::Replace, &cause))
        return true;
    if (error)
        *error = cause;
    return false;
}

}  // namespace classlist
