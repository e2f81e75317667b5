#pragma once
// The class book's record as a chain: each entry of "kiroku" carries the
// SHA-256 of the entry before it ("prev_hash") and its own ("hash"), so that
// a cell changed, an entry deleted or two entries swapped with a SQLite tool
// are found, and where.
//
// The canonical form an entry's hash is taken over, fixed for good (a new
// column of kiroku joins only with a new version line):
//   - the line "erabota-kiroku-1";
//   - then one line per column of chainedColumns(), in that order: NULL (a
//     missing cell, a null value or a null text) as "\N"; any other value as
//     its text (an integer in decimal), with "\"
//     written "\\" and a line break "\n";
//   - every line ends with a line feed (0x0A); the whole is UTF-8.
// The hash is the lower-case hex of SHA-256 over those bytes. The entry's
// number ("id") is not in it: the order is held by the links alone, so that
// entries swapped by their numbers show as swapped, not as changed.

#include "round/roundrecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

namespace store {

// An entry's cells as kiroku holds them, by column name.
using RoundCells = QHash<QString, QVariant>;

// The columns an entry's hash covers: kiroku's, but "id" and "hash".
const QStringList& chainedColumns();

QByteArray canonicalForm(const RoundCells& cells);
// Lower-case hex SHA-256 of canonicalForm().
QString entryHash(const RoundCells& cells);

struct ChainEntry {
    std::int64_t id = 0;
    RoundCells cells;  // with "prev_hash" and "hash"
};

struct ChainCheck {
    enum class Fault {
        None,
        Changed,    // entry `at` is not what was hashed
        Missing,    // entries are gone between `other` (0: the start) and `at`
        Reordered,  // entry `at` stands where entry `other` stood
        Unchained,  // entry `at` has no hash, after chained ones
    };
    Fault fault = Fault::None;
    std::int64_t at = 0;
    std::int64_t other = 0;
    int chained = 0;       // entries carrying a hash
    int unchainedOld = 0;  // entries kept before the record was chained
    QString earlierChain;  // the last hash of the cleared record this one follows; empty for none
    bool whole() const { return fault == Fault::None; }
};

// Checks `entries`, in the order of their numbers. Entries without a hash
// ahead of the first chained one were kept by an earlier version.
ChainCheck checkChain(const QList<ChainEntry>& entries);

// `check` as the teacher reads it, in the class book and on the terminal.
QString chainReport(const ChainCheck& check);

// Replays every sealed round of `rounds` that reached its winner
// (picker::sealConfirms()); says how many were confirmed, or the first that
// was not, which `confirmed` then says too.
QString sealReport(const QList<picker::RoundRecord>& rounds, bool* confirmed);

}  // namespace store
