#include "reels.h"

#include "app/module1.h"

namespace picker {

namespace {
const QString kReelMusic = QStringLiteral("hito\\oto1.mid");
}  // namespace

Reels::Reels(sound::SoundPlayer& sound, std::int16_t count) : m_sound(sound), m_count(count) {}

Reels::Click Reels::click(int lane)
{
    if (m_botan[lane] != 0) {
        // A stop is only requested here; the reel stops on the first tick
        // whose position neither other reel holds, and the caption waits for it.
        m_kime[lane] = 1;
        m_highlighted[lane] = false;
        return {};
    }

    // Every start opens and plays the reel music; when it is already open the
    // "open" fails quietly and "play" carries on with the open piece.
    Module1::midiFile = kReelMusic;
    m_sound.midiCommand(QStringLiteral("open"));
    m_sound.midiCommand(QStringLiteral("play"));
    m_highlighted[lane] = true;
    m_botan[lane] = 1;
    m_spun[lane] = true;
    return {.startReelTimer = true, .startMusicPoll = true};
}

Reels::Tick Reels::tick(int lane)
{
    const int a = (lane + 1) % 3;
    const int b = (lane + 2) % 3;
    std::int16_t& kazu = m_kazu[lane];

    if (kazu == m_count)
        kazu = 0;

    // Stored positions, not the photos on screen: a spinning reel's position is
    // one ahead of its photo, which is what keeps three stopped reels apart.
    if (m_kime[lane] == 1 && kazu != m_kazu[a] && kazu != m_kazu[b]) {
        m_sound.midiCommand(QStringLiteral("stop"));
        m_botan[lane] = 0;
        m_kime[lane] = 0;
        return {.shown = kazu, .stopped = true};
    }

    const Tick result{.shown = kazu, .stopped = false};
    ++kazu;
    return result;
}

QString Reels::caption(int lane) const
{
    return m_botan[lane] != 0 ? QStringLiteral("とまる") : QStringLiteral("うごく");
}

bool Reels::highlighted(int lane) const { return m_highlighted[lane]; }

bool Reels::allStopped() const
{
    for (int lane = 0; lane < 3; ++lane) {
        if (!m_spun[lane] || m_botan[lane] != 0)
            return false;
    }
    return true;
}

}  // namespace picker
