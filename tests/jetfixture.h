#pragma once
// Small Microsoft Jet databases for the tests, written from the format notes
// of mdbtools (HACKING: pages, the database definition page, the catalog,
// table definitions, data pages, usage maps, text), not by the code under
// test. Jet 4 (Access 2000-2003): 4096-byte pages, UTF-16 text, compressed
// where that is shorter, as Access stores it. Jet 3 (Access 97): 2048-byte
// pages, text in code page 932. The tables hold text columns only (short
// texts, or long texts within the record), each table's records on one data
// page, without indexes. Pages:
//   0        the database definition (its middle RC4-scrambled, as Access does)
//   1        usage maps: the pages each table owns
//   2, 3     the catalog MSysObjects: its definition, its records
//   4...     for each table in order, its definition page and, when it has
//            records, its data page
//   last     for a looping table only: the parts that name themselves

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <iconv.h>
#include <optional>
#include <utility>

namespace jetfixture {

enum class Format { Jet3, Jet4 };

struct Table {
    QString name;
    QStringList columns;
    // A value per column; a null QString() is NULL, QString("") empty text.
    QList<QStringList> records;
    // Every column a long text (memo), kept within its record; else text.
    bool longTexts = false;
    // A damaged or hostile file: each long text of the records (longTexts)
    // kept elsewhere, on a page whose part names itself as the next part;
    // the table's properties in the catalog likewise. A reader that follows
    // the parts never ends, the properties growing as it reads.
    bool loopingLongTexts = false;
    bool loopingProperties = false;
    // Each long text of the records (longTexts) kept elsewhere in a chain of
    // two parts, its first half and its second, as Access keeps a long one.
    bool longTextsInParts = false;
};

namespace detail {

struct Layout {
    int pageBytes;
    int dataRowCountOffset;    // where a data page counts its rows; their offsets follow
    int definitionTypeOffset;  // table type; the column counts and usage maps follow
    int columnEntryBytes;
    int scrambledHeaderBytes;  // RC4-scrambled bytes of page 0, from 0x18
};

inline Layout layoutOf(Format format)
{
    return format == Format::Jet4 ? Layout{4096, 12, 40, 25, 128} : Layout{2048, 8, 20, 18, 126};
}

// Column types.
constexpr quint8 kInt16 = 0x03;
constexpr quint8 kInt32 = 0x04;
constexpr quint8 kText = 0x0A;
constexpr quint8 kLongBinary = 0x0B;
constexpr quint8 kLongText = 0x0C;

struct Column {
    QString name;
    quint8 type;
    int fixedBytes;  // 0 for a variable-length column
    int maxBytes;
};

using Value = std::optional<QByteArray>;  // the stored bytes; nullopt is NULL

inline void put16(QByteArray& bytes, int at, quint32 value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8 & 0xFF);
}

inline void put32(QByteArray& bytes, int at, quint32 value)
{
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

inline void append16(QByteArray& bytes, quint32 value)
{
    bytes.append(2, '\0');
    put16(bytes, int(bytes.size()) - 2, value);
}

inline QByteArray int32Bytes(quint32 value)
{
    QByteArray bytes(4, '\0');
    put32(bytes, 0, value);
    return bytes;
}

inline QByteArray utf16(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text)
        append16(bytes, c.unicode());
    return bytes;
}

// Jet 4 text: FF FE, then one byte for each character below U+0100 and two
// for the others, 00 switching between them; where no character has a low
// byte of 00 and that is shorter than plain UTF-16LE.
inline QByteArray jet4Text(const QString& text)
{
    QByteArray packed("\xFF\xFE", 2);
    bool oneByte = true;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if ((unit & 0xFF) == 0)
            return utf16(text);
        if ((unit < 0x100) != oneByte) {
            packed += '\0';
            oneByte = !oneByte;
        }
        if (oneByte)
            packed += char(unit);
        else
            append16(packed, unit);
    }
    const QByteArray plain = utf16(text);
    return packed.size() < plain.size() ? packed : plain;
}

inline QByteArray cp932(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    QByteArray out(utf8.size() * 2 + 1, '\0');
    char* in = utf8.data();
    char* to = out.data();
    size_t inLeft = size_t(utf8.size());
    size_t outLeft = size_t(out.size());
    const iconv_t encoder = iconv_open("CP932", "UTF-8");
    const size_t converted = iconv(encoder, &in, &inLeft, &to, &outLeft);
    iconv_close(encoder);
    if (converted == size_t(-1))
        qFatal("Not in code page 932: %s", utf8.constData());
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

inline QByteArray text(Format format, const QString& value)
{
    return format == Format::Jet4 ? jet4Text(value) : cp932(value);
}

// A long text kept in its record: its length in 3 bytes, the flag 0x80, 8
// bytes for a long text kept elsewhere, then the text.
inline QByteArray longText(const QByteArray& stored)
{
    QByteArray header(12, '\0');
    put32(header, 0, quint32(stored.size()) | 0x80000000u);
    return header + stored;
}

// A record: the column count, the fixed-length columns, the variable-length
// ones, then from the end: the null mask (a bit set for each column with a
// value), the count of variable columns, their offsets from the last one
// back, preceded by the offset where they end. Jet 3 keeps counts and
// offsets in one byte (records of 256 bytes and more need a jump table,
// which this does not write), Jet 4 in two.
inline QByteArray record(Format format, const QList<Column>& columns, const QList<Value>& values)
{
    const bool jet4 = format == Format::Jet4;
    const auto appendCount = [&](QByteArray& bytes, int value) {
        if (jet4)
            append16(bytes, quint32(value));
        else
            bytes += char(value);
    };
    QByteArray row;
    appendCount(row, int(columns.size()));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].fixedBytes > 0)
            row += values[i] ? *values[i] : QByteArray(columns[i].fixedBytes, '\0');
    }
    QList<int> starts;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].fixedBytes == 0) {
            starts << int(row.size());
            if (values[i])
                row += *values[i];
        }
    }
    appendCount(row, int(row.size()));
    for (qsizetype i = starts.size() - 1; i >= 0; --i)
        appendCount(row, starts[i]);
    appendCount(row, int(starts.size()));
    QByteArray nullMask((columns.size() + 7) / 8, '\0');
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (values[i])
            nullMask[i / 8] = char(nullMask[i / 8] | 1 << i % 8);
    }
    row += nullMask;
    if (!jet4 && row.size() > 255)
        qFatal("A Jet 3 record of %lld bytes needs a jump table", qlonglong(row.size()));
    return row;
}

inline QByteArray dataPage(Format format, quint32 owner, const QList<QByteArray>& rows)
{
    const Layout layout = layoutOf(format);
    QByteArray page(layout.pageBytes, '\0');
    page[0] = 0x01;
    page[1] = 0x01;
    put32(page, 4, owner);
    put16(page, layout.dataRowCountOffset, quint32(rows.size()));
    int start = layout.pageBytes;  // records fill the page from its end
    for (qsizetype i = 0; i < rows.size(); ++i) {
        start -= int(rows[i].size());
        if (start < 0)
            qFatal("The records do not fit one page");
        put16(page, layout.dataRowCountOffset + 2 + int(i) * 2, quint32(start));
        page.replace(start, rows[i].size(), rows[i]);
    }
    const int headerEnd = layout.dataRowCountOffset + 2 + int(rows.size()) * 2;
    if (start < headerEnd)
        qFatal("The records do not fit one page");
    put16(page, 2, quint32(start - headerEnd));  // free space
    return page;
}

// `usedMap` and `freeMap` point at usage map records: page << 8 | record.
inline QByteArray definitionPage(Format format, bool systemTable, int records, const QList<Column>& columns,
                                 quint32 usedMap, quint32 freeMap)
{
    const bool jet4 = format == Format::Jet4;
    const Layout layout = layoutOf(format);
    QByteArray page(layout.pageBytes, '\0');
    page[0] = 0x02;
    page[1] = 0x01;
    if (!jet4) {
        page[2] = 'V';
        page[3] = 'C';
    }
    put32(page, jet4 ? 16 : 12, quint32(records));
    const int at = layout.definitionTypeOffset;
    page[at] = char(systemTable ? 0x53 : 0x4E);
    int variableColumns = 0;
    for (const Column& column : columns)
        variableColumns += column.fixedBytes == 0 ? 1 : 0;
    put16(page, at + 1, quint32(columns.size()));  // most columns a record has
    put16(page, at + 3, quint32(variableColumns));
    put16(page, at + 5, quint32(columns.size()));
    // at + 7, at + 11: logical and real indexes, none
    put32(page, at + 15, usedMap);
    put32(page, at + 19, freeMap);

    QByteArray entries;
    QByteArray names;
    int fixedOffset = 0;
    int variableIndex = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        const bool fixed = column.fixedBytes > 0;
        const bool isText = column.type == kText;
        QByteArray entry(layout.columnEntryBytes, '\0');
        entry[0] = char(column.type);
        const quint8 flags = fixed ? 0x03 : 0x02;  // fixed length; may be NULL
        const quint32 size = quint32(fixed ? column.fixedBytes : column.maxBytes);
        if (jet4) {
            put16(entry, 5, quint32(i));
            put16(entry, 7, quint32(fixed ? 0 : variableIndex));
            put16(entry, 9, quint32(i));
            if (isText) {
                put16(entry, 11, 0x0409);  // sort order: General
                entry[16] = 0x01;          // compressed text
            }
            entry[15] = char(flags);
            put16(entry, 21, quint32(fixed ? fixedOffset : 0));
            put16(entry, 23, size);
            const QByteArray name = utf16(column.name);
            append16(names, quint32(name.size()));
            names += name;
        } else {
            put16(entry, 1, quint32(i));
            put16(entry, 3, quint32(fixed ? 0 : variableIndex));
            put16(entry, 5, quint32(i));
            if (isText) {
                put16(entry, 7, 0x0409);
                put16(entry, 9, 932);  // code page
            }
            entry[13] = char(flags);
            put16(entry, 14, quint32(fixed ? fixedOffset : 0));
            put16(entry, 16, size);
            const QByteArray name = cp932(column.name);
            names += char(name.size());
            names += name;
        }
        entries += entry;
        fixedOffset += column.fixedBytes;
        variableIndex += fixed ? 0 : 1;
    }
    const QByteArray definition = entries + names + QByteArray("\xFF\xFF", 2);
    const int columnsAt = at + 23;
    const int end = columnsAt + int(definition.size());
    if (end > layout.pageBytes)
        qFatal("The table definition does not fit one page");
    page.replace(columnsAt, definition.size(), definition);
    put32(page, 8, quint32(end - 8));  // length of the definition
    if (jet4)
        put16(page, 2, quint32(layout.pageBytes - end - 8));  // free space, less 8
    return page;
}

// A usage map of type 0: a bit for each page from page 0 on.
inline QByteArray usageMap(const QList<int>& pages)
{
    QByteArray map(1 + 4 + 8, '\0');
    for (const int page : pages) {
        if (page >= 64)
            qFatal("Usage maps here cover 64 pages");
        map[5 + page / 8] = char(map[5 + page / 8] | 1 << page % 8);
    }
    return map;
}

inline void scramble(QByteArray& bytes, int from, int length)
{
    const unsigned char key[] = {0xC7, 0xDA, 0x39, 0x6B};
    unsigned char state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + key[i % 4]) & 0xFF;
        std::swap(state[i], state[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + state[i]) & 0xFF;
        std::swap(state[i], state[j]);
        bytes[from + n] = char(static_cast<unsigned char>(bytes[from + n]) ^ state[(state[i] + state[j]) & 0xFF]);
    }
}

inline QByteArray databaseDefinitionPage(Format format)
{
    const bool jet4 = format == Format::Jet4;
    const Layout layout = layoutOf(format);
    QByteArray page(layout.pageBytes, '\0');
    page[1] = 0x01;
    page.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
    put32(page, 0x14, jet4 ? 1 : 0);  // version
    if (!jet4) {
        put16(page, 0x3A, 0x0411);  // sort order: Japanese
        put16(page, 0x3C, 932);     // code page
    } else {
        put16(page, 0x6E, 0x0411);
    }
    // 0x3E: database key 0, so the other pages are not scrambled.
    scramble(page, 0x18, layout.scrambledHeaderBytes);
    return page;
}

}  // namespace detail

inline QByteArray jetFile(Format format, const QList<Table>& tables)
{
    using namespace detail;
    constexpr int kMapsPage = 1;
    constexpr int kCatalogPage = 2;
    const auto mapRecord
        = [](int table, bool freeSpace) { return quint32(kMapsPage << 8 | (2 * table + (freeSpace ? 1 : 0))); };
    const int nameBytes = format == Format::Jet4 ? 510 : 255;

    // Each table's definition page, then its data page unless it has no record.
    QList<int> definitionPages;
    QList<QList<int>> dataPages;
    for (int page = kCatalogPage + 2; const Table& table : tables) {
        definitionPages << page++;
        dataPages << (table.records.isEmpty() ? QList<int>{} : QList<int>{page++});
    }

    // The page of looping parts, after all others: record 0 holds no text
    // but the pointer to itself, record 1 names itself before its bytes.
    // The page of the parts of long texts kept in chains comes first.
    const bool inParts
        = std::any_of(tables.begin(), tables.end(), [](const Table& table) { return table.longTextsInParts; });
    const int partsPage = [&] {
        int page = kCatalogPage + 2;
        for (const QList<int>& pages : dataPages)
            page += 1 + int(pages.size());
        return page;
    }();
    const int loopPage = partsPage + (inParts ? 1 : 0);
    QList<QByteArray> parts;  // each the next part's page << 8 | row, then bytes; 0 for none
    const auto keptInParts = [&](const QByteArray& bytes) {
        const int first = int(parts.size());
        const qsizetype half = bytes.size() / 2;
        parts << int32Bytes(quint32(partsPage << 8 | (first + 1))) + bytes.left(half)
              << int32Bytes(0) + bytes.mid(half);
        QByteArray header(12, '\0');
        put32(header, 0, quint32(bytes.size()));  // no flag: kept on pages of its own, in parts
        put32(header, 4, quint32(partsPage << 8 | first));
        return header;
    };
    const auto keptOnLoop = [loopPage](quint32 length, int part) {
        QByteArray header(12, '\0');
        put32(header, 0, length);  // no flag: kept on pages of its own, in parts
        put32(header, 4, quint32(loopPage << 8 | part));
        return header;
    };
    constexpr int kLoopingPropertyBytes = 1000;

    QList<QByteArray> maps{usageMap({kCatalogPage + 1}), usageMap({kCatalogPage + 1})};
    for (const QList<int>& pages : dataPages)
        maps << usageMap(pages) << usageMap(pages);

    const QList<Column> catalogColumns{
        {QStringLiteral("Id"), kInt32, 4, 4},          {QStringLiteral("ParentId"), kInt32, 4, 4},
        {QStringLiteral("Name"), kText, 0, nameBytes}, {QStringLiteral("Type"), kInt16, 2, 2},
        {QStringLiteral("Flags"), kInt32, 4, 4},       {QStringLiteral("LvProp"), kLongBinary, 0, 0}};
    const auto catalogRecord = [&](int page, const QString& name, quint32 flags, bool loopingProperties) {
        const QByteArray tableType("\x01\x00", 2);
        const Value properties = loopingProperties ? Value(keptOnLoop(kLoopingPropertyBytes, 1)) : Value(std::nullopt);
        return record(
            format, catalogColumns,
            {int32Bytes(quint32(page)), int32Bytes(0), text(format, name), tableType, int32Bytes(flags), properties});
    };
    QList<QByteArray> catalog{catalogRecord(kCatalogPage, QStringLiteral("MSysObjects"), 0x80000002, false)};
    for (qsizetype i = 0; i < tables.size(); ++i)
        catalog << catalogRecord(definitionPages[i], tables[i].name, 0, tables[i].loopingProperties);

    QByteArray file = databaseDefinitionPage(format) + dataPage(format, 0, maps)
        + definitionPage(format, true, int(catalog.size()), catalogColumns, mapRecord(0, false), mapRecord(0, true))
        + dataPage(format, kCatalogPage, catalog);
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const Table& table = tables[i];
        QList<Column> columns;
        for (const QString& name : table.columns)
            columns.append({name, table.longTexts ? kLongText : kText, 0, table.longTexts ? 0 : nameBytes});
        QList<QByteArray> rows;
        for (const QStringList& values : table.records) {
            QList<Value> stored;
            for (const QString& value : values) {
                if (value.isNull())
                    stored << Value();
                else if (table.longTexts && table.loopingLongTexts)
                    stored << keptOnLoop(quint32(text(format, value).size()), 0);
                else if (table.longTexts && table.longTextsInParts)
                    stored << keptInParts(text(format, value));
                else
                    stored << (table.longTexts ? longText(text(format, value)) : text(format, value));
            }
            rows << record(format, columns, stored);
        }
        const int mapsOfTable = int(i) + 1;  // the catalog's maps come first
        file += definitionPage(format, false, int(rows.size()), columns, mapRecord(mapsOfTable, false),
                               mapRecord(mapsOfTable, true));
        if (!rows.isEmpty())
            file += dataPage(format, quint32(definitionPages[i]), rows);
    }
    if (inParts)
        file += dataPage(format, 0, parts);
    if (std::any_of(tables.begin(), tables.end(),
                    [](const Table& table) { return table.loopingLongTexts || table.loopingProperties; }))
        file += dataPage(format, 0,
                         {int32Bytes(quint32(loopPage << 8)),
                          int32Bytes(quint32(loopPage << 8 | 1)) + QByteArray(kLoopingPropertyBytes, 'P')});
    return file;
}

// The roster's tables as the Windows PC kept them: the names table with
// columns hito1..hito41, the pictures table with gazo1..gazo41.
const QString kNamesTable = QStringLiteral("所属テーブル");
const QString kPicturesTable = QStringLiteral("gazo");

// "prefix1".."prefixN".
inline QStringList rosterColumns(const QString& prefix, int count = 41)
{
    QStringList columns;
    for (int k = 1; k <= count; ++k)
        columns << prefix + QString::number(k);
    return columns;
}

// A roster file: one record of 41 `names` and one of 41 `photos`, as texts
// or long texts (kept in their records, or in chains of parts).
inline QByteArray rosterFile(Format format, const QStringList& names, const QStringList& photos, bool longTexts = false,
                             bool inParts = false)
{
    return jetFile(
        format,
        {{kNamesTable, rosterColumns(QStringLiteral("hito")), {names}, longTexts, false, false, inParts},
         {kPicturesTable, rosterColumns(QStringLiteral("gazo")), {photos}, longTexts, false, false, inParts}});
}

}  // namespace jetfixture
