// MidiCommand sends the game's fixed strings whatever the case of its word,
// with no reply buffer; any other word shows "未知の命令を実行しようとしました。"
// under the application's title and sends nothing. The music poll asks
// "status Midi mode" with a 16-character buffer and, when the reply starts
// with "stopped", stops and closes the music and asks to end the poll.

#include "app/frame.h"
#include "sound/commandsoundplayer.h"

#include <QTest>

namespace {

struct Sent {
    QString command;
    bool hasReply;
    int replyLength;
    bool operator==(const Sent&) const = default;
};

}  // namespace

class MidiCommandTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sendsTheFixedStrings_data();
    void sendsTheFixedStrings();
    void pollClosesStoppedMusic_data();
    void pollClosesStoppedMusic();

private:
    sound::CommandSoundPlayer player();

    QList<Sent> m_sent;
    QString m_statusReply;
    QStringList m_messages;
};

void MidiCommandTest::init()
{
    m_sent.clear();
    m_messages.clear();
    app::setErrorHandler([this](const QString& text, const QString& title) {
        m_messages << title + QLatin1Char('|') + text;
    });
}

void MidiCommandTest::cleanup()
{
    app::setErrorHandler({});
}

sound::CommandSoundPlayer MidiCommandTest::player()
{
    return sound::CommandSoundPlayer(
        [this](const QString& command, QString* reply, int replyLength) {
            m_sent << Sent{command, reply != nullptr, replyLength};
            if (reply && replyLength > 0)
                *reply = m_statusReply.left(replyLength - 1);
            return 0;
        },
        {});
}

void MidiCommandTest::sendsTheFixedStrings_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("sent");   // empty: nothing sent, the message shown

    const QString open = QStringLiteral("Open \"hito\\oto1.mid\" alias Midi");
    QTest::newRow("open") << "open" << open;
    QTest::newRow("OPEN") << "OPEN" << open;
    QTest::newRow("Open") << "Open" << open;
    QTest::newRow("play") << "PLAY" << "Play Midi";
    QTest::newRow("stop") << "Stop" << "Stop Midi";
    QTest::newRow("close") << "close" << "Close Midi";
    QTest::newRow("unknown") << "pause" << "";
    QTest::newRow("padded") << "open " << "";
    QTest::newRow("empty") << "" << "";
}

void MidiCommandTest::sendsTheFixedStrings()
{
    QFETCH(QString, word);
    QFETCH(QString, sent);
    player().midiCommand(word, QStringLiteral("hito\\oto1.mid"));

    if (sent.isEmpty()) {
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(m_messages, QStringList{app::applicationTitle()
                                         + QStringLiteral("|未知の命令を実行しようとしました。")});
    } else {
        const QList<Sent> expected{Sent{sent, false, 0}};
        QCOMPARE(m_sent, expected);
        QCOMPARE(m_messages, QStringList{});
    }
}

void MidiCommandTest::pollClosesStoppedMusic_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("closes");

    QTest::newRow("stopped") << "stopped" << true;
    QTest::newRow("playing") << "playing" << false;
    QTest::newRow("query failed") << "" << false;
    QTest::newRow("first seven characters count") << "stopped at the end" << true;
}

void MidiCommandTest::pollClosesStoppedMusic()
{
    QFETCH(QString, reply);
    QFETCH(bool, closes);
    m_statusReply = reply;

    QCOMPARE(player().pollMusicStatus(), closes);

    QList<Sent> expected{Sent{QStringLiteral("status Midi mode"), true, 16}};
    if (closes)
        expected << Sent{QStringLiteral("Stop Midi"), false, 0} << Sent{QStringLiteral("Close Midi"), false, 0};
    QCOMPARE(m_sent, expected);
}

QTEST_GUILESS_MAIN(MidiCommandTest)
#include "test_midicommand.moc"
