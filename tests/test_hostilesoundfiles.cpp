// Whatever stands in the data folder in place of a sound, the game's sound
// calls return in bounded time and memory, name the file and the reason once
// on standard error, play nothing, and leave the next sound to play as usual:
// a wave whose header is not a plausible short sound (1 Hz, 64 channels, a
// declared length far beyond the file, 500 MB) is refused before it is
// decoded; a plausible wave longer than the limit holds the finish no longer
// than the player's wait limit; music that is a named pipe, a link
// to /dev/zero, empty, random bytes or 1 GB opens nothing. A pipe loading in
// the background leaves the window thread free. A missing music or wave file
// is named on standard error once, however often the game asks for it.

#include "app/filereport.h"
#include "data/datafiles.h"
#include "sound/commanddevice.h"
#include "sound/commandsoundplayer.h"
#include "sound/sdlmusicbackend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace sound;

namespace {

constexpr qint64 kMaxGrowthKb = 100 * 1024;  // memory a refused file may cost, at most
constexpr qint64 kMegabyte = 1024 * 1024;
// The player's wait limit here, shorter than the game's so as not to wait it
// out. The bounds of the calls tell a call that waits the limit from one that
// plays a long wave out (50 s) or waits on a pipe for good, and are wide
// enough that no busy machine stretches the limit, or a refusal, past them.
constexpr std::chrono::milliseconds kWaveWaitLimit{1000};
constexpr int kLongWaveSeconds = 50;
constexpr qint64 kWaitingWaveBoundMs = kLongWaveSeconds * 1000 / 5;
constexpr qint64 kOtherCallBoundMs = kWaitingWaveBoundMs;

qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// Lowers the peak (VmHWM) to what the process holds now.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QByteArray littleEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>(value >> (8 * i)));
    return out;
}

// A PCM RIFF WAVE header declaring `dataBytes` of samples, then `samples`.
QByteArray wave(quint32 rateHz, quint32 channels, quint32 bits, quint32 dataBytes, const QByteArray& samples)
{
    const quint32 frameBytes = channels * bits / 8;
    return "RIFF" + littleEndian(36 + dataBytes, 4) + "WAVEfmt " + littleEndian(16, 4) + littleEndian(1, 2)
        + littleEndian(channels, 2) + littleEndian(rateHz, 4) + littleEndian(rateHz * frameBytes, 4)
        + littleEndian(frameBytes, 2) + littleEndian(bits, 2) + "data" + littleEndian(dataBytes, 4) + samples;
}

QByteArray wave(quint32 rateHz, quint32 channels, quint32 bits, const QByteArray& samples)
{
    return wave(rateHz, channels, bits, static_cast<quint32>(samples.size()), samples);
}

bool writeFile(const QString& path, const QByteArray& bytes, qint64 sparseSize = 0)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && (sparseSize == 0 || file.resize(sparseSize));
}

using Maker = bool (*)(const QString& path);
enum class Kind { Music, Wave };

constexpr qint64 kBeepMs = 300;

struct Report {
    QString path;
    QString problem;
};

// Standard error goes to the file at `path` for the life of the object.
class StandardErrorCapture {
public:
    explicit StandardErrorCapture(const QString& path)
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StandardErrorCapture()
    {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }

private:
    int m_saved = -1;
};

}  // namespace

Q_DECLARE_METATYPE(Kind)

class HostileSoundFilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void hostileFileIsRefusedInBoundedTimeAndMemory_data();
    void hostileFileIsRefusedInBoundedTimeAndMemory();
    void pipeLoadingInTheBackgroundLeavesTheWindowFree();
    void missingFilesAreNamedOncePerRun();

private:
    QList<Report> reportsSince(qsizetype from);
    QString status();
    // A tune and a short beep that play as usual.
    QString tune() const { return m_dir.filePath(QStringLiteral("hito/tune.mid")); }
    QString beep() const { return m_dir.filePath(QStringLiteral("hito/beep.wav")); }

    QTemporaryDir m_dir;
    std::unique_ptr<CommandDevice> m_device;
    std::unique_ptr<CommandSoundPlayer> m_player;
    std::mutex m_reportsMutex;  // the background loader reports too
    QList<Report> m_reports;
};

void HostileSoundFilesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("hito")));
    QVERIFY(data::writeReelMusic(tune()));
    const QByteArray loud(22050 * kBeepMs / 1000 * 2, '\x40');  // 16-bit mono
    QVERIFY(writeFile(beep(), wave(22050, 1, 16, loud)));

    m_device = std::make_unique<CommandDevice>(std::make_unique<SdlMusicBackend>());
    m_player = std::make_unique<CommandSoundPlayer>(
        [this](const QString& command, QString* reply, int length) { return m_device->send(command, reply, length); },
        [](const QStringList&) {}, kWaveWaitLimit);
}

void HostileSoundFilesTest::init()
{
    app::setFileProblemHandler([this](const QString& path, const QString& problem) {
        std::lock_guard lock(m_reportsMutex);
        m_reports << Report{path, problem};
    });
}

void HostileSoundFilesTest::cleanup() { app::setFileProblemHandler({}); }

QList<Report> HostileSoundFilesTest::reportsSince(qsizetype from)
{
    std::lock_guard lock(m_reportsMutex);
    return m_reports.mid(from);
}

QString HostileSoundFilesTest::status()
{
    QString reply;
    m_device->send(QStringLiteral("status Midi mode"), &reply, 16);
    return reply;
}

void HostileSoundFilesTest::hostileFileIsRefusedInBoundedTimeAndMemory_data()
{
    QTest::addColumn<QString>("name");  // in hito/
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Maker>("maker");
    QTest::addColumn<QString>("reason");  // in the one report; empty: played, nothing reported

    QTest::newRow("wave at 1 Hz") << "rate1.wav" << Kind::Wave << Maker([](const QString& path) {
        return writeFile(path, wave(1, 1, 8, QByteArray(120, '\x80')));
    }) << "サンプリング周波数";
    QTest::newRow("wave at 1 Hz, 2000 samples") << "rate1long.wav" << Kind::Wave << Maker([](const QString& path) {
        return writeFile(path, wave(1, 1, 8, QByteArray(2000, '\x80')));
    }) << "サンプリング周波数";
    QTest::newRow("wave of 64 channels") << "channels.wav" << Kind::Wave << Maker([](const QString& path) {
        return writeFile(path, wave(44100, 64, 16, QByteArray(64 * 2 * 100, '\0')));
    }) << "チャンネル";
    QTest::newRow("wave declaring 100 MB") << "liar.wav" << Kind::Wave << Maker([](const QString& path) {
        return writeFile(path, wave(44100, 2, 16, 100 * kMegabyte, QByteArray(44100 * 4, '\0')));
    }) << "バイトとあり";
    QTest::newRow("wave of 10 minutes at 4 kHz") << "minutes.wav" << Kind::Wave << Maker([](const QString& path) {
        return writeFile(path, wave(4000, 1, 8, QByteArray(4000 * 600, '\x90')));
    }) << "秒とあり";
    QTest::newRow("wave of 500 MB") << "big.wav" << Kind::Wave << Maker([](const QString& path) {
        return writeFile(path, wave(44100, 2, 16, 500 * kMegabyte - 44, {}), 500 * kMegabyte);
    }) << "より大きい";
    QTest::newRow("wave as a pipe") << "pipe.wav" << Kind::Wave << Maker([](const QString& path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }) << "パイプ";
    QTest::newRow("plausible wave of 50 s") << "long.wav" << Kind::Wave << Maker([](const QString& path) {
        return writeFile(path, wave(8000, 1, 8, QByteArray(8000 * kLongWaveSeconds, '\x90')));
    }) << "";

    QTest::newRow("music as a pipe") << "pipe.mid" << Kind::Music << Maker([](const QString& path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }) << "パイプ";
    QTest::newRow("music linked to /dev/zero")
        << "zero.mid" << Kind::Music
        << Maker([](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }) << "デバイス";
    QTest::newRow("empty music") << "empty.mid" << Kind::Music
                                 << Maker([](const QString& path) { return writeFile(path, {}); }) << "MIDI";
    QTest::newRow("random bytes as music") << "random.mid" << Kind::Music << Maker([](const QString& path) {
        QRandomGenerator random(20240607);
        QByteArray bytes(64 * 1024, '\0');
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        return writeFile(path, bytes);
    }) << "MIDI";
    QTest::newRow("music of 1 GB") << "big.mid" << Kind::Music << Maker([](const QString& path) {
        return writeFile(path, QByteArray("MThd\0\0\0\6\0\1\0\1\1\xE0MTrk\x3F\xFF\xFF\xF0", 22), 1024 * kMegabyte);
    }) << "より大きい";
}

void HostileSoundFilesTest::hostileFileIsRefusedInBoundedTimeAndMemory()
{
    QFETCH(QString, name);
    QFETCH(Kind, kind);
    QFETCH(Maker, maker);
    QFETCH(QString, reason);
    const QString file = m_dir.filePath(QStringLiteral("hito/") + name);
    QVERIFY(maker(file));
    const qsizetype reportsBefore = reportsSince(0).size();

    // The finish's call, or a reel start's.
    auto call = [&] {
        if (kind == Kind::Wave) {
            m_player->playWave(file, sound::WaveWait::UntilEnd);
            return;
        }
        m_player->music(sound::MusicCommand::Open, file);
        m_player->music(sound::MusicCommand::Play);
    };
    const qint64 boundMs = kind == Kind::Wave ? kWaitingWaveBoundMs : kOtherCallBoundMs;
    const int calls = reason.isEmpty() ? 1 : 2;  // the second may not report again
    for (int i = 0; i < calls; ++i) {
        const qint64 residentKb = statusKb("VmRSS");
        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        call();
        const qint64 elapsedMs = timer.elapsed();
        QVERIFY2(elapsedMs < boundMs, qPrintable(QStringLiteral("%1 ms").arg(elapsedMs)));
        const qint64 growthKb = statusKb("VmHWM") - residentKb;
        QVERIFY2(growthKb < kMaxGrowthKb, qPrintable(QStringLiteral("%1 MB more").arg(growthKb / 1024)));
        if (kind == Kind::Music)
            QCOMPARE(m_device->send(QStringLiteral("status Midi mode")), int(kCommandNotOpen));
    }

    const QList<Report> reports = reportsSince(reportsBefore);
    if (reason.isEmpty()) {
        QCOMPARE(reports.size(), 0);
    } else {
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].path, file);
        QVERIFY2(reports[0].problem.contains(reason, Qt::CaseInsensitive), qPrintable(reports[0].problem));
    }

    // The game's next sounds play as usual.
    QElapsedTimer timer;
    timer.start();
    m_player->playWave(beep(), sound::WaveWait::UntilEnd);
    QVERIFY2(timer.elapsed() >= kBeepMs, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    m_player->music(sound::MusicCommand::Open, tune());
    m_player->music(sound::MusicCommand::Play);
    QCOMPARE(status(), QStringLiteral("playing"));
    m_player->music(sound::MusicCommand::Stop);
    m_player->music(sound::MusicCommand::Close);
}

void HostileSoundFilesTest::pipeLoadingInTheBackgroundLeavesTheWindowFree()
{
    const QString pipe = m_dir.filePath(QStringLiteral("hito/background pipe.mid"));
    const QString zero = m_dir.filePath(QStringLiteral("hito/background zero.mid"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));

    QElapsedTimer timer;
    timer.start();
    {
        // As the picker window does: its two pieces load in the background
        // while the first reel start opens the first.
        SdlMusicBackend backend;
        backend.prepareInBackground({pipe, zero});
        QVERIFY(backend.load(pipe) == nullptr);
        QVERIFY(backend.load(tune()) != nullptr);
    }
    QVERIFY2(timer.elapsed() < kOtherCallBoundMs, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
}

void HostileSoundFilesTest::missingFilesAreNamedOncePerRun()
{
    QTemporaryDir otherFolder;
    QVERIFY(otherFolder.isValid());
    const QDir folder(otherFolder.path());
    QVERIFY(folder.mkdir(QStringLiteral("hito")));
    app::setFileProblemHandler({});
    const QString errors = m_dir.filePath(QStringLiteral("stderr.txt"));
    {
        StandardErrorCapture capture(errors);
        // Two rounds: three reel starts and stops, the race, the finish.
        for (int round = 0; round < 2; ++round) {
            for (int reel = 0; reel < 3; ++reel) {
                m_player->music(sound::MusicCommand::Open, folder.filePath(QStringLiteral("hito/oto1.mid")));
                m_player->music(sound::MusicCommand::Play);
                m_player->music(sound::MusicCommand::Stop);
            }
            m_player->music(sound::MusicCommand::Open, folder.filePath(QStringLiteral("hito/oto2.mid")));
            m_player->music(sound::MusicCommand::Play);
            m_player->playWave(folder.filePath(QStringLiteral("hito/goal.WAV")), sound::WaveWait::UntilEnd);
        }
    }

    QFile written(errors);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(written.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString missing = QString::fromLocal8Bit(std::strerror(ENOENT));  // in the user's language
    const QStringList expected{
        QStringLiteral("erabota: %1: %2（音楽なし）").arg(folder.filePath(QStringLiteral("hito/oto1.mid")), missing),
        QStringLiteral("erabota: %1: %2（音楽なし）").arg(folder.filePath(QStringLiteral("hito/oto2.mid")), missing),
        QStringLiteral("erabota: %1: %2（鳴らしません）")
            .arg(folder.filePath(QStringLiteral("hito/goal.WAV")), missing),
    };
    QCOMPARE(lines, expected);
}

QTEST_GUILESS_MAIN(HostileSoundFilesTest)
#include "test_hostilesoundfiles.moc"
