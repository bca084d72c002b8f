/*
 * Checks the sorting of the ranking list, which works on the texts of its cells. MakeKey turns a
 * cell's text into a key for its column, and Compare orders two such keys by column and direction.
 * Names go by a comparison that ignores the case of Latin letters but has to leave the bytes of
 * Japanese characters alone.
 */
#include "ruletools/RankingSort.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using ranking::Compare;
using ranking::MakeKey;

TEST(RankingSort, CellTextsReadAsTheirKeys)
{
    struct Case
    {
        int column;
        std::string text;
        int64_t number;
    };
    // A figure with two decimals is read in hundredths, so "12.34" gives 1234, and blanks between
    // sign and digits are skipped, so "-  5.25" gives -525. Without a point nothing is scaled:
    // "12" in column 4 stays 12. An empty cell is 0 in the rank column but -50000 in column 7, and
    // a text without digits gives 0.
    const Case cases[] = {
        {0, "", 0},         {0, "12", 12},       {3, "1000", 1000},    {5, "     7", 7},
        {4, "12.34", 1234}, {4, " 12.34", 1234}, {4, "-12.34", -1234}, {4, "-  5.25", -525},
        {6, "  0.00", 0},   {7, "", -50000},     {8, "100.00", 10000}, {8, "- 0.50", -50},
        {4, "-", 0},        {4, "12", 12},       {5, "x", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakeKey(c.column, c.text).number, c.number);
    }
}

TEST(RankingSort, ColumnsOrderTheirCellsInBothDirections)
{
    struct Case
    {
        const char* why;
        int column;
        std::vector<std::string> cells;
        std::vector<std::string> ascending;
        std::vector<std::string> descending;
    };
    // An empty rank has the number 0 yet comes after 10 when ascending, so the rank column cannot
    // be ordered by plain numbers. An empty average needs no such rule: -50000 is already below
    // the -1250 of "-12.50".
    const Case cases[] = {
        {"rank 0 is last ascending and first descending",
         0,
         {"2", "", "1", "10"},
         {"1", "2", "10", ""},
         {"", "10", "2", "1"}},
        {"empty averages sort as -50000, below minus figures",
         4,
         {" 5.00", "", "-12.50", " 0.00"},
         {"", "-12.50", " 0.00", " 5.00"},
         {" 5.00", " 0.00", "-12.50", ""}},
        {"numbers, not texts", 3, {"900", "1000", "1100"}, {"900", "1000", "1100"}, {"1100", "1000", "900"}},
        {"names ignoring case",
         1,
         {"bob", "Alice", "carol"},
         {"Alice", "bob", "carol"},
         {"carol", "bob", "Alice"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        for (const int direction : {0, 1})
        {
            // Both directions start from the same unsorted cells.
            std::vector<std::string> cells = c.cells;
            // Compare gives a negative, zero or positive order, while the sort wants "less than";
            // testing for below 0 makes equal cells less in neither direction, as a strict
            // ordering requires.
            std::stable_sort(
                cells.begin(), cells.end(),
                [&](const std::string& a, const std::string& b)
                { return Compare(c.column, direction, MakeKey(c.column, a), MakeKey(c.column, b)) < 0; });
            EXPECT_EQ(cells, direction == 0 ? c.ascending : c.descending);
        }
    }
}

TEST(RankingSort, NamesDifferingOnlyInCaseAreEqual)
{
    struct Case
    {
        std::string a;
        std::string b;
        // Compared exactly, so the function has to return -1, 0 or 1 and not just a number of the
        // right sign. A text that is the beginning of another comes first, as "ab" before "abc".
        int order;
    };
    const Case cases[] = {
        {"ABC", "abc", 0},
        {"Abc", "abd", -1},
        {"ab", "abc", -1},
        // ｱ and ア are other characters; 0x83 0x41 (ア) has the trail byte of
        // 'A', which must not be folded to 'a' (0x83 0x61 is ヂ).
        {"ア", "ヂ", -1},
        {"ﾀﾛｳ", "ﾀﾛｳ", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.a + " " + c.b);
        EXPECT_EQ(ranking::CompareTextIgnoringCase(c.a, c.b), c.order);
        // Swapping the texts must turn the sign round; a sort relies on that.
        EXPECT_EQ(ranking::CompareTextIgnoringCase(c.b, c.a), -c.order);
    }
}
