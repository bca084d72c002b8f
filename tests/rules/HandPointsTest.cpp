/*
 * Checks the scoring function CalcHandPoints against known payments for a winning hand. A table of
 * cases feeds in han, fu, limit and rule switches and compares the returned total with the three
 * values written through pointers: the limit class, the dealer's share and the share of each other
 * player. Separate tests cover the hand with no value, the doubled payment, null output pointers
 * and very large han.
 */
#include "rules/HandPoints.h"

#include <gtest/gtest.h>

namespace
{
struct PointsCase
{
    const char* why;
    // The limit a yaku brings by itself, 0 for none. It works as a floor when han is low: 2 han
    // with limit 1 pays 8000. Han can still lift it, as 6 han with limit 1 pays 12000.
    int han, fu, limit;
    bool dealer, kazoe, multiple, kiriage, ron;
    // The two shares are filled in on a self-draw only, so every ron row expects 0 for both. A
    // dealer's self-draw also leaves dealerShare at 0, because no other dealer exists to pay it.
    int total, limitClass, dealerShare, otherShare;
};

TEST(HandPoints, WinsPayByHanFuAndLimit)
{
    // Totals follow fu * 2^(han + 2), rounded up to hundreds per payment. For 1 han 30 fu the base
    // is 240: on a non-dealer tsumo the dealer pays 480, rounded to 500, and the others 240,
    // rounded to 300, so 500 + 2 * 300 = 1100.
    const PointsCase cases[] = {
        {"3 han 30 fu non-dealer ron", 3, 30, 0, false, true, true, false, true, 3900, 0, 0, 0},
        {"4 han 30 fu non-dealer ron", 4, 30, 0, false, true, true, false, true, 7700, 0, 0, 0},
        {"4 han 30 fu with round-up is a mangan", 4, 30, 0, false, true, true, true, true, 8000, 1, 0, 0},
        {"4 han 30 fu dealer ron", 4, 30, 0, true, true, true, false, true, 11600, 0, 0, 0},
        {"4 han 30 fu dealer ron with round-up", 4, 30, 0, true, true, true, true, true, 12000, 1, 0, 0},
        {"3 han 60 fu with round-up (7700)", 3, 60, 0, false, true, true, true, true, 8000, 1, 0, 0},
        {"4 han 40 fu caps at a mangan", 4, 40, 0, false, true, true, false, true, 8000, 1, 0, 0},
        {"5 han is a mangan", 5, 30, 0, false, true, true, false, true, 8000, 1, 0, 0},
        {"6 han is a haneman", 6, 30, 0, false, true, true, false, true, 12000, 1 | kHanemanMark, 0, 0},
        {"8 han is a baiman", 8, 30, 0, false, true, true, false, true, 16000, 2, 0, 0},
        {"11 han is a sanbaiman", 11, 30, 0, false, true, true, false, true, 24000, 3, 0, 0},
        {"13 han counted yakuman", 13, 30, 0, false, true, true, false, true, 32000, 4, 0, 0},
        {"13 han counted yakuman for the dealer", 13, 30, 0, true, true, true, false, true, 48000, 4, 0, 0},
        {"13 han without the counted switch", 13, 30, 0, false, false, true, false, true, 24000, 3, 0, 0},
        {"a yakuman by limit", 0, 0, 4, false, true, true, false, true, 32000, 4, 0, 0},
        {"double yakuman with the multiple switch", 0, 0, 8, false, true, true, false, true, 64000, 8, 0, 0},
        {"double yakuman without it", 0, 0, 8, false, true, false, false, true, 32000, 4, 0, 0},
        {"a mangan limit with few han", 2, 30, 1, false, true, true, false, true, 8000, 1, 0, 0},
        {"a mangan yaku with 6 han reaches a haneman", 6, 30, 1, false, true, true, false, true, 12000,
         1 | kHanemanMark, 0, 0},
        {"a baiman yaku with 6 han stays a baiman", 6, 30, 2, false, true, true, false, true, 16000, 2, 0, 0},
        {"1 han 30 fu non-dealer tsumo", 1, 30, 0, false, true, true, false, false, 1100, 0, 500, 300},
        {"2 han 20 fu non-dealer tsumo", 2, 20, 0, false, true, true, false, false, 1500, 0, 700, 400},
        {"1 han 30 fu dealer tsumo", 1, 30, 0, true, true, true, false, false, 1500, 0, 0, 500},
        {"4 han 30 fu non-dealer tsumo with round-up", 4, 30, 0, false, true, true, true, false, 8000, 1,
         4000, 2000},
        {"4 han 30 fu dealer tsumo with round-up", 4, 30, 0, true, true, true, true, false, 12000, 1, 0,
         4000},
        {"mangan dealer tsumo", 5, 30, 0, true, true, true, false, false, 12000, 1, 0, 4000},
        {"seven pairs 2 han 25 fu ron", 2, 25, 0, false, true, true, false, true, 1600, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Starting at -1 makes a missing write visible, since 0 is an expected result in many
        // rows.
        int cls = -1, dealerShare = -1, otherShare = -1;
        EXPECT_EQ(CalcHandPoints(c.han, c.fu, c.limit, c.dealer, c.kazoe, c.multiple, c.kiriage, false, &cls,
                                 &dealerShare, &otherShare, c.ron),
                  c.total);
        EXPECT_EQ(cls, c.limitClass);
        EXPECT_EQ(dealerShare, c.dealerShare);
        EXPECT_EQ(otherShare, c.otherShare);
    }
}

TEST(HandPoints, NoHanAndNoLimitPaysNothingAndWritesNothing)
{
    // Any value the function does not produce would do here; finding it again afterwards proves
    // the pointers were not written through.
    int cls = -7, dealerShare = -7, otherShare = -7;
    EXPECT_EQ(CalcHandPoints(0, 30, 0, false, true, true, true, false, &cls, &dealerShare, &otherShare, true),
              0);
    EXPECT_EQ(cls, -7);
    EXPECT_EQ(dealerShare, -7);
    EXPECT_EQ(otherShare, -7);
}

TEST(HandPoints, DoublingDoublesEveryAmount)
{
    int cls = 0, dealerShare = 0, otherShare = 0;
    // Rounding comes before doubling: 240 becomes 300 and then 600. Doubling first would give 480
    // and round to only 500.
    EXPECT_EQ(
        CalcHandPoints(1, 30, 0, false, true, true, false, true, &cls, &dealerShare, &otherShare, false),
        2200);
    EXPECT_EQ(dealerShare, 1000);
    EXPECT_EQ(otherShare, 600);
}

TEST(HandPoints, OutputsMayBeAbsentAndHugeHanStaysALimit)
{
    EXPECT_EQ(CalcHandPoints(3, 30, 0, false, true, true, false, false, nullptr, nullptr, nullptr, true),
              3900);
    // Far more han than any hand holds must not overflow the value.
    EXPECT_EQ(CalcHandPoints(40, 110, 0, false, false, true, false, false, nullptr, nullptr, nullptr, true),
              24000);
    // The base would be 110 * 2^6 = 7040, so the mangan cap of 2000 applies and a ron pays four
    // times that.
    EXPECT_EQ(CalcHandPoints(4, 110, 0, false, false, true, false, false, nullptr, nullptr, nullptr, true),
              8000);
}
} // namespace
