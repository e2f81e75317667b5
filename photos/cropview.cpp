/*
 * Shows a photo scaled to the widget and lets the user drag a square over it. The square is kept
 * in the photo's own pixels and converted to widget pixels for drawing and hit tests, while mouse
 * travel is converted back, both through one scale factor fixed at construction. A left press
 * records the pointer and the square as they were, each move works out a new square from that
 * record, and release ends the drag. Changes go through setCrop, which stores, repaints and emits;
 * only the constructor sets the default square without a signal, so a listener reads crop() for
 * the first value.
 */
#include "cropview.h"

#include "assets/artwork.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace photos {

namespace {

constexpr int kHandleArm = 20;        // pixels, length of each arm of a corner bracket
constexpr int kHandleThickness = 4;   // pixels
constexpr double kGrabPixels = 14;    // how near a corner a press resizes
constexpr int kDimAlpha = 140;        // 0..255, over the photo outside the square
constexpr int kOpeningThickness = 2;  // pixels, the face opening's dashed outline

}  // namespace

CropView::CropView(const QImage& photo, QSize maxSize, QWidget* parent) : QWidget(parent), m_photoSize(photo.size())
{
    // A very flat photo could round to no height: 4000 x 10 in 300 x 300 gives 300 x 0, raised
    // here to 300 x 1.
    const QSize shown = photo.size().scaled(maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    m_shown = photo.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A null photo gets scale 1, since toPhoto divides by it.
    m_scale = photo.width() > 0 ? double(m_shown.width()) / photo.width() : 1.0;
    m_crop = defaultCrop(photo.size());
    setFixedSize(m_shown.size());
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // on hover.
    setMouseTracking(true);
}

// Takes the square as given, without fitting it to the photo, and emits even when nothing changed,
// so a slot that calls back unconditionally would recurse.
void CropView::setCrop(const QRect& crop)
{
    m_crop = crop;
    update();
    emit cropChanged(m_crop);
}

QRect CropView::cropOnScreen() const
{
    const auto px = [this](int photoPixels) { return int(std::lround(photoPixels * m_scale)); };
    // The edges are rounded, not the width: at scale 0.5, x 1 and width 5 give edges 1 and 3. A
    // width rounded by itself would be 3 and end at 4, past the edge of a photo 6 pixels wide.
    const int left = px(m_crop.x()), top = px(m_crop.y());
    return QRect(left, top, px(m_crop.x() + m_crop.width()) - left, px(m_crop.y() + m_crop.height()) - top);
}

QPoint CropView::toPhoto(QPointF widgetPoint) const
{
    return QPoint(int(std::lround(widgetPoint.x() / m_scale)), int(std::lround(widgetPoint.y() / m_scale)));
}

std::optional<CropCorner> CropView::cornerAt(QPointF p) const
{
    // As a QRectF, the right and bottom edges are left + width and top + height, where QRect's
    // would be one less.
    const QRectF square = cropOnScreen();
    const struct {
        QPointF at;
        CropCorner corner;
    } corners[] = {{square.topLeft(), CropCorner::TopLeft},
                   {square.topRight(), CropCorner::TopRight},
                   {square.bottomLeft(), CropCorner::BottomLeft},
                   {square.bottomRight(), CropCorner::BottomRight}};
    // In a small square the grab zones overlap and the first match wins: in the middle of a
    // 20-pixel square that is the top left.
    for (const auto& c : corners) {
        if (std::abs(p.x() - c.at.x()) <= kGrabPixels && std::abs(p.y() - c.at.y()) <= kGrabPixels)
            return c.corner;
    }
    return std::nullopt;
}

void CropView::showCursorFor(QPointF p)
{
    if (const auto corner = cornerAt(p)) {
        const bool falling = *corner == CropCorner::TopLeft || *corner == CropCorner::BottomRight;
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (QRectF(cropOnScreen()).contains(p)) {
        setCursor(Qt::SizeAllCursor);
    } else {
        unsetCursor();
    }
}

void CropView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_shown);

    const QRect square = cropOnScreen();
    QPainterPath outside;
    outside.addRect(rect());
    outside.addRect(square);
    painter.fillPath(outside, QColor(0, 0, 0, kDimAlpha));  // odd-even fill: the square stays clear

    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(square.adjusted(1, 1, -1, -1));
    // Corner brackets inside the square, so that they stay whole when the
    // square touches the edge of the photo.
    painter.setPen(QPen(Qt::white, kHandleThickness, Qt::SolidLine, Qt::SquareCap));
    const QRect inner = square.adjusted(kHandleThickness / 2, kHandleThickness / 2, -kHandleThickness / 2 - 1,
                                        -kHandleThickness / 2 - 1);
    const int arm = std::min(kHandleArm, inner.width() / 2);
    for (const QPoint corner : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
        const int dx = corner.x() == inner.left() ? arm : -arm;
        const int dy = corner.y() == inner.top() ? arm : -arm;
        painter.drawLine(corner, corner + QPoint(dx, 0));
        painter.drawLine(corner, corner + QPoint(0, dy));
    }

    // Where the helmet's face opening will be in the race: a face fitted
    // there is seen whole under the helmet.
    const QRectF opening(
        square.x() + picker::kFaceOpening.x() * square.width(), square.y() + picker::kFaceOpening.y() * square.height(),
        picker::kFaceOpening.width() * square.width(), picker::kFaceOpening.height() * square.height());
    const double radius = picker::kFaceOpeningRadius * square.width();
    painter.setRenderHint(QPainter::Antialiasing);
    // Solid black goes under the white dashes, so that the outline shows on light and dark photos
    // alike.
    painter.setPen(QPen(Qt::black, kOpeningThickness));
    painter.drawRoundedRect(opening, radius, radius);
    painter.setPen(QPen(Qt::white, kOpeningThickness, Qt::DashLine));
    painter.drawRoundedRect(opening, radius, radius);
}

void CropView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = event->position();
    m_pressPoint = p;
    m_pressCrop = m_crop;
    // Corners come before the inside because their grab zones reach into the square; a press
    // outside both starts no drag.
    if (const auto corner = cornerAt(p)) {
        m_drag = Drag::Resize;
        m_corner = *corner;
    } else if (QRectF(cropOnScreen()).contains(p)) {
        m_drag = Drag::Move;
    }
}

void CropView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    switch (m_drag) {
    case Drag::None: showCursorFor(p); return;
    // Measured from the press, not the last move, so that rounding does not add up: at scale 4,
    // single one-pixel steps would each round to 0, but four together move the square by 1.
    case Drag::Move: setCrop(moveCrop(m_pressCrop, toPhoto(p - m_pressPoint), m_photoSize)); return;
    case Drag::Resize: {
        // The grabbed corner follows the mouse from where it was, wherever
        // within reach the press was.
        const bool left = m_corner == CropCorner::TopLeft || m_corner == CropCorner::BottomLeft;
        const bool top = m_corner == CropCorner::TopLeft || m_corner == CropCorner::TopRight;
        const QPoint corner(left ? m_pressCrop.x() : m_pressCrop.x() + m_pressCrop.width(),
                            top ? m_pressCrop.y() : m_pressCrop.y() + m_pressCrop.height());
        setCrop(resizeCrop(m_pressCrop, m_corner, corner + toPhoto(p - m_pressPoint), m_photoSize));
        return;
    }
    }
}

void CropView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_drag = Drag::None;
}

}  // namespace photos
