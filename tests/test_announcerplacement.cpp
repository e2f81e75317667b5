// At the finish the character stands low right in the game window, and its
// word balloon must leave the winner's name label and the red frame in full
// view: on every usual classroom screen the balloon covers neither (nor the
// "おわり" button), stands close over the character's head, and both stay on
// the screen and inside the game window.

#include "announcer/characterwindow.h"
#include "picker/pickerwindow.h"
#include "offscreenscreens.h"
#include "pickerfakes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Three screens side by side, as the offscreen platform's configuration.
const QList<QSize> kScreens = {{1024, 768}, {1280, 1024}, {1920, 1080}};

// The voiceless balloon's clock: while running, each reading is 100 s on,
// so every balloon ends at its next check.
qint64 g_nowMs = 0;
bool g_clockRuns = false;

announcer::CharacterWindow* characterWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"announcerCharacter")
            return static_cast<announcer::CharacterWindow*>(widget);
    return nullptr;
}

QRect globalRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

}  // namespace

class AnnouncerPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void winnerBalloonLeavesNameAndFrameClear_data();
    void winnerBalloonLeavesNameAndFrameClear();
};

void AnnouncerPlacementTest::winnerBalloonLeavesNameAndFrameClear_data()
{
    QTest::addColumn<int>("screenIndex");
    QTest::addColumn<unsigned>("seed");  // which lane wins
    for (int i = 0; i < kScreens.size(); ++i) {
        for (unsigned seed : {1u, 2u, 3u})
            QTest::addRow("%dx%d, seed %u", kScreens[i].width(), kScreens[i].height(), seed) << i << seed;
    }
}

void AnnouncerPlacementTest::winnerBalloonLeavesNameAndFrameClear()
{
    QFETCH(int, screenIndex);
    QFETCH(unsigned, seed);

    // Twelve characters, the longest name a row takes.
    picker::RoundSetup round = testRound(5);
    for (int i = 0; i < 5; ++i)
        round.Participants.names[i] = QStringLiteral("山田山田山田太郎太郎太%1").arg(QChar(u'０' + i));

    RecordingSound sound;
    picker::PhotoDecoder decoder;
    picker::PhotoCache photoCache(decoder);
    picker::PickerWindow window(true, sound, photoCache, round, [] {
        announcer::AnnouncerOptions options;
        options.dictionaryDir = QStringLiteral("/nonexistent/mecab-dictionary");  // balloon only
        options.clockMs = [] { return g_clockRuns ? g_nowMs += 100000 : g_nowMs; };
        return announcer::setUpAnnouncer(options);
    });
    window.setRandomSource(std::make_unique<SeededRandom>(seed));
    QScreen* screen = QGuiApplication::screens().at(screenIndex);
    const QRect area = screen->availableGeometry();
    QCOMPARE(area.size(), kScreens[screenIndex]);
    window.show();
    // Centred on that screen, as the window centres itself.
    const QSize outer = window.frameGeometry().size();
    // A platform may take the move only once back in the event loop.
    window.move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    QTRY_VERIFY2(area.contains(window.frameGeometry()),
                 describe(window.frameGeometry()) + " outside " + describe(area));

    stopReels(window);
    g_clockRuns = true;
    button(window, "Command5")->click();
    announcer::CharacterWindow* character = characterWindow();
    QVERIFY(character);
    QVERIFY(waitForTheIntroductions(window));
    QVERIFY(!character->isVisible());
    g_clockRuns = false;

    button(window, "Command5")->click();
    runToTheWinner(window);

    QTRY_VERIFY(character->balloon().isVisible());
    QVERIFY(character->balloon().text().endsWith(QStringLiteral("さんに、きまりました")));

    const QRect balloon = character->balloon().geometry();
    const QRect frame = globalRect(window.findChild<QWidget*>(QStringLiteral("Shape2")));
    const auto* label = window.findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY2(!balloon.intersects(globalRect(label)), describe(balloon) + " over label " + describe(globalRect(label)));
    QVERIFY2(!balloon.intersects(frame), describe(balloon) + " over frame " + describe(frame));
    QVERIFY2(window.frameGeometry().contains(balloon), describe(balloon));
    QVERIFY2(window.frameGeometry().contains(character->geometry()), describe(character->geometry()));
    QVERIFY(area.contains(balloon));
    // Still plainly the character's words: close over its head (at most
    // lifted over the "おわり" button beside it).
    const int gap = character->geometry().top() - (balloon.bottom() + 1);
    QVERIFY2(gap >= 0 && gap <= 32, QByteArray::number(gap));
}

int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    QList<OffscreenScreen> screens;
    for (const QSize& size : kScreens)
        screens.append({size});
    useOffscreenScreens(dir, screens);

    QApplication app(argc, argv);
    AnnouncerPlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_announcerplacement.moc"
