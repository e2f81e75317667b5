#pragma once
// A picture box: shows its picture stretched to its own size and shows what
// lies under it wherever the picture is transparent or where it has none.
// With the keyboard focus (a reel's) it is marked by a dashed frame. A
// picture of another size than the box's device pixels (a photo on its car)
// is scaled once, not on every paint: scaling at paint time spreads each
// paint of a moving car over Qt's thread pool.

#include <QImage>
#include <QWidget>

namespace picker {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QImage m_shown;          // m_image at the box's device pixels
    qint64 m_shownFrom = 0;  // the cacheKey() of the m_image it was made from
};

}  // namespace picker
