// A whole round as a teacher plays it, with every real part: the store file,
// the mixer (SDL's dummy driver), the speech engine and the widgets. Five
// people are entered, "これでＯＫ" opens the voiced window, three reels are
// started and stopped, "じゅんび" and "スタート" run the race, and the
// finish names one of the three candidates; the roster is on disk afterwards.
// Ticks are driven directly; only the character's introductions are waited
// for, as "スタート" waits for them.

#include "app/frame.h"
#include "data/datafiles.h"
#include "photos/photodecoder.h"
#include "picker/pickerwindow.h"
#include "roster/rosterwindow.h"
#include "store/rosterstore.h"
#include "pickerfakes.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QStringList kNames = {QStringLiteral("田中　花子"), QStringLiteral("山田　太郎"), QStringLiteral("佐藤　さくら"),
                            QStringLiteral("鈴木　けんた"), QStringLiteral("ＡＢＣ")};

// The game window opened as the program opens it.
roster::PickerOpener programsOpener(picker::PhotoCache& photos)
{
    return [&photos](bool voiced, const picker::RoundSetup& round, std::unique_ptr<picker::RoundRecorder> recorder,
                     std::function<void()> nextRound) {
        picker::showPicker(voiced, photos, round, std::move(recorder), std::move(nextRound));
    };
}

// Waits until every photo asked of `photos` so far is decoded.
bool allDecoded(picker::PhotoCache& photos)
{
    QSignalSpy preloaded(&photos, &picker::PhotoCache::preloaded);
    photos.preload({}, QSize(1, 1));  // nothing more: told once the rest is done
    return preloaded.wait();
}

// Plays the open round with PageDown to its finish and "もういちど"; the
// winner's name, empty when the round came to no finish.
QString playToTheNextRound(picker::PickerWindow& game, const std::function<qint64()>& clock)
{
    game.setKeyClock(clock);
    auto* label = control<QLabel>(game, QStringLiteral("Label1"));
    for (int press = 0; press < 20 && label->isHidden(); ++press) {
        QTest::keyClick(&game, Qt::Key_PageDown);
        // A spinning reel turns on; a stopping one coasts to rest, within
        // a few laps.
        for (int lane = 0; lane < 3; ++lane) {
            for (int tick = 0; tick < 10 * kNames.size() && game.botan(lane); ++tick)
                game.reelTick(lane);
        }
        if (game.timer(5).isActive()) {
            while (game.timer(5).isActive())
                game.raceTick();
            while (game.timer(6).isActive())
                game.finishTick();
        }
    }
    if (label->isHidden())
        return {};
    const QString winner = label->text().chopped(3);  // " さん"
    QTest::keyClick(&game, Qt::Key_PageDown);
    return winner;
}

}  // namespace

class WholeGameTest : public QObject {
    Q_OBJECT
private slots:
    void aRoundFromRosterToWinner();
    void aLessonFromTheRemote();
    void theNextRoundDecodesNoPhotoAgain_data();
    void theNextRoundDecodesNoPhotoAgain();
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

    QStringList messages;
    app::setErrorHandler([&](const QString& text, const QString&) { messages << text; });
    throwOnEnd();

    // The roster: five people typed in, all ticked, then "これでＯＫ".
    // Wired as the program wires it.
    picker::PhotoDecoder decoder;
    picker::PhotoCache photoCache(decoder);
    const auto roster
        = std::make_unique<roster::RosterWindow>(folder.path(), app::DisplaySize{}, programsOpener(photoCache));
    roster->show();
    for (int row = 0; row < kNames.size(); ++row) {
        control<QLineEdit>(*roster, QStringLiteral("Text1_%1").arg(row))->setText(kNames[row]);
        control<QLineEdit>(*roster, QStringLiteral("Text2_%1").arg(row))->setText(photos[row]);
    }
    control<QPushButton>(*roster, QStringLiteral("Command3"))->click();
    control<QPushButton>(*roster, QStringLiteral("Command2"))->click();
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    const picker::ParticipantList participants = roster->round().Participants;
    QCOMPARE(participants.count, std::int16_t(5));

    picker::PickerWindow* game = openPickerWindow();
    QVERIFY(game);
    QVERIFY(game->isVoiced());

    // Three reels started, spun a while, and stopped by hand.
    const QStringList reelButtons
        = {QStringLiteral("Command1"), QStringLiteral("Command3"), QStringLiteral("Command4")};
    for (const QString& button : reelButtons)
        control<QPushButton>(*game, button)->click();
    for (int tick = 0; tick < 7; ++tick) {
        for (int lane = 0; lane < 3; ++lane)
            game->reelTick(lane);
    }
    for (int lane = 0; lane < 3; ++lane) {
        control<QPushButton>(*game, reelButtons[lane])->click();
        // A stopping reel coasts to rest within a few laps, and again off a
        // person another reel holds.
        for (int tick = 0; tick < 10 * participants.count && game->botan(lane) != 0; ++tick)
            game->reelTick(lane);
        QCOMPARE(game->botan(lane), std::int16_t(0));
    }
    const QSet<int> candidates = {game->kazu(0), game->kazu(1), game->kazu(2)};
    QCOMPARE(candidates.size(), 3);

    // The race, tick by tick, then the run-out to the finish.
    auto* prepareAndStart = control<QPushButton>(*game, QStringLiteral("Command5"));
    prepareAndStart->click();
    QCOMPARE(prepareAndStart->text(), QStringLiteral("スタート"));
    // Greyed while the character introduces the drivers.
    QVERIFY(!prepareAndStart->isEnabled());
    QVERIFY(waitForTheIntroductions(*game));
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
        candidateNames << participants.names[game->kazu(lane)] + QStringLiteral(" さん");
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
}

// Round after round with nothing but PageDown: into the game, through it,
// "もういちど" back to the roster with its ticks, and into the next round,
// where fair turns let the first winner rest. Every round is kept.
void WholeGameTest::aLessonFromTheRemote()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    QVERIFY(dir.mkpath(QStringLiteral("hito")));
    QVERIFY(data::writeEmptyStore(dir.filePath(QStringLiteral("erabota2006.mdb"))));
    QStringList messages;
    app::setErrorHandler([&](const QString& text, const QString&) { messages << text; });
    throwOnEnd();

    qint64 now = 0;
    const auto clock = [&now] { return now += 1000; };  // a second between presses
    picker::PhotoDecoder decoder;
    picker::PhotoCache photoCache(decoder);
    // Closed at each hand-over and kept, as the program keeps it.
    const auto roster
        = std::make_unique<roster::RosterWindow>(folder.path(), app::DisplaySize{}, programsOpener(photoCache));
    roster->setHandOverPause(0);
    roster->setKeyClock(clock);
    roster->show();
    for (int row = 0; row < kNames.size(); ++row) {
        const QString photo = dir.filePath(QStringLiteral("person%1.png").arg(row));
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(row * 60, 160, 230));
        QVERIFY(image.save(photo));
        control<QLineEdit>(*roster, QStringLiteral("Text1_%1").arg(row))->setText(kNames[row]);
        control<QLineEdit>(*roster, QStringLiteral("Text2_%1").arg(row))->setText(photo);
    }
    control<QPushButton>(*roster, QStringLiteral("Command3"))->click();  // すべてにチェック
    control<QCheckBox>(*roster, QStringLiteral("fairTurns"))->setChecked(true);
    control<QCheckBox>(*roster, QStringLiteral("Check2"))->setChecked(true);  // 音声を入れない
    // The focus in a name box: PageDown is "これでＯＫ" all the same.
    control<QLineEdit>(*roster, QStringLiteral("Text1_0"))->setFocus();

    const auto ticks = [&roster] {
        QList<bool> ticked;
        for (int row = 0; row < kNames.size(); ++row)
            ticked << control<QCheckBox>(*roster, QStringLiteral("Check1_%1").arg(row))->isChecked();
        return ticked;
    };
    QStringList winners;
    for (int round = 0; round < 2; ++round) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : roster.get(), Qt::Key_PageDown);
        const QList<bool> ticksOfTheRound = ticks();
        // Gone once closed: it holds the decoder, which ends with this function.
        const QPointer<picker::PickerWindow> game = openPickerWindow();
        QVERIFY2(game, qPrintable(messages.join('\n')));
        QVERIFY(!roster->isVisible());
        // "もういちど" at the finish: the roster again, every tick as it was.
        winners << playToTheNextRound(*game, clock);
        QVERIFY(!winners.last().isEmpty());
        QVERIFY(roster->isVisible());
        QTRY_VERIFY(!game);
        QCOMPARE(ticks(), ticksOfTheRound);
        QVERIFY(control<QCheckBox>(*roster, QStringLiteral("Check2"))->isChecked());
    }
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    // The first winner rested in the second round: still ticked, in the room,
    // but not on its reels, and not its winner.
    QVERIFY(winners[0] != winners[1]);
    QVERIFY(control<QCheckBox>(*roster, QStringLiteral("Check1_%1").arg(kNames.indexOf(winners[0])))->isChecked());
    const picker::ParticipantList& second = roster->round().Participants;
    QVERIFY(!QStringList(second.names.begin(), second.names.begin() + second.count).contains(winners[0]));
    store::RosterStore store(folder.path());
    QVERIFY(store.load());
    QCOMPARE(store.rounds().size(), 2);
    QCOMPARE(store.rounds()[0].winner().name, winners[0]);
    QCOMPARE(store.rounds()[1].winner().name, winners[1]);
    store.close();

    QVERIFY_THROWS_EXCEPTION(ProgramEnded, control<QPushButton>(*roster, QStringLiteral("Command6"))->click());
    app::setErrorHandler({});
    app::setEndHandler({});
}

// "もういちど" with the same people, or the game started again with the
// class: the photos decoded in the first round, at the reels' size and in
// the winner's frame, are not decoded again (after a restart, they are
// taken from the cache folder).
void WholeGameTest::theNextRoundDecodesNoPhotoAgain_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("もういちど") << false;
    QTest::newRow("the game started again") << true;
}
void WholeGameTest::theNextRoundDecodesNoPhotoAgain()
{
    QFETCH(bool, restart);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QTemporaryDir cacheFolder;
    QVERIFY(cacheFolder.isValid());
    const QDir dir(folder.path());
    QVERIFY(dir.mkpath(QStringLiteral("hito")));
    QVERIFY(data::writeEmptyStore(dir.filePath(QStringLiteral("erabota2006.mdb"))));
    QStringList messages;
    app::setErrorHandler([&](const QString& text, const QString&) { messages << text; });
    throwOnEnd();

    qint64 now = 0;
    const auto clock = [&now] { return now += 1000; };
    picker::PhotoDecoder decoder;
    std::unique_ptr<picker::PhotoCache> photoCache;
    std::unique_ptr<roster::RosterWindow> roster;
    // As the program starts: one cache for the run, kept in the cache folder.
    const auto start = [&] {
        roster.reset();
        photoCache = std::make_unique<picker::PhotoCache>(decoder);
        photoCache->keepOnDisk(cacheFolder.path());
        roster = std::make_unique<roster::RosterWindow>(folder.path(), app::DisplaySize{}, programsOpener(*photoCache));
        roster->setHandOverPause(0);
        roster->setKeyClock(clock);
        roster->show();
    };
    start();
    for (int row = 0; row < kNames.size(); ++row) {
        const QString photo = dir.filePath(QStringLiteral("person%1.jpg").arg(row));
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(row * 60, 160, 230));
        QVERIFY(image.save(photo));
        control<QLineEdit>(*roster, QStringLiteral("Text1_%1").arg(row))->setText(kNames[row]);
        control<QLineEdit>(*roster, QStringLiteral("Text2_%1").arg(row))->setText(photo);
    }

    int decodesOfTheFirstRound = 0;
    for (int round = 0; round < 2; ++round) {
        if (round == 1 && restart) {
            start();
            QCOMPARE(control<QLineEdit>(*roster, QStringLiteral("Text2_0"))->text(),
                     dir.filePath(QStringLiteral("person0.jpg")));
        }
        control<QPushButton>(*roster, QStringLiteral("Command3"))->click();       // すべてにチェック
        control<QCheckBox>(*roster, QStringLiteral("Check2"))->setChecked(true);  // 音声を入れない
        control<QPushButton>(*roster, QStringLiteral("Command2"))->click();       // これでＯＫ
        const QPointer<picker::PickerWindow> game = openPickerWindow();
        QVERIFY2(game, qPrintable(messages.join('\n')));
        QVERIFY(allDecoded(*photoCache));
        if (round == 1)
            QCOMPARE(decoder.decodesStarted(), decodesOfTheFirstRound);
        QVERIFY(!playToTheNextRound(*game, clock).isEmpty());
        QVERIFY(allDecoded(*photoCache));
        if (round == 0) {
            // Each photo at the reels' size and the three drivers' in the frame.
            decodesOfTheFirstRound = decoder.decodesStarted();
            QCOMPARE(decodesOfTheFirstRound, kNames.size() + 3);
        }
        QTRY_VERIFY(!game);
    }
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, control<QPushButton>(*roster, QStringLiteral("Command6"))->click());
    app::setErrorHandler({});
    app::setEndHandler({});
}

QTEST_MAIN(WholeGameTest)
#include "test_wholegame.moc"
