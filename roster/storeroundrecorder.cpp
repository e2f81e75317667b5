/*
 * Each call builds a RosterStore on the kept folder and hands it the round; a failed write is
 * reported with the store's own message.
 */
#include "storeroundrecorder.h"

#include "app/filereport.h"
#include "roster/rosterstore.h"

namespace roster {

StoreRoundRecorder::StoreRoundRecorder(QString directory) : m_directory(std::move(directory)) {}

bool StoreRoundRecorder::record(const picker::RoundRecord& round)
{
    RosterStore store(m_directory);
    if (store.recordRound(round))
        return true;
    app::reportFileProblem(store.filePath(), store.errorMessage());
    return false;
}

}  // namespace roster
