#include "tools/ConsoleText.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Names are cut between characters and padded to the column's width in
// screen columns: a full-width character takes two, a half-width one one.
TEST(ConsoleText, NamesAreCutBetweenCharactersAndPaddedToTheColumn)
{
    struct Case
    {
        const char* name;
        std::size_t columns;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"Bob", 6, "Bob   ", "ASCII is one column a character"},
        {"ユーザー", 10, "ユーザー  ", "full-width katakana is two columns a character"},
        {"ｱｼｽﾀﾝﾄ", 8, "ｱｼｽﾀﾝﾄ  ", "half-width katakana is one column a character"},
        {"南家の名人たちの席", 14, "南家の名人たち", "cut after the last whole character that fits"},
        {"南家の名人たちの席", 13, "南家の名人た ", "a full-width character that half fits is left out"},
        {"A東風", 4, "A東 ", "mixed widths"},
        {"", 3, "   ", "an empty name is all blanks"},
        {"abc", 0, "", "no room at all"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.expected, console::FitToColumns(c.name, c.columns));
    }
}
} // namespace
