/*
 * Checks that CTextTable turns bracketed section headers and key, tab, value lines into lookups,
 * and that it refuses malformed text. One test queries a good text through Find and Section. The
 * other feeds broken texts to a table that already holds data and compares the exact error
 * message.
 */
#include "platform/TextTable.h"

#include <gtest/gtest.h>

using platform::CTextTable;

TEST(TextTable, ReadsSectionsKeysAndEscapes)
{
    CTextTable table;
    // Not empty at first, so the later check proves that a successful Parse clears it.
    std::string error = "left over";
    // Only the first tab separates key from value, so "tab\tinside" stays whole; CRLF and LF may
    // be mixed.
    ASSERT_TRUE(table.Parse("# heading\r\n\n[one]\na\tfirst\\nsecond\r\nb\tback\\\\slash\n"
                            "[two words]\na\ttab\tinside\nempty\t\n",
                            error));
    EXPECT_TRUE(error.empty());
    ASSERT_NE(table.Find("one", "a"), nullptr);
    EXPECT_EQ(*table.Find("one", "a"), "first\nsecond");
    EXPECT_EQ(*table.Find("one", "b"), "back\\slash");
    EXPECT_EQ(*table.Find("two words", "a"), "tab\tinside");
    EXPECT_EQ(*table.Find("two words", "empty"), "");
    EXPECT_EQ(table.Find("one", "empty"), nullptr);
    EXPECT_EQ(table.Find("three", "a"), nullptr);
    ASSERT_NE(table.Section("one"), nullptr);
    ASSERT_EQ(table.Section("one")->entries.size(), 2u);
    EXPECT_EQ(table.Section("one")->entries[1].key, "b");
}

TEST(TextTable, ABrokenLineIsNamedAndLeavesNothing)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // Line numbers start at 1 and count blank lines.
    const Case cases[] = {
        {"[a]\nk\tv\n[a]\n", "line 3: a section given twice"},
        {"[a]\nk\tv\nk\tw\n", "line 3: a key given twice in its section"},
        {"k\tv\n", "line 1: a text before the first section"},
        {"[a]\n\nno tab here\n", "line 3: not a key, a tab and a text"},
        {"[a]\n\tno key\n", "line 2: not a key, a tab and a text"},
        {"[a\n", "line 1: not a section header"},
        {"[]\n", "line 1: not a section header"},
        {"[a]\nk\tv\\t\n", "line 2: a backslash that is neither \\n nor \\\\"},
        {"[a]\nk\tends in \\\n", "line 2: a backslash that is neither \\n nor \\\\"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CTextTable table;
        std::string error;
        // Filled first, to show that a failed Parse also drops earlier content.
        ASSERT_TRUE(table.Parse("[kept]\nk\tv\n", error));
        EXPECT_FALSE(table.Parse(c.text, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(table.Section("kept"), nullptr);
        EXPECT_EQ(table.Section("a"), nullptr);
    }
}
