// The race and the finish as the window shows them: "じゅんび" puts each
// photo in its helmet on its car and the character introduces the drivers in
// the order red, yellow, green, each car by its number and its colour; "スタート" starts the race music and timer;
// every race tick moves one car with its photo and helmet by 1..50 twips
// until the first car is left of the finish line; the finish timer runs that
// car out and presents its driver: frame, photo, goal sound, and only then
// the name. "じゅんび" waits for three reels standing on three people, so the
// photo in the frame and the name under it are always the same person's.
// The frame never waits for a decode: it shows the reel's photo stretched,
// or a card, and the sharp photo once the background has decoded it.
// A name with a reading from the roster is said by that reading, the written
// name staying in the balloon; without one the speech engine reads the name.
// Each finished round, voiced or silent, is written to the roster store once
// the winner is presented; a store that cannot take it is named once on
// standard error and the game goes on. A store locked by another program
// does not hold the finished screen: the window says the round is not saved,
// keeps it and writes it at the next try or at "おわり"; a store that never
// takes it gets it in a side file for the next start, and a round that not
// even the side file takes is told in a box and ends with exit status 1.

#include "app/filereport.h"
#include "app/frame.h"
#include "announcer/speechengine.h"
#include "app/twips.h"
#include "data/datafiles.h"
#include "photos/photocache.h"
#include "picker/picturebox.h"
#include "picker/pickerwindow.h"
#include "pickerfakes.h"
#include "store/rosterstore.h"
#include "store/setasiderounds.h"
#include "store/sqlitecause.h"
#include "store/storeroundrecorder.h"
#include "filesizelimit.h"
#include "storelock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>
#include <random>

using picker::PickerWindow;
using picker::PictureBox;

using ReelStates = std::array<int, 3>;  // per reel: 0 never, 1 spins, 2 stop asked, 3 stopped

// When the other program lets go of a store it holds while a round finishes.
enum class LockFreed { BeforeRetry, BeforeEnd, Never };
Q_DECLARE_METATYPE(LockFreed)
// Where the side file goes at the end: a folder of its name leaves it no room.
enum class SideFileRoom { Room, FolderInTheWay, FullDisk };
Q_DECLARE_METATYPE(SideFileRoom)

namespace {

const QString kDesignLabel = QStringLiteral("あいうさえおかきくけこさしさん");
const QRect kWinnerFramePixels(272, 104, 481, 481);
// Generous: a background decode of a small photo takes milliseconds.
constexpr int kDecodeTimeoutMs = 10000;

struct LaneWidgets {
    PictureBox* photo;
    PictureBox* car;
    PictureBox* helmet;
};

LaneWidgets laneWidgets(PickerWindow& window, int lane)
{
    return {window.findChild<PictureBox*>(QStringLiteral("Image%1").arg(lane + 1)),
            window.findChild<PictureBox*>(QStringLiteral("Image%1").arg(lane + 4)),
            window.findChild<PictureBox*>(QStringLiteral("Image%1").arg(lane + 7))};
}

// The character's place for an announcement dx twips right of the window.
QString moveFor(PickerWindow& window, int dxTwips)
{
    const QPoint outer = window.frameGeometry().topLeft();
    // (left + dx) / 15 and (top + 10000) / 15, rounded: 10000 / 15 = 666.67.
    return QStringLiteral("move %1,%2").arg(outer.x() + qRound(dxTwips / 15.0)).arg(outer.y() + 667);
}

}  // namespace

class PickerRaceTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void raceButtonFollowsReels_data();
    void raceButtonFollowsReels();
    void prepare_data();
    void prepare();
    void prepareDrawsBackground_data();
    void prepareDrawsBackground();
    void startPlaysRaceMusic();

    void raceAndFinish_data();
    void raceAndFinish();
    void finishTicksIdleBeforeRace();
    void tickTimersRunOnlyWhileSomethingMoves();

    void frameAndLabelShowOnePerson_data();
    void frameAndLabelShowOnePerson();
    void frameNeverWaitsForADecode_data();
    void frameNeverWaitsForADecode();
    void voiceThatCannotLoadStillPlays();
    void readingsAreSaid_data();
    void readingsAreSaid();
    void namesakesAreToldApart_data();
    void namesakesAreToldApart();
    void finishRecordsRound_data();
    void finishRecordsRound();
    void unrecordedRoundStillFinishes_data();
    void unrecordedRoundStillFinishes();
    void unrecordedRoundIsKept_data();
    void unrecordedRoundIsKept();

private:
    picker::PhotoDecoder m_decoder;
    QTemporaryDir m_classFolder;  // with no data files: their paths are asked for as they stand
    picker::RoundSetup m_round;
    RecordingSound m_sound;
    QStringList m_log;
    int m_made = 0;
};

void PickerRaceTest::init()
{
    m_round = testRound(5);
    m_round.classFolder = m_classFolder.path();
    m_sound = RecordingSound{};
    m_log.clear();
    m_made = 0;
}

void PickerRaceTest::raceButtonFollowsReels_data()
{
    QTest::addColumn<ReelStates>("states");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("never started") << ReelStates{0, 0, 0} << false;
    QTest::newRow("two stopped, one never started") << ReelStates{3, 3, 0} << false;
    QTest::newRow("one spinning") << ReelStates{3, 1, 3} << false;
    QTest::newRow("stop asked, not yet stopped") << ReelStates{3, 3, 2} << false;
    QTest::newRow("all stopped") << ReelStates{3, 3, 3} << true;
}

void PickerRaceTest::raceButtonFollowsReels()
{
    QFETCH(ReelStates, states);
    QFETCH(bool, enabled);

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, m_round, recordingFactory(m_log, m_made));
    QPushButton* prepare = button(window, "Command5");
    QVERIFY(!prepare->isEnabled());
    // Reels 2 and 3 stand on people 1 and 2, so reel 1, asked to stop when its
    // next position is 1, spins on until position 3.
    for (int lane : {1, 2, 0}) {
        if (states[lane] == 0)
            continue;
        reelButton(window, lane)->click();
        for (int i = 0; i < std::max(1, lane); ++i)
            window.reelTick(lane);
        if (states[lane] >= 2)
            reelButton(window, lane)->click();
        if (states[lane] == 3) {
            while (window.botan(lane)) {
                QVERIFY(!prepare->isEnabled());
                window.reelTick(lane);
            }
        }
    }
    if (states[0] == 2) {
        window.reelTick(0);  // on a position another reel holds: it cannot stop yet
        QCOMPARE(window.botan(0), 1);
    }
    QCOMPARE(prepare->isEnabled(), enabled);

    const QList<int> shownBefore = {window.kazu(0), window.kazu(1), window.kazu(2)};
    QTest::mouseClick(prepare, Qt::LeftButton);
    QCOMPARE(window.botan4(), std::int16_t(enabled ? 1 : 0));
    QCOMPARE(prepare->text(), enabled ? QStringLiteral("スタート") : QStringLiteral("じゅんび"));
    QCOMPARE(window.findChild<QWidget*>("Command1")->isHidden(), enabled);
    QCOMPARE(m_log.isEmpty(), !enabled);
    QCOMPARE((QList<int>{window.kazu(0), window.kazu(1), window.kazu(2)}), shownBefore);
}

void PickerRaceTest::prepare_data()
{
    QTest::addColumn<bool>("voiced");
    QTest::addColumn<QString>("failing");  // character request that fails
    QTest::addColumn<bool>("introduced");

    QTest::newRow("voiced") << true << QString() << true;
    QTest::newRow("silent") << false << QString() << false;
    QTest::newRow("failing show is skipped") << true << "show" << true;
}

void PickerRaceTest::prepare()
{
    QFETCH(bool, voiced);
    QFETCH(QString, failing);
    QFETCH(bool, introduced);

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(voiced, m_sound, photoCache, m_round, recordingFactory(m_log, m_made, failing));
    stopReels(window);
    m_log.clear();
    std::array<QImage, 3> onReels;
    for (int lane = 0; lane < 3; ++lane)
        onReels[lane] = laneWidgets(window, lane).photo->image();
    button(window, "Command5")->click();

    QCOMPARE(window.botan4(), 1);
    QCOMPARE(button(window, "Command5")->text(), QStringLiteral("スタート"));
    QCOMPARE(button(window, "Command5")->palette().color(QPalette::Button), QColor(255, 128, 128));
    for (const char* hidden : {"Shape1", "Shape3", "Shape4", "Command1", "Command3", "Command4"})
        QVERIFY2(window.findChild<QWidget*>(hidden)->isHidden(), hidden);

    // Each reel's photo, in its helmet just above its car.
    const int startTops[] = {7, 220, 433};  // 100, 3300, 6500 twips
    for (int lane = 0; lane < 3; ++lane) {
        const LaneWidgets w = laneWidgets(window, lane);
        QVERIFY(!w.photo->image().isNull());
        QCOMPARE(w.photo->image(), onReels[lane]);
        QCOMPARE(w.photo->geometry(), QRect(847, startTops[lane], 133, 133));
        QCOMPARE(w.helmet->geometry().topLeft(), QPoint(847, startTops[lane]));
        QVERIFY(!w.car->isHidden());
        QVERIFY(!w.helmet->isHidden());
    }
    QCOMPARE(laneWidgets(window, 2).helmet->size(), QSize(133, 133));

    if (!introduced) {
        QCOMPARE(m_made, 0);
        QVERIFY(m_log.isEmpty());
        return;
    }
    QStringList said = {moveFor(window, 9000), "show"};
    // Each car by its number and its colour.
    const QString cars[] = {"１ばん、赤い車は、", "２ばん、黄色い車は、", "３ばん、緑の車は、"};
    for (int lane = 0; lane < 3; ++lane)
        said << "speak " + cars[lane] + m_round.Participants.names[window.kazu(lane)] + "さんです。";
    said << "hide";
    if (!failing.isEmpty())
        said.removeAll(failing);
    QCOMPARE(m_log, said);
}

void PickerRaceTest::prepareDrawsBackground_data()
{
    QTest::addColumn<QString>("kind");  // what hito/haikei.jpg is
    QTest::newRow("background present") << "picture";
    QTest::newRow("background missing") << "missing";
    QTest::newRow("background not a picture") << "garbage";
}

// A background that cannot be shown leaves the track black and is named once
// on standard error.
void PickerRaceTest::prepareDrawsBackground()
{
    QFETCH(QString, kind);
    const bool present = kind == u"picture";

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("hito")));
    const QString path = dir.filePath(QStringLiteral("hito/haikei.jpg"));
    if (present) {
        QImage picture(1016, 734, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 200));
        QVERIFY(picture.save(path, "JPEG"));
    } else if (kind == u"garbage") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, '\x5a'));
    }
    m_round.classFolder = dir.path();
    QStringList reported;
    app::setFileProblemHandler([&reported](const QString& file, const QString&) { reported << file; });
    const auto restore = qScopeGuard([] { app::setFileProblemHandler({}); });

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    stopReels(window);
    button(window, "Command5")->click();
    QCOMPARE(window.botan4(), 1);  // the sequence went on either way
    QCOMPARE(reported, present ? QStringList() : QStringList{QFileInfo(path).absoluteFilePath()});

    // A spot no control covers, under where the reel backdrops were.
    const QColor seen = window.grab().toImage().pixelColor(50, 300);
    if (present)
        QVERIFY2(seen.blue() > 150 && seen.red() < 50, qPrintable(seen.name()));
    else
        QCOMPARE(seen, QColor(Qt::black));
}

void PickerRaceTest::startPlaysRaceMusic()
{
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    stopReels(window);
    button(window, "Command5")->click();
    m_sound.calls.clear();
    button(window, "Command5")->click();
    QCOMPARE(m_sound.calls, QStringList({"stop", "close", "open " + m_classFolder.filePath("hito/oto2.mid"), "play"}));
    QVERIFY(button(window, "Command5")->isHidden());
    QVERIFY(window.timer(5).isActive());
}

void PickerRaceTest::raceAndFinish_data()
{
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed : {1u, 7u, 42u, 1234u, 99999u})
        QTest::addRow("seed %u", seed) << seed;
}

void PickerRaceTest::raceAndFinish()
{
    QFETCH(unsigned, seed);

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, m_round, recordingFactory(m_log, m_made));
    window.setRandomSource(std::make_unique<SeededRandom>(seed));

    stopReels(window, {2, 3, 4});
    QStringList candidates;
    for (int lane = 0; lane < 3; ++lane)
        candidates << m_round.Participants.names[window.kazu(lane)];

    button(window, "Command5")->click();
    button(window, "Command5")->click();
    m_log.clear();

    // One car moves per tick, with its photo and helmet, by 1..50 twips.
    int crossedLane = -1;
    for (int tick = 0; tick < 100000 && window.timer(5).isActive(); ++tick) {
        std::array<picker::LanePositions, 3> before;
        for (int lane = 0; lane < 3; ++lane)
            before[lane] = window.track().lane(lane);
        window.raceTick();
        int moved = 0;
        for (int lane = 0; lane < 3; ++lane) {
            const picker::LanePositions& now = window.track().lane(lane);
            const double step = before[lane].car - now.car;
            if (step == 0)
                continue;
            ++moved;
            QCOMPARE(step, double(window.kei()));
            QVERIFY(step >= 1 && step <= 50);
            QCOMPARE(before[lane].photo - now.photo, step);
            QCOMPARE(before[lane].helmet - now.helmet, step);
            const LaneWidgets w = laneWidgets(window, lane);
            QCOMPARE(w.car->x(), app::twipsToPixels(now.car));
            QCOMPARE(w.photo->x(), app::twipsToPixels(now.photo));
            QCOMPARE(w.helmet->x(), app::twipsToPixels(now.helmet));
            // Each car's line lies 11600 twips from where it waits.
            const double line = (lane == 2 ? 12480 : 12600) - 11600;
            if (now.car < line) {
                crossedLane = lane;
                QVERIFY(now.car >= line - 50);
            }
        }
        QCOMPARE(moved, 1);
        // The race ends on the tick a car crosses, and not before.
        QCOMPARE(window.timer(5).isActive(), crossedLane < 0);
    }
    QVERIFY(crossedLane >= 0);
    QVERIFY(window.timer(6).isActive());

    auto* label = window.findChild<QLabel*>("Label1");
    auto* frame = window.findChild<QWidget*>("Shape2");
    const LaneWidgets winner = laneWidgets(window, crossedLane);
    bool sawFrameDuringSound = false;
    m_sound.duringWave = [&] {
        QVERIFY(label->isHidden());
        QCOMPARE(label->text(), kDesignLabel);
        sawFrameDuringSound = !frame->isHidden() && winner.photo->geometry() == kWinnerFramePixels;
    };
    m_sound.calls.clear();

    int finishTicks = 0;
    while (label->isHidden() && finishTicks < 1000) {
        window.finishTick();
        ++finishTicks;
    }
    // 20 twips a tick from the line to below 20 twips; the green car's line is 120 twips nearer the edge.
    const int fewestTicks = crossedLane == 2 ? 41 : 47;
    QVERIFY2(finishTicks >= fewestTicks && finishTicks <= fewestTicks + 2, qPrintable(QString::number(finishTicks)));
    QVERIFY(!window.timer(6).isActive());
    QVERIFY(sawFrameDuringSound);
    QCOMPARE(m_sound.calls, QStringList({"stop", "close", "wave " + m_classFolder.filePath("hito/goal.WAV") + " 1"}));

    const QString name = m_round.Participants.names[window.kazu(crossedLane)];
    QVERIFY(candidates.contains(name));
    QCOMPARE(label->text(), name + QStringLiteral(" さん"));
    QCOMPARE(winner.photo->image().size(), kWinnerFramePixels.size());  // decoded sharp, not stretched
    // Half the frame's border lies outside the photo, so the red frame shows
    // around the winner whichever lane won.
    QCOMPARE(frame->geometry(), winner.photo->geometry().adjusted(-5, -5, 5, 5));
    QVERIFY(winner.car->x() < 2);
    QCOMPARE(m_log, QStringList({moveFor(window, 11500), "show", "speak " + name + "さんに、きまりました", "hide"}));
}

void PickerRaceTest::finishTicksIdleBeforeRace()
{
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    const auto snapshot = [&window] {
        QStringList state;
        for (QWidget* child : window.findChildren<QWidget*>()) {
            state << QStringLiteral("%1 %2,%3 %4")
                         .arg(child->objectName())
                         .arg(child->x())
                         .arg(child->y())
                         .arg(child->isHidden());
        }
        return state;
    };
    const QStringList before = snapshot();
    for (int i = 0; i < 200; ++i)
        window.finishTick();
    QCOMPARE(snapshot(), before);
    QVERIFY(!window.timer(6).isActive());
    QVERIFY(m_sound.calls.isEmpty());
}

// A tick timer runs only while its tick can change what the window shows:
// none before the first reel, between the stopped reels and "スタート", or
// after the finish.
void PickerRaceTest::tickTimersRunOnlyWhileSomethingMoves()
{
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.setNextRound([] {});
    const auto running = [&window] {
        QList<int> numbers;
        for (int number : {1, 2, 4, 5, 6}) {
            if (window.timer(number).isActive())
                numbers << number;
        }
        return numbers;
    };
    QCOMPARE(running(), QList<int>());
    reelButton(window, 0)->click();
    QCOMPARE(running(), QList<int>({1}));
    reelButton(window, 0)->click();
    for (int tick = 0; tick < 100 && window.botan(0); ++tick)
        window.reelTick(0);
    QCOMPARE(running(), QList<int>());
    stopReels(window);
    QCOMPARE(running(), QList<int>());
    button(window, "Command5")->click();  // じゅんび
    QCOMPARE(running(), QList<int>());
    button(window, "Command5")->click();  // スタート
    QCOMPARE(running(), QList<int>({5}));
    QVERIFY(runRace(window) >= 0);
    QCOMPARE(running(), QList<int>({6}));
    QVERIFY(runToTheWinner(window) >= 0);
    QCOMPARE(running(), QList<int>());
}

// Each participant's photo is a plain colour of their own, so the picture in
// the frame tells whose it is. A reel is left spinning until the last moment
// and stopped at various points of its cycle.
void PickerRaceTest::frameAndLabelShowOnePerson_data()
{
    QTest::addColumn<int>("lastReel");
    QTest::addColumn<int>("extraSpins");
    for (int lane = 0; lane < 3; ++lane) {
        for (int spins : {0, 4, 9, 17})
            QTest::addRow("reel %d last, %d more ticks", lane + 1, spins) << lane << spins;
    }
}

void PickerRaceTest::frameAndLabelShowOnePerson()
{
    QFETCH(int, lastReel);
    QFETCH(int, extraSpins);

    QTemporaryDir dir;
    const int count = 5;
    QList<QColor> colours;
    for (int i = 0; i < count; ++i) {
        colours << QColor::fromHsv(i * 360 / count, 255, 230);
        QImage photo(64, 64, QImage::Format_RGB32);
        photo.fill(colours.last());
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
        QVERIFY(photo.save(path));
        m_round.Participants.pictures[i] = path;
    }
    const auto personShown = [&colours](const QImage& image) {
        const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
        for (int i = 0; i < colours.size(); ++i) {
            if (qAbs(seen.hue() - colours[i].hue()) < 8)
                return i;
        }
        return -1;
    };

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, m_round, recordingFactory(m_log, m_made));
    window.setRandomSource(std::make_unique<SeededRandom>(unsigned(lastReel * 100 + extraSpins)));
    QPushButton* prepare = button(window, "Command5");
    for (int lane = 0; lane < 3; ++lane)
        reelButton(window, lane)->click();
    for (int lane = 0; lane < 3; ++lane) {
        if (lane == lastReel)
            continue;
        for (int i = 0; i <= lane; ++i)
            window.reelTick(lane);
        reelButton(window, lane)->click();
        while (window.botan(lane))
            window.reelTick(lane);
    }
    for (int i = 0; i < extraSpins; ++i) {
        window.reelTick(lastReel);
        prepare->click();  // still spinning: nothing happens
        QCOMPARE(window.botan4(), 0);
    }
    reelButton(window, lastReel)->click();
    while (window.botan(lastReel)) {
        QVERIFY(!prepare->isEnabled());
        window.reelTick(lastReel);
    }
    QVERIFY(prepare->isEnabled());  // on the tick the third reel stopped

    prepare->click();
    prepare->click();
    const int winner = runRace(window);
    QVERIFY(winner >= 0);
    auto* label = window.findChild<QLabel*>("Label1");
    m_log.clear();
    while (label->isHidden())
        window.finishTick();

    // The frame may show a card until the photo is decoded in the background.
    PictureBox* frame = laneWidgets(window, winner).photo;
    QTRY_VERIFY_WITH_TIMEOUT(personShown(frame->image()) >= 0, kDecodeTimeoutMs);
    const int inFrame = personShown(frame->image());
    QCOMPARE(label->text(), m_round.Participants.names[inFrame] + QStringLiteral(" さん"));
    QVERIFY(m_log.contains("speak " + m_round.Participants.names[inFrame] + "さんに、きまりました"));
    for (int lane = 0; lane < 3; ++lane)
        QVERIFY(!window.timer(lane == 2 ? 4 : lane + 1).isActive());
}

void PickerRaceTest::frameNeverWaitsForADecode_data()
{
    QTest::addColumn<bool>("reelPhotosDecoded");  // before the background stands still
    QTest::newRow("reel photos decoded") << true;
    QTest::newRow("nothing decoded yet") << false;
}

void PickerRaceTest::frameNeverWaitsForADecode()
{
    QFETCH(bool, reelPhotosDecoded);

    QTemporaryDir dir;
    const QColor colour(30, 160, 40);
    QImage picture(1200, 1200, QImage::Format_RGB32);
    picture.fill(colour);
    for (int i = 0; i < m_round.Participants.count; ++i) {
        m_round.Participants.pictures[i] = dir.filePath(QStringLiteral("p%1.png").arg(i));
        QVERIFY(picture.save(m_round.Participants.pictures[i]));
    }
    // While held, no background decode gets done: a decode that takes as long as it likes.
    const auto release = qScopeGuard([this] { m_decoder.holdBackgroundDecodes(false); });
    if (!reelPhotosDecoded)
        m_decoder.holdBackgroundDecodes(true);
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.setRandomSource(std::make_unique<SeededRandom>(5));
    auto* cache = &photoCache;
    if (reelPhotosDecoded) {
        QSignalSpy preloaded(cache, &picker::PhotoCache::preloaded);
        QVERIFY(preloaded.wait(kDecodeTimeoutMs));
        m_decoder.holdBackgroundDecodes(true);
    }
    stopReels(window);
    button(window, "Command5")->click();
    button(window, "Command5")->click();
    const int winner = runRace(window);
    QVERIFY(winner >= 0);
    const int decodes = m_decoder.decodesStarted();
    auto* label = window.findChild<QLabel*>("Label1");
    while (label->isHidden())
        window.finishTick();

    QCOMPARE(m_decoder.decodesStarted(), decodes);  // none on the window thread
    PictureBox* frame = laneWidgets(window, winner).photo;
    const QImage first = frame->image();
    QVERIFY(!first.isNull());
    QCOMPARE(first.size(), reelPhotosDecoded ? QSize(280, 280) : kWinnerFramePixels.size());
    QCOMPARE(first.pixelColor(140, 140) == colour, reelPhotosDecoded);

    m_decoder.holdBackgroundDecodes(false);
    QTRY_COMPARE_WITH_TIMEOUT(frame->image().size(), kWinnerFramePixels.size(), kDecodeTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(frame->image().pixelColor(240, 240), colour, kDecodeTimeoutMs);
}

// The real character with a speech dictionary that is not there: the voiced
// window still introduces, races and presents the winner (balloons only).
void PickerRaceTest::voiceThatCannotLoadStillPlays()
{
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, m_round, [] {
        announcer::AnnouncerOptions options;
        options.dictionaryDir = QStringLiteral("/nonexistent/mecab-dictionary");
        return announcer::setUpAnnouncer(options);
    });
    window.setRandomSource(std::make_unique<SeededRandom>(7));
    const int winner = playToTheWinner(window);
    QVERIFY(winner >= 0);
    auto* label = window.findChild<QLabel*>("Label1");
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), m_round.Participants.names[window.kazu(winner)] + QStringLiteral(" さん"));
}

void PickerRaceTest::readingsAreSaid_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reading");  // as the roster keeps it
    QTest::addColumn<QString>("said");     // the engine's kana for the name

    QTest::newRow("no reading: the engine's guess") << "陽翔"
                                                    << ""
                                                    << "ひしょー";
    QTest::newRow("reading of a name the engine misreads") << "陽翔"
                                                           << "はると"
                                                           << "はると";
    QTest::newRow("kana the engine would read again") << "平太"
                                                      << "へいた"
                                                      << "へいた";
    QTest::newRow("family and given name") << "山田　太郎"
                                           << "やまだ　たろう"
                                           << "やまだ たろう";
}

void PickerRaceTest::readingsAreSaid()
{
    QFETCH(QString, name);
    QFETCH(QString, reading);
    QFETCH(QString, said);

    announcer::SpeechEngine engine;
    QVERIFY2(engine.load(), qPrintable(engine.errorMessage()));
    // Everyone has the same name, so every car and the winner carry it.
    for (int i = 0; i < m_round.Participants.count; ++i) {
        m_round.Participants.names[i] = name;
        m_round.Participants.readings[i] = reading;
    }
    QList<announcer::SpokenText> spoken;
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, m_round, recordingFactory(m_log, m_made, {}, &spoken));
    window.setRandomSource(std::make_unique<SeededRandom>(3));
    const int winner = playToTheWinner(window);
    QVERIFY(winner >= 0);

    // The balloon tells the namesakes apart by their rows; the voice says the name.
    const auto shown = [&](int lane) {
        return name + QStringLiteral("（%1番）").arg(m_round.Participants.rows[window.kazu(lane)] + 1);
    };
    QCOMPARE(m_log.filter(QStringLiteral("speak ")),
             QStringList({"speak １ばん、赤い車は、" + shown(0) + "さんです。",
                          "speak ２ばん、黄色い車は、" + shown(1) + "さんです。",
                          "speak ３ばん、緑の車は、" + shown(2) + "さんです。",
                          "speak " + shown(winner) + "さんに、きまりました"}));
    QStringList kana;
    for (const announcer::SpokenText& text : spoken)
        kana << engine.reading(text);
    QCOMPARE(kana,
             QStringList({"いちばん、あかいくるまわ、" + said + "さんです。",
                          "にばん、きいろいくるまわ、" + said + "さんです。",
                          "さんばん、みどりのくるまわ、" + said + "さんです。", said + "さんに、きまりました"}));
}

void PickerRaceTest::namesakesAreToldApart_data()
{
    QTest::addColumn<QStringList>("names");  // of rows 3, 5 and 12
    QTest::addColumn<QStringList>("shown");  // in the balloon, on the label and to a screen reader

    QTest::newRow("two 佐藤　優斗") << QStringList{"佐藤　優斗", "田中　花子", "佐藤　優斗"}
                                    << QStringList{"佐藤　優斗（3番）", "田中　花子", "佐藤　優斗（12番）"};
    QTest::newRow("three of one name") << QStringList{"陽翔", "陽翔", "陽翔"}
                                       << QStringList{"陽翔（3番）", "陽翔（5番）", "陽翔（12番）"};
    QTest::newRow("no namesakes") << QStringList{"佐藤　優斗", "佐藤　優", "田中　花子"}
                                  << QStringList{"佐藤　優斗", "佐藤　優", "田中　花子"};
}

// Two children of the same name are told apart by their roster rows
// wherever the window shows or names one: the balloon, the winner's label,
// the name cards and what a screen reader hears.
void PickerRaceTest::namesakesAreToldApart()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, shown);

    m_round = testRound(3);
    const std::int16_t rows[] = {2, 4, 11};
    for (int i = 0; i < 3; ++i) {
        m_round.Participants.names[i] = names[i];
        m_round.Participants.rows[i] = rows[i];
    }
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, m_round, recordingFactory(m_log, m_made));
    window.setRandomSource(std::make_unique<SeededRandom>(3));
    const int winner = playToTheWinner(window);
    QVERIFY(winner >= 0);

    const auto shownOn = [&](int lane) { return shown[window.kazu(lane)]; };
    QCOMPARE(m_log.filter(QStringLiteral("speak ")),
             QStringList({"speak １ばん、赤い車は、" + shownOn(0) + "さんです。",
                          "speak ２ばん、黄色い車は、" + shownOn(1) + "さんです。",
                          "speak ３ばん、緑の車は、" + shownOn(2) + "さんです。",
                          "speak " + shownOn(winner) + "さんに、きまりました"}));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label1"))->text(), shownOn(winner) + QStringLiteral(" さん"));
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Shape2"))->accessibleName(),
             QStringLiteral("当たった人：%1（%2ばんの車）").arg(shownOn(winner)).arg(winner + 1));
    for (int lane = 0; lane < 3; ++lane) {
        if (lane != winner) {
            QCOMPARE(laneWidgets(window, lane).photo->accessibleName(),
                     QStringLiteral("%1ばんの車：%2").arg(lane + 1).arg(shownOn(lane)));
        }
    }
}

void PickerRaceTest::finishRecordsRound_data()
{
    QTest::addColumn<bool>("voiced");
    QTest::newRow("voiced") << true;
    QTest::newRow("without the character") << false;
}

void PickerRaceTest::finishRecordsRound()
{
    QFETCH(bool, voiced);

    QTemporaryDir dir;
    QVERIFY(data::writeEmptyStore(dir.filePath(QString::fromUtf8(store::kStoreFileName))));
    const auto storedRounds = [&dir] {
        store::RosterStore store(dir.path());
        return store.load() ? store.rounds() : QList<picker::RoundRecord>{};
    };
    // The round begins a cycle of fair turns, which only its record keeps.
    m_round.Participants.startsCycle = true;
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(voiced, m_sound, photoCache, m_round, recordingFactory(m_log, m_made));
    window.setRoundRecorder(std::make_unique<store::StoreRoundRecorder>(dir.path()));
    window.setRandomSource(std::make_unique<SeededRandom>(42));
    stopReels(window);
    std::array<picker::RoundCandidate, 3> cars;
    for (int lane = 0; lane < 3; ++lane)
        cars[lane] = {m_round.Participants.names[window.kazu(lane)], m_round.Participants.rows[window.kazu(lane)],
                      m_round.Participants.persons[window.kazu(lane)]};
    button(window, "Command5")->click();
    button(window, "Command5")->click();
    const int winner = runRace(window);
    QVERIFY(winner >= 0);
    // Kept from the start as a round stopped at the reels.
    QList<picker::RoundRecord> storedDuringSound;
    m_sound.duringWave = [&] { storedDuringSound = storedRounds(); };
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    auto* label = window.findChild<QLabel*>("Label1");
    while (label->isHidden())
        window.finishTick();

    // Its end not before the winner is presented.
    QCOMPARE(storedDuringSound.size(), 1);
    QCOMPARE(storedDuringSound.first().end, picker::RoundEnd::Stopped);
    QCOMPARE(storedDuringSound.first().step, picker::RoundStep::Reels);
    const QList<picker::RoundRecord> rounds = storedRounds();
    QCOMPARE(rounds.size(), 1);
    const picker::RoundRecord& round = rounds[0];
    QCOMPARE(round.candidates, cars);
    QCOMPARE(round.winningLane, winner + 1);
    QVERIFY(round.startsCycle);
    QCOMPARE(round.winner().name + QStringLiteral(" さん"), label->text());
    QVERIFY(round.playedAt >= before && round.playedAt <= QDateTime::currentDateTime());
    QVERIFY(round.id > 0);
}

void PickerRaceTest::unrecordedRoundStillFinishes_data()
{
    QTest::addColumn<bool>("folderInPlace");  // a folder where the store file was, else no store at all
    QTest::newRow("store replaced by a folder") << true;
    QTest::newRow("store missing") << false;
}

void PickerRaceTest::unrecordedRoundStillFinishes()
{
    QFETCH(bool, folderInPlace);

    QTemporaryDir dir;
    const QString store = dir.filePath(QString::fromUtf8(store::kStoreFileName));
    if (folderInPlace)
        QVERIFY(QDir(dir.path()).mkdir(QString::fromUtf8(store::kStoreFileName)));
    QStringList reported;
    app::setFileProblemHandler([&reported](const QString& file, const QString&) { reported << file; });
    const auto restore = qScopeGuard([] { app::setFileProblemHandler({}); });

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, m_round, recordingFactory(m_log, m_made));
    window.setRoundRecorder(std::make_unique<store::StoreRoundRecorder>(dir.path()));
    window.setRandomSource(std::make_unique<SeededRandom>(7));
    const int winner = playToTheWinner(window);
    QVERIFY(winner >= 0);

    auto* label = window.findChild<QLabel*>("Label1");
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), m_round.Participants.names[window.kazu(winner)] + QStringLiteral(" さん"));
    QVERIFY(m_log.contains("speak " + m_round.Participants.names[window.kazu(winner)] + "さんに、きまりました"));
    QCOMPARE(reported, QStringList{QFileInfo(store).absoluteFilePath()});
    QCOMPARE(QFileInfo(store).isDir(), folderInPlace);
    QCOMPARE(QFileInfo::exists(store), folderInPlace);  // never made by the game
}

void PickerRaceTest::unrecordedRoundIsKept_data()
{
    QTest::addColumn<LockFreed>("freed");
    QTest::addColumn<SideFileRoom>("room");
    QTest::addColumn<int>("roundsInStore");  // once the game has ended
    QTest::addColumn<int>("roundsSetAside");
    QTest::addColumn<int>("exitStatus");

    QTest::newRow("freed before the next try") << LockFreed::BeforeRetry << SideFileRoom::Room << 1 << 0 << 0;
    QTest::newRow("freed before おわり") << LockFreed::BeforeEnd << SideFileRoom::Room << 1 << 0 << 0;
    QTest::newRow("never freed") << LockFreed::Never << SideFileRoom::Room << 0 << 1 << 0;
    QTest::newRow("never freed, no side file possible")
        << LockFreed::Never << SideFileRoom::FolderInTheWay << 0 << 0 << 1;
    // The side file holds a round of an earlier game, which it keeps.
    QTest::newRow("never freed, the disk full") << LockFreed::Never << SideFileRoom::FullDisk << 0 << 1 << 1;
}

void PickerRaceTest::unrecordedRoundIsKept()
{
    QFETCH(LockFreed, freed);
    QFETCH(SideFileRoom, room);
    QFETCH(int, roundsInStore);
    QFETCH(int, roundsSetAside);
    QFETCH(int, exitStatus);

    QTemporaryDir dir;
    const QString store = dir.filePath(QString::fromUtf8(store::kStoreFileName));
    QVERIFY(data::writeEmptyStore(store));
    if (room == SideFileRoom::FolderInTheWay)
        QVERIFY(QDir().mkdir(store::setAsidePath(store)));
    QByteArray sideFileBefore;
    if (room == SideFileRoom::FullDisk) {
        picker::RoundRecord earlier;
        earlier.playedAt = QDateTime(QDate(2026, 4, 8), QTime(9, 30));
        earlier.candidates = {picker::RoundCandidate{"甲", 0}, {"乙", 1}, {"丙", 2}};
        earlier.winningLane = 1;
        QString error;
        QVERIFY2(store::setAsideRounds(store, {earlier}, &error), qPrintable(error));
        QFile file(store::setAsidePath(store));
        QVERIFY(file.open(QIODevice::ReadOnly));
        sideFileBefore = file.readAll();
    }
    QStringList boxes;
    app::setFileProblemHandler([](const QString&, const QString&) {});
    app::setErrorHandler([&boxes](const QString& text, const QString&) { boxes << text; });
    app::setEndHandler([] { throw ProgramEnded{}; });
    app::resetExitStatus();
    const auto restore = qScopeGuard([] {
        app::setFileProblemHandler({});
        app::setErrorHandler({});
        app::setEndHandler({});
        app::resetExitStatus();
    });
    const auto storedRounds = [&dir] {
        store::RosterStore kept(dir.path());
        return kept.load() ? kept.rounds() : QList<picker::RoundRecord>{};
    };

    std::optional<ExclusiveLock> lock(std::in_place, store);
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.setRoundRecorder(std::make_unique<store::StoreRoundRecorder>(dir.path()));
    window.setRandomSource(std::make_unique<SeededRandom>(11));
    stopReels(window);
    button(window, "Command5")->click();
    button(window, "Command5")->click();
    QVERIFY(runRace(window) >= 0);
    // The finish with the store's wait for a lock made a minute long: one
    // that waited for the lock would take that minute, which no busy
    // machine stretches the finish to.
    const std::chrono::milliseconds usualLockWait = store::busyTimeout();
    store::setBusyTimeout(std::chrono::minutes(1));
    QElapsedTimer finishing;
    finishing.start();
    auto* label = window.findChild<QLabel*>("Label1");
    while (label->isHidden())
        window.finishTick();
    const qint64 finishingMs = finishing.elapsed();
    store::setBusyTimeout(usualLockWait);
    QVERIFY2(finishingMs < 30000, qPrintable(QString::number(finishingMs)));
    auto* note = window.findChild<QLabel*>("roundNote");
    QVERIFY(!note->isHidden());
    QVERIFY(note->text().contains(QStringLiteral("保存できませんでした")));
    QVERIFY(window.findChild<QTimer*>("roundRetryTimer")->isActive());

    if (freed == LockFreed::BeforeRetry)
        lock.reset();
    window.retryRound();
    QCOMPARE(note->isHidden(), freed == LockFreed::BeforeRetry);
    if (freed == LockFreed::BeforeEnd)
        lock.reset();
    {
        std::optional<FileSizeLimit> fullDisk;
        if (room == SideFileRoom::FullDisk)
            fullDisk.emplace(64);  // bytes; the side file takes some 600
        // "おわり" waits for a lock never freed as long as the store's wait
        // lasts, here a tenth of a second rather than the usual 2 s.
        store::setBusyTimeout(std::chrono::milliseconds(100));
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window.quit());
        store::setBusyTimeout(usualLockWait);
    }
    lock.reset();

    QCOMPARE(app::exitStatus(), exitStatus);
    QCOMPARE(boxes.size(), exitStatus);
    QCOMPARE(storedRounds().size(), roundsInStore);
    if (room == SideFileRoom::FullDisk) {
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(QStringLiteral("空きが足りません")), qPrintable(boxes.first()));
        QVERIFY2(boxes.first().contains(QStringLiteral("この回のきろくは残せませんでした")), qPrintable(boxes.first()));
        QFile file(store::setAsidePath(store));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), sideFileBefore);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".part")), QStringList());
    }
    if (room != SideFileRoom::FolderInTheWay) {
        QString error;
        const auto setAside = store::readSetAsideRounds(store, &error);
        QVERIFY2(setAside, qPrintable(error));
        QCOMPARE(setAside->size(), roundsSetAside);
    }
}

QTEST_MAIN(PickerRaceTest)
#include "test_pickerrace.moc"
