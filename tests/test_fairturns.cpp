// Fair turns: over a cycle nobody wins twice. The people who have won in the
// current cycle sit out; when fewer than three of those ticked have not won,
// a new cycle starts and everyone ticked takes part. Absent people are not in
// the draw and are not counted as having missed a turn. With "当たった人は休む"
// ticked, "これでＯＫ" unticks who sits out where the teacher can see it, or
// says that a new cycle starts, before the picker opens; the tick box and
// the cycle are kept with the class.

#include "rosterfixture.h"

#include "roster/fairturns.h"
#include "roster/rosterstore.h"
#include "roster/rosterwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using picker::RoundRecord;
using roster::FairTurns;
using roster::RosterPerson;

namespace {

// One round of a scenario: who is present (letters A.., roster rows 0..),
// who the draw must leave out, whether it starts a new cycle, who then wins
// (nobody when the roster refuses the round).
struct Round {
    QString present;
    QString resting;
    bool newCycle;
    QChar winner;
};
using Rounds = QList<Round>;

RosterPerson person(QChar letter)
{
    return {letter.unicode() - u'A', QString(letter)};
}

QString letters(const QList<int>& rows)
{
    QString text;
    for (int row : rows)
        text += QChar(u'A' + row);
    std::sort(text.begin(), text.end());
    return text;
}

}  // namespace

Q_DECLARE_METATYPE(Rounds)

class FairTurnsTest : public QObject {
    Q_OBJECT
private slots:
    void cycles_data();
    void cycles();
    void renamedRowHasNotWon();
    void acceptUnticksWhoRests();
    void acceptSaysNewCycle();
};

void FairTurnsTest::cycles_data()
{
    QTest::addColumn<Rounds>("rounds");

    QTest::newRow("five people, seven rounds, absences") << Rounds{
        // present  rests  new cycle  winner
        {"ABCDE", "", false, 'A'},
        {"ABCD", "A", false, 'B'},   // E is away: not in the draw
        {"ABCDE", "AB", false, 'C'}, // E is back and has not missed a turn
        {"ABCDE", "", true, 'D'},    // only D and E have not won: all start again
        {"BCDE", "D", false, 'E'},   // A is away
        {"ABCDE", "DE", false, 'A'},
        {"ABDE", "", true, 'E'},     // of those here only B has not won: all again
    };
    QTest::newRow("three left keep the cycle") << Rounds{
        {"ABCDEF", "", false, 'B'},
        {"ABCDEF", "B", false, 'D'},
        {"ABCDEF", "BD", false, 'A'},
        {"ABCDEF", "ABD", false, 'C'},  // C, E, F: still three
        {"ABCDEF", "", true, 'F'},      // E alone: a new cycle
        {"ABCDE", "", false, 'B'},      // F, who won this cycle, is away
    };
    QTest::newRow("too few present to draw") << Rounds{
        {"ABC", "", false, 'A'},
        {"AB", "", false, QChar()},  // refused by the roster; no cycle starts
        {"ABC", "", true, 'C'},
    };
}

void FairTurnsTest::cycles()
{
    QFETCH(Rounds, rounds);

    QList<RoundRecord> played;
    std::int64_t cycleStart = 0;
    QString wonThisCycle;
    for (int n = 0; n < rounds.size(); ++n) {
        const Round& round = rounds[n];
        const QString context = QStringLiteral("round %1").arg(n + 1);
        QList<RosterPerson> ticked;
        for (QChar letter : round.present)
            ticked << person(letter);

        const FairTurns turns(played, cycleStart);
        const FairTurns::Draw draw = turns.draw(ticked);
        QVERIFY2(letters(draw.resting) == round.resting,
                 qPrintable(context + QStringLiteral(": rests ") + letters(draw.resting)));
        QVERIFY2(draw.newCycle == round.newCycle, qPrintable(context));
        if (draw.newCycle) {
            cycleStart = FairTurns::cycleStartAfter(played);
            wonThisCycle.clear();
        }
        if (round.winner.isNull())
            continue;
        // Whoever is drawn has not won in this cycle.
        QStringList drawn;
        for (QChar letter : round.present) {
            if (!round.resting.contains(letter)) {
                QVERIFY2(!wonThisCycle.contains(letter), qPrintable(context + u' ' + letter));
                drawn << QString(letter);
            }
        }
        QVERIFY2(drawn.contains(QString(round.winner)), qPrintable(context + QStringLiteral(": winner not drawn")));
        wonThisCycle += round.winner;

        // The other two cars carry people drawn too; the winner is on lane 2.
        drawn.removeAll(QString(round.winner));
        RoundRecord record;
        record.id = 10 * (n + 1);
        record.candidates = {picker::RoundCandidate{drawn.value(0), person(drawn.value(0, "Z")[0]).row},
                             {QString(round.winner), person(round.winner).row},
                             {drawn.value(1), person(drawn.value(1, "Z")[0]).row}};
        record.winningLane = 2;
        played << record;
    }
}

void FairTurnsTest::renamedRowHasNotWon()
{
    // Row 0 was 田中 when it won; given to 佐藤 since, it has had no turn.
    RoundRecord round;
    round.id = 1;
    round.candidates = {picker::RoundCandidate{QStringLiteral("田中"), 0}, {QStringLiteral("B"), 1},
                        {QStringLiteral("C"), 2}};
    const FairTurns turns({round}, 0);
    QVERIFY(turns.hasHadTurn({0, QStringLiteral("田中")}));
    QVERIFY(!turns.hasHadTurn({0, QStringLiteral("佐藤")}));
    QVERIFY(!turns.hasHadTurn({1, QStringLiteral("田中")}));
}

namespace {

// A store whose rows 0..4 hold A..E, with `winners` (rows) each having won a round.
void prepareClass(const QString& folder, const QList<int>& winners, bool fairTurns)
{
    roster::RosterStore store(folder);
    QVERIFY(store.load());
    roster::RosterRows rows;
    for (int row = 0; row < 5; ++row) {
        rows.names[row] = QString(QChar(u'A' + row));
        rows.pictures[row] = QStringLiteral("/photos/%1.jpg").arg(row);
    }
    QVERIFY(store.commit(rows, {{QString::fromLatin1(roster::kFairTurnsSetting),
                                 fairTurns ? QStringLiteral("1") : QStringLiteral("0")}}));
    for (int winner : winners) {
        RoundRecord round;
        round.playedAt = QDateTime::currentDateTime();
        round.candidates = {picker::RoundCandidate{rows.names[winner], winner}, {QStringLiteral("X"), 30},
                            {QStringLiteral("Y"), 31}};
        QVERIFY(store.recordRound(round));
    }
}

QCheckBox* includeBox(const QWidget& w, int row)
{
    return control<QCheckBox>(w, QStringLiteral("Check1_%1").arg(row));
}

}  // namespace

void FairTurnsTest::acceptUnticksWhoRests()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path(), {1, 3}, true);

    int opened = 0;
    roster::RosterWindow window([&opened](bool) { ++opened; });
    QVERIFY(control<QCheckBox>(window, QStringLiteral("fairTurns"))->isChecked());
    control<QPushButton>(window, QStringLiteral("Command3"))->click();  // すべてにチェック
    control<QPushButton>(window, QStringLiteral("Command2"))->click();  // これでＯＫ

    // B and D sit out, and the window shows it before the picker opens.
    for (int row = 0; row < 5; ++row)
        QCOMPARE(includeBox(window, row)->isChecked(), row != 1 && row != 3);
    QCOMPARE(opened, 0);
    QVERIFY(control<QLabel>(window, QStringLiteral("newCycleNote"))->isHidden());
    auto* handOver = control<QTimer>(window, QStringLiteral("handOverTimer"));
    QVERIFY(handOver->isActive());
    QVERIFY(QMetaObject::invokeMethod(handOver, "timeout"));
    QCOMPARE(opened, 1);
    QCOMPARE(int(Module1::Participants.count), 3);
    QCOMPARE((QStringList{Module1::Participants.names[0], Module1::Participants.names[1],
                          Module1::Participants.names[2]}),
             (QStringList{"A", "C", "E"}));
    QCOMPARE((QList<int>{Module1::Participants.rows[0], Module1::Participants.rows[1], Module1::Participants.rows[2]}),
             (QList<int>{0, 2, 4}));
    QVERIFY(fixture.messages.isEmpty());
}

void FairTurnsTest::acceptSaysNewCycle()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path(), {0, 1, 2}, true);

    int opened = 0;
    {
        roster::RosterWindow window([&opened](bool) { ++opened; });
        window.show();
        control<QPushButton>(window, QStringLiteral("Command3"))->click();
        control<QPushButton>(window, QStringLiteral("Command2"))->click();

        // Only D and E have not won: everyone takes part, and the window says so
        // while it is still on the screen.
        for (int row = 0; row < 5; ++row)
            QVERIFY(includeBox(window, row)->isChecked());
        auto* note = control<QLabel>(window, QStringLiteral("newCycleNote"));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("全員が当たったので、最初からにします"));
        QVERIFY(fixture.messages.isEmpty());
        QCOMPARE(opened, 0);
        QVERIFY(QMetaObject::invokeMethod(control<QTimer>(window, QStringLiteral("handOverTimer")), "timeout"));
        QCOMPARE(opened, 1);
        QCOMPARE(int(Module1::Participants.count), 5);
    }

    // The new cycle is kept: next time nobody sits out, and the box stays ticked.
    roster::RosterStore store(fixture.path());
    QVERIFY(store.load());
    QCOMPARE(store.settings().value(QString::fromLatin1(roster::kFairTurnsSetting)), QStringLiteral("1"));
    const FairTurns turns(store.rounds(), store.settings().value(QString::fromLatin1(roster::kCycleStartSetting)).toLongLong());
    for (int row = 0; row < 5; ++row)
        QVERIFY(!turns.hasHadTurn({row, QString(QChar(u'A' + row))}));
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    FairTurnsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_fairturns.moc"
