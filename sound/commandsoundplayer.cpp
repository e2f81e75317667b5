/*
 * Turns music requests into command strings for the device behind m_send, and plays waves directly
 * on the audio device. The state of the music lives in that device: after Open and Play, the
 * caller polls until the piece has stopped, and the poll then closes it. Waves are independent of
 * this and can block the calling thread.
 */
#include "commandsoundplayer.h"

#include "app/filereport.h"
#include "audiodevice.h"
#include "wavefile.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace sound {

namespace {
constexpr int kStatusReplyLength = 16;  // characters, terminator included
constexpr std::chrono::milliseconds kWaveWaitStep{5};
}  // namespace

CommandSoundPlayer::CommandSoundPlayer(CommandSender send, std::function<void(const QStringList&)> preload,
                                       std::chrono::milliseconds waveWaitLimit)
    : m_send(std::move(send)), m_preload(std::move(preload)), m_waveWaitLimit(waveWaitLimit)
{
}

bool CommandSoundPlayer::music(MusicCommand command, const QString& file)
{
    QString text;
    switch (command) {
    // The quotes keep a path with spaces in one token.
    case MusicCommand::Open: text = QStringLiteral("Open \"") + file + QStringLiteral("\" alias Midi"); break;
    case MusicCommand::Play: text = QStringLiteral("Play Midi"); break;
    case MusicCommand::Stop: text = QStringLiteral("Stop Midi"); break;
    case MusicCommand::Close: text = QStringLiteral("Close Midi"); break;
    }
    if (text.isEmpty())
        return false;  // a value cast into the enum
    return m_send(text, nullptr, 0) == 0;
}

bool CommandSoundPlayer::pollMusicStatus()
{
    QString reply;
    // The result code can be ignored: a failed command leaves the reply empty, which counts as not
    // stopped.
    m_send(QStringLiteral("status Midi mode"), &reply, kStatusReplyLength);
    if (reply.left(7) != QLatin1String("stopped"))
        return false;
    // Close frees the alias, without which the next Open would be refused. A piece opened but not
    // yet played also reads "stopped", so a poll before Play closes it.
    music(MusicCommand::Stop);
    music(MusicCommand::Close);
    return true;
}

bool CommandSoundPlayer::playWave(const QString& file, WaveWait wait)
{
    using Clock = std::chrono::steady_clock;
    // Set before the device opens and the file is read, so that time counts against the limit too.
    const Clock::time_point deadline = Clock::now() + m_waveWaitLimit;
    AudioDevice& device = AudioDevice::instance();
    if (!device.open())
        return false;  // the device has said why on standard error
    QByteArray wave;
    QString problem = readWaveFile(file, &wave);
    // Both steps report through `problem`, so one message below serves either.
    const int channel = problem.isEmpty() ? device.playWave(wave, &problem) : -1;
    if (!problem.isEmpty())
        app::reportFileProblem(file, problem + QCoreApplication::translate("sound", "（鳴らしません）"));
    if (channel < 0)
        return false;
    if (wait == WaveWait::No)
        return true;
    // The finish holds the whole window until the fanfare is over, or for
    // the wait limit at most.
    while (device.isPlaying(channel)) {
        if (Clock::now() >= deadline) {
            device.halt(channel);
            return true;
        }
        std::this_thread::sleep_for(kWaveWaitStep);
    }
    // Allows one more buffer length after the channel ends, within the limit: an end at 5990 of
    // 6000 ms leaves at most 10. A negative remainder does not sleep.
    const auto heard = std::chrono::milliseconds(AudioDevice::kBufferMs);
    std::this_thread::sleep_for(std::min<Clock::duration>(heard, deadline - Clock::now()));
    return true;
}

void CommandSoundPlayer::preload(const QStringList& musicFiles)
{
    // Calling an empty std::function would throw.
    if (m_preload)
        m_preload(musicFiles);
}

}  // namespace sound
