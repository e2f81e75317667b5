/*
 * Feeds queued requests to the stage and the speaker in order. Each new request calls poll() at
 * once, which runs as many as it can; a running speech, or a speak whose voice is not ready, holds
 * up all behind it. The timer polls again until the queue is idle.
 */
#include "requestqueue.h"

#include <exception>

namespace announcer {

RequestQueue::RequestQueue(Stage& stage, Speaker& speaker, QObject* parent)
    : QObject(parent), m_stage(stage), m_speaker(speaker)
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &RequestQueue::poll);
}

RequestQueue::~RequestQueue()
{
    // The speaker is held by reference, so it must outlive the queue.
    if (m_speaking)
        m_speaker.stop();
}

void RequestQueue::moveTo(QPoint screenPixels) { enqueue({Request::Kind::Move, screenPixels, {}, {}}); }
void RequestQueue::show() { enqueue({Request::Kind::Show, {}, {}, {}}); }
void RequestQueue::speak(const QString& text) { speak(text, SpokenText(text)); }
void RequestQueue::speak(const QString& shown, const SpokenText& spoken)
{
    enqueue({Request::Kind::Speak, {}, shown, spoken});
}
void RequestQueue::hide() { enqueue({Request::Kind::Hide, {}, {}, {}}); }

void RequestQueue::enqueue(Request request)
{
    m_requests.push_back(std::move(request));
    poll();
}

void RequestQueue::poll()
{
    // A request made from within a stage call ends up here; it is already queued, and the outer
    // loop takes it in turn.
    if (m_polling)
        return;
    m_polling = true;
    if (m_speaking && !m_speaker.isSpeaking()) {
        m_speaking = false;
        m_stage.stopTalking();
    }
    while (!m_speaking && !m_requests.empty()) {
        if (m_requests.front().kind == Request::Kind::Speak && !m_speaker.isReady())
            break;
        // Taken off the queue before it runs, so one that throws is not tried again.
        const Request request = std::move(m_requests.front());
        m_requests.pop_front();
        run(request);
    }
    m_polling = false;

    if (isIdle())
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void RequestQueue::run(const Request& request)
{
    // A request that throws is skipped like one that fails: the rest still run.
    try {
        switch (request.kind) {
        case Request::Kind::Move: m_stage.place(request.point); break;
        case Request::Kind::Show: m_stage.appear(); break;
        case Request::Kind::Speak:
            // The voice goes first: if it refuses, no balloon appears and the next request runs in
            // the same poll.
            if (m_speaker.start(request.spoken)) {
                m_speaking = true;
                m_stage.startTalking(request.text);
            }
            break;
        case Request::Kind::Hide: m_stage.disappear(); break;
        }
    } catch (const std::exception&) {
        // Reached when startTalking() throws after the voice began; the voice is cut off so the
        // queue does not wait for it.
        if (m_speaking) {
            m_speaker.stop();
            m_speaking = false;
        }
    }
}

}  // namespace announcer
