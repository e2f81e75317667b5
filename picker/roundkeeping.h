#pragma once
// The game window's side of its round's record: each write held off the
// window thread (the window stays drawn, and says so when a write takes
// long), the note shown while a round is unwritten, and a retry every
// kRoundRetryMs until the store takes it. Without a recorder nothing is kept.

#include "round/roundrecorder.h"

#include <QObject>

#include <memory>

class QLabel;
class QTimer;
class QWidget;

namespace picker {

class RoundKeeping : public QObject {
public:
    // How often a round the store could not take is tried again; a sync
    // tool's or a backup's lock is over by then.
    static constexpr int kRoundRetryMs = 5000;

    // Writes for `window`, showing `note` while a round is unwritten.
    RoundKeeping(QWidget* window, QLabel* note);

    void setRecorder(std::unique_ptr<RoundRecorder> recorder) { m_recorder = std::move(recorder); }
    bool keepsRounds() const { return m_recorder != nullptr; }
    // Whether the round's end has been recorded.
    bool endRecorded() const { return m_endRecorded; }

    // RoundRecorder's calls, each written at once or kept for the retry.
    void begin(const RoundRecord& round);
    void record(const RoundRecord& round);
    void pass();
    void retry();
    // The last chance: the rounds still kept are written or set aside; a
    // box tells of a round lost.
    void finish();

private:
    // One write at a time: no retry while `work` runs.
    template <class Write>
    void write(Write&& work);

    QWidget* m_window;
    QLabel* m_note;
    QTimer* m_retryTimer;
    std::unique_ptr<RoundRecorder> m_recorder;
    bool m_endRecorded = false;
};

}  // namespace picker
