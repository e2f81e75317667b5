/*
 * Keeps played rounds in a JSON file beside the store and reads them back. Writing goes through
 * setAsideRounds(), which first reads what the file already holds, then replaces it with the old
 * rounds followed by the new. Reading cuts the bytes into one text per round and parses each by
 * itself, so one damaged round need not lose the others; it is reported by its place in the list.
 * RoundIndex tells whether a round is already held. Failures return an empty optional or false,
 * with a message in `error`, which must point to a string.
 */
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
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

// The keys must stay those fromJson() reads. Qt::ISODate writes whole seconds, so milliseconds are
// lost here; RoundIndex compares by the second and still matches such a round with its original.
QJsonObject toJson(const picker::RoundRecord& round)
{
    QJsonArray candidates;
    // The cast to qint64 settles which QJsonValue constructor is meant, since std::int64_t may be
    // a plain long, which converts equally well to several number types.
    for (const picker::RoundCandidate& candidate : round.candidates)
        candidates.append(QJsonObject{{QStringLiteral("name"), candidate.name},
                                      {QStringLiteral("row"), candidate.row},
                                      {QStringLiteral("person"), qint64(candidate.person)}});
    return {{QStringLiteral("playedAt"), round.playedAt.toString(Qt::ISODate)},
            {QStringLiteral("candidates"), candidates},
            {QStringLiteral("winningLane"), round.winningLane},
            {QStringLiteral("startsCycle"), round.startsCycle},
            {QStringLiteral("end"), int(round.end)},
            {QStringLiteral("step"), int(round.step)},
            {QStringLiteral("ticked"), round.ticked},
            {QStringLiteral("resting"), round.resting},
            {QStringLiteral("seal"), round.seal},
            {QStringLiteral("sealMoments"), round.sealMoments}};
}

// Refuses a round without a valid time, the exact number of candidates or a winning lane from 1 to
// kLanes; a missing lane reads as 0 and so fails. Other fields are brought into range or take an
// empty value instead.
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
    // A file of an earlier version names no end: its rounds were won. A
    // side file holds rounds played, never a clearing.
    round.end = picker::RoundEnd(std::clamp(object.value(QStringLiteral("end")).toInt(), int(picker::RoundEnd::Won),
                                            int(picker::RoundEnd::Stopped)));
    round.step = picker::RoundStep(std::clamp(object.value(QStringLiteral("step")).toInt(),
                                              int(picker::RoundStep::Reels), int(picker::RoundStep::Racing)));
    round.ticked = std::max(object.value(QStringLiteral("ticked")).toInt(), 0);
    round.resting = std::max(object.value(QStringLiteral("resting")).toInt(), 0);
    round.seal = object.value(QStringLiteral("seal")).toString();
    round.sealMoments = object.value(QStringLiteral("sealMoments")).toString();
    for (int i = 0; i < picker::RoundRecord::kLanes; ++i) {
        // An entry that is no object reads as an empty one: no name, row 0, person 0. A row of 57
        // becomes 40.
        const QJsonObject candidate = candidates[i].toObject();
        // Another program may have written the file: rows are 0..40 and
        // names are cleaned as the store's are.
        round.candidates[std::size_t(i)]
            = {withoutInvisibles(candidate.value(QStringLiteral("name")).toString()),
               std::clamp(candidate.value(QStringLiteral("row")).toInt(), 0, kRosterRows - 1),
               candidate.value(QStringLiteral("person")).toInteger()};
    }
    return round;
}

// The texts of the objects in the side file's list "rounds", in order, a
// last one cut short included; each is read on its own. Bytes between them
// that are no object (a damaged stretch) count as one text each, which
// reads as no round.
QList<QByteArrayView> roundTexts(QByteArrayView bytes)
{
    // The views point into the caller's `bytes`, which must outlive them. For [{"a":1},xx{"b":2}]
    // the texts are {"a":1}, then xx, then {"b":2}.
    QList<QByteArrayView> texts;
    const qsizetype key = bytes.indexOf(QByteArrayView("\"rounds\""));
    qsizetype i = key < 0 ? -1 : bytes.indexOf('[', key);
    if (i < 0) {
        // Not the side file's form at all: all of it is one damaged stretch.
        if (!bytes.trimmed().isEmpty())
            texts.append(bytes);
        return texts;
    }
    const qsizetype size = bytes.size();
    ++i;
    while (i < size) {
        const char c = bytes[i];
        if (c == ']')
            break;
        if (c == ',' || c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        if (c != '{') {
            // Runs to the next object or the list's end, commas and blanks included. It moves on
            // by at least one byte, since `c` is neither of the two stopping characters here, so
            // the outer loop cannot stall.
            while (i < size && bytes[i] != '{' && bytes[i] != ']')
                ++i;
            texts.append(bytes.sliced(start, i - start));
            continue;
        }
        // Braces count only outside strings, as a name may contain them. The object ends when the
        // depth returns to 0, so nested candidate objects stay within their round's text.
        int depth = 0;
        bool inString = false;
        for (; i < size; ++i) {
            const char d = bytes[i];
            if (inString) {
                // Skips the escaped character, so that \" does not end the string. When the
                // backslash is the last byte, `i` ends up past `size`, which is why the length
                // below is bounded with std::min.
                if (d == '\\')
                    ++i;
                else if (d == '"')
                    inString = false;
            } else if (d == '"') {
                inString = true;
            } else if (d == '{') {
                ++depth;
            } else if (d == '}' && --depth == 0) {
                ++i;
                break;
            }
        }
        texts.append(bytes.sliced(start, std::min(i, size) - start));
    }
    return texts;
}

QString sideFileProblem(const QString& path, const QString& why)
{
    // Both values go into one arg() call, which fills them in a single pass; a path that itself
    // contains %2 is left intact.
    return QCoreApplication::translate("store", "保存を待つきろくのファイル「%1」を読めません（%2）。")
        .arg(QDir::toNativeSeparators(path), why);
}

}  // namespace

// For a store named erabota2006.mdb this gives erabota2006.mdb.pending in the same directory.
QString setAsidePath(const QString& storePath) { return storePath + QStringLiteral(".pending"); }

std::optional<SetAsideFile> readSetAsideFile(const QString& storePath, QString* error)
{
    const QString path = setAsidePath(storePath);
    const QByteArray name = QFile::encodeName(path);
    const auto fail = [&](const QString& why) {
        *error = sideFileProblem(path, why);
        return std::nullopt;
    };
    struct stat info {};
    // No file is the ordinary case and gives an empty result, not an error. lstat() does not
    // follow a symbolic link, so a link fails the regular file test below.
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT ? std::optional<SetAsideFile>(SetAsideFile{}) : fail(qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        return fail(QCoreApplication::translate("store", "通常のファイルではありません"));
    if (info.st_size > kMaxSetAsideBytes)
        return fail(QCoreApplication::translate("store", "%1 MBより大きいファイルです").arg(kMaxSetAsideBytes >> 20));
    // Not blocking, not through a link that appeared since.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(qt_error_string(errno));
    QFile file;
    // With AutoCloseHandle the QFile closes the descriptor once it has opened; when opening fails
    // it is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    // One byte more than the bound tells a file that grew since.
    const QByteArray bytes = file.read(kMaxSetAsideBytes + 1);
    if (bytes.size() > kMaxSetAsideBytes)
        return fail(QCoreApplication::translate("store", "%1 MBより大きいファイルです").arg(kMaxSetAsideBytes >> 20));

    SetAsideFile read;
    RoundIndex seen;
    const QList<QByteArrayView> texts = roundTexts(bytes);
    // The number reported counts texts from 1, damaged stretches and repeated rounds included: if
    // the second of three texts fails, the message names 2, and the first and third are still
    // read.
    for (qsizetype n = 0; n < texts.size(); ++n) {
        const QJsonDocument document = QJsonDocument::fromJson(texts[n].toByteArray());
        const std::optional<picker::RoundRecord> round
            = document.isObject() ? fromJson(document.object()) : std::nullopt;
        if (!round) {
            read.unread << QCoreApplication::translate("store", "%1番目のきろく").arg(n + 1);
            continue;
        }
        if (!seen.contains(*round)) {
            seen.add(*round);
            read.rounds.append(*round);
        }
    }
    return read;
}

// The strict form of readSetAsideFile(): a single unreadable text makes the whole read fail, with
// every such place named in the message. A missing file still gives an empty list.
std::optional<QList<picker::RoundRecord>> readSetAsideRounds(const QString& storePath, QString* error)
{
    std::optional<SetAsideFile> read = readSetAsideFile(storePath, error);
    if (!read)
        return std::nullopt;
    if (!read->unread.isEmpty()) {
        *error = sideFileProblem(setAsidePath(storePath),
                                 QCoreApplication::translate("store", "%1は壊れています")
                                     .arg(read->unread.join(QCoreApplication::translate("store", "、"))));
        return std::nullopt;
    }
    return read->rounds;
}

RoundIndex::RoundIndex(const QList<picker::RoundRecord>& rounds)
{
    m_byMoment.reserve(rounds.size());
    for (const picker::RoundRecord& round : rounds)
        add(round);
}

// Rounds of the same second share a key, so each is compared by winning lane and then by every
// candidate's name and row. Persons, end, step and seal are not compared: a round stopped in one
// copy and won in the other counts as the same.
bool RoundIndex::contains(const picker::RoundRecord& round) const
{
    for (auto [at, end] = m_byMoment.equal_range(round.playedAt.toSecsSinceEpoch()); at != end; ++at) {
        const picker::RoundRecord& kept = *at;
        bool same = kept.winningLane == round.winningLane;
        for (std::size_t lane = 0; same && lane < round.candidates.size(); ++lane)
            same = kept.candidates[lane].name == round.candidates[lane].name
                && kept.candidates[lane].row == round.candidates[lane].row;
        if (same)
            return true;
    }
    return false;
}

// Does not look for an equal round first; a caller that wants each round once asks contains()
// before.
void RoundIndex::add(const picker::RoundRecord& round) { m_byMoment.insert(round.playedAt.toSecsSinceEpoch(), round); }

bool setAsideRounds(const QString& storePath, const QList<picker::RoundRecord>& rounds, QString* error)
{
    const std::optional<SetAsideFile> kept = readSetAsideFile(storePath, error);
    if (!kept)
        return false;
    // The rename has to come before the write, which replaces whatever is at `path`. The rounds
    // that could be read are carried into the new file as well, and if the rename fails nothing is
    // written.
    const QString path = setAsidePath(storePath);
    // What cannot be read is never written over: a person may mend it.
    if (!kept->unread.isEmpty()
        && ::rename(QFile::encodeName(path).constData(),
                    QFile::encodeName(path + QStringLiteral(".damaged")).constData())
            != 0) {
        *error = QCoreApplication::translate("store", "きろくをファイル「%1」に書き込めませんでした（%2）。")
                     .arg(QDir::toNativeSeparators(path),
                          QCoreApplication::translate("store", "読めないきろくのあるファイルを残せません"));
        return false;
    }
    QJsonArray list;
    // The new rounds are not checked against the kept ones; a repeated round is dropped when the
    // file is next read.
    for (const picker::RoundRecord& round : kept->rounds + rounds)
        list.append(toJson(round));
    QString cause;
    if (app::writeWholeFile(setAsidePath(storePath),
                            QJsonDocument(QJsonObject{{QStringLiteral("rounds"), list}}).toJson(),
                            app::ExistingFile::Replace, &cause))
        return true;
    *error = QCoreApplication::translate("store", "きろくをファイル「%1」に書き込めませんでした（%2）。")
                 .arg(QDir::toNativeSeparators(setAsidePath(storePath)), cause);
    return false;
}

}  // namespace store
