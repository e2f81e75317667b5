// The game window at a display size other than the design's: at 200% the
// window, every control and its text are twice their design size, and the
// pictures (photos, cars, helmets) are made at their boxes' device pixels,
// on a screen whose desktop scales by 2 as well; the character stands at the
// design's offsets times the zoom. F11 shows the design area as large as fits
// the screen, centred on black, with the character still in its place; Esc
// brings the window back at the size it had.

#include "picker/picturebox.h"
#include "picker/pickerwindow.h"
#include "picker/shapebox.h"
#include "offscreenscreens.h"
#include "pickerfakes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using picker::PickerWindow;
using picker::PictureBox;

namespace {

// Two screens side by side, large enough for twice the design: an ordinary
// one and one whose desktop shows each pixel as two device pixels.
const QList<OffscreenScreen> kScreens = {{{2560, 1600}, 1}, {{5120, 3200}, 2}};

constexpr int kDecodeTimeoutMs = 10000;

QScreen* screenWithRatio(int ratio)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (qRound(screen->devicePixelRatio()) == ratio)
            return screen;
    return nullptr;
}

// F11. The offscreen screens have no window manager to wait for: the window
// takes the screen at once.
void pressFullScreen(PickerWindow& window)
{
    window.setFullScreenWait(std::chrono::milliseconds(0));
    QTest::keyClick(&window, Qt::Key_F11);
}

}  // namespace

class PickerZoomTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void twiceTheDesign_data();
    void twiceTheDesign();
    void characterAtTwiceTheOffsets();
    void fullScreenAndBack_data();
    void fullScreenAndBack();
    void winnerStaysInTheFrameAtAnySize();

private:
    QString photoFile(int lane) const { return m_dir.filePath(QStringLiteral("p%1.png").arg(lane)); }

    picker::PhotoDecoder m_decoder;
    QTemporaryDir m_dir;
    picker::RoundSetup m_round;
    RecordingSound m_sound;
    QStringList m_characterLog;
    int m_charactersMade = 0;
};

// The pictures, made once: every test only reads them.
void PickerZoomTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        // Larger than any reel box here, so a sharp reel photo is a decode at its size.
        QImage photo(1600, 1600, QImage::Format_RGB32);
        photo.fill(colours[i]);
        QVERIFY(photo.save(photoFile(i), "PNG"));
    }
    // A plain blue race background, in a class folder of its own.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("hito")));
    QImage track(2032, 1468, QImage::Format_RGB32);
    track.fill(QColor(0, 0, 200));
    QVERIFY(track.save(m_dir.filePath(QStringLiteral("hito/haikei.jpg")), "JPEG"));
}

void PickerZoomTest::init()
{
    m_round = testRound(3);
    for (int i = 0; i < 3; ++i)
        m_round.Participants.pictures[i] = photoFile(i);
    m_round.classFolder = m_dir.path();
    m_sound = RecordingSound{};
    m_characterLog.clear();
    m_charactersMade = 0;
}

void PickerZoomTest::twiceTheDesign_data()
{
    QTest::addColumn<int>("ratio");  // of the screen's desktop
    QTest::newRow("ordinary screen") << 1;
    QTest::newRow("desktop scaled by 2") << 2;
}

void PickerZoomTest::twiceTheDesign()
{
    QFETCH(int, ratio);
    m_round.displaySize = app::DisplaySize{200};
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    QScreen* screen = screenWithRatio(ratio);
    QVERIFY(screen);
    window.move(screen->geometry().topLeft() + QPoint(40, 40));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.devicePixelRatio(), ratio);

    // 15240 × 11010 twips at 7.5 twips a pixel; controls at twice their place.
    QCOMPARE(window.size(), QSize(2032, 1468));
    QCOMPARE(button(window, "Command5")->geometry(), QRect(1408, 1296, 306, 130));
    QCOMPARE(control(window, "Shape1")->geometry(), QRect(80, 400, 562, 562));
    QCOMPARE(control(window, "Image9")->geometry(), QRect(352, 1216, 267, 267));
    QCOMPARE(button(window, "Command5")->font().pixelSize(), 54);         // 20.25 pt, twice
    QCOMPARE(control<QLabel>(window, "Label1")->font().pixelSize(), 96);  // 36 pt, twice
    // The winner frame's border too: 20 pixels, centred on its rectangle.
    QCOMPARE(control<picker::ShapeBox>(window, "Shape2")->outlineWidth(), 20);
    QCOMPARE(control(window, "Shape2")->geometry(), QRect(544, 208, 962, 962).adjusted(-10, -10, 10, 10));

    // Cars and helmets drawn from their vector source at their device pixels.
    for (const char* name : {"Image4", "Image8"}) {
        auto* box = control<PictureBox>(window, name);
        QCOMPARE(box->image().size(), box->size() * ratio);
    }

    // A reel photo is decoded at the box's full device resolution, and the
    // window shows it there.
    auto* photo = control<PictureBox>(window, "Image1");
    QCOMPARE(photo->size(), QSize(560, 560));
    button(window, "Command1")->click();
    window.reelTick(0);
    QTRY_COMPARE_WITH_TIMEOUT(photo->image().size(), QSize(560, 560) * ratio, kDecodeTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(photo->image().pixelColor(280 * ratio, 280 * ratio), QColor(Qt::red), kDecodeTimeoutMs);
    const QImage shown = window.grab(photo->geometry()).toImage();
    QCOMPARE(shown.size(), QSize(560, 560) * ratio);
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
}

void PickerZoomTest::characterAtTwiceTheOffsets()
{
    // (left + 9000 × 2) / 15 and (top + 10000 × 2) / 15: 1200 and 1333.33.
    m_round.displaySize = app::DisplaySize{200};
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, m_round, recordingFactory(m_characterLog, m_charactersMade));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    stopReels(window);
    button(window, "Command5")->click();
    const QPoint outer = window.frameGeometry().topLeft();
    QCOMPARE(m_characterLog.value(0), QStringLiteral("move %1,%2").arg(outer.x() + 1200).arg(outer.y() + 1333));
}

void PickerZoomTest::fullScreenAndBack_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QRect>("raceButton");
    QTest::newRow("100%") << 100 << QSize(1016, 734) << QRect(704, 648, 153, 65);
    QTest::newRow("125%") << 125 << QSize(1270, 918) << QRect(880, 810, 191, 81);
}

void PickerZoomTest::fullScreenAndBack()
{
    QFETCH(int, percent);
    QFETCH(QSize, windowSize);
    QFETCH(QRect, raceButton);

    m_round.displaySize = app::DisplaySize{percent};
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, m_round, recordingFactory(m_characterLog, m_charactersMade));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), windowSize);
    stopReels(window);

    pressFullScreen(window);
    const QRect screen = window.screen()->geometry();
    QTRY_COMPARE(window.geometry(), screen);

    // The design area, found from the reel backdrops (600 to 14655 twips
    // across, 3000 down): as large as fits, centred, the rest black.
    const QRect first = control(window, "Shape1")->geometry();
    const QRect last = control(window, "Shape4")->geometry();
    const double zoom = (last.right() + 1 - first.left()) / ((14655.0 - 600.0) / 15);
    const double fits = std::min(screen.width() / 1016.0, screen.height() / 734.0);
    QVERIFY2(std::abs(zoom - fits) < 0.005, qPrintable(QString::number(zoom)));
    const QRectF area(first.left() - 40 * zoom, first.top() - 200 * zoom, 1016 * zoom, 734 * zoom);
    QVERIFY2(std::abs(area.left() - (screen.width() - area.right())) <= 2, describe(area.toRect()));
    QVERIFY2(std::abs(area.top() - (screen.height() - area.bottom())) <= 2, describe(area.toRect()));
    QVERIFY2(std::abs(button(window, "Command5")->width() - 153 * zoom) <= 1,
             describe(button(window, "Command5")->geometry()));

    // On the track: the race background fills the design area, black beside it.
    button(window, "Command5")->click();
    const QImage shown = window.grab().toImage();
    QCOMPARE(shown.pixelColor(int(area.left()) / 2, screen.height() / 2), QColor(Qt::black));
    const QColor middle = shown.pixelColor(int(area.left()) + 30, screen.height() / 2);
    QVERIFY2(middle.blue() > 150 && middle.red() < 50, qPrintable(middle.name()));
    // The character keeps its place in the design area, whatever the frame.
    const QPoint designTopLeft = window.mapToGlobal(area.topLeft().toPoint());
    QVERIFY(m_characterLog.value(0).startsWith(QStringLiteral("move ")));
    const QStringList at = m_characterLog.value(0).mid(5).split(u',');
    QVERIFY2(std::abs(at.value(0).toInt() - (designTopLeft.x() + 600 * zoom)) <= 2,
             qPrintable(m_characterLog.value(0)));
    QVERIFY2(std::abs(at.value(1).toInt() - (designTopLeft.y() + 666.67 * zoom)) <= 2,
             qPrintable(m_characterLog.value(0)));

    QTest::keyClick(&window, Qt::Key_Escape);
    QTRY_COMPARE(window.size(), windowSize);
    QVERIFY(!window.isFullScreen());
    QCOMPARE(button(window, "Command5")->geometry(), raceButton);
    QCOMPARE(window.botan4(), 1);  // Esc leaves full screen and nothing more
}

void PickerZoomTest::winnerStaysInTheFrameAtAnySize()
{
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.setRandomSource(std::make_unique<SeededRandom>(7));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    stopReels(window);
    button(window, "Command5")->click();
    button(window, "Command5")->click();
    runToTheWinner(window);
    auto* frame = control<picker::ShapeBox>(window, "Shape2");
    const auto winnerPhoto = [&]() -> PictureBox* {
        for (const char* name : {"Image1", "Image2", "Image3"})
            if (control(window, name)->geometry().adjusted(-5, -5, 5, 5) == frame->geometry())
                return control<PictureBox>(window, name);
        return nullptr;
    };
    PictureBox* photo = winnerPhoto();
    QVERIFY(photo);

    // Full screen the frame and the photo in it grow together, the photo
    // decoded anew at its size.
    pressFullScreen(window);
    QTRY_COMPARE(window.geometry(), window.screen()->geometry());
    const int border = frame->outlineWidth();
    QVERIFY(border > 10);
    QCOMPARE(photo->geometry(),
             frame->geometry().adjusted(border / 2, border / 2, -(border - border / 2), -(border - border / 2)));
    QTRY_COMPARE_WITH_TIMEOUT(photo->image().size(), photo->size(), kDecodeTimeoutMs);
    QVERIFY(!control<QLabel>(window, "Label1")->isHidden());
}

int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    useOffscreenScreens(dir, kScreens);

    QApplication app(argc, argv);
    PickerZoomTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pickerzoom.moc"
