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

// What a peer sends reaches the terminal as printable text: nothing in it may
// move the cursor, clear the screen, retitle the window, reorder the line or
// begin another one.
TEST(ConsoleText, PeersTextReachesTheTerminalPrintableOnly)
{
    struct Case
    {
        std::string text;
        std::string expected;
        const char* why;
    };
    const Case cases[] = {
        {"entered: 南家の名人", "entered: 南家の名人", "Japanese text stays"},
        {"Bob\x1b[2J", "Bob?[2J", "an escape sequence loses its escape"},
        {"a\nb\rc\td", "a?b?c?d", "line breaks and tabs"},
        {"x\x7fy", "x?y", "delete"},
        {"\302\23331m", "?31m", "a C1 control in UTF-8 (CSI)"},
        {"\23331m", "?31m", "a lone C1 byte"},
        {"\x82\xa0", "??", "CP932 bytes are not UTF-8"},
        {"abc\xe2\x80\xaegpj.exe", "abc?gpj.exe", "a right-to-left override"},
        {"\xc0\xaf", "??", "an overlong form"},
        {"\xed\xa0\x80", "???", "a surrogate"},
        {"\xe5\x8d", "??", "a character cut short"},
        {"", "", "nothing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(console::Printable(c.text), c.expected);
    }
}
} // namespace
