#include "soundplayer.h"

#include "commanddevice.h"
#include "commandsoundplayer.h"
#include "sdlmusicbackend.h"

namespace sound {

SoundPlayer& defaultSoundPlayer()
{
    // Built on first use, never destroyed: the mixer's thread may still be
    // playing while the process ends.
    static SoundPlayer* player = [] {
        auto backend = std::make_unique<SdlMusicBackend>();
        SdlMusicBackend* music = backend.get();
        auto* device = new CommandDevice(std::move(backend));
        return new CommandSoundPlayer(
            [device](const QString& command, QString* reply, int replyLength) {
                return device->send(command, reply, replyLength);
            },
            [music](const QStringList& musicFiles) { music->prepareInBackground(musicFiles); });
    }();
    return *player;
}

}  // namespace sound
