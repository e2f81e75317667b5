#include "soundplayer.h"

namespace sound {

namespace {
// Placeholder until the audio device is in: does nothing.
class SilentPlayer : public SoundPlayer {
public:
    void midiCommand(const QString&) override {}
    bool pollMusicStatus() override { return false; }
    void playWave(const QString&, std::int16_t) override {}
    void preload() override {}
};
}  // namespace

SoundPlayer& defaultSoundPlayer()
{
    static SilentPlayer player;
    return player;
}

}  // namespace sound
