// A roster kept in a Jet file on a Windows PC is the first record of
// 所属テーブル (hito1..hito41) and of gazo (gazo1..gazo41), in Jet 4 and Jet 3
// files alike: every name whole, also beyond U+FFFF (𠮷), every photo path as
// written; Jet 3 text in code page 932 with its Windows characters (髙, ①),
// whatever libmdb's environment says. The file is left as it was. A file that
// holds no roster (no regular file, not Jet, cut short, damaged, without the
// tables or their columns) is refused with a message naming it, and no row is
// read. The fixtures are checked by a second reader, mdb-reader, where node
// has it.

#include "jet/jetroster.h"
#include "jetfixture.h"
#include "testsupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>
#include <sys/stat.h>

using jetfixture::Format;

namespace {

using jetfixture::kNamesTable;
using jetfixture::kPicturesTable;
using jetfixture::rosterColumns;
using jetfixture::rosterFile;

// 41 values, NULL but for those given by row number (1..41).
QStringList rosterColumn(const QMap<int, QString>& values)
{
    QStringList column(jet::kRosterRows);
    for (auto it = values.begin(); it != values.end(); ++it)
        column[it.key() - 1] = it.value();
    return column;
}

// Names of every kind Jet 4 stores: UTF-16 and compressed text, beyond
// U+FFFF in both, Latin-1, NULL, empty, a question mark of its own.
const QStringList kJet4Names = rosterColumn({{1, "田中 太郎"},
                                             {2, "Emma Brown"},
                                             {3, "𠮷田 花子"},
                                             {4, "𠮷川 Sakura"},
                                             {6, ""},
                                             {8, "Aki?"},
                                             {20, "Ünal Çelik"},
                                             {41, "最後 の人"}});
const QStringList kJet4Photos = rosterColumn({{1, "C:\\Documents and Settings\\先生\\写真\\tanaka.jpg"},
                                              {2, "..\\photos\\emma.jpg"},
                                              {3, "\\\\server\\share\\写真\\yoshida.jpg"},
                                              {4, "C:/写真/𠮷川.jpg"},
                                              {6, ""},
                                              {41, "D:\\最後.bmp"}});

// As the reader gives them: NULL is empty.
QStringList shown(QStringList column)
{
    for (QString& value : column) {
        if (value.isNull())
            value = QStringLiteral("");
    }
    return column;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

class JetReaderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsTheRoster_data();
    void readsTheRoster();
    void takesTheFirstRecord_data();
    void takesTheFirstRecord();
    void refuses_data();
    void refuses();
    void loopingPropertiesAreBounded_data();
    void loopingPropertiesAreBounded();
    void refusesEveryCut_data();
    void refusesEveryCut();
    void anotherReaderAgrees_data();
    void anotherReaderAgrees();

private:
    QTemporaryDir m_dir;
};

void JetReaderTest::initTestCase() { QVERIFY(m_dir.isValid()); }

void JetReaderTest::readsTheRoster_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<bool>("longTexts");
    QTest::addColumn<bool>("inParts");  // the long texts kept in chains of parts
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("photos");
    QTest::addColumn<QStringList>("expectedNames");
    QTest::addColumn<QList<int>>("lookRows");
    QTest::addColumn<bool>("libmdbEnvironment");
    QTest::addColumn<QByteArray>("stored");  // bytes of the file replaced by `damaged`
    QTest::addColumn<QByteArray>("damaged");

    // A surrogate without its pair cannot be decoded: shown as U+FFFD, and
    // the row asks for a look.
    QStringList jet4Names = kJet4Names;
    jet4Names[6] = QString(QChar(0xD842)) + u'子';
    QStringList jet4Expected = shown(kJet4Names);
    jet4Expected[6] = QStringLiteral("\uFFFD子");

    // ★ (81 9A in code page 932) stored as 85 40, which the code page lacks:
    // "?" for the byte 85, then "@" for 40.
    const QStringList jet3Names = rosterColumn(
        {{1, "髙橋 一郎"}, {2, "さくら①"}, {3, "Emma Brown"}, {4, "Ken★"}, {5, ""}, {8, "Aki?"}, {41, "最後"}});
    QStringList jet3Expected = shown(jet3Names);
    jet3Expected[3] = QStringLiteral("Ken?@");
    const QStringList jet3Photos
        = rosterColumn({{1, "C:\\写真\\髙橋.jpg"}, {2, "..\\photos\\sakura.jpg"}, {41, "D:\\最後.bmp"}});

    for (const bool environment : {false, true}) {
        const char* suffix = environment ? ", libmdb's environment set" : "";
        QTest::addRow("Jet 4%s", suffix) << Format::Jet4 << false << false << jet4Names << kJet4Photos << jet4Expected
                                         << QList<int>{7} << environment << QByteArray() << QByteArray();
        QTest::addRow("Jet 3%s", suffix) << Format::Jet3 << false << false << jet3Names << jet3Photos << jet3Expected
                                         << QList<int>{4} << environment << QByteArray("Ken\x81\x9A")
                                         << QByteArray("Ken\x85\x40");
    }
    // Long texts are gathered from their parts and decoded as texts are: a
    // "?" of the name's own asks for no look.
    for (const bool inParts : {false, true}) {
        QTest::addRow("Jet 4, long texts%s", inParts ? " in parts" : "")
            << Format::Jet4 << true << inParts << jet4Names << kJet4Photos << jet4Expected << QList<int>{7} << false
            << QByteArray() << QByteArray();
    }
    QStringList jet3Long = jet3Names;
    jet3Long[3] = QStringLiteral("Ken");
    QTest::newRow("Jet 3, long texts in parts")
        << Format::Jet3 << true << true << jet3Long << jet3Photos << shown(jet3Long) << QList<int>{} << false
        << QByteArray() << QByteArray();
}

void JetReaderTest::readsTheRoster()
{
    QFETCH(Format, format);
    QFETCH(bool, longTexts);
    QFETCH(bool, inParts);
    QFETCH(QStringList, names);
    QFETCH(QStringList, photos);
    QFETCH(QStringList, expectedNames);
    QFETCH(QList<int>, lookRows);
    QFETCH(bool, libmdbEnvironment);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, damaged);

    const QString path = m_dir.filePath("roster.mdb");
    QByteArray file = rosterFile(format, names, photos, longTexts, inParts);
    if (!stored.isEmpty()) {
        QCOMPARE(file.count(stored), 1);
        file.replace(stored, damaged);
    }
    if (format == Format::Jet3) {
        // Windows' code page 932 bytes of 髙 and ①, which SHIFT-JIS lacks.
        QVERIFY(file.contains("\xFB\xFC") && file.contains("\x87\x40"));
    }
    QVERIFY(writeFile(path, file));
    const QDateTime written = QFileInfo(path).lastModified();
    if (libmdbEnvironment) {
        // Text encodings libmdb would otherwise write and read in.
        qputenv("MDBICONV", "ISO-8859-1");
        qputenv("MDB_JET3_CHARSET", "CP1252");
    }
    const jet::RosterReading reading = jet::readRoster(path);
    qunsetenv("MDBICONV");
    qunsetenv("MDB_JET3_CHARSET");

    QCOMPARE(reading.error, QString());
    QCOMPARE(reading.rows.size(), jet::kRosterRows);
    const QStringList expectedPhotos = shown(photos);
    for (int i = 0; i < jet::kRosterRows; ++i) {
        const jet::RosterRow& row = reading.rows[i];
        const QByteArray where = "row " + QByteArray::number(i + 1);
        QVERIFY2(row.name == expectedNames[i], where + ": " + row.name.toUtf8());
        QVERIFY2(row.photoPath == expectedPhotos[i], where + ": " + row.photoPath.toUtf8());
        QVERIFY2(row.needsLook == lookRows.contains(i + 1), where);
    }
    QCOMPARE(fileBytes(path), file);
    QCOMPARE(QFileInfo(path).lastModified(), written);
}

void JetReaderTest::takesTheFirstRecord_data()
{
    QTest::addColumn<QList<QStringList>>("records");  // each both a names and a photos record
    QTest::addColumn<QString>("firstName");

    QTest::newRow("two records") << QList<QStringList>{rosterColumn({{1, "一人目"}}), rosterColumn({{1, "二人目"}})}
                                 << "一人目";
    QTest::newRow("no record") << QList<QStringList>{} << "";
}

void JetReaderTest::takesTheFirstRecord()
{
    QFETCH(QList<QStringList>, records);
    QFETCH(QString, firstName);

    const QString path = m_dir.filePath("records.mdb");
    QVERIFY(writeFile(path,
                      jetfixture::jetFile(Format::Jet4,
                                          {{kNamesTable, rosterColumns("hito"), records},
                                           {kPicturesTable, rosterColumns("gazo"), records}})));
    const jet::RosterReading reading = jet::readRoster(path);
    QCOMPARE(reading.error, QString());
    QCOMPARE(reading.rows.size(), jet::kRosterRows);
    QCOMPARE(reading.rows[0].name, firstName);
    QCOMPARE(reading.rows[0].photoPath, firstName);
    for (int i = 1; i < jet::kRosterRows; ++i)
        QVERIFY(reading.rows[i].name.isEmpty() && reading.rows[i].photoPath.isEmpty());
}

namespace {

enum class Place { File, Folder, Pipe, Device, Nothing };

const QString kDamaged = QStringLiteral("「%1」は壊れているか、途中で切れています。");
const QString kNotJet = QStringLiteral("「%1」はAccess（Jet）のデータベースではありません。");

QByteArray changed(QByteArray bytes, qsizetype at, const QByteArray& with)
{
    bytes.replace(at, with.size(), with);
    return bytes;
}

}  // namespace

void JetReaderTest::refuses_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");  // %1: the path

    const QByteArray roster = rosterFile(Format::Jet4, kJet4Names, kJet4Photos);
    constexpr int kPage = 4096;
    QTest::newRow("a folder") << Place::Folder << QByteArray()
                              << "「%1」は通常のファイルではありません（フォルダー）。";
    QTest::newRow("a named pipe") << Place::Pipe << QByteArray()
                                  << "「%1」は通常のファイルではありません（名前付きパイプ）。";
    QTest::newRow("a device") << Place::Device << QByteArray() << "「%1」は通常のファイルではありません（デバイス）。";
    QTest::newRow("no file") << Place::Nothing << QByteArray() << "ファイル「%1」が見つかりません。";
    QTest::newRow("empty file") << Place::File << QByteArray() << kNotJet;
    QTest::newRow("a class list") << Place::File << QByteArray("名前,写真\r\n田中,a.jpg\r\n") << kNotJet;
    QTest::newRow("zeros") << Place::File << QByteArray(8 * kPage, '\0') << kNotJet;
    QTest::newRow("Access 2010")
        << Place::File << changed(changed(roster, 4, QByteArray("Standard ACE DB\0", 16)), 0x14, "\x03")
        << "「%1」はAccess 2007以降の形式です。Accessで「Access 2002-2003 データベース」（.mdb）"
           "として保存しなおしてください。";
    QTest::newRow("cut inside a page") << Place::File << roster.left(roster.size() - 1000) << kDamaged;
    QTest::newRow("last page gone") << Place::File << roster.left(roster.size() - kPage) << kDamaged;
    QTest::newRow("only the first page") << Place::File << roster.left(kPage) << kDamaged;
    QTest::newRow("catalog records blanked")
        << Place::File << changed(roster, 3 * kPage, QByteArray(kPage, '\0')) << kDamaged;
    // A table definition keeps at byte 55 the record (here 200, which page 1
    // lacks) of its usage map.
    QTest::newRow("catalog without usage map") << Place::File << changed(roster, 2 * kPage + 55, "\xC8") << kDamaged;
    QTest::newRow("table without usage map") << Place::File << changed(roster, 4 * kPage + 55, "\xC8") << kDamaged;
    // Cut after the names table, which has no record and so no data page:
    // the pictures' definition is gone.
    const QByteArray afterEmptyTable = jetfixture::jetFile(Format::Jet4,
                                                           {{kNamesTable, rosterColumns("hito"), {}},
                                                            {"メモ", {"メモ"}, {{"a"}}},
                                                            {kPicturesTable, rosterColumns("gazo"), {kJet4Photos}}});
    QTest::newRow("pictures defined beyond the end") << Place::File << afterEmptyTable.left(6 * kPage) << kDamaged;
    QTest::newRow("other tables") << Place::File
                                  << jetfixture::jetFile(
                                         Format::Jet4,
                                         {{"名簿", {"名前"}, {{"田中"}}}, {"写真", {"写真"}, {{"a.jpg"}}}})
                                  << "「%1」には名簿の表「所属テーブル」「gazo」がありません。";
    QTest::newRow("no pictures table") << Place::File
                                       << jetfixture::jetFile(Format::Jet4,
                                                              {{kNamesTable, rosterColumns("hito"), {kJet4Names}}})
                                       << "「%1」には名簿の表「gazo」がありません。";
    // Hostile files libmdb alone would read for ever, or until memory runs out.
    for (const Format format : {Format::Jet4, Format::Jet3}) {
        const QString jet = format == Format::Jet4 ? QStringLiteral("Jet 4") : QStringLiteral("Jet 3");
        const QStringList names = rosterColumn({{1, "田中"}});
        const QStringList photos = rosterColumn({{1, "C:\\写真\\tanaka.jpg"}});
        jetfixture::Table looping{kNamesTable, rosterColumns("hito"), {names}, true, true};
        QTest::newRow(qPrintable(jet + ", a long text that leads back to itself"))
            << Place::File << jetfixture::jetFile(format, {looping, {kPicturesTable, rosterColumns("gazo"), {photos}}})
            << kDamaged;
    }
    QTest::newRow("a column short") << Place::File
                                    << jetfixture::jetFile(
                                           Format::Jet4,
                                           {{kNamesTable, rosterColumns("hito", 40), {kJet4Names.first(40)}},
                                            {kPicturesTable, rosterColumns("gazo"), {kJet4Photos}}})
                                    << "「%1」の表「所属テーブル」に列「hito41」がありません。";
}

void JetReaderTest::refuses()
{
    QFETCH(Place, place);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    QString path = m_dir.filePath(QTest::currentDataTag() + QStringLiteral(".mdb"));
    switch (place) {
    case Place::File: QVERIFY(writeFile(path, content)); break;
    case Place::Folder: QVERIFY(QDir().mkpath(path)); break;
    case Place::Pipe: QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
    case Place::Device: path = QStringLiteral("/dev/null"); break;
    case Place::Nothing: break;
    }

    QElapsedTimer clock;
    clock.start();
    const jet::RosterReading reading = jet::readRoster(path);
    // The issue's bound for a looping file to be refused.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(reading.error, message.arg(native(path)));
    QVERIFY(reading.rows.isEmpty());
    if (place == Place::File)
        QCOMPARE(fileBytes(path), content);
}

void JetReaderTest::loopingPropertiesAreBounded_data()
{
    QTest::addColumn<Format>("format");
    QTest::newRow("Jet 4") << Format::Jet4;
    QTest::newRow("Jet 3") << Format::Jet3;
}

// Properties in the catalog whose parts lead back to themselves would grow
// without end as libmdb read them: the catalog is read without them, which
// the roster does not need, and the roster is read at once.
void JetReaderTest::loopingPropertiesAreBounded()
{
    QFETCH(Format, format);

    jetfixture::Table properties{kNamesTable, rosterColumns("hito"), {rosterColumn({{1, "田中"}})}};
    properties.loopingProperties = true;
    const QString path = m_dir.filePath(QTest::currentDataTag() + QStringLiteral(" properties.mdb"));
    QVERIFY(
        writeFile(path,
                  jetfixture::jetFile(
                      format, {properties, {kPicturesTable, rosterColumns("gazo"), {rosterColumn({{1, "a.jpg"}})}}})));
    QElapsedTimer clock;
    clock.start();
    const jet::RosterReading reading = jet::readRoster(path);
    // The issue's bound for a looping file to be refused.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(reading.error, QString());
    QCOMPARE(reading.rows.size(), jet::kRosterRows);
    QCOMPARE(reading.rows[0].name, QStringLiteral("田中"));
    QCOMPARE(reading.rows[0].photoPath, QStringLiteral("a.jpg"));
}

void JetReaderTest::refusesEveryCut_data()
{
    QTest::addColumn<Format>("format");
    QTest::newRow("Jet 4") << Format::Jet4;
    QTest::newRow("Jet 3") << Format::Jet3;
}

void JetReaderTest::refusesEveryCut()
{
    QFETCH(Format, format);

    const QByteArray roster = rosterFile(format, rosterColumn({{1, "田中"}, {41, "最後"}}),
                                         rosterColumn({{1, "C:\\写真\\a.jpg"}, {41, "b.jpg"}}));
    const QString path = m_dir.filePath("cut.mdb");
    QVERIFY(writeFile(path, roster));
    QCOMPARE(jet::readRoster(path).error, QString());
    // Every length of the first bytes, which name the engine and its
    // version; then around the end of every page, and inside each.
    const qsizetype pageBytes = format == Format::Jet4 ? 4096 : 2048;
    QList<qsizetype> lengths;
    for (qsizetype length = 0; length <= 0x20; ++length)
        lengths << length;
    for (qsizetype end = pageBytes; end < roster.size(); end += pageBytes)
        lengths << end - 1 << end << end + 1 << end + pageBytes / 2;
    for (const qsizetype length : std::as_const(lengths)) {
        QVERIFY(writeFile(path, roster.left(length)));
        const jet::RosterReading reading = jet::readRoster(path);
        const QString error = length <= 0x14 ? kNotJet : kDamaged;
        QVERIFY2(reading.error == error.arg(native(path)) && reading.rows.isEmpty(),
                 QByteArray::number(length) + " bytes: " + reading.error.toUtf8());
    }
}

void JetReaderTest::anotherReaderAgrees_data()
{
    QTest::addColumn<bool>("longTexts");
    QTest::newRow("texts") << false;
    QTest::newRow("long texts") << true;
}

void JetReaderTest::anotherReaderAgrees()
{
    QFETCH(bool, longTexts);

    const QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty())
        QSKIP("node is not installed");
    // Finds mdb-reader where npm installs it for everyone (scripts/install-deps.sh
    // does: beside Node.js, or under /usr/local with Debian's npm), or on
    // NODE_PATH, and prints the user tables and their records as JSON; exit
    // status 3 when mdb-reader is not there.
    const QByteArray script = R"js(
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
const roots = [...(process.env.NODE_PATH ?? '').split(':').filter(Boolean),
               join(dirname(process.execPath), '..', 'lib', 'node_modules'), '/usr/local/lib/node_modules'];
let entry;
try {
    entry = createRequire(import.meta.url).resolve('mdb-reader', { paths: roots });
} catch {
    process.exit(3);
}
const { default: MDBReader } = await import(pathToFileURL(entry).href);
const reader = new MDBReader(readFileSync(process.argv[2]));
const tables = {};
for (const name of reader.getTableNames())
    tables[name] = reader.getTable(name).getData();
console.log(JSON.stringify(tables));
)js";
    const QString scriptPath = m_dir.filePath("read.mjs");
    const QString path = m_dir.filePath("checked.mdb");
    QVERIFY(writeFile(scriptPath, script));
    QVERIFY(writeFile(path, rosterFile(Format::Jet4, kJet4Names, kJet4Photos, longTexts)));

    QProcess process;
    process.start(node, {scriptPath, path});
    QVERIFY(process.waitForFinished(-1));
    if (process.exitCode() == 3)
        QSKIP("mdb-reader is not installed for node (npm install -g mdb-reader)");
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError());

    const QJsonObject tables = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    QCOMPARE(tables.keys(), (QStringList{kPicturesTable, kNamesTable}));
    const auto only = [&tables](const QString& table) {
        const QJsonArray records = tables.value(table).toArray();
        return records.size() == 1 ? records.first().toObject() : QJsonObject();
    };
    const QJsonObject names = only(kNamesTable);
    const QJsonObject photos = only(kPicturesTable);
    for (int k = 1; k <= jet::kRosterRows; ++k) {
        const QJsonValue name = names.value("hito" + QString::number(k));
        const QJsonValue photo = photos.value("gazo" + QString::number(k));
        QCOMPARE(name.isNull(), kJet4Names[k - 1].isNull());
        QCOMPARE(name.toString(), shown(kJet4Names)[k - 1]);
        QCOMPARE(photo.isNull(), kJet4Photos[k - 1].isNull());
        QCOMPARE(photo.toString(), shown(kJet4Photos)[k - 1]);
    }
}

QTEST_GUILESS_MAIN(JetReaderTest)
#include "test_jetreader.moc"
