#pragma once
// The sound player over a command-string music device and the audio device.

#include "soundplayer.h"

#include <chrono>
#include <functional>

namespace sound {

// Hands one command string to the music device; answers its result code and
// fills `reply` (at most `replyLength` characters with the terminator).
using CommandSender = std::function<int(const QString& command, QString* reply, int replyLength)>;

class CommandSoundPlayer : public SoundPlayer {
public:
    // The longest a waiting playWave() holds its caller, the window; a longer
    // sound is cut off there.
    static constexpr std::chrono::milliseconds kWaveWaitLimit{6000};

    CommandSoundPlayer(CommandSender send, std::function<void(const QStringList& musicFiles)> preload,
                       std::chrono::milliseconds waveWaitLimit = kWaveWaitLimit);

    void midiCommand(const QString& command, const QString& file = {}) override;
    bool pollMusicStatus() override;
    void playWave(const QString& file, std::int16_t wait) override;
    void preload(const QStringList& musicFiles) override;

private:
    CommandSender m_send;
    std::function<void(const QStringList&)> m_preload;
    std::chrono::milliseconds m_waveWaitLimit;
};

}  // namespace sound
