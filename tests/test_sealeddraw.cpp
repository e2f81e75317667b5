// A sealed draw: the game window draws a secret from the system's random
// source when it opens, shows its seal, and takes every choice of the round
// from it; the record keeps the secret and the moments of the presses.
// Rounds played in the real window and kept by the real store replay, with
// the real reels and track, to the candidates and the winner recorded; a
// moment or the secret changed does not; `erabota --check-record` says so,
// and where.

#include "photos/photocache.h"
#include "photos/photodecoder.h"
#include "picker/pickerwindow.h"
#include "round/sealeddraw.h"
#include "pickerfakes.h"
#include "rosterfixture.h"
#include "store/rosterstore.h"
#include "store/storeroundrecorder.h"
#include "testsupport.h"

#include <QLabel>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>

using picker::PickerWindow;
using picker::RoundRecord;

namespace {

// Plays a round in a window of its own to the winner, each reel pressed
// after `spin` ticks of it and stopped after `coast` more; with `restart`,
// the first reel is started again once it has stopped.
void playRound(PickerWindow& window, int spin, bool restart)
{
    const auto runReel = [&window](int lane, int ticks) {
        for (int tick = 0; tick < ticks; ++tick)
            window.reelTick(lane);
    };
    for (int lane = 0; lane < 3; ++lane) {
        button(window, QStringLiteral("Command%1").arg(lane == 0 ? 1 : lane + 2))->click();
        runReel(lane, spin + 7 * lane);
    }
    for (int lane = 0; lane < 3; ++lane) {
        button(window, QStringLiteral("Command%1").arg(lane == 0 ? 1 : lane + 2))->click();
        // The other reels turn meanwhile, one tick each in turn.
        for (int tick = 0; tick < 200 && window.botan(lane); ++tick) {
            for (int other = 0; other < 3; ++other) {
                if (window.botan(other))
                    window.reelTick(other);
            }
        }
    }
    if (restart) {
        button(window, "Command1")->click();
        runReel(0, spin);
        button(window, "Command1")->click();
        for (int tick = 0; tick < 200 && window.botan(0); ++tick)
            window.reelTick(0);
    }
    button(window, "Command5")->click();
    button(window, "Command5")->click();
    while (window.timer(5).isActive())
        window.raceTick();
    while (window.timer(6).isActive())
        window.finishTick();
}

ProgramRun checkRecord(const QString& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ja"));
    return runProgram(QStringLiteral(ERABOTA_PATH), {QStringLiteral("--check-record")}, folder, environment);
}

}  // namespace

class SealedDrawTest : public QObject {
    Q_OBJECT
private slots:
    void playedRoundsReplay();
    void aChangedRecordDoesNot_data();
    void aChangedRecordDoesNot();

private:
    // Plays three rounds in the class of `fixture`, as three windows.
    void playThreeRounds(const RosterFixture& fixture);
    picker::PhotoDecoder m_decoder;
};

void SealedDrawTest::playThreeRounds(const RosterFixture& fixture)
{
    picker::PhotoCache photos(m_decoder);
    RecordingSound sound;
    for (const auto& [spin, restart] : {std::pair{3, false}, std::pair{40, true}, std::pair{0, false}}) {
        picker::RoundSetup setup = testRound(7);
        setup.classFolder = fixture.path();
        PickerWindow window(false, sound, photos, setup);
        window.setRoundRecorder(std::make_unique<store::StoreRoundRecorder>(fixture.path()));
        playRound(window, spin, restart);
        QVERIFY(!window.findChild<QLabel*>("Label1")->isHidden());
    }
}

void SealedDrawTest::playedRoundsReplay()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    picker::PhotoCache photos(m_decoder);
    RecordingSound sound;
    QString shownSeal;
    {
        picker::RoundSetup setup = testRound(7);
        setup.classFolder = fixture.path();
        PickerWindow window(false, sound, photos, setup);
        window.setRoundRecorder(std::make_unique<store::StoreRoundRecorder>(fixture.path()));
        shownSeal = window.findChild<QLabel*>("sealLabel")->text();
        playRound(window, 5, false);
    }
    playThreeRounds(fixture);
    store::RosterStore store(fixture.path());
    QVERIFY(store.load());
    QCOMPARE(store.rounds().size(), 4);
    QCOMPARE(shownSeal,
             QStringLiteral("ふうとう：")
                 + picker::SealedDraw::sealOf(QByteArray::fromHex(store.rounds().first().seal.toLatin1())));
    QSet<QString> secrets;
    for (const RoundRecord& round : store.rounds()) {
        QCOMPARE(round.seal.size(), 2 * picker::SealedDraw::kSecretBytes);
        secrets.insert(round.seal);
        const std::optional<picker::ReplayedRound> replayed
            = picker::replaySealedRound(QByteArray::fromHex(round.seal.toLatin1()), round.sealMoments);
        QVERIFY2(replayed, qPrintable(round.sealMoments));
        for (std::size_t lane = 0; lane < 3; ++lane)
            QCOMPARE(replayed->rows[lane], round.candidates[lane].row);
        QCOMPARE(replayed->winningLane, round.winningLane);
    }
    QCOMPARE(secrets.size(), 4);  // a secret of its own for each round
    const ProgramRun run = checkRecord(fixture.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("ふうとうのある4回を、もう一度やって確かめました")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("きろくはそのままです（4件がつながっています）")), qPrintable(run.out));
}

void SealedDrawTest::aChangedRecordDoesNot_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("said");
    // Each changes round 2 and chains the record anew, as one who knew how
    // would: only the replay can tell.
    QTest::newRow("a stop moment") << "seal_moments = replace(seal_moments, ' s0@', ' s0@1')"
                                   << "きろくの2番は、ふうとうの通りになりません";
    QTest::newRow("the secret") << "seal = iif(substr(seal, 1, 1) = '0', '1', '0') || substr(seal, 2)"
                                << "きろくの2番は、ふうとうの通りになりません";
    QTest::newRow("a candidate") << "yellow_row = yellow_row + 2"
                                 << "きろくの2番は、ふうとうの通りになりません";
    QTest::newRow("the winner") << "winning_lane = winning_lane % 3 + 1"
                                << "きろくの2番は、ふうとうの通りになりません";
}

void SealedDrawTest::aChangedRecordDoesNot()
{
    QFETCH(QString, change);
    QFETCH(QString, said);
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    playThreeRounds(fixture);
    runSql(fixture.storePath(), {QStringLiteral("UPDATE kiroku SET %1 WHERE id = 2").arg(change)});
    // Changed with sqlite3 alone, the chain says where.
    ProgramRun run = checkRecord(fixture.path());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("きろくの2番が、あとから変えられています")), qPrintable(run.err));
    // Hashed anew, the chain holds, and the seal does not.
    {
        store::RosterStore store(fixture.path());
        QVERIFY(store.load());
        QList<store::ChainEntry> entries;
        QString previous;
        for (qint64 id = 1; id <= 3; ++id) {
            const QStringList columns = store::chainedColumns();
            const QStringList values
                = runSql(fixture.storePath(),
                         {QStringLiteral("SELECT %1 FROM kiroku WHERE id = %2")
                              .arg(QStringList(columns)
                                       .replaceInStrings(QRegularExpression("^(.*)$"), "quote(\\1)")
                                       .join(u" || char(31) || "))
                              .arg(id)});
            QCOMPARE(values.size(), 1);
            store::RoundCells cells;
            const QStringList quoted = values.first().split(QChar(31));
            for (qsizetype i = 0; i < columns.size(); ++i) {
                QString value = quoted[i];
                cells.insert(columns[i],
                             value == u"NULL"              ? QVariant()
                                 : value.startsWith(u'\'') ? QVariant(value.mid(1).chopped(1).replace("''", "'"))
                                                           : QVariant(value.toLongLong()));
            }
            cells.insert(QStringLiteral("prev_hash"), previous.isEmpty() ? QVariant() : QVariant(previous));
            previous = store::entryHash(cells);
            runSql(fixture.storePath(),
                   {QStringLiteral("UPDATE kiroku SET prev_hash = %1, hash = '%2' WHERE id = %3")
                        .arg(id == 1 ? QStringLiteral("NULL") : u'\'' + cells.value("prev_hash").toString() + u'\'',
                             previous)
                        .arg(id)});
        }
    }
    run = checkRecord(fixture.path());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.out.contains(QStringLiteral("きろくはそのままです")), qPrintable(run.out + run.err));
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
}

QTEST_MAIN(SealedDrawTest)
#include "test_sealeddraw.moc"
