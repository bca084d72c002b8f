/*
 * Checks the display copy of the table in two ways: the order in which a hand is shown, and the
 * copying of chosen parts from one copy to another. The sorting test sends each case through
 * MakeHand, SortHandOrder and Shown, so that a whole hand is compared as one string. Sorting is
 * judged through the order list, which holds entry numbers and not tile kinds. The copying test
 * fills a source, copies it into a reset target step by step, and checks after each step what
 * arrived and what stayed behind.
 */
#include "engine/TableCopy.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// A hand of tile kinds in table order; the drawn tile's entry or -1.
HandCopy MakeHand(const std::vector<int>& kinds, int drawn)
{
    HandCopy hand;
    // Reset comes first because the loop below fills only the first entries; the places beyond
    // count keep what Reset gave them.
    hand.Reset();
    hand.count = static_cast<int>(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        hand.kind[i] = kinds[i];
    hand.drawn = drawn;
    return hand;
}

// The kinds in shown order, the drawn tile marked with a '*'.
std::string Shown(const HandCopy& hand)
{
    std::string out;
    for (int place = 0; place < hand.count; ++place)
    {
        // The drawn tile is known by its entry, not its kind. With drawn = 13 and kind 2 there,
        // sorting it in puts entry 13 at place 1, shown as "2*".
        const int entry = hand.order[static_cast<std::size_t>(place)];
        if (!out.empty())
            out += ' ';
        out += std::to_string(hand.kind[static_cast<std::size_t>(entry)]);
        if (entry == hand.drawn)
            out += '*';
    }
    return out;
}

TEST(TableCopy, SortingTheShownHand)
{
    struct Case
    {
        const char* why;
        std::vector<int> kinds;
        // An index into kinds: 13 is the last of fourteen tiles, -1 means that no tile was drawn.
        int drawn;
        int mode;
        // Holds back kSortOn but not kSortForce; kind 34 still moves to the end, as "20 3 9 30 1
        // 34" shows.
        bool noSort;
        // Tile kinds, with repeats listed: {5, 6, 7, 30, 30} moves both 30s.
        std::vector<int> openTiles;
        const char* expected;
    };
    const Case cases[] = {
        {"the drawn tile stays last",
         {20, 3, 9, 3, 30, 1, 15, 16, 17, 4, 5, 6, 27, 2},
         13,
         kSortOn | kSortKeepDrawn,
         false,
         {},
         "1 3 3 4 5 6 9 15 16 17 20 27 30 2*"},
        {"the drawn tile is sorted in",
         {20, 3, 9, 3, 30, 1, 15, 16, 17, 4, 5, 6, 27, 2},
         13,
         kSortOn,
         false,
         {},
         "1 2* 3 3 4 5 6 9 15 16 17 20 27 30"},
        {"an unsorted character keeps its order",
         {20, 3, 9, 34, 30, 1},
         -1,
         kSortOn,
         true,
         {},
         "20 3 9 30 1 34"},
        {"forced sorting sorts an unsorted character",
         {20, 3, 9, 34, 30, 1},
         -1,
         kSortForce,
         true,
         {},
         "1 3 9 20 30 34"},
        {"empty places go to the end", {34, 5, 34, 2}, -1, 0, false, {}, "5 2 34 34"},
        {"open riichi tiles gather at the end before the drawn tile",
         {1, 2, 3, 10, 11, 12, 20, 20, 5, 6, 7, 30, 30, 8},
         13,
         kSortOn | kSortKeepDrawn | kSortOpenRiichi,
         false,
         {5, 6, 7, 30, 30},
         "1 2 3 10 11 12 20 20 5 6 7 30 30 8*"},
        {"open riichi tiles after a discard",
         {12, 1, 30, 2, 3, 30, 10, 11, 20, 20, 5, 6, 7},
         -1,
         kSortOn | kSortOpenRiichi,
         false,
         {1, 2, 3},
         "5 6 7 10 11 12 20 20 30 30 1 2 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        HandCopy hand = MakeHand(c.kinds, c.drawn);
        RiichiCopy riichi;
        riichi.count = static_cast<int>(c.openTiles.size());
        for (std::size_t i = 0; i < c.openTiles.size(); ++i)
            riichi.tiles[i] = c.openTiles[i];
        SortHandOrder(hand, c.mode, c.noSort, riichi);
        EXPECT_EQ(Shown(hand), c.expected);
    }
}

TEST(TableCopy, FlaggedPartsAloneAreCopied)
{
    CTableCopy from;
    from.ResetSeats();
    from.seat[2].hand = MakeHand({1, 2, 3}, -1);
    from.seat[2].river.count = 4;
    from.seat[1].sticks.value[0] = 31000;
    from.reachSticks = 2;
    from.round.roundIndex = 5;
    CTableCopy to;
    to.ResetSeats();
    // Seat parts are chosen by shifting the layer flag by the seat number, here the hand of seat
    // 2.
    to.CopyParts(from, kLayerHand << 2);
    EXPECT_EQ(to.seat[2].hand, from.seat[2].hand);
    EXPECT_EQ(to.seat[2].river.count, 0);
    // One flag word can name parts of several seats; the deposit belongs to the whole table and is
    // not shifted.
    to.CopyParts(from, (kLayerRiver << 2) | (kLayerSticks << 1) | kLayerDeposit);
    EXPECT_EQ(to.seat[2].river.count, 4);
    EXPECT_EQ(to.seat[1].sticks.GetTotal(), 31000);
    EXPECT_EQ(to.reachSticks, 2);
    // The source holds 5, so 0 shows that the flags used so far leave the round block alone.
    EXPECT_EQ(to.round.roundIndex, 0);
    // Any seat mark refreshes the round block.
    to.CopyParts(from, kLayerSeatByte << 3);
    EXPECT_EQ(to.round.roundIndex, 5);
}
} // namespace
