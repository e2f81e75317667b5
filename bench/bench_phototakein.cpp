// How long "参照" on a camera's large photo holds the window: from the file
// chosen to the take-in dialog up, and the longest the window thread went
// without running a timer meanwhile. Prints figures; fails nothing.
//
//   QT_QPA_PLATFORM=offscreen bench_phototakein [photo]
//
// Without a photo, a 30-megapixel PNG (6400×4800, noise over a gradient) is
// made in a temporary folder first: about as large as Qt's allocation limit
// of 128 MiB lets a PNG be decoded (a JPEG is decoded scaled down).

#include "photos/phototakeindialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir folder;
    QString photo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (photo.isEmpty()) {
        QImage image(6400, 4800, QImage::Format_RGB32);
        QRandomGenerator noise(1);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb(x * 255 / image.width(), y * 255 / image.height(), int(noise.bounded(256)));
        }
        photo = folder.filePath(QStringLiteral("big.png"));
        if (!image.save(photo, "PNG", 90))
            return 1;
    }

    QWidget window;
    window.resize(800, 600);
    window.show();
    QElapsedTimer clock, sinceTick;
    qint64 longestGapMs = 0, dialogUpMs = -1;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, sinceTick.restart());
        auto* dialog = qobject_cast<photos::PhotoTakeInDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialogUpMs >= 0)
            return;
        dialogUpMs = clock.elapsed();
        dialog->findChild<QPushButton*>(QStringLiteral("useAsIs"))->click();
    });
    ticks.start(10);  // ms
    clock.start();
    sinceTick.start();
    photos::takeInPhoto(&window, photo, QStringLiteral("田中"), folder.path());
    std::printf("photo: %s\ndialog up after: %lld ms\nlongest the window went without its timer: %lld ms\n",
                qPrintable(photo), dialogUpMs, longestGapMs);
    return 0;
}
