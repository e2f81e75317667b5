/*
 * Moves three lanes of photo, car and helmet leftwards, towards smaller twips, from the start to
 * the window's edge. placeAtStart() comes first, then raceTick() until a car crosses its line,
 * then finishTick() until it names a winner.
 */
#include "track.h"

namespace picker {

namespace {

constexpr int kMaxStepTwips = 50;

}  // namespace

Track::Track()
{
    for (int lane = 0; lane < kLaneCount; ++lane)
        m_lanes[lane] = {kReelPhotoLeftTwips[lane], kCarLeftTwips[lane], kHelmetLeftTwips[lane]};
}

// This doesn't rewind a race: cars that have moved stay where they are.
void Track::placeAtStart()
{
    // The cars keep their places.
    for (LanePositions& lane : m_lanes) {
        lane.photo = kStartLeftTwips;
        lane.helmet = kStartLeftTwips;
    }
}

int Track::leader() const
{
    int leader = -1;
    double least = 0;  // twips left to the leader's finish line
    bool level = false;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const double left = m_lanes[lane].car - laneFinishLineTwips(lane);
        if (leader < 0 || left < least) {
            leader = lane;
            least = left;
            // A new sole leader clears an earlier tie: distances of 300, 300 and 200 give lane 2,
            // while 200, 300 and 200 give -1.
            level = false;
        } else if (left == least) {
            level = true;
        }
    }
    return level ? -1 : leader;
}

Track::RaceStep Track::raceTick(RandomSource& random)
{
    random.mixClock();
    // The lane is drawn before the distance; swapping the two would change what a given random
    // sequence plays.
    const int lane = random.below(kLaneCount);
    const int distance = random.below(kMaxStepTwips) + 1;
    m_lastStepTwips = static_cast<std::int16_t>(distance);

    LanePositions& moved = m_lanes[lane];
    moved.photo -= distance;
    moved.car -= distance;
    moved.helmet -= distance;

    // Only the moved car can have crossed on this tick.
    return {lane, distance, moved.car < laneFinishLineTwips(lane)};
}

Track::FinishStep Track::finishTick()
{
    FinishStep step;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        LanePositions& l = m_lanes[lane];
        // A car exactly on its line has not crossed, the same test as in raceTick().
        if (l.car < laneFinishLineTwips(lane)) {
            l.car -= kRunOutStepTwips;
            l.helmet -= kRunOutStepTwips;
            l.photo -= kRunOutStepTwips;
            step.movedLane = lane;
            break;
        }
    }
    // Checked after the move, so the tick that takes a car past the edge also reports it.
    for (int lane = 0; lane < kLaneCount; ++lane) {
        if (m_lanes[lane].car < kEdgeTwips) {
            step.winner = lane;
            break;
        }
    }
    return step;
}

}  // namespace picker
