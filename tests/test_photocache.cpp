// A photo is decoded once, stretched to the size it is shown at, and decoded
// again only when its file changes on disk; a missing, broken or oversized
// photo gives a name card instead, without decoding anything huge; photos
// decoded in the background are not decoded a second time when shown; asking
// without waiting for a photo not decoded yet, or changed on disk since, never
// decodes it on the asking thread (a changed one shows its older picture), and
// photoReady() then says when it can be shown; meanwhile the photo decoded at
// another size stands in. Decodes keep to a memory budget
// whatever the roster: a photo whose decode alone would exceed it shows the
// name card without being decoded, and photos that fit only one at a time are
// decoded one after the other, all of them. A decode has a time bound too:
// one that runs out of time gives the name card.

#include "app/fonts.h"
#include "photos/photocache.h"
#include "photos/photocards.h"
#include "photos/photodecoder.h"
#include "round/roundsetup.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPainter>
#include <QTest>
#include <QTextLayout>
#include <QThread>
#include <QtEndian>

using picker::PhotoCache;

namespace {

const QSize kReelBox(280, 280);                 // pixels
constexpr qint64 kGamePeakBytes = 300'000'000;  // resident, whatever the roster
// AddressSanitizer keeps freed memory in quarantine and adds shadow memory, so
// resident figures under it are its own rather than the cache's.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kResidentMemoryIsOurs = false;
#else
constexpr bool kResidentMemoryIsOurs = true;
#endif
const QColor kPlaceholderBackground(246, 244, 236);

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
        && std::abs(a.blue() - b.blue()) < 24;
}

QColor centre(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

bool writePhoto(const QString& file, QColor colour, QSize size = {640, 480})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(file);
}

// A field of /proc/self/status given in kB.
qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Lets VmHWM start again from the memory in use now.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A file that is only a header claiming `width` x `height` pixels.
QByteArray hugeHeader(const QString& format, quint32 width, quint32 height)
{
    QByteArray bytes;
    auto le32 = [&bytes](quint32 v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [&bytes](quint16 v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    if (format == QLatin1String("bmp")) {
        bytes.append("BM");
        le32(54 + 64);
        le32(0);
        le32(54);
        le32(40);
        le32(width);
        le32(height);
        le16(1);
        le16(24);
        for (int i = 0; i < 6; ++i)
            le32(0);
        bytes.append(64, '\x7f');
        return bytes;
    }
    QByteArray ihdr("IHDR");
    const quint32 be[2] = {qToBigEndian(width), qToBigEndian(height)};
    ihdr.append(reinterpret_cast<const char*>(be), 8);
    ihdr.append("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    bytes.append("\x89PNG\r\n\x1a\n", 8);
    const quint32 length = qToBigEndian(quint32(13));
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    bytes.append(ihdr);
    const quint32 crc = qToBigEndian(crc32(ihdr));
    bytes.append(reinterpret_cast<const char*>(&crc), 4);
    return bytes;
}

// Makes the JPEG `jpeg` claim `side` x `side` pixels in its frame header
// (SOF0 or SOF2: marker, length, precision, then height and width); false
// when it has none.
bool claimJpegSize(QByteArray& jpeg, quint16 side)
{
    for (const char* marker : {"\xff\xc0", "\xff\xc2"}) {
        const qsizetype at = jpeg.indexOf(QByteArray(marker, 2));
        if (at >= 0 && at + 9 <= jpeg.size()) {
            qToBigEndian(side, jpeg.data() + at + 5);
            qToBigEndian(side, jpeg.data() + at + 7);
            return true;
        }
    }
    return false;
}

}  // namespace

class TestPhotoCache : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        app::installFontAliases();
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("photos")));
    }

    void photoIsStretchedToTheBox_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("asked");  // as the roster holds it
        QTest::addColumn<QSize>("source");
        QTest::newRow("absolute jpeg") << "photos/a.jpg" << m_dir.filePath("photos/a.jpg") << QSize(4000, 3000);
        QTest::newRow("relative, backslash") << "photos/b.jpg"
                                             << "photos\\b.jpg" << QSize(640, 480);
        QTest::newRow("other case") << "photos/C.JPG"
                                    << "PHOTOS\\c.jpg" << QSize(640, 480);
        QTest::newRow("bmp, portrait") << "photos/d.bmp"
                                       << "photos\\d.bmp" << QSize(300, 500);
    }
    void photoIsStretchedToTheBox()
    {
        QFETCH(QString, written);
        QFETCH(QString, asked);
        QFETCH(QSize, source);
        QVERIFY(writePhoto(inFolder(written), Qt::darkBlue, source));
        PhotoCache cache(m_decoder, m_dir.path());
        const QImage image = cache.photo(asked, QStringLiteral("青木"), kReelBox);
        QCOMPARE(image.size(), kReelBox);
        QVERIFY(near(image.pixelColor(2, 2), Qt::darkBlue));
        QVERIFY(near(centre(image), Qt::darkBlue));
    }

    void changedFileShowsAnew_data()
    {
        QTest::addColumn<QSize>("newSize");
        QTest::addColumn<bool>("keepTime");
        QTest::addColumn<bool>("waits");  // asked through photo(), else photoIfReady()
        // Same pixel size in BMP means the same number of bytes.
        QTest::newRow("same bytes, newer time") << QSize(64, 48) << false << true;
        QTest::newRow("other bytes, same time") << QSize(80, 60) << true << true;
        QTest::newRow("asked without waiting") << QSize(80, 60) << false << false;
    }
    void changedFileShowsAnew()
    {
        QFETCH(QSize, newSize);
        QFETCH(bool, keepTime);
        QFETCH(bool, waits);
        const QString file = m_dir.filePath(QStringLiteral("photos/changing.bmp"));
        QVERIFY(writePhoto(file, Qt::red, {64, 48}));
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
        QFile handle(file);
        QVERIFY(handle.open(QIODevice::ReadWrite));
        QVERIFY(handle.setFileTime(before, QFileDevice::FileModificationTime));
        handle.close();

        PhotoCache cache(m_decoder, m_dir.path());
        QVERIFY(near(centre(cache.photo(file, {}, kReelBox)), Qt::red));
        const int decodes = m_decoder.decodesStarted();
        QVERIFY(near(centre(cache.photo(file, {}, kReelBox)), Qt::red));
        QCOMPARE(m_decoder.decodesStarted(), decodes);

        QVERIFY(writePhoto(file, Qt::green, newSize));
        QVERIFY(handle.open(QIODevice::ReadWrite));
        QVERIFY(handle.setFileTime(keepTime ? before : before.addSecs(30), QFileDevice::FileModificationTime));
        handle.close();
        if (waits) {
            QVERIFY(near(centre(cache.photo(file, {}, kReelBox)), Qt::green));
            return;
        }

        // The older picture until the background has decoded the new one;
        // nothing is decoded on the asking thread.
        m_decoder.holdBackgroundDecodes(true);
        auto release = qScopeGuard([this] { m_decoder.holdBackgroundDecodes(false); });
        QSignalSpy ready(&cache, &PhotoCache::photoReady);
        for (int look = 0; look < 2; ++look) {
            const std::optional<QImage> shown = cache.photoIfReady(file, {}, kReelBox);
            QVERIFY(shown);
            QVERIFY(near(centre(*shown), Qt::red));
        }
        QCOMPARE(m_decoder.decodesStarted(), decodes);
        release.dismiss();
        m_decoder.holdBackgroundDecodes(false);
        QVERIFY(ready.wait(10000));
        QCOMPARE(ready.count(), 1);
        const std::optional<QImage> shown = cache.photoIfReady(file, {}, kReelBox);
        QVERIFY(shown);
        QVERIFY(near(centre(*shown), Qt::green));
        QCOMPARE(m_decoder.decodesStarted() - decodes, 1);
    }

    void unusablePhotoGivesANameCard_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");  // empty: no file at all
        QTest::newRow("missing") << "photos/none.jpg" << QByteArray();
        QTest::newRow("corrupt") << "photos/corrupt.jpg" << QByteArray(5000, '\x5a');
        QTest::newRow("truncated jpeg") << "photos/cut.jpg" << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10);
        QTest::newRow("bmp claiming 60000 x 60000") << "photos/huge.bmp" << hugeHeader("bmp", 60000, 60000);
        QTest::newRow("png claiming 60000 x 60000") << "photos/huge.png" << hugeHeader("png", 60000, 60000);
        // Small enough for Qt's own allocation limit, far too large for a photo.
        QTest::newRow("bmp claiming 9000 x 7000") << "photos/big.bmp" << hugeHeader("bmp", 9000, 7000);
        // Not photos, under a photo's name: never rendered, however long that would take.
        QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"20000\">";
        for (int i = 0; i < 20000; ++i)
            svg += "<circle cx=\"" + QByteArray::number(i) + "\" cy=\"500\" r=\"9000\" opacity=\"0.5\"/>";
        QTest::newRow("SVG named .jpg") << "photos/svg.jpg" << svg + "</svg>";
        QTest::newRow("PDF named .jpg") << "photos/pdf.jpg"
                                        << QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n");
        // A little-endian TIFF header and one IFD of width and height, 100 x 100.
        QTest::newRow("TIFF named .jpg") << "photos/tiff.jpg"
                                         << QByteArray("II*\0\x08\0\0\0\x02\0"
                                                       "\x00\x01\x03\0\x01\0\0\0\x64\0\0\0"
                                                       "\x01\x01\x03\0\x01\0\0\0\x64\0\0\0\0\0\0\0",
                                                       38);
    }
    void unusablePhotoGivesANameCard()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        if (!content.isEmpty()) {
            QFile out(inFolder(file));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        QVERIFY(writePhoto(inFolder(QStringLiteral("photos/real.jpg")), kPlaceholderBackground));

        PhotoCache cache(m_decoder, m_dir.path());
        const int decodes = m_decoder.decodesStarted();
        QElapsedTimer clock;
        clock.start();
        const QImage card = cache.photo(file, QStringLiteral("山田　花子"), kReelBox);
        // Refused from the header alone: nothing was allocated for the picture,
        // and the card is there at once (a bound no machine comes near).
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_decoder.decodesStarted(), decodes);
        QCOMPARE(card.size(), kReelBox);
        QVERIFY(near(card.pixelColor(20, 20), kPlaceholderBackground));
        QVERIFY(card != cache.photo(QStringLiteral("photos/real.jpg"), {}, kReelBox));
        QVERIFY(card != cache.photo(file, QStringLiteral("佐藤"), kReelBox));
    }

    // A row without a photo is a whole row: its card is the name, large,
    // on a colour of the name's own, nothing like a photo gone missing.
    void noPhotoGivesANameCardOfItsOwn()
    {
        PhotoCache cache(m_decoder, m_dir.path());
        const QImage tanaka = cache.photo(QString(), QStringLiteral("田中　花子"), kReelBox);
        const QImage sato = cache.photo(QString(), QStringLiteral("佐藤　健"), kReelBox);
        const QImage missing = cache.photo(QStringLiteral("photos/none.jpg"), QStringLiteral("田中　花子"), kReelBox);
        QCOMPARE(tanaka.size(), kReelBox);
        QVERIFY(!near(tanaka.pixelColor(20, 20), kPlaceholderBackground));
        QVERIFY(tanaka.pixelColor(20, 20) != sato.pixelColor(20, 20));
        QVERIFY(tanaka != missing);
        // The name fills the card: its dark strokes cover a good part of it.
        int dark = 0;
        for (int y = 0; y < kReelBox.height(); ++y) {
            for (int x = 0; x < kReelBox.width(); ++x)
                dark += qGray(tanaka.pixel(x, y)) < 100 ? 1 : 0;
        }
        QVERIFY2(dark > kReelBox.width() * kReelBox.height() / 20, qPrintable(QString::number(dark)));
        // The same name, the same card.
        QCOMPARE(cache.photo(QString(), QStringLiteral("田中　花子"), kReelBox), tanaka);
    }

    // A card too narrow for the whole name breaks it between its words and
    // never inside one; full-width letters, like kanji, could otherwise
    // break between any two.
    void nameBreaksOnlyBetweenWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("full-width Latin")
            << "Ｅｍｉｌｙ　Ｊｏｈｎｓｏｎ" << QStringList{"Ｅｍｉｌｙ", "Ｊｏｈｎｓｏｎ"};
        QTest::newRow("family and given name") << "長谷川　まりこ" << QStringList{"長谷川", "まりこ"};
        QTest::newRow("written by another program") << "Emily Johnson" << QStringList{"Emily", "Johnson"};
        QTest::newRow("beyond the BMP") << "𠮷野　ひなた" << QStringList{"𠮷野", "ひなた"};
        QTest::newRow("three words") << "Ａｎｎ　Ｍａｒｉｅ　Ｌｅｅ" << QStringList{"Ａｎｎ", "Ｍａｒｉｅ", "Ｌｅｅ"};
    }
    void nameBreaksOnlyBetweenWords()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, words);
        QFont font = app::proportionalGothicFont(10);
        font.setPixelSize(40);
        // As narrow as the longest word allows, as drawText() with word wrap lays it out.
        qreal width = 0;
        for (const QString& word : words)
            width = std::max(width, QFontMetricsF(font).horizontalAdvance(word) + 1);
        const QString text = picker::cardText(name);
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << text.mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed();
        }
        layout.endLayout();
        QCOMPARE(lines, words);
    }

    // A photo of another shape than the square box is cut to it, not
    // squeezed: a wide one keeps its middle, a tall one its upper part.
    void photoOfAnotherShapeIsCutNotSqueezed_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QList<QPoint>>("greenAt");  // in the 100x100 box
        QTest::addColumn<QList<QPoint>>("blueAt");
        // Wide: red | green | blue in 50, 100, 50 columns.
        QTest::newRow("wide") << QSize(200, 100) << QList<QPoint>{{2, 50}, {50, 50}, {97, 50}} << QList<QPoint>{};
        // Tall: blue, green, red in 75, 100, 125 rows; cut from row 40, where
        // a portrait's eye line (row 90) comes to the middle.
        QTest::newRow("tall") << QSize(100, 300) << QList<QPoint>{{50, 40}, {50, 90}} << QList<QPoint>{{50, 10}};
    }
    void photoOfAnotherShapeIsCutNotSqueezed()
    {
        QFETCH(QSize, stored);
        QFETCH(QList<QPoint>, greenAt);
        QFETCH(QList<QPoint>, blueAt);
        QImage photo(stored, QImage::Format_RGB32);
        QPainter painter(&photo);
        if (stored.width() > stored.height()) {
            painter.fillRect(0, 0, 50, 100, Qt::red);
            painter.fillRect(50, 0, 100, 100, Qt::green);
            painter.fillRect(150, 0, 50, 100, Qt::blue);
        } else {
            painter.fillRect(0, 0, 100, 75, Qt::blue);
            painter.fillRect(0, 75, 100, 100, Qt::green);
            painter.fillRect(0, 175, 100, 125, Qt::red);
        }
        painter.end();
        QVERIFY(photo.save(inFolder(QStringLiteral("photos/shaped.png"))));

        PhotoCache cache(m_decoder, m_dir.path());
        const QImage shown = cache.photo(QStringLiteral("photos/shaped.png"), {}, QSize(100, 100));
        QCOMPARE(shown.size(), QSize(100, 100));
        for (const QPoint& at : greenAt)
            QVERIFY2(near(shown.pixelColor(at), Qt::green), qPrintable(shown.pixelColor(at).name()));
        for (const QPoint& at : blueAt)
            QVERIFY2(near(shown.pixelColor(at), Qt::blue), qPrintable(shown.pixelColor(at).name()));
    }

    void preloadedPhotoIsNotDecodedAgain_data()
    {
        QTest::addColumn<bool>("askAtOnce");
        QTest::newRow("asked after the preload") << false;
        QTest::newRow("asked while it runs") << true;
    }
    void preloadedPhotoIsNotDecodedAgain()
    {
        QFETCH(bool, askAtOnce);
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta, Qt::cyan};
        QStringList paths;
        for (int i = 0; i < colours.size(); ++i) {
            paths << QStringLiteral("photos\\pre%1-%2.jpg").arg(i).arg(askAtOnce);
            QVERIFY(writePhoto(inFolder(paths.last()), colours[i], {2000, 1500}));
        }
        paths << paths.first();  // the same file for two people

        PhotoCache cache(m_decoder, m_dir.path());
        QSignalSpy preloaded(&cache, &PhotoCache::preloaded);
        const int decodes = m_decoder.decodesStarted();
        cache.preload(paths, kReelBox);
        if (!askAtOnce)
            QTRY_COMPARE_WITH_TIMEOUT(preloaded.count(), 1, 10000);
        for (int i = 0; i < colours.size(); ++i)
            QVERIFY(near(centre(cache.photo(paths[i], {}, kReelBox)), colours[i]));
        QTRY_COMPARE_WITH_TIMEOUT(preloaded.count(), 1, 10000);
        QCOMPARE(m_decoder.decodesStarted() - decodes, colours.size());
    }

    // A lesson of many rounds at 200 %: the reels show all 41 each round,
    // and the finish another three in the winner's frame. What is kept stays
    // within its bound, with the frames being decoded: the frames of the
    // races before go as a race's are queued, the reels' stay.
    void manyRoundsKeepTheReelsWithinTheBound()
    {
        const QSize reel(560, 560), frame(960, 960);  // pixels, at 200 %
        QStringList paths;
        for (int i = 0; i < picker::kMaxParticipants; ++i) {
            paths << inFolder(QStringLiteral("photos/lesson%1.png").arg(i));
            QVERIFY(writePhoto(paths.last(), QColor::fromHsv(i * 8, 200, 200), {64, 48}));
        }
        PhotoCache cache(m_decoder, m_dir.path());
        QSignalSpy preloaded(&cache, &PhotoCache::preloaded);
        for (int round = 0; round < 14; ++round) {
            cache.preload(paths, reel);
            QVERIFY(preloaded.wait(10000));
            for (const QString& path : std::as_const(paths))
                QVERIFY(cache.photoIfReady(path, {}, reel));
            const QStringList drivers = {paths[round * 3 % paths.size()], paths[(round * 3 + 1) % paths.size()],
                                         paths[(round * 3 + 2) % paths.size()]};
            cache.preload(drivers, frame);
            const qint64 frameBytes = qint64(frame.width()) * frame.height() * 4;
            QVERIFY2(cache.keptBytes() + drivers.size() * frameBytes <= PhotoCache::kMaxKeptBytes,
                     qPrintable(QString::number(cache.keptBytes())));
            QVERIFY(preloaded.wait(10000));
            for (const QString& driver : drivers)
                QVERIFY(cache.photoIfReady(driver, {}, frame));
            QVERIFY2(cache.keptBytes() <= PhotoCache::kMaxKeptBytes, qPrintable(QString::number(cache.keptBytes())));
        }
        const int decodes = m_decoder.decodesStarted();
        for (const QString& path : std::as_const(paths))
            QVERIFY(cache.photoIfReady(path, {}, reel));
        QCOMPARE(m_decoder.decodesStarted(), decodes);
    }

    void photoNotYetDecodedIsNotWaitedFor_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("preloaded");
        QTest::newRow("queued by preload") << "photos\\wait-pre.jpg" << true << true;
        QTest::newRow("never asked for before") << "photos\\wait-new.jpg" << true << false;
        QTest::newRow("missing, never asked for") << "photos\\wait-none.jpg" << false << false;
    }
    void photoNotYetDecodedIsNotWaitedFor()
    {
        QFETCH(QString, path);
        QFETCH(bool, exists);
        QFETCH(bool, preloaded);
        if (exists)
            QVERIFY(writePhoto(inFolder(path), Qt::darkGreen));
        const QString name = QStringLiteral("木村");

        m_decoder.holdBackgroundDecodes(true);
        auto release = qScopeGuard([this] { m_decoder.holdBackgroundDecodes(false); });
        PhotoCache cache(m_decoder, m_dir.path());
        QSignalSpy ready(&cache, &PhotoCache::photoReady);
        const int decodes = m_decoder.decodesStarted();
        if (preloaded)
            cache.preload({path}, kReelBox);
        QVERIFY(!cache.photoIfReady(path, name, kReelBox));
        QVERIFY(!cache.photoIfReady(path, name, kReelBox));
        QCOMPARE(m_decoder.decodesStarted(), decodes);
        const QImage loading = cache.loadingCard(name, kReelBox);
        QCOMPARE(loading.size(), kReelBox);

        release.dismiss();
        m_decoder.holdBackgroundDecodes(false);
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);
        QCOMPARE(ready[0][0].toString(), path);
        QCOMPARE(ready[0][1].toSize(), kReelBox);
        const std::optional<QImage> shown = cache.photoIfReady(path, name, kReelBox);
        QVERIFY(shown);
        QCOMPARE(shown->size(), kReelBox);
        QVERIFY(*shown != loading);
        if (exists)
            QVERIFY(near(centre(*shown), Qt::darkGreen));
        else
            QVERIFY(near(shown->pixelColor(20, 20), kPlaceholderBackground));
        QCOMPARE(m_decoder.decodesStarted() - decodes, exists ? 1 : 0);
    }

    // After the display size changes, a reel shows the photo it has at the
    // old size while the new size decodes, not a loading card; a missing
    // photo has no stand-in.
    void photoAtAnotherSizeStandsIn_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("photo") << true;
        QTest::newRow("missing photo") << false;
    }
    void photoAtAnotherSizeStandsIn()
    {
        QFETCH(bool, exists);
        const QString path = QStringLiteral("photos/resized-%1.jpg").arg(exists);
        if (exists)
            QVERIFY(writePhoto(inFolder(path), Qt::darkMagenta, {1200, 900}));
        const QSize larger = kReelBox * 2;

        PhotoCache cache(m_decoder, m_dir.path());
        const QImage old = cache.photo(path, QStringLiteral("森"), kReelBox);
        m_decoder.holdBackgroundDecodes(true);
        auto release = qScopeGuard([this] { m_decoder.holdBackgroundDecodes(false); });
        QSignalSpy ready(&cache, &PhotoCache::photoReady);
        const std::optional<QImage> meanwhile = cache.photoIfReady(path, QStringLiteral("森"), larger);
        QCOMPARE(meanwhile.has_value(), exists);
        if (exists)
            QCOMPARE(*meanwhile, old);

        release.dismiss();
        m_decoder.holdBackgroundDecodes(false);
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);
        const std::optional<QImage> shown = cache.photoIfReady(path, QStringLiteral("森"), larger);
        QVERIFY(shown);
        QCOMPARE(shown->size(), larger);
    }

    void decodingKeepsToTheMemoryBudget_data()
    {
        QTest::addColumn<int>("side");  // pixels, square
        QTest::addColumn<bool>("decoded");
        // A progressive JPEG holds every scan of the whole picture while it
        // decodes, whatever the size asked for: about 300 MB at 9990 x 9990
        // and 94 MB at 5600 x 5600 (4:2:0 colour).
        QTest::newRow("9990 x 9990: each alone beyond the budget") << 9990 << false;
        QTest::newRow("5600 x 5600: two at once beyond the budget") << 5600 << true;
    }
    void decodingKeepsToTheMemoryBudget()
    {
        QFETCH(int, side);
        QFETCH(bool, decoded);
        const QColor colour(200, 60, 30);
        const QString first = QStringLiteral("photos/progressive%1-0.jpg").arg(side);
        {
            // A photo refused for its size is read no further than its
            // header: a small picture whose header claims the size will do.
            const int made = decoded ? side : 16;
            QImage image(made, made, QImage::Format_RGB32);
            image.fill(colour);
            QBuffer bytes;
            QVERIFY(bytes.open(QIODevice::WriteOnly));
            QImageWriter writer(&bytes, "jpeg");
            writer.setProgressiveScanWrite(true);
            writer.setQuality(10);  // a small file, as phones and tools may send
            QVERIFY(writer.write(image));
            QByteArray jpeg = bytes.data();
            if (!decoded)
                QVERIFY(claimJpegSize(jpeg, side));
            QFile file(inFolder(first));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size());
        }
        // Two more photos than the cache decodes at once, so that decodes
        // wait for the budget whatever the number of cores.
        QStringList paths{first};
        for (int i = 1; i < QThread::idealThreadCount() + 2; ++i) {
            paths << QStringLiteral("photos/progressive%1-%2.jpg").arg(side).arg(i);
            QVERIFY(QFile::copy(inFolder(first), inFolder(paths.last())));
        }
        // Making the file is the test's own doing, not the cache's.
        if (kResidentMemoryIsOurs && !resetPeakMemory())
            QSKIP("this kernel cannot reset the peak resident memory");
        const qint64 before = statusBytes("VmHWM:");

        PhotoCache cache(m_decoder, m_dir.path());
        QSignalSpy preloaded(&cache, &PhotoCache::preloaded);
        const int decodes = m_decoder.decodesStarted();
        cache.preload(paths, kReelBox);
        QVERIFY(preloaded.wait(60000));

        const qint64 peak = statusBytes("VmHWM:");
        qInfo("peak resident memory %.0f MB, %.0f MB above the start", double(peak) / 1e6, double(peak - before) / 1e6);
        if (kResidentMemoryIsOurs) {
            QCOMPARE_LT(peak, kGamePeakBytes);
            if (decoded)
                QCOMPARE_LT(peak - before, picker::PhotoDecoder::kBudgetBytes);
        }
        QCOMPARE(m_decoder.decodesStarted() - decodes, decoded ? paths.size() : 0);
        for (const QString& path : std::as_const(paths)) {
            const std::optional<QImage> shown = cache.photoIfReady(path, {}, kReelBox);
            QVERIFY(shown);
            QVERIFY(near(shown->pixelColor(20, 20), decoded ? colour : kPlaceholderBackground));
        }
    }

    void decodeOutOfTimeGivesTheCard_data()
    {
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("within its time") << 60000 << true;
        QTest::newRow("out of time") << 0 << false;
    }

    void decodeOutOfTimeGivesTheCard()
    {
        QFETCH(int, limitMs);
        QFETCH(bool, decoded);

        // Noise, so the file is large and its decode reads it chunk by chunk.
        QImage noise(2000, 2000, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < noise.height(); ++y)
            random.fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());
        const QString file = m_dir.filePath(QStringLiteral("noise.jpg"));
        QVERIFY(noise.save(file, "JPEG", 100));
        picker::PhotoDecoder decoder{std::chrono::milliseconds(limitMs)};
        PhotoCache cache(decoder, m_dir.path());
        const QImage shown = cache.photo(file, QStringLiteral("山田　花子"), kReelBox);
        const QImage card
            = cache.photo(m_dir.filePath(QStringLiteral("missing.jpg")), QStringLiteral("山田　花子"), kReelBox);
        QCOMPARE(shown == card, !decoded);
    }

private:
    // Where a photo path as the roster holds it is written: in the class folder.
    QString inFolder(const QString& path) const { return m_dir.filePath(QString(path).replace(u'\\', u'/')); }

    picker::PhotoDecoder m_decoder;
    QTemporaryDir m_dir;  // the class folder
};

QTEST_MAIN(TestPhotoCache)
#include "test_photocache.moc"
