#pragma once
// The game window, in its voiced (erabota1) and silent (erabota2) variants:
// three reels, then a race of three cars and the winner in the red frame.
// The rules live in Reels and Track; this window owns the timers and the
// controls, decides what sounds, and shows what the rules say after each
// click or tick. It is shown at the display size its round was given; F11
// shows it full screen, the design area as large as fits and centred on
// black, and Esc brings it back. A screen reader is told whom each reel and
// each car shows, who leads the race and who won, as accessible names and
// the window's description, as these change.

#include "announcer/announcer.h"
#include "app/twips.h"
#include "round/gametimer.h"
#include "photos/photocache.h"
#include "round/reelpace.h"
#include "round/reels.h"
#include "round/roundrecorder.h"
#include "round/roundsetup.h"
#include "round/sealeddraw.h"
#include "round/track.h"
#include "sound/soundplayer.h"

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMouseEvent;
class QTimer;
class QPushButton;

namespace picker {

class PictureBox;
class ShapeBox;

class PickerWindow : public QWidget {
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

    // Window-level state; lanes 0, 1, 2 are the red, yellow and green lanes.
    std::int16_t kazu(int lane) const { return m_reels.kazu(lane); }
    std::int16_t kime(int lane) const { return m_reels.kime(lane); }
    std::int16_t botan(int lane) const { return m_reels.botan(lane); }
    std::int16_t botan4() const { return m_botan4; }
    std::int16_t kei() const { return m_track.kei(); }
    const Track& track() const { return m_track; }

    // Timer1..Timer6 by their number.
    GameTimer& timer(int number);

    // Where the design area stands and at what zoom.
    const app::Scale& scale() const { return m_scale; }

    // The race draws from this source from now on (the game's own mixes in the clock).
    void setRandomSource(std::unique_ptr<RandomSource> random);

    // How long full screen waits for a window manager before the window takes
    // the screen itself: 500 ms unless set.
    void setFullScreenWait(std::chrono::milliseconds wait) { m_fullScreenWait = wait; }

    // Each finished round goes to `recorder`; without one it is not kept.
    void setRoundRecorder(std::unique_ptr<RoundRecorder> recorder);

    // "おわり": stop and close the music, write the rounds still unwritten
    // (or set them aside for the next start; a box tells of a round lost),
    // then end the program.
    void quit();

    // Offers the next round at the finish: "もういちど" (and the remote's
    // next key) ends this window as "おわり" does, but calls `nextRound`
    // instead of ending the program. Without it there is no such button.
    void setNextRound(std::function<void()> nextRound) { m_nextRound = std::move(nextRound); }

    // The clock a key press is timed by, in milliseconds; steady unless set.
    void setKeyClock(std::function<qint64()> nowMs) { m_keyClock = std::move(nowMs); }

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
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Takes the game's keys before a focused button sees them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void load();
    // At a size larger than the design's: the zoom and the place that fit
    // the screen with the window's frame, once the platform tells it.
    void fitWithFrame();
    // fitWithFrame() once the window manager's frame is known, and again if
    // it gives another.
    void fitToANewFrame();
    // Starts decoding every participant's photo at the reels' size.
    void preloadReelPhotos();
    void centreOnScreen();

    // The zoom of the chosen display size on the window's screen, out of full screen.
    double chosenZoom() const;
    // The design area as large as fits the window, centred in it.
    app::Scale fullScreenScale() const;
    // Places and draws everything at `scale`, when it is not there already
    // or `again` (the screen changed).
    void applyScale(const app::Scale& scale, bool again = false);
    // Out of full screen: the window's client area is the design area at `zoom`.
    void showAtZoom(double zoom);
    void setFullScreen(bool on);
    // The device pixels of a box of `logical` pixels on the window's screen.
    QSize devicePixels(QSize logical) const;
    QSize reelPhotoPixels() const;
    // The local file of one of the game's data paths in the class folder.
    QString dataFile(const char* path) const;
    void loadBackground();

    void reelClick(int lane);
    void commandFiveClick();
    // Keyboard and presenter remote: PageDown, Right, Space and Enter take
    // the round's next step, once per press (a held key does not repeat) and
    // not within kKeyStepIntervalMs of the step before (the finish counts as
    // one); "スタート" waits until the character has introduced the drivers
    // and "もういちど" until it has named the winner: a press made meanwhile
    // is kept and carried out then, once; 1, 2 and 3 press the reel
    // buttons; F11 toggles full screen and Esc leaves it; every other key
    // does nothing, so a stray press cannot end or reset a round.
    void handleKey(const QKeyEvent& event);
    // A mouse press on the reel button of `lane` counts as a keypress does:
    // not within kKeyStepIntervalMs of the one before on that button, and
    // never the second press of a double-click. False for one to drop.
    bool takeReelPress(int lane, const QMouseEvent& event);
    // What the next button press of a round is: a reel's stop, the next
    // reel's start, "じゅんび", "スタート", then "もういちど"; null when
    // none is due.
    QPushButton* nextStepButton() const;
    // Greys `button` until the character falls silent (characterWaitTick()).
    void waitForTheCharacter(QPushButton* button);
    void prepareRace();
    void startRace();
    void finish(int lane);
    void playAgain();
    // Stops the music and writes the rounds still unwritten, or sets them
    // aside; a box tells of a round lost.
    void endRound();
    // The round as it stands, ended by `end`.
    RoundRecord roundNow(RoundEnd end) const;
    void recordRound(RoundEnd end);
    RandomSource& reelRandom(int lane) { return m_seal ? m_seal->reel(lane) : *m_random; }
    RandomSource& raceRandom() { return m_seal ? m_seal->race() : *m_random; }
    void pass();
    // What the character says for the participant on `lane`: the roster's
    // reading of the name when it has one, else the name for the engine to read.
    announcer::SpokenText spokenName(int lane) const;
    // The participant's name as the window shows it: with the roster row
    // when another participant has the same name.
    QString shownName(int participant) const;

    GameTimer& reelTimer(int lane);
    void showReelButton(int lane);
    // The accessible names that tell a screen reader what the lane's reel
    // button does and whom its reel (its car, from "じゅんび" on) shows.
    void nameReelButton(int lane);
    void nameReel(int lane);
    QSize photoPixels(int lane) const;
    // Shows the lane's participant's photo if it is decoded, else a loading
    // card, and an older picture of a file changed on disk, until photoReady()
    // brings the new one; never waits for a decode.
    void showPhoto(int lane);
    void photoReady(const QString& path, QSize size);
    void placeLane(int lane);
    // Shows the number of `lane` in `badge`, drawn at its device pixels.
    void paintBadge(PictureBox* badge, int lane);
    // Says `texts` through the character from the announcement point `dxTwips`
    // right of the window, its balloon off the widgets in `keepClear` (what the
    // class must see, and the buttons the teacher may need to press).
    struct Announcement {
        QString shown;
        announcer::SpokenText spoken;
    };
    void announce(double dxTwips, const QList<Announcement>& announcements,
                  const QList<const QWidget*>& keepClear);

    bool m_voiced;
    sound::SoundPlayer& m_sound;
    announcer::CharacterFactory m_characterFactory;
    std::unique_ptr<announcer::Character> m_announcer;

    RoundSetup m_round;
    std::array<QString, kMaxParticipants> m_namesakeMarks;  // "（12番）" of a namesake, else empty
    Reels m_reels;
    ReelPace m_reelPace;
    Track m_track;
    std::unique_ptr<RandomSource> m_random;
    // The round's sealed draw; none once a test gives a random source of its own.
    std::unique_ptr<SealedDraw> m_seal;
    QLabel* m_sealLabel = nullptr;  // "ふうとう：4F2A-91C7"
    std::unique_ptr<RoundRecorder> m_recorder;
    PhotoCache& m_photoCache;
    std::int16_t m_botan4 = 0;

    std::array<GameTimer*, 6> m_timers{};

    std::array<ShapeBox*, 3> m_backdrops{};        // Shape1, Shape3, Shape4
    ShapeBox* m_winnerFrame = nullptr;              // Shape2
    std::array<PictureBox*, 3> m_photos{};          // Image1..Image3
    std::array<PictureBox*, 3> m_cars{};            // Image4..Image6
    std::array<PictureBox*, 3> m_helmets{};         // Image7..Image9
    QLabel* m_winnerLabel = nullptr;                // Label1
    // The lanes' numbers beside their colours.
    std::array<PictureBox*, 3> m_reelBadges{};
    std::array<PictureBox*, 3> m_reelButtonBadges{};
    std::array<PictureBox*, 3> m_helmetBadges{};
    PictureBox* m_winnerBadge = nullptr;
    std::array<QPushButton*, 3> m_reelButtons{};    // Command1, Command3, Command4
    QPushButton* m_raceButton = nullptr;            // Command5
    QPushButton* m_quitButton = nullptr;            // Command2
    QPushButton* m_againButton = nullptr;           // "もういちど", at the finish
    QPushButton* m_passButton = nullptr;            // "パス", at the finish
    bool m_roundRecorded = false;
    QLabel* m_roundNote = nullptr;                  // shown while the round is not saved
    QTimer* m_roundRetryTimer = nullptr;
    QTimer* m_characterWaitTimer = nullptr;
    QPushButton* m_waitingButton = nullptr;  // greyed while the character talks
    bool m_pressKept = false;               // a step pressed while it talked

    // Places in twips; the left edges come from m_track.
    std::array<QRectF, 3> m_photoTwips;
    std::array<QRectF, 3> m_carTwips;
    std::array<QRectF, 3> m_helmetTwips;
    std::array<int, 3> m_shownParticipant{-1, -1, -1};  // photo on each reel, -1 none

    QColor m_buttonFace;
    // The race track at the design area's device pixels, in the screen's
    // format: each race tick copies its dirty part 1:1, where drawing a
    // QImage would convert it on Qt's thread pool on every tick.
    QPixmap m_background;
    bool m_backgroundShown = false;
    int m_winner = -1;    // the lane in the winner frame
    int m_leader = -1;    // the lane the window's description names as leading the race
    app::Scale m_scale;   // the design area in the window
    bool m_loaded = false;
    std::function<void()> m_nextRound;
    bool m_goingOn = false;  // closing for the next round, not ending
    std::function<qint64()> m_keyClock = steadyClockMs;
    std::optional<qint64> m_lastKeyStepMs;
    std::array<std::optional<qint64>, 3> m_lastReelPressMs;  // the last mouse press taken on each reel button
    double m_normalZoom = 1.0;  // out of full screen
    bool m_refittedOnShow = false;
    QMargins m_fittedFrame;  // the window manager's frame the window was last fitted to
    // Looks for the frame after the window is first shown, until it is known.
    QTimer* m_frameWatch = nullptr;
    int m_frameWatchTicks = 0;
    static constexpr int kFrameWatchMs = 100;
    static constexpr int kFrameWatchTicks = 50;       // 5 s
    static constexpr int kFrameWatchNudgeTicks = 5;   // 0.5 s
    bool m_fullScreen = false;
    bool m_takingScreen = false;  // the window sizes itself to the screen
    std::chrono::milliseconds m_fullScreenWait{500};
};

// Creates, loads and shows the picker window for `round` modeless (voiced or
// silent), handing its finished round to `recorder` when one is given, and
// offering `nextRound` at the finish when one is given.
PickerWindow* showPicker(bool voiced, PhotoCache& photos, RoundSetup round,
                         std::unique_ptr<RoundRecorder> recorder, std::function<void()> nextRound = {});

}  // namespace picker
