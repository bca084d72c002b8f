/*
 * Checks how the file name of a voice sample is built from a voice name, a kind and a variant, and
 * which files a search of a folder returns. MakeVoiceFileName is driven by tables of accepted and
 * refused inputs. The two listing calls then run over one temporary folder, so their results
 * differ because of the calls and not the files.
 */
#include "characters/VoiceFiles.h"

#include "characters/PdatDoc.h"

#include <gtest/gtest.h>

#include "tests/characters/CharTestSupport.h"

TEST(VoiceFiles, NamesByKindAndVariant)
{
    // Kinds 0 to 12 give a letter and the variant digit, so kind 1 with variant 9 ends in C9. Kind
    // 13 takes no digit: variants 0 and 7 give the same name.
    const struct
    {
        const char* voice;
        int kind;
        int variant;
        const char* expected;
    } rows[] = {
        {"ABC", 0, 0, "ABC_A0.WAV"},  {"ABC", 1, 9, "ABC_C9.WAV"},  {"ABC", 2, 1, "ABC_P1.WAV"},
        {"ABC", 3, 2, "ABC_R2.WAV"},  {"ABC", 4, 0, "ABC_O0.WAV"},  {"ABC", 5, 2, "ABC_T2.WAV"},
        {"ABC", 6, 3, "ABC_K3.WAV"},  {"ABC", 7, 1, "ABC_F1.WAV"},  {"ABC", 8, 4, "ABC_D4.WAV"},
        {"ABC", 9, 5, "ABC_S5.WAV"},  {"ABC", 10, 6, "ABC_I6.WAV"}, {"ABC", 11, 7, "ABC_N7.WAV"},
        {"ABC", 12, 8, "ABC_Z8.WAV"}, {"ABC", 13, 0, "ABC_V.WAV"},  {"ABC", 13, 7, "ABC_V.WAV"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.expected);
        std::string out;
        EXPECT_TRUE(MakeVoiceFileName(out, r.voice, r.kind, r.variant));
        EXPECT_EQ(out, r.expected);
    }
}

TEST(VoiceFiles, NamesThatWouldLeaveTheFolderAreRefused)
{
    const struct
    {
        const char* voice;
        int kind;
        int variant;
    } rows[] = {
        {"../x", 0, 0}, {"a/b", 1, 0},  {"a\\b", 1, 0}, {"..", 2, 0},   {"/abs", 3, 0},
        {"", 0, 0},     {"ABC", 14, 0}, {"ABC", -1, 0}, {"ABC", 0, 10}, {"ABC", 0, -1},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(std::string(r.voice) + " " + std::to_string(r.kind) + " " + std::to_string(r.variant));
        // Starts non-empty, so the check below proves that a refused call clears the output.
        std::string out = "old";
        EXPECT_FALSE(MakeVoiceFileName(out, r.voice, r.kind, r.variant));
        EXPECT_TRUE(out.empty());
    }
}

TEST(VoiceFiles, ListsLookForTheirOwnVariants)
{
    const testsupport::TempFolder folder;
    const std::string dir = folder.Path().string() + "/";
    for (const char* name : {"ABC_A2.WAV", "ABC_A3.WAV", "ABC_T9.WAV", "ABC_C9.WAV", "ABC_V.WAV", "ABC.sdf",
                             "ABCD_A0.WAV", "ABC_F0.WAV"})
        testsupport::WriteBytes(dir + name, {0});

    std::vector<std::string> files;
    ASSERT_TRUE(CPdatDoc::ListVoiceFiles(files, dir, "ABC"));
    EXPECT_EQ(files,
              (std::vector<std::string>{"ABC_A2.WAV", "ABC_C9.WAV", "ABC_F0.WAV", "ABC_V.WAV", "ABC.sdf"}))
        << "variants 3-9 of kinds 0, 5 and 7 are not looked for";
    // The five names found above are still in the list, so a refused name has to clear it.
    EXPECT_FALSE(CPdatDoc::ListVoiceFiles(files, dir, "../ABC"));
    EXPECT_TRUE(files.empty());

    CPdatDoc doc;
    EXPECT_FALSE(doc.ListVoiceFilesIn(files, dir)) << "no voice name";
    doc.SetVoiceName("ABC");
    ASSERT_TRUE(doc.ListVoiceFilesIn(files, dir));
    // The order follows the kind numbers, not the alphabet: T is kind 5 and comes before F, kind
    // 7.
    EXPECT_EQ(files, (std::vector<std::string>{"ABC_A2.WAV", "ABC_A3.WAV", "ABC_C9.WAV", "ABC_T9.WAV",
                                               "ABC_F0.WAV", "ABC_V.WAV"}));
    doc.SetVoiceName("XYZ");
    EXPECT_FALSE(doc.ListVoiceFilesIn(files, dir)) << "none exists";
}
