#pragma once
// The roster kept between runs: "erabota2006.mdb", a SQLite file with the
// names table and the pictures table of storeschema.h, and the class book's
// tables beside them: readings, rounds and settings. Only the first record
// of each roster table is shown and written. The store never creates the
// file; a store made before the class book gains its tables at the next
// save or round. Nothing is written except by commit(), clearRounds(),
// recordRounds() and takeInSetAsideRounds(). The file is open only while it
// is read or written, so a write may run on another thread than the load
// did (one call at a time).

#include "round/roundrecord.h"
#include "store/classsettings.h"
#include "store/recordchain.h"
#include "store/storeschema.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class QSqlError;

namespace store {

struct RosterRows {
    std::array<QString, kRosterRows> names;     // row i is column hito(i+1)
    std::array<QString, kRosterRows> pictures;  // row i is column gazo(i+1)
    std::array<QString, kRosterRows> readings;  // row i is column yomi(i+1); hiragana or empty
    // Row i's person's lasting number, given to commit() by an import that
    // matched its people (matchPersons()), or kNewPerson; 0: the person the
    // row had when the name is the same, else a new person. load() leaves
    // them 0: RosterStore::persons() tells them.
    static constexpr std::int64_t kNewPerson = -1;
    std::array<std::int64_t, kRosterRows> persons{};

    bool operator==(const RosterRows&) const = default;
};

class RosterStore {
public:
    // ReadOnly: an export reads a store that the user may only read, and
    // can never write it.
    enum class Access { ReadWrite, ReadOnly };
    // Whether commit() may replace a roster that another program changed in
    // the store since it was read here.
    enum class Overwrite { IfUnchanged, Always };

    // The store file inside `directory`; nothing is opened yet.
    explicit RosterStore(const QString& directory, Access access = Access::ReadWrite);
    ~RosterStore();
    RosterStore(const RosterStore&) = delete;
    RosterStore& operator=(const RosterStore&) = delete;

    // Opens the file and reads the first record of each roster table (null
    // fields read as empty; a table without a record reads as empty rows),
    // and the rounds and settings, which a store without their tables has
    // none of. Only reads: a missing, unreadable, read-only, damaged, locked
    // or non-SQLite file, or a missing roster table or column, leaves the
    // file as it was and returns nothing; errorMessage() then says what is
    // wrong and names the file. Names (of the roster and of the rounds) come
    // back without control and format characters, whatever program wrote
    // them (withoutInvisibles()); the roster's are written so at the next
    // commit.
    std::optional<RosterRows> load();

    // The rounds, oldest first, and the settings, as loaded and changed since.
    // A round kept before people had lasting numbers names the person its
    // row had under the same name (numbered at the next commit).
    const QList<picker::RoundRecord>& rounds() const { return m_rounds; }
    const ClassSettings& settings() const { return m_settings; }

    // The persons of the roster as loaded or last committed, by row: their
    // lasting numbers (0 for an empty row) and the id of the last round kept
    // when each came (0 for those there from the start).
    const std::array<std::int64_t, kRosterRows>& persons() const { return m_persons; }
    std::int64_t personSince(std::int64_t person) const { return m_since.value(person); }
    // Row `row`'s person while it is named `name`, else 0 (someone new).
    std::int64_t personAt(int row, const QString& name) const;

    // `incoming` rows with the lasting numbers of the roster's persons they
    // are: the number `incoming` gives (an exported roster's), while that
    // person has the row's name or reading; else the same name with the
    // same reading, then with either having none, namesakes paired in their
    // order in the list and in the roster; else the same reading under
    // another spelling, when only one person has it. Each person is taken
    // once; named rows matching nobody are new people.
    RosterRows matchPersons(RosterRows incoming) const;

    // Writes the roster tables' first records and, when given, the class's
    // `settings` in one transaction, making the tables a store made before
    // the class book lacks. The settings' fair turns and reduced motion are
    // written at every such save; their cycle start only when it differs from
    // the one kept, so that a save leaves an earlier version's text as it
    // was. An interrupted save leaves the previous store. False when the save
    // failed; errorMessage() then says why and what the file holds now.
    // Unless `overwrite` is Always, a roster that another program changed in
    // the file since load() or the last commit is left as it is: false, with
    // changedElsewhere(). The rows' persons are numbered as they are
    // written, and rounds kept before people were numbered gain their
    // numbers.
    bool commit(const RosterRows& rows, const std::optional<ClassSettings>& settings = std::nullopt,
                Overwrite overwrite = Overwrite::IfUnchanged);

    // The last commit() was refused because the roster in the file is not
    // the one read here.
    bool changedElsewhere() const { return m_changedElsewhere; }

    // Whether the chain of the record as loaded is whole, or where not.
    const ChainCheck& chainCheck() const { return m_chain; }

    // Forgets every round, and the fair turns' cycles with them, in one
    // transaction; the new record's first entry says so and names the last
    // hash of the cleared one. False, with errorMessage(), when nothing
    // changed.
    bool clearRounds();

    // The newest won round `id` was passed by its winner, or is taken back
    // for `reason` (kiroku's "taken_back"); the record is chained anew from
    // it. Opens the file for just that when the store is not open. False,
    // with errorMessage(), when nothing changed: `id` is not the newest won
    // round, or the record from it on was changed by another program.
    bool passRound(std::int64_t id);
    bool takeBack(std::int64_t id, const QString& reason);
    // The round begun as entry `id` (recordRound() of it as stopped at the
    // reels, the newest entry) ended as `round`, which is written over it;
    // the record is chained anew from it, as above.
    bool endRound(std::int64_t id, const picker::RoundRecord& round);

    // Adds `rounds`, oldest first, in one transaction of their own, opening
    // the file for just that when the store is not open. False, with
    // errorMessage(), when none is kept.
    bool recordRounds(const QList<picker::RoundRecord>& rounds);
    bool recordRound(const picker::RoundRecord& round) { return recordRounds({round}); }

    // Adds the rounds that an earlier game set aside (setasiderounds.h),
    // except those the store already holds (a start cut short after adding
    // them), then deletes the side file. True when there was none; false,
    // with errorMessage(), when it stays for the next start.
    bool takeInSetAsideRounds();

    // How long a store that another program is writing is waited for before
    // it counts as locked, from the next opening on; busyTimeout() unless set.
    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }

    // Releases the connection; load() may open it again.
    void close();

    QString filePath() const { return m_filePath; }
    Access access() const { return m_access; }
    QString errorMessage() const { return m_error; }

private:
    // Opens the file for one write unless it is open, and closes it after.
    class OpenForWrite {
    public:
        explicit OpenForWrite(RosterStore& store) : m_store(store), m_opened(!store.m_open && store.open()) {}
        ~OpenForWrite()
        {
            if (m_opened)
                m_store.close();
        }
        OpenForWrite(const OpenForWrite&) = delete;
        OpenForWrite& operator=(const OpenForWrite&) = delete;

    private:
        RosterStore& m_store;
        bool m_opened;
    };

    bool fail(const QString& what);
    bool failReading(const QSqlError& error);
    bool failSaving(const QSqlError& error);
    bool failWriting(const QString& what, const QSqlError& error);
    bool open();
    bool checkFile();
    bool checkSchema();
    bool hasTable(const StoreTable& table, bool& present);
    QSqlError addMissingTables();  // invalid when every table and column is there
    bool readIdentities(const RosterRows& rows);
    QString shownName(int row) const;  // m_stored's name as shown, without invisibles
    void numberRounds(const RosterRows& loaded);
    QSqlError writeIdentities(const RosterRows& rows, std::array<std::int64_t, kRosterRows>& persons,
                              QMap<std::int64_t, std::int64_t>& since);
    QSqlError writeRoundPersons();
    // In a transaction of their own; `ids` the store's numbers and
    // `hashes` the chain's, in order.
    QSqlError insertRounds(const QList<picker::RoundRecord>& rounds, QList<std::int64_t>& ids, QList<QString>& hashes);
    // Within a transaction: the newest entry's hash, empty for none.
    QSqlError lastHash(QString& hash);
    // Within a transaction: `rounds` chained on from `previous`.
    QSqlError insertEntries(const QList<picker::RoundRecord>& rounds, QString previous, QList<std::int64_t>& ids,
                            QList<QString>& hashes);
    // Within a transaction: `change` made to entry `id`, and every entry from
    // it on hashed anew; `hashes` their new hashes by id.
    QSqlError rechainFrom(std::int64_t id, const std::function<void(RoundCells&)>& change,
                          QMap<std::int64_t, QString>& hashes);
    enum class Change { Pass, TakeBack, End };
    // `round` holds the reason taken back, or the round's end.
    bool changeRound(std::int64_t id, Change change, const picker::RoundRecord& round, const QString& what);
    bool readRounds();
    bool readSettings();
    bool writeSettings(const ClassSettings& settings);
    bool readFirstRecord(const StoreTable& table, std::array<QString, kRosterRows>& values,
                         std::optional<std::int64_t>& rowid);
    // The roster as the file holds it now, names as written.
    bool readRoster(RosterRows& rows, std::optional<std::int64_t>& namesRowid,
                    std::optional<std::int64_t>& picturesRowid, std::optional<std::int64_t>& readingsRowid);
    bool writeFirstRecord(const StoreTable& table, const std::array<QString, kRosterRows>& values,
                          std::optional<std::int64_t>& rowid);

    QString m_filePath;
    QString m_connectionName;
    Access m_access;
    std::optional<std::chrono::milliseconds> m_lockWait;
    bool m_open = false;
    bool m_loaded = false;  // commit() and clearRounds() need the roster read first
    RosterRows m_stored;    // the roster in the file as last read or written here
    bool m_changedElsewhere = false;
    std::optional<std::int64_t> m_namesRowid;  // first record, once one exists
    std::optional<std::int64_t> m_picturesRowid;
    std::optional<std::int64_t> m_readingsRowid;
    QList<picker::RoundRecord> m_rounds;
    ChainCheck m_chain;
    // The persons by row (named as m_stored's rows are shown), when they came
    // (by person), the next free number, and the rounds whose people were
    // numbered on loading, to be written at the next commit.
    std::array<std::int64_t, kRosterRows> m_persons{};
    QMap<std::int64_t, std::int64_t> m_since;
    std::int64_t m_nextPerson = 1;
    QSet<std::int64_t> m_unnumberedRounds;
    ClassSettings m_settings;
    QString m_error;
};

}  // namespace store
