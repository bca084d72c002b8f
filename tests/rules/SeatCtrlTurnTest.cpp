/*
 * Checks the controller of a seat holding a drawn or claimed tile: the fu and han of a complete
 * hand, the wait shape it settles on, how melds and kans move tiles out of the hand, and which
 * declarations it permits. The usual path fills the stub seat and table, builds a waiting
 * controller from 13 tiles, then builds the turn controller from that one plus a tile. That order
 * matters because each analysis reads the seat and table as they stand. One test sends the same
 * win through CAgariJudge too, so a rule changed on one side only shows up as a disagreement.
 */
#include "rules/SeatCtrlTurn.h"

#include "rules/AgariJudge.h"
#include "rules/TehaiWaits.h"

#include <gtest/gtest.h>

#include "SeatCtrlTestSupport.h"

using namespace seattest;

namespace
{
// A win and its expected rounded fu. The double-wind row shows the sum: 20 base, 10 for a closed
// ron, 8 for the concealed terminal triplet and 4 for the pair make 42, which rounds up to 50.
// With the pair worth only 2 the sum is 40 and stays 40.
struct FuCase
{
    const char* why;
    const char* hand; // 13 tiles
    // A call stands for three of the 13 tiles, so a row with one meld has only 10 tiles in hand.
    std::vector<const char*> melds;
    const char* tile;
    // Passed on as fromDiscard. It decides between the 10 fu of a closed ron and the 2 of a
    // self-draw, and whether a triplet finished by the tile counts as open.
    bool ron;
    // Counted from 0, like the round wind: 0 together with the fixture's round wind 0 makes 1z a
    // double wind.
    int seatWind;
    int fu;
    int shape;
};

// Pins the fu sum and its rounding. Several rows come in pairs that differ only in ron or
// self-draw, or in the seat wind, so a failure in one of the two points at that single term.
TEST(SeatCtrlTurn, FuOfTheCompleteHand)
{
    const FuCase cases[] = {
        {"closed ron, two-sided, nothing else", "234m567p234s67s55p", {}, "8s", true, 1, 30, kWaitRyanmen},
        {"the same by self-draw: pinfu takes no self-draw fu",
         "234m567p234s67s55p",
         {},
         "8s",
         false,
         1,
         20,
         kWaitRyanmen},
        {"two-sided or closed: the closed wait's fu whatever the recorded shape",
         "45667m123p789s55z",
         {},
         "5m",
         true,
         1,
         40,
         kWaitRyanmen},
        {"the same self-drawn", "45667m123p789s55z", {}, "5m", false, 1, 30, kWaitRyanmen},
        {"a concealed terminal triplet and a double-wind pair",
         "111p456m789s23m11z",
         {},
         "4m",
         true,
         0,
         50,
         kWaitRyanmen},
        {"the same pair as the round wind only", "111p456m789s23m11z", {}, "4m", true, 1, 40, kWaitRyanmen},
        {"a terminal triplet completed by a discard counts open",
         "222p456m789s55s99m",
         {},
         "9m",
         true,
         1,
         40,
         kWaitShanpon},
        {"the same triplet self-drawn stays concealed",
         "222p456m789s55s99m",
         {},
         "9m",
         false,
         1,
         40,
         kWaitShanpon},
        {"edge wait", "12m456p789s345s99m", {}, "3m", true, 1, 40, kWaitPenchan},
        {"open ron with no fu is paid as 30",
         "456m789p23m55p",
         {"chi:234s"},
         "1m",
         true,
         1,
         30,
         kWaitRyanmen},
        {"open self-draw: 20 + 2", "456m789p23m55p", {"chi:234s"}, "1m", false, 1, 30, kWaitRyanmen},
        {"open hand with a called terminal triplet",
         "456m789p23m55p",
         {"pon:999s"},
         "1m",
         true,
         1,
         30,
         kWaitRyanmen},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        f.seat.seatWind = c.seatWind;
        // A tile in the river means the seat has already discarded, which keeps the hands that
        // count only before the first discard out of the result.
        f.seat.kawa = Tiles("6z");
        std::vector<CMentsu> melds;
        for (const char* m : c.melds)
            melds.push_back(Meld(m));
        // The waits are evaluated here because the turn controller takes its wait shape from the
        // record of the winning tile.
        auto wait = MakeWait(f, c.hand, melds);
        auto turn = MakeTurn(f, *wait, c.tile, c.ron);
        // Fu has a meaning only for a complete hand, shown by shanten -1. A failure here ends the
        // whole test, so the later rows do not run.
        ASSERT_EQ(turn->m_nShanten, -1);
        EXPECT_EQ(turn->m_nWaitShape, c.shape);
        EXPECT_EQ(turn->CalcFu(f.table.yakuTable, f.table.roundWind, c.seatWind), c.fu);
    }
}

// Covers the other source of the wait shape. In 45667m plus 5m the tile fits 4-6 as a closed wait
// or 67 as a two-sided one, and the choice has to come from what each reading pays.
TEST(SeatCtrlTurn, WaitShapeChosenWithoutAWaitRecord)
{
    // Built straight from tiles, with no waiting controller before it: the shape comes from the
    // reading of the complete hand.
    const struct
    {
        const char* why;
        const char* hand;
        const char* tile;
        int shape;
    } cases[] = {
        {"pinfu accepts the two-sided reading", "45667m234p789s55p", "5m", kWaitRyanmen},
        {"a value pair bars pinfu: two-sided and closed pay alike, the first reading stays",
         "45667m123p789s55z", "5m", kWaitRyanmen},
        {"single or edge: single", "1233m456p789s111z", "3m", kWaitTanki},
        {"one reading only", "123m456p789s22z55z", "5z", kWaitShanpon},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        f.seat.kawa = Tiles("6z");
        // MakeTurn cannot be used, as it needs a waiting controller. The steps it would inherit
        // are done by hand: levels from the yaku table, then the 13 tiles, then the analysis.
        auto turn = std::make_unique<CSeatCtrlTurn>();
        InitYakuLevels(turn->m_Levels, f.table.yakuTable);
        for (const CPai& t : Tiles(c.hand))
            turn->AddPai(t);
        // The winning tile goes in last and through its own call, so that the analysis can tell it
        // from the 13 tiles held before.
        turn->AddDrawnPai(Tile(c.tile));
        turn->Analyze(f.seat, f.table, CSeatCtrl::kAllSuits, true, false);
        EXPECT_EQ(turn->m_nWaitShape, c.shape);
    }
}

// The seat's own judgement of a win and the probe's judgement of the same hand: one reading,
// one value.
TEST(SeatCtrlTurn, AWinIsPaidByTheReadingThatPaysMostAsTheProbeReadsIt)
{
    // Hands with more than one reading, and the value of the best one. For 1233334567899m plus 9m,
    // reading 123 456 789 333 99 gives the straight (2) and the full flush (6), so 8 han; its fu
    // is 20 + 10 + 4 and at most 2 for the wait, rounded up to 40. Reading 999 as a triplet loses
    // the straight.
    const struct
    {
        const char* why;
        const char* hand; // 13 tiles
        const char* tile;
        bool ron;
        int han;
        int fu;
    } cases[] = {
        {"pinfu beside two identical-sequence pairs", "1122336677899s", "8s", false, 11, 20},
        {"the straight instead of a triplet of nines", "1233334567899m", "9m", true, 8, 40},
        {"the identical-sequence pair instead of a triplet", "2223456677888p", "8p", true, 8, 40},
        {"two identical-sequence pairs pay more than seven pairs", "22334455m66778p", "8p", true, 5, 30},
        {"three concealed triplets pay more than three equal sequences", "111222333m456p7s", "7s", true, 4,
         50},
        {"seven pairs", "1199m2288p3377s5z", "5z", true, 2, 25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        f.seat.kawa = Tiles("6z");
        auto wait = MakeWait(f, c.hand);
        auto turn = MakeTurn(f, *wait, c.tile, c.ron);
        ASSERT_EQ(turn->m_nShanten, -1);
        // Filled by SumHan beside the han it returns, and compared below with the judge's mangan.
        int limit = 0;
        const int han = turn->SumHan(f.seat, f.table, &limit, nullptr, false, nullptr, false);
        const int fu = turn->CalcFu(f.table.yakuTable, f.table.roundWind, f.seat.seatWind);
        EXPECT_EQ(han, c.han);
        EXPECT_EQ(fu, c.fu);

        AgariSituation s;
        std::string error;
        // The text line counts winds from 1 while the stubs count from 0: seat=2 is the stub's
        // seat wind 1, and round=1 is its round wind 0. Changing the fixture's defaults without
        // this text would make the two sides judge different hands.
        const std::string line = std::string("hand=") + c.hand + c.tile + " win=" + c.tile +
                                 (c.ron ? " by=ron" : " by=tsumo") + " seat=2 round=1";
        ASSERT_TRUE(ParseAgariLine(line, s, &error)) << error;
        // The judge gets the fixture's own yaku table, so a difference in the results cannot come
        // from different yaku settings.
        CAgariJudge judge(f.table.yakuTable);
        const AgariJudgement j = judge.Judge(s);
        EXPECT_EQ(j.han, han) << FormatAgariJudgement(j);
        EXPECT_EQ(j.fu, fu);
        EXPECT_EQ(j.mangan, limit);
        EXPECT_EQ(j.waitKind, turn->m_nWaitShape);

        // The waiting hand's record of the tile holds the same value.
        const int index = wait->m_Waits.Find(Tile(c.tile));
        // A negative index means the tile is not among the waits, and GetAt must not be reached
        // with it.
        ASSERT_GE(index, 0);
        const CTehaiInfo& record = wait->m_Waits.GetAt(index);
        // Bytes 4 and 5 of a record hold han and fu by ron, bytes 1 and 2 the same by self-draw.
        EXPECT_EQ(record.GetByte(c.ron ? 4 : 1), han);
        EXPECT_EQ(record.GetByte(c.ron ? 5 : 2), fu);
    }
}

// The constructor alone is under test: no Analyze follows, so the values checked are those it sets
// itself.
TEST(SeatCtrlTurn, DrawnTileBecomesTheAddedTile)
{
    CTableFixture f;
    auto wait = MakeWait(f, "123m456p789s23m11z");
    CSeatCtrlTurn drawn(*wait, Tile("4m"), false, false);
    EXPECT_EQ(drawn.m_nTileSource, CSeatCtrlTurn::kSourceDrawn);
    EXPECT_EQ(drawn.m_nRinshan, 0);
    // The 13 held tiles take indices 0 to 12, so the added tile sits at the end.
    EXPECT_EQ(drawn.m_bAddedIndex, 13);
    EXPECT_EQ(drawn.m_Tehai.GetCount(), 14);
    CSeatCtrlTurn rinshan(*wait, Tile("4m"), false, true);
    EXPECT_EQ(rinshan.m_nTileSource, CSeatCtrlTurn::kSourceDrawn);
    // A replacement tile after a kan is marked apart from the source, which stays kSourceDrawn.
    EXPECT_EQ(rinshan.m_nRinshan, 1);
    CSeatCtrlTurn claimed(*wait, Tile("4m"), true, false);
    EXPECT_EQ(claimed.m_nTileSource, CSeatCtrlTurn::kSourceDiscard);
    EXPECT_EQ(claimed.m_nWaitShape, kWaitRyanmen) << "taken from the wait record";
}

// A call takes only the caller's own tiles out of the hand: two of 13 leave and 11 remain. The
// meld tally still counts the claimed tile, hence three 9s after the pon.
TEST(SeatCtrlTurn, CalledMeldLeavesTheHandByExactCode)
{
    CTableFixture f;
    auto wait = MakeWait(f, "05m6m789p123s99s11z", {}, false);
    // The red five and the six make the chi of a discarded 4.
    CSeatCtrlTurn chi(*wait, Meld("chi:406m"));
    EXPECT_EQ(chi.m_Tehai.GetCount(), 11);
    // Count goes by kind, so this is the plain five; FindExact tells the red one apart. Removing
    // by kind alone could take the wrong five.
    EXPECT_EQ(chi.m_Tehai.Count(Tile("5m")), 1);
    EXPECT_EQ(chi.m_Tehai.FindExact(Tile("0m")), -1) << "the red five went into the meld";
    EXPECT_EQ(chi.m_Naki.GetCount(), 1);
    EXPECT_EQ(chi.m_bOpen, 1);
    EXPECT_EQ(chi.m_nTileSource, CSeatCtrlTurn::kSourceDiscard);
    // No tile was drawn, so the index points at the last of the 11 tiles left, while m_AddedPai
    // keeps the claimed 4m.
    EXPECT_EQ(chi.m_bAddedIndex, 10);
    EXPECT_EQ(chi.m_AddedPai.GetKind(), Tile("4m").GetKind());
    EXPECT_EQ(chi.m_TallyNaki.GetCount(Tile("5m")), 1);

    CSeatCtrlTurn pon(*wait, Meld("pon:999s"));
    EXPECT_EQ(pon.m_Tehai.GetCount(), 11);
    EXPECT_EQ(pon.m_Tehai.Count(Tile("9s")), 0);
    EXPECT_EQ(pon.m_TallyNaki.GetCount(Tile("9s")), 3);
}

// In riichi a concealed kan is offered only for the tile just drawn, and only if the waits stay
// the same. With 1112m the hand waits on 2m and 3m; a kan of 1m would leave the 2m alone, so
// nothing is offered.
TEST(SeatCtrlTurn, KanCandidates)
{
    const struct
    {
        const char* why;
        const char* hand;
        std::vector<const char*> melds;
        const char* draw;
        int riichi;
        const char* expected; // tiles of the candidates, in order
        // Parallel to the expected tiles: 0 is a quad held in the hand, 1 a fourth copy added to a
        // called triplet.
        std::vector<int> types;
    } cases[] = {
        {"four copies held, not in riichi", "1111m23m567p789s5z", {}, "3z", 0, "1m", {0}},
        {"in riichi, four copies not just drawn: none", "1111m23m567p789s5z", {}, "3z", 2, "", {}},
        {"in riichi, the drawn fourth copy of a pure triplet", "111m456p789s23s55z", {}, "1m", 2, "1m", {0}},
        {"in riichi, a fourth copy that changes the waits", "1112m456p789s555z", {}, "1m", 2, "", {}},
        {"a called triplet's fourth copy, beside a concealed quad",
         "5p1111m23m789s",
         {"pon:555p"},
         "3z",
         0,
         "5p1m",
         {1, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        f.seat.kawa = Tiles("6z");
        // Set before the controllers are built, since their analysis is given the seat. The stub
        // reports a riichi position only when the river has a tile as well.
        f.seat.riichi = c.riichi;
        std::vector<CMentsu> melds;
        for (const char* m : c.melds)
            melds.push_back(Meld(m));
        auto wait = MakeWait(f, c.hand, melds);
        auto turn = MakeTurn(f, *wait, c.draw);
        std::vector<CPai> tiles;
        std::vector<int> types;
        for (int i = 0; i < turn->GetKanCandidateCount(); ++i)
        {
            tiles.push_back(CPai::FromKind(turn->GetKanCandidate(i).GetKind()));
            types.push_back(turn->GetKanCandidate(i).GetType());
        }
        // Both sides go through the same formatter, so the check does not depend on how a row
        // spells its tiles.
        EXPECT_EQ(FormatPaiNotation(tiles), FormatPaiNotation(Tiles(c.expected)));
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(turn->HasKanCandidate(), !c.types.empty());
    }
}

// The seat is not in riichi here, so the answer rests on the tiles alone. 11134m keeps its 2m and
// 5m waits after the kan, while 11123m can also be read as 11 and 123, a reading the kan destroys.
TEST(SeatCtrlTurn, KanChangesShapeOfARiichiHand)
{
    const struct
    {
        const char* why;
        const char* hand;
        const char* draw;
        bool changes;
    } cases[] = {
        {"a pure triplet, waits elsewhere", "111m456p789s23s55z", "1m", false},
        {"a triplet beside a two-sided wait of its suit", "11134m456p789s55z", "1m", false},
        {"the kan would leave only the single wait", "1112m456p789s555z", "1m", true},
        {"the tile sits in a sequence", "11123m456p789s55z", "1m", true},
        {"an honour never changes the reading", "123m456p789s23s555z", "5z", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        f.seat.kawa = Tiles("6z");
        auto wait = MakeWait(f, c.hand);
        auto turn = MakeTurn(f, *wait, c.draw);
        EXPECT_EQ(turn->KanChangesShape(Tile(c.draw)), c.changes);
    }
}

// A concealed kan takes four tiles from 14 and adds a closed meld. An added kan takes one tile and
// turns the existing pon into a quad in place, without a second meld entry.
TEST(SeatCtrlTurn, DeclaredKansMoveTilesToTheMelds)
{
    CTableFixture f;
    f.seat.kawa = Tiles("6z");
    auto wait = MakeWait(f, "1110m23m789s555p5z", {}, false);
    // The draw supplies the fourth 1m: the 0 in 1110m is a red five, not a fourth copy.
    CSeatCtrlTurn turn(*wait, Tile("1m"), false, false);
    turn.DeclareAnkan(Tile("1m"));
    EXPECT_EQ(turn.m_Tehai.GetCount(), 10);
    EXPECT_EQ(turn.m_Tally.GetCount(Tile("1m")), 0);
    ASSERT_EQ(turn.m_Naki.GetCount(), 1);
    EXPECT_EQ(turn.m_Naki.GetAt(0).GetKind(), kFormKantsu);
    EXPECT_FALSE(turn.m_Naki.GetAt(0).IsOpen());
    EXPECT_EQ(turn.m_bOpen, 0) << "a concealed kan leaves the hand closed";
    EXPECT_EQ(turn.m_TallyNaki.GetCount(Tile("1m")), 4);

    auto ponWait = MakeWait(f, "0123m789s55z4z", {Meld("pon:555m")}, false);
    CSeatCtrlTurn added(*ponWait, Tile("4z"), false, false);
    added.DeclareKakan(Tile("5m"));
    EXPECT_EQ(added.m_Tally.GetCount(Tile("5m")), 0);
    EXPECT_EQ(added.m_Naki.GetAt(0).GetKind(), kFormKantsu);
    // Flags 0 to 2 belong to the pon's own tiles; the added copy takes slot 3, so its red five is
    // not lost.
    EXPECT_EQ(added.m_Naki.GetAt(0).GetFlag(3), 1) << "the added copy was the red five";
    EXPECT_EQ(added.m_TallyNaki.GetCount(Tile("5m")), 4);
}

// Riichi needs a closed hand and either a complete hand or a tenpai one with a discard that keeps
// it. The last row gives the seat one such discard although the hand is one away, so the seat's
// count alone must not be enough.
TEST(SeatCtrlTurn, RiichiNeedsAClosedTenpaiHand)
{
    const struct
    {
        const char* why;
        const char* hand;
        std::vector<const char*> melds;
        const char* draw;
        // The seat supplies this count through the stub; the controller is not asked to work it
        // out here.
        int tenpaiDiscards;
        bool riichi;
    } cases[] = {
        {"tenpai with a discard that keeps it", "123m456p789s23m11z", {}, "9m", 1, true},
        {"no discard keeps it", "123m456p789s23m11z", {}, "9m", 0, false},
        {"a complete hand", "123m456p789s23m11z", {}, "1m", 0, true},
        {"open", "456p789s23m11z", {"chi:123m"}, "9m", 1, false},
        {"one away", "123m456p78s23m11z7z", {}, "9m", 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        f.seat.kawa = Tiles("6z");
        f.seat.tenpaiDiscards = c.tenpaiDiscards;
        std::vector<CMentsu> melds;
        for (const char* m : c.melds)
            melds.push_back(Meld(m));
        auto wait = MakeWait(f, c.hand, melds);
        auto turn = MakeTurn(f, *wait, c.draw);
        EXPECT_EQ(turn->CanRiichi(f.seat), c.riichi);
    }
}

// The 1z pair is the round wind, which bars pinfu, so self-draw is the hand's only han: enough for
// a minimum of 1, short of 2.
TEST(SeatCtrlTurn, TsumoNeedsTheMinimumHan)
{
    const struct
    {
        const char* why;
        const char* hand;
        const char* draw;
        int minHan;
        bool allowed;
        // Reason code: 61 for too few han, -1 when the tile is no wait and no reason is given.
        int whyNot;
    } cases[] = {
        {"self-draw alone is one han", "123m456p789s45m11z", "3m", 1, true, -1},
        {"one han against a two-han minimum", "123m456p789s45m11z", "3m", 2, false, 61},
        {"not a wait of the hand", "123m456p789s45m11z", "7m", 1, false, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        f.seat.kawa = Tiles("6z");
        auto wait = MakeWait(f, c.hand);
        auto turn = MakeTurn(f, *wait, c.draw);
        int whyNot = -1;
        EXPECT_EQ(turn->CanTsumo(c.minHan, f.table, &whyNot), c.allowed);
        EXPECT_EQ(whyNot, c.whyNot);
        // Result 1 is also the answer for a tile that is no wait. It has to hold in the rows with
        // a winning draw too.
        EXPECT_EQ(turn->CheckRon(0, Tile("1m"), 1, f.seat, f.table, nullptr), 1)
            << "never a ron with 14 tiles";
    }
}

// The limit is nine different terminal and honour kinds: the rows hold 10, 9 and 8. The hands are
// only filled, not analysed, so the check must work from the tiles alone.
TEST(SeatCtrlTurn, NineTerminalsAbort)
{
    const struct
    {
        const char* hand;
        bool abort;
    } cases[] = {
        {"19m19p19s1234z258m", true},
        {"19m19p19s123z2588m", true},
        {"19m19p19s12z25888m", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hand);
        CSeatCtrlTurn turn;
        for (const CPai& t : Tiles(c.hand))
            turn.AddPai(t);
        EXPECT_EQ(turn.CanAbortNineTerminals(), c.abort);
    }
}
} // namespace
