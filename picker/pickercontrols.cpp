#include "pickercontrols.h"

#include "app/accessibility.h"
#include "app/fonts.h"
#include "app/scaledlayout.h"
#include "assets/artwork.h"
#include "picker/picturebox.h"
#include "picker/shapebox.h"
#include "round/layout.h"
#include "picker/windowwords.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace picker {

namespace {

const QColor kLightYellow(255, 255, 128);
const QColor kLightGreen(128, 255, 128);
const QColor kFrameRed(255, 0, 0);
const QColor kLabelBackground(192, 255, 255);
const QColor kLabelText(255, 0, 255);

constexpr double kButtonFontPoints = 20.25;
constexpr double kLabelFontPoints = 36;
constexpr double kRoundNoteFontPoints = 15;
constexpr double kSealFontPoints = 12;

const QString kLabelDesignText = QStringLiteral("あいうさえおかきくけこさしさん");

void setColours(QWidget* widget, const QColor& window, const QColor& text)
{
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, text);
    widget->setPalette(pal);
}

}  // namespace

QRectF twipsRect(const double (&twips)[4]) { return QRectF(twips[0], twips[1], twips[2], twips[3]); }

void setButtonColour(QPushButton* button, const QColor& colour)
{
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, colour);
    button->setPalette(pal);
}

PickerControls buildPickerControls(QWidget* window, const app::Scale& scale, const Track& track, bool lookingOnly,
                                   const QString& seal, QObject* keyFilter)
{
    PickerControls ui;
    const auto makeShape = [window](const char* name) {
        auto* shape = new ShapeBox(window);
        shape->setObjectName(QString::fromLatin1(name));
        return shape;
    };
    const auto makePicture = [window](const QString& name) {
        auto* picture = new PictureBox(window);
        picture->setObjectName(name);
        return picture;
    };
    const auto makeButton = [&](const char* name, const QString& caption, const double(&twips)[4]) {
        auto* button = new QPushButton(caption, window);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(app::proportionalGothicFont(kButtonFontPoints));
        app::placeInTwips(button, twipsRect(twips), scale);
        button->setAutoDefault(false);
        button->installEventFilter(keyFilter);
        return button;
    };

    static const char* const kBackdropNames[kLaneCount] = {"Shape1", "Shape3", "Shape4"};
    const QColor backdropColours[kLaneCount] = {kHighlightRed, kLightYellow, kLightGreen};
    for (int lane = 0; lane < kLaneCount; ++lane) {
        ui.backdrops[lane] = makeShape(kBackdropNames[lane]);
        app::placeInTwips(ui.backdrops[lane], twipsRect(kBackdropTwips[lane]), scale);
        ui.backdrops[lane]->setFill(backdropColours[lane]);
    }
    // Its thin outline is drawn with the window's zoom.

    // Placed with its border at the window's zoom.
    ui.winnerFrame = makeShape("Shape2");
    ui.winnerFrame->hide();

    for (int lane = 0; lane < kLaneCount; ++lane) {
        const LanePositions& at = track.lane(lane);
        ui.photoTwips[lane] = QRectF(at.photo, kReelPhotoTopTwips, kReelPhotoSizeTwips, kReelPhotoSizeTwips);
        ui.carTwips[lane] = QRectF(at.car, kCarTopTwips[lane], kCarWidthTwips, kCarHeightTwips);
        ui.helmetTwips[lane] = QRectF(at.helmet, kHelmetTopTwips, kHelmetSizeTwips[lane], kHelmetSizeTwips[lane]);
        ui.photos[lane] = makePicture(QStringLiteral("Image%1").arg(lane + 1));
        ui.cars[lane] = makePicture(QStringLiteral("Image%1").arg(lane + 4));
        ui.helmets[lane] = makePicture(QStringLiteral("Image%1").arg(lane + 7));
        ui.cars[lane]->hide();
        ui.helmets[lane]->hide();
    }

    // The lanes' numbers; the helmets' are placed with their helmets.
    for (int lane = 0; lane < kLaneCount; ++lane) {
        ui.reelBadges[lane] = makePicture(QStringLiteral("reelBadge%1").arg(lane + 1));
        app::placeInTwips(ui.reelBadges[lane], twipsRect(kReelBadgeTwips[lane]), scale);
        ui.reelButtonBadges[lane] = makePicture(QStringLiteral("reelButtonBadge%1").arg(lane + 1));
        app::placeInTwips(ui.reelButtonBadges[lane], twipsRect(kReelButtonBadgeTwips[lane]), scale);
        ui.helmetBadges[lane] = makePicture(QStringLiteral("helmetBadge%1").arg(lane + 1));
        ui.helmetBadges[lane]->hide();
    }
    ui.winnerBadge = makePicture(QStringLiteral("winnerBadge"));
    app::placeInTwips(ui.winnerBadge, twipsRect(kWinnerBadgeTwips), scale);
    ui.winnerBadge->hide();

    ui.winnerLabel = new QLabel(kLabelDesignText, window);
    ui.winnerLabel->setObjectName(QStringLiteral("Label1"));
    app::placeInTwips(ui.winnerLabel, twipsRect(kLabelTwips), scale);
    ui.winnerLabel->setAlignment(Qt::AlignCenter);
    ui.winnerLabel->setFont(app::proportionalGothicFont(kLabelFontPoints));
    setColours(ui.winnerLabel, kLabelBackground, kLabelText);
    ui.winnerLabel->hide();

    // The captions are the game window's own words to translate.
    static const char* const kReelButtonNames[kLaneCount] = {"Command1", "Command3", "Command4"};
    for (int lane = 0; lane < kLaneCount; ++lane)
        ui.reelButtons[lane] = makeButton(kReelButtonNames[lane], WindowWords::tr("うごく"), kReelButtonTwips[lane]);
    ui.raceButton = makeButton("Command5", WindowWords::tr("じゅんび"), kRaceButtonTwips);
    ui.raceButton->setEnabled(false);  // until three reels stand on three people
    ui.quitButton = makeButton("Command2", WindowWords::tr("おわり"), kQuitButtonTwips);
    // Where "スタート" stood until the race began.
    ui.againButton = makeButton("againButton", WindowWords::tr("もういちど"), kRaceButtonTwips);
    ui.againButton->hide();
    ui.passButton = makeButton("passButton", WindowWords::tr("パス"), kPassButtonTwips);
    ui.passButton->hide();
    ui.buttonFace = ui.raceButton->palette().color(QPalette::Button);

    ui.roundNote
        = new QLabel(WindowWords::tr("この回のきろくを保存できませんでした。\nあとでもう一度保存します。"), window);
    ui.roundNote->setObjectName(QStringLiteral("roundNote"));
    app::placeInTwips(ui.roundNote, twipsRect(kRoundNoteTwips), scale);
    ui.roundNote->setFont(app::proportionalGothicFont(kRoundNoteFontPoints));
    ui.roundNote->setAlignment(Qt::AlignCenter);
    ui.roundNote->setFrameStyle(QFrame::Box | QFrame::Plain);
    setColours(ui.roundNote, Qt::white, kFrameRed);
    // Looking only, the note says from the start what the round's end would lose.
    if (lookingOnly)
        ui.roundNote->setText(WindowWords::tr("見るだけで開いているので、\nこの回のきろくは残しません。"));
    ui.roundNote->setVisible(lookingOnly);
    // The seal, in the corner below the reels that nothing covers once the
    // helmets have gone up to the cars.
    ui.sealLabel = new QLabel(WindowWords::tr("ふうとう：%1").arg(seal), window);
    ui.sealLabel->setObjectName(QStringLiteral("sealLabel"));
    app::placeInTwips(ui.sealLabel, twipsRect(kSealTwips), scale);
    ui.sealLabel->setFont(app::gothicFont(kSealFontPoints));
    // On black, as the window is around the reels: the race's background
    // has a crowd in this corner.
    setColours(ui.sealLabel, Qt::black, Qt::white);
    ui.sealLabel->setAccessibleName(ui.sealLabel->text());

    // Overlapping controls stack in this order, bottom first: the helmets
    // cover the photos, the photos the backdrops, and the winner frame lies
    // over the first photo but under the other two. The winner's number lies
    // over the photo in the frame, and under the cars and helmets as the
    // frame does; each helmet's number over the helmets. The note of a round
    // not saved lies over everything.
    const QList<QWidget*> bottomToTop = {ui.backdrops[1],
                                         ui.backdrops[0],
                                         ui.backdrops[2],
                                         ui.photos[0],
                                         ui.winnerFrame,
                                         ui.photos[1],
                                         ui.photos[2],
                                         ui.winnerBadge,
                                         ui.cars[0],
                                         ui.cars[1],
                                         ui.cars[2],
                                         ui.helmets[0],
                                         ui.helmets[1],
                                         ui.helmets[2],
                                         ui.helmetBadges[0],
                                         ui.helmetBadges[1],
                                         ui.helmetBadges[2],
                                         ui.reelBadges[0],
                                         ui.reelBadges[1],
                                         ui.reelBadges[2],
                                         ui.reelButtonBadges[0],
                                         ui.reelButtonBadges[1],
                                         ui.reelButtonBadges[2],
                                         ui.winnerLabel,
                                         ui.reelButtons[0],
                                         ui.quitButton,
                                         ui.reelButtons[1],
                                         ui.reelButtons[2],
                                         ui.raceButton,
                                         ui.againButton,
                                         ui.passButton,
                                         ui.sealLabel,
                                         ui.roundNote};
    for (QWidget* widget : bottomToTop)
        widget->raise();

    // What the reels and the winner's frame show is told to a screen reader
    // in their names, so Tab stops at them too (a click does not focus
    // them). They take no keys: the game's keys go on to the window.
    for (QWidget* picture : {static_cast<QWidget*>(ui.winnerFrame), static_cast<QWidget*>(ui.photos[0]),
                             static_cast<QWidget*>(ui.photos[1]), static_cast<QWidget*>(ui.photos[2])})
        picture->setFocusPolicy(Qt::TabFocus);
    // As the window reads: the winner's frame and the reels at the top, the
    // reel buttons below them, then the round's button and "おわり".
    app::chainTabOrder({ui.winnerFrame, ui.photos[0], ui.photos[1], ui.photos[2], ui.reelButtons[0], ui.reelButtons[1],
                        ui.reelButtons[2], ui.raceButton, ui.againButton, ui.passButton, ui.quitButton});
    return ui;
}

void PickerControls::showReelButton(int lane, const QString& caption, bool highlighted)
{
    if (caption != reelButtons[lane]->text()) {
        reelButtons[lane]->setText(caption);
        nameReelButton(lane);
    }
    setButtonColour(reelButtons[lane], highlighted ? kHighlightRed : buttonFace);
}

void PickerControls::nameReelButton(int lane)
{
    // Three buttons say "うごく": the name tells them apart.
    app::updateAccessibleName(
        *reelButtons[lane],
        WindowWords::tr("%1（%2ばんのリール）").arg(reelButtons[lane]->text(), QString::number(lane + 1)));
}

void PickerControls::placeLane(int lane, const LanePositions& at, bool photoInFrame, const app::Scale& scale)
{
    if (!photoInFrame)
        photoTwips[lane].moveLeft(at.photo);
    carTwips[lane].moveLeft(at.car);
    helmetTwips[lane].moveLeft(at.helmet);
    photos[lane]->setGeometry(scale.rect(photoTwips[lane]));
    cars[lane]->setGeometry(scale.rect(carTwips[lane]));
    helmets[lane]->setGeometry(scale.rect(helmetTwips[lane]));
    const QRectF& helmet = helmetTwips[lane];
    helmetBadges[lane]->setGeometry(scale.rect(std::max(0.0, helmet.left() + kHelmetBadgeDxTwips),
                                               helmet.top() + kHelmetBadgeDyTwips, kHelmetBadgeSizeTwips,
                                               kHelmetBadgeSizeTwips));
}

void PickerControls::showStart(const Track& track, const app::Scale& scale)
{
    for (ShapeBox* backdrop : backdrops)
        backdrop->hide();
    for (QPushButton* button : reelButtons)
        button->hide();
    for (int lane = 0; lane < kLaneCount; ++lane) {
        reelBadges[lane]->hide();
        reelButtonBadges[lane]->hide();
    }
    for (PictureBox* car : cars)
        car->show();
    for (int lane = 0; lane < kLaneCount; ++lane) {
        photoTwips[lane].setRect(0, kStartTopTwips[lane], kStartPhotoSizeTwips, kStartPhotoSizeTwips);
        helmetTwips[lane].moveTop(kStartTopTwips[lane]);
        placeLane(lane, track.lane(lane), false, scale);
    }
    for (int lane = 0; lane < kLaneCount; ++lane) {
        helmets[lane]->show();
        helmetBadges[lane]->show();
    }
    raceButton->setText(WindowWords::tr("スタート"));
    setButtonColour(raceButton, kHighlightRed);
}

void PickerControls::showInFrame(int lane, const app::Scale& scale, double devicePixelRatio)
{
    winnerFrame->show();
    winnerBadge->setImage(laneBadgeImage(lane, app::devicePixels(winnerBadge->size(), devicePixelRatio)));
    winnerBadge->show();
    photoTwips[lane] = twipsRect(kWinnerFrameTwips);
    photos[lane]->setGeometry(scale.rect(photoTwips[lane]));
}

void PickerControls::draw(const Track& track, int winner, const app::Scale& scale, double devicePixelRatio)
{
    // The border (10 pixels at the design size) is centred on the frame's
    // rectangle: the winner's photo fills that rectangle exactly, so half the
    // border always shows around it, whether the photo lies under the frame
    // (lane 1) or over it.
    const int border = std::max(1, scale.pixels(kWinnerFrameBorderTwips));
    const int inside = border / 2;
    winnerFrame->setGeometry(
        scale.rect(twipsRect(kWinnerFrameTwips)).adjusted(-inside, -inside, border - inside, border - inside));
    winnerFrame->setOutline(kFrameRed, border);
    backdrops[0]->setOutline(QApplication::palette().color(QPalette::WindowText),
                             std::max(1, scale.pixels(kBackdropOutlineTwips)));

    const auto paint = [devicePixelRatio](PictureBox* picture, auto image, int lane) {
        picture->setImage(image(lane, app::devicePixels(picture->size(), devicePixelRatio)));
    };
    for (int lane = 0; lane < kLaneCount; ++lane) {
        placeLane(lane, track.lane(lane), lane == winner, scale);
        paint(cars[lane], carImage, lane);
        paint(helmets[lane], helmetImage, lane);
        for (PictureBox* badge : {reelBadges[lane], reelButtonBadges[lane], helmetBadges[lane]})
            paint(badge, laneBadgeImage, lane);
    }
    if (winner >= 0)
        paint(winnerBadge, laneBadgeImage, winner);
}

}  // namespace picker
