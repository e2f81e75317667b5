#pragma once
// The game's one audio device, shared by music, wave sounds and speech.
// Opened on first use; without a usable device (one line on standard error
// says so) every call is a no-op.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sound {

class AudioDevice {
public:
    static AudioDevice& instance();

    // Opens the device once; later calls return the first answer.
    bool open();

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
    void releaseFinished();   // caller holds m_mutex

    bool m_tried = false;
    bool m_open = false;
    mutable std::mutex m_mutex;
    // Chunks handed to the mixer, indexed by channel; each is freed once its
    // channel no longer plays it.
    std::vector<std::unique_ptr<Slot>> m_slots;
};

}  // namespace sound
