#pragma once

#include "engine/EngineRecords.h"

// The roll of two dice across the table. Every random choice comes from the
// 16 values stored in the dice record, which the sequence fills before the
// roll and which travel with the record to network guests, so every peer
// rolls the same dice. The functions only move the dice; pauses, sounds and
// the count guide belong to the play step that shows the roll.
class CDiceRoll
{
public:
    // What happened to the dice in one frame, for the sound effects.
    struct FrameResult
    {
        bool collided = false;
        bool bounced = false;
    };

    // The roll frames after which the dice lie still.
    static constexpr int kFrames = 60;

    // The record's next stored value; the index wraps after 16.
    static int NextValue(DiceRecord& dice);
    // Each die gets a random heading and a random turning direction (+1 for
    // an odd value, -1 for an even one).
    static void Start(DiceRecord& dice);
    // One frame of the roll: random faces, then 3 steps per die while the
    // frame counter is below 30, 2 below 50, else 1, die 1 before die 2;
    // then each die's drawing phase turns by its direction.
    static FrameResult Frame(DiceRecord& dice, int frame);
    // The heading a die takes when its target (x, y) left the table circle;
    // r5 is a random value.
    static int BounceHeading(int x, int y, int heading, int r5);
    // The step of a heading: heading 0 points up, 4 right, 8 down, 12 left.
    static int StepX(int heading);
    static int StepY(int heading);

private:
    // One step of die d: up to four tries; true in result when it bounced or
    // collided.
    static void StepDie(DiceRecord& dice, int d, FrameResult& result);
};
