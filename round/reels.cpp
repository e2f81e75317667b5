#include "reels.h"

#include <QCoreApplication>

namespace picker {

Reels::Reels(std::int16_t count) : m_count(count) {}

Reels::Click Reels::click(int lane, RandomSource& random)
{
    if (m_spinning[lane] != 0) {
        // A stop is only requested here; the reel coasts, then stops on the
        // first tick whose position neither other reel holds, and the
        // caption waits for it. A second request changes nothing.
        if (m_stopRequested[lane] == 0)
            m_coast[lane] = std::int16_t(random.below(m_count));
        m_stopRequested[lane] = 1;
        m_highlighted[lane] = false;
        return {};
    }

    m_position[lane] = std::int16_t(random.below(m_count));
    m_highlighted[lane] = true;
    m_spinning[lane] = 1;
    m_started[lane] = true;
    return {.startReelTimer = true, .startMusicPoll = true};
}

Reels::Tick Reels::tick(int lane, RandomSource& random)
{
    const int a = (lane + 1) % 3;
    const int b = (lane + 2) % 3;
    std::int16_t& position = m_position[lane];

    if (position == m_count)
        position = 0;

    // Only reels that stand still hold their person: each reel that stops
    // later steers clear of those stopped before it, so three stopped reels
    // hold three different people. A spinning reel holds nobody, or a reel
    // spinning in step with it could only part from it at the wrap, always
    // onto the first person.
    const auto holds = [this, position](int other) { return m_spinning[other] == 0 && m_position[other] == position; };
    if (m_stopRequested[lane] == 1) {
        std::int16_t& coast = m_coast[lane];
        if (coast > 0) {
            --coast;
        } else if (!holds(a) && !holds(b)) {
            m_spinning[lane] = 0;
            m_stopRequested[lane] = 0;
            return {.shown = position, .stopped = true};
        } else {
            // This step and 0..count−2 more: each other person is as likely.
            coast = std::int16_t(random.below(m_count - 1));
        }
    }

    const Tick result{.shown = position, .stopped = false};
    ++position;
    return result;
}

QString Reels::caption(int lane) const
{
    // The reel buttons' words, translated as the game window's own.
    return m_spinning[lane] != 0 ? QCoreApplication::translate("picker::PickerWindow", "とまる")
                                 : QCoreApplication::translate("picker::PickerWindow", "うごく");
}

bool Reels::highlighted(int lane) const { return m_highlighted[lane]; }

bool Reels::allStopped() const
{
    for (int lane = 0; lane < 3; ++lane) {
        if (!m_started[lane] || m_spinning[lane] != 0)
            return false;
    }
    return true;
}

}  // namespace picker
