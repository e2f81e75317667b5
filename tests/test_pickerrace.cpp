// The race and the finish as the window shows them: "じゅんび" puts each
// photo in its helmet on its car and the character introduces the drivers in
// the order red, yellow, green; "スタート" starts the race music and timer;
// every race tick moves one car with its photo and helmet by 1..50 twips
// until the first car is left of the finish line; the finish timer runs that
// car out and presents its driver: frame, photo, goal sound, and only then
// the name. A reel left spinning keeps changing its photo on the car and in
// the frame, and a reel standing past the 41 names speaks and shows no name.

#include "app/module1.h"
#include "app/twips.h"
#include "picker/picturebox.h"
#include "picker/pickerwindow.h"
#include "pickerfakes.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using picker::PickerWindow;
using picker::PictureBox;

namespace {

const QString kDesignLabel = QStringLiteral("あいうさえおかきくけこさしさん");
const QRect kWinnerFramePixels(272, 104, 481, 481);

class SeededRandom : public picker::RandomSource {
public:
    explicit SeededRandom(unsigned seed) : m_engine(seed) {}
    double uniform() override { return double(m_engine() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 m_engine;
};

// Always the red car, always the longest step.
class RedAlwaysRandom : public picker::RandomSource {
public:
    double uniform() override { return (m_draws++ % 2 == 0) ? 0.0 : 0.999; }

private:
    int m_draws = 0;
};

// Participants named 人0, 人1, …; their photo files do not exist, so each
// reel tick shows that person's placeholder card.
void setParticipants(int count)
{
    Module1::reset();
    for (int i = 0; i < count; ++i) {
        Module1::Participants.names[i] = QStringLiteral("人%1").arg(i);
        Module1::Participants.pictures[i] = QStringLiteral("/nonexistent/photo%1.jpg").arg(i);
    }
    Module1::Participants.count = std::int16_t(count);
}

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

QPushButton* button(PickerWindow& window, const char* name)
{
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
}

// The character's place for an announcement dx twips right of the window.
QString moveFor(PickerWindow& window, int dxTwips)
{
    const QPoint outer = window.frameGeometry().topLeft();
    // (left + dx) / 15 and (top + 10000) / 15, rounded: 10000 / 15 = 666.67.
    return QStringLiteral("move %1,%2").arg(outer.x() + qRound(dxTwips / 15.0)).arg(outer.y() + 667);
}

// Runs race ticks until the race timer stops; returns the lane that crossed.
int runRace(PickerWindow& window)
{
    for (int tick = 0; tick < 100000 && window.timer(5).isActive(); ++tick)
        window.raceTick();
    for (int lane = 0; lane < 3; ++lane) {
        if (window.track().lane(lane).car < picker::kFinishLineTwips)
            return lane;
    }
    return -1;
}

}  // namespace

class PickerRaceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void prepareBeforeAnyReel_data();
    void prepareBeforeAnyReel();
    void prepareDrawsBackground_data();
    void prepareDrawsBackground();
    void startPlaysRaceMusic();

    void raceAndFinish_data();
    void raceAndFinish();
    void finishTicksIdleBeforeRace();

    void spinningReelThroughRace();
    void voiceThatCannotLoadStillPlays();
    void reelStandingPastTheList_data();
    void reelStandingPastTheList();

private:
    RecordingSound m_sound;
    QStringList m_log;
    int m_made = 0;
    QString m_oldDir;
};

void PickerRaceTest::init()
{
    setParticipants(5);
    m_sound = RecordingSound{};
    m_log.clear();
    m_made = 0;
    m_oldDir = QDir::currentPath();
}

void PickerRaceTest::cleanup()
{
    QDir::setCurrent(m_oldDir);
    Module1::reset();
}

void PickerRaceTest::prepareBeforeAnyReel_data()
{
    QTest::addColumn<bool>("voiced");
    QTest::addColumn<QString>("failing");  // character request that fails
    QTest::addColumn<QStringList>("said");  // without the move

    const QStringList introduction = {"show", "speak 赤い車は、人0さんです。",
                                      "speak 黄色い車は、人0さんです。",
                                      "speak 緑の車は、人0さんです。", "hide"};
    QTest::newRow("voiced") << true << QString() << introduction;
    QTest::newRow("silent") << false << QString() << QStringList();
    QTest::newRow("failing show is skipped")
        << true << "show" << introduction.mid(1);
}

void PickerRaceTest::prepareBeforeAnyReel()
{
    QFETCH(bool, voiced);
    QFETCH(QString, failing);
    QFETCH(QStringList, said);

    PickerWindow window(voiced, m_sound, recordingFactory(m_log, m_made, failing));
    button(window, "Command5")->click();

    QCOMPARE(window.botan4(), 1);
    QCOMPARE(button(window, "Command5")->text(), QStringLiteral("スタート"));
    QCOMPARE(button(window, "Command5")->palette().color(QPalette::Button), QColor(255, 128, 128));
    for (const char* hidden : {"Shape1", "Shape3", "Shape4", "Command1", "Command3", "Command4"})
        QVERIFY2(window.findChild<QWidget*>(hidden)->isHidden(), hidden);

    // Empty photos, each in its helmet just above its car.
    const int startTops[] = {7, 220, 433};  // 100, 3300, 6500 twips
    for (int lane = 0; lane < 3; ++lane) {
        const LaneWidgets w = laneWidgets(window, lane);
        QVERIFY(w.photo->image().isNull());
        QCOMPARE(w.photo->geometry(), QRect(847, startTops[lane], 133, 133));
        QCOMPARE(w.helmet->geometry().topLeft(), QPoint(847, startTops[lane]));
        QVERIFY(!w.car->isHidden());
        QVERIFY(!w.helmet->isHidden());
    }
    QCOMPARE(laneWidgets(window, 2).helmet->size(), QSize(133, 133));

    if (said.isEmpty()) {
        QCOMPARE(m_made, 0);
        QVERIFY(m_log.isEmpty());
    } else {
        QCOMPARE(m_log, QStringList{moveFor(window, 9000)} + said);
    }
}

void PickerRaceTest::prepareDrawsBackground_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("background present") << true;
    QTest::newRow("background missing") << false;
}

void PickerRaceTest::prepareDrawsBackground()
{
    QFETCH(bool, present);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("hito")));
    if (present) {
        QImage picture(1016, 734, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 200));
        QVERIFY(picture.save(dir.filePath(QStringLiteral("hito/haikei.jpg")), "JPEG"));
    }
    QVERIFY(QDir::setCurrent(dir.path()));

    PickerWindow window(false, m_sound);
    button(window, "Command5")->click();
    QCOMPARE(window.botan4(), 1);  // the sequence went on either way

    // A spot no control covers, under where the reel backdrops were.
    const QColor seen = window.grab().toImage().pixelColor(50, 300);
    if (present)
        QVERIFY2(seen.blue() > 150 && seen.red() < 50, qPrintable(seen.name()));
    else
        QCOMPARE(seen, QColor(Qt::black));
}

void PickerRaceTest::startPlaysRaceMusic()
{
    PickerWindow window(false, m_sound);
    button(window, "Command5")->click();
    m_sound.calls.clear();
    button(window, "Command5")->click();
    QCOMPARE(m_sound.calls, QStringList({"stop", "close", "open hito\\oto2.mid", "play"}));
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

    PickerWindow window(true, m_sound, recordingFactory(m_log, m_made));
    window.setRandomSource(std::make_unique<SeededRandom>(seed));

    // Three reels stopped on three candidates.
    for (int lane = 0; lane < 3; ++lane) {
        QPushButton* reel = button(window, lane == 0 ? "Command1" : lane == 1 ? "Command3" : "Command4");
        reel->click();
        for (int i = 0; i < lane + 2; ++i)
            window.reelTick(lane);
        reel->click();
        for (int i = 0; i < 10 && window.botan(lane); ++i)
            window.reelTick(lane);
        QCOMPARE(window.botan(lane), 0);
    }
    QStringList candidates;
    for (int lane = 0; lane < 3; ++lane)
        candidates << Module1::Participants.names[window.kazu(lane)];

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
            if (now.car < picker::kFinishLineTwips) {
                crossedLane = lane;
                QVERIFY(now.car >= 950);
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
    QVERIFY2(finishTicks >= 47 && finishTicks <= 49, qPrintable(QString::number(finishTicks)));
    QVERIFY(!window.timer(6).isActive());
    QVERIFY(sawFrameDuringSound);
    QCOMPARE(m_sound.calls, QStringList({"stop", "wave hito\\goal.WAV 1"}));

    const QString name = Module1::Participants.names[window.kazu(crossedLane)];
    QVERIFY(candidates.contains(name));
    QCOMPARE(label->text(), name + QStringLiteral(" さん"));
    QCOMPARE(winner.photo->image().size(), kWinnerFramePixels.size());  // decoded sharp, not stretched
    // Half the frame's border lies outside the photo, so the red frame shows
    // around the winner whichever lane won.
    QCOMPARE(frame->geometry(), winner.photo->geometry().adjusted(-5, -5, 5, 5));
    QVERIFY(winner.car->x() < 2);
    QCOMPARE(m_log, QStringList({moveFor(window, 11500), "show",
                                 "speak " + name + "さんに、きまりました", "hide"}));
}

void PickerRaceTest::finishTicksIdleBeforeRace()
{
    PickerWindow window(false, m_sound);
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
    QVERIFY(window.timer(6).isActive());
    QVERIFY(m_sound.calls.isEmpty());
}

void PickerRaceTest::spinningReelThroughRace()
{
    PickerWindow window(false, m_sound);
    window.setRandomSource(std::make_unique<RedAlwaysRandom>());
    const LaneWidgets red = laneWidgets(window, 0);
    button(window, "Command1")->click();
    window.reelTick(0);
    button(window, "Command5")->click();
    button(window, "Command5")->click();
    QVERIFY(window.timer(1).isActive());

    // The photo changes on each reel tick and rides on its car.
    while (window.timer(5).isActive()) {
        const QImage before = red.photo->image();
        window.reelTick(0);
        QVERIFY(red.photo->image() != before);
        window.raceTick();
        const picker::LanePositions& at = window.track().lane(0);
        QCOMPARE(at.photo, at.car + 100);
        QCOMPARE(red.photo->x(), app::twipsToPixels(at.photo));
    }
    auto* label = window.findChild<QLabel*>("Label1");
    while (label->isHidden())
        window.finishTick();
    QCOMPARE(label->text(), Module1::Participants.names[window.kazu(0)] + QStringLiteral(" さん"));

    // After the finish it keeps changing the photo in the frame, at the frame's size.
    for (int i = 0; i < 3; ++i) {
        const QImage before = red.photo->image();
        window.reelTick(0);
        QCOMPARE(red.photo->geometry(), kWinnerFramePixels);
        QCOMPARE(red.photo->image().size(), kWinnerFramePixels.size());
        QVERIFY(red.photo->image() != before);
    }
    QVERIFY(window.timer(1).isActive());
}

void PickerRaceTest::reelStandingPastTheList_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("redIntroduction");  // empty: none
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("winnerSaid");

    QTest::newRow("count 5: the empty entry")
        << 5 << "speak 赤い車は、さんです。" << " さん"
        << QStringList({"show", "speak さんに、きまりました", "hide"});
    QTest::newRow("count 41: outside the list")
        << 41 << QString() << kDesignLabel << QStringList({"show", "hide"});
}

void PickerRaceTest::reelStandingPastTheList()
{
    QFETCH(int, count);
    QFETCH(QString, redIntroduction);
    QFETCH(QString, label);
    QFETCH(QStringList, winnerSaid);

    setParticipants(count);
    PickerWindow window(true, m_sound, recordingFactory(m_log, m_made));
    window.setRandomSource(std::make_unique<RedAlwaysRandom>());

    // The red reel shows its last photo and now stands at `count`.
    button(window, "Command1")->click();
    for (int i = 0; i < count; ++i)
        window.reelTick(0);
    QCOMPARE(int(window.kazu(0)), count);

    button(window, "Command5")->click();
    QStringList introduction = {moveFor(window, 9000), "show"};
    if (!redIntroduction.isEmpty())
        introduction << redIntroduction;
    introduction << "speak 黄色い車は、人0さんです。" << "speak 緑の車は、人0さんです。" << "hide";
    QCOMPARE(m_log, introduction);

    button(window, "Command5")->click();
    QCOMPARE(runRace(window), 0);
    m_log.clear();
    auto* nameLabel = window.findChild<QLabel*>("Label1");
    while (nameLabel->isHidden())
        window.finishTick();
    QCOMPARE(nameLabel->text(), label);
    QCOMPARE(m_log, QStringList{moveFor(window, 11500)} + winnerSaid);
}

// The real character with a speech dictionary that is not there: the voiced
// window still introduces, races and presents the winner (balloons only).
void PickerRaceTest::voiceThatCannotLoadStillPlays()
{
    PickerWindow window(true, m_sound, [] {
        announcer::AnnouncerOptions options;
        options.dictionaryDir = QStringLiteral("/nonexistent/mecab-dictionary");
        return announcer::setUpAnnouncer(options);
    });
    window.setRandomSource(std::make_unique<SeededRandom>(7));
    button(window, "Command5")->click();
    button(window, "Command5")->click();
    QVERIFY(runRace(window) >= 0);
    for (int tick = 0; tick < 100 && window.timer(6).isActive(); ++tick)
        window.finishTick();
    auto* label = window.findChild<QLabel*>("Label1");
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), Module1::Participants.names[0] + QStringLiteral(" さん"));
}

QTEST_MAIN(PickerRaceTest)
#include "test_pickerrace.moc"
