#include "displaysize.h"

#include "app/twips.h"
#include "app/usersettings.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr int kPercents[] = {100, 125, 150, 175, 200};
constexpr double kSmallestFitZoom = 0.5;  // below this the game is unreadable anyway

const QString kDisplaySizeKey = QStringLiteral("display/size");

}  // namespace

QList<DisplaySize> displaySizeChoices()
{
    QList<DisplaySize> choices;
    for (int percent : kPercents)
        choices << DisplaySize{percent};
    choices << DisplaySize{DisplaySize::kFit};
    return choices;
}

QString displaySizeLabel(DisplaySize size)
{
    return size.fitsScreen() ? QCoreApplication::translate("app", "画面に合わせる")
                             : QStringLiteral("%1%").arg(size.percent);
}

QString displaySizeLabel(DisplaySize size, double shownZoom)
{
    const int shownPercent = int(std::lround(shownZoom * 100));
    if (size.fitsScreen() || shownPercent >= size.percent)
        return displaySizeLabel(size);
    return QStringLiteral("%1%→%2%").arg(size.percent).arg(shownPercent);
}

QString displaySizeArgument(DisplaySize size)
{
    return size.fitsScreen() ? QStringLiteral("fit") : QString::number(size.percent);
}

std::optional<DisplaySize> parseDisplaySize(const QString& argument)
{
    for (const DisplaySize& choice : displaySizeChoices()) {
        if (argument == displaySizeArgument(choice))
            return choice;
    }
    return std::nullopt;
}

DisplaySize rememberedDisplaySize()
{
    return parseDisplaySize(userSettings().value(kDisplaySizeKey).toString()).value_or(DisplaySize{});
}

void rememberDisplaySize(DisplaySize size) { userSettings().setValue(kDisplaySizeKey, displaySizeArgument(size)); }

double fitZoom(QSize clientTwips, const QMargins& frame, QSize available)
{
    const double across = (available.width() - frame.left() - frame.right()) / Scale().pixelsF(clientTwips.width());
    const double down = (available.height() - frame.top() - frame.bottom()) / Scale().pixelsF(clientTwips.height());
    // Whole percent, rounded down so that the window still fits once its
    // size is rounded to pixels.
    return std::max(kSmallestFitZoom, std::floor(std::min(across, down) * 100 + 1e-9) / 100);
}

double windowZoom(DisplaySize size, QSize clientTwips, const QMargins& frame, QSize available)
{
    if (size == DisplaySize{})
        return 1.0;
    const double fit = fitZoom(clientTwips, frame, available);
    return size.fitsScreen() ? fit : std::min(size.percent / 100.0, fit);
}

double rosterZoom(DisplaySize size, QSize rosterClientTwips, QSize gameClientTwips, const QMargins& frame,
                  QSize available)
{
    if (size == DisplaySize{})
        return 1.0;
    return std::min(windowZoom(size, gameClientTwips, frame, available), fitZoom(rosterClientTwips, frame, available));
}

QMargins ownFrameMargins(const QWidget& window)
{
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QMargins frameMargins(const QWidget& window)
{
    // A window manager frames a window a moment after it is shown, and the
    // platform tells the frame only then; the game window sized and centred
    // before that would have its title bar above the screen. Until a
    // window's own frame is known it is taken to be the last one known of
    // another (the game window of the round before).
    static QMargins lastKnown;
    const QMargins margins = ownFrameMargins(window);
    if (!margins.isNull())
        lastKnown = margins;
    else if (!window.isFullScreen() && !(window.windowFlags() & Qt::FramelessWindowHint))
        return lastKnown;
    return margins;
}

QPoint centredIn(const QRect& area, QSize outer)
{
    return {area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2};
}

}  // namespace app
