#include "sdlmusicbackend.h"

#include "app/filereport.h"
#include "audiodevice.h"
#include "soundfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <SDL_mixer.h>
#include <cstdio>

namespace sound {

namespace {
// A Standard MIDI File with one empty track: enough to make FluidSynth load
// the soundfont.
constexpr unsigned char kEmptyMidi[] = {
    'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00,
};

// Far more than a piece of a few minutes needs (tens of kilobytes).
constexpr qint64 kMidiMaxBytes = 4 * 1024 * 1024;

quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    for (qsizetype i = at; i < at + 4; ++i)
        value = value << 8 | static_cast<quint8>(bytes[i]);
    return value;
}

// A Standard MIDI File whose header and track chunks are all there. The
// synthesizer takes any bytes and only fails, silently, once playing.
bool isStandardMidi(const QByteArray& bytes)
{
    constexpr qsizetype kChunkHeader = 8;  // bytes: type and length
    if (bytes.size() < kChunkHeader + 6 || !bytes.startsWith("MThd") || bigEndian32(bytes, 4) < 6)
        return false;
    const int tracks = static_cast<quint8>(bytes[10]) << 8 | static_cast<quint8>(bytes[11]);
    qint64 at = kChunkHeader + bigEndian32(bytes, 4);
    int found = 0;
    while (at + kChunkHeader <= bytes.size()) {
        const qint64 end = at + kChunkHeader + bigEndian32(bytes, at + 4);
        if (end > bytes.size())
            return false;
        if (bytes.mid(at, 4) == "MTrk")
            ++found;
        at = end;
    }
    return tracks > 0 && found == tracks;
}
Mix_Music* mixMusic(void* handle) { return static_cast<Mix_Music*>(handle); }
}  // namespace

class SdlMusicBackend::Piece : public MusicPiece {
public:
    Piece(SdlMusicBackend& backend, Loaded loaded) : m_backend(backend), m_loaded(std::move(loaded))
    {
        AudioDevice::instance().hold();
    }

    ~Piece() override
    {
        if (holdsStream()) {
            Mix_HaltMusic();
            m_backend.m_current = nullptr;
        }
        m_backend.keep(std::move(m_loaded));
        AudioDevice::instance().letGo();
    }

    void play() override
    {
        if (holdsStream() && m_state == State::Paused) {
            Mix_ResumeMusic();
            m_state = State::Playing;
            return;
        }
        if (isPlaying())
            return;
        if (m_backend.m_current && !holdsStream()) {
            m_backend.m_current->m_state = State::AtStart;
            Mix_HaltMusic();
        }
        if (Mix_PlayMusic(mixMusic(m_loaded.music), 0) != 0)
            return;
        m_backend.m_current = this;
        m_state = State::Playing;
    }

    void stop() override
    {
        if (!isPlaying())
            return;
        // Pausing, unlike halting, keeps the position for the next play().
        Mix_PauseMusic();
        m_state = State::Paused;
    }

    bool isPlaying() const override { return holdsStream() && m_state == State::Playing && Mix_PlayingMusic(); }

private:
    enum class State { AtStart, Playing, Paused };

    bool holdsStream() const { return m_backend.m_current == this; }

    SdlMusicBackend& m_backend;
    Loaded m_loaded;
    State m_state = State::AtStart;
};

SdlMusicBackend::SdlMusicBackend() : m_releaser(AudioDevice::instance().addReleaser([this] { return release(); })) {}

SdlMusicBackend::~SdlMusicBackend()
{
    AudioDevice::instance().removeReleaser(m_releaser);
    if (m_preparer.joinable())
        m_preparer.join();
    for (const auto& [path, loaded] : m_closed)
        Mix_FreeMusic(mixMusic(loaded.music));
}

bool SdlMusicBackend::prepare()
{
    std::lock_guard lock(m_mutex);
    if (m_prepared)
        return m_ready;
    m_prepared = true;
    if (!AudioDevice::instance().open())
        return false;  // the device has said why
    // Only a regular file: the synthesizer reads it with m_mutex held.
    if (!QFileInfo(QString::fromUtf8(kSoundFontPath)).isFile()) {
        std::fprintf(
            stderr, "erabota: %s\n",
            qUtf8Printable(QCoreApplication::translate(
                               "sound", "音楽なし：サウンドフォント %1 がありません（パッケージ timgm6mb-soundfont）")
                               .arg(QString::fromUtf8(kSoundFontPath))));
        return false;
    }
    if ((Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) == 0) {
        std::fprintf(
            stderr, "erabota: %s\n",
            qUtf8Printable(QCoreApplication::translate("sound", "音楽なし：MIDI のシンセサイザーがありません（%1）")
                               .arg(QString::fromUtf8(Mix_GetError()))));
        return false;
    }
    Mix_SetSoundFonts(kSoundFontPath);
    m_ready = true;
    return true;
}

bool SdlMusicBackend::soundFontLoads()
{
    Mix_Music* empty = Mix_LoadMUS_RW(SDL_RWFromConstMem(kEmptyMidi, sizeof kEmptyMidi), 1);
    if (!empty) {
        std::fprintf(
            stderr, "erabota: %s\n",
            qUtf8Printable(QCoreApplication::translate("sound", "音楽なし：シンセサイザーが %1 を読み込めません（%2）")
                               .arg(QString::fromUtf8(kSoundFontPath), QString::fromUtf8(Mix_GetError()))));
        return false;
    }
    Mix_FreeMusic(empty);
    return true;
}

void SdlMusicBackend::prepareInBackground(const QStringList& paths)
{
    if (m_preparer.joinable())
        return;
    m_preparing = true;
    m_preparer = std::thread([this, paths] {
        if (prepare()) {
            for (const QString& path : paths) {
                Loaded loaded = loadFile(path);
                if (loaded.music)
                    keep(std::move(loaded));
            }
        }
        m_preparing = false;
        // The device stays open for the pieces prepared, unless it found
        // itself idle meanwhile (a window closed at once).
        if (m_refusedRelease.exchange(false))
            AudioDevice::instance().idleSoon();
    });
}

bool SdlMusicBackend::release()
{
    // Marked before the look at m_preparing, which the preparing thread
    // clears before it looks at the mark: one of the two sees the other.
    m_refusedRelease = true;
    if (m_preparing)
        return false;
    m_refusedRelease = false;
    // Done: joined, so that the next window's preparing starts anew.
    if (m_preparer.joinable())
        m_preparer.join();
    std::lock_guard lock(m_mutex);
    for (const auto& [path, loaded] : m_closed)
        Mix_FreeMusic(mixMusic(loaded.music));
    m_closed.clear();
    // A synthesizer that could not load is not tried again.
    if (m_ready)
        m_prepared = m_ready = false;
    return true;
}

SdlMusicBackend::Loaded SdlMusicBackend::loadFile(const QString& path)
{
    Loaded loaded{path, {}, nullptr};
    // Read before taking m_mutex, which the window thread may be waiting for:
    // whatever stands at the path, reading it cannot hold the lock.
    QString problem = readSoundFile(path, kMidiMaxBytes, &loaded.bytes);
    if (problem.isEmpty() && !isStandardMidi(loaded.bytes))
        problem = QCoreApplication::translate("sound", "Standard MIDI File ではありません");
    if (problem.isEmpty()) {
        std::lock_guard lock(m_mutex);
        if (!m_ready)
            return loaded;  // the soundfont failed a piece before, and has said so
        const auto closed = m_closed.find(path);
        if (closed != m_closed.end()) {
            if (closed->second.bytes == loaded.bytes)
                loaded = closed->second;
            else
                Mix_FreeMusic(mixMusic(closed->second.music));
            m_closed.erase(closed);
        }
        if (!loaded.music) {
            // The synthesizer reads the piece from memory; the bytes stay
            // with it until it is freed.
            loaded.music = Mix_LoadMUS_RW(
                SDL_RWFromConstMem(loaded.bytes.constData(), static_cast<int>(loaded.bytes.size())), 1);
            if (!loaded.music) {
                problem = QCoreApplication::translate("sound", "シンセサイザーが読み込めません（%1）")
                              .arg(QString::fromUtf8(Mix_GetError()));
                // Not the piece's fault when the soundfont is: that is said
                // once, and no piece is tried again till the device closes.
                if (!soundFontLoads()) {
                    problem.clear();
                    m_ready = false;
                }
            }
        }
    }
    if (!problem.isEmpty())
        app::reportFileProblem(path, problem + QCoreApplication::translate("sound", "（音楽なし）"));
    return loaded;
}

std::unique_ptr<MusicPiece> SdlMusicBackend::load(const QString& path)
{
    if (!prepare())
        return nullptr;
    Loaded loaded = loadFile(path);
    if (!loaded.music)
        return nullptr;
    return std::make_unique<Piece>(*this, std::move(loaded));
}

void SdlMusicBackend::keep(Loaded loaded)
{
    std::lock_guard lock(m_mutex);
    const auto [closed, added] = m_closed.try_emplace(loaded.path, loaded);
    if (!added) {
        Mix_FreeMusic(mixMusic(closed->second.music));
        closed->second = loaded;
    }
}

}  // namespace sound
