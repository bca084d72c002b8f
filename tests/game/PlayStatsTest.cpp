/*
 * Checks the statistics record that gathers a player's results hand by hand. The first tests fill
 * counters directly and compare the rates, levels and tendencies worked out from them. The next
 * ones pass finished hand records through Accumulate, which adds them to the totals up to a limit
 * and returns the number of hands held. The last one writes the record to a flat byte layout,
 * compares it with a hand-built image and reads it back. Several tests keep changing one record,
 * so values set earlier still count in later expectations.
 */
#include "game/PlayStats.h"

#include "game/HandStats.h"
#include "platform/ByteIO.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// The length of the result is whatever SaveFlat wrote, so comparing it with an image of kFlatSize
// bytes checks the size as well as the content.
std::vector<uint8_t> Save(const CPlayStats& s)
{
    std::vector<uint8_t> out;
    platform::CByteWriter writer(out);
    s.SaveFlat(writer);
    return out;
}

// Stores value low byte first: 0x0102 with width 2 becomes 02 01. The vector must already reach at
// + width, since bytes are overwritten in place and nothing is appended.
void Put(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}
} // namespace

// A record without hands must still give usable numbers, so a count of zero may not end up as a
// divisor. The fold turns start at 20, which over a divisor of 1 gives the average of 2000 in
// hundredths.
TEST(PlayStats, ClearedRecordGivesTheNeutralValues)
{
    const CPlayStats s;
    EXPECT_EQ(s.m_wHands, 0);
    EXPECT_EQ(s.m_dwFoldTurns, 20u);
    EXPECT_EQ(s.GetPerHandPercent(), 2000);
    EXPECT_EQ(s.GetIndexedPercent(3), 2000);
    EXPECT_EQ(s.GetDealInRate(), 0);
    EXPECT_EQ(s.GetReachRate(), 0);
    EXPECT_EQ(s.GetNakiRate(), 0);
    EXPECT_EQ(s.GetFoldRate(), 0);
    EXPECT_EQ(s.GetYakumanDealInRate(), 0);
    EXPECT_EQ(s.GetCountPercent(0), 0);
    EXPECT_EQ(s.GetDefenceLevel(), 5);
    EXPECT_EQ(s.GetStyleClass(), 0);
    // 500 (average fold turn 2000), -500 (no deal-ins), -250 (no riichi),
    // -750 (tenpai-turn percent 2000): 0.
    EXPECT_EQ(s.GetAggressiveness(), 0);

    // Clear has to restore different defaults: a count that returns to 0, the fold turns that
    // return to 20, and an entry inside the m_Turn array.
    CPlayStats dirty;
    dirty.m_wHands = 9;
    dirty.m_dwFoldTurns = 77;
    dirty.m_Turn[3].m_nSum = 5;
    dirty.Clear();
    EXPECT_EQ(dirty, s);
}

// The partial clears together undo what is set here except m_wHands, which belongs to the record
// as a whole. Comparing with a fresh record also demands that the fold turns go back to 20 and not
// to 0.
TEST(PlayStats, SubRecordClears)
{
    CPlayStats s;
    s.m_wHands = 10;
    s.m_wWins = 3;
    s.m_wRiichi = 2;
    s.m_wPassedWins = 1;
    s.m_wFolds = 4;
    s.m_dwFoldTurns = 40;
    s.m_wDealIns = 2;
    s.m_Naki.m_wHands = 5;
    s.ClearAgariStats();
    s.ClearReachStats();
    s.ClearMiscCounts();
    s.ClearDefenceStats();
    s.ClearDealInStats();
    s.m_Naki.Clear();
    CPlayStats expected;
    expected.m_wHands = 10;
    EXPECT_EQ(s, expected);
}

// Averages are integers in hundredths, so 13 over 2 is 650 and the half is not lost.
TEST(PlayStats, AverageOfTheSumOverTheCount)
{
    CStatAvg avg;
    avg.m_nSum = 13;
    avg.m_wCount = 1;
    EXPECT_EQ(avg.GetAverage100(), 1300);
    avg.m_wCount = 2;
    EXPECT_EQ(avg.GetAverage100(), 650);
}

// The level rises as deal-ins get rarer, but the number of hands weighs in too: no deal-in gives 6
// after 8 hands and 10 after 600. Four hands are too few to judge, so even 4 deal-ins in them stay
// at the neutral 5, while 1 in 5 (20 %) already gives 1.
TEST(PlayStats, DefenceLevelByHandsAndDealInRate)
{
    const struct
    {
        int hands;
        int dealIns;
        int level;
    } cases[] = {
        {120, 6, 7},  {8, 0, 6},  {4, 4, 5},  {600, 0, 10},  {50, 15, 0},
        {200, 30, 2}, {10, 2, 1}, {99, 3, 7}, {499, 10, 10}, {5, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hands << " hands, " << c.dealIns << " deal-ins");
        CPlayStats s;
        s.m_wHands = static_cast<uint16_t>(c.hands);
        s.m_wDealIns = static_cast<uint16_t>(c.dealIns);
        EXPECT_EQ(s.GetDefenceLevel(), c.level);
    }
}

// The style is a share of the wins, with the closed and open counts of a category added: 3 + 1 of
// 20 make the 20 %. For category 4, 6 of 20 is enough, and 5 of 20 (25 %) falls back to class 0.
TEST(PlayStats, StyleClassFromTheWinsYaku)
{
    CPlayStats s;
    s.m_wWins = 20;
    s.m_wWinsYakuman = 1;
    EXPECT_EQ(s.GetStyleClass(), 1);
    s.m_wWinsYakuman = 0;
    s.m_wClosedCategory[3] = 3;
    s.m_wOpenCategory[3] = 1;
    EXPECT_EQ(s.GetStyleClass(), 10) << "20 % three colours";
    s.m_wClosedCategory[3] = 0;
    s.m_wOpenCategory[3] = 0;
    s.m_wOpenCategory[4] = 6;
    EXPECT_EQ(s.GetStyleClass(), 3) << "30 % one suit";
    s.m_wOpenCategory[4] = 5;
    EXPECT_EQ(s.GetStyleClass(), 0);
}

TEST(PlayStats, TendenciesAndRates)
{
    CPlayStats s;
    s.m_wHands = 100;
    s.m_wDealIns = 12; // +40
    s.m_wFolds = 10;
    s.m_dwFoldTurns = 100; // average 1000: 300
    s.m_wRiichi = 30;
    s.m_wTenpaiClosed = 50; // 60 %: +25
    s.m_dwTenpaiTurns = 1000;
    // 300 for the fold turn, 40 for 12 % deal-ins and 25 for riichi on 30 of 50 closed tenpai
    // hands make 365. The tenpai turn, 1000 over 100 hands, adds nothing at this value.
    EXPECT_EQ(s.GetAggressiveness(), 365);
    EXPECT_EQ(s.GetRiichiTendency(), 2);

    s.m_Naki.m_wHands = 30;
    s.m_Naki.m_dwFirstPonTurn = 150; // the first pon at discard 5 on average
    // With the average fixed at 150 / 30 = 5, the larger argument lowers the result from 9 to 4.
    EXPECT_EQ(s.GetCallTendency(5), 9);
    EXPECT_EQ(s.GetCallTendency(10), 4);
    s.m_Naki.m_wHands = 3;
    s.m_Naki.m_dwFirstPonTurn = 0;
    EXPECT_EQ(s.GetCallTendency(5), -7);

    s.m_wRiichiKanChances = 10;
    s.m_wRiichiKans = 5;
    EXPECT_EQ(s.GetRiichiKanTendency(), 4);
    s.m_wRiichiKans = 0;
    EXPECT_EQ(s.GetRiichiKanTendency(), -18);

    CNakiStats naki;
    naki.m_dwYakuhaiChances = 10;
    naki.m_dwMissFirst = 3;
    naki.m_dwMissSecond = 2;
    naki.m_wHands = 1;
    naki.m_wDoraFirstPon = 1;
    // Both kinds of miss over the chances: (3 + 2) / 10 is 50 %. Each single rate leaves the other
    // kind out of its divisor: 3 / (10 - 2) = 37 and 2 / (10 - 3) = 28, cut to whole percent.
    EXPECT_EQ(naki.GetYakuhaiMissRate(), 50);
    EXPECT_EQ(naki.GetFirstMissRate(), 37);
    EXPECT_EQ(naki.GetSecondMissRate(), 28);
    EXPECT_EQ(naki.GetDoraCallPercent(), 100) << "divisor 1 below two hands";
    // The divisor of the first-miss rate is now 10 - 10 = 0, which must give 0 instead of a
    // division by zero.
    naki.m_dwMissSecond = 10;
    EXPECT_EQ(naki.GetFirstMissRate(), 0);

    s.m_wDealInCategory[8] = 4;
    s.m_wDealInMangan = 2;
    s.m_wDealInWinnerState[0] = 12;
    // One index runs over several fields: 8 reads the category array, 10 the mangan count and 12
    // the first winner state.
    EXPECT_EQ(s.GetDealInCountAt(8), 4);
    EXPECT_EQ(s.GetDealInCountAt(10), 2);
    EXPECT_EQ(s.GetDealInCountAt(12), 12);
    EXPECT_EQ(s.GetDealInCountAt(19), 0);
    EXPECT_EQ(s.GetDealInCategoryPercent(8), 33);
    s.m_wFoldReason = {1, 2, 3, 4, 50};
    // Both fold figures divide by the 100 hands. Taking the 50 entries of reason 4 over the 10
    // folds would give 500 instead of 50.
    EXPECT_EQ(s.GetFoldRate(), 10);
    EXPECT_EQ(s.GetFoldPercent(4), 50);
}

namespace
{
// A hand record as the hooks leave it, built directly.
CHandStats WonHand()
{
    CHandStats h;
    // kDealtIn and kFolded stay clear, which is why the fold and deal-in counts are expected to
    // remain 0 after this hand.
    h.m_dwFlags = CHandStats::kBegun | CHandStats::kConcealed | CHandStats::kTenpai |
                  CHandStats::kTenpaiClosed | CHandStats::kRiichi | CHandStats::kWon | CHandStats::kWonTsumo |
                  CHandStats::kDoraDiscarded;
    h.m_byFirstClass = 1;
    h.m_byDoraClass = 4;
    h.m_byDoraTurn = 5;
    h.m_byDiscards = 9;
    h.m_byTenpaiTurn = 6;
    h.m_byRiichiTurn = 6;
    h.m_byDamaTurns = 2;
    h.m_byDamaReason = {0, 2, 0, 0};
    h.m_byWinCategory[1] = 1;
    h.m_wPoints = 39;
    h.m_nShantenEnd = -1;
    h.m_nShantenTurn[0] = 3;
    h.m_nDanger[19] = -4;
    return h;
}
} // namespace

TEST(PlayStats, AccumulateAddsAHandToEachPart)
{
    CPlayStats s;
    EXPECT_EQ(s.Accumulate(WonHand()), 1);
    EXPECT_EQ(s.m_wEndShanten[0], 1);
    EXPECT_EQ(s.m_wWins, 1);
    EXPECT_EQ(s.m_wWinsClosed, 1);
    EXPECT_EQ(s.m_wClosedCategory[1], 1);
    EXPECT_EQ(s.m_wWinsTsumo, 1);
    EXPECT_EQ(s.m_wWinsRiichi, 1);
    EXPECT_EQ(s.m_dwWinPoints, 39u);
    EXPECT_EQ(s.m_dwWinDiscards, 9u);
    EXPECT_EQ(s.m_wFirstDiscard[1], 1);
    EXPECT_EQ(s.m_wDoraDiscard[4], 1);
    EXPECT_EQ(s.m_dwDoraDiscardTurn[4], 5u);
    EXPECT_EQ(s.m_dwTenpaiTurns, 6u);
    EXPECT_EQ(s.m_wTenpaiClosed, 1);
    EXPECT_EQ(s.m_Naki.m_wHands, 0);
    EXPECT_EQ(s.m_wRiichi, 1);
    EXPECT_EQ(s.m_dwRiichiTurns, 6u);
    EXPECT_EQ(s.m_wDamaTurns, 2);
    EXPECT_EQ(s.m_wDamaReason[1], 2);
    // Each turn slot counts the hand once, also the slots after its 9 discards.
    for (const CStatAvg& turn : s.m_Turn)
        EXPECT_EQ(turn.m_wCount, 1);
    EXPECT_EQ(s.m_Turn[0].m_nSum, 3);
    EXPECT_EQ(s.m_Turn[19].m_nDangerSum, -4);
    EXPECT_EQ(s.m_wFolds, 0);
    EXPECT_EQ(s.m_wDealIns, 0);

    // An open hand that dealt in to the dealer before its first discard.
    CHandStats open;
    // These flags bring in the parts the won hand left alone. Fields not set keep their defaults,
    // among them a discard count of 0 and a final shanten that stands for none.
    open.m_dwFlags = CHandStats::kBegun | CHandStats::kDealtIn | CHandStats::kToDealer |
                     CHandStats::kWinnerRiichiOnly | CHandStats::kDealInMangan | CHandStats::kFolded;
    open.m_byPons = 2;
    open.m_byChis = 1;
    open.m_byFirstPonTurn = 3;
    open.m_byOwnState = 2;
    open.m_byDealInCategory[8] = 1;
    open.m_byFoldTurn = 11;
    open.m_byFoldReason = {0, 0, 1, 0, 0};
    open.m_byPonChances = 1;
    open.m_byMissSecond = 1;
    EXPECT_EQ(s.Accumulate(open), 2);
    EXPECT_EQ(s.m_wEndShanten[4], 1) << "no final shanten";
    EXPECT_EQ(s.m_wFirstDiscard, (std::array<uint16_t, 7>{0, 1, 0, 0, 0, 0, 0})) << "no discard, no class";
    EXPECT_EQ(s.m_dwTenpaiTurns, 6u + 13u) << "not tenpai: shanten at the end plus the discards";
    EXPECT_EQ(s.m_Naki.m_wHands, 1);
    EXPECT_EQ(s.m_Naki.m_dwPons, 2u);
    EXPECT_EQ(s.m_Naki.m_dwChis, 1u);
    EXPECT_EQ(s.m_Naki.m_dwFirstPonTurn, 3u);
    EXPECT_EQ(s.m_Naki.m_dwYakuhaiChances, 1u);
    EXPECT_EQ(s.m_Naki.m_dwMissSecond, 1u);
    EXPECT_EQ(s.m_wFolds, 1);
    // The fold at turn 11 is added to the starting 20.
    EXPECT_EQ(s.m_dwFoldTurns, 31u);
    EXPECT_EQ(s.m_wFoldReason[2], 1);
    EXPECT_EQ(s.m_wDealIns, 1);
    EXPECT_EQ(s.m_wDealInsDealer, 1);
    EXPECT_EQ(s.m_wDealInState[2], 1);
    EXPECT_EQ(s.m_wDealInRiichiOnly, 1);
    EXPECT_EQ(s.m_wDealInMangan, 1);
    EXPECT_EQ(s.m_wDealInCategory[8], 1);
    EXPECT_EQ(s.m_wDealInWinnerState[0], 1);
}

TEST(PlayStats, RecordStopsTakingHandsBeyondItsLimit)
{
    CPlayStats s;
    // The hand that makes 65001 is still taken. After that Accumulate returns the same count and
    // changes no field, which keeps the 16-bit hand count below its wrap at 65536.
    s.m_wHands = 65000;
    EXPECT_EQ(s.Accumulate(WonHand()), 65001);
    const CPlayStats full = s;
    EXPECT_EQ(s.Accumulate(WonHand()), 65001);
    EXPECT_EQ(s, full);
}

TEST(PlayStats, TenpaiWithoutRiichiTurnsSaturate)
{
    CPlayStats s;
    // One hand can add more than 1 here, so the limit on hands does not protect these 16-bit sums.
    // 65530 + 10 would wrap to 4 and 65534 + 2 to 0; both must stop at 65535.
    s.m_wDamaTurns = 65530;
    s.m_wDamaReason[1] = 65534;
    CHandStats h = WonHand();
    h.m_byDamaTurns = 10;
    s.Accumulate(h);
    EXPECT_EQ(s.m_wDamaTurns, 65535);
    EXPECT_EQ(s.m_wDamaReason[1], 65535);
    s.Accumulate(h);
    EXPECT_EQ(s.m_wDamaTurns, 65535);
}

TEST(PlayStats, FlatRecordMatchesItsBytesBothWays)
{
    // Many of the values sit in the last slot of an array, such as m_wEndShanten[4] or m_Turn[19],
    // because a wrong array length or a missing gap moves that slot and what follows it.
    CPlayStats s;
    s.m_wHands = 0x0102;
    s.m_wEndShanten[4] = 3;
    s.m_wWins = 7;
    s.m_wOpenCategory[9] = 2;
    s.m_dwWinPoints = 0x01020304;
    s.m_dwDoraDiscardTurn[6] = 9;
    s.m_dwTenpaiTurns = 44;
    s.m_wTenpaiClosed = 5;
    s.m_Naki.m_wHands = 6;
    s.m_Naki.m_dwFirstPonTurn = 18;
    s.m_Naki.m_dwMissSecond = 2;
    s.m_Naki.m_wReason[3] = 1;
    s.m_wRiichi = 4;
    s.m_dwRiichiTurns = 30;
    s.m_wDamaTurns = 8;
    s.m_wRiichiKans = 1;
    s.m_Turn[0].m_wCount = 3;
    s.m_Turn[0].m_nSum = -2;
    s.m_Turn[19].m_nSecondSum = 77;
    s.m_wPassedWins = 2;
    s.m_wFolds = 1;
    s.m_dwFoldTurns = 31;
    s.m_wFoldReason[4] = 1;
    s.m_wDealIns = 3;
    s.m_wDealInWinnerState[6] = 1;

    std::vector<uint8_t> bytes(CPlayStats::kFlatSize, 0);
    // Offsets follow from the element sizes. m_wEndShanten starts at 2, so entry 4 is at 2 + 4 * 2
    // = 10. The m_Turn entries take 16 bytes each from 204, so entry 19 starts at 508 and its
    // second sum lies at 520.
    Put(bytes, 0, 0x0102, 2);
    Put(bytes, 10, 3, 2);
    Put(bytes, 12, 7, 2);
    Put(bytes, 58, 2, 2);
    Put(bytes, 64, 0x01020304, 4);
    Put(bytes, 124, 9, 4);
    Put(bytes, 128, 44, 4);
    Put(bytes, 132, 5, 2);
    Put(bytes, 136, 6, 2);
    Put(bytes, 140, 18, 4);
    Put(bytes, 168, 2, 4);
    Put(bytes, 178, 1, 2);
    Put(bytes, 180, 4, 2);
    Put(bytes, 184, 30, 4);
    Put(bytes, 188, 8, 2);
    Put(bytes, 200, 1, 2);
    Put(bytes, 204, 3, 2);
    // Negative sums are stored in two's complement, here FE FF FF FF.
    Put(bytes, 208, static_cast<uint32_t>(-2), 4);
    Put(bytes, 520, 77, 4);
    Put(bytes, 524, 2, 2);
    Put(bytes, 536, 1, 2);
    Put(bytes, 540, 31, 4);
    Put(bytes, 552, 1, 2);
    Put(bytes, 556, 3, 2);
    Put(bytes, 606, 1, 2);
    EXPECT_EQ(Save(s), bytes);

    // Padding is ignored when read.
    std::vector<uint8_t> padded = bytes;
    // These two-byte gaps put the next field or sub-record on a multiple of four. Save has to
    // write them as zero to match bytes, but loading must accept other content.
    for (const std::size_t at : {134u, 138u, 182u, 202u, 206u, 534u, 538u, 554u})
        Put(padded, at, 0xFFFF, 2);
    CPlayStats loaded;
    platform::CByteReader reader(padded);
    ASSERT_TRUE(loaded.LoadFlat(reader));
    EXPECT_EQ(loaded, s);

    CPlayStats unchanged = s;
    // A record cut short by a single byte is already refused.
    platform::CByteReader shortReader(bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(unchanged.LoadFlat(shortReader));
    EXPECT_EQ(unchanged, s);
}
