// bench_sound: how quickly music starts, heard through SDL's disk driver.
// Prints the time to open the audio device, to ready the synthesizer, to
// open "oto1.mid" the first time (loading the soundfont with it) and again
// after a close, and from "play" to the first sample that is not silent
// (median of several starts). Run on demand: bench_sound [starts].

#include "data/datafiles.h"
#include "sound/audiodevice.h"
#include "sound/commanddevice.h"
#include "sound/sdlmusicbackend.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kHeard = 100;  // a sample this far from zero is sound (about -50 dB)

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits until the rendered file holds a sound sample after byte `from`;
// returns false after 5 s.
bool waitForSound(const QString& path, qint64 from)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qint64 at = from & ~qint64(1);
    while (Clock::now() < deadline) {
        file.seek(at);
        const QByteArray bytes = file.read(1 << 20);
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            const auto sample
                = static_cast<std::int16_t>(static_cast<quint8>(bytes[i]) | static_cast<quint8>(bytes[i + 1]) << 8);
            if (std::abs(int(sample)) > kHeard)
                return true;
        }
        at += bytes.size() & ~qsizetype(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString music = dir.filePath(QStringLiteral("oto1.mid"));
    const QString rendered = dir.filePath(QStringLiteral("rendered.raw"));
    if (!dir.isValid() || !data::writeReelMusic(music))
        return 1;
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(rendered));

    auto start = Clock::now();
    if (!sound::AudioDevice::instance().open())
        return 1;
    std::printf("open the audio device:                %7.1f ms\n", millisecondsSince(start));

    auto backend = std::make_unique<sound::SdlMusicBackend>();
    sound::SdlMusicBackend& synthesizer = *backend;
    sound::CommandDevice device(std::move(backend));
    start = Clock::now();
    if (!synthesizer.prepare())
        return 1;
    std::printf("ready the synthesizer:                %7.1f ms\n", millisecondsSince(start));

    const QString open = QStringLiteral("open \"%1\" alias Midi").arg(music);
    std::vector<double> reopens;
    std::vector<double> plays;
    for (int i = 0; i < starts; ++i) {
        const qint64 before = QFileInfo(rendered).size();
        start = Clock::now();
        if (device.send(open) != 0)
            return 1;
        const double opened = millisecondsSince(start);
        if (i == 0)
            std::printf("first open of oto1.mid (and soundfont): %5.1f ms\n", opened);
        else
            reopens.push_back(opened);
        const auto play = Clock::now();
        device.send(QStringLiteral("play Midi"));
        if (!waitForSound(rendered, before)) {
            std::printf("no sound within 5 s\n");
            return 1;
        }
        plays.push_back(millisecondsSince(play));
        device.send(QStringLiteral("stop Midi"));
        device.send(QStringLiteral("close Midi"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the tail clear
    }
    std::sort(reopens.begin(), reopens.end());
    std::sort(plays.begin(), plays.end());
    if (!reopens.empty())
        std::printf("open again after close (median):      %7.1f ms\n", reopens[reopens.size() / 2]);
    std::printf("play to first sound (median of %d):    %7.1f ms  (best %.1f, worst %.1f)\n", starts,
                plays[plays.size() / 2], plays.front(), plays.back());
    return 0;
}
