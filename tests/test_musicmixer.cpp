// The music device over the real mixer (SDL's dummy driver) answers the
// status the game's poll relies on: "stopped" once opened, "playing" after
// play, "stopped" after stop, "playing" again after play, "stopped" at the
// end of the piece; after close the alias is free to open again. A file the
// synthesizer cannot read opens nothing and plays nothing.

#include "data/midifile.h"
#include "sound/commanddevice.h"
#include "sound/sdlmusicbackend.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sound;

class MusicMixerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void statusFollowsThePiece();
    void unreadableFilesOpenNothing_data();
    void unreadableFilesOpenNothing();

private:
    QString status();

    QTemporaryDir m_dir;
    SdlMusicBackend* m_backend = nullptr;
    std::unique_ptr<CommandDevice> m_device;
};

void MusicMixerTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    data::MidiFile song;  // one piano note of 0.3 s at 120 beats a minute
    const int track = song.addTrack("Short");
    song.setTempo(120);
    song.program(track, 0, 0);
    song.note(track, 0, 0, data::MidiFile::kTicksPerQuarter * 3 / 5, 72, 100);
    QVERIFY(song.write(m_dir.filePath(QStringLiteral("short piece.mid"))));

    auto backend = std::make_unique<SdlMusicBackend>();
    m_backend = backend.get();
    m_device = std::make_unique<CommandDevice>(std::move(backend));
    // The game loads the synthesizer and its pieces in the background; the
    // first open waits for that and takes the loaded piece.
    m_backend->prepareInBackground({m_dir.filePath(QStringLiteral("short piece.mid"))});
}

QString MusicMixerTest::status()
{
    QString reply;
    m_device->send(QStringLiteral("status Midi mode"), &reply, 16);
    return reply;
}

void MusicMixerTest::statusFollowsThePiece()
{
    const QString open
        = QStringLiteral("open \"%1\" alias Midi").arg(m_dir.filePath(QStringLiteral("short piece.mid")));
    QCOMPARE(m_device->send(open), int(kCommandOk));
    QCOMPARE(status(), QStringLiteral("stopped"));
    QCOMPARE(m_device->send(QStringLiteral("play Midi")), int(kCommandOk));
    QCOMPARE(status(), QStringLiteral("playing"));
    QCOMPARE(m_device->send(open), int(kCommandAliasInUse));
    QCOMPARE(status(), QStringLiteral("playing"));
    QCOMPARE(m_device->send(QStringLiteral("stop Midi")), int(kCommandOk));
    QCOMPARE(status(), QStringLiteral("stopped"));
    QCOMPARE(m_device->send(QStringLiteral("play Midi")), int(kCommandOk));
    QCOMPARE(status(), QStringLiteral("playing"));
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("stopped"), 10000);  // the end of the piece

    // An ended piece plays again from its beginning.
    QCOMPARE(m_device->send(QStringLiteral("play Midi")), int(kCommandOk));
    QCOMPARE(status(), QStringLiteral("playing"));
    QCOMPARE(m_device->send(QStringLiteral("stop Midi")), int(kCommandOk));
    QCOMPARE(m_device->send(QStringLiteral("close Midi")), int(kCommandOk));
    QCOMPARE(m_device->send(QStringLiteral("status Midi mode")), int(kCommandNotOpen));

    // The poll closed a stopped piece; the next reel start opens and plays it anew.
    QCOMPARE(m_device->send(open), int(kCommandOk));
    QCOMPARE(m_device->send(QStringLiteral("play Midi")), int(kCommandOk));
    QCOMPARE(status(), QStringLiteral("playing"));
    QCOMPARE(m_device->send(QStringLiteral("close Midi")), int(kCommandOk));
}

void MusicMixerTest::unreadableFilesOpenNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");  // null: no file at all

    QTest::newRow("missing") << "nothing.mid" << QByteArray();
    QTest::newRow("not music") << "text.mid" << QByteArray("this is no MIDI file\n");
    QTest::newRow("header only") << "cut.mid" << QByteArray("MThd\0\0\0\6\0\1\0\1\1\xE0", 14);
    QTest::newRow("track cut short") << "short track.mid"
                                     << QByteArray("MThd\0\0\0\6\0\1\0\1\1\xE0MTrk\0\0\0\x20\0\x90\x40", 25);
}

void MusicMixerTest::unreadableFilesOpenNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(name);
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QCOMPARE(m_device->send(QStringLiteral("open \"%1\" alias Midi").arg(path)), int(kCommandCannotOpenFile));
    QCOMPARE(m_device->send(QStringLiteral("play Midi")), int(kCommandNotOpen));
}

QTEST_GUILESS_MAIN(MusicMixerTest)
#include "test_musicmixer.moc"
