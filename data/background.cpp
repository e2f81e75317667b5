// The race track behind the picker window: three asphalt lanes at the cars'
// rows, a chequered finish line where the cars' left edges cross the finish,
// a start line and lane-coloured start panels at the right, and a grandstand
// of whole rows of spectators below the track. Everything is drawn here, at
// twice the window's design size so that it stays sharp on a projector at
// 200%; places come from the game window's layout table, lengths of the
// artwork's own are given in pixels of the design size. The lettering is set
// in IPAGothic, which needs the GUI application object.

#include "datafiles.h"

#include "app/twips.h"
#include "round/layout.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>

namespace data {

namespace {

constexpr double kZoom = 2;  // the file is made at 200% of the window's design size
constexpr int kJpegQuality = 90;

// Design pixels (at 100%).
constexpr double kKerbPx = 5;
constexpr double kKerbBlockPx = 20;
constexpr double kGrassStripePx = 48;
constexpr double kChequerPx = 6;
constexpr double kLetterHeightPx = 28;  // capital height of GOAL and START
constexpr double kLetterGapPx = 8;
// In twips: 4 design pixels ahead of the green car, which waits nearest the finish.
constexpr double kStartLineTwips = picker::kCarLeftTwips[2] - 4 * app::kTwipsPerPixel;

const std::array<QColor, 3> kLaneColours{QColor(220, 40, 40), QColor(240, 200, 0), QColor(40, 170, 60)};

// The picture's geometry at the zoom it is drawn at.
class Canvas {
public:
    Canvas() : m_scale(kZoom) {}

    QSize size() const { return m_scale.size(picker::kClientWidthTwips, picker::kClientHeightTwips); }
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    int x(double twips) const { return m_scale.pixels(twips); }
    // A length of the artwork's own, in design pixels.
    double px(double designPx) const { return designPx * kZoom; }
    int whole(double designPx) const { return static_cast<int>(std::lround(px(designPx))); }

    // Each lane's band reaches from the top of its photo on the start line
    // (the helmeted driver stands above the car) to the kerb below the car.
    QRect laneBand(int lane) const
    {
        const int top = m_scale.pixels(picker::kStartTopTwips[lane]);
        const int bottom = m_scale.pixels(picker::kCarTopTwips[lane] + picker::kCarHeightTwips) + whole(kKerbPx);
        return QRect(0, top, width(), bottom - top);
    }

private:
    app::Scale m_scale;
};

// `word` stacked top to bottom, centred on `centre`, every capital
// `letterHeight` pixels tall, with a thin edge of its own colour so that it
// reads like road paint.
void paintVerticalWord(QPainter& painter, const QString& word, QPointF centre, double letterHeight, double gap,
                       const QColor& colour)
{
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(100);
    font.setHintingPreference(QFont::PreferNoHinting);
    QList<QPainterPath> letters;
    double tallest = 0;
    for (const QChar letter : word) {
        QPainterPath path;
        path.addText(0, 0, font, QString(letter));
        letters << path;
        tallest = std::max(tallest, path.boundingRect().height());
    }
    if (tallest <= 0)
        return;
    const double scale = letterHeight / tallest;
    const double height = letters.size() * letterHeight + (letters.size() - 1) * gap;
    double top = centre.y() - height / 2;
    painter.setPen(QPen(colour, letterHeight * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    for (const QPainterPath& letter : letters) {
        const QRectF bounds = letter.boundingRect();
        QTransform place;
        place.translate(centre.x(), top + letterHeight / 2);
        place.scale(scale, scale);
        place.translate(-bounds.center().x(), -bounds.center().y());
        painter.drawPath(place.map(letter));
        top += letterHeight + gap;
    }
}

void paintGrass(QPainter& painter, const Canvas& canvas)
{
    // Mown stripes.
    const double stripe = canvas.px(kGrassStripePx);
    for (int i = 0; i * stripe < canvas.width(); ++i) {
        const int left = static_cast<int>(std::lround(i * stripe));
        const int right = static_cast<int>(std::lround((i + 1) * stripe));
        painter.fillRect(left, 0, right - left, canvas.height(),
                         i % 2 == 0 ? QColor(92, 168, 70) : QColor(80, 152, 60));
    }
}

void paintAsphalt(QPainter& painter, const QRect& band, std::mt19937& noise)
{
    QLinearGradient shade(band.topLeft(), band.bottomLeft());
    shade.setColorAt(0, QColor(96, 99, 104));
    shade.setColorAt(1, QColor(78, 80, 85));
    painter.fillRect(band, shade);
    // Grit, one grain to a pixel; a fixed seed keeps the file the same from
    // run to run.
    const int grains = band.width() * band.height() / 12;
    for (int i = 0; i < grains; ++i) {
        const int x = band.left() + int(noise() % unsigned(band.width()));
        const int y = band.top() + int(noise() % unsigned(band.height()));
        const int grey = 60 + int(noise() % 60);
        painter.fillRect(x, y, 1, 1, QColor(grey, grey, grey + 4));
    }
}

void paintKerb(QPainter& painter, const Canvas& canvas, int top)
{
    const double block = canvas.px(kKerbBlockPx);
    for (int i = 0; i * block < canvas.width(); ++i) {
        const int left = static_cast<int>(std::lround(i * block));
        const int right = static_cast<int>(std::lround((i + 1) * block));
        painter.fillRect(left, top, right - left, canvas.whole(kKerbPx),
                         i % 2 == 0 ? QColor(210, 30, 30) : QColor(245, 245, 245));
    }
}

void paintLane(QPainter& painter, const Canvas& canvas, int lane, std::mt19937& noise)
{
    const QRect band = canvas.laneBand(lane);
    const int kerb = canvas.whole(kKerbPx);
    paintAsphalt(painter, band, noise);
    paintKerb(painter, canvas, band.top());
    paintKerb(painter, canvas, band.bottom() + 1 - kerb);

    // Dashed line through the middle, between the drivers and the cars' row.
    const int middle = band.top() + band.height() / 2;
    const double dash = canvas.px(26);
    const double gap = canvas.px(18);
    const double from = canvas.x(picker::kFinishLineTwips) + canvas.px(16);
    const double to = canvas.x(kStartLineTwips) - canvas.px(8);
    for (double x = from; x < to; x += dash + gap)
        painter.fillRect(QRectF(x, middle - canvas.px(2), std::min(dash, to - x), canvas.px(4)), QColor(240, 240, 240));

    painter.setRenderHint(QPainter::Antialiasing);
    // "START" on a panel in the lane's colour, right of the waiting car.
    const int panelLeft = canvas.x(picker::kCarLeftTwips[0] + picker::kCarWidthTwips) + canvas.whole(4);
    const QRect panel(panelLeft, band.top() + kerb + canvas.whole(4), canvas.width() - panelLeft - canvas.whole(4),
                      band.height() - 2 * kerb - canvas.whole(8));
    painter.fillRect(panel, kLaneColours[lane]);
    const bool darkLetters = qGray(kLaneColours[lane].rgb()) > 150;
    paintVerticalWord(painter, QStringLiteral("START"), QRectF(panel).center(), canvas.px(kLetterHeightPx),
                      canvas.px(kLetterGapPx), darkLetters ? QColor(40, 40, 40) : QColor(250, 250, 250));
    // "GOAL" painted on the road beyond the finish line.
    paintVerticalWord(painter, QStringLiteral("GOAL"),
                      QPointF(canvas.x(picker::kFinishLineTwips) / 2.0 - canvas.px(2), middle),
                      canvas.px(kLetterHeightPx), canvas.px(kLetterGapPx), QColor(250, 230, 90));
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// Two columns of squares from `top` to `bottom` (pixel rows, inclusive)
// whose right edge is at `lineTwips`; the squares keep one pattern down the
// whole picture.
void paintChequer(QPainter& painter, const Canvas& canvas, double lineTwips, int top, int bottom)
{
    const int square = canvas.whole(kChequerPx);
    const int left = canvas.x(lineTwips) - square;
    for (int y = top; y <= bottom; y = (y / square + 1) * square) {
        const int height = std::min((y / square + 1) * square, bottom + 1) - y;
        for (int column = 0; column < 2; ++column) {
            const bool black = ((y / square) + column) % 2 == 0;
            painter.fillRect(left + column * square, y, square, height, black ? Qt::black : Qt::white);
        }
    }
}

void paintFinishLine(QPainter& painter, const Canvas& canvas)
{
    // The line the cars' left edges cross, at 1000 twips down to the yellow
    // lane; the green car waits nearer, so its line lies further on and
    // every car's way is as long.
    const QRect green = canvas.laneBand(2);
    paintChequer(painter, canvas, picker::laneFinishLineTwips(0), 0, green.top() - 1);
    paintChequer(painter, canvas, picker::laneFinishLineTwips(2), green.top(), green.bottom());
}

void paintStartLine(QPainter& painter, const Canvas& canvas)
{
    const int width = canvas.whole(5);
    const int left = canvas.x(kStartLineTwips) - width / 2;
    const int kerb = canvas.whole(kKerbPx);
    for (int lane = 0; lane < 3; ++lane) {
        const QRect band = canvas.laneBand(lane);
        painter.fillRect(left, band.top() + kerb, width, band.height() - 2 * kerb, QColor(250, 250, 250));
    }
}

// Below the track: a barrier with coloured panels, then as many whole rows of
// spectators as fit, on stepped seats, and the stand's back wall below them.
void paintGrandstand(QPainter& painter, const Canvas& canvas, std::mt19937& crowd)
{
    const int top = canvas.laneBand(2).bottom() + canvas.whole(8);
    const int width = canvas.width();
    painter.fillRect(0, top, width, canvas.height() - top, QColor(70, 74, 92));
    painter.fillRect(0, top, width, canvas.whole(10), QColor(200, 200, 205));
    const std::array<QColor, 4> panels{QColor(30, 90, 200), QColor(230, 120, 20), QColor(30, 90, 200),
                                       QColor(200, 40, 120)};
    const double panelPitch = canvas.px(127);
    for (int i = 0; i * panelPitch < width; ++i)
        painter.fillRect(QRectF(i * panelPitch + canvas.px(4), top + canvas.px(2), canvas.px(119), canvas.px(6)),
                         panels[i % panels.size()]);

    const std::array<QColor, 8> shirts{QColor(230, 60, 60),  QColor(250, 210, 40),  QColor(60, 170, 80),
                                       QColor(60, 120, 230), QColor(245, 245, 245), QColor(240, 130, 40),
                                       QColor(170, 80, 200), QColor(80, 200, 210)};
    const std::array<QColor, 4> hair{QColor(25, 20, 20), QColor(60, 40, 25), QColor(40, 35, 30), QColor(110, 70, 40)};
    const double rowHeight = canvas.px(17);
    const double seatPitch = canvas.px(14);
    const double firstRow = top + canvas.px(14);
    const int rows = static_cast<int>((canvas.height() - firstRow) / rowHeight);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < rows; ++row) {
        const double y = firstRow + row * rowHeight;
        painter.fillRect(QRectF(0, y + rowHeight - canvas.px(4), width, canvas.px(4)), QColor(110, 114, 130));
        for (double x = canvas.px(4) + (row % 2) * seatPitch / 2; x < width; x += seatPitch) {
            if (crowd() % 9 == 0)
                continue;  // an empty seat
            painter.setBrush(shirts[crowd() % shirts.size()]);
            painter.drawRoundedRect(QRectF(x - canvas.px(5), y + canvas.px(6), canvas.px(10), canvas.px(8)),
                                    canvas.px(3), canvas.px(3));
            painter.setBrush(QColor(245, 205, 170));
            painter.drawEllipse(QPointF(x, y + canvas.px(3.5)), canvas.px(3.5), canvas.px(3.5));
            painter.setBrush(hair[crowd() % hair.size()]);
            painter.drawChord(QRectF(x - canvas.px(3.5), y, canvas.px(7), canvas.px(7)), 0, 180 * 16);
        }
    }
    // The back wall fills what is left under the last whole row.
    const double wall = firstRow + rows * rowHeight;
    QLinearGradient shade(0, wall, 0, canvas.height());
    shade.setColorAt(0, QColor(58, 61, 77));
    shade.setColorAt(1, QColor(40, 42, 54));
    painter.fillRect(QRectF(0, wall, width, canvas.height() - wall), shade);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace

bool writeRaceBackground(const QString& path)
{
    const Canvas canvas;
    QImage image(canvas.size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        paintGrass(painter, canvas);
        std::mt19937 noise(2006);
        for (int lane = 0; lane < 3; ++lane)
            paintLane(painter, canvas, lane, noise);
        paintGrandstand(painter, canvas, noise);
        paintStartLine(painter, canvas);
        paintFinishLine(painter, canvas);
    }
    QImageWriter writer(path, "jpg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image)) {
        std::fprintf(stderr, "erabota-makedata: %s\n",
                     qUtf8Printable(QCoreApplication::translate("makedata", "レースの背景 %1 を書けません：%2")
                                        .arg(path, writer.errorString())));
        return false;
    }
    return true;
}

}  // namespace data
