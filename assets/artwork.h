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

// Where the photo shows through a helmet, as fractions of the helmet's square
// (which is the photo's square on the start line): the drawings' rounded
// rectangle from 68 to 232 across and 98 to 238 down their 300 units, with
// corners of radius 46, less the half of the 6-unit outline drawn inside it.
constexpr QRectF kFaceOpening(71.0 / 300, 101.0 / 300, 158.0 / 300, 134.0 / 300);
constexpr double kFaceOpeningRadius = 43.0 / 300;

// The number of lane 0..2 (1, 2, 3, as on the cars) in black on a white
// disc ringed in the lane's colour, transparent around it: the lanes told
// apart without their colours.
QImage laneBadgeImage(int lane, QSize size);

}  // namespace picker
