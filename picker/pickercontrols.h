#pragma once
// The game window's controls as the design lays them out: where each one
// stands (in twips, round/layout.h), its colours, fonts and captions, how
// they stack and the order Tab visits them. Built once at the design's own
// size; the window places them at its zoom, shows and hides them as its
// round goes, and connects them.

#include "app/twips.h"
#include "round/track.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <array>

class QLabel;
class QPushButton;
class QWidget;

namespace picker {

class PictureBox;
class ShapeBox;

// The design's light red: a reel button between its start and its stop
// request, and "スタート".
inline const QColor kHighlightRed(255, 128, 128);

struct PickerControls {
    std::array<ShapeBox*, 3> backdrops{};  // Shape1, Shape3, Shape4
    ShapeBox* winnerFrame = nullptr;       // Shape2
    std::array<PictureBox*, 3> photos{};   // Image1..Image3
    std::array<PictureBox*, 3> cars{};     // Image4..Image6
    std::array<PictureBox*, 3> helmets{};  // Image7..Image9
    QLabel* winnerLabel = nullptr;         // Label1
    // The lanes' numbers beside their colours.
    std::array<PictureBox*, 3> reelBadges{};
    std::array<PictureBox*, 3> reelButtonBadges{};
    std::array<PictureBox*, 3> helmetBadges{};
    PictureBox* winnerBadge = nullptr;
    std::array<QPushButton*, 3> reelButtons{};  // Command1, Command3, Command4
    QPushButton* raceButton = nullptr;          // Command5
    QPushButton* quitButton = nullptr;          // Command2
    QPushButton* againButton = nullptr;         // "もういちど", at the finish, where "スタート" stood
    QPushButton* passButton = nullptr;          // "パス", at the finish
    QLabel* roundNote = nullptr;                // shown while the round is not saved
    QLabel* sealLabel = nullptr;                // "ふうとう：4F2A-91C7"
    QColor buttonFace;                          // a button's own colour

    // Where each lane's photo, car and helmet stand, in twips; the left
    // edges follow the round's track.
    std::array<QRectF, 3> photoTwips;
    std::array<QRectF, 3> carTwips;
    std::array<QRectF, 3> helmetTwips;

    // The reel button of `lane` with `caption` ("うごく" or "とまる"), in
    // light red when `highlighted`, and named for a screen reader.
    void showReelButton(int lane, const QString& caption, bool highlighted);
    void nameReelButton(int lane);
    // Moves `lane`'s photo (unless it is in the winner's frame), car and
    // helmet to the left edges `at`.
    void placeLane(int lane, const LanePositions& at, bool photoInFrame, const app::Scale& scale);
    // "じゅんび": the reels' controls go, the cars come, with the photos and
    // the helmets on them at the start, at `track`'s positions; "スタート".
    void showStart(const Track& track, const app::Scale& scale);
    // The winner's red frame, its number, and the photo of `lane` in it.
    void showInFrame(int lane, const app::Scale& scale, double devicePixelRatio);
    // Draws the frame's border, the backdrops' outline, the cars, the
    // helmets and the numbers at `scale` (the winner's of lane `winner`, or
    // -1), at the device pixels of `devicePixelRatio`, with the lanes at
    // `track`'s positions.
    void draw(const Track& track, int winner, const app::Scale& scale, double devicePixelRatio);
};

// The controls of `window` at `scale`, the lanes at `track`'s positions, with the note of a round looked at
// only shown when `lookingOnly`, and the seal `seal`. The buttons send their
// keys to `keyFilter`.
PickerControls buildPickerControls(QWidget* window, const app::Scale& scale, const Track& track, bool lookingOnly,
                                   const QString& seal, QObject* keyFilter);

// A rectangle of the layout table: left, top, width, height in twips.
QRectF twipsRect(const double (&twips)[4]);

// Gives `button` the face `colour`.
void setButtonColour(QPushButton* button, const QColor& colour);

}  // namespace picker
