#pragma once
// The platform's style with its sizes (check boxes, frames, margins) grown
// by the display size of the window a control is
// in, so that they keep their proportion to the text and the controls at
// every size; dialogs and message boxes take the display size of the window
// they are opened from. At the design's own size it is the platform's style
// unchanged.

#include <QProxyStyle>

namespace app {

class ZoomStyle : public QProxyStyle {
    Q_OBJECT
public:
    ZoomStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    // A dialog opened from a window at a display size is shown at that size
    // (zoomLikeParent()).
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
};

}  // namespace app
