#pragma once

struct RuleRecord;

// The figures of the uma page and the rules that keep every row of its grid
// summing to zero: the two-floater figures add up to the one-floater figure
// u, and so do the three-floater figures, each row falling from left to right.
namespace ruleedit
{
enum class UmaField
{
    Uma11,
    Uma12,
    Uma211,
    Uma221,
    Uma222,
    Uma231,
    Uma232,
    Uma233,
};

struct UmaFigures
{
    int m_n11 = 10;
    int m_n12 = 5;
    int m_n211 = 15;
    int m_n221 = 10;
    int m_n222 = 5;
    int m_n231 = 7;
    int m_n232 = 5;
    int m_n233 = 3;

    int& operator[](UmaField field);
    int operator[](UmaField field) const;
    bool operator==(const UmaFigures&) const = default;

    static UmaFigures FromRule(const RuleRecord& rule);
    void ToRule(RuleRecord& rule) const;
};

// The floater figures as the user last set them directly: a change of u
// spreads the new total in these proportions.
struct UmaSplit
{
    int m_r221 = 10;
    int m_r222 = 5;
    int m_r231 = 7;
    int m_r232 = 5;
    int m_r233 = 3;

    static UmaSplit FromFigures(const UmaFigures& figures);
};

struct UmaRange
{
    int m_nMin = 0;
    int m_nMax = 0;
};

// The values a figure may take given the others.
UmaRange GetUmaRange(UmaField field, const UmaFigures& figures);

// What a rule did: whether the changed figure was out of its range (it then
// took the bound it passed, and the range is what the message names).
struct UmaRuleResult
{
    bool m_bOutOfRange = false;
    UmaRange m_Range;
};

// Runs the rule of a changed figure: checks its range and moves the figures
// that depend on it. The split takes the figures that were set directly.
UmaRuleResult ApplyUmaRule(UmaField changed, UmaFigures& figures, UmaSplit& split);
} // namespace ruleedit
