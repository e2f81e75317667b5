#include "zoomedwindow.h"

#include "app/filereport.h"
#include "picker/windowwords.h"
#include "round/layout.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace picker {

ZoomedWindow::ZoomedWindow(app::DisplaySize displaySize, QWidget* parent)
    : QWidget(parent), m_displaySize(displaySize), m_frameWatch(new QTimer(this))
{
    setFixedSize(m_scale.size(kClientWidthTwips, kClientHeightTwips));
    m_frameWatch->setInterval(kFrameWatchMs);
    connect(m_frameWatch, &QTimer::timeout, this, [this] {
        fitToANewFrame();
        if (!m_fittedFrame.isNull() || ++m_frameWatchTicks >= kFrameWatchTicks) {
            m_frameWatch->stop();
            return;
        }
        // The platform reads the frame again once the window is configured:
        // on a loaded machine the window manager may frame the window after
        // the platform last read it, and configure it no more. A move there
        // and back, a pixel, has it read again.
        if (m_frameWatchTicks % kFrameWatchNudgeTicks == 0 && !m_fullScreen) {
            const QPoint at = pos();
            move(at + QPoint(1, 0));
            move(at);
        }
    });
}

void ZoomedWindow::showAtChosenSize()
{
    // The frame's size counts when the window fits the screen; the platform
    // knows it once the native window exists.
    winId();
    showAtZoom(chosenZoom());
    centreOnScreen();
    // On a screen with another device pixel ratio the pictures are made anew
    // at its device pixels.
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { rescale(m_scale, true); });
}

void ZoomedWindow::rescale(const app::Scale& scale, bool again)
{
    if (scale == m_scale && !again)
        return;
    m_scale = scale;
    applyScale(scale);
    if (!m_backgroundPath.isEmpty())
        loadBackground();
}

void ZoomedWindow::showBackground(const QString& path)
{
    m_backgroundPath = path;
    loadBackground();
}

void ZoomedWindow::loadBackground()
{
    QImageReader reader(m_backgroundPath);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        app::reportFileProblem(m_backgroundPath, reader.errorString() + WindowWords::tr("（レースの背景なし）"));
        m_backgroundPath.clear();
        return;
    }
    m_background = QPixmap::fromImage(picture.scaled(devicePixels(m_scale.size(kClientWidthTwips, kClientHeightTwips)),
                                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_background.setDevicePixelRatio(devicePixelRatioF());
    update();
}

void ZoomedWindow::paintEvent(QPaintEvent*)
{
    if (m_background.isNull())
        return;
    QPainter painter(this);
    // At the pixmap's own device pixels: a plain copy, no scaling.
    painter.drawPixmap(m_scale.rect(0, 0, kClientWidthTwips, kClientHeightTwips).topLeft(), m_background);
}

void ZoomedWindow::centreOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The outer size counts the window frame. A window larger than the
    // design's keeps clear of the screen's panels.
    const QRect area = m_displaySize != app::DisplaySize{} ? screen->availableGeometry() : screen->geometry();
    move(app::centredIn(area, frameGeometry().size()));
}

double ZoomedWindow::chosenZoom() const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : size();
    return app::windowZoom(m_displaySize, QSize(kClientWidthTwips, kClientHeightTwips), app::frameMargins(*this),
                           available);
}

app::Scale ZoomedWindow::fullScreenScale() const
{
    const app::Scale design;
    const double zoom
        = std::min(width() / design.pixelsF(kClientWidthTwips), height() / design.pixelsF(kClientHeightTwips));
    const QSize area = app::Scale(zoom).size(kClientWidthTwips, kClientHeightTwips);
    return app::Scale(zoom, QPoint((width() - area.width()) / 2, (height() - area.height()) / 2));
}

void ZoomedWindow::showAtZoom(double zoom)
{
    m_normalZoom = zoom;
    setFixedSize(app::Scale(zoom).size(kClientWidthTwips, kClientHeightTwips));
    rescale(app::Scale(zoom), true);
}

void ZoomedWindow::setFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (!on) {
        showNormal();
        showAtZoom(m_normalZoom);
        centreOnScreen();
        return;
    }
    // Free to take the screen's size; resizeEvent() places the design area.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showFullScreen();
    rescale(fullScreenScale());
    // A window manager takes the window to the whole screen; on a bare X
    // server nothing does, and the window takes it itself once it is clear
    // that nothing will.
    QTimer::singleShot(m_fullScreenWait, this, [this] {
        const QScreen* screen = this->screen();
        if (!m_fullScreen || !screen || geometry() == screen->geometry())
            return;
        m_takingScreen = true;
        setGeometry(screen->geometry());
        m_takingScreen = false;
    });
}

void ZoomedWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_fullScreen)
        rescale(fullScreenScale());
}

void ZoomedWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_takingScreen)
        return;
    // The window manager's own way out of full screen.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (m_fullScreen && (change->oldState() & Qt::WindowFullScreen) && !isFullScreen())
        setFullScreen(false);
}

void ZoomedWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window larger than the design's fits the screen with the frame the
    // window manager gave it, which some platforms tell only once it is shown.
    if (!event->spontaneous() && !m_refittedOnShow && m_displaySize != app::DisplaySize{}) {
        m_refittedOnShow = true;
        QTimer::singleShot(0, this, &ZoomedWindow::fitWithFrame);
        // An X window manager tells the frame only once it has framed the
        // window: by its first expose, by a move after it, or on a loaded
        // machine only after both, which the watch sees.
        windowHandle()->installEventFilter(this);
        m_frameWatch->start();
    }
}

bool ZoomedWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != windowHandle())
        return QWidget::eventFilter(watched, event);
    if ((event->type() == QEvent::Expose && windowHandle()->isExposed()) || event->type() == QEvent::Move)
        QTimer::singleShot(0, this, &ZoomedWindow::fitToANewFrame);
    return false;
}

void ZoomedWindow::fitToANewFrame()
{
    const QMargins frame = app::ownFrameMargins(*this);
    // Not framed yet, or fitted to this frame already (a move by the teacher).
    if (frame.isNull() || frame == m_fittedFrame)
        return;
    m_fittedFrame = frame;
    fitWithFrame();
}

void ZoomedWindow::fitWithFrame()
{
    if (m_fullScreen)
        return;
    const double zoom = chosenZoom();
    if (zoom != m_normalZoom)
        showAtZoom(zoom);
    centreOnScreen();
}

QSize ZoomedWindow::devicePixels(QSize logical) const { return app::devicePixels(logical, devicePixelRatioF()); }

}  // namespace picker
