#pragma once
// A window that shows the game's design area (kClientWidthTwips by
// kClientHeightTwips) at the display size chosen for it: at 100% the client
// area is the design's own size, centred on the screen; larger sizes fit the
// screen with the window's frame, clear of its panels. Full screen shows the
// design area as large as fits, centred on black. What lies in the area is
// the subclass's: it is told each new place and zoom.

#include "app/displaysize.h"
#include "app/twips.h"

#include <QMargins>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <chrono>

class QTimer;

namespace picker {

class ZoomedWindow : public QWidget {
public:
    // Where the design area stands and at what zoom.
    const app::Scale& scale() const { return m_scale; }

    // How long full screen waits for a window manager before the window takes
    // the screen itself: 500 ms unless set.
    void setFullScreenWait(std::chrono::milliseconds wait) { m_fullScreenWait = wait; }

protected:
    ZoomedWindow(app::DisplaySize displaySize, QWidget* parent);

    // Shows the area at the chosen display size, centred on the screen.
    void showAtChosenSize();
    bool fullScreenShown() const { return m_fullScreen; }
    void setFullScreen(bool on);
    // The device pixels of a box of `logical` pixels on the window's screen.
    QSize devicePixels(QSize logical) const;
    // Shows the picture in `path` over the whole design area from now on,
    // at every zoom; a file that cannot be read is reported and shows nothing.
    void showBackground(const QString& path);

    // Places and draws everything at `scale`, which scale() holds from now on.
    virtual void applyScale(const app::Scale& scale) = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Watches the native window for the window manager's frame.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // applyScale() when `scale` is not there already, or `again` (the screen changed).
    void rescale(const app::Scale& scale, bool again = false);
    void centreOnScreen();
    // The zoom of the chosen display size on the window's screen, out of full screen.
    double chosenZoom() const;
    // The design area as large as fits the window, centred in it.
    app::Scale fullScreenScale() const;
    // Out of full screen: the window's client area is the design area at `zoom`.
    void showAtZoom(double zoom);
    // At a size larger than the design's: the zoom and the place that fit
    // the screen with the window's frame, once the platform tells it.
    void fitWithFrame();
    // fitWithFrame() once the window manager's frame is known, and again if
    // it gives another.
    void fitToANewFrame();
    // Reads the background at the design area's device pixels.
    void loadBackground();

    app::DisplaySize m_displaySize;
    // The background at the design area's device pixels, in the screen's
    // format: each race tick copies its dirty part 1:1, where drawing a
    // QImage would convert it on Qt's thread pool on every tick.
    QPixmap m_background;
    QString m_backgroundPath;   // empty until one is shown
    app::Scale m_scale;         // the design area in the window
    double m_normalZoom = 1.0;  // out of full screen
    bool m_refittedOnShow = false;
    QMargins m_fittedFrame;  // the window manager's frame the window was last fitted to
    // Looks for the frame after the window is first shown, until it is known.
    QTimer* m_frameWatch;
    int m_frameWatchTicks = 0;
    static constexpr int kFrameWatchMs = 100;
    static constexpr int kFrameWatchTicks = 50;      // 5 s
    static constexpr int kFrameWatchNudgeTicks = 5;  // 0.5 s
    bool m_fullScreen = false;
    bool m_takingScreen = false;  // the window sizes itself to the screen
    std::chrono::milliseconds m_fullScreenWait{500};
};

}  // namespace picker
