// The empty roster store: the game opens this file but never creates it.

#include "datafiles.h"

#include "store/storeschema.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace data {

namespace {

bool createTables(const QSqlDatabase& db, QString& error)
{
    for (const store::StoreTable& table : store::storeTables()) {
        QSqlQuery query(db);
        if (!query.exec(table.createStatement())) {
            error = query.lastError().text();
            return false;
        }
    }
    return true;
}

}  // namespace

bool writeEmptyStore(const QString& path)
{
    // Claiming the name first means an existing file is never touched.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        std::fprintf(stderr, "erabota-makedata: %s: %s\n", qUtf8Printable(path),
                     qUtf8Printable(file.exists()
                                        ? QCoreApplication::translate("makedata", "already exists, kept as it is")
                                        : file.errorString()));
        return false;
    }
    file.close();

    const QString connection = QStringLiteral("make-empty-store");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            error = db.lastError().text();
        else if (!db.transaction() || !createTables(db, error) || !db.commit())
            error = error.isEmpty() ? db.lastError().text() : error;
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!error.isEmpty()) {
        QFile::remove(path);
        std::fprintf(stderr, "erabota-makedata: %s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

}  // namespace data
