#pragma once
// Music over SDL_mixer's single music stream, MIDI rendered by its FluidSynth
// decoder with the pinned General MIDI soundfont. One instance per process:
// the stream is shared, so a piece started while another holds it takes the
// stream and the other goes back to its beginning. Pieces are used from one
// thread; loading may also run on the preparing thread. A music file that
// cannot play (missing, not a regular file, over 4 MB, not a Standard MIDI
// File) loads nothing and is named once on standard error. An open piece
// holds the audio device open; once none is open and nothing sounds, what
// was loaded is freed for the device to close, and loaded again with the
// next pieces. Pieces prepared in the background keep the device open until
// then: the first "play" after them starts at once.

#include "musicbackend.h"

#include <QByteArray>
#include <QStringList>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace sound {

class SdlMusicBackend : public MusicBackend {
public:
    static constexpr const char* kSoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    SdlMusicBackend();
    ~SdlMusicBackend() override;

    std::unique_ptr<MusicPiece> load(const QString& path) override;

    // Opens the audio device and readies the synthesizer with its
    // soundfont, once until the device closes. False (after one line on
    // standard error) when music cannot play. The soundfont itself is loaded
    // with the first piece: each piece has a synthesizer of its own, which
    // shares the soundfont's samples (6 MB) with the others loaded but holds
    // its presets itself (8 MB), so none is loaded for nothing.
    bool prepare();
    // prepare() on a thread of its own, then loads the pieces in `paths`
    // (local paths) so that their first open is immediate; load() waits for
    // the synthesizer, never for a file being read.
    void prepareInBackground(const QStringList& paths = {});

private:
    class Piece;
    // SDL_mixer's Mix_Music, whose struct tag differs between SDL_mixer
    // versions: held untyped here and cast back only where SDL_mixer's
    // header is included.
    using MusicHandle = void*;
    // A file's piece as the synthesizer loaded it.
    struct Loaded {
        QString path;
        QByteArray bytes;  // the file as read; an unchanged file reuses the piece
        MusicHandle music = nullptr;
    };
    void keep(Loaded loaded);
    // Frees every piece kept and the synthesizer, as the audio device
    // closes; false while the preparing thread runs.
    bool release();
    Loaded loadFile(const QString& path);  // takes m_mutex once the file is read
    // Whether the synthesizer loads the soundfont, tried with an empty
    // piece once a piece fails; false after one line on standard error.
    bool soundFontLoads();

    // Guards what follows except m_current. Held while the synthesizer loads
    // (reading its soundfont, a regular file), never while a data file is read.
    std::mutex m_mutex;
    bool m_prepared = false;
    bool m_ready = false;
    Piece* m_current = nullptr;  // the piece holding the music stream
    // Pieces closed, kept loaded for the next open of the same unchanged file:
    // loading one costs tens of milliseconds, and the game reopens its two
    // pieces at every reel start and race.
    std::map<QString, Loaded> m_closed;
    std::thread m_preparer;
    std::atomic<bool> m_preparing{false};
    std::atomic<bool> m_refusedRelease{false};  // release() came while preparing
    int m_releaser = -1;                        // the id of release() with the audio device
};

}  // namespace sound
