/*
 * Turns a character file name into a drawable character and gives it a voice loaded in the
 * background. Moves, shows, speeches and hides go through the character's queue, while stage, zoom
 * and reduced motion go straight to its window. The voice is opened on a worker thread, and its
 * result is posted back to the character's own thread, which then polls the queue.
 */
#include "agent.h"

#include <QFileInfo>
#include <QUuid>

#include <optional>

// Q_INIT_RESOURCE has to expand outside any namespace, so this wrapper stands at global scope.
static void initAssets() { Q_INIT_RESOURCE(assets); }

namespace announcer {

namespace {
const QString kBuiltInCharacters = QStringLiteral(":/assets/characters");
}  // namespace

AgentCharacter::AgentCharacter(const QString& artworkFile, const AnnouncerOptions& options)
    : m_options(options), m_window(artworkFile), m_speaker(options.clockMs), m_queue(m_window, m_speaker)
{
}

AgentCharacter::~AgentCharacter()
{
    // The worker uses `this`, so it must end before any member goes; destroying a joinable
    // std::thread would also terminate the program.
    if (m_voiceLoader.joinable())
        m_voiceLoader.join();
}

void AgentCharacter::setTtsModeId(const QString& modeId)
{
    // The thread stays joinable after its work ends, until the destructor joins it, so this also
    // holds once loading is over. An unknown id starts no thread, and a later call may still
    // choose.
    if (m_voiceLoader.joinable())
        return;  // a voice is already chosen
    const QUuid mode = QUuid::fromString(modeId);
    std::optional<app::Language> language;
    if (mode == QUuid::fromString(QLatin1String(kJapaneseModeId)))
        language = app::Language::Japanese;
    else if (mode == QUuid::fromString(QLatin1String(kEnglishModeId)))
        language = app::Language::English;
    if (!language) {
        m_speaker.useNoVoice();
        emit voiceUnavailable(QStringLiteral("no speech engine with mode id %1").arg(modeId));
        return;
    }
    m_speaker.prepareVoice();
    auto engine = std::make_shared<SpeechEngine>(*language, m_options.dictionaryDir);
    // Opening the dictionary and the voice takes some 50 ms; the window keeps
    // going meanwhile and the first speech waits for the voice.
    m_voiceLoader = std::thread([this, engine] {
        const bool loaded = engine->load();
        // Queued, so voiceLoaded() runs from the event loop of this object's thread, never on the
        // worker.
        QMetaObject::invokeMethod(
            this, [this, engine, loaded] { voiceLoaded(engine, loaded); }, Qt::QueuedConnection);
    });
}

void AgentCharacter::voiceLoaded(std::shared_ptr<SpeechEngine> engine, bool loaded)
{
    if (loaded) {
        m_speaker.useEngine(std::move(engine));
    } else {
        m_speaker.useNoVoice();
        emit voiceUnavailable(engine->errorMessage());
    }
    m_queue.poll();
}

void AgentCharacter::moveTo(int x, int y) { m_queue.moveTo(QPoint(x, y)); }
void AgentCharacter::show() { m_queue.show(); }
void AgentCharacter::speak(const QString& text) { m_queue.speak(text); }
void AgentCharacter::speak(const QString& shown, const SpokenText& spoken) { m_queue.speak(shown, spoken); }
void AgentCharacter::hide() { m_queue.hide(); }

void AgentCharacter::setStage(const QRect& stage, const QList<QRect>& keepClear)
{
    m_window.setStage(stage, keepClear);
}

void AgentCharacter::setZoom(double zoom) { m_window.setZoom(zoom); }

void AgentCharacter::setReducedMotion(bool on) { m_window.setReducedMotion(on); }

// The collection keeps a reference to m_options, which must therefore be declared before it.
Agent::Agent(AnnouncerOptions options) : m_options(std::move(options)), m_characters(m_options) { initAssets(); }

Agent::~Agent() = default;

bool Agent::Characters::load(const QString& id, const QString& characterFile)
{
    m_error.clear();
    // The file is named as on the original platform, with backslashes and in
    // any case; its base name picks the built-in character.
    const QString fileName = QString(characterFile).replace(u'\\', u'/').section(u'/', -1);
    // "c:\windows\msagent\Mic.ACS" is cut to "Mic.ACS" and leads to "mic.svg"; a bare ".acs" has
    // an empty base name and is refused.
    const QFileInfo file(fileName);
    if (file.suffix().compare(u"acs", Qt::CaseInsensitive) != 0 || file.completeBaseName().isEmpty()) {
        m_error = QStringLiteral("%1 is not a character file").arg(characterFile);
        return false;
    }
    const QString dir = m_options.characterDir.isEmpty() ? kBuiltInCharacters : m_options.characterDir;
    const QString artwork = dir + u'/' + file.completeBaseName().toLower() + QStringLiteral(".svg");
    if (!QFileInfo::exists(artwork)) {
        m_error = QStringLiteral("no character %1 (%2)").arg(file.completeBaseName(), characterFile);
        return false;
    }
    auto character = std::make_unique<AgentCharacter>(artwork, m_options);
    if (!character->isValid()) {
        m_error = character->errorMessage();
        return false;
    }
    // Loading an id again destroys its earlier character, and pointers to that one end with it; a
    // failed load leaves it in place.
    m_loaded[id.toLower()] = std::move(character);
    return true;
}

AgentCharacter* Agent::Characters::character(const QString& id) const
{
    const auto found = m_loaded.find(id.toLower());
    return found == m_loaded.end() ? nullptr : found->second.get();
}

}  // namespace announcer
