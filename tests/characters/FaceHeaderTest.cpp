/*
 * Checks the reading of face headers in two steps: the parser is fed text from memory, then the
 * file reader is pointed at real entries of a temporary folder. The second test fixes that
 * whatever is not an ordinary, existing file makes the reader return false.
 */
#include "characters/FaceHeader.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "tests/records/TestSupport.h"

TEST(FaceHeader, ThreeNumberedLinesAreReadAndAnythingElseRefused)
{
    struct Case
    {
        const char* text;
        bool ok;
        int lowest, highest, sex;
    };
    // Line ends may be LF or CR LF and whatever follows the third line is ignored, but a missing
    // line, a word or 99999999 refuses the whole text.
    const Case cases[] = {
        {"18\n40\n1\n", true, 18, 40, 1},      {"18\r\n40\r\n2\r\nrest", true, 18, 40, 2},
        {"18\n40\n", false, 0, 0, 0},          {"18\nforty\n1\n", false, 0, 0, 0},
        {"18\n99999999\n1\n", false, 0, 0, 0}, {"", false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        FaceHeader header;
        EXPECT_EQ(
            ParseFaceHeader(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), header),
            c.ok);
        // Refused rows carry zeros only as filler; the header is not looked at after a refusal.
        if (c.ok)
        {
            EXPECT_EQ(header.lowest, c.lowest);
            EXPECT_EQ(header.highest, c.highest);
            EXPECT_EQ(header.sex, c.sex);
        }
    }
}

TEST(FaceHeader, OnlyARegularFileIsRead)
{
    testsupport::TempFolder dir;
    const std::string file = (dir.Path() / "F01.FGF").string();
    testsupport::WriteBytes(file, {'2', '0', '\n', '3', '0', '\n', '0', '\n'});
    FaceHeader header;
    ASSERT_TRUE(ReadFaceHeaderFile(file, header));
    EXPECT_EQ(header.highest, 30);
    // A FIFO in a header's place is refused at once instead of waiting for a writer.
    const std::string fifo = (dir.Path() / "F02.FGF").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadFaceHeaderFile(fifo, header));
    std::filesystem::create_directories(dir.Path() / "F03.FGF");
    EXPECT_FALSE(ReadFaceHeaderFile((dir.Path() / "F03.FGF").string(), header));
    EXPECT_FALSE(ReadFaceHeaderFile((dir.Path() / "F04.FGF").string(), header));
}
