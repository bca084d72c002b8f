/*
 * Rolls two dice over a round table frame by frame, taking each random choice in turn from the
 * values stored in the dice record. Start draws a heading and a turning direction per die; Frame
 * then draws the faces, moves both dice through StepDie and advances their drawing phases. A
 * bounce or collision draws extra values, so the order of the NextValue calls is part of the
 * result: changing it changes the roll.
 */
#include "engine/DiceRoll.h"

#include <array>
#include <cstdlib>

namespace
{
constexpr std::array<int, 16> kStepX = {0, 3, 5, 6, 7, 6, 5, 3, 0, -3, -5, -6, -7, -6, -5, -3};
constexpr std::array<int, 16> kStepY = {-7, -6, -5, -3, 0, 3, 5, 6, 7, 6, 5, 3, 0, -3, -5, -6};
// How far a bounce turns a die, by the angle between its heading and the
// outward direction of the wall it hit.
constexpr std::array<int, 9> kBounce = {2, 3, 4, 6, 8, 10, 12, 13, 14};
// A die stays inside this squared radius round the table centre.
constexpr int kRadiusSquared = DiceRecord::kRadius * DiceRecord::kRadius;
// Two dice closer than this in both axes touch.
constexpr int kTouch = 15;
constexpr int kTries = 4;

// The second modulo lifts negative input into range: -3 gives 13.
int Wrap16(int v) { return ((v % 16) + 16) % 16; }

int TurnOf(int value) { return (value & 1) ? 1 : -1; }
} // namespace

int CDiceRoll::StepX(int heading) { return kStepX[static_cast<std::size_t>(Wrap16(heading))]; }

int CDiceRoll::StepY(int heading) { return kStepY[static_cast<std::size_t>(Wrap16(heading))]; }

int CDiceRoll::NextValue(DiceRecord& dice)
{
    // An index outside the stored values restarts at 0 before it is used.
    if (dice.nextValue < 0 || dice.nextValue >= DiceRecord::kValues)
        dice.nextValue = 0;
    const int value = dice.values[static_cast<std::size_t>(dice.nextValue)];
    dice.nextValue = (dice.nextValue + 1) % DiceRecord::kValues;
    // The stored values come from the game's generator (never negative); a
    // record from a peer is read as the same non-negative number.
    return value < 0 ? -(value + 1) : value;
}

void CDiceRoll::Start(DiceRecord& dice)
{
    for (DiceDie& die : dice.die)
    {
        die.heading = NextValue(dice) % 16;
        die.turn = TurnOf(NextValue(dice));
    }
}

int CDiceRoll::BounceHeading(int x, int y, int heading, int r5)
{
    int outward = 0;
    if (x < -32)
        outward = 12;
    else if (x <= -17)
        outward = y >= 0 ? 10 : 14;
    else if (x <= 15)
        outward = y >= 0 ? 8 : 0;
    else if (x <= 31)
        outward = y >= 0 ? 6 : 2;
    else
        outward = 4;
    // k is 0 to 8 when the heading lies within four steps of outward. At x 40, heading 4, k is 4
    // and the bounce 8, so the new heading is 9 to 13, back to the left.
    const int k = Wrap16(outward - heading - 12);
    const int bounce = k <= 8 ? kBounce[static_cast<std::size_t>(k)] : 0;
    return Wrap16(heading + 13 + bounce + r5 % 5);
}

void CDiceRoll::StepDie(DiceRecord& dice, int d, FrameResult& result)
{
    DiceDie& die = dice.die[static_cast<std::size_t>(d)];
    DiceDie& other = dice.die[static_cast<std::size_t>(1 - d)];
    bool disturbed = false;
    // A die that fails all four tries keeps its place for this step but has its new heading.
    for (int attempt = 0; attempt < kTries; ++attempt)
    {
        const int tx = die.x + StepX(die.heading);
        const int ty = die.y + StepY(die.heading);
        if (tx * tx + ty * ty > kRadiusSquared)
        {
            die.heading = BounceHeading(tx, ty, die.heading, NextValue(dice));
            result.bounced = true;
            disturbed = true;
            continue;
        }
        if (std::abs(tx - other.x) <= kTouch && std::abs(ty - other.y) <= kTouch)
        {
            const int r = NextValue(dice) % 8;
            const int old = die.heading;
            // The dice swap headings, spread by -4 to 3: headings 2 and 10 with r 6 become 12 and
            // 0.
            die.heading = Wrap16(other.heading + (r - 4));
            other.heading = Wrap16(old - (r - 4));
            result.collided = true;
            disturbed = true;
            continue;
        }
        die.x = tx;
        die.y = ty;
        break;
    }
    if (disturbed)
        die.turn = TurnOf(NextValue(dice));
}

CDiceRoll::FrameResult CDiceRoll::Frame(DiceRecord& dice, int frame)
{
    FrameResult result;
    for (DiceDie& die : dice.die)
        die.face = NextValue(dice) % 6;
    // Frames 0 to 59 make 140 steps per die.
    const int steps = frame < 30 ? 3 : frame < 50 ? 2 : 1;
    for (int s = 0; s < steps; ++s)
    {
        StepDie(dice, 0, result);
        StepDie(dice, 1, result);
    }
    for (DiceDie& die : dice.die)
    {
        die.phase += die.turn;
        if (die.phase < 0)
            die.phase = 3;
        else if (die.phase > 3)
            die.phase = 0;
    }
    return result;
}
