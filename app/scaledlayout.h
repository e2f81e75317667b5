#pragma once
// Controls placed in twips and given fonts at their design size, placed again
// at another display size: each control keeps its twips, and each font set on
// a control (or on the window) keeps its design size, so that changing the
// size never compounds rounding.

#include "app/twips.h"

#include <QRectF>

class QWidget;

namespace app {

// Places `widget` at `twips` in its parent's design area shown at `scale`,
// and keeps `twips` for relayout().
void placeInTwips(QWidget* widget, const QRectF& twips, const Scale& scale);

// Places every control of `window` that placeInTwips() placed at its twips at
// `scale`, and sizes the window's own font and every font set on one of its
// controls from its design size by the scale's zoom. A font's design size is
// the one it had at the first relayout of its window, so a window is built at
// the design's own size and relaid out once before it is shown. Windows
// among the controls (dialogs) are left alone.
void relayout(QWidget* window, const Scale& scale);

// A dialog or message box opened from a window shown at a display size is
// shown at it too: its font, the style's sizes and a size it has set itself
// grow by the parent window's zoom. Dialogs laid out by relayout(), or given a font of their
// own, keep theirs. Called by the style as each window is first polished.
void zoomLikeParent(QWidget* window);

// A window that sizes itself at `zoom` (its own font and size) says so here,
// so that the dialogs it opens grow like it.
void setOwnZoom(QWidget* window, double zoom);

// The zoom relayout() last placed the window of `widget` at; 1 before, or
// for no widget.
double displayZoom(const QWidget* widget);

}  // namespace app
