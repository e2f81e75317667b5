// Data paths are written with backslashes and may arrive with another case
// than the files on disk; both must still find the file, and a path that
// matches nothing must come back unchanged in shape so the caller's open fails.

#include "app/datapath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class DataPathTest : public QObject {
    Q_OBJECT
private slots:
    void resolves_data();
    void resolves();
};

void DataPathTest::resolves_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");  // relative to the fixture folder; "" means empty

    QTest::newRow("backslash") << "hito\\oto1.mid"
                               << "hito/oto1.mid";
    QTest::newRow("slash") << "hito/oto1.mid"
                           << "hito/oto1.mid";
    QTest::newRow("exact case wins") << "hito\\goal.WAV"
                                     << "hito/goal.WAV";
    QTest::newRow("folder case differs") << "HITO\\oto1.mid"
                                         << "hito/oto1.mid";
    QTest::newRow("file case differs") << "hito\\OTO1.MID"
                                       << "hito/oto1.mid";
    QTest::newRow("nested, both differ") << "Hito\\Photos\\TARO.jpg"
                                         << "hito/photos/Taro.JPG";
    QTest::newRow("missing keeps the literal") << "hito\\nothing.mid"
                                               << "hito/nothing.mid";
    QTest::newRow("missing folder keeps the literal") << "nope\\oto1.mid"
                                                      << "nope/oto1.mid";
    QTest::newRow("japanese name") << "hito\\写真\\花子.jpg"
                                   << "hito/写真/花子.jpg";
    QTest::newRow("empty stays empty") << ""
                                       << "";
}

void DataPathTest::resolves()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    for (const char* f :
         {"hito/oto1.mid", "hito/goal.WAV", "hito/GOAL.wav", "hito/photos/Taro.JPG", "hito/写真/花子.jpg"}) {
        const QString file = root.filePath(QString::fromUtf8(f));
        QVERIFY(root.mkpath(QFileInfo(file).path()));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
    }

    const QString want = expected.isEmpty() ? QString() : root.filePath(expected);
    QCOMPARE(app::resolveDataPath(path, dir.path()), want);
}

QTEST_GUILESS_MAIN(DataPathTest)
#include "test_datapath.moc"
