/*
 * Generates sample hands for yaku and checks that they really show the yaku, or that a definition
 * which cannot be met fails with the expected reason. Most tests call Make for one attempt, and
 * some rebuild the result with ModelOf to read shanten and wait kinds from the tiles instead of
 * relying on the generator. The last two tests call the completion to a target shanten and the
 * display form directly. Table and random seed are reset before each test, so within a test the
 * draws depend on the order of the calls.
 */
#include "platform/Random.h"
#include "rules/AgariAnalysis.h"
#include "rules/MentsuList.h"
#include "rules/PaiNotation.h"
#include "rules/PaiPool.h"
#include "rules/TehaiEval.h"
#include "rules/YakuD.h"
#include "rules/YakuData.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace
{
class YakuSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.CreateDefaults();
        platform::SeedRandom(7);
    }

    struct Sample
    {
        // Read made first: the tests use the tiles after a success and reason after a failure.
        bool made = false;
        int reason = -1;
        CTehai hand;
        CTehai aside;
        CMentsuList melds{4};
        CPaiPool pool;
    };
    Sample Make(const CYaku& y, bool quick = false, int roundWind = 0, int seatWind = 1)
    {
        Sample s;
        s.made = y.MakeSampleHand(s.hand, s.aside, s.melds, table, s.pool, s.reason, roundWind, seatWind,
                                  true, quick);
        return s;
    }

    CYakuTable table;
};

// A hand model of a sample: its melds shown called or as quads become called melds.
CTehaiEval ModelOf(const CTehai& hand, const CMentsuList& melds)
{
    CTehaiEval eval;
    eval.AddPaiList(hand);
    for (int i = 0; i < melds.GetCount(); ++i)
    {
        const CMentsu& m = melds.GetAt(i);
        // Closed triplets and sequences stay among the concealed tiles, where FindBestForm finds
        // them again.
        if (!m.IsOpen() && m.GetKind() != kFormKantsu)
            continue;
        eval.AddMentsu(m);
        // The sample's hand also contains the tiles of its melds, so they are taken out here or
        // they would count twice. A quad takes up three places in the 14-tile hand, hence the
        // triplet form.
        eval.RemoveMentsuPai(CMentsuForm(m.GetPai(), m.GetKind() == kFormKantsu ? kFormKoutsu : m.GetKind()));
    }
    // Done before the evaluation; callers afterwards take the tile at GetCount() - 1 as the
    // winning tile.
    eval.RemoveBlanks();
    eval.FindBestForm(4, 4);
    return eval;
}
} // namespace

TEST_F(YakuSample, EveryBuiltinPatternYakuShowsItself)
{
    for (int id = 0; id < kBuiltinYakuCount; ++id)
    {
        const CYaku* y = table.GetYaku(static_cast<uint8_t>(id));
        if (y->GetKind() != kYakuKindPattern)
            continue;
        SCOPED_TRACE("yaku " + std::to_string(id));
        int made = 0;
        // A single attempt may fail, so failures are skipped and one success in eight is enough;
        // each hand that is made must pass.
        for (int n = 0; n < 8; ++n)
        {
            // Yaku 45 is sampled with seat wind 0, the dealer. The reading below has to be given
            // the same wind, or the condition would be judged for another seat.
            Sample s = Make(*y, false, 0, id == 45 ? 0 : 1);
            if (!s.made)
                continue;
            ++made;
            ASSERT_EQ(s.hand.GetCount(), 14);
            CTehaiEval eval = ModelOf(s.hand, s.melds);
            ASSERT_EQ(eval.GetShantenLarge(), kShantenComplete) << FormatPaiNotation(s.hand.Tiles());
            // Some reading of the winning tile shows the yaku (a tsumo-only yaku self-drawn),
            // with the triplets or the sequences read first.
            const CPai winning = eval.m_Tehai.GetAt(eval.m_Tehai.GetCount() - 1);
            bool shown = false;
            for (int target : {4, 0})
            {
                eval.FindBestForm(4, target);
                const int kinds = GetAgariWaitKinds(eval, winning);
                // kinds has one bit for each of the five wait kinds. Testing shown in the loop
                // condition keeps a later reading, also one of the second target, from overwriting
                // a success.
                for (int kind = 0; kind < 5 && !shown; ++kind)
                {
                    if (((kinds >> kind) & 1) == 0)
                        continue;
                    // SetAgariWaitKind changes the model, so each kind starts from a fresh copy.
                    CTehaiEval reading = eval;
                    SetAgariWaitKind(reading, winning, kind);
                    // True if the hand is complete as seven pairs but not as melds and a head. No
                    // single pair is the head then, and the winning tile is passed in its place.
                    const bool chiitoiOnly = reading.GetShanten() >= 0 && reading.GetChiitoiShanten() < 0;
                    const YakuAgariHand h{reading.m_Tehai,
                                          reading.m_Form,
                                          reading.m_Naki,
                                          chiitoiOnly ? winning : reading.ChooseHeadPai(),
                                          winning,
                                          true,
                                          chiitoiOnly,
                                          table,
                                          0,
                                          id == 45 ? 0 : 1};
                    shown = y->CheckCondition1(h);
                }
            }
            EXPECT_TRUE(shown) << FormatPaiNotation(s.hand.Tiles());
        }
        EXPECT_GT(made, 0) << "no sample in 8 tries";
    }
}

TEST_F(YakuSample, ContradictoryDefinitionsGiveTheirReason)
{
    struct Case
    {
        const char* why;
        void (*edit)(CYakuN&);
        int reason;
    };
    const Case cases[] = {
        {"consecutive pairs with four melds",
         [](CYakuN& y)
         {
             y.m_bAgariForm = kAgariFormFourMelds;
             y.m_Toitsu.m_bRenzoku = true;
         },
         kSampleReasonPairsNotSevenPairs},
        {"consecutive pairs limited to terminals",
         [](CYakuN& y)
         {
             y.m_bAgariForm = kAgariFormSevenPairs;
             y.m_Toitsu.m_bRenzoku = true;
             y.m_Toitsu.m_bLimit = kPairLimitYaochu;
         },
         kSampleReasonPairLimit},
        {"colour ignored without one suit", [](CYakuN& y) { y.m_PaiCond.m_bIgnoreColor = true; },
         kSampleReasonIgnoreColor},
        {"a required tile that is not usable",
         [](CYakuN& y)
         {
             y.m_PaiCond.m_bIndividual = true;
             y.m_PaiCond.SetUsable(31, false);
             y.m_PaiCond.AddRequired(31, 3);
         },
         kSampleReasonUnusableRequired},
        {"one suit with required tiles in two suits: the first fixes the suit",
         [](CYakuN& y)
         {
             // Kind 0 fixes the first suit, which makes kind 9 of the second suit unusable; that
             // is why the reason equals that of the case above.
             y.m_PaiCond.m_bOneSuit = true;
             y.m_PaiCond.AddRequired(0, 1);
             y.m_PaiCond.AddRequired(9, 1);
         },
         kSampleReasonUnusableRequired},
        {"consecutive seven pairs past the number sum",
         [](CYakuN& y)
         {
             y.m_bAgariForm = kAgariFormSevenPairs;
             y.m_Toitsu.m_bRenzoku = true;
             y.m_bNumberSum = 85;
         },
         kSampleReasonTooComplex},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // A new yaku for each case keeps the edits apart. All waits are allowed so that the wait
        // cannot be what makes the sample fail.
        CYakuN y;
        y.m_bID = 60;
        y.m_bHan = 1;
        y.m_Wait.AllowAllWaits();
        c.edit(y);
        const Sample s = Make(y);
        EXPECT_FALSE(s.made);
        EXPECT_EQ(s.reason, c.reason);
    }
}

TEST_F(YakuSample, QuickSampleReportsTheGeneratorsOwnReason)
{
    CYakuN y;
    y.m_bID = 60;
    y.m_bAgariForm = kAgariFormSevenPairs;
    y.m_Toitsu.m_bRenzoku = true;
    y.m_Wait.AllowAllWaits();
    // The full generation above reports the same definition as too complex; the quick one names
    // the number sum.
    y.m_bNumberSum = 85;
    Sample s = Make(y, true);
    EXPECT_FALSE(s.made);
    EXPECT_EQ(s.reason, kSampleReasonNumberSum) << "sums of seven consecutive pairs are 56, 70 and 84";

    // Seven consecutive pairs from n sum to 14n + 42. 71 lies between 70 for n = 2 and 84 for n =
    // 3, so the start moves up to 3.
    y.m_bNumberSum = 71;
    s = Make(y, true);
    ASSERT_TRUE(s.made);
    EXPECT_EQ(s.hand.SumNumbers(), 84) << "a target of 71 starts the pairs at 3";
}

TEST_F(YakuSample, WinningTileFollowsTheWaitCondition)
{
    // Thirteen-sided thirteen orphans: the pair tile is the winning tile.
    for (int n = 0; n < 5; ++n)
    {
        const Sample s = Make(*table.GetYaku(42));
        ASSERT_TRUE(s.made);
        // The winning tile is the last of the 14; a count of 2 shows that it is the doubled one.
        const CPai last = s.hand.GetAt(13);
        EXPECT_EQ(s.hand.Count(last), 2) << FormatPaiNotation(s.hand.Tiles());
    }
    // Single-wait yaku: the winning tile completes the pair.
    for (uint8_t id : {uint8_t{28}, uint8_t{38}})
    {
        const Sample s = Make(*table.GetYaku(id));
        ASSERT_TRUE(s.made) << int(id);
        const CTehaiEval eval = ModelOf(s.hand, s.melds);
        const CPai last = eval.m_Tehai.GetAt(eval.m_Tehai.GetCount() - 1);
        // Other wait kinds may be possible for the same tile; the single wait just has to be among
        // them.
        EXPECT_TRUE(GetAgariWaitKinds(eval, last) & (1 << kWaitTanki))
            << int(id) << " " << FormatPaiNotation(s.hand.Tiles());
    }
}

TEST_F(YakuSample, OtherKinds)
{
    EXPECT_FALSE(Make(*table.GetYaku(4)).made) << "a ron-only situational yaku has no sample";
    EXPECT_FALSE(Make(*table.GetYaku(6)).made) << "nor has double riichi";
    const Sample haitei = Make(*table.GetYaku(3));
    ASSERT_TRUE(haitei.made) << "the last tile drawn: the closed self-drawn hand";
    EXPECT_EQ(haitei.hand.GetCount(), 14);

    EXPECT_FALSE(Make(*table.GetYaku(54)).made) << "a nagashi-type yaku shows nothing";
    EXPECT_TRUE(Make(*table.GetYaku(54), true).made) << "unless only the check is asked";

    const Sample dora = Make(*table.GetYaku(53));
    ASSERT_TRUE(dora.made);
    ASSERT_GE(dora.aside.GetCount(), 1);
    // The indicator was set aside last. SetNextDora turns this copy into the tile it indicates,
    // and that tile is what the hand is searched for.
    CPai shown = dora.aside.GetAt(dora.aside.GetCount() - 1);
    shown.SetNextDora();
    EXPECT_GE(dora.hand.Count(shown), 2) << "the indicator is set aside, the dora copies are in the hand";

    const Sample shiisan = Make(*table.GetYaku(52));
    ASSERT_TRUE(shiisan.made);
    EXPECT_EQ(shiisan.hand.GetCount(), 14);
}

TEST_F(YakuSample, CompletionBringsTheSampleToTheTargetShanten)
{
    const CYaku& y = *table.GetYaku(9);
    for (int target : {0, 1, 2})
    {
        SCOPED_TRACE(target);
        CTehai hand;
        CTehai aside;
        CMentsuList melds(4);
        CPaiPool pool;
        int reason = 0;
        // A complete hand lies one step below shanten 0, and each exchange moves it one step away:
        // target 0 takes one exchange, target 2 takes three.
        ASSERT_TRUE(y.CompleteSampleHand(target, hand, aside, melds, table, pool, reason, 0, 1, true, false));
        CTehaiEval eval;
        eval.AddPaiList(hand);
        eval.FindBestForm(4, 4);
        EXPECT_EQ(eval.GetShantenLarge(), target);
        EXPECT_EQ(aside.GetCount(), target + 1) << "every exchanged tile is set aside";
    }
}

TEST_F(YakuSample, YakuDataSampleGivesTheDisplayForm)
{
    CYakuData data;
    data.SetDefaults();
    for (int slot : {8, 19, 28, 41})
    {
        SCOPED_TRACE(slot);
        uint8_t tiles[14] = {};
        uint8_t blocks[14];
        std::fill(std::begin(blocks), std::end(blocks), uint8_t{255});
        // The list starts with a placeholder 0, which is none of the tested slots, so the search
        // below cannot succeed on it.
        std::vector<uint8_t> ids(1, 0);
        int reason = -1;
        uint8_t winning = 0;
        ASSERT_TRUE(
            data.MakeSampleHand(tiles, blocks, slot, reason, true, false, 0, 1, &ids, true, &winning));
        EXPECT_EQ(reason, 0);
        EXPECT_LT(winning, 34);
        EXPECT_NE(std::find(ids.begin(), ids.end(), slot), ids.end()) << "the sample lists its own yaku";
    }
    int reason = -1;
    uint8_t tiles[14] = {};
    uint8_t blocks[14] = {};
    // Slot 5 is a situational yaku. The call is refused, here with null for both the id list and
    // the winning tile.
    EXPECT_FALSE(data.MakeSampleHand(tiles, blocks, 5, reason, true, false, 0, 1, nullptr, true, nullptr))
        << "only pattern yaku";
}
