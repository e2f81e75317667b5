#pragma once
// The word balloon: what the character is saying, in large type, in a
// rounded box whose tail points at the character. Its own top-level window,
// so that it can stand above the character and stay on the screen. The
// window is masked to the balloon's shape: without a compositing window
// manager the see-through corners would otherwise show black.

#include <QWidget>

class QPainter;

namespace announcer {

class BalloonWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTextPoints = 20;   // large enough to read from the back of a class
    static constexpr int kMaxTextWidthPx = 440;

    BalloonWindow();

    // Shows `text` beside `character` (screen pixels): above it where the
    // screen has room, else below; always within the screen.
    void showText(const QString& text, const QRect& character);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The box and its tail with their outline, in window pixels.
    void paintBalloon(QPainter& painter, QSize windowSize) const;

    QString m_text;
    QRect m_textRect;     // window pixels
    bool m_tailDown = true;
    int m_tailX = 0;      // window pixels
};

}  // namespace announcer
