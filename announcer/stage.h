#pragma once
// What the request queue needs of the character on screen. The character
// window is one; tests put a recording fake in its place.

#include <QPoint>
#include <QString>

namespace announcer {

class Stage {
public:
    virtual ~Stage() = default;
    virtual void place(QPoint screenPixels) = 0;  // the character's top-left
    virtual void appear() = 0;
    virtual void disappear() = 0;
    // The balloon shows `text` and the mouth moves until stopTalking().
    virtual void startTalking(const QString& text) = 0;
    virtual void stopTalking() = 0;
};

}  // namespace announcer
