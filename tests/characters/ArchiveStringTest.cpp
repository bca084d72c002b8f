/*
 * Checks the length-prefixed string form from both sides: Written() builds bytes through the
 * writer for comparison with hand-written hex, and the readers then take bytes back or must refuse
 * them. ReadArchiveString handles the byte form alone, while ReadArchiveText also takes UTF-16
 * behind a marker. On refusal both leave the reader failed and the output empty.
 */
#include "characters/ArchiveString.h"

#include "platform/ByteIO.h"

#include <gtest/gtest.h>

#include "tests/records/TestSupport.h"

namespace
{
std::vector<uint8_t> Written(const std::string& s)
{
    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    WriteArchiveString(out, s);
    return bytes;
}
} // namespace

TEST(ArchiveString, LengthPrefixGrowsAtTheFormsLimits)
{
    // One byte holds lengths up to 254; FF announces a 16-bit length and FF FFFF a 32-bit one, low
    // byte first. 65534 already needs the 32-bit form because 0xFFFE in the 16-bit place marks
    // UTF-16 text. 70000 is 0x11170, so its last four bytes are 70 11 01 00.
    const struct
    {
        std::size_t length;
        std::string prefixHex;
    } cases[] = {
        {0, "00"},
        {20, "14"},
        {254, "fe"},
        {255, "ffff00"},
        {65533, "fffdff"},
        {65534, "fffffffeff0000"},
        {70000, "ffffff70110100"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'x');
        const std::vector<uint8_t> bytes = Written(text);
        const std::vector<uint8_t> prefix = testsupport::FromHex(c.prefixHex);
        // Must stop here on a mismatch, since std::equal below reads prefix.size() bytes from the
        // output without checking its end.
        ASSERT_EQ(bytes.size(), prefix.size() + c.length);
        EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), bytes.begin()));

        platform::CByteReader in(bytes);
        std::string back;
        EXPECT_TRUE(ReadArchiveString(in, back));
        EXPECT_EQ(back, text);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(ArchiveString, HostileLengthsFailWithoutAllocating)
{
    const struct
    {
        std::string hex;
        const char* why;
    } cases[] = {
        {"", "no prefix at all"},
        {"05616263", "five bytes announced, three present"},
        {"ff", "the 16-bit length is missing"},
        {"ff0001", "a 16-bit length of 256 with nothing behind it"},
        {"fffffe", "the 16-bit length breaks off"},
        {"ffffffffffffff", "a 32-bit length of 4 GiB"},
        {"fffeff41", "the 0xFFFE prefix is not part of the form"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        const std::vector<uint8_t> bytes = testsupport::FromHex(c.hex);
        platform::CByteReader in(bytes);
        // The old content shows that a failed read clears the string instead of leaving it.
        std::string s = "old";
        EXPECT_FALSE(ReadArchiveString(in, s));
        EXPECT_FALSE(in.Ok());
        EXPECT_TRUE(s.empty());
    }
}

TEST(ArchiveString, TextReadsTheByteAndTheUtf16Forms)
{
    // After the marker FF FEFF the length counts 16-bit units in the same one-, two- or four-byte
    // steps. D83D DE00 is two units yet becomes a single question mark.
    const struct
    {
        std::string hex;
        std::string text;
        const char* why;
    } cases[] = {
        {"00", "", "an empty byte string"},
        {"0482a082a2", "あい", "CP932 bytes"},
        {"fffeff00", "", "an empty UTF-16 string"},
        {"fffeff0242304430", "あい", "UTF-16 with a one-byte length"},
        {"fffeffff020041004200", "AB", "UTF-16 with a 16-bit length"},
        {"fffeffffffff010000004100", "A", "UTF-16 with a 32-bit length"},
        {"fffeff023dd800de", "?", "a character outside CP932 (a surrogate pair)"},
        {"fffeff0100d8", "?", "a lone surrogate"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        const std::vector<uint8_t> bytes = testsupport::FromHex(c.hex);
        platform::CByteReader in(bytes);
        std::string text = "old";
        EXPECT_TRUE(ReadArchiveText(in, text));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(ArchiveString, TextRefusesHostileUtf16Lengths)
{
    // The last row puts 0xFFFE where the length after a marker belongs, and it is refused there.
    const struct
    {
        std::string hex;
        const char* why;
    } cases[] = {
        {"fffe", "the marker breaks off"},
        {"fffeff", "no length after the marker"},
        {"fffeff024230", "two characters announced, one present"},
        {"fffeffffffffffffff7f", "a 32-bit character count of 2^31"},
        {"fffefffffeff00", "the marker twice"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        const std::vector<uint8_t> bytes = testsupport::FromHex(c.hex);
        platform::CByteReader in(bytes);
        std::string s = "old";
        EXPECT_FALSE(ReadArchiveText(in, s));
        EXPECT_FALSE(in.Ok());
        EXPECT_TRUE(s.empty());
    }
}
