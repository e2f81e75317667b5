// The character of the voiced window: it appears at the position it is moved
// to (its top-left corner) as far as the screen allows, shows what it says in
// a balloon that stays on the screen, speaks with the real voice and hides
// only after the speech, in Japanese or, needing no dictionary, in English.
// When the voice or the character cannot be loaded the
// announcements still run without a crash, and one line on standard error
// says why. Both windows are cut to what they draw, so that no black box
// shows around them on a desktop without a compositing window manager.

#include "announcer/agent.h"
#include "announcer/announcer.h"
#include "app/fonts.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

using namespace announcer;

namespace {

// Filled by recordWarning and emptied by init before each test row, so its size is the number of
// the program's own warnings in that row alone.
QStringList g_warnings;

// Takes the place of the handler that was installed before and does not pass anything on to it:
// what is not kept here is dropped for the length of a test.
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Only warnings with the program's own prefix count, so a warning from Qt itself cannot upset
    // the tests that expect exactly one or none.
    if (type == QtWarningMsg && message.startsWith(u"erabota:"))
        g_warnings << message;
}

// setUpAnnouncer hands back only a Character, so the tests reach the window behind it by its
// object name. Null means that no such window exists, which withoutCharacterNothingShows relies
// on.
CharacterWindow* characterWindow()
{
    // The list holds hidden windows too, so the window is found before it is shown and after it
    // has hidden. The cast rests on the object name alone: no other kind of widget may carry it.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"announcerCharacter")
            return static_cast<CharacterWindow*>(widget);
    return nullptr;
}

// Twelve characters long; the "a driver" row below counts on that for its 12 * 150 ms, so a change
// of the text needs a change there.
const QString kSentence = QStringLiteral("赤い車は、田中さんです。");

}  // namespace

class AnnouncerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void speaksWithTheRealVoice_data();
    void speaksWithTheRealVoice();
    void withoutVoiceOneLineAndTheSequenceRuns();
    void withoutVoiceTheBalloonStaysForTheText_data();
    void withoutVoiceTheBalloonStaysForTheText();
    void withoutCharacterNothingShows();
    void balloonStaysOnTheScreen_data();
    void balloonStaysOnTheScreen();
    void windowsAreCutToTheirShape_data();
    void windowsAreCutToTheirShape();
    void blinksWhileIdleAndMovesItsMouthWhileTalking();
    void loadsCharactersByFileName_data();
    void loadsCharactersByFileName();

private:
    QtMessageHandler m_previousHandler = nullptr;
};

void AnnouncerTest::initTestCase() { app::installFontAliases(); }

// Qt Test runs this before each data row, not just once for each function, so no row inherits the
// warnings of the one before.
void AnnouncerTest::init()
{
    g_warnings.clear();
    m_previousHandler = qInstallMessageHandler(recordWarning);
}

// Runs after a failed test as well, so the earlier handler comes back even when a QVERIFY has left
// the test function early.
void AnnouncerTest::cleanup() { qInstallMessageHandler(m_previousHandler); }

// The English row names a dictionary folder that does not exist, and the test ends by asking for
// no warnings: English must neither need the dictionary nor complain about it.
void AnnouncerTest::speaksWithTheRealVoice_data()
{
    QTest::addColumn<app::Language>("language");
    QTest::addColumn<QString>("dictionaryDir");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("Japanese") << app::Language::Japanese << QString() << kSentence;
    QTest::newRow("English, without a dictionary") << app::Language::English << QStringLiteral("/nonexistent/mecab-dic")
                                                   << QStringLiteral("In the red car, Emma!");
}

void AnnouncerTest::speaksWithTheRealVoice()
{
    QFETCH(app::Language, language);
    QFETCH(QString, dictionaryDir);
    QFETCH(QString, sentence);

    AnnouncerOptions options;
    options.language = language;
    options.dictionaryDir = dictionaryDir;
    std::unique_ptr<Character> announcer = setUpAnnouncer(options);
    announcer->moveTo(535, 371);
    announcer->show();
    announcer->speak(sentence);
    // Called at once after speak, yet the window must still be visible below: hide waits in line
    // behind the speech and does not act on the call.
    announcer->hide();

    CharacterWindow* window = characterWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());  // shown at once; the speech waits for the voice to load
    QCOMPARE(window->pos(), QPoint(535, 371));
    QVERIFY(window->windowFlags().testFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    QVERIFY(window->testAttribute(Qt::WA_TranslucentBackground));

    // The wait keeps the event loop running, which the loading of the voice needs; the time limit
    // has to cover the loading as well as the start of the speech.
    QTRY_VERIFY_WITH_TIMEOUT(window->isTalking(), 5000);
    QVERIFY(window->isVisible());
    QVERIFY(window->balloon().isVisible());
    QCOMPARE(window->balloon().text(), sentence);

    QTRY_VERIFY_WITH_TIMEOUT(!window->isTalking(), 8000);  // the speech plays for about 2 s
    // Checked without another wait: by the time the talking is seen to have ended, the waiting
    // hide must have been carried out too.
    QVERIFY(!window->isVisible());
    QVERIFY(!window->balloon().isVisible());
    QVERIFY(g_warnings.isEmpty());
}

void AnnouncerTest::withoutVoiceOneLineAndTheSequenceRuns()
{
    // The announcer's clock reads this variable by reference. It is declared before the announcer
    // so that it outlives it, and it stands still until the test moves it.
    qint64 nowMs = 0;
    AnnouncerOptions options;
    options.dictionaryDir = QStringLiteral("/nonexistent/mecab-dic");
    options.clockMs = [&nowMs] { return nowMs; };
    std::unique_ptr<Character> announcer = setUpAnnouncer(options);
    QTRY_COMPARE(g_warnings.size(), 1);  // once the voice has failed to load
    QVERIFY2(g_warnings[0].contains(u"/nonexistent/mecab-dic"), qPrintable(g_warnings[0]));

    // The second round shows that the character appears again after hiding and that a further
    // speech without a voice adds no second warning.
    for (const QString& text : {kSentence, QStringLiteral("鈴木さんに、きまりました")}) {
        announcer->moveTo(602, 371);
        announcer->show();
        announcer->speak(text);
        announcer->hide();
        CharacterWindow* window = characterWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->pos(), QPoint(602, 371));
        // No wait for the text here, unlike with the real voice: the loading has already failed,
        // so the balloon must open at once.
        QCOMPARE(window->balloon().text(), text);
        // Moves the clock by just the time the balloon is due, 1800 ms for the twelve characters
        // of kSentence. The wait that follows lets the event loop run, so that the new time is
        // noticed.
        nowMs += VoiceSpeaker::silentDurationMs(text);
        QTRY_VERIFY(!window->isVisible());
    }
    QCOMPARE(g_warnings.size(), 1);
}

// The rows fix the rule of 150 ms a character with a floor of 1500 ms: two characters would give
// 300 ms and are raised to 1500, while 26 characters give 3900 ms.
void AnnouncerTest::withoutVoiceTheBalloonStaysForTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("shownMs");

    QTest::newRow("short: the minimum") << QStringLiteral("はい") << qint64(1500);
    QTest::newRow("a driver") << kSentence << qint64(12 * 150);
    QTest::newRow("a long name") << QStringLiteral("黄色い車は、あいうさえおかきくけこさしさんさんです。")
                                 << qint64(26 * 150);
}

// Goes through Agent instead of setUpAnnouncer to reach the character's queue: polled by hand on a
// clock set by hand, it shows the end of the balloon to the exact millisecond.
void AnnouncerTest::withoutVoiceTheBalloonStaysForTheText()
{
    QFETCH(QString, text);
    QFETCH(qint64, shownMs);

    qint64 nowMs = 0;
    AnnouncerOptions options;
    options.dictionaryDir = QStringLiteral("/nonexistent/mecab-dic");
    options.clockMs = [&nowMs] { return nowMs; };
    Agent agent(options);
    QVERIFY(agent.characters().load(QStringLiteral("mic"), QStringLiteral("c:\\windows\\msagent\\mic.acs")));
    AgentCharacter* character = agent.characters().character(QStringLiteral("mic"));
    character->setTtsModeId(QLatin1String(AgentCharacter::kJapaneseModeId));
    // Ready means that the attempt to load is over, not that it succeeded; the next line tells the
    // two apart. Speaking earlier would mix the loading time into the measurement.
    QTRY_VERIFY(character->isVoiceReady());
    QVERIFY(!character->hasVoice());

    character->show();
    character->speak(text);
    character->hide();
    nowMs = shownMs - 1;
    character->queue().poll();
    QVERIFY(character->window().isTalking());
    QVERIFY(character->window().isVisible());
    nowMs = shownMs;
    // This single poll has to end the speech and also carry out the hide queued behind it.
    character->queue().poll();
    QVERIFY(!character->window().isVisible());
}

void AnnouncerTest::withoutCharacterNothingShows()
{
    AnnouncerOptions options;
    options.characterDir = QStringLiteral("/nonexistent/characters");
    std::unique_ptr<Character> announcer = setUpAnnouncer(options);
    QVERIFY(announcer);
    announcer->moveTo(535, 371);
    announcer->show();
    announcer->speak(kSentence);
    announcer->hide();
    // Also needs the windows of earlier tests to be gone, as the search covers the whole
    // application; each test's local announcer or agent takes its window with it.
    QVERIFY(!characterWindow());
    QCOMPARE(g_warnings.size(), 1);
    QVERIFY2(g_warnings[0].contains(u"mic"), qPrintable(g_warnings[0]));
}

void AnnouncerTest::balloonStaysOnTheScreen_data()
{
    QTest::addColumn<QPoint>("position");  // the character's, screen pixels

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("drivers' place") << QPoint(735, 771);
    QTest::newRow("at the top: balloon below") << QPoint(400, screen.top());
    QTest::newRow("at the right edge") << QPoint(screen.right() - 130, 600);
    QTest::newRow("at the left edge") << QPoint(screen.left(), 600);
    QTest::newRow("past the bottom right corner") << screen.bottomRight() + QPoint(40, 40);
}

// Works on the window directly, without the queue, so that the positions are final when they are
// read.
void AnnouncerTest::balloonStaysOnTheScreen()
{
    QFETCH(QPoint, position);
    Agent agent;
    QVERIFY(agent.characters().load(QStringLiteral("mic"), QStringLiteral("C:\\WINDOWS\\msagent\\MIC.ACS")));
    // Loaded as "mic" and asked for as "MIC": names are found whatever their case.
    CharacterWindow& window = agent.characters().character(QStringLiteral("MIC"))->window();
    window.place(position);
    window.appear();
    window.startTalking(QStringLiteral("黄色い車は、あいうさえおかきくけこさしさんさんです。"));

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect balloon = window.balloon().geometry();
    QVERIFY(window.balloon().isVisible());
    QVERIFY2(screen.contains(balloon),
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(balloon.x())
                            .arg(balloon.y())
                            .arg(balloon.width())
                            .arg(balloon.height())));
    // Keeping the balloon on the screen must not be achieved by pushing it over the character.
    QVERIFY(!balloon.intersects(window.geometry()));
    QVERIFY(screen.contains(window.geometry()));
    QVERIFY(balloon.height() > 2 * window.balloon().fontMetrics().height());  // wraps: more than one line
}

void AnnouncerTest::windowsAreCutToTheirShape_data()
{
    QTest::addColumn<QPoint>("position");  // the character's, screen pixels
    QTest::addColumn<bool>("balloonAbove");

    QTest::newRow("balloon above") << QPoint(735, 771) << true;
    QTest::newRow("balloon below") << QPoint(400, QGuiApplication::primaryScreen()->availableGeometry().top()) << false;
}

void AnnouncerTest::windowsAreCutToTheirShape()
{
    QFETCH(QPoint, position);
    QFETCH(bool, balloonAbove);
    Agent agent;
    QVERIFY(agent.characters().load(QStringLiteral("mic"), QStringLiteral("c:\\windows\\msagent\\mic.acs")));
    CharacterWindow& window = agent.characters().character(QStringLiteral("mic"))->window();
    window.place(position);
    window.appear();
    window.startTalking(kSentence);
    const BalloonWindow& balloon = window.balloon();
    // Makes sure that the row really gives the side it is named for, since the tail is looked for
    // on that side below.
    QCOMPARE(balloon.geometry().bottom() < window.geometry().top(), balloonAbove);

    for (const QWidget* shown : {static_cast<const QWidget*>(&window), static_cast<const QWidget*>(&balloon)}) {
        const QRegion shape = shown->mask();
        const QRect all = shown->rect();
        for (const QPoint corner : {all.topLeft(), all.topRight(), all.bottomLeft(), all.bottomRight()})
            QVERIFY2(!shape.contains(corner), qPrintable(shown->objectName()));
        // A window without a mask reports an empty region, which contains no corner either; only
        // this check of the centre tells a cut window from one that was never cut.
        QVERIFY2(shape.contains(all.center()), qPrintable(shown->objectName()));
    }

    // Near the edge that faces the character only the tail's tip is shown, and
    // it points at the character.
    constexpr int kIntoTheTailPx = 3;
    const QRect all = balloon.rect();
    // QRect's bottom() is the last row inside, so for a balloon 100 pixels high the row is 99 - 3
    // = 96 with the tail below, and row 3 with the tail on top.
    const int tipRow = balloonAbove ? all.bottom() - kIntoTheTailPx : all.top() + kIntoTheTailPx;
    // The mask cut with a strip one pixel high leaves just the tail's width in that row; a row
    // through the balloon's body would be far wider than the quarter allowed below.
    const QRect tip = balloon.mask().intersected(QRect(0, tipRow, all.width(), 1)).boundingRect();
    QVERIFY(!tip.isEmpty());
    QVERIFY(tip.width() < all.width() / 4);
    // The mask is in the balloon's own coordinates and the character's geometry in the screen's,
    // so the tip is converted before the two are compared.
    const int tipX = balloon.mapToGlobal(tip.center()).x();
    QVERIFY(tipX > window.geometry().left() && tipX < window.geometry().right());
}

// Steps the animation by hand and handles no events between the steps, so the counts do not depend
// on real time.
void AnnouncerTest::blinksWhileIdleAndMovesItsMouthWhileTalking()
{
    Agent agent;
    QVERIFY(agent.characters().load(QStringLiteral("mic"), QStringLiteral("c:\\windows\\msagent\\mic.acs")));
    CharacterWindow& window = agent.characters().character(QStringLiteral("mic"))->window();
    window.appear();

    int blinks = 0;
    bool mouthMoved = false;
    // Two full blink periods, so that a blink falls inside whatever point of its cycle the
    // animation starts from.
    for (int step = 0; step < 2 * CharacterWindow::kBlinkEveryFrames; ++step) {
        window.advanceAnimation();
        blinks += window.eyesClosed();
        mouthMoved |= window.mouthOpen();
    }
    QVERIFY(blinks > 0);
    // The sum counts frames with closed eyes, not blinks: fewer than a quarter of one period over
    // two periods means closed for less than an eighth of the time.
    QVERIFY(blinks < CharacterWindow::kBlinkEveryFrames / 4);
    QVERIFY(!mouthMoved);

    window.startTalking(kSentence);
    int opened = 0;
    for (int step = 0; step < 8 * CharacterWindow::kMouthFrames; ++step) {
        window.advanceAnimation();
        opened += window.mouthOpen();
    }
    // Eight spans of kMouthFrames with the mouth open in exactly half of them: were kMouthFrames
    // 3, 12 of the 24 steps.
    QCOMPARE(opened, 4 * CharacterWindow::kMouthFrames);
    window.stopTalking();
    // One step after the talking stops must be enough to close the mouth, even if it was open at
    // that moment.
    window.advanceAnimation();
    QVERIFY(!window.mouthOpen());
}

void AnnouncerTest::loadsCharactersByFileName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");

    QTest::newRow("the platform's path") << "c:\\windows\\msagent\\mic.acs" << true;
    QTest::newRow("other case, slashes") << "C:/WINDOWS/MSAGENT/MIC.ACS" << true;
    QTest::newRow("a character we do not have") << "c:\\windows\\msagent\\merlin.acs" << false;
    QTest::newRow("not a character file") << "c:\\windows\\msagent\\mic.svg" << false;
    QTest::newRow("empty") << "" << false;
}

// One expected value drives three checks: a load that fails returns false, leaves no character
// under the name and gives a reason, and one that succeeds leaves the error message empty.
void AnnouncerTest::loadsCharactersByFileName()
{
    QFETCH(QString, file);
    QFETCH(bool, loads);
    Agent agent;
    QCOMPARE(agent.characters().load(QStringLiteral("mic"), file), loads);
    QCOMPARE(agent.characters().character(QStringLiteral("mic")) != nullptr, loads);
    QCOMPARE(agent.characters().errorMessage().isEmpty(), loads);
}

QTEST_MAIN(AnnouncerTest)
#include "test_announcer.moc"
