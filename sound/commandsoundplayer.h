#pragma once
// The sound player over a command-string music device and the audio device:
// each music command becomes the string the device takes ("Play Midi"), the
// piece open under the alias Midi.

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

    bool music(MusicCommand command, const QString& file = {}) override;
    bool pollMusicStatus() override;
    bool playWave(const QString& file, WaveWait wait) override;
    void preload(const QStringList& musicFiles) override;

private:
    CommandSender m_send;
    std::function<void(const QStringList&)> m_preload;
    std::chrono::milliseconds m_waveWaitLimit;
};

}  // namespace sound
