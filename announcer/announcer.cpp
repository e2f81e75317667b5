#include "announcer.h"

#include "agent.h"

#include "app/twips.h"

#include <QWidget>

#include <cmath>

namespace announcer {

namespace {

const QString kCharacterId = QStringLiteral("mic");
const QString kCharacterFile = QStringLiteral("c:\\windows\\msagent\\mic.acs");
constexpr double kAnnouncementDyTwips = 10000;

int toPixel(double twips)
{
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<int>(std::nearbyint(twips / app::kTwipsPerPixel));
}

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

private:
    std::unique_ptr<Agent> m_agent;
    Character* m_character;  // owned by m_agent; null without a character
};

}  // namespace

QPoint announcementPosition(double windowLeftTwips, double windowTopTwips, double dxTwips)
{
    return QPoint(toPixel(windowLeftTwips + dxTwips), toPixel(windowTopTwips + kAnnouncementDyTwips));
}

QPoint announcementPosition(const QWidget& window, double dxTwips)
{
    // pos() of a top-level window is its outer (frame) position.
    return announcementPosition(app::pixelsToTwips(window.pos().x()),
                                app::pixelsToTwips(window.pos().y()), dxTwips);
}

std::unique_ptr<Character> setUpAnnouncer()
{
    AnnouncerOptions options;
    options.dictionaryDir = qEnvironmentVariable("ERABOTA_MECAB_DICDIR");
    return setUpAnnouncer(options);
}

std::unique_ptr<Character> setUpAnnouncer(const AnnouncerOptions& options)
{
    auto agent = std::make_unique<Agent>(options);
    if (!agent->characters().load(kCharacterId, kCharacterFile)) {
        qWarning("erabota: no announcer: %s; the game goes on without it",
                 qUtf8Printable(agent->characters().errorMessage()));
    }
    AgentCharacter* character = agent->characters().character(kCharacterId);
    if (character) {
        QObject::connect(character, &AgentCharacter::voiceUnavailable, character, [](const QString& reason) {
            qWarning("erabota: no voice for the announcer: %s; it shows its words without speaking",
                     qUtf8Printable(reason));
        });
        character->setTtsModeId(QLatin1String(AgentCharacter::kJapaneseModeId));
    }
    return std::make_unique<LoadedAnnouncer>(std::move(agent), character);
}

}  // namespace announcer
