// A class list saved from a spreadsheet reads as the rows the roster would
// get: in UTF-8 (with or without a byte-order mark), Windows' Shift_JIS or
// UTF-16, comma- or tab-separated, with quoted fields, found by their heads
// or in the order name, reading, photo. Names are cleaned as typed names,
// readings become hiragana, photo paths are found from the file's folder.
// A row that cannot be written is refused with its row number and why; a
// missing photo is a warning on a row still written; a file that is not a
// readable table, or holds more people than the roster, is refused whole.

#include "classlist/classlist.h"
#include "store/reading.h"
#include "jetfixture.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unicode/ucnv.h>

using classlist::ClassList;

Q_DECLARE_METATYPE(classlist::PhotoState)

namespace {

// `text` in the encoding ICU calls `converter`, made by ICU as a
// spreadsheet program would write it.
QByteArray encoded(const char* converter, const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(converter, &status);
    QByteArray bytes(text.size() * 4 + 4, '\0');
    const int32_t length = ucnv_fromUChars(conv, bytes.data(), int32_t(bytes.size()),
                                           reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &status);
    ucnv_close(conv);
    if (U_FAILURE(status))
        qFatal("cannot encode in %s: %s", converter, u_errorName(status));
    bytes.truncate(length);
    return bytes;
}

// "人１".."人４１": a name as the roster keeps it, with full-width digits.
QString person(int number)
{
    QString name = QStringLiteral("人");
    for (const QChar digit : QString::number(number))
        name += QChar(u'０' + digit.digitValue());
    return name;
}

QString numberedRows(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += person(i) + QStringLiteral(",,\r\n");
    return text;
}

// "line|name|reading|photo", "line|message": what a preview shows.
QStringList shownRows(const ClassList& list, const QString& folder)
{
    QStringList shown;
    for (const classlist::ClassListRow& row : list.rows) {
        QString photo = row.photo;
        photo.replace(folder, QStringLiteral("{dir}"));
        shown << QStringLiteral("%1|%2|%3|%4").arg(row.line).arg(row.name, row.reading, photo);
    }
    return shown;
}

QStringList shownNotes(const QList<classlist::ClassListNote>& notes)
{
    QStringList shown;
    for (const classlist::ClassListNote& note : notes)
        shown << QStringLiteral("%1|%2").arg(note.line).arg(note.message);
    return shown;
}

}  // namespace

class ClassListTest : public QObject {
    Q_OBJECT
private slots:
    void readsRows_data();
    void readsRows();
    void apostropheIsTheGamesOnlyInItsExport_data();
    void apostropheIsTheGamesOnlyInItsExport();
    void readsAJetRoster();
    void looksForPhotosInAPhotoFolder_data();
    void looksForPhotosInAPhotoFolder();
    void refusesWholeFile_data();
    void refusesWholeFile();
    void refusesFileTooLarge();
};

void ClassListTest::readsRows_data()
{
    QTest::addColumn<QString>("encoding");  // an ICU converter; "+BOM" adds a byte-order mark
    QTest::addColumn<QString>("text");      // "{dir}" stands for the file's folder
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("warnings");

    const QString badReading = store::badReadingMessage();

    QTest::newRow("UTF-8 with BOM, CRLF, Windows-style photo path")
        << "UTF-8+BOM"
        << "名前,よみがな,写真\r\n山田　太郎,やまだ "
           "たろう,photos\\yamada.jpg\r\n鈴木花子,スズキハナコ,b.jpg\r\n\r\n\r\n"
        << QStringList{"2|山田　太郎|やまだ　たろう|{dir}/photos/Yamada.jpg", "3|鈴木花子|すずきはなこ|{dir}/b.jpg"}
        << QStringList{} << QStringList{};
    QTest::newRow("UTF-8 without BOM, LF, Latin heads in any case and order")
        << "UTF-8"
        << "Photo,NAME, reading \n{dir}/b.jpg,ﾔﾏﾀﾞ,\n"
        << QStringList{"2|ヤマダ||{dir}/b.jpg"} << QStringList{} << QStringList{};
    QTest::newRow("Shift_JIS with kanji and half-width katakana")
        << "windows-31j"
        << "氏名,フリガナ\r\n髙橋　一郎,ﾀｶﾊｼ ｲﾁﾛｳ\r\nﾔﾏﾀﾞ ﾊﾅｺ,やまだ はなこ\r\n山﨑～,\r\n"
        << QStringList{"2|髙橋　一郎|たかはし　いちろう|", "3|ヤマダ　ハナコ|やまだ　はなこ|", "4|山﨑～||"}
        << QStringList{} << QStringList{};
    // Excel, saving Shift_JIS, writes "?" for 𠮷; a "?" in UTF-8 is the name's own.
    const QString notSaved = QStringLiteral("Excelで保存できない字かもしれません。CSV UTF-8で保存してください");
    QTest::newRow("Shift_JIS with a \"?\" for a character it lacks")
        << "windows-31j"
        << "名前\r\n?田　太郎\r\n山田　花子\r\n"
        << QStringList{"2|？田　太郎||", "3|山田　花子||"} << QStringList{} << QStringList{"2|" + notSaved};
    QTest::newRow("UTF-8 with a \"?\" of its own") << "UTF-8"
                                                   << "名前\r\nはな?\r\n"
                                                   << QStringList{"2|はな？||"} << QStringList{} << QStringList{};
    QTest::newRow("UTF-8 with a replacement character")
        << "UTF-8"
        << "名前\r\n\uFFFD田\r\n"
        << QStringList{"2|\uFFFD田||"} << QStringList{} << QStringList{"2|" + notSaved};
    QTest::newRow("Shift_JIS, half-width katakana only, no heads")
        << "windows-31j"
        << "ﾔﾏﾀﾞ ﾀﾛｳ,ﾔﾏﾀﾞ ﾀﾛｳ\r\n"
        << QStringList{"1|ヤマダ　タロウ|やまだ　たろう|"} << QStringList{} << QStringList{};
    QTest::newRow("UTF-16 with BOM, tab-separated (Excel's Unicode text)")
        << "UTF-16LE+BOM"
        << "名前\tよみ\r\n山田\tやまだ\r\n"
        << QStringList{"2|山田|やまだ|"} << QStringList{} << QStringList{};
    QTest::newRow("tab-separated: commas belong to the fields")
        << "UTF-8"
        << "よみ\t名前\t写真\r\nさとう\t佐藤,次郎\tb.jpg\r\n"
        << QStringList{"2|佐藤，次郎|さとう|{dir}/b.jpg"} << QStringList{} << QStringList{};
    QTest::newRow("surname and given name joined; a row with only a number skipped")
        << "UTF-8"
        << "番号,姓,名,ふりがな\r\n1,山田,太郎,やまだ たろう\r\n2,鈴木,,すずき\r\n3,,,\r\n4, 田中 ,　花子,\r\n"
        << QStringList{"2|山田　太郎|やまだ　たろう|", "3|鈴木|すずき|", "5|田中　花子||"} << QStringList{}
        << QStringList{};
    QTest::newRow("quoted fields: separators, doubled quotes, line breaks")
        << "UTF-8"
        << "名前,写真,よみ\r\n\"田中 \"\"ハナ\"\"\",\"pics, old\\a.jpg\",たなか\r\n\"佐藤\r\n次郎\",,\r\n"
           "\"あいうえおかきくけこさしす\",,\r\n"
        << QStringList{"2|田中　＂ハナ＂|たなか|{dir}/pics, old/a.jpg", "3|佐藤次郎||"}
        << QStringList{"4|名前が12文字をこえています"} << QStringList{};
    QTest::newRow("no heads: name, reading, photo; cells trimmed")
        << "UTF-8"
        << "  山田太郎 ,やまだたろう,b.jpg\n鈴木\n"
        << QStringList{"1|山田太郎|やまだたろう|{dir}/b.jpg", "2|鈴木||"} << QStringList{} << QStringList{};
    QStringList fortyOne;
    for (int i = 1; i <= 41; ++i)
        fortyOne << QStringLiteral("%1|%2||").arg(i).arg(person(i));
    QTest::newRow("41 rows, the whole roster")
        << "UTF-8" << numberedRows(41) << fortyOne << QStringList{} << QStringList{};
    QTest::newRow("refused rows, a bad reading and a missing photo")
        << "UTF-8"
        << "名前,よみ,写真\r\n山田,yamada,\r\nあいうえおかきくけこさし,,\r\nあいうえおかきくけこさしす,,\r\n"
           ",すずき,\r\n,,\r\n鈴木,すずき,nothere.jpg\r\n田中,,C:\\写真\\tanaka.jpg\r\n"
        << QStringList{"2|山田||", "3|あいうえおかきくけこさし||", "7|鈴木|すずき|{dir}/nothere.jpg",
                       "8|田中||C:\\写真\\tanaka.jpg"}
        << QStringList{"4|名前が12文字をこえています", "5|名前がありません"}
        << QStringList{"2|よみがな「yamada」は入れずに、名前だけ入れます（" + badReading + "）",
                       "7|写真のファイルが見つかりません（nothere.jpg）",
                       "8|写真のファイルが見つかりません（C:\\写真\\tanaka.jpg）"};
}

void ClassListTest::readsRows()
{
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, warnings);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QDir(dir.path()).absolutePath();
    for (const char* photo : {"photos/Yamada.jpg", "b.jpg", "pics, old/a.jpg"})
        QVERIFY(writeFile(QDir(folder).filePath(QString::fromUtf8(photo)), "photo"));

    text.replace(QStringLiteral("{dir}"), folder);
    const bool withBom = encoding.endsWith(QStringLiteral("+BOM"));
    if (withBom)
        text.prepend(QChar(0xFEFF));
    const QByteArray bytes = encoded(qPrintable(encoding.remove(QStringLiteral("+BOM"))), text);
    const QString path = QDir(folder).filePath(QStringLiteral("クラス名簿.csv"));
    QVERIFY(writeFile(path, bytes));

    const ClassList list = classlist::readClassList(path);
    QCOMPARE(list.error, QString());
    QCOMPARE(shownRows(list, folder), rows);
    QCOMPARE(shownNotes(list.refused), refused);
    QCOMPARE(shownNotes(list.warnings), warnings);
}

void ClassListTest::apostropheIsTheGamesOnlyInItsExport_data()
{
    QTest::addColumn<QString>("text");      // UTF-8 with a byte-order mark; "{dir}" stands for the file's folder
    QTest::addColumn<QStringList>("rows");  // names as the roster keeps them, in full width

    QTest::newRow("written by hand: every apostrophe kept")
        << "名前,写真\r\n'-kun,'+1.jpg\r\n'@mi,'=b.jpg\r\nO'Neill,'b.jpg\r\n"
        << QStringList{"2|＇－ｋｕｎ||{dir}/'+1.jpg", "3|＇＠ｍｉ||{dir}/'=b.jpg", "4|Ｏ＇Ｎｅｉｌｌ||{dir}/'b.jpg"};
    QTest::newRow("written by hand, no heads") << "'=1,,'-a.jpg\r\n" << QStringList{"1|＇＝１||{dir}/'-a.jpg"};
    // The lasting numbers in the column ID: the game's own export.
    QTest::newRow("the game's export: its apostrophe before a formula dropped")
        << "名前,よみ,写真,当たった回数,ID\r\n'-kun,,'+1.jpg,0,1\r\n''=2,,,0,2\r\nO'Neill,,'b.jpg,0,3\r\n"
        << QStringList{"2|－ｋｕｎ||{dir}/+1.jpg", "3|＇＝２||", "4|Ｏ＇Ｎｅｉｌｌ||{dir}/'b.jpg"};
}

// A hand-written list whose name or photo really begins with an apostrophe
// keeps it; only the apostrophe the game put before a cell that would run as
// a formula in its own export is taken off again.
void ClassListTest::apostropheIsTheGamesOnlyInItsExport()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QDir(dir.path()).absolutePath();
    const QString path = QDir(folder).filePath(QStringLiteral("クラス名簿.csv"));
    QVERIFY(writeFile(path, "\xEF\xBB\xBF" + text.toUtf8()));

    const ClassList list = classlist::readClassList(path);
    QCOMPARE(list.error, QString());
    QCOMPARE(shownRows(list, folder), rows);
    QCOMPARE(shownNotes(list.refused), QStringList{});
}

void ClassListTest::refusesWholeFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("refused");

    const QString notText = QStringLiteral(
        "表のテキストファイルではありません。表計算ソフトで「CSV」形式で保存したファイルを選んでください。");
    QTest::newRow("empty file") << QByteArray() << "ファイルが空です。" << QStringList{};
    QTest::newRow("only blank lines") << QByteArray("\xEF\xBB\xBF\r\n , \r\n\r\n") << "ファイルが空です。"
                                      << QStringList{};
    QTest::newRow("a picture") << QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0")
                               << notText << QStringList{};
    QTest::newRow("an Excel workbook") << QByteArrayLiteral("PK\x03\x04\x14\0\x06\0\x08\0\0\0!\0[Content_Types].xml")
                                       << notText << QStringList{};
    QTest::newRow("EUC-JP, which fits Shift_JIS byte for byte")
        << encoded("EUC-JP", QStringLiteral("名前,よみ\r\n山田太郎,やまだ\r\n佐藤花子,さとう\r\n高橋三郎,たかはし\r\n"))
        << "文字コードがわかりません。UTF-8 か Shift_JIS で保存したファイルを選んでください。" << QStringList{};
    QTest::newRow("42 rows") << numberedRows(42).toUtf8() << "名簿に入るのは41人までです（このファイルは42人）。"
                             << QStringList{};
    QTest::newRow("41 rows and a refused one") << (numberedRows(41) + QStringLiteral(",よみ,\r\n")).toUtf8()
                                               << "名簿に入るのは41人までです（このファイルは42人）。" << QStringList{};
    QTest::newRow("no row can be written") << QByteArray("名前,よみ\r\n,yamada\r\n")
                                           << "名簿に入れられる行がありません。" << QStringList{"2|名前がありません"};
    QTest::newRow("heads without a name")
        << QByteArray("よみ,写真\r\nやまだ,a.jpg\r\n")
        << "見出しの行に「名前」（または「姓」と「名」）の列がありません。" << QStringList{};
    QTest::newRow("a quote never closed")
        << QByteArray("名前\r\n山田\r\n\"鈴木,\r\n田中\r\n") << "3行目の「\"」が閉じられていません。" << QStringList{};
}

void ClassListTest::refusesWholeFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(QStringList, refused);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    QVERIFY(writeFile(path, bytes));

    const ClassList list = classlist::readClassList(path);
    QCOMPARE(list.error, error);
    QVERIFY(list.rows.isEmpty());
    QCOMPARE(shownNotes(list.refused), refused);
}

void ClassListTest::refusesFileTooLarge()
{
    // A table of a million bytes is no class list; it is not read whole.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    QVERIFY(writeFile(path, QByteArray("名前\r\n") + QByteArray(1024 * 1024, 'a')));

    const ClassList list = classlist::readClassList(path);
    QCOMPARE(list.error,
             QStringLiteral("ファイル「%1」は名簿の表にしては大きすぎます（1MB まで）。")
                 .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    QVERIFY(list.rows.isEmpty());
}

// A roster an Access database kept on a Windows PC, copied with its photo
// folder: names cleaned as typed ones, each Windows photo path found beside
// the file, or the row kept without a photo and with a remark.
void ClassListTest::readsAJetRoster()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QDir(dir.path()).absolutePath();
    for (const char* photo : {"写真/tanaka.jpg", "写真/sato.jpg", "sato.jpg", "a.jpg", "A.JPG"})
        QVERIFY(writeFile(QDir(folder).filePath(QString::fromUtf8(photo)), "photo"));
    QStringList names(41), photos(41);
    names[0] = QStringLiteral("田中 太郎");
    photos[0] = QStringLiteral("C:\\Documents and Settings\\sensei\\写真\\TANAKA.jpg");
    names[1] = QStringLiteral("𠮷田 花子");
    photos[1] = QStringLiteral("..\\photos\\yoshida.jpg");
    names[2] = QStringLiteral("佐藤");
    photos[2] = QStringLiteral("\\\\server\\share\\写真\\sato.jpg");
    names[3] = QStringLiteral("鈴木");
    photos[3] = QStringLiteral("C:\\a.jpg");
    photos[5] = QStringLiteral("C:\\nobody.jpg");
    const QString path = QDir(folder).filePath(QStringLiteral("名簿.mdb"));
    const QByteArray bytes = jetfixture::rosterFile(jetfixture::Format::Jet4, names, photos);
    QVERIFY(writeFile(path, bytes));

    const ClassList list = classlist::readClassList(path);
    QCOMPARE(list.error, QString());
    QCOMPARE(shownRows(list, folder),
             (QStringList{"1|田中　太郎||{dir}/写真/tanaka.jpg", "2|𠮷田　花子||", "3|佐藤||{dir}/写真/sato.jpg",
                          "4|鈴木||"}));
    QCOMPARE(shownNotes(list.refused), QStringList{"6|名前がありません"});
    QCOMPARE(shownNotes(list.warnings),
             (QStringList{"2|写真が見つかりません（..\\photos\\yoshida.jpg）",
                          "4|写真の候補が2つあります（" + QDir::toNativeSeparators(folder + "/A.JPG") + "、"
                              + QDir::toNativeSeparators(folder + "/a.jpg") + "）"}));
    // Read, never written.
    QCOMPARE(fileBytes(path), bytes);
}

// A photo folder the teacher names: the photos of a Jet roster, and the
// photo paths of a spreadsheet that name no file, are looked for by the end
// of their paths there as well as beside the file. Found once, the row
// takes the file; found twice, the row has a remark naming both; not
// found, as without the folder (a Jet row without a photo, a spreadsheet's
// row keeping its path).
void ClassListTest::looksForPhotosInAPhotoFolder_data()
{
    QTest::addColumn<bool>("jet");          // else a CSV file
    QTest::addColumn<QString>("written");   // the row's photo path in the file
    QTest::addColumn<bool>("photoFolder");  // "pics" named, besides "list", the file's folder
    QTest::addColumn<QString>("photo");     // the row's photo; {root} the folder of both
    QTest::addColumn<classlist::PhotoState>("state");
    QTest::addColumn<QStringList>("warnings");

    using classlist::PhotoState;
    const QString both = QStringLiteral("2|写真の候補が2つあります（{root}/list/both.jpg、{root}/pics/both.jpg）");
    QTest::newRow("Jet, not beside the file") << true << "C:\\写真\\tanaka.jpg" << false << "" << PhotoState::Missing
                                              << QStringList{"2|写真が見つかりません（C:\\写真\\tanaka.jpg）"};
    QTest::newRow("Jet, in the photo folder") << true << "C:\\写真\\tanaka.jpg" << true << "{root}/pics/写真/tanaka.jpg"
                                              << PhotoState::Found << QStringList{};
    QTest::newRow("Jet, beside the file") << true << "C:\\写真\\beside.jpg" << true << "{root}/list/写真/beside.jpg"
                                          << PhotoState::Found << QStringList{};
    QTest::newRow("Jet, in both") << true << "C:\\x\\both.jpg" << true << "" << PhotoState::Ambiguous
                                  << QStringList{both};
    QTest::newRow("Jet, nowhere") << true << "C:\\写真\\nobody.jpg" << true << "" << PhotoState::Missing
                                  << QStringList{"2|写真が見つかりません（C:\\写真\\nobody.jpg）"};
    QTest::newRow("CSV, not beside the file")
        << false << "写真/tanaka.jpg" << false << "{root}/list/写真/tanaka.jpg" << PhotoState::Missing
        << QStringList{"2|写真のファイルが見つかりません（写真/tanaka.jpg）"};
    QTest::newRow("CSV, in the photo folder")
        << false << "写真/tanaka.jpg" << true << "{root}/pics/写真/tanaka.jpg" << PhotoState::Found << QStringList{};
    QTest::newRow("CSV, another PC's path")
        << false << "D:\\old\\sato.jpg" << true << "{root}/pics/sato.jpg" << PhotoState::Found << QStringList{};
    QTest::newRow("CSV, the path names a file")
        << false << "both.jpg" << true << "{root}/list/both.jpg" << PhotoState::Found << QStringList{};
    QTest::newRow("CSV, in both") << false << "C:\\x\\both.jpg" << true << "C:\\x\\both.jpg" << PhotoState::Ambiguous
                                  << QStringList{both};
    QTest::newRow("CSV, nowhere") << false << "nobody.jpg" << true << "{root}/list/nobody.jpg" << PhotoState::Missing
                                  << QStringList{"2|写真のファイルが見つかりません（nobody.jpg）"};
}

void ClassListTest::looksForPhotosInAPhotoFolder()
{
    QFETCH(bool, jet);
    QFETCH(QString, written);
    QFETCH(bool, photoFolder);
    QFETCH(QString, photo);
    QFETCH(classlist::PhotoState, state);
    QFETCH(QStringList, warnings);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = QDir(dir.path()).absolutePath();
    for (const char* file :
         {"list/写真/beside.jpg", "list/both.jpg", "pics/写真/tanaka.jpg", "pics/sato.jpg", "pics/both.jpg"})
        QVERIFY(writeFile(root + u'/' + QString::fromUtf8(file), "photo"));
    QString path;
    if (jet) {
        QStringList names(41), photos(41);
        names[1] = QStringLiteral("田中");
        photos[1] = written;
        path = root + QStringLiteral("/list/名簿.mdb");
        QVERIFY(writeFile(path, jetfixture::rosterFile(jetfixture::Format::Jet4, names, photos)));
    } else {
        path = root + QStringLiteral("/list/名簿.csv");
        QVERIFY(writeFile(path, "名前,写真\r\n田中," + written.toUtf8() + "\r\n"));
    }

    const ClassList list
        = classlist::readClassList(path, photoFolder ? QStringList{root + QStringLiteral("/pics")} : QStringList{});
    QCOMPARE(list.error, QString());
    QCOMPARE(list.rows.size(), 1);
    QCOMPARE(list.rows[0].photo, QString(photo).replace(QStringLiteral("{root}"), root));
    QCOMPARE(list.rows[0].photoState, state);
    QCOMPARE(shownNotes(list.warnings), warnings.replaceInStrings(QStringLiteral("{root}"), root));
}

QTEST_GUILESS_MAIN(ClassListTest)
#include "test_classlist.moc"
