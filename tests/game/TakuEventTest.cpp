/*
 * Checks the three records of how a hand ended, a win, a draw and an abort, through their setters,
 * getters and flat bytes. SampleWin and SampleWinBytes describe one win twice, as an object and as
 * hand-placed bytes, and have to be changed together. The tests save the object, load the bytes
 * back, and then damage single fields to see that a refused load leaves its target as it was.
 * Seats run from 0 to 3, and 4 stands for no seat.
 */
#include "game/TakuEvent.h"

#include "platform/ByteIO.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{
template <typename Event> std::vector<uint8_t> Save(const Event& event)
{
    std::vector<uint8_t> out;
    platform::CByteWriter writer(out);
    event.SaveFlat(writer);
    return out;
}

void Put32(std::vector<uint8_t>& bytes, std::size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] =
            static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// A ron of seat 1 (the dealer) on seat 2's discard: pinfu-like detail, two
// yaku, a split payment.
CTakuEventWin SampleWin()
{
    CTakuEventWin win;
    // Init comes first because it clears what the later setters fill in, such as the payer, the
    // yaku and the payments.
    win.Init(true, 1, false);
    win.SetPayer(2);
    win.SetWareme(3);
    win.SetPayerReady(true);
    // The first index is the winner's place in the record, not a seat: entry 0 belongs to seat 1.
    win.SetWinnerSeat(0, 1);
    win.SetDealer(0, true);
    win.SetLiableSeat(0, 4);
    win.SetDetailValid(0, true);
    win.SetBaseFu(0, 20);
    win.SetWaitFu(0, 2);
    win.SetClosedRonFu(0, 10);
    win.SetWaitKind(0, kWaitKanchan);
    win.SetBestForm(0, 7);
    win.SetPair(0, CPai(31, false), 2);
    CMentsuFormList blocks;
    blocks.Append(CMentsuForm(CPai(0, false), kFormShuntsu));
    blocks.Append(CMentsuForm(CPai(27, false), kFormKoutsu, {0, 1, 0, 0}));
    blocks.SetWinningIndex(1);
    blocks.AddKindCount(kFormShuntsu);
    blocks.AddKindCount(kFormKoutsu);
    win.SetBlocks(0, blocks);
    win.AddYaku(0, 7, 0, 1);
    win.AddYaku(0, 52, 1, 2);
    win.SetLimitClass(0, 1);
    win.SetHan(0, 3);
    win.SetFu(0, 40);
    // Here the second index is a seat. Seat 1 gains 3900 + 300 + 1000 = 5200 and seat 2 loses 3900
    // + 300 = 4200; the 1000 in the third place is not charged to the payer.
    win.SetPayment(0, 1, {3900, 300, 1000, 0});
    win.SetPayment(0, 2, {-3900, -300, 0, 0});
    return win;
}

std::vector<uint8_t> SampleWinBytes()
{
    std::vector<uint8_t> b(CTakuEventWin::kFlatSize, 0);
    Put32(b, 0, 1);  // by discard
    Put32(b, 4, 1);  // one winner
    Put32(b, 8, 2);  // payer
    Put32(b, 12, 3); // wareme
    b[16] = 1;       // payer was ready
    // Unused rows are not plain zeros: the no-seat 4, the no-tile 34 and the block index -1 are
    // saved in rows 1 and 2 although there is one winner. Row 0 is filled in over these
    // afterwards.
    for (std::size_t r = 0; r < 3; ++r)
    {
        const std::size_t row = 20 + r * CTakuEventWin::kRowFlatSize;
        Put32(b, row + 8, 4);   // no liable seat
        b[row + 40] = 34;       // no pair tile
        Put32(b, row + 48, -1); // no winning block
    }
    const std::size_t row = 20;
    Put32(b, row + 0, 1);
    b[row + 4] = 1;
    b[row + 12] = 1;
    Put32(b, row + 16, 20);
    Put32(b, row + 20, 2);
    Put32(b, row + 24, 10);
    Put32(b, row + 28, 0);
    Put32(b, row + 32, kWaitKanchan);
    Put32(b, row + 36, 7);
    b[row + 40] = 31;
    Put32(b, row + 44, 2);
    Put32(b, row + 48, 1);         // winning block
    Put32(b, row + 52 + 4 * 1, 1); // one sequence
    Put32(b, row + 52 + 4 * 2, 1); // one triplet
    // Blocks take 12 bytes each from offset 104, so the second starts at 116, with its kind at 120
    // and its red flags from 124. Four blocks end at 152, where the yaku count begins.
    Put32(b, row + 100, 2);        // two blocks
    b[row + 104] = 0;
    Put32(b, row + 108, kFormShuntsu);
    b[row + 116] = 27;
    Put32(b, row + 120, kFormKoutsu);
    b[row + 125] = 1; // the second tile is red
    // Entries of 12 bytes follow the count from 156. Room for 255 of them ends at 156 + 255 * 12 =
    // 3216, the place of the limit class, which is why a count of 256 has to be refused.
    Put32(b, row + 152, 2);
    Put32(b, row + 156, 7);
    Put32(b, row + 164, 1);
    Put32(b, row + 168, 52);
    b[row + 172] = 1;
    Put32(b, row + 176, 2);
    Put32(b, row + 3216, 1);
    Put32(b, row + 3220, 3);
    Put32(b, row + 3224, 40);
    Put32(b, row + 3228 + 16 * 1, 3900);
    Put32(b, row + 3228 + 16 * 1 + 4, 300);
    Put32(b, row + 3228 + 16 * 1 + 8, 1000);
    Put32(b, row + 3228 + 16 * 2, -3900);
    Put32(b, row + 3228 + 16 * 2 + 4, -300);
    return b;
}
} // namespace

TEST(TakuEvent, KindsOfTheThreeResults)
{
    EXPECT_EQ(CTakuEventWin().GetKind(), kTakuEventWin);
    EXPECT_EQ(CTakuEventPlayers().GetKind(), kTakuEventPlayers);
    EXPECT_EQ(CTakuEventPair().GetKind(), kTakuEventPair);
}

TEST(TakuEvent, InitSetsTheWinnersAndThePayer)
{
    const struct
    {
        bool ron;
        int winners;
        bool openKan;
        bool byDiscard;
        int count;
        const char* why;
    } cases[] = {
        {false, 3, false, false, 1, "a self-draw has one winner"},
        {true, 2, false, true, 2, "a double ron"},
        {false, 2, true, true, 1, "a win on an open kan's replacement tile is paid like a ron"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Starts from a filled record so that leftovers would show; on a new one the zeros checked
        // below would prove little.
        CTakuEventWin win = SampleWin();
        win.Init(c.ron, c.winners, c.openKan);
        EXPECT_EQ(win.IsByDiscard(), c.byDiscard);
        EXPECT_EQ(win.GetWinnerCount(), c.count);
        EXPECT_EQ(win.GetPayer(), 4);
        EXPECT_EQ(win.GetWinnerSeat(0), 0);
        EXPECT_EQ(win.GetLiableSeat(0), 4);
        EXPECT_EQ(win.GetYakuCount(0), 0);
        EXPECT_EQ(win.GetHan(0), 0);
        EXPECT_EQ(win.GetPaymentSum(0, 1), 0);
    }
}

TEST(TakuEvent, WinRecordMatchesItsBytesBothWays)
{
    const CTakuEventWin win = SampleWin();
    const std::vector<uint8_t> bytes = SampleWinBytes();
    EXPECT_EQ(Save(win), bytes);

    CTakuEventWin loaded;
    platform::CByteReader reader(bytes);
    ASSERT_TRUE(loaded.LoadFlat(reader));
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(Save(loaded), bytes);
    EXPECT_EQ(loaded.GetPayer(), 2);
    EXPECT_EQ(loaded.GetBlockCount(0), 2);
    EXPECT_EQ(loaded.GetBlock(0, 1).GetTileKind(), 27);
    EXPECT_EQ(loaded.GetBlocks(0).GetWinningIndex(), 1);
    EXPECT_EQ(loaded.GetYaku(0, 1), (CTakuEventYaku{52, 1, 2}));
    EXPECT_EQ(loaded.GetPairPai(0).GetKind(), 31);
    EXPECT_EQ(loaded.GetPaymentSum(0, 1), 5200);
    EXPECT_EQ(loaded.GetPaymentSum(0, 2), -4200);
}

TEST(TakuEvent, LoadedYakuListEndsAtItsCount)
{
    std::vector<uint8_t> bytes = SampleWinBytes();
    // Junk in the room of the unused entries is not taken.
    for (std::size_t at = 20 + 180; at < 20 + 3216; ++at)
        bytes[at] = 0xEE;
    CTakuEventWin loaded;
    platform::CByteReader reader(bytes);
    ASSERT_TRUE(loaded.LoadFlat(reader));
    EXPECT_EQ(loaded.GetYakuCount(0), 2);
    // Past the count the getter answers with a default entry, whose id is -1; the junk would have
    // read as 0xEEEEEEEE.
    EXPECT_EQ(loaded.GetYaku(0, 2), CTakuEventYaku());
    EXPECT_EQ(loaded.GetYaku(0, 2).m_nId, -1);
}

TEST(TakuEvent, WinRecordWithABadFieldIsRefused)
{
    // Ranges differ by field: the payer and the liable seat may be 4, so 5 is their first bad
    // value, while a winner seat must be 0 to 3. The last case shows that rows beyond the winner
    // count are checked as well.
    const struct
    {
        std::size_t at;
        int32_t value;
        const char* why;
    } cases[] = {
        {0, 2, "by-discard flag 2"},     {4, 4, "four winners"},
        {8, 5, "payer seat 5"},          {12, -1, "wareme seat -1"},
        {20 + 0, 4, "winner seat 4"},    {20 + 8, 5, "liable seat 5"},
        {20 + 32, 6, "wait kind 6"},     {20 + 40, 0x80, "pair tile with bit 7"},
        {20 + 100, 5, "five blocks"},    {20 + 108, 12, "block kind 12"},
        {20 + 152, 256, "256 yaku"},     {20 + 168, 255, "yaku id 255"},
        {20 + 3216, 7, "limit class 7"}, {20 + 2 * 3292 + 8, 9, "liable seat 9 in the last row"},
    };
    const CTakuEventWin original = SampleWin();
    const std::vector<uint8_t> good = SampleWinBytes();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bytes = good;
        Put32(bytes, c.at, c.value);
        CTakuEventWin win = original;
        platform::CByteReader reader(bytes);
        EXPECT_FALSE(win.LoadFlat(reader));
        EXPECT_EQ(Save(win), good);
    }
    CTakuEventWin win = original;
    platform::CByteReader shortReader(good.data(), good.size() - 1);
    EXPECT_FALSE(win.LoadFlat(shortReader));
    EXPECT_EQ(Save(win), good);
}

TEST(TakuEvent, CopiesCarryEveryRow)
{
    const CTakuEventWin win = SampleWin();
    CTakuEventWin copy;
    copy = win;
    EXPECT_EQ(Save(copy), Save(win));
}

TEST(TakuEvent, DrawRowTotalIsNotenPlusNagashi)
{
    CTakuEventPlayers draw;
    draw.AddNotenPayment(0, 3000);
    draw.AddNagashiPayment(0, 8000);
    draw.AddNotenPayment(1, -1000);
    draw.AddNagashiPayment(1, -4000);
    draw.AddYaku(0, 53, 0, 5);
    EXPECT_EQ(draw.GetTotalPayment(0), 11000);
    EXPECT_EQ(draw.GetTotalPayment(1), -5000);
    draw.SetReady(0, true);
    // Clear resets readiness and payments but keeps the yaku, so code that reuses a record can't
    // count on it for an empty list.
    draw.Clear();
    EXPECT_FALSE(draw.IsReady(0));
    EXPECT_EQ(draw.GetNotenPayment(0), 0);
    EXPECT_EQ(draw.GetTotalPayment(0), 0);
    EXPECT_EQ(draw.GetYakuCount(0), 1) << "the nagashi yaku stay";
}

TEST(TakuEvent, DrawRecordMatchesItsBytesBothWays)
{
    CTakuEventPlayers draw;
    draw.SetReady(1, true);
    draw.AddNotenPayment(1, 1500);
    draw.AddNotenPayment(3, -1500);
    draw.AddYaku(3, 53, 1, 5);
    draw.AddNagashiPayment(3, 12000);

    std::vector<uint8_t> bytes(CTakuEventPlayers::kFlatSize, 0);
    // Row r starts at 3080 * r. After the count at 8, 255 entries of 12 bytes run from 12 to 3072,
    // where the nagashi payment lies. The total at 3076 is stored too, for seat 3 -1500 + 12000 =
    // 10500.
    const std::size_t row1 = 3080;
    bytes[row1] = 1;
    Put32(bytes, row1 + 4, 1500);
    Put32(bytes, row1 + 3076, 1500);
    const std::size_t row3 = 3 * 3080;
    Put32(bytes, row3 + 4, -1500);
    Put32(bytes, row3 + 8, 1);
    Put32(bytes, row3 + 12, 53);
    bytes[row3 + 16] = 1;
    Put32(bytes, row3 + 20, 5);
    Put32(bytes, row3 + 3072, 12000);
    Put32(bytes, row3 + 3076, 10500);
    EXPECT_EQ(Save(draw), bytes);

    CTakuEventPlayers loaded;
    platform::CByteReader reader(bytes);
    ASSERT_TRUE(loaded.LoadFlat(reader));
    EXPECT_EQ(Save(loaded), bytes);
    EXPECT_TRUE(loaded.IsReady(1));
    EXPECT_EQ(loaded.GetYaku(3, 0), (CTakuEventYaku{53, 1, 5}));

    for (const auto& [at, value] : {std::pair<std::size_t, int32_t>{row3 + 8, 256}, {row3 + 12, -1}})
    {
        std::vector<uint8_t> bad = bytes;
        Put32(bad, at, value);
        CTakuEventPlayers refused = draw;
        platform::CByteReader badReader(bad);
        EXPECT_FALSE(refused.LoadFlat(badReader)) << at;
        EXPECT_EQ(Save(refused), bytes);
    }
}

TEST(TakuEvent, AbortRecordCarriesKindAndValue)
{
    const CTakuEventPair nineTerminals(kAbortNineTerminals, 2);
    EXPECT_EQ(Save(nineTerminals), (std::vector<uint8_t>{0, 0, 0, 0, 2, 0, 0, 0}));
    // The value packs the discarder above 16 bits for the winners. 0xD is binary 1101, seats 0, 2
    // and 3, and 1 * 65536 puts seat 1 in the third byte, giving 0D 00 01 00.
    const CTakuEventPair tripleRon(kAbortTripleRon, 1 * 65536 + 0xD);
    EXPECT_EQ(Save(tripleRon), (std::vector<uint8_t>{4, 0, 0, 0, 0x0D, 0, 1, 0}));

    const struct
    {
        int kind;
        // What is allowed depends on the kind: a seat 0 to 3 for nine terminals, even 12345 for
        // four riichi, and for a triple ron a discarder below 4 with winner bits in the low four.
        int value;
        bool ok;
        const char* why;
    } cases[] = {
        {0, 3, true, "nine terminals by seat 3"},
        {0, 4, false, "nine terminals by no seat"},
        {2, 12345, true, "four riichi: the value says nothing"},
        {4, 3 * 65536 + 0x7, true, "triple ron on seat 3's discard"},
        {4, 4 * 65536 + 0x7, false, "discarder 4"},
        {4, 0x10, false, "winner bits beyond the seats"},
        {4, -1, false, "negative value"},
        {5, 0, false, "kind 5"},
        {-1, 0, false, "kind -1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bytes(8, 0);
        Put32(bytes, 0, c.kind);
        Put32(bytes, 4, c.value);
        // Four kans with value 0 is the known state that a refused load must leave.
        CTakuEventPair pair(kAbortFourKans, 0);
        platform::CByteReader reader(bytes);
        EXPECT_EQ(pair.LoadFlat(reader), c.ok);
        EXPECT_EQ(pair.m_nKind, c.ok ? c.kind : kAbortFourKans);
        EXPECT_EQ(pair.m_nValue, c.ok ? c.value : 0);
    }
}
