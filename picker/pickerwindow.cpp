#include "pickerwindow.h"

#include "app/accessibility.h"
#include "app/datapath.h"
#include "app/displaysize.h"
#include "app/filereport.h"
#include "app/fonts.h"
#include "app/frame.h"
#include "app/freedmemory.h"
#include "app/gamefiles.h"
#include "app/language.h"
#include "app/offthreadsave.h"
#include "app/scaledlayout.h"
#include "assets/artwork.h"
#include "round/layout.h"
#include "round/namesakes.h"
#include "picker/picturebox.h"
#include "picker/shapebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace picker {

namespace {

const QColor kLightRed(255, 128, 128);
const QColor kLightYellow(255, 255, 128);
const QColor kLightGreen(128, 255, 128);
const QColor kFrameRed(255, 0, 0);
const QColor kLabelBackground(192, 255, 255);
const QColor kLabelText(255, 0, 255);

constexpr double kButtonFontPoints = 20.25;
constexpr double kLabelFontPoints = 36;

constexpr std::chrono::milliseconds kMusicPollPeriod{200};
// How often a round the store could not take is tried again; a sync tool's
// or a backup's lock is over by then.
constexpr int kRoundRetryMs = 5000;
constexpr double kRoundNoteFontPoints = 15;
constexpr double kSealFontPoints = 12;
// How often a greyed step looks whether the character has finished: soon
// enough that the class sees no gap.
constexpr int kCharacterWaitMs = 100;

const QString kLabelDesignText = QStringLiteral("あいうさえおかきくけこさしさん");
// Each car by its number and its colour, as the cars and the badges show them.
const char* const kCarWords[kLaneCount] = {QT_TRANSLATE_NOOP("picker::PickerWindow", "１ばん、赤い車は、"),
                                           QT_TRANSLATE_NOOP("picker::PickerWindow", "２ばん、黄色い車は、"),
                                           QT_TRANSLATE_NOOP("picker::PickerWindow", "３ばん、緑の車は、")};

// Timer numbers of the reels of lanes 0..2.
constexpr int kReelTimerNumber[kLaneCount] = {1, 2, 4};
constexpr int kPollTimer = 3;
constexpr int kRaceTimer = 5;
constexpr int kFinishTimer = 6;

QRectF twipsRect(const double (&twips)[4])
{
    return QRectF(twips[0], twips[1], twips[2], twips[3]);
}

void setButtonColour(QPushButton* button, const QColor& colour)
{
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, colour);
    button->setPalette(pal);
}

}  // namespace

PickerWindow::PickerWindow(bool voiced, sound::SoundPlayer& sound, PhotoCache& photos, RoundSetup round,
                           announcer::CharacterFactory characterFactory, QWidget* parent)
    : QWidget(parent), m_voiced(voiced), m_sound(sound),
      m_characterFactory(std::move(characterFactory)),
      m_round(std::move(round)),
      m_reels(m_round.Participants.count),
      m_reelPace(m_round.reducedMotion),
      m_random(std::make_unique<ClockMixedRandom>()),
      m_seal(std::make_unique<SealedDraw>()),
      m_photoCache(photos)
{
    QList<int> rows;
    for (int i = 0; i < m_round.Participants.count; ++i)
        rows << m_round.Participants.rows[std::size_t(i)];
    m_seal->setRows(rows);
    m_photoCache.setFolder(m_round.classFolder);
    // To a screen reader, a window and pictures. Told before the title is
    // set: Qt 6.8 makes the window's interface, once for good, at that point.
    app::exposeAs("picker::PickerWindow", QAccessible::Window);
    app::exposeAs("picker::PictureBox", QAccessible::Graphic);
    app::exposeAs("picker::ShapeBox", QAccessible::Graphic);
    const ParticipantList& people = m_round.Participants;
    for (const QList<int>& group : namesakes(std::span(people.names.data(), std::size_t(people.count)))) {
        for (int participant : group)
            m_namesakeMarks[std::size_t(participant)] = tr("（%1番）").arg(people.rows[std::size_t(participant)] + 1);
    }
    setObjectName(voiced ? QStringLiteral("erabota1") : QStringLiteral("erabota2"));
    setWindowTitle(QStringLiteral("ぽてらか～") + (m_round.lookingOnly ? tr("（見るだけ）") : QString()));
    setFixedSize(m_scale.size(kClientWidthTwips, kClientHeightTwips));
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
    m_seal.reset();
    m_sealLabel->hide();
}

void PickerWindow::setRoundRecorder(std::unique_ptr<RoundRecorder> recorder)
{
    m_recorder = std::move(recorder);
    if (!m_recorder)
        return;
    // On the record from its start, stopped at the reels until it ends: a
    // game cut off in the middle leaves it there. Its secret stays in the
    // window until the end, where the record can no longer steer it.
    RoundRecord beginning = roundNow(RoundEnd::Stopped);
    beginning.seal.clear();
    beginning.sealMoments.clear();
    app::offWindowThread(this, [this, &beginning] { return m_recorder->begin(beginning); });
}

// Built at the design's own size; load() shows it at the chosen one.
void PickerWindow::buildControls()
{
    const auto makeShape = [this](const char* name) {
        auto* shape = new ShapeBox(this);
        shape->setObjectName(QString::fromLatin1(name));
        return shape;
    };
    const auto makePicture = [this](const QString& name) {
        auto* picture = new PictureBox(this);
        picture->setObjectName(name);
        return picture;
    };
    const auto makeButton = [this](const char* name, const QString& caption, const double (&twips)[4]) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(app::proportionalGothicFont(kButtonFontPoints));
        app::placeInTwips(button, twipsRect(twips), m_scale);
        button->setAutoDefault(false);
        button->installEventFilter(this);
        return button;
    };

    static const char* const kBackdropNames[kLaneCount] = {"Shape1", "Shape3", "Shape4"};
    const QColor backdropColours[kLaneCount] = {kLightRed, kLightYellow, kLightGreen};
    for (int lane = 0; lane < kLaneCount; ++lane) {
        m_backdrops[lane] = makeShape(kBackdropNames[lane]);
        app::placeInTwips(m_backdrops[lane], twipsRect(kBackdropTwips[lane]), m_scale);
        m_backdrops[lane]->setFill(backdropColours[lane]);
    }
    // Its thin outline is drawn in applyScale().

    // Placed with its border in applyScale().
    m_winnerFrame = makeShape("Shape2");
    m_winnerFrame->hide();

    for (int lane = 0; lane < kLaneCount; ++lane) {
        m_photoTwips[lane] = QRectF(m_track.lane(lane).photo, kReelPhotoTopTwips, kReelPhotoSizeTwips,
                                    kReelPhotoSizeTwips);
        m_carTwips[lane] = QRectF(m_track.lane(lane).car, kCarTopTwips[lane], kCarWidthTwips,
                                  kCarHeightTwips);
        m_helmetTwips[lane] = QRectF(m_track.lane(lane).helmet, kHelmetTopTwips,
                                     kHelmetSizeTwips[lane], kHelmetSizeTwips[lane]);

        m_photos[lane] = makePicture(QStringLiteral("Image%1").arg(lane + 1));
        m_cars[lane] = makePicture(QStringLiteral("Image%1").arg(lane + 4));
        m_helmets[lane] = makePicture(QStringLiteral("Image%1").arg(lane + 7));
        m_cars[lane]->hide();
        m_helmets[lane]->hide();
    }

    // The lanes' numbers; the helmets' are placed with their helmets.
    for (int lane = 0; lane < kLaneCount; ++lane) {
        m_reelBadges[lane] = makePicture(QStringLiteral("reelBadge%1").arg(lane + 1));
        app::placeInTwips(m_reelBadges[lane], twipsRect(kReelBadgeTwips[lane]), m_scale);
        m_reelButtonBadges[lane] = makePicture(QStringLiteral("reelButtonBadge%1").arg(lane + 1));
        app::placeInTwips(m_reelButtonBadges[lane], twipsRect(kReelButtonBadgeTwips[lane]), m_scale);
        m_helmetBadges[lane] = makePicture(QStringLiteral("helmetBadge%1").arg(lane + 1));
        m_helmetBadges[lane]->hide();
    }
    m_winnerBadge = makePicture(QStringLiteral("winnerBadge"));
    app::placeInTwips(m_winnerBadge, twipsRect(kWinnerBadgeTwips), m_scale);
    m_winnerBadge->hide();

    m_winnerLabel = new QLabel(kLabelDesignText, this);
    m_winnerLabel->setObjectName(QStringLiteral("Label1"));
    app::placeInTwips(m_winnerLabel, twipsRect(kLabelTwips), m_scale);
    m_winnerLabel->setAlignment(Qt::AlignCenter);
    m_winnerLabel->setFont(app::proportionalGothicFont(kLabelFontPoints));
    m_winnerLabel->setAutoFillBackground(true);
    QPalette labelPalette = m_winnerLabel->palette();
    labelPalette.setColor(QPalette::Window, kLabelBackground);
    labelPalette.setColor(QPalette::WindowText, kLabelText);
    m_winnerLabel->setPalette(labelPalette);
    m_winnerLabel->hide();

    static const char* const kReelButtonNames[kLaneCount] = {"Command1", "Command3", "Command4"};
    for (int lane = 0; lane < kLaneCount; ++lane) {
        m_reelButtons[lane] = makeButton(kReelButtonNames[lane], tr("うごく"), kReelButtonTwips[lane]);
        nameReelButton(lane);
        connect(m_reelButtons[lane], &QPushButton::clicked, this, [this, lane] { reelClick(lane); });
    }
    m_raceButton = makeButton("Command5", tr("じゅんび"), kRaceButtonTwips);
    m_raceButton->setEnabled(false);  // until three reels stand on three people
    connect(m_raceButton, &QPushButton::clicked, this, &PickerWindow::commandFiveClick);
    m_quitButton = makeButton("Command2", tr("おわり"), kQuitButtonTwips);
    connect(m_quitButton, &QPushButton::clicked, this, &PickerWindow::quit);
    // Where "スタート" stood until the race began.
    m_againButton = makeButton("againButton", tr("もういちど"), kRaceButtonTwips);
    connect(m_againButton, &QPushButton::clicked, this, &PickerWindow::playAgain);
    m_againButton->hide();
    m_passButton = makeButton("passButton", tr("パス"), kPassButtonTwips);
    connect(m_passButton, &QPushButton::clicked, this, &PickerWindow::pass);
    m_passButton->hide();
    m_buttonFace = m_raceButton->palette().color(QPalette::Button);

    m_roundNote = new QLabel(tr("この回のきろくを保存できませんでした。\nあとでもう一度保存します。"), this);
    m_roundNote->setObjectName(QStringLiteral("roundNote"));
    app::placeInTwips(m_roundNote, twipsRect(kRoundNoteTwips), m_scale);
    m_roundNote->setFont(app::proportionalGothicFont(kRoundNoteFontPoints));
    m_roundNote->setAlignment(Qt::AlignCenter);
    m_roundNote->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_roundNote->setAutoFillBackground(true);
    QPalette notePalette = m_roundNote->palette();
    notePalette.setColor(QPalette::Window, Qt::white);
    notePalette.setColor(QPalette::WindowText, kFrameRed);
    m_roundNote->setPalette(notePalette);
    // Looking only, the note says from the start what the round's end would lose.
    if (m_round.lookingOnly)
        m_roundNote->setText(tr("見るだけで開いているので、\nこの回のきろくは残しません。"));
    m_roundNote->setVisible(m_round.lookingOnly);
    // The seal, in the corner below the reels that nothing covers once the
    // helmets have gone up to the cars.
    m_sealLabel = new QLabel(tr("ふうとう：%1").arg(m_seal->seal()), this);
    m_sealLabel->setObjectName(QStringLiteral("sealLabel"));
    app::placeInTwips(m_sealLabel, twipsRect(kSealTwips), m_scale);
    m_sealLabel->setFont(app::gothicFont(kSealFontPoints));
    // On black, as the window is around the reels: the race's background
    // has a crowd in this corner.
    m_sealLabel->setAutoFillBackground(true);
    QPalette sealPalette = m_sealLabel->palette();
    sealPalette.setColor(QPalette::Window, Qt::black);
    sealPalette.setColor(QPalette::WindowText, Qt::white);
    m_sealLabel->setPalette(sealPalette);
    m_sealLabel->setAccessibleName(m_sealLabel->text());
    m_roundRetryTimer = new QTimer(this);
    m_roundRetryTimer->setObjectName(QStringLiteral("roundRetryTimer"));
    m_roundRetryTimer->setInterval(kRoundRetryMs);
    connect(m_roundRetryTimer, &QTimer::timeout, this, &PickerWindow::retryRound);
    m_characterWaitTimer = new QTimer(this);
    m_characterWaitTimer->setObjectName(QStringLiteral("characterWaitTimer"));
    m_characterWaitTimer->setInterval(kCharacterWaitMs);
    connect(m_characterWaitTimer, &QTimer::timeout, this, &PickerWindow::characterWaitTick);
    m_frameWatch = new QTimer(this);
    m_frameWatch->setInterval(kFrameWatchMs);
    connect(m_frameWatch, &QTimer::timeout, this, [this] {
        fitToANewFrame();
        if (!m_fittedFrame.isNull() || ++m_frameWatchTicks >= kFrameWatchTicks) {
            m_frameWatch->stop();
            return;
        }
        // The platform reads the frame again once the window is configured:
        // on a loaded machine the window manager may frame the window after
        // the platform last read it, and configure it no more. A move there
        // and back, a pixel, has it read again.
        if (m_frameWatchTicks % kFrameWatchNudgeTicks == 0 && !m_fullScreen) {
            const QPoint at = pos();
            move(at + QPoint(1, 0));
            move(at);
        }
    });

    // Overlapping controls stack in this order, bottom first: the helmets
    // cover the photos, the photos the backdrops, and the winner frame lies
    // over the first photo but under the other two. The winner's number lies
    // over the photo in the frame, and under the cars and helmets as the
    // frame does; each helmet's number over the helmets. The note of a round
    // not saved lies over everything.
    const QList<QWidget*> bottomToTop = {
        m_backdrops[1], m_backdrops[0], m_backdrops[2], m_photos[0], m_winnerFrame,
        m_photos[1],    m_photos[2],    m_winnerBadge,  m_cars[0],   m_cars[1],   m_cars[2],
        m_helmets[0],   m_helmets[1],   m_helmets[2],   m_helmetBadges[0], m_helmetBadges[1], m_helmetBadges[2],
        m_reelBadges[0], m_reelBadges[1], m_reelBadges[2],
        m_reelButtonBadges[0], m_reelButtonBadges[1], m_reelButtonBadges[2], m_winnerLabel,
        m_reelButtons[0], m_quitButton, m_reelButtons[1], m_reelButtons[2], m_raceButton, m_againButton,
        m_passButton, m_sealLabel, m_roundNote};
    for (QWidget* widget : bottomToTop)
        widget->raise();

    // What the reels and the winner's frame show is told to a screen reader
    // in their names, so Tab stops at them too (a click does not focus
    // them). They take no keys: the game's keys go on to the window.
    for (QWidget* picture : {static_cast<QWidget*>(m_winnerFrame), static_cast<QWidget*>(m_photos[0]),
                             static_cast<QWidget*>(m_photos[1]), static_cast<QWidget*>(m_photos[2])})
        picture->setFocusPolicy(Qt::TabFocus);
    for (int lane = 0; lane < kLaneCount; ++lane)
        nameReel(lane);
    // As the window reads: the winner's frame and the reels at the top, the
    // reel buttons below them, then the round's button and "おわり".
    app::chainTabOrder({m_winnerFrame, m_photos[0], m_photos[1], m_photos[2], m_reelButtons[0], m_reelButtons[1],
                        m_reelButtons[2], m_raceButton, m_againButton, m_passButton, m_quitButton});

    m_reelButtons[0]->setFocus();
}

void PickerWindow::load()
{
    // The frame's size counts when the window fits the screen; the platform
    // knows it once the native window exists.
    winId();
    showAtZoom(chosenZoom());
    centreOnScreen();
    // On a screen with another device pixel ratio the pictures are made anew
    // at its device pixels.
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { applyScale(m_scale, true); });
    if (m_voiced) {
        m_announcer = m_characterFactory ? m_characterFactory() : announcer::setUpAnnouncer();
        if (m_announcer)
            m_announcer->setReducedMotion(m_round.reducedMotion);
    }
    // Reel positions and the race step start at 0 with Reels and Track.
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

void PickerWindow::centreOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The outer size counts the window frame. A window larger than the
    // design's keeps clear of the screen's panels.
    const QRect area = m_round.displaySize != app::DisplaySize{} ? screen->availableGeometry() : screen->geometry();
    move(app::centredIn(area, frameGeometry().size()));
}

double PickerWindow::chosenZoom() const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : size();
    return app::windowZoom(m_round.displaySize, QSize(kClientWidthTwips, kClientHeightTwips),
                           app::frameMargins(*this), available);
}

app::Scale PickerWindow::fullScreenScale() const
{
    const app::Scale design;
    const double zoom = std::min(width() / design.pixelsF(kClientWidthTwips),
                                 height() / design.pixelsF(kClientHeightTwips));
    const QSize area = app::Scale(zoom).size(kClientWidthTwips, kClientHeightTwips);
    return app::Scale(zoom, QPoint((width() - area.width()) / 2, (height() - area.height()) / 2));
}

void PickerWindow::showAtZoom(double zoom)
{
    m_normalZoom = zoom;
    setFixedSize(app::Scale(zoom).size(kClientWidthTwips, kClientHeightTwips));
    applyScale(app::Scale(zoom), true);
}

void PickerWindow::applyScale(const app::Scale& scale, bool again)
{
    if (scale == m_scale && !again)
        return;
    m_scale = scale;
    app::relayout(this, scale);

    // The border (10 pixels at the design size) is centred on the frame's
    // rectangle: the winner's photo fills that rectangle exactly, so half the
    // border always shows around it, whether the photo lies under the frame
    // (lane 1) or over it.
    const int border = std::max(1, scale.pixels(kWinnerFrameBorderTwips));
    const int inside = border / 2;
    m_winnerFrame->setGeometry(
        scale.rect(twipsRect(kWinnerFrameTwips)).adjusted(-inside, -inside, border - inside, border - inside));
    m_winnerFrame->setOutline(kFrameRed, border);
    m_backdrops[0]->setOutline(QApplication::palette().color(QPalette::WindowText),
                               std::max(1, scale.pixels(kBackdropOutlineTwips)));

    for (int lane = 0; lane < kLaneCount; ++lane) {
        placeLane(lane);
        m_cars[lane]->setImage(carImage(lane, devicePixels(m_cars[lane]->size())));
        m_helmets[lane]->setImage(helmetImage(lane, devicePixels(m_helmets[lane]->size())));
        for (PictureBox* badge : {m_reelBadges[lane], m_reelButtonBadges[lane], m_helmetBadges[lane]})
            paintBadge(badge, lane);
    }
    if (m_winner >= 0)
        paintBadge(m_winnerBadge, m_winner);
    if (!m_loaded)
        return;  // load() asks for the photos

    preloadReelPhotos();
    for (int lane = 0; lane < kLaneCount; ++lane)
        showPhoto(lane);
    if (m_backgroundShown)
        loadBackground();
    update();
}

void PickerWindow::setFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (!on) {
        showNormal();
        showAtZoom(m_normalZoom);
        centreOnScreen();
        return;
    }
    // Free to take the screen's size; resizeEvent() places the design area.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showFullScreen();
    applyScale(fullScreenScale());
    // A window manager takes the window to the whole screen; on a bare X
    // server nothing does, and the window takes it itself once it is clear
    // that nothing will.
    QTimer::singleShot(m_fullScreenWait, this, [this] {
        const QScreen* screen = this->screen();
        if (!m_fullScreen || !screen || geometry() == screen->geometry())
            return;
        m_takingScreen = true;
        setGeometry(screen->geometry());
        m_takingScreen = false;
    });
}

void PickerWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_fullScreen)
        applyScale(fullScreenScale());
}

void PickerWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_takingScreen)
        return;
    // The window manager's own way out of full screen.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (m_fullScreen && (change->oldState() & Qt::WindowFullScreen) && !isFullScreen())
        setFullScreen(false);
}

void PickerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window larger than the design's fits the screen with the frame the
    // window manager gave it, which some platforms tell only once it is shown.
    if (!event->spontaneous() && !m_refittedOnShow && m_round.displaySize != app::DisplaySize{}) {
        m_refittedOnShow = true;
        QTimer::singleShot(0, this, &PickerWindow::fitWithFrame);
        // An X window manager tells the frame only once it has framed the
        // window: by its first expose, by a move after it, or on a loaded
        // machine only after both, which the watch sees.
        windowHandle()->installEventFilter(this);
        m_frameWatch->start();
    }
}

void PickerWindow::fitToANewFrame()
{
    const QMargins frame = app::ownFrameMargins(*this);
    // Not framed yet, or fitted to this frame already (a move by the teacher).
    if (frame.isNull() || frame == m_fittedFrame)
        return;
    m_fittedFrame = frame;
    fitWithFrame();
}

void PickerWindow::fitWithFrame()
{
    if (m_fullScreen)
        return;
    const double zoom = chosenZoom();
    if (zoom != m_normalZoom)
        showAtZoom(zoom);
    centreOnScreen();
}

QSize PickerWindow::devicePixels(QSize logical) const
{
    return app::devicePixels(logical, devicePixelRatioF());
}

QSize PickerWindow::reelPhotoPixels() const
{
    return devicePixels(m_scale.size(kReelPhotoSizeTwips, kReelPhotoSizeTwips));
}

void PickerWindow::paintEvent(QPaintEvent*)
{
    if (m_background.isNull())
        return;
    QPainter painter(this);
    // At the pixmap's own device pixels: a plain copy, no scaling.
    painter.drawPixmap(m_scale.rect(0, 0, kClientWidthTwips, kClientHeightTwips).topLeft(), m_background);
}

QString PickerWindow::dataFile(const char* path) const
{
    return app::resolveDataPath(QString::fromUtf8(path), m_round.classFolder);
}

void PickerWindow::loadBackground()
{
    const QString path = dataFile(app::gamefiles::kRaceBackground);
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        app::reportFileProblem(path, reader.errorString() + tr("（レースの背景なし）"));
        return;
    }
    m_background = QPixmap::fromImage(picture.scaled(devicePixels(m_scale.size(kClientWidthTwips, kClientHeightTwips)),
                                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_background.setDevicePixelRatio(devicePixelRatioF());
    m_backgroundShown = true;
    update();
}

// ---- Reels -----------------------------------------------------------------

void PickerWindow::reelClick(int lane)
{
    if (m_seal)
        m_seal->noteClick(lane);
    const Reels::Click click = m_reels.click(lane, reelRandom(lane));
    if (click.startMusicPoll) {
        // When the music is already open the "open" fails quietly and "play"
        // carries on with the open piece.
        m_sound.music(sound::MusicCommand::Open, dataFile(app::gamefiles::kReelMusic));
        m_sound.music(sound::MusicCommand::Play);
        timer(kPollTimer).start();
    }
    if (click.startReelTimer)
        reelTimer(lane).start();
    showReelButton(lane);
    m_raceButton->setEnabled(m_reels.allStopped());
}

void PickerWindow::reelTick(int lane)
{
    if (m_seal)
        m_seal->noteTick(lane);
    const Reels::Tick tick = m_reels.tick(lane, reelRandom(lane));
    if (tick.stopped && m_seal)
        m_seal->noteStop(lane);
    if (tick.stopped) {
        m_sound.music(sound::MusicCommand::Stop);
        reelTimer(lane).stop();
        m_raceButton->setEnabled(m_reels.allStopped());
    }
    showReelButton(lane);
    if (tick.shown >= 0 && tick.shown < kMaxParticipants && m_reelPace.paintTick(lane, tick.stopped)) {
        m_shownParticipant[lane] = tick.shown;
        showPhoto(lane);
    }
}

void PickerWindow::showReelButton(int lane)
{
    const QString caption = m_reels.caption(lane);
    if (caption != m_reelButtons[lane]->text()) {
        m_reelButtons[lane]->setText(caption);
        nameReelButton(lane);
    }
    setButtonColour(m_reelButtons[lane], m_reels.highlighted(lane) ? kLightRed : m_buttonFace);
}

void PickerWindow::nameReelButton(int lane)
{
    // Three buttons say "うごく": the name tells them apart.
    app::updateAccessibleName(*m_reelButtons[lane],
                              tr("%1（%2ばんのリール）").arg(m_reelButtons[lane]->text(), QString::number(lane + 1)));
}

void PickerWindow::nameReel(int lane)
{
    const QString number = QString::number(lane + 1);
    const int participant = m_shownParticipant[lane];
    QString name;
    if (participant < 0)
        name = tr("%1ばんのリール").arg(number);
    else if (m_botan4 == 0)
        name = tr("%1ばんのリール：%2").arg(number, shownName(participant));
    else
        name = tr("%1ばんの車：%2").arg(number, shownName(participant));
    app::updateAccessibleName(*m_photos[lane], name);
}

QSize PickerWindow::photoPixels(int lane) const
{
    // Never below the reel size, so the cars and reels share decoded photos;
    // the winner frame gets a sharp picture at its own size.
    const QSize box = devicePixels(m_photos[lane]->size());
    const QSize reel = reelPhotoPixels();
    return {std::max(box.width(), reel.width()), std::max(box.height(), reel.height())};
}

void PickerWindow::showPhoto(int lane)
{
    const int participant = m_shownParticipant[lane];
    if (participant < 0)
        return;
    const QString name = shownName(participant);
    const QSize size = photoPixels(lane);
    // From "じゅんび" on, every photo but the winner's is seen through its helmet.
    const NameCardView view = m_botan4 != 0 && lane != m_winner ? NameCardView::HelmetOpening : NameCardView::Whole;
    // Right after the window opens a reel outruns the background decode. A
    // loading card with the name keeps the reel visibly turning and always
    // names the person it stands on; holding the previous photo instead would
    // freeze the reel, and a reel stopping then would show the wrong person.
    const std::optional<QImage> photo =
        m_photoCache.photoIfReady(m_round.Participants.pictures[participant], name, size, view);
    m_photos[lane]->setImage(photo ? *photo : m_photoCache.loadingCard(name, size));
    nameReel(lane);
}

void PickerWindow::photoReady(const QString& path, QSize size)
{
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const int participant = m_shownParticipant[lane];
        if (participant >= 0 && m_round.Participants.pictures[participant] == path &&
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
    loadBackground();
    for (ShapeBox* backdrop : m_backdrops)
        backdrop->hide();
    for (QPushButton* button : m_reelButtons)
        button->hide();
    for (int lane = 0; lane < kLaneCount; ++lane) {
        m_reelBadges[lane]->hide();
        m_reelButtonBadges[lane]->hide();
    }
    for (PictureBox* car : m_cars)
        car->show();
    m_track.placeAtStart();
    for (int lane = 0; lane < kLaneCount; ++lane) {
        m_photoTwips[lane].setRect(0, kStartTopTwips[lane], kStartPhotoSizeTwips, kStartPhotoSizeTwips);
        m_helmetTwips[lane].moveTop(kStartTopTwips[lane]);
        placeLane(lane);
    }
    for (int lane = 0; lane < kLaneCount; ++lane) {
        m_helmets[lane]->show();
        m_helmetBadges[lane]->show();
    }
    // One of the three will fill the winner frame: decoded at its size in the
    // background during the race, one after the other, so the finish need
    // not wait.
    QStringList drivers;
    for (int lane = 0; lane < kLaneCount; ++lane)
        drivers << m_round.Participants.pictures.at(m_reels.kazu(lane));
    m_photoCache.preload(drivers, devicePixels(m_scale.rect(twipsRect(kWinnerFrameTwips)).size()),
                         Decodes::OneAfterAnother);
    m_botan4 = 1;
    // A name card is laid out anew for the helmet's face opening; a photo
    // stays as the reel showed it. Each photo is its car's driver now.
    for (int lane = 0; lane < kLaneCount; ++lane) {
        if (m_round.Participants.pictures.at(m_reels.kazu(lane)).isEmpty())
            showPhoto(lane);
        nameReel(lane);
    }
    m_raceButton->setText(tr("スタート"));
    setButtonColour(m_raceButton, kLightRed);
    if (m_voiced) {
        QList<Announcement> introduction;
        for (int lane = 0; lane < kLaneCount; ++lane) {
            const QString name = shownName(m_reels.kazu(lane));
            const QString ending = tr("さんです。");
            const QString car = tr(kCarWords[lane]);
            introduction.append({car + name + ending,
                                 announcer::SpokenText(car) + spokenName(lane)
                                     + announcer::SpokenText(ending)});
        }
        announce(kIntroductionDxTwips, introduction, {m_raceButton, m_quitButton});
        waitForTheCharacter(m_raceButton);
    }
}

void PickerWindow::startRace()
{
    m_sound.music(sound::MusicCommand::Stop);
    m_sound.music(sound::MusicCommand::Close);
    m_sound.music(sound::MusicCommand::Open, dataFile(app::gamefiles::kRaceMusic));
    m_sound.music(sound::MusicCommand::Play);
    m_raceButton->hide();
    timer(kRaceTimer).start();
}

void PickerWindow::raceTick()
{
    const Track::RaceStep step = m_track.raceTick(raceRandom());
    placeLane(step.lane);
    // The track, the window's background, tells a screen reader who leads.
    const int leader = m_track.leader();
    if (leader >= 0 && leader != m_leader) {
        m_leader = leader;
        setAccessibleDescription(tr("先頭：%1（%2ばんの車）")
                                     .arg(shownName(m_reels.kazu(leader)),
                                          QString::number(leader + 1)));
    }
    if (step.crossed) {
        timer(kRaceTimer).stop();
        timer(kFinishTimer).start();
    }
}

void PickerWindow::placeLane(int lane)
{
    const LanePositions& at = m_track.lane(lane);
    // The winner's photo has left its car for the frame.
    if (lane != m_winner)
        m_photoTwips[lane].moveLeft(at.photo);
    m_carTwips[lane].moveLeft(at.car);
    m_helmetTwips[lane].moveLeft(at.helmet);
    m_photos[lane]->setGeometry(m_scale.rect(m_photoTwips[lane]));
    m_cars[lane]->setGeometry(m_scale.rect(m_carTwips[lane]));
    m_helmets[lane]->setGeometry(m_scale.rect(m_helmetTwips[lane]));
    const QRectF& helmet = m_helmetTwips[lane];
    m_helmetBadges[lane]->setGeometry(m_scale.rect(std::max(0.0, helmet.left() + kHelmetBadgeDxTwips),
                                                   helmet.top() + kHelmetBadgeDyTwips, kHelmetBadgeSizeTwips,
                                                   kHelmetBadgeSizeTwips));
}

void PickerWindow::paintBadge(PictureBox* badge, int lane)
{
    badge->setImage(laneBadgeImage(lane, devicePixels(badge->size())));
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
    m_winner = lane;
    timer(kFinishTimer).stop();
    // The reels stood still since "じゅんび", so this is the person in the frame.
    const QString name = shownName(m_reels.kazu(lane));
    m_winnerFrame->setAccessibleName(tr("当たった人：%1（%2ばんの車）").arg(name, QString::number(lane + 1)));
    m_winnerFrame->show();
    paintBadge(m_winnerBadge, lane);
    m_winnerBadge->show();
    m_photoTwips[lane] = twipsRect(kWinnerFrameTwips);
    m_photos[lane]->setGeometry(m_scale.rect(m_photoTwips[lane]));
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
    m_winnerLabel->show();
    m_winnerLabel->setText(name + tr(" さん"));
    if (m_nextRound)
        m_againButton->show();
    // A round not kept cannot be passed either.
    m_passButton->setVisible(m_recorder != nullptr);
    if (m_voiced) {
        const QString ending = tr("さんに、きまりました");
        announce(kWinnerDxTwips, {{name + ending, spokenName(lane) + announcer::SpokenText(ending)}},
                 {m_winnerLabel, m_winnerFrame, m_winnerBadge, m_quitButton, m_againButton});
        waitForTheCharacter(m_againButton);
    }
    // Written once the winner is on the screen, in a transaction of its own.
    recordRound(RoundEnd::Won);
    // A press made during the race, or held over while the fanfare or the
    // round's write held the window, must not take the winner off the
    // screen at once.
    m_lastKeyStepMs = m_keyClock();
}

RoundRecord PickerWindow::roundNow(RoundEnd end) const
{
    RoundRecord round;
    round.playedAt = QDateTime::currentDateTime();
    const ParticipantList& people = m_round.Participants;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        // A reel never started holds nobody yet.
        if (!m_reels.hasSpun(lane)) {
            round.candidates[lane].row = -1;
            continue;
        }
        // A reel still spinning may stand on the empty entry after the last.
        const std::size_t participant = std::size_t(m_reels.kazu(lane) % people.count);
        round.candidates[lane] = {people.names.at(participant), people.rows.at(participant),
                                  people.persons.at(participant)};
    }
    round.winningLane = m_winner + 1;
    round.startsCycle = people.startsCycle;
    round.end = end;
    round.step = m_timers[kRaceTimer - 1]->isActive() || m_timers[kFinishTimer - 1]->isActive() ? RoundStep::Racing
                 : m_botan4 != 0                                                ? RoundStep::Prepared
                                                                                : RoundStep::Reels;
    if (m_seal) {
        round.seal = QString::fromLatin1(m_seal->secret().toHex());
        round.sealMoments = m_seal->moments();
    }
    round.ticked = people.count + people.resting;
    round.resting = people.resting;
    return round;
}

void PickerWindow::recordRound(RoundEnd end)
{
    if (!m_recorder)
        return;
    m_roundRecorded = true;
    const RoundRecord round = roundNow(end);
    // One write at a time: no retry while this one runs.
    m_roundRetryTimer->stop();
    if (app::offWindowThread(this, [this, &round] { return m_recorder->record(round); })) {
        m_roundNote->hide();
        return;
    }
    m_roundNote->show();
    m_roundRetryTimer->start();
}

void PickerWindow::pass()
{
    // The child keeps the turn: the round stays on the record as passed.
    m_passButton->hide();
    m_winnerLabel->setText(m_winnerLabel->text() + tr("（パス）"));
    m_roundRetryTimer->stop();
    if (app::offWindowThread(this, [this] { return m_recorder->pass(); })) {
        m_roundNote->hide();
        return;
    }
    m_roundNote->show();
    m_roundRetryTimer->start();
}

void PickerWindow::retryRound()
{
    if (!m_recorder)
        return;
    m_roundRetryTimer->stop();
    if (!app::offWindowThread(this, [this] { return m_recorder->retry(); })) {
        m_roundRetryTimer->start();
        return;
    }
    m_roundNote->hide();
}

QString PickerWindow::shownName(int participant) const
{
    const std::size_t at = std::size_t(participant);
    return m_round.Participants.names.at(at) + m_namesakeMarks.at(at);
}

announcer::SpokenText PickerWindow::spokenName(int lane) const
{
    const std::size_t participant = std::size_t(m_reels.kazu(lane));
    const QString& reading = m_round.Participants.readings.at(participant);
    // A reading is kana, which only the Japanese voice says. A namesake's
    // row is shown in the balloon, not said.
    if (!reading.isEmpty() && app::interfaceLanguage() == app::Language::Japanese)
        return announcer::SpokenText().say(reading);
    return announcer::SpokenText(m_round.Participants.names.at(participant));
}

void PickerWindow::announce(double dxTwips, const QList<Announcement>& announcements,
                            const QList<const QWidget*>& keepClear)
{
    if (!m_announcer)
        return;
    QList<QRect> covered;
    for (const QWidget* widget : keepClear)
        covered << QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    m_announcer->setZoom(m_scale.zoom());
    m_announcer->setStage(frameGeometry(), covered);
    // Full screen has no frame: the character keeps its place in the design area.
    const QPoint at = m_fullScreen
        ? announcer::announcementPosition(mapToGlobal(m_scale.origin()), dxTwips, m_scale.zoom())
        : announcer::announcementPosition(*this, dxTwips, m_scale.zoom());
    m_announcer->moveTo(at.x(), at.y());
    m_announcer->show();
    for (const Announcement& announcement : announcements)
        m_announcer->speak(announcement.shown, announcement.spoken);
    m_announcer->hide();
}

void PickerWindow::waitForTheCharacter(QPushButton* button)
{
    if (!m_announcer || !m_announcer->isBusy())
        return;
    m_waitingButton = button;
    button->setEnabled(false);
    m_characterWaitTimer->start();
}

void PickerWindow::characterWaitTick()
{
    if (!m_waitingButton || (m_announcer && m_announcer->isBusy()))
        return;
    m_characterWaitTimer->stop();
    QPushButton* button = std::exchange(m_waitingButton, nullptr);
    button->setEnabled(true);
    if (!std::exchange(m_pressKept, false))
        return;
    m_lastKeyStepMs = m_keyClock();
    if (!button->isHidden())
        button->click();
}

// ---- Keyboard and presenter remote ----------------------------------------

void PickerWindow::keyPressEvent(QKeyEvent* event)
{
    handleKey(*event);
}

bool PickerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle()) {
        if ((event->type() == QEvent::Expose && windowHandle()->isExposed()) || event->type() == QEvent::Move)
            QTimer::singleShot(0, this, &PickerWindow::fitToANewFrame);
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto lane = std::find(m_reelButtons.begin(), m_reelButtons.end(), watched) - m_reelButtons.begin();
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
    if (event.button() != Qt::LeftButton)
        return true;
    const qint64 now = m_keyClock();
    std::optional<qint64>& last = m_lastReelPressMs[std::size_t(lane)];
    if (last && now - *last < kKeyStepIntervalMs)
        return false;
    last = now;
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
    case Qt::Key_Enter: {
        const qint64 now = m_keyClock();
        if (m_lastKeyStepMs && now - *m_lastKeyStepMs < kKeyStepIntervalMs)
            return;
        button = nextStepButton();
        // The race waits until the class has heard who drives, the next
        // round until it has heard who won; the press is kept till then.
        const bool waitsForTheCharacter = (button == m_raceButton && m_botan4 == 1) || button == m_againButton;
        if (waitsForTheCharacter && !button->isHidden())
            waitForTheCharacter(button);
        if (button && button == m_waitingButton) {
            m_pressKept = true;
            return;
        }
        if (button && !button->isHidden() && button->isEnabled())
            m_lastKeyStepMs = now;
        break;
    }
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
        button = m_reelButtons[event.key() - Qt::Key_1];
        break;
    case Qt::Key_P:
        button = m_passButton;
        break;
    case Qt::Key_F11:
        setFullScreen(!m_fullScreen);
        return;
    case Qt::Key_Escape:
        // Leaves full screen and nothing more: it never ends a round.
        setFullScreen(false);
        return;
    default:
        return;
    }
    if (button && !button->isHidden() && button->isEnabled())
        button->click();
}

QPushButton* PickerWindow::nextStepButton() const
{
    for (int lane = 0; lane < kLaneCount; ++lane) {
        if (m_reels.botan(lane) != 0 && m_reels.kime(lane) == 0)
            return m_reelButtons[lane];
    }
    for (int lane = 0; lane < kLaneCount; ++lane) {
        if (!m_reels.hasSpun(lane))
            return m_reelButtons[lane];
    }
    if (m_winner >= 0)
        return m_againButton;
    // "じゅんび" once the reels stand still, then "スタート"; while a stop is
    // still on its way the button is disabled and the key waits.
    return m_raceButton;
}

// ---- End -------------------------------------------------------------------

void PickerWindow::endRound()
{
    m_sound.music(sound::MusicCommand::Stop);
    m_sound.music(sound::MusicCommand::Close);
    // A round left before its finish stays on the record, stopped where it got.
    if (!m_roundRecorded)
        recordRound(RoundEnd::Stopped);
    m_roundRetryTimer->stop();
    QString error;
    if (m_recorder && !app::offWindowThread(this, [this, &error] { return m_recorder->finish(&error); }))
        app::showFailure(error + tr("\nこの回のきろくは残せませんでした。"), app::dataErrorTitle());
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

PickerWindow* showPicker(bool voiced, PhotoCache& photos, RoundSetup round,
                         std::unique_ptr<RoundRecorder> recorder, std::function<void()> nextRound)
{
    auto* window = new PickerWindow(voiced, sound::defaultSoundPlayer(), photos, std::move(round));
    window->setRoundRecorder(std::move(recorder));
    window->setNextRound(std::move(nextRound));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Once it is gone, what it freed in small blocks over a round (its
    // widgets, texts and cards) goes back to the system.
    QObject::connect(window, &QObject::destroyed, [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &app::giveBackFreedMemory,
                                  Qt::QueuedConnection);
    });
    window->show();
    return window;
}

}  // namespace picker
