/*
 * Holds the arithmetic that keeps the uma figures consistent when one of them changes.
 * ApplyUmaRule limits the changed figure to its range from GetUmaRange, then derives the others in
 * its group so that the two-floater and three-floater shares each add up to the one-floater total.
 * Shares are divided by the proportions in UmaSplit, which changes of a single share update and
 * changes of the total leave alone.
 */
#include "editors/rules/UmaRules.h"

#include "records/RuleRecord.h"

#include <algorithm>

namespace ruleedit
{
namespace
{
// The moving loops of the three-floater rules settle within a few steps on
// figures inside their ranges; the cap only keeps bent figures from looping.
constexpr int kMaxMoves = 256;

// The proportions a split summing to zero stands for: those of the defaults.
constexpr UmaSplit kDefaultSplit;

// Rounds a third up for figures from zero on: 20 gives 22 / 3 = 7, and 21 gives 23 / 3 = 7.
int CeilDiv3(int u) { return (u + 2) / 3; }

// Two remembered figures, or the defaults' when both are zero (a rule set
// stored with zero floater figures), so that no proportion divides by zero.
void NonZeroPair(int& a, int& b, int defaultA, int defaultB)
{
    if (a + b == 0)
    {
        a = defaultA;
        b = defaultB;
    }
}
void RememberThreeFloaters(const UmaFigures& f, UmaSplit& split)
{
    split.m_r231 = f.m_n231;
    split.m_r232 = f.m_n232;
    split.m_r233 = f.m_n233;
}
} // namespace

int& UmaFigures::operator[](UmaField field)
{
    switch (field)
    {
    case UmaField::Uma11:
        return m_n11;
    case UmaField::Uma12:
        return m_n12;
    case UmaField::Uma211:
        return m_n211;
    case UmaField::Uma221:
        return m_n221;
    case UmaField::Uma222:
        return m_n222;
    case UmaField::Uma231:
        return m_n231;
    case UmaField::Uma232:
        return m_n232;
    case UmaField::Uma233:
        // The last field leaves the switch so that every path ends in a return; a value outside
        // the enumeration would also end there.
        break;
    }
    return m_n233;
}

// The cast only reuses the switch above; the figure is returned by value, so nothing can be
// written through it.
int UmaFigures::operator[](UmaField field) const { return const_cast<UmaFigures&>(*this)[field]; }

UmaFigures UmaFigures::FromRule(const RuleRecord& rule)
{
    return UmaFigures{rule.Uma11,  rule.Uma12,  rule.Uma211, rule.Uma221,
                      rule.Uma222, rule.Uma231, rule.Uma232, rule.Uma233};
}

void UmaFigures::ToRule(RuleRecord& rule) const
{
    // Only the figures are written; the uma mode in the record stays as it is.
    rule.Uma11 = m_n11;
    rule.Uma12 = m_n12;
    rule.Uma211 = m_n211;
    rule.Uma221 = m_n221;
    rule.Uma222 = m_n222;
    rule.Uma231 = m_n231;
    rule.Uma232 = m_n232;
    rule.Uma233 = m_n233;
}

UmaSplit UmaSplit::FromFigures(const UmaFigures& f)
{
    return UmaSplit{f.m_n221, f.m_n222, f.m_n231, f.m_n232, f.m_n233};
}

UmaRange GetUmaRange(UmaField field, const UmaFigures& f)
{
    const int u = f.m_n211;
    switch (field)
    {
    case UmaField::Uma11:
        return {f.m_n12 + 1, 99};
    case UmaField::Uma12:
        return {0, f.m_n11 - 1};
    case UmaField::Uma211:
        // Six is the smallest total that three falling shares can fill: 3 + 2 + 1.
        return {6, 99};
    case UmaField::Uma221:
        return {u / 2 + 1, u - 1};
    case UmaField::Uma222:
        // The largest integer below u / 2.
        return {1, (u - 1) / 2};
    case UmaField::Uma231:
        // The upper bound leaves 2 and 1 for the other two. For a total of 20 the shares may be 8
        // to 17, 2 to 9 and 1 to 5.
        return {CeilDiv3(u) + 1, u - 3};
    case UmaField::Uma232:
        // The largest integer below (u - 1) / 2.
        return {2, (u - 2) / 2};
    case UmaField::Uma233:
        break;
    }
    return {1, u / 3 - 1};
}

UmaRuleResult ApplyUmaRule(UmaField changed, UmaFigures& f, UmaSplit& split)
{
    UmaRuleResult result;
    // No range depends on the figure being changed, so it can be computed while that figure is
    // still out of bounds.
    result.m_Range = GetUmaRange(changed, f);
    int& value = f[changed];
    if (value < result.m_Range.m_nMin || value > result.m_Range.m_nMax)
    {
        result.m_bOutOfRange = true;
        value = value < result.m_Range.m_nMin ? result.m_Range.m_nMin : result.m_Range.m_nMax;
    }
    // Read after the limiting above, since the changed figure may be the total itself.
    const int u = f.m_n211;
    switch (changed)
    {
    case UmaField::Uma11:
    case UmaField::Uma12:
        break;
    case UmaField::Uma211:
    {
        // The remembered split stays, so later changes of u keep the
        // proportions the user last chose.
        int r221 = split.m_r221;
        int r222 = split.m_r222;
        NonZeroPair(r221, r222, kDefaultSplit.m_r221, kDefaultSplit.m_r222);
        // Integer division rounds the smaller share down and the larger one takes the rest. With a
        // split of 15/5 and a total of 30, this gives 5 * 30 / 20 = 7, then 23.
        f.m_n222 = std::max(1, r222 * u / (r222 + r221));
        f.m_n221 = u - f.m_n222;
        int r231 = split.m_r231;
        int r232 = split.m_r232;
        int r233 = split.m_r233;
        if (r231 + r232 + r233 == 0)
        {
            r231 = kDefaultSplit.m_r231;
            r232 = kDefaultSplit.m_r232;
            r233 = kDefaultSplit.m_r233;
        }
        const int t = r231 + r232 + r233;
        // The first share again takes what rounding leaves: 12/6/2 at a total of 31 gives 3 and 9,
        // then 19.
        f.m_n233 = std::max(1, u * r233 / t);
        f.m_n232 = std::max(2, u * r232 / t);
        f.m_n231 = u - f.m_n232 - f.m_n233;
        break;
    }
    case UmaField::Uma221:
        f.m_n222 = u - f.m_n221;
        split.m_r221 = f.m_n221;
        split.m_r222 = f.m_n222;
        break;
    case UmaField::Uma222:
        f.m_n221 = u - f.m_n222;
        split.m_r221 = f.m_n221;
        split.m_r222 = f.m_n222;
        break;
    case UmaField::Uma231:
    {
        int r232 = split.m_r232;
        int r233 = split.m_r233;
        NonZeroPair(r232, r233, kDefaultSplit.m_r232, kDefaultSplit.m_r233);
        f.m_n233 = std::max(1, r233 * (u - f.m_n231) / (r233 + r232));
        f.m_n232 = u - f.m_n231 - f.m_n233;
        // Units move only between the second and third share, so the user's figure and the sum
        // stay fixed. With a total of 30, a split of 12/6/2 and a new first share of 12, 14/4
        // moves step by step to 11/7.
        for (int i = 0; i < kMaxMoves; ++i)
        {
            if (f.m_n232 >= f.m_n231)
            {
                --f.m_n232;
                ++f.m_n233;
            }
            else if (f.m_n233 >= f.m_n232)
            {
                --f.m_n233;
                ++f.m_n232;
            }
            else
                break;
        }
        RememberThreeFloaters(f, split);
        break;
    }
    case UmaField::Uma232:
    {
        int r231 = split.m_r231;
        int r233 = split.m_r233;
        NonZeroPair(r231, r233, kDefaultSplit.m_r231, kDefaultSplit.m_r233);
        f.m_n233 = std::max(1, r233 * (u - f.m_n232) / (r233 + r231));
        f.m_n231 = u - f.m_n232 - f.m_n233;
        // The smallest figure gives way until the row falls again; it never
        // goes below 1.
        for (int i = 0; i < kMaxMoves && f.m_n233 > 1; ++i)
        {
            if (f.m_n231 > f.m_n232 && f.m_n233 < f.m_n232)
                break;
            --f.m_n233;
            ++f.m_n231;
        }
        RememberThreeFloaters(f, split);
        break;
    }
    case UmaField::Uma233:
    {
        int r231 = split.m_r231;
        int r232 = split.m_r232;
        NonZeroPair(r231, r232, kDefaultSplit.m_r231, kDefaultSplit.m_r232);
        f.m_n232 = r232 * (u - f.m_n233) / (r232 + r231);
        // The second share must exceed the third, which is the user's figure here. With a total of
        // 20, a split of 12/6/2 and a new third share of 5, the division gives 5, so it becomes 6
        // and the first share 9.
        if (f.m_n232 <= f.m_n233)
            f.m_n232 = f.m_n233 + 1;
        f.m_n231 = u - f.m_n233 - f.m_n232;
        // Here units move between the first and second share only, leaving the third as chosen.
        for (int i = 0; i < kMaxMoves; ++i)
        {
            if (f.m_n232 >= f.m_n231)
            {
                --f.m_n232;
                ++f.m_n231;
            }
            else if (f.m_n233 >= f.m_n232)
            {
                --f.m_n231;
                ++f.m_n232;
            }
            else
                break;
        }
        RememberThreeFloaters(f, split);
        break;
    }
    }
    return result;
}
} // namespace ruleedit
