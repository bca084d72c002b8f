/*
 * Checks how visible tiles, riichi and calls become safety values, threats and a watch order for
 * each seat. A test fills a CFakeThinkTable, gets a CThink from MakeThink, triggers a reading and
 * then inspects the CThinkSeat records. Safety runs from -1000 for a known wait to 1000 for a tile
 * that cannot be won on, with 0 meaning nothing known. Readings are computed when they are called,
 * so the table has to hold the discard, riichi or setting beforehand.
 */
#include "rules/YakuTable.h"

#include <functional>
#include <gtest/gtest.h>

#include "ThinkTestSupport.h"

using namespace thinktest;

namespace
{
int Kind(std::string_view tile) { return Tile(tile).GetKind(); }

// Seat 1 in riichi on its third discard, seat 0 thinking with no reading of its own.
void RiichiSeat(CFakeThinkTable& t, std::string_view river = "123z")
{
    // The discards come first because the last one becomes the riichi discard: with the river
    // 1z2z5s, the readings around that discard centre on 5s.
    t.Discard(1, river);
    t.Riichi(1);
}

// Each row prepares a table and names one tile, whose safety against seat 1 is compared. Settings
// not touched by the row keep the fake's defaults, so a single reading decides the number.
TEST(ThinkSafety, GradesTilesAgainstARiichi)
{
    const struct
    {
        const char* why;
        std::function<void(CFakeThinkTable&)> setUp;
        const char* tile;
        int safety;
    } cases[] = {
        {"genbutsu with the genbutsu reading",
         [](CFakeThinkTable& t)
         {
             t.settings.thinkFlags = kSwReadGenbutsu;
             t.Genbutsu(1, "5m");
         },
         "5m", 1000},
        {"genbutsu not read without the switch", [](CFakeThinkTable& t) { t.Genbutsu(1, "5m"); }, "5m", 0},
        {"a tile passed since the seat's last discard",
         [](CFakeThinkTable& t)
         {
             t.settings.thinkFlags = kSwReadSameTurn;
             t.since[1][static_cast<std::size_t>(Kind("7p"))] = true;
         },
         "7p", 1000},
        {"the table's latest discard",
         [](CFakeThinkTable& t)
         {
             t.settings.thinkFlags = kSwReadLastDiscard;
             t.latest = Tile("3s");
         },
         "3s", 1000},
        {"suji below a safe 4",
         [](CFakeThinkTable& t)
         {
             t.settings.thinkFlags = kSwReadGenbutsu;
             // A two-sided wait on 1m is 23m, which also waits on 4m. With 4m safe that shape is
             // ruled out, and the setting of 6 is expected to give 30.
             t.settings.ReadSuji = 6;
             t.Genbutsu(1, "4m");
         },
         "1m", 30},
        {"suji above a safe 4",
         [](CFakeThinkTable& t)
         {
             t.settings.thinkFlags = kSwReadGenbutsu;
             t.settings.ReadSuji = 6;
             t.Genbutsu(1, "4m");
         },
         "7m", 30},
        {"a middle tile is suji only with both sides safe",
         [](CFakeThinkTable& t)
         {
             t.settings.thinkFlags = kSwReadGenbutsu;
             t.settings.ReadSuji = 6;
             // 4m completes both 23m and 56m. A safe 1m rules out only 23m, so the 4m-7m wait
             // remains and the tile earns nothing; the next row adds 7m and closes that side too.
             t.Genbutsu(1, "1m");
         },
         "4m", 0},
        {"a middle tile between two safe tiles",
         [](CFakeThinkTable& t)
         {
             t.settings.thinkFlags = kSwReadGenbutsu;
             t.settings.ReadSuji = 6;
             t.Genbutsu(1, "17m");
         },
         "4m", 30},
        {"no suji against a seat that may wait on seven pairs",
         [](CFakeThinkTable& t)
         {
             t.settings.thinkFlags = kSwReadGenbutsu;
             t.settings.ReadSuji = 6;
             t.Genbutsu(1, "4m");
             // The key is the seat and a yaku number, the value a percentage. Seven pairs waits on
             // a single tile, so a safe 4m says nothing about 1m and the suji bonus has to vanish.
             t.judged[{1, 28}] = 50;
         },
         "1m", 0},
        {"wall: no sequence wait and no copy left", [](CFakeThinkTable& t) { t.SeeAll("12p"); }, "1p", 800},
        {"wall: no sequence wait, one copy left",
         [](CFakeThinkTable& t)
         {
             // 1p fits only the sequence 1-2-3, so with no 2p unseen a sequence wait is
             // impossible. The one unseen 1p could still be held as a single wait, which is why
             // this is 40 and not the 800 of the row before.
             t.SeeAll("2p");
             t.SeeAll("1p", 1);
         },
         "1p", 40},
        {"wall: a sequence wait is still possible", [](CFakeThinkTable& t) { t.SeeAll("4p"); }, "5p", 0},
        {"honour with every copy in sight", [](CFakeThinkTable& t) { t.SeeAll("6z"); }, "6z", 1000},
        {"honour whose last copies are in the own hand",
         [](CFakeThinkTable& t)
         {
             // Two copies are unseen by the table, but seat 0 holds both, so nobody else can pair
             // the tile. It rates like an honour that is fully in sight.
             t.SeeAll("6z", 2);
             t.Hold(0, t.MakeWait(0, "123m456p789s66z58m"));
         },
         "6z", 1000},
        {"honour with one copy left, thirteen orphans ruled out",
         [](CFakeThinkTable& t)
         {
             t.settings.ReadKabe = 4;
             t.SeeAll("6z", 1);
             t.judged[{1, 41}] = 0;
         },
         "6z", 20},
        {"honour with one copy left: no thirteen-orphans wait on it",
         [](CFakeThinkTable& t)
         {
             t.settings.ReadKabe = 4;
             t.SeeAll("6z", 1);
         },
         "6z", 1000},
        {"two copies left of a guest wind", [](CFakeThinkTable& t) { t.SeeAll("3z", 2); }, "3z", 100},
        {"two copies left of a dragon", [](CFakeThinkTable& t) { t.SeeAll("6z", 2); }, "6z", 50},
        {"an honour with every copy unseen is unknown", [](CFakeThinkTable&) {}, "6z", 0},
        {"the dora itself",
         [](CFakeThinkTable& t)
         {
             // The dora costs the whole setting and a tile two away costs half: 60 gives -60 on 5s
             // and, in the next row, -30 on 3s.
             t.settings.ReadDora = 60;
             t.ctrlTable.yakuTable.AddDoraPai(Tile("5s"));
         },
         "5s", -60},
        {"two from the dora",
         [](CFakeThinkTable& t)
         {
             t.settings.ReadDora = 60;
             t.ctrlTable.yakuTable.AddDoraPai(Tile("5s"));
         },
         "3s", -30},
        {"an early 2 covers the 1",
         [](CFakeThinkTable& t)
         {
             t.settings.ReadSpecial = 4;
             // The order of the river matters here: 2m is the first discard, well before the
             // riichi, which is declared on 3z.
             RiichiSeat(t, "2m1z2z3z");
         },
         "1m", 20},
        {"a 2 beside its discarded 1 makes the 3 and 6 dangerous",
         [](CFakeThinkTable& t)
         {
             t.settings.ReadSpecial = 4;
             RiichiSeat(t, "1z2z1p2p");
         },
         "6p", -20},
        {"2 and 7 without 3 and 6: split suji",
         [](CFakeThinkTable& t)
         {
             t.settings.ReadSpecial = 4;
             RiichiSeat(t, "1z2z3z7s2s");
         },
         "3s", -20},
        {"beside the riichi discard",
         [](CFakeThinkTable& t)
         {
             t.settings.ReadSoba = 4;
             // The riichi discard is 5s. Its neighbour 4s and the tile four away, 9s, each lose
             // 20, while 8s at distance three is left at 0 two rows below.
             RiichiSeat(t, "1z2z5s");
         },
         "4s", -20},
        {"four from the riichi discard",
         [](CFakeThinkTable& t)
         {
             t.settings.ReadSoba = 4;
             RiichiSeat(t, "1z2z5s");
         },
         "9s", -20},
        {"not near the riichi discard",
         [](CFakeThinkTable& t)
         {
             t.settings.ReadSoba = 4;
             RiichiSeat(t, "1z2z5s");
         },
         "8s", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CFakeThinkTable t;
        c.setUp(t);
        // Rows that need a special river have already put seat 1 in riichi. Calling this again
        // would add three discards and move the riichi discard, while the default river of honours
        // suggests nothing about the suits.
        if (t.riichi[1] == 0)
            RiichiSeat(t);
        auto think = MakeThink(t);
        think->ReadAll(t);
        EXPECT_EQ(think->GetSeat(1).GetSafety(Kind(c.tile)), c.safety);
    }
}

// A seat in open riichi shows its hand, so safety is all or nothing and the other readings must
// not shift it. The shape 23m waits on 1m and 4m, which get -1000, and the remaining kinds get
// 1000. That includes 5s, although it is both the dora and the riichi discard.
TEST(ThinkSafety, OpenRiichiShowsItsWaitsWhateverTheSettings)
{
    CFakeThinkTable t;
    t.settings.thinkFlags = kSwReadGenbutsu | kSwReadSameTurn | kSwReadLastDiscard;
    t.settings.ReadDora = 90;
    t.settings.ReadSoba = 10;
    t.ctrlTable.yakuTable.AddDoraPai(Tile("5s"));
    // Deliberately contradicts the hand below, which waits on 1m: the shown wait has to win over
    // the genbutsu reading.
    t.Genbutsu(1, "1m");
    auto hand = t.MakeWait(1, "123m456p789s11z23m");
    // The table gets a raw pointer, so the local owner has to stay alive until the readings are
    // done.
    t.SetController(1, hand.get());
    t.Discard(1, "5s");
    t.Riichi(1, true);
    auto think = MakeThink(t);
    think->ReadAll(t);
    for (int k = 0; k < kPaiKinds; ++k)
    {
        SCOPED_TRACE(k);
        const bool wait = k == Kind("1m") || k == Kind("4m");
        EXPECT_EQ(think->GetSeat(1).GetSafety(k), wait ? -1000 : 1000);
    }
}

TEST(ThinkSafety, NothingReadWithoutReadingsOrRiichi)
{
    CFakeThinkTable t;
    auto think = MakeThink(t);
    think->ReadAll(t);
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < kPaiKinds; ++k)
            EXPECT_EQ(think->GetSeat(s).GetSafety(k), 0) << s << " " << k;
}

// A danger is divided by the estimated shanten plus one, so a seat far from tenpai frightens less.
// Seat 2 at 6 gives -70 / 7 = -10, while the riichi seat at 0 keeps the full -70.
TEST(ThinkSafety, DangersOfAFarSeatAreDividedByItsDistance)
{
    CFakeThinkTable t;
    t.settings.ReadDora = 70;
    t.ctrlTable.yakuTable.AddDoraPai(Tile("5s"));
    RiichiSeat(t);
    auto think = MakeThink(t);
    think->ReadAll(t);
    EXPECT_EQ(think->GetSeat(2).m_nShantenEstimate, 6);
    EXPECT_EQ(think->GetSeat(2).GetSafety(Kind("5s")), -10) << "-70 / (6 + 1)";
    EXPECT_EQ(think->GetSeat(1).GetSafety(Kind("5s")), -70) << "a riichi seat is tenpai";

    // A record read back from a game file may hold -1 (after a win decision): no division by 0.
    think->GetSeat(2).m_nShantenEstimate = -1;
    // Rebuilds seat 2 alone from the estimate just written. With -1 the expected result is the
    // same as at tenpai, the undivided -70.
    think->BuildSafety(2, t);
    EXPECT_EQ(think->GetSeat(2).GetSafety(Kind("5s")), -70);
}

// Both patterns depend only on the riichi state and the river, so they are called without a table.
// State 2 is required: the first river gives false with state 1. A 5 followed by two honours from
// the hand matches both patterns, because a 5 is a middle tile too and honours count along with
// terminals.
TEST(ThinkSafety, ReadingPatternsOfARiichiRiver)
{
    const struct
    {
        const char* why;
        int riichi;
        const char* hand;
        const char* drawn;
        bool middleThenTerminals;
        bool fiveThenHand;
    } cases[] = {
        {"a 4 first, then two terminals from the hand", 2, "4m1z9p3z", "", true, false},
        {"the terminals came from the draw", 2, "4m", "1z9p", false, false},
        {"the middle tile comes fifth", 2, "1z2z3z4z5m9p1s", "", false, false},
        {"not in riichi", 1, "4m1z9p3z", "", false, false},
        {"a 5 first, then two honours from the hand", 2, "5p6z7z", "", true, true},
        {"a 5 that is the last discard", 2, "1z2z5p", "", false, false},
        {"a 5 followed by drawn tiles only", 2, "5p", "6z7z", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CKawa kawa;
        // The flag tells a tile thrown straight from the draw from one out of the hand, and only
        // the latter satisfies the patterns. Hand tiles always go in first, so a row cannot
        // interleave the two.
        for (const CPai& tile : Tiles(c.hand))
            kawa.AddDiscard(tile, false);
        if (*c.drawn)
            for (const CPai& tile : Tiles(c.drawn))
                kawa.AddDiscard(tile, true);
        EXPECT_EQ(CThinkSeat::IsEarlyMiddleThenTerminals(c.riichi, kawa), c.middleThenTerminals);
        EXPECT_EQ(CThinkSeat::IsEarlyFiveThenHand(c.riichi, kawa), c.fiveThenHand);
    }
}

TEST(ThinkReading, ThreatWeighsWhatTheSeatSeemsToBuild)
{
    const struct
    {
        const char* why;
        std::function<void(CFakeThinkTable&)> setUp;
        int threat;
        int shantenEstimate;
    } cases[] = {
        {"nothing likely", [](CFakeThinkTable&) {}, 0, 6},
        {"an established one-han yaku",
         [](CFakeThinkTable& t) {
             t.judged[{2, 9}] = 100;
         },
         10, 6},
        {"a closed hand far from tenpai is capped",
         [](CFakeThinkTable& t)
         {
             // One such yaku at 100 percent gives 10 in the row above. A second one cannot lift a
             // closed hand at shanten 6 beyond 15.
             t.judged[{2, 9}] = 100;
             t.judged[{2, 8}] = 100;
         },
         15, 6},
        {"riichi with the ippatsu chance open",
         [](CFakeThinkTable& t)
         {
             t.Discard(2, "1z");
             // Riichi brings the shanten estimate from 6 to 0, since a declared seat is tenpai.
             // With ippatsu still possible the threat is 12.
             t.riichi[2] = 2;
             t.ippatsu[2] = true;
         },
         12, 0},
        {"the dealer's threat is half again",
         [](CFakeThinkTable& t)
         {
             // Seat wind 0 is east, which makes seat 2 the dealer for the estimate: 12 * 3 / 2 =
             // 18.
             t.seats[2].seatWind = 0;
             t.riichi[2] = 2;
             t.ippatsu[2] = true;
         },
         18, 0},
        {"a likely yakuman",
         [](CFakeThinkTable& t)
         {
             t.judged[{2, 35}] = 75;
             t.riichi[2] = 2;
         },
         7 * 8 + 1000 + 2, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CFakeThinkTable t;
        c.setUp(t);
        auto think = MakeThink(t);
        // The threat is both returned and stored in the seat's record, and the two must agree
        // because later readings take it from the record.
        EXPECT_EQ(think->EstimateSeat(2, nullptr, t), c.threat);
        EXPECT_EQ(think->GetSeat(2).m_nThreat, c.threat);
        EXPECT_EQ(think->GetSeat(2).m_nShantenEstimate, c.shantenEstimate);
    }
}

// A yaku judged at 0 percent leaves the candidates and takes with it the yaku that require it,
// while an unrelated one stays. A high judgement is not taken at face value either: the 90 given
// to number 29 ends up as 15.
TEST(ThinkReading, ImpossibleYakuLeaveTheCandidatesWithTheYakuBuiltOnThem)
{
    CFakeThinkTable t;
    t.judged[{2, 17}] = 0;
    t.judged[{2, 29}] = 90;
    auto think = MakeThink(t);
    think->EstimateSeat(2, nullptr, t);
    const CThinkSeat& seat = think->GetSeat(2);
    EXPECT_FALSE(seat.m_CandYaku.Has(17));
    EXPECT_FALSE(seat.m_CandYaku.Has(18)) << "junchan is built on chanta";
    EXPECT_TRUE(seat.m_CandYaku.Has(22));
    EXPECT_EQ(seat.m_Levels[29].GetPercent(), 15) << "one suit is capped at its base (10) + 5";
}

// Seat 1 in riichi on a 5m; seat 0 reads seat 2's discards.
struct CReadFixture
{
    // Sets up both extremes against seat 1: 5m and 2p are genbutsu, and 9s is made clearly
    // dangerous by a dora setting of 120. ReadAll comes last, because the later discards are
    // judged against the safety values it computes.
    CReadFixture()
    {
        t.settings.thinkFlags = kSwReadGenbutsu;
        t.settings.ReadDora = 120;
        t.ctrlTable.yakuTable.AddDoraPai(Tile("9s"));
        t.Genbutsu(1, "5m2p");
        RiichiSeat(t, "1z2z5m");
        think = MakeThink(t);
        think->ReadAll(t);
    }
    void Read(int seat, std::string_view tile)
    {
        // The discard goes on the table before it is read, so the reading sees a river that
        // already contains it.
        t.Discard(seat, tile);
        think->ReadDiscard(seat, Tile(tile), t);
    }
    // Declared before think, so the table is destroyed after it.
    CFakeThinkTable t;
    std::unique_ptr<CThink> think;
};

// Both discards are safe against the riichi seat, so 2 safe reads out of 2 make 100 percent. Such
// a seat is taken to be folding: its attitude stays at 0 and its hand is put at least 3 from
// tenpai.
TEST(ThinkReading, SafeDiscardsAgainstARiichiReadAsFolding)
{
    CReadFixture f;
    f.Read(2, "5m");
    f.Read(2, "2p");
    const CThinkSeat& seat = f.think->GetSeat(2);
    EXPECT_EQ(seat.m_byReads, 2);
    EXPECT_EQ(seat.m_bySafeReads, 2);
    EXPECT_EQ(seat.GetSafeReadRatio(), 100);
    EXPECT_EQ(seat.m_nAttitude, 0);
    EXPECT_GE(seat.m_nShantenEstimate, 3);
}

TEST(ThinkReading, DangerousDiscardsAgainstARiichiReadAsPushing)
{
    CReadFixture f;
    // Stops the test here if 9s is not clearly dangerous, since the expectations below would then
    // mean nothing.
    ASSERT_LE(f.think->GetSeat(1).GetSafety(Kind("9s")), -100);
    f.Read(2, "9s");
    EXPECT_EQ(f.think->GetSeat(2).m_nShantenEstimate, 4) << "6 - 1, capped at 4 without melds";
    EXPECT_EQ(f.think->GetSeat(2).m_nAttitude, 0) << "one risky read: min(threat, 20)";
    // The second risky read takes the estimate from 4 to 3. It also lifts the attitude from the
    // capped form, which was 0 because seat 2 had no threat, to the threat plus 10.
    f.Read(2, "9s");
    const CThinkSeat& seat = f.think->GetSeat(2);
    EXPECT_EQ(seat.m_byRiskyReads, 2);
    EXPECT_EQ(seat.m_nShantenEstimate, 3);
    EXPECT_EQ(seat.m_nAttitude, seat.m_nThreat + 10);
    EXPECT_EQ(seat.GetSafeReadRatio(), 0);
}

TEST(ThinkReading, EarlyDiscardsWithoutRiichiAreNotJudged)
{
    CFakeThinkTable t;
    t.stage = 0;
    auto think = MakeThink(t);
    // A leftover attitude, planted to show that an early discard resets it to 0 rather than
    // leaving it alone. The discard is not counted as a read either.
    think->GetSeat(2).m_nAttitude = 30;
    t.Discard(2, "5m");
    think->ReadDiscard(2, Tile("5m"), t);
    EXPECT_EQ(think->GetSeat(2).m_nAttitude, 0);
    EXPECT_EQ(think->GetSeat(2).m_byReads, 0);
}

// For a seat in riichi the attitude simply equals its threat, here the 12 of a riichi with ippatsu
// open, whatever the tile thrown.
TEST(ThinkReading, ARiichiSeatAttacksWithItsThreat)
{
    CFakeThinkTable t;
    RiichiSeat(t);
    t.ippatsu[1] = true;
    auto think = MakeThink(t);
    think->ReadAll(t);
    t.Discard(1, "7z");
    think->ReadDiscard(1, Tile("7z"), t);
    EXPECT_EQ(think->GetSeat(1).m_nThreat, 12);
    EXPECT_EQ(think->GetSeat(1).m_nAttitude, 12);
}

TEST(ThinkReading, CalledMeldsShowOnTheReading)
{
    CFakeThinkTable t;
    t.ctrlTable.yakuTable.AddDoraPai(Tile("5z"));
    // The pon holds three copies of the dora 5z and the chi none, which gives 3 meld dora. Two
    // melds also cap the shanten estimate at 4 - 2 = 2.
    auto hand = t.MakeWait(3, "123m456p7s", {Meld("pon:555z"), Meld("chi:234s")});
    t.SetController(3, hand.get());
    t.flushSuit[3] = 2;
    auto think = MakeThink(t);
    t.Discard(3, "9m");
    think->ReadDiscard(3, Tile("9m"), t);
    const CThinkSeat& seat = think->GetSeat(3);
    EXPECT_EQ(seat.m_bOpen, 1);
    EXPECT_EQ(seat.m_nMeldCount, 2);
    EXPECT_EQ(seat.m_nMeldDora, 3);
    EXPECT_EQ(seat.m_nSuspectedSuit, 2);
    EXPECT_EQ(seat.m_nShantenEstimate, 2) << "capped at 4 - melds";
    EXPECT_EQ(seat.m_Levels[53].GetPercent(), 100);
}

TEST(ThinkReading, WeightedSafetyFollowsTheThreats)
{
    CFakeThinkTable t;
    auto think = MakeThink(t);
    const CPai tile = Tile("5m");
    // With a threat sum of 0 there is nothing to weigh by, so the result must be 0 and not a
    // division by zero.
    EXPECT_EQ(think->GetWeightedSafety(tile), 0) << "no threat anywhere";
    think->GetSeat(1).m_nThreat = 30;
    think->GetSeat(1).SetSafety(tile.GetKind(), -600);
    think->GetSeat(2).m_nThreat = 10;
    think->GetSeat(2).SetSafety(tile.GetKind(), 1000);
    // Large enough to show at once if it leaked in: the expected mean is (-18000 + 10000) / 40 =
    // -200, and counting the own seat would pull it to about -940.
    think->GetSeat(0).m_nThreat = 500;
    think->GetSeat(0).SetSafety(tile.GetKind(), -1000);
    EXPECT_EQ(think->GetWeightedSafety(tile), (30 * -600 + 10 * 1000) / 40) << "the own seat does not count";
}

TEST(ThinkReading, TableIsTenseWithTwoRiichiOrABigThreat)
{
    CFakeThinkTable t;
    auto think = MakeThink(t);
    EXPECT_FALSE(think->IsTableTense(t));
    t.riichi[1] = 2;
    EXPECT_FALSE(think->IsTableTense(t));
    t.riichi[3] = 2;
    EXPECT_TRUE(think->IsTableTense(t));
    // Clears the riichi states so that the threat alone decides below. The limit lies between 48,
    // which is calm, and 49, which is tense.
    t.riichi = {};
    think->GetSeat(2).m_nThreat = 49;
    EXPECT_TRUE(think->IsTableTense(t));
    think->GetSeat(2).m_nThreat = 48;
    EXPECT_FALSE(think->IsTableTense(t));
}

TEST(ThinkReading, WatchListFollowsTheCharactersWariness)
{
    const struct
    {
        const char* why;
        // Entry i is the rank of mask i, not the i-th mask to consult. In 4, 2, 0, 3, 1 mask 2
        // (ippatsu) has rank 0 and gives seat 2, mask 4 (big threats) has rank 1 and gives seat 3,
        // and mask 1 (riichi) has rank 2 and adds seat 1. Within a mask the bigger threat goes
        // first, and a seat is listed once.
        std::array<int8_t, 5> order;
        std::vector<int> watch;
    } cases[] = {
        // Dealer seat 3; seats 1 and 2 in riichi (seat 2 with ippatsu), seat 2 the bigger
        // threat; seat 3 a mangan-sized threat that attacks.
        {"dealer first", {0, 1, 2, 3, 4}, {3, 2, 1}},
        {"riichi first", {1, 0, 2, 3, 4}, {2, 1, 3}},
        {"ippatsu first, then big threats", {4, 2, 0, 3, 1}, {2, 3, 1}},
        {"only the threats: seats in no consulted mask stay off", {4, 4, 4, 4, 0}, {3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CFakeThinkTable t;
        t.dealer = 3;
        t.riichi[1] = 2;
        t.riichi[2] = 2;
        t.ippatsu[2] = true;
        t.settings.WaryOrder = c.order;
        auto think = MakeThink(t);
        think->GetSeat(1).m_nThreat = 20;
        think->GetSeat(2).m_nThreat = 40;
        think->GetSeat(3).m_nThreat = 80;
        think->GetSeat(3).m_nAttitude = 30;
        // Needs the threats and attitudes set above, and has to run before BuildWatchList, which
        // draws its seats from these masks. Bit n stands for seat n, so 0b0110 is seats 1 and 2.
        think->BuildSeatMasks(t);
        EXPECT_EQ(think->m_dwSeatMask[0], 1u << 3);
        EXPECT_EQ(think->m_dwSeatMask[1], 0b0110u);
        EXPECT_EQ(think->m_dwSeatMask[2], 0b0100u);
        EXPECT_EQ(think->m_dwSeatMask[3], 0u);
        EXPECT_EQ(think->m_dwSeatMask[4], 0b1000u);
        think->BuildWatchList(t);
        std::vector<int> watch;
        for (int i = 0; i < think->m_nWatchCount; ++i)
            watch.push_back(think->m_nWatch[static_cast<std::size_t>(i)]);
        EXPECT_EQ(watch, c.watch);
        const CPai tile = Tile("1z");
        think->GetSeat(1).SetSafety(tile.GetKind(), -50);
        think->GetSeat(3).SetSafety(tile.GetKind(), 200);
        // Starts at the top of the safety range, so the first watched seat replaces it. With all
        // three seats watched the values -50, 0 and 200 give a least of -50 and a sum of 150; with
        // seat 3 alone both are 200.
        int least = 1000;
        int sum = 0;
        for (int s : c.watch)
        {
            least = std::min(least, think->GetSeat(s).GetSafety(tile.GetKind()));
            sum += think->GetSeat(s).GetSafety(tile.GetKind());
        }
        EXPECT_EQ(think->MinWatchedSafety(tile), least);
        EXPECT_EQ(think->SumWatchedSafety(tile), sum);
    }
}

TEST(ThinkReading, EqualThreatsWatchTheHigherSeatFirst)
{
    CFakeThinkTable t;
    t.riichi = {0, 2, 2, 2};
    // Ranks the riichi mask first, so all three seats come from one mask and only the tie-break
    // orders them. Their threats are all still 0, as nothing has been estimated.
    t.settings.WaryOrder = {1, 0, 2, 3, 4};
    auto think = MakeThink(t);
    think->BuildSeatMasks(t);
    think->BuildWatchList(t);
    ASSERT_EQ(think->m_nWatchCount, 3);
    EXPECT_EQ(think->m_nWatch[0], 3);
    EXPECT_EQ(think->m_nWatch[1], 2);
    EXPECT_EQ(think->m_nWatch[2], 1);
    EXPECT_EQ(think->MinWatchedSafety(Tile("1m")), 0);
}
} // namespace
