#include "audiodevice.h"

#include "app/freedmemory.h"

#include <QCoreApplication>
#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>
#include <cstdio>

namespace sound {

namespace {
constexpr int kDeviceRateHz = 44100;
constexpr int kDeviceChannels = 2;   // stereo
constexpr int kBufferFrames = 1024;  // 23.2 ms at 44.1 kHz: low latency, no underruns
static_assert(AudioDevice::kBufferMs * kDeviceRateHz >= kBufferFrames * 1000);
constexpr int kMixChannels = 16;  // simultaneous wave sounds and speech

// libasound prints each step of a failed configuration lookup itself (eight
// lines when the machine has no sound card); SDL passes on the failure that
// matters, which open() reports in one line.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

struct AudioDevice::Slot {
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> pcm;  // the samples of a chunk made from memory; empty for files

    ~Slot()
    {
        if (chunk)
            Mix_FreeChunk(chunk);
    }
};

AudioDevice& AudioDevice::instance()
{
    // Never destroyed: the mixer thread may still read chunks while the
    // process exits.
    static AudioDevice* device = new AudioDevice;
    return *device;
}

AudioDevice::~AudioDevice() = default;

bool AudioDevice::open()
{
    std::lock_guard lock(m_mutex);
    if (m_open || m_failed)
        return m_open;
    m_failed = true;  // until it has opened
    // SDL would otherwise take over SIGINT and SIGTERM, and the game could no
    // longer be ended from outside.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    snd_lib_error_set_handler(&ignoreAlsaError);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "erabota: %s\n",
                     qUtf8Printable(QCoreApplication::translate("sound", "音なし：SDL の音声を始められません（%1）")
                                        .arg(QString::fromUtf8(SDL_GetError()))));
        return false;
    }
    if (Mix_OpenAudio(kDeviceRateHz, AUDIO_S16SYS, kDeviceChannels, kBufferFrames) != 0) {
        std::fprintf(stderr, "erabota: %s\n",
                     qUtf8Printable(QCoreApplication::translate("sound", "音なし：音声デバイスを開けません（%1）")
                                        .arg(QString::fromUtf8(Mix_GetError()))));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    // Called on the mixer's thread, or on the caller's of a halt.
    Mix_ChannelFinished([](int) { instance().idleSoon(); });
    m_slots.resize(kMixChannels);
    m_failed = false;
    m_open = true;
    return true;
}

bool AudioDevice::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

void AudioDevice::hold()
{
    std::lock_guard lock(m_mutex);
    ++m_holds;
}

void AudioDevice::letGo()
{
    {
        std::lock_guard lock(m_mutex);
        --m_holds;
    }
    idleSoon();
}

int AudioDevice::addReleaser(std::function<bool()> release)
{
    std::lock_guard lock(m_mutex);
    m_releasers.emplace_back(m_nextReleaser, std::move(release));
    return m_nextReleaser++;
}

void AudioDevice::removeReleaser(int id)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_releasers, [id](const auto& releaser) { return releaser.first == id; });
}

bool AudioDevice::idle() const { return m_open && m_holds == 0 && Mix_Playing(-1) == 0; }

void AudioDevice::idleSoon()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application)
        QMetaObject::invokeMethod(
            application, [] { instance().closeIfIdle(); }, Qt::QueuedConnection);
}

void AudioDevice::closeIfIdle()
{
    std::vector<std::pair<int, std::function<bool()>>> releasers;
    {
        std::lock_guard lock(m_mutex);
        if (!idle())
            return;
        releasers = m_releasers;
    }
    // Without m_mutex: a releaser takes its own lock, which its loading
    // holds while it opens the device.
    for (const auto& [id, release] : releasers) {
        if (!release())
            return;
    }
    std::lock_guard lock(m_mutex);
    if (!idle())
        return;
    for (auto& slot : m_slots)
        slot.reset();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_open = false;
    // The music freed with the device was the synthesizer's presets, in a
    // great many small blocks.
    app::giveBackFreedMemory();
}

void AudioDevice::releaseFinished()
{
    for (std::size_t channel = 0; channel < m_slots.size(); ++channel) {
        if (m_slots[channel] && !Mix_Playing(static_cast<int>(channel)))
            m_slots[channel].reset();
    }
}

int AudioDevice::startChunk(std::unique_ptr<Slot> slot)
{
    releaseFinished();
    const int channel = Mix_PlayChannel(-1, slot->chunk, 0);
    if (channel < 0 || channel >= static_cast<int>(m_slots.size()))
        return -1;
    m_slots[channel] = std::move(slot);
    return channel;
}

int AudioDevice::playPcm(const std::vector<std::int16_t>& samples, int sampleRate)
{
    if (!open() || samples.empty() || sampleRate <= 0)
        return -1;
    std::lock_guard lock(m_mutex);
    int deviceRate = 0;
    Uint16 deviceFormat = 0;
    int deviceChannels = 0;
    if (!Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels))
        return -1;

    SDL_AudioStream* stream
        = SDL_NewAudioStream(AUDIO_S16SYS, 1, sampleRate, deviceFormat, static_cast<Uint8>(deviceChannels), deviceRate);
    if (!stream)
        return -1;
    auto slot = std::make_unique<Slot>();
    const bool converted
        = SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(std::int16_t))) == 0
        && SDL_AudioStreamFlush(stream) == 0;
    if (converted) {
        slot->pcm.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
        const int got = SDL_AudioStreamGet(stream, slot->pcm.data(), static_cast<int>(slot->pcm.size()));
        slot->pcm.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    SDL_FreeAudioStream(stream);
    if (slot->pcm.empty())
        return -1;
    // The chunk borrows `pcm`; the slot keeps both until the channel is done.
    slot->chunk = Mix_QuickLoad_RAW(slot->pcm.data(), static_cast<Uint32>(slot->pcm.size()));
    if (!slot->chunk)
        return -1;
    return startChunk(std::move(slot));
}

int AudioDevice::playWave(const QByteArray& wave, QString* error)
{
    if (!open())
        return -1;
    std::lock_guard lock(m_mutex);
    auto slot = std::make_unique<Slot>();
    // The chunk holds the samples converted to the device's format; `wave`
    // is read only here.
    slot->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.constData(), static_cast<int>(wave.size())), 1);
    if (!slot->chunk) {
        if (error)
            *error = QString::fromUtf8(Mix_GetError());
        return -1;
    }
    return startChunk(std::move(slot));
}

bool AudioDevice::isPlaying(int channel) const
{
    std::lock_guard lock(m_mutex);
    if (!m_open || channel < 0 || channel >= static_cast<int>(m_slots.size()) || !m_slots[channel])
        return false;
    return Mix_Playing(channel) && Mix_GetChunk(channel) == m_slots[channel]->chunk;
}

void AudioDevice::halt(int channel)
{
    std::lock_guard lock(m_mutex);
    if (!m_open || channel < 0 || channel >= static_cast<int>(m_slots.size()) || !m_slots[channel])
        return;
    Mix_HaltChannel(channel);
    m_slots[channel].reset();
}

}  // namespace sound
