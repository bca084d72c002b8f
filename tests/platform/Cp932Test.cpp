#include "platform/Cp932.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Cp932, RoundTripsJapaneseText)
{
    const std::string utf8 = "麻雀 ﾃｽﾄ abc";
    const auto sjis = Cp932FromUtf8(utf8);
    ASSERT_TRUE(sjis.has_value());
    // Kanji are two bytes, half-width katakana one, ASCII one.
    EXPECT_EQ(sjis->size(), 2u * 2 + 1 + 3 + 1 + 3);
    EXPECT_EQ(Utf8FromCp932(*sjis), utf8);
}

TEST(Cp932, LengthAndTruncateCountCp932Bytes)
{
    struct Case
    {
        std::string text;
        std::size_t limit;
        std::string cut;
    } cases[] = {
        {"万子筒子", 4, "万子"},
        {"万子筒子", 5, "万子"}, // never half a character
        {"a万", 2, "a"},
        {"abc", 10, "abc"},
        {"", 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Cp932Truncate(c.text, c.limit), c.cut);
        EXPECT_LE(Cp932Length(Cp932Truncate(c.text, c.limit)), c.limit);
    }
    EXPECT_EQ(Cp932Length("万子筒子"), 8u);
}

TEST(Cp932, BadInputIsReportedNotPassedOn)
{
    EXPECT_FALSE(Cp932FromUtf8("\xC3").has_value());       // cut UTF-8 sequence
    EXPECT_FALSE(Utf8FromCp932("\x81").has_value());       // lone lead byte
    EXPECT_EQ(ToUtf8("a\x81"), "a\xEF\xBF\xBD");           // lenient form replaces it
    EXPECT_EQ(Cp932FromUtf8("\xF0\x9F\x80\x84"), "?");     // no CP932 form
}
