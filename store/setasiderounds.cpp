#include "setasiderounds.h"

#include "app/wholefile.h"
#include "store/namecleaner.h"
#include "store/storeschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace store {

namespace {

QJsonObject toJson(const picker::RoundRecord& round)
{
    QJsonArray candidates;
    for (const picker::RoundCandidate& candidate : round.candidates)
        candidates.append(QJsonObject{{QStringLiteral("name"), candidate.name},
                                      {QStringLiteral("row"), candidate.row},
                                      {QStringLiteral("person"), qint64(candidate.person)}});
    return {{QStringLiteral("playedAt"), round.playedAt.toString(Qt::ISODate)},
            {QStringLiteral("candidates"), candidates},
            {QStringLiteral("winningLane"), round.winningLane},
            {QStringLiteral("startsCycle"), round.startsCycle}};
}

std::optional<picker::RoundRecord> fromJson(const QJsonObject& object)
{
    picker::RoundRecord round;
    round.playedAt = QDateTime::fromString(object.value(QStringLiteral("playedAt")).toString(), Qt::ISODate);
    const QJsonArray candidates = object.value(QStringLiteral("candidates")).toArray();
    const int lane = object.value(QStringLiteral("winningLane")).toInt();
    if (!round.playedAt.isValid() || candidates.size() != picker::RoundRecord::kLanes || lane < 1
        || lane > picker::RoundRecord::kLanes)
        return std::nullopt;
    round.winningLane = lane;
    round.startsCycle = object.value(QStringLiteral("startsCycle")).toBool();
    for (int i = 0; i < picker::RoundRecord::kLanes; ++i) {
        const QJsonObject candidate = candidates[i].toObject();
        // Another program may have written the file: rows are 0..40 and
        // names are cleaned as the store's are.
        round.candidates[std::size_t(i)] = {withoutInvisibles(candidate.value(QStringLiteral("name")).toString()),
                                            std::clamp(candidate.value(QStringLiteral("row")).toInt(), 0, kRosterRows - 1),
                                            candidate.value(QStringLiteral("person")).toInteger()};
    }
    return round;
}

}  // namespace

QString setAsidePath(const QString& storePath)
{
    return storePath + QStringLiteral(".pending");
}

std::optional<QList<picker::RoundRecord>> readSetAsideRounds(const QString& storePath, QString* error)
{
    const QString path = setAsidePath(storePath);
    const auto fail = [&](const QString& why) {
        *error = QCoreApplication::translate("store", "保存を待つきろくのファイル「%1」を読めません（%2）。")
                     .arg(QDir::toNativeSeparators(path), why);
        return std::nullopt;
    };
    if (!QFileInfo::exists(path))
        return QList<picker::RoundRecord>{};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (!document.isObject())
        return fail(parse.errorString());
    QList<picker::RoundRecord> rounds;
    for (const QJsonValue value : document.object().value(QStringLiteral("rounds")).toArray()) {
        const std::optional<picker::RoundRecord> round = fromJson(value.toObject());
        if (!round)
            return fail(QCoreApplication::translate("store", "きろくの形が違います"));
        rounds.append(*round);
    }
    return rounds;
}

bool setAsideRounds(const QString& storePath, const QList<picker::RoundRecord>& rounds, QString* error)
{
    std::optional<QList<picker::RoundRecord>> kept = readSetAsideRounds(storePath, error);
    if (!kept)
        return false;
    QJsonArray list;
    for (const picker::RoundRecord& round : *kept + rounds)
        list.append(toJson(round));
    QString cause;
    if (app::writeWholeFile(setAsidePath(storePath), QJsonDocument(QJsonObject{{QStringLiteral("rounds"), list}}).toJson(),
                            app::ExistingFile::Replace, &cause))
        return true;
    *error = QCoreApplication::translate("store", "きろくをファイル「%1」に書き込めませんでした（%2）。")
                 .arg(QDir::toNativeSeparators(setAsidePath(storePath)), cause);
    return false;
}

}  // namespace store
