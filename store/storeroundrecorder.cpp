#include "storeroundrecorder.h"

#include "app/filereport.h"
#include "store/rosterstore.h"
#include "store/setasiderounds.h"
#include "store/sqlitecause.h"

namespace store {

namespace {

// While the winner is on the screen, a store locked by another program is
// not waited for: the window would stand still meanwhile.
constexpr std::chrono::milliseconds kWindowLockWait{5};

}  // namespace

StoreRoundRecorder::StoreRoundRecorder(QString directory) : m_directory(std::move(directory)) {}

bool StoreRoundRecorder::begin(const picker::RoundRecord& round)
{
    m_unwritten.append(round);
    m_beginningUnwritten = true;
    m_begunId = 0;
    return retry();
}

bool StoreRoundRecorder::record(const picker::RoundRecord& round)
{
    if (std::exchange(m_beginningUnwritten, false))
        m_unwritten.last() = round;  // its beginning never reached the store
    else if (m_begunId != 0)
        m_endUnwritten = round;
    else
        m_unwritten.append(round);
    return retry();
}

bool StoreRoundRecorder::pass()
{
    if (m_endUnwritten)
        m_endUnwritten->end = picker::RoundEnd::Passed;
    else if (!m_unwritten.isEmpty())
        m_unwritten.last().end = picker::RoundEnd::Passed;
    else
        m_passUnwritten = m_lastId != 0;
    return retry();
}

bool StoreRoundRecorder::retry() { return write(kWindowLockWait); }

bool StoreRoundRecorder::finish(QString* error)
{
    // The game is ending: a lock held by a sync tool may be waited for.
    if (write(busyTimeout(), error))
        return true;
    RosterStore store(m_directory);
    QString setAsideError;
    // A round whose beginning is in the store comes in as a round of its
    // own: its beginning stays there as stopped at the reels.
    QList<picker::RoundRecord> rounds = m_unwritten;
    if (m_endUnwritten)
        rounds.append(*m_endUnwritten);
    if (setAsideRounds(store.filePath(), rounds, &setAsideError)) {
        m_unwritten.clear();
        m_endUnwritten.reset();
        m_begunId = 0;
        return true;
    }
    *error += u'\n' + setAsideError;
    return false;
}

bool StoreRoundRecorder::write(std::chrono::milliseconds lockWait, QString* error)
{
    const auto allWritten = [this] { return m_unwritten.isEmpty() && !m_endUnwritten && !m_passUnwritten; };
    if (allWritten())
        return true;
    RosterStore store(m_directory);
    store.setLockWait(lockWait);
    if (!m_unwritten.isEmpty() && store.recordRounds(m_unwritten)) {
        m_unwritten.clear();
        m_lastId = store.rounds().last().id;
        if (std::exchange(m_beginningUnwritten, false))
            m_begunId = m_lastId;
    }
    if (m_unwritten.isEmpty() && m_endUnwritten && store.endRound(m_begunId, *m_endUnwritten)) {
        m_lastId = std::exchange(m_begunId, 0);
        m_endUnwritten.reset();
    }
    if (m_unwritten.isEmpty() && !m_endUnwritten && m_passUnwritten && store.passRound(m_lastId))
        m_passUnwritten = false;
    if (allWritten())
        return true;
    app::reportFileProblem(store.filePath(), store.errorMessage());
    if (error)
        *error = store.errorMessage();
    return false;
}

}  // namespace store
