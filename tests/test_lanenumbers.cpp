// Colour is never the only cue: each lane's number (1, 2, 3, as on the cars)
// stands in a badge ringed in the lane's colour above each reel, beside each
// reel button, on each helmet in the race and on the winner's frame, at
// least 6% of the window's height across, at the design size and at twice
// it. Each badge is checked where the layout puts it, worked out here from
// the twips of the design: its ring in the lane's colour and a dark number
// on white inside; in grey the three numbers still differ.

#include "offscreenscreens.h"
#include "pickerfakes.h"

#include "app/filereport.h"
#include "picker/pickerwindow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using picker::PickerWindow;

namespace {

enum class Stage { Reels, ReelButtons, Helmets, Winner };

// The cars' and helmets' paint, as in assets/car*.svg.
const QColor kLaneColours[] = {QColor(0xe8, 0x14, 0x1c), QColor(0xff, 0xd4, 0x00), QColor(0x14, 0xa0, 0x3c)};

struct Badge {
    QPointF centreTwips;
    double sizeTwips;
};

// Where each lane's badge stands at each stage, in the design's twips.
Badge expectedBadge(Stage stage, int lane)
{
    switch (stage) {
    case Stage::Reels:
        // Centred over the reel's photo (left 600, 5520, 10440; 4200 across),
        // 120 twips above its top (3000).
        return {{600 + 4920.0 * lane + 2100, 3000 - 120 - 450}, 900};
    case Stage::ReelButtons:
        // 120 twips left of the button (left 1800, 6720, 11760), level with
        // its middle (7920 + 1215 / 2, to the twip).
        return {{(lane == 0 ? 1800 : lane == 1 ? 6720 : 11760) - 120 - 360.0, 8520}, 720};
    case Stage::Helmets:
        // On the start line (helmets at 12700, tops 100, 3300, 6500): over the
        // helmet's top-left corner, 100 twips right of its edge and 230 below its top.
        return {{12700 + 100, 100 + 3200.0 * lane + 230}, 660};
    case Stage::Winner:
        // On the top-right corner of the frame (4080, 1560; 7215 across).
        return {{4080 + 7215, 1560}, 960};
    }
    return {};
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
        && std::abs(a.blue() - b.blue()) < 40;
}

// Checks the badge of `lane` centred at `centre` (pixels) in `shot`, `size`
// pixels across; returns which pixels of its white disc are dark.
QList<bool> checkBadge(const QImage& shot, QPointF centre, double size, int lane)
{
    const QString where = QStringLiteral("lane %1 at %2,%3").arg(lane).arg(centre.x()).arg(centre.y());
    // The ring, clear of the number whichever way.
    for (const QPointF direction : {QPointF(0, -1), QPointF(0, 1), QPointF(-1, 0), QPointF(1, 0)}) {
        const QPoint at = (centre + direction * size * 0.4).toPoint();
        const QColor seen = shot.pixelColor(at);
        if (!near(seen, kLaneColours[lane])) {
            qWarning("%s: ring %s at %d,%d", qPrintable(where), qPrintable(seen.name()), at.x(), at.y());
            return {};
        }
    }
    // Inside: a dark number on white.
    QList<bool> dark;
    int light = 0;
    const int reach = int(size * 0.28);
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (dx * dx + dy * dy > reach * reach)
                continue;
            const QColor seen = shot.pixelColor((centre + QPointF(dx, dy)).toPoint());
            dark << (std::max({seen.red(), seen.green(), seen.blue()}) < 80);
            light += std::min({seen.red(), seen.green(), seen.blue()}) > 200;
        }
    }
    const qsizetype darkCount = dark.count(true);
    if (darkCount < dark.size() / 20 || light < dark.size() * 3 / 10) {
        qWarning("%s: %lld dark and %d light of %lld", qPrintable(where), qlonglong(darkCount), light,
                 qlonglong(dark.size()));
        return {};
    }
    return dark;
}

// How many pixels two numbers' dark masks disagree on, of those dark in either.
double difference(const QList<bool>& a, const QList<bool>& b)
{
    int either = 0;
    int differ = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        either += a[i] || b[i];
        differ += a[i] != b[i];
    }
    return either ? double(differ) / either : 0;
}

}  // namespace

Q_DECLARE_METATYPE(Stage)

class LaneNumbersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void numbersBesideColours_data();
    void numbersBesideColours();

private:
    picker::PhotoDecoder m_decoder;
    QTemporaryDir m_dir;
    RecordingSound m_sound;
};

void LaneNumbersTest::init()
{
    // A plain grey track, as asphalt.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("hito")));
    QImage track(1016, 734, QImage::Format_RGB32);
    track.fill(QColor(90, 90, 95));
    QVERIFY(track.save(m_dir.filePath(QStringLiteral("hito/haikei.jpg")), "JPEG"));
}

void LaneNumbersTest::numbersBesideColours_data()
{
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<int>("percent");
    for (const int percent : {100, 200}) {
        QTest::addRow("reels, %d%%", percent) << Stage::Reels << percent;
        QTest::addRow("reel buttons, %d%%", percent) << Stage::ReelButtons << percent;
        QTest::addRow("helmets, %d%%", percent) << Stage::Helmets << percent;
        QTest::addRow("winner's frame, %d%%", percent) << Stage::Winner << percent;
    }
}

void LaneNumbersTest::numbersBesideColours()
{
    QFETCH(Stage, stage);
    QFETCH(int, percent);

    picker::RoundSetup round = testRound(5);
    round.displaySize = app::DisplaySize{percent};
    round.classFolder = m_dir.path();
    app::setFileProblemHandler([](const QString&, const QString&) {});
    const auto restore = qScopeGuard([] { app::setFileProblemHandler({}); });
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, round);
    window.setRandomSource(std::make_unique<SeededRandom>(7));
    const double zoom = percent / 100.0;
    QCOMPARE(window.height(), qRound(734 * zoom));

    QList<int> lanes = {0, 1, 2};
    if (stage == Stage::Helmets || stage == Stage::Winner) {
        stopReels(window);
        button(window, "Command5")->click();
    }
    if (stage == Stage::Winner) {
        button(window, "Command5")->click();
        const int winner = runToTheWinner(window);
        QVERIFY(winner >= 0);
        lanes = {winner};
    }

    const QImage shot = window.grab().toImage();
    QList<QList<bool>> numbers;
    for (const int lane : lanes) {
        const Badge badge = expectedBadge(stage, lane);
        const double size = badge.sizeTwips * zoom / 15;
        QVERIFY(size >= 0.06 * window.height() - 1);
        numbers << checkBadge(shot, badge.centreTwips * zoom / 15, size, lane);
        QVERIFY2(!numbers.last().isEmpty(), "no badge where the layout puts it");
    }
    // Told apart in grey: each number has a shape of its own.
    for (qsizetype a = 0; a < numbers.size(); ++a) {
        for (qsizetype b = a + 1; b < numbers.size(); ++b)
            QVERIFY2(difference(numbers[a], numbers[b]) > 0.3, qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
    }
}

int main(int argc, char* argv[])
{
    // Room for the window at twice the design.
    QTemporaryDir dir;
    useOffscreenScreens(dir, {{{2560, 1600}}}, false);
    QApplication app(argc, argv);
    LaneNumbersTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_lanenumbers.moc"
