/*
 * Speaks through the engine and the audio device, or lets a silence of fitting length pass
 * instead. A channel of 0 or more means sound is playing; otherwise m_silentUntil is the time at
 * which the speech counts as over. start() clears both through stop() before setting either.
 */
#include "voicespeaker.h"

#include "sound/audiodevice.h"

#include <algorithm>
#include <chrono>

namespace announcer {

qint64 VoiceSpeaker::silentDurationMs(const QString& text)
{
    return std::max(kSilentMinimumMs, kSilentMsPerCharacter * text.size());
}

VoiceSpeaker::VoiceSpeaker(Clock clock) : m_clock(std::move(clock))
{
    // The steady clock is used so that setting the system time cannot stretch or shorten a
    // silence.
    if (!m_clock) {
        m_clock = [] {
            return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count());
        };
    }
}

VoiceSpeaker::~VoiceSpeaker() { stop(); }

void VoiceSpeaker::prepareVoice() { m_mode = Mode::Preparing; }

void VoiceSpeaker::useEngine(std::shared_ptr<SpeechEngine> engine)
{
    m_engine = std::move(engine);
    m_mode = Mode::Voice;
}

void VoiceSpeaker::useNoVoice()
{
    m_engine.reset();
    m_mode = Mode::Silent;
}

bool VoiceSpeaker::start(const SpokenText& text)
{
    // An earlier speech ends here even if the new one then cannot be said.
    stop();
    if (m_mode == Mode::Silent) {
        m_silentUntil = m_clock() + silentDurationMs(text.text());
        return true;
    }
    if (m_mode != Mode::Voice)
        return false;
    const std::vector<std::int16_t> samples = m_engine->synthesize(text);
    if (samples.empty())
        return false;
    const int rate = m_engine->sampleRate();
    m_channel = sound::AudioDevice::instance().playPcm(samples, rate);
    // 44100 samples at 22050 Hz last 2000 ms; multiplying before dividing keeps the fraction of a
    // second.
    if (m_channel < 0)  // no sound device: the balloon stays up as long as the speech would
        m_silentUntil = m_clock() + qint64(samples.size()) * 1000 / rate;
    return true;
}

bool VoiceSpeaker::isSpeaking() const
{
    if (m_channel >= 0)
        return sound::AudioDevice::instance().isPlaying(m_channel);
    return m_clock() < m_silentUntil;
}

void VoiceSpeaker::stop()
{
    if (m_channel >= 0)
        sound::AudioDevice::instance().halt(m_channel);
    m_channel = -1;
    m_silentUntil = 0;
}

}  // namespace announcer
