/*
 * Draws the mascot's artwork into four ready-made pictures, one for each mix of open or shut eyes
 * and mouth, and paints the one that fits the moment. The timer steps m_frame, from which
 * eyesClosed() and mouthOpen() work out the pose, and paintEvent() only copies the matching
 * picture. place() is where a stored stage and zoom turn into a size, and it draws the four again
 * only if that size changed. The balloon follows the window, so it is handed the geometry after
 * each move.
 */
#include "characterwindow.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace announcer {

namespace {
const char* const kParts[] = {"body", "eyes-open", "eyes-closed", "mouth-closed", "mouth-open"};

// Draws one named part of the artwork where it sits in the whole picture.
void drawPart(QSvgRenderer& renderer, QPainter& painter, const QString& id, qreal scale)
{
    const QRectF viewBox = renderer.viewBoxF();
    // boundsOnElement() leaves out the transforms of the groups around the part, so they are
    // applied here; without them a part inside a shifted group would land in the wrong place. The
    // view box need not start at 0,0, hence the subtraction below.
    const QRectF bounds = renderer.transformForElement(id).mapRect(renderer.boundsOnElement(id));
    renderer.render(&painter, id,
                    QRectF((bounds.x() - viewBox.x()) * scale, (bounds.y() - viewBox.y()) * scale,
                           bounds.width() * scale, bounds.height() * scale));
}
}  // namespace

CharacterWindow::CharacterWindow(const QString& artworkFile)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowTransparentForInput),
      m_artworkFile(artworkFile)
{
    setObjectName(QStringLiteral("announcerCharacter"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Drawn at the design size first, which also checks the artwork. If that fails, the timer
    // stays unconnected, and place() and paintEvent() return early.
    render(kSizePx);
    if (!m_valid)
        return;

    m_animation.setInterval(kFrameMs);
    connect(&m_animation, &QTimer::timeout, this, &CharacterWindow::advanceAnimation);
}

CharacterWindow::~CharacterWindow() = default;

void CharacterWindow::render(int sizePx)
{
    setFixedSize(sizePx, sizePx);
    QSvgRenderer renderer(m_artworkFile);
    if (!renderer.isValid()) {
        m_error = QStringLiteral("cannot read the character's artwork %1").arg(m_artworkFile);
        m_valid = false;
        return;
    }
    // All parts are checked before any drawing, so incomplete artwork is reported with the name of
    // the first part it lacks.
    for (const char* part : kParts) {
        if (!renderer.elementExists(QString::fromLatin1(part))) {
            m_error = QStringLiteral("the character's artwork %1 has no part \"%2\"")
                          .arg(m_artworkFile, QString::fromLatin1(part));
            m_valid = false;
            return;
        }
    }
    // Drawn once per size, so that showing and animating cost a copy of a picture.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    // Device pixels per artwork unit, taken from the width alone: 128 px at ratio 2 with a view
    // box 512 wide gives 0.5.
    const qreal scale = sizePx * ratio / renderer.viewBoxF().width();
    QRegion shape;  // device pixels
    for (int eyesClosed = 0; eyesClosed < 2; ++eyesClosed) {
        for (int mouthOpen = 0; mouthOpen < 2; ++mouthOpen) {
            QPixmap frame(QSize(sizePx, sizePx) * ratio);
            frame.fill(Qt::transparent);
            QPainter painter(&frame);
            painter.setRenderHint(QPainter::Antialiasing);
            drawPart(renderer, painter, QStringLiteral("body"), scale);
            drawPart(renderer, painter, eyesClosed ? QStringLiteral("eyes-closed") : QStringLiteral("eyes-open"),
                     scale);
            drawPart(renderer, painter, mouthOpen ? QStringLiteral("mouth-open") : QStringLiteral("mouth-closed"),
                     scale);
            painter.end();
            // One mask serves all four pictures, so it gathers the opaque pixels of each; a mask
            // from a single frame could cut off what another one draws.
            shape += QRegion(QBitmap::fromImage(frame.toImage().createAlphaMask()));
            // Set only after painting: drawPart() already works in device pixels, and a painter on
            // a pixmap with this ratio would scale them a second time.
            frame.setDevicePixelRatio(ratio);
            // With eyes closed and mouth open this is 1 * 2 + 1 = 3. paintEvent() picks its
            // picture by the same sum, so the two must change together.
            m_frames[std::size_t(eyesClosed * 2 + mouthOpen)] = frame;
        }
    }
    // Without a compositing window manager the see-through corners would show
    // black: the window is cut to the mascot's outline in every frame.
    setMask(QTransform::fromScale(1 / ratio, 1 / ratio).map(shape));
    m_valid = true;
}

void CharacterWindow::setStage(const QRect& stage, const QList<QRect>& keepClear)
{
    m_stage = stage;
    m_balloon.setStage(stage, keepClear);
}

void CharacterWindow::setZoom(double zoom)
{
    m_zoom = zoom;
    m_balloon.setZoom(zoom);
}

void CharacterWindow::setReducedMotion(bool on)
{
    m_reducedMotion = on;
    // Held still, the character has no frames to advance.
    if (on)
        m_animation.stop();
    else if (isVisible())
        m_animation.start();
    update();
}

void CharacterWindow::place(QPoint screenPixels)
{
    if (!m_valid)
        return;
    // The announcement points stand low in the game window: a full-size
    // mascot there would hang below it.
    const int largestPx = static_cast<int>(std::nearbyint(kSizePx * m_zoom));
    const int smallestPx = static_cast<int>(std::nearbyint(kMinSizePx * m_zoom));
    // The room left is counted to the stage's last row, as bottom() is inclusive. At zoom 1 with
    // bottom 599, y = 500 leaves 100 and the mascot is 100 px; y = 560 leaves 40, which is raised
    // to 64, so it still hangs over.
    int sizePx = largestPx;
    if (m_stage.isValid())
        sizePx = std::clamp(m_stage.bottom() + 1 - screenPixels.y(), smallestPx, largestPx);
    if (sizePx != width())
        render(sizePx);

    QPoint at = screenPixels;
    // screenAt() gives null for a point on no screen; the primary screen then pulls the mascot
    // back into view.
    const QScreen* screen = QGuiApplication::screenAt(screenPixels);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // On an area from 0 to 1919 a 128 px mascot goes no further right than 1792. The inner max
        // keeps the upper limit from dropping below the lower one, which std::clamp does not
        // allow, when the area is smaller than the mascot.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - sizePx)));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - sizePx)));
    }
    // The move comes before the balloon is laid out again, because geometry() must already give
    // the new position.
    move(at);
    if (m_balloon.isVisible())
        m_balloon.showText(m_speech, geometry());
}

void CharacterWindow::appear()
{
    m_frame = 0;
    show();
    if (!m_reducedMotion)
        m_animation.start();
    // A speech begun while the window was hidden gets its balloon here, since startTalking() shows
    // none then.
    if (m_talking)
        m_balloon.showText(m_speech, geometry());
}

void CharacterWindow::disappear()
{
    // m_talking and m_speech are left alone, so appear() can bring the balloon back if the speech
    // is still on.
    m_animation.stop();
    m_balloon.hide();
    hide();
}

void CharacterWindow::startTalking(const QString& text)
{
    m_talking = true;
    m_speech = text;
    // Step 0 has the mouth open, so it moves as soon as the speech starts; this also puts off the
    // next blink.
    m_frame = 0;
    if (isVisible())
        m_balloon.showText(text, geometry());
    update();
}

void CharacterWindow::stopTalking()
{
    m_talking = false;
    m_speech.clear();
    m_balloon.hide();
    update();
}

void CharacterWindow::advanceAnimation()
{
    ++m_frame;
    update();
}

// The eyes are shut on the last 3 steps of each 55, that is 52, 53 and 54, so the first blink
// comes about 3.1 s after the count starts.
bool CharacterWindow::eyesClosed() const
{
    // The first blink comes a while after showing, not at once.
    return !m_reducedMotion && m_frame % kBlinkEveryFrames >= kBlinkEveryFrames - kBlinkFrames;
}

// Steps 0 and 1 are open, 2 and 3 shut, 4 and 5 open again.
bool CharacterWindow::mouthOpen() const { return m_talking && (m_reducedMotion || (m_frame / kMouthFrames) % 2 == 0); }

void CharacterWindow::paintEvent(QPaintEvent*)
{
    if (!m_valid)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frames[std::size_t((eyesClosed() ? 2 : 0) + (mouthOpen() ? 1 : 0))]);
}

}  // namespace announcer
