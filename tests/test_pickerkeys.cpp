// The game window driven from the keyboard or a presenter remote: PageDown,
// Right, Space and Enter press the button of the round's next step (start
// the next reel, stop a spinning one, "じゅんび", "スタート", and at the
// finish "もういちど"); 1, 2 and 3 press the reel buttons; no other key does
// anything, and "おわり" is never pressed by a key, whichever button has the
// focus. A held key and a press within half a second of the step before do
// nothing. "スタート" while the character still introduces the drivers, and
// "もういちど" while it names the winner, are greyed: a press made meanwhile
// is kept and carried out, once, when it falls silent. A mouse on a reel
// button is held to the same half second, and a double-click is one press.

#include "app/frame.h"
#include "picker/pickerwindow.h"
#include "pickerfakes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <random>

using picker::PickerWindow;

namespace {

enum class Round { Fresh, ReelSpins, StopAsked, AllStopped, Prepared, Racing, Finished };

const char* const kButtons[] = {"Command1", "Command3", "Command4", "Command5", "Command2", "againButton"};

// Brings the window to `round` with clicks and ticks.
void play(PickerWindow& window, Round round)
{
    if (round == Round::Fresh)
        return;
    button(window, "Command1")->click();
    window.reelTick(0);
    if (round == Round::ReelSpins)
        return;
    button(window, "Command1")->click();
    if (round == Round::StopAsked)
        return;
    window.reelTick(0);
    for (int lane : {1, 2}) {
        QPushButton* reel = button(window, kButtons[lane]);
        reel->click();
        window.reelTick(lane);
        reel->click();
        while (window.botan(lane))
            window.reelTick(lane);
    }
    if (round == Round::AllStopped)
        return;
    button(window, "Command5")->click();
    if (round == Round::Prepared)
        return;
    button(window, "Command5")->click();
    if (round == Round::Racing)
        return;
    while (window.timer(5).isActive())
        window.raceTick();
    while (window.timer(6).isActive())
        window.finishTick();
}

// A store that takes `writeMs` of the key clock to write each round.
class SlowRecorder : public picker::RoundRecorder {
public:
    SlowRecorder(qint64& clockMs, qint64 writeMs) : m_clockMs(clockMs), m_writeMs(writeMs) {}
    bool record(const picker::RoundRecord&) override
    {
        m_clockMs += m_writeMs;
        return true;
    }
    bool begin(const picker::RoundRecord&) override { return true; }
    bool pass() override { return true; }
    bool retry() override { return true; }
    bool finish(QString*) override { return true; }

private:
    qint64& m_clockMs;
    qint64 m_writeMs;
};

}  // namespace

class PickerKeysTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyPressesOneButton_data();
    void keyPressesOneButton();
    void wholeRoundWithPageDownAlone();
    void stepsAClassCanTrust_data();
    void stepsAClassCanTrust();
    void pressDuringTheCharacterIsKept_data();
    void pressDuringTheCharacterIsKept();
    void mouseOnAReelButtonIsDebounced_data();
    void mouseOnAReelButtonIsDebounced();

private:
    picker::PhotoDecoder m_decoder;
    picker::RoundSetup m_round;
    RecordingSound m_sound;
};

void PickerKeysTest::init()
{
    m_round = testRound(5);
    m_sound = RecordingSound{};
    throwOnEnd();
}

void PickerKeysTest::cleanup() { app::setEndHandler({}); }

void PickerKeysTest::keyPressesOneButton_data()
{
    QTest::addColumn<Round>("round");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed");  // the button the key pressed, or empty

    const std::map<Round, std::pair<const char*, QString>> next = {
        {Round::Fresh, {"fresh", "Command1"}},
        {Round::ReelSpins, {"reel 1 spins", "Command1"}},       // its stop
        {Round::StopAsked, {"reel 1 stop asked", "Command3"}},  // the next reel
        {Round::AllStopped, {"all stopped", "Command5"}},       // じゅんび
        {Round::Prepared, {"prepared", "Command5"}},            // スタート
        {Round::Racing, {"racing", QString()}},
        {Round::Finished, {"finished", "againButton"}},  // もういちど
    };
    const std::pair<int, const char*> stepKeys[] = {{Qt::Key_PageDown, "PageDown"},
                                                    {Qt::Key_Right, "Right"},
                                                    {Qt::Key_Space, "Space"},
                                                    {Qt::Key_Return, "Return"},
                                                    {Qt::Key_Enter, "Enter"}};
    const std::pair<int, const char*> ignored[]
        = {{Qt::Key_PageUp, "PageUp"}, {Qt::Key_Left, "Left"},     {Qt::Key_B, "B"}, {Qt::Key_Escape, "Esc"},
           {Qt::Key_Q, "Q"},           {Qt::Key_Delete, "Delete"}, {Qt::Key_4, "4"}};
    for (const auto& [round, what] : next) {
        const auto& [name, step] = what;
        for (const auto& [key, keyName] : stepKeys)
            QTest::addRow("%s: %s", name, keyName) << round << key << step;
        for (const auto& [key, keyName] : ignored)
            QTest::addRow("%s: %s", name, keyName) << round << key << QString();
        // The reel buttons are there until "じゅんび".
        const bool reelsShown = round < Round::Prepared;
        for (int lane = 0; lane < 3; ++lane) {
            QTest::addRow("%s: %d", name, lane + 1)
                << round << int(Qt::Key_1 + lane) << (reelsShown ? QString::fromLatin1(kButtons[lane]) : QString());
        }
    }
}

void PickerKeysTest::keyPressesOneButton()
{
    QFETCH(Round, round);
    QFETCH(int, key);
    QFETCH(QString, pressed);

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.setRandomSource(std::make_unique<SeededRandom>(3));
    window.setNextRound([] {});
    // A second between steps, as a teacher presses.
    qint64 now = 0;
    window.setKeyClock([&now] { return now += 1000; });
    play(window, round);

    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    for (const char* name : kButtons)
        spies[QString::fromLatin1(name)] = std::make_unique<QSignalSpy>(button(window, name), &QPushButton::clicked);
    // The key goes to "おわり" as if it had the focus: it is never pressed itself.
    try {
        QTest::keyClick(button(window, "Command2"), Qt::Key(key));
    } catch (const ProgramEnded&) {
        QFAIL("a key ended the program");
    }
    for (const auto& [name, spy] : spies)
        QCOMPARE(spy->count(), name == pressed ? 1 : 0);
}

void PickerKeysTest::wholeRoundWithPageDownAlone()
{
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, m_round, [] { return nullptr; });
    window.setRandomSource(std::make_unique<SeededRandom>(11));
    // A second between presses, as a teacher presses.
    qint64 now = 0;
    window.setKeyClock([&now] { return now += 1000; });
    auto* label = window.findChild<QLabel*>(QStringLiteral("Label1"));
    int presses = 0;
    for (; presses < 50 && label->isHidden(); ++presses) {
        QTest::keyClick(&window, Qt::Key_PageDown);
        // Ticks between presses, as the timers would deliver them.
        for (int tick = 0; tick < 3; ++tick) {
            for (int lane = 0; lane < 3; ++lane) {
                if (window.botan(lane))
                    window.reelTick(lane);
            }
        }
        if (!button(window, "Command5")->isHidden())
            continue;
        while (window.timer(5).isActive())
            window.raceTick();
        while (window.timer(6).isActive())  // runs from the crossing; stops at the finish
            window.finishTick();
    }
    QVERIFY(!label->isHidden());
    QCOMPARE(presses, 8);  // three starts, three stops, "じゅんび", "スタート"
    QStringList candidates;
    for (int lane = 0; lane < 3; ++lane)
        candidates << m_round.Participants.names[window.kazu(lane)] + QStringLiteral(" さん");
    QVERIFY(candidates.contains(label->text()));
}

void PickerKeysTest::stepsAClassCanTrust_data()
{
    QTest::addColumn<Round>("round");      // before the key step taken at 0 ms
    QTest::addColumn<int>("pressedAtMs");  // the press looked at; -1: the first press of the round
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("talking");     // the character still introduces the drivers or the winner
    QTest::addColumn<int>("finishAtMs");   // when a race started at 0 ms finishes
    QTest::addColumn<int>("writeMs");      // how long the finished round's write takes
    QTest::addColumn<QString>("pressed");  // the button the press pressed, or empty

    QTest::newRow("the first press") << Round::Fresh << -1 << false << false << 0 << 0 << "Command1";
    QTest::newRow("held from the first press") << Round::Fresh << -1 << true << false << 0 << 0 << "";
    QTest::newRow("a second after the start") << Round::Fresh << 1000 << false << false << 0 << 0 << "Command1";
    QTest::newRow("half a second after") << Round::Fresh << 500 << false << false << 0 << 0 << "Command1";
    QTest::newRow("80 ms after: the same press") << Round::Fresh << 80 << false << false << 0 << 0 << "";
    QTest::newRow("held a second") << Round::Fresh << 1000 << true << false << 0 << 0 << "";
    QTest::newRow("スタート while the drivers are introduced")
        << Round::AllStopped << 1000 << false << true << 0 << 0 << "";
    QTest::newRow("スタート once they are") << Round::AllStopped << 1000 << false << false << 0 << 0 << "Command5";
    QTest::newRow("もういちど at the finish") << Round::Prepared << 1000 << false << false << 0 << 0 << "againButton";
    QTest::newRow("もういちど 100 ms after スタート") << Round::Prepared << 100 << false << false << 0 << 0 << "";
    QTest::newRow("もういちど 100 ms after the finish")
        << Round::Prepared << 20100 << false << false << 20000 << 0 << "";
    QTest::newRow("もういちど while the winner is named")
        << Round::Prepared << 21000 << false << true << 20000 << 0 << "";
    QTest::newRow("もういちど once the winner is named")
        << Round::Prepared << 21000 << false << false << 20000 << 0 << "againButton";
    // A slow disk: the press made while the round was written comes once it is.
    QTest::newRow("もういちど held over a slow write of the round")
        << Round::Prepared << 22010 << false << false << 20000 << 2000 << "";
    QTest::newRow("もういちど a second after that write")
        << Round::Prepared << 23000 << false << false << 20000 << 2000 << "againButton";
}

void PickerKeysTest::stepsAClassCanTrust()
{
    QFETCH(Round, round);
    QFETCH(int, pressedAtMs);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, talking);
    QFETCH(int, finishAtMs);
    QFETCH(int, writeMs);
    QFETCH(QString, pressed);

    bool busy = false;
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, m_round,
                        [&busy] { return std::unique_ptr<announcer::Character>(new BusyCharacter(busy)); });
    window.setRandomSource(std::make_unique<SeededRandom>(3));
    window.setNextRound([] {});
    qint64 now = 0;
    window.setKeyClock([&now] { return now; });
    window.setRoundRecorder(std::make_unique<SlowRecorder>(now, writeMs));
    play(window, round);
    if (pressedAtMs >= 0) {
        // The step before, by the remote: a reel's start, "じゅんび" (the
        // introductions begin) or "スタート" (the race runs to its finish).
        QTest::keyClick(&window, Qt::Key_PageDown);
        window.reelTick(0);
        if (window.timer(5).isActive()) {
            now = finishAtMs;
            while (window.timer(5).isActive())
                window.raceTick();
            while (window.timer(6).isActive())  // runs from the crossing; stops at the finish
                window.finishTick();
        }
        now = pressedAtMs;
    }
    busy = talking;

    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    for (const char* name : kButtons)
        spies[QString::fromLatin1(name)] = std::make_unique<QSignalSpy>(button(window, name), &QPushButton::clicked);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(&window, &press);
    for (const auto& [name, spy] : spies)
        QCOMPARE(spy->count(), name == pressed ? 1 : 0);
}

void PickerKeysTest::pressDuringTheCharacterIsKept_data()
{
    QTest::addColumn<bool>("atTheFinish");  // the winner's name; else the introductions
    QTest::addColumn<int>("presses");       // PageDown presses while the character talks, a second apart
    QTest::addColumn<QString>("waiting");   // the greyed button

    QTest::newRow("no press in the introductions") << false << 0 << "Command5";
    QTest::newRow("スタート pressed in the introductions") << false << 1 << "Command5";
    QTest::newRow("スタート pressed three times in them") << false << 3 << "Command5";
    QTest::newRow("no press while the winner is named") << true << 0 << "againButton";
    QTest::newRow("もういちど pressed while the winner is named") << true << 1 << "againButton";
    QTest::newRow("もういちど pressed three times meanwhile") << true << 3 << "againButton";
}

void PickerKeysTest::pressDuringTheCharacterIsKept()
{
    QFETCH(bool, atTheFinish);
    QFETCH(int, presses);
    QFETCH(QString, waiting);

    bool busy = false;
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, m_round,
                        [&busy] { return std::unique_ptr<announcer::Character>(new BusyCharacter(busy)); });
    window.setRandomSource(std::make_unique<SeededRandom>(3));
    int nextRounds = 0;
    window.setNextRound([&nextRounds] { ++nextRounds; });
    qint64 now = 0;
    window.setKeyClock([&now] { return now; });
    play(window, atTheFinish ? Round::Racing : Round::AllStopped);

    // The step that makes the character talk, by the remote: "じゅんび", or
    // the race run to its finish.
    busy = true;
    if (atTheFinish) {
        while (window.timer(5).isActive())
            window.raceTick();
        while (window.timer(6).isActive())
            window.finishTick();
    } else {
        QTest::keyClick(&window, Qt::Key_PageDown);
    }
    QPushButton* greyed = button(window, waiting);
    QVERIFY(!greyed->isHidden());
    QVERIFY(!greyed->isEnabled());

    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    for (const char* name : kButtons)
        spies[QString::fromLatin1(name)] = std::make_unique<QSignalSpy>(button(window, name), &QPushButton::clicked);
    for (int press = 0; press < presses; ++press) {
        now += 1000;
        QTest::keyClick(&window, Qt::Key_PageDown);
        window.characterWaitTick();  // still talking
    }
    for (const auto& [name, spy] : spies)
        QCOMPARE(spy->count(), 0);
    QVERIFY(!greyed->isEnabled());

    busy = false;
    now += 1000;
    window.characterWaitTick();
    window.characterWaitTick();
    for (const auto& [name, spy] : spies)
        QCOMPARE(spy->count(), name == waiting && presses > 0 ? 1 : 0);
    if (presses == 0) {
        QVERIFY(greyed->isEnabled());
        QVERIFY(!window.timer(5).isActive());
    } else if (atTheFinish) {
        QCOMPARE(nextRounds, 1);
    } else {
        // The race runs, and a press right after the one carried out is not another step.
        QVERIFY(window.timer(5).isActive());
        now += 100;
        QTest::keyClick(&window, Qt::Key_PageDown);
        for (const auto& [name, spy] : spies)
            QCOMPARE(spy->count(), name == waiting ? 1 : 0);
    }
}

void PickerKeysTest::mouseOnAReelButtonIsDebounced_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("gapMs");       // between two single clicks
    QTest::addColumn<bool>("stopAsked");  // the second click stopped the reel

    QTest::newRow("a double-click") << true << 50 << false;
    QTest::newRow("two clicks 100 ms apart") << false << 100 << false;
    QTest::newRow("two clicks 600 ms apart") << false << 600 << true;
}

// A mouse on "うごく" counts as a key does: a double-click starts the reel
// and does not stop it at once.
void PickerKeysTest::mouseOnAReelButtonIsDebounced()
{
    QFETCH(bool, doubleClick);
    QFETCH(int, gapMs);
    QFETCH(bool, stopAsked);

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, m_round);
    window.setRandomSource(std::make_unique<SeededRandom>(3));
    qint64 now = 1000;
    window.setKeyClock([&now] { return now; });
    QPushButton* reel = button(window, "Command1");
    // What a window system delivers: a double-click's second press comes
    // with a double-click event after it.
    const auto send = [reel](QEvent::Type type) {
        const QPointF at = QRectF(reel->rect()).center();
        QMouseEvent event(type, at, reel->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(reel, &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    now += gapMs;
    window.reelTick(0);
    send(QEvent::MouseButtonPress);
    if (doubleClick)
        send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    QVERIFY(window.botan(0) != 0);  // started
    QCOMPARE(window.kime(0) != 0, stopAsked);
}

QTEST_MAIN(PickerKeysTest)
#include "test_pickerkeys.moc"
