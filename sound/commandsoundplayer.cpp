#include "commandsoundplayer.h"

#include "app/datapath.h"
#include "app/frame.h"
#include "app/module1.h"
#include "audiodevice.h"

#include <chrono>
#include <thread>

namespace sound {

namespace {
constexpr int kStatusReplyLength = 16;       // characters, terminator included
constexpr std::chrono::milliseconds kWaveWaitStep{5};
}  // namespace

CommandSoundPlayer::CommandSoundPlayer(CommandSender send, std::function<void()> preload)
    : m_send(std::move(send)), m_preload(std::move(preload))
{
}

void CommandSoundPlayer::midiCommand(const QString& command)
{
    const QString word = command.toLower();
    QString text;
    if (word == QLatin1String("open"))
        text = QStringLiteral("Open \"") + Module1::midiFile + QStringLiteral("\" alias Midi");
    else if (word == QLatin1String("play"))
        text = QStringLiteral("Play Midi");
    else if (word == QLatin1String("stop"))
        text = QStringLiteral("Stop Midi");
    else if (word == QLatin1String("close"))
        text = QStringLiteral("Close Midi");
    else {
        app::showError(QStringLiteral("未知の命令を実行しようとしました。"));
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
    AudioDevice& device = AudioDevice::instance();
    const int channel = device.playFile(app::resolveDataPath(file).toUtf8().toStdString());
    if (channel < 0 || wait == 0)
        return;
    // The finish holds the whole window until the fanfare is over.
    while (device.isPlaying(channel))
        std::this_thread::sleep_for(kWaveWaitStep);
    std::this_thread::sleep_for(std::chrono::milliseconds(AudioDevice::kBufferMs));
}

void CommandSoundPlayer::preload()
{
    if (m_preload)
        m_preload();
}

}  // namespace sound
