#pragma once
// The built-in pictures of the game window, rendered from their vector
// drawings once at the size they are shown, and the lanes' number badges.

#include <QImage>
#include <QRectF>
#include <QSize>

namespace picker {

// The car of lane 0..2 (red, yellow, green), transparent around it.
QImage carImage(int lane, QSize size);

// The helmet of lane 0..2 on its pale background, with a transparent face opening.
QImage helmetImage(int lane, QSize size);

// The helmets' face opening as assets/helmet*.svg draw it on their
// 300-unit square: a rectangle with rounded corners, in fractions of the
// helmet's side.
constexpr QRectF kHelmetOpening(68.0 / 300, 98.0 / 300, 164.0 / 300, 140.0 / 300);
constexpr double kHelmetOpeningRadius = 46.0 / 300;

// The number of lane 0..2 (1, 2, 3, as on the cars) in black on a white
// disc ringed in the lane's colour, transparent around it: the lanes told
// apart without their colours.
QImage laneBadgeImage(int lane, QSize size);

}  // namespace picker
