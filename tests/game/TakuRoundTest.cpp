/*
 * Plays mahjong hands on a real game table, one step at a time, and checks the events it reports,
 * the records it keeps and the points in the wallets. A scripted test builds a Hand, lays a known
 * wall with Start, fills the driver's script and steps until a named event. It then reads the win,
 * draw or abort record, together with the driver's log, which grows over the whole test. The wall
 * has to be laid after the hand has started and before its tiles are dealt. The decision tests
 * answer the table themselves to see what it refuses, and a seeded property test plays random
 * hands.
 */
#include "game/TakuRound.h"

#include "rules/AgariJudge.h"
#include "rules/PaiNotation.h"
#include "rules/YakuTable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/game/RoundTestSupport.h"

namespace
{
using namespace roundtest;

// Hands that claim nothing on each other's first discards.
const std::array<std::string, 4> kQuietHands = {
    "19m19p19s1234z5588m", // dealer, 14 tiles
    "234m567p345s678s2z",
    "234p678m234s678p3z",
    "345m456p567s789p4z",
};

// The block of the win's first row that the winning tile completed starts
// with that tile kind.
void ExpectWinningBlock(const CTakuEventWin& win, int firstKind)
{
    const CMentsuFormList& blocks = win.GetBlocks(0);
    const int index = blocks.GetWinningIndex();
    // These assertions leave this helper alone, not the calling test, but they keep GetAt from
    // being asked for an index outside the list.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, blocks.GetCount());
    // Kinds run 0-8 for m, 9-17 for p, 18-26 for s, and honours from 27. A block 123p therefore
    // starts at 9 and 678s at 18 + 5 = 23.
    EXPECT_EQ(blocks.GetAt(index).GetTileKind(), firstKind);
    EXPECT_EQ(blocks.GetAt(index).GetKind(), kFormShuntsu);
}

// One table with the driver that plays it. The table is declared first because members are built
// in declaration order and the driver's constructor takes the finished table.
struct Hand
{
    Table table;
    Driver d;

    explicit Hand(const RuleRecord& rule = RuleRecord{}) : table(rule), d(*table) {}

    // Starts the match and lays the first hand's wall.
    void Start(const std::array<std::string, 4>& hands, const std::string& draws,
               const std::string& dora = "", const std::string& replacements = "")
    {
        // Four seats with 25000 each. Tests that put other sticks on the table must set this sum
        // again, or the conservation check would measure against the wrong total.
        d.expectedPoints = 100000;
        d.StartToFirstHand();
        // The wall goes in between the start of the hand and the deal. The draws string begins
        // with seat 1, because the dealer already holds its fourteenth tile when play opens.
        LayWall(*table, hands, draws, dora, replacements);
    }
    CTakuGame& T() { return *table; }
};

TEST(RoundDeal, DealsThirteenTilesAndTheDealerFourteenWithEveryDealEvent)
{
    Hand h;
    h.Start(kQuietHands, "");
    ASSERT_TRUE(h.d.StepUntil(kEvTurnWithoutDraw, 100));
    const std::vector<int> expected = {kEvDealBegins, kEvWallReady, kEvDeadWall};
    std::vector<int> codes;
    // Steps that report nothing and the two start events are filtered out, so the list begins with
    // the deal itself and its first three codes can be compared as a prefix.
    for (const Event& e : h.d.log)
        if (e.code != 0 && e.code != kEvHandStarts && e.code != kEvMatchBegins)
            codes.push_back(e.code);
    ASSERT_GE(codes.size(), 3u + 16u + 5u);
    EXPECT_EQ(expected, std::vector<int>(codes.begin(), codes.begin() + 3));
    // Four seats take tiles four times each, which makes sixteen deal events.
    EXPECT_EQ(16, h.d.Count(kEvDealt));
    for (int c : {kEvDealSkipDone, kEvSorted, kEvFirstDora, kEvDealComplete})
        EXPECT_TRUE(h.d.Saw(c)) << c;
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(s == 0 ? 14 : 13, h.T().GetPlayer(s).GetController()->GetPaiCount()) << s;
    // The dealer's fourteenth tile is its drawn tile and no wall tile was drawn.
    EXPECT_EQ(0, h.T().GetYama().GetDrawCount());
    EXPECT_EQ(1, h.T().GetYakuTable().GetDoraCount());
    // Of 136 tiles, 14 form the dead wall and 4 * 13 + 1 = 53 are dealt, which leaves 69 to draw.
    EXPECT_EQ(136 - 14 - 53, h.T().GetLiveTilesLeft());
}

TEST(RoundTurn, DiscardsDrawAndPassTheTurnUntilTheWallRunsOut)
{
    Hand h;
    h.Start(kQuietHands, "");
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 20000));
    // The dealer opens with a discard and no draw. That is why the hand has 69 draws but 70
    // discards.
    EXPECT_EQ(1, h.d.Count(kEvTurnWithoutDraw));
    // 70 live tiles: every one drawn and discarded.
    EXPECT_EQ(69, h.d.Count(kEvDrawn));
    EXPECT_EQ(70, h.d.Count(kEvDiscarded));
    EXPECT_EQ(1, h.d.Count(kEvExhaustiveDraw));
    EXPECT_TRUE(h.d.conserved);
    // The turn goes round the table from the dealer.
    int expectedSeat = 0;
    for (const Event& e : h.d.log)
        if (e.code == kEvAfterDiscard)
        {
            // The event's value is the seat that discarded. With no calls made, it has to run 0,
            // 1, 2, 3, 0 and so on; one skipped or repeated seat would put the rest out of step.
            EXPECT_EQ(expectedSeat, e.value);
            expectedSeat = (expectedSeat + 1) % 4;
        }
}
} // namespace

namespace
{
// Builds a script entry for a seat's own turn. C below fills the same record for a claim on
// another seat's tile, so a script shows at a glance which moves are answers. The tile stays empty
// where the action names none, as with a riichi or a tsumo.
Move T(int seat, int kind, const std::string& tile = "", int value = 0)
{
    return Move{seat, kind, tile, value};
}
Move C(int seat, int kind, const std::string& tile = "") { return Move{seat, kind, tile, 0}; }

int Total(CTakuGame& t, int seat) { return t.GetPlayer(seat).GetWallet().GetTotal(); }

TEST(RoundAbort, NineTerminalsOnTheFirstTurnEndsTheHandAndTheDealerKeepsTheDeal)
{
    Hand h;
    h.Start({"19m19p19s1234567z1m", "234m567p345s678s2z", "234p678m234s678p3z", "345m456p567s789p4z"}, "");
    h.d.script = {T(0, kActionAbort)};
    ASSERT_TRUE(h.d.StepUntil(kEvAbortiveDraw, 500));
    // The option is masked out of the value because this hand is also a complete thirteen orphans,
    // so other option bits may stand beside it.
    EXPECT_EQ(kOptionChiOrAbort,
              h.d.log[static_cast<std::size_t>(h.d.Find(kEvTurnDecision))].value & kOptionChiOrAbort);
    EXPECT_EQ(0, h.d.log.back().value);
    const CTakuEventPair* abort = h.T().GetAbortEvent();
    ASSERT_NE(nullptr, abort);
    EXPECT_EQ(kAbortNineTerminals, abort->m_nKind);
    EXPECT_EQ(0, abort->m_nValue);
    ASSERT_TRUE(h.d.StepUntil(kEvHandStarts, 100));
    EXPECT_EQ(0, h.T().GetDealer());
    EXPECT_EQ(1, h.T().GetHonba());
    // The hand count stays at 0 while the deal does not move, although one hand has been played
    // and the honba has gone up. Compare the exhaustive draw with a noten dealer, where the hand
    // count becomes 1.
    EXPECT_EQ(0, h.T().GetHandCount());
    EXPECT_EQ(1, h.T().GetHandsPlayed());
}

TEST(RoundAbort, FourWindsDiscardedFirstByEverySeat)
{
    Hand h;
    // Every seat holds a single 1z, so no pon can interrupt the go-around, and the abort has to
    // come right after the fourth discard.
    h.Start({"1z19m19p19s234z5588m", "1z234m567p345s678s", "1z234p678m234s678p", "1z345m456p567s789p"}, "");
    h.d.script = {T(0, kActionDiscard, "1z"), T(1, kActionDiscard, "1z"), T(2, kActionDiscard, "1z"),
                  T(3, kActionDiscard, "1z")};
    ASSERT_TRUE(h.d.StepUntil(kEvAbortiveDraw, 500));
    EXPECT_EQ(4, h.d.Count(kEvDiscarded));
    ASSERT_NE(nullptr, h.T().GetAbortEvent());
    EXPECT_EQ(kAbortFourWinds, h.T().GetAbortEvent()->m_nKind);
}

// Four seats ready after one junk tile each: 1p-4p, 4p-7p, 7p and the west
// wind single wait.
const std::array<std::string, 4> kReadyHands = {
    "123456789m1123p5z", // dealer
    "123456789s4456p",
    "123456789m7789p",
    "123456789s1112z",
};
// Dora indicator 8s (dora 9s), ura indicator 3s.
const std::string kDeadWall = "8s3s";

TEST(RoundAbort, FourRiichiEndTheHandWithTheSticksOnTheTable)
{
    Hand h;
    h.Start(kReadyHands, "6z7z5z", kDeadWall);
    // A riichi takes two entries, the declaration and then the discard that goes with it. The
    // dealer throws its dealt 5z; seats 1 to 3 draw 6z, 7z and 5z and throw them again, which
    // leaves their waits as they were.
    h.d.script = {T(0, kActionRiichi),        T(0, kActionDiscard, "5z"), T(1, kActionRiichi),
                  T(1, kActionDiscard, "6z"), T(2, kActionRiichi),        T(2, kActionDiscard, "7z"),
                  T(3, kActionRiichi),        T(3, kActionDiscard, "5z")};
    ASSERT_TRUE(h.d.StepUntil(kEvAbortiveDraw, 1000));
    EXPECT_EQ(4, h.d.Count(kEvReachDeclared));
    // The fourth stick is paid in before the abort, so the deposit holds 4000 and the four seats
    // stand at 24000.
    EXPECT_EQ(4, h.d.Count(kEvReachPaid));
    EXPECT_EQ(4, h.T().CountReach());
    EXPECT_EQ(kAbortFourRiichi, h.T().GetAbortEvent()->m_nKind);
    EXPECT_EQ(4000, h.T().GetReachDeposit().GetTotal());
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(24000, Total(h.T(), s));
    // The sticks stay for the next hand, which counts one honba more.
    ASSERT_TRUE(h.d.StepUntil(kEvHandStarts, 100));
    EXPECT_EQ(4000, h.T().GetReachDeposit().GetTotal());
    EXPECT_EQ(1, h.T().GetHonba());
    EXPECT_TRUE(h.d.conserved);
}

TEST(RoundRiichi, RiichiThenTsumoOnTheNextDrawWinsWithIppatsu)
{
    Hand h;
    // The fourth draw is the dealer's, after one by each other seat, so the 1p arrives on its
    // second turn with no call in between.
    h.Start(kReadyHands, "6z7z5z1p", kDeadWall);
    h.d.script = {T(0, kActionRiichi), T(0, kActionDiscard, "5z"), T(0, kActionTsumo)};
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 2000));
    ASSERT_TRUE(h.d.Saw(kEvTsumo));
    const CTakuEventWin* win = h.T().GetWinEvent();
    ASSERT_NE(nullptr, win);
    EXPECT_FALSE(win->IsByDiscard());
    // Seats are numbered 0 to 3. A payer of 4 means that no single seat pays, as on a self-drawn
    // win.
    EXPECT_EQ(4, win->GetPayer());
    EXPECT_EQ(0, win->GetWinnerSeat(0));
    std::vector<int> ids;
    for (int i = 0; i < win->GetYakuCount(0); ++i)
        ids.push_back(win->GetYaku(0, i).m_nId);
    // Riichi on the first discard is a double riichi (6).
    for (int id : {0, 6, 7, 16})
        EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), id)) << "yaku " << id;
    // The dealer's tsumo is paid alike by the three others; the stick returns.
    const int each = -win->GetPayment(0, 1).Sum();
    // Tsumo, double riichi, ippatsu, pinfu and the straight: 7 han, a
    // dealer's haneman of 6000 from each.
    EXPECT_EQ(7, win->GetHan(0));
    // A self-drawn pinfu counts 20 fu. The dead wall adds no han: its dora is 9s and its ura dora
    // 4s, and the dealer holds no s tile.
    EXPECT_EQ(20, win->GetFu(0));
    EXPECT_EQ(kLimitClassHaneman, win->GetLimitClass(0));
    EXPECT_EQ(6000, each);
    EXPECT_GT(each, 0);
    for (int s = 1; s < 4; ++s)
        EXPECT_EQ(-each, win->GetPayment(0, s).Sum());
    EXPECT_EQ(1000, win->GetPayment(0, 0).m_nSticks);
    // The dealer's own stick went out and came back, so it cancels: 25000 - 1000 + 18000 + 1000 =
    // 43000.
    EXPECT_EQ(25000 + 3 * each, Total(h.T(), 0));
    EXPECT_EQ(0, h.T().GetReachDeposit().GetTotal());
    EXPECT_TRUE(h.d.conserved);
}

TEST(RoundRiichi, ACallBeforeTheNextDrawTakesTheIppatsuAway)
{
    Hand h;
    // Seat 2 pons the 6z that seat 1 discards after the riichi.
    h.Start({"123456789m1123p5z", "123456789s4456p", "12631285x85o83e1p", "123456789s1112z"}, "6z7z1p",
            kDeadWall);
    // The pon replaces seat 2's draw. Seat 1 draws the 6z, seat 3 the 7z and the dealer the 1p, so
    // the draws string is one tile shorter than in the test with ippatsu.
    h.d.script = {T(0, kActionRiichi), T(0, kActionDiscard, "5z"), C(2, kActionPon, "6z"),
                  T(2, kActionDiscard, "8p"), T(0, kActionTsumo)};
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 2000));
    // Without this check the test could pass for the wrong reason, since a pon that never took
    // place would leave nothing to take ippatsu away.
    ASSERT_TRUE(h.d.Saw(kEvCallMade));
    const CTakuEventWin* win = h.T().GetWinEvent();
    ASSERT_NE(nullptr, win);
    for (int i = 0; i < win->GetYakuCount(0); ++i)
        EXPECT_NE(7, win->GetYaku(0, i).m_nId);
}
} // namespace

namespace
{
// Seats 1-3 all wait on the 5p with tanyao; the dealer throws it on its
// second turn (a win in the first go-around would be a yakuman).
const std::array<std::string, 4> kThreeWaitHands = {
    "19m19s11223344z5p6z",
    "234m567m345s678s5p",
    "234m567m345s678s5p",
    "234p678p234s678m5p",
};

// One row of the ron table: the rule value, the seats that claim the same 5p, and the seats that
// must be paid for it.
struct MultiRonCase
{
    int ronRule;
    std::vector<int> claimants;
    std::vector<int> winners; // empty: the hand is aborted
};

TEST(RoundRon, MultipleRonUnderEachRonRule)
{
    // Rule 0 pays the claimant closest after the discarder, so claims by 2 and 3 leave 2 as the
    // winner. Rule 1 pays two claimants. Both abort the hand on three claims, while rule 2 pays
    // all three.
    const MultiRonCase cases[] = {
        {0, {1, 2}, {1}},   {0, {2, 3}, {2}},          {0, {1, 2, 3}, {}}, {1, {1, 3}, {1, 3}},
        {1, {1, 2, 3}, {}}, {2, {1, 2, 3}, {1, 2, 3}}, {2, {3}, {3}},
    };
    for (const MultiRonCase& c : cases)
    {
        SCOPED_TRACE("ron rule " + std::to_string(c.ronRule) + ", " + std::to_string(c.claimants.size()) +
                     " claims");
        RuleRecord rule;
        rule.Ron = c.ronRule;
        Hand h(rule);
        // Seats 1 to 3 draw the 9p between the dealer's two discards, and the 1p is the dealer's
        // second draw. The 5p wait of the three seats is not touched by these draws.
        h.Start(kThreeWaitHands, "9p9p9p1p", kDeadWall);
        h.d.script = {T(0, kActionDiscard, "6z"), T(0, kActionDiscard, "5p")};
        for (int s : c.claimants)
            h.d.script.push_back(C(s, kActionRon));
        ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 500));
        EXPECT_TRUE(h.d.conserved);
        if (c.winners.empty())
        {
            // Three rons abort the hand: nobody wins, nobody pays, nothing is recorded.
            ASSERT_TRUE(h.d.Saw(kEvTripleRon));
            EXPECT_FALSE(h.d.Saw(kEvRon));
            const CTakuEventPair* abort = h.T().GetAbortEvent();
            ASSERT_NE(nullptr, abort);
            EXPECT_EQ(kAbortTripleRon, abort->m_nKind);
            // The upper half holds the discarder, seat 0, and the lower half one bit for each
            // claimant: seats 1, 2 and 3 give 2 + 4 + 8 = 0xE.
            EXPECT_EQ(0 * 65536 + 0xE, abort->m_nValue);
            for (int s = 0; s < 4; ++s)
            {
                EXPECT_EQ(25000, Total(h.T(), s));
                EXPECT_FALSE(h.T().GetPlayer(s).GetHandStats().Has(CHandStats::kWon));
                EXPECT_FALSE(h.T().GetPlayer(s).GetHandStats().Has(CHandStats::kDealtIn));
            }
            continue;
        }
        const int ron = h.d.Find(kEvRon);
        ASSERT_GE(ron, 0);
        int bits = 0;
        for (int s : c.winners)
            bits |= 1 << s;
        // The low 16 bits name the winners by seat, so winners 1 and 3 read 2 + 8 = 10. The upper
        // part of the value is masked off.
        EXPECT_EQ(bits, h.d.log[static_cast<std::size_t>(ron)].value & 0xFFFF);
        const CTakuEventWin* win = h.T().GetWinEvent();
        ASSERT_NE(nullptr, win);
        EXPECT_TRUE(win->IsByDiscard());
        EXPECT_EQ(static_cast<int>(c.winners.size()), win->GetWinnerCount());
        EXPECT_EQ(0, win->GetPayer());
        for (std::size_t r = 0; r < c.winners.size(); ++r)
        {
            // Tanyao, 40 fu: 1300 from the dealer to each winner.
            EXPECT_EQ(c.winners[r], win->GetWinnerSeat(static_cast<int>(r)));
            // A closed ron has 30 fu and the single wait adds 2, which rounds up to 40.
            EXPECT_EQ(1, win->GetHan(static_cast<int>(r)));
            EXPECT_EQ(40, win->GetFu(static_cast<int>(r)));
            EXPECT_EQ(26300, Total(h.T(), c.winners[r]));
        }
        // The dealer pays each winner in full, so three winners take 3900 and leave it 21100.
        EXPECT_EQ(25000 - 1300 * static_cast<int>(c.winners.size()), Total(h.T(), 0));
    }
}

TEST(RoundRon, RonOnTheRiichiDiscardReturnsTheStickBeforeScoring)
{
    Hand h;
    h.Start(kReadyHands, "1p", kDeadWall);
    // Seat 1 draws the 1p and throws it as its riichi discard. That tile completes the dealer, who
    // is ready once its 5z is gone and has not declared riichi itself.
    h.d.script = {T(0, kActionDiscard, "5z"), T(1, kActionRiichi), T(1, kActionDiscard, "1p"),
                  C(0, kActionRon)};
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 500));
    // The stick is paid in first and handed back when the ron is taken. Seat 1 therefore ends at
    // 25000 - 5800 = 19200 and not at 18200, and the winner's row shows no sticks.
    ASSERT_TRUE(h.d.Saw(kEvReachPaid));
    const CTakuEventWin* win = h.T().GetWinEvent();
    ASSERT_NE(nullptr, win);
    EXPECT_EQ(1, win->GetPayer());
    EXPECT_EQ(0, win->GetPayment(0, 0).m_nSticks);
    // Pinfu and the straight, 30 fu: the dealer's 5800.
    EXPECT_EQ(3, win->GetHan(0));
    EXPECT_EQ(30, win->GetFu(0));
    EXPECT_EQ(30800, Total(h.T(), 0));
    EXPECT_EQ(19200, Total(h.T(), 1));
    // The 1p completed 23p.
    ExpectWinningBlock(*win, 9);
    EXPECT_EQ(0, h.T().GetReachDeposit().GetTotal());
    // The declaration is undone together with its stick, so the seat does not count as being in
    // riichi.
    EXPECT_EQ(kReachNone, h.T().GetPlayer(1).GetReachState());
    EXPECT_TRUE(h.d.conserved);
}
} // namespace

namespace
{
// Needs two hands. The first is aborted by four riichi, which leaves one honba and 4000 in sticks
// on the table; the second is won by two seats that have to share them.
TEST(RoundRon, HonbaAndDepositAreSharedByTwoWinners)
{
    RuleRecord rule;
    rule.Ron = 1;
    Hand h(rule);
    h.Start(kReadyHands, "6z7z5z", kDeadWall);
    h.d.script = {T(0, kActionRiichi),        T(0, kActionDiscard, "5z"), T(1, kActionRiichi),
                  T(1, kActionDiscard, "6z"), T(2, kActionRiichi),        T(2, kActionDiscard, "7z"),
                  T(3, kActionRiichi),        T(3, kActionDiscard, "5z")};
    ASSERT_TRUE(h.d.StepUntil(kEvHandStarts, 2000));
    ASSERT_EQ(1, h.T().GetHonba());
    ASSERT_EQ(4000, h.T().GetReachDeposit().GetTotal());
    // The second hand has started but is not dealt yet, so its wall can still be replaced. The
    // dealer has kept the deal, so the first hand of the array goes to seat 0 again.
    LayWall(h.T(), kThreeWaitHands, "9p9p9p1p", kDeadWall);
    h.d.script = {T(0, kActionDiscard, "6z"), T(0, kActionDiscard, "5p"), C(1, kActionRon), C(3, kActionRon)};
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 2000));
    const CTakuEventWin* win = h.T().GetWinEvent();
    ASSERT_NE(nullptr, win);
    ASSERT_EQ(2, win->GetWinnerCount());
    // 300 of honba split 200/100, the 4000 of sticks 2000 each.
    EXPECT_EQ((CTakuEventPayment{1300, 200, 2000, 0}), win->GetPayment(0, 1));
    EXPECT_EQ((CTakuEventPayment{1300, 100, 2000, 0}), win->GetPayment(1, 3));
    // The seats enter this hand with 24000 after their riichi sticks. Seat 1 gets 1300 + 200 +
    // 2000 and seat 3 gets 1300 + 100 + 2000, while the dealer pays 2600 and the 300 of honba.
    EXPECT_EQ(27500, Total(h.T(), 1));
    EXPECT_EQ(27400, Total(h.T(), 3));
    EXPECT_EQ(21100, Total(h.T(), 0));
    EXPECT_EQ(24000, Total(h.T(), 2));
    EXPECT_EQ(0, h.T().GetReachDeposit().GetTotal());
    EXPECT_TRUE(h.d.conserved);
}

// Seat 1 may chi the 5s (4-6), seat 2 may pon it, seat 3 waits on nothing.
const std::array<std::string, 4> kCallHands = {
    "199m19p19s1234z5s88m",
    "46s234m567p789p12z",
    "55s234p678m345m23z",
    "345m456p678s789p4z",
};

TEST(RoundCall, PonBeatsChiWhateverTheSeatOrder)
{
    Hand h;
    h.Start(kCallHands, "", kDeadWall);
    h.d.script = {T(0, kActionDiscard, "5s"), C(1, kActionChi, "4s"), C(2, kActionPon, "5s"),
                  T(2, kActionDiscard, "2z")};
    ASSERT_TRUE(h.d.StepUntil(kEvCallMade, 500));
    const Event made = h.d.log.back();
    // The value packs three numbers: the calling seat in the low byte, the discarding seat 0 in
    // the next one, and the kind of call from bit 16 up.
    EXPECT_EQ(2 + 0 * 256 + kActionPon * 65536, made.value);
    const int chosen = h.d.Find(kEvCallChosen);
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(2 + kActionPon * 65536, h.d.log[static_cast<std::size_t>(chosen)].value);
    EXPECT_TRUE(h.T().IsCallMade());
    EXPECT_EQ(1, h.T().GetPlayer(2).GetController()->m_Naki.GetCount());
    // Seat 1 still has its 13 tiles, so the losing chi took nothing out of its hand.
    EXPECT_EQ(13, h.T().GetPlayer(1).GetController()->GetPaiCount());
    EXPECT_TRUE(h.T().GetPlayer(0).GetKawaAt(0).IsCalled());
    // The caller moves without a draw and the turn goes on from it.
    ASSERT_TRUE(h.d.StepUntil(kEvTurnDecision, 50));
    EXPECT_EQ(2, h.T().GetTurnSeat());
    EXPECT_EQ(0, h.d.log.back().value); // no kan after a pon without the switch
    ASSERT_TRUE(h.d.StepUntil(kEvDrawBegins, 50));
    // Play continues from the caller. Seat 3 draws next and seat 1 loses its turn.
    EXPECT_EQ(3, h.d.log.back().value);
    EXPECT_TRUE(h.d.conserved);
}

TEST(RoundCall, ChiByTheNextSeatAndTheSwapCallRule)
{
    RuleRecord rule;
    rule.Kuikae = 0;
    Hand h(rule);
    // Seat 1 holds a 5s of its own besides the 4s and 6s used for the chi. After the call that 5s
    // is still in its hand, which gives the rule something to refuse.
    h.Start({"199m19p19s1234z5s88m", "456s234m567p789p1z", "234p678m345m123z9s", "345m456p678s789p4z"}, "",
            kDeadWall);
    h.d.script = {T(0, kActionDiscard, "5s"), C(1, kActionChi, "4s")};
    ASSERT_TRUE(h.d.StepUntil(kEvCallMade, 500));
    EXPECT_EQ(1 + 0 * 256 + kActionChi * 65536, h.d.log.back().value);
    // From here the test answers the turn decisions itself, so that it can see what SetTurnAction
    // returns.
    h.d.manualTurns = true;
    ASSERT_TRUE(h.d.StepUntil(kEvTurnDecision, 50));
    ASSERT_EQ(1, h.T().GetTurnSeat());
    // Without swap-calling the called 5s may not go straight back.
    EXPECT_FALSE(h.T().SetTurnAction(kActionDiscard, h.d.HandIndex(1, "5s")));
    // A refused action must leave the decision open; otherwise the legal 1z that follows could not
    // be taken.
    EXPECT_FALSE(h.T().IsTurnActionSet());
    EXPECT_TRUE(h.T().SetTurnAction(kActionDiscard, h.d.HandIndex(1, "1z")));
}

TEST(RoundKan, OpenKanDrawsAReplacementAndItsDoraOpensAfterTheNextDiscard)
{
    Hand h;
    h.Start({"199m19p19s1234z5s88m", "46s234m567p789p12z", "555s234p678m345m3z", "345m456p678s789p4z"}, "",
            kDeadWall);
    h.d.script = {T(0, kActionDiscard, "5s"), C(2, kActionMinkan)};
    ASSERT_TRUE(h.d.StepUntil(kEvOpenKanDrawn, 500));
    EXPECT_TRUE(h.d.Saw(kEvOpenKanDrawBegins));
    EXPECT_EQ(2, h.d.log.back().value);
    // The kan is made and its replacement tile drawn, yet one indicator is open. The second opens
    // further on.
    EXPECT_EQ(1, h.T().GetYakuTable().GetDoraCount());
    EXPECT_EQ(1, h.T().CountKan());
    // The kan dora waits for the caller's discard.
    const int drawn = h.d.Find(kEvOpenKanDrawn);
    ASSERT_TRUE(h.d.StepUntil(kEvKanDora, 50));
    // The search starts at the replacement draw, so the dealer's earlier discard of the 5s is not
    // mistaken for the caller's discard.
    const int discarded = h.d.Find(kEvAfterDiscard, drawn);
    ASSERT_GE(discarded, 0);
    EXPECT_EQ(2, h.d.log[static_cast<std::size_t>(discarded)].value);
    EXPECT_LT(discarded, static_cast<int>(h.d.log.size()) - 1);
    EXPECT_EQ(0, h.d.log.back().value);
    EXPECT_EQ(2, h.T().GetYakuTable().GetDoraCount());
}

TEST(RoundKan, ConcealedKanOpensItsDoraAtOnce)
{
    Hand h;
    h.Start({"1111m9m19p19s1234z8m", "46s234m567p789p12z", "234p678m345m55s34z", "345m456p678s789p4z"}, "",
            kDeadWall);
    h.d.script = {T(0, kActionKan, "1m")};
    ASSERT_TRUE(h.d.StepUntil(kEvKanDrawn, 500));
    const int made = h.d.Find(kEvKanMade);
    const int dora = h.d.Find(kEvKanDora);
    const int draw = h.d.Find(kEvKanDrawBegins);
    ASSERT_GE(made, 0);
    EXPECT_EQ(0, h.d.log[static_cast<std::size_t>(h.d.Find(kEvKanDeclared))].value);
    // The indicator opens between the kan and its replacement draw. An open or added kan differs
    // here: its indicator waits until after the caller's next discard.
    EXPECT_LT(made, dora);
    EXPECT_LT(dora, draw);
    EXPECT_EQ(0, h.d.log[static_cast<std::size_t>(dora)].value);
    EXPECT_EQ(2, h.T().GetYakuTable().GetDoraCount());
    // The same seat decides again after the replacement tile.
    ASSERT_TRUE(h.d.StepUntil(kEvTurnDecision, 50));
    EXPECT_EQ(0, h.T().GetTurnSeat());
    // The quad no longer counts among the hand tiles: 14 - 4 + 1 = 11.
    EXPECT_EQ(11, h.T().GetPlayer(0).GetController()->GetPaiCount());
}

TEST(RoundKan, AddedKanIsRobbedWithRon)
{
    Hand h;
    h.Start({"199m19p19s1234z5s88m", "234m567p789p12z1s9s", "55s234p678m345m23z", "46s234m567m345p88p"},
            "1p1p1p5s", kDeadWall);
    // Seat 3 waits on the 5s from the start but lets the dealer's discard go. It then draws a 1p,
    // which ends its bar from ron, before seat 2 draws the last 5s and adds it to the pon.
    h.d.script = {T(0, kActionDiscard, "5s"), C(2, kActionPon, "5s"), T(2, kActionDiscard, "2z"),
                  T(2, kActionKan, "5s"), C(3, kActionRon)};
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 1000));
    ASSERT_TRUE(h.d.Saw(kEvKanMade));
    ASSERT_TRUE(h.d.Saw(kEvRon));
    // The robbed kan goes no further than its announcement, so no replacement tile is drawn for
    // it.
    EXPECT_FALSE(h.d.Saw(kEvKanDrawBegins));
    const CTakuEventWin* win = h.T().GetWinEvent();
    ASSERT_NE(nullptr, win);
    EXPECT_EQ(3, win->GetWinnerSeat(0));
    EXPECT_EQ(2, win->GetPayer());
    bool chankan = false;
    // Yaku 1 is the one for robbing a kan.
    for (int i = 0; i < win->GetYakuCount(0); ++i)
        chankan = chankan || win->GetYaku(0, i).m_nId == 1;
    EXPECT_TRUE(chankan);
    // Tanyao and robbing the kan, 40 fu.
    EXPECT_EQ(2600, win->GetPayment(0, 3).m_nPoints);
    EXPECT_EQ(-2600, win->GetPayment(0, 2).m_nPoints);
    EXPECT_TRUE(h.d.conserved);
}

TEST(RoundKan, AddedKanDoraOpensAfterTheNextDiscard)
{
    Hand h;
    h.Start({"199m19p19s1234z5s88m", "234m567p789p12z1s9s", "55s234p678m345m23z", "46s234m567m345p88p"},
            "1p1p1p5s", kDeadWall);
    // The same deal as the robbed kan, but seat 3 passes. The kan is completed and a replacement
    // tile is drawn.
    h.d.script = {T(0, kActionDiscard, "5s"), C(2, kActionPon, "5s"), T(2, kActionDiscard, "2z"),
                  T(2, kActionKan, "5s"), C(3, kActionNone)};
    ASSERT_TRUE(h.d.StepUntil(kEvKanDrawn, 1000));
    EXPECT_EQ(1, h.T().GetYakuTable().GetDoraCount());
    ASSERT_TRUE(h.d.StepUntil(kEvKanDora, 50));
    // Find gives a negative index when nothing matches, so this demands a discard logged after the
    // replacement draw and before the indicator opened.
    EXPECT_GE(h.d.Find(kEvAfterDiscard, h.d.Find(kEvKanDrawn)), 0);
    EXPECT_EQ(2, h.T().GetYakuTable().GetDoraCount());
    // Passing the robbing ron leaves seat 3 barred from ron until it draws.
    EXPECT_TRUE(h.T().GetPlayer(3).IsRonBarred());
}

TEST(RoundKan, FourKansOfOneSeatPlayOnWithTheFourKanYaku)
{
    Hand h;
    // The dealer starts with three quads and 44z. The first two replacement tiles make 4444z, and
    // the last two are the 5z pair, so the fourth kan becomes possible only after the second
    // replacement.
    h.Start({"1111m2222m3333m44z", "456m567p345s678s2z", "234p678m234s678p3z", "456m456p567s789p1z"}, "",
            kDeadWall, "4z4z5z5z");
    h.d.script = {T(0, kActionKan, "1m"), T(0, kActionKan, "2m"), T(0, kActionKan, "3m"),
                  T(0, kActionKan, "4z")};
    ASSERT_TRUE(h.d.StepUntil(kEvTurnDecision, 1000));
    // The step before stops at the dealer's opening decision. Each of the four kans then leads to
    // one more decision by the same seat.
    for (int kan = 0; kan < 4; ++kan)
        ASSERT_TRUE(h.d.StepUntil(kEvTurnDecision, 100)) << "kan " << kan;
    EXPECT_EQ(4, h.T().CountKan());
    EXPECT_EQ(4, h.d.Count(kEvKanDrawn));
    EXPECT_FALSE(h.d.Saw(kEvAbortiveDraw));
    // Four quads and the pair of red dragons: the replacement tile completes it.
    EXPECT_NE(0, h.T().GetTurnOptions() & kOptionWin);
}

TEST(RoundKan, FourKansOfTwoSeatsAbortTheHand)
{
    Hand h;
    h.Start({"1111m2222m19s1234z", "1111p2222p19s567z", "345m678m345s678s3z", "456m789m456p789p4z"}, "9p",
            kDeadWall);
    h.d.script = {T(0, kActionKan, "1m"), T(0, kActionKan, "2m"), T(1, kActionKan, "1p"),
                  T(1, kActionKan, "2p")};
    ASSERT_TRUE(h.d.StepUntil(kEvAbortiveDraw, 1000));
    EXPECT_EQ(4, h.d.Count(kEvKanMade));
    // The fourth kan is made but gets no replacement tile, because the hand is aborted first. Four
    // kans of one seat, by contrast, draw four replacements and play on.
    EXPECT_EQ(3, h.d.Count(kEvKanDrawn));
    EXPECT_EQ(kAbortFourKans, h.T().GetAbortEvent()->m_nKind);
}
} // namespace

namespace
{
TEST(RoundDraw, ExhaustiveDrawPaysTheNotenPaymentsAndTheNotenDealerMoves)
{
    // Seats 1-3 wait on one honour each to the end; the dealer is not ready.
    Hand h;
    h.Start(kQuietHands, "", kDeadWall);
    ASSERT_TRUE(h.d.StepUntil(kEvExhaustiveDraw, 20000));
    const CTakuEventPlayers* draw = h.T().GetDrawEvent();
    ASSERT_NE(nullptr, draw);
    EXPECT_FALSE(draw->IsReady(0));
    for (int s = 1; s < 4; ++s)
    {
        EXPECT_TRUE(draw->IsReady(s));
        // The 3000 in noten payments comes from the one seat that is not ready and is split among
        // the three that are.
        EXPECT_EQ(1000, draw->GetNotenPayment(s));
    }
    EXPECT_EQ(-3000, draw->GetTotalPayment(0));
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 200));
    EXPECT_TRUE(h.d.Saw(kEvPaymentBegins));
    EXPECT_EQ(22000, Total(h.T(), 0));
    for (int s = 1; s < 4; ++s)
        EXPECT_EQ(26000, Total(h.T(), s));
    ASSERT_TRUE(h.d.StepUntil(kEvHandStarts, 100));
    EXPECT_EQ(1, h.T().GetDealer());
    EXPECT_EQ(1, h.T().GetHonba());
    // The deal has moved, so the hand count goes up, and the honba rises as well because the hand
    // ended in a draw.
    EXPECT_EQ(1, h.T().GetHandCount());
    EXPECT_TRUE(h.d.conserved);
}

TEST(RoundDraw, TwoReadySeatsShareTheNotenPayments)
{
    Hand h;
    h.Start({"19m19p19s1234z5588m", "19m19p19s567z667m2s", "234p678m234s678p3z", "345m456p567s789p4z"}, "",
            kDeadWall);
    ASSERT_TRUE(h.d.StepUntil(kEvExhaustiveDraw, 20000));
    const CTakuEventPlayers* draw = h.T().GetDrawEvent();
    ASSERT_NE(nullptr, draw);
    EXPECT_FALSE(draw->IsReady(0));
    EXPECT_FALSE(draw->IsReady(1));
    // With two seats ready the same 3000 is halved on both sides: two seats pay 1500 and two
    // receive 1500.
    EXPECT_EQ(1500, draw->GetTotalPayment(2));
    EXPECT_EQ(1500, draw->GetTotalPayment(3));
    EXPECT_EQ(-1500, draw->GetTotalPayment(0));
    EXPECT_EQ(-1500, draw->GetTotalPayment(1));
}

// Seat 3 draws only terminals and honours and throws them all; the others
// draw simples. Every copy count stays within the four of each kind.
std::string NagashiDraws(const std::array<std::string, 4>& hands)
{
    std::array<int, kPaiKinds> left{};
    left.fill(4);
    for (const std::string& hand : hands)
        for (const CPai& tile : Tiles(hand))
            --left[static_cast<std::size_t>(tile.GetKind())];
    // The seats' honour waits and the dora indicators stay out of the draws.
    for (const CPai& tile : Tiles("234z234z" + kDeadWall))
        --left[static_cast<std::size_t>(tile.GetKind())];
    // Hands out the lowest kind that still has a copy, or the lowest terminal or honour when
    // endsOnly is set; an empty tile means nothing is left. The 2z shows the reserve at work: four
    // copies less one with the dealer, one with seat 1 and two held back leave none, so it cannot
    // be drawn.
    auto take = [&left](bool endsOnly)
    {
        for (int kind = 0; kind < kPaiKinds; ++kind)
        {
            const bool end = kind >= 27 || kind % 9 == 0 || kind % 9 == 8;
            if ((endsOnly && !end) || left[static_cast<std::size_t>(kind)] <= 0)
                continue;
            --left[static_cast<std::size_t>(kind)];
            return CPai(kind, false);
        }
        return CPai();
    };
    // Seat 3's tiles are taken out first. The other seats use take(false), which accepts any kind
    // from the lowest up and would otherwise use up the terminals that seat 3 needs.
    std::vector<CPai> ends;
    for (int k = 2; k < 69; k += 4)
        ends.push_back(take(true));
    std::vector<CPai> draws;
    std::size_t e = 0;
    // Draw 0 belongs to seat 1, so seat 3 gets the draws with k % 4 == 2. From 2 to 66 these are
    // 17, the same number as the loop above reserved.
    for (int k = 0; k < 69; ++k)
        draws.push_back(k % 4 == 2 ? ends[e++] : take(false));
    return FormatPaiNotation(draws);
}

TEST(RoundDraw, WithoutTheEmptyWaitRuleAWaitWithACopyUnseenIsReady)
{
    // Every wait has a copy left in the dealer's concealed hand: the three seats are ready as
    // with the rule, the noten dealer pays and moves.
    RuleRecord rule;
    rule.Karaten = 0;
    Hand h(rule);
    h.Start(kQuietHands, "", kDeadWall);
    ASSERT_TRUE(h.d.StepUntil(kEvExhaustiveDraw, 20000));
    const CTakuEventPlayers* draw = h.T().GetDrawEvent();
    ASSERT_NE(nullptr, draw);
    EXPECT_FALSE(draw->IsReady(0));
    for (int s = 1; s < 4; ++s)
        EXPECT_TRUE(draw->IsReady(s)) << s;
    EXPECT_EQ(-3000, draw->GetTotalPayment(0));
    ASSERT_TRUE(h.d.StepUntil(kEvHandStarts, 300));
    EXPECT_EQ(1, h.T().GetDealer());
}

TEST(RoundDraw, AWaitWhoseEveryCopyIsInSightIsReadyOnlyWithTheEmptyWaitRule)
{
    // Seat 1 waits on 2z alone: the dealer throws its copy first, seats 2 and 3 draw and throw
    // the other two.
    for (const bool karaten : {false, true})
    {
        SCOPED_TRACE(karaten ? "with the rule" : "without the rule");
        RuleRecord rule;
        rule.Karaten = karaten ? 1 : 0;
        Hand h(rule);
        // Seat 1 holds the fourth 2z itself. The 1p is its own first draw, and the two 2z go to
        // seats 2 and 3.
        h.Start(kQuietHands, "1p2z2z", kDeadWall);
        h.d.script = {T(0, kActionDiscard, "2z")};
        ASSERT_TRUE(h.d.StepUntil(kEvExhaustiveDraw, 20000));
        const CTakuEventPlayers* draw = h.T().GetDrawEvent();
        ASSERT_NE(nullptr, draw);
        EXPECT_EQ(karaten, draw->IsReady(1));
        EXPECT_TRUE(draw->IsReady(2));
        EXPECT_TRUE(draw->IsReady(3));
        // With the rule three seats are ready and get 1000 each from the dealer. Without it seat 1
        // counts as not ready, so it and the dealer pay 1500 each to seats 2 and 3.
        EXPECT_EQ(karaten ? 1000 : 1500, draw->GetTotalPayment(2));
        EXPECT_EQ(karaten ? 1000 : -1500, draw->GetTotalPayment(1));
    }
}

TEST(RoundWin, TheWinRowIsTheProbesReadingWithItsFuRows)
{
    // Seat 1 draws the 8s of 11223366778899s on its second turn: pinfu beside two
    // identical-sequence pairs and one suit, a sanbaiman by self-draw.
    Hand h;
    h.Start({kQuietHands[0], "1122336677899s", kQuietHands[2], kQuietHands[3]}, "1p1p2p2p8s", "1z3s");
    // Winning on the second turn keeps the yakuman for a win in the first go-around out of the
    // reading.
    h.d.script = {T(1, kActionDiscard, "1p"), T(1, kActionTsumo)};
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 2000));
    const CTakuEventWin* win = h.T().GetWinEvent();
    ASSERT_NE(nullptr, win);
    ASSERT_EQ(1, win->GetWinnerSeat(0));

    // The same hand is judged a second time, outside the table and from a text line, and both
    // readings must agree. Table seat 1 is written as seat=2 there, because the text counts seats
    // from 1.
    CYakuTable table;
    table.CreateDefaults();
    AgariSituation s;
    std::string error;
    ASSERT_TRUE(ParseAgariLine("hand=11223366778899s win=8s by=tsumo seat=2 round=1 dora=1z", s, &error))
        << error;
    const AgariJudgement j = CAgariJudge(table).Judge(s);
    // One suit gives 6 han, the two pairs of identical sequences 3, pinfu 1 and the self-draw 1.
    EXPECT_EQ(11, j.han);
    EXPECT_EQ(j.han, win->GetHan(0));
    EXPECT_EQ(j.fu, win->GetFu(0));
    EXPECT_EQ(kLimitClassSanbaiman, win->GetLimitClass(0));
    std::vector<int> rowIds;
    for (int i = 0; i < win->GetYakuCount(0); ++i)
        rowIds.push_back(win->GetYaku(0, i).m_nId);
    std::vector<int> probeIds;
    for (const AgariJudgement::Yaku& y : j.yaku)
        probeIds.push_back(y.id);
    // The vectors are compared as they stand, so the order of the yaku in the row matters as well
    // as their set.
    EXPECT_EQ(probeIds, rowIds);

    ASSERT_TRUE(win->IsDetailValid(0));
    EXPECT_EQ(kWaitRyanmen, win->GetWaitKind(0));
    // The drawn 8s completed a 678s (67s waiting on both sides).
    ExpectWinningBlock(*win, 23);
    const int rows = win->GetBaseFu(0) + win->GetWaitFu(0) + win->GetTsumoFu(0) + win->GetClosedRonFu(0) +
                     win->GetPairFu(0) + win->GetBlocks(0).SumFu(0, 1, false);
    // The separate fu rows add up to the raw sum, and the total is that sum rounded up to the next
    // ten: 20 stays 20, while 22 would become 30.
    EXPECT_EQ(win->GetFu(0), (rows + 9) / 10 * 10);
}

TEST(RoundDraw, NagashiIsPaidLikeAManganSelfDraw)
{
    Hand h;
    // The same array goes into the wall and into NagashiDraws, which subtracts these tiles from
    // the four copies of each kind. With different hands the wall could ask for a fifth copy.
    const std::array<std::string, 4> hands = {"19m19p19s1234z5588m", "234m567p345s678s2z",
                                              "234p678m234s678p3z", "345m456p567s789p4z"};
    h.Start(hands, NagashiDraws(hands), kDeadWall);
    ASSERT_TRUE(h.d.StepUntil(kEvExhaustiveDraw, 20000));
    const CTakuEventPlayers* draw = h.T().GetDrawEvent();
    ASSERT_NE(nullptr, draw);
    ASSERT_EQ(1, draw->GetYakuCount(3));
    EXPECT_EQ(54, draw->GetYaku(3, 0).m_nId);
    EXPECT_EQ(1, draw->GetYaku(3, 0).m_byFlag);
    // A non-dealer's mangan: 4000 from the dealer, 2000 from each other
    // seat, beside the noten payments.
    EXPECT_EQ(8000, draw->GetNagashiPayment(3));
    EXPECT_EQ(-4000, draw->GetNagashiPayment(0));
    EXPECT_EQ(-2000, draw->GetNagashiPayment(1));
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 300));
    int sum = 0;
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ(25000 + draw->GetTotalPayment(s), Total(h.T(), s));
        sum += draw->GetTotalPayment(s);
    }
    // Noten and nagashi payments only move points between the seats, so the four totals cancel
    // out.
    EXPECT_EQ(0, sum);
    EXPECT_TRUE(h.d.conserved);
}
} // namespace

namespace
{
// Seat 1 pons the three dragons, the last one from seat 3, and then waits on
// the 4p alone.
const std::array<std::string, 4> kDragonHands = {
    "5z19m19p19s1234z588m",
    "556677z123m4p189s",
    "6z234p678m345m237s",
    "7z345m456p678s789p",
};

// One way for seat 1 to win after its three pons, with the points the payment record must show for
// the four seats.
struct LiabilityCase
{
    const char* why;
    std::string draws;
    Move win;
    std::array<int, 4> points; // what each seat's payment entry says
};

TEST(RoundLiability, TheSeatThatFedTheLastDragonPays)
{
    // After the third pon seats 2 and 3 draw 6p and 8p. In the first case the dealer then draws 2p
    // and seat 1 the 4p itself; in the second that 2p is missing, so the dealer draws the 4p and
    // throws it.
    const LiabilityCase cases[] = {
        {"tsumo: the liable seat pays all", "2p3p5p6p8p2p4p", T(1, kActionTsumo), {0, 32000, 0, -32000}},
        {"ron: discarder and liable seat pay half each",
         "2p3p5p6p8p4p",
         C(1, kActionRon),
         {-16000, 32000, 0, -16000}},
    };
    for (const LiabilityCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        RuleRecord rule;
        rule.PaoYaku = 1;
        Hand h(rule);
        h.Start(kDragonHands, c.draws, kDeadWall);
        h.d.script = {T(0, kActionDiscard, "5z"), C(1, kActionPon),
                      T(1, kActionDiscard, "1s"), T(2, kActionDiscard, "6z"),
                      C(1, kActionPon),           T(1, kActionDiscard, "8s"),
                      T(3, kActionDiscard, "7z"), C(1, kActionPon),
                      T(1, kActionDiscard, "9s"), c.win};
        ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 3000));
        // An empty script proves that the three pons and the win were really played, and that the
        // hand did not end by some other route.
        ASSERT_TRUE(h.d.script.empty());
        const CTakuEventWin* win = h.T().GetWinEvent();
        ASSERT_NE(nullptr, win);
        EXPECT_EQ(1, win->GetWinnerSeat(0));
        EXPECT_EQ(3, win->GetLiableSeat(0));
        EXPECT_EQ(kLimitClassYakuman, win->GetLimitClass(0));
        for (int s = 0; s < 4; ++s)
        {
            EXPECT_EQ(c.points[static_cast<std::size_t>(s)], win->GetPayment(0, s).m_nPoints) << "seat " << s;
            // There is no honba and no stick on the table, so the points entry accounts for the
            // whole change of the wallet.
            EXPECT_EQ(25000 + c.points[static_cast<std::size_t>(s)], Total(h.T(), s)) << "seat " << s;
        }
        EXPECT_TRUE(h.d.conserved);
    }
}

TEST(RoundLiability, WithoutItsSwitchNobodyIsLiable)
{
    Hand h;
    h.Start(kDragonHands, "2p3p5p6p8p2p4p", kDeadWall);
    h.d.script = {T(0, kActionDiscard, "5z"), C(1, kActionPon), T(1, kActionDiscard, "1s"),
                  T(2, kActionDiscard, "6z"), C(1, kActionPon), T(1, kActionDiscard, "8s"),
                  T(3, kActionDiscard, "7z"), C(1, kActionPon), T(1, kActionDiscard, "9s"),
                  T(1, kActionTsumo)};
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 3000));
    const CTakuEventWin* win = h.T().GetWinEvent();
    ASSERT_NE(nullptr, win);
    // A liable seat of 4 means nobody. The yakuman is then paid as a normal self-draw, 16000 from
    // the dealer and 8000 from each other seat, although seat 3 fed the last dragon.
    EXPECT_EQ(4, win->GetLiableSeat(0));
    EXPECT_EQ(-16000, win->GetPayment(0, 0).m_nPoints);
    EXPECT_EQ(-8000, win->GetPayment(0, 3).m_nPoints);
}
} // namespace

namespace
{
// Builds a wallet from stick counts, smallest stick first. Sticks(10, 4, 2, 1) and Sticks(0, 0, 1,
// 2) are both worth 25000, but the second has nothing to pay a 1000 stake with.
CTenbou Sticks(int n100, int n1000, int n5000, int n10000)
{
    CTenbou t;
    t.SetCount(kTenbou100, n100);
    t.SetCount(kTenbou1000, n1000);
    t.SetCount(kTenbou5000, n5000);
    t.SetCount(kTenbou10000, n10000);
    return t;
}

struct StakeCase
{
    const char* why;
    std::array<CTenbou, 4> wallets;
    std::vector<int> events; // between the riichi and its declaration
    int change;              // the declaring seat's balance afterwards
};

TEST(RoundRiichi, TheStakeIsChangedOutOfLargerSticksOrOwed)
{
    // In the first case the other seats hold ten 100 and four 1000 sticks, which together match a
    // 5000 stick. In the second the seats hold nothing smaller than 5000, so no break event
    // appears. In the third, 500 points against a stake of 1000 leave 500 owed.
    const StakeCase cases[] = {
        {"a 5000 stick is broken by another seat",
         {Sticks(0, 0, 1, 2), Sticks(10, 4, 2, 1), Sticks(10, 4, 2, 1), Sticks(10, 4, 2, 1)},
         {kEvPaymentBegins, kSettleEventBreak, kSettleEventFinished},
         0},
        {"nobody can change a stick: the stake is owed",
         {Sticks(0, 0, 1, 2), Sticks(0, 0, 1, 2), Sticks(0, 0, 1, 2), Sticks(0, 0, 1, 2)},
         {kEvPaymentBegins},
         -1000},
        {"less than 1000: ten hundreds are changed for a stick, the rest owed",
         {Sticks(5, 0, 0, 0), Sticks(10, 4, 2, 1), Sticks(10, 4, 2, 1), Sticks(10, 4, 2, 1)},
         {kEvPaymentBegins, kSettleEventBreak, kSettleEventFinished},
         -500},
    };
    for (const StakeCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        RuleRecord rule;
        rule.Dobon = 0; // riichi at any points
        Hand h(rule);
        h.Start(kReadyHands, "", kDeadWall);
        int points = 0;
        for (int s = 0; s < 4; ++s)
        {
            h.T().GetSeatWallet(s) = c.wallets[static_cast<std::size_t>(s)];
            points += c.wallets[static_cast<std::size_t>(s)].GetTotal();
        }
        // The sum has to follow the replaced wallets. The third case has 500 + 3 * 25000 = 75500
        // on the table.
        h.d.expectedPoints = points;
        h.d.script = {T(0, kActionRiichi), T(0, kActionDiscard, "5z")};
        const std::size_t from = h.d.log.size();
        ASSERT_TRUE(h.d.StepUntil(kEvReachPaid, 500));
        std::vector<int> events;
        bool inRiichi = false;
        for (std::size_t i = from; i < h.d.log.size(); ++i)
        {
            const Event& e = h.d.log[i];
            if (e.roundState == kRoundReach && e.code == kEvReachDeclared)
                break;
            // Collection starts with the first event of the riichi state and continues through
            // events logged under other states, because changing sticks may leave that state for a
            // while. The declaration ends it.
            if (e.roundState == kRoundReach || inRiichi)
            {
                inRiichi = true;
                if (e.code != 0)
                    events.push_back(e.code);
            }
        }
        EXPECT_EQ(c.events, events);
        EXPECT_EQ(1000, h.T().GetReachDeposit().GetTotal());
        // The full stake leaves the seat's total even when it is owed. With 500 points this gives
        // -500, so the debt kept as the change value is part of the total.
        EXPECT_EQ(c.wallets[0].GetTotal() - 1000, Total(h.T(), 0));
        EXPECT_EQ(c.change, h.T().GetPlayer(0).GetWallet().GetChangeValue());
        EXPECT_TRUE(h.d.conserved);
    }
}

TEST(RoundDecision, TurnActionsTheTableDidNotOfferAreRefused)
{
    Hand h;
    h.Start(kReadyHands, "6z", kDeadWall);
    h.d.manualTurns = true;
    ASSERT_TRUE(h.d.StepUntil(kEvTurnDecision, 200));
    CTakuGame& t = h.T();
    ASSERT_EQ(kOptionPonOrRiichi, t.GetTurnOptions());
    struct Case
    {
        int kind;
        int value;
        const char* why;
    };
    // The dealer holds 14 tiles, so the legal hand indexes are 0 to 13 and 14 is the first one
    // past the end.
    const Case refused[] = {
        {kActionKan, 0, "no kan offered"},
        {kActionTsumo, 0, "no win offered"},
        {kActionAbort, 0, "no nine terminals"},
        {kActionRiichi, 1, "open riichi is not in the yaku table"},
        {kActionRiichi, 2, "the open flag is 0 or 1"},
        {kActionDiscard, 14, "past the hand"},
        {kActionDiscard, -1, "before the hand"},
        {kActionNone, 0, "no such action"},
        {kActionPon, 0, "a claim is no turn action"},
        {kActionRon, 0, "a claim is no turn action"},
        {12, 0, "unknown kind"},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(t.SetTurnAction(c.kind, c.value));
        EXPECT_FALSE(t.IsTurnActionSet());
    }
    // The refused attempts must not have used up the decision, so a legal riichi is still accepted
    // here.
    ASSERT_TRUE(t.SetTurnAction(kActionRiichi, 0));
    EXPECT_FALSE(t.SetTurnAction(kActionDiscard, 0)) << "one action per decision";
    // Declaring riichi does not end the turn. The same seat is asked again, this time for the
    // discard that goes with it.
    ASSERT_TRUE(h.d.StepUntil(kEvTurnDecision, 50));
    // While the riichi is declared only a discard that keeps the hand ready goes.
    EXPECT_FALSE(t.SetTurnAction(kActionDiscard, h.d.HandIndex(0, "1m")));
    EXPECT_FALSE(t.SetTurnAction(kActionDiscard, h.d.HandIndex(0, "2p")));
    EXPECT_TRUE(t.SetTurnAction(kActionDiscard, h.d.HandIndex(0, "5z")));
    // Outside the turn decision nothing is taken.
    ASSERT_TRUE(h.d.StepUntil(kEvDiscarded, 50));
    EXPECT_FALSE(t.SetTurnAction(kActionDiscard, 0));
    // In force, the riichi discards what it draws whatever index is given.
    h.d.manualTurns = false;
    // The driver plays the other seats until the dealer itself has drawn. Manual play has to be
    // back on before the next step reaches the dealer's decision.
    do
        ASSERT_TRUE(h.d.StepUntil(kEvDrawn, 200));
    while (t.GetTurnSeat() != 0);
    h.d.manualTurns = true;
    ASSERT_TRUE(h.d.StepUntil(kEvTurnDecision, 50));
    // The drawn tile is noted before the discard takes it out of the hand. The request for the 1m
    // is accepted, but the tile that lands on the table is this one.
    const CPai drawn = t.GetPlayer(0).GetController()->GetPaiAt(h.d.DrawnIndex(0));
    ASSERT_TRUE(t.SetTurnAction(kActionDiscard, h.d.HandIndex(0, "1m")));
    ASSERT_TRUE(h.d.StepUntil(kEvDiscarded, 50));
    EXPECT_EQ(drawn.GetCode(), t.GetLastDiscard().GetCode());
}

TEST(RoundDecision, ClaimsTheTableDidNotOfferAreRefused)
{
    Hand h;
    h.Start({"199m19p19s1234z5s88m", "3467s234m567p789p", "55s234p678m345m23z", "345m456p678s789p4z"}, "",
            kDeadWall);
    h.d.script = {T(0, kActionDiscard, "5s")};
    h.d.manualTurns = true;
    // Stop at the claim window with nothing decided.
    for (int i = 0; i < 500; ++i)
    {
        int value = 0;
        uint32_t changes = 0;
        int changed = 0;
        // The game is stepped directly instead of through the driver, so the dealer's turn
        // decision has to be answered in this loop.
        const int code = h.T().Step(&value, &changes, &changed);
        if (code == kEvTurnDecision)
            h.T().SetTurnAction(kActionDiscard, h.d.HandIndex(0, "5s"));
        if (code == kEvClaimsOffered)
            break;
    }
    CTakuGame& t = h.T();
    ASSERT_EQ(kRoundClaims, t.GetRoundState());
    ASSERT_EQ(kClaimChi, t.GetOfferedClaims(1));
    ASSERT_EQ(kClaimPon, t.GetOfferedClaims(2));
    // The 5s fits 34s, 46s and 67s, so the valid chi choices are 0, 1 and 2.
    ASSERT_EQ(3, t.GetPlayer(1).GetChiOptionCount());
    struct Case
    {
        int seat;
        int kind;
        int value;
        const char* why;
    };
    const Case refused[] = {
        {3, kActionNone, 0, "a seat offered nothing"},
        {0, kActionNone, 0, "the discarder"},
        {4, kActionNone, 0, "no such seat"},
        {1, kActionPon, 0, "no pon offered"},
        {2, kActionChi, 0, "chi only for the next seat"},
        {1, kActionChi, 3, "no fourth way to chi"},
        {1, kActionChi, -1, "no such way"},
        {1, kActionRon, 0, "no win offered"},
        {2, kActionMinkan, 0, "no kan offered"},
        {2, 12, 0, "unknown kind"},
        {2, kActionTsumo, 0, "a turn action is no claim"},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(kClaimRefused, t.SetClaimDecision(c.seat, c.kind, c.value));
        // A refusal must leave the seat undecided, since seats 1 and 2 still have to give their
        // real answers below.
        EXPECT_FALSE(t.IsClaimDecided(c.seat));
    }
    // The chi waits for the higher pon; the pon decides.
    EXPECT_EQ(kClaimWait, t.SetClaimDecision(1, kActionChi, 2));
    EXPECT_EQ(kClaimRefused, t.SetClaimDecision(1, kActionNone, 0)) << "decided once";
    // Seat 2 gives up its pon. It was the last seat still to answer, so the window is complete and
    // the waiting chi goes through.
    EXPECT_EQ(kClaimsReady, t.SetClaimDecision(2, kActionNone, 0));
    int value = -1;
    EXPECT_EQ(kActionChi, t.GetClaimDecision(1, &value));
    EXPECT_EQ(2, value);
    ASSERT_TRUE(h.d.StepUntil(kEvCallMade, 50));
    EXPECT_EQ(kClaimRefused, t.SetClaimDecision(2, kActionPon, 0)) << "the window is closed";
}
} // namespace

namespace
{
// Many hands from seeded walls with random legal decisions (some left to the
// seats' own thinking, wins taken often): every hand ends, every step keeps
// the points on the table, and no settlement fails.
class RoundProperty : public testing::TestWithParam<uint32_t>
{
};

TEST_P(RoundProperty, RandomHandsEndAndKeepEveryPoint)
{
    int hands = 0;
    // The parameters 1, 4, 7 and 10 with three seeds each cover 1 to 12 without overlap, and any
    // three seeds in a row take seed % 3 through the three ron rules.
    for (uint32_t seed = GetParam(); seed < GetParam() + 3; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RuleRecord rule;
        rule.Ron = static_cast<int32_t>(seed % 3);
        rule.PaoYaku = 0x3F;
        rule.Dobon = 0;
        Table table(rule, static_cast<int>(seed % 4));
        Driver d(*table);
        d.random = true;
        // The generator is seeded afresh for each seed, so a failing seed shown in the trace can
        // be replayed by itself.
        d.rng.seed(seed);
        d.thinkingShare = 60;
        d.expectedPoints = 100000;
        table->StartMatch(nullptr);
        for (int hand = 0; hand < 5 && table->GetMatchState() != kMatchIdle; ++hand)
        {
            // No further hand start within the limit means that the match has ended, which is a
            // normal way out of the loop.
            if (!d.StepUntil(kEvHandStarts, 100))
                break;
            // The wall is replaced after the hand start and before the deal. Hand 2 of seed 7 uses
            // 7002, and with fewer than 1000 hands per seed two hands cannot share a wall.
            table->GetYama().BuildFromSeed(seed * 1000 + static_cast<uint32_t>(hand), nullptr);
            ASSERT_TRUE(d.StepUntil(kEvHandEnd, 20000)) << "hand " << hand << " never ended";
            ++hands;
            EXPECT_FALSE(d.Saw(kSettleEventFailed));
            // Conserved totals alone could hide a negative number of sticks of one unit balanced
            // by another, so the counts are checked one by one.
            for (int s = 0; s < 4; ++s)
                for (int u = 0; u < kTenbouUnits; ++u)
                    EXPECT_GE(table->GetPlayer(s).GetWallet().GetCount(u), 0);
            EXPECT_EQ(CTenbou{}, table->GetSettlement().GetPot());
        }
        EXPECT_TRUE(d.conserved);
    }
    // Three seeds of five hands make 15 at most. The lower bound allows for matches that end early
    // but fails if the loop keeps leaving before it has played anything.
    EXPECT_GE(hands, 10);
}
INSTANTIATE_TEST_SUITE_P(Seeds, RoundProperty, testing::Values(1u, 4u, 7u, 10u));
} // namespace

namespace
{
TEST(RoundDeal, WithoutDoraNoIndicatorOpens)
{
    RuleRecord rule;
    Hand h(rule);
    h.table.yaku.EnableYaku(53, false);
    // The changed yaku table is given to the game before Start, so the deal already runs without
    // yaku 53.
    h.T().SetYakuTable(h.table.yaku);
    h.Start(kQuietHands, "");
    ASSERT_TRUE(h.d.StepUntil(kEvDealComplete, 100));
    EXPECT_FALSE(h.d.Saw(kEvFirstDora));
    EXPECT_EQ(0, h.T().GetYakuTable().GetDoraCount());
}

TEST(RoundRon, EachWinnerOfADoubleRonCountsItsOwnDoraAndOnlyARiichiWinnerTheUra)
{
    RuleRecord rule;
    rule.Ron = 1;
    Hand h(rule);
    // Ura indicator 4p: the 5p is ura dora, held twice by both winners.
    h.Start(kThreeWaitHands, "9p9p9p1p", "8s4p");
    // Seat 3 waits on the 5p too, but the script gives it no claim; a third claim would abort the
    // hand under rule 1. Seat 1 riichis on its first discard and wins before its next draw.
    h.d.script = {T(0, kActionDiscard, "6z"), T(1, kActionRiichi), T(1, kActionDiscard, "9p"),
                  T(0, kActionDiscard, "5p"), C(1, kActionRon),    C(2, kActionRon)};
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 2000));
    const CTakuEventWin* win = h.T().GetWinEvent();
    ASSERT_NE(nullptr, win);
    ASSERT_EQ(2, win->GetWinnerCount());
    ASSERT_EQ(1, win->GetWinnerSeat(0));
    // Double riichi, ippatsu, tanyao and two ura dora: a haneman.
    EXPECT_EQ(6, win->GetHan(0));
    EXPECT_EQ(12000, win->GetPayment(0, 1).m_nPoints);
    // The other winner, not in riichi, keeps to tanyao.
    EXPECT_EQ(2, win->GetWinnerSeat(1));
    EXPECT_EQ(1, win->GetHan(1));
    // Seat 2 also ends with a pair of 5p. Its 1 han shows that the ura dora opened for seat 1 are
    // not counted for a winner without riichi.
    EXPECT_EQ(1300, win->GetPayment(1, 2).m_nPoints);
    EXPECT_TRUE(h.d.conserved);
}

TEST(RoundRiichi, ADepositHeldAsALargeStickReachesTheWinner)
{
    Hand h;
    h.Start(kReadyHands, "6z7z5z1p", kDeadWall);
    // Sticks of earlier riichi wait on the table; the dealer holds no 1000
    // stick and nobody can change its 5000 but the deposit, which keeps it.
    h.T().GetReachDeposit() = Sticks(0, 5, 0, 0);
    h.T().GetSeatWallet(0) = Sticks(0, 0, 1, 2);
    for (int s = 1; s < 4; ++s)
        h.T().GetSeatWallet(s) = Sticks(0, 0, 1, 2);
    // Four wallets of 25000 and the 5000 already on the table.
    h.d.expectedPoints = 105000;
    h.d.script = {T(0, kActionRiichi), T(0, kActionDiscard, "5z"), T(0, kActionTsumo)};
    ASSERT_TRUE(h.d.StepUntil(kEvReachPaid, 500));
    // The dealer's 5000 stick goes in and four 1000 sticks come back as change. The deposit is
    // left with one 5000 and one 1000, the 6000 that the winner collects below.
    ASSERT_EQ(1, h.T().GetReachDeposit().GetCount(kTenbou5000));
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 2000));
    const CTakuEventWin* win = h.T().GetWinEvent();
    ASSERT_NE(nullptr, win);
    EXPECT_EQ(6000, win->GetPayment(0, 0).m_nSticks);
    // The large stick must leave the deposit without being split, and nothing may stay behind in
    // the settlement's pot.
    EXPECT_EQ(CTenbou{}, h.T().GetReachDeposit());
    EXPECT_EQ(CTenbou{}, h.T().GetSettlement().GetPot());
    EXPECT_EQ(25000 - 1000 + 6000 + 18000, Total(h.T(), 0));
    EXPECT_TRUE(h.d.conserved);
}

TEST(RoundKan, ATsumoOnTheOpenKansReplacementTileIsPaidByTheKansGiver)
{
    Hand h;
    // Seat 2 has four complete sets once the kan is made and waits on its single 3z, which the
    // first replacement tile supplies.
    h.Start({"199m19p19s1234z5s88m", "46s234m567p789p12z", "555s234p678m345m3z", "345m456p678s789p4z"}, "",
            kDeadWall, "3z");
    h.d.script = {T(0, kActionDiscard, "5s"), C(2, kActionMinkan), T(2, kActionTsumo)};
    ASSERT_TRUE(h.d.StepUntil(kEvHandEnd, 500));
    const int tsumo = h.d.Find(kEvTsumo);
    ASSERT_GE(tsumo, 0);
    // The pending kan dora opens before the win is scored.
    EXPECT_GT(h.d.Find(kEvKanDora, tsumo), tsumo);
    const CTakuEventWin* win = h.T().GetWinEvent();
    ASSERT_NE(nullptr, win);
    // The win is announced as a tsumo but recorded like a ron, with the dealer as payer because
    // its 5s made the kan possible. Seats 1 and 3 pay nothing.
    EXPECT_TRUE(win->IsByDiscard());
    EXPECT_EQ(1, win->GetWinnerCount());
    EXPECT_EQ(0, win->GetPayer());
    bool rinshan = false;
    // Yaku 2 is the one for winning on a replacement tile.
    for (int i = 0; i < win->GetYakuCount(0); ++i)
        rinshan = rinshan || win->GetYaku(0, i).m_nId == 2;
    EXPECT_TRUE(rinshan);
    EXPECT_EQ(0, win->GetPayment(0, 1).Sum());
    EXPECT_EQ(0, win->GetPayment(0, 3).Sum());
    EXPECT_EQ(-win->GetPayment(0, 2).Sum(), win->GetPayment(0, 0).Sum());
    EXPECT_TRUE(h.d.conserved);
}
} // namespace
