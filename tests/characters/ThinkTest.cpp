/*
 * Tests the thinking object's state: its bit sets, its yaku lists, its neutral values after a
 * reset and its flat saved record. Busy supplies an object filled with telling values, Save turns
 * it into bytes, and Put and PutInt build or patch records at fixed offsets. The layout test pins
 * down where each field lies, the round trip shows that loading restores them, and the corruption
 * test shows that a refused record leaves the target as it was. A change to the record's layout
 * has to be carried into the offsets here.
 */
#include "characters/Think.h"

#include "characters/BitSet.h"
#include "characters/YakuLevelList.h"
#include "platform/ByteIO.h"
#include "rules/Yaku.h"
#include "rules/YakuTable.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// Two objects are compared through these bytes, so a field that SaveState leaves out would go
// unnoticed in such a comparison.
std::vector<uint8_t> Save(const CThink& think)
{
    std::vector<uint8_t> out;
    platform::CByteWriter w(out);
    think.SaveState(w);
    return out;
}

// Lets a writer fill a scratch buffer, then overwrites that many bytes at the offset. The record
// keeps its size and the bytes around the patch keep their values.
void Put(std::vector<uint8_t>& bytes, std::size_t at,
         const std::function<void(platform::CByteWriter&)>& write)
{
    std::vector<uint8_t> part;
    platform::CByteWriter w(part);
    write(w);
    // The bound is checked before the copy: a wrong offset fails the test here instead of writing
    // past the vector.
    ASSERT_LE(at + part.size(), bytes.size());
    std::memcpy(bytes.data() + at, part.data(), part.size());
}

// Writes four bytes, low byte first; -1000 becomes 18 FC FF FF.
void PutInt(std::vector<uint8_t>& bytes, std::size_t at, int32_t v)
{
    Put(bytes, at, [v](platform::CByteWriter& w) { w.I32(v); });
}

// A thinking object with a value in every field.
std::unique_ptr<CThink> Busy()
{
    auto t = std::make_unique<CThink>();
    t->Reset();
    t->SetOwnSeat(2);
    t->m_ResultPai = CPai::FromKind(13, true);
    t->m_bChiChosen = 1;
    t->m_ChiPai = CPai::FromKind(3);
    t->m_bPonChosen = 1;
    t->m_KanPai.Append(CPai::FromKind(30));
    t->m_nDiscardRemark = 7;
    t->m_nRemarkSeat = 3;
    t->m_nRiichiAdvice = 96;
    // Negative values are used on purpose here and in the scores below, so that a lost sign would
    // show up in the bytes.
    t->m_nExpectedShanten = -1;
    t->m_nChosenAction = kThinkRon;
    t->m_bRiichiChosen = 1;
    t->m_dwSeatMask = {1, 2, 4, 8, 15};
    t->m_FinalCand.Append(CPai::FromKind(5), -300);
    t->m_nPlan = 17;
    t->m_dwPlanFlags = 0xdeadbeef;
    t->m_PlanYaku.Set(9, false);
    t->m_nStanding = 24;
    t->m_nHandForm = 2;
    t->m_nValueMode = 5;
    // Two watched seats with a count of 2; the remaining entries stay 0, as in the zero-filled
    // expected record.
    t->m_nWatch = {3, 1, 0, 0};
    t->m_nWatchCount = 2;
    t->m_bPonYaku = 12;
    t->m_nWinPoints = 7700;
    t->m_nHighSidePoints = 12000;
    CThinkSeat& s = t->GetSeat(1);
    s.m_nSuspectedSuit = 1;
    // Kinds 0 and 33 are the first and last of the 34, which catches a safety array that is
    // shifted or cut short.
    s.SetSafety(0, -1000);
    s.SetSafety(33, 1000);
    s.m_nThreat = 1200;
    s.m_nShantenEstimate = 0;
    s.m_bInRiichi = 1;
    s.m_nMeldDora = 2;
    s.m_nMeldCount = 1;
    s.m_bOpen = 1;
    s.m_nAttitude = -50;
    s.m_byReads = 9;
    s.m_bySafeReads = 4;
    s.m_byRiskyReads = 3;
    s.m_Estimates.Add(9, 75);
    s.m_CandYaku.Set(8, false);
    s.m_Levels[9].SetLevel(8);
    // One flag each on two different seats, so a wrong seat stride or a mixed-up seat shows.
    t->SetSituation(1, 5, true);
    t->SetSituation(2, 113, true);
    return t;
}
} // namespace

// The set keeps a count beside its bits, so the count may move only when a bit really changes.
// Setting bit 3 twice counts once, and clearing bit 5, which was never set, takes nothing away.
TEST(BitSet, CountStaysExact)
{
    CBitSet b;
    b.SetSize(115);
    EXPECT_EQ(b.GetLength(), 115);
    b.SetBit(3, true);
    b.SetBit(3, true);
    b.SetBit(114, true);
    EXPECT_EQ(b.GetCount(), 2);
    b.SetBit(5, false);
    EXPECT_EQ(b.GetCount(), 2);
    // With a size of 115 the valid indexes are 0 to 114; writes outside are ignored and reads
    // outside give false.
    b.SetBit(115, true);
    b.SetBit(-1, true);
    EXPECT_EQ(b.GetCount(), 2);
    EXPECT_TRUE(b.TestBit(114));
    EXPECT_FALSE(b.TestBit(-3));
    EXPECT_FALSE(b.TestBit(200));
    b.SetBit(3, false);
    EXPECT_EQ(b.GetCount(), 1);
    b.ClearAll();
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_FALSE(b.TestBit(114));

    // The free functions on a 32-bit word keep the same rule: only indexes 0 to 31 have an effect.
    uint32_t word = 0;
    SetBit(word, 31, true);
    SetBit(word, -1, true);
    SetBit(word, 32, true);
    EXPECT_EQ(word, 0x80000000u);
    EXPECT_TRUE(TestBit(word, 31));
    EXPECT_FALSE(TestBit(word, -1));
    SetBit(word, 31, false);
    EXPECT_EQ(word, 0u);
}

TEST(YakuLevelList, SortsByPercentThenManganThenValueThenId)
{
    CYakuTable table;
    table.CreateDefaults();
    CYakuLevelList list;
    list.Add(9, 50);  // tanyao
    list.Add(41, 50); // thirteen orphans: a yakuman at the same percentage
    list.Add(8, 50);  // pinfu: same value as tanyao, higher id loses
    list.Add(22, 90);
    // The expected order is 22 by its 90 percent, then 41 as the yakuman among the three at 50,
    // then 8 before 9 because the lower id comes first when all else is equal.
    list.Sort(table);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetAt(0).m_bID, 22);
    EXPECT_EQ(list.GetAt(1).m_bID, 41);
    EXPECT_EQ(list.GetAt(2).m_bID, 8);
    EXPECT_EQ(list.GetAt(3).m_bID, 9);
    // Reading past the last entry gives an entry with id 255, the mark for no yaku.
    EXPECT_EQ(list.GetAt(4).m_bID, 255);
}

TEST(YakuLevelList, FlatFormAndItsChecks)
{
    CYakuLevelList list;
    // More entries are offered than the list holds; the surplus is dropped and the count stops at
    // the capacity. The remainders keep ids within 0 to 254 and percentages within 0 to 100, so
    // the saved list is valid to load.
    for (int i = 0; i < 300; ++i)
        list.Add(i % 255, i % 101);
    EXPECT_EQ(list.GetCount(), CYakuLevelList::kCapacity);
    std::vector<uint8_t> bytes;
    platform::CByteWriter w(bytes);
    list.SaveFlat(w);
    ASSERT_EQ(bytes.size(), CYakuLevelList::kFlatSize);
    CYakuLevelList back;
    platform::CByteReader r(bytes);
    ASSERT_TRUE(back.LoadFlat(r));
    EXPECT_EQ(back, list);

    struct Case
    {
        // The record is a four-byte count followed by entries of eight bytes, each starting with
        // its id. Offset 4 is therefore the first entry's id, and 4 + 8 * 3 + 6 = 34 lies inside
        // the fourth entry.
        std::size_t offset;
        uint8_t value;
        const char* why;
    } cases[] = {
        {1, 0x01, "count"}, {4, 255, "a listed id that is none"}, {4 + 8 * 3 + 6, 0x01, "percentage"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bad = bytes;
        bad[c.offset] = c.value;
        CYakuLevelList target;
        // One entry beforehand makes a partial load visible: after a refusal the count must still
        // be 1, neither 0 nor the count of the bad record.
        target.Add(1, 1);
        platform::CByteReader br(bad);
        EXPECT_FALSE(target.LoadFlat(br));
        EXPECT_EQ(target.GetCount(), 1);
    }
}

TEST(Think, ResetGivesNeutralValues)
{
    // Starting from a filled object proves that Reset itself clears the fields, which a newly
    // built object could not show.
    auto t = Busy();
    t->Reset();
    EXPECT_EQ(t->GetChosenAction(), kThinkNone);
    EXPECT_EQ(t->m_nExpectedShanten, kUnknownShanten);
    EXPECT_EQ(t->GetRemarkSeat(), kNoRemarkSeat);
    EXPECT_EQ(t->GetDiscardRemark(), kNoAdvice);
    EXPECT_EQ(t->m_nWatchCount, 0);
    EXPECT_EQ(t->m_bPonYaku, 255);
    const int advice[] = {t->GetWinAdvice(),   t->GetNoWinAdvice(),  t->GetKanAdvice(),
                          t->GetNoKanAdvice(), t->GetRiichiAdvice(), t->GetDamaAdvice(),
                          t->GetPonAdvice(),   t->GetNoPonAdvice(),  t->GetChiAdvice(),
                          t->GetNoChiAdvice(), t->GetEmptyAdvice(),  t->GetStandingAdvice()};
    for (const int a : advice)
        EXPECT_EQ(a, kNoAdvice);
    for (int s = 0; s < CThink::kSeats; ++s)
    {
        const CThinkSeat& r = t->GetSeat(s);
        EXPECT_EQ(r.m_nSuspectedSuit, 4);
        EXPECT_EQ(r.m_nShantenEstimate, 6);
        EXPECT_EQ(r.m_Situation.GetCount(), 0);
        EXPECT_EQ(r.m_Situation.GetLength(), kSituationFlags);
        // After a reset every id from 0 to 254 is still a candidate; InitYakuEstimates is what
        // narrows the set to the table's yaku.
        EXPECT_EQ(r.m_CandYaku.GetCount(), 255);
        for (int k = 0; k < kPaiKinds; ++k)
            EXPECT_EQ(r.GetSafety(k), 0);
    }
    // Kinds run from 0 to 33, so 34 is out of range and reads as no danger.
    EXPECT_EQ(t->GetSeat(0).GetDanger(34), 0);
}

TEST(Think, YakuEstimatesFollowTheTable)
{
    CYakuTable table;
    table.CreateDefaults();
    // The yaku is switched off before the estimates are made, since they are taken from the table
    // as it stands at the call.
    table.EnableYaku(9, false);
    CThink t;
    t.InitYakuEstimates(table);
    const CThinkSeat& s = t.GetSeat(3);
    EXPECT_FALSE(s.m_CandYaku.Has(9));
    EXPECT_TRUE(s.m_CandYaku.Has(8));
    EXPECT_FALSE(s.m_CandPatternYaku.Has(53)); // dora is no pattern yaku
    EXPECT_TRUE(s.m_CandPatternYaku.Has(8));
    // A disabled yaku gets the impossible level, while an enabled one starts at level 0.
    EXPECT_EQ(s.m_Levels[9].GetLevel(), kLevelImpossible);
    EXPECT_EQ(s.m_Levels[8].GetLevel(), 0);
}

TEST(Think, SituationFlagsByRange)
{
    CThink t;
    // The range takes its start and leaves out its end: 16 to 34 sets 18 flags, and clearing 20 to
    // 22 removes two of them. Despite the name, the last argument decides whether the flags are
    // set or cleared.
    t.ClearSituations(2, 16, 34, true);
    EXPECT_EQ(t.GetSeat(2).m_Situation.GetCount(), 18);
    t.ClearSituations(2, 20, 22, false);
    EXPECT_EQ(t.GetSeat(2).m_Situation.GetCount(), 16);
    // There is no seat 5; the call has to be harmless.
    t.ClearSituations(5, 0, 10, true);
    t.MarkAllSeats(114, true);
    for (int s = 0; s < 4; ++s)
        EXPECT_TRUE(t.TestSituation(s, 114));
    t.ClearAllSituations();
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(t.GetSeat(s).m_Situation.GetCount(), 0);
}

TEST(Think, KnownStateHasItsFieldsWhereTheRecordPutsThem)
{
    auto t = Busy();
    // Starting from zeros means that the padding, such as bytes 4 to 7 after the four single
    // bytes, is expected to be saved as 0.
    std::vector<uint8_t> expected(CThink::kFlatSize, 0);
    expected[0] = t->m_ResultPai.GetCode();
    expected[1] = 1;
    expected[2] = 3;
    expected[3] = 1;
    // Nested objects are written by their own SaveFlat, so this test checks where they lie, not
    // how they look inside.
    Put(expected, 8, [&](platform::CByteWriter& w) { t->m_KanPai.SaveFlat(w); });
    // The seven integers lie at 28, 32 and so on to 52: discard remark first, remark seat at 36,
    // riichi advice at 40, expected shanten at 48 and chosen action at 52.
    const int32_t advice[] = {7, kNoAdvice, 3, 96, kNoAdvice, -1, kThinkRon};
    for (int i = 0; i < 7; ++i)
        PutInt(expected, 28 + 4 * static_cast<std::size_t>(i), advice[i]);
    expected[56] = 1;
    PutInt(expected, 60, 2);
    Put(expected, 64, [&](platform::CByteWriter& w) { t->m_TileInfo.SaveFlat(w); });
    const int32_t masks[] = {1, 2, 4, 8, 15};
    for (int i = 0; i < 5; ++i)
        PutInt(expected, 7632 + 4 * static_cast<std::size_t>(i), masks[i]);
    Put(expected, 7652, [&](platform::CByteWriter& w) { t->m_FinalCand.SaveFlat(w); });
    PutInt(expected, 7768, 17);
    PutInt(expected, 7772, static_cast<int32_t>(0xdeadbeef));
    Put(expected, 7776, [&](platform::CByteWriter& w) { t->m_PlanYaku.SaveFlat(w); });
    PutInt(expected, 8036, 24);
    PutInt(expected, 8040, 2);
    PutInt(expected, 8044, 5);
    for (int s = 0; s < 4; ++s)
    {
        // Each seat block takes 3880 bytes, so seat 1 begins at 11928 and the fields after the
        // last block at 8048 + 4 * 3880 = 23568.
        const std::size_t base = 8048 + 3880 * static_cast<std::size_t>(s);
        const CThinkSeat& r = t->GetSeat(s);
        PutInt(expected, base, r.m_nSuspectedSuit);
        for (int k = 0; k < kPaiKinds; ++k)
            PutInt(expected, base + 4 + 4 * static_cast<std::size_t>(k), r.GetSafety(k));
        PutInt(expected, base + 140, r.m_nThreat);
        PutInt(expected, base + 144, r.m_nShantenEstimate);
        expected[base + 148] = r.m_bInRiichi;
        PutInt(expected, base + 152, r.m_nMeldDora);
        PutInt(expected, base + 156, r.m_nMeldCount);
        expected[base + 160] = r.m_bOpen;
        PutInt(expected, base + 164, r.m_nAttitude);
        PutInt(expected, base + 168, r.m_byReads);
        PutInt(expected, base + 172, r.m_bySafeReads);
        PutInt(expected, base + 176, r.m_byRiskyReads);
        Put(expected, base + 180, [&](platform::CByteWriter& w) { r.m_Estimates.SaveFlat(w); });
        Put(expected, base + 2224, [&](platform::CByteWriter& w) { r.m_CandYaku.SaveFlat(w); });
        Put(expected, base + 2484, [&](platform::CByteWriter& w) { r.m_CandPatternYaku.SaveFlat(w); });
        // 255 integers from 2744 end at 2744 + 1020 = 3764, where the situation flags begin with
        // one byte each.
        for (int y = 0; y < 255; ++y)
            PutInt(expected, base + 2744 + 4 * static_cast<std::size_t>(y),
                   r.m_Levels[static_cast<std::size_t>(y)].GetPercent());
        for (int f = 0; f < kSituationFlags; ++f)
            expected[base + 3764 + static_cast<std::size_t>(f)] = r.m_Situation.TestBit(f) ? 1 : 0;
    }
    PutInt(expected, 23568, 3);
    PutInt(expected, 23572, 1);
    PutInt(expected, 23584, 2);
    expected[23588] = 255;
    expected[23589] = 12;
    expected[23590] = 255;
    PutInt(expected, 23592, 7700);
    PutInt(expected, 23596, 12000);
    EXPECT_EQ(Save(*t), expected);
    // Spot checks of values the loops above wrote.
    EXPECT_EQ(expected[8048 + 3880 + 4], 0x18); // -1000, low byte
    EXPECT_EQ(expected[8048 + 3880 + 3764 + 5], 1);
    EXPECT_EQ(expected[8048 + 2 * 3880 + 3764 + 113], 1);
}

TEST(Think, RoundTripKeepsEveryFieldAndTheFlagCounts)
{
    auto t = Busy();
    const std::vector<uint8_t> bytes = Save(*t);
    ASSERT_EQ(bytes.size(), CThink::kFlatSize);
    auto back = std::make_unique<CThink>();
    platform::CByteReader r(bytes);
    ASSERT_TRUE(back->LoadState(r));
    EXPECT_EQ(Save(*back), bytes);
    EXPECT_EQ(back->m_nExpectedShanten, -1);
    // The record holds the flags but no count of them, so loading has to rebuild the count; seats
    // 1 and 2 carry one flag each.
    EXPECT_EQ(back->GetSeat(1).m_Situation.GetCount(), 1);
    EXPECT_EQ(back->GetSeat(2).m_Situation.GetCount(), 1);
    EXPECT_EQ(back->GetSeat(1).GetSafety(0), -1000);
    EXPECT_EQ(back->GetOwnSeat(), 2);
}

TEST(Think, CorruptRecordsAreRefusedAndChangeNothing)
{
    const std::vector<uint8_t> good = Save(*Busy());
    const std::size_t seat1 = 8048 + 3880;
    struct Case
    {
        std::size_t offset;
        int32_t value;
        int width;
        const char* why;
    } cases[] = {
        {0, 0x80, 1, "result tile code"},
        {2, 35, 1, "chi tile code"},
        {8 + 16, 15, 4, "kan tile count"},
        {28, 197, 4, "discard remark"},
        {36, 8, 4, "remark seat"},
        {48, 14, 4, "expected shanten"},
        {52, 10, 4, "chosen action"},
        {60, 4, 4, "own seat"},
        {64, 15, 4, "tile analysis count"},
        {7632, 16, 4, "seat mask"},
        {7652, 15, 4, "final candidate count"},
        {7768, 18, 4, "plan"},
        {8036, 25, 4, "standing"},
        {8040, 3, 4, "hand form"},
        {8044, 6, 4, "value mode"},
        {seat1, 5, 4, "suspected suit"},
        {seat1 + 4, 40000, 4, "safety beyond 16 bits"},
        {seat1 + 156, 5, 4, "meld count"},
        {seat1 + 168, 256, 4, "reads beyond a byte"},
        {seat1 + 180, 256, 4, "estimate count"},
        {seat1 + 2744, 200, 4, "yaku percentage beyond a byte"},
        {seat1 + 3764, 2, 1, "situation flag"},
        {23568, 4, 4, "watched seat"},
        {23584, 5, 4, "watch count"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bad = good;
        // Writes the value low byte first over the given width: 256 in four bytes becomes 00 01 00
        // 00, while a width of 1 touches a single byte.
        for (int i = 0; i < c.width; ++i)
            bad[c.offset + static_cast<std::size_t>(i)] =
                static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
        auto target = std::make_unique<CThink>();
        target->Reset();
        // The snapshot is compared after the refusal, so a loader that stores fields before it has
        // checked the whole record fails here.
        const std::vector<uint8_t> before = Save(*target);
        platform::CByteReader r(bad);
        EXPECT_FALSE(target->LoadState(r));
        EXPECT_EQ(Save(*target), before);
    }
    // A record with only its last byte missing must be refused as well.
    std::vector<uint8_t> shortRecord(good.begin(), good.end() - 1);
    auto target = std::make_unique<CThink>();
    platform::CByteReader r(shortRecord);
    EXPECT_FALSE(target->LoadState(r));
}
