// Taking a photo in: the default square is the largest one, the part the
// reels show (of a tall photo its upper part, a portrait's eyes in the
// helmet's face opening); moving
// and resizing keep it a square inside the photo; a phone photo stored
// sideways with an orientation tag is saved as a 1024 x 1024 JPEG that is
// upright and unstretched; every saved photo gets a new file in photos/,
// named after the person, never replacing another and never outside. A
// photo too large for Qt to decode at once comes scaled down for the dialog,
// upright and in proportion, instead of not at all; a file whose content is
// no raster photo is not read, whatever its name.

#include "filesizelimit.h"
#include "rosterfixture.h"
#include "roster/rosterwindow.h"
#include "photos/phototakein.h"
#include "assets/artwork.h"
#include "photos/photodecoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using photos::CropCorner;

namespace {

// A JPEG whose EXIF orientation tag (1..8) says how to turn `stored` upright.
// Qt writes no such tag itself, so the APP1 segment is built here: a
// big-endian TIFF header and one IFD entry, Orientation (0x0112), SHORT.
QByteArray jpegWithOrientation(const QImage& stored, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!stored.save(&buffer, "JPEG", 95))
        return {};
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0\x2a\0\0\0\x08", 8);                            // TIFF header, IFD at 8
    exif += QByteArray("\0\x01", 2);                                        // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);                      // Orientation, SHORT, 1 value
    exif += char(0) + QByteArray(1, char(orientation)) + QByteArray(2, 0);  // the value, padded
    exif += QByteArray(4, 0);                                               // no next IFD
    const int length = exif.size() + 2;
    QByteArray app1("\xff\xe1", 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    return jpeg.left(2) + app1 + exif + jpeg.mid(2);  // right after the start-of-image marker
}

// The upright portrait of a 3000 x 4000 phone photo: grey, a band across at
// y 800..1100 (green for x < 600, red beyond), a black 1200 x 1200 square at
// (900, 1600).
QImage portrait()
{
    QImage image(3000, 4000, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    QPainter painter(&image);
    painter.fillRect(600, 800, 2400, 300, Qt::red);
    painter.fillRect(0, 800, 600, 300, Qt::green);
    painter.fillRect(900, 1600, 1200, 1200, Qt::black);
    return image;
}

enum class Hue { Grey, Red, Green, Black, Other };

Hue hueAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    if (c.red() > 170 && c.green() < 80 && c.blue() < 80)
        return Hue::Red;
    if (c.green() > 170 && c.red() < 80 && c.blue() < 80)
        return Hue::Green;
    if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
        return Hue::Black;
    if (std::abs(c.red() - 200) < 30 && std::abs(c.green() - 200) < 30 && std::abs(c.blue() - 200) < 30)
        return Hue::Grey;
    return Hue::Other;
}

// First and last index along a line where the picture is black.
QPair<int, int> blackSpan(const QImage& image, bool across, int at)
{
    const int length = across ? image.width() : image.height();
    int first = -1, last = -1;
    for (int i = 0; i < length; ++i) {
        if (hueAt(image, across ? i : at, across ? at : i) == Hue::Black) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return {first, last};
}

// The saved file's own pixels, without any orientation tag applied.
QImage storedPixels(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read();
}

}  // namespace

class PhotoTakeInTest : public QObject {
    Q_OBJECT
private slots:
    void defaultSquare_data();
    void defaultSquare();
    void move_data();
    void move();
    void resize_data();
    void resize();

    void portraitEyesInTheHelmet_data();
    void portraitEyesInTheHelmet();
    void sidewaysPhoneJpegIsSavedUpright();
    void largePhotoIsReadScaled_data();
    void largePhotoIsReadScaled();
    void onlyRasterPhotosAreRead();
    void newFileForEverySave_data();
    void newFileForEverySave();
    void fullDiskLeavesNoPhoto();
    void cutTakeInLeavesNothingAtTheNextStart();
};

void PhotoTakeInTest::defaultSquare_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QRect>("square");

    QTest::newRow("portrait") << QSize(3000, 4000) << QRect(0, 0, 3000, 3000);
    QTest::newRow("tall phone photo") << QSize(900, 1600) << QRect(0, 30, 900, 900);
    QTest::newRow("landscape") << QSize(4000, 3000) << QRect(500, 0, 3000, 3000);
    QTest::newRow("square") << QSize(640, 640) << QRect(0, 0, 640, 640);
    QTest::newRow("odd margin") << QSize(5, 2) << QRect(1, 0, 2, 2);
    QTest::newRow("nothing") << QSize(0, 0) << QRect();
}

void PhotoTakeInTest::defaultSquare()
{
    QFETCH(QSize, photo);
    QFETCH(QRect, square);
    QCOMPARE(photos::defaultCrop(photo), square);
}

void PhotoTakeInTest::move_data()
{
    QTest::addColumn<QRect>("from");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("to");

    const QRect middle(0, 500, 3000, 3000);  // in a 3000 x 4000 photo
    QTest::newRow("down") << middle << QPoint(0, 200) << QRect(0, 700, 3000, 3000);
    QTest::newRow("past the bottom") << middle << QPoint(0, 900) << QRect(0, 1000, 3000, 3000);
    QTest::newRow("past the top, sideways") << middle << QPoint(-40, -600) << QRect(0, 0, 3000, 3000);
    QTest::newRow("small one, anywhere") << QRect(100, 100, 500, 500) << QPoint(2000, 3000)
                                         << QRect(2100, 3100, 500, 500);
    QTest::newRow("small one, into a corner")
        << QRect(100, 100, 500, 500) << QPoint(5000, 5000) << QRect(2500, 3500, 500, 500);
}

void PhotoTakeInTest::move()
{
    QFETCH(QRect, from);
    QFETCH(QPoint, offset);
    QFETCH(QRect, to);
    QCOMPARE(photos::moveCrop(from, offset, QSize(3000, 4000)), to);
}

void PhotoTakeInTest::resize_data()
{
    QTest::addColumn<QRect>("from");
    QTest::addColumn<int>("corner");  // CropCorner
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("square");

    const QRect r(1000, 1000, 1000, 1000);  // in a 3000 x 4000 photo
    QTest::newRow("bottom right, smaller")
        << r << int(CropCorner::BottomRight) << QPoint(1600, 1400) << QRect(1000, 1000, 600, 600);
    QTest::newRow("bottom right, the farther distance wins")
        << r << int(CropCorner::BottomRight) << QPoint(1200, 1700) << QRect(1000, 1000, 700, 700);
    QTest::newRow("bottom right, stops at the edge")
        << r << int(CropCorner::BottomRight) << QPoint(5000, 2500) << QRect(1000, 1000, 2000, 2000);
    QTest::newRow("top left, larger") << r << int(CropCorner::TopLeft) << QPoint(500, 800)
                                      << QRect(500, 500, 1500, 1500);
    QTest::newRow("top left, stops at the edge")
        << r << int(CropCorner::TopLeft) << QPoint(-300, 0) << QRect(0, 0, 2000, 2000);
    QTest::newRow("top right") << r << int(CropCorner::TopRight) << QPoint(2500, 900) << QRect(1000, 500, 1500, 1500);
    QTest::newRow("bottom left") << r << int(CropCorner::BottomLeft) << QPoint(900, 2200)
                                 << QRect(800, 1000, 1200, 1200);
    QTest::newRow("crossed over: the smallest") << r << int(CropCorner::BottomRight) << QPoint(0, 0)
                                                << QRect(1000, 1000, photos::kMinCropSide, photos::kMinCropSide);
}

void PhotoTakeInTest::resize()
{
    QFETCH(QRect, from);
    QFETCH(int, corner);
    QFETCH(QPoint, to);
    QFETCH(QRect, square);
    QCOMPARE(photos::resizeCrop(from, CropCorner(corner), to, QSize(3000, 4000)), square);
}

void PhotoTakeInTest::largePhotoIsReadScaled_data()
{
    QTest::addColumn<int>("allocationLimitMiB");  // what Qt lets one picture take
    QTest::addColumn<QSize>("read");
    QTest::newRow("within the limit") << 256 << QSize(3000, 4000);
    // 16 MiB at 8 bytes a pixel: 2,097,152 pixels.
    QTest::newRow("above it") << 16 << QSize(1254, 1672);
}

void PhotoTakeInTest::largePhotoIsReadScaled()
{
    QFETCH(int, allocationLimitMiB);
    QFETCH(QSize, read);

    QTemporaryDir dir;
    const QString phone = dir.filePath(QStringLiteral("IMG_0002.JPG"));
    QFile file(phone);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(jpegWithOrientation(portrait().transformed(QTransform().rotate(-90)), 6)) > 0);
    file.close();
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(allocationLimitMiB);
    const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });

    const QImage upright = photos::readUprightPhoto(phone);
    QCOMPARE(upright.size(), read);
    // The black square's middle and the green end of the band, where the portrait has them.
    const double scale = read.width() / 3000.0;
    QCOMPARE(hueAt(upright, int(1500 * scale), int(2200 * scale)), Hue::Black);
    QCOMPARE(hueAt(upright, int(300 * scale), int(950 * scale)), Hue::Green);
}

void PhotoTakeInTest::onlyRasterPhotosAreRead()
{
    // Qt would draw this SVG, at any size and taking any time.
    QTemporaryDir dir;
    const QString named = dir.filePath(QStringLiteral("photo.jpg"));
    QFile file(named);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\">"
                       "<rect width=\"4000\" height=\"4000\" fill=\"red\"/></svg>")
            > 0);
    file.close();
    QCOMPARE(QImageReader::imageFormat(named), QByteArray("svg"));
    QVERIFY(photos::readUprightPhoto(named).isNull());
}

void PhotoTakeInTest::portraitEyesInTheHelmet_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::newRow("phone, 3:4") << QSize(600, 800);
    QTest::newRow("phone, 9:16") << QSize(450, 800);
    QTest::newRow("camera, 2:3") << QSize(400, 600);
    QTest::newRow("nearly square, 5:6") << QSize(500, 600);
}

// A portrait framed as usual has its eye line at 30% of its height. Taken in
// with the dialog's first square, and shown on a reel (and so in the helmet
// and the winner's frame) without one, the eyes stand at the same height,
// inside the helmet's face opening.
void PhotoTakeInTest::portraitEyesInTheHelmet()
{
    QFETCH(QSize, photo);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage portrait(photo, QImage::Format_RGB32);
    portrait.fill(Qt::white);
    const int eyeLine = int(photo.height() * 0.3);
    QPainter(&portrait).fillRect(0, eyeLine - 2, photo.width(), 4, Qt::black);
    const QString file = dir.filePath(QStringLiteral("portrait.png"));
    QVERIFY(portrait.save(file));

    // How far down the eye line stands in a square picture, as a fraction of its side.
    const auto eyesAt = [](const QImage& square) {
        const auto down = blackSpan(square, false, square.width() / 2);
        return (down.first + down.second + 1) / 2.0 / square.height();
    };
    QString error;
    const QString saved
        = photos::saveTakenPhoto(portrait, photos::defaultCrop(photo), dir.path(), QStringLiteral("子"), &error);
    QVERIFY2(!saved.isEmpty(), qPrintable(error));
    const double takenIn = eyesAt(storedPixels(dir.filePath(saved)));

    picker::PhotoDecoder decoder;
    const std::atomic<bool> abandon = false;
    const QImage reel = decoder.decode(file, QSize(300, 300), abandon);
    QCOMPARE(reel.size(), QSize(300, 300));
    const double onTheReel = eyesAt(reel);

    QVERIFY2(std::abs(takenIn - onTheReel) < 0.01,
             qPrintable(QStringLiteral("taken in %1, on the reel %2").arg(takenIn).arg(onTheReel)));
    const QRectF opening = picker::kFaceOpening;
    // Room for the eyes below the opening's top edge, and for nose, mouth and chin above its bottom.
    QVERIFY2(onTheReel > opening.top() + 0.02 && onTheReel < opening.bottom() - 0.2,
             qPrintable(QStringLiteral("eyes at %1 of the helmet, its opening %2..%3")
                            .arg(onTheReel)
                            .arg(opening.top())
                            .arg(opening.bottom())));
}

void PhotoTakeInTest::sidewaysPhoneJpegIsSavedUpright()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The camera stores the portrait turned a quarter to the left and tags
    // it 6, "turn a quarter to the right to view".
    const QString phone = dir.filePath(QStringLiteral("IMG_0001.JPG"));
    QFile file(phone);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(jpegWithOrientation(portrait().transformed(QTransform().rotate(-90)), 6)) > 0);
    file.close();
    QCOMPARE(storedPixels(phone).size(), QSize(4000, 3000));

    const QImage upright = photos::readUprightPhoto(phone);
    QCOMPARE(upright.size(), QSize(3000, 4000));
    const QRect square = photos::defaultCrop(upright.size());
    QString error;
    const QString saved = photos::saveTakenPhoto(upright, square, dir.path(), QStringLiteral("山田　太郎"), &error);
    QVERIFY2(!saved.isEmpty(), qPrintable(error));
    QCOMPARE(saved, QStringLiteral("photos/山田_太郎.jpg"));

    const QImage taken = storedPixels(dir.filePath(saved));
    QCOMPARE(taken.size(), QSize(1024, 1024));
    // The square is the portrait's top; 1024 pixels stand for 3000. The band
    // runs across at y 273..375, green on the left.
    QCOMPARE(hueAt(taken, 512, 200), Hue::Grey);
    QCOMPARE(hueAt(taken, 100, 320), Hue::Green);
    QCOMPARE(hueAt(taken, 700, 320), Hue::Red);
    QCOMPARE(hueAt(taken, 512, 430), Hue::Grey);
    // The black square stays a square of 410 pixels at (307, 546).
    const auto across = blackSpan(taken, true, 580);
    const auto down = blackSpan(taken, false, 512);
    QVERIFY2(std::abs(across.first - 307) <= 3 && std::abs(down.first - 546) <= 3,
             qPrintable(QStringLiteral("black from (%1, %2)").arg(across.first).arg(down.first)));
    const int width = across.second - across.first + 1, height = down.second - down.first + 1;
    QVERIFY2(std::abs(width - 410) <= 4 && std::abs(height - 410) <= 4,
             qPrintable(QStringLiteral("black square %1 x %2").arg(width).arg(height)));
}

void PhotoTakeInTest::newFileForEverySave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("japanese name") << "田中　花子"
                                   << "photos/田中_花子.jpg"
                                   << "photos/田中_花子-2.jpg";
    QTest::newRow("full-width latin") << "ｓａｔｏ　ｋｅｎ"
                                      << "photos/sato_ken.jpg"
                                      << "photos/sato_ken-2.jpg";
    QTest::newRow("no name") << ""
                             << "photos/photo.jpg"
                             << "photos/photo-2.jpg";
    QTest::newRow("a path for a name") << "../../etc/x"
                                       << "photos/etc_x.jpg"
                                       << "photos/etc_x-2.jpg";
    QTest::newRow("beyond the basic plane") << "𠮷野"
                                            << "photos/𠮷野.jpg"
                                            << "photos/𠮷野-2.jpg";
}

void PhotoTakeInTest::newFileForEverySave()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, second);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QString error;
    QCOMPARE(photos::saveTakenPhoto(photo, photos::defaultCrop(photo.size()), dir.path(), name, &error), first);
    const QByteArray firstBytes = [&] {
        QFile f(dir.filePath(first));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!firstBytes.isEmpty());

    photo.fill(Qt::yellow);
    QCOMPARE(photos::saveTakenPhoto(photo, photos::defaultCrop(photo.size()), dir.path(), name, &error), second);
    QFile kept(dir.filePath(first));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), firstBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"photos"});
    QCOMPARE(QDir(dir.filePath("photos")).entryList(QDir::Files).size(), 2);
}

// The disk fills while the square is written: nothing in photos/ takes the
// person's name, nothing half-written stays, and the teacher is told why.
void PhotoTakeInTest::fullDiskLeavesNoPhoto()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("photos")));
    QString error;
    {
        const FileSizeLimit fullDisk(256);  // bytes; the square's JPEG takes some 20 KB
        QCOMPARE(photos::saveTakenPhoto(photo, photos::defaultCrop(photo.size()), dir.path(), QStringLiteral("山田"),
                                        &error),
                 QString());
    }
    QVERIFY2(error.contains(QStringLiteral("空きが足りません")), qPrintable(error));
    QCOMPARE(QDir(dir.filePath("photos")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(
        photos::saveTakenPhoto(photo, photos::defaultCrop(photo.size()), dir.path(), QStringLiteral("山田"), &error),
        QStringLiteral("photos/山田.jpg"));
}

// A take-in killed while its square is written leaves no file under a
// person's name, only the file being written, which the next start of the
// class removes; the photos and other files there stay.
void PhotoTakeInTest::cutTakeInLeavesNothingAtTheNextStart()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const QString photos = fixture.path() + QStringLiteral("/photos/");
    QVERIFY(writeFile(photos + QStringLiteral("山田.jpg"), "kept"));
    QVERIFY(writeFile(photos + QStringLiteral(".山田-2.jpg.0badc0de.part"), "half a square"));
    QVERIFY(writeFile(photos + QStringLiteral(".notes.part"), "the teacher's"));
    QVERIFY(writeFile(fixture.path() + QStringLiteral("/.erabota2006.mdb.pending.12345678.part"), "{\"rou"));

    {
        roster::RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    }

    QCOMPARE(folderEntries(photos), (QStringList{".notes.part", "山田.jpg"}));
    QCOMPARE(folderEntries(fixture.path()), (QStringList{"erabota2006.mdb", "photos"}));
}

QTEST_MAIN(PhotoTakeInTest)
#include "test_phototakein.moc"
