#include "pickerwindow.h"

#include "app/datapath.h"
#include "app/filereport.h"
#include "app/fonts.h"
#include "app/frame.h"
#include "app/module1.h"
#include "app/twips.h"
#include "picker/artwork.h"
#include "picker/picturebox.h"
#include "picker/shapebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <exception>

namespace picker {

namespace {

constexpr int kClientWidthTwips = 15240;
constexpr int kClientHeightTwips = 11010;
constexpr int kLanes = 3;

const QColor kLightRed(255, 128, 128);
const QColor kLightYellow(255, 255, 128);
const QColor kLightGreen(128, 255, 128);
const QColor kFrameRed(255, 0, 0);
const QColor kLabelBackground(192, 255, 255);
const QColor kLabelText(255, 0, 255);

constexpr double kButtonFontPoints = 20.25;
constexpr double kLabelFontPoints = 36;
// Border width of the winner frame, centred on the frame's rectangle: the
// winner's photo fills that rectangle exactly, so half the border always shows
// around it, whether the photo lies under the frame (lane 1) or over it.
constexpr int kWinnerFramePixels = 10;

// Reel photos are decoded at the reel's display size; on the cars they are
// shown smaller from the same picture, in the winner frame larger and anew.
constexpr int kReelPhotoPixels = 280;  // 4200 twips

// Design places, twips (left, top, width, height).
constexpr double kBackdropTwips[kLanes][4] = {
    {600, 3000, 4215, 4215}, {5520, 3000, 4215, 4215}, {10440, 3000, 4215, 4215}};
constexpr double kPhotoTopTwips = 3000;
constexpr double kPhotoSizeTwips = 4200;
constexpr double kCarTopTwips[kLanes] = {2100, 5300, 8500};
constexpr double kCarWidthTwips = 2115;
constexpr double kCarHeightTwips = 975;
constexpr double kHelmetTopTwips = 9120;
constexpr double kHelmetSizeTwips[kLanes] = {1995, 1995, 2000};
constexpr double kWinnerFrameTwips[4] = {4080, 1560, 7215, 7215};
constexpr double kLabelTwips[4] = {3000, 9000, 9255, 735};
constexpr double kReelButtonLeftTwips[kLanes] = {1800, 6720, 11760};
constexpr double kReelButtonTopTwips = 7920;
constexpr double kReelButtonWidthTwips = 1815;
constexpr double kReelButtonHeightTwips = 1215;
constexpr double kRaceButtonTwips[4] = {10560, 9720, 2295, 975};
constexpr double kQuitButtonTwips[4] = {13200, 9720, 1695, 975};

// On the start line each photo (and the helmet over it) stands just above its car.
constexpr double kStartTopTwips[kLanes] = {100, 3300, 6500};
constexpr double kStartPhotoSizeTwips = 2000;

// The character stands this far right of the window's left edge.
constexpr double kIntroductionDxTwips = 9000;
constexpr double kWinnerDxTwips = 11500;

constexpr std::chrono::milliseconds kMusicPollPeriod{200};

const QString kLabelDesignText = QStringLiteral("あいうさえおかきくけこさしさん");
const QString kColourWords[kLanes] = {QStringLiteral("赤い車は、"), QStringLiteral("黄色い車は、"),
                                      QStringLiteral("緑の車は、")};

// Timer numbers of the reels of lanes 0..2.
constexpr int kReelTimerNumber[kLanes] = {1, 2, 4};
constexpr int kPollTimer = 3;
constexpr int kRaceTimer = 5;
constexpr int kFinishTimer = 6;

QRect pixels(const double (&twips)[4])
{
    return app::twipsRect(twips[0], twips[1], twips[2], twips[3]);
}

QRect pixels(const QRectF& twips)
{
    return app::twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

// One step of a best-effort sequence: a step that fails is skipped and the
// sequence goes on.
template <typename Step>
void tryStep(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

void setButtonColour(QPushButton* button, const QColor& colour)
{
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, colour);
    button->setPalette(pal);
}

}  // namespace

PickerWindow::PickerWindow(bool voiced, sound::SoundPlayer& sound,
                           announcer::CharacterFactory characterFactory, QWidget* parent)
    : QWidget(parent), m_voiced(voiced), m_sound(sound),
      m_characterFactory(std::move(characterFactory)),
      m_reels(sound, Module1::Participants.count),
      m_random(std::make_unique<ClockMixedRandom>()),
      m_photoCache(this)
{
    setObjectName(voiced ? QStringLiteral("erabota1") : QStringLiteral("erabota2"));
    setWindowTitle(QStringLiteral("ぽてらか～"));
    setFixedSize(app::twipsSize(kClientWidthTwips, kClientHeightTwips));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    for (int number = 1; number <= 6; ++number) {
        const auto period = number == kPollTimer
            ? std::chrono::duration_cast<std::chrono::nanoseconds>(kMusicPollPeriod)
            : GameTimer::kGamePeriod;
        m_timers[number - 1] = new GameTimer(period, this);
        m_timers[number - 1]->setObjectName(QStringLiteral("Timer%1").arg(number));
    }
    for (int lane = 0; lane < kLanes; ++lane)
        connect(&reelTimer(lane), &GameTimer::timeout, this, [this, lane] { reelTick(lane); });
    connect(&timer(kPollTimer), &GameTimer::timeout, this, &PickerWindow::pollTick);
    connect(&timer(kRaceTimer), &GameTimer::timeout, this, &PickerWindow::raceTick);
    connect(&timer(kFinishTimer), &GameTimer::timeout, this, &PickerWindow::finishTick);
    connect(&m_photoCache, &PhotoCache::photoReady, this, &PickerWindow::photoReady);

    buildControls();
    load();
}

PickerWindow::~PickerWindow() = default;

GameTimer& PickerWindow::timer(int number)
{
    return *m_timers.at(number - 1);
}

GameTimer& PickerWindow::reelTimer(int lane)
{
    return timer(kReelTimerNumber[lane]);
}

void PickerWindow::setRandomSource(std::unique_ptr<RandomSource> random)
{
    m_random = std::move(random);
}

void PickerWindow::setRoundRecorder(std::unique_ptr<RoundRecorder> recorder)
{
    m_recorder = std::move(recorder);
}

void PickerWindow::buildControls()
{
    const auto makeShape = [this](const char* name, const QRect& place) {
        auto* shape = new ShapeBox(this);
        shape->setObjectName(QString::fromLatin1(name));
        shape->setGeometry(place);
        return shape;
    };
    const auto makePicture = [this](const QString& name) {
        auto* picture = new PictureBox(this);
        picture->setObjectName(name);
        return picture;
    };
    const auto makeButton = [this](const char* name, const QString& caption, const QRect& place) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(app::proportionalGothicFont(kButtonFontPoints));
        button->setGeometry(place);
        button->setAutoDefault(false);
        button->installEventFilter(this);
        return button;
    };

    m_backdrops[0] = makeShape("Shape1", pixels(kBackdropTwips[0]));
    m_backdrops[0]->setFill(kLightRed);
    m_backdrops[0]->setOutline(QApplication::palette().color(QPalette::WindowText), 1);
    m_backdrops[1] = makeShape("Shape3", pixels(kBackdropTwips[1]));
    m_backdrops[1]->setFill(kLightYellow);
    m_backdrops[2] = makeShape("Shape4", pixels(kBackdropTwips[2]));
    m_backdrops[2]->setFill(kLightGreen);

    constexpr int kHalfBorder = kWinnerFramePixels / 2;
    m_winnerFrame = makeShape("Shape2", pixels(kWinnerFrameTwips)
                                            .adjusted(-kHalfBorder, -kHalfBorder, kHalfBorder, kHalfBorder));
    m_winnerFrame->setOutline(kFrameRed, kWinnerFramePixels);
    m_winnerFrame->hide();

    for (int lane = 0; lane < kLanes; ++lane) {
        m_photoTwips[lane] = QRectF(m_track.lane(lane).photo, kPhotoTopTwips, kPhotoSizeTwips,
                                    kPhotoSizeTwips);
        m_carTwips[lane] = QRectF(m_track.lane(lane).car, kCarTopTwips[lane], kCarWidthTwips,
                                  kCarHeightTwips);
        m_helmetTwips[lane] = QRectF(m_track.lane(lane).helmet, kHelmetTopTwips,
                                     kHelmetSizeTwips[lane], kHelmetSizeTwips[lane]);

        m_photos[lane] = makePicture(QStringLiteral("Image%1").arg(lane + 1));
        m_cars[lane] = makePicture(QStringLiteral("Image%1").arg(lane + 4));
        m_helmets[lane] = makePicture(QStringLiteral("Image%1").arg(lane + 7));
        placeLane(lane);
        m_cars[lane]->setImage(carImage(lane, m_cars[lane]->size()));
        m_helmets[lane]->setImage(helmetImage(lane, m_helmets[lane]->size()));
        m_cars[lane]->hide();
        m_helmets[lane]->hide();
    }

    m_winnerLabel = new QLabel(kLabelDesignText, this);
    m_winnerLabel->setObjectName(QStringLiteral("Label1"));
    m_winnerLabel->setGeometry(pixels(kLabelTwips));
    m_winnerLabel->setAlignment(Qt::AlignCenter);
    m_winnerLabel->setFont(app::proportionalGothicFont(kLabelFontPoints));
    m_winnerLabel->setAutoFillBackground(true);
    QPalette labelPalette = m_winnerLabel->palette();
    labelPalette.setColor(QPalette::Window, kLabelBackground);
    labelPalette.setColor(QPalette::WindowText, kLabelText);
    m_winnerLabel->setPalette(labelPalette);
    m_winnerLabel->hide();

    static const char* const kReelButtonNames[kLanes] = {"Command1", "Command3", "Command4"};
    for (int lane = 0; lane < kLanes; ++lane) {
        m_reelButtons[lane] = makeButton(
            kReelButtonNames[lane], QStringLiteral("うごく"),
            app::twipsRect(kReelButtonLeftTwips[lane], kReelButtonTopTwips, kReelButtonWidthTwips,
                           kReelButtonHeightTwips));
        connect(m_reelButtons[lane], &QPushButton::clicked, this, [this, lane] { reelClick(lane); });
    }
    m_raceButton = makeButton("Command5", QStringLiteral("じゅんび"), pixels(kRaceButtonTwips));
    m_raceButton->setEnabled(false);  // until three reels stand on three people
    connect(m_raceButton, &QPushButton::clicked, this, &PickerWindow::commandFiveClick);
    m_quitButton = makeButton("Command2", QStringLiteral("おわり"), pixels(kQuitButtonTwips));
    connect(m_quitButton, &QPushButton::clicked, this, &PickerWindow::quit);
    m_buttonFace = m_raceButton->palette().color(QPalette::Button);

    // Overlapping controls stack in this order, bottom first: the helmets
    // cover the photos, the photos the backdrops, and the winner frame lies
    // over the first photo but under the other two.
    const QList<QWidget*> bottomToTop = {
        m_backdrops[1], m_backdrops[0], m_backdrops[2], m_photos[0], m_winnerFrame,
        m_photos[1],    m_photos[2],    m_cars[0],      m_cars[1],   m_cars[2],
        m_helmets[0],   m_helmets[1],   m_helmets[2],   m_winnerLabel,
        m_reelButtons[0], m_quitButton, m_reelButtons[1], m_reelButtons[2], m_raceButton};
    for (QWidget* widget : bottomToTop)
        widget->raise();

    m_reelButtons[0]->setFocus();
}

void PickerWindow::load()
{
    centreOnScreen();
    if (m_voiced)
        m_announcer = m_characterFactory ? m_characterFactory() : announcer::setUpAnnouncer();
    // Reel positions and the race step start at 0 with Reels and Track.

    timer(kFinishTimer).start();
    m_sound.preload();

    QStringList pictures;
    for (int i = 0; i < Module1::Participants.count && i < Module1::kMaxParticipants; ++i)
        pictures << Module1::Participants.pictures[i];
    m_photoCache.preload(pictures, QSize(kReelPhotoPixels, kReelPhotoPixels));
}

void PickerWindow::centreOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The outer size counts the window frame, which the platform knows once
    // the native window exists.
    winId();
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void PickerWindow::paintEvent(QPaintEvent*)
{
    if (m_background.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), m_background);
}

// ---- Reels -----------------------------------------------------------------

void PickerWindow::reelClick(int lane)
{
    const Reels::Click click = m_reels.click(lane);
    if (click.startMusicPoll)
        timer(kPollTimer).start();
    if (click.startReelTimer)
        reelTimer(lane).start();
    showReelButton(lane);
    m_raceButton->setEnabled(m_reels.allStopped());
}

void PickerWindow::reelTick(int lane)
{
    const Reels::Tick tick = m_reels.tick(lane);
    if (tick.stopped) {
        reelTimer(lane).stop();
        m_raceButton->setEnabled(m_reels.allStopped());
    }
    showReelButton(lane);
    if (tick.shown >= 0 && tick.shown < Module1::kMaxParticipants) {
        m_shownParticipant[lane] = tick.shown;
        showPhoto(lane);
    }
}

void PickerWindow::showReelButton(int lane)
{
    m_reelButtons[lane]->setText(m_reels.caption(lane));
    setButtonColour(m_reelButtons[lane], m_reels.highlighted(lane) ? kLightRed : m_buttonFace);
}

QSize PickerWindow::photoPixels(int lane) const
{
    // Never below the reel size, so the cars and reels share decoded photos;
    // the winner frame gets a sharp picture at its own size.
    const QSize box = m_photos[lane]->size();
    return {std::max(box.width(), kReelPhotoPixels), std::max(box.height(), kReelPhotoPixels)};
}

void PickerWindow::showPhoto(int lane)
{
    const int participant = m_shownParticipant[lane];
    if (participant < 0)
        return;
    const QString& name = Module1::Participants.names[participant];
    const QSize size = photoPixels(lane);
    // Right after the window opens a reel outruns the background decode. A
    // loading card with the name keeps the reel visibly turning and always
    // names the person it stands on; holding the previous photo instead would
    // freeze the reel, and a reel stopping then would show the wrong person.
    const std::optional<QImage> photo =
        m_photoCache.photoIfReady(Module1::Participants.pictures[participant], name, size);
    m_photos[lane]->setImage(photo ? *photo : m_photoCache.loadingCard(name, size));
}

void PickerWindow::showPhotoDecoded(int lane)
{
    const int participant = m_shownParticipant[lane];
    if (participant < 0)
        return;
    m_photos[lane]->setImage(m_photoCache.photo(Module1::Participants.pictures[participant],
                                                Module1::Participants.names[participant],
                                                photoPixels(lane)));
}

void PickerWindow::photoReady(const QString& path, QSize size)
{
    for (int lane = 0; lane < kLanes; ++lane) {
        const int participant = m_shownParticipant[lane];
        if (participant >= 0 && Module1::Participants.pictures[participant] == path &&
            photoPixels(lane) == size)
            showPhoto(lane);
    }
}

void PickerWindow::pollTick()
{
    if (m_sound.pollMusicStatus())
        timer(kPollTimer).stop();
}

// ---- Race ------------------------------------------------------------------

void PickerWindow::commandFiveClick()
{
    // A race prepared while a reel spins would put one person's name under
    // another's photo.
    if (!m_raceButton->isEnabled())
        return;
    if (m_botan4 == 0)
        prepareRace();
    else
        startRace();
}

void PickerWindow::prepareRace()
{
    tryStep([this] {
        const QString path = app::resolveDataPath(QStringLiteral("hito\\haikei.jpg"));
        QImageReader reader(path);
        const QImage picture = reader.read();
        if (picture.isNull()) {
            app::reportFileProblem(path, reader.errorString() + QStringLiteral("; no race background"));
            return;
        }
        m_background = picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        update();
    });
    tryStep([this] {
        for (ShapeBox* backdrop : m_backdrops)
            backdrop->hide();
    });
    tryStep([this] {
        for (QPushButton* button : m_reelButtons)
            button->hide();
    });
    tryStep([this] {
        for (PictureBox* car : m_cars)
            car->show();
    });
    tryStep([this] {
        m_track.placeAtStart();
        for (int lane = 0; lane < kLanes; ++lane) {
            m_photoTwips[lane].setRect(0, kStartTopTwips[lane], kStartPhotoSizeTwips,
                                       kStartPhotoSizeTwips);
            m_helmetTwips[lane].moveTop(kStartTopTwips[lane]);
            placeLane(lane);
        }
    });
    tryStep([this] {
        for (PictureBox* helmet : m_helmets)
            helmet->show();
    });
    tryStep([this] {
        m_botan4 = 1;
        m_raceButton->setText(QStringLiteral("スタート"));
        setButtonColour(m_raceButton, kLightRed);
    });
    if (m_voiced) {
        QList<Announcement> introduction;
        for (int lane = 0; lane < kLanes; ++lane) {
            const QString& name = Module1::Participants.names.at(m_reels.kazu(lane));
            const QString ending = QStringLiteral("さんです。");
            introduction.append({kColourWords[lane] + name + ending,
                                 announcer::SpokenText(kColourWords[lane]) + spokenName(lane)
                                     + announcer::SpokenText(ending)});
        }
        announce(kIntroductionDxTwips, introduction, {m_raceButton, m_quitButton});
    }
}

void PickerWindow::startRace()
{
    tryStep([this] { m_sound.midiCommand(QStringLiteral("stop")); });
    tryStep([this] { m_sound.midiCommand(QStringLiteral("close")); });
    tryStep([this] {
        Module1::midiFile = QStringLiteral("hito\\oto2.mid");
        m_sound.midiCommand(QStringLiteral("open"));
    });
    tryStep([this] { m_sound.midiCommand(QStringLiteral("play")); });
    tryStep([this] { m_raceButton->hide(); });
    tryStep([this] { timer(kRaceTimer).start(); });
}

void PickerWindow::raceTick()
{
    const Track::RaceStep step = m_track.raceTick(*m_random);
    placeLane(step.lane);
    if (step.crossed) {
        timer(kRaceTimer).stop();
        timer(kFinishTimer).start();
    }
}

void PickerWindow::placeLane(int lane)
{
    const LanePositions& at = m_track.lane(lane);
    m_photoTwips[lane].moveLeft(at.photo);
    m_carTwips[lane].moveLeft(at.car);
    m_helmetTwips[lane].moveLeft(at.helmet);
    m_photos[lane]->setGeometry(pixels(m_photoTwips[lane]));
    m_cars[lane]->setGeometry(pixels(m_carTwips[lane]));
    m_helmets[lane]->setGeometry(pixels(m_helmetTwips[lane]));
}

// ---- Finish ----------------------------------------------------------------

void PickerWindow::finishTick()
{
    const Track::FinishStep step = m_track.finishTick();
    if (step.movedLane >= 0)
        placeLane(step.movedLane);
    if (step.winner >= 0)
        finish(step.winner);
}

void PickerWindow::finish(int lane)
{
    tryStep([this] { timer(kFinishTimer).stop(); });
    tryStep([this] { m_winnerFrame->show(); });
    tryStep([this, lane] {
        m_photoTwips[lane] = QRectF(kWinnerFrameTwips[0], kWinnerFrameTwips[1],
                                    kWinnerFrameTwips[2], kWinnerFrameTwips[3]);
        m_photos[lane]->setGeometry(pixels(m_photoTwips[lane]));
        // Once, at the winner frame's size, just before the goal sound
        // holds the window anyway.
        showPhotoDecoded(lane);
    });
    tryStep([this] { m_sound.midiCommand(QStringLiteral("stop")); });
    tryStep([this] {
        // The sound holds the window until it ends: show the frame and the
        // photo first.
        repaint();
        m_sound.playWave(QStringLiteral("hito\\goal.WAV"), 1);
    });
    // The reels stood still since "じゅんび", so this is the person in the frame.
    const QString& name = Module1::Participants.names.at(m_reels.kazu(lane));
    tryStep([this] { m_winnerLabel->show(); });
    tryStep([this, &name] { m_winnerLabel->setText(name + QStringLiteral(" さん")); });
    if (m_voiced) {
        const QString ending = QStringLiteral("さんに、きまりました");
        announce(kWinnerDxTwips, {{name + ending, spokenName(lane) + announcer::SpokenText(ending)}},
                 {m_winnerLabel, m_winnerFrame, m_quitButton});
    }
    // Written once the winner is on the screen, in a transaction of its own.
    tryStep([this, lane] { recordRound(lane); });
}

void PickerWindow::recordRound(int winningLane)
{
    if (!m_recorder)
        return;
    RoundRecord round;
    round.playedAt = QDateTime::currentDateTime();
    for (int lane = 0; lane < kLanes; ++lane) {
        const std::size_t participant = std::size_t(m_reels.kazu(lane));
        round.candidates[lane] = {Module1::Participants.names.at(participant),
                                  Module1::Participants.rows.at(participant)};
    }
    round.winningLane = winningLane + 1;
    m_recorder->record(round);
}

announcer::SpokenText PickerWindow::spokenName(int lane) const
{
    const std::size_t participant = std::size_t(m_reels.kazu(lane));
    const QString& reading = Module1::Participants.readings.at(participant);
    if (!reading.isEmpty())
        return announcer::SpokenText().say(reading);
    return announcer::SpokenText(Module1::Participants.names.at(participant));
}

void PickerWindow::announce(double dxTwips, const QList<Announcement>& announcements,
                            const QList<const QWidget*>& keepClear)
{
    if (!m_announcer)
        return;
    tryStep([this, &keepClear] {
        QList<QRect> covered;
        for (const QWidget* widget : keepClear)
            covered << QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        m_announcer->setStage(frameGeometry(), covered);
    });
    tryStep([this, dxTwips] {
        const QPoint at = announcer::announcementPosition(*this, dxTwips);
        m_announcer->moveTo(at.x(), at.y());
    });
    tryStep([this] { m_announcer->show(); });
    for (const Announcement& announcement : announcements)
        tryStep([this, &announcement] { m_announcer->speak(announcement.shown, announcement.spoken); });
    tryStep([this] { m_announcer->hide(); });
}

// ---- Keyboard and presenter remote ----------------------------------------

void PickerWindow::keyPressEvent(QKeyEvent* event)
{
    handleKey(*event);
}

bool PickerWindow::eventFilter(QObject* watched, QEvent* event)
{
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

void PickerWindow::handleKey(const QKeyEvent& event)
{
    // A held key repeats: one step per press.
    if (event.isAutoRepeat())
        return;
    QPushButton* button = nullptr;
    switch (event.key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button = nextStepButton();
        break;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
        button = m_reelButtons[event.key() - Qt::Key_1];
        break;
    default:
        return;
    }
    if (button && !button->isHidden() && button->isEnabled())
        button->click();
}

QPushButton* PickerWindow::nextStepButton() const
{
    for (int lane = 0; lane < kLanes; ++lane) {
        if (m_reels.botan(lane) != 0 && m_reels.kime(lane) == 0)
            return m_reelButtons[lane];
    }
    for (int lane = 0; lane < kLanes; ++lane) {
        if (!m_reels.hasSpun(lane))
            return m_reelButtons[lane];
    }
    // "じゅんび" once the reels stand still, then "スタート"; while a stop is
    // still on its way the button is disabled and the key waits.
    return m_raceButton;
}

// ---- End -------------------------------------------------------------------

void PickerWindow::quit()
{
    m_sound.midiCommand(QStringLiteral("stop"));
    m_sound.midiCommand(QStringLiteral("close"));
    app::endProgram();
}

void PickerWindow::closeEvent(QCloseEvent* event)
{
    // The frame's close box closes the last window: the same end as "おわり".
    event->accept();
    quit();
}

PickerWindow* showPicker(bool voiced, std::unique_ptr<RoundRecorder> recorder)
{
    auto* window = new PickerWindow(voiced, sound::defaultSoundPlayer());
    window->setRoundRecorder(std::move(recorder));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace picker
