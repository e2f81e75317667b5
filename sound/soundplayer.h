#pragma once
// What the game windows ask of the sound side: the music commands, one tick
// of the music status poll, and wave playback. The windows hold a reference
// to this interface so that tests can count the calls.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace sound {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // "open", "play", "stop", "close", compared without regard to case. "open"
    // opens `file`, a local path, under the alias Midi; the other words leave
    // it unused. Any other word shows "未知の命令を実行しようとしました。" and
    // sends nothing. The game goes on after any failure; a music file that
    // cannot play is named once on standard error.
    virtual void midiCommand(const QString& command, const QString& file = {}) = 0;

    // One tick of the music status poll. Returns true when it saw the music
    // stopped, stopped and closed it, and so wants its timer stopped.
    virtual bool pollMusicStatus() = 0;

    // Plays a wave file; wait != 0 returns when the sound has ended (or is cut
    // off after a few seconds), wait == 0 returns at once. A missing or
    // implausible file plays nothing and is named once on standard error.
    virtual void playWave(const QString& file, std::int16_t wait) = 0;

    // Loads the synthesizer, its soundfont and the pieces `musicFiles` (local
    // paths) ahead of the first "play".
    virtual void preload(const QStringList& musicFiles) = 0;
};

// The process-wide player over the real audio device.
SoundPlayer& defaultSoundPlayer();

}  // namespace sound
