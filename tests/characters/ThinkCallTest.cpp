/*
 * Checks when a computer seat claims another seat's discard and when it turns a triplet into a
 * quad on its own turn. The claim tests set up a CallTable, build seat 1's hand with MakeWait and
 * hand both to DecideClaim. The kan tests build a turn with the drawn tile and call KanCheck
 * directly. CFakePlay supplies the character's leanings, such as naki, kanPreference and
 * defenceMode, and the outcome is read from the chosen action and the situation flags left behind.
 */
#include "characters/ThinkYaku.h"

#include "rules/YakuN.h"
#include "rules/YakuTable.h"

#include <gtest/gtest.h>

#include "ThinkPlayTestSupport.h"

using namespace thinktest;

namespace
{
// Seat 1 (south) thinks about seat 0's discard: seat 1 is next and may chi.
struct CallTable
{
    CallTable()
    {
        t.own = 1;
        t.turn = 0;
        t.Discard(1, "9p1z");
        t.Discard(0, "9s2z");
    }
    // Must stay declared before play, which is built from it: members are initialised in the order
    // of their declaration.
    CFakeThinkTable t;
    CFakePlay play{t};
};

// Seat 1's open hand with a red-dragon pon, the 8p counted twice as dora.
std::vector<CMentsu> DragonPon() { return {Meld("pon:777z")}; }

void TwoDora(CFakeThinkTable& t)
{
    t.ctrlTable.yakuTable.AddDoraPai(Tile("8p"));
    t.ctrlTable.yakuTable.AddDoraPai(Tile("8p"));
}

TEST(ThinkCall, ClaimsKeepOrBreakAYaku)
{
    // Flags 98 and 113 are reasons for a pon and a chi, 89 and 103 reasons against them. Two of
    // the refusals come with naki at 10, the value at which the chi is taken, so there the hand
    // decides and not a reluctance to call.
    const struct
    {
        const char* why;
        const char* hand;
        bool open;
        const char* tile;
        int naki;
        int action;
        int flag;
    } cases[] = {
        {"a dragon pon makes a yaku", "234m678p33s77z19m5s", false, "7z", 0, kThinkPon, 98},
        {"a guest-wind pon gives no yaku", "234m678p33s44z19m5s", false, "4z", 0, kThinkNone, 89},
        {"a pon that breaks an established iipeikou", "223344m567p23s99p", false, "2m", 10, kThinkNone, 89},
        {"a chi that keeps the dragon and the dora and reaches tenpai", "234m45s678s8p1p", true, "3s", 10,
         kThinkChi, 113},
        {"a chi on a tenpai hand", "223344m567p23s99p", false, "4s", 10, kThinkNone, 103},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CallTable f;
        f.play.naki = c.naki;
        TwoDora(f.t);
        auto think = MakeThink(f.t);
        // The open hand lists ten concealed tiles, and the dragon pon supplies the other three of
        // the thirteen.
        const auto w = c.open ? f.t.MakeWait(1, c.hand, DragonPon()) : f.t.MakeWait(1, c.hand);
        think->DecideClaim(*w, f.play, Tile(c.tile), false);
        EXPECT_EQ(c.action, think->GetChosenAction());
        EXPECT_TRUE(think->TestSituation(1, c.flag));
    }
}

TEST(ThinkCall, DefendingSeatNeverCalls)
{
    CallTable f;
    // The hand and the tile are those of the dragon pon that is taken above, so the defence mode
    // has to be what stops it.
    f.play.defenceMode = 2;
    auto think = MakeThink(f.t);
    const auto w = f.t.MakeWait(1, "234m678p33s77z19m5s");
    think->DecideClaim(*w, f.play, Tile("7z"), false);
    EXPECT_EQ(kThinkNone, think->GetChosenAction());
    EXPECT_TRUE(think->TestSituation(1, 84));
    // Flag 84 is the first of the no-pon range: 84 - 28 = 56.
    EXPECT_EQ(56, think->GetNoPonAdvice());
}

TEST(ThinkCall, ChiTakesTheBestOption)
{
    CallTable f;
    f.play.naki = 10;
    TwoDora(f.t);
    auto think = MakeThink(f.t);
    // 4s can be called as 4-5-6, 3-4-5 or 2-3-4; the middle call leaves two loose tiles.
    const auto w = f.t.MakeWait(1, "23s56s678m8p1p9m", DragonPon());
    think->DecideClaim(*w, f.play, Tile("4s"), false);
    ASSERT_EQ(kThinkChi, think->GetChosenAction());
    EXPECT_TRUE(think->IsChiChosen());
    EXPECT_FALSE(think->IsPonChosen());
    // Here 3s would mean the 3-4-5 call, which breaks up both 2s3s and 5s6s. The test accepts
    // either of the other two runs.
    EXPECT_FALSE(think->GetChiPai().IsSame(Tile("3s")));
    const int advice = think->GetChiAdvice();
    // The bounds are the codes of flags 110 to 113, so the test asks for a reason in favour
    // without fixing which one.
    EXPECT_GE(advice, 66);
    EXPECT_LE(advice, 69);
}

// A chi refused while a yakuman stays in hand keeps its refusal reason: the for-chi reason would
// contradict the decision.
TEST(ThinkCall, RefusedChiKeepingAYakumanGivesNoReasonForIt)
{
    CallTable f;
    f.play.naki = -10;
    auto think = MakeThink(f.t);
    // The pons of the three dragons already hold the yakuman. Calling 1m with 2m3m would bring
    // tenpai, so a reason in favour exists and must be left out when the chi is refused.
    const auto w = f.t.MakeWait(1, "23m4p9p", {Meld("pon:555z"), Meld("pon:666z"), Meld("pon:777z")});
    think->DecideClaim(*w, f.play, Tile("1m"), false);
    EXPECT_EQ(kThinkNone, think->GetChosenAction());
    EXPECT_TRUE(think->TestSituation(1, 109));
    EXPECT_FALSE(think->TestSituation(1, 113));
    EXPECT_EQ(kNoAdvice, think->GetChiAdvice());
}

TEST(ThinkCall, SeatInRiichiCallsNothing)
{
    CallTable f;
    f.t.Riichi(1);
    // The willingness to call is at 10 and the dragon pon is on offer, so only the riichi stands
    // in the way.
    f.play.naki = 10;
    auto think = MakeThink(f.t);
    const auto w = f.t.MakeWait(1, "234m678p33s77z19m5s");
    think->DecideClaim(*w, f.play, Tile("7z"), false);
    EXPECT_EQ(kThinkNone, think->GetChosenAction());
}

TEST(ThinkKan, ConcealedKanInRiichiFollowsThePreference)
{
    const struct
    {
        const char* why;
        int preference;
        bool kan;
    } cases[] = {
        {"a seat that likes kans", 10, true},
        {"a seat that avoids them", -10, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CFakeThinkTable t;
        CFakePlay play(t);
        play.kanPreference = c.preference;
        t.Discard(0, "9p");
        t.Riichi(0);
        auto think = MakeThink(t);
        const auto w = t.MakeWait(0, "555m234p678s11z34s");
        const auto turn = t.MakeTurn(0, *w, "5m");
        // KanCheck is called without a discard choice before it, so the drawn tile is entered as
        // the result by hand.
        think->m_ResultPai = Tile("5m");
        EXPECT_EQ(c.kan, think->KanCheck(*turn, play));
        // Flag 80 is expected in both cases: it goes with the situation, not with the answer.
        EXPECT_TRUE(think->TestSituation(0, 80));
    }
}

TEST(ThinkKan, AYakuThatNeedsAQuadCountsItsQuadsNotItsTriplets)
{
    // A user's yaku of four triplets, one of them a quad, likely for the hand: the quad it needs
    // is the one this kan makes.
    CFakeThinkTable t;
    CFakePlay play(t);
    CYakuTable& table = t.ctrlTable.yakuTable;
    constexpr uint8_t kId = 60;
    // The cast is unchecked and relies on the table creating a CYakuN for a pattern yaku.
    auto& y = static_cast<CYakuN&>(*table.CreateEmptyYaku(kId, kYakuKindPattern));
    y.m_bID = kId;
    y.m_bHan = 2;
    y.m_Koutsu.m_bCount = 4;
    y.m_Koutsu.m_bKantsu = 1;
    table.EnableYaku(kId, true);
    // Rebuild once the yaku is filled in and enabled, and before the hand is built from the table.
    t.ctrlTable.Rebuild();
    auto think = MakeThink(t);
    const auto w = t.MakeWait(0, "555m222p678s11z34s");
    auto turn = t.MakeTurn(0, *w, "5m");
    // The hand holds just two triplets, so the level is set by hand to make the four-triplet yaku
    // count as likely.
    turn->GetLevels()[kId].SetLevel(8);
    think->m_ResultPai = Tile("5m");
    think->KanCheck(*turn, play);
    EXPECT_TRUE(think->TestSituation(0, 78));
    EXPECT_EQ(kId, think->m_bKanYaku);
}
} // namespace
