/*
 * Runs the recorder's calls off the window thread and turns their results into a note and a timer.
 * A failed record or pass shows the note and starts the timer, whose timeouts call retry until one
 * succeeds and hides the note; finish stops the timer and makes the last attempt.
 */
#include "roundkeeping.h"

#include "app/frame.h"
#include "app/offthreadsave.h"
#include "picker/windowwords.h"

#include <QLabel>
#include <QTimer>

namespace picker {

RoundKeeping::RoundKeeping(QWidget* window, QLabel* note)
    : QObject(window), m_window(window), m_note(note), m_retryTimer(new QTimer(this))
{
    m_retryTimer->setObjectName(QStringLiteral("roundRetryTimer"));
    m_retryTimer->setInterval(kRoundRetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &RoundKeeping::retry);
}

void RoundKeeping::begin(const RoundRecord& round)
{
    // The result is dropped: a failed begin shows no note and starts no retry.
    if (m_recorder)
        app::offWindowThread(m_window, [this, &round] { return m_recorder->begin(round); });
}

template <class Write>
void RoundKeeping::write(Write&& work)
{
    m_retryTimer->stop();
    if (app::offWindowThread(m_window, work)) {
        m_note->hide();
        return;
    }
    m_note->show();
    m_retryTimer->start();
}

void RoundKeeping::record(const RoundRecord& round)
{
    if (!m_recorder)
        return;
    // Set before the write, so endRecorded() is true even if that write fails.
    m_endRecorded = true;
    write([this, &round] { return m_recorder->record(round); });
}

void RoundKeeping::pass()
{
    if (m_recorder)
        write([this] { return m_recorder->pass(); });
}

void RoundKeeping::retry()
{
    if (!m_recorder)
        return;
    m_retryTimer->stop();
    if (!app::offWindowThread(m_window, [this] { return m_recorder->retry(); })) {
        // The next try comes a full 5000 ms after this one ended.
        m_retryTimer->start();
        return;
    }
    m_note->hide();
}

void RoundKeeping::finish()
{
    m_retryTimer->stop();
    QString error;
    if (m_recorder && !app::offWindowThread(m_window, [this, &error] { return m_recorder->finish(&error); }))
        app::showFailure(error + WindowWords::tr("\nこの回のきろくは残せませんでした。"), app::dataErrorTitle());
}

}  // namespace picker
