#pragma once
// A rectangle shape: an optional fill and an optional outline drawn inside
// the rectangle, so that a wide border never reaches past the shape's place.
// With the keyboard focus (the winner's frame) it is marked by a dashed frame.

#include <QColor>
#include <QWidget>

namespace picker {

class ShapeBox : public QWidget {
    Q_OBJECT
public:
    explicit ShapeBox(QWidget* parent = nullptr);

    // An invalid colour means no fill / no outline.
    void setFill(const QColor& colour);
    void setOutline(const QColor& colour, int widthPixels);

    QColor fill() const { return m_fill; }
    QColor outline() const { return m_outline; }
    int outlineWidth() const { return m_outlineWidth; }  // pixels

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_outline;
    int m_outlineWidth = 0;
};

}  // namespace picker
