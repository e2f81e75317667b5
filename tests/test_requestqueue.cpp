// The character's requests run one after another in the order they were made,
// each call returning at once: a speak lasts until its speech has played, so a
// hide made after it waits; a speak waits for a voice still loading; a request
// that fails is skipped and the ones after it still run.

#include "announcer/requestqueue.h"

#include <QTest>

#include <stdexcept>

using namespace announcer;

namespace {

// Writes each call it carries out to a log shared with FakeSpeaker, so one list shows the order
// across stage and voice.
class FakeStage : public Stage {
public:
    explicit FakeStage(QStringList& log) : m_log(log) {}
    void place(QPoint p) override
    {
        // Thrown before anything is logged, so a refused move such as "move -1 0" leaves no line
        // in the log.
        if (p.x() < 0)
            throw std::runtime_error("off the screen");
        m_log << QStringLiteral("move %1 %2").arg(p.x()).arg(p.y());
    }
    void appear() override { m_log << QStringLiteral("show"); }
    void disappear() override { m_log << QStringLiteral("hide"); }
    void startTalking(const QString& text) override { m_log << QStringLiteral("balloon ") + text; }
    void stopTalking() override { m_log << QStringLiteral("balloon off"); }

private:
    // A reference, not a copy: the list must outlive the stage, so each test declares its log
    // first.
    QStringList& m_log;
};

// Says every text until finish() is called; cannot say "×".
class FakeSpeaker : public Speaker {
public:
    explicit FakeSpeaker(QStringList& log) : m_log(log) {}
    bool isReady() const override { return ready; }
    bool start(const SpokenText& spoken) override
    {
        const QString text = spoken.text();
        // Refused before the log and m_speaking are touched: the text leaves no "say" line and
        // isSpeaking() stays as it was.
        if (text == u"×")
            return false;
        m_log << QStringLiteral("say ") + text;
        m_speaking = true;
        return true;
    }
    bool isSpeaking() const override { return m_speaking; }
    void stop() override { m_speaking = false; }
    void finish() { m_speaking = false; }

    // Public so that a test can play a voice still loading by setting it to false before it makes
    // requests.
    bool ready = true;

private:
    QStringList& m_log;
    bool m_speaking = false;
};

}  // namespace

class RequestQueueTest : public QObject {
    Q_OBJECT
private slots:
    void runsInOrder_data();
    void runsInOrder();
    void speakReturnsBeforeItsSpeechHasPlayed();
    void speechWaitsForTheVoice();
};

void RequestQueueTest::runsInOrder_data()
{
    QTest::addColumn<QStringList>("requests");  // "move x y", "show", "speak text", "hide"
    QTest::addColumn<QStringList>("expected");

    // Each speech gives three lines (say, balloon, balloon off), so three speeches with one move,
    // show and hide make twelve.
    QTest::newRow("drivers' introduction")
        << QStringList{"move 700 767", "show", "speak 赤", "speak 黄", "speak 緑", "hide"}
        << QStringList{"move 700 767", "show",        "say 赤", "balloon 赤", "balloon off", "say 黄",
                       "balloon 黄",   "balloon off", "say 緑", "balloon 緑", "balloon off", "hide"};
    QTest::newRow("hide at once without speech")
        << QStringList{"show", "hide", "show"} << QStringList{"show", "hide", "show"};
    QTest::newRow("a speech that cannot be said is skipped")
        << QStringList{"show", "speak ×", "speak 緑", "hide"}
        << QStringList{"show", "say 緑", "balloon 緑", "balloon off", "hide"};
    QTest::newRow("a move that throws is skipped")
        << QStringList{"move -1 0", "show", "speak 赤", "hide"}
        << QStringList{"show", "say 赤", "balloon 赤", "balloon off", "hide"};
    QTest::newRow("move while speaking waits")
        << QStringList{"speak 赤", "move 1 2", "hide"}
        << QStringList{"say 赤", "balloon 赤", "balloon off", "move 1 2", "hide"};
}

void RequestQueueTest::runsInOrder()
{
    QFETCH(QStringList, requests);
    QFETCH(QStringList, expected);

    QStringList log;
    FakeStage stage(log);
    FakeSpeaker speaker(log);
    RequestQueue queue(stage, speaker);
    for (const QString& request : requests) {
        // Split at spaces: "move 700 767" gives three words. Only word[1] of a speak is passed on,
        // so a text in the table must hold no space.
        const QStringList word = request.split(u' ');
        if (word[0] == u"move")
            queue.moveTo(QPoint(word[1].toInt(), word[2].toInt()));
        else if (word[0] == u"show")
            queue.show();
        else if (word[0] == u"speak")
            queue.speak(word[1]);
        else
            queue.hide();
    }
    // Each pass ends at most the one speech now playing. The longest row has three, so ten passes
    // are ample, and a queue that never becomes idle fails the check below instead of hanging the
    // test.
    for (int speech = 0; speech < 10 && !queue.isIdle(); ++speech) {
        // The fake never ends a speech by itself; without this the poll would find it still
        // speaking.
        speaker.finish();
        queue.poll();
    }
    QVERIFY(queue.isIdle());
    QCOMPARE(log, expected);
}

void RequestQueueTest::speakReturnsBeforeItsSpeechHasPlayed()
{
    QStringList log;
    FakeStage stage(log);
    FakeSpeaker speaker(log);
    RequestQueue queue(stage, speaker);

    queue.show();
    queue.speak(QStringLiteral("赤"));
    queue.hide();
    // Checked before any poll: the speech must have been started by the calls above themselves.
    QVERIFY(speaker.isSpeaking());
    // The speech is still on, so this poll must neither take down the balloon nor run the hide.
    queue.poll();
    // The inner parentheses keep the commas of the braced list from being read as further macro
    // arguments.
    QCOMPARE(log, (QStringList{"show", "say 赤", "balloon 赤"}));

    speaker.finish();
    queue.poll();
    QCOMPARE(log, (QStringList{"show", "say 赤", "balloon 赤", "balloon off", "hide"}));
}

void RequestQueueTest::speechWaitsForTheVoice()
{
    QStringList log;
    FakeStage stage(log);
    FakeSpeaker speaker(log);
    speaker.ready = false;
    RequestQueue queue(stage, speaker);

    queue.show();
    queue.speak(QStringLiteral("赤"));
    queue.hide();
    queue.poll();
    // The hide must not overtake the waiting speech, so only the show has run.
    QCOMPARE(log, QStringList{"show"});

    speaker.ready = true;
    // One poll is enough to start the speech once the voice is ready; the hide now waits for that
    // speech to end.
    queue.poll();
    QCOMPARE(log, (QStringList{"show", "say 赤", "balloon 赤"}));
}

// Needs no display: the stage is a fake, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(RequestQueueTest)
#include "test_requestqueue.moc"
