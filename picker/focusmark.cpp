/*
 * Draws a two-colour frame just inside a widget's edge while it has the keyboard focus.
 */
#include "focusmark.h"

#include <QPainter>
#include <QWidget>

namespace picker {

namespace {

constexpr int kFocusMarkPixels = 3;

}  // namespace

void paintFocusMark(QPainter& painter, const QWidget& widget)
{
    if (!widget.hasFocus())
        return;
    // A pen straddles its line, so half its width, 1.5, keeps the whole stroke inside.
    const qreal inset = kFocusMarkPixels / 2.0;
    const QRectF edge = QRectF(widget.rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, kFocusMarkPixels));
    painter.drawRect(edge);
    // Drawn second, leaving white in the gaps.
    painter.setPen(QPen(Qt::black, kFocusMarkPixels, Qt::DashLine));
    painter.drawRect(edge);
}

}  // namespace picker
