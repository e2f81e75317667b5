#pragma once
// Our stand-in for the platform's talking-character control (Agent1): a
// collection of characters loaded from character files, each taking move,
// show, speak and hide requests that it carries out in order while the
// caller goes on. Character files are not read: the file name picks one of
// the characters built into the program (".../mic.acs" is "mic").

#include "announcer.h"
#include "characterwindow.h"
#include "requestqueue.h"
#include "voicespeaker.h"

#include <QObject>

#include <map>
#include <memory>
#include <thread>

namespace announcer {

class AgentCharacter : public QObject, public Character {
    Q_OBJECT
public:
    // The speech engine mode ids of our Japanese voice (MeCab and espeak-ng)
    // and of our English one (espeak-ng).
    static constexpr const char* kJapaneseModeId = "{a778e060-a936-11d1-B17B-0020AFED142E}";
    static constexpr const char* kEnglishModeId = "{CA141FD0-AC7F-11D1-97A3-006008273000}";

    AgentCharacter(const QString& artworkFile, const AnnouncerOptions& options);
    ~AgentCharacter() override;  // waits for a voice still loading

    bool isValid() const { return m_window.isValid(); }
    QString errorMessage() const { return m_window.errorMessage(); }

    // Chooses the voice by its mode id, case-insensitive, once. The voice
    // loads on a background thread; an unknown id leaves the character voiceless.
    void setTtsModeId(const QString& modeId);
    bool isVoiceReady() const { return m_speaker.isReady(); }
    bool hasVoice() const { return m_speaker.hasVoice(); }

    void moveTo(int x, int y) override;
    void show() override;
    void speak(const QString& text) override;
    void speak(const QString& shown, const SpokenText& spoken) override;
    void hide() override;
    void setStage(const QRect& stage, const QList<QRect>& keepClear) override;
    void setZoom(double zoom) override;
    void setReducedMotion(bool on) override;
    bool isBusy() const override { return !m_queue.isIdle(); }

    CharacterWindow& window() { return m_window; }
    RequestQueue& queue() { return m_queue; }

signals:
    // The chosen voice cannot speak; the character goes on without sound.
    void voiceUnavailable(const QString& reason);

private:
    void voiceLoaded(std::shared_ptr<SpeechEngine> engine, bool loaded);

    AnnouncerOptions m_options;
    CharacterWindow m_window;
    VoiceSpeaker m_speaker;
    RequestQueue m_queue;
    std::thread m_voiceLoader;
};

class Agent {
public:
    explicit Agent(AnnouncerOptions options = {});
    ~Agent();
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    class Characters {
    public:
        // Loads the character `id` from a character file given as on the
        // original platform ("c:\windows\msagent\mic.acs"). False, with
        // errorMessage(), when there is no such character or it cannot be drawn.
        bool load(const QString& id, const QString& characterFile);
        // Null when `id` was not loaded.
        AgentCharacter* character(const QString& id) const;
        QString errorMessage() const { return m_error; }

    private:
        friend class Agent;
        explicit Characters(const AnnouncerOptions& options) : m_options(options) {}
        const AnnouncerOptions& m_options;
        std::map<QString, std::unique_ptr<AgentCharacter>> m_loaded;  // by lower-case id
        QString m_error;
    };

    Characters& characters() { return m_characters; }

private:
    AnnouncerOptions m_options;
    Characters m_characters;
};

}  // namespace announcer
