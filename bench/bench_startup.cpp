// Start-up of the game beside a minimal Qt Widgets window, on the X server of
// $DISPLAY: the time from starting each program to its first window mapped,
// in pairs whose order alternates, so that a busy moment of the machine
// falls on both. Prints the median of each and their ratio.
//
//   bench_startup [pairs [program [arguments...]]]
//
// The program is the game beside this benchmark, run in a class folder that
// erabota-makedata --demo prepared (a roster of 41 with photos), in a home
// of its own; the first run is not counted. Default 15 pairs.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Watches the screen's root window for top-level windows being mapped.
class MapWatch {
public:
    MapWatch()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_ok = true;
    }
    ~MapWatch() { xcb_disconnect(m_connection); }
    bool ok() const { return m_ok; }

    // Drops what came before.
    void clear()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // Waits for the next top-level window mapped, at most `timeoutMs`.
    bool waitForMap(const QElapsedTimer& clock, qint64 timeoutMs)
    {
        while (clock.elapsed() < timeoutMs) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
            if (!event) {
                usleep(200);
                continue;
            }
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped)
                return true;
        }
        return false;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    bool m_ok = false;
};

// ms from start to the first window mapped; -1 when none came.
double timeToWindow(MapWatch& watch, const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment, const QString& folder)
{
    watch.clear();
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    const bool mapped = watch.waitForMap(clock, 20000);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    process.kill();
    process.waitForFinished();
    return mapped ? ms : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--minimal") == 0) {
        QApplication application(argc, argv);
        QLabel window(QStringLiteral("erabota"));
        window.show();
        return application.exec();
    }
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int pairs = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 15;
    const QDir here(QCoreApplication::applicationDirPath());
    const QString game = arguments.size() > 2 ? arguments[2] : here.filePath(QStringLiteral("erabota"));
    const QStringList gameArguments = arguments.mid(3);
    MapWatch watch;
    if (!watch.ok()) {
        std::fprintf(stderr, "no X server at $DISPLAY\n");
        return 1;
    }
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    const QString folder = home.filePath(QStringLiteral("class"));
    if (QProcess::execute(here.filePath(QStringLiteral("erabota-makedata")), {QStringLiteral("--demo"), folder}) != 0) {
        std::fprintf(stderr, "erabota-makedata could not prepare %s\n", qPrintable(folder));
        return 1;
    }
    // The first start reads everything from disk: not what a lesson waits for.
    if (timeToWindow(watch, game, gameArguments, environment, folder) < 0) {
        std::fprintf(stderr, "%s showed no window\n", qPrintable(game));
        return 1;
    }
    const QString minimal = QCoreApplication::applicationFilePath();
    std::vector<double> gameMs, minimalMs;
    for (int pair = 0; pair < pairs; ++pair) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool gameNow = (turn == 0) == (pair % 2 == 0);
            const double ms = gameNow
                ? timeToWindow(watch, game, gameArguments, environment, folder)
                : timeToWindow(watch, minimal, {QStringLiteral("--minimal")}, environment, folder);
            (gameNow ? gameMs : minimalMs).push_back(ms);
        }
    }
    const double g = median(gameMs), m = median(minimalMs);
    std::printf("to the first window mapped, median of %d: %s %.1f ms, minimal Qt Widgets window %.1f ms: %.2fx\n",
                pairs, qPrintable(QFileInfo(game).fileName()), g, m, m > 0 ? g / m : 0);
    return 0;
}
