#pragma once
// The talking character of the voiced picker window. Every operation returns
// at once; the character performs them one after another in the order given.

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

namespace announcer {

class Character {
public:
    virtual ~Character() = default;
    virtual void moveTo(int x, int y) = 0;  // screen pixels
    virtual void show() = 0;
    virtual void speak(const QString& text) = 0;
    virtual void hide() = 0;
};

// Where the character stands for an announcement, in screen pixels, from the
// picker window's outer position in twips and the horizontal offset (9000
// twips for the drivers, 11500 for the winner). Halves round to even.
QPoint announcementPosition(double windowLeftTwips, double windowTopTwips, double dxTwips);

// Loads the character the way the voiced window does at load.
std::unique_ptr<Character> setUpAnnouncer();

using CharacterFactory = std::function<std::unique_ptr<Character>()>;

}  // namespace announcer
