#pragma once
// Rounds the store could not take by the end of a game, kept beside it in
// "erabota2006.mdb.pending" (JSON) until the next start adds them to the
// store (RosterStore::takeInSetAsideRounds()). The file is written whole
// through a new file and a rename, so it is the old list or the new one,
// never half of either.

#include "picker/roundrecord.h"

#include <QList>
#include <QString>
#include <optional>

namespace store {

// The side file of the store at `storePath`.
QString setAsidePath(const QString& storePath);

// The rounds in the side file of the store at `storePath`, oldest first; an
// empty list when there is none. Nothing, with `error` for the teacher, when
// the file is there but cannot be read as rounds.
std::optional<QList<picker::RoundRecord>> readSetAsideRounds(const QString& storePath, QString* error);

// Adds `rounds` after those already in the side file. False, with `error`
// for the teacher, when they are not kept (the folder read-only or full, a
// side file that cannot be read); the side file is then as it was.
bool setAsideRounds(const QString& storePath, const QList<picker::RoundRecord>& rounds, QString* error);

}  // namespace store
