/*
 * Sets up the announcer and works out where on the screen it stands. Setup loads the character,
 * listens for voice trouble, chooses the voice and wraps agent and character in one object that
 * forwards each request. If loading fails the wrapper holds a null character and its requests do
 * nothing, so callers need no check of their own. The position overloads all end in the one that
 * takes twips.
 */
#include "announcer.h"

#include "agent.h"

#include "app/twips.h"

#include <QCoreApplication>
#include <QWidget>

#include <cmath>

namespace announcer {

namespace {

const QString kCharacterId = QStringLiteral("mic");
const QString kCharacterFile = QStringLiteral("c:\\windows\\msagent\\mic.acs");
constexpr double kAnnouncementDyTwips = 10000;

// The control and the character it loaded, held together for the window.
class LoadedAnnouncer : public Character {
public:
    LoadedAnnouncer(std::unique_ptr<Agent> agent, Character* character)
        : m_agent(std::move(agent)), m_character(character)
    {
    }
    void moveTo(int x, int y) override
    {
        if (m_character)
            m_character->moveTo(x, y);
    }
    void show() override
    {
        if (m_character)
            m_character->show();
    }
    void speak(const QString& text) override
    {
        if (m_character)
            m_character->speak(text);
    }
    // Overridden although the base has a default: that one would call speak(shown) and lose the
    // reading before it reached the character.
    void speak(const QString& shown, const SpokenText& spoken) override
    {
        if (m_character)
            m_character->speak(shown, spoken);
    }
    void hide() override
    {
        if (m_character)
            m_character->hide();
    }
    void setStage(const QRect& stage, const QList<QRect>& keepClear) override
    {
        if (m_character)
            m_character->setStage(stage, keepClear);
    }
    void setZoom(double zoom) override
    {
        if (m_character)
            m_character->setZoom(zoom);
    }
    void setReducedMotion(bool on) override
    {
        if (m_character)
            m_character->setReducedMotion(on);
    }
    // Without a character this is false at once, so a caller waiting for the end of a speech is
    // not held up.
    bool isBusy() const override { return m_character && m_character->isBusy(); }

private:
    // Keeps the character alive: m_character points into this agent's collection.
    std::unique_ptr<Agent> m_agent;
    Character* m_character;  // owned by m_agent; null without a character
};

}  // namespace

QPoint announcementPosition(double windowLeftTwips, double windowTopTwips, double dxTwips, double zoom)
{
    // The design's twips are `zoom` times as many twips on the screen. Summed
    // in twips first, so that a half pixel is exactly a half.
    const app::Scale screen;
    // Only the offsets grow with the zoom, not the window's position: at zoom 1.5 an offset of
    // 9000 twips adds 13500 across, and the drop becomes 15000.
    return QPoint(static_cast<int>(std::nearbyint(screen.pixelsF(windowLeftTwips + dxTwips * zoom))),
                  static_cast<int>(std::nearbyint(screen.pixelsF(windowTopTwips + kAnnouncementDyTwips * zoom))));
}

QPoint announcementPosition(QPoint fromPixels, double dxTwips, double zoom)
{
    const app::Scale screen;
    // Pixels become twips by the same default Scale that turns the sum back into pixels.
    return announcementPosition(screen.twips(fromPixels.x()), screen.twips(fromPixels.y()), dxTwips, zoom);
}

QPoint announcementPosition(const QWidget& window, double dxTwips, double zoom)
{
    // pos() of a top-level window is its outer (frame) position.
    return announcementPosition(window.pos(), dxTwips, zoom);
}

std::unique_ptr<Character> setUpAnnouncer()
{
    AnnouncerOptions options;
    options.language = app::interfaceLanguage();
    // An unset variable gives an empty string, which selects the system's dictionary.
    options.dictionaryDir = qEnvironmentVariable("ERABOTA_MECAB_DICDIR");
    return setUpAnnouncer(options);
}

std::unique_ptr<Character> setUpAnnouncer(const AnnouncerOptions& options)
{
    auto agent = std::make_unique<Agent>(options);
    // A failure is only reported; nothing is stored under the id, so the lookup below gives null.
    if (!agent->characters().load(kCharacterId, kCharacterFile)) {
        qWarning("erabota: %s",
                 qUtf8Printable(QCoreApplication::translate("announcer",
                                                            "キャラクターなし：%1。キャラクターなしでゲームを続けます")
                                    .arg(agent->characters().errorMessage())));
    }
    AgentCharacter* character = agent->characters().character(kCharacterId);
    if (character) {
        // Connected before the voice is chosen, because an unknown mode id emits the signal inside
        // setTtsModeId(). With the character as context, the connection ends when it does.
        QObject::connect(character, &AgentCharacter::voiceUnavailable, character, [](const QString& reason) {
            qWarning("erabota: %s",
                     qUtf8Printable(QCoreApplication::translate("announcer",
                                                                "キャラクターの声なし：%1。話さずに、ことばを出します")
                                        .arg(reason)));
        });
        // Any language but English gets the Japanese voice.
        character->setTtsModeId(QLatin1String(options.language == app::Language::English
                                                  ? AgentCharacter::kEnglishModeId
                                                  : AgentCharacter::kJapaneseModeId));
    }
    // Moving the unique_ptr leaves the Agent where it is, so `character` stays valid.
    return std::make_unique<LoadedAnnouncer>(std::move(agent), character);
}

}  // namespace announcer
