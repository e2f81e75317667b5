#pragma once
// The tables of the roster store, defined once for the game, the data maker
// and the tests. The two roster tables are single-record tables whose
// names and columns stores made by every earlier version carry; tables added
// later go into storeTables(), and a store lacking them still opens in the
// old version.

#include <QList>
#include <QString>
#include <QStringList>

namespace roster {

// The store, in the working folder.
constexpr char kStoreFileName[] = "erabota2006.mdb";

// One column per roster row: row i is column k = i + 1.
constexpr int kRosterRows = 41;

struct StoreColumn {
    QString name;
    QString type;  // SQLite type affinity, e.g. "TEXT"
};

struct StoreTable {
    QString name;
    QList<StoreColumn> columns;

    QStringList columnNames() const;
    QString createStatement() const;
};

// "所属テーブル", columns hito1..hito41: the name of each roster row.
const StoreTable& namesTable();

// "gazo", columns gazo1..gazo41: the photo path of each roster row.
const StoreTable& picturesTable();

// Every table of a new store, in the order they are made.
const QList<StoreTable>& storeTables();

// `identifier` as an SQL identifier in double quotes, for names such as
// "所属テーブル" that are not plain ASCII words.
QString quotedIdentifier(const QString& identifier);

}  // namespace roster
