/*
 * Checks when seat 0 declares riichi, when it holds back, and how it values an open tenpai hand. A
 * test adjusts a fake table and the CFakePlay on top of it, builds a waiting hand with Waiting and
 * passes both to RiichiCheck through Check. The decision comes back with a score, the choice of an
 * open riichi and numbered flags. Those flags show which rule decided, so a right answer given for
 * the wrong reason still fails.
 */
#include "characters/ThinkYaku.h"
#include "game/SeatParams.h"

#include <gtest/gtest.h>

#include "ThinkPlayTestSupport.h"

using namespace thinktest;

namespace
{
// Seat 0 (the dealer, east) waits on 1s-4s with a closed hand that has no yaku of its own.
constexpr std::string_view kNoYakuWait = "123m456p789s23s55z";

struct RiichiResult
{
    bool declare = false;
    int score = 0;
    bool open = false;
    CBitSet flags;
};

// The own seat has discarded once: with an empty river every self-draw would be a first-turn
// win and the riichi a double riichi.
std::unique_ptr<CSeatCtrlWait> Waiting(CFakeThinkTable& t, std::string_view tiles,
                                       const std::vector<CMentsu>& melds = {})
{
    // Adds the discard only to an empty river, so a test that builds several hands on one table
    // does not lengthen it.
    if (t.kawa[0].GetCount() == 0)
        t.Discard(0, "9p");
    return t.MakeWait(0, tiles, melds);
}

RiichiResult Check(CThink& think, CFakePlay& play, const CSeatCtrl& waiting)
{
    RiichiResult r;
    // The set starts without a size, so it gets one before RiichiCheck marks reasons in it by
    // number. A fresh set for each check keeps the flags of one decision out of the next.
    r.flags.SetSize(kSituationFlags);
    r.declare = think.RiichiCheck(&r.score, waiting, play, &r.open, r.flags);
    return r;
}

// The same hand is judged with the preference at -10, 10 and 0. The two extremes settle the matter
// by themselves, each with its own flag, while at 0 the hand decides.
TEST(ThinkRiichi, PreferenceDecides)
{
    const struct
    {
        const char* why;
        int preference;
        bool declare;
        int flag;
    } cases[] = {
        {"a character that never declares", -10, false, 16},
        {"a character that declares with any hand", 10, true, 37},
        {"an ordinary character with a hand that needs riichi for a yaku", 0, true, 34},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CFakeThinkTable t;
        CFakePlay play(t);
        play.riichiPreference = c.preference;
        t.ctrlTable.atozuke = false;
        auto think = MakeThink(t);
        const auto w = Waiting(t, kNoYakuWait);
        const RiichiResult r = Check(*think, play, *w);
        EXPECT_EQ(c.declare, r.declare);
        EXPECT_TRUE(r.flags.TestBit(c.flag));
    }
}

TEST(ThinkRiichi, PreferenceTenAddsAHundred)
{
    CFakeThinkTable t;
    CFakePlay play(t);
    auto think = MakeThink(t);
    const auto w = Waiting(t, kNoYakuWait);
    play.riichiPreference = 0;
    const RiichiResult plain = Check(*think, play, *w);
    // Only the preference changes between the two checks, so the score difference of 100 can come
    // from nothing else.
    play.riichiPreference = 10;
    const RiichiResult eager = Check(*think, play, *w);
    EXPECT_EQ(plain.score + 100, eager.score);
    EXPECT_TRUE(plain.flags.TestBit(51) && plain.flags.TestBit(33));
    EXPECT_FALSE(eager.flags.TestBit(51));
}

// Each row puts one obstacle in the way at the neutral preference of 0, and the flag shows that
// this obstacle, not another, stopped the riichi.
TEST(ThinkRiichi, DecliningReasons)
{
    const struct
    {
        const char* why;
        void (*setUp)(CFakeThinkTable&, CFakePlay&);
        int flag;
    } cases[] = {
        {"not enough points for the stick", [](CFakeThinkTable& t, CFakePlay&) { t.points[0] = 900; }, 18},
        {"every copy of both waits is in sight", [](CFakeThinkTable& t, CFakePlay&) { See(t, "14s", 0); },
         19},
        {"a hand without a yaku under a two-han minimum without atozuke",
         [](CFakeThinkTable& t, CFakePlay& p)
         {
             t.ctrlTable.atozuke = false;
             p.minHan = 2;
         },
         20},
        {"folding",
         [](CFakeThinkTable& t, CFakePlay& p)
         {
             // The shift picks one switch out of a run that starts at kSwNoRiichiFirst: offset 0
             // goes with folding, and offset 4 below goes with another seat's riichi.
             t.settings.thinkFlags = kSwNoRiichiFirst << 0;
             p.defenceMode = 2;
         },
         21},
        {"another seat's riichi",
         [](CFakeThinkTable& t, CFakePlay&)
         {
             t.settings.thinkFlags = kSwNoRiichiFirst << 4;
             t.Discard(2, "1z");
             t.Riichi(2);
         },
         28},
        {"too few draws left", [](CFakeThinkTable& t, CFakePlay&) { t.settings.NoRiichiDrawsLeft = 15; }, 25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CFakeThinkTable t;
        CFakePlay play(t);
        auto think = MakeThink(t);
        // Runs before the hand is built, so the wait is analysed with the tile counts the row has
        // set.
        c.setUp(t, play);
        const auto w = Waiting(t, kNoYakuWait);
        const RiichiResult r = Check(*think, play, *w);
        EXPECT_FALSE(r.declare);
        EXPECT_TRUE(r.flags.TestBit(c.flag));
    }
}

// With three other seats in riichi a fourth riichi aborts the hand: a weak hand declares to end
// it, a strong one goes on without riichi, unless the character declares with any hand.
TEST(ThinkRiichi, ThreeRiichiAtTheTable)
{
    const struct
    {
        const char* why;
        int liveCopies;
        int preference;
        bool declare;
        int flag;
        // A value of -1 means that the score is not compared.
        int score;
    } cases[] = {
        {"a weak wait ends the hand", 1, 0, true, 35, 1000},
        {"a strong wait plays on", 4, 0, false, 17, -1},
        {"a character that always declares declares", 4, 10, true, 35, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CFakeThinkTable t;
        CFakePlay play(t);
        play.riichiPreference = c.preference;
        t.settings.RiichiDrawsLeft = 30;
        for (int s = 1; s < 4; ++s)
        {
            t.Discard(s, "1z");
            t.Riichi(s);
        }
        See(t, "1s", c.liveCopies);
        // The weak row leaves a single winning tile, one 1s and no 4s. The strong row keeps all
        // four 1s and does not touch 4s.
        if (c.liveCopies < 4)
            See(t, "4s", 0);
        auto think = MakeThink(t);
        const auto w = Waiting(t, kNoYakuWait);
        const RiichiResult r = Check(*think, play, *w);
        EXPECT_EQ(c.declare, r.declare);
        EXPECT_TRUE(r.flags.TestBit(c.flag));
        if (c.score >= 0)
        {
            EXPECT_EQ(c.score, r.score);
        }
    }
}

TEST(ThinkRiichi, OpponentWithFourMeldsForcesAnOpenRiichi)
{
    CFakeThinkTable t;
    CFakePlay play(t);
    t.ctrlTable.yakuTable.EnableYaku(kYakuIdOpenRiichi, true);
    // Four pons leave seat 2 with one concealed tile, so it must be waiting on 5z, of which seat 0
    // holds a pair. The decision names seat 2 as the one to remark on. The pointer handed to the
    // table is not owned by it, so this local has to outlive the check.
    const auto other =
        t.MakeWait(2, "5z", {Meld("pon:111m"), Meld("pon:999p"), Meld("pon:111s"), Meld("pon:999s")});
    t.SetController(2, other.get());
    auto think = MakeThink(t);
    const auto w = Waiting(t, kNoYakuWait);
    const RiichiResult r = Check(*think, play, *w);
    EXPECT_TRUE(r.declare);
    EXPECT_TRUE(r.open);
    EXPECT_TRUE(r.flags.TestBit(44));
    EXPECT_EQ(2, think->GetRemarkSeat());
}

TEST(ThinkRiichi, OpenTenpaiValueGrowsWithAMultiSidedWait)
{
    CFakeThinkTable t;
    CFakePlay play(t);
    auto think = MakeThink(t);
    const auto single = Waiting(t, "123m456p789p5s", {Meld("pon:777z")});
    // 2345678s waits on 2s, 5s and 8s, while the hand above waits on 5s alone.
    const auto wide = Waiting(t, "123m2345678s", {Meld("pon:777z")});
    EXPECT_GT(think->OpenTenpaiValue(*single, play), 0);
    EXPECT_GT(think->OpenTenpaiValue(*wide, play), think->OpenTenpaiValue(*single, play));
    // The hand was built before this change, yet its value must drop to 0: the live copies are
    // counted when the value is asked for, and its only winning tile is gone.
    See(t, "5s", 0);
    EXPECT_EQ(0, think->OpenTenpaiValue(*single, play));
}
} // namespace
