#include "balloonwindow.h"

#include "app/fonts.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace announcer {

namespace {
constexpr int kPaddingPx = 14;
constexpr int kTailPx = 18;     // height of the tail
constexpr int kOutlinePx = 3;
constexpr int kRadiusPx = 16;
}  // namespace

BalloonWindow::BalloonWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("announcerBalloon"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(app::proportionalGothicFont(kTextPoints));
}

void BalloonWindow::showText(const QString& text, const QRect& character)
{
    m_text = text;
    const QRect textBounds = fontMetrics().boundingRect(QRect(0, 0, kMaxTextWidthPx, 4000),
                                                        Qt::TextWordWrap, text);
    const QSize box(textBounds.width() + 2 * kPaddingPx, textBounds.height() + 2 * kPaddingPx);
    const QSize size(box.width(), box.height() + kTailPx);

    const QScreen* screen = QGuiApplication::screenAt(character.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);

    m_tailDown = character.top() - size.height() >= area.top();
    int x = character.center().x() - size.width() / 2;
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y = m_tailDown ? character.top() - size.height() : character.bottom() + 1;
    m_tailX = std::clamp(character.center().x() - x, kRadiusPx + kTailPx, size.width() - kRadiusPx - kTailPx);
    m_textRect = QRect(QPoint(kPaddingPx, kPaddingPx + (m_tailDown ? 0 : kTailPx)), textBounds.size());

    setGeometry(QRect(QPoint(x, y), size));
    // The mask is the balloon as painted, edge pixels included where they are
    // at least half covered; a compositor still blends the anti-aliased edge.
    QImage shape(size, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter painter(&shape);
    paintBalloon(painter, size);
    painter.end();
    setMask(QBitmap::fromImage(shape.createAlphaMask()));
    update();
    show();
}

void BalloonWindow::paintBalloon(QPainter& painter, QSize windowSize) const
{
    // The outline's centre line runs half a pen inside the window's edge.
    const qreal inset = kOutlinePx / 2.0;
    const int width = windowSize.width();
    const int height = windowSize.height();
    const QRectF box = m_tailDown
        ? QRectF(inset, inset, width - 2 * inset, height - kTailPx - inset)
        : QRectF(inset, kTailPx, width - 2 * inset, height - kTailPx - inset);

    QPainterPath shape;
    shape.addRoundedRect(box, kRadiusPx, kRadiusPx);
    QPainterPath tail;
    const qreal base = m_tailDown ? box.bottom() - kOutlinePx : box.top() + kOutlinePx;
    const qreal tip = m_tailDown ? height - inset : inset;
    tail.moveTo(m_tailX - kTailPx * 0.6, base);
    tail.lineTo(m_tailX - kTailPx * 0.2, tip);
    tail.lineTo(m_tailX + kTailPx * 0.6, base);
    tail.closeSubpath();

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 40, 20), kOutlinePx));
    painter.setBrush(QColor(255, 255, 250));
    painter.drawPath(shape.united(tail));
}

void BalloonWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBalloon(painter, size());
    painter.setPen(QColor(20, 20, 20));
    painter.drawText(m_textRect, Qt::TextWordWrap, m_text);
}

}  // namespace announcer
