// Every round is on the record, however it ended, and fair turns count only
// the rounds that gave their winner a turn. A round played to its finish is
// kept as won; one ended with "おわり" before the finish stays as stopped,
// with the step it reached, and one cut off stays as it began, stopped at
// the reels; a winner who passes ("パス", or the P key) keeps
// the turn; a round taken back in the class book ("とりけす") is as if it
// had not been won. Played as a teacher plays: "これでＯＫ", PageDown
// through the round, then "もういちど" or "おわり" and a new start, the
// real game window and the real store; the roster window then says how
// many are in the next draw.

#include "pickerfakes.h"
#include "rosterfixture.h"

#include "classbook/classbookwindow.h"
#include "photos/photodecoder.h"
#include "picker/pickerwindow.h"
#include "roster/rosterwindow.h"
#include "store/rosterstore.h"
#include "turns/fairturns.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using picker::RoundEnd;
using picker::RoundStep;

namespace {

// How far the round is played before it ends.
enum class Reach { OneReel, Reels, Prepared, Racing, Finish };
// How it ends.
enum class Ending { Quit, CutOff, Again, Pass, TakeBack };

// PageDown until the round has reached `reach`, the reels' and the race's
// ticks driven between the presses.
void playTo(picker::PickerWindow& game, Reach reach, qint64& nowMs)
{
    const auto press = [&](Qt::Key key) {
        nowMs += 1000;
        QTest::keyClick(&game, key);
    };
    auto* label = control<QLabel>(game, QStringLiteral("Label1"));
    auto* raceButton = control<QPushButton>(game, QStringLiteral("Command5"));
    press(Qt::Key_PageDown);  // the first reel starts
    game.reelTick(0);
    if (reach == Reach::OneReel)
        return;
    for (int step = 0; step < 5; ++step) {
        press(Qt::Key_PageDown);
        for (int lane = 0; lane < 3; ++lane) {
            for (int tick = 0; tick < 50 && game.botan(lane) && game.kime(lane); ++tick)
                game.reelTick(lane);
        }
    }
    QVERIFY(raceButton->isEnabled());
    if (reach == Reach::Reels)
        return;
    press(Qt::Key_PageDown);  // じゅんび
    if (reach == Reach::Prepared)
        return;
    press(Qt::Key_PageDown);  // スタート
    QVERIFY(game.timer(5).isActive());
    for (int tick = 0; tick < 20; ++tick)
        game.raceTick();
    if (reach == Reach::Racing)
        return;
    while (game.timer(5).isActive())
        game.raceTick();
    while (game.timer(6).isActive())
        game.finishTick();
    QVERIFY(label->isVisible());
}

}  // namespace

Q_DECLARE_METATYPE(Reach)
Q_DECLARE_METATYPE(Ending)

class RoundEndsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void everyEndOnTheRecord_data();
    void everyEndOnTheRecord();
};

// A game window that "おわり" ended stays, as the test's end of the program
// only throws.
void RoundEndsTest::cleanup() { closePickerWindows(); }

void RoundEndsTest::everyEndOnTheRecord_data()
{
    QTest::addColumn<Reach>("reach");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<RoundEnd>("kept");
    QTest::addColumn<RoundStep>("step");
    QTest::addColumn<bool>("turnTaken");  // the winner has had the turn: the next draw rests them
    QTest::newRow("won, もういちど") << Reach::Finish << Ending::Again << RoundEnd::Won << RoundStep::Reels << true;
    QTest::newRow("won, おわり") << Reach::Finish << Ending::Quit << RoundEnd::Won << RoundStep::Reels << true;
    QTest::newRow("おわり at the first reel")
        << Reach::OneReel << Ending::Quit << RoundEnd::Stopped << RoundStep::Reels << false;
    QTest::newRow("おわり after the reels")
        << Reach::Reels << Ending::Quit << RoundEnd::Stopped << RoundStep::Reels << false;
    QTest::newRow("おわり at じゅんび") << Reach::Prepared << Ending::Quit << RoundEnd::Stopped << RoundStep::Prepared
                                        << false;
    QTest::newRow("おわり in the race") << Reach::Racing << Ending::Quit << RoundEnd::Stopped << RoundStep::Racing
                                        << false;
    // The program killed, the power gone: the round stays as it began.
    QTest::newRow("cut off in the race") << Reach::Racing << Ending::CutOff << RoundEnd::Stopped << RoundStep::Reels
                                         << false;
    QTest::newRow("passed, もういちど") << Reach::Finish << Ending::Pass << RoundEnd::Passed << RoundStep::Reels
                                        << false;
    QTest::newRow("taken back") << Reach::Finish << Ending::TakeBack << RoundEnd::Won << RoundStep::Reels << false;
}

void RoundEndsTest::everyEndOnTheRecord()
{
    QFETCH(Reach, reach);
    QFETCH(Ending, ending);
    QFETCH(RoundEnd, kept);
    QFETCH(RoundStep, step);
    QFETCH(bool, turnTaken);
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    {
        store::RosterStore store(fixture.path());
        QVERIFY(store.load());
        store::RosterRows rows;
        for (int row = 0; row < 5; ++row) {
            rows.names[row] = QString(QChar(u'A' + row));
            rows.pictures[row] = QStringLiteral("/photos/%1.jpg").arg(row);
        }
        QVERIFY(store.commit(rows, store::ClassSettings{.fairTurns = true}));
    }
    picker::PhotoDecoder decoder;
    picker::PhotoCache photos(decoder);
    qint64 nowMs = 0;
    const auto openRoster = [&] {
        auto window = std::make_unique<roster::RosterWindow>(
            fixture.path(), app::DisplaySize{},
            [&](bool voiced, const picker::RoundSetup& round, std::unique_ptr<picker::RoundRecorder> recorder,
                std::function<void()> nextRound) {
                picker::PickerWindow* game
                    = picker::showPicker(voiced, photos, round, std::move(recorder), std::move(nextRound));
                game->setKeyClock([&nowMs] { return nowMs; });
            });
        window->setKeyClock([&nowMs] { return nowMs; });
        window->show();
        return window;
    };
    const auto drawCount = [](const QWidget& window) {
        QCoreApplication::processEvents();
        return control<QLabel>(window, QStringLiteral("drawCount"))->text();
    };

    std::unique_ptr<roster::RosterWindow> roster = openRoster();
    control<QCheckBox>(*roster, QStringLiteral("Check2"))->setChecked(true);  // 音声を入れない
    control<QPushButton>(*roster, QStringLiteral("Command3"))->click();       // すべてにチェック
    QCOMPARE(drawCount(*roster), QStringLiteral("くじに入る人：5人（お休み 0人）"));
    control<QPushButton>(*roster, QStringLiteral("Command2"))->click();  // これでＯＫ
    picker::PickerWindow* game = openPickerWindow();
    QVERIFY(game);
    playTo(*game, reach, nowMs);
    if (QTest::currentTestFailed())
        return;
    QString winner;
    if (reach == Reach::Finish)
        winner = control<QLabel>(*game, QStringLiteral("Label1"))->text().chopped(3);  // " さん"
    if (ending == Ending::Pass) {
        nowMs += 1000;
        QTest::keyClick(game, Qt::Key_P);
        QVERIFY(control<QPushButton>(*game, QStringLiteral("passButton"))->isHidden());
        QCOMPARE(control<QLabel>(*game, QStringLiteral("Label1"))->text(), winner + QStringLiteral(" さん（パス）"));
    }
    if (ending == Ending::Quit || ending == Ending::CutOff) {
        if (ending == Ending::Quit)
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, control<QPushButton>(*game, QStringLiteral("Command2"))->click());
        else
            delete game;  // with the roster window, as a killed program leaves them
        if (ending == Ending::CutOff)
            roster.reset();
        roster = openRoster();  // the game started again, and who is here ticked again
        control<QPushButton>(*roster, QStringLiteral("Command3"))->click();
    } else {
        nowMs += 1000;
        QTest::keyClick(game, Qt::Key_PageDown);  // もういちど
        QVERIFY(roster->isVisible());
    }
    if (ending == Ending::TakeBack) {
        control<QPushButton>(*roster, QStringLiteral("classBook"))->click();
        auto* book = roster->findChild<classbook::ClassBookWindow*>();
        QVERIFY(book);
        QString asked;
        book->setReasonChooser([&asked](QWidget*, const QString& round) {
            asked = round;
            return QStringLiteral("mistaken_press");
        });
        auto* takeBack = control<QPushButton>(*book, QStringLiteral("takeBack"));
        QVERIFY(takeBack->isEnabled());
        takeBack->click();
        QVERIFY2(asked.endsWith(winner + QStringLiteral("（%1）").arg(winner.at(0).unicode() - u'A' + 1)),
                 qPrintable(asked));
        QVERIFY(!takeBack->isEnabled());  // once
        QVERIFY(
            control<QLabel>(*book, QStringLiteral("recordSummary"))->text().contains(QStringLiteral("とりけし 1回")));
        book->close();
    }
    QVERIFY2(fixture.messages.isEmpty(), qPrintable(fixture.messages.join(u'\n')));

    store::RosterStore store(fixture.path());
    QVERIFY(store.load());
    QCOMPARE(store.rounds().size(), 1);
    const picker::RoundRecord& round = store.rounds().first();
    QCOMPARE(round.end, kept);
    if (kept == RoundEnd::Stopped)
        QCOMPARE(round.step, step);
    QCOMPARE(round.takenBack.isEmpty(), ending != Ending::TakeBack);
    QCOMPARE(round.ticked, 5);
    QCOMPARE(round.resting, 0);
    if (!winner.isEmpty())
        QCOMPARE(round.winner().name, winner);
    QVERIFY(store.chainCheck().whole());
    // What fair turns make of it, as the next draw shows.
    QCOMPARE(turns::winsOf(store.rounds(), round.winner().person).times, turnTaken ? 1 : 0);
    QCOMPARE(drawCount(*roster),
             turnTaken ? QStringLiteral("くじに入る人：4人（お休み 1人）")
                       : QStringLiteral("くじに入る人：5人（お休み 0人）"));
}

QTEST_MAIN(RoundEndsTest)
#include "test_roundends.moc"
