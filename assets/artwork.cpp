#include "artwork.h"

#include "app/fonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <algorithm>

// The pictures live in a static library; its resources must be registered by name.
static void registerAssets()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace picker {

namespace {

// The cars' and helmets' paint.
const QColor kLaneColours[] = {QColor(0xe8, 0x14, 0x1c), QColor(0xff, 0xd4, 0x00), QColor(0x14, 0xa0, 0x3c)};

QImage render(const QString& resource, QSize size)
{
    registerAssets();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

}  // namespace

QImage carImage(int lane, QSize size) { return render(QStringLiteral(":/assets/car%1.svg").arg(lane + 1), size); }

QImage helmetImage(int lane, QSize size) { return render(QStringLiteral(":/assets/helmet%1.svg").arg(lane + 1), size); }

QImage laneBadgeImage(int lane, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(size.width(), size.height());
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);

    // A black edge keeps the ring apart from a white helmet or a yellow photo.
    const double edge = side * 0.04;
    painter.setPen(QPen(Qt::black, edge));
    painter.setBrush(kLaneColours[lane]);
    painter.drawEllipse(centre, (side - edge) / 2, (side - edge) / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const double inner = side * 0.33;  // radius
    painter.drawEllipse(centre, inner, inner);

    // The digit as an outline, so that it is centred by its ink and thickened
    // by a stroke of its own colour: the gothic fonts have no bold face.
    QPainterPath digit;
    digit.addText(0, 0, app::proportionalGothicFont(72), QString::number(lane + 1));
    const QRectF ink = digit.boundingRect();
    const double scale = side * 0.4 / ink.height();
    QTransform place;
    place.translate(centre.x(), centre.y());
    place.scale(scale, scale);
    place.translate(-ink.center().x(), -ink.center().y());
    painter.setPen(QPen(Qt::black, side * 0.035, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    painter.drawPath(place.map(digit));
    return image;
}

}  // namespace picker
