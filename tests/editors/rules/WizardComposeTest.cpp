/*
 * Checks how the yaku wizard turns an example hand into a yaku record. AnalyzeRun finds the
 * regular step between blocks of one kind, and ComposeWizardRecord writes such results, with the
 * user's entries, into the bytes of a new record. When a base yaku is named, further conditions
 * are taken from its row in the working copy. Tiles are numbered from 0 with nine to a suit, and
 * honours start at 27.
 */
#include "editors/rules/WizardCompose.h"
#include "editors/rules/YakuRecordFields.h"
#include "editors/rules/YakuWorkingCopy.h"

#include <gtest/gtest.h>

namespace
{
using namespace yakuwiz;

TEST(WizardCompose, AnalyzeRun)
{
    struct Row
    {
        std::vector<Block> blocks;
        int kind;
        int expected;
        const char* why;
    };
    // The step is measured on the number within the suit: 0, 3, 6 gives 3, but 0, 9, 18 are all
    // the same number and give 0. Steps of 4 and 2 do not match, so the result is -1. Order does
    // not matter, as 4, 3, 5 still gives 1. An honour triplet is skipped, while an honour pair
    // spoils the run.
    const Row rows[] = {
        {{{kSequence, 0}, {kSequence, 3}, {kSequence, 6}}, kSequence, 3, "123 456 789 of one suit"},
        {{{kSequence, 0}, {kSequence, 9}, {kSequence, 18}}, kSequence, 0, "123 in three suits"},
        {{{kSequence, 0}, {kSequence, 4}, {kSequence, 6}}, kSequence, -1, "uneven"},
        {{{kSequence, 0}}, kSequence, -1, "one block"},
        {{{kTriplet, 4}, {kQuad, 3}, {kTriplet, 5}}, kTriplet, 1, "quads count as triplets"},
        {{{kTriplet, 4}, {kTriplet, 31}, {kTriplet, 5}}, kTriplet, 1, "honour triplets are left out"},
        {{{kTriplet, 4}, {kTriplet, 31}}, kTriplet, -1, "one number triplet left"},
        {{{kPair, 0}, {kPair, 2}, {kPair, 4}, {kPair, 6}}, kPair, 2, "pairs two apart"},
        {{{kPair, 0}, {kPair, 2}, {kPair, 31}}, kPair, -1, "an honour pair has no number"},
        {{{kSequence, 0}, {kPair, 4}, {kSequence, 2}}, kSequence, 2, "other kinds are ignored"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(AnalyzeRun(row.blocks, row.kind), row.expected);
    }
}

TEST(WizardCompose, RecordFromAnExampleHand)
{
    using namespace yakurec;
    struct Row
    {
        WizardValues values;
        std::vector<std::pair<std::size_t, int>> fields;
        const char* why;
    };
    // The 255 stands where the last test puts base slot 70 and means no base. In the last row the
    // quad counts among the two triplets and also as the one quad; tiles 0 and 8 give a step of 8.
    const Row rows[] = {
        {{"一気通貫", 2, 0, false, {{kSequence, 0}, {kSequence, 3}, {kSequence, 6}}, {}, 255, 1, 0},
         {{kHan, 2}, {kMangan, 0}, {kNakiCond, 1}, {kAgariForm, 1}, {kMentsuCount, 3}, {kShuntsuCount, 3},
          {kShuntsuRenzoku, 1}, {kShuntsuStep, 3}, {kShuntsuColour, 1}, {kOneSuit, 1}, {kJihaiOk, 0},
          {kKoutsuCount, 0}},
         "one-suit straight"},
        {{"三色", 2, 0, false, {{kSequence, 0}, {kSequence, 9}, {kSequence, 18}}, {0, 9}, 255, 0, 2},
         {{kShuntsuColour, 2}, {kShuntsuRenzoku, 1}, {kShuntsuStep, 0}, {kOneSuit, 0}, {kNeedPaiCount, 2},
          {kNeedPai + 1, 9}, {kMachiCond, 2}},
         "three suits"},
        {{"七対", 0, 2, true, {{kPair, 27}, {kPair, 28}, {kPair, 31}}, {}, 255, 0, 0},
         {{kHan, 0}, {kMangan, 2}, {kAgariForm, 2}, {kToitsuKind, 1}, {kToitsuRenzoku, 0}, {kJihaiOk, 1},
          {kOneSuit, 0}, {kMentsuCount, 0}},
         "honour pairs"},
        {{"老頭", 1, 0, false, {{kTriplet, 0}, {kQuad, 8}, {kPair, 17}}, {}, 255, 0, 0},
         {{kKoutsuCount, 2}, {kKantsuCount, 1}, {kToitsuKind, 2}, {kKoutsuRenzoku, 1}, {kKoutsuStep, 8},
          {kKoutsuColour, 0}},
         "terminal pairs"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.why);
        YakuSlotRecord r = NewPatternRecord(80);
        ComposeWizardRecord(r, row.values, {});
        EXPECT_EQ(GetName(r), row.values.m_strName);
        EXPECT_EQ(Type(r), 1);
        EXPECT_EQ(Id(r), 80);
        // Only the listed bytes are compared, so a row says nothing about the others.
        for (auto [at, value] : row.fields)
            EXPECT_EQ(r.bytes[at], value) << "byte " << at;
    }
}

TEST(WizardCompose, TheBaseYakuGivesTheOtherConditions)
{
    using namespace yakurec;
    // The working copy is indexed by slot, so the base must sit at row 70 for the wizard's base
    // number to find it.
    yakuwork::Rows working(kYakuSlots);
    YakuSlotRecord base = NewPatternRecord(70);
    base.bytes[kFu] = 25;
    base.bytes[kMachiCount] = 3;
    base.bytes[kTsumoOnly] = 1;
    base.bytes[kUsePaiMask] = 1;
    base.bytes[kPaiMask + 5] = 1;
    base.bytes[kNumberSum] = 90;
    // The exclusion flag and the count are separate entries in the record, and both have to arrive
    // in the derived yaku.
    SetExcluded(base, 9, true);
    base.bytes[kExclCount] = 1;
    working[70] = base;
    WizardValues v{"派生", 3, 0, false, {{kTriplet, 1}}, {}, 70, 0, 0};
    YakuSlotRecord r = NewPatternRecord(81);
    ComposeWizardRecord(r, v, working);
    EXPECT_EQ(BaseId(r), 70);
    EXPECT_EQ(r.bytes[kNeedBaseCond], 0);
    EXPECT_EQ(r.bytes[kFu], 25);
    EXPECT_EQ(r.bytes[kMachiCount], 3);
    EXPECT_EQ(r.bytes[kTsumoOnly], 1);
    EXPECT_EQ(r.bytes[kNumberSum], 90);
    EXPECT_EQ(r.bytes[kPaiMask + 5], 1);
    EXPECT_TRUE(IsExcluded(r, 9));
    EXPECT_EQ(r.bytes[kExclCount], 1);
}
} // namespace
