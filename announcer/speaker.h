#pragma once
// What the request queue needs of a voice: start saying a text, and tell
// whether it is still saying it. Tests put a fake in its place.

#include "spokentext.h"

namespace announcer {

class Speaker {
public:
    virtual ~Speaker() = default;
    // False while the voice is still being prepared; the queue waits for it.
    virtual bool isReady() const = 0;
    // Starts saying `text` and returns at once; false when it cannot be said.
    virtual bool start(const SpokenText& text) = 0;
    virtual bool isSpeaking() const = 0;
    // Cuts the current speech short.
    virtual void stop() = 0;
};

}  // namespace announcer
