#pragma once
// The tables of the roster store, defined once for the game, the data maker
// and the tests. The two roster tables are single-record tables whose
// names and columns stores made by every earlier version carry; tables added
// later go into storeTables() and addedTables(): a store lacking them gains
// them at its next save, and a store holding them still opens in the old
// version, which reads only the two roster tables.

#include "app/gamefiles.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace store {

// The store, in the class folder.
inline constexpr auto& kStoreFileName = app::gamefiles::kStoreFile;

// The absolute path of the store of `classFolder`.
QString storePath(const QString& classFolder);

// One column per roster row: row i is column k = i + 1.
constexpr int kRosterRows = 41;

struct StoreColumn {
    QString name;
    QString type;  // SQLite type affinity and any constraint, e.g. "TEXT", "INTEGER PRIMARY KEY"
};

struct StoreTable {
    QString name;
    QList<StoreColumn> columns;

    QStringList columnNames() const;
    QString createStatement() const;
    // The same, doing nothing when the table is already there.
    QString createIfMissingStatement() const;

private:
    QString createWith(const QString& command) const;
};

// "所属テーブル", columns hito1..hito41: the name of each roster row.
const StoreTable& namesTable();

// "gazo", columns gazo1..gazo41: the photo path of each roster row.
const StoreTable& picturesTable();

// "yomi", columns yomi1..yomi41: the reading of each roster row's name, in
// hiragana, empty for none. A single-record table like the two above.
const StoreTable& readingsTable();

// "kiroku": one record per finished round, numbered by "id" in the order
// played. "played_at" is local time as ISO 8601 (2025-04-08T10:15:30); each
// car (red, yellow, green) has its person's name, roster number 1..41 and
// lasting number ("red_person", ...); "winning_lane" is 1..3 and
// "winner_name", "winner_row", "winner_person" repeat its person.
// "new_cycle" is 1 when fair turns began a new cycle with the round, 0 when
// not; rounds written before it was kept have none (NULL), nor a person.
// "round_end" is "won" (NULL in rounds kept before it), "passed" (the
// winner passed and keeps the turn), "stopped" (ended before the finish,
// "step" 0 at the reels, 1 at "じゅんび", 2 in the race) or "cleared" (no
// round: the first entry after the record was cleared). "ticked" and
// "resting" count the people in the draw and those fair turns rested.
// "taken_back" is the reason a won round was taken back ("mistaken_press",
// "attendance", "other"), NULL while it stands. "seal" and "seal_moments"
// are the sealed draw's secret in hex and the moments of the presses
// (picker/sealeddraw.h). "prev_hash" and "hash" chain
// the entries (recordchain.h). An earlier version reads each entry as a
// round won by its winning car.
const StoreTable& roundsTable();

// "hito_id": the lasting number ("person", from 1) of the person in each
// roster row ("row" 1..41), with the "name" the row had when it was given,
// and "since_round", the id of the last round kept when the person came.
// A person keeps the number when their row moves; a row typed over with
// another name is another person.
const StoreTable& identitiesTable();

// "settei": the class's settings, a "key" and its "value" as text.
const StoreTable& settingsTable();

// Setting keys, each one array for the whole program (inline):
// kClassSettings, an inline variable kept once for the program, points at
// them, and a copy of them in each file is one the linker may drop (g++
// with lld does).
// "1" when "当たった人は休む" is ticked, else "0".
inline constexpr char kFairTurnsSetting[] = "fair_turns";
// Fair turns count only the rounds after this id; absent or 0 when they count
// from the first round kept. Written by earlier versions when a cycle began
// (the rounds now say so themselves), and removed with the rounds.
inline constexpr char kCycleStartSetting[] = "cycle_after_round";
// "1" when "うごきを少なく" is ticked, else "0".
inline constexpr char kReducedMotionSetting[] = "reduced_motion";

// Every table of a new store, in the order they are made.
const QList<StoreTable>& storeTables();

// The tables of storeTables() that stores of the earliest layout lack;
// stores of later layouts may lack some of their columns.
const QList<StoreTable>& addedTables();

// Makes a new store at `path`: every table of storeTables(), no record.
// Never replaces a file: false when `path` is taken already, or when the
// tables cannot be written (then no file is left); `error` then says why, as
// the system or SQLite puts it.
bool createEmptyStore(const QString& path, QString* error);

// `identifier` as an SQL identifier in double quotes, for names such as
// "所属テーブル" that are not plain ASCII words.
QString quotedIdentifier(const QString& identifier);

}  // namespace store
