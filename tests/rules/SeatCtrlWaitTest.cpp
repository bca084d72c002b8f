/*
 * Checks the controller of a seat waiting for a tile: which tiles complete the hand, what each
 * would pay, and whether a ron, a call or a discard is allowed. A test fills the stub seat and
 * table, then builds the controller through MakeWait, which analyses at once, so settings that
 * shape the waits must be in place before it. Tests that need only the form of the hand switch the
 * evaluation of waits off. The river and the pool of unseen tiles are also read by later queries,
 * which is why some tests change them after the analysis. The discard checks go through a turn
 * controller built from the waiting one.
 */
#include "rules/SeatCtrlWait.h"

#include "rules/SeatCtrlTurn.h"

#include <gtest/gtest.h>

#include "SeatCtrlTestSupport.h"

using namespace seattest;

namespace
{
// Pins shanten, kind of wait and the wait tiles together. A wait on a kind the hand already holds
// four times does not count: 1111m with three sets could only pair a fifth 1m, so the hand falls
// back to shanten 1.
TEST(SeatCtrlWait, WaitsOfEachForm)
{
    const struct
    {
        const char* why;
        // An empty river stands for a seat that has not discarded yet. The same thirteen terminals
        // and honours give kWaitKindSpecial with an empty river and kWaitKindKokushi with a tile
        // in it.
        const char* river;
        const char* hand;
        std::vector<const char*> melds;
        // Not tied to the kind of wait in the special form: the row with a pair has waits although
        // its shanten is 3.
        int shanten;
        int waitKind;
        const char* waits;
    } cases[] = {
        {"two-sided", "6z", "123m456p789s23m11z", {}, 0, kWaitKindNormal, "14m"},
        {"nine-sided", "6z", "1112345678999m", {}, 0, kWaitKindNormal, "123456789m"},
        {"dual pair", "6z", "123m456p789s22z55z", {}, 0, kWaitKindNormal, "25z"},
        {"single with four melds",
         "6z",
         "5z",
         {"pon:111m", "pon:222p", "chi:345s", "pon:777z"},
         0,
         kWaitKindNormal,
         "5z"},
        {"the only wait is held four times: no wait", "6z", "1111m234p567s789s", {}, 1, kWaitKindNone, ""},
        {"seven pairs", "6z", "1122m3344p5566s7z", {}, 0, kWaitKindChiitoi, "7z"},
        {"thirteen-sided", "6z", "19m19p19s1234567z", {}, 0, kWaitKindKokushi, "19m19p19s1234567z"},
        {"thirteen orphans with a pair", "6z", "119m19p19s123456z", {}, 0, kWaitKindKokushi, "7z"},
        {"thirteen unconnected, no pair",
         "",
         "19m19p19s1234567z",
         {},
         0,
         kWaitKindSpecial,
         "19m19p19s1234567z"},
        {"thirteen unconnected with a pair (its shanten is apart)",
         "",
         "159m159p159s1123z",
         {},
         3,
         kWaitKindSpecial,
         "4567z"},
        {"one away", "6z", "123m456p78s23m11z7z", {}, 1, kWaitKindNone, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        f.seat.kawa = Tiles(c.river);
        std::vector<CMentsu> melds;
        for (const char* m : c.melds)
            melds.push_back(Meld(m));
        auto wait = MakeWait(f, c.hand, melds, false);
        EXPECT_EQ(wait->m_nShanten, c.shanten);
        EXPECT_EQ(wait->m_nWaitKind, c.waitKind);
        EXPECT_EQ(WaitNotation(*wait), FormatPaiNotation(Tiles(c.waits)));
        // Counts kinds, not copies, so the thirteen-sided wait gives 13.
        EXPECT_EQ(wait->m_nWaitCount, static_cast<int>(Tiles(c.waits).size()));
    }
}

// A wait is live if the pool has more copies of it than the hand holds itself. With one 1m in the
// pool, and that one in the hand, 1 - 1 = 0 are left. Where karaten is not allowed, a hand with no
// live wait loses its tenpai and goes to shanten 1.
TEST(SeatCtrlWait, EmptyWaitRule)
{
    for (const bool karaten : {false, true})
    {
        SCOPED_TRACE(karaten ? "karaten allowed" : "karaten not allowed");
        CTableFixture f;
        f.seat.kawa = Tiles("6z");
        // Must be set before MakeWait, because the rule is applied during the analysis.
        f.table.karaten = karaten;
        // Every copy of the waits is in sight but the 1m the hand holds itself.
        f.table.pool.SetKindCount(Tile("1m").GetKind(), 1);
        f.table.pool.SetKindCount(Tile("4m").GetKind(), 0);
        auto wait = MakeWait(f, "123m456p789s23m11z");
        // The count is 0 under both rules; only what follows from it differs.
        EXPECT_EQ(wait->CountLiveWaits(f.table), 0);
        EXPECT_EQ(wait->m_nShanten, karaten ? 0 : 1);
        EXPECT_EQ(wait->m_nWaitKind, karaten ? kWaitKindNormal : kWaitKindNone);
    }
    CTableFixture f;
    // The stub table allows karaten by default, and with that the shanten would be 0 whatever the
    // pool held.
    f.table.karaten = false;
    // Two copies in the pool less the one in the hand leave one live 1m, enough to keep the
    // tenpai.
    f.table.pool.SetKindCount(Tile("1m").GetKind(), 2);
    f.table.pool.SetKindCount(Tile("4m").GetKind(), 0);
    auto wait = MakeWait(f, "123m456p789s23m11z");
    EXPECT_EQ(wait->m_nShanten, 0) << "one copy left somewhere is a live wait";
    EXPECT_EQ(wait->CountLiveWaits(f.table), 1);
}

// A wait's record holds two values side by side, as self-draw adds a han and changes the fu. Here
// ron pays 2 han and 30 fu (20 + 10 for a closed ron), self-draw 3 han and 20 fu, since pinfu
// takes no self-draw fu.
TEST(SeatCtrlWait, EachWaitIsEvaluatedByRonAndBySelfDraw)
{
    CTableFixture f;
    f.seat.kawa = Tiles("6z");
    // All simples and pinfu: by ron 2 han 30 fu, by self-draw 3 han 20 fu.
    auto wait = MakeWait(f, "234m567p234s67s55p");
    // The loop reads records 0 and 1, so exactly these two waits must be there first.
    ASSERT_EQ(WaitNotation(*wait), "58s");
    for (int i = 0; i < 2; ++i)
    {
        const CTehaiInfo& r = wait->m_Waits.GetAt(i);
        SCOPED_TRACE(FormatPai(r));
        EXPECT_EQ(r.GetByte(4), 2);
        EXPECT_EQ(r.GetByte(5), 30);
        EXPECT_EQ(r.GetByte(6), 0);
        EXPECT_EQ(r.GetByte(1), 3);
        EXPECT_EQ(r.GetByte(2), 20);
        EXPECT_EQ(r.GetInt1(), kWaitRyanmen);
        EXPECT_EQ(r.GetInt2(), kWaitRyanmen);
        // Yaku set 1 belongs to the ron value and set 2 to the self-draw value. Id 0 is the
        // self-draw han, so it may appear only in the second.
        EXPECT_TRUE(r.GetYaku1().Has(8) && r.GetYaku1().Has(9));
        EXPECT_TRUE(r.GetYaku2().Has(0));
        EXPECT_FALSE(r.GetYaku1().Has(0));
    }
}

TEST(SeatCtrlWait, TheShapeThatPaysMoreIsRecorded)
{
    // The 5m completes 456 (closed) or 567 (two-sided); only two-sided gives pinfu.
    CTableFixture f;
    f.seat.kawa = Tiles("6z");
    auto wait = MakeWait(f, "45667m123p789s55p");
    // Looked up by tile rather than by position, as this hand's other waits are not pinned here.
    const int i = wait->m_Waits.Find(Tile("5m"));
    ASSERT_GE(i, 0);
    const CTehaiInfo& r = wait->m_Waits.GetAt(i);
    EXPECT_EQ(r.GetInt2(), kWaitRyanmen);
    // The one han is pinfu itself. Had the closed reading been recorded, the wait would have no
    // yaku and a ron on it would be refused.
    EXPECT_EQ(r.GetByte(4), 1);
    EXPECT_TRUE(r.GetYaku1().Has(8));
}

TEST(SeatCtrlWait, LowestAndHighestWait)
{
    // The 1s adds the three-colour run to pinfu; the 4s does not.
    CTableFixture f;
    f.seat.kawa = Tiles("6z");
    auto wait = MakeWait(f, "123m123p23s456m55p");
    ASSERT_EQ(WaitNotation(*wait), "14s");
    EXPECT_EQ(wait->m_Waits.GetAt(0).GetByte(4), 3);
    EXPECT_EQ(wait->m_Waits.GetAt(1).GetByte(4), 1);
    // GetBest returns the index of the wait that pays least, here the 4s with 1 han, and GetSecond
    // the one that pays most, the 1s with 3. Code that picks a wait by these names has to mind
    // that.
    EXPECT_EQ(wait->m_Waits.GetBest(), 1);
    EXPECT_EQ(wait->m_Waits.GetSecond(), 0);
}

// One request for a ron and the expected answer: 0 allows it, 1 means the tile cannot be won on at
// all, 2 means it is a wait but the hand falls short.
struct RonCase
{
    const char* why;
    const char* hand;
    std::vector<const char*> melds;
    // Where the tile comes from: 0 a discard, 1 a concealed kan, 2 an added kan, 3 an open kan.
    int kind;
    const char* tile;
    int minHan;
    // The added-kan row sets 2, which supplies the yaku: the same hand is refused on a plain
    // discard of the 3m.
    int turnContext;
    bool atozuke;
    int result;
    // 59 for no yaku, 61 for fewer han than a minimum of two, 60 for the atozuke rule. A hand
    // without yaku gives 61, not 59, once the minimum is two.
    int whyNot;
};

// The atozuke rows wait on 1m and 5z, and only 5z brings a yaku. With atozuke barred, the
// worthless 1m wait spoils the 5z as well, although the winning tile itself would pay.
TEST(SeatCtrlWait, CheckRon)
{
    const RonCase cases[] = {
        {"a discard on a hand with yaku", "234m567p234s67s55p", {}, 0, "8s", 1, 0, true, 0, -1},
        {"not a wait", "234m567p234s67s55p", {}, 0, "9s", 1, 0, true, 1, -1},
        {"no yaku", "123m456p789s45m11z", {}, 0, "3m", 1, 0, true, 2, 59},
        {"no yaku against a two-han minimum", "123m456p789s45m11z", {}, 0, "6m", 2, 0, true, 2, 61},
        {"pinfu alone against a two-han minimum", "123m456p789s67s55p", {}, 0, "8s", 2, 0, true, 2, 61},
        {"pinfu alone against a one-han minimum", "123m456p789s67s55p", {}, 0, "8s", 1, 0, true, 0, -1},
        {"a concealed kan is robbed only by thirteen orphans",
         "234m567p234s67s55p",
         {},
         1,
         "8s",
         1,
         0,
         true,
         1,
         -1},
        {"thirteen orphans robs a concealed kan", "19m19p19s1234567z", {}, 1, "1m", 1, 0, true, 0, -1},
        {"an added kan is robbed by any waiting hand", "123m456p789s45m11z", {}, 2, "3m", 1, 2, true, 0, -1},
        {"an open kan goes as a discard", "234m567p234s67s55p", {}, 3, "5s", 1, 0, true, 0, -1},
        {"an open kan on a hand without yaku", "123m456p789s45m11z", {}, 3, "3m", 1, 0, true, 2, 59},
        {"atozuke allowed: the value triplet counts",
         "456m789p11m55z",
         {"chi:234s"},
         0,
         "5z",
         1,
         0,
         true,
         0,
         -1},
        {"atozuke barred: the other wait has no yaku",
         "456m789p11m55z",
         {"chi:234s"},
         0,
         "5z",
         1,
         0,
         false,
         2,
         60},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        f.seat.kawa = Tiles("6z");
        // The stub seat starts on its own turn, while a ron is claimed on another seat's tile.
        f.seat.ownTurn = false;
        f.table.turnContext = c.turnContext;
        f.table.atozuke = c.atozuke;
        std::vector<CMentsu> melds;
        for (const char* m : c.melds)
            melds.push_back(Meld(m));
        auto wait = MakeWait(f, c.hand, melds);
        int whyNot = -1;
        EXPECT_EQ(wait->CheckRon(c.kind, Tile(c.tile), c.minHan, f.seat, f.table, &whyNot), c.result);
        EXPECT_EQ(whyNot, c.whyNot);
    }
}

// The same tile can fit several runs. With 1234m in hand a 3m fits 2-4 in the middle and 1-2 at
// the end, but cannot begin a run for lack of a 5m. Pairs allow a pon, and an open kan needs three
// copies.
TEST(SeatCtrlWait, CallsOnADiscard)
{
    CTableFixture f;
    auto wait = MakeWait(f, "1234m55p789s1122z", {}, false);
    const struct
    {
        const char* tile;
        bool pon, kan, chi;
        std::array<bool, 3> shapes; // the tile at position 0, 1, 2 of the run
    } cases[] = {
        {"3m", false, false, true, {false, true, true}},
        {"5m", false, false, true, {false, false, true}},
        {"1m", false, false, true, {true, false, false}},
        {"9m", false, false, false, {false, false, false}},
        {"5p", true, false, false, {false, false, false}},
        {"1z", true, false, false, {false, false, false}},
        {"3z", false, false, false, {false, false, false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tile);
        EXPECT_EQ(wait->CanPon(Tile(c.tile)), c.pon);
        EXPECT_EQ(wait->CanMinkan(Tile(c.tile)), c.kan);
        EXPECT_EQ(wait->CanChi(Tile(c.tile)), c.chi);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(wait->CanChiShape(Tile(c.tile), i), c.shapes[static_cast<std::size_t>(i)]) << i;
    }
    auto kan = MakeWait(f, "1234m555p789s122z", {}, false);
    EXPECT_TRUE(kan->CanMinkan(Tile("5p")));
    // The tiles are kept in three places: the hand, the tally by kind and the part of the suit.
    // The checks below look at all three, since a removal that missed one would leave them at
    // odds.
    kan->RemoveTriplet(Tile("5p"));
    EXPECT_EQ(kan->m_Tehai.GetCount(), 10);
    EXPECT_EQ(kan->m_Tally.GetCount(Tile("5p")), 0);
    EXPECT_EQ(kan->GetPart(kSuitPinzu).m_Pai.GetSize(), 0);
}

// Keeping tenpai normally also asks for a wait tile that is still live; waitTilesSuffice drops
// that demand. The table allows karaten throughout, so a refusal over dead waits comes from this
// method's own check. With thirteen orphans only a tile that is not needed for the thirteen kinds
// may go.
TEST(SeatCtrlWait, DiscardsThatKeepTenpai)
{
    const struct
    {
        const char* why;
        const char* hand; // 13 tiles
        const char* draw;
        const char* seen;
        const char* discard;
        bool waitTilesSuffice;
        bool keeps;
    } cases[] = {
        {"the drawn tile", "123m456p789s45m11z", "9m", "", "9m", false, true},
        {"breaking a set", "123m456p789s45m11z", "9m", "", "1m", false, false},
        {"a tile not held", "123m456p789s45m11z", "9m", "", "2z", false, false},
        {"every other wait in sight", "123m456p789s45m11z", "9m", "6m", "9m", false, false},
        {"every other wait in sight, waits suffice", "123m456p789s45m11z", "9m", "6m", "9m", true, true},
        {"a complete hand", "123m456p789s45m11z", "3m", "", "3m", false, true},
        {"thirteen orphans: a simple goes", "19m19p19s1234567z", "5m", "", "5m", false, true},
        {"thirteen orphans: not while a simple stays", "19m19p19s1234567z", "5m", "", "1m", false, false},
        {"thirteen orphans: one of two pairs", "119m19p19s123456z", "1z", "", "1m", false, true},
        {"thirteen orphans: not a lone kind", "119m19p19s123456z", "1z", "", "9m", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        f.seat.kawa = Tiles("6z");
        f.table.SeeAll(c.seen);
        // Seeing the 6m alone is not enough, as the hand also waits on 3m. Leaving one 3m, the
        // copy in the hand's own 123m, makes both waits dead.
        if (*c.seen)
            f.table.pool.SetKindCount(Tile("3m").GetKind(), 1);
        auto wait = MakeWait(f, c.hand);
        auto turn = MakeTurn(f, *wait, c.draw);
        EXPECT_EQ(
            turn->KeepsTenpaiAfterDiscard(Tile(c.discard), c.waitTilesSuffice, f.seat, f.table, nullptr),
            c.keeps);
    }
}

// Both queries use the pool or river as it is at the call, so the changes below take effect
// without a new analysis.
TEST(SeatCtrlWait, BestLiveWaitsAndRiverFuriten)
{
    CTableFixture f;
    f.seat.kawa = Tiles("6z");
    auto wait = MakeWait(f, "123m456p789s45m11z");
    auto turn = MakeTurn(f, *wait, "9m");
    // Discarding the 9m waits on 3m and 6m: three 3m and four 6m not in this hand.
    EXPECT_EQ(turn->GetBestLiveWaitCount(f.seat, f.table), 7);
    f.table.pool.SetKindCount(Tile("3m").GetKind(), 1);
    // The one 3m left in the pool is the hand's own, so only the four 6m count.
    EXPECT_EQ(turn->GetBestLiveWaitCount(f.seat, f.table), 4);

    EXPECT_FALSE(wait->IsRiverFuriten(f.seat));
    // The 6m is one of the hand's waits, and one such tile in the seat's own river is enough for
    // furiten.
    f.seat.kawa = Tiles("6z6m");
    EXPECT_TRUE(wait->IsRiverFuriten(f.seat));
}
} // namespace

namespace
{
// The four copies are split here, one 5p in the hand and three in the pon, so counting the
// concealed tiles alone would wrongly leave the single 5p as a wait. Hand and melds have to be
// counted together.
TEST(SeatCtrlWait, NoWaitOnAKindWhoseFourCopiesAreInTheHandAndItsMelds)
{
    CTableFixture f;
    f.seat.kawa = Tiles("6z");
    auto wait = MakeWait(f, "5p1111m23m789s", {Meld("pon:555p")}, false);
    EXPECT_EQ(WaitNotation(*wait), "") << "the single 5p cannot pair: its other copies are in the pon";
    EXPECT_EQ(wait->m_nShanten, 1);
}
} // namespace
