/*
 * Setting a picture only stores it and asks for a repaint; the paint then renews its fitted copy
 * if that has gone stale.
 */
#include "picturebox.h"

#include "app/twips.h"
#include "picker/focusmark.h"

#include <QPainter>

namespace picker {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_image.isNull()) {
        const qreal ratio = devicePixelRatioF();
        const QSize device = app::devicePixels(size(), ratio);
        // Stale after a new picture, a resize or a change of screen scale.
        if (m_shown.isNull() || m_shownFrom != m_image.cacheKey() || m_shown.size() != device) {
            m_shown = m_image.size() == device
                ? m_image
                : m_image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Without this, a ratio of 1.5 would draw the copy 1.5 times too large.
            m_shown.setDevicePixelRatio(ratio);
            m_shownFrom = m_image.cacheKey();
        }
        // At the screen's own pixels: a plain copy.
        painter.drawImage(QPointF(0, 0), m_shown);
    }
    // Last, to lie over the picture, and also for an empty box.
    paintFocusMark(painter, *this);
}

}  // namespace picker
