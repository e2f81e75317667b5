#pragma once
// The character on screen: a frameless, always-on-top window cut to the
// mascot's outline, which blinks now and then and moves its mouth while it
// talks (or holds still, with reduced motion), and a word balloon with what
// it says. The position it is given is the window's top-left corner, as the
// original character's was. Where it would reach past the bottom of its
// stage (the game window) it is drawn smaller, down to kMinSizePx, and it
// never leaves the screen. Its sizes are those of the design's display size,
// and grow with the game's. It takes no clicks, nor does its balloon: one
// meant for a button it stands over reaches the button.

#include "balloonwindow.h"
#include "stage.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>

namespace announcer {

class CharacterWindow : public QWidget, public Stage {
    Q_OBJECT
public:
    static constexpr int kSizePx = 128;           // the mascot's square
    static constexpr int kMinSizePx = 64;         // smallest it is drawn to fit its stage
    static constexpr int kFrameMs = 60;           // animation step
    static constexpr int kBlinkEveryFrames = 55;  // about 3.3 s between blinks
    static constexpr int kBlinkFrames = 3;        // eyes shut for about 180 ms
    static constexpr int kMouthFrames = 2;        // mouth opens and shuts every 120 ms

    // `artworkFile` is an SVG with the groups body, eyes-open, eyes-closed,
    // mouth-closed and mouth-open. isValid() tells whether it could be drawn.
    explicit CharacterWindow(const QString& artworkFile);
    ~CharacterWindow() override;

    bool isValid() const { return m_valid; }
    QString errorMessage() const { return m_error; }

    // The area the character and its balloon keep inside where they fit, and
    // what the balloon must never cover (screen pixels). Takes effect at the
    // next place().
    void setStage(const QRect& stage, const QList<QRect>& keepClear);
    // The game's display size: sizes are `zoom` times the design's. Takes
    // effect at the next place().
    void setZoom(double zoom);
    // With reduced motion the eyes stay open and the mouth stays open while
    // it talks: nothing flickers.
    void setReducedMotion(bool on);

    void place(QPoint screenPixels) override;
    void appear() override;
    void disappear() override;
    void startTalking(const QString& text) override;
    void stopTalking() override;

    // One animation step; the window's timer calls it while it is shown.
    void advanceAnimation();

    bool isTalking() const { return m_talking; }
    bool eyesClosed() const;
    bool mouthOpen() const;
    const BalloonWindow& balloon() const { return m_balloon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws the four frames and cuts the window to the mascot at `sizePx`.
    void render(int sizePx);

    QString m_artworkFile;
    QRect m_stage;
    double m_zoom = 1.0;
    bool m_reducedMotion = false;
    bool m_valid = false;
    QString m_error;
    std::array<QPixmap, 4> m_frames;  // index: eyes closed * 2 + mouth open
    BalloonWindow m_balloon;
    QTimer m_animation;
    int m_frame = 0;  // animation steps since shown
    bool m_talking = false;
    QString m_speech;  // what the balloon shows while talking
};

}  // namespace announcer
