#include "classlist.h"

#include "app/datapath.h"
#include "jet/jetroster.h"
#include "jet/oldphoto.h"
#include "classlist/csvwriter.h"
#include "classlist/filekind.h"
#include "store/namecleaner.h"
#include "store/reading.h"
#include "store/storeschema.h"

#include <QCoreApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

namespace classlist {

using store::badReadingMessage;
using store::CleanedName;
using store::cleanName;
using store::kMaxNameCharacters;
using store::kRosterRows;
using store::normaliseReading;

namespace {

// A full class list with long photo paths is under 20 KB; anything far
// larger is not one, and is not read into memory whole.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// ICU's confidence when a byte-order mark names the encoding.
constexpr int32_t kCertainConfidence = 100;

// ICU's confidence in a multi-byte encoding that the text merely fits,
// without characters that point to it: short Shift_JIS tables get no more.
constexpr int32_t kFitsOnlyConfidence = 10;

const char kEmptyFile[] = QT_TRANSLATE_NOOP("classlist", "ファイルが空です。");
const char kNotText[] = QT_TRANSLATE_NOOP(
    "classlist", "表のテキストファイルではありません。表計算ソフトで「CSV」形式で保存したファイルを選んでください。");
const char kUnknownEncoding[] = QT_TRANSLATE_NOOP(
    "classlist", "文字コードがわかりません。UTF-8 か Shift_JIS で保存したファイルを選んでください。");
const char kNoNameColumn[]
    = QT_TRANSLATE_NOOP("classlist", "見出しの行に「名前」（または「姓」と「名」）の列がありません。");
const char kNothingToWrite[] = QT_TRANSLATE_NOOP("classlist", "名簿に入れられる行がありません。");

// One of the messages above, in the interface's language.
QString translated(const char* message) { return QCoreApplication::translate("classlist", message); }

ClassList refusedFile(const QString& error)
{
    ClassList list;
    list.error = error;
    return list;
}

// `bytes` in the encoding ICU calls `converterName`, refusing any byte
// sequence that encoding does not define; without a leading byte-order mark.
std::optional<QString> convert(const char* converterName, const QByteArray& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(converterName, &status), ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Each byte gives at most one UTF-16 unit in the encodings read here.
    QString text(bytes.size() + 1, Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                                         bytes.constData(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(length);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The converter for an encoding ICU's detector named, when it is one that
// spreadsheets save tables in; nullptr otherwise.
const char* converterFor(const char* detected, int32_t confidence)
{
    const QByteArray name(detected);
    if (name == "UTF-8")
        return "UTF-8";
    // Japanese Windows writes its own Shift_JIS: 髙 and ① exist, 0x5C is a
    // backslash and 0x8160 is U+FF5E, as Excel means them.
    if (name == "Shift_JIS")
        return "windows-31j";
    // Without its byte-order mark, UTF-16 is only a guess of the detector.
    if ((name == "UTF-16LE" || name == "UTF-16BE") && confidence >= kCertainConfidence)
        return detected;
    return nullptr;
}

// East Asian encodings no spreadsheet here saves in. Their text often fits
// Shift_JIS byte for byte (EUC-JP kanji read as half-width katakana), so
// when the detector has evidence for one of them, the file is not read.
bool isOtherEastAsian(const char* detected)
{
    static const QByteArrayList others
        = {"EUC-JP", "EUC-KR", "GB18030", "Big5", "ISO-2022-JP", "ISO-2022-KR", "ISO-2022-CN"};
    return others.contains(QByteArray(detected));
}

// The text of `bytes`, in the first encoding by ICU's ranking that is read
// here and decodes every byte; `shiftJis` tells whether that was Shift_JIS.
std::optional<QString> decode(const QByteArray& bytes, bool* shiftJis)
{
    *shiftJis = false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return convert("UTF-8", bytes);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), ucsdet_close);
    ucsdet_setText(detector.get(), bytes.constData(), int32_t(bytes.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    for (int32_t i = 0; i < count; ++i) {
        UErrorCode matchStatus = U_ZERO_ERROR;
        const char* name = ucsdet_getName(matches[i], &matchStatus);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &matchStatus);
        if (U_FAILURE(matchStatus))
            continue;
        const char* converterName = converterFor(name, confidence);
        if (!converterName) {
            if (isOtherEastAsian(name) && confidence > kFitsOnlyConfidence)
                return std::nullopt;
            continue;
        }
        if (std::optional<QString> text = convert(converterName, bytes)) {
            *shiftJis = qstrcmp(converterName, "windows-31j") == 0;
            return text;
        }
    }
    return std::nullopt;
}

// Control characters a spreadsheet's text never holds outside tab and line
// ends (vertical tab and form feed stand for line breaks in some exports,
// 0x1A ends old DOS files): a picture or a workbook decoded as text.
bool looksBinary(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\v' && u != u'\f' && u != u'\r' && u != 0x1A)
            return true;
    }
    return false;
}

struct Record {
    int line = 0;
    QStringList cells;

    bool isBlank() const
    {
        for (const QString& cell : cells) {
            if (!cell.trimmed().isEmpty())
                return false;
        }
        return true;
    }
};

// Tab when the first line that holds anything has a tab outside quotes.
QChar separatorOf(const QString& text)
{
    bool quoted = false;
    bool started = false;
    for (const QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;  // a doubled quote turns it twice
        } else if (!quoted && (c == u'\r' || c == u'\n')) {
            if (started)
                break;
        } else if (!quoted && c == u'\t') {
            return u'\t';
        }
        started = true;
    }
    return u',';
}

struct Records {
    QList<Record> records;
    int unterminatedLine = 0;  // the row whose quote is never closed
};

// RFC 4180, as spreadsheets bend it: a quote opens a quoted field only as
// the field's first character, and text after the closing quote is kept.
Records splitRecords(const QString& text, QChar separator)
{
    Records result;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 0;
    while (i < n) {
        Record record;
        record.line = ++line;
        for (;;) {
            QString field;
            if (i < n && text[i] == u'"') {
                for (++i;; ++i) {
                    if (i >= n) {
                        result.unterminatedLine = record.line;
                        return result;
                    }
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field += text[i];
                }
            }
            while (i < n && text[i] != separator && text[i] != u'\r' && text[i] != u'\n')
                field += text[i++];
            record.cells << field;
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            if (i < n && text[i] == u'\r')
                ++i;
            if (i < n && text[i] == u'\n')
                ++i;
            break;
        }
        result.records << record;
    }
    return result;
}

enum class Head { Name, Surname, GivenName, Reading, Photo, Person };

// A cell as heads are compared: trimmed, full width, one letter case.
QString headKey(const QString& cell) { return cleanName(cell.trimmed()).text.trimmed().toCaseFolded(); }

std::optional<Head> headOf(const QString& cell)
{
    static const QList<std::pair<QString, Head>> heads = [] {
        const std::pair<const char16_t*, Head> known[] = {
            {u"名前", Head::Name},        {u"氏名", Head::Name},          {u"なまえ", Head::Name},
            {u"name", Head::Name},        {u"姓", Head::Surname},         {u"名", Head::GivenName},
            {u"よみ", Head::Reading},     {u"よみがな", Head::Reading},   {u"ふりがな", Head::Reading},
            {u"フリガナ", Head::Reading}, {u"reading", Head::Reading},    {u"写真", Head::Photo},
            {u"画像", Head::Photo},       {u"画像ファイル", Head::Photo}, {u"photo", Head::Photo},
            {u"ID", Head::Person},
        };
        QList<std::pair<QString, Head>> keyed;
        for (const auto& [text, head] : known)
            keyed.append({headKey(QString::fromUtf16(text)), head});
        return keyed;
    }();
    const QString key = headKey(cell);
    for (const auto& [known, head] : heads) {
        if (key == known)
            return head;
    }
    return std::nullopt;
}

// Column indexes; -1 where the file has no such column.
struct Columns {
    int name = -1;
    int surname = -1;
    int givenName = -1;
    int reading = -1;
    int photo = -1;
    int person = -1;  // the lasting numbers of a roster the game exported

    bool hasName() const { return name >= 0 || surname >= 0 || givenName >= 0; }
    // The game's own export, whose cells that would run as formulas it wrote
    // after an apostrophe: only the game writes the lasting numbers.
    bool writtenByTheGame() const { return person >= 0; }
};

// The columns named by `record`'s cells, when any cell is a known head;
// the first column of each kind counts.
std::optional<Columns> headedColumns(const Record& record)
{
    Columns columns;
    bool headed = false;
    for (int i = 0; i < record.cells.size(); ++i) {
        const std::optional<Head> head = headOf(record.cells[i]);
        if (!head)
            continue;
        headed = true;
        int* const index = *head == Head::Name ? &columns.name
            : *head == Head::Surname           ? &columns.surname
            : *head == Head::GivenName         ? &columns.givenName
            : *head == Head::Reading           ? &columns.reading
            : *head == Head::Photo             ? &columns.photo
                                               : &columns.person;
        if (*index < 0)
            *index = i;
    }
    return headed ? std::optional<Columns>(columns) : std::nullopt;
}

// The cell of `record` in the column `index` of `columns`, trimmed: where a
// cell ends is invisible in a spreadsheet. In the game's own export, the
// apostrophe it put before a cell that would run as a formula is not part of
// it; in any other file an apostrophe in front is the teacher's, and kept.
QString cellAt(const Record& record, const Columns& columns, int index)
{
    if (index < 0)
        return {};
    const QString& cell = record.cells.value(index);
    return (columns.writtenByTheGame() ? formulaUnguarded(cell) : cell).trimmed();
}

QString writtenName(const Record& record, const Columns& columns)
{
    if (columns.name >= 0)
        return cellAt(record, columns, columns.name);
    const QString surname = cellAt(record, columns, columns.surname);
    const QString givenName = cellAt(record, columns, columns.givenName);
    if (surname.isEmpty() || givenName.isEmpty())
        return surname + givenName;
    return surname + QChar(store::kIdeographicSpace) + givenName;
}

// The photo that a list's `written` path names, looked for by the end of
// the path under `folders`; several files that fit give the row at `line`
// a remark naming them, and no photo.
jet::PhotoLookup lookForPhoto(const QString& written, const QStringList& folders, int line, const QString& name,
                              ClassList& list)
{
    const jet::PhotoLookup found = jet::findOldPhoto(written, folders);
    if (found.match == jet::PhotoMatch::Ambiguous)
        list.warnings.append({line, name,
                              QCoreApplication::translate("classlist", "写真の候補が%1つあります（%2）")
                                  .arg(found.candidates.size())
                                  .arg(QDir::toNativeSeparators(
                                      found.candidates.join(QCoreApplication::translate("classlist", "、"))))});
    return found;
}

PhotoState stateOf(jet::PhotoMatch match)
{
    switch (match) {
    case jet::PhotoMatch::Found: return PhotoState::Found;
    case jet::PhotoMatch::Ambiguous: return PhotoState::Ambiguous;
    case jet::PhotoMatch::Missing: break;
    }
    return PhotoState::Missing;
}

}  // namespace

QString photoPath(const QString& written, const QString& baseFolder)
{
    static const QRegularExpression otherComputer(QStringLiteral(R"(^([A-Za-z]:|\\\\))"));
    if (written.isEmpty() || otherComputer.match(written).hasMatch())
        return written;
    return app::resolveDataPath(written, baseFolder);
}

ClassList parseClassList(const QByteArray& bytes, const QString& baseFolder, const QStringList& photoFolders)
{
    if (bytes.isEmpty())
        return refusedFile(translated(kEmptyFile));
    bool shiftJis = false;
    const std::optional<QString> text = decode(bytes, &shiftJis);
    if (!text)
        return refusedFile(translated(bytes.contains('\0') ? kNotText : kUnknownEncoding));
    if (looksBinary(*text))
        return refusedFile(translated(kNotText));

    Records split = splitRecords(*text, separatorOf(*text));
    if (split.unterminatedLine > 0)
        return refusedFile(QCoreApplication::translate("classlist", "%1行目の「\"」が閉じられていません。")
                               .arg(split.unterminatedLine));
    QList<Record>& records = split.records;
    while (!records.isEmpty() && records.last().isBlank())
        records.removeLast();
    qsizetype first = 0;
    while (first < records.size() && records[first].isBlank())
        ++first;
    if (first == records.size())
        return refusedFile(translated(kEmptyFile));

    Columns columns{.name = 0, .reading = 1, .photo = 2};
    if (const std::optional<Columns> headed = headedColumns(records[first])) {
        if (!headed->hasName())
            return refusedFile(translated(kNoNameColumn));
        columns = *headed;
        ++first;
    }

    const QString base = QDir(baseFolder).absolutePath();
    ClassList list;
    for (qsizetype r = first; r < records.size(); ++r) {
        const Record& record = records[r];
        const QString name = writtenName(record, columns);
        const QString reading = cellAt(record, columns, columns.reading);
        const QString photo = cellAt(record, columns, columns.photo);
        if (name.isEmpty() && reading.isEmpty() && photo.isEmpty())
            continue;

        const CleanedName cleaned = cleanName(name);
        const std::optional<QString> normalised = normaliseReading(reading);
        QString refusal;
        if (cleaned.text.isEmpty())
            refusal = QCoreApplication::translate("classlist", "名前がありません");
        else if (cleaned.tooLong)
            refusal = QCoreApplication::translate("classlist", "名前が%1文字をこえています").arg(kMaxNameCharacters);
        if (!refusal.isEmpty()) {
            list.refused.append({record.line, name, refusal});
            continue;
        }
        // Excel saving Shift_JIS writes "?" for a character the encoding lacks
        // (𠮷 of 𠮷田); a converter writes U+FFFD.
        if ((shiftJis && name.contains(u'?')) || name.contains(QChar::ReplacementCharacter))
            list.warnings.append({record.line, name,
                                  QCoreApplication::translate("classlist",
                                                              "Excelで保存できない字かもしれません。"
                                                              "CSV UTF-8で保存してください")});
        // A typo in a reading must not cost the child their place: the name
        // goes in without it, and the character guesses the reading.
        if (!normalised)
            list.warnings.append(
                {record.line, name,
                 QCoreApplication::translate("classlist", "よみがな「%1」は入れずに、名前だけ入れます（%2）")
                     .arg(reading, badReadingMessage())});

        QString path = photoPath(photo, base);
        PhotoState state = path.isEmpty() ? PhotoState::None : PhotoState::Found;
        if (!path.isEmpty() && !QFileInfo(path).isFile()) {
            state = PhotoState::Missing;
            if (!photoFolders.isEmpty()) {
                const jet::PhotoLookup found
                    = lookForPhoto(photo, QStringList{base} + photoFolders, record.line, name, list);
                state = stateOf(found.match);
                if (state == PhotoState::Found)
                    path = found.path;
            }
            if (state == PhotoState::Missing)
                list.warnings.append(
                    {record.line, name,
                     QCoreApplication::translate("classlist", "写真のファイルが見つかりません（%1）").arg(photo)});
        }
        // Anything but a number is no lasting number: the row is matched by
        // its name.
        const std::int64_t person = cellAt(record, columns, columns.person).toLongLong();
        list.rows.append({record.line, cleaned.text, normalised.value_or(QString()), path, state,
                          std::max<std::int64_t>(person, 0)});
    }

    const qsizetype people = list.rows.size() + list.refused.size();
    if (people > kRosterRows)
        return refusedFile(
            QCoreApplication::translate("classlist", "名簿に入るのは%1人までです（このファイルは%2人）。")
                .arg(kRosterRows)
                .arg(people));
    if (list.rows.isEmpty()) {
        list.warnings.clear();
        list.error = translated(kNothingToWrite);
    }
    return list;
}

bool isJetDatabase(const QString& path)
{
    static const QByteArray kJetHeader = QByteArray("\x00\x01\x00\x00Standard Jet DB", 19);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(kJetHeader.size()) == kJetHeader;
}

namespace {

ClassList jetClassList(const QString& path, const QStringList& extraFolders)
{
    const jet::RosterReading reading = jet::readRoster(path);
    if (!reading.error.isEmpty())
        return refusedFile(reading.error);
    // Photos are looked for beside the database, as the Windows PC kept them.
    const QStringList photoFolders = QStringList{QFileInfo(path).absolutePath()} + extraFolders;
    ClassList list;
    for (int row = 0; row < reading.rows.size(); ++row) {
        const jet::RosterRow& person = reading.rows[row];
        const int line = row + 1;  // hito1..hito41
        if (person.name.isEmpty() && person.photoPath.isEmpty())
            continue;
        const CleanedName cleaned = cleanName(person.name);
        if (cleaned.text.isEmpty()) {
            list.refused.append({line, person.name, QCoreApplication::translate("classlist", "名前がありません")});
            continue;
        }
        if (cleaned.tooLong) {
            list.refused.append(
                {line, person.name,
                 QCoreApplication::translate("classlist", "名前が%1文字をこえています").arg(kMaxNameCharacters)});
            continue;
        }
        if (person.needsLook)
            list.warnings.append(
                {line, person.name,
                 QCoreApplication::translate("classlist", "読めない文字があります。名前と写真を確かめてください")});
        QString photo;
        PhotoState state = PhotoState::None;
        if (!person.photoPath.isEmpty()) {
            const jet::PhotoLookup found = lookForPhoto(person.photoPath, photoFolders, line, person.name, list);
            state = stateOf(found.match);
            photo = found.path;
            if (state == PhotoState::Missing)
                list.warnings.append(
                    {line, person.name,
                     QCoreApplication::translate("classlist", "写真が見つかりません（%1）").arg(person.photoPath)});
        }
        list.rows.append({line, cleaned.text, QString(), photo, state});
    }
    if (list.rows.isEmpty()) {
        list.warnings.clear();
        list.error = translated(kNothingToWrite);
    }
    return list;
}

}  // namespace

ClassList readClassList(const QString& path, const QStringList& photoFolders)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (const FileKind kind = fileKind(path); kind == FileKind::Missing)
        return refusedFile(QCoreApplication::translate("classlist", "ファイル「%1」が見つかりません。").arg(shown));
    else if (kind != FileKind::Regular)
        return refusedFile(notRegularFileMessage(info.absoluteFilePath(), kind));
    if (isJetDatabase(path))
        return jetClassList(path, photoFolders);
    const QString tooLarge
        = QCoreApplication::translate("classlist", "ファイル「%1」は名簿の表にしては大きすぎます（1MB まで）。")
              .arg(shown);
    if (info.size() > kMaxFileBytes)
        return refusedFile(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refusedFile(QCoreApplication::translate("classlist", "ファイル「%1」を開けません（%2）。")
                               .arg(shown, file.errorString()));
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return refusedFile(tooLarge);
    return parseClassList(bytes, info.absolutePath(), photoFolders);
}

qsizetype countPhotos(const ClassList& list, PhotoState state)
{
    return std::count_if(list.rows.begin(), list.rows.end(),
                         [state](const ClassListRow& row) { return row.photoState == state; });
}

}  // namespace classlist
