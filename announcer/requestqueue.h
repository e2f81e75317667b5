#pragma once
// The character's requests, carried out one after another in the order they
// were made. Each request returns at once; a speak lasts as long as its
// speech, so a hide made after it waits until the speech has ended. A request
// that fails is skipped and the next one runs.

#include "speaker.h"
#include "stage.h"

#include <QObject>
#include <QTimer>

#include <deque>

namespace announcer {

class RequestQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 15;  // how often a running speech is checked

    RequestQueue(Stage& stage, Speaker& speaker, QObject* parent = nullptr);
    ~RequestQueue() override;  // cuts a running speech short

    void moveTo(QPoint screenPixels);
    void show();
    void speak(const QString& text);
    // Shows `shown` in the balloon while the voice says `spoken`.
    void speak(const QString& shown, const SpokenText& spoken);
    void hide();

    // Ends a speech that has finished and runs the requests after it, up to
    // the next speech. The queue's own timer calls this; tests call it directly.
    void poll();

    bool isIdle() const { return m_requests.empty() && !m_speaking; }

private:
    struct Request {
        enum class Kind { Move, Show, Speak, Hide } kind;
        QPoint point;
        QString text;
        SpokenText spoken;
    };

    void enqueue(Request request);
    void run(const Request& request);

    Stage& m_stage;
    Speaker& m_speaker;
    std::deque<Request> m_requests;
    bool m_speaking = false;
    bool m_polling = false;  // guards against a stage call re-entering poll()
    QTimer m_timer;
};

}  // namespace announcer
