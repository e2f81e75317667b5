/*
 * Scales a chosen set of the base style's pixel metrics by the asking widget's zoom, looked up on
 * each call, so no zoom is stored here.
 */
#include "zoomstyle.h"

#include "app/scaledlayout.h"

#include <cmath>

namespace app {

ZoomStyle::ZoomStyle() = default;

int ZoomStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int designPx = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
    case PM_ButtonMargin:
    case PM_DefaultFrameWidth:
    case PM_ComboBoxFrameWidth:
    // Halves go to the even number in the default rounding mode: at zoom 1.5, 13 gives 19.5, so
    // 20, but 3 gives 4.5, so 4.
    case PM_ScrollBarExtent: return static_cast<int>(std::nearbyint(designPx * displayZoom(widget)));
    // Metrics not listed above stay unscaled at every zoom.
    default: return designPx;
    }
}

void ZoomStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    zoomLikeParent(widget);
}

}  // namespace app
