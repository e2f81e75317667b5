/*
 * Renders the lanes' car and helmet drawings from SVG resources into transparent images of the
 * requested size.
 */
#include "artwork.h"

#include <QPainter>
#include <QSvgRenderer>

// The pictures live in a static library; its resources must be registered by name.
static void registerAssets()
{
    // A static local is initialised once, so repeated calls register nothing again.
    static const bool registered = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace picker {

namespace {

QImage render(const QString& resource, QSize size)
{
    registerAssets();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    // A drawing that cannot be loaded gives a fully transparent image of the right size, not a
    // null one.
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

}  // namespace

QImage carImage(int lane, QSize size)
{
    // Lanes count from 0, files from 1: lane 0 is car1.svg.
    return render(QStringLiteral(":/assets/car%1.svg").arg(lane + 1), size);
}

QImage helmetImage(int lane, QSize size)
{
    return render(QStringLiteral(":/assets/helmet%1.svg").arg(lane + 1), size);
}

}  // namespace picker
