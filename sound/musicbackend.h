#pragma once
// What the command-string device needs from a music library: load a piece,
// start or continue it, halt it where it stands, and say whether it sounds.
// The device's rules are tested over a recording stand-in; the real one plays
// MIDI through SDL_mixer.

#include <QString>
#include <memory>

namespace sound {

class MusicPiece {
public:
    virtual ~MusicPiece() = default;  // releases the piece, silencing it

    // Starts the piece, or continues it from where stop() left it. After the
    // end of the piece, starts it again from the beginning.
    virtual void play() = 0;
    // Halts the piece and keeps its position.
    virtual void stop() = 0;
    // True while it sounds: false before play, after stop and after the end.
    virtual bool isPlaying() const = 0;
};

class MusicBackend {
public:
    virtual ~MusicBackend() = default;
    // The piece in the local file `path`, positioned at its start, or null
    // when it cannot be read or there is nothing to play it on.
    virtual std::unique_ptr<MusicPiece> load(const QString& path) = 0;
};

}  // namespace sound
