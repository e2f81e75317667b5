#pragma once
// Music over SDL_mixer's single music stream, MIDI rendered by its FluidSynth
// decoder with the pinned General MIDI soundfont. One instance per process:
// the stream is shared, so a piece started while another holds it takes the
// stream and the other goes back to its beginning. Pieces are used from one
// thread; loading may also run on the preparing thread.

#include "musicbackend.h"

#include <QDateTime>
#include <QStringList>
#include <map>
#include <mutex>
#include <thread>

struct _Mix_Music;

namespace sound {

class SdlMusicBackend : public MusicBackend {
public:
    static constexpr const char* kSoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    SdlMusicBackend() = default;
    ~SdlMusicBackend() override;

    std::unique_ptr<MusicPiece> load(const QString& path) override;

    // Opens the audio device and loads the synthesizer with its soundfont,
    // once. False (after one line on standard error) when music cannot play.
    bool prepare();
    // prepare() on a thread of its own, then loads the pieces in `paths`
    // (local paths) so that their first open is immediate; load() waits for
    // it to finish.
    void prepareInBackground(const QStringList& paths = {});

private:
    class Piece;
    // A file's piece as the synthesizer loaded it.
    struct Loaded {
        QString path;
        QDateTime modified;
        qint64 size = 0;
        _Mix_Music* music = nullptr;
    };
    void keep(Loaded loaded);
    Loaded loadFile(const QString& path);   // with m_mutex held

    std::mutex m_mutex;   // guards what follows except m_current
    bool m_prepared = false;
    bool m_ready = false;
    // An empty piece kept loaded so that FluidSynth keeps the soundfont's
    // samples cached between pieces: each piece has a synthesizer of its own.
    _Mix_Music* m_resident = nullptr;
    Piece* m_current = nullptr;   // the piece holding the music stream
    // Pieces closed, kept loaded for the next open of the same unchanged file:
    // loading one costs tens of milliseconds, and the game reopens its two
    // pieces at every reel start and race.
    std::map<QString, Loaded> m_closed;
    std::thread m_preparer;
};

}  // namespace sound
