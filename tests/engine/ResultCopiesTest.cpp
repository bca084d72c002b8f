/*
 * Checks the byte layouts into which hand results are packed, reading them back at fixed offsets.
 * Each test builds an event, lets a Pack function turn it into bytes and compares single fields,
 * so moving a field in a layout breaks the offsets here. MakeRon supplies the win that two of the
 * tests share; the context passed beside it decides whether that win counts as a discard or a
 * self-draw.
 */
#include "engine/ResultCopies.h"

#include "platform/ByteIO.h"
#include "rules/MentsuFormList.h"

#include <gtest/gtest.h>

namespace
{
int32_t I32At(const uint8_t* bytes, std::size_t at)
{
    // The reader sees just these four bytes, so each check depends on its own offset and not on
    // reads before it.
    platform::CByteReader in(bytes + at, 4);
    return in.I32();
}

// A ron on 7 of bamboo by seat 2, paid by seat 0: two concealed blocks, a
// triplet of 7 of bamboo completed by the ron tile in a dual-pair wait and
// a triplet of red dragons, and a pair of the seat's wind.
CTakuEventWin MakeRon()
{
    CTakuEventWin event;
    event.Init(true, 1, false);
    event.SetPayer(0);
    event.SetPayerReady(true);
    event.SetWareme(4);
    event.SetWinnerSeat(0, 2);
    // Seats run from 0 to 3, so 4 says that no seat is liable.
    event.SetLiableSeat(0, 4);
    event.SetDetailValid(0, true);
    event.SetBaseFu(0, 20);
    event.SetWaitFu(0, 0);
    event.SetClosedRonFu(0, 10);
    event.SetTsumoFu(0, 0);
    event.SetWaitKind(0, kWaitShanpon);
    event.SetBestForm(0, 1);
    event.SetPair(0, CPai(29, false), 2);
    CMentsuFormList blocks;
    blocks.Append(CMentsuForm(CPai(24, false), kFormKoutsu));
    blocks.Append(CMentsuForm(CPai(33, false), kFormKoutsu));
    // Block 0 is the triplet of tile 24, the one the ron tile completed; its fu depend on this
    // index.
    blocks.SetWinningIndex(0);
    event.SetBlocks(0, blocks);
    event.AddYaku(0, 20, 0, 1);
    event.AddYaku(0, 53, 0, 2);
    event.SetLimitClass(0, 0);
    // The two yaku give 1 + 2 = 3 han. The fu are 20 + 10 for the closed ron + 12 for pair and
    // blocks = 42, rounded up to 50.
    event.SetHan(0, 3);
    event.SetFu(0, 50);
    event.SetPayment(0, 0, {-6400, -300, 0, 0});
    // The winner's amounts are kept apart: 6400 for the hand, 300 for the counter and 1000 for the
    // riichi stick, which the payer's row does not contain.
    event.SetPayment(0, 2, {6400, 300, 1000, 0});
    return event;
}

TEST(ResultCopies, AWinRowHoldsItsFuBreakdownAndPayments)
{
    resultcopy::WinRowContext context;
    context.roundWind = 0;
    context.seatWind = 2;
    context.byDiscard = true;
    context.winningTile = CPai(24, false);
    context.meldFu = {};
    const resultcopy::WinBytes bytes = resultcopy::PackWin(MakeRon(), {context, {}, {}});
    const uint8_t* b = bytes.data();
    EXPECT_EQ(I32At(b, 0), 1);
    EXPECT_EQ(I32At(b, 4), 1);
    EXPECT_EQ(I32At(b, 8), 0);
    EXPECT_EQ(I32At(b, 12), 1);
    EXPECT_EQ(I32At(b, 16), 4);
    // Five 32-bit numbers come before the first winner's row.
    const uint8_t* row = b + 20;
    EXPECT_EQ(row[0], 2);
    EXPECT_EQ(row[1], 4);
    EXPECT_EQ(I32At(row, 4), 1);
    EXPECT_EQ(row[8], 20);
    EXPECT_EQ(row[10], 10);
    // Pair 2, the 7 triplet completed by the ron tile counts as open (2),
    // the concealed dragon triplet 8.
    EXPECT_EQ(I32At(row, 12), 2 + 2 + 8);
    EXPECT_EQ(row[16], kWaitShanpon);
    EXPECT_EQ(row[17], 0) << "the block the ron tile completed";
    EXPECT_EQ(row[18], 29);
    EXPECT_EQ(I32At(row, 20), 2);
    // Each block takes three bytes from offset 24: tile, form and fu. The second block therefore
    // starts at 27 and has its fu at 29.
    EXPECT_EQ(row[24], 24);
    EXPECT_EQ(row[25], kFormKoutsu);
    EXPECT_EQ(row[26], 2);
    EXPECT_EQ(row[27], 33);
    EXPECT_EQ(row[29], 8);
    EXPECT_EQ(I32At(row, 44), 3);
    EXPECT_EQ(I32At(row, 48), 50);
    // The winner's total is 6400 + 300 + 1000.
    EXPECT_EQ(I32At(row, 52), 7700);
    // From offset 56 each seat has four 32-bit amounts, 16 bytes in all. Seat 2 starts at 56 + 32,
    // and its third amount lies 8 bytes further on. Four seats end the row at 120, where the empty
    // rows begin.
    EXPECT_EQ(I32At(row, 56), -6400);
    EXPECT_EQ(I32At(row, 56 + 32 + 8), 1000);
    // The unused rows stay empty.
    for (std::size_t i = 20 + 120; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0) << i;

    const resultcopy::YakuListBytes yaku = resultcopy::PackYakuList(MakeRon(), 0);
    // The count comes first, then four bytes for each yaku, with its number at byte 0 and its han
    // at byte 2.
    EXPECT_EQ(I32At(yaku.data(), 0), 2);
    EXPECT_EQ(yaku[4], 20);
    EXPECT_EQ(yaku[8], 53);
    EXPECT_EQ(yaku[10], 2);
}

TEST(ResultCopies, ASelfDrawnTripletStaysConcealed)
{
    CTakuEventWin event = MakeRon();
    resultcopy::WinRowContext context;
    context.seatWind = 2;
    // The event is still the ron, so the self-draw comes from this flag alone. The triplet of 7
    // now counts 4 instead of 2.
    context.byDiscard = false;
    context.winningTile = CPai(24, false);
    context.meldFu = {4, 16};
    const resultcopy::WinBytes bytes = resultcopy::PackWin(event, {context, {}, {}});
    const uint8_t* row = bytes.data() + 20;
    // Pair 2, concealed triplets 4 and 8, then the two melds' 4 and 16 from the context make 34.
    EXPECT_EQ(I32At(row, 12), 2 + 4 + 8 + 4 + 16);
    EXPECT_EQ(row[36], 4);
    EXPECT_EQ(row[37], 16);
}

TEST(ResultCopies, AbortiveDrawsNameTheTripleRonWinners)
{
    struct Case
    {
        int kind;
        int value;
        std::array<int32_t, 6> expected;
    };
    // A triple ron's value holds the discarder times 65536 plus one bit for each winner. 0b1101
    // names seats 0, 2 and 3, listed from discarder 1 onward as 2, 3, 0. The other kinds leave the
    // last four numbers 0.
    const Case cases[] = {
        {kAbortNineTerminals, 2, {0, 2, 0, 0, 0, 0}},
        {kAbortFourRiichi, 0, {2, 0, 0, 0, 0, 0}},
        // Discarder 1; winners 0, 2 and 3 in turn order from the discarder.
        {kAbortTripleRon, 1 * 65536 + 0b1101, {4, 65536 + 13, 1, 2, 3, 0}},
        {kAbortTripleRon, 3 * 65536 + 0b0111, {4, 3 * 65536 + 7, 3, 0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const auto bytes = resultcopy::PackAbort(CTakuEventPair(c.kind, c.value));
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(I32At(bytes.data(), 4 * i), c.expected[i]) << i;
    }
}

TEST(ResultCopies, AnExhaustiveDrawListsEachSeatsPayments)
{
    CTakuEventPlayers event;
    event.SetReady(1, true);
    event.AddNotenPayment(0, -3000);
    event.AddNotenPayment(1, 3000);
    event.AddNagashiPayment(1, 8000);
    event.AddYaku(1, 54, 0, 5);
    const auto bytes = resultcopy::PackDraw(event, 3);
    // After the first number each seat has four: ready, total, noten payment and nagashi payment.
    // Seat 1 starts at 4 + 16 = 20, and its total is 3000 + 8000 = 11000.
    EXPECT_EQ(I32At(bytes.data(), 0), 3);
    EXPECT_EQ(I32At(bytes.data(), 4), 0);
    EXPECT_EQ(I32At(bytes.data(), 8), -3000);
    EXPECT_EQ(I32At(bytes.data(), 20), 1);
    EXPECT_EQ(I32At(bytes.data(), 24), 11000);
    EXPECT_EQ(I32At(bytes.data(), 28), 3000);
    EXPECT_EQ(I32At(bytes.data(), 32), 8000);
    const auto yaku = resultcopy::PackDrawYakuList(event, 1);
    EXPECT_EQ(I32At(yaku.data(), 0), 1);
    EXPECT_EQ(yaku[4], 54);
}
} // namespace
