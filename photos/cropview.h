#pragma once
// The photo of the take-in dialog with the square to cut out over it. The
// square moves when dragged from inside and changes size when dragged by a
// corner; outside it the photo is dimmed. A dashed outline inside the square
// shows where the helmet's face opening will be in the race.

#include "photos/phototakein.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <optional>

namespace photos {

class CropView : public QWidget {
    Q_OBJECT
public:
    // Shows `photo` (upright) as large as fits in `maxSize` pixels, with the
    // default square.
    CropView(const QImage& photo, QSize maxSize, QWidget* parent = nullptr);

    // The square, in the photo's pixels.
    QRect crop() const { return m_crop; }
    void setCrop(const QRect& crop);

    // The square as shown, in this widget's pixels.
    QRect cropOnScreen() const;

    QSize sizeHint() const override { return m_shown.size(); }

signals:
    // After each change of the square by the user or by setCrop.
    void cropChanged(const QRect& crop);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Move, Resize };

    QPoint toPhoto(QPointF widgetPoint) const;
    // The corner under `widgetPoint`, if one is within grabbing distance.
    std::optional<CropCorner> cornerAt(QPointF widgetPoint) const;
    void showCursorFor(QPointF widgetPoint);

    QImage m_shown;      // the photo scaled to the widget
    QSize m_photoSize;   // photo pixels
    double m_scale = 1;  // widget pixels per photo pixel
    QRect m_crop;        // photo pixels

    Drag m_drag = Drag::None;
    CropCorner m_corner = CropCorner::BottomRight;
    QPointF m_pressPoint;  // widget pixels
    QRect m_pressCrop;
};

}  // namespace photos
