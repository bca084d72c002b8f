/*
 * Checks a wallet that holds point sticks of 100, 1000, 5000 and 10000 and, beside them, a signed
 * count per denomination of points owed to it (positive) or by it (negative). The wallet's total
 * is sticks plus owed points. Tests build wallets through Wallet, run an operation and read both
 * halves back through Sticks and Change, since a right total can hide points in the wrong half.
 * Fixed cases cover paying, breaking, debts and the flat byte record. The last test mixes the
 * operations at random and checks that points are neither created nor lost.
 */
#include "rules/Tenbou.h"

#include "platform/ByteIO.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
using Row = std::array<int, kTenbouUnits>;

// A braced row with fewer than four entries is filled with zeros, so Wallet({}, {15, 0, 0, 0}) has
// no sticks and 1500 owed, and leaving out the second row means no owed points.
CTenbou Wallet(const Row& sticks, const Row& change = {})
{
    CTenbou w;
    for (int i = 0; i < kTenbouUnits; ++i)
    {
        w.SetCount(i, sticks[i]);
        w.SetChangeCount(i, change[i]);
    }
    return w;
}

Row Sticks(const CTenbou& w) { return {w.GetCount(0), w.GetCount(1), w.GetCount(2), w.GetCount(3)}; }

Row Change(const CTenbou& w)
{
    return {w.GetChangeCount(0), w.GetChangeCount(1), w.GetChangeCount(2), w.GetChangeCount(3)};
}
} // namespace

TEST(Tenbou, MakeChangeChoosesTheSticksAndReportsChangeOrShortfall)
{
    struct Case
    {
        Row sticks;
        Row change;
        int amount;
        Row outSticks;
        Row outChange;
        // Value handed over minus the amount. Two 1000s for 1500 give 500, which is change to get
        // back; two 100s for 300 give -100, which stays unpaid.
        int result;
        const char* why;
    };
    // Owed points are used when they make the payment come out even: for 6500 the 5000 stick and
    // 1500 of the 2000 owed fit exactly, where sticks alone would be 7000. In the last row the
    // owed 500 stays in the wallet and three 1000s go out for 2500.
    const Case cases[] = {
        {{5, 1, 0, 0}, {}, 1200, {2, 1, 0, 0}, {}, 0, "exact from a 1000 and two 100s"},
        {{1, 2, 0, 0}, {}, 1500, {0, 2, 0, 0}, {}, 500, "the 100 cannot cover 500: a second 1000, 500 back"},
        {{0, 0, 1, 0}, {}, 300, {0, 0, 1, 0}, {}, 4700, "a 5000 for 300"},
        {{2, 0, 0, 0}, {}, 300, {2, 0, 0, 0}, {}, -100, "everything, 100 short"},
        {{0, 2, 0, 0},
         {-5, 0, 0, 0},
         1000,
         {0, 1, 0, 0},
         {},
         0,
         "a debt pays nothing and is not handed over"},
        {{0, 1, 0, 0}, {0, 2, 0, 0}, 1500, {}, {5, 1, 0, 0}, 0, "owed points cover the whole payment"},
        {{0, 2, 0, 0}, {0, 1, 0, 0}, 2000, {0, 1, 0, 0}, {0, 1, 0, 0}, 0, "owed points replace a stick"},
        {{0, 1, 0, 0},
         {0, 2, 0, 0},
         2500,
         {0, 1, 0, 0},
         {5, 1, 0, 0},
         0,
         "sticks fall short: owed points fill in"},
        {{0, 2, 1, 0}, {0, 2, 0, 0}, 6500, {0, 0, 1, 0}, {5, 1, 0, 0}, 0, "owed points absorb the change"},
        {{0, 3, 0, 0}, {5, 0, 0, 0}, 2500, {0, 3, 0, 0}, {}, 500, "owed 500 cannot replace a 1000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const CTenbou w = Wallet(c.sticks, c.change);
        const CTenbou before = w;
        // The output starts full of sevens, so an entry that MakeChange adds to or forgets to
        // write shows up in the comparison.
        CTenbou out = Wallet({7, 7, 7, 7}, {7, 7, 7, 7});
        EXPECT_EQ(w.MakeChange(out, c.amount), c.result);
        EXPECT_EQ(Sticks(out), c.outSticks);
        EXPECT_EQ(Change(out), c.outChange);
        // MakeChange only works out what to hand over. Taking it from the payer is a separate
        // Subtract, as the random test does.
        EXPECT_EQ(w, before);
    }
}

// An amount above the wallet counts as exact because everything goes and no change comes back. The
// starting 25000 pays 1200 with a 1000 and two of its ten 100s.
TEST(Tenbou, PaysExactlyWhenNoChangeIsDueOrTheAmountExceedsTheWallet)
{
    EXPECT_FALSE(Wallet({0, 0, 1, 0}).PaysExactly(300));
    CTenbou w;
    w.InitForTotal(25000);
    EXPECT_TRUE(w.PaysExactly(100000));
    EXPECT_TRUE(w.PaysExactly(1200));
}

// Rounding toward zero keeps all parts of a debt on the same side: -2300 becomes -2 and -3, where
// rounding down would give -3 thousands and +7 hundreds.
TEST(Tenbou, NormalizeSplitsTheChangeFromTheLargestDenominationTowardZero)
{
    CTenbou w = Wallet({}, {15, 0, 0, 0});
    w.Normalize();
    EXPECT_EQ(Change(w), (Row{5, 1, 0, 0}));
    w = Wallet({}, {-23, 0, 0, 0});
    w.Normalize();
    EXPECT_EQ(Change(w), (Row{-3, -2, 0, 0}));
    EXPECT_EQ(w.GetChangeValue(), -2300);
}

// Small sticks are kept back for later payments. The largest-first split of 25000 would be two
// 10000s and a 5000, but the wallet gets 10 x 100, 4 x 1000, 2 x 5000 and 1 x 10000. The odd 500
// of 26500 adds five more 100s.
TEST(Tenbou, StartingSticksForTheStartingScores)
{
    const struct
    {
        int total;
        Row sticks;
    } cases[] = {
        {24000, {10, 8, 1, 1}}, {25000, {10, 4, 2, 1}}, {27000, {10, 6, 2, 1}},
        {30000, {10, 9, 2, 1}}, {26500, {15, 5, 2, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.total);
        CTenbou w;
        w.InitForTotal(c.total);
        EXPECT_EQ(Sticks(w), c.sticks);
        EXPECT_EQ(w.GetTotal(), c.total);
        EXPECT_EQ(w.GetChangeValue(), 0);
    }
}

TEST(Tenbou, CanBreakNeedsTheExactValueInSmallerDenominations)
{
    EXPECT_FALSE(Wallet({9, 4, 0, 0}).CanBreak(kTenbou5000)); // 4900 < 5000
    EXPECT_TRUE(Wallet({9, 5, 0, 0}).CanBreak(kTenbou5000));
    EXPECT_FALSE(Wallet({0, 0, 0, 0}, {0, 0, 1, 0}).CanBreak(kTenbou5000)); // owed 5000 is not below
    EXPECT_TRUE(Wallet({0, 0, 0, 0}, {0, 5, 0, 0}).CanBreak(kTenbou5000));  // owed 1000s count
    EXPECT_FALSE(Wallet({0, 0, 1, 0}).CanBreak(kTenbou1000));               // only the larger stick
    EXPECT_FALSE(Wallet({50, 0, 0, 0}).CanBreak(kTenbou100));
    // Index 4 lies past the last denomination. GetNeededUnit returns it when there is nothing to
    // break, and CanBreak answers false for it.
    EXPECT_FALSE(Wallet({50, 0, 0, 0}).CanBreak(4));
}

// The wallet the call is made on gives up the large stick and the argument supplies the smaller
// ones. A refusal leaves both as they were, so callers may try one partner after another.
TEST(Tenbou, BreakStickSwapsOneStickForItsValueInSmallerOnes)
{
    CTenbou holder = Wallet({0, 0, 1, 0});
    CTenbou giver = Wallet({3, 5, 0, 0});
    ASSERT_TRUE(holder.BreakStick(giver, kTenbou5000));
    EXPECT_EQ(Sticks(holder), (Row{0, 5, 0, 0}));
    EXPECT_EQ(Sticks(giver), (Row{3, 0, 1, 0}));

    CTenbou poor = Wallet({9, 4, 0, 0});
    CTenbou rich = Wallet({0, 0, 1, 0});
    EXPECT_FALSE(rich.BreakStick(poor, kTenbou5000));
    EXPECT_EQ(Sticks(rich), (Row{0, 0, 1, 0}));
    EXPECT_EQ(Sticks(poor), (Row{9, 4, 0, 0}));
    // By now holder has five 1000s and could supply the change, so this refusal comes from the
    // missing 5000 stick alone.
    CTenbou noStick = Wallet({0, 1, 0, 0});
    EXPECT_FALSE(noStick.BreakStick(holder, kTenbou5000));
}

// The answer is the denomination whose stick overshoots the amount: 1500 from one 100 and two
// 1000s needs the second 1000 split. It is 4 when no stick has to be split, which includes an
// amount of zero and one that takes the whole wallet.
TEST(Tenbou, NeededUnitIsTheStickToBreak)
{
    EXPECT_EQ(Wallet({0, 0, 1, 0}).GetNeededUnit(300), kTenbou5000);
    EXPECT_EQ(Wallet({1, 2, 0, 0}).GetNeededUnit(1500), kTenbou1000);
    EXPECT_EQ(Wallet({5, 1, 0, 0}).GetNeededUnit(1200), 4); // exact
    EXPECT_EQ(Wallet({5, 1, 0, 0}).GetNeededUnit(1500), 4); // the whole wallet
    EXPECT_EQ(Wallet({5, 1, 0, 0}).GetNeededUnit(0), 4);
}

TEST(Tenbou, PaySticksRecordsWhatCannotBePaidAsDebt)
{
    // Two 1000s are asked of a wallet with one. The stick moves, and the other 1000 is booked as
    // -1000 here and +1000 at the receiver, so the pair still totals 1000.
    CTenbou payer = Wallet({0, 1, 0, 0});
    CTenbou receiver;
    payer.PaySticks(receiver, kTenbou1000, 2, true);
    EXPECT_EQ(Sticks(payer), (Row{}));
    EXPECT_EQ(payer.GetChangeValue(), -1000);
    EXPECT_EQ(Sticks(receiver), (Row{0, 1, 0, 0}));
    EXPECT_EQ(receiver.GetChangeValue(), 1000);

    // Change first: the owed points go before any stick.
    CTenbou owed = Wallet({0, 1, 0, 0}, {0, 1, 0, 0});
    CTenbou other;
    owed.PaySticks(other, kTenbou1000, 1, false);
    EXPECT_EQ(Sticks(owed), (Row{0, 1, 0, 0}));
    EXPECT_EQ(owed.GetChangeValue(), 0);
    EXPECT_EQ(Change(other), (Row{0, 1, 0, 0}));
}

// Settling moves a stick from debtor to creditor and cancels the matching owed points on both
// sides, so neither total changes: the debtor stays at 1000 and the creditor at 1000.
TEST(Tenbou, SettleDebtPaysADebtOutOfSticks)
{
    CTenbou debtor = Wallet({0, 2, 0, 0}, {0, -1, 0, 0});
    CTenbou creditor = Wallet({}, {0, 1, 0, 0});
    ASSERT_TRUE(debtor.SettleDebt(creditor));
    EXPECT_EQ(Sticks(debtor), (Row{0, 1, 0, 0}));
    EXPECT_EQ(debtor.GetChangeValue(), 0);
    EXPECT_EQ(Sticks(creditor), (Row{0, 1, 0, 0}));
    EXPECT_EQ(creditor.GetChangeValue(), 0);

    CTenbou owingWithSticks = Wallet({0, 1, 0, 0}, {-5, 0, 0, 0});
    // The first settlement used up the debt, so the debtor is built anew. Otherwise the refusal
    // could come from having no debt instead of from a partner who owes points himself.
    debtor = Wallet({0, 2, 0, 0}, {0, -1, 0, 0});
    EXPECT_FALSE(debtor.SettleDebt(owingWithSticks));
    CTenbou noDebt = Wallet({0, 2, 0, 0});
    creditor = Wallet({}, {0, 1, 0, 0});
    EXPECT_FALSE(noDebt.SettleDebt(creditor));
}

// GetValueBelow leaves out the named denomination itself: 3 x 100 and 1 x 1000 make 1300 without
// the 5000. HasTotal asks for at least the amount. GetStickValueInDebt gives the stick value of a
// wallet with a debt and 0 for one without.
TEST(Tenbou, ReadingHelpers)
{
    const CTenbou w = Wallet({3, 1, 1, 0}, {0, 0, 0, 0});
    EXPECT_EQ(w.GetValueBelow(kTenbou5000), 1300);
    EXPECT_EQ(w.GetUnitCount(kTenbou100), 3);
    EXPECT_TRUE(w.HasTotal(6300));
    EXPECT_FALSE(w.HasTotal(6400));
    EXPECT_TRUE(Wallet({}, {5, 1, 0, 0}).HasUnits(kTenbou1000, 1)); // 1500 owed counts as one 1000
    EXPECT_FALSE(Wallet({9, 0, 0, 0}).HasUnits(kTenbou1000, 1));
    EXPECT_EQ(Wallet({0, 2, 0, 0}, {-5, 0, 0, 0}).GetStickValueInDebt(), 2000);
    EXPECT_EQ(Wallet({0, 2, 0, 0}).GetStickValueInDebt(), 0);
    EXPECT_EQ(CTenbou::GetUnitValue(3), 10000);
    EXPECT_EQ(CTenbou::GetUnitValue(4), 0);
}

TEST(Tenbou, FlatRecordMatchesItsBytesBothWays)
{
    // Eight 32-bit integers, lowest byte first: four stick counts, then four owed counts. Negative
    // counts are two's complement, so FD FF FF FF is -3.
    const std::vector<uint8_t> bytes = {
        10,   0,    0,    0,    4,    0,    0,    0,    2, 0, 0, 0, 1, 0, 0, 0, //
        0xFD, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    const CTenbou w = Wallet({10, 4, 2, 1}, {-3, -2, 0, 0});
    std::vector<uint8_t> out;
    platform::CByteWriter writer(out);
    w.SaveFlat(writer);
    EXPECT_EQ(out, bytes);

    CTenbou loaded;
    platform::CByteReader reader(bytes);
    ASSERT_TRUE(loaded.LoadFlat(reader));
    EXPECT_EQ(loaded, w);
}

// The offsets hit the first stick count, the last owed count and the fourth stick count. INT32_MIN
// has no positive counterpart in 32 bits, so a range check that negates the value first would
// overflow on it.
TEST(Tenbou, FlatRecordWithABadCountIsRefused)
{
    const struct
    {
        std::size_t offset;
        int32_t value;
        const char* why;
    } cases[] = {
        {0, CTenbou::kMaxFlatCount + 1, "too many sticks"},
        {28, -CTenbou::kMaxFlatCount - 1, "too deep a debt"},
        {12, INT32_MIN, "the most negative count"},
    };
    // Four different nonzero counts make a half-finished load visible: a refused record must not
    // change the wallet.
    const CTenbou original = Wallet({1, 2, 3, 4});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bytes(CTenbou::kFlatSize, 0);
        platform::CByteWriter patch(bytes.data(), bytes.size());
        patch.Seek(c.offset);
        patch.I32(c.value);
        CTenbou w = original;
        platform::CByteReader reader(bytes);
        EXPECT_FALSE(w.LoadFlat(reader));
        EXPECT_EQ(w, original);
    }
    const std::vector<uint8_t> shortRecord(CTenbou::kFlatSize - 1, 0);
    CTenbou w = original;
    platform::CByteReader reader(shortRecord);
    EXPECT_FALSE(w.LoadFlat(reader));
    EXPECT_EQ(w, original);
}

// Payments, change, stick breaking, debts and their settlement in random order
// among four seats and a pot: the points in play never change and nobody ever
// holds a negative number of sticks.
TEST(Tenbou, NoSequenceOfOperationsCreatesOrLosesPoints)
{
    // The fixed seed and the plain modulo below give the same games with any standard library, so
    // a reported game and step can be replayed.
    std::mt19937 rng(20240611);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int game = 0; game < 200; ++game)
    {
        // Wallets 0 to 3 are the seats with 25000 each and wallet 4 is the pot, which starts
        // empty.
        std::array<CTenbou, 5> wallets;
        for (int s = 0; s < 4; ++s)
            wallets[s].InitForTotal(25000);
        auto sum = [&]
        {
            int total = 0;
            for (const CTenbou& w : wallets)
                total += w.GetTotal();
            return total;
        };
        const int expected = sum();
        for (int step = 0; step < 300; ++step)
        {
            const int a = pick(5);
            // Adding 1 to 4 before the modulo never lands on a again, so payer and receiver are
            // always two different wallets: a = 3 with a pick of 1 gives 5 % 5 = 0.
            const int b = (a + 1 + pick(4)) % 5;
            CTenbou& payer = wallets[a];
            CTenbou& receiver = wallets[b];
            const int amount = 100 * (1 + pick(200));
            const int unit = pick(kTenbouUnits);
            switch (pick(6))
            {
            case 0:
            {
                // A payment with change back, or a debt for a shortfall.
                CTenbou out;
                const int result = payer.MakeChange(out, amount);
                ASSERT_EQ(result, out.GetTotal() - amount);
                if (result < 0)
                {
                    // The missing points join what is handed over, so out is worth the full amount
                    // again and Subtract leaves the payer with a debt instead of a negative stick
                    // count.
                    CTenbou debt;
                    debt.SetFromAmount(-result, false);
                    out.Add(debt);
                }
                payer.Subtract(out);
                receiver.Add(out);
                if (result > 0)
                {
                    CTenbou back;
                    // Change goes back only if the receiver can pay it exactly. If not, the
                    // overpayment stays where it is, and the sum is the same either way.
                    if (receiver.MakeChange(back, result) == 0)
                    {
                        receiver.Subtract(back);
                        payer.Add(back);
                    }
                }
                break;
            }
            case 1:
                // Denominations 1 to 3 are drawn because the 100 has nothing smaller. The result
                // is ignored, as a refused break changes nothing.
                receiver.BreakStick(payer, 1 + pick(3));
                break;
            case 2:
                payer.PaySticks(receiver, unit, 1 + pick(12), pick(2) == 0);
                break;
            case 3:
                payer.SettleDebt(receiver);
                break;
            case 4:
                payer.MoveSticksToChange(amount);
                payer.Normalize();
                break;
            default:
            {
                const int needed = payer.GetNeededUnit(amount);
                // The others are asked in order until one can supply the smaller sticks. The payer
                // is skipped, since breaking against itself would use one wallet as both sides.
                if (needed < 4)
                    for (CTenbou& w : wallets)
                        if (&w != &payer && payer.BreakStick(w, needed))
                            break;
                break;
            }
            }
            ASSERT_EQ(sum(), expected) << "game " << game << " step " << step;
            // Stick counts may not fall below zero, while owed counts may, so just the sticks are
            // checked.
            for (const CTenbou& w : wallets)
                for (int i = 0; i < kTenbouUnits; ++i)
                    ASSERT_GE(w.GetCount(i), 0) << "game " << game << " step " << step;
        }
    }
}
