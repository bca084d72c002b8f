/*
 * Builds speech files in memory and checks how CSerifuDoc reads, writes, catalogues and looks them
 * up. The made-up file gives every line a text that spells its own position, so a line read into
 * the wrong slot betrays itself by its content. The image tests pass bytes straight to LoadImage,
 * while the fixture tests write files into the voice folders, have the document scan them and then
 * ask for lines by title.
 */
#include "characters/SerifuDoc.h"

#include <cstdio>
#include <gtest/gtest.h>

#include "tests/characters/CharTestSupport.h"

using chartest::Bytes;
using chartest::RecordingMessages;

namespace
{
// "e3-1" or "s2-4-7": a line that names its place.
std::string Label(const char* format, int a, int b, int c = 0)
{
    // A format with two numbers ignores the third argument, so one helper serves both kinds of
    // label.
    char text[32];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// A speech file whose every line names its place: "e<kind>-<line>" and
// "s<table>-<row>-<column>".
std::vector<uint8_t> SpeechFile(const std::string& name = "Name")
{
    Bytes b;
    b.Str(name).Str("\x90\xe0\x96\xbe"); // 説明 in CP932
    b.I32(18).I32(25).I32(1);
    for (int i = 0; i < 10; ++i)
    {
        for (int kind : {0, 1, 2, 5, 6, 8, 9, 10, 11, 12})
            b.Str(Label("e%d-%d", kind, i));
    }
    // Kinds 3, 4 and 7 have three lines and follow in a block of their own, which makes 100 + 9 =
    // 109 event lines.
    for (int i = 0; i < 3; ++i)
    {
        for (int kind : {3, 4, 7})
            b.Str(Label("e%d-%d", kind, i));
    }
    // The table number changes fastest: s0-0-0, s1-0-0 up to s6-0-0, then s0-0-1. That gives 5 *
    // 10 * 7 = 350 lines.
    for (int row = 0; row < 5; ++row)
    {
        for (int column = 0; column < 10; ++column)
        {
            for (int table = 0; table < 7; ++table)
                b.Str(Label("s%d-%d-%d", table, row, column));
        }
    }
    return b.v;
}

class SerifuDocTest : public chartest::DataFolderFixture
{
};
} // namespace

TEST(SerifuDoc, FileFillsEveryLineInPlace)
{
    CSerifuDoc doc;
    ASSERT_TRUE(doc.LoadImage(SpeechFile(), "/v/ABC.sdf"));
    const CSerifuSet& set = doc.GetCurrentSet();
    // The title comes from the path without its folder and extension; the name below comes from
    // inside the file.
    EXPECT_EQ(set.Title, "ABC");
    EXPECT_EQ(doc.GetFileTitle(), "ABC");
    EXPECT_EQ(set.Name, "Name");
    EXPECT_EQ(set.Description, "説明");
    EXPECT_EQ(set.MinAge, 18);
    EXPECT_EQ(set.MaxAge, 25);
    EXPECT_EQ(set.Sex, 1);
    for (int kind = 0; kind < 13; ++kind)
    {
        for (int line = 0; line < 10; ++line)
        {
            // The set has ten slots for each kind, so slots 3 to 9 of the short kinds must stay
            // empty.
            const std::string expected =
                line < CSerifuSet::EventLineCount(kind) ? Label("e%d-%d", kind, line) : "";
            EXPECT_EQ(set.EventLines[static_cast<std::size_t>(kind)][static_cast<std::size_t>(line)],
                      expected);
        }
    }
    // A table is stored flat as row * 10 + column, so row 4, column 9 is slot 49, the last one.
    EXPECT_EQ(set.SituationLines[6][4 * 10 + 9], "s6-4-9");
    EXPECT_EQ(set.SituationLines[2][1 * 10 + 3], "s2-1-3");
    EXPECT_EQ(doc.StoreImage(), SpeechFile()) << "written back byte for byte";
}

TEST(SerifuDoc, FilesThatBreakOffAreRefused)
{
    const std::vector<uint8_t> good = SpeechFile();
    CSerifuDoc doc;
    ASSERT_TRUE(doc.LoadImage(good, "KEEP.sdf"));
    const CSerifuSet kept = doc.GetCurrentSet();
    // The cuts fall before the first byte, inside the name, inside the three numbers (the two
    // strings take 5 bytes each, the numbers 12) and one byte before the end.
    for (std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{20}, good.size() - 1})
    {
        SCOPED_TRACE(size);
        EXPECT_FALSE(doc.LoadImage(
            std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)), "X.sdf"));
        // A refused file must leave the set from KEEP.sdf as it was. A reader that filled the
        // current set while parsing would fail here at the later cuts.
        EXPECT_EQ(doc.GetCurrentSet(), kept);
    }
    std::vector<uint8_t> hostile = good;
    hostile[0] = 0xFF; // the name's length becomes 16 bits wide and runs past the end
    hostile[1] = 0xFF;
    hostile[2] = 0xFF;
    EXPECT_FALSE(doc.LoadImage(hostile, "X.sdf"));
}

TEST_F(SerifuDocTest, CatalogueTakesShortNamesAndLooksUpExactly)
{
    // With its extension ABCDEF.sdf has ten characters and ABCDE.sdf nine. The files abc.sdf and
    // ABC.SDF can exist side by side only where the file system tells case apart.
    for (const char* name : {"ABCDE.sdf", "ABCDEF.sdf", "abc.sdf", "ABC.SDF", "x.txt"})
        testsupport::WriteBytes(VoiceDir() + name, SpeechFile(name));
    testsupport::WriteBytes(VoiceDir() + "BAD.sdf", {1, 2, 3});
    testsupport::WriteBytes(DiscVoiceDir() + "DISC.sdf", SpeechFile("disc"));

    RecordingMessages messages;
    CSerifuDoc doc;
    doc.LoadCatalog(true);
    std::vector<std::string> titles;
    for (const CSerifuSet& set : doc.GetLocalCatalog())
        titles.push_back(set.Title);
    // Capitals sort before small letters, which puts "abc" at index 2. "ABC" comes from ABC.SDF,
    // so the extension is matched in either case.
    EXPECT_EQ(titles, (std::vector<std::string>{"ABC", "ABCDE", "abc"}))
        << "ten-character names and unreadable files are left out";
    EXPECT_EQ(messages.ids.size(), 1u) << "the unreadable file is reported";
    ASSERT_EQ(doc.GetDiscCatalog().size(), 1u);
    EXPECT_EQ(doc.GetDiscCatalog()[0].Name, "disc");
    EXPECT_TRUE(doc.GetDiscFlag());

    std::string line = "unchanged";
    EXPECT_TRUE(doc.GetEventLine(line, "ABC", 4, 2));
    EXPECT_EQ(line, "e4-2");
    EXPECT_TRUE(doc.GetEventLine(line, "abc", 0, 9));
    EXPECT_EQ(line, "e0-9");
    EXPECT_EQ(doc.GetLocalCatalog()[2].Name, "abc.sdf") << "titles differing in case are different sets";
    EXPECT_TRUE(doc.GetSituationLine(line, "ABCDE", 5, 4, 7));
    EXPECT_EQ(line, "s5-4-7");

    // Reset the text so that the loop below can tell whether a failed lookup wrote to it.
    line = "unchanged";
    const struct
    {
        const char* why;
        bool situation;
        const char* title;
        int a, b, c;
    } misses[] = {
        {"ron has three lines", false, "ABC", 4, 3, 0},
        {"no kind 13", false, "ABC", 13, 0, 0},
        {"no line -1", false, "ABC", 0, -1, 0},
        {"no such title", false, "Abc", 0, 0, 0},
        {"disc sets are not searched", false, "DISC", 0, 0, 0},
        {"no table 7", true, "ABC", 7, 0, 0},
        {"no row 5", true, "ABC", 0, 5, 0},
        {"no column 10", true, "ABC", 0, 0, 10},
    };
    for (const auto& m : misses)
    {
        SCOPED_TRACE(m.why);
        EXPECT_FALSE(m.situation ? doc.GetSituationLine(line, m.title, m.a, m.b, m.c)
                                 : doc.GetEventLine(line, m.title, m.a, m.b));
        EXPECT_EQ(line, "unchanged");
    }

    // Loading again without the disc must also drop the disc sets left by the earlier load.
    doc.LoadCatalog(false);
    EXPECT_TRUE(doc.GetDiscCatalog().empty());
    EXPECT_FALSE(doc.GetDiscFlag());
}

TEST_F(SerifuDocTest, EmptyFolderAndSavedSets)
{
    CSerifuDoc doc;
    EXPECT_FALSE(doc.ScanFolder(0));
    EXPECT_TRUE(doc.GetLocalCatalog().empty());

    doc.GetCurrentSet().Name = "Saved";
    doc.GetCurrentSet().EventLines[3][2] = "ツモ!";
    ASSERT_TRUE(doc.OnSaveDocument(VoiceDir() + "SAVE.sdf"));
    EXPECT_EQ(doc.GetFileTitle(), "SAVE");
    // The scan reads the saved file back from the folder, so the lookup below covers writing and
    // reading together, Japanese text included.
    EXPECT_TRUE(doc.ScanFolder(0));
    ASSERT_TRUE(doc.GetLocalCatalog().size() == 1);
    std::string line;
    EXPECT_TRUE(doc.GetEventLine(line, "SAVE", 3, 2));
    EXPECT_EQ(line, "ツモ!");
}
