#pragma once
// The roster kept between runs: "erabota2006.mdb", a SQLite file with the
// table "所属テーブル" (names, columns hito1..hito41) and the table "gazo"
// (photo paths, columns gazo1..gazo41). Only the first record of each table
// is shown and written. The store never creates the file or its tables, and
// writes nothing until a commit.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace roster {

constexpr int kRosterRows = 41;

struct RosterRows {
    std::array<QString, kRosterRows> names;     // row i is column hito(i+1)
    std::array<QString, kRosterRows> pictures;  // row i is column gazo(i+1)

    bool operator==(const RosterRows&) const = default;
};

class RosterStore {
public:
    static constexpr const char* kFileName = "erabota2006.mdb";
    static constexpr const char* kNamesTable = "所属テーブル";
    static constexpr const char* kPicturesTable = "gazo";

    // The store file inside `directory`; nothing is opened yet.
    explicit RosterStore(const QString& directory);
    ~RosterStore();
    RosterStore(const RosterStore&) = delete;
    RosterStore& operator=(const RosterStore&) = delete;

    // Opens the file and reads the first record of each table (null fields
    // read as empty). Only reads: a missing, unreadable, read-only or
    // non-SQLite file, or a missing table or column, leaves the file as it
    // was and returns nothing; errorMessage() then says what is wrong and
    // names the file.
    std::optional<RosterRows> load();

    // Writes both tables' first records in one transaction (a table without
    // a record gets one), so an interrupted save leaves the previous roster.
    // False, with errorMessage(), when the save failed and nothing changed.
    bool commit(const RosterRows& rows);

    // Releases the connection; load() may open it again.
    void close();

    QString filePath() const { return m_filePath; }
    QString errorMessage() const { return m_error; }

private:
    bool fail(const QString& what);
    bool checkFile();
    bool checkSchema();
    bool readFirstRecord(const QString& table, const QString& columnPrefix,
                         std::array<QString, kRosterRows>& values,
                         std::optional<std::int64_t>& rowid);
    bool writeFirstRecord(const QString& table, const QString& columnPrefix,
                          const std::array<QString, kRosterRows>& values,
                          std::optional<std::int64_t>& rowid);

    QString m_filePath;
    QString m_connectionName;
    bool m_open = false;
    std::optional<std::int64_t> m_namesRowid;     // first record, once one exists
    std::optional<std::int64_t> m_picturesRowid;
    QString m_error;
};

}  // namespace roster
