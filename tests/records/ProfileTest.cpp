/*
 * Checks how named settings pass to and from a settings store as text. Integer lists are tested
 * first as bare strings, where each number carries a blank in front, and then through an in-memory
 * store whose snapshot shows the full keys. Numbers are held there as strings too, so an integer
 * read has to cope with text that is not a number.
 */
#include "records/Profile.h"

#include "platform/MemorySettingsStore.h"

#include <gtest/gtest.h>

TEST(Profile, IntegerListsAreBlankPrefixedNumbers)
{
    const int32_t values[] = {10, 20, -3, 0};
    EXPECT_EQ(FormatIntList(values, 4), " 10 20 -3 0");
    EXPECT_EQ(FormatIntList(values, 0), "");
    std::string text = "x";
    // The blank goes in front even when the text already holds something, so repeated calls build
    // up the same form as FormatIntList.
    AppendIntText(text, 7);
    EXPECT_EQ(text, "x 7");
}

TEST(Profile, IntegerListReading)
{
    // In "  5" the first value is looked for from blank 0 and the second from blank 1; both
    // conversions skip ahead to the 5, which gives {5, 5}.
    const struct
    {
        const char* text;
        int n;
        bool ok;
        std::vector<int32_t> values;
        const char* why;
    } cases[] = {
        {" 10 20", 2, true, {10, 20}, "the written form"},
        {" 10 20 30", 2, true, {10, 20}, "more values than asked"},
        {"10 20", 2, false, {}, "the first value has no blank before it"},
        {"", 1, false, {}, "empty"},
        {" 10", 2, false, {}, "fewer blanks than values"},
        {"  5", 2, true, {5, 5}, "a value after blanks is found from each blank"},
        {" -4 +6", 2, true, {-4, 6}, "signs"},
        {" x 3", 2, true, {0, 3}, "no number reads as 0"},
        {" 99999999999 -99999999999", 2, true, {2147483647, -2147483647 - 1}, "capped"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<int32_t> values(static_cast<std::size_t>(c.n), 42);
        // The array starts filled with 42, so a refused text must leave 42 in each element; a
        // partly filled array would fail the comparison.
        const std::vector<int32_t> before = values;
        EXPECT_EQ(ParseIntList(c.text, values.data(), c.n), c.ok);
        EXPECT_EQ(values, c.ok ? c.values : before);
    }
}

TEST(Profile, ValuesLiveUnderTheProgramsKey)
{
    platform::CMemorySettingsStore store;
    EXPECT_EQ(GetProfileInt(store, "System", "Size", -1), -1);
    EXPECT_EQ(GetProfileString(store, "Rule", "RuleCurrent", "\\"), "\\");
    ASSERT_TRUE(WriteProfileInt(store, "System", "Size", 2));
    ASSERT_TRUE(WriteProfileString(store, "Net", "Host", "example"));
    const int32_t list[] = {1, 2};
    ASSERT_TRUE(WriteProfileIntList(store, "Layout", "mfl", list, 2));
    const auto values = store.Snapshot();
    EXPECT_EQ(values.at("Software\\Corvandel\\TILVAR\\6.0\\System\\Size"), "2");
    EXPECT_EQ(values.at("Software\\Corvandel\\TILVAR\\6.0\\Net\\Host"), "example");
    EXPECT_EQ(values.at("Software\\Corvandel\\TILVAR\\6.0\\Layout\\mfl"), " 1 2");
    int32_t read[2] = {};
    EXPECT_TRUE(GetProfileIntList(store, "Layout", "mfl", read, 2));
    EXPECT_EQ(read[1], 2);
    EXPECT_FALSE(GetProfileIntList(store, "Layout", "mfm", read, 2));
    ASSERT_TRUE(WriteProfileString(store, "System", "Size", "big"));
    EXPECT_EQ(GetProfileInt(store, "System", "Size", 1), 1)
        << "a value that is not a number reads as the default";
    EXPECT_TRUE(DeleteProfileValue(store, "Layout", "mfl"));
    EXPECT_FALSE(GetProfileIntList(store, "Layout", "mfl", read, 2));
}
