// What a screen reader gets from each window, and where Tab takes the focus.
// Every control Tab stops at (shown, enabled, taking the focus by Tab itself
// rather than through a proxy) has a name, as Qt's accessibility interface
// gives it to a screen reader, and no two of a window's names are the same:
// 41 tick boxes say whose they are. Tab walks the controls as a teacher
// reads the window, top to bottom and left to right, and comes round to the
// first again; a table leaves Tab to the window. In the game a reel says
// whom it shows as it turns (as often as its picture changes: with reduced
// motion at most every 16 ticks), each car its driver, the window (the
// track) who leads the race, and the winner's frame the winner; the game's
// keys still work with the focus on a reel or on the frame.

#include "pickerfakes.h"
#include "rosterfixture.h"

#include "app/classfolders.h"
#include "classbook/classbookwindow.h"
#include "classlist/classlistpreview.h"
#include "photos/phototakeindialog.h"
#include "roster/rosterwindow.h"
#include "store/rosterstore.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <utility>

using picker::PickerWindow;

namespace {

// Control (by its object name) and what a screen reader says it is.
using Names = QList<std::pair<QString, QString>>;

QString accessibleText(QWidget* widget, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(text) : QString();
}

// What a screen reader says a control is: the label tied to it when it has
// one (on Linux Qt names a combo box by its choice and ties its label to
// it), else its name.
QString spokenName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    const auto labels = accessible->relations(QAccessible::Label);
    return labels.isEmpty() ? accessible->text(QAccessible::Name) : labels.first().first->text(QAccessible::Name);
}

// Tab stops at it (a widget with a focus proxy hands the focus on).
bool isTabStop(const QWidget& widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.isVisible() && widget.isEnabled()
        && !widget.focusProxy();
}

// The roster window's controls in reading order: the band at the top, the
// 41 rows (tick box, name, photo, "参照"), the class's controls below the
// right column when there are classes, the buttons at the bottom.
QStringList rosterOrder(bool classes)
{
    QStringList order{"classBook", "fairTurns", "reducedMotion", "Check2", "displaySize"};
    for (int row = 0; row < 41; ++row) {
        for (const char* control : {"Check1_%1", "Text1_%1", "Text2_%1", "Command1_%1"})
            order << QString::fromLatin1(control).arg(row);
    }
    if (classes)
        order << "classBox"
              << "newClass";
    return order << "Command2"
                 << "Command3"
                 << "Command4"
                 << "Command5"
                 << "Command6";
}

// Everything the windows of the table need, the window made last.
struct Windows {
    RosterFixture fixture;
    store::RosterStore store{fixture.path()};
    picker::PhotoDecoder decoder;
    picker::PhotoCache photoCache{decoder};
    SilentSound sound;
    app::ClassFolders classes{fixture.path(), fixture.path()};
    std::unique_ptr<QWidget> window;
};

void make(Windows& windows, const QString& kind)
{
    const QString folder = windows.fixture.path();
    if (kind.startsWith(u"roster")) {
        auto roster = std::make_unique<roster::RosterWindow>(folder, app::DisplaySize{}, roster::PickerOpener());
        if (kind == u"roster of a class")
            roster->useClasses(&windows.classes, QStringLiteral("3年1組"));
        control<QLineEdit>(*roster, QStringLiteral("Text1_0"))->setText(QStringLiteral("山田　花子"));
        windows.window = std::move(roster);
    } else if (kind.startsWith(u"game")) {
        auto game = std::make_unique<PickerWindow>(false, windows.sound, windows.photoCache, testRound(5));
        if (kind == u"game at the finish") {
            game->setNextRound([] {});
            game->setRandomSource(std::make_unique<SeededRandom>(7));
            QVERIFY(playToTheWinner(*game) >= 0);
        }
        windows.window = std::move(game);
    } else if (kind.startsWith(u"class book")) {
        QVERIFY(windows.store.load());
        auto book = std::make_unique<classbook::ClassBookWindow>(windows.store, classbook::ClassBookWindow::Rows(),
                                                                 nullptr, nullptr, folder);
        if (kind == u"class book, rounds")
            control<QTabWidget>(*book, QStringLiteral("tabs"))->setCurrentIndex(1);
        windows.window = std::move(book);
    } else if (kind == u"import preview") {
        // The third line names nobody: the refused lines show too.
        const QByteArray csv = "名前,よみ,写真\r\n山田　花子,,hanako.jpg\r\n佐藤　蓮,,\r\n,,nobody.jpg\r\n";
        windows.window = std::make_unique<classlist::ClassListPreview>(folder + "/list.csv",
                                                                       classlist::parseClassList(csv, folder), folder);
    } else {
        QImage photo(1200, 900, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        windows.window = std::make_unique<photos::PhotoTakeInDialog>(photo);
    }
}

// Hands out the given draws in order, then 0: the race's red car alone
// runs on, a twip a tick.
class Draws : public picker::RandomSource {
public:
    explicit Draws(QList<double> draws) : m_draws(std::move(draws)) {}
    double uniform() override { return m_draws.isEmpty() ? 0.0 : m_draws.takeFirst(); }

private:
    QList<double> m_draws;
};

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void namedAndTabbedInReadingOrder_data();
    void namedAndTabbedInReadingOrder();
    void reelSaysWhomItShows_data();
    void reelSaysWhomItShows();
    void carsTrackAndFrameFollowTheRound();
    void gameKeysWorkFromThePictures();
};

void AccessibilityTest::init() { throwOnEnd(); }

void AccessibilityTest::cleanup() { app::setEndHandler({}); }

void AccessibilityTest::namedAndTabbedInReadingOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("tabOrder");  // object names, from the first control
    QTest::addColumn<Names>("names");           // what a screen reader says some of them are

    const Names rosterNames{{"Check1_0", "出席 1番 山田　花子"},
                            {"Check1_1", "出席 2番"},
                            {"Text1_0", "名前 1番"},
                            {"Text2_40", "画像ファイル 41番"},
                            {"Command1_40", "参照 41番"},
                            {"Check2", "音声を入れない"},
                            {"displaySize", "倍率"},
                            {"fairTurns", "当たった人は休む"},
                            {"Command2", "これでＯＫ"}};
    QTest::newRow("roster") << "roster" << rosterOrder(false) << rosterNames;
    QTest::newRow("roster of a class") << "roster of a class" << rosterOrder(true)
                                       << rosterNames + Names{{"classBox", "クラス"}, {"newClass", "新しいクラス"}};
    // "じゅんび" waits for the reels, "もういちど" for the finish, the
    // winner's frame for the winner.
    QTest::newRow("game") << "game"
                          << QStringList{"Image1", "Image2", "Image3", "Command1", "Command3", "Command4", "Command2"}
                          << Names{{"Image1", "1ばんのリール"},
                                   {"Image3", "3ばんのリール"},
                                   {"Command1", "うごく（1ばんのリール）"},
                                   {"Command4", "うごく（3ばんのリール）"},
                                   {"Command2", "おわり"}};
    // The reel buttons went at "じゅんび", "スタート" at the start.
    QTest::newRow("game at the finish") << "game at the finish" << QStringList{"Shape2", "Image1",      "Image2",
                                                                               "Image3", "againButton", "Command2"}
                                        << Names{{"againButton", "もういちど"}};
    // "きろくを消す" waits for a round to clear.
    QTest::newRow("class book") << "class book"
                                << QStringList{"qt_tabwidget_tabbar", "list", "saveCsv", "importRoster", "close"}
                                << Names{{"qt_tabwidget_tabbar", "めいぼ"}, {"list", "名簿の表"}, {"close", "とじる"}};
    QTest::newRow("class book, rounds") << "class book, rounds"
                                        << QStringList{"qt_tabwidget_tabbar", "rounds", "saveCsv", "importRoster",
                                                       "close"}
                                        << Names{{"qt_tabwidget_tabbar", "きろく"}, {"rounds", "きろくの表"}};
    QTest::newRow("import preview") << "import preview" << QStringList{"photoFolder", "squarePhotos", "rows",
                                                                       "refused",     "confirm",      "cancel"}
                                    << Names{{"rows", "名簿に入る行"},
                                             {"refused", "名簿に入らない行"},
                                             {"squarePhotos", "写真を正方形に取り込む"},
                                             {"confirm", "この名簿にする"}};
    QTest::newRow("photo take-in") << "photo take-in" << QStringList{"takeIn", "useAsIs", "cancel"}
                                   << Names{{"cropView", "写真と、とりこむ四角"}, {"takeIn", "とりこむ"}};
}

void AccessibilityTest::namedAndTabbedInReadingOrder()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, tabOrder);
    QFETCH(Names, names);

    Windows windows;
    QVERIFY(windows.fixture.isValid());
    make(windows, kind);
    QVERIFY(windows.window);
    QWidget& window = *windows.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QStringList unnamed;
    QStringList named;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!isTabStop(*widget))
            continue;
        const QString name = accessibleText(widget);
        if (name.isEmpty())
            unnamed << widget->objectName() + u' ' + QLatin1String(widget->metaObject()->className());
        named << name;
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    named.sort();
    QStringList twice;
    for (qsizetype i = 1; i < named.size(); ++i) {
        if (named[i] == named[i - 1])
            twice << named[i];
    }
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join(u'\n')));
    for (const auto& [objectName, name] : names) {
        QWidget* widget = control(window, objectName);
        QVERIFY2(widget, qPrintable(objectName));
        QCOMPARE(spokenName(widget), name);
    }

    QWidget* first = control(window, tabOrder.first());
    QVERIFY2(first, qPrintable(tabOrder.first()));
    first->setFocus(Qt::TabFocusReason);
    QStringList walked;
    for (qsizetype step = 0; step <= tabOrder.size(); ++step) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus, qPrintable(walked.join(u' ')));
        walked << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(walked, tabOrder + QStringList{tabOrder.first()});
}

void AccessibilityTest::reelSaysWhomItShows_data()
{
    QTest::addColumn<bool>("reducedMotion");
    QTest::addColumn<QStringList>("shown");  // the first reel's name after each tick

    // The reel starts at 人0 and shows the next of the five on each tick.
    QStringList everyTick;
    for (int tick = 0; tick < 17; ++tick)
        everyTick << QStringLiteral("1ばんのリール：人%1").arg(tick % 5);
    QTest::newRow("usual") << false << everyTick;
    // The picture is held for 16 ticks, and so is the name; the 17th tick
    // shows the reel's 17th person, 人1.
    QStringList held(16, QStringLiteral("1ばんのリール：人0"));
    QTest::newRow("reduced motion") << true << held + QStringList{QStringLiteral("1ばんのリール：人1")};
}

void AccessibilityTest::reelSaysWhomItShows()
{
    QFETCH(bool, reducedMotion);
    QFETCH(QStringList, shown);

    picker::RoundSetup round = testRound(5);
    round.reducedMotion = reducedMotion;
    picker::PhotoDecoder decoder;
    SilentSound sound;
    picker::PhotoCache photoCache(decoder);
    PickerWindow window(false, sound, photoCache, round);
    window.setRandomSource(std::make_unique<StartAt>());
    QWidget* reel = control(window, QStringLiteral("Image1"));
    QCOMPARE(accessibleText(reel), QStringLiteral("1ばんのリール"));

    reelButton(window, 0)->click();
    QCOMPARE(accessibleText(reelButton(window, 0)), QStringLiteral("とまる（1ばんのリール）"));
    QStringList names;
    for (qsizetype tick = 0; tick < shown.size(); ++tick) {
        window.reelTick(0);
        names << accessibleText(reel);
    }
    QCOMPARE(names, shown);
}

void AccessibilityTest::carsTrackAndFrameFollowTheRound()
{
    const picker::RoundSetup round = testRound(5);
    picker::PhotoDecoder decoder;
    SilentSound sound;
    picker::PhotoCache photoCache(decoder);
    PickerWindow window(false, sound, photoCache, round);
    window.setRandomSource(std::make_unique<StartAt>());
    stopReels(window);
    const auto driver = [&](int lane) { return round.Participants.names.at(window.kazu(lane)); };
    const auto picture = [&](int lane) { return control(window, QStringLiteral("Image%1").arg(lane + 1)); };
    for (int lane = 0; lane < 3; ++lane) {
        QCOMPARE(accessibleText(picture(lane)), QStringLiteral("%1ばんのリール：%2").arg(lane + 1).arg(driver(lane)));
        QCOMPARE(accessibleText(reelButton(window, lane)), QStringLiteral("うごく（%1ばんのリール）").arg(lane + 1));
    }

    button(window, "Command5")->click();  // じゅんび
    for (int lane = 0; lane < 3; ++lane)
        QCOMPARE(accessibleText(picture(lane)), QStringLiteral("%1ばんの車：%2").arg(lane + 1).arg(driver(lane)));
    const auto track = [&] { return accessibleText(&window, QAccessible::Description); };
    QCOMPARE(track(), QString());  // all three level on the start line

    button(window, "Command5")->click();  // スタート
    // The yellow car a twip on, then the red one 50.
    window.setRandomSource(std::make_unique<Draws>(QList<double>{0.4, 0.0, 0.0, 0.98}));
    window.raceTick();
    QCOMPARE(track(), QStringLiteral("先頭：%1（2ばんの車）").arg(driver(1)));
    window.raceTick();
    QCOMPARE(track(), QStringLiteral("先頭：%1（1ばんの車）").arg(driver(0)));

    QCOMPARE(runToTheWinner(window), 0);
    QCOMPARE(accessibleText(control(window, QStringLiteral("Shape2"))),
             QStringLiteral("当たった人：%1（1ばんの車）").arg(driver(0)));
    QCOMPARE(track(), QStringLiteral("先頭：%1（1ばんの車）").arg(driver(0)));
}

void AccessibilityTest::gameKeysWorkFromThePictures()
{
    picker::PhotoDecoder decoder;
    SilentSound sound;
    qint64 now = 0;  // ms
    bool nextRound = false;
    picker::PhotoCache photoCache(decoder);
    PickerWindow window(false, sound, photoCache, testRound(5));
    window.setKeyClock([&now] { return now; });
    window.setNextRound([&nextRound] { nextRound = true; });
    window.setRandomSource(std::make_unique<SeededRandom>(3));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QWidget* reel = control(window, QStringLiteral("Image2"));
    reel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(reel, Qt::Key_PageDown);
    QVERIFY(window.botan(0) != 0);  // the first reel spins
    QTest::keyClick(reel, Qt::Key_3);
    QVERIFY(window.botan(2) != 0);
    QCOMPARE(QApplication::focusWidget(), reel);

    // The rest of the round by the buttons, then the next round by the key
    // from the winner's frame.
    for (int lane : {0, 2}) {
        reelButton(window, lane)->click();
        while (window.botan(lane))
            window.reelTick(lane);
    }
    reelButton(window, 1)->click();
    window.reelTick(1);
    reelButton(window, 1)->click();
    while (window.botan(1))
        window.reelTick(1);
    button(window, "Command5")->click();
    button(window, "Command5")->click();
    QVERIFY(runToTheWinner(window) >= 0);
    QWidget* frame = control(window, QStringLiteral("Shape2"));
    frame->setFocus(Qt::TabFocusReason);
    now += 1000;
    QTest::keyClick(frame, Qt::Key_PageDown);
    QVERIFY(nextRound);
}

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
