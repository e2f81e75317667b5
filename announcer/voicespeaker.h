#pragma once
// The character's voice: the speech engine's samples played on the game's
// audio device. Until a voice is chosen, or when it cannot be loaded, the
// character still "speaks" without sound: its balloon stays up for a time
// that fits the text, so that the announcement can be read.

#include "speaker.h"
#include "speechengine.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace announcer {

class VoiceSpeaker : public Speaker {
public:
    using Clock = std::function<qint64()>;  // monotonic milliseconds

    static constexpr qint64 kSilentMsPerCharacter = 150;
    static constexpr qint64 kSilentMinimumMs = 1500;
    static qint64 silentDurationMs(const QString& text);

    // An empty clock means the steady system clock.
    explicit VoiceSpeaker(Clock clock = {});
    ~VoiceSpeaker() override;

    // While the voice loads, speeches wait (isReady() is false).
    void prepareVoice();
    void useEngine(std::shared_ptr<SpeechEngine> engine);
    void useNoVoice();
    bool hasVoice() const { return m_mode == Mode::Voice; }

    bool isReady() const override { return m_mode != Mode::Preparing; }
    bool start(const SpokenText& text) override;
    bool isSpeaking() const override;
    void stop() override;

private:
    enum class Mode { Preparing, Voice, Silent };

    Clock m_clock;
    Mode m_mode = Mode::Silent;
    std::shared_ptr<SpeechEngine> m_engine;
    int m_channel = -1;        // audio device channel of the running speech
    qint64 m_silentUntil = 0;  // clock ms: end of a speech without sound
};

}  // namespace announcer
