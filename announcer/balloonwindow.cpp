#include "balloonwindow.h"

#include "app/fonts.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <optional>
#include <cmath>

namespace announcer {

namespace {
constexpr int kPaddingPx = 14;
constexpr int kTailPx = 18;  // height of the tail
constexpr int kOutlinePx = 3;
constexpr int kRadiusPx = 16;
// The lines are broken beforehand (balloonlines.h), not by the painter.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop;
}  // namespace

BalloonWindow::BalloonWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowTransparentForInput)
{
    setObjectName(QStringLiteral("announcerBalloon"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(app::proportionalGothicFont(kTextPoints));
}

void BalloonWindow::setStage(const QRect& stage, const QList<QRect>& keepClear)
{
    m_stage = stage;
    m_keepClear = keepClear;
}

void BalloonWindow::setZoom(double zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    setFont(app::proportionalGothicFont(kTextPoints, zoom));
}

int BalloonWindow::scaled(double designPx) const { return static_cast<int>(std::nearbyint(designPx * m_zoom)); }

BalloonWindow::Layout BalloonWindow::layoutFor(const QString& text, int wrapPx) const
{
    const BalloonLines broken = balloonLines(text, fontMetrics(), wrapPx);
    Layout layout;
    layout.lines = broken.lines.join(u'\n');
    layout.breaks = broken.breaks;
    layout.textBounds = fontMetrics().boundingRect(QRect(0, 0, wrapPx, scaled(4000)), kTextFlags, layout.lines);
    const int padding = scaled(kPaddingPx);
    layout.size = {layout.textBounds.width() + 2 * padding, layout.textBounds.height() + 2 * padding + scaled(kTailPx)};
    return layout;
}

QRect BalloonWindow::chooseGeometry(const QString& text, const QRect& character, const QRect& screenArea,
                                    Layout* chosen) const
{
    const auto isClear = [this](const QRect& place) {
        return std::none_of(m_keepClear.begin(), m_keepClear.end(),
                            [&place](const QRect& r) { return r.intersects(place); });
    };
    // How far the balloon's tail would have to reach: the gap between the
    // balloon and the character's head, across and up or down.
    const auto reach = [&character](const QRect& place) {
        const int across = std::max({0, place.left() - character.center().x(), character.center().x() - place.right()});
        const int upOrDown = place.bottom() < character.top() ? character.top() - 1 - place.bottom()
                                                              : std::max(0, place.top() - character.bottom() - 1);
        return across + upOrDown;
    };
    // The text at each width, widest first; the widths that break it best
    // are tried first, down to those that break it where they must.
    using Breaks = BalloonLines::Breaks;
    QList<Layout> layouts;
    for (int wrapPx : kWrapWidthsPx)
        layouts << layoutFor(text, scaled(wrapPx));
    const auto bestBroken = std::min_element(layouts.cbegin(), layouts.cend(),
                                             [](const Layout& a, const Layout& b) { return a.breaks < b.breaks; });
    const QRect stage = m_stage.isValid() ? m_stage.intersected(screenArea) : screenArea;
    // Inside the stage first; then anywhere on the screen. Of the places
    // clear of what must stay in view, the one nearest the character.
    for (const QRect& area : {stage, screenArea})
        for (const Breaks worst :
             {Breaks::BetweenPhrases, Breaks::AfterName, Breaks::BetweenWords, Breaks::InsidePhrase}) {
            std::optional<QRect> best;
            const Layout* bestLayout = nullptr;
            for (const Layout& layout : layouts) {
                const QSize size = layout.size;
                if (layout.breaks > worst || size.width() > area.width() || size.height() > area.height())
                    continue;
                // Centred on the character, then flush with either side of it or
                // of anything to keep clear.
                QList<int> lefts = {character.center().x() - size.width() / 2, character.left(),
                                    character.right() + 1 - size.width()};
                // Right above the character's head, below it, then above anything
                // in the way.
                QList<int> tops = {character.top() - size.height(), character.bottom() + 1};
                for (const QRect& r : m_keepClear) {
                    lefts << r.right() + 1 << r.left() - size.width();
                    tops << r.top() - size.height();
                }
                for (int top : tops) {
                    for (int left : lefts) {
                        const QRect place(QPoint(std::clamp(left, area.left(), area.right() + 1 - size.width()), top),
                                          size);
                        if (area.contains(place) && isClear(place) && (!best || reach(place) < reach(*best))) {
                            best = place;
                            bestLayout = &layout;
                        }
                    }
                }
            }
            if (best) {
                *chosen = *bestLayout;
                return *best;
            }
        }
    // Nowhere clear: above the character where the screen has room, else below.
    *chosen = *bestBroken;
    const QSize size = chosen->size;
    const int top = character.top() - size.height() >= screenArea.top() ? character.top() - size.height()
                                                                        : character.bottom() + 1;
    const int left = std::clamp(character.center().x() - size.width() / 2, screenArea.left(),
                                std::max(screenArea.left(), screenArea.right() + 1 - size.width()));
    return QRect(QPoint(left, top), size);
}

void BalloonWindow::showText(const QString& text, const QRect& character)
{
    m_text = text;
    const QScreen* screen = QGuiApplication::screenAt(character.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect screenArea = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);

    Layout layout;
    const QRect place = chooseGeometry(text, character, screenArea, &layout);
    m_lines = layout.lines;
    const QSize size = place.size();
    // The tail points down at a character below the balloon, up at one above.
    m_tailDown = place.bottom() < character.center().y();
    const int tailPx = scaled(kTailPx);
    const int paddingPx = scaled(kPaddingPx);
    m_tailX = std::clamp(character.center().x() - place.x(), scaled(kRadiusPx) + tailPx,
                         size.width() - scaled(kRadiusPx) - tailPx);
    m_textRect = QRect(QPoint(paddingPx, paddingPx + (m_tailDown ? 0 : tailPx)), layout.textBounds.size());

    setGeometry(place);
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
    const qreal outline = kOutlinePx * m_zoom;
    const qreal tail = scaled(kTailPx);
    const qreal radius = kRadiusPx * m_zoom;
    // The outline's centre line runs half a pen inside the window's edge.
    const qreal inset = outline / 2;
    const int width = windowSize.width();
    const int height = windowSize.height();
    const QRectF box = m_tailDown ? QRectF(inset, inset, width - 2 * inset, height - tail - inset)
                                  : QRectF(inset, tail, width - 2 * inset, height - tail - inset);

    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    QPainterPath tailPath;
    const qreal base = m_tailDown ? box.bottom() - outline : box.top() + outline;
    const qreal tip = m_tailDown ? height - inset : inset;
    tailPath.moveTo(m_tailX - tail * 0.6, base);
    tailPath.lineTo(m_tailX - tail * 0.2, tip);
    tailPath.lineTo(m_tailX + tail * 0.6, base);
    tailPath.closeSubpath();

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 40, 20), outline));
    painter.setBrush(QColor(255, 255, 250));
    painter.drawPath(shape.united(tailPath));
}

void BalloonWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBalloon(painter, size());
    painter.setPen(QColor(20, 20, 20));
    painter.drawText(m_textRect, kTextFlags, m_lines);
}

}  // namespace announcer
