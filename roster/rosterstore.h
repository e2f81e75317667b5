#pragma once
// The roster kept between runs: "erabota2006.mdb", a SQLite file with the
// names table and the pictures table of storeschema.h. Only the first record
// of each table is shown and written. The store never creates the file or
// its tables, and writes nothing until a commit.

#include "roster/storeschema.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class QSqlError;

namespace roster {

struct RosterRows {
    std::array<QString, kRosterRows> names;     // row i is column hito(i+1)
    std::array<QString, kRosterRows> pictures;  // row i is column gazo(i+1)

    bool operator==(const RosterRows&) const = default;
};

class RosterStore {
public:
    // The store file inside `directory`; nothing is opened yet.
    explicit RosterStore(const QString& directory);
    ~RosterStore();
    RosterStore(const RosterStore&) = delete;
    RosterStore& operator=(const RosterStore&) = delete;

    // Opens the file and reads the first record of each table (null fields
    // read as empty; a table without a record reads as empty rows). Only
    // reads: a missing, unreadable, read-only, damaged, locked or non-SQLite
    // file, or a missing table or column, leaves the file as it was and
    // returns nothing; errorMessage() then says what is wrong and names the
    // file.
    std::optional<RosterRows> load();

    // Writes both tables' first records in one transaction (a table without
    // a record gets one), so an interrupted save leaves the previous roster.
    // False when the save failed; errorMessage() then says why and what the
    // file holds now.
    bool commit(const RosterRows& rows);

    // Releases the connection; load() may open it again.
    void close();

    QString filePath() const { return m_filePath; }
    QString errorMessage() const { return m_error; }

private:
    bool fail(const QString& what);
    bool failReading(const QSqlError& error);
    bool failSaving(const QSqlError& error);
    bool checkFile();
    bool checkSchema();
    bool readFirstRecord(const StoreTable& table, std::array<QString, kRosterRows>& values,
                         std::optional<std::int64_t>& rowid);
    bool writeFirstRecord(const StoreTable& table, const std::array<QString, kRosterRows>& values,
                          std::optional<std::int64_t>& rowid);

    QString m_filePath;
    QString m_connectionName;
    bool m_open = false;
    std::optional<std::int64_t> m_namesRowid;     // first record, once one exists
    std::optional<std::int64_t> m_picturesRowid;
    QString m_error;
};

}  // namespace roster
