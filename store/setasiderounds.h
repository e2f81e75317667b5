#pragma once
// Rounds the store could not take by the end of a game, kept beside it in
// "erabota2006.mdb.pending" (JSON) until the next start adds them to the
// store (RosterStore::takeInSetAsideRounds()). The file is written whole
// through a new file and a rename, so it is the old list or the new one,
// never half of either.
//
// It is read only when it is a regular file of at most kMaxSetAsideBytes
// (a named pipe or a link to a device is never opened), and each round in
// it on its own: a file cut short or a damaged round costs that round
// only, and the others are kept. A round is the same round when its
// moment, its cars and its winner are: one written twice counts once.

#include "round/roundrecord.h"

#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace store {

// Some 40,000 rounds, a school's years of lost ones.
constexpr qint64 kMaxSetAsideBytes = 16 * 1024 * 1024;

// The side file of the store at `storePath`.
QString setAsidePath(const QString& storePath);

// The side file as read.
struct SetAsideFile {
    QList<picker::RoundRecord> rounds;  // oldest first, each once
    QStringList unread;                 // the rounds that could not be read, in words for the teacher
};

// The side file of the store at `storePath`: no rounds when there is none.
// Nothing, with `error` for the teacher, when the file is there but is not
// to be read at all (no regular file, too large, not to be opened).
std::optional<SetAsideFile> readSetAsideFile(const QString& storePath, QString* error);

// The rounds readSetAsideFile() gets; nothing, with `error`, also when a
// round in it could not be read.
std::optional<QList<picker::RoundRecord>> readSetAsideRounds(const QString& storePath, QString* error);

// Rounds found by their moment: whether a round is among them, without
// going through them all. The store's numbers and the cycle mark are not
// compared: the same moment, cars and winner make the same round.
class RoundIndex {
public:
    RoundIndex() = default;
    explicit RoundIndex(const QList<picker::RoundRecord>& rounds);
    bool contains(const picker::RoundRecord& round) const;
    void add(const picker::RoundRecord& round);

private:
    QMultiHash<qint64, picker::RoundRecord> m_byMoment;  // seconds since the epoch
};

// Adds `rounds` after those already in the side file. False, with `error`
// for the teacher, when they are not kept (the folder read-only or full, a
// side file that is not to be read); the side file is then as it was. A
// side file with rounds that cannot be read is first kept as it was, as
// "erabota2006.mdb.pending.damaged".
bool setAsideRounds(const QString& storePath, const QList<picker::RoundRecord>& rounds, QString* error);

}  // namespace store
