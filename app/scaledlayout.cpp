#include "scaledlayout.h"

#include <QFont>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace app {

namespace {

constexpr char kTwipsProperty[] = "erabotaTwips";
constexpr char kDesignFontProperty[] = "erabotaDesignFont";
constexpr char kZoomProperty[] = "erabotaZoom";

void scaleFont(QWidget* widget, double zoom)
{
    QVariant design = widget->property(kDesignFontProperty);
    if (!design.isValid()) {
        design = QVariant::fromValue(widget->font());
        widget->setProperty(kDesignFontProperty, design);
    }
    QFont font = design.value<QFont>();
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::nearbyint(font.pixelSize() * zoom))));
    else
        font.setPointSizeF(font.pointSizeF() * zoom);
    widget->setFont(font);
}

}  // namespace

void placeInTwips(QWidget* widget, const QRectF& twips, const Scale& scale)
{
    widget->setProperty(kTwipsProperty, twips);
    widget->setGeometry(scale.rect(twips));
}

void relayout(QWidget* window, const Scale& scale)
{
    window->setProperty(kZoomProperty, scale.zoom());
    scaleFont(window, scale.zoom());
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() != window)
            continue;
        const QVariant twips = control->property(kTwipsProperty);
        if (twips.isValid())
            control->setGeometry(scale.rect(twips.toRectF()));
        if (control->testAttribute(Qt::WA_SetFont) || control->property(kDesignFontProperty).isValid())
            scaleFont(control, scale.zoom());
    }
}

void zoomLikeParent(QWidget* window)
{
    // A window that chose its font (the class book, at the zoom it is given)
    // or was laid out by relayout() has its size already.
    if (!window->isWindow() || !window->parentWidget() || window->property(kZoomProperty).isValid()
        || window->testAttribute(Qt::WA_SetFont))
        return;
    const double zoom = displayZoom(window->parentWidget());
    if (zoom == 1.0)
        return;
    window->setProperty(kZoomProperty, zoom);
    scaleFont(window, zoom);
}

double displayZoom(const QWidget* widget)
{
    const QVariant zoom = widget ? widget->window()->property(kZoomProperty) : QVariant();
    return zoom.isValid() ? zoom.toDouble() : 1.0;
}

}  // namespace app
