// CSV files open in Excel as they are, Japanese included: UTF-8 with a
// byte-order mark, CRLF after every record, and a field with a comma, a
// double quote or a line break quoted so that another reader (Python's csv
// module here) gets back exactly the fields written. A field that a
// spreadsheet would run as a formula gets an apostrophe in front, which the
// class-list reader takes off again in the game's export of a roster.

#include "classlist/classlist.h"
#include "classlist/csvwriter.h"
#include "filesizelimit.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class CsvWriterTest : public QObject {
    Q_OBJECT
private slots:
    void bytesAsExcelReadsThem();
    void roundTripsThroughPython_data();
    void roundTripsThroughPython();
    void unwritablePathIsReported();
    void fullDiskKeepsTheFileBefore_data();
    void fullDiskKeepsTheFileBefore();
    void formulasAreWrittenAsText_data();
    void formulasAreWrittenAsText();
};

void CsvWriterTest::bytesAsExcelReadsThem()
{
    const QByteArray bytes = classlist::csvBytes(
        {{"番号", "名前"}, {"1", "山田　太郎"}, {"2", "a,b"}, {"3", "say \"hi\""}, {"4", "two\nlines"}, {"5", ""}});
    QCOMPARE(bytes,
             QByteArray("\xEF\xBB\xBF"
                        "番号,名前\r\n"
                        "1,山田　太郎\r\n"
                        "2,\"a,b\"\r\n"
                        "3,\"say \"\"hi\"\"\"\r\n"
                        "4,\"two\nlines\"\r\n"
                        "5,\r\n"));
}

void CsvWriterTest::roundTripsThroughPython_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("comma, quote and line break in a name") << "山田,\"たろう\"\n太郎";
    QTest::newRow("CRLF inside") << "一行目\r\n二行目";
    QTest::newRow("only a quote") << "\"";
    QTest::newRow("spaces kept") << "  まえ と うしろ  ";
    QTest::newRow("empty") << "";
}

void CsvWriterTest::roundTripsThroughPython()
{
    QFETCH(QString, field);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("めいぼ.csv"));
    const QList<QStringList> rows = {{"番号", "名前", "よみがな"}, {"1", field, "やまだ"}, {"2", "佐藤", field}};
    QString error;
    QVERIFY2(classlist::writeCsvFile(path, rows, &error), qPrintable(error));

    // Debian's own Python, as the install script installs it: a python3
    // earlier on the PATH may be a version manager's shim, ten times as slow
    // to start.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                 "    json.dump(list(csv.reader(f)), sys.stdout)\n"),
                  path});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    QList<QStringList> read;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        read << row.toVariant().toStringList();
    QCOMPARE(read, rows);
}

void CsvWriterTest::unwritablePathIsReported()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!classlist::writeCsvFile(dir.filePath(QStringLiteral("no-such-folder/a.csv")), {{"a"}}, &error));
    QVERIFY(!error.isEmpty());
}

void CsvWriterTest::fullDiskKeepsTheFileBefore_data()
{
    QTest::addColumn<bool>("fileBefore");
    QTest::addColumn<bool>("throughALink");
    QTest::newRow("a new file") << false << false;
    QTest::newRow("over a file") << true << false;
    QTest::newRow("over a file through a link") << true << true;
}

// The disk fills after the first bytes: the write is refused, in words, and
// the file of that name is as it was, with nothing half-written beside it.
void CsvWriterTest::fullDiskKeepsTheFileBefore()
{
    QFETCH(bool, fileBefore);
    QFETCH(bool, throughALink);

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("前.csv"));
    const QString path = throughALink ? dir.filePath(QStringLiteral("めいぼ.csv")) : target;
    const QByteArray before = classlist::csvBytes({{"名前"}, {"前の名簿"}});
    if (fileBefore)
        QVERIFY(writeFile(target, before));
    if (throughALink)
        QVERIFY(QFile::link(target, path));
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const QList<QStringList> rows(100, QStringList{"山田　太郎", "やまだ　たろう", "/photos/yamada.jpg"});
    QString error;
    {
        const FileSizeLimit fullDisk(64);  // bytes; the rows take some 6 KB
        QVERIFY(!classlist::writeCsvFile(path, rows, &error));
    }
    QVERIFY2(error.contains(QStringLiteral("空きが足りません")), qPrintable(error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
    QCOMPARE(QFileInfo::exists(target), fileBefore);
    if (fileBefore)
        QCOMPARE(fileBytes(target), before);
    QCOMPARE(QFileInfo(path).isSymLink(), throughALink);

    // With room again the same write takes the name.
    QVERIFY2(classlist::writeCsvFile(path, rows, &error), qPrintable(error));
    QCOMPARE(fileBytes(target), classlist::csvBytes(rows));
    QCOMPARE(QFileInfo(path).isSymLink(), throughALink);
}

void CsvWriterTest::formulasAreWrittenAsText_data()
{
    QTest::addColumn<QString>("photo");     // as the roster keeps it
    QTest::addColumn<QByteArray>("field");  // in the file
    QTest::addColumn<QString>("read");      // as the class-list reader gives it back, from the file's folder
    QTest::newRow("=") << "=HYPERLINK(\"x\")" << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"") << "=HYPERLINK(\"x\")";
    QTest::newRow("+") << "+1.jpg" << QByteArray("'+1.jpg") << "+1.jpg";
    QTest::newRow("-") << "-2+3.jpg" << QByteArray("'-2+3.jpg") << "-2+3.jpg";
    QTest::newRow("@") << "@SUM(A1).jpg" << QByteArray("'@SUM(A1).jpg") << "@SUM(A1).jpg";
    // A spreadsheet cell's edges are trimmed as any cell's are.
    QTest::newRow("tab") << "\t=1.jpg" << QByteArray("'\t=1.jpg") << "=1.jpg";
    QTest::newRow("CR") << "\r=1.jpg" << QByteArray("\"'\r=1.jpg\"") << "=1.jpg";
    QTest::newRow("an apostrophe already") << "'=1.jpg" << QByteArray("''=1.jpg") << "'=1.jpg";
    QTest::newRow("harmless") << "a-b.jpg" << QByteArray("a-b.jpg") << "a-b.jpg";
}

void CsvWriterTest::formulasAreWrittenAsText()
{
    QFETCH(QString, photo);
    QFETCH(QByteArray, field);
    QFETCH(QString, read);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("めいぼ.csv"));
    QString error;
    // With the lasting numbers, as the game exports a roster.
    QVERIFY2(classlist::writeCsvFile(path, {{"名前", "写真", "ID"}, {"山田", photo, "1"}}, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, "\xEF\xBB\xBF名前,写真,ID\r\n山田," + field + ",1\r\n");

    const classlist::ClassList list = classlist::readClassList(path);
    QCOMPARE(list.error, QString());
    QCOMPARE(list.rows.size(), 1);
    QCOMPARE(list.rows[0].photo, QDir(dir.path()).filePath(read));
}

QTEST_GUILESS_MAIN(CsvWriterTest)
#include "test_csvwriter.moc"
