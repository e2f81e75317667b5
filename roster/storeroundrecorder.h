#pragma once
// The game window's rounds, kept in the roster store of the start folder.
// The store is closed while the game runs: each round opens the file, adds
// its record in a transaction of its own and closes it again.

#include "picker/roundrecorder.h"

#include <QString>

namespace roster {

class StoreRoundRecorder : public picker::RoundRecorder {
public:
    // The store file inside `directory`.
    explicit StoreRoundRecorder(QString directory);

    // A round that cannot be written (the store gone, locked, not a file)
    // is named once on standard error.
    bool record(const picker::RoundRecord& round) override;

private:
    QString m_directory;
};

}  // namespace roster
