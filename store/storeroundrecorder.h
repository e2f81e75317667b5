#pragma once
// The game window's rounds, kept in the roster store of the start folder:
// each as it begins, then its end written over its beginning.
// The store is closed while the game runs: each write opens the file, adds
// the rounds in a transaction of its own and closes it again. A round the
// store cannot take (locked, read-only, full, gone) is kept in memory and
// tried again; at the end it goes to the side file that the next start
// takes in (setasiderounds.h).

#include "round/roundrecorder.h"

#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace store {

class StoreRoundRecorder : public picker::RoundRecorder {
public:
    // The store file inside `directory`.
    explicit StoreRoundRecorder(QString directory);

    // A store that cannot take the rounds is named once on standard error.
    bool begin(const picker::RoundRecord& round) override;
    bool record(const picker::RoundRecord& round) override;
    bool pass() override;
    bool retry() override;
    bool finish(QString* error) override;

private:
    // Writes the rounds kept, waiting for a store locked by another program
    // at most `lockWait`.
    bool write(std::chrono::milliseconds lockWait, QString* error = nullptr);

    QString m_directory;
    QList<picker::RoundRecord> m_unwritten;             // oldest first
    bool m_beginningUnwritten = false;                  // the last of m_unwritten is a round's beginning
    std::int64_t m_begunId = 0;                         // the store's number of the beginning written, until its end is
    std::optional<picker::RoundRecord> m_endUnwritten;  // to be written over m_begunId
    std::int64_t m_lastId = 0;                          // the store's number of the round written last
    bool m_passUnwritten = false;                       // that round was passed, and the store does not know yet
};

}  // namespace store
