/*
 * Checks how CHandStats turns the events of one hand into flags, counters and per-turn records.
 * FakeSeat supplies the answers the record asks of a seat, so a test changes its fields first and
 * then calls the event that reads them. Begin resets the record, draws, discards and calls follow
 * in playing order, and a win, a deal-in or the end of the hand closes it. The last test pins the
 * flat byte form and shows that a refused load changes nothing.
 */
#include "game/HandStats.h"

#include "platform/ByteIO.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// A seat whose every answer the test sets. Seat wind south, round wind east:
// east, south and the dragons are yakuhai.
struct FakeSeat : IHandStatsSeat
{
    // Zero is tenpai and -1 a complete hand; the tests move this between a draw and its discard to
    // show progress or a step back.
    int shanten = 3;
    // Kept apart from shanten: Begin records tenpai from shanten 0 even while this is false,
    // whereas the own state at a deal-in follows this field.
    bool tenpai = false;
    // 0 is no riichi, 1 is declared, 2 is in force. Danger is recorded at 2.
    int riichiState = 0;
    int seatWind = 1;
    int roundWind = 0;
    // No tile has kind -1, so by default nothing is dora.
    int doraKind = -1;
    // Given for whichever tile is asked about, so a test must set it to suit the tile it passes
    // next.
    int held = 0;
    bool riichiKan = false;
    int unseen = 4;
    int danger = 0;
    int restraint = 0;
    int passedReason = 0;
    int foldReason = 0;
    bool hasYaku = true;
    std::vector<CHandStatsYaku> yaku;
    // Mutable because the query that fills them is const. They keep the arguments of the last
    // query, and -1 means it was never asked.
    mutable int passedOwnTurn = -1;
    mutable int passedDiscarder = -1;

    int GetShanten() const override { return shanten; }
    bool IsTenpai() const override { return tenpai; }
    int GetRiichiState() const override { return riichiState; }
    int GetSeatWind() const override { return seatWind; }
    int GetRoundWind() const override { return roundWind; }
    bool IsDora(const CPai& tile) const override { return tile.GetKind() == doraKind; }
    int CountHeldCopies(const CPai&) const override { return held; }
    bool AllowsRiichiKan(const CPai&) const override { return riichiKan; }
    int GetUnseenCount(const CPai&) const override { return unseen; }
    int GetWeightedDanger(const CPai&) const override { return danger; }
    int GetRiichiRestraint() const override { return restraint; }
    int GetPassedWinReason(bool ownTurn, int discarder) const override
    {
        passedOwnTurn = ownTurn ? 1 : 0;
        passedDiscarder = discarder;
        return passedReason;
    }
    int GetFoldReason() const override { return foldReason; }
    bool HandHasYaku() const override { return hasYaku; }
    int GetWinYakuCount() const override { return static_cast<int>(yaku.size()); }
    CHandStatsYaku GetWinYaku(int i) const override { return yaku[static_cast<std::size_t>(i)]; }
};

CPai Tile(int kind) { return CPai(kind, false); }

std::vector<uint8_t> Save(const CHandStats& h)
{
    std::vector<uint8_t> out;
    platform::CByteWriter writer(out);
    h.SaveFlat(writer);
    return out;
}
} // namespace

TEST(HandStats, ResetValues)
{
    // These are the values for nothing recorded yet. Class 7 and shanten 13 stand for none, and
    // fold turn 20 lies one past the last per-turn slot, 19.
    const CHandStats h;
    EXPECT_EQ(h.m_dwFlags, 0u);
    EXPECT_EQ(h.m_byFirstClass, 7);
    EXPECT_EQ(h.m_byDoraClass, 7);
    EXPECT_EQ(h.m_nShantenDraw, 13);
    EXPECT_EQ(h.m_nShantenEnd, 13);
    EXPECT_EQ(h.m_nShantenMin, 13);
    EXPECT_EQ(h.m_byFoldTurn, 20);
}

TEST(HandStats, BeginAtTenpaiCountsTurnZero)
{
    FakeSeat seat;
    seat.shanten = 0;
    CHandStats h;
    h.m_byPons = 3;
    h.Begin(seat);
    // Compared as a whole, so a flag set by mistake fails too. Slot 0 of the per-turn arrays
    // belongs to the hand as dealt, before a discard.
    EXPECT_EQ(h.m_dwFlags,
              CHandStats::kBegun | CHandStats::kConcealed | CHandStats::kTenpai | CHandStats::kTenpaiClosed);
    EXPECT_EQ(h.m_byPons, 0) << "begin resets";
    EXPECT_EQ(h.m_nShantenTurn[0], 0);
    EXPECT_EQ(h.m_nShantenMin, 0);
    EXPECT_EQ(h.m_byTenpaiTurn, 0);
}

TEST(HandStats, DrawsAndDiscardsOfAConcealedHand)
{
    FakeSeat seat;
    seat.shanten = 2;
    seat.doraKind = 13;
    CHandStats h;
    h.Begin(seat);
    h.OnDraw(seat, Tile(0));
    seat.shanten = 1;
    h.OnDiscard(seat, Tile(0)); // a terminal: class 2
    EXPECT_EQ(h.m_byFirstClass, 2);
    // Slots are numbered by discard, so the first discard writes slot 1 and leaves slot 0 to
    // Begin.
    EXPECT_EQ(h.m_nShantenTurn[1], 1);
    EXPECT_EQ(h.m_nShantenMin, 1);

    seat.shanten = 0;
    h.OnDraw(seat, Tile(5));
    EXPECT_TRUE(h.Has(CHandStats::kTenpai));
    EXPECT_TRUE(h.Has(CHandStats::kTenpaiClosed));
    // A draw belongs to the discard that will follow it: with one discard made, tenpai reached on
    // this draw is turn 2.
    EXPECT_EQ(h.m_byTenpaiTurn, 2);
    seat.restraint = 2;
    h.OnDiscard(seat, Tile(13)); // the dora, a 5: class 6
    EXPECT_EQ(h.m_byFirstClass, 2) << "only the first discard sets the class";
    EXPECT_TRUE(h.Has(CHandStats::kDoraDiscarded));
    EXPECT_EQ(h.m_byDoraClass, 6);
    EXPECT_EQ(h.m_byDoraTurn, 2);
    // Only this discard left the hand tenpai without riichi; the first was made at shanten 1. The
    // restraint answer, 2, picks the reason counter.
    EXPECT_EQ(h.m_byDamaTurns, 1);
    EXPECT_EQ(h.m_byDamaReason[2], 1);

    // Riichi: no more tenpai-without-riichi turns; danger recorded while in
    // force.
    seat.riichiState = 1;
    // The state must already be 1 when the declaring discard is made, or that turn would count as
    // tenpai without riichi. OnRiichi comes after the discard, so the riichi turn is 3.
    h.OnDraw(seat, Tile(6));
    h.OnDiscard(seat, Tile(6));
    EXPECT_EQ(h.m_byDamaTurns, 1) << "riichi declared";
    h.OnRiichi();
    seat.riichiState = 2;
    EXPECT_EQ(h.m_byRiichiTurn, 3);
    seat.danger = 55;
    h.OnDraw(seat, Tile(7));
    h.OnDiscard(seat, Tile(7));
    // The index is again the discard number: 55 was set before the fourth discard.
    EXPECT_EQ(h.m_nDanger[4], 55);
    EXPECT_EQ(h.m_byDiscards, 4);

    seat.shanten = -1;
    h.OnHandEnd(seat);
    EXPECT_EQ(h.m_nShantenEnd, -1);
}

TEST(HandStats, RiichiKanChanceNeedsFourCopiesAndTheKanTest)
{
    FakeSeat seat;
    seat.riichiState = 2;
    seat.held = 4;
    CHandStats h;
    h.Begin(seat);
    h.OnDraw(seat, Tile(3));
    EXPECT_EQ(h.m_byRiichiKanChances, 0) << "the kan test refuses";
    seat.riichiKan = true;
    h.OnDraw(seat, Tile(3));
    EXPECT_EQ(h.m_byRiichiKanChances, 1);
    // The kan test still agrees here, so the missing fourth copy alone keeps the count at 1.
    seat.held = 3;
    h.OnDraw(seat, Tile(3));
    EXPECT_EQ(h.m_byRiichiKanChances, 1);
    h.OnRiichi();
    // This call gets no seat, so it can count a riichi kan only from what the record already
    // knows. OnRiichi therefore has to come first.
    h.OnConcealedKan();
    EXPECT_EQ(h.m_byRiichiKans, 1);
    EXPECT_EQ(h.m_byKans, 1);
    EXPECT_TRUE(h.Has(CHandStats::kConcealed)) << "a concealed kan keeps the hand concealed";
}

TEST(HandStats, YakuhaiPonChancesAndPasses)
{
    FakeSeat seat;
    seat.held = 2;
    CHandStats h;
    h.Begin(seat);
    h.OnPonChance(seat, Tile(29)); // west: not yakuhai for south in east round
    EXPECT_EQ(h.m_byPonChances, 0);
    h.OnPonChance(seat, Tile(28)); // south, all four unseen
    EXPECT_TRUE(h.Has(CHandStats::kPonChanceFirst));
    // Takes no tile: the pass is charged to the chance noted just before it. With four copies
    // unseen that was a first chance, with three a second.
    h.OnPassPon();
    EXPECT_EQ(h.m_byMissFirst, 1);
    seat.unseen = 3;
    h.OnPonChance(seat, Tile(31));
    EXPECT_TRUE(h.Has(CHandStats::kPonChanceSecond));
    h.OnPassPon();
    EXPECT_EQ(h.m_byMissSecond, 1);
    seat.held = 3;
    h.OnPonChance(seat, Tile(31));
    EXPECT_EQ(h.m_byPonChances, 2) << "three held: a kan, not a pon chance";
    // No chance is open now, so this pass must not be charged to the earlier one; the misses stay
    // at one of each sort.
    h.OnPassPon();
    EXPECT_EQ(h.m_byMissFirst + h.m_byMissSecond, 2);
}

TEST(HandStats, FirstPonOpensTheHand)
{
    FakeSeat seat;
    seat.doraKind = 32;
    CHandStats h;
    h.Begin(seat);
    // One discard before the pon makes its turn 1, which tells it apart from a field left at zero.
    h.OnDiscard(seat, Tile(0));
    h.OnPon(seat, Tile(32)); // green: yakuhai and the dora
    EXPECT_TRUE(h.Has(CHandStats::kFirstPonYakuhai));
    EXPECT_TRUE(h.Has(CHandStats::kFirstPonDora));
    EXPECT_FALSE(h.Has(CHandStats::kConcealed));
    EXPECT_EQ(h.m_byFirstPonTurn, 1);
    h.OnDiscard(seat, Tile(1));
    h.OnPon(seat, Tile(33));
    EXPECT_EQ(h.m_byFirstPonTurn, 1) << "only the pon that opened the hand";
    EXPECT_EQ(h.m_byPons, 2);
    h.OnChi();
    h.OnOpenKan();
    EXPECT_EQ(h.m_byChis, 1);
    EXPECT_EQ(h.m_byKans, 1);

    // Here a chi opens the hand, so the later yakuhai pon is no longer the opening call and leaves
    // the first-pon flags clear.
    CHandStats chiFirst;
    chiFirst.Begin(seat);
    chiFirst.OnChi();
    chiFirst.OnPon(seat, Tile(32));
    EXPECT_FALSE(chiFirst.Has(CHandStats::kFirstPonYakuhai));
}

TEST(HandStats, PassedWinsAreRecordedOnceWithTheirReason)
{
    FakeSeat seat;
    CHandStats h;
    h.Begin(seat);
    // A passed win on the seat's own turn is shanten -1 at the draw followed by a discard that
    // leaves shanten 0.
    seat.shanten = -1;
    seat.passedReason = 3;
    h.OnDraw(seat, Tile(0));
    seat.shanten = 0;
    h.OnDiscard(seat, Tile(0));
    EXPECT_TRUE(h.Has(CHandStats::kPassedWin));
    EXPECT_EQ(h.m_byPassedReason[3], 1);
    EXPECT_EQ(seat.passedOwnTurn, 1);
    EXPECT_EQ(seat.passedDiscarder, 0);
    // Tenpai with no riichi would otherwise count as a turn of waiting without riichi.
    EXPECT_EQ(h.m_byDamaTurns, 0) << "the passed win stops the discard's recording";

    // The hand is not complete on this draw, so the discard passes nothing up, though the seat
    // would still answer 3.
    h.OnDraw(seat, Tile(1));
    h.OnDiscard(seat, Tile(1));
    EXPECT_EQ(h.m_byPassedReason[3], 1);

    seat.passedReason = 1;
    h.OnPassRon(seat, 2);
    EXPECT_EQ(h.m_byPassedReason[1], 1);
    EXPECT_EQ(seat.passedOwnTurn, 0);
    EXPECT_EQ(seat.passedDiscarder, 2);
    // There are four reason counters, so 9 has to be dropped before it is used as an index.
    seat.passedReason = 9;
    h.OnPassRon(seat, 2);
    EXPECT_EQ(h.m_byPassedReason, (std::array<uint8_t, 4>{0, 1, 0, 1}))
        << "a reason out of range is not counted";
}

TEST(HandStats, FoldingOnADangerousDiscardAndComingBack)
{
    FakeSeat seat;
    seat.riichiState = 2; // danger is recorded only in force
    seat.shanten = 1;
    seat.foldReason = 4;
    CHandStats h;
    h.Begin(seat);
    // Six harmless discards at a steady shanten 1 come first, so the fold falls on turn 7 and not
    // on a default value.
    for (int n = 1; n <= 6; ++n)
    {
        h.OnDraw(seat, Tile(n));
        h.OnDiscard(seat, Tile(n));
    }
    h.OnDraw(seat, Tile(8));
    seat.shanten = 2;
    // Both signs of a fold come together: the discard raises shanten from 1 to 2 and its danger is
    // 100.
    seat.danger = 100;
    h.OnDiscard(seat, Tile(8)); // discard 7
    EXPECT_TRUE(h.Has(CHandStats::kFolded));
    EXPECT_EQ(h.m_byFoldTurn, 7);
    EXPECT_EQ(h.m_byFoldReason[4], 1);

    // Back at shanten 1 with a harmless discard, the hand counts as playing on, and the fold turn
    // returns to its unset value.
    seat.shanten = 1;
    seat.danger = 0;
    h.OnDraw(seat, Tile(9));
    h.OnDiscard(seat, Tile(9));
    EXPECT_FALSE(h.Has(CHandStats::kFolded));
    EXPECT_EQ(h.m_byFoldTurn, 20);
}

TEST(HandStats, WinAndDealInRecords)
{
    FakeSeat winner;
    // Wind 0 is east, the dealer, which later gives the loser kToDealer. Riichi in force with no
    // other yaku gives kWinnerRiichiOnly.
    winner.seatWind = 0;
    winner.riichiState = 2;
    winner.hasYaku = false;
    winner.yaku = {{0, false, 0}, {8, false, 0}, {9, true, 4}};
    CHandStats w;
    w.Begin(winner);
    // False means the win was not on a discard, hence kWonTsumo. Yaku 0, 8 and 9 mark the slots of
    // the same numbers.
    w.OnWin(winner, false);
    // Points are kept in hundreds, so 7700 is stored as 77; it stays below the 8000 that sets
    // kMangan.
    w.OnWinPoints(7700);
    EXPECT_TRUE(w.Has(CHandStats::kWon));
    EXPECT_TRUE(w.Has(CHandStats::kWonTsumo));
    EXPECT_TRUE(w.Has(CHandStats::kYakuman));
    EXPECT_FALSE(w.Has(CHandStats::kMangan));
    EXPECT_EQ(w.m_byWinCategory, (std::array<uint8_t, 10>{1, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(w.m_wPoints, 77);
    w.OnWinPoints(8000);
    EXPECT_TRUE(w.Has(CHandStats::kMangan));

    FakeSeat loser;
    loser.tenpai = true;
    CHandStats d;
    d.Begin(loser);
    d.OnDealIn(loser, winner);
    EXPECT_TRUE(d.Has(CHandStats::kDealtIn));
    EXPECT_TRUE(d.Has(CHandStats::kToDealer));
    EXPECT_TRUE(d.Has(CHandStats::kWinnerRiichiOnly));
    EXPECT_TRUE(d.Has(CHandStats::kWinnerRiichiInForce));
    EXPECT_TRUE(d.Has(CHandStats::kDealInYakuman));
    EXPECT_EQ(d.m_byOwnState, 1);
    EXPECT_EQ(d.m_byDealInCategory[8], 1);
    // Must follow OnDealIn, which noted that the winner is the dealer: the mangan limit is then
    // 12000, not 8000.
    d.OnDealInPoints(11600);
    EXPECT_FALSE(d.Has(CHandStats::kDealInMangan)) << "a dealer's hand needs 12000";
    d.OnDealInPoints(12000);
    EXPECT_TRUE(d.Has(CHandStats::kDealInMangan));

    // A hand that is not tenpai gives 2 whatever its riichi state. A tenpai hand gives 0 with
    // riichi in force and 1 otherwise.
    const struct
    {
        bool tenpai;
        int riichi;
        int state;
    } states[] = {{false, 2, 2}, {true, 2, 0}, {true, 1, 1}, {true, 0, 1}};
    for (const auto& s : states)
    {
        loser.tenpai = s.tenpai;
        loser.riichiState = s.riichi;
        CHandStats h;
        h.OnDealIn(loser, winner);
        EXPECT_EQ(h.m_byOwnState, s.state);
    }
}

TEST(HandStats, FlatRecordMatchesItsBytesBothWays)
{
    CHandStats h;
    h.m_dwFlags = 0x00200881;
    h.m_byFirstClass = 3;
    h.m_byDiscards = 12;
    h.m_byOwnState = 2;
    h.m_byDealInCategory[9] = 1;
    h.m_byWinnerState = 6;
    h.m_nShantenDraw = -1;
    h.m_byWinCategory[0] = 1;
    h.m_nShantenTurn[19] = -1;
    h.m_byCallReason[3] = 7;
    h.m_nDanger[0] = -2;
    h.m_nSecond[19] = 0x1234;
    h.m_wPoints = 0x0102;
    h.m_nShantenMin = -1;

    // The bytes are laid out by hand, so a matching mistake in saving and loading cannot cancel
    // out. Wider fields have the low byte first: flags 0x00200881 become 81 08 20 00, and danger
    // -2 becomes FE FF.
    std::vector<uint8_t> bytes(CHandStats::kFlatSize, 0);
    bytes[0] = 0x81;
    bytes[1] = 0x08;
    bytes[2] = 0x20;
    bytes[4] = 3;
    bytes[7] = 12;
    // Untouched fields keep their reset values in the record: dora class 7 here, end shanten 13 at
    // byte 30 and fold turn 20 at byte 31.
    bytes[9] = 7;
    bytes[16] = 2;
    bytes[26] = 1;
    bytes[27] = 6;
    bytes[29] = 0xFF;
    bytes[30] = 13;
    bytes[31] = 20;
    bytes[35] = 1;
    // Ten win categories from byte 35 put the first shanten slot at 45, so slot 19 is at 45 + 19 =
    // 64.
    bytes[64] = 0xFF;
    bytes[81] = 7;
    bytes[82] = 0xFE;
    bytes[83] = 0xFF;
    bytes[160] = 0x34;
    bytes[161] = 0x12;
    bytes[162] = 0x02;
    bytes[163] = 0x01;
    bytes[164] = 0xFF;
    EXPECT_EQ(Save(h), bytes);

    CHandStats loaded;
    platform::CByteReader reader(bytes);
    ASSERT_TRUE(loaded.LoadFlat(reader));
    EXPECT_EQ(loaded, h);

    const struct
    {
        std::size_t at;
        uint8_t value;
        const char* why;
    } cases[] = {
        {4, 8, "first-discard class 8"},
        {9, 9, "first-dora class 9"},
        {16, 3, "own state 3"},
        {27, 7, "winner state index 7"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bad = bytes;
        bad[c.at] = c.value;
        // Starts as a copy of h, so the last check proves that a refused load leaves the target as
        // it was.
        CHandStats refused = h;
        platform::CByteReader badReader(bad);
        EXPECT_FALSE(refused.LoadFlat(badReader));
        EXPECT_EQ(refused, h);
    }
}
