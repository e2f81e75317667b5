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

bool StoreRoundRecorder::record(const picker::RoundRecord& round)
{
    m_unwritten.append(round);
    return retry();
}

bool StoreRoundRecorder::pass()
{
    if (!m_unwritten.isEmpty())
        m_unwritten.last().end = picker::RoundEnd::Passed;
    else
        m_passUnwritten = m_lastId != 0;
    return retry();
}

bool StoreRoundRecorder::retry()
{
    return write(kWindowLockWait);
}

bool StoreRoundRecorder::finish(QString* error)
{
    // The game is ending: a lock held by a sync tool may be waited for.
    if (write(busyTimeout(), error))
        return true;
    RosterStore store(m_directory);
    QString setAsideError;
    if (setAsideRounds(store.filePath(), m_unwritten, &setAsideError)) {
        m_unwritten.clear();
        return true;
    }
    *error += u'\n' + setAsideError;
    return false;
}

bool StoreRoundRecorder::write(std::chrono::milliseconds lockWait, QString* error)
{
    if (m_unwritten.isEmpty() && !m_passUnwritten)
        return true;
    RosterStore store(m_directory);
    store.setLockWait(lockWait);
    if (!m_unwritten.isEmpty() && store.recordRounds(m_unwritten)) {
        m_unwritten.clear();
        m_lastId = store.rounds().last().id;
    }
    if (m_unwritten.isEmpty() && m_passUnwritten && store.passRound(m_lastId))
        m_passUnwritten = false;
    if (m_unwritten.isEmpty() && !m_passUnwritten)
        return true;
    app::reportFileProblem(store.filePath(), store.errorMessage());
    if (error)
        *error = store.errorMessage();
    return false;
}

}  // namespace store
