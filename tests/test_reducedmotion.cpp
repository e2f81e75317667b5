// "うごきを少なく" (reduced motion), for children unsettled by movement: a
// spinning reel's picture changes at most every 16 ticks (250 ms at 64 ticks
// a second) while the reel turns through the same people as without it, and
// the person it stops on shows on the tick it stops; the same seed gives the
// same three people and the same winner either way; and the character
// neither blinks nor moves its mouth, which stays open while it talks.

#include "pickerfakes.h"

#include "announcer/characterwindow.h"
#include "picker/picturebox.h"
#include "picker/pickerwindow.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using picker::PickerWindow;
using picker::PictureBox;

namespace {

constexpr int kHeldTicks = 16;

// Rows without photos: each person's name card, made at once, so that the
// picture changes exactly when the reel shows another person.
picker::RoundSetup cardRound(bool reducedMotion)
{
    picker::RoundSetup round = testRound(5);
    for (int i = 0; i < 5; ++i)
        round.Participants.pictures[i].clear();
    round.reducedMotion = reducedMotion;
    return round;
}

struct Outcome {
    std::array<int, 3> people;
    int winner;
    bool operator==(const Outcome&) const = default;
};

}  // namespace

class ReducedMotionTest : public QObject {
    Q_OBJECT
private slots:
    void reelPictureIsHeld();
    void sameDrawEitherWay_data();
    void sameDrawEitherWay();
    void characterHoldsStill_data();
    void characterHoldsStill();

private:
    Outcome play(bool reducedMotion, unsigned seed);

    picker::PhotoDecoder m_decoder;
    RecordingSound m_sound;
};

// Beside a window without the option, tick by tick.
void ReducedMotionTest::reelPictureIsHeld()
{
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow usual(false, m_sound, photoCache, cardRound(false));
    PickerWindow calm(false, m_sound, photoCache, cardRound(true));
    usual.setRandomSource(std::make_unique<StartAt>());
    calm.setRandomSource(std::make_unique<StartAt>());
    auto* usualPhoto = control<PictureBox>(usual, "Image1");
    auto* calmPhoto = control<PictureBox>(calm, "Image1");
    reelButton(usual, 0)->click();
    reelButton(calm, 0)->click();

    int usualChanges = 0;
    QList<int> calmChanges;  // ticks on which the picture changed
    QImage usualBefore;
    QImage calmBefore;
    for (int tick = 1; tick <= 4 * kHeldTicks; ++tick) {
        usual.reelTick(0);
        calm.reelTick(0);
        QCOMPARE(calm.kazu(0), usual.kazu(0));  // the reel turns alike
        usualChanges += usualPhoto->image() != usualBefore;
        usualBefore = usualPhoto->image();
        if (calmPhoto->image() != calmBefore) {
            calmChanges << tick;
            // Changed to the person the reel stands on now.
            QCOMPARE(calmPhoto->image(), usualPhoto->image());
        }
        calmBefore = calmPhoto->image();
    }
    QCOMPARE(usualChanges, 4 * kHeldTicks);
    QCOMPARE(calmChanges, (QList<int>{1, 1 + kHeldTicks, 1 + 2 * kHeldTicks, 1 + 3 * kHeldTicks}));

    // Stopped, the person it stops on at once.
    reelButton(usual, 0)->click();
    reelButton(calm, 0)->click();
    while (usual.botan(0)) {
        usual.reelTick(0);
        calm.reelTick(0);
    }
    QCOMPARE(calm.botan(0), 0);
    QCOMPARE(calm.kazu(0), usual.kazu(0));
    QCOMPARE(calmPhoto->image(), usualPhoto->image());
}

// A whole round with the reels stopped after the same ticks.
Outcome ReducedMotionTest::play(bool reducedMotion, unsigned seed)
{
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, cardRound(reducedMotion));
    window.setRandomSource(std::make_unique<SeededRandom>(seed));
    stopReels(window, {5, 21, 40});
    Outcome outcome{{window.kazu(0), window.kazu(1), window.kazu(2)}, -1};
    button(window, "Command5")->click();
    button(window, "Command5")->click();
    outcome.winner = runToTheWinner(window);
    return outcome;
}

void ReducedMotionTest::sameDrawEitherWay_data()
{
    QTest::addColumn<unsigned>("seed");
    for (const unsigned seed : {1u, 7u, 42u, 1234u})
        QTest::addRow("seed %u", seed) << seed;
}

void ReducedMotionTest::sameDrawEitherWay()
{
    QFETCH(unsigned, seed);
    const Outcome usual = play(false, seed);
    QVERIFY(usual.winner >= 0);
    QCOMPARE(play(true, seed), usual);
}

void ReducedMotionTest::characterHoldsStill_data()
{
    QTest::addColumn<bool>("reducedMotion");
    QTest::newRow("usual") << false;
    QTest::newRow("reduced motion") << true;
}

// The real character, as the voiced window sets it up (without a voice).
void ReducedMotionTest::characterHoldsStill()
{
    QFETCH(bool, reducedMotion);

    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(true, m_sound, photoCache, cardRound(reducedMotion), [] {
        announcer::AnnouncerOptions options;
        options.dictionaryDir = QStringLiteral("/nonexistent/mecab-dictionary");
        return announcer::setUpAnnouncer(options);
    });
    announcer::CharacterWindow* character = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<announcer::CharacterWindow*>(widget))
            character = found;
    }
    QVERIFY(character);
    character->appear();
    character->startTalking(QStringLiteral("１ばん、赤い車は、人0さんです。"));

    int blinks = 0;
    int mouthChanges = 0;
    bool mouthWasOpen = character->mouthOpen();
    for (int frame = 0; frame < 2 * announcer::CharacterWindow::kBlinkEveryFrames; ++frame) {
        character->advanceAnimation();
        blinks += character->eyesClosed();
        mouthChanges += character->mouthOpen() != mouthWasOpen;
        mouthWasOpen = character->mouthOpen();
    }
    QCOMPARE(blinks > 0, !reducedMotion);
    QCOMPARE(mouthChanges > 0, !reducedMotion);
    if (reducedMotion)
        QVERIFY(character->mouthOpen());  // still talking: open, not shut
    character->stopTalking();
    QVERIFY(!character->mouthOpen());
}

QTEST_MAIN(ReducedMotionTest)
#include "test_reducedmotion.moc"
