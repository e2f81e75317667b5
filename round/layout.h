#pragma once
// The game window's layout in twips: one table for the window, the race
// rules (Track) and the race background that erabota-makedata draws. Lanes
// 0, 1, 2 are the red, yellow and green lanes.

namespace picker {

constexpr int kLaneCount = 3;

// The client area.
constexpr double kClientWidthTwips = 15240;
constexpr double kClientHeightTwips = 11010;

// The reels: a coloured backdrop with the photo over it.
constexpr double kBackdropTwips[kLaneCount][4] = {  // left, top, width, height
    {600, 3000, 4215, 4215},
    {5520, 3000, 4215, 4215},
    {10440, 3000, 4215, 4215}};
constexpr double kBackdropOutlineTwips = 15;  // the first reel's thin outline: a pixel at the design size
constexpr double kReelPhotoLeftTwips[kLaneCount] = {600, 5520, 10440};
constexpr double kReelPhotoTopTwips = 3000;
constexpr double kReelPhotoSizeTwips = 4200;

// The cars keep their places from the start to the race; lane 3 stands 120
// twips nearer the finish.
constexpr double kCarLeftTwips[kLaneCount] = {12600, 12600, 12480};
constexpr double kCarTopTwips[kLaneCount] = {2100, 5300, 8500};
constexpr double kCarWidthTwips = 2115;
constexpr double kCarHeightTwips = 975;

// The helmets wait below the reels until the race.
constexpr double kHelmetLeftTwips[kLaneCount] = {6720, 4680, 2640};
constexpr double kHelmetTopTwips = 9120;
constexpr double kHelmetSizeTwips[kLaneCount] = {1995, 1995, 2000};

// On the start line each photo, and the helmet over it, stands just above its car.
constexpr double kStartLeftTwips = 12700;
constexpr double kStartTopTwips[kLaneCount] = {100, 3300, 6500};
constexpr double kStartPhotoSizeTwips = 2000;

// The race ends when a car's left edge is below its lane's finish line; the
// winner runs out in steps to the edge and is then shown in the frame.
constexpr double kFinishLineTwips = 1000;
// Every car has the same way to go, so each has the same chance: the green
// car, which waits 120 twips nearer, finishes 120 twips further on.
constexpr double kRaceDistanceTwips = kCarLeftTwips[0] - kFinishLineTwips;
constexpr double laneFinishLineTwips(int lane) { return kCarLeftTwips[lane] - kRaceDistanceTwips; }
constexpr double kRunOutStepTwips = 20;  // per finish tick
constexpr double kEdgeTwips = 20;
constexpr double kWinnerFrameTwips[4] = {4080, 1560, 7215, 7215};
constexpr double kWinnerFrameBorderTwips = 150;  // 10 pixels at the design size
constexpr double kLabelTwips[4] = {3000, 9000, 9255, 735};

// The note that a round is not yet saved: free space below the winner's
// name, left of the character and of "おわり".
constexpr double kRoundNoteTwips[4] = {240, 9840, 6600, 1050};

// Buttons.
constexpr double kReelButtonTwips[kLaneCount][4]
    = {{1800, 7920, 1815, 1215}, {6720, 7920, 1815, 1215}, {11760, 7920, 1815, 1215}};
constexpr double kRaceButtonTwips[4] = {10560, 9720, 2295, 975};
constexpr double kQuitButtonTwips[4] = {13200, 9720, 1695, 975};
// "パス", at the finish: free space under the winner's name, between the
// note of a round not saved and "もういちど".
constexpr double kPassButtonTwips[4] = {7920, 9750, 2295, 975};
// The sealed draw's seal: the bottom-left corner, left of the waiting
// helmets and under the note of a round not saved.
constexpr double kSealTwips[4] = {120, 10590, 2520, 360};

// Each lane's number, in a badge of the lane's colour, wherever colour alone
// would tell the lanes apart: big enough to read across a classroom (at
// least 6% of the window's height, 660 twips), and only on free space or an
// edge, never over a face.
// Above each reel, centred on its photo, in the black band over the reels.
constexpr double kReelBadgeTwips[kLaneCount][4]
    = {{2250, 1980, 900, 900}, {7170, 1980, 900, 900}, {12090, 1980, 900, 900}};
// Left of each reel button, in the free space under the reel.
constexpr double kReelButtonBadgeTwips[kLaneCount][4]
    = {{960, 8160, 720, 720}, {5880, 8160, 720, 720}, {10920, 8160, 720, 720}};
// On the helmet's free top-left corner, clear of its shell, reaching over
// the track ahead of it; never off the window's left edge, where the
// winner's empty helmet ends.
constexpr double kHelmetBadgeSizeTwips = 660;
constexpr double kHelmetBadgeDxTwips = -230;  // from the helmet's left edge
constexpr double kHelmetBadgeDyTwips = -100;  // from its top edge
// Centred on the winner's frame's top-right corner, the side the other cars
// have left behind when the race ends.
constexpr double kWinnerBadgeTwips[4] = {10815, 1080, 960, 960};

// The character stands this far right of the window's left edge for the
// drivers and for the winner.
constexpr double kIntroductionDxTwips = 9000;
constexpr double kWinnerDxTwips = 11500;

}  // namespace picker
