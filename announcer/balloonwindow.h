#pragma once
// The word balloon: what the character is saying, in large type, in a
// rounded box whose tail points at the character. Its own top-level window,
// so that it can stand above the character and stay on the screen. The
// window is masked to the balloon's shape: without a compositing window
// manager the see-through corners would otherwise show black. Its sizes are
// those of the design's display size, `zoom` times as large at another.

#include "balloonlines.h"

#include <QWidget>

class QPainter;

namespace announcer {

class BalloonWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTextPoints = 20;  // large enough to read from the back of a class
    static constexpr int kMaxTextWidthPx = 440;
    // Text widths tried, widest first: a narrow balloon fits beside what it
    // must not cover.
    static constexpr int kWrapWidthsPx[] = {kMaxTextWidthPx, 360, 280, 220, 170};

    BalloonWindow();

    // The area to stay inside where the balloon fits, and what it must never
    // cover (screen pixels); an invalid stage means the screen.
    void setStage(const QRect& stage, const QList<QRect>& keepClear);
    // The game's display size; takes effect at the next showText().
    void setZoom(double zoom);

    // Shows `text` beside `character` (screen pixels): above it where there
    // is room, else below; narrower, or further up, where that keeps it off
    // what it must not cover and inside its stage; always within the screen.
    void showText(const QString& text, const QRect& character);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A length of the design, in pixels at the display size.
    int scaled(double designPx) const;
    // `text` broken into lines at most `wrapPx` wide.
    struct Layout {
        QString lines;  // joined by line feeds
        BalloonLines::Breaks breaks = BalloonLines::Breaks::BetweenPhrases;
        QRect textBounds;
        QSize size;  // of the window
    };
    Layout layoutFor(const QString& text, int wrapPx) const;
    // Where the balloon stands, and its text's layout there: of the wrap
    // widths that break the text best, the place nearest the character that
    // is clear of what must stay in view.
    QRect chooseGeometry(const QString& text, const QRect& character, const QRect& screenArea, Layout* chosen) const;

    // The box and its tail with their outline, in window pixels.
    void paintBalloon(QPainter& painter, QSize windowSize) const;

    QRect m_stage;
    QList<QRect> m_keepClear;
    double m_zoom = 1.0;
    QString m_text;
    QString m_lines;   // m_text as broken into lines
    QRect m_textRect;  // window pixels
    bool m_tailDown = true;
    int m_tailX = 0;  // window pixels
};

}  // namespace announcer
