#pragma once
// Positions and sizes are kept in twips (1/1440 inch); this is the one place
// that turns them into screen pixels. At 96 dots per inch, 15 twips make a pixel.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace app {

constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(double twips)
{
    // Nearest pixel; layout values are whole twips, mostly multiples of 15.
    return static_cast<int>(twips >= 0 ? twips / kTwipsPerPixel + 0.5
                                       : twips / kTwipsPerPixel - 0.5);
}

inline QRect twipsRect(double x, double y, double w, double h)
{
    return QRect(twipsToPixels(x), twipsToPixels(y), twipsToPixels(w), twipsToPixels(h));
}

inline QSize twipsSize(double w, double h)
{
    return QSize(twipsToPixels(w), twipsToPixels(h));
}

constexpr double pixelsToTwips(int pixels) { return double(pixels) * kTwipsPerPixel; }

}  // namespace app
