// The command-string music device parses what it is sent and keeps its
// aliases the way the game's callers rely on: keywords and aliases ignore
// case, quoted file names keep their spaces, "open" of an open alias fails and
// leaves the music alone, "play" while playing changes nothing, "play" after
// "stop" continues, "close" frees the alias, commands to an alias that is not
// open fail without effect, and the status reply fits the caller's buffer.

#include "sound/commanddevice.h"

#include <QTest>

using sound::CommandDevice;

namespace {

// Runs scripts of commands through a CommandDevice whose music library is a recording fake, so
// nothing is really loaded or played. The device asks RecordingBackend for a piece on "open" and
// drives that piece afterwards; backend and pieces write into one Log that the test function owns.
// Each script is then judged by its result codes, its last reply and what the Log holds. The Log
// is held by reference, so it must outlive the device.
struct Log {
    QStringList loaded;
    // Counts are summed over every piece the backend hands out, not kept per file.
    int starts = 0;
    int resumes = 0;
};

// Records what the device asks of the music library.
class RecordingPiece : public sound::MusicPiece {
public:
    explicit RecordingPiece(Log& log) : m_log(log) {}
    void play() override
    {
        // The conditional picks the counter itself, so ++ changes the Log. It has to run before
        // m_paused is cleared below. A play() on a piece that is already playing would count as
        // another start, which is how a needless call from the device shows up.
        ++(m_paused ? m_log.resumes : m_log.starts);
        m_playing = true;
        m_paused = false;
    }
    void stop() override
    {
        // Takes the old m_playing, so it must come before the next line. Stopping a piece that
        // never played leaves it unpaused, and its next play() counts as a start.
        m_paused = m_playing;
        m_playing = false;
    }
    bool isPlaying() const override { return m_playing; }

private:
    Log& m_log;
    bool m_playing = false;
    bool m_paused = false;
};

class RecordingBackend : public sound::MusicBackend {
public:
    explicit RecordingBackend(Log& log) : m_log(log) {}
    std::unique_ptr<sound::MusicPiece> load(const QString& path) override
    {
        // Any path containing "missing" stands for a file that cannot be opened. The test comes
        // before the logging, so loaded lists successful loads only.
        if (path.contains(QLatin1String("missing")))
            return nullptr;
        m_log.loaded << path;
        return std::make_unique<RecordingPiece>(m_log);
    }

private:
    Log& m_log;
};

}  // namespace

class CommandDeviceTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheRules_data();
    void followsTheRules();
    void statusReplyFitsTheBuffer_data();
    void statusReplyFitsTheBuffer();
};

void CommandDeviceTest::followsTheRules_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QList<int>>("results");
    // Each row ends with a status command, so this is the status text, or empty where that status
    // fails.
    QTest::addColumn<QString>("lastReply");   // of the last command, 16-character buffer
    QTest::addColumn<QStringList>("loaded");  // files handed to the library, as named
    QTest::addColumn<int>("starts");
    QTest::addColumn<int>("resumes");

    using namespace sound;
    const QString open = QStringLiteral("open \"a.mid\" alias Midi");

    QTest::newRow("the game's own strings")
        << QStringList{"Open \"/home/sensei/1組/hito/oto1.mid\" alias Midi", "Play Midi", "status Midi mode"}
        << QList<int>{0, 0, 0} << "playing" << QStringList{"/home/sensei/1組/hito/oto1.mid"} << 1 << 0;
    QTest::newRow("keywords and alias ignore case")
        << QStringList{"OPEN \"a.mid\" ALIAS Midi", "PLAY midi", "Status MIDI Mode"} << QList<int>{0, 0, 0} << "playing"
        << QStringList{"a.mid"} << 1 << 0;
    QTest::newRow("quoted name with spaces and Japanese")
        << QStringList{"open \"my music/曲 の 1.mid\" alias Midi", "status Midi mode"} << QList<int>{0, 0} << "stopped"
        << QStringList{"my music/曲 の 1.mid"} << 0 << 0;
    // The quoted "alias" is taken as the file name and only the unquoted one as the keyword. An
    // alias with a space must be quoted in later commands too.
    QTest::newRow("quoted keyword is a name")
        << QStringList{"open \"alias\" alias \"My Song\"", "play \"my song\"", "status \"MY SONG\" mode"}
        << QList<int>{0, 0, 0} << "playing" << QStringList{"alias"} << 1 << 0;
    QTest::newRow("extra spaces and tabs")
        << QStringList{"  open   a.mid \t alias   Midi  ", " play\tMidi ", "status  Midi  mode "} << QList<int>{0, 0, 0}
        << "playing" << QStringList{"a.mid"} << 1 << 0;
    // "type sequencer" is accepted, and A.MID finds the alias a.mid because aliases ignore case.
    QTest::newRow("without alias the file name is the alias")
        << QStringList{"open a.mid type sequencer", "play A.MID", "status a.mid mode"} << QList<int>{0, 0, 0}
        << "playing" << QStringList{"a.mid"} << 1 << 0;
    // The closing status shows that Midi is still open and stopped after the three failures.
    QTest::newRow("unknown alias fails without effect")
        << QStringList{open, "play Other", "stop Other", "close Other", "status Midi mode"}
        << QList<int>{0, kCommandNotOpen, kCommandNotOpen, kCommandNotOpen, 0} << "stopped" << QStringList{"a.mid"} << 0
        << 0;
    QTest::newRow("nothing open") << QStringList{"play Midi", "stop Midi", "close Midi", "status Midi mode"}
                                  << QList<int>{kCommandNotOpen, kCommandNotOpen, kCommandNotOpen, kCommandNotOpen}
                                  << "" << QStringList{} << 0 << 0;
    QTest::newRow("unknown or missing command word")
        << QStringList{open, "jump Midi", "", "   ", "status Midi mode"}
        << QList<int>{0, kCommandUnknown, kCommandUnknown, kCommandUnknown, 0} << "stopped" << QStringList{"a.mid"} << 0
        << 0;
    // MIDI collides with Midi. b.mid must not appear in loaded, so the alias has to be checked
    // before the backend is asked for the file.
    QTest::newRow("double open leaves the music alone")
        << QStringList{open, "play Midi", "open \"b.mid\" alias MIDI", "status Midi mode"}
        << QList<int>{0, 0, kCommandAliasInUse, 0} << "playing" << QStringList{"a.mid"} << 1 << 0;
    // starts stays 1 only if the device doesn't pass the second play on to the piece.
    QTest::newRow("play while playing changes nothing")
        << QStringList{open, "play Midi", "play Midi", "status Midi mode"} << QList<int>{0, 0, 0, 0} << "playing"
        << QStringList{"a.mid"} << 1 << 0;
    QTest::newRow("stop keeps it open, stopped")
        << QStringList{open, "play Midi", "stop Midi", "stop Midi", "status Midi mode"} << QList<int>{0, 0, 0, 0, 0}
        << "stopped" << QStringList{"a.mid"} << 1 << 0;
    // The first play counts as the start, stop marks the piece paused, and the second play counts
    // as the resume.
    QTest::newRow("stop then play continues")
        << QStringList{open, "play Midi", "stop Midi", "play Midi", "status Midi mode"} << QList<int>{0, 0, 0, 0, 0}
        << "playing" << QStringList{"a.mid"} << 1 << 1;
    // The failing status proves the alias was freed; b.mid then opens stopped, although a.mid was
    // playing when closed.
    QTest::newRow("close then open again")
        << QStringList{open,
                       "play Midi",
                       "close Midi",
                       "status Midi mode",
                       "open \"b.mid\" alias Midi",
                       "status Midi mode"}
        << QList<int>{0, 0, 0, kCommandNotOpen, 0, 0} << "stopped" << QStringList{"a.mid", "b.mid"} << 1 << 0;
    // A failed open must not register the alias, hence kCommandNotOpen for both later commands.
    QTest::newRow("missing file opens nothing")
        << QStringList{"open \"missing.mid\" alias Midi", "play Midi", "status Midi mode"}
        << QList<int>{kCommandCannotOpenFile, kCommandNotOpen, kCommandNotOpen} << "" << QStringList{} << 0 << 0;
    QTest::newRow("unterminated quote") << QStringList{"open \"a.mid alias Midi", "status Midi mode"}
                                        << QList<int>{kCommandUnterminatedQuote, kCommandNotOpen} << "" << QStringList{}
                                        << 0 << 0;
    // The three bad opens fail without loading anything, so a.mid is listed once, from the good
    // open. "play Midi from 0" is refused whole: starts stays 0.
    QTest::newRow("arguments a command does not take")
        << QStringList{"open a.mid alias Midi loop", "open a.mid alias",     "open",        open,
                       "play Midi from 0",           "status Midi position", "status Midi", "status Midi mode"}
        << QList<int>{kCommandUnknownKeyword, kCommandMissingValue,    kCommandMissingDevice, 0,
                      kCommandUnknownKeyword, kCommandUnsupportedItem, kCommandMissingValue,  0}
        << "stopped" << QStringList{"a.mid"} << 0 << 0;
}

void CommandDeviceTest::followsTheRules()
{
    QFETCH(QStringList, commands);
    QFETCH(QList<int>, results);
    QFETCH(QString, lastReply);
    QFETCH(QStringList, loaded);
    QFETCH(int, starts);
    QFETCH(int, resumes);

    Log log;
    // Declared after log, so the device and its pieces are destroyed first.
    CommandDevice device(std::make_unique<RecordingBackend>(log));
    QList<int> got;
    QString reply;
    for (const QString& command : commands)
        got << device.send(command, &reply, 16);
    // Compared first because QCOMPARE leaves the function on a mismatch, and the codes show which
    // command went wrong.
    QCOMPARE(got, results);
    QCOMPARE(reply, lastReply);
    QCOMPARE(log.loaded, loaded);
    QCOMPARE(log.starts, starts);
    QCOMPARE(log.resumes, resumes);
}

void CommandDeviceTest::statusReplyFitsTheBuffer_data()
{
    // "playing" has 7 characters, so 8 is the smallest length that holds it whole; 7 leaves room
    // for "playin".
    QTest::addColumn<int>("replyLength");  // characters, terminator included
    QTest::addColumn<QString>("expected");

    QTest::newRow("the game's 16") << 16 << "playing";
    QTest::newRow("exactly enough") << 8 << "playing";
    QTest::newRow("one short") << 7 << "playin";
    QTest::newRow("room for the terminator only") << 1 << "";
    // Length 0 differs from 1: with 1 the reply becomes empty, with 0 it isn't written at all.
    QTest::newRow("no buffer leaves it untouched") << 0 << "untouched";
}

void CommandDeviceTest::statusReplyFitsTheBuffer()
{
    QFETCH(int, replyLength);
    QFETCH(QString, expected);

    Log log;
    CommandDevice device(std::make_unique<RecordingBackend>(log));
    device.send(QStringLiteral("open a.mid alias Midi"));
    device.send(QStringLiteral("play Midi"));
    // A starting text that no status gives, so an unwritten reply can be told from an emptied one.
    QString reply = QStringLiteral("untouched");
    // The result is 0 for every length, so a shortened reply still counts as success.
    QCOMPARE(device.send(QStringLiteral("status Midi mode"), &reply, replyLength), 0);
    QCOMPARE(reply, expected);
}

QTEST_GUILESS_MAIN(CommandDeviceTest)
#include "test_commanddevice.moc"
