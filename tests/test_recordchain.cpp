// The record of rounds is a chain: each entry of kiroku carries the SHA-256
// of the entry before it and its own, over a canonical form fixed for good.
// An untouched record checks whole; a cell changed with a SQLite tool, an
// entry deleted or two entries swapped are each found and located; a
// cleared record's new chain names the end of the old one; a pass or a
// taking back chains the record anew, only for the newest won round and
// only once.

#include "rosterfixture.h"

#include "store/recordchain.h"
#include "store/rosterstore.h"

#include <QCryptographicHash>
#include <QTest>

using picker::RoundEnd;
using picker::RoundRecord;
using store::ChainCheck;
using store::RosterStore;

namespace {

RoundRecord round(int day, int winningLane, RoundEnd end = RoundEnd::Won)
{
    RoundRecord played;
    played.playedAt = QDateTime(QDate(2026, 4, day), QTime(9, 0));
    played.candidates = {picker::RoundCandidate{"陽翔", 0, 1}, {"美桜", 1, 2}, {"蓮", 2, 3}};
    played.winningLane = winningLane;
    played.end = end;
    played.ticked = 31;
    played.resting = 3;
    return played;
}

// Four rounds kept as the game keeps them, numbered 1..4.
bool keepFourRounds(const QString& folder)
{
    RosterStore store(folder);
    return store.load()
        && store.recordRounds(
            {round(6, 1), round(7, 2, RoundEnd::Stopped), round(8, 3), round(9, 2, RoundEnd::Passed)});
}

ChainCheck checked(const QString& folder)
{
    RosterStore store(folder);
    return store.load() ? store.chainCheck() : ChainCheck{.fault = ChainCheck::Fault::Changed, .at = -1};
}

}  // namespace

Q_DECLARE_METATYPE(ChainCheck::Fault)

class RecordChainTest : public QObject {
    Q_OBJECT
private slots:
    void canonicalFormIsFixed();
    void tamperingIsFoundWhereItIs_data();
    void tamperingIsFoundWhereItIs();
    void clearedRecordLinksToTheOldChain();
    void passAndTakingBackKeepTheChain();
    void earlierLayoutGainsTheChain();
};

void RecordChainTest::canonicalFormIsFixed()
{
    // Worked out once by hand from the form in recordchain.h: a record
    // checked years later must hash as it did when it was kept.
    store::RoundCells cells{{"played_at", "2026-04-06T09:00:00"},
                            {"red_name", "陽翔"},
                            {"red_row", 1},
                            {"winning_lane", 1},
                            {"new_cycle", 0},
                            {"round_end", "won"},
                            {"taken_back", "a\\b\nc"}};
    QByteArray expected = "erabota-kiroku-1\n2026-04-06T09:00:00\n" + QStringLiteral("陽翔").toUtf8() + "\n1\n";
    expected += "\\N\n\\N\n\\N\n\\N\n1\n\\N\n\\N\n\\N\n\\N\n\\N\n\\N\n0\nwon\n\\N\n\\N\n\\N\na\\\\b\\nc\n"
                "\\N\n\\N\n\\N\n";
    QCOMPARE(store::canonicalForm(cells), expected);
    QCOMPARE(store::entryHash(cells),
             QString::fromLatin1(QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex()));
}

void RecordChainTest::tamperingIsFoundWhereItIs_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<ChainCheck::Fault>("fault");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("other");
    const auto fault = [](const char* name, const QStringList& statements, ChainCheck::Fault found, int at, int other) {
        QTest::newRow(name) << statements << found << at << other;
    };
    fault("untouched", {}, ChainCheck::Fault::None, 0, 0);
    fault("a winner's name", {"UPDATE kiroku SET winner_name = '美桜' WHERE id = 3"}, ChainCheck::Fault::Changed, 3, 0);
    fault("the winning car", {"UPDATE kiroku SET winning_lane = 2 WHERE id = 1"}, ChainCheck::Fault::Changed, 1, 0);
    fault("the time", {"UPDATE kiroku SET played_at = '2026-04-07T10:00:00' WHERE id = 2"}, ChainCheck::Fault::Changed,
          2, 0);
    fault("a stopped round made won", {"UPDATE kiroku SET round_end = 'won' WHERE id = 2"}, ChainCheck::Fault::Changed,
          2, 0);
    fault("a pass made won", {"UPDATE kiroku SET round_end = NULL WHERE id = 4"}, ChainCheck::Fault::Changed, 4, 0);
    fault("an invisible character", {"UPDATE kiroku SET red_name = red_name || char(8203) WHERE id = 1"},
          ChainCheck::Fault::Changed, 1, 0);
    fault("a round deleted", {"DELETE FROM kiroku WHERE id = 2"}, ChainCheck::Fault::Missing, 3, 1);
    fault("the first deleted", {"DELETE FROM kiroku WHERE id = 1"}, ChainCheck::Fault::Missing, 2, 0);
    fault("a pair swapped",
          {"UPDATE kiroku SET id = 0 WHERE id = 2", "UPDATE kiroku SET id = 2 WHERE id = 3",
           "UPDATE kiroku SET id = 3 WHERE id = 0"},
          ChainCheck::Fault::Reordered, 2, 3);
    fault("a hash taken off", {"UPDATE kiroku SET hash = NULL WHERE id = 3"}, ChainCheck::Fault::Unchained, 3, 0);
    fault("a round added by hand",
          {"INSERT INTO kiroku (played_at, winning_lane, winner_name, prev_hash, hash) "
           "SELECT '2026-04-10T09:00:00', 1, '陽翔', hash, hash FROM kiroku WHERE id = 4"},
          ChainCheck::Fault::Changed, 5, 0);
}

void RecordChainTest::tamperingIsFoundWhereItIs()
{
    QFETCH(QStringList, statements);
    QFETCH(ChainCheck::Fault, fault);
    QFETCH(int, at);
    QFETCH(int, other);
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(keepFourRounds(fixture.path()));
    runSql(fixture.storePath(), statements);
    const ChainCheck check = checked(fixture.path());
    QVERIFY2(check.fault == fault, qPrintable(store::chainReport(check)));
    QCOMPARE(check.at, at);
    QCOMPARE(check.other, other);
}

void RecordChainTest::clearedRecordLinksToTheOldChain()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(keepFourRounds(fixture.path()));
    QString oldEnd;
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        oldEnd = store.rounds().last().hash;
        QVERIFY(store.clearRounds());
        QVERIFY(store.recordRound(round(10, 1)));
    }
    RosterStore store(fixture.path());
    QVERIFY(store.load());
    QCOMPARE(store.rounds().size(), 2);
    QCOMPARE(store.rounds().first().end, RoundEnd::Cleared);
    QCOMPARE(store.rounds().first().previousHash, oldEnd);
    QVERIFY2(store.chainCheck().whole(), qPrintable(store::chainReport(store.chainCheck())));
    QCOMPARE(store.chainCheck().earlierChain, oldEnd);
    QCOMPARE(store.chainCheck().chained, 2);
    // The clearing moved behind the round after it: the two swapped places.
    runSql(fixture.storePath(), {"UPDATE kiroku SET id = 9 WHERE id = 1"});
    const ChainCheck moved = checked(fixture.path());
    QCOMPARE(moved.fault, ChainCheck::Fault::Reordered);
    QCOMPARE(moved.at, 2);
    QCOMPARE(moved.other, 9);
}

void RecordChainTest::passAndTakingBackKeepTheChain()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        QVERIFY(store.recordRounds({round(6, 1), round(7, 2), round(8, 3, RoundEnd::Stopped)}));
        // Round 2 is the newest won one; round 1 is not, round 3 was stopped.
        QVERIFY(!store.takeBack(1, "other"));
        QVERIFY(!store.takeBack(3, "other"));
        QVERIFY2(store.passRound(2), qPrintable(store.errorMessage()));
        QVERIFY(!store.takeBack(2, "other"));  // passed: it gave no turn to take back
        QVERIFY(store.recordRound(round(9, 1)));
        QVERIFY2(store.takeBack(4, "mistaken_press"), qPrintable(store.errorMessage()));
        QVERIFY(!store.takeBack(4, "other"));  // once
        QVERIFY(!store.passRound(4));
        QCOMPARE(store.rounds()[1].end, RoundEnd::Passed);
        QCOMPARE(store.rounds()[3].takenBack, QStringLiteral("mistaken_press"));
    }
    RosterStore store(fixture.path());
    QVERIFY(store.load());
    QVERIFY2(store.chainCheck().whole(), qPrintable(store::chainReport(store.chainCheck())));
    QCOMPARE(store.rounds()[1].end, RoundEnd::Passed);
    QCOMPARE(store.rounds()[3].takenBack, QStringLiteral("mistaken_press"));
    // Changed elsewhere, the record is not chained anew over the change.
    runSql(fixture.storePath(),
           {"UPDATE kiroku SET winner_name = '蓮' WHERE id = 1", "UPDATE kiroku SET taken_back = NULL WHERE id = 4"});
    QVERIFY(store.load());
    QVERIFY(!store.takeBack(4, "other"));
    QCOMPARE(checked(fixture.path()).fault, ChainCheck::Fault::Changed);
}

void RecordChainTest::earlierLayoutGainsTheChain()
{
    // The layout of the version before: no ends, no seal, no chain. Its
    // rounds were all won; the rounds it adds to a chained record later
    // carry no hash, and are named.
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QStringList statements;
    for (const char* column :
         {"round_end", "step", "ticked", "resting", "taken_back", "seal", "seal_moments", "prev_hash", "hash"})
        statements << QStringLiteral("ALTER TABLE kiroku DROP COLUMN %1").arg(QLatin1String(column));
    const QString oldRound = QStringLiteral(
        "INSERT INTO kiroku (played_at, red_name, red_row, yellow_name, yellow_row, green_name, green_row, "
        "winning_lane, winner_name, winner_row, new_cycle) VALUES ('2026-04-0%1T09:00:00', '陽翔', 1, '美桜', 2, "
        "'蓮', 3, 2, '美桜', 2, 0)");
    statements << oldRound.arg(1) << oldRound.arg(2);
    runSql(fixture.storePath(), statements);
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        QCOMPARE(store.rounds().size(), 2);
        QVERIFY(store.rounds().first().won());
        QVERIFY(store.chainCheck().whole());
        QCOMPARE(store.chainCheck().unchainedOld, 2);
        QVERIFY2(store.recordRound(round(6, 1)), qPrintable(store.errorMessage()));
    }
    ChainCheck check = checked(fixture.path());
    QVERIFY2(check.whole(), qPrintable(store::chainReport(check)));
    QCOMPARE(check.chained, 1);
    QCOMPARE(check.unchainedOld, 2);
    // What the version before writes: its own columns only.
    runSql(fixture.storePath(), {oldRound.arg(7)});
    check = checked(fixture.path());
    QCOMPARE(check.fault, ChainCheck::Fault::Unchained);
    QCOMPARE(check.at, 4);
}

QTEST_MAIN(RecordChainTest)
#include "test_recordchain.moc"
