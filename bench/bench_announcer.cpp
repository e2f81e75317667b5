// How quickly the announcer gets going: loading the speech engine, turning
// one announcement into samples, setting the character up in the window's
// load, the first "show" until the character is on screen, and from a speech
// requested right after set-up until its sound starts.
// Run: QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy bench_announcer [--engine-first]
// espeak-ng loads once per process: by default the character pays for it, as
// in the game; with --engine-first the engine's own load is timed cold.

#include "announcer/agent.h"
#include "announcer/announcer.h"
#include "announcer/speechengine.h"
#include "app/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <cstdio>

using namespace announcer;

namespace {

constexpr int kSynthRuns = 50;
const QString kSentence = QStringLiteral("黄色い車は、田中さんです。");

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

CharacterWindow* characterWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"announcerCharacter")
            return static_cast<CharacterWindow*>(widget);
    return nullptr;
}

template <typename Done>
double waitUntil(const QElapsedTimer& since, Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return msSince(since);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::installFontAliases();

    const bool engineFirst = application.arguments().contains(QStringLiteral("--engine-first"));
    QElapsedTimer timer;
    SpeechEngine engine;
    double engineLoadMs = 0;
    const auto loadEngine = [&] {
        timer.restart();
        const bool loaded = engine.load();
        engineLoadMs = msSince(timer);
        if (!loaded)
            std::fprintf(stderr, "bench_announcer: %s\n", qPrintable(engine.errorMessage()));
        return loaded;
    };
    timer.start();
    if (engineFirst && !loadEngine())
        return 1;

    std::unique_ptr<Character> announcer;
    timer.restart();
    announcer = setUpAnnouncer();
    const double setUpMs = msSince(timer);

    announcer->moveTo(735, 771);
    QElapsedTimer sinceShow;
    sinceShow.start();
    announcer->show();
    announcer->speak(kSentence);
    announcer->hide();
    CharacterWindow* window = characterWindow();
    if (!window) {
        std::fprintf(stderr, "bench_announcer: the character did not load\n");
        return 1;
    }
    const double onScreenMs = waitUntil(sinceShow, [window] {
        return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
    });
    const double speechStartsMs = waitUntil(sinceShow, [window] { return window->isTalking(); });
    waitUntil(sinceShow, [window] { return !window->isVisible(); });

    // As in the game, where the voice has long loaded when "じゅんび" is pressed.
    QElapsedTimer sinceRequest;
    sinceRequest.start();
    announcer->show();
    announcer->speak(kSentence);
    announcer->hide();
    const double warmSpeechStartsMs = waitUntil(sinceRequest, [window] { return window->isTalking(); });
    waitUntil(sinceRequest, [window] { return !window->isVisible(); });

    if (!engineFirst && !loadEngine())
        return 1;
    std::size_t samples = 0;
    timer.restart();
    for (int i = 0; i < kSynthRuns; ++i)
        samples = engine.synthesize(kSentence).size();
    const double synthMs = msSince(timer) / kSynthRuns;
    timer.restart();
    for (int i = 0; i < kSynthRuns; ++i)
        engine.reading(kSentence);
    const double readingMs = msSince(timer) / kSynthRuns;

    std::printf("set-up in the window's load (UI thread)      %7.2f ms\n", setUpMs);
    std::printf("first show -> character on screen            %7.2f ms\n", onScreenMs);
    std::printf("first show -> first speech playing           %7.2f ms  (voice loading meanwhile)\n", speechStartsMs);
    std::printf("voice loaded: show + speak -> speech playing %7.2f ms\n", warmSpeechStartsMs);
    std::printf("engine load (%s)  %7.2f ms\n",
                engineFirst ? "cold: MeCab, espeak-ng, voice" : "MeCab; espeak-ng was loaded  ", engineLoadMs);
    std::printf("reading of one sentence (MeCab)              %7.3f ms\n", readingMs);
    std::printf("synthesis of one sentence (reading + speech) %7.3f ms  (%.2f s of audio, mean of %d)\n", synthMs,
                double(samples) / engine.sampleRate(), kSynthRuns);
    return 0;
}
