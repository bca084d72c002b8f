#include "screen/ScreenLayout.h"

#include <gtest/gtest.h>

using namespace screenlayout;

namespace
{
TEST(ScreenLayout, TileSizesByTileSetPositionAndMode)
{
    struct Case
    {
        int set, pos, mode;
        Pair expected;
    };
    const Case cases[] = {
        {0, 0, 1, {32, 50}}, {0, 2, 0, {32, 50}}, {0, 1, 1, {26, 26}}, {0, 3, 2, {40, 40}},
        {1, 0, 2, {24, 38}}, {1, 1, 0, {32, 32}}, {1, 3, 1, {18, 18}}, {1, 2, 1, {24, 38}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetLayoutPair(c.set, c.pos, c.mode), c.expected) << c.set << c.pos << c.mode;
}

TEST(ScreenLayout, TableRecordsPlaceTheRiversAndWalls)
{
    EXPECT_EQ(GetTableLayout(0)[0], 944);
    EXPECT_EQ(GetTableLayout(1)[1], 540);
    EXPECT_EQ(GetTableLayout(2)[kWallAsStrip], 1);
    EXPECT_EQ(GetTableLayout(0)[kWallAsStrip], 0);
    EXPECT_EQ(WallField(GetTableLayout(0), 3, kWallSide), 3);
    EXPECT_EQ(HandField(GetTableLayout(2), 0, kHandSet), 1) << "the small table's own hand is small";
    EXPECT_EQ(GetTableLayout(1)[kRivers + 9], 96);
    EXPECT_EQ(GetTableLayout(2)[kDealerMarks + 2], 1);
}

// A plate stands at its place by the face, and the face found from the
// plate is the one it came from. Under the face the plate lies over its
// lower 16 pixels; beside or above it the plate touches it.
TEST(ScreenLayout, APlateAndItsFaceFollowEachOther)
{
    const Pair faceSize{120, 128};
    const Pair plateSize{160, 40};
    const Pair offset{4, -2};
    const Pair face{300, 200};
    const int x = 304, y = 198; // the face moved by its offsets
    struct Case
    {
        int place;
        Pair plate;
    };
    const Case cases[] = {
        {PlatePlace(kPlateUnder, kPlateCentred), {x - 20, y + 128 - 40 + 16}},
        {PlatePlace(kPlateUnder, kPlateAtEnd), {x + 120 - 160, y + 128 - 40 + 16}},
        {PlatePlace(kPlateAbove, kPlateCentred), {x - 20, y - 40}},
        {PlatePlace(kPlateAbove, kPlateAtStart), {x, y - 40}},
        {PlatePlace(kPlateLeft, kPlateAtEnd), {x - 160, y + 128 - 40}},
        {PlatePlace(kPlateRight, kPlateCentred), {x + 120, y + 44}},
        {PlatePlace(kPlateRight, kPlateAtStart), {x + 120, y}},
        {12, {x - 20, y + 128 - 40 + 16}}, // unknown: under, centred
        {-1, {x - 20, y + 128 - 40 + 16}},
    };
    for (const Case& c : cases)
    {
        const Pair plate = PlateAtFace(face, faceSize, plateSize, offset, c.place);
        EXPECT_EQ(plate, c.plate) << "place " << c.place;
        EXPECT_EQ(FaceAtPlate(plate, faceSize, plateSize, offset, c.place), face) << "place " << c.place;
    }
}
} // namespace
