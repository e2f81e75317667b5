/*
 * Paints a rectangle from a stored fill and outline. The setters store their values and ask for a
 * repaint; paintEvent draws fill, outline and focus mark in that order, so each lies over the one
 * before.
 */
#include "shapebox.h"

#include "picker/focusmark.h"

#include <QPainter>

namespace picker {

ShapeBox::ShapeBox(QWidget* parent) : QWidget(parent) {}

void ShapeBox::setFill(const QColor& colour)
{
    m_fill = colour;
    update();
}

void ShapeBox::setOutline(const QColor& colour, int widthPixels)
{
    m_outline = colour;
    m_outlineWidth = widthPixels;
    update();
}

void ShapeBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_fill.isValid())
        painter.fillRect(rect(), m_fill);
    if (m_outline.isValid() && m_outlineWidth > 0) {
        // Four bands along the inside of the edge.
        const int w = m_outlineWidth;
        const QRect r = rect();
        painter.fillRect(QRect(r.left(), r.top(), r.width(), w), m_outline);
        // QRect's bottom() is top() + height() - 1, hence the + 1: with height 100 and w 4 the
        // band covers 96 to 99.
        painter.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), m_outline);
        // The side bands leave out the corners, so a translucent outline is not painted twice
        // there.
        painter.fillRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w), m_outline);
        painter.fillRect(QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w), m_outline);
    }
    paintFocusMark(painter, *this);
}

}  // namespace picker
