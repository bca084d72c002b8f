/*
 * Exercises single yaku definitions and the conditions they are built from, without a table around
 * them. A definition is made by kind through Create or declared directly, filled by SetBuiltin or
 * field by field, and then asked for its value, category, copy or dora count. Its condition
 * objects decide whether a tile, pair or meld fits. The pattern yaku also searches for places
 * where a run of melds fits: it passes each one to a scoring function from the caller and keeps
 * the best.
 */
#include "rules/Yaku.h"

#include "rules/MentsuList.h"
#include "rules/Tehai.h"
#include "rules/YakuD.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Kinds 0 to 8 are characters, 9 to 17 circles and 18 to 26 bamboos; the honours follow, with the
// winds from 27 and the dragons from 31. Round and seat winds are passed as 0 for east, 1 for
// south and so on, so wind w is kind 27 + w.
constexpr int kEast = 27;
constexpr int kSouth = 28;
constexpr int kWhite = 31;

CPai Tile(int kind, bool red = false)
{
    return CPai(kind, red);
}

std::vector<int> Kinds(const CTehai18& list)
{
    std::vector<int> kinds;
    for (const CPai& tile : list.Tiles())
        kinds.push_back(tile.GetKind());
    return kinds;
}

// Lists the kinds after MakeRequiredList has added the wind copies, which depend on the round and
// seat wind, to the tiles named in the condition.
std::vector<int> RequiredKinds(const CYakuPaiCond& cond, int roundWind, int seatWind)
{
    CTehai18 list;
    cond.MakeRequiredList(list, roundWind, seatWind);
    return Kinds(list);
}

// For a sequence, tile is its lowest tile: 18 stands for 18, 19 and 20. The flags mark red tiles
// by their position in the meld.
CMentsu Meld(int kind, int tile, bool open = true, const CFormFlags& flags = {})
{
    CMentsu m;
    m.Set(Tile(tile), kind, open ? 1 : 0, open ? 1 : 0, 0, flags);
    return m;
}
} // namespace

TEST(YakuDefinition, AFreshDefinitionOfEveryKindIsEmpty)
{
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        std::unique_ptr<CYaku> yaku = CYaku::Create(kind);
        ASSERT_NE(yaku, nullptr);
        EXPECT_EQ(yaku->GetKind(), kind);
        EXPECT_EQ(yaku->m_bID, kNoYaku);
        EXPECT_EQ(yaku->m_bKihonYaku, kNoYaku);
        EXPECT_TRUE(yaku->m_strName.empty());
        EXPECT_EQ(yaku->GetHaitaCount(), 0);
        EXPECT_EQ(yaku->m_bHan, 0);
        EXPECT_EQ(yaku->m_bMangan, 0);
    }
    // The kinds run from 0 to 3; the next number gives null rather than some default kind.
    EXPECT_EQ(CYaku::Create(4), nullptr);

    CYakuN pattern;
    EXPECT_EQ(pattern.m_Wait.m_nWaitMask, 0); // accepts no wait until its mask is set
    EXPECT_FALSE(pattern.m_PaiCond.m_bIndividual);
    // Each suit has a word with one bit per rank, so nine usable ranks make 511. Word 3 holds the
    // seven honours, which make 127.
    EXPECT_EQ(pattern.m_PaiCond.m_Usable.GetWord(0), 511u);
    EXPECT_EQ(pattern.m_PaiCond.m_Usable.GetWord(3), 127u);
    CYakuD dora;
    for (const CPai& aka : dora.m_AkaPai)
        EXPECT_TRUE(aka.IsNone());
}

TEST(YakuDefinition, KindsAnswerTheirFixedQueries)
{
    CYakuN n;
    CYakuK k;
    CYakuL l;
    CYakuD d;
    EXPECT_FALSE(n.IsShapeFree());
    EXPECT_TRUE(k.IsShapeFree());
    EXPECT_TRUE(d.IsShapeFree());
    EXPECT_TRUE(l.IsShapeFree());
    // For this kind the answer depends on a field, whereas the other three kinds are asked just as
    // constructed.
    l.m_bFirstRound = true;
    EXPECT_FALSE(l.IsShapeFree());

    EXPECT_TRUE(n.IsHandYaku());
    EXPECT_FALSE(k.IsHandYaku());
    EXPECT_FALSE(l.IsHandYaku());
    EXPECT_TRUE(d.IsHandYaku());

    EXPECT_EQ(k.GetCategory(), 9);
    EXPECT_EQ(l.GetCategory(), 9);
    EXPECT_EQ(d.GetCategory(), 8);
}

TEST(YakuDefinition, ValueWeighsHanAndManganCountByCallState)
{
    struct Case
    {
        const char* why;
        int naki;
        int han;
        int mangan;
        int closed;
        int open;
    };
    // The value is the han plus 2 for each mangan count. Han 1 with count 2 gives 1 + 4 = 5
    // closed, and 0 + 4 = 4 when calls cost one han. Taking one from han 0 has to stop at 0,
    // because an 8-bit han would wrap round to 255.
    const Case cases[] = {
        {"closed-only yaku is worth nothing open", 2, 1, 0, 1, 0},
        {"one han less with calls", 1, 1, 0, 1, 0},
        {"one han less keeps the mangan count", 1, 1, 2, 5, 4},
        {"a mangan yaku's han 0 does not wrap with calls", 1, 0, 4, 8, 8},
        {"no call condition", 0, 2, 0, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CYakuN y;
        y.m_bNakiCond = static_cast<uint8_t>(c.naki);
        y.m_bHan = static_cast<uint8_t>(c.han);
        y.m_bMangan = static_cast<uint8_t>(c.mangan);
        EXPECT_EQ(y.GetValue(false), c.closed);
        EXPECT_EQ(y.GetValue(true), c.open);
    }

    // A first-go-around yaku has no han with calls but keeps its mangan count when allowed open.
    CYakuL first;
    first.m_bFirstRound = true;
    first.m_bNakiOK = true;
    first.m_bHan = 2;
    first.m_bMangan = 1;
    // Calls remove both han, so the open value is just the one mangan count, worth 2. Clearing
    // m_bNakiOK takes that away as well.
    EXPECT_EQ(first.GetOpenHan(nullptr), 0);
    EXPECT_EQ(first.GetValue(true), 2);
    first.m_bNakiOK = false;
    EXPECT_EQ(first.GetValue(true), 0);
}

TEST(YakuDefinition, OpenRiichiCountsAsYakumanOnARonFromAPlayerNotInRiichi)
{
    CYakuL open;
    open.SetBuiltin(55);
    // On such a ron the 4 mangan counts replace the han instead of adding to it, which is why the
    // ron han is 0. With m_bRonSpecial off, the yaku falls back to its single han.
    EXPECT_EQ(open.GetRonManganCount(), 4);
    EXPECT_EQ(open.m_bMangan, 0);
    EXPECT_EQ(open.GetHan(), 1);
    EXPECT_EQ(open.GetRonHan(nullptr), 0);
    open.m_bRonSpecial = false;
    EXPECT_EQ(open.GetRonManganCount(), 0);
    EXPECT_EQ(open.GetRonHan(nullptr), 1);
}

TEST(YakuDefinition, CategoryOfBuiltinPatternYaku)
{
    // Each pair is a built-in id and its expected category. Ids may share one, as 22, 29 and 43
    // share category 4, and 9 is also what the situation yaku answers.
    const std::pair<int, int> cases[] = {{9, 0},  {8, 1},  {17, 2}, {18, 2}, {15, 3}, {22, 4}, {29, 4},
                                         {43, 4}, {28, 5}, {50, 5}, {19, 6}, {36, 6}, {10, 7}, {14, 7},
                                         {16, 9}, {0, 9},  {25, 9}, {32, 9}};
    for (auto [id, category] : cases)
    {
        SCOPED_TRACE(id);
        CYakuN y;
        y.SetBuiltin(static_cast<uint8_t>(id));
        EXPECT_EQ(y.GetCategory(), category);
    }
}

TEST(YakuDefinition, CopiesAreDeepAndKeepTheKind)
{
    CYakuN n;
    n.SetBuiltin(41);
    n.AddHaitaYaku(60);
    std::unique_ptr<CYaku> copy = n.Clone();
    ASSERT_EQ(copy->GetKind(), kYakuKindPattern);
    auto& nc = static_cast<CYakuN&>(*copy);
    EXPECT_EQ(nc.m_strName, n.m_strName);
    EXPECT_EQ(nc.m_HaitaYaku, (std::vector<uint8_t>{52, 60}));
    EXPECT_EQ(nc.m_PaiCond.m_Required.GetCount(), 13);
    EXPECT_EQ(nc.m_PaiCond.m_Usable, n.m_PaiCond.m_Usable);
    // Emptying the lists of the copy must leave 2 and 13 entries in the original; shared storage
    // would empty both.
    nc.m_HaitaYaku.clear();
    nc.m_PaiCond.m_Required.Clear();
    EXPECT_EQ(n.GetHaitaCount(), 2);
    EXPECT_EQ(n.m_PaiCond.m_Required.GetCount(), 13);

    CYakuD d;
    d.SetBuiltin(53);
    // Dora tiles added after SetBuiltin and the red tile slots have to be copied too, not just the
    // built-in settings.
    d.AddDoraPai(Tile(4));
    d.m_wAkaCount = 1;
    d.m_AkaPai[0] = Tile(13, true);
    std::unique_ptr<CYaku> dcopy = d.Clone();
    const auto& dc = static_cast<const CYakuD&>(*dcopy);
    EXPECT_TRUE(dc.IsDoraPai(Tile(4)));
    EXPECT_EQ(dc.m_DoraList.GetCount(), 1);
    EXPECT_EQ(dc.m_AkaPai[0], Tile(13, true));

    CYakuL l;
    l.SetBuiltin(55);
    l.m_bWaitOnly = true;
    const auto lc = l.Clone();
    EXPECT_TRUE(static_cast<const CYakuL&>(*lc).m_bWaitOnly);
    EXPECT_EQ(static_cast<const CYakuL&>(*lc).m_bRonMangan, 4);

    CYakuK k;
    k.SetBuiltin(54);
    const auto kc = k.Clone();
    EXPECT_EQ(static_cast<const CYakuK&>(*kc).m_bDiscardCount, 255);
    EXPECT_EQ(static_cast<const CYakuK&>(*kc).m_PaiCond.m_Usable, k.m_PaiCond.m_Usable);

    // The common part alone copies between kinds.
    CYakuL target;
    // The cast hands over the definition as the common base type. Name and mangan count are
    // carried across, while the target keeps its own kind.
    target.CopyFrom(static_cast<const CYaku&>(n));
    EXPECT_EQ(target.m_strName, "国士無双");
    EXPECT_EQ(target.m_bMangan, 4);
    EXPECT_EQ(target.GetKind(), kYakuKindSituation);
}

TEST(YakuPaiCond, RequiredListAddsTheWindCopiesOnce)
{
    CYakuPaiCond c;
    c.m_bChanfon = 3;
    c.m_bMenfon = 3;
    // A wind that is both round and seat wind is required three times, not six. Two different
    // winds are required three times each.
    EXPECT_EQ(RequiredKinds(c, 0, 0), (std::vector<int>{kEast, kEast, kEast}));
    EXPECT_EQ(RequiredKinds(c, 0, 1),
              (std::vector<int>{kEast, kEast, kEast, kSouth, kSouth, kSouth}));

    // Listed copies count towards the wind counts; the list is ordered by kind.
    CYakuPaiCond listed;
    listed.AddRequired(kWhite, 1);
    listed.AddRequired(kEast, 2);
    listed.AddRequired(3, 1);
    listed.m_bChanfon = 3;
    CTehai18 l;
    listed.MakeRequiredList(l, 0, 1);
    // Two easts are listed and the round wind asks for three, so one is added. The seat count was
    // left alone, so no south appears.
    EXPECT_EQ(Kinds(l), (std::vector<int>{3, kEast, kEast, kEast, kWhite}));

    // Wind counts from a user's file never overrun the 18-tile list.
    CYakuPaiCond huge;
    huge.AddRequired(0, 20);
    EXPECT_EQ(huge.m_Required.GetCount(), 18);
    huge.m_bChanfon = 200;
    huge.MakeRequiredList(l, 2, 3);
    EXPECT_EQ(l.GetCount(), 18);
    // The count per kind is not cut to the size of the list: west, kind 27 + 2 = 29, still reports
    // all 200.
    EXPECT_EQ(huge.CountRequired(2, 3)[29], 200);
}

TEST(YakuPaiCond, SetUsableTogglesOneKind)
{
    CYakuPaiCond c;
    c.SetUsable(31, false);
    EXPECT_FALSE(c.IsUsable(31));
    // Kind 31 is the fifth honour and so bit 4 of word 3, worth 16.
    EXPECT_EQ(c.m_Usable.GetWord(3), 127u - 16u);
    c.SetUsable(31, true);
    EXPECT_EQ(c.m_Usable.GetWord(3), 127u);
    c.SetUsable(40, false); // not a kind
    EXPECT_FALSE(c.IsUsable(40));
}

TEST(YakuMeldConds, TileTypeTestsOfPairsSequencesAndTriplets)
{
    CYakuToitsuCond pair;
    // Limit 3 refuses pairs that have value: a dragon, the round wind east and the seat wind
    // south. North, kind 30, is neither wind here and passes. The unknown limit 7 refuses the
    // tile.
    const struct
    {
        int limit;
        int tile;
        bool accepted;
    } pairs[] = {{0, kWhite, true}, {1, 4, false},     {1, kSouth, true}, {2, 8, true},
                 {2, 4, false},     {3, 4, true},      {3, kWhite, false}, {3, kEast, false},
                 {3, kSouth, false}, {3, 30, true},    {7, 4, false}};
    for (const auto& c : pairs)
    {
        SCOPED_TRACE(c.limit * 100 + c.tile);
        pair.m_bLimit = c.limit;
        // round wind east, seat wind south
        EXPECT_EQ(pair.AcceptsPair(Tile(c.tile), 0, 1), c.accepted);
    }

    CYakuShuntsuCond seq;
    // Type 1 wants a terminal in the sequence, so it takes start ranks 0 and 6 (1-2-3 and 7-8-9).
    // Type 2 wants none, so rank 5 (6-7-8) is the last that passes. An honour cannot start a
    // sequence even with type 0.
    const struct
    {
        int type;
        int tile;
        bool accepted;
    } starts[] = {{0, 0, true},  {0, kEast, false}, {1, 0, true},  {1, 6, true}, {1, 1, false},
                  {2, 1, true},  {2, 5, true},      {2, 6, false}, {2, 0, false}};
    for (const auto& c : starts)
    {
        SCOPED_TRACE(c.type * 100 + c.tile);
        seq.m_nPaiType = c.type;
        EXPECT_EQ(seq.AcceptsStart(Tile(c.tile)), c.accepted);
    }

    CYakuKoutsuCond trip;
    // 9 and 17 are the one and the nine of circles. Type 3 refuses the terminal 9 but takes its
    // neighbour 10, and type 4 takes 17 but refuses an honour.
    const struct
    {
        int type;
        int tile;
        bool accepted;
    } trips[] = {{0, kWhite, true}, {1, 4, true},  {1, kEast, false}, {2, kEast, true}, {3, 9, false},
                 {3, 10, true},     {4, 17, true}, {4, kEast, false}, {5, kEast, true}, {5, 13, false}};
    for (const auto& c : trips)
    {
        SCOPED_TRACE(c.type * 100 + c.tile);
        trip.m_nPaiType = c.type;
        EXPECT_EQ(trip.AcceptsPai(Tile(c.tile)), c.accepted);
    }
}

TEST(YakuMeldConds, CombinedCountOfTwoRunsOfMelds)
{
    // Builds a condition for count melds whose start ranks lie step apart, in one suit for color 1
    // or across three suits for color 2.
    auto run = [](int count, int step, int color)
    {
        CYakuShuntsuCond c;
        c.m_bCount = static_cast<uint8_t>(count);
        c.m_bRenzoku = true;
        c.m_bStep = static_cast<uint8_t>(step);
        c.m_nColor = color;
        return c;
    };
    CYakuShuntsuCond loose;
    loose.m_bCount = 3;
    struct Case
    {
        const char* why;
        CYakuShuntsuCond a, b;
        int expected;
    };
    // Two runs need the sum of their melds less those they can share. With steps 2 and 4 the melds
    // start at offsets 0, 2, 4 and 0, 4, 8; offsets 0 and 4 coincide, which leaves 3 + 3 - 2 = 4.
    const Case cases[] = {
        {"three suits step 0 with one suit step 3", run(3, 0, 2), run(3, 3, 1), 5},
        {"one suit step 0 with one suit step 3", run(2, 0, 1), run(3, 3, 1), 4},
        {"the same run shares all its melds", run(3, 0, 1), run(2, 0, 1), 3},
        {"stepped runs share by the common divisor", run(3, 2, 1), run(3, 4, 1), 4},
        {"a non-consecutive condition takes the larger count", loose, run(2, 0, 1), 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.a.CombinedCount(c.b), c.expected);
        EXPECT_EQ(c.b.CombinedCount(c.a), c.expected);
    }

    // A doubled pair of sequences needs two more melds beside another run of sequences.
    CYakuShuntsuCond twice = run(2, 0, 1);
    twice.m_bDouble = true;
    // The runs alone need 2 + 3 - 1 = 4 melds, and the doubling raises that to 6, more than the
    // four a hand has.
    EXPECT_EQ(twice.MinMelds(run(3, 0, 2)), 4 + 2);
    EXPECT_EQ(run(3, 0, 2).MinMelds(twice), 4 + 2);
    EXPECT_EQ(twice.MinMelds(loose), 3 + 2);
}

TEST(YakuN, PlacementSearchesVisitTheRanksTheRunFits)
{
    CYakuN y;
    y.m_Koutsu.m_bCount = 3;
    y.m_Koutsu.m_bRenzoku = true;
    y.m_Koutsu.m_bStep = 1;
    y.m_Koutsu.m_nColor = 1;

    std::set<std::pair<int, int>> seen; // (start rank, suit of position 0)
    // The search passes a start rank and the suit of each position; the callback returns a score
    // and writes a second value to break ties. A score of 0 means no match, so this one only
    // records the visits.
    auto record = [&seen](int rank, const std::array<int, 4>& suits, int& second)
    {
        seen.insert({rank, suits[0]});
        EXPECT_EQ(suits[1], suits[0]);
        second = 0;
        return 0;
    };
    CPai tile = Tile(kWhite);
    int second = -1;
    EXPECT_EQ(y.FindKoutsuRun(record, tile, second), 0);
    EXPECT_EQ(tile, Tile(kWhite)); // nothing found: the outputs stay untouched
    EXPECT_EQ(second, -1);
    // Three triplets in steps of one rank can start at ranks 0 to 6, which makes seven starts in
    // each of three suits.
    EXPECT_EQ(seen.size(), 3u * 7u);
    EXPECT_EQ(seen.rbegin()->first, 6); // up to 7-8-9

    // Step 0 in three suits covers ranks 0-8 with the suits in order.
    y.m_Koutsu.m_bStep = 0;
    y.m_Koutsu.m_nColor = 2;
    std::vector<int> ranks;
    int direction = 0;
    y.FindKoutsuColors(
        [&ranks](int rank, const std::array<int, 4>& suits, int&)
        {
            EXPECT_EQ(suits[0], 0);
            EXPECT_EQ(suits[1], 1);
            EXPECT_EQ(suits[2], 2);
            ranks.push_back(rank);
            return 0;
        },
        tile, second, direction);
    // Each rank comes up once, since with step 0 another order of the suits would only give the
    // same three triplets again.
    EXPECT_EQ(ranks, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // The best score wins; an equal score only with a strictly greater second value.
    y.m_Koutsu.m_bStep = 1;
    auto scorer = [](int rank, const std::array<int, 4>& suits, int& value)
    {
        // Rank 2 scores 7 whatever the suit, so the second value has to decide: 5 when position 0
        // is in suit 1, and 1 otherwise.
        value = rank == 2 && suits[0] == 1 ? 5 : 1;
        if (rank == 4 && suits[0] == 2 && suits[1] == 1)
            value = 5; // same score and second value, found later: does not replace
        return rank == 2 || rank == 4 ? 7 : 3;
    };
    EXPECT_EQ(y.FindKoutsuColors(scorer, tile, second, direction), 7);
    // With three arguments the tile is given as suit, rank and red mark, so this is suit 1, rank
    // 2.
    EXPECT_EQ(tile, CPai(1, 2, false));
    EXPECT_EQ(second, 5);
    EXPECT_EQ(direction, 1);
}

TEST(YakuN, SequencePlacementsStayWithinTheRanks)
{
    CYakuN y;
    y.m_Shuntsu.m_bCount = 3;
    y.m_Shuntsu.m_bRenzoku = true;
    y.m_Shuntsu.m_bStep = 3; // 1-2-3, 4-5-6, 7-8-9: only start rank 0
    y.m_Shuntsu.m_nColor = 1;
    std::vector<std::pair<int, int>> seen;
    auto record = [&seen](int rank, const std::array<int, 4>& suits, int& second)
    {
        seen.push_back({rank, suits[0]});
        second = 0;
        return 1;
    };
    CPai tile;
    int second = 0;
    EXPECT_EQ(y.FindShuntsuRun(record, tile, second), 1);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}}));
    // All three placements score 1, so the first one visited, in suit 0, is kept.
    EXPECT_EQ(tile, CPai(0, 0, false));

    // The third sequence would start 2 * 4 = 8 ranks above the first, but no sequence can start
    // above rank 6.
    y.m_Shuntsu.m_bStep = 4; // span 9: no placement at all
    seen.clear();
    EXPECT_EQ(y.FindShuntsuRun(record, tile, second), 0);
    int direction = 0;
    EXPECT_EQ(y.FindShuntsuColors(record, tile, second, direction), 0);
    EXPECT_TRUE(seen.empty());
}

TEST(YakuN, AcceptsMentsuByMeldKind)
{
    CYakuN chanta;
    chanta.SetBuiltin(17);
    EXPECT_TRUE(chanta.AcceptsMentsu(CMentsuForm(Tile(6), kFormShuntsu)));  // 7-8-9
    EXPECT_FALSE(chanta.AcceptsMentsu(CMentsuForm(Tile(3), kFormShuntsu))); // 4-5-6
    // A quad is judged by its tile as a triplet would be, so the honour passes.
    EXPECT_TRUE(chanta.AcceptsMentsu(CMentsuForm(Tile(kEast), kFormKantsu)));
    EXPECT_FALSE(chanta.AcceptsMentsu(CMentsuForm(Tile(4), kFormKoutsu)));
    // A pair is refused even though tile 0 is a terminal, because this check accepts melds and the
    // pair has its own condition.
    EXPECT_FALSE(chanta.AcceptsMentsu(CMentsuForm(Tile(0), kFormToitsu)));
}

TEST(YakuD, DoraCountOfAHand)
{
    CYakuD d;
    d.SetBuiltin(53);
    d.AddDoraPai(Tile(4));  // 5 characters
    d.AddDoraPai(Tile(20)); // 3 bamboos, twice (two indicators)
    d.AddDoraPai(Tile(20));
    EXPECT_TRUE(d.IsDoraPai(Tile(4, true)));
    EXPECT_FALSE(d.IsDoraPai(Tile(5)));
    EXPECT_EQ(d.GetDoraMultiplicity(Tile(20)), 2);

    CTehai tehai;
    tehai.Append(Tile(4, true)); // red and dora: 2
    tehai.Append(Tile(20));      // dora twice: 2
    tehai.Append(Tile(13, true)); // red only: 1
    tehai.Append(Tile(kEast));
    CMentsuList naki;
    naki.Append(Meld(kFormKantsu, 4, false));          // a quad of a dora: 4
    naki.Append(Meld(kFormShuntsu, 18, true, {0, 0, 0, 0})); // 1-2-3 bamboos holds the 3 twice: 2
    naki.Append(Meld(kFormKoutsu, 13, true, {1, 0, 0, 0}));  // red five circles: 1
    const CYakuHand hand{tehai, naki};
    EXPECT_EQ(d.CountMentsuListDora(naki), 4 + 2 + 1);
    EXPECT_EQ(d.CountHandDora(hand), 2 + 2 + 1 + 7);
    // Given a hand, the plain, ron and open han all equal the dora count, so calls take nothing
    // off.
    EXPECT_EQ(d.GetHanFor(&hand), 12);
    EXPECT_EQ(d.GetRonHan(&hand), 12);
    EXPECT_EQ(d.GetOpenHan(&hand), 12);
    EXPECT_EQ(d.GetHanFor(nullptr), 0);
    EXPECT_EQ(d.GetOpenHan(nullptr), 1);

    d.ClearDoraPai();
    EXPECT_FALSE(d.IsDoraPai(Tile(4)));
    EXPECT_EQ(d.m_DoraList.GetCount(), 0);
    // One han each for the red 4 and red 13 in the concealed tiles and the red 13 in the open
    // triplet.
    EXPECT_EQ(d.CountHandDora(hand), 3); // the red tiles still count
}
