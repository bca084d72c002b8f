/*
 * Checks the working copy of the yaku slots that the editors change before anything reaches
 * CYakuData: walking base links, resetting a record, importing from another set and committing.
 * Most tests build rows with CopyWith or FromYakuData, run one operation and look at the resulting
 * records. Base and exclusion links are slot ids, so an import that moves a yaku to another slot
 * must rewrite them too. CommitTo writes the rows back and returns the ones it refused.
 */
#include "editors/rules/YakuWorkingCopy.h"

#include "rules/Yaku.h"

#include <gtest/gtest.h>

#include "editors/rules/YakuRecordFields.h"

namespace
{
using namespace yakuwork;

// A working copy of 255 slots with a user yaku in each named slot, its base
// yaku given as id (255 none).
Rows CopyWith(std::initializer_list<std::pair<int, int>> yakuAndBase)
{
    // Slots that are not named stay as default, empty records, so a link to one of them leads
    // nowhere.
    Rows rows(kYakuSlots);
    for (auto [slot, base] : yakuAndBase)
    {
        YakuSlotRecord r = yakurec::NewPatternRecord(slot);
        r.bytes[yakurec::kBaseId] = static_cast<uint8_t>(base);
        yakurec::SetName(r, "役" + std::to_string(slot));
        // Set explicitly because the import test depends on it: an imported new yaku must lose
        // this check.
        r.bytes[yakurec::kEnabled] = 1;
        rows[static_cast<std::size_t>(slot)] = r;
    }
    return rows;
}

// Turns the flag per slot into an ascending list of slot ids, which can be compared with a literal
// list.
std::vector<int> Marked(const std::vector<int>& marks)
{
    std::vector<int> slots;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i])
            slots.push_back(static_cast<int>(i));
    return slots;
}

TEST(YakuWorkingCopy, MarkingFollowsBaseChainsBothWays)
{
    // 60 <- 61 <- 62, 60 <- 63, 64 alone, 65 -> a base that does not exist.
    const Rows rows = CopyWith({{60, 255}, {61, 60}, {62, 61}, {63, 60}, {64, 255}, {65, 200}});
    std::vector<int> marks;
    // The starting yaku is not marked itself. The same vector serves every call, so each call must
    // also drop the marks of the one before: 61, 62 and 63 here, then only 62.
    MarkDerived(rows, 60, marks);
    EXPECT_EQ(Marked(marks), (std::vector<int>{61, 62, 63}));
    MarkDerived(rows, 61, marks);
    EXPECT_EQ(Marked(marks), (std::vector<int>{62}));
    MarkDerived(rows, 64, marks);
    EXPECT_TRUE(Marked(marks).empty());
    MarkBases(rows, 62, marks);
    EXPECT_EQ(Marked(marks), (std::vector<int>{60, 61}));
    // Base 200 is an empty slot, so the walk stops there and the slot is not marked as a base.
    MarkBases(rows, 65, marks);
    EXPECT_TRUE(Marked(marks).empty());
    EXPECT_TRUE(HasDerived(rows, 60));
    EXPECT_FALSE(HasDerived(rows, 62));

    // The second argument is the candidate and the third the yaku being edited. The answer is true
    // only if the chain from the candidate never meets that yaku, so it may serve as its base.
    EXPECT_FALSE(IsNotInBaseChain(rows, 62, 60)) << "62 derives from 60";
    EXPECT_FALSE(IsNotInBaseChain(rows, 60, 60)) << "the yaku itself";
    EXPECT_TRUE(IsNotInBaseChain(rows, 64, 60));
    EXPECT_TRUE(IsNotInBaseChain(rows, 60, 62)) << "60 is 62's base, not derived from it";
}

// Slots 70, 71 and 72 form a ring and 73 hangs on it. Following links until 255 would never end
// here, so each walk has to notice that it has come round.
TEST(YakuWorkingCopy, ACyclicCopyDoesNotHang)
{
    const Rows rows = CopyWith({{70, 71}, {71, 72}, {72, 70}, {73, 70}});
    std::vector<int> marks;
    MarkDerived(rows, 70, marks);
    // The ring leads back to 70, yet the starting yaku still stays out of its own marks.
    EXPECT_EQ(Marked(marks), (std::vector<int>{71, 72, 73}));
    MarkBases(rows, 70, marks);
    EXPECT_EQ(Marked(marks), (std::vector<int>{71, 72}));
    // 99 is not in the ring, but the chain from 71 has no end either; a looping chain is answered
    // with false, so 71 is not accepted as a base.
    EXPECT_FALSE(IsNotInBaseChain(rows, 71, 99));
}

// The id decides what a reset gives, not the record's present type: each record starts as a
// renamed pattern yaku. Built-in ids return to their default kind and bytes, while 56 and 254 lie
// past the built-ins and become empty.
TEST(YakuWorkingCopy, ResetRecordByKind)
{
    CYakuData defaults;
    defaults.SetDefaults();
    struct Row
    {
        int id;
        int type;
    };
    const Row rows[] = {{0, kYakuSlotPattern},  {9, kYakuSlotPattern},   {53, kYakuSlotDora},
                        {54, kYakuSlotNagashi}, {1, kYakuSlotSituation}, {55, kYakuSlotSituation},
                        {56, kYakuSlotEmpty},   {254, kYakuSlotEmpty}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        YakuSlotRecord r = yakurec::NewPatternRecord(row.id);
        yakurec::SetName(r, "変えた名前");
        r.bytes[yakurec::kEnabled] = 1;
        ResetRecord(r);
        EXPECT_EQ(yakurec::Type(r), row.type);
        if (row.type == kYakuSlotEmpty)
        {
            EXPECT_EQ(r.bytes[yakurec::kEnabled], 0);
            continue;
        }
        EXPECT_EQ(r.bytes[yakurec::kEnabled], 1) << "a built-in yaku keeps its check";
        YakuSlotRecord expected;
        defaults.ExportSlot(expected, row.id);
        // The check survives a reset, so the expected default gets it as well before all bytes are
        // compared.
        expected.bytes[yakurec::kEnabled] = 1;
        EXPECT_EQ(r.bytes, expected.bytes);
    }
}

// Imports four yaku into a copy where slots 56 and 60 are taken. A matching name wins over the
// slot number, so file slot 56 goes to 60, and the other three take the free slots 57, 58 and 59.
TEST(YakuWorkingCopy, ImportTargetsAndTakes)
{
    CYakuData source;
    Rows file = CopyWith({{56, 255}, {57, 56}, {58, 255}, {59, 255}});
    yakurec::SetName(file[56], "既存");
    yakurec::SetExcluded(file[57], 59, true);
    yakurec::SetExcluded(file[57], 0, true);
    // The count is stored apart from the set and has to be kept in step with it: two ids, 59 and
    // 0.
    yakurec::SetExclCount(file[57], 2);
    BuildTestData(file, source);

    CYakuData defaults;
    defaults.SetDefaults();
    Rows working = FromYakuData(defaults, true);
    const Rows extra = CopyWith({{56, 255}, {60, 255}});
    working[56] = extra[56];
    working[60] = extra[60];
    yakurec::SetName(working[60], "既存");
    yakurec::SetName(working[56], "別");
    const int taken = ImportFrom(source, working);
    EXPECT_EQ(taken, 4);
    // "既存" replaced slot 60 and kept its enable byte; the rest fill 57, 58, 59.
    EXPECT_EQ(yakurec::GetName(working[60]), "既存");
    EXPECT_EQ(working[60].bytes[yakurec::kEnabled], 1);
    EXPECT_EQ(yakurec::GetName(working[57]), "役57");
    EXPECT_EQ(working[57].bytes[yakurec::kEnabled], 0) << "new yaku start unchecked";
    EXPECT_EQ(yakurec::Id(working[57]), 57);
    EXPECT_EQ(yakurec::GetName(working[58]), "役58");
    EXPECT_EQ(yakurec::GetName(working[59]), "役59");
    // The base link moved with its yaku; the exclusive set too, and the id of
    // a yaku not imported (built-in 0 is absent from the file) was dropped.
    EXPECT_EQ(yakurec::BaseId(working[57]), 60);
    EXPECT_TRUE(yakurec::IsExcluded(working[57], 59));
    EXPECT_FALSE(yakurec::IsExcluded(working[57], 0));
    // Dropping id 0 from the set must also lower the stored count from 2 to 1.
    EXPECT_EQ(yakurec::GetExclCount(working[57]), 1u);
}

TEST(YakuWorkingCopy, AFullCopyStillReplacesMatchingNames)
{
    CYakuData source;
    Rows file = CopyWith({{56, 255}, {57, 255}});
    yakurec::SetName(file[57], "役100");
    BuildTestData(file, source);
    Rows working(kYakuSlots);
    // Fills all slots, so there is no free one and only a name match can give a target. Slot s is
    // called s + 44: slot 12 holds 役56 and slot 56 holds 役100.
    for (int s = 0; s < kYakuSlots; ++s)
    {
        working[static_cast<std::size_t>(s)] = yakurec::NewPatternRecord(s);
        yakurec::SetName(working[static_cast<std::size_t>(s)], "役" + std::to_string(s + 44));
    }
    working[56].bytes[yakurec::kHan] = 5;
    const std::vector<int> targets = FindImportTargets(file, working);
    EXPECT_EQ(targets[56], 12) << "役56 is the name of slot 12";
    EXPECT_EQ(targets[57], 56);
    // Row 58 of the file is empty, so there is nothing to place.
    EXPECT_EQ(targets[58], kImportNothing);
    EXPECT_EQ(ImportFrom(source, working), 2);
    // File slot 57, named 役100, replaced slot 56, so the 5 set above gives way to the imported
    // value 1.
    EXPECT_EQ(working[56].bytes[yakurec::kHan], 1);
}

// A pattern yaku with the name of built-in 53 may change its general values, such as han, but must
// not turn the dora-type slot into a pattern.
TEST(YakuWorkingCopy, ABuiltInTargetKeepsItsKindAndBody)
{
    CYakuData defaults;
    defaults.SetDefaults();
    Rows working = FromYakuData(defaults, true);
    ASSERT_EQ(working.size(), static_cast<std::size_t>(kYakuSlots));
    const YakuSlotRecord before = working[53];
    YakuSlotRecord pattern = yakurec::NewPatternRecord(56);
    yakurec::SetName(pattern, yakurec::GetName(before));
    pattern.bytes[yakurec::kHan] = 3;
    TakeImport(working, 53, pattern, false);
    EXPECT_EQ(yakurec::Type(working[53]), kYakuSlotDora);
    EXPECT_EQ(working[53].bytes[yakurec::kHan], 3);
    // From byte 26 on the content belongs to the record's kind, so it has to stay as it was when
    // the type stays.
    EXPECT_TRUE(std::equal(before.bytes.begin() + 26, before.bytes.end(), working[53].bytes.begin() + 26));
}

// Both yaku keep their slots and name each other as base. Once one link is in place the other
// would close the ring, so exactly one of them becomes kNoYaku; the test leaves open which.
TEST(YakuWorkingCopy, ACycleClosedByTheImportIsCut)
{
    CYakuData source;
    Rows file = CopyWith({{56, 57}, {57, 56}});
    BuildTestData(file, source);
    CYakuData defaults;
    defaults.SetDefaults();
    Rows working = FromYakuData(defaults, true);
    ImportFrom(source, working);
    const bool cut56 = yakurec::BaseId(working[56]) == kNoYaku;
    const bool cut57 = yakurec::BaseId(working[57]) == kNoYaku;
    EXPECT_TRUE(cut56 || cut57);
    EXPECT_FALSE(cut56 && cut57) << "only the link that closes the cycle goes";
}

TEST(YakuWorkingCopy, CommitAndReadBack)
{
    CYakuData data;
    data.SetDefaults();
    Rows rows = FromYakuData(data, true);
    rows[60] = yakurec::NewPatternRecord(60);
    yakurec::SetName(rows[60], "新しい役");
    rows[60].bytes[yakurec::kMentsuCount] = 4;
    rows[60].bytes[yakurec::kKoutsuCount] = 4;
    rows[9].bytes[yakurec::kEnabled] = 0;
    // CommitTo returns the indexes of the refused rows, so an empty list means that everything was
    // written.
    ASSERT_TRUE(CommitTo(rows, data).empty());
    EXPECT_EQ(data.GetSlotType(60), kYakuSlotPattern);
    EXPECT_FALSE(data.IsEnabled(9));
    // With false the empty slots are left out and an index no longer equals a slot id. Slot 60 is
    // the highest one in use, so the new yaku comes last.
    const Rows again = FromYakuData(data, false);
    EXPECT_EQ(again.size(), static_cast<std::size_t>(kBuiltinYakuCount + 1));
    EXPECT_EQ(yakurec::GetName(again.back()), "新しい役");
}

// A record whose id differs from its row index must not land in either slot: not in 8, where it
// stands, nor in 100, which it names.
TEST(YakuWorkingCopy, EachRowGoesIntoItsOwnSlotOrIsRefused)
{
    CYakuData data;
    data.SetDefaults();
    const std::string tanyao = data.GetYaku(8)->m_strName;
    Rows rows = FromYakuData(data, true);
    // Row 8 carries a yaku that names slot 100; an empty row 100 follows.
    rows[8] = yakurec::NewPatternRecord(100);
    yakurec::SetName(rows[8], "移動役");
    rows[8].bytes[yakurec::kMentsuCount] = 4;
    rows[8].bytes[yakurec::kKoutsuCount] = 4;
    // Lies after the refused row, so it shows that the commit goes on instead of stopping at the
    // first refusal.
    rows[9].bytes[yakurec::kEnabled] = 0;
    // The list holds the row index 8, not the id 100 stored in the record.
    EXPECT_EQ(CommitTo(rows, data), std::vector<int>{8});
    EXPECT_EQ(data.GetYaku(8)->m_strName, tanyao) << "slot 8 keeps its yaku";
    EXPECT_EQ(data.GetSlotType(100), kYakuSlotEmpty);
    EXPECT_FALSE(data.IsEnabled(9)) << "the other rows still go in";
}
} // namespace
