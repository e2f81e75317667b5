#include "pickerwindow.h"

#include "app/accessibility.h"
#include "app/datapath.h"
#include "app/freedmemory.h"
#include "app/gamefiles.h"
#include "app/programend.h"
#include "app/scaledlayout.h"
#include "assets/artwork.h"
#include "picker/picturebox.h"
#include "picker/shapebox.h"
#include "round/layout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace picker {

namespace {

constexpr std::chrono::milliseconds kMusicPollPeriod{200};
// How often a greyed step looks whether the character has finished: soon
// enough that the class sees no gap.
constexpr int kCharacterWaitMs = 100;

// Timer numbers of the reels of lanes 0..2.
constexpr int kReelTimerNumber[kLaneCount] = {1, 2, 4};
constexpr int kPollTimer = 3;
constexpr int kRaceTimer = 5;
constexpr int kFinishTimer = 6;

// The round's sealed draw, with the roster rows of its participants.
std::unique_ptr<SealedDraw> sealedDraw(const ParticipantList& people)
{
    auto seal = std::make_unique<SealedDraw>();
    QList<int> rows;
    for (int i = 0; i < people.count; ++i)
        rows << people.rows[std::size_t(i)];
    seal->setRows(rows);
    return seal;
}

}  // namespace

PickerWindow::PickerWindow(bool voiced, sound::SoundPlayer& sound, PhotoCache& photos, RoundSetup round,
                           announcer::CharacterFactory characterFactory, QWidget* parent)
    : ZoomedWindow(round.displaySize, parent), m_voiced(voiced), m_sound(sound),
      m_characterFactory(std::move(characterFactory)), m_round(std::move(round)), m_names(m_round.Participants),
      m_game(m_round.Participants.count, m_round.reducedMotion, sealedDraw(m_round.Participants),
             std::make_unique<ClockMixedRandom>()),
      m_photoCache(photos)
{
    m_photoCache.setFolder(m_round.classFolder);
    // To a screen reader, a window and pictures. Told before the title is
    // set: Qt 6.8 makes the window's interface, once for good, at that point.
    app::exposeAs("picker::PickerWindow", QAccessible::Window);
    app::exposeAs("picker::PictureBox", QAccessible::Graphic);
    app::exposeAs("picker::ShapeBox", QAccessible::Graphic);
    setObjectName(voiced ? QStringLiteral("erabota1") : QStringLiteral("erabota2"));
    setWindowTitle(QStringLiteral("ぽてらか～") + (m_round.lookingOnly ? tr("（見るだけ）") : QString()));
    setAutoFillBackground(true);
    // "おわり" and a close request end the program themselves; closing for
    // the next round, with the roster back, must not end it.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    for (int number = 1; number <= 6; ++number) {
        const auto period = number == kPollTimer
            ? std::chrono::duration_cast<std::chrono::nanoseconds>(kMusicPollPeriod)
            : m_round.tick;
        m_timers[number - 1] = new GameTimer(period, this);
        m_timers[number - 1]->setObjectName(QStringLiteral("Timer%1").arg(number));
    }
    for (int lane = 0; lane < kLaneCount; ++lane)
        connect(&reelTimer(lane), &GameTimer::timeout, this, [this, lane] { reelTick(lane); });
    connect(&timer(kPollTimer), &GameTimer::timeout, this, &PickerWindow::pollTick);
    connect(&timer(kRaceTimer), &GameTimer::timeout, this, &PickerWindow::raceTick);
    connect(&timer(kFinishTimer), &GameTimer::timeout, this, &PickerWindow::finishTick);
    connect(&m_photoCache, &PhotoCache::photoReady, this, &PickerWindow::photoReady);

    m_ui = buildPickerControls(this, scale(), m_game.track(), m_round.lookingOnly, m_game.seal()->seal(), this);
    for (int lane = 0; lane < kLaneCount; ++lane) {
        m_ui.nameReelButton(lane);
        nameReel(lane);
        connect(m_ui.reelButtons[lane], &QPushButton::clicked, this, [this, lane] { follow(m_game.reelClick(lane)); });
    }
    connect(m_ui.raceButton, &QPushButton::clicked, this, [this] { follow(m_game.raceClick()); });
    connect(m_ui.quitButton, &QPushButton::clicked, this, &PickerWindow::quit);
    connect(m_ui.againButton, &QPushButton::clicked, this, [this] { follow(m_game.nextRoundClick()); });
    connect(m_ui.passButton, &QPushButton::clicked, this, [this] { follow(m_game.passClick()); });
    m_keeping = new RoundKeeping(this, m_ui.roundNote);
    m_characterWaitTimer = new QTimer(this);
    m_characterWaitTimer->setObjectName(QStringLiteral("characterWaitTimer"));
    m_characterWaitTimer->setInterval(kCharacterWaitMs);
    connect(m_characterWaitTimer, &QTimer::timeout, this, &PickerWindow::characterWaitTick);
    m_ui.reelButtons[0]->setFocus();
    load();
}

PickerWindow::~PickerWindow() = default;

GameTimer& PickerWindow::timer(int number) { return *m_timers.at(number - 1); }

GameTimer& PickerWindow::reelTimer(int lane) { return timer(kReelTimerNumber[lane]); }

void PickerWindow::setRandomSource(std::unique_ptr<RandomSource> random)
{
    m_game.setRandomSource(std::move(random));
    m_ui.sealLabel->hide();
}

void PickerWindow::setNextRound(std::function<void()> nextRound)
{
    m_nextRound = std::move(nextRound);
    m_game.setNextRoundOffered(bool(m_nextRound));
}

void PickerWindow::setRoundRecorder(std::unique_ptr<RoundRecorder> recorder)
{
    m_keeping->setRecorder(std::move(recorder));
    // A round not kept cannot be passed either.
    m_game.setPassOffered(m_keeping->keepsRounds());
    // On the record from its start, stopped at the reels until it ends: a
    // game cut off in the middle leaves it there. Its secret stays in the
    // window until the end, where the record can no longer steer it.
    RoundRecord beginning = m_game.record(m_round.Participants, RoundEnd::Stopped);
    beginning.seal.clear();
    beginning.sealMoments.clear();
    m_keeping->begin(beginning);
}

void PickerWindow::load()
{
    showAtChosenSize();
    if (m_voiced) {
        m_announcer = m_characterFactory ? m_characterFactory() : announcer::setUpAnnouncer();
        if (m_announcer)
            m_announcer->setReducedMotion(m_round.reducedMotion);
    }
    // Reel positions and the race step start at 0 with the Round.
    // The finish timer is started by the race once a car crosses its line:
    // before that a finish tick would move nothing, and a timer running for
    // nothing wakes the laptop 64 times a second.
    m_sound.preload({dataFile(app::gamefiles::kReelMusic), dataFile(app::gamefiles::kRaceMusic)});
    preloadReelPhotos();
    m_loaded = true;
}

void PickerWindow::preloadReelPhotos()
{
    const auto& pictures = m_round.Participants.pictures;
    m_photoCache.preload(QStringList(pictures.begin(), pictures.begin() + m_round.Participants.count),
                         reelPhotoPixels());
}

void PickerWindow::applyScale(const app::Scale& scale)
{
    app::relayout(this, scale);
    m_ui.draw(m_game.track(), m_game.winner(), scale, devicePixelRatioF());
    if (!m_loaded)
        return;  // load() asks for the photos

    preloadReelPhotos();
    for (int lane = 0; lane < kLaneCount; ++lane)
        showPhoto(lane);
    update();
}

QSize PickerWindow::reelPhotoPixels() const
{
    return devicePixels(scale().size(kReelPhotoSizeTwips, kReelPhotoSizeTwips));
}

QString PickerWindow::dataFile(const char* path) const
{
    return app::resolveDataPath(QString::fromUtf8(path), m_round.classFolder);
}

// ---- The round's events ------------------------------------------------

void PickerWindow::follow(const RoundEvents& events)
{
    using Kind = RoundEvent::Kind;
    for (const RoundEvent& event : events) {
        const int lane = event.lane;
        switch (event.kind) {
        case Kind::Press: pressButton(event.button, lane); break;
        case Kind::ReelStarted:
            // When the music is already open the "open" fails quietly and
            // "play" carries on with the open piece.
            m_sound.music(sound::MusicCommand::Open, dataFile(app::gamefiles::kReelMusic));
            m_sound.music(sound::MusicCommand::Play);
            timer(kPollTimer).start();
            reelTimer(lane).start();
            m_ui.showReelButton(lane, m_game.reels().caption(lane), m_game.reels().highlighted(lane));
            break;
        case Kind::ReelStopAsked:
            m_ui.showReelButton(lane, m_game.reels().caption(lane), m_game.reels().highlighted(lane));
            break;
        case Kind::ReelStopped:
            m_sound.music(sound::MusicCommand::Stop);
            reelTimer(lane).stop();
            m_ui.showReelButton(lane, m_game.reels().caption(lane), m_game.reels().highlighted(lane));
            break;
        case Kind::ReelShows:
            m_shownParticipant[lane] = event.participant;
            showPhoto(lane);
            break;
        case Kind::RacePrepared: prepareRace(); break;
        case Kind::RaceStarted: startRace(); break;
        case Kind::CarMoved: m_ui.placeLane(lane, m_game.track().lane(lane), lane == m_game.winner(), scale()); break;
        case Kind::NewLeader:
            // The track, the window's background, tells a screen reader who leads.
            setAccessibleDescription(
                tr("先頭：%1（%2ばんの車）").arg(m_names.shown(driver(lane)), QString::number(lane + 1)));
            break;
        case Kind::Crossed:
            timer(kRaceTimer).stop();
            timer(kFinishTimer).start();
            break;
        case Kind::Winner: finish(lane); break;
        case Kind::WaitForAnnouncement: m_characterWaitTimer->start(); break;
        case Kind::AnnouncementOver: m_characterWaitTimer->stop(); break;
        case Kind::Passed: pass(); break;
        case Kind::NextRound: playAgain(); break;
        }
        m_ui.raceButton->setEnabled(m_game.raceButtonEnabled());
        m_ui.againButton->setEnabled(m_game.nextRoundEnabled());
    }
}

void PickerWindow::pressButton(RoundEvent::Button button, int lane)
{
    using Button = RoundEvent::Button;
    QPushButton* pressed = button == Button::Reel ? m_ui.reelButtons.at(std::size_t(lane))
        : button == Button::Race                  ? m_ui.raceButton
        : button == Button::NextRound             ? m_ui.againButton
                                                  : m_ui.passButton;
    pressed->click();
}

void PickerWindow::reelTick(int lane) { follow(m_game.reelTick(lane)); }

void PickerWindow::nameReel(int lane)
{
    const QString number = QString::number(lane + 1);
    const int participant = m_shownParticipant[lane];
    QString name;
    if (participant < 0)
        name = tr("%1ばんのリール").arg(number);
    else if (!m_game.racePrepared())
        name = tr("%1ばんのリール：%2").arg(number, m_names.shown(participant));
    else
        name = tr("%1ばんの車：%2").arg(number, m_names.shown(participant));
    app::updateAccessibleName(*m_ui.photos[lane], name);
}

QSize PickerWindow::photoPixels(int lane) const
{
    // Never below the reel size, so the cars and reels share decoded photos;
    // the winner frame gets a sharp picture at its own size.
    const QSize box = devicePixels(m_ui.photos[lane]->size());
    const QSize reel = reelPhotoPixels();
    return {std::max(box.width(), reel.width()), std::max(box.height(), reel.height())};
}

void PickerWindow::showPhoto(int lane)
{
    const int participant = m_shownParticipant[lane];
    if (participant < 0)
        return;
    const QString name = m_names.shown(participant);
    const QSize size = photoPixels(lane);
    // From "じゅんび" on, every photo but the winner's is seen through its helmet.
    const NameCardView view
        = m_game.racePrepared() && lane != m_game.winner() ? NameCardView::HelmetOpening : NameCardView::Whole;
    // Right after the window opens a reel outruns the background decode. A
    // loading card with the name keeps the reel visibly turning and always
    // names the person it stands on; holding the previous photo instead would
    // freeze the reel, and a reel stopping then would show the wrong person.
    const std::optional<QImage> photo
        = m_photoCache.photoIfReady(m_round.Participants.pictures[participant], name, size, view);
    m_ui.photos[lane]->setImage(photo ? *photo : m_photoCache.loadingCard(name, size));
    nameReel(lane);
}

void PickerWindow::photoReady(const QString& path, QSize size)
{
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const int participant = m_shownParticipant[lane];
        if (participant >= 0 && m_round.Participants.pictures[participant] == path && photoPixels(lane) == size)
            showPhoto(lane);
    }
}

void PickerWindow::pollTick()
{
    if (m_sound.pollMusicStatus())
        timer(kPollTimer).stop();
}

void PickerWindow::prepareRace()
{
    showBackground(dataFile(app::gamefiles::kRaceBackground));
    m_ui.showStart(m_game.track(), scale());
    // One of the three will fill the winner frame: decoded at its size in the
    // background during the race, one after the other, so the finish need
    // not wait.
    QStringList drivers;
    for (int lane = 0; lane < kLaneCount; ++lane)
        drivers << m_round.Participants.pictures.at(driver(lane));
    m_photoCache.preload(drivers, devicePixels(scale().rect(twipsRect(kWinnerFrameTwips)).size()),
                         Decodes::OneAfterAnother);
    // A name card is laid out anew for the helmet's face opening; a photo
    // stays as the reel showed it. Each photo is its car's driver now.
    for (int lane = 0; lane < kLaneCount; ++lane) {
        if (m_round.Participants.pictures.at(driver(lane)).isEmpty())
            showPhoto(lane);
        nameReel(lane);
    }
    if (m_voiced) {
        announce(kIntroductionDxTwips, m_names.introduction({driver(0), driver(1), driver(2)}),
                 {m_ui.raceButton, m_ui.quitButton});
        waitForTheCharacter();
    }
}

void PickerWindow::startRace()
{
    m_sound.music(sound::MusicCommand::Stop);
    m_sound.music(sound::MusicCommand::Close);
    m_sound.music(sound::MusicCommand::Open, dataFile(app::gamefiles::kRaceMusic));
    m_sound.music(sound::MusicCommand::Play);
    m_ui.raceButton->hide();
    timer(kRaceTimer).start();
}

void PickerWindow::raceTick() { follow(m_game.raceTick()); }

// ---- Finish ----------------------------------------------------------------

void PickerWindow::finishTick() { follow(m_game.finishTick()); }

void PickerWindow::finish(int lane)
{
    timer(kFinishTimer).stop();
    // The reels stood still since "じゅんび", so this is the person in the frame.
    const QString name = m_names.shown(driver(lane));
    m_ui.winnerFrame->setAccessibleName(tr("当たった人：%1（%2ばんの車）").arg(name, QString::number(lane + 1)));
    m_ui.showInFrame(lane, scale(), devicePixelRatioF());
    // Sharp once decoded at the frame's size (asked for at "じゅんび"); until
    // then the reel's photo, stretched, never a wait.
    showPhoto(lane);
    // The race music is over: closed, it no longer holds the audio device
    // open through the finish.
    m_sound.music(sound::MusicCommand::Stop);
    m_sound.music(sound::MusicCommand::Close);
    // The sound holds the window until it ends: show the frame and the photo first.
    repaint();
    m_sound.playWave(dataFile(app::gamefiles::kGoalSound), sound::WaveWait::UntilEnd);
    m_ui.winnerLabel->show();
    m_ui.winnerLabel->setText(name + tr(" さん"));
    m_ui.againButton->setVisible(m_game.nextRoundShown());
    m_ui.passButton->setVisible(m_game.passShown());
    if (m_voiced) {
        announce(kWinnerDxTwips, {m_names.winner(driver(lane))},
                 {m_ui.winnerLabel, m_ui.winnerFrame, m_ui.winnerBadge, m_ui.quitButton, m_ui.againButton});
        waitForTheCharacter();
    }
    // Written once the winner is on the screen, in a transaction of its own.
    m_keeping->record(m_game.record(m_round.Participants, RoundEnd::Won));
    // A press made during the race, or held over while the fanfare or the
    // round's write held the window, must not take the winner off the
    // screen at once.
    m_game.countStep();
}

void PickerWindow::pass()
{
    // The child keeps the turn: the round stays on the record as passed.
    m_ui.passButton->hide();
    m_ui.winnerLabel->setText(m_ui.winnerLabel->text() + tr("（パス）"));
    m_keeping->pass();
}

void PickerWindow::retryRound() { m_keeping->retry(); }

void PickerWindow::announce(double dxTwips, const QList<Announcement>& announcements,
                            const QList<const QWidget*>& keepClear)
{
    if (!m_announcer)
        return;
    QList<QRect> covered;
    for (const QWidget* widget : keepClear)
        covered << QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    m_announcer->setZoom(scale().zoom());
    m_announcer->setStage(frameGeometry(), covered);
    // Full screen has no frame: the character keeps its place in the design area.
    const QPoint at = fullScreenShown()
        ? announcer::announcementPosition(mapToGlobal(scale().origin()), dxTwips, scale().zoom())
        : announcer::announcementPosition(*this, dxTwips, scale().zoom());
    m_announcer->moveTo(at.x(), at.y());
    m_announcer->show();
    for (const Announcement& announcement : announcements)
        m_announcer->speak(announcement.shown, announcement.spoken);
    m_announcer->hide();
}

bool PickerWindow::characterTalking() const { return m_announcer && m_announcer->isBusy(); }

void PickerWindow::waitForTheCharacter()
{
    if (characterTalking())
        follow(m_game.waitForAnnouncement());
}

void PickerWindow::characterWaitTick()
{
    if (!m_game.waitingForAnnouncement() || characterTalking())
        return;
    follow(m_game.announcementOver());
}

// ---- Keyboard and presenter remote ----------------------------------------

void PickerWindow::keyPressEvent(QKeyEvent* event) { handleKey(*event); }

bool PickerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle())
        return ZoomedWindow::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto& reels = m_ui.reelButtons;
        const auto lane = std::find(reels.begin(), reels.end(), watched) - reels.begin();
        if (lane < kLaneCount)
            return !takeReelPress(int(lane), *static_cast<QMouseEvent*>(event));
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tab still moves the focus; nothing else reaches a button, so Space or
    // Enter never presses the focused one on top of the game's own step.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    handleKey(*key);
    return true;
}

bool PickerWindow::takeReelPress(int lane, const QMouseEvent& event)
{
    // A double-click is a press and a second one on the button: the second
    // would stop the reel the first just started.
    if (event.type() == QEvent::MouseButtonDblClick)
        return false;
    return event.button() != Qt::LeftButton || m_game.takeReelPress(lane);
}

void PickerWindow::handleKey(const QKeyEvent& event)
{
    // A held key repeats: one step per press.
    if (event.isAutoRepeat())
        return;
    if (event.key() == Qt::Key_F11)
        setFullScreen(!fullScreenShown());
    else if (event.key() == Qt::Key_Escape)
        setFullScreen(false);  // and nothing more: it never ends a round
    else
        follow(m_game.key(event.key(), characterTalking()));
}

// ---- End -------------------------------------------------------------------

void PickerWindow::endRound()
{
    m_sound.music(sound::MusicCommand::Stop);
    m_sound.music(sound::MusicCommand::Close);
    // A round left before its finish stays on the record, stopped where it got.
    if (!m_keeping->endRecorded())
        m_keeping->record(m_game.record(m_round.Participants, RoundEnd::Stopped));
    m_keeping->finish();
}

void PickerWindow::quit()
{
    endRound();
    app::endProgram();
}

void PickerWindow::playAgain()
{
    endRound();
    m_goingOn = true;
    // The roster comes back before this window goes, so that the program
    // always has a window open.
    m_nextRound();
    close();
}

void PickerWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_goingOn)
        return;
    // The frame's close box closes the last window: the same end as "おわり".
    quit();
}

PickerWindow* showPicker(bool voiced, PhotoCache& photos, RoundSetup round, std::unique_ptr<RoundRecorder> recorder,
                         std::function<void()> nextRound)
{
    auto* window = new PickerWindow(voiced, sound::defaultSoundPlayer(), photos, std::move(round));
    window->setRoundRecorder(std::move(recorder));
    window->setNextRound(std::move(nextRound));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Once it is gone, what it freed in small blocks over a round (its
    // widgets, texts and cards) goes back to the system.
    QObject::connect(window, &QObject::destroyed, [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &app::giveBackFreedMemory, Qt::QueuedConnection);
    });
    window->show();
    return window;
}

}  // namespace picker
