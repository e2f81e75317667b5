// The race track behind the picker window: three asphalt lanes at the cars'
// rows, a chequered finish line where the cars' left edges cross 1000 twips,
// a start line and lane-coloured start panels at the right, and a grandstand below the track.
// Everything is drawn here; letters come from a small block font so that no
// font (and no GUI application object) is needed.

#include "datafiles.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <array>
#include <cstdio>
#include <random>

namespace data {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

// The picker's client area: 15240 × 11010 twips.
constexpr int kWidth = 1016;   // pixels
constexpr int kHeight = 734;   // pixels
constexpr int kJpegQuality = 90;

// Each lane's band reaches from the top of its photo (the helmeted driver
// stands 2000 twips above the car) to the bottom of its car.
constexpr std::array<int, 3> kPhotoTopTwips{100, 3300, 6500};
constexpr std::array<int, 3> kCarTopTwips{2100, 5300, 8500};
constexpr int kCarHeightTwips = 975;
constexpr int kCarRightTwips = 12600 + 2115;  // lanes 1 and 2; lane 3 stops 120 short
constexpr int kFinishLineTwips = 1000;
constexpr int kKerbPixels = 5;
constexpr int kStartLineTwips = 12420;  // just ahead of lane 3's car
const std::array<QColor, 3> kLaneColours{QColor(220, 40, 40), QColor(240, 200, 0),
                                         QColor(40, 170, 60)};

constexpr int kChequerPixels = 6;

QRect laneBand(int lane)
{
    // The kerb lies below the car's wheels.
    const int top = px(kPhotoTopTwips[lane]);
    const int bottom = px(kCarTopTwips[lane] + kCarHeightTwips) + kKerbPixels;
    return QRect(0, top, kWidth, bottom - top);
}

// 5 × 7 block letters, painted like road markings.
const char* glyph(char letter)
{
    switch (letter) {
    case 'S': return ".#####....#.....###.....#....######.";
    case 'T': return "#####..#....#....#....#....#....#..";
    case 'A': return ".###.#...##...#######...##...##...#";
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'G': return ".###.#...##....#.####...##...#.###.";
    case 'O': return ".###.#...##...##...##...##...#.###.";
    case 'L': return "#....#....#....#....#....#....#####";
    default: return nullptr;
    }
}

// Letters stacked top to bottom, centred on `centre`, each cell `cell` pixels.
void paintVerticalWord(QPainter& painter, const char* word, QPoint centre, int cell, const QColor& colour)
{
    const int letters = int(std::char_traits<char>::length(word));
    const int letterHeight = 7 * cell;
    const int gap = 2 * cell;
    const int height = letters * letterHeight + (letters - 1) * gap;
    const int left = centre.x() - 5 * cell / 2;
    int top = centre.y() - height / 2;
    for (const char* c = word; *c; ++c, top += letterHeight + gap) {
        const char* rows = glyph(*c);
        for (int i = 0; rows && i < 35; ++i) {
            if (rows[i] == '#')
                painter.fillRect(left + (i % 5) * cell, top + (i / 5) * cell, cell, cell, colour);
        }
    }
}

void paintGrass(QPainter& painter)
{
    // Mown stripes.
    constexpr int kStripePixels = 48;
    for (int x = 0; x < kWidth; x += kStripePixels) {
        const bool light = (x / kStripePixels) % 2 == 0;
        painter.fillRect(x, 0, kStripePixels, kHeight, light ? QColor(92, 168, 70) : QColor(80, 152, 60));
    }
}

void paintAsphalt(QPainter& painter, const QRect& band, std::mt19937& noise)
{
    QLinearGradient shade(band.topLeft(), band.bottomLeft());
    shade.setColorAt(0, QColor(96, 99, 104));
    shade.setColorAt(1, QColor(78, 80, 85));
    painter.fillRect(band, shade);
    // Grit: a fixed seed keeps the file the same from run to run.
    const int grains = band.width() * band.height() / 12;
    for (int i = 0; i < grains; ++i) {
        const int x = band.left() + int(noise() % unsigned(band.width()));
        const int y = band.top() + int(noise() % unsigned(band.height()));
        const int grey = 60 + int(noise() % 60);
        painter.fillRect(x, y, 1, 1, QColor(grey, grey, grey + 4));
    }
}

void paintKerb(QPainter& painter, int top)
{
    constexpr int kBlockPixels = 20;
    for (int x = 0; x < kWidth; x += kBlockPixels) {
        const bool red = (x / kBlockPixels) % 2 == 0;
        painter.fillRect(x, top, kBlockPixels, kKerbPixels, red ? QColor(210, 30, 30) : QColor(245, 245, 245));
    }
}

void paintLane(QPainter& painter, int lane, std::mt19937& noise)
{
    const QRect band = laneBand(lane);
    paintAsphalt(painter, band, noise);
    paintKerb(painter, band.top());
    paintKerb(painter, band.bottom() + 1 - kKerbPixels);

    // Dashed line through the middle, between the drivers and the cars' row.
    const int middle = band.top() + band.height() / 2;
    constexpr int kDashPixels = 26;
    constexpr int kGapPixels = 18;
    for (int x = px(kFinishLineTwips) + 16; x < px(kStartLineTwips) - 8; x += kDashPixels + kGapPixels)
        painter.fillRect(x, middle - 2, std::min(kDashPixels, px(kStartLineTwips) - 8 - x), 4,
                         QColor(240, 240, 240));

    // "START" and "GOAL" painted at the two ends of the lane.
    // "START" stands on a panel in the lane's colour, right of the waiting car.
    const int bandMiddle = band.top() + band.height() / 2;
    const int panelLeft = px(kCarRightTwips) + 4;
    const QRect panel(panelLeft, band.top() + kKerbPixels + 4, kWidth - panelLeft - 4,
                      band.height() - 2 * kKerbPixels - 8);
    painter.fillRect(panel, kLaneColours[lane]);
    const bool darkLetters = qGray(kLaneColours[lane].rgb()) > 150;
    paintVerticalWord(painter, "START", panel.center(), 4,
                      darkLetters ? QColor(40, 40, 40) : QColor(250, 250, 250));
    paintVerticalWord(painter, "GOAL", QPoint(px(kFinishLineTwips) / 2 - 2, bandMiddle), 4,
                      QColor(250, 230, 90));
}

void paintFinishLine(QPainter& painter)
{
    // Two columns of squares centred on the line the cars' left edges cross.
    const int left = px(kFinishLineTwips) - kChequerPixels;
    const int bottom = laneBand(2).bottom();
    for (int y = 0; y <= bottom; y += kChequerPixels) {
        for (int column = 0; column < 2; ++column) {
            const bool black = ((y / kChequerPixels) + column) % 2 == 0;
            painter.fillRect(left + column * kChequerPixels, y, kChequerPixels,
                             std::min(kChequerPixels, bottom + 1 - y), black ? Qt::black : Qt::white);
        }
    }
}

void paintStartLine(QPainter& painter)
{
    const int x = px(kStartLineTwips);
    for (int lane = 0; lane < 3; ++lane) {
        const QRect band = laneBand(lane);
        painter.fillRect(x - 2, band.top() + kKerbPixels, 5, band.height() - 2 * kKerbPixels,
                         QColor(250, 250, 250));
    }
}

// Below the track: a barrier, then rows of spectators under a roof line.
void paintGrandstand(QPainter& painter, std::mt19937& crowd)
{
    const int top = laneBand(2).bottom() + 8;
    painter.fillRect(0, top, kWidth, kHeight - top, QColor(70, 74, 92));
    // Concrete barrier with sponsor-free coloured panels.
    painter.fillRect(0, top, kWidth, 10, QColor(200, 200, 205));
    const std::array<QColor, 4> panels{QColor(30, 90, 200), QColor(230, 120, 20), QColor(30, 90, 200),
                                       QColor(200, 40, 120)};
    for (int x = 0, i = 0; x < kWidth; x += 127, ++i)
        painter.fillRect(x + 4, top + 2, 119, 6, panels[i % panels.size()]);

    // Stepped rows, each a little darker further back.
    constexpr int kRowPixels = 17;
    const std::array<QColor, 8> shirts{QColor(230, 60, 60),  QColor(250, 210, 40), QColor(60, 170, 80),
                                       QColor(60, 120, 230), QColor(245, 245, 245), QColor(240, 130, 40),
                                       QColor(170, 80, 200), QColor(80, 200, 210)};
    const std::array<QColor, 4> hair{QColor(25, 20, 20), QColor(60, 40, 25), QColor(40, 35, 30),
                                     QColor(110, 70, 40)};
    painter.setPen(Qt::NoPen);
    int row = 0;
    for (int y = top + 14; y < kHeight; y += kRowPixels, ++row) {
        painter.fillRect(0, y + kRowPixels - 4, kWidth, 4, QColor(110, 114, 130));
        for (int x = 4 + (row % 2) * 7; x < kWidth; x += 14) {
            if (crowd() % 9 == 0)
                continue;  // an empty seat
            const QColor shirt = shirts[crowd() % shirts.size()];
            painter.setBrush(shirt);
            painter.drawRoundedRect(QRectF(x - 5, y + 6, 10, 8), 3, 3);
            painter.setBrush(QColor(245, 205, 170));
            painter.drawEllipse(QPointF(x, y + 3.5), 3.5, 3.5);
            painter.setBrush(hair[crowd() % hair.size()]);
            painter.drawChord(QRectF(x - 3.5, y, 7, 7), 0, 180 * 16);
        }
    }
}

}  // namespace

bool writeRaceBackground(const QString& path)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        paintGrass(painter);
        std::mt19937 noise(2006);
        for (int lane = 0; lane < 3; ++lane)
            paintLane(painter, lane, noise);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGrandstand(painter, noise);
        painter.setRenderHint(QPainter::Antialiasing, false);
        paintStartLine(painter);
        paintFinishLine(painter);
    }
    QImageWriter writer(path, "jpg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image)) {
        std::fprintf(stderr, "erabota-makedata: cannot write the race background %s: %s\n",
                     qUtf8Printable(path), qUtf8Printable(writer.errorString()));
        return false;
    }
    return true;
}

}  // namespace data
