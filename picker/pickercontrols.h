#pragma once
// The game window's controls as the design lays them out: where each one
// stands (in twips, round/layout.h), its colours, fonts and captions, how
// they stack and the order Tab visits them. Built once at the design's own
// size; the window places them at its zoom, shows and hides them as its
// round goes, and connects them.

#include "app/twips.h"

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
    std::array<ShapeBox*, 3> backdrops{};        // Shape1, Shape3, Shape4
    ShapeBox* winnerFrame = nullptr;              // Shape2
    std::array<PictureBox*, 3> photos{};          // Image1..Image3
    std::array<PictureBox*, 3> cars{};            // Image4..Image6
    std::array<PictureBox*, 3> helmets{};         // Image7..Image9
    QLabel* winnerLabel = nullptr;                // Label1
    // The lanes' numbers beside their colours.
    std::array<PictureBox*, 3> reelBadges{};
    std::array<PictureBox*, 3> reelButtonBadges{};
    std::array<PictureBox*, 3> helmetBadges{};
    PictureBox* winnerBadge = nullptr;
    std::array<QPushButton*, 3> reelButtons{};    // Command1, Command3, Command4
    QPushButton* raceButton = nullptr;            // Command5
    QPushButton* quitButton = nullptr;            // Command2
    QPushButton* againButton = nullptr;           // "もういちど", at the finish, where "スタート" stood
    QPushButton* passButton = nullptr;            // "パス", at the finish
    QLabel* roundNote = nullptr;                  // shown while the round is not saved
    QLabel* sealLabel = nullptr;                  // "ふうとう：4F2A-91C7"
    QColor buttonFace;                            // a button's own colour
};

// The controls of `window` at `scale`, with the note of a round looked at
// only shown when `lookingOnly`, and the seal `seal`. The buttons send their
// keys to `keyFilter`.
PickerControls buildPickerControls(QWidget* window, const app::Scale& scale, bool lookingOnly, const QString& seal,
                                   QObject* keyFilter);

// A rectangle of the layout table: left, top, width, height in twips.
QRectF twipsRect(const double (&twips)[4]);

// Gives `button` the face `colour`.
void setButtonColour(QPushButton* button, const QColor& colour);

}  // namespace picker
