// The race background is a JPEG of the picker's client area at twice its
// design size (sharp on a projector at 200%), with asphalt at each lane's rows
// and the chequered finish line where the cars' left edges cross 1000 twips,
// 120 twips further on in the green lane, whose car waits 120 twips nearer;
// a path that cannot be written is reported as a failure, not silently ignored.

#include "app/twips.h"
#include "data/datafiles.h"

#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

class BackgroundTest : public QObject {
    Q_OBJECT
private slots:
    void writesTheTrack();
    void unwritablePathFails();
};

void BackgroundTest::writesTheTrack()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("haikei.jpg"));
    QVERIFY(data::writeRaceBackground(path));

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    const app::Scale file(2);
    QCOMPARE(image.size(), file.size(15240, 11010));

    // Asphalt (an even grey) mid-way along each lane, at the photo's and at
    // the car's height: rows 2100 / 5300 / 8500 twips are the car tops.
    const auto isAsphalt = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - c.blue()) < 24 && std::abs(c.green() - c.blue()) < 24 && c.value() > 40
            && c.value() < 150;
    };
    for (int carTopTwips : {2100, 5300, 8500}) {
        const int carRow = file.pixels(carTopTwips + 500);
        const int photoRow = file.pixels(carTopTwips - 1000);
        QVERIFY2(isAsphalt(file.pixels(6000), carRow), qPrintable(QString::number(carTopTwips)));
        QVERIFY2(isAsphalt(file.pixels(6000), photoRow), qPrintable(QString::number(carTopTwips)));
    }

    // The finish line's squares alternate down the line just left of 1000
    // twips in the red and yellow lanes, and of 12480 − 11600 = 880 twips in
    // the green lane (rows 6500..9620 twips).
    struct Line {
        int xTwips, fromTwips, toTwips;
    };
    for (const Line line : {Line{1000 - 45, 300, 6400}, Line{880 - 45, 6600, 9500}}) {
        int dark = 0;
        int light = 0;
        for (int y = file.pixels(line.fromTwips); y < file.pixels(line.toTwips); ++y) {
            const int grey = qGray(image.pixel(file.pixels(line.xTwips), y));
            dark += grey < 60;
            light += grey > 200;
        }
        QVERIFY2(dark > 150 && light > 150,
                 qPrintable(QStringLiteral("%1: %2 / %3").arg(line.xTwips).arg(dark).arg(light)));
    }
    // Where the others' squares stand, the green lane's road goes on.
    QVERIFY(isAsphalt(file.pixels(1000 + 50), file.pixels(8500 - 1000)));
    QVERIFY(!isAsphalt(file.pixels(1000 + 50), file.pixels(5300 - 1000)));
}

void BackgroundTest::unwritablePathFails()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(!data::writeRaceBackground(folder.filePath(QStringLiteral("missing/haikei.jpg"))));
}

QTEST_MAIN(BackgroundTest)
#include "test_background.moc"
