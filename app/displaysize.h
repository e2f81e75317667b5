#pragma once
// The display size the teacher chooses for a classroom projector or a large
// screen: a fixed percentage of the design, or the largest that fits the
// screen. It belongs to the person, not to a class: it is remembered in the
// user's settings (XDG config folder), and `--zoom` overrides it for one run.

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace app {

struct DisplaySize {
    static constexpr int kFit = 0;  // the largest size that fits the screen
    int percent = 100;              // 100, 125, 150, 175, 200, or kFit

    bool fitsScreen() const { return percent == kFit; }
    bool operator==(const DisplaySize&) const = default;
};

// The choices in the order they are offered: 100% (the design) to 200%, then fit.
QList<DisplaySize> displaySizeChoices();

// As the roster offers it: "100%" .. "200%", "画面に合わせる".
QString displaySizeLabel(DisplaySize size);

// The same for a size shown at `shownZoom`; a size too large for the screen
// says at which it is shown: "200%→137%".
QString displaySizeLabel(DisplaySize size, double shownZoom);

// As `--zoom` takes it and the settings keep it: "100" .. "200", "fit".
QString displaySizeArgument(DisplaySize size);
std::optional<DisplaySize> parseDisplaySize(const QString& argument);

// The remembered choice; 100% when there is none or it is not one of the choices.
DisplaySize rememberedDisplaySize();
void rememberDisplaySize(DisplaySize size);

// The largest zoom, in whole percent and at least 50%, at which a window with
// a client area of `clientTwips` and a frame of `frame` pixels fits `available`.
double fitZoom(QSize clientTwips, const QMargins& frame, QSize available);

// The zoom of a window with a client area of `clientTwips` for `size`: the
// design's own at 100%; a larger size only as far as the window still fits.
double windowZoom(DisplaySize size, QSize clientTwips, const QMargins& frame, QSize available);

// The roster window's zoom: the game window's, or the largest at which the
// roster fits where that is smaller; the design's own at 100%.
double rosterZoom(DisplaySize size, QSize rosterClientTwips, QSize gameClientTwips, const QMargins& frame,
                  QSize available);

// The frame the platform gives a top-level window, in pixels; before it is
// known, the frame last known of another window (none before any).
QMargins frameMargins(const QWidget& window);

// The frame the platform has told for this window, in pixels: none before
// the window manager has framed it.
QMargins ownFrameMargins(const QWidget& window);

// Where a window of `outer` pixels (frame included) stands centred on `area`.
QPoint centredIn(const QRect& area, QSize outer);

}  // namespace app
