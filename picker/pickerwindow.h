#pragma once
// The game window, in its voiced (erabota1) and silent (erabota2) variants:
// three reels, then a race of three cars and the winner in the red frame.
// The round itself, its phase and what comes next, is a Round
// (round/round.h); this window owns the timers and the controls, hands the
// round each click, key and tick, and shows, sounds and says the events it
// returns. It is shown at the display size its round was given; F11
// shows it full screen, the design area as large as fits and centred on
// black, and Esc brings it back. A screen reader is told whom each reel and
// each car shows, who leads the race and who won, as accessible names and
// the window's description, as these change.

#include "announcer/announcer.h"
#include "photos/photocache.h"
#include "picker/pickercontrols.h"
#include "picker/roundkeeping.h"
#include "picker/roundnames.h"
#include "picker/zoomedwindow.h"
#include "round/gametimer.h"
#include "round/round.h"
#include "round/roundrecorder.h"
#include "round/roundsetup.h"
#include "sound/soundplayer.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QMouseEvent;
class QTimer;
class QPushButton;

namespace picker {

class PickerWindow : public ZoomedWindow {
    Q_OBJECT
public:
    // Photos come from `photos`, which outlives the window and keeps them
    // for the next round's window. The silent variant never calls
    // `characterFactory`; an empty factory in the voiced variant means the
    // real character.
    PickerWindow(bool voiced, sound::SoundPlayer& sound, PhotoCache& photos, RoundSetup round,
                 announcer::CharacterFactory characterFactory = {}, QWidget* parent = nullptr);
    ~PickerWindow() override;

    bool isVoiced() const { return m_voiced; }

    // The round's state under the design's names (docs/glossary.md); lanes
    // 0, 1, 2 are the red, yellow and green lanes.
    const Round& round() const { return m_game; }
    std::int16_t kazu(int lane) const { return m_game.reels().kazu(lane); }
    std::int16_t kime(int lane) const { return m_game.reels().kime(lane); }
    std::int16_t botan(int lane) const { return m_game.reels().botan(lane); }
    std::int16_t botan4() const { return m_game.racePrepared() ? 1 : 0; }
    std::int16_t kei() const { return m_game.track().kei(); }
    const Track& track() const { return m_game.track(); }

    // Timer1..Timer6 by their number.
    GameTimer& timer(int number);

    // The race draws from this source from now on (the game's own mixes in the clock).
    void setRandomSource(std::unique_ptr<RandomSource> random);

    // Each finished round goes to `recorder`; without one it is not kept.
    void setRoundRecorder(std::unique_ptr<RoundRecorder> recorder);

    // "おわり": stop and close the music, write the rounds still unwritten
    // (or set them aside for the next start; a box tells of a round lost),
    // then end the program.
    void quit();

    // Offers the next round at the finish: "もういちど" (and the remote's
    // next key) ends this window as "おわり" does, but calls `nextRound`
    // instead of ending the program. Without it there is no such button.
    void setNextRound(std::function<void()> nextRound);

    // The clock a key press is timed by, in milliseconds; steady unless set.
    void setKeyClock(std::function<qint64()> nowMs) { m_game.setKeyClock(std::move(nowMs)); }

public slots:
    // The timers' ticks, also callable directly.
    void reelTick(int lane);  // Timer1, Timer2, Timer4
    void pollTick();          // Timer3
    void raceTick();          // Timer5
    void finishTick();        // Timer6
    // Writes a round the store could not take at the finish; the note about
    // it goes once it is written.
    void retryRound();
    // Looks whether the character has finished the introductions or the
    // winner's name: then the greyed step is ready again, and a press made
    // meanwhile is carried out. Ticks of its own timer while it waits.
    void characterWaitTick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Takes the game's keys before a focused button sees them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    // Starts decoding every participant's photo at the reels' size.
    void preloadReelPhotos();

    void applyScale(const app::Scale& scale) override;
    QSize reelPhotoPixels() const;
    // The local file of one of the game's data paths in the class folder.
    QString dataFile(const char* path) const;

    // Shows, sounds and says what happened in the round, in order.
    void follow(const RoundEvents& events);
    // Clicks the button a key pressed, as the mouse would.
    void pressButton(RoundEvent::Button button, int lane);
    // Keyboard and presenter remote: F11 toggles full screen and Esc leaves
    // it; the round takes the others (Round::key), once per press (a held
    // key does not repeat).
    void handleKey(const QKeyEvent& event);
    // A mouse press on the reel button of `lane` counts as a keypress does
    // (Round::takeReelPress), and never the second press of a double-click.
    // False for one to drop.
    bool takeReelPress(int lane, const QMouseEvent& event);
    bool characterTalking() const;
    // The round's next step waits while the character talks (characterWaitTick()).
    void waitForTheCharacter();
    // The participant on `lane`'s reel (its car's driver from "じゅんび" on).
    int driver(int lane) const { return m_game.reels().kazu(lane); }
    void prepareRace();
    void startRace();
    void finish(int lane);
    void playAgain();
    // Stops the music and writes the rounds still unwritten, or sets them
    // aside; a box tells of a round lost.
    void endRound();
    void pass();
    GameTimer& reelTimer(int lane);
    // The accessible name that tells a screen reader whom the lane's reel
    // (its car, from "じゅんび" on) shows.
    void nameReel(int lane);
    QSize photoPixels(int lane) const;
    // Shows the lane's participant's photo if it is decoded, else a loading
    // card, and an older picture of a file changed on disk, until photoReady()
    // brings the new one; never waits for a decode.
    void showPhoto(int lane);
    void photoReady(const QString& path, QSize size);
    // Says `texts` through the character from the announcement point `dxTwips`
    // right of the window, its balloon off the widgets in `keepClear` (what the
    // class must see, and the buttons the teacher may need to press).
    void announce(double dxTwips, const QList<Announcement>& announcements, const QList<const QWidget*>& keepClear);

    bool m_voiced;
    sound::SoundPlayer& m_sound;
    announcer::CharacterFactory m_characterFactory;
    std::unique_ptr<announcer::Character> m_announcer;

    RoundSetup m_round;
    RoundNames m_names;
    // The round being played: its phase, reels, track, draw and winner.
    Round m_game;
    PhotoCache& m_photoCache;

    std::array<GameTimer*, 6> m_timers{};
    PickerControls m_ui;
    RoundKeeping* m_keeping = nullptr;
    QTimer* m_characterWaitTimer = nullptr;

    std::array<int, 3> m_shownParticipant{-1, -1, -1};  // photo on each reel, -1 none

    bool m_loaded = false;
    std::function<void()> m_nextRound;
    bool m_goingOn = false;  // closing for the next round, not ending
};

// Creates, loads and shows the picker window for `round` modeless (voiced or
// silent), handing its finished round to `recorder` when one is given, and
// offering `nextRound` at the finish when one is given.
PickerWindow* showPicker(bool voiced, PhotoCache& photos, RoundSetup round, std::unique_ptr<RoundRecorder> recorder,
                         std::function<void()> nextRound = {});

}  // namespace picker
