/*
 * Checks the hand evaluator from notation strings: distance to ready, winning kinds, best reading,
 * head choice, block listing, keep weights and the flat record. Helpers build a model by adding
 * the called melds, then the concealed tiles. Queries such as the least shanten, the winning kinds
 * and isolation work on that model as it stands, while tests of the form, rest, counters and head
 * use a model that has also been through FindBestForm. Members are read directly, so the tests
 * also pin how the tile list, suit parts, tallies and counts stay in step.
 */
#include "rules/TehaiEval.h"

#include "platform/Random.h"
#include "rules/PaiScoreList.h"
#include "rules/TehaiEvalStackModel.h"

#include <array>
#include <string>
#include <vector>

#include "tests/rules/RulesTestUtil.h"

namespace
{
CMentsu Pon(const char* tile)
{
    CMentsu m;
    m.Set(testutil::Tile(tile), kFormKoutsu, 2, 1, 1);
    return m;
}

// The run is named by its lowest tile, so Chi("4s") stands for 456s.
CMentsu Chi(const char* first)
{
    CMentsu m;
    m.Set(testutil::Tile(first), kFormShuntsu, 3, 1, 0);
    return m;
}

// The string names concealed tiles only. A called meld takes the place of three of them, so a
// 13-tile hand with one meld lists ten.
CTehaiEval Model(const char* tiles, const std::vector<CMentsu>& melds = {})
{
    CTehaiEval model;
    for (const CMentsu& m : melds)
        model.AddMentsu(m);
    for (const CPai& t : testutil::Tiles(tiles))
        model.AddPai(t);
    return model;
}

// The target is the wished number of triplets. It settles which reading wins when several are
// equally close to completion, and the default of 4 leans towards triplets.
CTehaiEval Analysed(const char* tiles, const std::vector<CMentsu>& melds = {}, int target = 4)
{
    CTehaiEval model = Model(tiles, melds);
    model.FindBestForm(4, target);
    return model;
}

// Kinds are tried in ascending order, so the text comes out as circles after characters, then
// bamboos, then honours, however the mask was filled. An empty mask gives "-", which keeps a hand
// without waits distinct in the rows.
std::string Waits(const CTehaiEval& model)
{
    CPaiMask mask;
    model.FindWinningKinds(mask);
    std::vector<CPai> kinds;
    for (int k = 0; k < kPaiKinds; ++k)
        if (mask.HasPai(CPai(k, false)))
            kinds.emplace_back(k, false);
    return kinds.empty() ? "-" : FormatPaiNotation(kinds);
}
} // namespace

// Here -1 means complete and 0 means one tile short. Each form is measured separately, so a hand
// can be complete in one and far away in another.
TEST(TehaiEval, ShantenOfTheThreeForms)
{
    struct Row
    {
        const char* tiles;
        std::vector<CMentsu> melds;
        int normal;
        int chiitoi;
        int kokushi;
        const char* why;
    };
    // Seven pairs starts at 6, drops by one per pair and rises by one for each kind short of
    // seven: 11m33m55p77p99s111z has six pairs but six kinds, 6 - 6 + 1 = 1. Thirteen orphans is
    // 13 less the terminal and honour kinds, less one more for a pair among them: the same hand
    // holds 1m, 9s and 1z with a pair, 13 - 3 - 1 = 9. A called meld rules both out, shown as 13.
    const Row rows[] = {
        {"123m456p789s11122z", {}, -1, 4, 8, "four sets and a pair"},
        {"123m456p789s1112z", {}, 0, 5, 8, "four sets and a single"},
        {"123m456p789s12z55z", {}, 1, 5, 7, "three sets, a pair and two isolated tiles"},
        {"123m456p789s1234z", {}, 2, 6, 7, "three sets and four isolated tiles"},
        {"1112345678999m", {}, 0, 4, 10, "the nine-sided wait"},
        {"1238m124466789s", {}, 1, 4, 10, "a pair rated poorly still counts"},
        {"3557s1567z", {Pon("6z"), Chi("1s")}, 2, 13, 13, "two partial shapes beat a head"},
        {"27789m111245568p", {}, 1, 3, 10, "a run left whole gives a head and two shapes"},
        {"1122m3344p5566s77z", {}, 3, -1, 10, "seven distinct pairs"},
        {"1122m3344p556s", {Pon("9m")}, 2, 13, 13, "no seven pairs with a called meld"},
        {"11m33m55p77p99s111z", {}, 2, 1, 9, "five pairs and a triplet (13 tiles)"},
        {"11m33m55p77p222s999s", {}, 1, 1, 10, "four pairs and two triplets (14 tiles)"},
        {"11m33m55p77p99p999s1z", {}, 2, 0, 8, "five pairs, a triplet and a single (14 tiles)"},
        {"111m222m334455m6z", {}, 0, 2, 10, "two triplets among six kinds (13 tiles)"},
        {"1111m22334455p66s", {}, 0, 1, 11, "a quad is one pair only"},
        {"19m19p19s1234567z", {}, 8, 6, 0, "the thirteen-sided wait"},
        {"19m19p19s12345677z", {}, 7, 5, -1, "thirteen orphans complete"},
        {"19m19p19s1234566z", {}, 7, 5, 0, "twelve orphans and a pair"},
        {"123m456p789s11z", {Pon("5m")}, -1, 13, 13, "a called meld, three concealed sets and a pair"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.tiles) + ": " + row.why);
        const CTehaiEval model = Model(row.tiles, row.melds);
        const CShantenSet least = model.FindLeastShanten();
        EXPECT_EQ(least.normal, row.normal);
        EXPECT_EQ(least.chiitoi, row.chiitoi);
        EXPECT_EQ(least.kokushi, row.kokushi);

        // The best form reaches the least of the three.
        CTehaiEval best = model;
        best.FindBestForm(4, 4);
        EXPECT_EQ(best.GetShantenLarge(), least.Least());
        EXPECT_EQ(best.GetKokushiShanten(), row.kokushi);
    }
}

// A kind whose four copies are all in the hand is not reported, and copies inside called melds
// count towards the four. With 5m called as a triplet and a lone 5m concealed, the only completing
// tile is a fifth 5m, so the result is empty.
TEST(TehaiEval, WinningKinds)
{
    struct Row
    {
        const char* tiles;
        std::vector<CMentsu> melds;
        const char* waits;
        const char* why;
    };
    // For 1112223334445m the 6m is a wait through 111 222 333 44 456, which needs one 4m moved out
    // of its triplet. In 1111m234m567p789s the spare tiles 1234m would wait on 1m and 4m, but all
    // four 1m are held, so 4m alone remains.
    const Row rows[] = {
        {"1112345678999m", {}, "123456789m", "the nine-sided wait"},
        {"1112223334445m", {}, "23456m", "triplets and a run read many ways"},
        {"19m19p19s1234567z", {}, "19m19p19s1234567z", "the thirteen-sided wait"},
        {"19m19p19s1234566z", {}, "7z", "thirteen orphans missing one kind"},
        {"1122m3344p5566s7z", {}, "7z", "seven pairs wait on the lone tile"},
        {"123m456m789m1111p", {}, "-", "the only wait is a kind held four times"},
        {"1111m234m567p789s", {}, "4m", "a quad's fourth copy is no wait"},
        {"123p456p789s5m", {Pon("5m")}, "-", "the fourth 5m is the only wait, and it is in hand"},
        {"1111m2233p4455s6z", {}, "-", "a quad is one pair only"},
        {"123m456p789s11z55z", {}, "15z", "two pairs wait on either"},
        {"23m456p11z", {Pon("7s"), Chi("1s")}, "14m", "called melds leave the normal form only"},
        {"112233m44p56s", {Pon("7z")}, "47s", "a called meld and a two-sided wait"},
        {"111m222m334455m6z", {}, "6z", "two triplets keep seven pairs from being ready"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.tiles) + ": " + row.why);
        EXPECT_EQ(Waits(Model(row.tiles, row.melds)), row.waits);
    }
}

// 111222333m reads as three triplets or as three 123m runs, and both complete the hand with 55p
// and the called 7s. Shanten is -1 either way, so only the target can decide.
TEST(TehaiEval, BestFormPrefersTheTargetTripletCount)
{
    const std::vector<CMentsu> called = {Pon("7s")};
    const CTehaiEval triplets = Analysed("111222333m55p", called, 4);
    EXPECT_EQ(triplets.GetShanten(), -1);
    // The form lists concealed sets only, which is why it holds three triplets while the counter
    // below reaches four.
    EXPECT_EQ(triplets.m_Form.GetKindCount(kFormKoutsu), 3);
    EXPECT_EQ(triplets.m_nKoutsu, 4); // the called pon counts too

    const CTehaiEval sequences = Analysed("111222333m55p", called, 0);
    EXPECT_EQ(sequences.GetShanten(), -1);
    EXPECT_EQ(sequences.m_Form.GetKindCount(kFormShuntsu), 3);
    EXPECT_EQ(sequences.m_nShuntsu, 3);
}

TEST(TehaiEval, EqualFormsGoToTheLaterCandidate)
{
    // 23456m reads 456+23 first and 234+56 last; both leave a two-sided
    // wait, so the later reading is kept.
    const CTehaiEval model = Analysed("23456m123p789p55s");
    EXPECT_EQ(model.GetShanten(), 0);
    ASSERT_EQ(model.m_Shupai[0].m_lstShuntsu.GetCount(), 1);
    // Ranks are zero-based, so 1 is the run starting on 2m. It uses 234m and leaves 56m in the
    // rest, next to the pair of 5s.
    EXPECT_EQ(model.m_Shupai[0].m_lstShuntsu.GetAt(0), 1);
    EXPECT_EQ(testutil::Notation(model.m_Rest), "56m55s");
}

TEST(TehaiEval, FormAndCountersFollowTheBestReading)
{
    // The three runs and the triplet of 1z make up the form. The pair is not a set, so it stays in
    // the rest and is counted by m_nToitsu instead.
    const CTehaiEval model = Analysed("123m456p789s11122z");
    EXPECT_EQ(model.m_nMentsu, 4);
    EXPECT_EQ(model.m_nShuntsu, 3);
    EXPECT_EQ(model.m_nKoutsu, 1);
    EXPECT_EQ(model.m_nToitsu, 1);
    EXPECT_EQ(model.m_Form.GetCount(), 4);
    EXPECT_EQ(testutil::Notation(model.m_Rest), "22z");
    EXPECT_EQ(model.GetAgariState(), 1);
    EXPECT_EQ(model.CountPairParts(), 1);
    EXPECT_EQ(model.ChooseHeadPai(), testutil::Tile("2z"));

    // The called triplet and three runs give four sets, but 1z and 2z do not pair. The state is
    // therefore 2, against 1 for the hand above, which has its head.
    const CTehaiEval open = Analysed("123m456p789s12z", {Pon("5m")});
    EXPECT_EQ(open.m_nMentsu, 4);
    EXPECT_EQ(open.GetAgariState(), 2);
}

// A condition of 0 counts pairs of any kind, so the last column is the total number of pairs and
// not the number fit to be a head.
TEST(TehaiEval, HeadChoice)
{
    struct Row
    {
        const char* tiles;
        const char* head; // "" for none
        int pairs;
    };
    const Row rows[] = {
        {"135m246p79s1234z", "", 0}, {"55m13p79s", "5m", 1},
        {"3557m99p", "9p", 2},   // the 5s lie inside shapes, the 9s alone
        {"3557m11z", "1z", 2},   // an honour pair is worth keeping
        {"3557m2446p", "5m", 2}, // only poor pairs, scored alike: the first
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tiles);
        const CTehaiEval model = Analysed(row.tiles);
        const CPai head = model.ChooseHeadPai();
        EXPECT_EQ(head.IsNone() ? "" : FormatPai(head), row.head);
        EXPECT_EQ(model.CountToitsu(0), row.pairs);
    }
    // Of the pairs 5m, 9p and 1z, the honour condition matches only 1z and the terminal condition
    // only 9p. Honours do not count as terminals here.
    EXPECT_EQ(Analysed("55m99p11z").CountToitsu(kTileCondHonour), 1);
    EXPECT_EQ(Analysed("55m99p11z").CountToitsu(kTileCondTerminal), 1);
}

TEST(TehaiEval, IsolatedTiles)
{
    // A number tile is isolated when nothing of its suit lies within two ranks: 8m is three away
    // from 5m, while 7p is two away from 9p. Honours have no neighbours, so just a copy of the
    // same kind matters, and a held kind is never isolated from itself.
    const CTehaiEval model = Model("15m9p1z");
    EXPECT_FALSE(model.IsIsolatedPai(testutil::Tile("1m"))); // held
    EXPECT_FALSE(model.IsIsolatedPai(testutil::Tile("3m"))); // 1 and 5 within two
    EXPECT_TRUE(model.IsIsolatedPai(testutil::Tile("8m")));
    EXPECT_FALSE(model.IsIsolatedPai(testutil::Tile("7p")));
    EXPECT_TRUE(model.IsIsolatedPai(testutil::Tile("6p")));
    EXPECT_TRUE(model.IsIsolatedPai(testutil::Tile("2z")));
    EXPECT_FALSE(model.IsIsolatedPai(testutil::Tile("1z")));
}

TEST(TehaiEval, BuildingKeepsListsInStep)
{
    CTehaiEval model = Model("123m55p");
    // The run is appended as 7, 9, 8. The notation keeps the order of the hand, so this comparison
    // pins that sequence as well as the tiles.
    model.AddMentsuPai(CMentsuForm(testutil::Tile("7s"), kFormShuntsu));
    EXPECT_EQ(testutil::Notation(model.m_Tehai), "123m55p798s");
    model.RemoveMentsuPai(CMentsuForm(testutil::Tile("1m"), kFormShuntsu));
    EXPECT_EQ(testutil::Notation(model.m_Tehai), "55p798s");
    // Taking the run out has to empty the suit in the tally and in the suit part as well as in the
    // tile list. If one of these lagged behind, later analysis would work from tiles that are
    // gone.
    EXPECT_EQ(model.m_Tally.GetSuitTotal(0), 0);
    EXPECT_EQ(model.m_Shupai[0].m_Pai.GetSize(), 0);
    EXPECT_EQ(GetPaiCount(model.m_SuitCount, testutil::Tile("5p")), 2);

    // A fifth copy, a fifteenth tile and the no-tile code are not taken.
    CTehaiEval full = Model("5555m");
    full.AddPai(testutil::Tile("5m"));
    EXPECT_EQ(full.GetPaiCount(), 4);
    full.AddPai(CPai());
    EXPECT_EQ(full.GetPaiCount(), 4);
    CTehaiEval fourteen = Model("123456789m12345p");
    EXPECT_EQ(fourteen.GetPaiCount(), 14);
    fourteen.AddPai(testutil::Tile("9s"));
    EXPECT_EQ(fourteen.GetPaiCount(), 14);
    EXPECT_EQ(fourteen.m_Tally.GetTotal(), 14);

    CTehaiEval blanks = Model("123m");
    // The blank is written straight into the tile list, and only that list is compared after the
    // blanks are taken out. The order of the remaining tiles is kept.
    blanks.m_Tehai.SetAt(1, CPai());
    blanks.RemoveBlanks();
    EXPECT_EQ(testutil::Notation(blanks.m_Tehai), "13m");
}

TEST(TehaiEval, CalledMeldQueries)
{
    CTehaiEval model = Model("123m55p", {Pon("7s"), Chi("4s"), Pon("1z")});
    // The index returned is the position among all called melds, not among those of one type, so
    // the run of 4s is at 1 behind the triplet of 7s. Asking for the wrong type gives -1 even
    // though the tile was called.
    EXPECT_EQ(model.FindNakiKoutsu(testutil::Tile("7s")), 0);
    EXPECT_EQ(model.FindNakiShuntsu(testutil::Tile("4s")), 1);
    EXPECT_EQ(model.FindNakiShuntsu(testutil::Tile("7s")), -1);
    EXPECT_EQ(model.FindNakiKoutsu(testutil::Tile("4s")), -1);
    // Three tiles from 777s and three from 456s. The called 1z belongs to no number suit and is
    // left out of this total.
    EXPECT_EQ(model.m_TallyNaki.GetSuitTotal(2), 6);
    EXPECT_EQ(model.ChooseMainSuit(false), 2); // the suit of the called tiles

    // Only honours called: honours when few number tiles are held and
    // allowed, else the suit of most concealed tiles.
    EXPECT_EQ(Model("12p", {Pon("1z")}).ChooseMainSuit(true), kSuitJihai);
    EXPECT_EQ(Model("12p", {Pon("1z")}).ChooseMainSuit(false), 1);
    EXPECT_EQ(Model("12m34p56p").ChooseMainSuit(true), 1);
    EXPECT_EQ(Model("12m34s").ChooseMainSuit(false), 0); // ties go to the earlier suit
}

// Two ends less one middle tile make 1. The run is taken into the form by the analysis, so its 4m,
// 5m and 6m do not enter the sum.
TEST(TehaiEval, IsolatedEndsScore)
{
    // Lone 1m and 9p count up, lone 5s down; 4-6m form a run.
    EXPECT_EQ(Analysed("1m456m9p5s").ScoreIsolatedEnds(), 1);
}

TEST(TehaiEval, RestBlocks)
{
    const CTehaiEval model = Analysed("2356m1379p5588s");
    CMentsuFormList pairsFirst(14);
    model.AddRestBlocks(pairsFirst, true);
    CMentsuFormList pairsLast(14);
    model.AddRestBlocks(pairsLast, false);
    // Writes each block as its kind number followed by its first tile. "45s" is kind 4, a pair, on
    // 5s, and "55m" is kind 5, a two-sided shape starting on 5m, not a pair of fives. Kind 7 is
    // the closed shape, so "71p" is 13p.
    const auto kinds = [](const CMentsuFormList& l)
    {
        std::string out;
        for (int i = 0; i < l.GetCount(); ++i)
            out += std::to_string(l.GetAt(i).GetKind()) + FormatPai(l.GetAt(i).GetPai()) + " ";
        return out;
    };
    // The flag moves the pairs as a group to the front or the back. Within each group the order
    // stays by suit and then by rank, so the other blocks read the same in both lists.
    EXPECT_EQ(kinds(pairsFirst), "45s 48s 52m 55m 71p 77p ");
    EXPECT_EQ(kinds(pairsLast), "52m 55m 71p 77p 45s 48s ");
    EXPECT_EQ(pairsFirst.GetKindCount(kFormToitsu), 2);
    EXPECT_EQ(pairsFirst.GetKindCount(kFormKanchan), 2);
}

TEST(TehaiEval, BlockListing)
{
    const CTehaiEval model = Analysed("123m2356p99p13s77z");
    CMentsuFormList blocks(14);
    model.ListBlocks(blocks, 0, 0);
    // The set, the head, then the shapes of what is left.
    ASSERT_GE(blocks.GetCount(), 4);
    EXPECT_EQ(blocks.GetAt(0).GetKind(), kFormShuntsu);
    EXPECT_EQ(blocks.GetAt(1).GetKind(), kFormToitsu);
    EXPECT_EQ(blocks.GetKindCount(kFormShuntsu), 1);

    // The same list is passed again without being cleared. A count of exactly 2 holds only because
    // the call starts the list afresh.
    model.ListBlocks(blocks, 1, 0);
    EXPECT_EQ(blocks.GetCount(), 2); // 9p and 7z
    model.ListBlocks(blocks, 1, 1);
    EXPECT_EQ(blocks.GetCount(), 2); // the main suit is circles; 7z is an honour
    model.ListBlocks(blocks, 2, 0);
    EXPECT_EQ(blocks.GetCount(), 0);
}

// The shape is what remains once the finished sets are set aside, with the head left out when
// another shape does the waiting. With two pairs neither is the head yet, so both belong to it.
TEST(TehaiEval, WaitingShapeOfATenpaiHand)
{
    struct Row
    {
        const char* tiles;
        const char* shape;
    };
    const Row rows[] = {
        {"123m456p789s23s11z", "23s"},   // two-sided beside the head
        {"123m456p789s11z55z", "1155z"}, // both pairs
        {"123m456p789s111z5z", "5z"},    // the lone tile
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tiles);
        const CTehaiEval model = Analysed(row.tiles);
        CTehai shape;
        model.GetWaitShapePai(shape, 0, 5, CPai());
        EXPECT_EQ(testutil::Notation(shape), row.shape);
    }
    // Far from tenpai every tile is part of the shape, unless seven pairs is
    // ready: then the tile of the first analysed record.
    const CTehaiEval far = Analysed("1357m2468p159s12z");
    CTehai shape;
    far.GetWaitShapePai(shape, 3, 4, CPai());
    EXPECT_EQ(shape.GetCount(), 13);
    // The same hand gives 13 tiles or one, depending on the numbers passed in. The third argument
    // is the seven-pairs distance: at 0 the tile in the last argument is the whole answer, and
    // what the list held from the call before is dropped.
    far.GetWaitShapePai(shape, 3, 0, testutil::Tile("2z"));
    EXPECT_EQ(testutil::Notation(shape), "2z");
}

TEST(TehaiEval, KeepWeights)
{
    CTehaiEval model = Analysed("1569m11z5z6z7z");
    std::array<int, kPaiKinds> unseen{};
    // Every kind is declared to have four copies still to come, without subtracting those in the
    // hand. The weights depend on this table, so the numbers below hold for this filling only.
    unseen.fill(4);
    model.RebuildAllWeights(0, 0, unseen, kHandFormStandard, kValueModeNone);
    const CTehaiPart& honours = model.m_Jihai;
    // The east pair is both winds' value pair with copies to come: 15 + 55 +
    // 55 on each copy; lone dragons with copies left get 10.
    EXPECT_EQ(honours.m_Rest.GetWeights().Get(0, kHonourEast), 125);
    EXPECT_EQ(honours.m_Rest.GetWeights().Get(0, kHonourWhite), 10);

    // The list takes one entry per tile of the rest and carries over the weight worked out for it,
    // so the rebuild has to come before SetFromRest.
    CPaiScoreList list;
    list.SetFromRest(model);
    EXPECT_EQ(list.GetCount(), model.m_Rest.GetCount());
    const int east = list.Find(testutil::Tile("1z"));
    ASSERT_GE(east, 0);
    EXPECT_EQ(list.GetAt(east).GetValue(), 125);

    // A lone non-value honour is marked to go.
    CTehaiEval lone = Analysed("123m4z");
    // The winds passed are 0 and 1, east and south, so the lone north is worth nothing to either.
    lone.RebuildAllWeights(0, 1, unseen, kHandFormStandard, kValueModePinfuTanyao);
    EXPECT_EQ(lone.m_Jihai.m_Rest.GetWeights().Get(0, kHonourNorth), -40);
}

TEST(TehaiEval, CopyTakesEveryMember)
{
    const CTehaiEval source = Analysed("123m456p789s1122z", {});
    // The target starts from an unlike hand with a called meld, so a member that Copy left behind
    // would show up as a difference in the saved bytes.
    CTehaiEval target = Analysed("19m19p19s1234567z", {Pon("5m")});
    target.Copy(source);
    EXPECT_EQ(testutil::SaveBytes(target), testutil::SaveBytes(source));
}

TEST(TehaiEval, FlatRecordRoundTripsAndRefusesCorruptRecords)
{
    const CTehaiEval model = Analysed("123m456p78s1122z", {Pon("9s")});
    const testutil::Bytes bytes = testutil::SaveBytes(model);
    ASSERT_EQ(bytes.size(), CTehaiEval::kFlatSize);
    CTehaiEval loaded;
    ASSERT_TRUE(testutil::LoadBytes(loaded, bytes));
    EXPECT_EQ(testutil::SaveBytes(loaded), bytes);
    EXPECT_EQ(loaded.GetShanten(), model.GetShanten());
    EXPECT_EQ(testutil::Notation(loaded.m_Tehai), testutil::Notation(model.m_Tehai));
    EXPECT_EQ(loaded.m_Naki.GetCount(), 1);

    // Offsets: counters 0, tiles 8, melds 28, form 128, rest 232, suit parts
    // 252, 936 and 1620, honours 2304, counts 2808, tallies 2872 and 2910.
    struct Fault
    {
        // Each row damages one field of a sound record. The tile count sits 16 bytes into its
        // list, hence 8 + 16.
        const char* why;
        std::size_t at;
        uint32_t value;
    };
    const Fault faults[] = {
        {"set counter above 4", 0, 5},      {"tile count above 14", 8 + 16, 15},
        {"meld count above 4", 28, 5},      {"form count above 4", 128 + 52, 5},
        {"part state outside 0-2", 252, 7}, {"honour part tile list above 14", 2304 + 40, 15},
    };
    for (const Fault& f : faults)
    {
        SCOPED_TRACE(f.why);
        testutil::Bytes bad = bytes;
        // The set counter is a single byte. A 32-bit write there would also overwrite the counters
        // behind it and blur which field caused the refusal.
        if (f.at == 0)
            bad[0] = static_cast<uint8_t>(f.value);
        else
            testutil::PutU32(bad, f.at, f.value);
        // The target already holds the sound record, so comparing its bytes after the refusal
        // shows that nothing was half loaded.
        CTehaiEval target = model;
        EXPECT_FALSE(testutil::LoadBytes(target, bad));
        EXPECT_EQ(testutil::SaveBytes(target), bytes) << "a refused record changes nothing";
    }

    // An honour rank past red in the honour part's rest.
    testutil::Bytes badRank = bytes;
    const std::size_t honourRest = 2304 + 176;
    // The list begins with its count, followed by 32-bit ranks. Honour ranks run from 0 to 6, so
    // one entry of 7 is the smallest value out of range.
    testutil::PutU32(badRank, honourRest, 1);
    testutil::PutU32(badRank, honourRest + 4, 7);
    CTehaiEval target;
    EXPECT_FALSE(testutil::LoadBytes(target, badRank));

    testutil::Bytes shortRecord(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(testutil::LoadBytes(target, shortRecord));
}

TEST(TehaiEval, ServesTheStackedDeal)
{
    CTehaiEvalStackModel stack;
    const CTehai complete = testutil::Hand("123m456p789s11122z");
    EXPECT_EQ(stack.Analyse(complete), -1);
    EXPECT_EQ(stack.GetPaiCount(), 14);
    // Isolation is asked of the hand last passed to Analyse: 5z has no copy in it, and 4m lies
    // next to the 3m.
    EXPECT_TRUE(stack.IsIsolatedPai(testutil::Tile("5z")));
    EXPECT_FALSE(stack.IsIsolatedPai(testutil::Tile("4m")));

    // The exchange draws random tiles, so a fixed seed makes the result repeatable.
    platform::SeedRandom(7);
    CTehai out;
    CTehai removed;
    ASSERT_TRUE(AdjustToShanten(complete, 1, out, removed, stack));
    // Going from -1 to 1 takes two steps, each swapping one tile. Two tiles leave and two replace
    // them, so the hand stays at 14.
    EXPECT_EQ(removed.GetCount(), 2);
    EXPECT_EQ(out.GetCount(), 14);
    EXPECT_GE(stack.Analyse(out), 0);
}
