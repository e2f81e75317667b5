#pragma once
// Positions and sizes are kept in twips (1/1440 inch); this is the one place
// that turns them into pixels. The design is made for 96 dots per inch, where
// 15 twips make a pixel; at a display size (zoom) of 2 every twip is twice as
// many pixels. Pixels here are the toolkit's logical pixels: a screen that
// scales its desktop shows each as devicePixelRatio device pixels, and
// pictures are made at devicePixels() so that they stay sharp there too.

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <cmath>

namespace app {

constexpr int kTwipsPerPixel = 15;

// A design area shown at `zoom` (1 is the design: 15 twips a pixel) with its
// top-left corner at `origin` (pixels, in the window).
class Scale {
public:
    constexpr Scale() = default;
    constexpr explicit Scale(double zoom, QPoint origin = {}) : m_zoom(zoom), m_origin(origin) {}

    constexpr double zoom() const { return m_zoom; }
    constexpr QPoint origin() const { return m_origin; }

    // A length, unrounded.
    constexpr double pixelsF(double twips) const { return twips * m_zoom / kTwipsPerPixel; }
    // A length to the nearest pixel, halves to the even one. Layout values are
    // whole twips, which at zoom 1 never fall on a half.
    int pixels(double twips) const { return static_cast<int>(std::nearbyint(pixelsF(twips))); }
    QSize size(double widthTwips, double heightTwips) const { return QSize(pixels(widthTwips), pixels(heightTwips)); }
    // A place in the design area, in the window's pixels.
    QRect rect(double x, double y, double width, double height) const
    {
        return QRect(pixels(x) + m_origin.x(), pixels(y) + m_origin.y(), pixels(width), pixels(height));
    }
    QRect rect(const QRectF& twips) const { return rect(twips.x(), twips.y(), twips.width(), twips.height()); }
    // A length in pixels back to twips.
    constexpr double twips(double pixels) const { return pixels * kTwipsPerPixel / m_zoom; }
    // A font's pixel size for `points`, at 96 dots per inch.
    int fontPixels(double points) const { return static_cast<int>(std::nearbyint(points * 96.0 / 72.0 * m_zoom)); }

    constexpr bool operator==(const Scale&) const = default;

private:
    double m_zoom = 1.0;
    QPoint m_origin;
};

// The device pixels of a box of `logical` pixels on a screen whose desktop
// shows each logical pixel as `ratio` device pixels.
inline QSize devicePixels(QSize logical, double ratio)
{
    return QSize(static_cast<int>(std::ceil(logical.width() * ratio - 1e-9)),
                 static_cast<int>(std::ceil(logical.height() * ratio - 1e-9)));
}

// A length at the design's own size (zoom 1).
inline int twipsToPixels(double twips) { return Scale().pixels(twips); }

}  // namespace app
