/*
 * Pins the byte layouts in which a hand, melds, a river, a wall and a list of selectable actions
 * travel, and the limits their readers enforce. The round-trip tests fill a copy, pack it into a
 * zeroed fixed-size array, compare chosen bytes with literals, then unpack and expect an equal
 * copy. The literal checks matter because a layout change made alike in packing and unpacking
 * would still survive a round trip. The last test works from raw bytes instead, spoiling them and
 * expecting unpacking to refuse.
 */
#include "net/PackedForms.h"

#include <gtest/gtest.h>

namespace
{
// Kinds rise by two while order runs backwards from 12, so mixing up positions, kinds and places
// changes the result. Slot 13 is the unused one, with kind 0 and order -1.
HandCopy ThirteenTiles()
{
    HandCopy hand;
    hand.count = 13;
    hand.drawn = 12;
    for (int i = 0; i < 14; ++i)
    {
        hand.kind[static_cast<std::size_t>(i)] = i < 13 ? i * 2 : 0;
        hand.red[static_cast<std::size_t>(i)] = i == 4 ? 1 : 0;
        hand.order[static_cast<std::size_t>(i)] = i < 13 ? 12 - i : -1;
    }
    return hand;
}

TEST(PackedForms, AThirteenTileHandEndsInNoTileAndKeepsItsPlaces)
{
    std::array<uint8_t, kHandFormSize> bytes{};
    PackHand(ThirteenTiles(), bytes);
    EXPECT_EQ(bytes[0], 13);
    EXPECT_EQ(bytes[1], 12);
    EXPECT_EQ(bytes[2 + 4], 8 | 0x80) << "the red copy in bit 7";
    // The copy has kind 0 in this slot, which is also a real tile, so the form sends 34 (0x22)
    // instead. The unpacked hand must still equal a copy with 0 there.
    EXPECT_EQ(bytes[2 + 13], 0x22) << "position 13 holds no tile";
    EXPECT_EQ(bytes[16 + 0], 12);
    EXPECT_EQ(bytes[16 + 13], 0xFF) << "the per-position value is still sent";
    auto back = UnpackHand(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, ThirteenTiles());
}

TEST(PackedForms, MeldsTravelAsFirstTileFlagsSourceAndPlace)
{
    MeldsCopy melds;
    melds.count = 2;
    melds.meld[0] = MeldCopy{.keyKind = 11, .tiles = {11, 12 | 0x40, 13, 34}, .kind = 1, .open = 1, .from = 3,
                             .calledPlace = 2};
    melds.meld[1] = MeldCopy{.keyKind = 31, .tiles = {31, 31, 31, 31}, .kind = 3, .open = 0, .from = 4,
                             .calledPlace = 0};
    std::array<uint8_t, kMeldFormSize> bytes{};
    PackMelds(melds, bytes);
    // Four bytes follow the count for each meld: first tile, flags, source, place. The low flag
    // bits hold kind minus one, so kinds 1 and 3 become 0 and 2. The remaining tiles are not sent;
    // 12 and 13 must be rebuilt from 11.
    const std::array<uint8_t, 9> expected = {2, 11, 0x40 | 0x08 | 0, 3, 2, 31, 2, 4, 0};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
    auto back = UnpackMelds(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, melds);
}

TEST(PackedForms, RiverAndWallRoundTrip)
{
    RiverCopy river;
    river.count = 3;
    river.entry[0] = {5, 1, 0};
    river.entry[1] = {33, 0, 1};
    river.entry[2] = {0, 0, 0};
    river.riichiIndex = 1;
    std::array<uint8_t, kRiverFormSize> riverBytes{};
    PackRiver(river, riverBytes);
    EXPECT_EQ(riverBytes[1], 5);
    EXPECT_EQ(riverBytes[2], 1);
    EXPECT_EQ(riverBytes[4], 2) << "called away in bit 1";
    // The riichi index sits after the count and 36 two-byte entries: 1 + 36 * 2 = 73.
    EXPECT_EQ(riverBytes[73], 1);
    auto riverBack = UnpackRiver(riverBytes);
    ASSERT_TRUE(riverBack);
    EXPECT_EQ(*riverBack, river);

    WallCopy wall;
    wall.present = 1;
    wall.remaining = 70;
    wall.tail = 130;
    wall.rinshanDrawn = 1;
    wall.live = 52;
    wall.doraOpen = {1, 0, 1, 0, 0};
    for (std::size_t j = 0; j < wall.place.size(); ++j)
        wall.place[j] = {static_cast<uint8_t>(j % 34), static_cast<uint8_t>(j % 17 == 0), static_cast<uint8_t>(j < 60)};
    std::array<uint8_t, kWallFormSize> wallBytes{};
    PackWall(wall, wallBytes);
    // Open flags 1, 0, 1, 0, 0 set bits 0 and 2, giving 0x05.
    EXPECT_EQ(wallBytes[5], 0x05);
    EXPECT_EQ(wallBytes[6], 0x40 | 0x80) << "place 0: kind 0, red, taken";
    auto wallBack = UnpackWall(wallBytes);
    ASSERT_TRUE(wallBack);
    EXPECT_EQ(*wallBack, wall);
}

TEST(PackedForms, SelectableActionsKeepTheirLists)
{
    SelectableActions actions;
    actions.first = 7;
    actions.values = {1, 2, 3, 4};
    actions.listA = {9, 8, 7};
    actions.listB = {{3, {1, 2, 3}}, {5, std::vector<uint8_t>(13, 6)}};
    actions.listC = {{true, 33}, {false, 0}};
    std::array<uint8_t, kActionFormSize> bytes{};
    ASSERT_TRUE(PackActions(actions, bytes));
    EXPECT_EQ(bytes[5], 3);
    EXPECT_EQ(bytes[20], 2);
    // List B entries take 15 bytes each: a value, a length and room for 13 data bytes. The second
    // therefore starts at 21 + 15, and 14 such slots end at 231, where list C's count sits.
    EXPECT_EQ(bytes[21 + 15], 5);
    EXPECT_EQ(bytes[22 + 15], 13);
    EXPECT_EQ(bytes[231], 2);
    EXPECT_EQ(bytes[232], 33 | 0x80);
    auto back = UnpackActions(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, actions);
    // One byte more than an entry has room for, so packing must report failure.
    actions.listB[0].data.resize(14);
    EXPECT_FALSE(PackActions(actions, bytes));
}

TEST(PackedForms, OutOfRangeFieldsAreRefused)
{
    std::array<uint8_t, kHandFormSize> hand{};
    PackHand(ThirteenTiles(), hand);
    struct HandRow
    {
        const char* why;
        std::size_t at;
        uint8_t value;
    } handRows[] = {
        {"count 15", 0, 15},
        {"drawn entry 14", 1, 14},
        {"drawn below -1", 1, 0xFE},
        {"tile kind 35", 2, 35},
        {"place 14", 16, 14},
    };
    for (const HandRow& row : handRows)
    {
        // A fresh copy for each row leaves just one bad byte, so an earlier row cannot cause the
        // refusal.
        auto bad = hand;
        bad[row.at] = row.value;
        EXPECT_FALSE(UnpackHand(bad)) << row.why;
    }

    std::array<uint8_t, kMeldFormSize> melds{};
    const std::vector<std::vector<uint8_t>> meldRows = {
        {5},                 // five melds
        {1, 8, 0, 0, 0},     // a sequence from 9
        {1, 27, 0, 0, 0},    // a sequence of honours
        {1, 34, 1, 0, 0},    // a triplet of no tile
        {1, 0, 3, 0, 0},     // kind field 3
        {1, 0, 1, 5, 0},     // claimed from 5
        {1, 0, 1, 0, 4},     // claimed place 4
    };
    for (const auto& row : meldRows)
    {
        melds.fill(0);
        std::copy(row.begin(), row.end(), melds.begin());
        // The first row has only a count, so it has no flags byte to print.
        EXPECT_FALSE(UnpackMelds(melds)) << int(row.size() > 1 ? row[2] : row[0]);
    }

    std::array<uint8_t, kRiverFormSize> river{};
    river[0] = 37;
    EXPECT_FALSE(UnpackRiver(river)) << "37 discards";
    river[0] = 0;
    river[73] = 36;
    EXPECT_FALSE(UnpackRiver(river)) << "riichi discard 36";

    std::array<uint8_t, kWallFormSize> wall{};
    wall[1] = 137;
    EXPECT_FALSE(UnpackWall(wall)) << "137 tiles left";
    wall[1] = 0;
    wall[6] = 35;
    EXPECT_FALSE(UnpackWall(wall)) << "tile kind 35";

    std::array<uint8_t, kActionFormSize> actions{};
    actions[5] = 15;
    EXPECT_FALSE(UnpackActions(actions)) << "list A of 15";
    // Each count goes back to 0 before the next list is spoiled, so that every refusal has a
    // single cause.
    actions[5] = 0;
    actions[20] = 1;
    actions[22] = 14;
    EXPECT_FALSE(UnpackActions(actions)) << "a list B entry of 14 bytes";
    actions[20] = 0;
    actions[231] = 5;
    EXPECT_FALSE(UnpackActions(actions)) << "list C of 5";
}
} // namespace
