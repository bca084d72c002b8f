/*
 * Drives a point-stick settlement through its step interface and checks that the points come out
 * right. A test fills the wallets and the pot, sets one signed amount per seat, arms the
 * settlement with Start and then calls Step (or RunToEnd) with the deposit until it reports an
 * end. The amounts have to add up to what the pot holds, or Start refuses. Fixed cases cover
 * awkward stick holdings, smaller tests pin the event values and change masks, and a seeded random
 * test checks conservation over many rounds.
 */
#include "game/TakuSettlement.h"

#include <array>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
// A wallet from stick counts of 100, 1000, 5000 and 10000.
CTenbou Sticks(int n100, int n1000, int n5000, int n10000)
{
    CTenbou t;
    t.SetCount(kTenbou100, n100);
    t.SetCount(kTenbou1000, n1000);
    t.SetCount(kTenbou5000, n5000);
    t.SetCount(kTenbou10000, n10000);
    return t;
}

// Leaves the split into sticks to InitForTotal, for cases where only the total matters; cases that
// depend on particular sticks use Sticks instead.
CTenbou Starting(int points)
{
    CTenbou t;
    t.InitForTotal(points);
    return t;
}

// When a run ends by an event, steps counts the calls before the ending one while events also
// holds the ending one, so events is one longer than steps.
struct Outcome
{
    bool finished = false;
    int steps = 0;
    std::vector<int> events;
};

// Steps until the settlement finishes, fails or reports that it is not armed. The cap of 10000
// turns a settlement that never ends into a result with finished still false instead of a hanging
// test.
Outcome RunSettlement(CTakuSettlement& s, CTenbou& deposit)
{
    Outcome o;
    for (o.steps = 0; o.steps < 10000; ++o.steps)
    {
        int value = 0;
        int changes = 0;
        const int event = s.Step(deposit, &value, &changes);
        o.events.push_back(event);
        if (event == kSettleEventFinished)
        {
            o.finished = true;
            break;
        }
        if (event == kSettleEventFailed || event == kSettleEventInactive)
            break;
    }
    return o;
}

// One settlement and its starting position. A positive amount is received by the seat and a
// negative one is paid.
struct SettleCase
{
    const char* why;
    std::array<CTenbou, 4> wallets;
    CTenbou pot;
    CTenbou deposit;
    std::array<int, 4> amounts;
    bool debtsRemain; // some seat may end owing change
};

// Every case must finish with each seat's total moved by exactly its amount,
// the pot empty and the points of all wallets together unchanged.
TEST(StickSettlement, EveryAmountIsPaidAndPointsAreConserved)
{
    // In each row the four amounts sum to the pot's total, which Start requires: with two 1000
    // sticks in the pot the winner's 5900 and the payer's -3900 leave 2000. The deposit is not
    // part of that sum, since it may only change sticks and gets its full value back.
    const SettleCase cases[] = {
        {"ron paid exactly",
         {Starting(25000), Starting(25000), Starting(25000), Starting(25000)},
         {},
         {},
         {0, 3900, -3900, 0},
         false},
        {"self-draw with change from the pot",
         {Starting(25000), Starting(25000), Starting(25000), Starting(25000)},
         {},
         {},
         {-1300, 2600, -700, -600},
         false},
        {"the deposit in the pot reaches the winner",
         {Starting(25000), Starting(24000), Starting(25000), Starting(25000)},
         Sticks(0, 2, 0, 0),
         {},
         {0, 3900 + 2000, -3900, 0},
         false},
        {"deposit held as a 5000 stick reaches the winner",
         {Starting(25000), Starting(25000), Starting(25000), Starting(20000)},
         Sticks(0, 0, 1, 0),
         {},
         {0, 1000 + 5000, -1000, 0},
         false},
        {"deposit held as a 10000 stick shared by two winners",
         {Starting(25000), Starting(25000), Starting(25000), Sticks(10, 4, 0, 1)},
         Sticks(0, 0, 0, 1),
         {},
         {-1000, 1000 + 5000, 1000 + 5000, -1000},
         false},
        {"payer with one 10000 stick pays 300: another seat breaks it",
         {Sticks(0, 0, 0, 1), Starting(25000), Starting(25000), Starting(25000)},
         {},
         {},
         {-300, 300, 0, 0},
         false},
        {"payer holding less than it owes ends in debt",
         {Sticks(2, 0, 0, 0), Starting(25000), Starting(25000), Starting(25000)},
         {},
         {},
         {-1000, 1000, 0, 0},
         true},
        {"nobody can break a stick: the rest moves as a balance",
         {Sticks(0, 0, 0, 1), Sticks(0, 0, 0, 1), Sticks(0, 0, 0, 1), Sticks(0, 0, 0, 1)},
         {},
         {},
         {-300, 300, 0, 0},
         true},
        {"only 5000 sticks anywhere",
         {Sticks(0, 0, 2, 0), Sticks(0, 0, 2, 0), Sticks(0, 0, 2, 0), Sticks(0, 0, 2, 0)},
         {},
         Sticks(0, 0, 1, 0),
         {-1500, 3000, -1500, 0},
         true},
        {"the deposit breaks a stick for a payer",
         {Sticks(0, 0, 1, 0), Sticks(0, 0, 1, 0), Sticks(0, 0, 1, 0), Sticks(0, 0, 1, 0)},
         {},
         Sticks(0, 5, 0, 0),
         {-1000, 1000, 0, 0},
         false},
        {"noten payments",
         {Starting(25000), Starting(25000), Starting(25000), Starting(25000)},
         {},
         {},
         {1500, -1500, 1500, -1500},
         false},
        {"nothing to pay",
         {Starting(25000), Starting(25000), Starting(25000), Starting(25000)},
         {},
         {},
         {0, 0, 0, 0},
         false},
    };
    for (const SettleCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTakuSettlement s;
        s.SetSeats(4, 0);
        // The pot and the deposit count towards the total, because points may pass through both
        // while sticks are being paid and changed.
        int before = c.pot.GetTotal() + c.deposit.GetTotal();
        for (int i = 0; i < 4; ++i)
        {
            s.GetWallet(i) = c.wallets[i];
            s.SetAmount(i, c.amounts[i]);
            before += c.wallets[i].GetTotal();
        }
        s.GetPot() = c.pot;
        CTenbou deposit = c.deposit;
        const int depositBefore = deposit.GetTotal();
        ASSERT_TRUE(s.Start(false));
        const Outcome o = RunSettlement(s, deposit);
        ASSERT_TRUE(o.finished);
        // A debt does not count as unpaid: these checks also hold for the cases that end with a
        // seat owing change.
        EXPECT_FALSE(s.HasUnpaid());
        EXPECT_FALSE(s.IsActive());
        int after = deposit.GetTotal() + s.GetPot().GetTotal();
        bool anyDebt = false;
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE("seat " + std::to_string(i));
            // GetTotal includes the owed balance and may go negative. The seat that holds 200 and
            // pays 1000 must end at -800, although none of its stick counts may drop below zero.
            EXPECT_EQ(c.wallets[i].GetTotal() + c.amounts[i], s.GetWallet(i).GetTotal());
            after += s.GetWallet(i).GetTotal();
            // A negative change value is how a wallet records that it owes points it has no sticks
            // for.
            anyDebt = anyDebt || s.GetWallet(i).GetChangeValue() < 0;
            for (int u = 0; u < kTenbouUnits; ++u)
                EXPECT_GE(s.GetWallet(i).GetCount(u), 0);
        }
        EXPECT_EQ(before, after);
        // The deposit may swap sticks with a payer, so its counts can differ afterwards, but its
        // value may not.
        EXPECT_EQ(depositBefore, deposit.GetTotal());
        EXPECT_EQ(CTenbou{}, s.GetPot());
        // The flag only permits a debt. Cases that set it pass whether or not a seat ends up
        // owing.
        if (!c.debtsRemain)
        {
            EXPECT_FALSE(anyDebt);
        }
        // After the settlement it only reports that it is not armed.
        EXPECT_EQ(kSettleEventInactive, s.Step(deposit, nullptr, nullptr));
    }
}

TEST(StickSettlement, TransferEventsNameTheSeatAndWhatChanged)
{
    CTakuSettlement s;
    s.SetSeats(4, 0);
    for (int i = 0; i < 4; ++i)
        s.GetWallet(i) = Starting(25000);
    // The payer has the higher seat number, so the events below show that paying into the pot
    // comes before paying out, whatever the seat order.
    s.SetAmount(2, -3900);
    s.SetAmount(1, 3900);
    CTenbou deposit;
    ASSERT_TRUE(s.Start(true));
    int value = 0;
    int changes = 0;
    EXPECT_EQ(kSettleEventTransfer, s.Step(deposit, &value, &changes));
    // The low 16 bits carry the seat and the part above them is 4, one past the last seat number.
    // The payment and the payout both use this form.
    EXPECT_EQ(2 + 0x40000, value);
    // A wallet's bit is 12 plus its seat, so seat 2 gives 1 << 14; the pot has a bit of its own.
    EXPECT_EQ((1 << 14) | kChangePot, changes);
    // Starting from 0 makes the comparison below cover only the bits of the next step.
    changes = 0;
    EXPECT_EQ(kSettleEventTransfer, s.Step(deposit, &value, &changes));
    EXPECT_EQ(1 + 0x40000, value);
    EXPECT_EQ((1 << 13) | kChangePot, changes);
    // With no stick to break, one payment, one payout and the closing event are the whole run.
    EXPECT_EQ(kSettleEventFinished, s.Step(deposit, &value, &changes));
}

TEST(StickSettlement, ABreakReportsPayerAndGiver)
{
    CTakuSettlement s;
    s.SetSeats(4, 0);
    // A single 10000 stick cannot yield 300, so this seat needs change before it can pay.
    s.GetWallet(0) = Sticks(0, 0, 0, 1);
    for (int i = 1; i < 4; ++i)
        s.GetWallet(i) = Sticks(9, 9, 0, 0);
    s.SetAmount(0, -300);
    s.SetAmount(3, 300);
    CTenbou deposit;
    ASSERT_TRUE(s.Start(true));
    int value = 0;
    int changes = 0;
    // Seats 1-3 hold 9900 each: nobody can change the 10000 stick, but the
    // empty pot and the empty deposit cannot either; the change comes from the
    // balance fallback after one more pass.
    std::vector<int> events;
    // The mask is cleared for each step, and the limit of 20 keeps a run that never finishes from
    // looping; the assertion on the last event then fails.
    for (int i = 0; i < 20; ++i)
    {
        changes = 0;
        const int e = s.Step(deposit, &value, &changes);
        events.push_back(e);
        if (e == kSettleEventFinished)
            break;
    }
    ASSERT_EQ(kSettleEventFinished, events.back());
    EXPECT_EQ(0, events.front()); // the retry pass

    // Seat 1 now holds 1000 in hundreds and 10000 in thousands, enough to change the 10000 stick.
    // Seats 2 and 3 keep what the first run left them, and the same object is armed again.
    s.GetWallet(1) = Sticks(10, 10, 0, 0);
    s.GetWallet(0) = Sticks(0, 0, 0, 1);
    s.SetAmount(0, -300);
    s.SetAmount(3, 300);
    ASSERT_TRUE(s.Start(true));
    changes = 0;
    EXPECT_EQ(kSettleEventBreak, s.Step(deposit, &value, &changes));
    // For a break the low 16 bits name the payer and the part above them the giver, here seats 0
    // and 1.
    EXPECT_EQ(0 + 1 * 65536, value);
    // Both wallets changed, bits 12 and 13. The pot bit is absent because nothing has been paid in
    // yet.
    EXPECT_EQ((1 << 12) | (1 << 13), changes);
}

TEST(StickSettlement, RefusesAmountsThatDoNotBalance)
{
    CTakuSettlement s;
    s.SetSeats(4, 0);
    for (int i = 0; i < 4; ++i)
        s.GetWallet(i) = Starting(25000);
    // 2000 received against 1000 paid leaves 1000 uncovered while the pot is empty.
    s.SetAmount(1, 2000);
    s.SetAmount(2, -1000);
    EXPECT_FALSE(s.Start(true));
    EXPECT_FALSE(s.IsActive());
    CTenbou deposit;
    EXPECT_EQ(kSettleEventInactive, s.Step(deposit, nullptr, nullptr));
    // With the other 1000 in the pot it balances.
    s.GetPot() = Sticks(0, 1, 0, 0);
    // The amounts are not set again, so a refused Start has to leave them in place.
    ASSERT_TRUE(s.Start(false));
    EXPECT_TRUE(s.RunToEnd(deposit));
    EXPECT_EQ(27000, s.GetWallet(1).GetTotal());
}

// Random wallets and balanced random amounts: every settlement ends, within
// the step limit, with every amount paid and nothing created or lost.
TEST(StickSettlement, RandomSettlementsAlwaysEnd)
{
    // The fixed seed repeats the same rounds on every run of a build, so the round number in the
    // trace is enough to find a failure again.
    std::mt19937 gen(4242);
    // Gives 0 to n - 1; n must be positive, because it is the divisor.
    auto rnd = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 3000; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        CTakuSettlement s;
        const int dealer = rnd(4);
        s.SetSeats(4, dealer);
        int before = 0;
        std::array<int, 4> start{};
        for (int i = 0; i < 4; ++i)
        {
            CTenbou w = Sticks(rnd(12), rnd(8), rnd(3), rnd(3));
            // About one wallet in six starts with a balance of up to 2900 owed, so settlements
            // also begin from debt.
            if (rnd(6) == 0)
                w.AddChangeCount(kTenbou100, -rnd(30));
            w.Normalize();
            s.GetWallet(i) = w;
            start[i] = w.GetTotal();
            before += start[i];
        }
        CTenbou deposit = Sticks(0, rnd(3), rnd(2), 0);
        CTenbou pot = Sticks(0, rnd(3), rnd(2), rnd(2));
        // A deposit that returned a stake it did not hold owes it.
        if (rnd(5) == 0 && pot.GetStickValue() >= 1000)
            pot.AddChangeCount(kTenbou1000, -1);
        // Unlike the pot, the deposit may start below zero: it is never shared out, so its total
        // does not limit the amounts.
        if (rnd(5) == 0)
            deposit.AddChangeCount(kTenbou1000, -1);
        before += deposit.GetTotal() + pot.GetTotal();
        s.GetPot() = pot;
        // Random payers pay random hundreds; the receivers share what they pay
        // and what the pot holds in random parts.
        std::array<int, 4> amount{};
        std::array<bool, 4> receives{};
        // One receiver is forced, so there is always a seat to take the remainder and last is
        // valid below.
        receives[rnd(4)] = true;
        // Counts the points still to be handed out. It starts from the pot, which is never
        // negative here because it owes 1000 only when its sticks cover that.
        int paid = pot.GetTotal();
        for (int i = 0; i < 4; ++i)
        {
            if (receives[i])
                continue;
            if (rnd(3) == 0)
                receives[i] = true;
            else
            {
                amount[i] = -100 * rnd(200);
                paid -= amount[i];
            }
        }
        int last = -1;
        for (int i = 0; i < 4; ++i)
            if (receives[i])
            {
                // Takes between nothing and everything left: with 5000 to share, rnd(51) gives 0
                // to 50 hundreds. The share never exceeds paid, so the argument stays positive for
                // the next receiver.
                amount[i] = 100 * rnd(paid / 100 + 1);
                paid -= amount[i];
                last = i;
            }
        // The last receiver gets the rest, which makes the amounts sum to the pot's total as Start
        // demands.
        amount[last] += paid;
        for (int i = 0; i < 4; ++i)
            s.SetAmount(i, amount[i]);
        ASSERT_TRUE(s.Start(false));
        const Outcome o = RunSettlement(s, deposit);
        ASSERT_TRUE(o.finished);
        // Allows 20 steps beyond the class's own limit for winding up once that limit is reached.
        EXPECT_LE(o.steps, CTakuSettlement::kStepLimit + 20);
        int after = deposit.GetTotal() + s.GetPot().GetTotal();
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(start[i] + amount[i], s.GetWallet(i).GetTotal());
            after += s.GetWallet(i).GetTotal();
        }
        EXPECT_EQ(before, after);
        EXPECT_EQ(CTenbou{}, s.GetPot());
    }
}
} // namespace
