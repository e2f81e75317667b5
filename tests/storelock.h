#pragma once
// Another program's hold on a roster store, for tests of what the game does
// while it cannot write.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// A second connection holding the store's exclusive lock, as another program
// does between its BEGIN EXCLUSIVE and its COMMIT.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE")))
            qFatal("cannot lock %s", qPrintable(path));
    }
    ~ExclusiveLock()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(kName, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(kName);
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    static inline const QString kName = QStringLiteral("another-program");
};
