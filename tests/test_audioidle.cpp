// The audio device (the real mixer on SDL's dummy driver) is open only while
// something sounds or a music piece holds its place: it closes once a wave
// has played out and once the music is closed, but not while the music is
// stopped between reels; the next sound opens it again, music included. At
// the finish of a round the game leaves it closed.

#include "data/datafiles.h"
#include "photos/photocache.h"
#include "photos/photodecoder.h"
#include "picker/pickerwindow.h"
#include "pickerfakes.h"
#include "sound/audiodevice.h"
#include "sound/commanddevice.h"
#include "sound/commandsoundplayer.h"
#include "sound/sdlmusicbackend.h"
#include "testsupport.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using sound::AudioDevice;

class AudioIdleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void closesOnceNothingSounds();
    void closedAfterTheFinish();

private:
    QString file(const char* path) const { return QDir(m_dir.path()).filePath(QString::fromUtf8(path)); }

    QTemporaryDir m_dir;
};

void AudioIdleTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("hito")));
    QVERIFY(data::writeReelMusic(file("hito/oto1.mid")));
    QVERIFY(data::writeRaceMusic(file("hito/oto2.mid")));
    QVERIFY(data::writeGoalSound(file("hito/goal.WAV")));
    QVERIFY(data::writeRaceBackground(file("hito/haikei.jpg")));
}

void AudioIdleTest::closesOnceNothingSounds()
{
    AudioDevice& device = AudioDevice::instance();
    sound::CommandDevice music(std::make_unique<sound::SdlMusicBackend>());
    sound::CommandSoundPlayer player(
        [&music](const QString& command, QString* reply, int length) { return music.send(command, reply, length); },
        {});
    const auto status = [&music] {
        QString reply;
        music.send(QStringLiteral("status Midi mode"), &reply, 16);
        return reply;
    };

    // A wave, played to its end.
    player.playWave(file("hito/goal.WAV"), sound::WaveWait::UntilEnd);
    QTRY_VERIFY(!device.isOpen());

    // Music: held open while it is stopped, as between the reels.
    for (int round = 0; round < 2; ++round) {
        player.music(sound::MusicCommand::Open, file("hito/oto1.mid"));
        player.music(sound::MusicCommand::Play);
        QCOMPARE(status(), QStringLiteral("playing"));
        player.music(sound::MusicCommand::Stop);
        QCoreApplication::processEvents();
        QVERIFY(device.isOpen());
        player.music(sound::MusicCommand::Play);
        QCOMPARE(status(), QStringLiteral("playing"));
        player.music(sound::MusicCommand::Stop);
        player.music(sound::MusicCommand::Close);
        // Closed, and opened again for the next round's music.
        QTRY_VERIFY(!device.isOpen());
    }
}

void AudioIdleTest::closedAfterTheFinish()
{
    picker::PhotoDecoder decoder;
    picker::PhotoCache photos(decoder);
    picker::RoundSetup round = testRound(5);
    round.classFolder = m_dir.path();
    picker::PickerWindow window(false, sound::defaultSoundPlayer(), photos, round);
    window.setNextRound([] {});
    window.show();
    QVERIFY(playToTheWinner(window) >= 0);
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("Label1"))->isVisible());
    QTRY_VERIFY(!AudioDevice::instance().isOpen());
}

QTEST_MAIN(AudioIdleTest)
#include "test_audioidle.moc"
