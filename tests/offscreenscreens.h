#pragma once
// Tests that depend on the screen (centring, fitting, placing the character)
// run on the offscreen platform with screens of chosen sizes, side by side.

#include <QFile>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct OffscreenScreen {
    QSize devicePixels;
    int ratio = 1;  // device pixels per logical pixel
};

// Writes the platform's configuration into `dir` and points the offscreen
// platform at it; call before the application object exists. With
// `frameMargins` top-level windows get a frame, as under a window manager.
// A screen's ratio is Qt's own scaling of that screen, as on an X desktop
// scaled by its DPI: the offscreen platform's "dpr" reaches the screen but,
// from Qt 6.6 on, not the windows on it.
inline void useOffscreenScreens(const QTemporaryDir& dir, const QList<OffscreenScreen>& screens,
                                bool frameMargins = true)
{
    QStringList entries;
    QStringList factors;
    int x = 0;
    for (const OffscreenScreen& screen : screens) {
        const QString name = QStringLiteral("screen%1").arg(entries.size());
        entries << QStringLiteral(R"({"name": "%1", "x": %2, "y": 0, "width": %3, "height": %4,
                                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                       .arg(name)
                       .arg(x)
                       .arg(screen.devicePixels.width())
                       .arg(screen.devicePixels.height());
        factors << QStringLiteral("%1=%2").arg(name).arg(screen.ratio);
        x += screen.devicePixels.width();
    }
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly)
        || config.write(QStringLiteral(R"({"windowFrameMargins": %1, "screens": [%2]})")
                            .arg(frameMargins ? QStringLiteral("true") : QStringLiteral("false"), entries.join(u','))
                            .toUtf8())
            < 0)
        qFatal("cannot write %s", qPrintable(config.fileName()));
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    qputenv("QT_SCREEN_SCALE_FACTORS", factors.join(u';').toUtf8());
}

// "x,y wxh", for failure messages.
inline QByteArray describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8();
}
