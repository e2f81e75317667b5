// The game's own sound files as the maker writes them: "oto1.mid" and
// "oto2.mid" are well-formed Standard MIDI Files of several tracks (melody,
// bass, drums on channel 10) lasting at least 30 s, which the synthesizer
// loads; "goal.WAV" is 16-bit PCM with a correct RIFF header, 1.5 to 3 s
// long, loud but not clipped.

#include "data/datafiles.h"
#include "sound/sdlmusicbackend.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <map>

namespace {

// Reads up to four bytes, highest first, as MIDI stores numbers: 01 E0 gives 480. The caller keeps
// the range inside the array. The cast to quint8 stops bytes from 0x80 up being sign-extended into
// the higher bits.
quint32 bigEndian(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | static_cast<quint8>(b[at + i]);
    return value;
}

// The RIFF counterpart: it walks from the last byte back to the first, so 22 56 gives 0x5622, or
// 22050.
quint32 littleEndian(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<quint8>(b[at + i]);
    return value;
}

// The other fields count only while `error` is empty; a failure returns a new summary without the
// figures gathered so far.
struct MidiSummary {
    QString error;
    int tracks = 0;
    double seconds = 0;
    QSet<int> noteChannels;  // 0-based
    QSet<int> programChannels;
};

MidiSummary failure(const QString& error)
{
    MidiSummary s;
    s.error = error;
    return s;
}

// Reads every event of every track (running status included) and times the
// piece through its tempo map.
MidiSummary summarise(const QByteArray& b)
{
    MidiSummary s;
    if (!b.startsWith("MThd") || bigEndian(b, 4, 4) != 6)
        return failure(QStringLiteral("no MThd header"));
    const int format = static_cast<int>(bigEndian(b, 8, 2));
    const int declared = static_cast<int>(bigEndian(b, 10, 2));
    const int division = static_cast<int>(bigEndian(b, 12, 2));
    // Format 2 holds independent sequences with no common timeline. A division with its top bit
    // set counts SMPTE frames instead of ticks a quarter note, which the timing below depends on.
    if (format > 1 || division <= 0 || division >= 0x8000)
        return failure(QStringLiteral("format %1, division %2").arg(format).arg(division));
    // Until a tempo event says otherwise, MIDI plays at 120 quarter notes a minute, which is
    // 500000 microseconds each. The map is shared by the tracks, as a tempo in one governs them
    // all.
    std::map<quint32, quint32> tempo{{0, 500000}};  // tick -> microseconds a quarter
    quint32 lastTick = 0;
    qsizetype at = 14;
    while (at < b.size()) {
        if (at + 8 > b.size() || b.mid(at, 4) != "MTrk")
            return failure(QStringLiteral("bad chunk at %1").arg(at));
        const qsizetype end = at + 8 + bigEndian(b, at + 4, 4);
        if (end > b.size())
            return failure(QStringLiteral("track %1 runs past the end").arg(s.tracks));
        ++s.tracks;
        qsizetype p = at + 8;
        // Ticks and running status start afresh in each track, since tracks play side by side.
        quint32 tick = 0;
        quint8 status = 0;
        bool ended = false;
        // Delta times and lengths carry seven bits a byte, with the top bit set on each byte but
        // the last: 83 60 in hex is 3 * 128 + 96 = 480. Reading moves `p` past the number.
        auto varLength = [&] {
            quint32 v = 0;
            quint8 c;
            do {
                c = static_cast<quint8>(b[p++]);
                v = v << 7 | (c & 0x7F);
            } while ((c & 0x80) && p < end);
            return v;
        };
        while (p < end && !ended) {
            tick += varLength();
            // A byte under 0x80 here is already data: the event reuses the previous status, and
            // `p` stays put so that the byte is read as data below.
            if (static_cast<quint8>(b[p]) & 0x80)
                status = static_cast<quint8>(b[p++]);
            if (status == 0xFF) {
                const quint8 type = static_cast<quint8>(b[p++]);
                const quint32 length = varLength();
                if (type == 0x51)
                    tempo[tick] = bigEndian(b, p, 3);
                ended = type == 0x2F;
                p += length;
            } else if (status == 0xF0 || status == 0xF7) {
                p += varLength();
            } else {
                const int kind = status & 0xF0;
                const int channel = status & 0x0F;
                // A note-on with velocity 0 is a note-off by convention, so it does not show that
                // the channel sounds.
                if (kind == 0x90 && b[p + 1] != 0)
                    s.noteChannels << channel;
                if (kind == 0xC0)
                    s.programChannels << channel;
                // Program change and channel pressure carry one data byte, the other channel
                // messages two. A wrong step here would put the rest of the track out of line.
                p += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            }
        }
        // The end event must fall exactly on the chunk's declared end, which catches both a wrong
        // length and bytes left after the event.
        if (!ended || p != end)
            return failure(QStringLiteral("track %1 does not end with its end-of-track event").arg(s.tracks));
        lastTick = std::max(lastTick, tick);
        at = end;
    }
    if (s.tracks != declared)
        return failure(QStringLiteral("%1 tracks declared, %2 found").arg(declared).arg(s.tracks));
    // Each tempo lasts until the next change or the last tick of the longest track. With 480 ticks
    // a quarter and 1920 ticks in all, 500000 gives 2 s; a change to 1000000 at tick 960 makes it
    // 1 + 2 = 3 s.
    for (auto it = tempo.begin(); it != tempo.end() && it->first < lastTick; ++it) {
        const auto next = std::next(it);
        const quint32 until = next == tempo.end() ? lastTick : std::min(next->first, lastTick);
        s.seconds += double(until - it->first) / division * it->second / 1e6;
    }
    return s;
}

using Writer = bool (*)(const QString&);

}  // namespace

class SoundFilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void musicIsLongEnoughAndWellFormed_data();
    void musicIsLongEnoughAndWellFormed();
    void goalSoundIsAShortLoudWave();

private:
    QTemporaryDir m_dir;
};

void SoundFilesTest::initTestCase() { QVERIFY(m_dir.isValid()); }

void SoundFilesTest::musicIsLongEnoughAndWellFormed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Writer>("writer");

    // QFETCH needs the very type the column was declared with, hence the explicit Writer around
    // the function's address.
    QTest::newRow("reels") << "oto1.mid" << Writer(&data::writeReelMusic);
    QTest::newRow("race") << "oto2.mid" << Writer(&data::writeRaceMusic);
}

void SoundFilesTest::musicIsLongEnoughAndWellFormed()
{
    QFETCH(QString, name);
    QFETCH(Writer, writer);
    const QString path = m_dir.filePath(name);
    QVERIFY(writer(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));

    const MidiSummary summary = summarise(file.readAll());
    QVERIFY2(summary.error.isEmpty(), qPrintable(summary.error));
    QVERIFY(summary.tracks >= 4);
    QVERIFY2(summary.seconds >= 30.0, qPrintable(QString::number(summary.seconds)));
    QVERIFY(summary.seconds <= 90.0);
    QVERIFY(summary.noteChannels.contains(9));  // drums
    QVERIFY(summary.noteChannels.size() >= 4);
    // A channel with notes but no program change would be left to the synthesizer's default
    // instrument. Channel 9 is exempt because General MIDI keeps it for percussion.
    for (int channel : summary.noteChannels) {
        if (channel != 9)
            QVERIFY2(summary.programChannels.contains(channel), "every instrument is chosen");
    }

    // The parser above checks the structure; this checks that the library used for playback
    // accepts the same file.
    sound::SdlMusicBackend synthesizer;
    QVERIFY(synthesizer.load(path) != nullptr);
}

void SoundFilesTest::goalSoundIsAShortLoudWave()
{
    const QString path = m_dir.filePath(QStringLiteral("goal.WAV"));
    QVERIFY(data::writeGoalSound(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray b = file.readAll();

    // More than the bare header, so the fixed offsets read below exist and there is at least some
    // sound data to measure.
    QVERIFY(b.size() > 44);
    QCOMPARE(b.left(4), QByteArray("RIFF"));
    QCOMPARE(littleEndian(b, 4, 4), quint32(b.size() - 8));
    QCOMPARE(b.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(littleEndian(b, 16, 4), 16u);  // PCM format chunk
    QCOMPARE(littleEndian(b, 20, 2), 1u);   // PCM
    const quint32 channels = littleEndian(b, 22, 2);
    const quint32 rate = littleEndian(b, 24, 4);
    QVERIFY(channels == 1 || channels == 2);
    QVERIFY(rate >= 22050);
    QCOMPARE(littleEndian(b, 34, 2), 16u);  // bits
    QCOMPARE(littleEndian(b, 32, 2), channels * 2);
    QCOMPARE(littleEndian(b, 28, 4), rate * channels * 2);
    QCOMPARE(b.mid(36, 4), QByteArray("data"));
    const quint32 dataBytes = littleEndian(b, 40, 4);
    // The data must reach exactly to the end of the file, so no other chunk may follow it.
    QCOMPARE(dataBytes, quint32(b.size() - 44));

    const double seconds = double(dataBytes) / (rate * channels * 2);
    QVERIFY2(seconds >= 1.5 && seconds <= 3.0, qPrintable(QString::number(seconds)));
    int peak = 0;
    double sumSquares = 0;
    // Counts the samples of both channels together, since peak and loudness are taken over them
    // all.
    const int samples = static_cast<int>(dataBytes / 2);
    for (int i = 0; i < samples; ++i) {
        // The cast to qint16 restores the sign: 0xFFFF is -1, not 65535.
        const int v = static_cast<qint16>(littleEndian(b, 44 + 2 * i, 2));
        peak = std::max(peak, std::abs(v));
        sumSquares += double(v) * v;
    }
    // A peak at either end of the 16-bit range, 32767 or -32768, fails as clipped.
    QVERIFY2(peak > 16000 && peak < 32767, qPrintable(QString::number(peak)));
    // The root mean square tells a sustained sound from a single click, which could reach the peak
    // while the rest is nearly silent.
    QVERIFY(std::sqrt(sumSquares / samples) > 2000);
}

QTEST_GUILESS_MAIN(SoundFilesTest)
#include "test_soundfiles.moc"
