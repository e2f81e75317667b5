// The display size: "画面に合わせる" picks the largest size at which the game
// window, frame included, fits the screen's free area, and the roster window
// the same or the largest at which it fits, whichever is smaller; both then
// stand inside that area. Chosen in the roster window, a size lays the window
// out anew at once (and back at 100% exactly as designed), and is remembered
// in the user's configuration folder. `--zoom` takes only the sizes offered.

#include "offscreenscreens.h"
#include "pickerfakes.h"
#include "rosterfixture.h"

#include "app/displaysize.h"
#include "photos/photodecoder.h"
#include "picker/pickerwindow.h"
#include "roster/rosterwindow.h"
#include "sound/soundplayer.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both sizes are in twips, 15 to a pixel at 100%: the game is 1016 by 734 pixels, the roster 963
// by 643. The roster is the smaller both ways, so a zoom at which the game fits also fits the
// roster.
const QSize kGameClientTwips(15240, 11010);
const QSize kRosterClientTwips(14445, 9645);

// The offscreen platform's one screen, with a 2-pixel frame round each window.
const QSize kScreen(1920, 1080);
// Set in main before the tests run; rememberedForTheUser builds the path of the settings file from
// it.
QString g_configHome;

// Position and size may each be one pixel off, as a layout may round an enlarged control's edges
// differently from scaled().
bool near(const QRect& a, const QRect& b)
{
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 && std::abs(a.width() - b.width()) <= 1
        && std::abs(a.height() - b.height()) <= 1;
}

// Turns a design rectangle in twips into pixels at `zoom`, rounding position and size separately.
// At 1.46 the OK button's 720, 9000, 2175, 495 becomes 70, 876, 212, 48.
QRect scaled(const QRect& twips, double zoom)
{
    const double f = zoom / 15;
    return QRect(qRound(twips.x() * f), qRound(twips.y() * f), qRound(twips.width() * f), qRound(twips.height() * f));
}

}  // namespace

// Qt Test runs the slots in the order declared, and a slot named with `_data` fills the rows for
// its namesake. The checks go from the bare calculation, through real windows on the offscreen
// screen, to the program run as a process of its own.
class DisplaySizeTest : public QObject {
    Q_OBJECT
private slots:
    void choiceOnScreens_data();
    void choiceOnScreens();
    void fitWindowsOnTheScreen();
    void chosenInTheRoster_data();
    void chosenInTheRoster();
    void rememberedForTheUser();
    void commandLine_data();
    void commandLine();
};

// The expected zooms are whole percents, rounded down so that the window still fits. For 1366x768
// the panel leaves 728 pixels down and the frame 694; 694 / 734 is 0.945, so 0.94. Height is the
// tighter side in these fits except at 1280x1024, where 1272 / 1016 across gives 1.25.
void DisplaySizeTest::choiceOnScreens_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("percent");  // 0: fit
    QTest::addColumn<double>("game");
    QTest::addColumn<double>("roster");

    // A 40-pixel panel along the bottom; frames 4 pixels at the sides and
    // the bottom, 30 at the top.
    QTest::newRow("1024x768 fit") << QSize(1024, 768) << 0 << 0.94 << 0.94;
    QTest::newRow("1280x1024 fit") << QSize(1280, 1024) << 0 << 1.25 << 1.25;
    QTest::newRow("1366x768 fit") << QSize(1366, 768) << 0 << 0.94 << 0.94;
    QTest::newRow("1920x1080 fit") << QSize(1920, 1080) << 0 << 1.37 << 1.37;
    QTest::newRow("3840x2160 fit") << QSize(3840, 2160) << 0 << 2.84 << 2.84;
    // At 100% the zoom stays 1.0 although the framed game, 768 pixels high, is taller than the 728
    // free. The larger sizes are cut down to the fit instead.
    QTest::newRow("1024x768 100%") << QSize(1024, 768) << 100 << 1.0 << 1.0;
    QTest::newRow("1366x768 150%: as large as fits") << QSize(1366, 768) << 150 << 0.94 << 0.94;
    QTest::newRow("1366x768 200%: as large as fits") << QSize(1366, 768) << 200 << 0.94 << 0.94;
    QTest::newRow("1920x1080 125%") << QSize(1920, 1080) << 125 << 1.25 << 1.25;
    QTest::newRow("1920x1080 150%: as large as fits") << QSize(1920, 1080) << 150 << 1.37 << 1.37;
    QTest::newRow("1920x1080 200%: as large as fits") << QSize(1920, 1080) << 200 << 1.37 << 1.37;
    QTest::newRow("2560x1440 200%: as large as fits") << QSize(2560, 1440) << 200 << 1.86 << 1.86;
    QTest::newRow("3840x2160 200%") << QSize(3840, 2160) << 200 << 2.0 << 2.0;
}

void DisplaySizeTest::choiceOnScreens()
{
    QFETCH(QSize, screen);
    QFETCH(int, percent);
    QFETCH(double, game);
    QFETCH(double, roster);

    // QMargins takes left, top, right, bottom, so the frame costs 8 pixels across and 34 down.
    const QMargins frame(4, 30, 4, 4);
    const QRect available(QPoint(0, 0), screen - QSize(0, 40));
    const app::DisplaySize size{percent};
    const double gameZoom = app::windowZoom(size, kGameClientTwips, frame, available.size());
    // The roster's zoom needs the game's size as well, because the game's fit caps it. On
    // 1920x1080 the roster alone could reach 1006 / 643, about 1.56, but gets the game's 1.37.
    const double rosterZoom = app::rosterZoom(size, kRosterClientTwips, kGameClientTwips, frame, available.size());
    QCOMPARE(gameZoom, game);
    QCOMPARE(rosterZoom, roster);

    // The design's own size is kept as it is.
    if (size == app::DisplaySize{})
        return;
    // Both windows, frame and all, inside the free area once centred on it.
    for (const auto& [client, zoom] :
         {std::pair{kGameClientTwips, gameZoom}, std::pair{kRosterClientTwips, rosterZoom}}) {
        // Rounding to whole pixels comes after the zoom is chosen, so the placed rectangle is
        // checked too: at 0.94 the game is 690 pixels high, 724 with its frame, within the 728
        // free.
        const QSize inner = app::Scale(zoom).size(client.width(), client.height());
        const QSize outer = inner.grownBy(frame);
        const QRect placed(app::centredIn(available, outer), outer);
        QVERIFY2(available.contains(placed), describe(placed));
    }
}

void DisplaySizeTest::fitWindowsOnTheScreen()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const app::DisplaySize fit{app::DisplaySize::kFit};
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // No panel takes room here, unlike in choiceOnScreens; the pixel sizes expected below hold
    // only for the full 1920x1080.
    QCOMPARE(available.size(), kScreen);

    // 1076 / 734 pixels down is the narrower fit: 146%.
    roster::RosterWindow roster(fixture.path(), fit, [](auto&&...) {});
    roster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&roster));
    // 963 x 1.46 is 1405.98 and 643 x 1.46 is 938.78. By its own height the roster could go to
    // 1076 / 643, about 1.67, so this also shows that the game's fit holds it back.
    QCOMPARE(roster.size(), QSize(1406, 939));
    // Polled rather than checked once, as the window's place and frame may settle only after it is
    // exposed.
    QTRY_VERIFY2(available.contains(roster.frameGeometry()), describe(roster.frameGeometry()));
    const QRect ok(720, 9000, 2175, 495);
    QVERIFY2(near(roster.findChild<QWidget*>(QStringLiteral("Command2"))->geometry(), scaled(ok, 1.46)),
             describe(roster.findChild<QWidget*>(QStringLiteral("Command2"))->geometry()));

    picker::RoundSetup round = testRound(3);
    // The game takes its size from the round, so it has to be set before the window is made.
    round.displaySize = fit;
    SilentSound sound;
    picker::PhotoDecoder decoder;
    picker::PhotoCache photoCache(decoder);
    picker::PickerWindow game(false, sound, photoCache, round);
    game.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game));
    // 1016 x 1.46 is 1483.36 and 734 x 1.46 is 1071.64. With the frame that is 1076 pixels high;
    // one percent more would give 1079 + 4, over the screen's 1080.
    QCOMPARE(game.size(), QSize(1483, 1072));
    QTRY_VERIFY2(available.contains(game.frameGeometry()), describe(game.frameGeometry()));
}

// `choice` is the text picked in the box, `zoom` the scale the window must then have. The game's
// fit on this screen is 1.46, so 125% is taken as it is and the larger choices end at the same
// scale.
void DisplaySizeTest::chosenInTheRoster_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<double>("zoom");
    QTest::newRow("125%") << "125%" << 1.25;
    QTest::newRow("150%: as large as the game fits") << "150%" << 1.46;
    QTest::newRow("175%: as large as the game fits") << "175%" << 1.46;
    QTest::newRow("fit: as large as the game") << "画面に合わせる" << 1.46;
}

void DisplaySizeTest::chosenInTheRoster()
{
    QFETCH(QString, choice);
    QFETCH(double, zoom);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    roster::RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* sizes = window.findChild<QComboBox*>(QStringLiteral("displaySize"));
    QVERIFY(sizes);
    // In pixels 850, 28, 110, 25: the box ends at 960, just inside the roster's 963.
    QCOMPARE(sizes->geometry(), scaled(QRect(12750, 420, 1650, 375), 1));  // right of "音声を入れない"
    QStringList offered;
    for (int i = 0; i < sizes->count(); ++i)
        offered << sizes->itemText(i);
    // The order matters as well as the texts: the return to 100% further down picks index 0.
    QCOMPARE(offered, QStringList({"100%", "125%", "150%", "175%", "200%", "画面に合わせる"}));
    QCOMPARE(sizes->currentText(), QStringLiteral("100%"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("displaySizeLabel"))->text(), QStringLiteral("倍率"));

    struct Control {
        const char* name;
        QRect twips;
        int fontPixels;  // at the design size
    };
    // A sample of the controls with their design places, among them one that starts left of the
    // window's edge and the size box itself, which has to grow with the rest.
    const Control controls[] = {{"Command2", {720, 9000, 2175, 495}, 15},
                                {"title", {-120, 360, 4935, 375}, 27},
                                {"Text2_40", {10440, 8160, 3255, 270}, 12},
                                {"Check1_20", {120, 8520, 255, 300}, 12},
                                {"displaySize", {12750, 420, 1650, 375}, 12}};

    sizes->setCurrentIndex(sizes->findText(choice));
    // The window keeps the size as chosen, not the zoom it ended up with: 175% stays 175% although
    // it is drawn at 146%.
    QCOMPARE(app::displaySizeLabel(window.displaySize()), choice);
    // Both rectangles start at the origin, so near() compares just the window's size here.
    QVERIFY(near(QRect(QPoint(), window.size()), scaled(QRect(0, 0, 14445, 9645), zoom)));
    QTRY_VERIFY2(window.screen()->availableGeometry().contains(window.frameGeometry()),
                 describe(window.frameGeometry()));
    for (const Control& c : controls) {
        auto* widget = window.findChild<QWidget*>(QString::fromLatin1(c.name));
        QVERIFY2(near(widget->geometry(), scaled(c.twips, zoom)), c.name + (" at " + describe(widget->geometry())));
        // Pixel sizes of fonts are whole numbers: 15 at 1.46 is 21.9, so a pixel either way is
        // allowed.
        QVERIFY2(std::abs(widget->font().pixelSize() - c.fontPixels * zoom) <= 1, c.name);
    }

    // Back at 100%, everything is where the design puts it, to the pixel.
    sizes->setCurrentIndex(0);
    QCOMPARE(window.size(), QSize(963, 643));
    for (const Control& c : controls) {
        auto* widget = window.findChild<QWidget*>(QString::fromLatin1(c.name));
        // Compared exactly, without near(): a layout got by shrinking the enlarged one could keep
        // its rounding errors, so it has to come from the design's twips again.
        QCOMPARE(widget->geometry(), scaled(c.twips, 1));
        QCOMPARE(widget->font().pixelSize(), c.fontPixels);
    }
}

void DisplaySizeTest::rememberedForTheUser()
{
    const QString file = g_configHome + QStringLiteral("/erabota/erabota.conf");
    // Earlier tests choose sizes in a roster too and may have left this file; with it in place,
    // neither the default nor the saving below would be proved.
    QFile::remove(file);
    QCOMPARE(app::rememberedDisplaySize(), app::DisplaySize{});  // 100% when nothing is remembered

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    {
        // The window is not shown: choosing the size is enough to have it saved. The block closes
        // the window before the settings are read back.
        roster::RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        auto* sizes = window.findChild<QComboBox*>(QStringLiteral("displaySize"));
        sizes->setCurrentIndex(sizes->findText(QStringLiteral("175%")));
    }
    QVERIFY(QFile::exists(file));
    // What is remembered is the choice, 175, not the 146% this screen allows, so a larger screen
    // can still show it in full.
    QCOMPARE(app::rememberedDisplaySize(), app::DisplaySize{175});
    QCOMPARE(fixture.messages, QStringList());

    // A roster opened with that size shows it as chosen.
    {
        roster::RosterWindow window(fixture.path(), app::rememberedDisplaySize(), [](auto&&...) {});
        // Too large for this screen: shown as large as the game fits, and said so.
        QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("displaySize"))->currentText(),
                 QStringLiteral("175%→146%"));
    }

    // A value the game does not offer (edited by hand) is the design's size.
    {
        // The block ends the QSettings object, whose destructor writes the value to the file
        // before it is read below.
        QSettings settings(file, QSettings::NativeFormat);
        settings.setValue(QStringLiteral("display/size"), QStringLiteral("300"));
    }
    QCOMPARE(app::rememberedDisplaySize(), app::DisplaySize{});
}

void DisplaySizeTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // `out` and `err` are regular expressions for the whole output, so an empty one demands that
    // nothing is written there. The dot does not match a line feed, hence the `(.*\n)` groups for
    // the lines between.
    const QString usage = QStringLiteral("Usage: erabota .*\\[--zoom PERCENT\\|fit\\].*\n(.*\n)*"
                                         "  --zoom SIZE +show the game at 100, 125, 150, 175 or 200 percent(.*\n)+");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << "";
    QTest::newRow("not offered") << QStringList{"--zoom", "300"} << 2 << ""
                                 << "erabota: --zoom takes 100, 125, 150, 175, 200 or fit, not \"300\"\n" + usage;
    QTest::newRow("not a number") << QStringList{"--zoom=big"} << 2 << ""
                                  << "erabota: --zoom takes 100, 125, 150, 175, 200 or fit, not \"big\"\n" + usage;
    QTest::newRow("no value") << QStringList{"--zoom"} << 2 << ""
                              << "erabota: --zoom takes 100, 125, 150, 175, 200 or fit, not \"\"\n" + usage;
    // A good value earlier on the line does not excuse a later bad one, and the percent sign shown
    // in the roster's box is not taken here.
    QTest::newRow("bad value after a good one") << QStringList{"--zoom", "fit", "--zoom", "150%"} << 2 << ""
                                                << "erabota: --zoom takes .*, not \"150%\"\n" + usage;
}

void DisplaySizeTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess game;
    // The usage in English, as test_english has the Japanese.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The patterns are in English, so the run must not depend on the language of whoever runs the
    // test. The rest of the environment is passed on, including the settings folder set in main.
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    game.setProcessEnvironment(environment);
    game.start(QStringLiteral(ERABOTA_PATH), arguments);
    // A program that opened its window instead of ending would fail here after 30 seconds.
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitCode(), status);
    const QString shownOut = QString::fromUtf8(game.readAllStandardOutput());
    const QString shownErr = QString::fromUtf8(game.readAllStandardError());
    // anchoredPattern makes the expression cover the output from start to end, so extra lines fail
    // too.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(out)).match(shownOut).hasMatch(),
             qPrintable(shownOut));
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(err)).match(shownErr).hasMatch(),
             qPrintable(shownErr));
}

int main(int argc, char* argv[])
{
    // The user's settings go to a folder of the test's own.
    QTemporaryDir configHome;
    g_configHome = configHome.path();
    // Set before the application and the windows exist, so that nothing reads the settings from
    // the user's real folder first.
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());

    QTemporaryDir dir;
    // The screen has to be described before QApplication is made, as that is when Qt loads its
    // platform and learns its screens.
    useOffscreenScreens(dir, {{kScreen}});

    QApplication app(argc, argv);
    DisplaySizeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_displaysize.moc"
