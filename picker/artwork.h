#pragma once
// The built-in pictures of the game window, rendered from their vector
// drawings once at the size they are shown.

#include <QImage>
#include <QSize>

namespace picker {

// The car of lane 0..2 (red, yellow, green), transparent around it.
QImage carImage(int lane, QSize size);

// The helmet of lane 0..2 on its pale background, with a transparent face opening.
QImage helmetImage(int lane, QSize size);

}  // namespace picker
