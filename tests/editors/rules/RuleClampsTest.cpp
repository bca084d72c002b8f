/*
 * Checks the limits that the rule editor puts on typed numbers and on the uma figures. The clamp
 * functions map one int to another and are driven from a table. The uma tests share one pattern:
 * take the default figures, derive a UmaSplit from them, change one figure, then let ApplyUmaRule
 * bring the others into line. The split has to be taken before the change, since it holds the
 * proportions by which a new total is divided.
 */
#include "editors/rules/RuleClamps.h"
#include "editors/rules/UmaRules.h"

#include <gtest/gtest.h>

namespace
{
using namespace ruleedit;

TEST(RuleClamps, NumberBoxesTakeTheNearestAllowedValue)
{
    struct Row
    {
        int (*clamp)(int);
        int in;
        int out;
        const char* why;
    };
    // Rounding goes down to the step, and the bounds apply as well: 30550 becomes 30500, while
    // 25000 is raised to 30000. An empty box counts as 0, which yakitori keeps but the top figure
    // lifts to 30000.
    const Row rows[] = {
        {ClampYakitoriTen, 12345, 12000, "whole thousands"},
        {ClampYakitoriTen, 60000, 50000, "at most 50000"},
        {ClampYakitoriTen, 0, 0, "an empty box"},
        {ClampTopTen, 30550, 30500, "whole hundreds"},
        {ClampTopTen, 25000, 30000, "at least 30000"},
        {ClampTopTen, 45000, 40000, "at most 40000"},
        {ClampTopTen, 0, 30000, "an empty box"},
        {ClampYakibutaTen, 0, 1, "at least 1"},
        {ClampYakibutaTen, 150, 99, "at most 99"},
        {ClampYakibutaTen, 8, 8, "in range"},
        {ClampTsumiTen, 350, 300, "whole hundreds"},
        {ClampTsumiTen, 10000, 9900, "at most 9900"},
        {ClampYakumanShugiTen, 400000, 300000, "at most 300000"},
        {ClampYakumanShugiTen, 8500, 8000, "whole thousands"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(row.clamp(row.in), row.out) << row.in;
    }
}

TEST(UmaRules, ChangingTheOneFloaterFigureKeepsTheProportions)
{
    struct Row
    {
        int u;
        UmaFigures expected;
    };
    // Both divisions use up the whole total: 16 gives 11 + 5 and 8 + 5 + 3, and 6 gives 4 + 2 and
    // 3 + 2 + 1. Six is the smallest total that three falling parts of at least 1 can make.
    const Row rows[] = {
        {16, {10, 5, 16, 11, 5, 8, 5, 3}},
        {6, {10, 5, 6, 4, 2, 3, 2, 1}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.u);
        UmaFigures f;
        UmaSplit split = UmaSplit::FromFigures(f);
        f.m_n211 = row.u;
        EXPECT_FALSE(ApplyUmaRule(UmaField::Uma211, f, split).m_bOutOfRange);
        EXPECT_EQ(f, row.expected);
        // The split stays what the user set.
        EXPECT_EQ(split.m_r221, 10);
        EXPECT_EQ(split.m_r233, 3);
    }
}

TEST(UmaRules, OutOfRangeFiguresTakeTheBoundAndNameTheRange)
{
    struct Row
    {
        UmaField field;
        int value;
        int min;
        int max;
        int taken;
    };
    // Each row starts from fresh default figures, whose total is 15. The bounds of 221 and 222
    // mirror each other for that reason: 8 goes with 7, and 14 with 1.
    const Row rows[] = {
        {UmaField::Uma233, 5, 1, 4, 4},
        {UmaField::Uma12, -1, 0, 9, 0},
        {UmaField::Uma11, 100, 6, 99, 99},
        {UmaField::Uma211, 5, 6, 99, 6},
        {UmaField::Uma221, 7, 8, 14, 8},
        {UmaField::Uma222, 8, 1, 7, 7},
        {UmaField::Uma231, 5, 6, 12, 6},
        {UmaField::Uma232, 7, 2, 6, 6},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.field));
        UmaFigures f;
        UmaSplit split = UmaSplit::FromFigures(f);
        f[row.field] = row.value;
        const UmaRuleResult r = ApplyUmaRule(row.field, f, split);
        EXPECT_TRUE(r.m_bOutOfRange);
        EXPECT_EQ(r.m_Range.m_nMin, row.min);
        EXPECT_EQ(r.m_Range.m_nMax, row.max);
        EXPECT_EQ(f[row.field], row.taken);
        // Whatever changed, the rows still sum to zero.
        EXPECT_EQ(f.m_n221 + f.m_n222, f.m_n211);
        EXPECT_EQ(f.m_n231 + f.m_n232 + f.m_n233, f.m_n211);
    }
}

TEST(UmaRules, DirectChangesKeepTheRowsFalling)
{
    for (const UmaField field : {UmaField::Uma231, UmaField::Uma232, UmaField::Uma233})
    {
        for (int u = 6; u <= 99; ++u)
        {
            UmaFigures base;
            UmaSplit split = UmaSplit::FromFigures(base);
            base.m_n211 = u;
            ApplyUmaRule(UmaField::Uma211, base, split);
            const UmaRange range = GetUmaRange(field, base);
            for (int v = range.m_nMin; v <= range.m_nMax; ++v)
            {
                SCOPED_TRACE(testing::Message() << static_cast<int>(field) << " u " << u << " v " << v);
                // ApplyUmaRule changes both arguments, so each v works on copies and starts from
                // the same base.
                UmaFigures f = base;
                UmaSplit s = split;
                f[field] = v;
                EXPECT_FALSE(ApplyUmaRule(field, f, s).m_bOutOfRange);
                EXPECT_EQ(f.m_n231 + f.m_n232 + f.m_n233, u);
                EXPECT_GE(f.m_n233, 1);
                EXPECT_GT(f.m_n232, f.m_n233);
                EXPECT_GT(f.m_n231, f.m_n232);
            }
        }
    }
}

TEST(UmaRules, ASplitSummingToZeroTakesTheDefaultProportions)
{
    // The parts are all zero, so they give no proportions; 15 then divides into 10 + 5 and 7 + 5 +
    // 3.
    UmaFigures f{10, 5, 15, 0, 0, 0, 0, 0};
    UmaSplit split = UmaSplit::FromFigures(f);
    f.m_n211 = 15;
    ApplyUmaRule(UmaField::Uma211, f, split);
    EXPECT_EQ(f, (UmaFigures{10, 5, 15, 10, 5, 7, 5, 3}));
}
} // namespace
