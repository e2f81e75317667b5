// The game window before the race: every control in its designed place and
// stacking, both variants centred, only the voiced one with a character;
// the reel buttons start and stop their reels with the music, each reel tick
// shows the participant's photo (a placeholder card when the file is missing
// or broken) without waiting for a photo still being decoded, a photo replaced
// on disk shows as soon as it is decoded while the reel goes on without
// standing still for a tick period, a reel stopped on a photo not yet decoded
// ends showing it, and "おわり" or the close box stops and closes the music
// before the program ends.

#include "app/frame.h"
#include "app/twips.h"
#include "photos/photocache.h"
#include "picker/picturebox.h"
#include "picker/pickerwindow.h"
#include "picker/shapebox.h"
#include "pickerfakes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using picker::PhotoCache;
using picker::PickerWindow;
using picker::PictureBox;

namespace {

const QColor kLightRed(255, 128, 128);
const QSize kReelPhoto(280, 280);  // pixels
constexpr int kDecodeTimeoutMs = 10000;
constexpr qint64 kTickPeriodNs = 1'000'000'000 / 64;  // 64 ticks a second

QString writePhoto(const QString& file, const QColor& colour, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    image.save(file, "PNG");
    return file;
}

QColor centreColour(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

// JPEG shifts a flat colour a little.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
        && std::abs(a.blue() - b.blue()) < 24;
}

}  // namespace

class PickerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pictureFillsItsBox();

    void layout_data();
    void layout();
    void stacking();
    void designLook();
    void centred_data();
    void centred();

    void reelRunsWithMusic_data();
    void reelRunsWithMusic();
    void musicFollowsStartsAndStops_data();
    void musicFollowsStartsAndStops();
    void musicPollStopsWhenMusicHasStopped();
    void replacedPhotoArrivesWithoutHoldingTheReel_data();
    void replacedPhotoArrivesWithoutHoldingTheReel();
    void reelStoppedOnPhotoNotYetDecodedEndsWithIt();
    void brokenPhotoShowsPlaceholder_data();
    void brokenPhotoShowsPlaceholder();

    void endStopsAndClosesMusic_data();
    void endStopsAndClosesMusic();

private:
    // The reel music as the window opens it: found in the class folder,
    // whatever its spelling there, and never in the working directory.
    QString openReelMusic() const { return QStringLiteral("open ") + m_dir.filePath(QStringLiteral("HITO/OTO1.MID")); }

    picker::PhotoDecoder m_decoder;
    QTemporaryDir m_dir;        // the class folder
    QTemporaryDir m_elsewhere;  // the working directory, with data files of its own
    QString m_previousDir;
    picker::RoundSetup m_round;
    RecordingSound m_sound;
    QStringList m_characterLog;
    int m_charactersMade = 0;
};

void PickerWindowTest::init()
{
    QVERIFY(m_dir.isValid());
    m_round = testRound(3);
    m_round.classFolder = m_dir.path();
    for (const QString& music :
         {m_dir.filePath(QStringLiteral("HITO/OTO1.MID")), m_elsewhere.filePath(QStringLiteral("hito/oto1.mid"))}) {
        QVERIFY(QDir().mkpath(QFileInfo(music).path()));
        QVERIFY(writeFile(music, "MThd"));
    }
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_elsewhere.path()));
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    const char* names[] = {"たろう", "はなこ", "じろう"};
    for (int i = 0; i < 3; ++i) {
        m_round.Participants.names[i] = QString::fromUtf8(names[i]);
        m_round.Participants.pictures[i] = writePhoto(m_dir.filePath(QStringLiteral("p%1.png").arg(i)), colours[i], 64);
    }
    m_sound = RecordingSound{};
    m_characterLog.clear();
    m_charactersMade = 0;
    throwOnEnd();
}

void PickerWindowTest::cleanup()
{
    app::setEndHandler({});
    QDir::setCurrent(m_previousDir);
}

void PickerWindowTest::layout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<bool>("visible");

    QTest::newRow("Shape1") << "Shape1" << QRect(40, 200, 281, 281) << true;
    QTest::newRow("Shape4") << "Shape4" << QRect(696, 200, 281, 281) << true;
    // The frame's 10-pixel border is centred on its rectangle (272, 104, 481 × 481).
    QTest::newRow("Shape2") << "Shape2" << QRect(267, 99, 491, 491) << false;
    QTest::newRow("Image2") << "Image2" << QRect(368, 200, 280, 280) << true;
    QTest::newRow("Image4") << "Image4" << QRect(840, 140, 141, 65) << false;
    QTest::newRow("Image6 starts further left") << "Image6" << QRect(832, 567, 141, 65) << false;
    QTest::newRow("Image7") << "Image7" << QRect(448, 608, 133, 133) << false;
    QTest::newRow("Image9") << "Image9" << QRect(176, 608, 133, 133) << false;
    QTest::newRow("Label1") << "Label1" << QRect(200, 600, 617, 49) << false;
    QTest::newRow("Command3") << "Command3" << QRect(448, 528, 121, 81) << true;
    QTest::newRow("Command5") << "Command5" << QRect(704, 648, 153, 65) << true;
    QTest::newRow("Command2") << "Command2" << QRect(880, 648, 113, 65) << true;
}

void PickerWindowTest::layout()
{
    QFETCH(QString, control);
    QFETCH(QRect, pixels);
    QFETCH(bool, visible);

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    QCOMPARE(window.size(), QSize(1016, 734));
    auto* widget = window.findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), pixels);
    QCOMPARE(!widget->isHidden(), visible);
}

void PickerWindowTest::stacking()
{
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    QStringList bottomToTop;
    for (QObject* child : window.children()) {
        if (child->isWidgetType())
            bottomToTop << child->objectName();
    }
    // The lanes' numbers: the winner's over the photo in the frame and under
    // the cars, the helmets' over the helmets.
    const QStringList pictures
        = {"Shape3",     "Shape1",      "Shape4",           "Image1",           "Shape2",           "Image2",
           "Image3",     "winnerBadge", "Image4",           "Image5",           "Image6",           "Image7",
           "Image8",     "Image9",      "helmetBadge1",     "helmetBadge2",     "helmetBadge3",     "reelBadge1",
           "reelBadge2", "reelBadge3",  "reelButtonBadge1", "reelButtonBadge2", "reelButtonBadge3", "Label1"};
    QCOMPARE(bottomToTop.mid(0, pictures.size()), pictures);
    QStringList buttons = bottomToTop.mid(pictures.size(), 5);
    buttons.sort();
    QCOMPARE(buttons, QStringList({"Command1", "Command2", "Command3", "Command4", "Command5"}));
    // "もういちど" where "スタート" stood, "パス" beside it, the seal, and
    // the note of a round not saved over everything when it shows.
    QCOMPARE(bottomToTop.mid(pictures.size() + 5),
             (QStringList{"againButton", "passButton", "sealLabel", "roundNote"}));
}

void PickerWindowTest::designLook()
{
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    QCOMPARE(window.windowTitle(), QStringLiteral("ぽてらか～"));
    QCOMPARE(window.focusWidget(), window.findChild<QWidget*>("Command1"));

    QCOMPARE(window.findChild<picker::ShapeBox*>("Shape1")->fill(), kLightRed);
    QCOMPARE(window.findChild<picker::ShapeBox*>("Shape3")->fill(), QColor(255, 255, 128));
    QCOMPARE(window.findChild<picker::ShapeBox*>("Shape4")->fill(), QColor(128, 255, 128));
    auto* frame = window.findChild<picker::ShapeBox*>("Shape2");
    QVERIFY(!frame->fill().isValid());
    QCOMPARE(frame->outline(), QColor(255, 0, 0));
    QCOMPARE(frame->outlineWidth(), 10);

    auto* label = window.findChild<QLabel*>("Label1");
    QCOMPARE(label->text(), QStringLiteral("あいうさえおかきくけこさしさん"));
    QCOMPARE(label->palette().color(QPalette::Window), QColor(192, 255, 255));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 255));
    QCOMPARE(label->font().pixelSize(), 48);  // 36 pt at 96 dots per inch

    for (const char* name : {"Command1", "Command3", "Command4"})
        QCOMPARE(window.findChild<QPushButton*>(name)->text(), QStringLiteral("うごく"));
    QCOMPARE(window.findChild<QPushButton*>("Command5")->text(), QStringLiteral("じゅんび"));
    QCOMPARE(window.findChild<QPushButton*>("Command2")->text(), QStringLiteral("おわり"));

    // The cars' and helmets' pictures are rendered at their boxes' size.
    for (const char* name : {"Image4", "Image9"}) {
        auto* box = window.findChild<PictureBox*>(name);
        QCOMPARE(box->image().size(), box->size());
    }
    // Helmets: opaque corner, see-through face opening; cars: see-through corner.
    const QImage helmet = window.findChild<PictureBox*>("Image7")->image();
    QCOMPARE(qAlpha(helmet.pixel(2, 2)), 255);
    QCOMPARE(qAlpha(helmet.pixel(helmet.width() / 2, helmet.height() / 2)), 0);
    QCOMPARE(qAlpha(window.findChild<PictureBox*>("Image4")->image().pixel(1, 1)), 0);
}

void PickerWindowTest::centred_data()
{
    QTest::addColumn<bool>("voiced");
    QTest::addColumn<int>("charactersMade");
    QTest::newRow("voiced erabota1") << true << 1;
    QTest::newRow("silent erabota2") << false << 0;
}

void PickerWindowTest::centred()
{
    QFETCH(bool, voiced);
    QFETCH(int, charactersMade);

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(voiced, m_sound, photoCache, m_round, recordingFactory(m_characterLog, m_charactersMade));
    QCOMPARE(m_charactersMade, charactersMade);
    QCOMPARE(window.objectName(), voiced ? QStringLiteral("erabota1") : QStringLiteral("erabota2"));

    // The outer frame is centred, before the window is first shown.
    const QRect screen = window.screen()->geometry();
    const QRect outer = window.frameGeometry();
    QCOMPARE(outer.x(), screen.x() + (screen.width() - outer.width()) / 2);
    QCOMPARE(outer.y(), screen.y() + (screen.height() - outer.height()) / 2);
}

void PickerWindowTest::reelRunsWithMusic_data()
{
    QTest::addColumn<int>("lane");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("timer");
    QTest::addColumn<QString>("photo");
    QTest::newRow("red") << 0 << "Command1" << 1 << "Image1";
    QTest::newRow("yellow") << 1 << "Command3" << 2 << "Image2";
    QTest::newRow("green") << 2 << "Command4" << 4 << "Image3";
}

void PickerWindowTest::reelRunsWithMusic()
{
    QFETCH(int, lane);
    QFETCH(QString, button);
    QFETCH(int, timer);
    QFETCH(QString, photo);

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.setRandomSource(std::make_unique<StartAt>());
    auto* command = window.findChild<QPushButton*>(button);
    auto* box = window.findChild<PictureBox*>(photo);
    const QColor buttonFace = command->palette().color(QPalette::Button);
    QVERIFY(box->image().isNull());

    command->click();
    QCOMPARE(m_sound.calls, QStringList({openReelMusic(), "play"}));
    QVERIFY(window.timer(timer).isActive());
    QVERIFY(window.timer(3).isActive());
    QCOMPARE(window.botan(lane), 1);
    QCOMPARE(command->text(), QStringLiteral("とまる"));
    QCOMPARE(command->palette().color(QPalette::Button), kLightRed);

    // Photos 0, 1, 2, 0: the reel runs through everyone and wraps (each
    // photo as soon as its background decode is done).
    const QColor expected[] = {Qt::red, Qt::green, Qt::blue, Qt::red};
    for (const QColor& colour : expected) {
        window.reelTick(lane);
        QCOMPARE(box->image().size(), kReelPhoto);
        QTRY_COMPARE_WITH_TIMEOUT(centreColour(box->image()), colour, kDecodeTimeoutMs);
    }

    // The stop request only restores the colour; the reel stops on its next
    // free position (the other reels stand at 0, it stands at 1).
    command->click();
    QCOMPARE(command->palette().color(QPalette::Button), buttonFace);
    QCOMPARE(command->text(), QStringLiteral("とまる"));
    QCOMPARE(window.kime(lane), 1);
    window.reelTick(lane);
    QVERIFY(!window.timer(timer).isActive());
    QCOMPARE(command->text(), QStringLiteral("うごく"));
    QCOMPARE(window.kazu(lane), 1);
    QTRY_COMPARE_WITH_TIMEOUT(centreColour(box->image()), QColor(Qt::green), kDecodeTimeoutMs);
    QCOMPARE(m_sound.calls.last(), QStringLiteral("stop"));
}

void PickerWindowTest::musicFollowsStartsAndStops_data()
{
    QTest::addColumn<QString>("actions");  // c<lane> click, t<lane> tick
    QTest::addColumn<QStringList>("calls");
    const QString open = openReelMusic();
    const QString play = QStringLiteral("play");
    const QString stop = QStringLiteral("stop");
    QTest::newRow("start") << "c0" << QStringList{open, play};
    QTest::newRow("ticks make no calls") << "c0 t0 t0 t0" << QStringList{open, play};
    QTest::newRow("second reel starts too") << "c0 c1" << QStringList{open, play, open, play};
    QTest::newRow("request alone") << "c0 t0 c0" << QStringList{open, play};
    QTest::newRow("stop") << "c0 t0 c0 t0" << QStringList{open, play, stop};
    QTest::newRow("stop while another spins") << "c0 c1 t1 c1 t1 t0" << QStringList{open, play, open, play, stop};
    QTest::newRow("restart") << "c0 t0 c0 t0 c0" << QStringList{open, play, stop, open, play};
}

// Each start plays the reel music and each stop silences it.
void PickerWindowTest::musicFollowsStartsAndStops()
{
    QFETCH(QString, actions);
    QFETCH(QStringList, calls);
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.setRandomSource(std::make_unique<StartAt>());
    for (const QString& action : actions.split(u' ')) {
        const int lane = action.mid(1).toInt();
        if (action.startsWith(u'c'))
            reelButton(window, lane)->click();
        else
            window.reelTick(lane);
    }
    QCOMPARE(m_sound.calls, calls);
}

void PickerWindowTest::musicPollStopsWhenMusicHasStopped()
{
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.findChild<QPushButton*>("Command1")->click();
    window.pollTick();
    QVERIFY(window.timer(3).isActive());
    m_sound.musicStopped = true;
    window.pollTick();
    QVERIFY(!window.timer(3).isActive());
    QCOMPARE(m_sound.calls.count(QStringLiteral("poll")), 2);
}

void PickerWindowTest::replacedPhotoArrivesWithoutHoldingTheReel_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("spinning");  // else no tick follows the one that saw the change
    // Both take tens of milliseconds or more to decode even for a small box: a
    // PNG is decoded at full size first, a progressive JPEG keeps all its scans.
    QTest::newRow("12-megapixel PNG") << QByteArray("png") << true;
    QTest::newRow("12-megapixel progressive JPEG") << QByteArray("jpeg") << true;
    QTest::newRow("reel at rest") << QByteArray("png") << false;
}

void PickerWindowTest::replacedPhotoArrivesWithoutHoldingTheReel()
{
    QFETCH(QByteArray, format);
    QFETCH(bool, spinning);
    // Everyone shares one photo file, so every tick shows that file.
    const QString file = m_dir.filePath(QStringLiteral("shared.") + QString::fromLatin1(format));
    auto write = [&file, &format](QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QImageWriter writer(file, format);
        writer.setProgressiveScanWrite(true);
        return writer.write(image);
    };
    QVERIFY(write({64, 64}, Qt::red));
    for (int i = 0; i < 3; ++i)
        m_round.Participants.pictures[i] = file;

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.setRandomSource(std::make_unique<StartAt>());
    auto* box = window.findChild<PictureBox*>("Image1");
    window.findChild<QPushButton*>("Command1")->click();
    window.reelTick(0);
    QTRY_VERIFY_WITH_TIMEOUT(near(centreColour(box->image()), Qt::red), kDecodeTimeoutMs);
    // A tick may take the red photo before its photoReady() comes: that one
    // is told now, not taken below for the blue one's.
    QCoreApplication::processEvents();

    QVERIFY(write({4000, 3000}, Qt::blue));

    // Ticks as fast as they come, each after the events queued meanwhile
    // (photoReady among them): the window thread must never spend a tick
    // period on one step. Counted in the thread's own processor time, so a
    // busy machine taking the processor away between ticks does not count.
    // The old picture stays until the new one is decoded.
    QElapsedTimer clock;
    qint64 longestNs = 0;  // window thread's time for one step: the events, then the tick
    const auto threadNs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    };
    qint64 stepStartNs = threadNs();
    auto tick = [&] {
        window.reelTick(0);
        const qint64 now = threadNs();
        longestNs = std::max(longestNs, now - std::exchange(stepStartNs, now));
    };
    clock.start();
    tick();
    QVERIFY(near(centreColour(box->image()), Qt::red));
    if (!spinning) {
        // photoReady() alone brings it.
        QSignalSpy ready(&photoCache, &PhotoCache::photoReady);
        QVERIFY(ready.wait(kDecodeTimeoutMs));
        QVERIFY(near(centreColour(box->image()), Qt::blue));
        return;
    }
    do {
        QCoreApplication::processEvents();
        tick();
    } while (!near(centreColour(box->image()), Qt::blue) && clock.elapsed() < kDecodeTimeoutMs);
    QVERIFY(near(centreColour(box->image()), Qt::blue));
    QVERIFY2(longestNs < kTickPeriodNs,
             qPrintable(QStringLiteral("the window thread spent %1 ms on one step").arg(double(longestNs) / 1e6)));
}

void PickerWindowTest::reelStoppedOnPhotoNotYetDecodedEndsWithIt()
{
    m_decoder.holdBackgroundDecodes(true);
    auto release = qScopeGuard([this] { m_decoder.holdBackgroundDecodes(false); });
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.setRandomSource(std::make_unique<StartAt>());
    auto* box = window.findChild<PictureBox*>("Image1");
    auto* command = window.findChild<QPushButton*>("Command1");
    PhotoCache cards(m_decoder, m_dir.path());

    // Every tick shows at once the loading card of the person it stands on.
    command->click();
    for (const int participant : {0, 1, 2, 0}) {
        window.reelTick(0);
        QCOMPARE(box->image(), cards.loadingCard(m_round.Participants.names[participant], kReelPhoto));
    }
    command->click();
    window.reelTick(0);
    QVERIFY(!window.timer(1).isActive());
    QCOMPARE(window.kazu(0), 1);
    QCOMPARE(box->image(), cards.loadingCard(m_round.Participants.names[1], kReelPhoto));

    // All three photos arrive, the other two after it or before; the box
    // ends with the one it stopped on.
    QSignalSpy allDecoded(&photoCache, &PhotoCache::preloaded);
    release.dismiss();
    m_decoder.holdBackgroundDecodes(false);
    QTRY_COMPARE_WITH_TIMEOUT(allDecoded.count(), 1, kDecodeTimeoutMs);
    QCOMPARE(centreColour(box->image()), QColor(Qt::green));
}

void PickerWindowTest::brokenPhotoShowsPlaceholder_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("corrupt file") << QByteArray("\xff\xd8\xff\xe0 this is no picture", 24);
}

void PickerWindowTest::brokenPhotoShowsPlaceholder()
{
    QFETCH(QByteArray, content);

    const QString file = m_dir.filePath(QStringLiteral("broken.jpg"));
    QFile::remove(file);
    if (!content.isEmpty()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    m_round.Participants.pictures[1] = file;

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.setRandomSource(std::make_unique<StartAt>());
    auto* box = window.findChild<PictureBox*>("Image2");
    window.findChild<QPushButton*>("Command3")->click();
    window.reelTick(1);
    window.reelTick(1);

    PhotoCache cache(m_decoder, m_dir.path());
    const QImage placeholder = cache.photo(file, QStringLiteral("はなこ"), kReelPhoto);
    QVERIFY(!placeholder.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(box->image(), placeholder, kDecodeTimeoutMs);
    // The reel goes on past the broken photo.
    window.reelTick(1);
    QTRY_COMPARE_WITH_TIMEOUT(centreColour(box->image()), QColor(Qt::blue), kDecodeTimeoutMs);
    QVERIFY(window.timer(2).isActive());
}

void PickerWindowTest::endStopsAndClosesMusic_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("おわり") << false;
    QTest::newRow("close box") << true;
}

void PickerWindowTest::endStopsAndClosesMusic()
{
    QFETCH(bool, closeBox);

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.findChild<QPushButton*>("Command1")->click();
    m_sound.calls.clear();
    if (closeBox)
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window.close());
    else
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window.findChild<QPushButton*>("Command2")->click());
    QCOMPARE(m_sound.calls, QStringList({"stop", "close"}));
}

// A picture of another size than its box, as a photo on its car, fills the
// box; a new picture or a new size shows at once.
void PickerWindowTest::pictureFillsItsBox()
{
    const auto halves = [](QSize size, QColor left, QColor right) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(left);
        QPainter(&image).fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), right);
        return image;
    };
    picker::PictureBox box;
    box.resize(80, 40);
    box.setImage(halves({40, 20}, Qt::red, Qt::blue));
    const auto seen = [&box](int x, int y) { return box.grab().toImage().pixelColor(x, y); };
    QCOMPARE(seen(10, 20), QColor(Qt::red));
    QCOMPARE(seen(70, 20), QColor(Qt::blue));
    QCOMPARE(seen(79, 39), QColor(Qt::blue));
    box.setImage(halves({40, 20}, Qt::green, Qt::yellow));
    QCOMPARE(seen(10, 20), QColor(Qt::green));
    box.resize(160, 40);
    QCOMPARE(seen(150, 20), QColor(Qt::yellow));
    QCOMPARE(seen(70, 20), QColor(Qt::green));
}

QTEST_MAIN(PickerWindowTest)
#include "test_pickerwindow.moc"
