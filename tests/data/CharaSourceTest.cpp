/*
 * Runs character sources written as text through ReadCharaSource and checks the filled record,
 * lines, readings and face values, or the refusal and its message. The reader takes a path, so the
 * fixture's Read puts each text into a temporary file first. Every failing case replaces one piece
 * of ValidSource, so that text must stay valid as a whole and keep containing each piece the cases
 * look for.
 */
#include "data/generators/CharaSource.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace
{
// A complete, small source; the cases below break one thing each.
std::string ValidSource()
{
    std::string s = "[Profile]\n"
                    "FileTitle = TST1\n"
                    "CharaName = 試験太郎\n"
                    "FaceName = TST1\n"
                    "VoiceName = TST1\n"
                    "Sex = 0\n"
                    "Age = 30\n"
                    "Rating = 1200\n"
                    "PictureType = 1\n"
                    "[Reading]\n"
                    "ReadDora = 7\n"
                    "[Set 0]\n"
                    "CallLevel = 6\n"
                    "NeverFold = 0\n"
                    "[Condition 1]\n"
                    "Enabled = 1\n"
                    "DealerOnly = 1\n"
                    "[Set 1]\n"
                    "From = 0\n"
                    "RiichiLevel = 9\n"
                    "[Voice]\n"
                    "Variant = m3\n"
                    "Sample = 試験です | しけんです\n"
                    "[Face]\n"
                    "Hair = #000000\n"
                    "[Lines]\n"
                    "SetName = 試験\n";
    // Each event gets three lines that differ by their number, so a test can tell which one landed
    // in which slot. The part after the bar is the reading in kana.
    for (const char* e : {"chi", "pon", "kan", "tsumo", "ron", "riichi", "openriichi", "dealin",
                          "otherriichi", "start", "first", "middle", "last"})
        for (int i = 0; i < 3; ++i)
            s += std::string(e) + " = 声" + std::to_string(i) + " | こえ\n";
    // One line without a reading for each situation; these are the lines that the row of an
    // enabled set takes over from row 0.
    for (const char* t : {"talk", "inriichi", "riichi1", "riichi2", "riichi3", "aftertsumo", "afterron"})
        s += std::string(t) + " = 台詞\n";
    return s;
}

class CharaSourceTest : public ::testing::Test
{
protected:
    bool Read(const std::string& text, CharaSource& out, std::string& error)
    {
        // The process id keeps test runs that start at the same moment apart: the
        // test framework's random seed comes from the clock and is the same for them.
        const auto path = std::filesystem::temp_directory_path() /
                          (std::string("charasource-") + std::to_string(::getpid()) + ".txt");
        // The unnamed stream is closed at the end of this statement, so the text is fully written
        // before the reader opens the file.
        std::ofstream(path) << text;
        const bool ok = ReadCharaSource(path.string(), out, error);
        // Removed on success and on failure alike, because every call in the process uses the same
        // path.
        std::filesystem::remove(path);
        return ok;
    }
};
} // namespace

TEST_F(CharaSourceTest, AValidSourceFillsTheRecordLinesAndVoice)
{
    CharaSource s;
    std::string error;
    ASSERT_TRUE(Read(ValidSource(), s, error)) << error;
    EXPECT_EQ(s.Doc.m_CharaName, "試験太郎");
    EXPECT_EQ(s.Doc.m_Reading.ReadDora, 7);
    EXPECT_EQ(s.Doc.m_Policies[0].CallLevel, 6);
    // Set 1 starts as a copy of set 0.
    EXPECT_EQ(s.Doc.m_Policies[1].CallLevel, 6);
    // Given in the section of set 1 itself, so it replaces the value copied from set 0.
    EXPECT_EQ(s.Doc.m_Policies[1].RiichiLevel, 9);
    // The number in [Condition 1] counts from 1, the array from 0.
    EXPECT_EQ(s.Doc.m_Conditions[0].DealerOnly, 1);
    EXPECT_EQ(s.Lines.Title, "TST1");
    EXPECT_EQ(s.Lines.EventLines[4][2], "声2");
    EXPECT_EQ(s.Readings[4][2], "こえ");
    EXPECT_EQ(s.SampleReading, "しけんです");
    EXPECT_EQ(s.Face.at("Hair"), "#000000");
    // The row of enabled set 1 gets row 0's lines; the rows of disabled sets stay empty.
    EXPECT_EQ(s.Lines.SituationLines[0][10], "台詞");
    EXPECT_TRUE(s.Lines.SituationLines[0][20].empty());
}

TEST_F(CharaSourceTest, EveryBrokenLimitIsRefusedWithItsLine)
{
    struct Case
    {
        // Only the first match is replaced. The text for chi also occurs inside the riichi line,
        // but the chi line comes earlier and is the one removed.
        std::string from;
        // The long name has ten characters and still breaks the limit of 16, so the limit does not
        // count characters. In the last case one order value is changed alone, which leaves two
        // places with the same value.
        std::string to;
        const char* expect; // a part of the message
    } cases[] = {
        {"CharaName = 試験太郎", "CharaName = 試験太郎試験太郎試験", "longer than 16"},
        {"FaceName = TST1", "FaceName = ../x", "plain"},
        {"VoiceName = TST1", "VoiceName = TOOLONG", "longer than 5"},
        {"Sex = 0", "Sex = 3", "out of range"},
        {"ReadDora = 7", "ReadDora = 11", "out of range"},
        {"CallLevel = 6", "CallLevel = -11", "out of range"},
        {"CallLevel = 6", "CallLevl = 6", "unknown key"},
        {"DealerOnly = 1", "DealerOnly = x", "not a number"},
        {"[Set 1]", "[Set 5]", "unknown section"},
        {"Sample = 試験です | しけんです", "Sample = 試験です | 試験です", "not kana"},
        {"chi = 声0 | こえ\n", "", "at least three voiced lines"},
        {"talk = 台詞\n", "", "no lines in row 0"},
        {"NeverFold = 0", "NeverFold = 0\nWaryOrder0 = 1", "permutation"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to);
        std::string text = ValidSource();
        const auto at = text.find(c.from);
        // Stops the test when ValidSource no longer holds the piece; replacing at npos would
        // throw.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        CharaSource s;
        std::string error;
        EXPECT_FALSE(Read(text, s, error));
        // The message is checked too, since a source refused for some other reason would otherwise
        // pass.
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}
