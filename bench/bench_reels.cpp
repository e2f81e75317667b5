// Three reels spinning through 41 phone-sized photos on the real timers of the
// silent picker window (offscreen, dummy audio, real reel music): prints the
// ticks delivered per second per reel, the cost of one reel tick, the time to
// decode all 41 photos in the background (and to read them back from the
// cache folder, as a second start does), and the peak memory of the process.
//
//   bench_reels [--zoom PERCENT] [seconds [photo-folder]]
//
// Spins at least 10 s (default 12), with the window at the display size
// PERCENT (100, 125, 150, 175 or 200; default 100), the photos decoded at the
// reel's size there. The photos are made in a temporary folder, or in
// photo-folder, where photos made by an earlier run are used again.

#include "app/displaysize.h"
#include "app/fonts.h"
#include "app/twips.h"
#include "data/datafiles.h"
#include "round/gametimer.h"
#include "photos/photocache.h"
#include "photos/photodecoder.h"
#include "picker/pickerwindow.h"
#include "sound/soundplayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPhotos = picker::kMaxParticipants;
const QSize kPhotoPixels(4000, 3000);
constexpr double kReelBoxTwips = 4200;  // Image1..Image3 are square

// A 12-megapixel picture with the fine detail of a phone photo: smooth shading
// under sensor-like noise, so that it compresses to a realistic 2-4 MB.
void writePhoto(const QString& file, int seed)
{
    QImage image(kPhotoPixels, QImage::Format_RGB32);
    quint32 state = 2463534242u + quint32(seed) * 7919u;
    const int hue = (seed * 37) % 360;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const QColor rowColour = QColor::fromHsv((hue + y / 40) % 360, 120 + (y % 300) / 3, 200);
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state % 24) - 12;
            const int shade = (x / 16) % 64;
            line[x] = qRgb(std::clamp(rowColour.red() - shade + noise, 0, 255),
                           std::clamp(rowColour.green() + shade / 2 + noise, 0, 255),
                           std::clamp(rowColour.blue() + noise / 2, 0, 255));
        }
    }
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 20));
    painter.drawEllipse(QRect(1200, 600, 1600, 1800));
    painter.end();
    QImageWriter writer(file, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file), qPrintable(writer.errorString()));
        std::exit(1);
    }
}

long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Peak memory from here on: the photo generation above is not the game's.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        std::fprintf(stderr, "note: cannot reset the peak memory; it includes the photo generation\n");
}

// Times the window's repaints, the other work the event loop does for each tick.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!watched.contains(receiver) || event->type() != QEvent::UpdateRequest)
            return QApplication::notify(receiver, event);
        QElapsedTimer cost;
        cost.start();
        const bool result = QApplication::notify(receiver, event);
        repaints.push_back(double(cost.nsecsElapsed()) / 1e6);
        return result;
    }

    QList<QObject*> watched;       // the window and its platform window
    std::vector<double> repaints;  // ms
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    BenchApplication application(argc, argv);
    picker::PhotoDecoder decoder;
    app::installFontAliases();
    QStringList arguments = application.arguments().mid(1);
    app::DisplaySize displaySize;
    if (const qsizetype zoom = arguments.indexOf(QStringLiteral("--zoom")); zoom >= 0) {
        const std::optional<app::DisplaySize> chosen = app::parseDisplaySize(arguments.value(zoom + 1));
        if (!chosen || chosen->fitsScreen()) {
            std::fprintf(stderr, "--zoom takes 100, 125, 150, 175 or 200\n");
            return 2;
        }
        displaySize = *chosen;
        arguments.remove(zoom, 2);
    }
    const double seconds = !arguments.isEmpty() ? std::max(10.0, arguments[0].toDouble()) : 12.0;
    const QSize reelBox = app::Scale(displaySize.percent / 100.0).size(kReelBoxTwips, kReelBoxTwips);
    std::printf("display size %d%%: reel photos of %dx%d pixels\n", displaySize.percent, reelBox.width(),
                reelBox.height());

    QTemporaryDir work;
    const QDir photoDir(arguments.size() > 1 ? QDir(arguments[1]).absolutePath()
                                             : work.filePath(QStringLiteral("photos")));
    if (!work.isValid() || !QDir(work.path()).mkpath(QStringLiteral("hito")) || !photoDir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make a working folder\n");
        return 1;
    }
    data::writeReelMusic(work.filePath(QStringLiteral("hito/oto1.mid")));

    QElapsedTimer clock;
    clock.start();
    QStringList photos;
    for (int i = 0; i < kPhotos; ++i) {
        photos << photoDir.filePath(QStringLiteral("%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        const QString file = photos.last();
        if (QFileInfo(file).size() == 0)
            QThreadPool::globalInstance()->start([file, i] { writePhoto(file, i); });
    }
    QThreadPool::globalInstance()->waitForDone();
    qint64 totalBytes = 0;
    for (const QString& file : photos)
        totalBytes += QFileInfo(file).size();
    std::printf("photos: %d JPEG of %dx%d, %.1f MB each on average (ready in %.1f s)\n", kPhotos, kPhotoPixels.width(),
                kPhotoPixels.height(), double(totalBytes) / kPhotos / 1e6, double(clock.elapsed()) / 1000);
    resetPeakMemory();

    // The background decode on its own, as the window starts it at load;
    // then in a second start, over the cache folder the first one kept.
    const QString cacheFolder = work.filePath(QStringLiteral("cache"));
    for (const char* run : {"background decode of all", "after a restart, from the cache folder, all"}) {
        picker::PhotoCache cache(decoder, work.path());
        cache.keepOnDisk(cacheFolder);
        QEventLoop loop;
        QObject::connect(&cache, &picker::PhotoCache::preloaded, &loop, &QEventLoop::quit);
        const int before = decoder.decodesStarted();
        clock.restart();
        cache.preload(photos, reelBox);
        loop.exec();
        std::printf("%s %d: %lld ms (%d decodes, %d threads)\n", run, kPhotos, clock.elapsed(),
                    decoder.decodesStarted() - before, QThread::idealThreadCount());
    }

    picker::RoundSetup round{.Participants = {}, .displaySize = displaySize, .classFolder = work.path()};
    for (int i = 0; i < kPhotos; ++i) {
        round.Participants.names[i] = QStringLiteral("参加者%1").arg(i + 1);
        round.Participants.pictures[i] = photos[i];
    }
    round.Participants.count = kPhotos;

    // One cache for the run, as the program keeps it: the window of round 2
    // after "もういちど" is made with the same one.
    picker::PhotoCache photoCache(decoder);
    const int decodesBefore = decoder.decodesStarted();
    picker::PickerWindow window(false, sound::defaultSoundPlayer(), photoCache, round);
    window.show();

    // Time the window's own tick handler on each reel timer.
    constexpr std::array<int, 3> kReelTimers{1, 2, 4};
    std::array<std::vector<qint64>, 3> tickTimes;  // ns since the reels started
    std::vector<double> costs;                     // ms, every tick
    std::vector<double> laterCosts;                // ms, after each reel's first lap
    costs.reserve(size_t(seconds * 64 * 3 * 2));
    laterCosts.reserve(costs.capacity());
    QElapsedTimer runClock;
    for (int lane = 0; lane < 3; ++lane) {
        picker::GameTimer& timer = window.timer(kReelTimers[lane]);
        QObject::disconnect(&timer, &picker::GameTimer::timeout, &window, nullptr);
        QObject::connect(&timer, &picker::GameTimer::timeout, &window, [&, lane] {
            QElapsedTimer cost;
            cost.start();
            window.reelTick(lane);
            const double ms = double(cost.nsecsElapsed()) / 1e6;
            costs.push_back(ms);
            // The first lap may meet photos that the background has not decoded yet.
            if (tickTimes[lane].size() >= size_t(kPhotos))
                laterCosts.push_back(ms);
            tickTimes[lane].push_back(runClock.nsecsElapsed());
        });
    }

    application.watched = {&window, window.windowHandle()};
    runClock.start();
    for (const char* name : {"Command1", "Command3", "Command4"}) {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        if (!button) {
            std::fprintf(stderr, "no %s in the window\n", name);
            return 1;
        }
        button->click();
    }
    // Not QApplication::quit(): that closes the window, and closing it ends the program.
    QEventLoop spin;
    QTimer::singleShot(int(seconds * 1000), &spin, &QEventLoop::quit);
    spin.exec();
    const double ranSeconds = double(runClock.nsecsElapsed()) / 1e9;

    std::printf("reels spun %.1f s on the real timers\n", ranSeconds);
    for (int lane = 0; lane < 3; ++lane) {
        // From the first tick to the last, so start-up latency does not count.
        const auto& times = tickTimes[lane];
        auto rate = [&times](size_t from) {
            if (times.size() < from + 2)
                return 0.0;
            return double(times.size() - 1 - from) / (double(times.back() - times[from]) / 1e9);
        };
        std::printf("reel %d: %zu ticks, %.2f ticks/s; after the first lap %.2f ticks/s\n", lane + 1, times.size(),
                    rate(0), rate(size_t(kPhotos)));
    }
    std::printf("tick cost, all ticks:        median %.3f ms, p99 %.3f ms, max %.3f ms (%zu ticks)\n",
                percentile(costs, 0.5), percentile(costs, 0.99), percentile(costs, 1.0), costs.size());
    std::printf("tick cost, after first lap:  median %.3f ms, p99 %.3f ms, max %.3f ms (%zu ticks)\n",
                percentile(laterCosts, 0.5), percentile(laterCosts, 0.99), percentile(laterCosts, 1.0),
                laterCosts.size());
    std::printf("window repaint: median %.3f ms, p99 %.3f ms (%zu repaints)\n", percentile(application.repaints, 0.5),
                percentile(application.repaints, 0.99), application.repaints.size());
    std::printf("photo decodes during the run: %d\n", decoder.decodesStarted() - decodesBefore);
    {
        // Round 2 with the same roster: what its window decodes anew.
        QEventLoop loop;
        QObject::connect(&photoCache, &picker::PhotoCache::preloaded, &loop, &QEventLoop::quit);
        const int before = decoder.decodesStarted();
        clock.restart();
        picker::PickerWindow again(false, sound::defaultSoundPlayer(), photoCache, round);
        loop.exec();
        std::printf("round 2 (\"もういちど\"): all %d ready in %lld ms (%d decodes)\n", kPhotos, clock.elapsed(),
                    decoder.decodesStarted() - before);
    }
    std::printf("peak memory (VmHWM): %.1f MB; now (VmRSS): %.1f MB\n", double(statusKiB("VmHWM:")) / 1024,
                double(statusKiB("VmRSS:")) / 1024);
    return 0;
}
