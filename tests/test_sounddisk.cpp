// What reaches the loudspeaker, heard through SDL's disk driver (which
// renders in real time into a file): music sounds after "play", is silent
// after "stop", continues rather than restarts after the next "play", and a
// piece closed while stopped plays from its beginning when reopened;
// PlayWave with wait returns no earlier than the end of the wave, which is
// heard once, and without wait returns at once; a missing wave plays nothing;
// the device renders mono PCM of another rate at its true length and stops it
// on halt.

#include "data/midifile.h"
#include "sound/audiodevice.h"
#include "sound/commanddevice.h"
#include "sound/commandsoundplayer.h"
#include "sound/sdlmusicbackend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace sound;

namespace {

constexpr int kRateHz = 44100;  // the device's frames a second
constexpr int kLoud = 1000;     // a sample this far from zero is heard
// The test piece: quarter notes at 120 a minute, long enough to stop halfway
// and tell the rest from the whole; each test that plays it to its end waits
// that long.
constexpr int kPieceKeys[] = {60, 64, 67, 72};
// Four keys of half a second each make 2.0 s. The tests derive their halfway stops and length
// bounds from this value, so another key moves them all together.
constexpr double kPieceSeconds = std::size(kPieceKeys) * 0.5;

constexpr qint64 frames(double seconds) { return static_cast<qint64>(seconds * kRateHz); }

// Mono 440 Hz sine with an amplitude of 12000, far above the heard thresholds and well short of
// clipping. Near its zero crossings a sample is still under 500, so about 3 % of a tone is not
// counted as heard; the 10 % margins in the length checks absorb that.
std::vector<std::int16_t> tone(double seconds, int rateHz)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rateHz));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * 440 * i / rateHz));
    return samples;
}

// Writes a mono 16-bit PCM wave with the plain 44-byte header. It returns false when the path
// can't be opened, as when its folder is absent, or when the write falls short.
bool writeWave(const QString& path, const std::vector<std::int16_t>& samples, int rateHz)
{
    QByteArray b;
    // RIFF numbers are stored lowest byte first: put(22050, 4), which is 0x5622, appends 22 56 00
    // 00 in hex.
    auto put = [&b](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(static_cast<char>(value >> (8 * i)));
    };
    const auto dataBytes = static_cast<quint32>(samples.size() * 2);
    b.append("RIFF");
    // The RIFF size leaves out its own tag and size field, so it is the 44-byte header less 8,
    // plus the data. For 1.5 s at 44100 Hz the data is 132300 bytes and the field 132336.
    put(36 + dataBytes, 4);
    b.append("WAVEfmt ");
    // In order: the format chunk's length, PCM, one channel, frames a second, bytes a second,
    // bytes a frame, bits a sample. The byte rate is twice the sample rate because a mono frame is
    // two bytes.
    put(16, 4), put(1, 2), put(1, 2), put(rateHz, 4), put(rateHz * 2, 4), put(2, 2), put(16, 2);
    b.append("data");
    put(dataBytes, 4);
    for (std::int16_t s : samples)
        put(static_cast<quint16>(s), 2);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(b) == b.size();
}

}  // namespace

// Qt runs the test slots in the order declared, and they share one device and one growing output
// file. Each test therefore measures from a frame position it takes itself, and the music tests
// close the alias Midi so that the next can open it again.
class SoundDiskTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void musicStopsAndContinues();
    void musicClosedWhileStoppedPlaysWhenReopened();
    void missingWavePlaysNothing();
    void waveWithWaitReturnsAfterItsEnd();
    void waveWithoutWaitReturnsAtOnce();
    void pcmIsRenderedAtItsLengthAndHalts();

private:
    QString openOrgan() const
    {
        return QStringLiteral("open \"%1\" alias Midi").arg(m_dir.filePath(QStringLiteral("organ.mid")));
    }
    // A frame is 4 bytes, so one second adds 176400 bytes; the division drops a frame written only
    // in part. A new QFileInfo is made for each call because an existing one may go on returning a
    // cached size.
    qint64 rendered() const { return QFileInfo(m_output).size() / 4; }  // stereo 16-bit frames
    // Positions are frames, with `to` excluded, but the result holds interleaved samples: two for
    // each frame, left then right.
    std::vector<std::int16_t> samples(qint64 from, qint64 to) const;
    int peak(qint64 from, qint64 to) const;
    qint64 heardFrames(qint64 from, qint64 to) const;
    qint64 firstHeard(qint64 from, qint64 to) const;
    qint64 lastHeard(qint64 from, qint64 to) const;
    QString status();

    QTemporaryDir m_dir;
    QString m_output;
    std::unique_ptr<CommandDevice> m_device;
    // Declared after the device its callback uses, so it is destroyed first.
    std::unique_ptr<CommandSoundPlayer> m_player;
};

void SoundDiskTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_output = m_dir.filePath(QStringLiteral("rendered.raw"));
    // SDL reads both variables when it opens its audio, so they must be set before the device is
    // opened below; set later, the sound would go to the default driver and the output file would
    // not grow.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output));
    QVERIFY(AudioDevice::instance().open());
    // Rendering all through: the file's length is the tests' clock.
    AudioDevice::instance().hold();

    data::MidiFile song;  // kPieceSeconds of organ, sounding all the way through
    const int track = song.addTrack("Organ");
    song.setTempo(120);
    // Program 16, counted from 0, is an organ in General MIDI. It holds its level while a key is
    // down, where a piano would fade and could fall under the heard threshold before the note
    // ends.
    song.program(track, 0, 16);
    int tick = 0;
    for (int key : kPieceKeys) {
        song.note(track, 0, tick, data::MidiFile::kTicksPerQuarter, key, 110);
        // Each key starts on the tick where the one before ends, so there is no gap for the
        // silence checks to mistake for a stop.
        tick += data::MidiFile::kTicksPerQuarter;
    }
    QVERIFY(song.write(m_dir.filePath(QStringLiteral("organ.mid"))));

    m_device = std::make_unique<CommandDevice>(std::make_unique<SdlMusicBackend>());
    m_player = std::make_unique<CommandSoundPlayer>(
        [this](const QString& command, QString* reply, int length) { return m_device->send(command, reply, length); },
        [](const QStringList&) {});
}

// A failed open, an empty or reversed range and a negative start give an empty result, and a range
// past the end of the file gives only what is there. Callers see these as silence, so a test for
// silence must first wait until the range has been rendered.
std::vector<std::int16_t> SoundDiskTest::samples(qint64 from, qint64 to) const
{
    QFile file(m_output);
    if (!file.open(QIODevice::ReadOnly) || to <= from || !file.seek(from * 4))
        return {};
    const QByteArray bytes = file.read((to - from) * 4);
    std::vector<std::int16_t> out(static_cast<std::size_t>(bytes.size() / 2));
    std::memcpy(out.data(), bytes.constData(), out.size() * 2);
    return out;
}

int SoundDiskTest::peak(qint64 from, qint64 to) const
{
    int loudest = 0;
    // Widened to int before abs, since the magnitude of -32768 does not fit in 16 bits.
    for (std::int16_t s : samples(from, to))
        loudest = std::max(loudest, std::abs(int(s)));
    return loudest;
}

// Counts a frame once if either channel is heard. The threshold is half of kLoud, so that fewer
// frames around a tone's zero crossings are lost from the measured length.
qint64 SoundDiskTest::heardFrames(qint64 from, qint64 to) const
{
    const std::vector<std::int16_t> s = samples(from, to);
    qint64 count = 0;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
        count += std::abs(int(s[i])) > 500 || std::abs(int(s[i + 1])) > 500;
    return count;
}

// Returns a position in the whole file, or -1 when nothing is loud enough. The index runs over
// interleaved samples, so it is halved: index 7 is the right channel of frame from + 3.
qint64 SoundDiskTest::firstHeard(qint64 from, qint64 to) const
{
    const std::vector<std::int16_t> s = samples(from, to);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (std::abs(int(s[i])) > kLoud)
            return from + static_cast<qint64>(i / 2);
    }
    return -1;
}

qint64 SoundDiskTest::lastHeard(qint64 from, qint64 to) const
{
    const std::vector<std::int16_t> s = samples(from, to);
    // The index is unsigned, so it runs one ahead of the sample examined and the loop can end at 0
    // without wrapping round.
    for (std::size_t i = s.size(); i > 0; --i) {
        if (std::abs(int(s[i - 1])) > kLoud)
            return from + static_cast<qint64>((i - 1) / 2);
    }
    return -1;
}

QString SoundDiskTest::status()
{
    QString reply;
    m_device->send(QStringLiteral("status Midi mode"), &reply, 16);
    return reply;
}

void SoundDiskTest::musicStopsAndContinues()
{
    const qint64 start = rendered();
    QCOMPARE(m_device->send(openOrgan()), int(kCommandOk));
    QCOMPARE(m_device->send(QStringLiteral("play Midi")), int(kCommandOk));
    QTRY_VERIFY_WITH_TIMEOUT(peak(start, rendered()) > kLoud, 3000);
    // Timed from the first audible frame rather than from the command, so the delay before sound
    // starts does not count as part of the piece.
    const qint64 heard = firstHeard(start, rendered());
    QTRY_VERIFY_WITH_TIMEOUT(rendered() > heard + frames(kPieceSeconds / 2), 5000);  // half the piece

    QCOMPARE(m_device->send(QStringLiteral("stop Midi")), int(kCommandOk));
    const qint64 stopped = rendered();
    // A full second is rendered after the stop; less the first quarter allowed for buffered sound,
    // about 0.75 s remains to be checked for silence.
    QTRY_VERIFY_WITH_TIMEOUT(rendered() > stopped + frames(1.0), 5000);
    // What the device had buffered before the stop may still follow it.
    const qint64 quietFrom = stopped + frames(0.25);
    QCOMPARE(peak(quietFrom, rendered()), 0);
    const qint64 firstPart = lastHeard(start, quietFrom) - heard;

    QCOMPARE(m_device->send(QStringLiteral("play Midi")), int(kCommandOk));
    const qint64 resumed = rendered();
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("stopped"), 20000);  // the end of the piece
    const qint64 end = rendered();
    QTRY_VERIFY_WITH_TIMEOUT(rendered() > end + frames(0.3), 3000);
    // Stopped halfway, each part lasts about 1 s. The bounds are 3.0 s for the sum and 1.6 s for
    // the second part; a restart would make the second part about 2 s and fail.
    const qint64 secondPart = lastHeard(resumed, rendered()) - firstHeard(resumed, rendered());
    // The rest of the piece (with a short release), not the whole piece again.
    QVERIFY2(firstPart + secondPart < frames(kPieceSeconds + 1.0) && secondPart < frames(kPieceSeconds * 0.8),
             qPrintable(
                 QStringLiteral("%1 s then %2 s").arg(double(firstPart) / kRateHz).arg(double(secondPart) / kRateHz)));
    QCOMPARE(m_device->send(QStringLiteral("close Midi")), int(kCommandOk));
}

void SoundDiskTest::musicClosedWhileStoppedPlaysWhenReopened()
{
    const QString open = openOrgan();
    qint64 start = rendered();
    QCOMPARE(m_device->send(open), int(kCommandOk));
    QCOMPARE(m_device->send(QStringLiteral("play Midi")), int(kCommandOk));
    QTRY_VERIFY_WITH_TIMEOUT(rendered() > start + frames(kPieceSeconds / 2), 5000);
    QCOMPARE(m_device->send(QStringLiteral("stop Midi")), int(kCommandOk));
    // Closed without playing on, so a position kept from the stop would show after the reopening
    // as a shortened piece.
    QCOMPARE(m_device->send(QStringLiteral("close Midi")), int(kCommandOk));

    QCOMPARE(m_device->send(open), int(kCommandOk));
    start = rendered();
    QCOMPARE(m_device->send(QStringLiteral("play Midi")), int(kCommandOk));
    QTRY_VERIFY_WITH_TIMEOUT(peak(start, rendered()) > kLoud, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("stopped"), 20000);
    const qint64 end = rendered();
    QTRY_VERIFY_WITH_TIMEOUT(rendered() > end + frames(0.3), 3000);
    // The whole piece from its beginning.
    const qint64 heard = lastHeard(start, rendered()) - firstHeard(start, rendered());
    // The bound is 1.8 s. A piece resumed from the halfway stop would sound for only about 1 s.
    QVERIFY2(heard > frames(kPieceSeconds * 0.9), qPrintable(QString::number(double(heard) / kRateHz)));
    QCOMPARE(m_device->send(QStringLiteral("close Midi")), int(kCommandOk));
}

void SoundDiskTest::missingWavePlaysNothing()
{
    const qint64 start = rendered() + frames(0.25);  // after what the music left buffered
    QElapsedTimer timer;
    timer.start();
    // The folder does not exist yet either; a later test makes it. Waiting is asked for so that a
    // wait for a sound that never started would show in the elapsed time.
    QVERIFY(!m_player->playWave(m_dir.filePath(QStringLiteral("hito/nothing.WAV")), sound::WaveWait::UntilEnd));
    // Not the player's wait limit waited out.
    QVERIFY2(timer.elapsed() < CommandSoundPlayer::kWaveWaitLimit.count() / 2,
             qPrintable(QString::number(timer.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(rendered() > start + frames(0.5), 3000);
    QCOMPARE(peak(start, rendered()), 0);
}

void SoundDiskTest::waveWithWaitReturnsAfterItsEnd()
{
    constexpr double kSeconds = 0.6;
    QDir(m_dir.path()).mkdir(QStringLiteral("hito"));
    QVERIFY(writeWave(m_dir.filePath(QStringLiteral("hito/Goal.wav")), tone(kSeconds, 22050), 22050));

    const qint64 start = rendered();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(m_player->playWave(m_dir.filePath(QStringLiteral("hito/Goal.wav")), sound::WaveWait::UntilEnd));
    QVERIFY2(timer.elapsed() >= kSeconds * 1000, qPrintable(QString::number(timer.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(rendered() > start + frames(kSeconds + 0.5), 3000);
    const qint64 heard = heardFrames(start, rendered());
    // Between 0.54 and 0.66 s must be heard: a wave played twice would give about 1.2 s, and one
    // cut short would fall below. The count is in output frames, whatever the wave's own rate.
    QVERIFY2(heard > frames(kSeconds * 0.9) && heard < frames(kSeconds * 1.1),
             qPrintable(QString::number(double(heard) / kRateHz)));
}

void SoundDiskTest::waveWithoutWaitReturnsAtOnce()
{
    constexpr double kSeconds = 1.5;
    QVERIFY(writeWave(m_dir.filePath(QStringLiteral("long.wav")), tone(kSeconds, 44100), 44100));
    const qint64 start = rendered();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(m_player->playWave(m_dir.filePath(QStringLiteral("long.wav")), sound::WaveWait::No));
    // A call that waited would return after the wave's end.
    QVERIFY2(timer.elapsed() < kSeconds * 1000, qPrintable(QString::number(timer.elapsed())));
    // At least 1.35 s must still be heard, so returning early did not cut the wave off.
    QTRY_VERIFY_WITH_TIMEOUT(heardFrames(start, rendered()) > frames(kSeconds * 0.9), 5000);
}

void SoundDiskTest::pcmIsRenderedAtItsLengthAndHalts()
{
    AudioDevice& device = AudioDevice::instance();
    // The test before ends once 90 % of its wave has been heard, so its tail may still sound.
    // Waiting for 0.2 s of silence keeps that tail out of the count below.
    QTRY_VERIFY_WITH_TIMEOUT(peak(rendered() - frames(0.2), rendered()) == 0, 5000);

    constexpr double kSeconds = 0.5;
    qint64 start = rendered();
    // 8000 samples at 16000 Hz should fill 22050 output frames. Played without conversion they
    // would last only about 0.18 s, under the 0.45 s bound.
    const int channel = device.playPcm(tone(kSeconds, 16000), 16000);
    QVERIFY(channel >= 0);
    QVERIFY(device.isPlaying(channel));
    QTRY_VERIFY_WITH_TIMEOUT(!device.isPlaying(channel), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(rendered() > start + frames(kSeconds + 0.5), 3000);
    const qint64 heard = heardFrames(start, rendered());
    QVERIFY2(heard > frames(kSeconds * 0.9) && heard < frames(kSeconds * 1.1),
             qPrintable(QString::number(double(heard) / kRateHz)));

    // Long enough that the tone would still be sounding in the window checked after the halt, even
    // if the wait for its first sound took its full 3 s.
    const int longChannel = device.playPcm(tone(5.0, 16000), 16000);
    start = rendered();
    QTRY_VERIFY_WITH_TIMEOUT(peak(start, rendered()) > kLoud, 3000);
    device.halt(longChannel);
    QVERIFY(!device.isPlaying(longChannel));
    const qint64 halted = rendered() + frames(0.25);
    QTRY_VERIFY_WITH_TIMEOUT(rendered() > halted + frames(0.5), 3000);
    QCOMPARE(peak(halted, rendered()), 0);
}

QTEST_GUILESS_MAIN(SoundDiskTest)
#include "test_sounddisk.moc"
