// Each music command sends the game's fixed string, with no reply buffer, and
// returns the device's refusal as false; a value that is no command sends
// nothing and returns false, with no box shown from the sound side. The
// music poll asks "status Midi mode" with a 16-character buffer and, when the
// reply starts with "stopped", stops and closes the music and asks to end the
// poll.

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
    int m_result = 0;  // what the device answers
    QStringList m_messages;
};

void MidiCommandTest::init()
{
    m_sent.clear();
    m_result = 0;
    m_messages.clear();
    app::setErrorHandler(
        [this](const QString& text, const QString& title) { m_messages << title + QLatin1Char('|') + text; });
}

void MidiCommandTest::cleanup() { app::setErrorHandler({}); }

sound::CommandSoundPlayer MidiCommandTest::player()
{
    return sound::CommandSoundPlayer(
        [this](const QString& command, QString* reply, int replyLength) {
            m_sent << Sent{command, reply != nullptr, replyLength};
            if (reply && replyLength > 0)
                *reply = m_statusReply.left(replyLength - 1);
            return m_result;
        },
        {});
}

void MidiCommandTest::sendsTheFixedStrings_data()
{
    QTest::addColumn<sound::MusicCommand>("command");
    QTest::addColumn<int>("result");    // what the device answers
    QTest::addColumn<QString>("sent");  // empty: nothing sent

    const QString open = QStringLiteral("Open \"hito\\oto1.mid\" alias Midi");
    QTest::newRow("open") << sound::MusicCommand::Open << 0 << open;
    QTest::newRow("play") << sound::MusicCommand::Play << 0 << "Play Midi";
    QTest::newRow("stop") << sound::MusicCommand::Stop << 0 << "Stop Midi";
    QTest::newRow("close") << sound::MusicCommand::Close << 0 << "Close Midi";
    QTest::newRow("open refused") << sound::MusicCommand::Open << 8 << open;
    QTest::newRow("play refused") << sound::MusicCommand::Play << 7 << "Play Midi";
    QTest::newRow("no command") << sound::MusicCommand(4) << 0 << "";
    QTest::newRow("negative") << sound::MusicCommand(-1) << 0 << "";
}

void MidiCommandTest::sendsTheFixedStrings()
{
    QFETCH(sound::MusicCommand, command);
    QFETCH(int, result);
    QFETCH(QString, sent);
    m_result = result;
    const bool done = player().music(command, QStringLiteral("hito\\oto1.mid"));

    QCOMPARE(m_messages, QStringList{});
    if (sent.isEmpty()) {
        QVERIFY(m_sent.isEmpty());
        QVERIFY(!done);
    } else {
        const QList<Sent> expected{Sent{sent, false, 0}};
        QCOMPARE(m_sent, expected);
        QCOMPARE(done, result == 0);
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
