#include "jetroster.h"

#include "jettext.h"

#include "app/language.h"

#include <QCoreApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <mdbtools.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <iconv.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

// g++ says so with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define ERABOTA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ERABOTA_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ERABOTA_ADDRESS_SANITIZER
#define ERABOTA_ADDRESS_SANITIZER 0
#endif

#if !MDBTOOLS_H_HAVE_ICONV_H
#error "libmdb built without iconv: its text decoder cannot be chosen"
#endif

namespace jet {

namespace {

constexpr qint64 kJet3PageBytes = 2048;
constexpr qint64 kJet4PageBytes = 4096;
// Page 0 describes the database and page 2 defines its catalog
// (MSysObjects): no Jet file has fewer pages than three.
constexpr unsigned long kCatalogPage = 2;
constexpr qint64 kLeastPages = 3;
// Page 0 names the engine at byte 4 and gives its version at byte 0x14:
// 0 for Jet 3, 1 for Jet 4, 2 and up for Access 2007 and later.
constexpr int kEngineOffset = 4;
constexpr int kVersionOffset = 0x14;
// A usage map starts with its type (1 byte) and the page its bits begin at
// (4 bytes), or with its type and the pages holding its bits (4 bytes each).
constexpr std::size_t kLeastUsageMapBytes = 5;
// A roster file of a few hundred kilobytes reads in milliseconds.
constexpr std::chrono::milliseconds kReadTime{5000};
constexpr qint64 kReadMemoryBytes = 256 * 1024 * 1024;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString damagedMessage(const QString& path)
{
    return QCoreApplication::translate("jet", "「%1」は壊れているか、途中で切れています。").arg(shown(path));
}

// Opening a named pipe waits for a writer, and a device may never end: only
// a regular file is read.
QString fileKindError(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QCoreApplication::translate("jet", "ファイル「%1」が見つかりません。").arg(shown(path));
    if (S_ISREG(info.st_mode))
        return {};
    const char* const kind = S_ISDIR(info.st_mode)       ? QT_TRANSLATE_NOOP("jet", "フォルダー")
        : S_ISFIFO(info.st_mode)                         ? QT_TRANSLATE_NOOP("jet", "名前付きパイプ")
        : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? QT_TRANSLATE_NOOP("jet", "デバイス")
                                                         : QT_TRANSLATE_NOOP("jet", "特殊なファイル");
    return QCoreApplication::translate("jet", "「%1」は通常のファイルではありません（%2）。")
        .arg(shown(path), QCoreApplication::translate("jet", kind));
}

// What is wrong with the Jet file at `path` as a whole, looked at before
// libmdb, which reads a page cut short as if the rest were zeros and takes any
// file whose first byte is 0 for a database; empty when nothing is.
QString jetFileError(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("jet", "ファイル「%1」を開けません。").arg(shown(path));
    const QByteArray head = file.read(kVersionOffset + 1);
    const QByteArray engine = head.mid(kEngineOffset, 16);
    if (head.size() <= kVersionOffset || head[0] != 0
        || (engine != QByteArrayLiteral("Standard Jet DB\0") && engine != QByteArrayLiteral("Standard ACE DB\0")))
        return QCoreApplication::translate("jet", "「%1」はAccess（Jet）のデータベースではありません。")
            .arg(shown(path));
    const int version = static_cast<unsigned char>(head[kVersionOffset]);
    if (version > 1)
        return QCoreApplication::translate(
                   "jet",
                   "「%1」はAccess 2007以降の形式です。Accessで「Access 2002-2003 データベース」"
                   "（.mdb）として保存しなおしてください。")
            .arg(shown(path));
    const qint64 pageBytes = version == 0 ? kJet3PageBytes : kJet4PageBytes;
    const qint64 size = file.size();
    if (size % pageBytes != 0 || size / pageBytes < kLeastPages)
        return damagedMessage(path);
    return {};
}

struct CloseDatabase {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
using Database = std::unique_ptr<MdbHandle, CloseDatabase>;

struct FreeTable {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using Table = std::unique_ptr<MdbTableDef, FreeTable>;

// libmdb decodes table and column names and long texts through
// mdb->iconv_in. Its own choice takes Jet 4 text for UCS-2 (a character
// beyond U+FFFF becomes "??"), Jet 3 text of code page 932 for glibc's
// SHIFT-JIS, which lacks the Windows characters (髙, ①), and writes
// MDBICONV's encoding when that is set. Here Jet 4 text is read as UTF-16
// and Jet 3 text in the file's Windows code page, into UTF-8.
void decodeAsWindows(MdbHandle* mdb)
{
    QByteArray from = "UTF-16LE";
    if (IS_JET3(mdb)) {
        // 0: the file does not say; the files teachers bring are Japanese.
        const int codePage = mdb->f->code_page == 0 ? 932 : mdb->f->code_page;
        from = "CP" + QByteArray::number(codePage);
    }
    const iconv_t decoder = iconv_open("UTF-8", from.constData());
    if (decoder == iconv_t(-1))
        return;  // a code page iconv does not know: libmdb's choice stays
    if (mdb->iconv_in != iconv_t(-1))
        iconv_close(mdb->iconv_in);
    mdb->iconv_in = decoder;
}

// libmdb reads the usage map of a table (the pages it owns) without looking
// at its length: a map too short for its type and first page crashes it.
bool hasUsageMap(const MdbTableDef* table) { return table && table->usage_map && table->map_sz >= kLeastUsageMapBytes; }

// A table of the catalog: its name and its definition's page.
struct CatalogTable {
    QString name;
    unsigned long page = 0;
};

// The tables the catalog (MSysObjects, defined on page 2) names, read here
// rather than by mdb_read_catalog(), which reads the catalog's usage map
// unguarded and follows each entry's chain of properties, which the roster
// does not need: a chain that leads back to itself has it allocate without
// end. Nothing when the catalog cannot be read.
std::optional<QList<CatalogTable>> catalogTables(MdbHandle* mdb)
{
    // The catalog's columns, as libmdb takes them: a table's Type is 1, the
    // page of its definition the low 24 bits of Id.
    constexpr qint64 kPageBits = 0x00ffffff;
    MdbCatalogEntry catalog{};
    catalog.mdb = mdb;
    catalog.object_type = MDB_TABLE;
    catalog.table_pg = kCatalogPage;
    const Table table(mdb_read_table(&catalog));
    if (!hasUsageMap(table.get()) || !mdb_read_columns(table.get()))
        return std::nullopt;
    std::array<QByteArray, 3> bound;  // Id, Name, Type as libmdb writes them
    const char* const columns[] = {"Id", "Name", "Type"};
    for (std::size_t i = 0; i < bound.size(); ++i) {
        bound[i] = QByteArray(qsizetype(mdb->bind_size), '\0');
        QByteArray name(columns[i]);
        if (mdb_bind_column_by_name(table.get(), name.data(), bound[i].data(), nullptr) < 1)
            return std::nullopt;
    }
    mdb_rewind_table(table.get());
    QList<CatalogTable> tables;
    while (mdb_fetch_row(table.get())) {
        if (QByteArray(bound[2].constData()).toInt() != MDB_TABLE)
            continue;
        tables.append({QString::fromUtf8(bound[1].constData()),
                       static_cast<unsigned long>(QByteArray(bound[0].constData()).toLongLong() & kPageBits)});
    }
    return tables;
}

// The catalog's entry of the table `name` (any letter case, as Jet has it).
std::optional<MdbCatalogEntry> catalogEntry(MdbHandle* mdb, const QList<CatalogTable>& tables, const QString& name)
{
    for (const CatalogTable& table : tables) {
        if (table.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        MdbCatalogEntry entry{};
        entry.mdb = mdb;
        entry.object_type = MDB_TABLE;
        entry.table_pg = table.page;
        const QByteArray utf8 = table.name.toUtf8().left(MDB_MAX_OBJ_NAME);
        std::copy(utf8.begin(), utf8.end(), entry.object_name);
        return entry;
    }
    return std::nullopt;
}

struct Cell {
    QString text;
    bool needsLook = false;
};

// Jet 3 text in the file's code page, decoded by libmdb, which writes "?"
// for bytes that the code page lacks.
Cell jet3Text(MdbHandle* mdb, QByteArrayView raw)
{
    // A byte of a Windows code page becomes at most 3 bytes of UTF-8.
    QByteArray utf8(raw.size() * 3 + 1, '\0');
    utf8.truncate(mdb_unicode2ascii(mdb, raw.data(), raw.size(), utf8.data(), utf8.size()));
    Cell cell{QString::fromUtf8(utf8)};
    cell.needsLook = cell.text.count(u'?') > std::count(raw.begin(), raw.end(), '?');
    return cell;
}

Cell decodedText(MdbHandle* mdb, QByteArrayView raw)
{
    if (IS_JET3(mdb))
        return jet3Text(mdb, raw);
    const DecodedText decoded = decodeJet4Text(raw);
    return {decoded.text, !decoded.complete};
}

// The bytes of a long text (memo) whose field, of `length` bytes, starts at
// `start` of the page just read: kept in the field itself, in one part on
// another page, or in a chain of parts, each naming the next by its page and
// row. libmdb follows such a chain without looking back, and one that leads
// back to itself has it loop for ever: here a part met twice ends the read.
// Nothing when the chain loops or a part is not there.
std::optional<QByteArray> longTextBytes(MdbHandle* mdb, int start, int length)
{
    // The field: the text's length and how it is kept (4 bytes), the part
    // that holds it or begins its chain (4 bytes: page << 8 | row), 4 unused.
    constexpr quint32 kInField = 0x80000000;
    constexpr quint32 kOnePart = 0x40000000;
    constexpr quint32 kHowKept = 0xff000000;
    constexpr int kNextPartBytes = 4;  // in front of each part of a chain
    if (length < MDB_MEMO_OVERHEAD)
        return std::nullopt;
    const quint32 head = quint32(mdb_get_int32(mdb->pg_buf, start));
    const qint64 textBytes = head & ~kHowKept;
    int part = int(mdb_get_int32(mdb->pg_buf, start + 4));
    if (head & kInField)
        return QByteArray(reinterpret_cast<const char*>(mdb->pg_buf) + start + MDB_MEMO_OVERHEAD,
                          length - MDB_MEMO_OVERHEAD);
    void* page = nullptr;
    int offset = 0;
    std::size_t partBytes = 0;
    // libmdb finds a part by the offsets its page gives, unchecked.
    const auto findPart = [&](int at) {
        const auto pageBytes = std::size_t(mdb->fmt->pg_size);
        return mdb_find_pg_row(mdb, at, &page, &offset, &partBytes) == 0 && offset >= 0 && partBytes <= pageBytes
            && std::size_t(offset) + partBytes <= pageBytes;
    };
    if (head & kOnePart) {
        if (!findPart(part))
            return std::nullopt;
        return QByteArray(static_cast<const char*>(page) + offset, qsizetype(partBytes));
    }
    if (head & kHowKept)
        return std::nullopt;
    QByteArray text;
    QSet<int> met;
    while (part != 0) {
        if (met.contains(part) || !findPart(part) || (partBytes > 0 && partBytes < std::size_t(kNextPartBytes)))
            return std::nullopt;
        // As libmdb reads them: an empty part, or one beyond the length the
        // field gives, ends the text.
        if (partBytes == 0 || text.size() + qint64(partBytes) - kNextPartBytes > textBytes)
            break;
        met.insert(part);
        text.append(static_cast<const char*>(page) + offset + kNextPartBytes, qsizetype(partBytes) - kNextPartBytes);
        part = int(mdb_get_int32(page, offset));
    }
    return text;
}

// The value of `column` in the row libmdb has just fetched. Text and long
// text are decoded from their bytes; anything else (a number) is taken as
// libmdb wrote it into `bound`. Nothing when a long text's chain loops or
// breaks off.
std::optional<Cell> cellOf(MdbHandle* mdb, const MdbColumn& column, const QByteArray& bound)
{
    const int start = column.cur_value_start;
    const int length = column.cur_value_len;
    if (length <= 0)
        return Cell{};
    if (start < 0 || start + length > mdb->fmt->pg_size)
        return Cell{{}, true};
    if (column.col_type == MDB_MEMO) {
        const std::optional<QByteArray> raw = longTextBytes(mdb, start, length);
        if (!raw)
            return std::nullopt;
        return decodedText(mdb, *raw);
    }
    if (column.col_type != MDB_TEXT) {
        const QString text = QString::fromUtf8(bound.constData());
        return Cell{text, text.contains(u'?') || text.contains(QChar::ReplacementCharacter)};
    }
    return decodedText(mdb, QByteArrayView(reinterpret_cast<const char*>(mdb->pg_buf) + start, length));
}

struct FirstRecord {
    QList<Cell> cells;  // kRosterRows
    QString error;
};

// The first record of `roster` (a roster table of the store, which a Jet
// roster has under the same names), which the catalog holds; all empty when
// the table has no record.
FirstRecord readFirstRecord(MdbHandle* mdb, const QString& path, MdbCatalogEntry& entry,
                            const store::StoreTable& roster)
{
    const QString& name = roster.name;
    const Table table(mdb_read_table(&entry));
    if (!hasUsageMap(table.get()) || !mdb_read_columns(table.get()))
        return {{}, damagedMessage(path)};

    const QStringList columnNames = roster.columnNames();
    std::vector<const MdbColumn*> columns;
    std::vector<QByteArray> bound(kRosterRows);
    for (int k = 1; k <= kRosterRows; ++k) {
        QByteArray columnName = columnNames.at(k - 1).toUtf8();
        const int number = mdb_bind_column_by_name(table.get(), columnName.data(), nullptr, nullptr);
        if (number < 1)
            return {{},
                    QCoreApplication::translate("jet", "「%1」の表「%2」に列「%3」がありません。")
                        .arg(shown(path), name, QString::fromUtf8(columnName))};
        const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, number - 1));
        // A long text is left unbound, or libmdb would follow its chain.
        if (column->col_type != MDB_TEXT && column->col_type != MDB_MEMO) {
            bound[k - 1] = QByteArray(qsizetype(mdb->bind_size), '\0');
            mdb_bind_column(table.get(), number, bound[k - 1].data(), nullptr);
        }
        columns.push_back(column);
    }

    mdb_rewind_table(table.get());
    QList<Cell> cells(kRosterRows);
    unsigned int records = 0;
    while (mdb_fetch_row(table.get())) {
        if (records++ == 0) {
            for (int i = 0; i < kRosterRows; ++i) {
                const std::optional<Cell> cell = cellOf(mdb, *columns[i], bound[i]);
                if (!cell)
                    return {{}, damagedMessage(path)};
                cells[i] = *cell;
            }
        }
    }
    // The definition counts the records; libmdb stops without a word at a
    // data page that the file no longer has.
    if (records < table->num_rows)
        return {{}, damagedMessage(path)};
    return {cells, {}};
}

// The reader's address space may grow by this much beyond what it has at
// its start; not under AddressSanitizer, whose shadow memory is larger.
void limitReaderMemory()
{
#if !ERABOTA_ADDRESS_SANITIZER
    QFile statm(QStringLiteral("/proc/self/statm"));
    qint64 pages = 0;
    if (statm.open(QIODevice::ReadOnly))
        pages = statm.readLine().split(' ').value(0).toLongLong();
    const rlim_t bytes = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + kReadMemoryBytes);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

// The reading through libmdb, which trusts the file's pointers: a long text
// or a chain of pages that leads back to itself has it loop for ever, and a
// property chain that does has it allocate without end.
RosterReading readWithLibmdb(const QString& path)
{
    const Database mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!mdb)
        return {{}, damagedMessage(path)};
    decodeAsWindows(mdb.get());
    const std::optional<QList<CatalogTable>> tables = catalogTables(mdb.get());
    if (!tables || tables->isEmpty())
        return {{}, damagedMessage(path)};

    std::optional<MdbCatalogEntry> namesEntry = catalogEntry(mdb.get(), *tables, store::namesTable().name);
    std::optional<MdbCatalogEntry> picturesEntry = catalogEntry(mdb.get(), *tables, store::picturesTable().name);
    QStringList missing;
    if (!namesEntry)
        missing << store::namesTable().name;
    if (!picturesEntry)
        missing << store::picturesTable().name;
    if (!missing.isEmpty())
        return {{},
                QCoreApplication::translate("jet", "「%1」には名簿の表「%2」がありません。")
                    .arg(shown(path), missing.join(QCoreApplication::translate("jet", "」「")))};

    const FirstRecord names = readFirstRecord(mdb.get(), path, *namesEntry, store::namesTable());
    if (!names.error.isEmpty())
        return {{}, names.error};
    const FirstRecord pictures = readFirstRecord(mdb.get(), path, *picturesEntry, store::picturesTable());
    if (!pictures.error.isEmpty())
        return {{}, pictures.error};

    RosterReading reading;
    for (int i = 0; i < kRosterRows; ++i) {
        const Cell& name = names.cells[i];
        const Cell& picture = pictures.cells[i];
        reading.rows.append({name.text, picture.text, name.needsLook || picture.needsLook});
    }
    return reading;
}

// The reader program: beside the running one (a build tree, where the
// tests are too), else where the package installs it.
QString readerProgram()
{
    const QString beside = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path()
        + QStringLiteral("/erabota-jetread");
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral(ERABOTA_JET_READER);
}

// Reads in the reader program, which is ended once it takes longer than
// kReadTime; it bounds its own memory by kReadMemoryBytes. A file that has
// libmdb loop or eat memory is refused as damaged, and the game goes on.
RosterReading readInReader(const QString& path)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {{}, damagedMessage(path)};
    const QByteArray program = QFile::encodeName(readerProgram());
    const QByteArray file = QFile::encodeName(path);
    const QByteArray language = app::interfaceLanguage() == app::Language::English ? "en" : "ja";
    std::array<char*, 5> argv{const_cast<char*>(program.constData()), const_cast<char*>("--lang"),
                              const_cast<char*>(language.constData()), const_cast<char*>(file.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe's end becomes the reader's standard output, kept over exec.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return {{},
                QCoreApplication::translate("jet", "Access の名簿を読むプログラム %1 を始められません（%2）")
                    .arg(QString::fromLocal8Bit(program), QString::fromLocal8Bit(std::strerror(spawned)))};
    }
    ::close(ends[1]);
    QByteArray bytes;
    QDeadlineTimer deadline(kReadTime);
    bool finished = false;
    while (!deadline.hasExpired()) {
        pollfd readable{ends[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(std::max<qint64>(deadline.remainingTime(), 1)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[16384];
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            finished = got == 0;
            break;
        }
        bytes.append(buffer, got);
    }
    ::close(ends[0]);
    if (!finished)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {{}, damagedMessage(path)};

    RosterReading reading;
    QDataStream in(bytes);
    qint32 rows = 0;
    in >> reading.error >> rows;
    for (qint32 i = 0; i < rows && in.status() == QDataStream::Ok; ++i) {
        RosterRow row;
        in >> row.name >> row.photoPath >> row.needsLook;
        reading.rows.append(row);
    }
    if (in.status() != QDataStream::Ok || (reading.error.isEmpty() && reading.rows.size() != kRosterRows))
        return {{}, damagedMessage(path)};
    return reading;
}

}  // namespace

RosterReading readRoster(const QString& path)
{
    if (QString error = fileKindError(path); !error.isEmpty())
        return {{}, error};
    if (QString error = jetFileError(path); !error.isEmpty())
        return {{}, error};
    return readInReader(path);
}

int readForCaller(const QString& path, int out)
{
    limitReaderMemory();
    const RosterReading reading = readWithLibmdb(path);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << reading.error << qint32(reading.rows.size());
    for (const RosterRow& row : reading.rows)
        stream << row.name << row.photoPath << row.needsLook;
    for (const char *data = bytes.constData(), *end = data + bytes.size(); data < end;) {
        const ssize_t written = ::write(out, data, std::size_t(end - data));
        if (written <= 0 && errno != EINTR)
            return 1;
        data += std::max<ssize_t>(written, 0);
    }
    return 0;
}

}  // namespace jet
