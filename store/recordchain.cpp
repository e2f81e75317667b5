/*
 * Turns an entry's cells into one fixed text, hashes it, and uses that hash to check a list of
 * entries from first to last. Each entry must match its own stored hash and name the hash of the
 * entry before it; the first that does not ends the check, and its kind and place are then put
 * into words. Since the link to the entry before is itself among the hashed cells, a hash depends
 * on the whole chain ahead of it. Sealed rounds are checked apart from this, by replaying them.
 */
#include "recordchain.h"

#include "round/sealeddraw.h"

#include <QCoreApplication>
#include <QCryptographicHash>

namespace store {

namespace {

const QString kPreviousHash = QStringLiteral("prev_hash");
const QString kHash = QStringLiteral("hash");
const QString kRoundEnd = QStringLiteral("round_end");

// Empty when the cell is missing or null, which checkChain() takes as an entry without a hash.
QString hashOf(const ChainEntry& entry) { return entry.cells.value(kHash).toString(); }

}  // namespace

const QStringList& chainedColumns()
{
    // The order is part of what is hashed: moving, adding or dropping a name here would make
    // entries already stored come out as Changed.
    static const QStringList columns = {QStringLiteral("played_at"),
                                        QStringLiteral("red_name"),
                                        QStringLiteral("red_row"),
                                        QStringLiteral("yellow_name"),
                                        QStringLiteral("yellow_row"),
                                        QStringLiteral("green_name"),
                                        QStringLiteral("green_row"),
                                        QStringLiteral("winning_lane"),
                                        QStringLiteral("winner_name"),
                                        QStringLiteral("winner_row"),
                                        QStringLiteral("red_person"),
                                        QStringLiteral("yellow_person"),
                                        QStringLiteral("green_person"),
                                        QStringLiteral("winner_person"),
                                        QStringLiteral("new_cycle"),
                                        kRoundEnd,
                                        QStringLiteral("step"),
                                        QStringLiteral("ticked"),
                                        QStringLiteral("resting"),
                                        QStringLiteral("taken_back"),
                                        QStringLiteral("seal"),
                                        QStringLiteral("seal_moments"),
                                        kPreviousHash};
    return columns;
}

QByteArray canonicalForm(const RoundCells& cells)
{
    QString form = QStringLiteral("erabota-kiroku-1\n");
    for (const QString& column : chainedColumns()) {
        const QVariant value = cells.value(column);
        // As SQLite keeps it: a null text is bound as NULL, not as ''.
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull())) {
            // No text can pass for this mark: a cell that holds \N itself has its backslash
            // doubled below.
            form += QStringLiteral("\\N\n");
            continue;
        }
        QString text = value.toString();
        // Backslashes go first. The other way round, the backslash written for a line break would
        // be doubled too, and a line break would read the same as a typed backslash followed by n.
        text.replace(u'\\', QStringLiteral("\\\\"));
        text.replace(u'\n', QStringLiteral("\\n"));
        form += text + u'\n';
    }
    return form.toUtf8();
}

// A "hash" cell in `cells` plays no part, as only chainedColumns() are visited, so an entry can be
// passed with its stored hash still in it.
QString entryHash(const RoundCells& cells)
{
    return QString::fromLatin1(QCryptographicHash::hash(canonicalForm(cells), QCryptographicHash::Sha256).toHex());
}

ChainCheck checkChain(const QList<ChainEntry>& entries)
{
    ChainCheck check;
    // Points into `entries`, and moves on only once an entry has passed both checks.
    const ChainEntry* before = nullptr;  // the last chained entry
    for (const ChainEntry& entry : entries) {
        const QString hash = hashOf(entry);
        if (hash.isEmpty()) {
            // Entries without a hash are accepted only until the first chained one; after that,
            // one is a fault.
            if (!before) {
                ++check.unchainedOld;
                continue;
            }
            check.fault = ChainCheck::Fault::Unchained;
            check.at = entry.id;
            return check;
        }
        ++check.chained;
        // Comes before the link check, so an entry whose "prev_hash" alone was altered shows as
        // Changed, and the link compared below is the one that was hashed.
        if (entryHash(entry.cells) != hash) {
            check.fault = ChainCheck::Fault::Changed;
            check.at = entry.id;
            return check;
        }
        const QString previous = entry.cells.value(kPreviousHash).toString();
        // The first chained entry has nothing ahead of it to name, so its link should be empty.
        const QString expected = before ? hashOf(*before) : QString();
        if (previous != expected) {
            // The first entry after a clearing names the cleared record's end.
            const bool followsClearing = !before && entry.cells.value(kRoundEnd).toString() == QLatin1String("cleared");
            if (followsClearing) {
                // Kept for the report, not counted as a fault: the entries it points to are no
                // longer in the list to compare with.
                check.earlierChain = previous;
            } else {
                check.at = entry.id;
                check.other = before ? before->id : 0;
                // Missing stands unless the entry named by the link turns up elsewhere in the
                // list. With entries 1, 2, 3 and 2 deleted, 3 names a hash nobody has: Missing,
                // between 1 and 3. With 2 and 3 swapped, the entry now numbered 2 names the hash
                // of the one now numbered 3: Reordered, `at` 2 and `other` 3.
                check.fault = ChainCheck::Fault::Missing;
                for (const ChainEntry& other : entries) {
                    // An empty link must not be searched for: it would match an old entry without
                    // a hash and be reported as a swap.
                    if (&other != &entry && hashOf(other) == previous && !previous.isEmpty()) {
                        // It follows an entry that stands after it now: the
                        // two have changed places.
                        check.fault = ChainCheck::Fault::Reordered;
                        check.other = other.id;
                        break;
                    }
                }
                return check;
            }
        }
        before = &entry;
    }
    return check;
}

QString chainReport(const ChainCheck& check)
{
    switch (check.fault) {
    case ChainCheck::Fault::None: {
        QString report
            = QCoreApplication::translate("store", "きろくはそのままです（%1件がつながっています）").arg(check.chained);
        if (check.unchainedOld > 0)
            report
                += QCoreApplication::translate("store", "。前の版の%1件は、つながりの外です").arg(check.unchainedOld);
        // Only the first 8 of the hash's hex digits are shown, in capitals.
        if (!check.earlierChain.isEmpty())
            report += QCoreApplication::translate("store", "。消す前のきろくの終わり：%1")
                          .arg(check.earlierChain.left(8).toUpper());
        return report;
    }
    case ChainCheck::Fault::Changed:
        return QCoreApplication::translate("store", "きろくの%1番が、あとから変えられています").arg(check.at);
    case ChainCheck::Fault::Missing:
        // checkChain() leaves `other` at 0 when no chained entry came before the fault, so there
        // is no second number to name.
        return check.other == 0
            ? QCoreApplication::translate("store", "きろくの%1番より前が、消されています").arg(check.at)
            : QCoreApplication::translate("store", "きろくの%1番と%2番のあいだが、消されています")
                  .arg(check.other)
                  .arg(check.at);
    case ChainCheck::Fault::Reordered:
        return QCoreApplication::translate("store", "きろくの%1番と%2番の順番が、入れかえられています")
            .arg(check.at)
            .arg(check.other);
    case ChainCheck::Fault::Unchained:
        return QCoreApplication::translate("store", "きろくの%1番に、つながりのしるしがありません").arg(check.at);
    }
    return {};
}

// `confirmed` must point to a bool, as it is written on both ways out. A list with no sealed,
// finished round counts as confirmed, with 0 in the text.
QString sealReport(const QList<picker::RoundRecord>& rounds, bool* confirmed)
{
    int sealed = 0;
    for (const picker::RoundRecord& round : rounds) {
        // A round with any other end is skipped, neither counted nor held against the record.
        const bool finished = round.end == picker::RoundEnd::Won || round.end == picker::RoundEnd::Passed;
        if (round.seal.isEmpty() || !finished)
            continue;
        // The first round that fails ends the replay, so later ones are not looked at.
        if (!picker::sealConfirms(round)) {
            *confirmed = false;
            return QCoreApplication::translate("store", "きろくの%1番は、ふうとうの通りになりません（ふうとう：%2）")
                .arg(round.id)
                .arg(picker::SealedDraw::sealOf(QByteArray::fromHex(round.seal.toLatin1())));
        }
        ++sealed;
    }
    *confirmed = true;
    return QCoreApplication::translate("store", "ふうとうのある%1回を、もう一度やって確かめました").arg(sealed);
}

}  // namespace store
