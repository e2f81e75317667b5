// A whole round as a teacher plays it, with every real part: the store file,
// the mixer (SDL's dummy driver), the speech engine and the widgets. Five
// people are entered, "これでＯＫ" opens the voiced window, three reels are
// started and stopped, "じゅんび" and "スタート" run the race, and the
// finish names one of the three candidates; the roster is on disk afterwards.
// Ticks are driven directly; nothing waits on a timer.

#include "app/frame.h"
#include "app/module1.h"
#include "data/datafiles.h"
#include "picker/pickerwindow.h"
#include "roster/rosterwindow.h"
#include "store/rosterstore.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {


const QStringList kNames = {QStringLiteral("田中　花子"), QStringLiteral("山田　太郎"),
                            QStringLiteral("佐藤　さくら"), QStringLiteral("鈴木　けんた"),
                            QStringLiteral("ＡＢＣ")};

picker::PickerWindow* openPickerWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* picker = qobject_cast<picker::PickerWindow*>(widget); picker && picker->isVisible())
            return picker;
    }
    return nullptr;
}

}  // namespace

class WholeGameTest : public QObject {
    Q_OBJECT
private slots:
    void aRoundFromRosterToWinner();
};

void WholeGameTest::aRoundFromRosterToWinner()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    QVERIFY(dir.mkpath(QStringLiteral("hito")));
    QVERIFY(data::writeEmptyStore(dir.filePath(QStringLiteral("erabota2006.mdb"))));
    QVERIFY(data::writeReelMusic(dir.filePath(QStringLiteral("hito/oto1.mid"))));
    QVERIFY(data::writeRaceMusic(dir.filePath(QStringLiteral("hito/oto2.mid"))));
    QVERIFY(data::writeGoalSound(dir.filePath(QStringLiteral("hito/goal.WAV"))));
    QVERIFY(data::writeRaceBackground(dir.filePath(QStringLiteral("hito/haikei.jpg"))));
    QStringList photos;
    for (int i = 0; i < kNames.size(); ++i) {
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 60, 160, 230));
        photos << dir.filePath(QStringLiteral("person%1.jpg").arg(i));
        QVERIFY(photo.save(photos.last()));
    }

    const QString previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    Module1::reset();
    QStringList messages;
    app::setErrorHandler([&](const QString& text, const QString&) { messages << text; });
    throwOnEnd();

    // The roster: five people typed in, all ticked, then "これでＯＫ".
    auto* roster = new roster::RosterWindow;
    roster->setAttribute(Qt::WA_DeleteOnClose);
    roster->show();
    for (int row = 0; row < kNames.size(); ++row) {
        control<QLineEdit>(*roster, QStringLiteral("Text1_%1").arg(row))->setText(kNames[row]);
        control<QLineEdit>(*roster, QStringLiteral("Text2_%1").arg(row))->setText(photos[row]);
    }
    control<QPushButton>(*roster, QStringLiteral("Command3"))->click();
    control<QPushButton>(*roster, QStringLiteral("Command2"))->click();
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    QCOMPARE(Module1::Participants.count, std::int16_t(5));

    picker::PickerWindow* game = openPickerWindow();
    QVERIFY(game);
    QVERIFY(game->isVoiced());

    // Three reels started, spun a while, and stopped by hand.
    const QStringList reelButtons = {QStringLiteral("Command1"), QStringLiteral("Command3"),
                                     QStringLiteral("Command4")};
    for (const QString& button : reelButtons)
        control<QPushButton>(*game, button)->click();
    for (int tick = 0; tick < 7; ++tick) {
        for (int lane = 0; lane < 3; ++lane)
            game->reelTick(lane);
    }
    for (int lane = 0; lane < 3; ++lane) {
        control<QPushButton>(*game, reelButtons[lane])->click();
        for (int tick = 0; tick < 10 && game->botan(lane) != 0; ++tick)
            game->reelTick(lane);
        QCOMPARE(game->botan(lane), std::int16_t(0));
    }
    const QSet<int> candidates = {game->kazu(0), game->kazu(1), game->kazu(2)};
    QCOMPARE(candidates.size(), 3);

    // The race, tick by tick, then the run-out to the finish.
    auto* prepareAndStart = control<QPushButton>(*game, QStringLiteral("Command5"));
    prepareAndStart->click();
    QCOMPARE(prepareAndStart->text(), QStringLiteral("スタート"));
    prepareAndStart->click();
    QVERIFY(game->timer(5).isActive());
    int raceTicks = 0;
    while (game->timer(5).isActive() && raceTicks < 100000) {
        game->raceTick();
        ++raceTicks;
    }
    QVERIFY(!game->timer(5).isActive());
    int finishTicks = 0;
    while (game->timer(6).isActive() && finishTicks < 100) {
        game->finishTick();
        ++finishTicks;
    }
    // 20 twips a tick from the finish line to the edge; the green car's line
    // is 120 twips nearer it.
    const int fewestTicks = game->track().lane(2).car < 20 ? 41 : 47;
    QVERIFY2(finishTicks >= fewestTicks && finishTicks <= fewestTicks + 2, qPrintable(QString::number(finishTicks)));

    auto* label = control<QLabel>(*game, QStringLiteral("Label1"));
    QVERIFY(label->isVisible());
    QStringList candidateNames;
    for (int lane = 0; lane < 3; ++lane)
        candidateNames << Module1::Participants.names[game->kazu(lane)] + QStringLiteral(" さん");
    QVERIFY2(candidateNames.contains(label->text()), qPrintable(label->text()));

    // "おわり" stops the music and ends the game.
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, control<QPushButton>(*game, QStringLiteral("Command2"))->click());
    QVERIFY(messages.isEmpty());

    // The roster the next run will load.
    store::RosterStore store(folder.path());
    const std::optional<store::RosterRows> rows = store.load();
    QVERIFY2(rows, qPrintable(store.errorMessage()));
    for (int row = 0; row < store::kRosterRows; ++row) {
        QCOMPARE(rows->names[row], row < kNames.size() ? kNames[row] : QString());
        QCOMPARE(rows->pictures[row], row < kNames.size() ? photos[row] : QString());
    }
    store.close();

    delete game;
    app::setErrorHandler({});
    app::setEndHandler({});
    QDir::setCurrent(previousDir);
}

QTEST_MAIN(WholeGameTest)
#include "test_wholegame.moc"
