/*
 * Plays matches through a Driver that steps the table, and checks how hands lead to the next hand,
 * the extension and the final result. Where the course of a hand matters, its wall is laid when
 * the start event comes, before the next step. The result tests skip the play: FinalSnapshot
 * writes a match state with chosen points, and Final loads it and takes the one step that computes
 * the result. The last tests check resuming from a snapshot, rewriting it in place and refusing
 * bad data.
 */
#include "game/TakuHanchan.h"

#include "platform/ByteIO.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <string>

#include "tests/game/RoundTestSupport.h"

namespace
{
using namespace roundtest;

// Nobody ready: the 14-tile hand goes to the dealer.
std::array<std::string, 4> NotenHands(int dealer)
{
    // The first hand has 14 tiles and the others 13, so the first must go to the dealer. With
    // dealer 2, k = 0 to 3 fill seats 2, 3, 0 and 1.
    const std::array<std::string, 4> hands = {"19m19p19s1234z5588m", "19m19p19s567z667m2s",
                                              "2468m2468p2468s1z", "357m357p357s234z1p"};
    std::array<std::string, 4> out;
    for (int k = 0; k < 4; ++k)
        out[static_cast<std::size_t>((dealer + k) % 4)] = hands[static_cast<std::size_t>(k)];
    return out;
}

// Every hand ends at its first discard as a draw without payments: the
// draw limit of one tile ends it, and the dealer, not ready, passes the deal.
RuleRecord QuickDrawRule()
{
    RuleRecord rule;
    rule.renchan = 0;
    return rule;
}

void QuickDraws(Table& table)
{
    CTaku::RuleValues v = table->GetRuleValues();
    v.drawLimitDraws = 1;
    table->SetRuleValues(v);
}

// Plays hands of NotenHands until the event comes; lays each hand's wall.
bool PlayQuickHandsUntil(CTakuGame& t, Driver& d, int code, int limit = 200)
{
    // The limit counts hands, and a hand gets at most 200 steps. With a limit of 1 the call has to
    // meet the event within one hand or it returns false.
    for (int hand = 0; hand < limit; ++hand)
    {
        for (int i = 0; i < 200; ++i)
        {
            const int e = d.Step();
            // Tested before the wall is laid: a caller that waits for kEvHandStarts gets the event
            // with the wall still to be laid.
            if (e == code)
                return true;
            if (e == kEvHandStarts)
                LayWall(t, NotenHands(t.GetDealer()), "");
            if (e == kEvHandEnd)
                break;
        }
    }
    return false;
}

TEST(MatchFlow, DrawnHandsPassTheDealAndAnEastSouthMatchAsksForTheExtension)
{
    Table table(QuickDrawRule());
    QuickDraws(table);
    Driver d(*table);
    d.expectedPoints = 100000;
    d.extensionAnswer = 0;
    table->StartMatch(nullptr);
    std::vector<int> dealers;
    std::vector<int> winds;
    for (int hand = 0; hand < 8; ++hand)
    {
        // Dealer and wind are read at the hand's end, before the deal moves on; read at the next
        // start, the list would begin with 1.
        ASSERT_TRUE(PlayQuickHandsUntil(*table, d, kEvHandEnd, 1));
        dealers.push_back(table->GetDealer());
        winds.push_back(table->GetRoundWind());
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}), dealers);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}), winds);
    // The eighth draw is not counted yet at this event, so the seven before it give 7.
    EXPECT_EQ(7, table->GetHonba());
    // Everybody below 30000 after the last south hand: the sequence is asked,
    // and an answer of 0 ends the match without a result.
    ASSERT_TRUE(d.StepUntil(kEvMatchOver, 50));
    EXPECT_TRUE(d.Saw(kEvExtensionQuestion));
    EXPECT_TRUE(d.Saw(kEvFinalResult));
    const CTakuResult& r = table->GetResult();
    EXPECT_EQ(1, r.m_bNoResult);
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ(0, r.m_nScore[static_cast<std::size_t>(s)]);
        EXPECT_EQ(25000, r.m_nFinalPoints[static_cast<std::size_t>(s)]);
    }
    EXPECT_EQ(kMatchIdle, table->GetMatchState());
    EXPECT_TRUE(d.conserved);
}

TEST(MatchFlow, TheExtensionRunsIntoTheWestAndEndsAfterTheSixthWind)
{
    Table table(QuickDrawRule());
    QuickDraws(table);
    Driver d(*table);
    d.extensionAnswer = 1;
    table->StartMatch(nullptr);
    ASSERT_TRUE(PlayQuickHandsUntil(*table, d, kEvExtensionQuestion));
    ASSERT_TRUE(d.StepUntil(kEvHandStarts, 50));
    EXPECT_EQ(8, table->GetHandCount());
    EXPECT_EQ(2, table->GetRoundWind());
    int hands = 0;
    // StepUntil stopped at a hand start, and the loop keeps to that: it lays the wall, plays to
    // the hand's end and steps on to the next start or to an idle table. The cap of 100 hands ends
    // the loop if the extension fails to stop.
    while (table->GetMatchState() != kMatchIdle && hands < 100)
    {
        LayWall(*table, NotenHands(table->GetDealer()), "");
        ASSERT_TRUE(d.StepUntil(kEvHandEnd, 200));
        // The round wind starts over rather than leaving the four winds.
        EXPECT_GE(table->GetRoundWind(), 0);
        EXPECT_LE(table->GetRoundWind(), 3);
        ++hands;
        for (int i = 0; i < 50 && table->GetMatchState() != kMatchIdle; ++i)
            if (d.Step() == kEvHandStarts)
                break;
    }
    // Hand counts 8 to 27: the extension stops when the count of winds reaches 6.
    EXPECT_EQ(20, hands);
    EXPECT_EQ(1, table->GetResult().m_bNoResult);
}

TEST(MatchFlow, ABustEndsTheMatchWithRanksScoresAndUma)
{
    struct Case
    {
        int umaType;
        // By seat: (points - 30000) / 1000 plus the uma of the rank, while the top seat gets what
        // the others lose. Without uma seats 0, 2 and 3 have -5, -5 and -37, so seat 1 has 47;
        // with type 2 they have -8, -10 and -44, and seat 1 has 62.
        std::array<int, 4> scores;
    };
    const Case cases[] = {
        {0, {-5, 47, -5, -37}},
        {2, {-8, 62, -10, -44}}, // one seat at 30000 or more: 15, -3, -5, -7
        {1, {0, 57, -10, -47}},  // fixed: 10, 5, -5, -10
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("uma type " + std::to_string(c.umaType));
        RuleRecord rule;
        rule.PaoYaku = 1;
        rule.Uma = c.umaType;
        Table table(rule);
        Driver d(*table);
        d.expectedPoints = 100000;
        d.StartToFirstHand();
        // Seat 1 wins a daisangen fed by seat 3, which pays all of it.
        LayWall(*table,
                {"5z19m19p19s1234z588m", "556677z123m4p189s", "6z234p678m345m237s", "7z345m456p678s789p"},
                "2p3p5p6p8p2p4p", "8s3s");
        auto T = [](int seat, int kind, const std::string& tile = "") { return Move{seat, kind, tile, 0}; };
        // Seat 1 calls the three dragons from seats 0, 2 and 3, and seat 3 gives the last one. Its
        // own discards 1s, 8s and 9s leave 123m and a single 4p, the seventh tile of the draws
        // laid above. Changing a call or a discard shifts who draws it.
        d.script = {T(0, kActionDiscard, "5z"), T(1, kActionPon), T(1, kActionDiscard, "1s"),
                    T(2, kActionDiscard, "6z"), T(1, kActionPon), T(1, kActionDiscard, "8s"),
                    T(3, kActionDiscard, "7z"), T(1, kActionPon), T(1, kActionDiscard, "9s"),
                    T(1, kActionTsumo)};
        ASSERT_TRUE(d.StepUntil(kEvMatchOver, 5000));
        const CTakuResult& r = table->GetResult();
        EXPECT_EQ(0, r.m_bNoResult);
        // The win is worth 32000 and comes from seat 3 alone: 25000 + 32000 = 57000 and 25000 -
        // 32000 = -7000, below zero and so a bust.
        EXPECT_EQ((std::array<int32_t, 4>{25000, 57000, 25000, -7000}), r.m_nFinalPoints);
        EXPECT_EQ((std::array<int32_t, 4>{1, 0, 2, 3}), r.m_nRank);
        EXPECT_EQ(c.scores, r.m_nScore);
        EXPECT_EQ(0, std::accumulate(r.m_nScore.begin(), r.m_nScore.end(), 0));
        EXPECT_EQ(c.umaType != 0 ? 1 : 0, r.m_bUma);
    }
}

// Whole matches with random decisions run to their end; the result agrees
// with the points: ranks by points, scores from 30000 with the uma of the
// rank, summing to zero.
struct RandomMatch
{
    const char* name;
    int matchType;
    int uma;
    uint32_t seed;
    int startingPoints = 25000;
    bool extension = false; // the top points are out of reach, busts are off
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the bytes of the struct.
void PrintTo(const RandomMatch& m, std::ostream* os) { *os << m.name; }

class MatchRandom : public testing::TestWithParam<RandomMatch>
{
};

TEST_P(MatchRandom, RunsToItsEndWithAConsistentResult)
{
    const RandomMatch& c = GetParam();
    RuleRecord rule;
    rule.HanchanType = c.matchType;
    rule.Uma = c.uma;
    rule.renchan = 0;
    rule.Haikyu = c.startingPoints;
    if (c.extension)
    {
        rule.TopTen = 200000;
        rule.ShanyuNoTop = 1;
        rule.Dobon = 0;
    }
    Table table(rule, static_cast<int>(c.seed % 4));
    if (c.extension)
    {
        // Shorter hands keep the long match quick.
        CTaku::RuleValues v = table->GetRuleValues();
        v.drawLimitDraws = 8;
        table->SetRuleValues(v);
    }
    Driver d(*table);
    d.random = true;
    d.thinkingShare = 90;
    d.rng.seed(c.seed);
    d.expectedPoints = 4 * c.startingPoints;
    table->StartMatch(nullptr);
    int hands = 0;
    // The step cap turns a match that does not end into a failed assertion below instead of a hung
    // run.
    for (int i = 0; i < 400000 && !d.Saw(kEvMatchOver); ++i)
    {
        // A new wall seed at each hand start keeps the hands different but repeatable: seed 7
        // gives 55433, then 55434 and so on.
        if (d.Step() == kEvHandStarts)
            table->GetYama().BuildFromSeed(c.seed * 7919 + static_cast<uint32_t>(hands++), nullptr);
        EXPECT_GE(table->GetRoundWind(), 0);
        EXPECT_LE(table->GetRoundWind(), 3);
    }
    ASSERT_TRUE(d.Saw(kEvMatchOver));
    EXPECT_TRUE(d.conserved);
    const CTakuResult& r = table->GetResult();
    if (table->GetHandCount() < 7)
    {
        EXPECT_TRUE(
            std::any_of(r.m_nFinalPoints.begin(), r.m_nFinalPoints.end(), [](int p) { return p < 0; }))
            << "a match that ends early ends by a bust";
    }
    if (c.extension)
    {
        // Nobody can reach the top points: the extension runs to its limit.
        EXPECT_TRUE(d.Saw(kEvExtensionQuestion));
        EXPECT_GE(table->GetHandCount(), 24);
        EXPECT_EQ(1, r.m_bNoResult);
    }
    // Turns the ranks around, from rank to seat, so that neighbours in rank can be compared. Four
    // set flags mean the four ranks were given once each; a doubled rank would leave another flag
    // unset.
    std::array<int, 4> bySeat{};
    std::array<bool, 4> ranked{};
    for (int s = 0; s < 4; ++s)
    {
        ranked[static_cast<std::size_t>(r.m_nRank[static_cast<std::size_t>(s)])] = true;
        bySeat[static_cast<std::size_t>(r.m_nRank[static_cast<std::size_t>(s)])] = s;
    }
    EXPECT_EQ((std::array<bool, 4>{true, true, true, true}), ranked);
    for (int k = 1; k < 4; ++k)
        EXPECT_GE(r.m_nFinalPoints[static_cast<std::size_t>(bySeat[static_cast<std::size_t>(k - 1)])],
                  r.m_nFinalPoints[static_cast<std::size_t>(bySeat[static_cast<std::size_t>(k)])]);
    if (r.m_bNoResult)
        return;
    EXPECT_EQ(0, std::accumulate(r.m_nScore.begin(), r.m_nScore.end(), 0));
    EXPECT_EQ(0, std::accumulate(r.m_nUma.begin(), r.m_nUma.end(), 0));
    for (int s = 0; s < 4; ++s)
    {
        const std::size_t i = static_cast<std::size_t>(s);
        // The top seat is left out because its score is not taken from its own points: it balances
        // the other three, as the sum of zero above requires.
        if (r.m_nRank[i] != 0)
        {
            // Integer division drops the remainder toward zero, as the table does without
            // rounding: 25600 gives -4400 / 1000 = -4.
            EXPECT_EQ((r.m_nFinalPoints[i] - 30000) / 1000 + r.m_nUma[i], r.m_nScore[i]) << "seat " << s;
        }
    }
}

// The lambda's name becomes part of the test name, so the names must be unique and made of letters
// and digits. A case with three values after the name gets 25000 points and no extension.
INSTANTIATE_TEST_SUITE_P(Matches, MatchRandom,
                         testing::Values(RandomMatch{"EastSouth", 0, 1, 7}, RandomMatch{"EastOnly", 2, 2, 11},
                                         RandomMatch{"EastNorth", 1, 0, 5},
                                         RandomMatch{"ShortOfPoints", 0, 2, 3, 18000},
                                         RandomMatch{"Extension", 0, 1, 13, 25000, true}),
                         [](const testing::TestParamInfo<RandomMatch>& p) { return p.param.name; });

TEST(MatchFlow, ARepeatedHandReplaysTheSameWallFromTheHandStart)
{
    Table table;
    Driver d(*table);
    d.StartToFirstHand();
    // The dealer pays 3000 of noten payments in the first play.
    LayWall(*table, {"19m19p19s1234z5588m", "234m567p345s678s2z", "234p678m234s678p3z", "345m456p567s789p4z"},
            "", "8s3s");
    std::vector<CPai> wall;
    for (int i = 0; i < CYama::kSize; ++i)
        wall.push_back(table->GetYama().GetAt(i));
    ASSERT_TRUE(d.StepUntil(kEvHandEnd, 20000));
    ASSERT_EQ(22000, table->GetPlayer(0).GetWallet().GetTotal());
    // The request is made between the hand's end and the next start, and withdrawn once the replay
    // has begun, so that the hand after the replay is a new one.
    table->SetRepeatRequest(true);
    ASSERT_TRUE(d.StepUntil(kEvHandStarts, 50));
    EXPECT_TRUE(table->IsReplaying());
    table->SetRepeatRequest(false);
    // The first play is not counted while it is being replayed, and the seats are back at the
    // points they had at its start.
    EXPECT_EQ(0, table->GetHandsPlayed());
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(25000, table->GetPlayer(s).GetWallet().GetTotal());
    for (int i = 0; i < CYama::kSize; ++i)
        EXPECT_EQ(wall[static_cast<std::size_t>(i)].GetCode(), table->GetYama().GetAt(i).GetCode()) << i;
    // The replay's own result is dropped: the match goes on from the first play.
    ASSERT_TRUE(d.StepUntil(kEvHandEnd, 20000));
    ASSERT_TRUE(d.StepUntil(kEvHandStarts, 50));
    EXPECT_FALSE(table->IsReplaying());
    // The payment of 3000 from the first play is kept; a second one from the replay would leave
    // 19000.
    EXPECT_EQ(22000, table->GetMatchWallet(0).GetTotal());
    EXPECT_EQ(1, table->GetDealer());
    EXPECT_EQ(1, table->GetHandsPlayed());
}

// ---- the final result from the points at the end

struct FinalSetup
{
    std::array<int, 4> points{25000, 25000, 25000, 25000};
    std::array<uint8_t, 4> yakitori{};
    int freeingSeat = 4;
    int freeingCount = 0;
    int freeingBits = 0;
};

// A match that stands at its final result with the given points, as a game
// file would restore it.
CTakuSnapshot FinalSnapshot(const FinalSetup& f)
{
    CTakuSnapshot snapshot;
    platform::CByteWriter w(snapshot.Part(CTakuSnapshot::kMatch, CTakuSnapshot::kMatchSize));
    // The order and sizes must match the record: four numbers fill bytes 0 to 15, four wallets of
    // 32 bytes 16 to 143 and the flags 144 to 147; the freeing seat starts at 148 and the result
    // at 160. The test of corrupt match parts relies on the same offsets.
    w.I32(kMatchFinalResult);
    w.I32(0);
    w.I32(0);
    w.I32(8);
    for (int p : f.points)
    {
        CTenbou wallet;
        wallet.SetFromAmount(p, p >= 0);
        wallet.SaveFlat(w);
    }
    for (uint8_t flag : f.yakitori)
        w.U8(flag);
    w.I32(f.freeingSeat);
    w.I32(f.freeingCount);
    w.I32(f.freeingBits);
    CTakuResult().SaveFlat(w);
    return snapshot;
}

// Uses EXPECT and not ASSERT because a fatal assertion returns without a value. The reference
// points into the table, which has to outlive it.
const CTakuResult& Final(Table& table, const FinalSetup& f)
{
    EXPECT_TRUE(table->LoadSnapshot(FinalSnapshot(f)));
    int value = 0;
    uint32_t changes = 0;
    int changed = 0;
    EXPECT_EQ(kEvFinalResult, table->Step(&value, &changes, &changed));
    return table->GetResult();
}

TEST(MatchResult, RanksFollowThePointsWithTheExchangeOrderOfTies)
{
    struct Case
    {
        std::array<int, 4> points;
        std::array<int32_t, 4> ranks;
    };
    // Ties follow from swapping the best seat into place, not from seat order. In the first case
    // seat 3 changes places with seat 0, the order becomes 3, 1, 2, 0, and seat 0 ends last; by
    // seat order it would have been second.
    const Case cases[] = {
        {{20000, 20000, 20000, 40000}, {3, 1, 2, 0}},
        {{25000, 25000, 30000, 20000}, {2, 1, 0, 3}},
        {{40000, 30000, 20000, 10000}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.points));
        Table table;
        FinalSetup f;
        f.points = c.points;
        EXPECT_EQ(c.ranks, Final(table, f).m_nRank);
    }
}

TEST(MatchResult, ScoresFromThirtyThousandWithRounding)
{
    struct Case
    {
        bool rounding;
        int points;
        int score;
    };
    // Rounding takes 600 up and 500 down before 30000 is subtracted: 25600 counts as 26000 and
    // gives -4, 25500 as 25000 and gives -5, and -1400 as -1000 and gives -31. Without it the
    // division cuts toward zero, so 25500 gives -4 and 29900 gives 0.
    const Case cases[] = {{true, 25600, -4},  {true, 25500, -5},  {false, 25600, -4},
                          {false, 25500, -4}, {true, -1400, -31}, {false, 29900, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.points) + (c.rounding ? " rounded" : ""));
        RuleRecord rule;
        rule.RoundOff = c.rounding ? 1 : 0;
        Table table(rule);
        FinalSetup f;
        // The last seat takes what is left of 100000, which is -600 for 25600. With 45000 seat 0
        // stays on top, so seat 1 is not the one that balances the sum.
        f.points = {45000, c.points, 30000, 100000 - 45000 - 30000 - c.points};
        const CTakuResult& r = Final(table, f);
        EXPECT_EQ(c.score, r.m_nScore[1]);
        EXPECT_EQ(0, std::accumulate(r.m_nScore.begin(), r.m_nScore.end(), 0));
    }
}

TEST(MatchResult, UmaRowsByTheSeatsAtThirtyThousandAllSumToZero)
{
    struct Case
    {
        std::array<int, 4> points;
        std::array<int32_t, 4> uma;
        const char* why;
    };
    const Case cases[] = {
        {{50000, 20000, 20000, 10000}, {15, -3, -5, -7}, "one seat at 30000"},
        {{40000, 30000, 20000, 10000}, {10, 5, -5, -10}, "two seats"},
        {{35000, 33000, 32000, 0}, {7, 5, 3, -15}, "three seats"},
        {{40000, 35000, 32000, 31000}, {10, 5, -5, -10}, "all four seats: the fixed row"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        RuleRecord rule;
        rule.Uma = 2;
        Table table(rule);
        FinalSetup f;
        f.points = c.points;
        const CTakuResult& r = Final(table, f);
        EXPECT_EQ(1, r.m_bUma);
        EXPECT_EQ(c.uma, r.m_nUma);
        EXPECT_EQ(0, std::accumulate(r.m_nScore.begin(), r.m_nScore.end(), 0));
    }
    // Rows from a rule whose values do not balance still sum to zero: the top
    // seat's uma takes up the difference.
    RuleRecord rule;
    rule.Uma = 2;
    rule.Uma211 = 20;
    Table table(rule);
    FinalSetup f;
    f.points = {50000, 20000, 20000, 10000};
    const CTakuResult& r = Final(table, f);
    // With 20 for the top seat the row would sum to 20 - 3 - 5 - 7 = 5, so the top gets 15
    // instead.
    EXPECT_EQ((std::array<int32_t, 4>{15, -3, -5, -7}), r.m_nUma);
}

TEST(MatchResult, YakitoriIsPaidInSticksAndYakibutaByTheFreeingDiscarder)
{
    RuleRecord rule;
    rule.Yakitori = 1;
    rule.YakitoriTen = 1000;
    rule.Yakibuta = 1;
    rule.YakibutaTen = 8;
    Table table(rule);
    FinalSetup f;
    f.points = {40000, 30000, 20000, 10000};
    f.yakitori = {0, 0, 1, 1}; // seats 2 and 3 never won
    f.freeingSeat = 1;
    f.freeingCount = 2;
    f.freeingBits = 0b1001;
    const CTakuResult& r = Final(table, f);
    EXPECT_EQ(1, r.m_bYakitori);
    // Each seat that never won pays 1000 to each of the other three.
    EXPECT_EQ((std::array<int32_t, 4>{2000, 2000, -2000, -2000}), r.m_nYakitori);
    // The sticks change the final points, while m_nPoints keeps those from before. Seat 2 pays
    // 3000 and gets 1000 from seat 3, hence 20000 - 2000 = 18000.
    EXPECT_EQ((std::array<int32_t, 4>{42000, 32000, 18000, 8000}), r.m_nFinalPoints);
    EXPECT_EQ((std::array<int32_t, 4>{40000, 30000, 20000, 10000}), r.m_nPoints);
    int sum = 0;
    for (int s = 0; s < 4; ++s)
        sum += table->GetMatchWallet(s).GetTotal();
    EXPECT_EQ(100000, sum);
    EXPECT_EQ(1, r.m_nYakibutaSeat);
    // Yakibuta is in score units and not in points: the bits 0b1001 name seats 0 and 3, which get
    // 8 each, and seat 1 pays 2 * 8 = 16.
    EXPECT_EQ((std::array<int32_t, 4>{8, -16, 0, 8}), r.m_nYakibuta);
    // 2, -12 and -22 from the points, the top seat 32; then the yakibuta.
    EXPECT_EQ((std::array<int32_t, 4>{40, -14, -12, -14}), r.m_nScore);
}

TEST(MatchResult, NoProperWinnerMeansNoResult)
{
    Table table;
    FinalSetup f;
    f.points = {29000, 27000, 24000, 20000};
    const CTakuResult& r = Final(table, f);
    EXPECT_EQ(1, r.m_bNoResult);
    EXPECT_EQ(0, r.m_bUma);
    EXPECT_EQ((std::array<int32_t, 4>{}), r.m_nScore);
    EXPECT_EQ((std::array<int32_t, 4>{0, 1, 2, 3}), r.m_nRank);
}

// ---- the match part of the snapshot

TEST(MatchSnapshot, TheMatchResumesFromItsSnapshot)
{
    Table first(QuickDrawRule());
    QuickDraws(first);
    Driver d(*first);
    first->StartMatch(nullptr);
    ASSERT_TRUE(PlayQuickHandsUntil(*first, d, kEvHandEnd, 3));
    ASSERT_TRUE(PlayQuickHandsUntil(*first, d, kEvHandEnd, 3));
    ASSERT_TRUE(d.StepUntil(kEvHandStarts, 50));
    CTakuSnapshot snapshot;
    first->GetSnapshot(snapshot);

    Table second(QuickDrawRule());
    ASSERT_TRUE(second->LoadSnapshot(snapshot));
    EXPECT_EQ(first->GetMatchState(), second->GetMatchState());
    EXPECT_EQ(first->GetDealerCounter(), second->GetDealerCounter());
    EXPECT_EQ(first->GetHandsPlayed(), second->GetHandsPlayed());
    EXPECT_EQ(first->GetHonba(), second->GetHonba());
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ(first->GetMatchWallet(s), second->GetMatchWallet(s));
        EXPECT_EQ(first->HasYakitoriFlag(s), second->HasYakitoriFlag(s));
    }
}

TEST(MatchSnapshot, RewrittenInPlaceThroughPlayedHandsItEqualsAFreshSave)
{
    // The table rewrites its kept snapshot in place at every state change,
    // clearing only what the last rewrite wrote where the record now skips.
    // Through played hands (candidate lists, melds, riichi, wins and draws
    // come and go) each rewrite must have the bytes of a save into a zeroed
    // record.
    RuleRecord rule;
    rule.renchan = 0;
    Table table(rule, 1);
    Driver d(*table);
    d.random = true;
    d.thinkingShare = 90;
    d.rng.seed(5);
    table->StartMatch(nullptr);
    const auto kept = std::make_unique<CTakuSnapshot>();
    std::fill(kept->Bytes().begin(), kept->Bytes().end(), uint8_t{0xcd}); // unknown to the first rewrite
    // Belongs to the kept snapshot and has to live through the whole loop: it remembers what the
    // last rewrite wrote, and so what the next one may have to clear.
    CTakuSnapshotMaps maps;
    const auto fresh = std::make_unique<CTakuSnapshot>();
    const auto tableEnd = static_cast<std::ptrdiff_t>(CTakuSnapshot::kTableEnd);
    int hands = 0;
    for (int i = 0; i < 20000 && hands <= 3 && !d.Saw(kEvMatchOver); ++i)
    {
        if (d.Step() == kEvHandStarts)
            table->GetYama().BuildFromSeed(31 + static_cast<uint32_t>(hands++), nullptr);
        table->SaveSnapshot(*kept, maps);
        table->SaveSnapshot(*fresh);
        ASSERT_TRUE(
            std::equal(fresh->Bytes().begin(), fresh->Bytes().begin() + tableEnd, kept->Bytes().begin()))
            << "step " << i;
    }
    // Guards against a loop that ran out of steps, or a match that ended early, and so compared
    // too little.
    EXPECT_GT(hands, 3);
}

TEST(MatchSnapshot, ACorruptMatchPartIsRefusedAndChangesNothing)
{
    struct Case
    {
        std::size_t offset;
        int32_t value;
        const char* why;
    };
    const Case cases[] = {
        {0, 9, "match state"},
        {8, 4, "dealer counter"},
        {16, 20000, "wallet count"},
        {148, 7, "freeing seat"},
        {160 + 4, 9, "a rank of the result"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        FinalSetup f;
        CTakuSnapshot snapshot = FinalSnapshot(f);
        platform::CByteWriter w(snapshot.Part(CTakuSnapshot::kMatch + c.offset, 4));
        w.I32(c.value);
        Table table;
        EXPECT_FALSE(table->LoadSnapshot(snapshot));
        // A load that stopped halfway could leave kMatchFinalResult or a wallet of 25000 here.
        EXPECT_EQ(kMatchIdle, table->GetMatchState());
        EXPECT_EQ(0, table->GetMatchWallet(0).GetTotal());
    }
}
} // namespace
