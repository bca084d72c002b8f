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

TEST(ScreenLayout, AWindowLayoutSurvivesItsText)
{
    WindowLayout layout = GetBuiltInLayout(1, -2);
    EXPECT_EQ(layout[kFirstPanelPair], (Pair{600, 0}));
    EXPECT_EQ(layout[kFirstPanelPair + 1], (Pair{4, 370}));
    layout[kFirstPanelPair + 3] = {-6, 1234};
    const std::optional<WindowLayout> back = ParseWindowLayout(FormatWindowLayout(layout));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, layout);
    for (const char* bad : {"", "1 2 3", "x",
                            "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 "
                            "28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45"})
        EXPECT_FALSE(ParseWindowLayout(bad).has_value()) << bad;
}

TEST(ScreenLayout, ABadPanelOrderKeepsTheIdentityOrder)
{
    const PanelOrder identity = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const PanelOrder turned = {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(ParsePanelOrder(FormatPanelOrder(turned)), turned);
    for (const char* bad : {"", "0 1 2", "0 1 2 3 4 5 6 7 8 9 10 11 12 12", "0 1 2 3 4 5 6 7 8 9 10 11 12 14",
                            "0 1 2 3 4 5 6 7 8 9 10 11 12 13 0", "0 1 2 3 4 5 6 7 8 9 10 11 12 -1", "a b"})
    {
        EXPECT_EQ(ParsePanelOrder(bad), identity) << bad;
        EXPECT_FALSE(IsCompletePanelOrder(bad)) << bad;
    }
}

TEST(ScreenLayout, APlateAndItsFaceFollowEachOther)
{
    const Pair faceSize{120, 128};
    const Pair plateSize{160, 40};
    const Pair offset{4, -2};
    const Pair face{300, 200};
    const Pair plate = PlateUnderFace(face, faceSize, plateSize, offset);
    EXPECT_EQ(plate, (Pair{300 + 4 - 20, 200 + 128 - 2 - 40 + 16}));
    EXPECT_EQ(FaceOverPlate(plate, faceSize, plateSize, offset), face);
}
} // namespace
