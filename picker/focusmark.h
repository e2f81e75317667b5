#pragma once
// The keyboard focus on a painted picture (PictureBox, ShapeBox).

class QPainter;
class QWidget;

namespace picker {

// Marks `widget` as having the keyboard focus, when it has: a dashed frame
// along its inside edge, black on white so that it shows on any photo.
void paintFocusMark(QPainter& painter, const QWidget& widget);

}  // namespace picker
