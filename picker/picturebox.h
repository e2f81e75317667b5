#pragma once
// A picture box: shows its picture stretched to its own size and shows what
// lies under it wherever the picture is transparent or where it has none.
// With the keyboard focus (a reel's) it is marked by a dashed frame.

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
};

}  // namespace picker
