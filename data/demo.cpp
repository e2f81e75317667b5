/*
 * Draws six cartoon portraits and records their people in a new roster store. The portraits are
 * saved first, then writeEmptyStore creates the tables, and one transaction fills the names,
 * pictures and readings tables through a temporary SQLite connection. The order in kSamplePeople
 * links everything: the same position picks a person's column in all three tables. A store that
 * already exists ends the work before anything is written, and one that can't be filled is deleted
 * again.
 */
#include "datafiles.h"

#include "store/storeschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cstdio>

namespace data {

namespace {

// The coordinates in drawPortrait are plain pixels laid out for this size, so changing it alone
// crops the face or leaves it off centre instead of scaling it.
constexpr int kPortraitPixels = 480;

// The strings are UTF-8. The file field is a bare name: writeDemoRoster puts the photos folder in
// front of it, once for the disk and once for the store.
struct SamplePerson {
    const char* name;
    const char* reading;
    const char* file;
    QRgb background;
    QRgb hair;
    QRgb shirt;
    bool longHair;
};

// Japanese sample names, some in kanji so that the announcer's readings are
// exercised, each with its reading. MeCab reads 陽翔 as ひしょう: without the
// reading the announcer would get that one wrong.
const SamplePerson kSamplePeople[] = {
    {"田中　花子", "たなか　はなこ", "tanaka.jpg", 0xffffd6e0, 0xff3a2418, 0xffe0457b, true},
    {"山田　太郎", "やまだ　たろう", "yamada.jpg", 0xffd6ecff, 0xff1e1e1e, 0xff2f6fd0, false},
    {"佐藤　さくら", "さとう　さくら", "sato.jpg", 0xfffff3c4, 0xff8a4b22, 0xfff0a020, true},
    {"鈴木　けんた", "すずき　けんた", "suzuki.jpg", 0xffd9f5d6, 0xff2b1a10, 0xff2e9e4a, false},
    {"高橋　ゆい", "たかはし　ゆい", "takahashi.jpg", 0xffeadcff, 0xff5a3a8a, 0xff8a4fd0, true},
    {"伊藤　陽翔", "いとう　はると", "ito.jpg", 0xffffe1cc, 0xff4a2c16, 0xffe06a2a, false},
};

// A friendly cartoon face: our own drawing, no real person.
QImage drawPortrait(const SamplePerson& person)
{
    QImage image(kPortraitPixels, kPortraitPixels, QImage::Format_RGB32);
    image.fill(person.background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    const QColor skin(0xff, 0xdc, 0xb8);
    // Shoulders and shirt.
    p.setBrush(QColor(person.shirt));
    // The ellipse reaches down to y = 620, so the image edge at 480 cuts it off and only the
    // shoulders show.
    p.drawEllipse(QRectF(70, 360, 340, 260));
    // Long hair falls behind the face.
    p.setBrush(QColor(person.hair));
    if (person.longHair)
        p.drawRoundedRect(QRectF(110, 120, 260, 280), 90, 90);
    // Face.
    p.setBrush(skin);
    p.drawEllipse(QRectF(135, 110, 210, 240));
    // Fringe.
    p.setBrush(QColor(person.hair));
    // The upper curve runs over the top of the head and the lower one returns across the forehead.
    // At the middle they pass y = 102.5 and 162.5, which covers the top of the face (y = 110) and
    // stays clear of the eyes (y = 215).
    QPainterPath fringe;
    fringe.moveTo(128, 200);
    fringe.cubicTo(120, 70, 360, 70, 352, 200);
    fringe.cubicTo(300, 150, 200, 150, 128, 200);
    p.drawPath(fringe);
    // Eyes with a highlight.
    p.setBrush(QColor(0x2a, 0x1a, 0x10));
    p.drawEllipse(QRectF(185, 215, 26, 32));
    p.drawEllipse(QRectF(269, 215, 26, 32));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(193, 221, 8, 8));
    p.drawEllipse(QRectF(277, 221, 8, 8));
    // Cheeks.
    p.setBrush(QColor(255, 150, 150, 120));
    p.drawEllipse(QRectF(160, 262, 36, 22));
    p.drawEllipse(QRectF(284, 262, 36, 22));
    // Smile.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x8a, 0x2a, 0x2a), 7, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 200°
    // over 140° the arc passes 270°, the bottom of the ellipse, so the mouth curves upwards at its
    // ends.
    p.drawArc(QRectF(205, 250, 70, 50), 200 * 16, 140 * 16);
    return image;
}

}  // namespace

bool writeDemoRoster(const QString& folder, QStringList* written)
{
    const QDir dir(folder);
    const QString store = dir.filePath(QString::fromUtf8(store::kStoreFileName));
    if (QFileInfo::exists(store))
        return true;  // somebody's roster: never replaced
    // mkpath also creates the folder itself when needed, and succeeds when photos is already
    // there.
    if (!dir.mkpath(QStringLiteral("photos"))) {
        std::fprintf(stderr, "erabota-makedata: %s\n",
                     qUtf8Printable(QCoreApplication::translate("makedata", "%1/photos を作れません").arg(folder)));
        return false;
    }
    for (const SamplePerson& person : kSamplePeople) {
        const QString file = QStringLiteral("photos/") + QLatin1String(person.file);
        if (!drawPortrait(person).save(dir.filePath(file), "JPEG", 90)) {
            std::fprintf(
                stderr, "erabota-makedata: %s\n",
                qUtf8Printable(QCoreApplication::translate("makedata", "%1 を書けません").arg(dir.filePath(file))));
            return false;
        }
        *written << file;
    }
    // The store comes after the portraits because its existence stops a later run at the check
    // above. A portrait that fails to save therefore leaves no store behind, and the next run
    // starts over.
    if (!writeEmptyStore(store))
        return false;

    bool ok = false;
    // A fresh UUID as the name keeps addDatabase from replacing a connection already open in the
    // program.
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(store);
        if (!db.open())
            std::fprintf(
                stderr, "erabota-makedata: %s\n",
                qUtf8Printable(
                    QCoreApplication::translate("makedata", "%1 を開けません：%2").arg(store, db.lastError().text())));
        else {
            // Builds an insert for a single row that takes one column per person, not one row per
            // person. With six people it names the table's first six columns and has six
            // placeholders, so the table needs at least that many columns.
            const auto insertStatement = [](const store::StoreTable& table) {
                const QStringList columns = table.columnNames().mid(0, std::size(kSamplePeople));
                QStringList quotedColumns;
                for (const QString& column : columns)
                    quotedColumns << store::quotedIdentifier(column);
                return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(store::quotedIdentifier(table.name), quotedColumns.join(u','),
                         QStringList(columns.size(), QStringLiteral("?")).join(u','));
            };
            QSqlQuery names(db), pictures(db), readings(db);
            ok = db.transaction() && names.prepare(insertStatement(store::namesTable()))
                && pictures.prepare(insertStatement(store::picturesTable()))
                && readings.prepare(insertStatement(store::readingsTable()));
            if (ok) {
                // Values bind by position, so this one loop keeps a person's name, picture and
                // reading in matching columns.
                for (const SamplePerson& person : kSamplePeople) {
                    names.addBindValue(QString::fromUtf8(person.name));
                    // Relative to the working folder, so the folder can be moved.
                    pictures.addBindValue(QStringLiteral("photos\\") + QLatin1String(person.file));
                    readings.addBindValue(QString::fromUtf8(person.reading));
                }
                // The chain stops at the first failure, so the commit is reached only when all
                // three rows are in.
                ok = names.exec() && pictures.exec() && readings.exec() && db.commit();
            }
            if (!ok)
                std::fprintf(stderr, "erabota-makedata: %s\n",
                             qUtf8Printable(QCoreApplication::translate("makedata", "%1 に書き込めません：%2")
                                                .arg(store, db.lastError().text())));
            db.close();
        }
    }
    // The block above has ended, so the database handle and its queries are gone. Qt requires that
    // before a connection is removed.
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        QFile::remove(store);
    else
        *written << QString::fromUtf8(store::kStoreFileName);
    return ok;
}

}  // namespace data
