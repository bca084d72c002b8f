/*
 * Checks how winning hands are priced and how the points then move between four seats. The tests
 * are table-driven: each loop feeds a row of literals to a scoring function and compares the
 * returned total and the output arguments with the same row. The first table covers the price of a
 * hand alone. The second adds the dealer, honba, deposit, liability and optional rules, and also
 * checks that the seats' rows balance. The last one covers the exchange between ready and unready
 * seats. Cases share no state, so their order in a table is free.
 */
#include "game/TakuScoring.h"

#include <gtest/gtest.h>
#include <numeric>
#include <string>

namespace
{
// One priced hand. The table fills it by position, and neighbouring fields share a type, so
// swapping or inserting a field would still compile while shifting the numbers into the wrong
// meaning.
struct AgariCase
{
    int han;
    int fu;
    // Limit hands given directly as a number of mangans. The rows that use it leave han and fu at
    // 0: 4 prices as 4 x 8000 = 32000 for a non-dealer, and 8 as 64000 when doubleYakuman is set.
    int manganCount;
    bool ron;
    bool dealer;
    bool counted;
    bool doubleYakuman;
    bool roundUp;
    int total;
    // What the dealer pays on a self-draw, with otherShare for each remaining payer. It is 0 when
    // the dealer wins, since then the other three pay otherShare: 3 x 500 = 1500. Ron rows hold 0
    // in both as filler that is not compared.
    int dealerShare;
    int otherShare;
    int limitClass;
    // The mangan count expected back from the call. It is coarser than limitClass: mangan and
    // haneman both give 1, baiman gives 2, sanbaiman 3 and a yakuman 4.
    int rawClass;
    const char* why;
};

TEST(AgariTen, PointsSharesAndLimitClasses)
{
    // Unlimited hands follow fu x 2^(han + 2), with each payment rounded up to 100. For 4 han 30
    // fu that is 30 x 64 = 1920: a non-dealer ron takes four times this, 7680, giving 7700, and a
    // dealer ron six times, 11520, giving 11600. Self-draw rounds each share before adding: 3 han
    // 40 fu is 1280, so 2600 + 1300 + 1300 = 5200.
    const AgariCase cases[] = {
        {4, 30, 0, true, false, false, false, false, 7700, 0, 0, kLimitClassNone, 0,
         "4 han 30 fu non-dealer ron"},
        {4, 30, 0, true, false, false, false, true, 8000, 0, 0, kLimitClassMangan, 1, "rounded up to mangan"},
        {4, 30, 0, true, true, false, false, false, 11600, 0, 0, kLimitClassNone, 0, "dealer ron"},
        {4, 30, 0, true, true, false, false, true, 12000, 0, 0, kLimitClassMangan, 1, "dealer rounded up"},
        {3, 30, 0, true, false, false, false, false, 3900, 0, 0, kLimitClassNone, 0, "3 han 30 fu"},
        {5, 30, 0, true, false, false, false, false, 8000, 0, 0, kLimitClassMangan, 1, "5 han is a mangan"},
        {6, 30, 0, true, false, false, false, false, 12000, 0, 0, kLimitClassHaneman, 1, "6 han haneman"},
        {8, 30, 0, true, false, false, false, false, 16000, 0, 0, kLimitClassBaiman, 2, "8 han baiman"},
        {11, 30, 0, true, false, false, false, false, 24000, 0, 0, kLimitClassSanbaiman, 3,
         "11 han sanbaiman"},
        {13, 30, 0, true, false, false, false, false, 24000, 0, 0, kLimitClassSanbaiman, 3,
         "13 han without the counted switch"},
        {13, 30, 0, true, false, true, false, false, 32000, 0, 0, kLimitClassCountedYakuman, 4,
         "counted yakuman"},
        {13, 30, 0, true, true, true, false, false, 48000, 0, 0, kLimitClassCountedYakuman, 4,
         "counted yakuman for the dealer"},
        {0, 0, 4, true, false, true, false, false, 32000, 0, 0, kLimitClassYakuman, 4, "a yakuman yaku"},
        {0, 0, 8, true, false, false, false, false, 32000, 0, 0, kLimitClassYakuman, 4,
         "double yakuman pays one yakuman without its switch"},
        {0, 0, 8, true, false, false, true, false, 64000, 0, 0, kLimitClassYakuman, 8,
         "double yakuman allowed"},
        {1, 30, 0, false, false, false, false, false, 1100, 500, 300, kLimitClassNone, 0,
         "non-dealer self-draw 300/500"},
        {1, 30, 0, false, true, false, false, false, 1500, 0, 500, kLimitClassNone, 0,
         "dealer self-draw 500 all"},
        {3, 40, 0, false, false, false, false, false, 5200, 2600, 1300, kLimitClassNone, 0,
         "self-draw shares round up"},
        {5, 20, 0, false, true, false, false, false, 12000, 0, 4000, kLimitClassMangan, 1,
         "dealer mangan self-draw"},
        {0, 30, 0, true, false, false, false, false, 0, 0, 0, kLimitClassNone, 0, "no han, no points"},
    };
    for (const AgariCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Shares are never negative in the table, so a self-draw call that failed to write one
        // would leave -1 and fail, even where 0 is expected.
        int sd = -1;
        int sn = -1;
        int limit = -1;
        // The count goes in as the yakuman input and comes back as the raw class, so it needs a
        // writable copy of the const case. With 8 going in and double yakuman off, 4 comes back.
        int count = c.manganCount;
        EXPECT_EQ(c.total, CalcAgariTen(&sd, &sn, &limit, &count, c.han, c.fu, c.ron, c.dealer, c.counted,
                                        c.doubleYakuman, c.roundUp));
        EXPECT_EQ(c.limitClass, limit);
        EXPECT_EQ(c.rawClass, count);
        // Only a self-draw splits the price between payers, so the shares are compared only there.
        if (!c.ron)
        {
            EXPECT_EQ(c.dealerShare, sd);
            EXPECT_EQ(c.otherShare, sn);
        }
    }
}

// Sum over the seats of a payment row set: what the winner gets beyond what
// the payers pay, which is the winner's share of the deposit.
int Balance(const CTakuPaymentRows& rows)
{
    // For the ron with honba 2 and 2000 deposited, the winner's 3900 + 600 + 2000 less the payer's
    // 3900 + 600 leaves 2000, the deposit taken.
    return std::accumulate(rows.begin(), rows.end(), 0,
                           [](int sum, const CTakuEventPayment& p) { return sum + p.Sum(); });
}

// One call for one winner and the resulting row of each seat. A double ron needs a call per
// winner, so its two halves appear as separate cases.
struct PaymentCase
{
    const char* why;
    CTakuPaymentRules rules;
    int han;
    int fu;
    int manganCount;
    int winner;
    // Seats run from 0 to 3, and 4 stands for no seat. The same value in payer marks a self-draw,
    // where byDiscard is false.
    int liable;
    int payer;
    bool byDiscard;
    int winnerCount;
    // Position of this winner among winnerCount, counted from 0. It decides uneven splits: of 300
    // honba in a double ron, row 0 gets 200 and row 1 gets 100.
    int rowIndex;
    // The expected return value, without honba, deposit or yakuman bonus. It can differ from the
    // points in the winner's row: when a wareme payer doubles its 300, the total stays 1100 while
    // the winner receives 1400.
    int total;
    // Indexed by seat. The four numbers of a row are the hand's points, honba, deposit sticks and
    // yakuman bonus, negative for a seat that pays.
    CTakuPaymentRows rows;
};

// Builds the base rules with seat 0 as dealer. Settings not assigned here keep the defaults of
// their type, and the expected rows rely on them: one honba is worth 300 on a ron, and a deposit
// is split between two winners.
CTakuPaymentRules Rules(int honba = 0, int deposit = 0)
{
    CTakuPaymentRules r;
    r.m_nDealer = 0;
    r.m_nHonba = honba;
    r.m_nDeposit = deposit;
    return r;
}

// Changes a by-value copy, so a case can adjust one setting inside the table's initialiser. The
// parameter is a plain function pointer, which accepts only lambdas without captures.
CTakuPaymentRules With(CTakuPaymentRules r, void (*change)(CTakuPaymentRules&))
{
    change(r);
    return r;
}

TEST(WinPayment, RowsOfEverySeat)
{
    // As seat 0 is the dealer, a winner at seat 1 collects the larger self-draw share from seat 0.
    // For 1 han 30 fu with honba 2, seat 0 pays 500 + 200 and seats 2 and 3 pay 300 + 200 each, so
    // the winner gets 1100 + 600.
    const PaymentCase cases[] = {
        {"plain ron",
         Rules(),
         3,
         30,
         0,
         1,
         4,
         2,
         true,
         1,
         0,
         3900,
         {{{0, 0, 0, 0}, {3900, 0, 0, 0}, {-3900, 0, 0, 0}, {0, 0, 0, 0}}}},
        {"ron with honba and deposit",
         Rules(2, 2000),
         3,
         30,
         0,
         1,
         4,
         2,
         true,
         1,
         0,
         3900,
         {{{0, 0, 0, 0}, {3900, 600, 2000, 0}, {-3900, -600, 0, 0}, {0, 0, 0, 0}}}},
        {"non-dealer self-draw, honba 2: each payer pays 200",
         Rules(2),
         1,
         30,
         0,
         1,
         4,
         4,
         false,
         1,
         0,
         1100,
         {{{-500, -200, 0, 0}, {1100, 600, 0, 0}, {-300, -200, 0, 0}, {-300, -200, 0, 0}}}},
        {"dealer self-draw",
         Rules(),
         4,
         30,
         0,
         0,
         4,
         4,
         false,
         1,
         0,
         11700,
         {{{11700, 0, 0, 0}, {-3900, 0, 0, 0}, {-3900, 0, 0, 0}, {-3900, 0, 0, 0}}}},
        {"honba unit 100 on a self-draw rounds the winner's honba up to 300",
         With(Rules(1), [](CTakuPaymentRules& r) { r.m_nHonbaUnit = 100; }),
         1,
         30,
         0,
         1,
         4,
         4,
         false,
         1,
         0,
         1100,
         {{{-500, -100, 0, 0}, {1100, 300, 0, 0}, {-300, -100, 0, 0}, {-300, -100, 0, 0}}}},
        {"double ron, first row: 200 of 300 honba",
         Rules(1, 3000),
         1,
         30,
         0,
         1,
         4,
         0,
         true,
         2,
         0,
         1000,
         {{{-1000, -200, 0, 0}, {1000, 200, 1500, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
        {"double ron, second row: 100 honba",
         Rules(1, 3000),
         1,
         30,
         0,
         2,
         4,
         0,
         true,
         2,
         1,
         1000,
         {{{-1000, -100, 0, 0}, {0, 0, 0, 0}, {1000, 100, 1500, 0}, {0, 0, 0, 0}}}},
        {"double ron, two sticks shared",
         Rules(0, 2000),
         1,
         30,
         0,
         2,
         4,
         0,
         true,
         2,
         1,
         1000,
         {{{-1000, 0, 0, 0}, {0, 0, 0, 0}, {1000, 0, 1000, 0}, {0, 0, 0, 0}}}},
        {"double ron, honba to the first winner only",
         With(Rules(1, 2000), [](CTakuPaymentRules& r) { r.m_bHonbaToFirst = true; }),
         1,
         30,
         0,
         2,
         4,
         0,
         true,
         2,
         1,
         1000,
         {{{-1000, 0, 0, 0}, {0, 0, 0, 0}, {1000, 0, 1000, 0}, {0, 0, 0, 0}}}},
        {"double ron, deposit to the first winner only",
         With(Rules(0, 2000), [](CTakuPaymentRules& r) { r.m_bDepositSplit = false; }),
         1,
         30,
         0,
         1,
         4,
         0,
         true,
         2,
         0,
         1000,
         {{{-1000, 0, 0, 0}, {1000, 0, 2000, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
        {"liability on a ron: discarder and liable seat pay half each",
         Rules(1),
         0,
         0,
         4,
         1,
         3,
         2,
         true,
         1,
         0,
         32000,
         {{{0, 0, 0, 0}, {32000, 300, 0, 0}, {-16000, -300, 0, 0}, {-16000, 0, 0, 0}}}},
        {"liability on a ron where the discarder is liable",
         Rules(1),
         0,
         0,
         4,
         1,
         2,
         2,
         true,
         1,
         0,
         32000,
         {{{0, 0, 0, 0}, {32000, 300, 0, 0}, {-32000, -300, 0, 0}, {0, 0, 0, 0}}}},
        {"liability split off: the liable seat pays all",
         With(Rules(1), [](CTakuPaymentRules& r) { r.m_nLiabilitySplit = 1; }),
         0,
         0,
         4,
         1,
         3,
         2,
         true,
         1,
         0,
         32000,
         {{{0, 0, 0, 0}, {32000, 300, 0, 0}, {0, 0, 0, 0}, {-32000, -300, 0, 0}}}},
        {"liability on a self-draw: the liable seat pays all",
         Rules(1),
         0,
         0,
         4,
         1,
         3,
         4,
         false,
         1,
         0,
         32000,
         {{{0, 0, 0, 0}, {32000, 300, 0, 0}, {0, 0, 0, 0}, {-32000, -300, 0, 0}}}},
        {"wareme winner doubles what it receives",
         With(Rules(1), [](CTakuPaymentRules& r) { r.m_nWareme = 1; }),
         3,
         30,
         0,
         1,
         4,
         2,
         true,
         1,
         0,
         7800,
         {{{0, 0, 0, 0}, {7800, 300, 0, 0}, {-7800, -300, 0, 0}, {0, 0, 0, 0}}}},
        {"wareme payer pays double, not the honba",
         With(Rules(1), [](CTakuPaymentRules& r) { r.m_nWareme = 3; }),
         1,
         30,
         0,
         1,
         4,
         4,
         false,
         1,
         0,
         1100,
         {{{-500, -100, 0, 0}, {1400, 300, 0, 0}, {-300, -100, 0, 0}, {-600, -100, 0, 0}}}},
        {"yakuman bonus from every other seat",
         With(Rules(),
              [](CTakuPaymentRules& r)
              {
                  r.m_bYakumanBonus = true;
                  // Each of the other three seats pays this, not just the discarder, so the
                  // winner's bonus is 3 x 5000 = 15000 while the returned total stays 32000.
                  r.m_nYakumanBonus = 5000;
              }),
         0,
         0,
         4,
         1,
         4,
         2,
         true,
         1,
         0,
         32000,
         {{{0, 0, 0, -5000}, {32000, 0, 0, 15000}, {-32000, 0, 0, -5000}, {0, 0, 0, -5000}}}},
        {"open kan's replacement tile: the kan's giver pays as for a ron",
         Rules(),
         2,
         40,
         0,
         1,
         4,
         3,
         true,
         1,
         0,
         2600,
         {{{0, 0, 0, 0}, {2600, 0, 0, 0}, {0, 0, 0, 0}, {-2600, 0, 0, 0}}}},
        {"no han and no mangan count pays nothing", Rules(1, 1000), 0, 30, 0, 1, 4, 2, true, 1, 0, 0, {}},
    };
    for (const PaymentCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTakuPaymentRows rows;
        int limit = -1;
        // The argument order differs from the field order of PaymentCase: the output rows sit
        // between the liable seat and the payer.
        EXPECT_EQ(c.total, CalcWinPayment(c.rules, c.han, c.fu, c.manganCount, c.winner, c.liable, &rows,
                                          c.payer, c.byDiscard, c.winnerCount, c.rowIndex, &limit));
        for (int s = 0; s < 4; ++s)
        {
            SCOPED_TRACE("seat " + std::to_string(s));
            // Compares whole rows, so points booked under honba or bonus fail even when the seat's
            // sum is right.
            EXPECT_EQ(c.rows[s], rows[s]);
        }
        // Payers pay exactly what the winner gets, besides its share of the deposit.
        EXPECT_EQ(rows[c.winner].m_nSticks, Balance(rows));
    }
}

TEST(WinPayment, LimitClassOfTheWin)
{
    int limit = -1;
    // The limit class is expected even when no rows are requested, as the null row pointer here
    // shows.
    CalcWinPayment(Rules(), 6, 30, 0, 1, 4, nullptr, 2, true, 1, 0, &limit);
    EXPECT_EQ(kLimitClassHaneman, limit);
    // The variable still holds the haneman class from the call above, so this also proves that a
    // hand worth nothing overwrites it.
    CalcWinPayment(Rules(), 0, 30, 0, 1, 4, nullptr, 2, true, 1, 0, &limit);
    EXPECT_EQ(kLimitClassNone, limit);
}

TEST(NotenPayments, ReadySeatsShareThreeThousand)
{
    struct Case
    {
        std::array<bool, 4> ready;
        std::array<int, 4> amount;
    };
    // The 3000 is divided among the ready seats and charged evenly to the rest: two ready seats
    // get 1500 each and two pay 1500, three get 1000 each and one pays 3000. With four ready seats
    // or none there is no one to pay or to receive, so nothing moves.
    const Case cases[] = {
        {{true, false, false, false}, {3000, -1000, -1000, -1000}},
        {{true, true, false, false}, {1500, 1500, -1500, -1500}},
        {{false, true, true, true}, {-3000, 1000, 1000, 1000}},
        {{true, true, true, true}, {0, 0, 0, 0}},
        {{false, false, false, false}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // These cases carry no description, so the ready flags themselves identify a failing one.
        SCOPED_TRACE(testing::PrintToString(c.ready));
        EXPECT_EQ(c.amount, CalcNotenPayments(4, c.ready, 3000));
    }
}
} // namespace
