#pragma once
// What the game windows ask of the sound side: the music commands, one tick
// of the music status poll, and wave playback. The windows hold a reference
// to this interface so that tests can count the calls. Nothing here shows a
// window: a failure is returned, and the caller decides (the game goes on).

#include <QString>
#include <QStringList>

namespace sound {

// The music's commands, on the one piece open at a time.
enum class MusicCommand {
    Open,   // opens the piece `file` names
    Play,   // from where it stands
    Stop,   // keeps it open
    Close,  // stops it and lets it go
};

// Whether the finish waits for its sound.
enum class WaveWait {
    No,        // returns at once
    UntilEnd,  // returns when the sound has ended, or is cut off after a few seconds
};

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Carries out `command`; `file`, a local path, is used by Open alone.
    // Returns false when the music device refused it (a music file that
    // cannot play is also named once on standard error) or `command` is
    // none of MusicCommand's values.
    virtual bool music(MusicCommand command, const QString& file = {}) = 0;

    // One tick of the music status poll. Returns true when it saw the music
    // stopped, stopped and closed it, and so wants its timer stopped.
    virtual bool pollMusicStatus() = 0;

    // Plays a wave file. Returns false when it plays nothing: a missing or
    // implausible file, which is also named once on standard error, or no
    // audio device.
    virtual bool playWave(const QString& file, WaveWait wait) = 0;

    // Loads the synthesizer, its soundfont and the pieces `musicFiles` (local
    // paths) ahead of the first Play.
    virtual void preload(const QStringList& musicFiles) = 0;
};

// The process-wide player over the real audio device.
SoundPlayer& defaultSoundPlayer();

}  // namespace sound
