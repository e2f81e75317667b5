/*
 * Describes the roster tables as data and turns a description into SQL text. Each table is built
 * on the first call and the same object is returned by reference afterwards, so callers share one
 * definition.
 */
#include "storeschema.h"

namespace roster {

namespace {

StoreTable rosterTable(const QString& name, const QString& columnPrefix)
{
    StoreTable table{name, {}};
    for (int k = 1; k <= kRosterRows; ++k)
        table.columns.append({columnPrefix + QString::number(k), QStringLiteral("TEXT")});
    return table;
}

}  // namespace

QStringList StoreTable::columnNames() const
{
    QStringList names;
    for (const StoreColumn& column : columns)
        names << column.name;
    return names;
}

// For a table t with one TEXT column c this gives CREATE TABLE "t" ("c" TEXT); the type goes in
// unquoted.
QString StoreTable::createStatement() const
{
    QStringList definitions;
    for (const StoreColumn& column : columns)
        definitions << quotedIdentifier(column.name) + u' ' + column.type;
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedIdentifier(name), definitions.join(u", "));
}

const StoreTable& namesTable()
{
    static const StoreTable table = rosterTable(QStringLiteral("所属テーブル"), QStringLiteral("hito"));
    return table;
}

const StoreTable& picturesTable()
{
    static const StoreTable table = rosterTable(QStringLiteral("gazo"), QStringLiteral("gazo"));
    return table;
}

const QList<StoreTable>& storeTables()
{
    static const QList<StoreTable> tables{namesTable(), picturesTable()};
    return tables;
}

// Inner quotes are doubled before the outer ones are added, so a"b becomes "a""b" and cannot end
// the identifier early.
QString quotedIdentifier(const QString& identifier)
{
    QString inner = identifier;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

}  // namespace roster
