#include "commandsoundplayer.h"

#include "app/filereport.h"
#include "app/frame.h"
#include "audiodevice.h"
#include "wavefile.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace sound {

namespace {
constexpr int kStatusReplyLength = 16;       // characters, terminator included
constexpr std::chrono::milliseconds kWaveWaitStep{5};
}  // namespace

CommandSoundPlayer::CommandSoundPlayer(CommandSender send, std::function<void(const QStringList&)> preload,
                                       std::chrono::milliseconds waveWaitLimit)
    : m_send(std::move(send)), m_preload(std::move(preload)), m_waveWaitLimit(waveWaitLimit)
{
}

void CommandSoundPlayer::midiCommand(const QString& command, const QString& file)
{
    const QString word = command.toLower();
    QString text;
    if (word == QLatin1String("open"))
        text = QStringLiteral("Open \"") + file + QStringLiteral("\" alias Midi");
    else if (word == QLatin1String("play"))
        text = QStringLiteral("Play Midi");
    else if (word == QLatin1String("stop"))
        text = QStringLiteral("Stop Midi");
    else if (word == QLatin1String("close"))
        text = QStringLiteral("Close Midi");
    else {
        app::showError(QCoreApplication::translate("sound", "未知の命令を実行しようとしました。"));
        return;
    }
    m_send(text, nullptr, 0);
}

bool CommandSoundPlayer::pollMusicStatus()
{
    QString reply;
    m_send(QStringLiteral("status Midi mode"), &reply, kStatusReplyLength);
    if (reply.left(7) != QLatin1String("stopped"))
        return false;
    midiCommand(QStringLiteral("stop"));
    midiCommand(QStringLiteral("close"));
    return true;
}

void CommandSoundPlayer::playWave(const QString& file, std::int16_t wait)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + m_waveWaitLimit;
    AudioDevice& device = AudioDevice::instance();
    if (!device.open())
        return;   // the device has said why
    QByteArray wave;
    QString problem = readWaveFile(file, &wave);
    const int channel = problem.isEmpty() ? device.playWave(wave, &problem) : -1;
    if (!problem.isEmpty())
        app::reportFileProblem(file, problem + QStringLiteral("; not played"));
    if (channel < 0 || wait == 0)
        return;
    // The finish holds the whole window until the fanfare is over, or for
    // the wait limit at most.
    while (device.isPlaying(channel)) {
        if (Clock::now() >= deadline) {
            device.halt(channel);
            return;
        }
        std::this_thread::sleep_for(kWaveWaitStep);
    }
    const auto heard = std::chrono::milliseconds(AudioDevice::kBufferMs);
    std::this_thread::sleep_for(std::min<Clock::duration>(heard, deadline - Clock::now()));
}

void CommandSoundPlayer::preload(const QStringList& musicFiles)
{
    if (m_preload)
        m_preload(musicFiles);
}

}  // namespace sound
