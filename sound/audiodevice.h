#pragma once
// The game's one audio device, shared by music, wave sounds and speech.
// Opened on first use; without a usable device (one line on standard error
// says so) every call is a no-op. An open device plays silence when nothing
// sounds, waking the process 43 times a second and keeping the sound server
// from suspending; so once nothing plays and no music piece holds it, it
// closes (on the application's thread, after the last sound ends), and the
// next sound opens it again.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sound {

class AudioDevice {
public:
    static AudioDevice& instance();

    // Opens the device, unless an earlier try failed: then false again.
    bool open();
    bool isOpen() const;

    // An open music piece holds the device open while it holds its place,
    // playing or paused.
    void hold();
    void letGo();

    // Told before the device closes, to free what was made for it (loaded
    // music); answers false, keeping the device open, while it is busy with
    // it. Returns an id for removeReleaser().
    int addReleaser(std::function<bool()> release);
    void removeReleaser(int id);

    // Closes the device when no channel plays and nothing holds it.
    void closeIfIdle();
    // closeIfIdle() on the application's thread, once the caller is done.
    void idleSoon();

    // Plays mono signed 16-bit samples at `sampleRate` Hz on a free channel
    // (converted to the device's format). Returns the channel, or -1.
    int playPcm(const std::vector<std::int16_t>& samples, int sampleRate);
    bool isPlaying(int channel) const;
    void halt(int channel);

    // Decodes the wave file held in `wave` and plays it on a free channel.
    // Returns the channel, or -1 when there is no device or the samples do
    // not decode (then `error`, if given, says why).
    int playWave(const QByteArray& wave, QString* error = nullptr);

    // How long the device takes to play one mixed buffer (ms): a sound has
    // been heard this long after the mixer lets go of it.
    static constexpr int kBufferMs = 24;

private:
    struct Slot;

    AudioDevice() = default;
    ~AudioDevice();
    int startChunk(std::unique_ptr<Slot> slot);
    void releaseFinished();  // caller holds m_mutex
    bool idle() const;       // caller holds m_mutex

    bool m_failed = false;  // an open failed: the machine has no device for us
    bool m_open = false;
    int m_holds = 0;
    std::vector<std::pair<int, std::function<bool()>>> m_releasers;
    int m_nextReleaser = 0;
    mutable std::mutex m_mutex;
    // Chunks handed to the mixer, indexed by channel; each is freed once its
    // channel no longer plays it.
    std::vector<std::unique_ptr<Slot>> m_slots;
};

}  // namespace sound
