// Fair turns never drop a child who is owed a turn. Each person's claim is
// the turns they are owed: a new cycle gives everyone one more (a claim left
// over is carried, one at the most), a win takes one away. The reels hold
// the ticked people owed the most, filled to three by the longest wait since
// a win; a new cycle starts only when nobody ticked is owed anything, and
// only a round played to the finish says so. With "当たった人は休む" ticked,
// "これでＯＫ" leaves out of the round who sits out, marks them beside their
// ticks, which stay as they are, and says in words what happened before the
// picker opens.

#include "rosterfixture.h"

#include "roster/rosterwindow.h"
#include "store/storeroundrecorder.h"
#include "store/rosterstore.h"
#include "turns/fairturns.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <numeric>
#include <random>

using picker::RoundRecord;
using turns::FairTurns;
using turns::RosterPerson;

namespace {

// People are letters A.. in roster rows 0.. with lasting numbers 1..
RosterPerson person(QChar letter)
{
    const int row = letter.unicode() - u'A';
    return {row, row + 1};
}

QString letters(const QList<int>& rows)
{
    QString text;
    for (int row : rows)
        text += QChar(u'A' + row);
    std::sort(text.begin(), text.end());
    return text;
}

// One round of a scenario: who is present, who the draw must leave out,
// whether it starts a new cycle, who then wins (nobody: the round is ended
// with "おわり" before the finish, and nothing is kept).
struct Round {
    QString present;
    QString resting;
    bool newCycle;
    QChar winner;
};
using Rounds = QList<Round>;

// The finished round of `draw` won by `winner`, the other cars taken by
// others drawn.
RoundRecord finishedRound(std::int64_t id, const Round& round, const FairTurns::Draw& draw)
{
    QString drawn;
    for (QChar letter : round.present) {
        if (!draw.resting.contains(person(letter).row) && letter != round.winner)
            drawn += letter;
    }
    RoundRecord record;
    record.id = id;
    record.startsCycle = draw.newCycle;
    const auto candidate = [](QChar letter) {
        return picker::RoundCandidate{QString(letter), person(letter).row, person(letter).id};
    };
    record.candidates = {candidate(drawn[0]), candidate(round.winner), candidate(drawn[1])};
    record.winningLane = 2;
    return record;
}

}  // namespace

Q_DECLARE_METATYPE(Rounds)

class FairTurnsTest : public QObject {
    Q_OBJECT
private slots:
    void scenarios_data();
    void scenarios();
    void claimsCarryOneTurnAtTheMost();
    void newcomerIsOwedTheTurnOfTheCycle();
    void termsStayEven();
    void acceptMarksWhoRests();
    void lessonKeepsTheTicks_data();
    void lessonKeepsTheTicks();
    void acceptSaysNewCycle();
    void firstCycleBeginsWithoutAWord();
    void abandonedRoundKeepsTheCycle();
    void peopleKeepTheirTurnsInTheStore_data();
    void peopleKeepTheirTurnsInTheStore();
};

void FairTurnsTest::scenarios_data()
{
    QTest::addColumn<QString>("everyone");
    QTest::addColumn<Rounds>("rounds");

    QTest::newRow("two left over at a cycle's end")
        << "ABCDE"
        << Rounds{
               // present  rests  new cycle  winner
               {"ABCDE", "", true, 'A'},  // the first round begins a cycle
               {"ABCDE", "A", false, 'B'},  {"ABCDE", "AB", false, 'C'},
               {"ABCDE", "BC", false, 'A'},  // D, E owed; A waited longest: a filler, and wins
               {"ABCDE", "AC", false, 'D'},  // D, E still owed; B waited longest now
               {"ABCDE", "AD", false, 'E'},  // E owed, filled by B and C; A's win is counted
               {"ABCDE", "A", true, 'C'},    // nobody owed: a new cycle, which A's extra win sits out
           };
    QTest::newRow("absent across a restart")
        << "ABCD"
        << Rounds{
               {"ABC", "", true, 'A'},    {"ABC", "", false, 'B'},
               {"ABC", "", false, 'C'},    // D, away, is still owed a turn
               {"ABC", "", true, 'A'},     // nobody here owed: a new cycle; D carries the turn
               {"ABCD", "A", false, 'D'},  // D is owed two: on the reels with the two owed longest
               {"ABCD", "A", false, 'B'},  // D's second turn comes like everyone's
           };
    QTest::newRow("three ticked") << "ABC"
                                  << Rounds{
                                         {"ABC", "", true, 'B'},
                                         {"ABC", "", false, 'B'},  // a filler's win
                                         {"ABC", "", false, 'A'},
                                         {"ABC", "", false, 'C'},  // the cycle goes on until A and C have had theirs
                                         {"ABC", "", true, 'A'},
                                     };
    QTest::newRow("four ticked") << "ABCD"
                                 << Rounds{
                                        {"ABCD", "", true, 'A'},   {"ABCD", "A", false, 'B'},
                                        {"ABCD", "B", false, 'C'},  // C, D owed; A waited longest
                                        {"ABCD", "C", false, 'D'},  // D owed, then A and B by their waits
                                        {"ABCD", "", true, 'A'},
                                    };
    QTest::newRow("a round ended before the finish changes nothing")
        << "ABC"
        << Rounds{
               {"ABC", "", true, QChar()},
               {"ABC", "", true, 'A'},  // still the first round of the first cycle
               {"ABC", "", false, QChar()},
               {"ABC", "", false, 'B'},
           };
    QTest::newRow("too few present to draw") << "ABC"
                                             << Rounds{
                                                    {"ABC", "", true, 'A'},
                                                    {"AB", "", false, QChar()},  // refused by the roster
                                                    {"ABC", "", false, 'C'},
                                                };
}

void FairTurnsTest::scenarios()
{
    QFETCH(QString, everyone);
    QFETCH(Rounds, rounds);

    QList<FairTurns::Member> members;
    for (QChar letter : everyone)
        members.append({person(letter).id, 0});
    QList<RoundRecord> played;
    for (int n = 0; n < rounds.size(); ++n) {
        const Round& round = rounds[n];
        const QString context = QStringLiteral("round %1").arg(n + 1);
        QList<RosterPerson> ticked;
        for (QChar letter : round.present)
            ticked << person(letter);

        const FairTurns::Draw draw = FairTurns(members, played).draw(ticked);
        QVERIFY2(letters(draw.resting) == round.resting,
                 qPrintable(context + QStringLiteral(": rests ") + letters(draw.resting)));
        QVERIFY2(draw.newCycle == round.newCycle, qPrintable(context));
        if (!round.winner.isNull())
            played << finishedRound(10 * (n + 1), round, draw);
    }
}

void FairTurnsTest::claimsCarryOneTurnAtTheMost()
{
    // D is away while A, B and C play three whole cycles: D is owed two
    // turns on return, not three, and the others nothing.
    const QList<FairTurns::Member> members{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    QList<RoundRecord> played;
    for (int n = 0; n < 9; ++n) {
        const Round round{"ABC", "", n % 3 == 0, QChar(u'A' + n % 3)};
        FairTurns::Draw draw;
        draw.newCycle = round.newCycle;
        played << finishedRound(n + 1, round, draw);
    }
    const FairTurns turns(members, played);
    QCOMPARE(turns.claim(person('D').id), 2);
    for (QChar letter : QStringLiteral("ABC"))
        QCOMPARE(turns.claim(person(letter).id), 0);
}

void FairTurnsTest::newcomerIsOwedTheTurnOfTheCycle()
{
    // A row typed over with another name after round 2 is a new person
    // (number 9): owed the cycle's turn, but none of the cycles before.
    const QList<FairTurns::Member> members{{1, 0}, {2, 0}, {3, 0}, {9, 2}};
    QList<RoundRecord> played;
    for (int n = 0; n < 4; ++n) {
        const Round round{"ABC", "", n == 0 || n == 3, QChar(u'A' + n % 3)};
        FairTurns::Draw draw;
        draw.newCycle = round.newCycle;
        played << finishedRound(n + 1, round, draw);
    }
    // Round 4 began a second cycle: the newcomer, counted from round 3, had
    // one claim there and one more with the cycle.
    QCOMPARE(FairTurns(members, played).claim(9), 2);
    QCOMPARE(FairTurns(members, played.mid(0, 3)).claim(9), 1);
    QCOMPARE(FairTurns(members, played.mid(0, 2)).claim(9), 1);
    // Nobody the rounds know yet is owed anything before the first cycle.
    QCOMPARE(FairTurns(members, {}).claim(9), 0);
}

void FairTurnsTest::termsStayEven()
{
    // 300 seeded terms: 60 days of 3 rounds, 35 children, each away on a
    // day with a chance of 1 in 20. Whoever is drawn, any three of those on
    // the reels ride the cars and any of the three wins: the rule alone
    // keeps the picks even and the waits (in rounds a child was there for)
    // short.
    constexpr int kClass = 35;
    std::mt19937 engine(2006);
    std::bernoulli_distribution away(0.05);
    QList<FairTurns::Member> members;
    for (int child = 0; child < kClass; ++child)
        members.append({child + 1, 0});
    for (int term = 0; term < 300; ++term) {
        FairTurns turns(members, {});
        std::array<int, kClass> picks{}, waiting{};  // waiting: rounds present since the last win
        std::array<bool, kClass> alwaysIn;
        alwaysIn.fill(true);
        int longestWait = 0;
        std::int64_t id = 0;
        for (int day = 0; day < 60; ++day) {
            QList<RosterPerson> ticked;
            for (int child = 0; child < kClass; ++child) {
                if (away(engine))
                    alwaysIn[child] = false;
                else
                    ticked.append({child, child + 1});
            }
            for (int r = 0; r < 3; ++r) {
                const FairTurns::Draw draw = turns.draw(ticked);
                QList<int> reels;
                for (const RosterPerson& p : ticked) {
                    if (!draw.resting.contains(p.row))
                        reels << p.row;
                }
                std::shuffle(reels.begin(), reels.end(), engine);
                RoundRecord round;
                round.id = ++id;
                round.startsCycle = draw.newCycle;
                for (int lane = 0; lane < 3; ++lane)
                    round.candidates[lane] = {QString(), reels[lane], reels[lane] + 1};
                round.winningLane = std::uniform_int_distribution<int>(1, 3)(engine);
                turns.apply(round);
                for (const RosterPerson& p : ticked)
                    ++waiting[p.row];
                const int winner = round.winner().row;
                longestWait = std::max(longestWait, waiting[winner]);
                waiting[winner] = 0;
                ++picks[winner];
            }
        }
        int least = 1000, most = 0;
        for (int child = 0; child < kClass; ++child) {
            if (alwaysIn[child]) {
                least = std::min(least, picks[child]);
                most = std::max(most, picks[child]);
            }
        }
        QVERIFY2(most - least <= 2, qPrintable(QStringLiteral("term %1: %2..%3").arg(term).arg(least).arg(most)));
        QVERIFY2(longestWait <= 2.5 * kClass,
                 qPrintable(QStringLiteral("term %1: waited %2").arg(term).arg(longestWait)));
    }
}

namespace {

// A store whose rows 0..4 hold A..E, with `winners` (rows) each having won a
// round; the first round began a cycle.
void prepareClass(const QString& folder, const QList<int>& winners, bool fairTurns)
{
    store::RosterStore store(folder);
    QVERIFY(store.load());
    store::RosterRows rows;
    for (int row = 0; row < 5; ++row) {
        rows.names[row] = QString(QChar(u'A' + row));
        rows.pictures[row] = QStringLiteral("/photos/%1.jpg").arg(row);
    }
    QVERIFY(store.commit(rows, store::ClassSettings{.fairTurns = fairTurns}));
    for (int winner : winners) {
        RoundRecord round;
        round.playedAt = QDateTime::currentDateTime();
        round.startsCycle = store.rounds().isEmpty();
        round.candidates = {picker::RoundCandidate{rows.names[winner], winner, store.persons()[winner]},
                            {QStringLiteral("X"), 30},
                            {QStringLiteral("Y"), 31}};
        QVERIFY(store.recordRound(round));
    }
}

QCheckBox* includeBox(const QWidget& w, int row) { return control<QCheckBox>(w, QStringLiteral("Check1_%1").arg(row)); }

}  // namespace

void FairTurnsTest::acceptMarksWhoRests()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path(), {1, 3}, true);

    int opened = 0;
    roster::RosterWindow window(fixture.path(), {}, [&opened](auto&&...) { ++opened; });
    window.show();
    QVERIFY(control<QCheckBox>(window, QStringLiteral("fairTurns"))->isChecked());
    control<QPushButton>(window, QStringLiteral("Command3"))->click();  // すべてにチェック
    control<QPushButton>(window, QStringLiteral("Command2"))->click();  // これでＯＫ

    // B and D sit out, marked beside their ticks, and the window says so
    // before the picker opens.
    for (int row = 0; row < 5; ++row) {
        QVERIFY(includeBox(window, row)->isChecked());
        const bool resting = row == 1 || row == 3;
        QCOMPARE(control<QLabel>(window, QStringLiteral("rowNumber_%1").arg(row))->text(),
                 resting ? QStringLiteral("休") : QString(QChar(u'１' + row)));
        QCOMPARE(control<QLineEdit>(window, QStringLiteral("Text1_%1").arg(row))->isEnabled(), !resting);
    }
    QCOMPARE(opened, 0);
    auto* note = control<QLabel>(window, QStringLiteral("newCycleNote"));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("当たった人はお休み：2人"));
    auto* handOver = control<QTimer>(window, QStringLiteral("handOverTimer"));
    QVERIFY(handOver->isActive());
    QVERIFY(QMetaObject::invokeMethod(handOver, "timeout"));
    QCOMPARE(opened, 1);
    const picker::ParticipantList& list = window.round().Participants;
    QCOMPARE(int(list.count), 3);
    QCOMPARE((QStringList{list.names[0], list.names[1], list.names[2]}), (QStringList{"A", "C", "E"}));
    QCOMPARE((QList<int>{list.rows[0], list.rows[1], list.rows[2]}), (QList<int>{0, 2, 4}));
    QVERIFY(!list.startsCycle);
    QVERIFY(fixture.messages.isEmpty());
}

// A lesson as it is played, with "当たった人は休む" on: each round after
// the first begins with "もういちど" and then "これでＯＫ" (O) or PageDown
// (P); the teacher may untick row 4 (U) or tick it again (T) before the
// press, or the game may be started again (R: a new window, すべてにチェック).
// The ticks are always the teacher's; whenever three or fewer children
// ticked are owed a turn, all of them are on the reels; a new cycle begins
// only when nobody ticked is owed anything.
void FairTurnsTest::lessonKeepsTheTicks_data()
{
    QTest::addColumn<QString>("starts");
    QTest::newRow("これでＯＫ after もういちど") << "OOOOOOOOOOOOOOOOOO";
    QTest::newRow("PageDown after もういちど") << "PPPPPPPPPPPPPPPPPP";
    QTest::newRow("both, and a restart") << "OPPOPPROPPOPRPPOPP";
    QTest::newRow("a child leaves and comes back") << "PPPUPPPPPTPPPPUTPP";
}

void FairTurnsTest::lessonKeepsTheTicks()
{
    QFETCH(QString, starts);
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path(), {}, true);

    std::mt19937 chance(7);  // who the reels and the race pick among those on them
    std::function<void()> nextRound;
    std::unique_ptr<picker::RoundRecorder> recorder;
    qint64 nowMs = 0;
    std::unique_ptr<roster::RosterWindow> window;
    const auto open = [&] {
        window.reset();
        window = std::make_unique<roster::RosterWindow>(fixture.path(), app::DisplaySize{},
                                                        [&](bool, const picker::RoundSetup&,
                                                            std::unique_ptr<picker::RoundRecorder> handed,
                                                            std::function<void()> next) {
                                                            recorder = std::move(handed);
                                                            nextRound = std::move(next);
                                                        });
        window->setKeyClock([&nowMs] { return nowMs; });
        window->show();
        control<QPushButton>(*window, QStringLiteral("Command3"))->click();  // すべてにチェック
    };
    open();
    std::array<bool, 5> ticks{true, true, true, true, true};
    for (int r = 0; r < starts.size(); ++r) {
        const QString context = QStringLiteral("round %1 (%2)").arg(r + 1).arg(starts[r]);
        if (r > 0 && starts[r] == u'R') {
            open();
            ticks.fill(true);
        } else if (r > 0) {
            QVERIFY(nextRound);
            std::exchange(nextRound, {})();  // もういちど
        }
        if (starts[r] == u'U' || starts[r] == u'T') {
            ticks[4] = starts[r] == u'T';
            includeBox(*window, 4)->setChecked(ticks[4]);
        }
        // Who is owed a turn, by the rounds kept so far.
        QList<std::int64_t> owed;
        {
            store::RosterStore store(fixture.path());
            QVERIFY(store.load());
            const FairTurns turns = FairTurns::of(store);
            for (int row = 0; row < 5; ++row) {
                if (ticks[std::size_t(row)] && turns.claim(store.persons()[row]) > 0)
                    owed.append(store.persons()[row]);
            }
        }
        nowMs += 1000;
        if (starts[r] == u'P')
            QTest::keyClick(window.get(), Qt::Key_PageDown);
        else
            control<QPushButton>(*window, QStringLiteral("Command2"))->click();  // これでＯＫ
        for (int row = 0; row < 5; ++row)
            QVERIFY2(includeBox(*window, row)->isChecked() == ticks[std::size_t(row)], qPrintable(context));
        auto* handOver = control<QTimer>(*window, QStringLiteral("handOverTimer"));
        const picker::ParticipantList list = window->round().Participants;
        QList<std::int64_t> onReels;
        QList<int> rowsOnReels;
        for (int i = 0; i < list.count; ++i) {
            onReels.append(list.persons[std::size_t(i)]);
            rowsOnReels.append(list.rows[std::size_t(i)]);
            QVERIFY2(ticks[std::size_t(list.rows[std::size_t(i)])], qPrintable(context));
        }
        // Those ticked and not on the reels are marked as sitting out.
        for (int row = 0; row < 5; ++row) {
            const bool resting = ticks[std::size_t(row)] && !rowsOnReels.contains(row);
            QVERIFY2(control<QLabel>(*window, QStringLiteral("rowNumber_%1").arg(row))->text()
                         == (resting ? QStringLiteral("休") : QString(QChar(u'１' + row))),
                     qPrintable(context));
        }
        if (handOver->isActive())
            QVERIFY(QMetaObject::invokeMethod(handOver, "timeout"));
        QVERIFY2(recorder, qPrintable(context));
        if (owed.size() <= FairTurns::kDrawSize) {
            for (const std::int64_t person : owed)
                QVERIFY2(onReels.contains(person), qPrintable(context + QStringLiteral(": %1 is owed").arg(person)));
        }
        QVERIFY2(list.startsCycle == owed.isEmpty(), qPrintable(context));

        // The round played: three of those on the reels race, one wins.
        std::vector<int> cars(std::size_t(list.count));
        std::iota(cars.begin(), cars.end(), 0);
        std::shuffle(cars.begin(), cars.end(), chance);
        RoundRecord round;
        round.playedAt = QDateTime::currentDateTime();
        round.startsCycle = list.startsCycle;
        for (std::size_t lane = 0; lane < 3; ++lane) {
            const auto i = std::size_t(cars[lane]);
            round.candidates[lane] = {list.names[i], list.rows[i], list.persons[i]};
        }
        round.winningLane = int(chance() % 3) + 1;
        QVERIFY(std::exchange(recorder, {})->record(round));
    }
    QVERIFY(fixture.messages.isEmpty());
}

void FairTurnsTest::acceptSaysNewCycle()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path(), {0, 1, 2, 3, 4}, true);

    int opened = 0;
    roster::RosterWindow window(fixture.path(), {}, [&opened](auto&&...) { ++opened; });
    window.show();
    control<QPushButton>(window, QStringLiteral("Command3"))->click();
    control<QPushButton>(window, QStringLiteral("Command2"))->click();

    // Everyone has had a turn: a new cycle, with everyone in it, and the
    // window says so while it is still on the screen.
    for (int row = 0; row < 5; ++row)
        QVERIFY(includeBox(window, row)->isChecked());
    auto* note = control<QLabel>(window, QStringLiteral("newCycleNote"));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("出席の全員に番が回ったので、新しく数えはじめます"));
    QVERIFY(fixture.messages.isEmpty());
    QCOMPARE(opened, 0);
    QVERIFY(QMetaObject::invokeMethod(control<QTimer>(window, QStringLiteral("handOverTimer")), "timeout"));
    QCOMPARE(opened, 1);
    QCOMPARE(int(window.round().Participants.count), 5);
    // The round to come carries the new cycle.
    QVERIFY(window.round().Participants.startsCycle);
}

void FairTurnsTest::firstCycleBeginsWithoutAWord()
{
    // Nobody has had a turn yet: nothing to say, and no pause.
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path(), {}, true);
    int opened = 0;
    roster::RosterWindow window(fixture.path(), {}, [&opened](auto&&...) { ++opened; });
    window.show();
    control<QPushButton>(window, QStringLiteral("Command3"))->click();
    control<QPushButton>(window, QStringLiteral("Command2"))->click();
    QCOMPARE(opened, 1);
    QVERIFY(control<QLabel>(window, QStringLiteral("newCycleNote"))->isHidden());
    QCOMPARE(int(window.round().Participants.count), 5);
    QVERIFY(window.round().Participants.startsCycle);
}

void FairTurnsTest::abandonedRoundKeepsTheCycle()
{
    // "これでＯＫ" begins a new cycle, and the game ends before the finish:
    // nothing of the cycle is kept, and the next draw is the same.
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path(), {0, 1, 2, 3, 4}, true);
    for (int attempt = 0; attempt < 2; ++attempt) {
        roster::RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        control<QPushButton>(window, QStringLiteral("Command3"))->click();
        control<QPushButton>(window, QStringLiteral("Command2"))->click();
        QVERIFY(window.round().Participants.startsCycle);
        QCOMPARE(int(window.round().Participants.count), 5);
    }
    store::RosterStore store(fixture.path());
    QVERIFY(store.load());
    QCOMPARE(store.rounds().size(), 5);
    QCOMPARE(storedSetting(fixture.storePath(), store::kCycleStartSetting), QStringList());
    QList<RosterPerson> everyone;
    for (int row = 0; row < 5; ++row)
        everyone.append({row, store.persons()[row]});
    QVERIFY(FairTurns::of(store).draw(everyone).newCycle);
}

void FairTurnsTest::peopleKeepTheirTurnsInTheStore_data()
{
    // The class: あい, かい, さき, たく, なな in rows 1..5, with readings;
    // the first round began a cycle and あい won it, かい won the second.
    // After the change, each row as "name claim/wins".
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("names");  // the roster after the change
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QStringList>("expected");
    const QStringList names{"あい", "かい", "さき", "たく", "なな"};
    const QStringList readings{"あい", "かい", "さき", "たく", "なな"};
    QTest::newRow("nothing") << "save" << names << readings
                             << QStringList{"あい 0/1", "かい 0/1", "さき 1/0", "たく 1/0", "なな 1/0"};
    // Typed over: a new pupil, owed the turn of this cycle.
    QTest::newRow("a row typed over") << "save" << QStringList{"あい", "かい", "さき", "りく", "なな"}
                                      << QStringList{"あい", "かい", "さき", "", "なな"}
                                      << QStringList{"あい 0/1", "かい 0/1", "さき 1/0", "りく 1/0", "なな 1/0"};
    QTest::newRow("a class list in another order")
        << "import" << QStringList{"なな", "たく", "さき", "かい", "あい"} << QStringList{"", "", "", "", ""}
        << QStringList{"なな 1/0", "たく 1/0", "さき 1/0", "かい 0/1", "あい 0/1"};
    QTest::newRow("a spelling corrected in a class list")
        << "import" << QStringList{"藍", "かい", "さき", "たく", "なな"} << readings
        << QStringList{"藍 0/1", "かい 0/1", "さき 1/0", "たく 1/0", "なな 1/0"};
    QTest::newRow("another child with the same name")
        << "import" << QStringList{"あい", "かい", "さき", "たく", "なな"}
        << QStringList{"あいこ", "かい", "さき", "たく", "なな"}
        << QStringList{"あい 1/0", "かい 0/1", "さき 1/0", "たく 1/0", "なな 1/0"};
    // Nobody is owed anything before the first cycle of the new term.
    QTest::newRow("rounds cleared") << "clear" << names << readings
                                    << QStringList{"あい 0/0", "かい 0/0", "さき 0/0", "たく 0/0", "なな 0/0"};
}

void FairTurnsTest::peopleKeepTheirTurnsInTheStore()
{
    QFETCH(QString, change);
    QFETCH(QStringList, names);
    QFETCH(QStringList, readings);
    QFETCH(QStringList, expected);
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    {
        store::RosterStore store(fixture.path());
        QVERIFY(store.load());
        store::RosterRows rows;
        for (int row = 0; row < 5; ++row) {
            rows.names[row] = QStringList{"あい", "かい", "さき", "たく", "なな"}[row];
            rows.readings[row] = rows.names[row];
        }
        QVERIFY(store.commit(rows));
        for (int winner : {0, 1}) {
            RoundRecord round;
            round.startsCycle = winner == 0;
            round.candidates = {picker::RoundCandidate{rows.names[winner], winner, store.persons()[winner]},
                                {rows.names[2], 2, store.persons()[2]},
                                {rows.names[3], 3, store.persons()[3]}};
            QVERIFY(store.recordRound(round));
        }
    }
    {
        store::RosterStore store(fixture.path());
        QVERIFY(store.load());
        store::RosterRows rows;
        for (int row = 0; row < 5; ++row) {
            rows.names[row] = names[row];
            rows.readings[row] = readings[row];
        }
        if (change == u"import")
            QVERIFY(store.commit(store.matchPersons(rows)));
        else if (change == u"clear")
            QVERIFY(store.clearRounds());
        else
            QVERIFY(store.commit(rows));
    }
    store::RosterStore store(fixture.path());
    QVERIFY(store.load());
    const FairTurns turns = FairTurns::of(store);
    QStringList shown;
    for (int row = 0; row < 5; ++row) {
        const std::int64_t person = store.personAt(row, names[row]);
        QVERIFY(person != 0);
        shown << QStringLiteral("%1 %2/%3")
                     .arg(names[row])
                     .arg(turns.claim(person))
                     .arg(turns::winsOf(store.rounds(), person).times);
    }
    QCOMPARE(shown, expected);
}

ERABOTA_TEST_MAIN_96DPI(FairTurnsTest)

#include "test_fairturns.moc"
