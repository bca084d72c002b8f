/*
 * Checks how a seat's hand is judged while waiting and after taking a tile, how its yaku are
 * valued, and how the controllers are stored as bytes. The analysis tests run in a fixed order: a
 * table fixture gives a CSeatCtrlWait, and a CSeatCtrlTurn is made from that wait and one more
 * tile. The scoring tests skip the analysis and set yaku levels by hand, so each sum follows from
 * a few numbers. The state tests compare whole records, look at fields by offset and patch single
 * fields to see the loader refuse them.
 */
#include "rules/SeatCtrl.h"

#include "rules/SeatCtrlTurn.h"
#include "rules/SeatCtrlWait.h"
#include "rules/YakuSet.h"

#include <gtest/gtest.h>

#include "SeatCtrlTestSupport.h"

using namespace seattest;

namespace
{
TEST(SeatCtrl, ReadingOnlyCompleteAsSevenPairsIsASingleWait)
{
    CTableFixture f;
    // One tile in the river makes the seat count as having discarded, which puts the special form
    // out of reach, as the next test shows.
    f.seat.kawa = Tiles("9p");
    auto wait = MakeWait(f, "1122m3344p5566s7z");
    EXPECT_EQ(wait->m_nWaitKind, kWaitKindChiitoi);
    auto turn = MakeTurn(f, *wait, "7z");
    // Shanten -1 means the hand is complete, 0 that it waits for one tile. Seven pairs have a
    // fixed 25 fu, so the single wait adds nothing to the figure below.
    EXPECT_EQ(turn->m_nShanten, -1);
    EXPECT_EQ(turn->m_nWaitShape, kWaitTanki);
    EXPECT_EQ(turn->m_Levels[28].GetLevel(), kLevelEstablished) << "seven pairs";
    EXPECT_EQ(turn->CalcFu(f.table.yakuTable, 0, 1), 25);
}

TEST(SeatCtrl, SpecialFormIsOutOfReachOnceTheSeatHasDiscarded)
{
    // The first two cases hold the same tiles and differ only in the river. A special shanten of 0
    // means the form is waiting, 13 that it is out of reach. In the third case 1m and 3m are two
    // apart, which is already too close.
    const struct
    {
        const char* why;
        const char* river;
        const char* hand;
        int special;
        int waitKind;
    } cases[] = {
        {"no discard yet: thirteen unconnected waits", "", "19m19p19s1234567z", 0, kWaitKindSpecial},
        {"after a discard the same tiles wait as thirteen orphans", "5m", "19m19p19s1234567z", 13,
         kWaitKindKokushi},
        {"two number tiles within two of each other", "", "13m19p19s1234567z", 13, kWaitKindNone},
        {"a triplet is no unconnected tile", "", "111m9m1p9p1s9s12345z", 13, kWaitKindNone},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        f.seat.kawa = Tiles(c.river);
        auto wait = MakeWait(f, c.hand, {}, false);
        EXPECT_EQ(wait->m_nSpecialShanten, c.special);
        EXPECT_EQ(wait->m_nWaitKind, c.waitKind);
    }
}

TEST(SeatCtrl, ParentAndChildLevels)
{
    CTableFixture f;
    f.seat.kawa = Tiles("5z");
    // Pure outside hand, won on the 9p: junchan (18) is established, so its base chanta (17)
    // is only likely.
    auto wait = MakeWait(f, "123m789m123p789s9p");
    auto turn = MakeTurn(f, *wait, "9p");
    EXPECT_EQ(turn->m_Levels[18].GetLevel(), kLevelEstablished);
    EXPECT_EQ(turn->m_Levels[17].GetLevel(), 5);

    // Without chanta in the table, junchan cannot be had either.
    CTableFixture g;
    g.seat.kawa = Tiles("5z");
    g.table.yakuTable.EnableYaku(17, false);
    g.table.Rebuild();
    auto waitG = MakeWait(g, "123m789m123p789s9p");
    auto turnG = MakeTurn(g, *waitG, "9p");
    EXPECT_EQ(turnG->m_Levels[17].GetLevel(), kLevelImpossible);
    EXPECT_EQ(turnG->m_Levels[18].GetLevel(), kLevelImpossible);
}

// A controller whose only levels are the given ones.
std::unique_ptr<CSeatCtrlWait> WithLevels(std::initializer_list<std::pair<int, int>> levels)
{
    auto c = std::make_unique<CSeatCtrlWait>();
    // Each level is set to impossible first, so the result depends on the listed pairs alone,
    // whatever a new controller starts with.
    for (auto& level : c->m_Levels)
        level.SetLevel(kLevelImpossible);
    for (const auto& [id, level] : levels)
        c->m_Levels[static_cast<std::size_t>(id)].SetLevel(level);
    return c;
}

TEST(SeatCtrl, YakumanCountsStackOnlyWithTheDoubleYakumanSwitch)
{
    // The limit is 1 for a mangan yaku, 4 for a yakuman and 8 for a double yakuman. With the
    // switch they add up, 8 + 4 = 12; without it two yakuman stay at 4, though yaku 33 still gives
    // 8 on its own. A mangan yaku is not added to a yakuman, so 54 with 35 gives 4 and not 5.
    const struct
    {
        const char* why;
        std::initializer_list<std::pair<int, int>> levels;
        bool doubleSwitch;
        bool open;
        int han, limit;
    } cases[] = {
        {"two yakuman with the switch", {{32, 10}, {35, 10}}, true, false, 0, 8},
        {"two yakuman without it", {{32, 10}, {35, 10}}, false, false, 0, 4},
        {"a double yakuman and a yakuman with the switch", {{33, 10}, {35, 10}}, true, false, 0, 12},
        {"a double yakuman alone without it", {{33, 10}}, false, false, 0, 8},
        {"a mangan yaku gives way to a yakuman", {{54, 10}, {35, 10}}, true, false, 0, 4},
        {"han add up, a likely yaku does not count", {{9, 10}, {22, 10}, {15, 8}}, true, false, 4, 0},
        {"open: a closed-only yaku adds nothing", {{8, 10}, {9, 10}}, true, true, 1, 0},
        {"open: the open han", {{22, 10}, {16, 10}}, true, true, 3, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        f.table.yakuTable.SetDoubleYakuman(c.doubleSwitch ? 1 : 0);
        auto ctrl = WithLevels(c.levels);
        ctrl->m_bOpen = c.open ? 1 : 0;
        // Starting from -1 shows that SumHan writes the limit even when the answer is 0.
        int limit = -1;
        CYakuSet set;
        EXPECT_EQ(ctrl->SumHan(f.seat, f.table, &limit, &set, false, nullptr, false), c.han);
        EXPECT_EQ(limit, c.limit);
        // The set has to list every established yaku, including those that add nothing to the
        // total, such as the closed-only yaku of an open hand.
        int count = 0;
        for (const auto& [id, level] : c.levels)
            if (level == kLevelEstablished)
            {
                EXPECT_TRUE(set.Has(id)) << id;
                ++count;
            }
        EXPECT_EQ(set.GetCount(), count);
    }
}

TEST(SeatCtrl, LikelyHanTakesTheYakuAtTheLevelTheHandHasReached)
{
    // The level a yaku needs rises as the hand goes on. At two discards and two shanten level 3
    // counts and level 1 does not; at five discards and one shanten level 5 counts and level 3
    // does not; after nine discards, or in tenpai, level 5 no longer counts and level 8 does. Yaku
    // 9 is worth 1 han and yaku 22 is worth 3 in a closed hand, which gives the expected sums.
    const struct
    {
        const char* why;
        std::initializer_list<std::pair<int, int>> levels;
        int discards;
        int shanten;
        int han, limit;
    } cases[] = {
        {"early and far: possible yaku count", {{9, 3}, {15, 1}}, 2, 2, 1, 0},
        {"late: only very likely yaku", {{9, 5}, {22, 8}}, 9, 2, 3, 0},
        {"mid-hand: likely yaku", {{9, 5}, {22, 3}}, 5, 1, 1, 0},
        {"tenpai: very likely yaku", {{9, 5}, {22, 8}}, 5, 0, 3, 0},
        {"a likely yakuman leaves the smaller yaku out", {{35, 5}, {9, 5}}, 5, 1, 0, 4},
        {"nothing likely enough", {{9, 1}}, 5, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTableFixture f;
        // The river varies only in length, as the cases depend on the number of discards.
        f.seat.kawa.assign(static_cast<std::size_t>(c.discards), Tile("6z"));
        auto ctrl = WithLevels(c.levels);
        // No hand was analysed here, so the shanten has to be set directly before the sum is
        // taken.
        ctrl->m_nShanten = static_cast<int8_t>(c.shanten);
        int limit = -1;
        EXPECT_EQ(ctrl->SumLikelyHan(f.seat, f.table, &limit, false), c.han);
        EXPECT_EQ(limit, c.limit);
    }
    CTableFixture f;
    // The nagashi limit needs the established level 10; level 8 is not enough.
    EXPECT_EQ(WithLevels({{54, 10}, {9, 10}})->GetNagashiLimit(f.seat, f.table), 1) << "nagashi mangan";
    EXPECT_EQ(WithLevels({{54, 8}})->GetNagashiLimit(f.seat, f.table), 0);
}

TEST(SeatCtrl, ThirteenOrphansMarkAndSkippedDoraKind)
{
    CTableFixture f;
    auto ctrl = WithLevels({{41, 10}, {53, 10}});
    bool kokushi = false;
    CYakuSet set;
    int limit = 0;
    // The fifth argument is true here and keeps yaku 53 out of the set although its level is 10.
    // The sixth receives the thirteen orphans mark, set by yaku 41, and may be null as in the
    // earlier calls.
    ctrl->SumHan(f.seat, f.table, &limit, &set, true, &kokushi, false);
    EXPECT_TRUE(kokushi);
    EXPECT_TRUE(set.Has(41));
    EXPECT_FALSE(set.Has(53)) << "the dora yaku is left out when asked";
}

TEST(SeatCtrl, ValueEstimateWeighsFavouredStyleAndPreference)
{
    // Yaku 15 likely (5) and 24 possible (3) at two shanten: weights 24 / 4 + 6 = 12 and 4.
    const auto estimate = [](int style, int preference)
    {
        // Each call builds its own fixture and controller, so the differences below come from
        // style and preference alone.
        CTableFixture f;
        f.seat.style = style;
        f.seat.yakuVsTenpai = preference;
        auto ctrl = WithLevels({{15, 5}, {24, 3}});
        ctrl->m_nShanten = 2;
        ctrl->EstimateValue(f.seat, f.table);
        return static_cast<int>(ctrl->m_nValueEstimate);
    };
    const int plain = estimate(0, 0);
    // That is 24 + 8 + 10 = 42.
    EXPECT_EQ(plain, 2 * 12 + 2 * 4 + 10) << "values 2 and 2, then the two-shanten bonus";
    // A favoured yaku has its weight added once more, 12 and 4, which makes 58. Styles 2 and 3
    // leave the estimate at 42.
    EXPECT_EQ(estimate(10, 0) - plain, 12 + 4) << "style 10 names both yaku";
    EXPECT_EQ(estimate(2, 0), plain);
    EXPECT_EQ(estimate(3, 0), plain);
    // A negative preference brings bonuses of 7 and 2 and is then added itself, so the estimate
    // rises by 6 to 48. A positive one only adds itself, giving 45.
    EXPECT_EQ(estimate(0, -3) - plain, 7 + 2 - 3) << "bonuses of the two levels, and the preference itself";
    EXPECT_EQ(estimate(0, 3) - plain, 3) << "no bonus for a speed player";
}

TEST(SeatCtrl, SetPaiAtKeepsPartsCountsAndTallyInStep)
{
    CTableFixture f;
    auto wait = MakeWait(f, "123m456p789s23m11z", {}, false);
    // The second argument of this constructor is the position of a tile to leave out, and -1 keeps
    // the whole hand.
    CSeatCtrlWait copy(*wait, -1);
    copy.SetPaiAt(0, Tile("5z"));
    EXPECT_EQ(copy.m_Tally.GetCount(Tile("1m")), 0);
    EXPECT_EQ(copy.m_Tally.GetCount(Tile("5z")), 1);
    // The hand starts with five manzu and two honours. Turning the 1m at position 0 into a 5z
    // moves one tile between the parts, giving four and three.
    EXPECT_EQ(copy.GetPart(kSuitManzu).m_Pai.GetSize(), 4);
    EXPECT_EQ(copy.GetPart(kSuitJihai).m_Pai.GetSize(), 3);
    CSeatCtrlWait removed(*wait, 0);
    EXPECT_EQ(removed.m_Tehai.GetCount(), 12);
    EXPECT_EQ(removed.m_Tally.GetCount(Tile("1m")), 0);
    // After a removal no position is marked as the added tile, so the copy does not point at a
    // tile that has moved or gone.
    EXPECT_EQ(removed.m_bAddedIndex, CSeatCtrl::kNoIndex);
}
} // namespace

namespace
{
using Bytes = std::vector<uint8_t>;

// Where the controller's own fields lie in its state.
constexpr std::size_t kWaitCountAt = 2948;
constexpr std::size_t kWaitKindAt = 2952;
constexpr std::size_t kShantenAt = 2958; // after the reserved byte
// Five 16-bit shanten values follow each other from 2958, and the special one is the last: 2958 +
// 4 * 2 = 2966.
constexpr std::size_t kSpecialAt = 2966;
constexpr std::size_t kYakuValueAt = 2968;
constexpr std::size_t kOpenAt = 2972;
constexpr std::size_t kAddedIndexAt = 2974;
constexpr std::size_t kReservedAt = 2976;
// There are 255 levels of four bytes each, so they end at 2980 + 1020 = 4000, where the wait list
// begins.
constexpr std::size_t kLevelsAt = 2980;
constexpr std::size_t kWaitsAt = 4000;
// The list is a four-byte count, 14 records of 540 bytes and then the index bytes, which start at
// 11564 and end where the wait shape begins.
constexpr std::size_t kWaitIndicesAt = 4000 + 4 + 14 * 540;
constexpr std::size_t kWaitShapeAt = 11568;
constexpr std::size_t kTurnAt = 11572;

template <typename T> Bytes Save(const T& c)
{
    Bytes out;
    platform::CByteWriter w(out);
    c.SaveState(w);
    EXPECT_TRUE(w.Ok());
    return out;
}

template <typename T> bool Load(T& c, const Bytes& bytes)
{
    platform::CByteReader r(bytes);
    const bool ok = c.LoadState(r);
    EXPECT_EQ(ok, r.Ok()) << "a refusal marks the reader failed";
    // Success also requires that no bytes are left over, so a loader that reads too little fails
    // the test as well.
    return ok && r.Remaining() == 0;
}

// Writes the low width bytes of v, lowest first. Going through uint32_t turns -1 into 0xff bytes.
// There is no range check, so the caller must keep at + width inside the record.
void Put(Bytes& b, std::size_t at, int32_t v, int width)
{
    for (int i = 0; i < width; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

TEST(SeatCtrlState, AnalysedControllersRoundTrip)
{
    CTableFixture f;
    f.seat.kawa = Tiles("6z");
    auto wait = MakeWait(f, "234m567p234s67s55p");
    const Bytes waitBytes = Save(*wait);
    ASSERT_EQ(waitBytes.size(), CSeatCtrlWait::kFlatSize);
    CSeatCtrlWait loadedWait;
    ASSERT_TRUE(Load(loadedWait, waitBytes));
    // Saving the loaded object again and comparing bytes covers each stored field without naming
    // it.
    EXPECT_EQ(Save(loadedWait), waitBytes);
    EXPECT_EQ(WaitNotation(loadedWait), "58s");
    EXPECT_EQ(loadedWait.m_Waits.GetAt(0).GetByte(4), 2);
    EXPECT_EQ(loadedWait.CheckRon(0, Tile("8s"), 1, f.seat, f.table, nullptr), 0)
        << "the loaded hand still wins";

    // The single 5p can be added to the pon and the four 1m can form a closed kan, which makes two
    // candidates once a tile is drawn. The added kan comes first.
    auto kanWait = MakeWait(f, "5p1111m23m789s", {Meld("pon:555p")});
    auto turn = MakeTurn(f, *kanWait, "3z", false, true);
    ASSERT_EQ(turn->GetKanCandidateCount(), 2);
    const Bytes turnBytes = Save(*turn);
    ASSERT_EQ(turnBytes.size(), CSeatCtrlTurn::kFlatSize);
    CSeatCtrlTurn loadedTurn;
    ASSERT_TRUE(Load(loadedTurn, turnBytes));
    EXPECT_EQ(Save(loadedTurn), turnBytes);
    EXPECT_EQ(loadedTurn.GetKanCandidateCount(), 2);
    EXPECT_EQ(loadedTurn.GetKanCandidate(0).GetType(), CSeatCtrlTurn::kKanAdded);
    EXPECT_EQ(loadedTurn.m_nRinshan, 1);
    EXPECT_EQ(loadedTurn.m_AddedPai.GetKind(), Tile("3z").GetKind());
}

TEST(SeatCtrlState, FieldsLieAtFixedOffsets)
{
    // The fields are filled by hand with values that mostly differ from their neighbours, so two
    // swapped fields would show in the bytes. They need not describe a hand that makes sense.
    CSeatCtrlTurn c;
    for (const CPai& t : Tiles("123m5z"))
        c.AddPai(t);
    c.m_nWaitCount = 2;
    c.m_nWaitKind = kWaitKindNormal;
    c.m_nShanten = 0;
    c.m_nFormShanten = 0;
    c.m_nChiitoiShanten = 3;
    c.m_nKokushiShanten = 9;
    c.m_nSpecialShanten = 13;
    c.m_nYakuValue = 120;
    c.m_nValueEstimate = -7;
    c.m_bOpen = 1;
    c.m_bAddedIndex = 3;
    c.m_Levels[0].SetPercent(90);
    c.m_Levels[5].SetLevel(kLevelImpossible);
    c.m_Levels[254].SetPercent(100);
    CTehaiInfo info;
    static_cast<CPai&>(info) = Tile("4m");
    info.SetByte(4, 2);
    c.m_Waits.Append(info);
    c.m_Waits.SetIndices(0, 0);
    c.m_nWaitShape = kWaitShanpon;
    c.m_nTileSource = CSeatCtrlTurn::kSourceDiscard;
    c.m_nRinshan = 1;
    c.m_KanCand.SetAtGrow(0, CPaiEx(Tile("0m"), CSeatCtrlTurn::kKanAdded));
    c.m_KanCand.SetCount(1);
    c.m_AddedPai = Tile("5z");

    const Bytes b = Save(c);
    ASSERT_EQ(b.size(), 11616u);
    Bytes model;
    platform::CByteWriter mw(model);
    // The qualified call runs the base class's own saver, so model holds just the part that
    // precedes the controller's fields.
    c.CTehaiEval::SaveFlat(mw);
    ASSERT_EQ(model.size(), kWaitCountAt);
    EXPECT_TRUE(std::equal(model.begin(), model.end(), b.begin())) << "the hand model comes first";

    // Numbers are stored lowest byte first and negative ones in two's complement, so the 16-bit
    // estimate -7 becomes 0xf9 0xff.
    const Bytes fields = {2,   0, 0,    0,    1, 0, 0, 0, 0,  0, // wait count, wait kind, reserved byte
                          0,   0, 0,    0,    3, 0, 9, 0, 13, 0, // shanten, normal, pairs, orphans, special
                          120, 0, 0xf9, 0xff, 1, 0, 3, 0,        // yaku value, estimate, open, added index
                          4,   0, 0,    0,                       // reserved int
                          90,  0, 0,    0};                      // level of yaku 0
    EXPECT_EQ(Bytes(b.begin() + kWaitCountAt, b.begin() + kLevelsAt + 4), fields);
    EXPECT_EQ(Bytes(b.begin() + kLevelsAt + 5 * 4, b.begin() + kLevelsAt + 6 * 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Bytes(b.begin() + kLevelsAt + 254 * 4, b.begin() + kWaitsAt), (Bytes{100, 0, 0, 0}));
    Bytes waits;
    platform::CByteWriter ww(waits);
    c.m_Waits.SaveFlat(ww);
    EXPECT_TRUE(std::equal(waits.begin(), waits.end(), b.begin() + kWaitsAt));
    EXPECT_EQ(Bytes(b.begin() + kWaitShapeAt, b.begin() + kTurnAt), (Bytes{4, 0, 0, 0}));
    // Four ints, three candidate slots of eight bytes and a four-byte tile make 16 + 24 + 4 = 44
    // bytes, from 11572 to the end at 11616. Unused slots are written as zeros, which keeps the
    // record size fixed. The code 0x1f is 31, the kind of 5z: 27 for east plus 4.
    const Bytes turn = {
        2,    0, 0, 0, 1, 0, 0, 0, 0,    0, 0, 0, 1, 0, 0, 0, // source, rinshan, reserved, count
        0x44, 0, 0, 0, 1, 0, 0, 0, 0,    0, 0, 0, 0, 0, 0, 0, // red five, added kan; empty slot
        0,    0, 0, 0, 0, 0, 0, 0, 0x1f, 0, 0, 0};            // empty slot, added tile
    EXPECT_EQ(Bytes(b.begin() + kTurnAt, b.end()), turn);
}

TEST(SeatCtrlState, CorruptRecordsAreRefusedAndChangeNothing)
{
    CTableFixture f;
    f.seat.kawa = Tiles("6z");
    auto wait = MakeWait(f, "5p1111m23m789s", {Meld("pon:555p")});
    auto source = MakeTurn(f, *wait, "3z");
    const Bytes good = Save(*source);
    // Each case patches one field of a good record, mostly with the first value outside its range.
    // The hand has 11 tiles after the draw, so its last position is 10 and 11 is refused. Four
    // melds of three beside 11 tiles would make 23, above 14. Kan candidate kind 34 is one past
    // 7z, which is 33.
    const struct
    {
        const char* why;
        std::size_t at;
        int32_t value;
        int width;
    } cases[] = {
        {"hand count above 14", 24, 15, 4},
        {"tiles and melds beyond 14", 28, 4, 4},
        {"wait count 15", kWaitCountAt, 15, 4},
        {"negative wait count", kWaitCountAt, -1, 4},
        {"wait kind 5", kWaitKindAt, 5, 4},
        {"shanten 14", kShantenAt, 14, 2},
        {"shanten -2", kShantenAt + 2, -2, 2},
        {"special shanten -2", kSpecialAt, -2, 2},
        {"open flag 2", kOpenAt, 2, 2},
        {"added index beyond the hand", kAddedIndexAt, 11, 2},
        {"level outside a byte", kLevelsAt + 40, 300, 4},
        {"wait record count 15", kWaitsAt, 15, 4},
        {"lowest wait index beyond the records", kWaitIndicesAt, 20, 1},
        {"wait shape 6", kWaitShapeAt, 6, 4},
        {"tile source 3", kTurnAt, 3, 4},
        {"rinshan flag 2", kTurnAt + 4, 2, 4},
        {"four kan candidates", kTurnAt + 12, 4, 4},
        {"kan candidate of no tile", kTurnAt + 16, 34, 1},
        {"kan candidate type 2", kTurnAt + 20, 2, 4},
        {"added tile code with bit 7", kTurnAt + 40, 0x80, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        Bytes bad = good;
        Put(bad, c.at, c.value, c.width);
        // The target starts with valid contents, so a bad value stored before the refusal would
        // change its saved bytes.
        CSeatCtrlTurn target(*source);
        const Bytes before = Save(target);
        EXPECT_FALSE(Load(target, bad));
        EXPECT_EQ(Save(target), before);
    }
    // The cut records are empty, end just before the wait list, or lack the last byte.
    for (const std::size_t size : {std::size_t{0}, kWaitsAt, good.size() - 1})
    {
        SCOPED_TRACE(size);
        CSeatCtrlTurn target;
        EXPECT_FALSE(Load(target, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size))));
    }
    // The unpatched record still loads, so the refusals above come from the patches and the cuts.
    CSeatCtrlTurn target;
    EXPECT_TRUE(Load(target, good));
}
} // namespace
