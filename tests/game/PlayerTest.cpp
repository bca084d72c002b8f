/*
 * Drives a seat of a mahjong table through its hand and checks the state after each step. A seat
 * holds a waiting hand between turns and a turn hand once it has a tile to act on; draws, calls,
 * discards and wins move it from one to the other, and AfterDraw or AfterDiscard follows to
 * complete the step. The dealer starts with PrepareFirstTurn, the others with
 * PrepareOtherFirstTurn. Options are asked for before acting, because this also fills the lists of
 * chi, pon and kan choices from which Call and DeclareKan pick by index.
 */
#include "game/Player.h"

#include "game/Taku.h"
#include "rules/Mentsu.h"
#include "rules/SeatCtrlTurn.h"
#include "rules/SeatCtrlWait.h"

#include <gtest/gtest.h>

#include "tests/game/SeatTestSupport.h"

using seattest::Table;
using seattest::Tile;

namespace
{
// A seat without a hand model counts as not waiting, so false alone does not prove that it holds a
// turn hand.
bool IsWaiting(const CPlayer& p) { return p.GetController() != nullptr && p.GetController()->IsWaiting(); }

// Drawing, discarding and sorting can move tiles, so look the index up right before Discard. The
// seat must already have a hand model.
int IndexOf(const CPlayer& p, std::string_view tile)
{
    return p.GetController()->m_Tehai.FindExact(Tile(tile));
}
} // namespace

// Seat 0 is the dealer and alone has a tile to act on from the start. Seat winds follow the seat
// numbers, 0 for the dealer.
TEST(Player, NewHandGivesTheDealerATurnHandAndTheOthersWaitingHands)
{
    Table t;
    EXPECT_FALSE(IsWaiting(t.Seat(0)));
    for (int s = 1; s < 4; ++s)
    {
        EXPECT_TRUE(IsWaiting(t.Seat(s))) << s;
        EXPECT_EQ(t.Seat(s).GetSeatWind(), s);
        EXPECT_EQ(t.Seat(s).GetReachState(), kReachNone);
        EXPECT_EQ(t.Seat(s).GetDrawCount(), 0);
        EXPECT_TRUE(t.Seat(s).GetLastDiscard().IsNone());
    }
}

TEST(Player, DrawAndDiscardReplaceTheHandModel)
{
    Table t;
    t.Deal(1, "123m456p789s1122z");
    CPlayer& p = t.Seat(1);
    p.PrepareOtherFirstTurn(t.taku.get());
    EXPECT_EQ(p.GetShanten(), 0);

    // Draw replaces the 13-tile waiting hand with a 14-tile turn hand; AfterDiscard below brings a
    // waiting hand back.
    ASSERT_TRUE(p.Draw(Tile("3z"), t.taku.get(), false));
    EXPECT_FALSE(IsWaiting(p));
    EXPECT_EQ(p.GetDrawCount(), 1);
    EXPECT_EQ(p.GetController()->GetPaiCount(), 14);
    p.AfterDraw(t.taku.get());

    // Discarding at the index of the added tile is what makes the discard a tsumogiri. Read the
    // index before Discard takes the tile out.
    const int drawn = p.GetController()->m_bAddedIndex;
    const CPai out = p.Discard(drawn, t.taku.get());
    EXPECT_EQ(out, Tile("3z"));
    EXPECT_EQ(p.GetKawaCount(), 1);
    EXPECT_TRUE(p.IsLastDiscardTsumogiri());
    EXPECT_EQ(p.GetLastDiscard(), Tile("3z"));
    p.SortHand(false);
    ASSERT_TRUE(p.AfterDiscard(t.taku.get()));
    EXPECT_TRUE(IsWaiting(p));
    EXPECT_EQ(t.Hand(1), "123m456p789s1122z");
    EXPECT_EQ(p.GetShanten(), 0);
    // The pairs 11z and 22z each wait for a third tile, hence two waits.
    EXPECT_EQ(p.GetWaitCount(), 2);
    EXPECT_FALSE(p.IsRonBarred());

    // A discard from the hand is not tsumogiri; an index outside the hand
    // takes nothing.
    ASSERT_TRUE(p.Draw(Tile("9m"), t.taku.get(), false));
    p.AfterDraw(t.taku.get());
    // An invalid index must not use up the turn: the real discard on the next line still works.
    EXPECT_TRUE(p.Discard(20, t.taku.get()).IsNone());
    EXPECT_EQ(p.Discard(IndexOf(p, "1m"), t.taku.get()), Tile("1m"));
    EXPECT_FALSE(p.IsLastDiscardTsumogiri());
}

TEST(Player, DealerFirstTurnCountsOneDrawSoNineTerminalsIsOffered)
{
    Table t;
    t.Deal(0, "19m19p19s1234567z5m");
    CPlayer& p = t.Seat(0);
    // The dealer's fourteenth tile is dealt, not drawn with Draw. PrepareFirstTurn counts it as a
    // draw, so that first-turn rules see a count of 1 as they do for the other seats.
    p.PrepareFirstTurn(t.taku.get());
    EXPECT_EQ(p.GetDrawCount(), 1);
    EXPECT_TRUE(p.IsFirstTurnEvaluated());
    EXPECT_TRUE(p.CanNineTerminalsAbort());
    // On the seat's own turn the chi bit stands for the nine-terminals abort.
    EXPECT_NE(t.TurnOptions(0) & kOptionChiOrAbort, 0);
    // After a call at the table the abort is gone.
    t.taku->SetCallMade(true);
    EXPECT_EQ(t.TurnOptions(0) & kOptionChiOrAbort, 0);
    // On a later draw it is gone too.
    t.taku->SetCallMade(false);
    p.CountDraw();
    EXPECT_FALSE(p.CanNineTerminalsAbort());
}

TEST(Player, FuritenOfTheSeatsOwnDiscards)
{
    Table t;
    t.Deal(1, "23m456p789s11122z");
    CPlayer& p = t.Seat(1);
    p.PrepareOtherFirstTurn(t.taku.get());
    ASSERT_TRUE(p.Draw(Tile("1m"), t.taku.get(), false));
    p.AfterDraw(t.taku.get());
    const CPai out = p.Discard(p.GetController()->m_bAddedIndex, t.taku.get());
    // The discard has to be entered in the furiten list before AfterDiscard, which compares the
    // waits of the new hand with that list.
    p.AddFuritenPai(out);
    p.SortHand(false);
    p.AfterDiscard(t.taku.get());
    // Waiting on 1m-4m with a 1m in the river.
    EXPECT_TRUE(p.IsRonBarred());
    EXPECT_TRUE(p.IsKawaFuriten(*p.GetController()));
    EXPECT_TRUE(p.IsFuritenPai(Tile("1m")));
    // Ranks count from 0, so rank 0 of manzu is the 1m.
    EXPECT_TRUE(p.IsFuritenRank(kSuitManzu, 0));
    EXPECT_FALSE(p.IsFuritenPai(Tile("4m")));
    // The 4m itself was never discarded, yet ron on it is refused: one discarded wait bars the
    // whole wait.
    EXPECT_EQ(t.Options(1, 1, "4m") & kOptionWin, 0);
}

TEST(Player, PassingAWinBarsRonUntilTheSeatsOwnDrawExceptInRiichi)
{
    Table t;
    // The single 8p is the only wait, and a hand of simples has tanyao, so ron is possible until
    // the bar is set.
    t.Deal(1, "234m345m456p678s8p");
    CPlayer& p = t.Seat(1);
    p.PrepareOtherFirstTurn(t.taku.get());
    EXPECT_NE(t.Options(1, 1, "8p") & kOptionWin, 0);

    // The table marks the pass; other seats' discards offer nothing more.
    p.SetRonBarred(true);
    EXPECT_EQ(t.Options(1, 1, "8p") & kOptionWin, 0);
    EXPECT_TRUE(t.taku->IsTemporaryFuriten(1));
    ASSERT_TRUE(p.Draw(Tile("1z"), t.taku.get(), false));
    EXPECT_FALSE(p.IsRonBarred());

    // In riichi the bar stays for the rest of the hand.
    Table r;
    r.Deal(1, "234m345m456p678s8p");
    CPlayer& q = r.Seat(1);
    q.PrepareOtherFirstTurn(r.taku.get());
    // The riichi is put in force without a declaration or a stake, as only its effect on the bar
    // matters here.
    q.EstablishReach();
    q.SetRonBarred(true);
    ASSERT_TRUE(q.Draw(Tile("1z"), r.taku.get(), false));
    EXPECT_TRUE(q.IsRonBarred());
}

TEST(Player, ARefusedWinBarsTheSeat)
{
    Table t;
    // Waiting on 6s or 9s with no yaku by ron (after a first discard, so no
    // first-turn win either).
    t.Deal(1, "123m456p78s33344z");
    // Seat 1 sits south, so its triplet of 3z, the west wind, gives no yaku for the seat wind.
    CPlayer& p = t.Seat(1);
    p.PrepareOtherFirstTurn(t.taku.get());
    ASSERT_TRUE(p.Draw(Tile("1z"), t.taku.get(), false));
    p.AfterDraw(t.taku.get());
    p.Discard(p.GetController()->m_bAddedIndex, t.taku.get());
    p.AfterDiscard(t.taku.get());
    EXPECT_FALSE(p.IsRonBarred());
    // Asking for the options is more than a query. The 9s completes the hand but there is no yaku,
    // and this refusal sets the bar seen on the next line.
    EXPECT_EQ(t.Options(1, 1, "9s") & kOptionWin, 0);
    EXPECT_TRUE(p.IsRonBarred());
}

TEST(Player, RiichiNeedsPointsAndDrawsLeft)
{
    struct Case
    {
        int points;
        bool at1000;
        bool below1000;
        int wallLeft;
        bool offered;
        const char* why;
    } cases[] = {
        {25000, false, false, 70, true, "plenty of points"},
        {1100, false, false, 70, true, "more than 1000"},
        {1000, false, false, 70, false, "exactly 1000 needs the switch"},
        {1000, true, false, 70, true, "exactly 1000 with the switch"},
        {900, true, false, 70, false, "below 1000 needs both switches"},
        {900, true, true, 70, true, "below 1000 with both switches"},
        {25000, false, false, 4, true, "every seat still draws"},
        {25000, false, false, 3, false, "a seat has no draw left"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        Table t;
        // The rules are read, changed in two places and written back, so the table's other rules
        // stay as they were.
        CTaku::RuleValues rules = t.taku->GetRuleValues();
        rules.riichiAt1000 = c.at1000 ? 1 : 0;
        rules.riichiBelow1000 = c.below1000 ? 1 : 0;
        t.taku->SetRuleValues(rules);
        t.taku->GetSeatWallet(0).SetFromAmount(c.points, true);
        // Without the 3z the hand waits on 1z and 2z, so it is ready for riichi and only the
        // points and the wall decide.
        t.Deal(0, "123m456p789s1122z3z");
        t.Seat(0).PrepareFirstTurn(t.taku.get());
        // On the seat's own turn the pon bit stands for riichi.
        EXPECT_EQ((t.TurnOptions(0, c.wallLeft) & kOptionPonOrRiichi) != 0, c.offered);
    }
}

TEST(Player, RiichiStakeAndItsReturn)
{
    Table t;
    t.Deal(0, "123m456p789s1122z3z");
    CPlayer& p = t.Seat(0);
    p.PrepareFirstTurn(t.taku.get());
    p.DeclareReach(t.taku.get(), false);
    EXPECT_EQ(p.GetReachState(), kReachDeclared);
    EXPECT_TRUE(p.IsStakeAsStick());
    // The stake is paid at the declaration, 25000 - 1000 = 24000, before the riichi is in force.
    // That is why a cancelled declaration has to give it back.
    EXPECT_EQ(p.GetWallet().GetTotal(), 24000);
    EXPECT_EQ(t.taku->GetReachStickCount(), 1);
    EXPECT_TRUE(t.taku->IsAnyReachDeclared());
    // The table keeps a riichi that is only declared apart from one in force.
    EXPECT_FALSE(t.taku->IsAnyReach());
    // The declaration lists the discards and their waits.
    EXPECT_EQ(t.TurnOptions(0) & kOptionWin, 0);
    // The lists are copied after TurnOptions has evaluated the declaration. There is one list for
    // each discard that keeps the hand tenpai.
    CWaitLists lists;
    p.CopyWaitLists(lists);
    EXPECT_EQ(lists.m_nCount, p.GetTenpaiDiscards().GetCount());
    EXPECT_GT(lists.m_nTotal, 0);

    p.CancelReach(t.taku.get());
    EXPECT_EQ(p.GetReachState(), kReachNone);
    EXPECT_EQ(p.GetWallet().GetTotal(), 25000);
    EXPECT_EQ(t.taku->GetReachDeposit().GetTotal(), 0);

    // A wallet without a 1000 stick pays the stake as change and gets it
    // back the same way.
    const int counts[8] = {0, 0, 1, 0, 0, 0, 0, 0};
    // The one stick in this wallet is worth 5000, so the stake has to come out as change: 5000 -
    // 1000 = 4000.
    p.SetWallet(counts);
    p.DeclareReach(t.taku.get(), true);
    EXPECT_FALSE(p.IsStakeAsStick());
    EXPECT_TRUE(p.IsOpenReach());
    EXPECT_EQ(p.GetWallet().GetTotal(), 4000);
    p.CancelReach(t.taku.get());
    EXPECT_EQ(p.GetWallet().GetTotal(), 5000);
    EXPECT_FALSE(p.IsOpenReach());
}

TEST(Player, RiichiInForceGivesIppatsuUntilTheNextDiscard)
{
    Table t;
    t.Deal(0, "123m456p789s1122z3z");
    CPlayer& p = t.Seat(0);
    p.PrepareFirstTurn(t.taku.get());
    p.DeclareReach(t.taku.get(), true);
    const int index = IndexOf(p, "3z");
    ASSERT_GE(index, 0);
    p.Discard(index, t.taku.get());
    // The river remembers which discard declared the riichi, here the first one at index 0.
    EXPECT_EQ(p.GetKawa().GetReachIndex(), 0);
    p.SortHand(false);
    p.AfterDiscard(t.taku.get());
    // The open riichi shows the whole hand under this table's rule.
    EXPECT_EQ(p.GetOpenRiichiTiles().GetCount(), 13);
    // A riichi holds once its discard has gone by without a win on it, hence this separate step
    // after AfterDiscard. Ippatsu starts here.
    p.EstablishReach();
    EXPECT_EQ(p.GetReachState(), kReachInForce);
    EXPECT_TRUE(p.IsIppatsu());
    EXPECT_TRUE(t.taku->IsAnyReach());
    EXPECT_EQ(t.taku->CountReach(), 1);
    // The argument is the seat that asks. Seat 1 sees the ippatsu of seat 0, while seat 0 finds
    // none among the others.
    EXPECT_TRUE(t.taku->IsIppatsuOpenForOthers(1));
    EXPECT_FALSE(t.taku->IsIppatsuOpenForOthers(0));

    // In riichi only ron is offered on a discard.
    EXPECT_EQ(t.Options(0, 2, "2z"), kOptionWin);
    // The hand holds pairs of both 1z and 2z, which could otherwise be called as a pon. Comparing
    // the whole value shows that riichi leaves nothing but the ron.
    EXPECT_EQ(t.Options(0, 2, "1z"), kOptionWin);

    ASSERT_TRUE(p.Draw(Tile("9p"), t.taku.get(), false));
    p.AfterDraw(t.taku.get());
    p.Discard(p.GetController()->m_bAddedIndex, t.taku.get());
    p.SortHand(false);
    p.AfterDiscard(t.taku.get());
    EXPECT_FALSE(p.IsIppatsu());
}

TEST(Player, ChiOptionsAndTheSwapCallTiles)
{
    // The shape is the place of the called tile in the run: 0 lowest, 1 middle, 2 highest. Under
    // the swap rule a tile that would complete the same two tiles again may not be thrown. For 4-5
    // these are the 3 and the 6; for 8-9 the upper end would be a 10, so only the 7 is left.
    struct Case
    {
        const char* hand;
        const char* called;
        int options;
        int shape;
        const char* forbidden;
        const char* why;
    } cases[] = {
        {"45m123p456p789s11z", "3m", 1, 0, "36m", "a 3 called with 4-5 forbids the 3 and the 6"},
        {"89m123p456p789s11z", "7m", 1, 0, "7m", "a 7 called with 8-9 forbids only the 7"},
        {"35m123p456p789s11z", "4m", 1, 1, "4m", "a middle chi forbids only the called tile"},
        {"23m123p456p789s11z", "4m", 1, 2, "41m", "a 4 called with 2-3 forbids the 4 and the 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        Table t;
        t.Deal(1, c.hand);
        CPlayer& p = t.Seat(1);
        p.PrepareOtherFirstTurn(t.taku.get());
        // Type 2 is a discard by the seat just before this one, type 1 a discard by another seat.
        EXPECT_NE(t.Options(1, 2, c.called) & kOptionChiOrAbort, 0);
        // Only the seat after the discarder may chi.
        ASSERT_EQ(t.Options(1, 1, c.called) & kOptionChiOrAbort, 0);
        // The query above was made for a seat that may not chi, which leaves no chi list to use.
        // Asking again with type 2 fills the list that Call picks from.
        t.Options(1, 2, c.called);
        ASSERT_EQ(p.GetChiOptionCount(), c.options);
        EXPECT_EQ(p.GetChiShape(0), c.shape);
        // The final 1 turns the swap rule on. The next test passes 0 and gets no forbidden tiles.
        ASSERT_TRUE(p.Call(t.taku.get(), Tile(c.called), 3, kActionChi, 0, 1));
        EXPECT_FALSE(IsWaiting(p));
        EXPECT_EQ(p.GetController()->m_Naki.GetCount(), 1);
        // Two tiles go from the hand into the meld, 13 - 2 = 11; the called tile is not counted in
        // the hand.
        EXPECT_EQ(p.GetController()->GetPaiCount(), 11);
        EXPECT_EQ(FormatPaiNotation(p.GetForbiddenDiscards().Tiles()), c.forbidden);
    }
}

TEST(Player, ChiOptionsListEveryRedCombination)
{
    Table t;
    t.Deal(1, "450p123m789s1122z");
    CPlayer& p = t.Seat(1);
    p.PrepareOtherFirstTurn(t.taku.get());
    t.Options(1, 2, "3p");
    // 3p with 4p and 5p (lowest), with 4p and the red 5p.
    ASSERT_EQ(p.GetChiOptionCount(), 2);
    // The first index picks the way, the second the tile taken from the hand, so index 1 is the
    // five in both ways.
    EXPECT_EQ(p.GetChiTile(0, 1), Tile("5p"));
    EXPECT_EQ(p.GetChiTile(1, 1), Tile("0p"));
    // Calling the second way puts the red five in the run.
    ASSERT_TRUE(p.Call(t.taku.get(), Tile("3p"), 3, kActionChi, 1, 0));
    const CMentsu& meld = p.GetController()->m_Naki.GetAt(0);
    EXPECT_EQ(meld.GetKind(), kFormShuntsu);
    // Flag 2 belongs to the third tile of the run 3-4-5, which is the red five.
    EXPECT_EQ(meld.GetFlag(2), 1);
    // Swap calls allowed: nothing is forbidden.
    EXPECT_TRUE(p.GetForbiddenDiscards().IsEmpty());
}

TEST(Player, PonOfAFiveWithARedCopyOffersTwoWays)
{
    Table t;
    t.Deal(2, "505p123m789s1122z");
    CPlayer& p = t.Seat(2);
    p.PrepareOtherFirstTurn(t.taku.get());
    EXPECT_NE(t.Options(2, 1, "5p") & kOptionPonOrRiichi, 0);
    // Three fives give two different pairs: both plain, or a plain one with the red one. Which of
    // the two plain fives joins the red one makes no difference, so there is no third way.
    ASSERT_EQ(p.GetPonOption(), 2);
    EXPECT_EQ(p.GetPonTile(0, 0), Tile("5p"));
    EXPECT_EQ(p.GetPonTile(0, 1), Tile("5p"));
    EXPECT_EQ(p.GetPonTile(1, 1), Tile("0p"));
    // Three copies also allow an open kan.
    EXPECT_NE(t.Options(2, 1, "5p") & kOptionKan, 0);

    // The pon from the opposite seat keeps one five in the hand, which is
    // not offered as a kan on the same turn.
    ASSERT_TRUE(p.Call(t.taku.get(), Tile("5p"), 2, kActionPon, 1, 0));
    const CMentsu& meld = p.GetController()->m_Naki.GetAt(0);
    EXPECT_EQ(meld.GetKind(), kFormKoutsu);
    EXPECT_EQ(meld.CountRed(), 1);
    EXPECT_EQ(p.GetController()->GetPaiCount(), 11);
    // The five left in the hand could turn the fresh pon into an added kan. The last argument says
    // that this turn began with a pon, and that keeps the kan out of the options.
    const CPai five = Tile("5p");
    EXPECT_EQ(p.GetTurnOptions(3, 4, 60, t.taku.get(), 1, true, 0, &five, kActionPon) & kOptionKan, 0);
}

TEST(Player, PonWithTwoRedCopiesAndWithTwoPlainOnes)
{
    Table t;
    t.Deal(2, "00p5p123m789s1122z");
    t.Seat(2).PrepareOtherFirstTurn(t.taku.get());
    // With two red fives and one plain there is no plain pair to offer, so way 0 already contains
    // a red five beside the plain one.
    t.Options(2, 1, "5p");
    ASSERT_EQ(t.Seat(2).GetPonOption(), 2);
    EXPECT_EQ(t.Seat(2).GetPonTile(0, 0), Tile("0p"));
    EXPECT_EQ(t.Seat(2).GetPonTile(0, 1), Tile("5p"));
    EXPECT_EQ(t.Seat(2).GetPonTile(1, 1), Tile("0p"));

    // Without a red copy the two 9s can be laid down in one way only.
    Table u;
    u.Deal(2, "99s123m456p1122z7z");
    u.Seat(2).PrepareOtherFirstTurn(u.taku.get());
    EXPECT_NE(u.Options(2, 1, "9s") & kOptionPonOrRiichi, 0);
    EXPECT_EQ(u.Seat(2).GetPonOption(), 1);
}

TEST(Player, OpenKanWaitsForItsReplacementTile)
{
    Table t;
    t.Deal(2, "999s123m456p1122z");
    CPlayer& p = t.Seat(2);
    p.PrepareOtherFirstTurn(t.taku.get());
    EXPECT_NE(t.Options(2, 1, "9s") & kOptionKan, 0);
    // Three 9s leave the hand, 13 - 3 = 10. Unlike after a chi or pon the seat goes on waiting,
    // because it may not discard before the replacement tile has come.
    ASSERT_TRUE(p.Call(t.taku.get(), Tile("9s"), 2, kActionMinkan, 0, 0));
    EXPECT_TRUE(IsWaiting(p));
    EXPECT_EQ(p.CountKan(), 1);
    EXPECT_EQ(p.GetController()->GetPaiCount(), 10);
    EXPECT_EQ(t.taku->CountKan(), 1);

    ASSERT_TRUE(p.DrawRinshan(Tile("3z"), t.taku.get()));
    EXPECT_FALSE(IsWaiting(p));
    // The cast depends on the check above: a hand model that is not waiting is a CSeatCtrlTurn.
    const auto* turn = static_cast<const CSeatCtrlTurn*>(p.GetController());
    EXPECT_TRUE(turn->IsRinshan());
    p.AfterRinshanDraw(t.taku.get());
    EXPECT_EQ(p.GetController()->GetPaiCount(), 11);
}

TEST(Player, ConcealedAndAddedKansWithReplacementDrawsAndNewDora)
{
    Table t;
    // The dora indicators and the replacement tile come from the dead wall, so a real wall has to
    // be built first.
    t.taku->GetYama().BuildFromSeed(7, nullptr);
    t.taku->GetYama().SetupDeadWall();
    t.Deal(0, "1111z234m567p789s5m");
    CPlayer& p = t.Seat(0);
    p.PrepareFirstTurn(t.taku.get());
    EXPECT_EQ(t.taku->OpenDora(0), 1);
    EXPECT_NE(t.TurnOptions(0) & kOptionKan, 0);
    // TurnOptions has just listed the candidates, and DeclareKan takes one of them by its index.
    ASSERT_EQ(p.GetKanCandidateCount(), 1);
    EXPECT_TRUE(p.IsConcealedKanCandidate(0));
    EXPECT_EQ(p.GetKanCandidateTile(0), Tile("1z"));
    EXPECT_EQ(t.taku->GetTurnSeat(), 0);
    EXPECT_EQ(t.taku->GetKanCandidateCount(), 1);

    // Taken before the kan to show its cost: the replacement is drawn with DrawRinshan, yet the
    // live wall ends up one tile shorter.
    const int before = t.taku->GetLiveTilesLeft();
    // The four 1z leave the hand, 14 - 4 = 10, and the replacement brings it to 11. The
    // replacement counts as a draw, the second after the dealer's first.
    p.DeclareKan(0);
    EXPECT_EQ(p.CountKan(), 1);
    EXPECT_EQ(p.GetController()->GetPaiCount(), 10);
    const CPai replacement = t.taku->GetYama().DrawRinshan();
    p.AddRinshanPai(replacement, t.taku.get());
    p.AfterKan(t.taku.get());
    EXPECT_EQ(p.GetDrawCount(), 2);
    EXPECT_EQ(p.GetController()->GetPaiCount(), 11);
    EXPECT_EQ(t.taku->GetLiveTilesLeft(), before - 1);
    // The concealed kan opens a new dora at once.
    ASSERT_GE(t.taku->GetYama().AddOpenKanDora(), 0);
    EXPECT_EQ(t.taku->OpenDora(1), 2);
    EXPECT_EQ(t.taku->GetYakuTable().GetDoraCount(), 2);

    // An added kan onto a pon.
    Table u;
    // The pon has to be followed by a discard and a new draw, since no kan is offered on the turn
    // of the pon itself. The fourth 5p then turns the existing meld into a kan, so the meld at
    // index 0 changes its kind.
    u.Deal(2, "55p123m789s11223z");
    CPlayer& q = u.Seat(2);
    q.PrepareOtherFirstTurn(u.taku.get());
    u.Options(2, 1, "5p");
    ASSERT_TRUE(q.Call(u.taku.get(), Tile("5p"), 2, kActionPon, 0, 0));
    q.Discard(IndexOf(q, "1m"), u.taku.get());
    q.SortHand(false);
    q.AfterDiscard(u.taku.get());
    ASSERT_TRUE(q.Draw(Tile("5p"), u.taku.get(), false));
    q.AfterDraw(u.taku.get());
    EXPECT_NE(u.TurnOptions(2) & kOptionKan, 0);
    ASSERT_EQ(q.GetKanCandidateCount(), 1);
    EXPECT_FALSE(q.IsConcealedKanCandidate(0));
    q.DeclareKan(0);
    EXPECT_EQ(q.CountKan(), 1);
    EXPECT_EQ(q.GetController()->m_Naki.GetAt(0).GetKind(), kFormKantsu);
}

TEST(Player, ADealersFirstTurnWinCountsOnlyItsLimitYaku)
{
    Table t;
    t.Deal(0, "234m345m456p678s88p");
    CPlayer& p = t.Seat(0);
    p.PrepareFirstTurn(t.taku.get());
    EXPECT_NE(t.TurnOptions(0) & kOptionWin, 0);
    // The yaku list is built in two steps: the hand is evaluated again for the win, then its yaku
    // are collected. Only after that can they be read by index.
    p.ReevaluateForWin(t.taku.get(), false);
    p.CollectWinYaku(t.taku.get());
    ASSERT_GT(p.GetWinYakuCount(), 0);
    // A dealer's win on the dealt tiles is a yakuman, and ordinary yaku are not counted beside
    // one. So each entry in the list must be a limit yaku, although the tiles also make tanyao.
    EXPECT_TRUE(p.HasLimitYaku());
    for (int i = 0; i < p.GetWinYakuCount(); ++i)
    {
        int id = 0;
        uint8_t limit = 0;
        int value = 0;
        ASSERT_TRUE(p.GetWinYaku(i, &id, &limit, &value, t.taku.get()));
        EXPECT_EQ(limit, 1);
        EXPECT_GE(value, 4);
        EXPECT_NE(id, 9); // tanyao gives way to the yakuman
    }
    // The index one past the last entry is refused. No results are wanted here, so the output
    // pointers are null.
    EXPECT_FALSE(p.GetWinYaku(p.GetWinYakuCount(), nullptr, nullptr, nullptr, t.taku.get()));
}

TEST(Player, TsumoWinCollectsTheWinningYaku)
{
    Table t;
    t.Deal(1, "234m345m456p678s8p");
    CPlayer& p = t.Seat(1);
    p.PrepareOtherFirstTurn(t.taku.get());
    // The 1z is drawn and thrown back only to get past the first turn, where a win by tsumo would
    // be a yakuman and push the tanyao aside.
    ASSERT_TRUE(p.Draw(Tile("1z"), t.taku.get(), false));
    p.AfterDraw(t.taku.get());
    p.Discard(p.GetController()->m_bAddedIndex, t.taku.get());
    p.AfterDiscard(t.taku.get());
    ASSERT_TRUE(p.Draw(Tile("8p"), t.taku.get(), false));
    p.AfterDraw(t.taku.get());
    EXPECT_NE(t.TurnOptions(1) & kOptionWin, 0);
    p.ReevaluateForWin(t.taku.get(), false);
    p.CollectWinYaku(t.taku.get());
    ASSERT_GT(p.GetWinYakuCount(), 0);
    EXPECT_FALSE(p.HasLimitYaku());
    bool tanyao = false;
    for (int i = 0; i < p.GetWinYakuCount(); ++i)
    {
        int id = 0;
        uint8_t limit = 0;
        int value = 0;
        ASSERT_TRUE(p.GetWinYaku(i, &id, &limit, &value, t.taku.get()));
        EXPECT_EQ(limit, 0);
        EXPECT_GT(value, 0);
        // Id 9 is tanyao. The same tiles as in the dealer's win now list it, since no limit yaku
        // takes its place.
        tanyao = tanyao || id == 9;
    }
    EXPECT_TRUE(tanyao);
    EXPECT_TRUE(p.HandHasYaku());
    EXPECT_EQ(p.GetWinYaku(0).m_nLimitClass, 0);
}

TEST(Player, RonTakesTheClaimedTile)
{
    Table t;
    t.Deal(1, "234m345m456p678s8p");
    CPlayer& p = t.Seat(1);
    p.PrepareOtherFirstTurn(t.taku.get());
    // The whole value is compared: one 8p in the hand is too few for a pon, so ron stands alone.
    EXPECT_EQ(t.Options(1, 1, "8p"), kOptionWin);
    EXPECT_EQ(t.taku->CanWinOnLastDiscard(1), 0);
    // The table judges by its own last discard. Until that is set it reports no win, even though
    // the seat's options have already offered the ron.
    t.taku->SetLastDiscard(Tile("8p"), 0);
    EXPECT_EQ(t.taku->CanWinOnLastDiscard(1), 1);
    ASSERT_TRUE(p.TakeRonPai(Tile("8p"), t.taku.get()));
    EXPECT_FALSE(IsWaiting(p));
    p.CollectWinYaku(t.taku.get());
    EXPECT_GT(p.GetWinYakuCount(), 0);
    // A ron with a closed hand starts from 20 fu plus 10 for being closed, so 30 is the least it
    // can give.
    EXPECT_GE(p.CalcFu(t.taku.get()), 30);
}

TEST(Player, OptionsOnADiscardAndOnAKan)
{
    Table t;
    // The hand waits on 1m and 4m, and its dragon triplet is a yaku, so ron needs no riichi. The
    // three 5p are there for the pon and the kan.
    t.Deal(3, "23m555p789s11z777z");
    CPlayer& p = t.Seat(3);
    p.PrepareOtherFirstTurn(t.taku.get());
    // The seat after the discarder: ron, pon and chi each in their place.
    EXPECT_EQ(t.Options(3, 2, "5p"), kOptionKan | kOptionPonOrRiichi);
    EXPECT_EQ(t.Options(3, 2, "4m"), kOptionChiOrAbort | kOptionWin);
    // The same 4m from another seat loses the chi and keeps the ron.
    EXPECT_EQ(t.Options(3, 1, "4m"), kOptionWin);
    EXPECT_EQ(t.Options(3, 1, "9m"), 0);
    // Robbing an added kan (type 6) is a win; a concealed kan (type 5) only
    // for thirteen orphans.
    EXPECT_EQ(t.Options(3, 6, "4m"), kOptionWin);
    EXPECT_EQ(t.Options(3, 5, "4m"), 0);
    // An empty wall leaves only the ron.
    const CPai five = Tile("5p");
    // The third argument is the number of tiles left in the wall. With 0 the pon and kan on the 5p
    // disappear.
    EXPECT_EQ(p.GetTurnOptions(2, 4, 0, t.taku.get(), 1, false, 0, &five, 0), 0);
    const CPai four = Tile("4m");
    EXPECT_EQ(p.GetTurnOptions(2, 4, 0, t.taku.get(), 1, false, 0, &four, 0), kOptionWin);
    // A barred seat is offered nothing.
    p.SetRonBarred(true);
    EXPECT_EQ(p.GetTurnOptions(1, 4, 0, t.taku.get(), 1, false, 0, &four, 0), 0);
    // The bar covers the robbing of a kan as well as an ordinary discard.
    EXPECT_EQ(t.Options(3, 6, "4m"), 0);
}

TEST(Player, LiabilitiesNewestFirst)
{
    CPlayer p;
    p.AddLiability(0, 2);
    p.AddLiability(3, 1);
    // Kind 9 and seat 7 on the next line are out of range and add nothing, so two of the four
    // entries remain, with kind 3, the later of them, at index 0.
    p.AddLiability(9, 1);
    p.AddLiability(2, 7);
    ASSERT_EQ(p.GetLiabilityCount(), 2);
    EXPECT_EQ(p.GetLiabilityKind(0), 3);
    EXPECT_EQ(p.GetLiabilitySeat(0), 1);
    EXPECT_EQ(p.GetLiabilityKind(1), 0);
    EXPECT_EQ(p.GetLiabilitySeat(1), 2);
    // The remainders keep kinds within 0 to 5 and seats within 0 to 3. The count therefore stops
    // because the list is full and not because an entry was refused.
    for (int k = 0; k < 8; ++k)
        p.AddLiability(k % 6, k % 4);
    EXPECT_EQ(p.GetLiabilityCount(), CPlayer::kMaxLiabilities);
    p.ClearLiabilities();
    EXPECT_EQ(p.GetLiabilityCount(), 0);
}

TEST(Player, FlushSuitGuess)
{
    Table t;
    t.Deal(1, "45m123p456p789s11z");
    CPlayer& p = t.Seat(1);
    p.PrepareOtherFirstTurn(t.taku.get());
    // No melds, no discards: the lowest suit.
    EXPECT_EQ(p.GetFlushSuitGuess(), 0);
    // The query fills the chi list, so that index 0 in Call means the pair 4m-5m.
    t.Options(1, 2, "3m");
    ASSERT_TRUE(p.Call(t.taku.get(), Tile("3m"), 3, kActionChi, 0, 0));
    // The meld is in manzu, which is suit 0 as well, so the guess does not move.
    EXPECT_EQ(p.GetFlushSuitGuess(), 0);
}

TEST(Player, ComputerTurnDecisionDiscardsOrWins)
{
    Table t;
    t.Deal(0, "234m345m456p678s88p");
    CPlayer& p = t.Seat(0);
    p.PrepareFirstTurn(t.taku.get());
    int kind = 0;
    int open = 0;
    CPai tile;
    int advice = 0;
    int noAdvice = 0;
    int target = kNoRemarkSeat;
    int targetState = 0;
    int voice = 0;
    // The results come back through the pointers. The option bits passed in contain the win, and
    // the decision is to take it.
    p.DecideTurnAction(&kind, &open, &tile, &advice, &noAdvice, &target, &targetState, &voice,
                       t.TurnOptions(0), t.taku.get());
    EXPECT_EQ(kind, kActionTsumo);
    EXPECT_EQ(voice, kNoVoice);
    EXPECT_EQ(targetState, 4);

    Table u;
    u.Deal(0, "19m19p19s1234567z5m");
    CPlayer& q = u.Seat(0);
    q.PrepareFirstTurn(u.taku.get());
    // Option bits of 0 offer neither a win nor the abort that these tiles would allow, so a
    // discard is what remains. The variables are reused from the first decision.
    q.DecideTurnAction(&kind, &open, &tile, &advice, &noAdvice, &target, &targetState, &voice, 0,
                       u.taku.get());
    EXPECT_EQ(kind, kActionDiscard);
    // Which tile goes is left to the decision rules; it only has to be one that the hand holds.
    EXPECT_GE(q.GetController()->m_Tehai.FindExact(tile), 0);
}

TEST(Player, ComputerCallDecisionReportsABarredWait)
{
    Table t;
    t.Deal(1, "234m345m456p678s8p");
    CPlayer& p = t.Seat(1);
    p.PrepareOtherFirstTurn(t.taku.get());
    p.SetRonBarred(true);
    const CPai tile = Tile("8p");
    int kind = -1;
    int option = -1;
    int advice = 0;
    int barred = 0;
    int reserved = 0;
    int four = 0;
    int voice = 0;
    // The bar leaves the seat without an action, but its wait is still recognised: barred receives
    // 125 for the 8p and kNoAdvice for the 1z further down.
    p.DecideCall(&kind, &option, &advice, &barred, &reserved, &four, &voice, 0, &tile, 0, 0, 4, t.taku.get());
    EXPECT_EQ(kind, kActionNone);
    EXPECT_EQ(barred, 125);
    EXPECT_EQ(four, 4);
    EXPECT_EQ(voice, kNoVoice);
    // A tile that is no wait gives no barred advice.
    const CPai other = Tile("1z");
    p.DecideCall(&kind, &option, &advice, &barred, &reserved, &four, &voice, 0, &other, 0, 0, 4,
                 t.taku.get());
    EXPECT_EQ(barred, kNoAdvice);
}
