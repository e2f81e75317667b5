#include "scaledlayout.h"

#include <QFont>
#include <QEvent>
#include <QScreen>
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

// Gives a window `size` at its first show, and goes.
class GrowOnShow : public QObject {
public:
    GrowOnShow(QWidget* window, QSize size) : QObject(window), m_size(size) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            QSize size = m_size.expandedTo(window->minimumSizeHint());
            if (const QScreen* screen = window->screen())
                size = size.boundedTo(screen->availableSize());
            window->resize(size);
            deleteLater();
        }
        return false;
    }

private:
    QSize m_size;
};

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
    // A dialog that has sized itself already (the file dialog) is not sized
    // again from its layout: it is given its size grown, within the screen,
    // once it is shown (the window system may size it again before that).
    if (window->testAttribute(Qt::WA_Resized))
        window->installEventFilter(new GrowOnShow(window, window->size() * zoom));
}

void setOwnZoom(QWidget* window, double zoom) { window->setProperty(kZoomProperty, zoom); }

double displayZoom(const QWidget* widget)
{
    const QVariant zoom = widget ? widget->window()->property(kZoomProperty) : QVariant();
    return zoom.isValid() ? zoom.toDouble() : 1.0;
}

}  // namespace app
