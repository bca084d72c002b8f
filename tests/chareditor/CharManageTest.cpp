/*
 * Runs character management on real files: planning what a deletion may remove, copying characters
 * with their faces and voice samples, converting older faces, and working the manage dialog. The
 * fixtures build on one another. CharacterFolder writes characters and faces, CopyFolders adds a
 * source, a target and a copier whose questions are answered from a queue, and ManageDialog fills
 * the data folder before a dialog is made. Tests that open a modal dialog register its answer
 * before the click, because they check the results as soon as the click returns.
 */
#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "chareditor/CharCopier.h"
#include "chareditor/CharDeleteDlg.h"
#include "chareditor/CharDeletion.h"
#include "chareditor/CharListBox.h"
#include "chareditor/CharListHeader.h"
#include "chareditor/CharManageDlg.h"
#include "chareditor/FaceImage.h"
#include "chareditor/MoveDlg.h"
#include "picture/DibPicture.h"
#include "platform/SafeFile.h"
#include "records/DataFolders.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/TransStatic.h"

#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/characters/CharTestSupport.h"
#include "tests/chareditor/CharEditorTestUtil.h"
#include "tests/picture/BafTestUtil.h"

namespace
{
namespace fs = std::filesystem;

// Makes the parent folders first, because an ofstream does not create them and would fail
// silently. A file already there is truncated, which lets a test plant different content over a
// copied file.
void WriteFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a match with non-empty text also
// proves that the file exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CharacterFolder : public chartest::DataFolderFixture
{
protected:
    // A character file in the character folder (or another folder) with a face and a voice set.
    void AddCharacter(const std::string& title, const std::string& name, int user, const std::string& face,
                      const std::string& voice, const std::string& folder = {})
    {
        CPdatDoc doc;
        doc.ResetData();
        doc.SetCharaName(name);
        doc.SetUserChara(user);
        // The user flag decides three things that have to agree: the flag in the document, the
        // thinking kind (2 or 0) and the file extension.
        doc.m_ThinkKind = user ? 2 : 0;
        doc.SetFaceName(face);
        doc.SetVoiceName(voice);
        const std::string base = folder.empty() ? UserData() : folder;
        // A failed assertion returns from this helper alone; the calling test carries on without
        // the character.
        ASSERT_TRUE(doc.SaveAs(base + title + "." + (user ? CPdatDoc::kUserExt : CPdatDoc::kComputerExt)));
    }
    void AddFace(const std::string& face, bool user, const std::string& folder = {})
    {
        // An empty folder means the data folder. A folder given by the caller must end in a slash,
        // since the subfolder is simply appended.
        const std::string base = (folder.empty() ? UserData() : folder) + (user ? "UFACE/" : "CFACE/");
        // The text holds the face's name, so a copy can be traced to its source. It is no real
        // bitmap; tests that decode a face build one with CDibPicture.
        WriteFile(base + face + ".BMP", "bmp of " + face);
        WriteFile(base + face + ".FGF", "20\n30\n1\n");
    }
};

TEST_F(CharacterFolder, DeletionKeepsFilesAnotherCharacterNames)
{
    AddCharacter("AAAAA000", "甲", 0, "SHARED", "V1");
    AddCharacter("BBBBB000", "乙", 0, "SHARED", "V2");
    AddCharacter("CCCCC000", "丙", 1, "SHARED", "V2");
    WriteFile(VoiceDir() + "V1_V.WAV", "w");
    WriteFile(VoiceDir() + "V1.sdf", "s");
    CCharCatalog catalog;
    // The catalog is loaded after all three characters are saved, because the plan takes from it
    // who else names a face or a voice set.
    ASSERT_TRUE(catalog.LoadFolder(UserData(), 0, 0, CCharCatalog::kAllTypes));
    const CharDeletionFolders folders{GetDataFolders().GetUFaceDir(), GetDataFolders().GetCFaceDir(),
                                      VoiceDir()};
    CharDeletionPlan plan;
    // 甲 shares its computer face with 乙 (丙's user face lies in another folder); its voice set is its own.
    ASSERT_TRUE(PlanCharDeletion(plan, catalog, "甲", true, true, folders));
    EXPECT_EQ(plan.charaFile, UserData() + "AAAAA000.KCC");
    EXPECT_TRUE(plan.faceFiles.empty());
    EXPECT_EQ(plan.voiceFiles, (std::vector<std::string>{VoiceDir() + "V1_V.WAV", VoiceDir() + "V1.sdf"}));
    // 丙's face is the only user face of that name; its voice set is 乙's too.
    ASSERT_TRUE(PlanCharDeletion(plan, catalog, "丙", true, true, folders));
    // This test writes no face files, so the three planned paths do not depend on what is on the
    // disk. The voice list above holds just the two files that were written.
    EXPECT_EQ(plan.faceFiles.size(), 3u);
    EXPECT_EQ(plan.faceFiles[0], GetDataFolders().GetUFaceDir() + "SHARED.BMP");
    EXPECT_TRUE(plan.voiceFiles.empty());
    // Without the checks only the character file goes; an unknown name plans nothing.
    ASSERT_TRUE(PlanCharDeletion(plan, catalog, "丙", false, false, folders));
    EXPECT_TRUE(plan.faceFiles.empty() && plan.voiceFiles.empty());
    EXPECT_FALSE(PlanCharDeletion(plan, catalog, "丁", true, true, folders));
}

class CopyFolders : public CharacterFolder
{
protected:
    CopyFolders()
    {
        // Both folders end in a slash because the tests form paths by appending the file name
        // directly.
        m_Source = (m_Root.Path() / "src").string() + "/";
        m_Target = (m_Root.Path() / "dst").string() + "/";
        fs::create_directories(m_Source);
        fs::create_directories(m_Target);
        // Keeps the message numbers and drops the text, so tests compare the exact sequence of
        // numbers.
        m_Copier.m_Message = [this](int id, const std::string&) { m_Messages.push_back(id); };
        m_Copier.m_AskOverwrite = [this](const std::string& name, const std::string&, const std::string&)
        {
            m_Asked.push_back(name);
            // Answers are used from the front, one per question. An empty queue answers kYes, so a
            // test that expects no question has to check m_Asked as well.
            const int answer = m_Answers.empty() ? CCharCopier::kYes : m_Answers.front();
            if (!m_Answers.empty())
                m_Answers.erase(m_Answers.begin());
            return answer;
        };
    }
    // Searches the target with its subfolders, so the face and voice folders are covered too. A
    // leftover is a name that starts with KTK or one that the platform code recognises as its own
    // temporary.
    bool NoTemporaryLeft() const
    {
        for (const auto& entry : fs::recursive_directory_iterator(m_Target))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind("KTK", 0) == 0 || platform::IsReplaceTemporaryName(name))
                return false;
        }
        return true;
    }
    testsupport::TempFolder m_Root;
    std::string m_Source;
    std::string m_Target;
    CCharCopier m_Copier;
    std::vector<int> m_Messages;
    std::vector<std::string> m_Asked;
    std::vector<int> m_Answers;
};

TEST_F(CopyFolders, CopiesInBlocksWithTimesAndAsksBeforeReplacing)
{
    std::string big(20000, 'x');
    // The letters repeat every 26 bytes, which does not divide the block size of 64, so a lost or
    // doubled block shifts the text and fails the comparison.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 26);
    WriteFile(m_Source + "BIG.BIN", big);
    // Set five hours back, so a copy that merely carries the time of copying cannot pass the time
    // check.
    const auto old = fs::last_write_time(m_Source + "BIG.BIN") - std::chrono::hours(5);
    fs::last_write_time(m_Source + "BIG.BIN", old);
    // 20000 bytes in blocks of 64 make 312 full blocks and a last one of 32 bytes, so the short
    // final read is covered.
    m_Copier.m_nBufferSize = 64;
    EXPECT_EQ(m_Copier.CopyFileSafe("BIG.BIN", m_Target, m_Source, true), CCharCopier::kDone);
    EXPECT_EQ(ReadFile(m_Target + "BIG.BIN"), big);
    EXPECT_EQ(fs::last_write_time(m_Target + "BIG.BIN"), old);

    // "いいえ" keeps the file there; Cancel stops; "すべて上書き" answers the rest of the run.
    WriteFile(m_Source + "A.TXT", "new");
    WriteFile(m_Target + "A.TXT", "old");
    // The three calls on A.TXT below use these in order. Keeping the old file still returns kDone,
    // so a declined overwrite is not a failure; only the cancel gives a different result.
    m_Answers = {CCharCopier::kNo, CCharCopier::kCancel, CCharCopier::kYesToAll};
    EXPECT_EQ(m_Copier.CopyFileSafe("A.TXT", m_Target, m_Source, true), CCharCopier::kDone);
    EXPECT_EQ(ReadFile(m_Target + "A.TXT"), "old");
    EXPECT_EQ(m_Copier.CopyFileSafe("A.TXT", m_Target, m_Source, true), CCharCopier::kCancelled);
    EXPECT_EQ(ReadFile(m_Target + "A.TXT"), "old");
    EXPECT_EQ(m_Copier.CopyFileSafe("A.TXT", m_Target, m_Source, true), CCharCopier::kDone);
    EXPECT_EQ(ReadFile(m_Target + "A.TXT"), "new");
    EXPECT_TRUE(m_Copier.m_bOverwriteAll);
    // BIG.BIN is already in the target, so this copy would normally ask. The count of three
    // questions below shows that the earlier answer covers it.
    EXPECT_EQ(m_Copier.CopyFileSafe("BIG.BIN", m_Target, m_Source, true), CCharCopier::kDone);
    EXPECT_EQ(m_Asked.size(), 3u);
    EXPECT_TRUE(m_Messages.empty());
    EXPECT_TRUE(NoTemporaryLeft());
}

TEST_F(CopyFolders, FailuresKeepTheDestinationAndLeaveNoTemporaryFile)
{
    // A missing source: 4732 only when asked to report.
    EXPECT_EQ(m_Copier.CopyFileSafe("NONE.BIN", m_Target, m_Source, false), CCharCopier::kMissing);
    EXPECT_TRUE(m_Messages.empty());
    EXPECT_EQ(m_Copier.CopyFileSafe("NONE.BIN", m_Target, m_Source, true), CCharCopier::kMissing);
    EXPECT_EQ(m_Messages, std::vector<int>{4732});
    // A name that is not plain never becomes a path.
    EXPECT_EQ(m_Copier.CopyFileSafe("../src/X", m_Target, m_Source, false), CCharCopier::kMissing);
    // A destination that cannot be replaced (a folder of that name) stays as it was.
    WriteFile(m_Source + "D.TXT", "data");
    // A file cannot be renamed over a folder, and the inner folder keeps this one from being
    // removed as an empty one.
    fs::create_directories(m_Target + "D.TXT/inner");
    // Drops the number recorded by the missing source, so the comparison below sees just what this
    // copy reports.
    m_Messages.clear();
    EXPECT_EQ(m_Copier.CopyFileSafe("D.TXT", m_Target, m_Source, true), CCharCopier::kNotReplaced);
    EXPECT_EQ(m_Messages, std::vector<int>{4736});
    EXPECT_TRUE(fs::is_directory(m_Target + "D.TXT/inner"));
    EXPECT_TRUE(NoTemporaryLeft());

    // The disk runs full after the first blocks: the old file stays as it was.
    WriteFile(m_Source + "F.TXT", std::string(1000, 'n'));
    WriteFile(m_Target + "F.TXT", "old");
    m_Copier.m_nBufferSize = 64;
    int blocks = 0;
    // Stands in for the system write: the first two calls reach the disk and the third fails. 1000
    // bytes in blocks of 64 need 16 writes, so the failure falls in the middle of the file.
    m_Copier.m_Write = [&blocks](int fd, const void* data, std::size_t size) -> long
    {
        if (++blocks > 2)
        {
            // The return value of -1 does not say why a write failed; errno carries the reason
            // that the result kDiskFull and message 4734 reflect.
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    };
    m_Messages.clear();
    EXPECT_EQ(m_Copier.CopyFileSafe("F.TXT", m_Target, m_Source, true), CCharCopier::kDiskFull);
    EXPECT_EQ(m_Messages, std::vector<int>{4734});
    EXPECT_EQ(ReadFile(m_Target + "F.TXT"), "old");
    EXPECT_TRUE(NoTemporaryLeft());
}

TEST_F(CopyFolders, ACopyKilledWhileItAsksToOverwriteLeavesWhatTheNextStartSweeps)
{
    // The program is killed while it asks whether to replace the character
    // file there: the copy waits beside it, whole, for the answer.
    WriteFile(m_Source + "KAZE0001.KCC", "new");
    WriteFile(m_Target + "KAZE0001.KCC", "old");
    // The child works on its own copy of the fixture, so the hook it replaces stays unchanged in
    // the parent. Both processes see the same folders on disk.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // _exit runs no destructors, as in a kill, so neither the copier nor the temporary folder
        // cleans up. Status 0 means the question was reached, and 3 below means the copy returned
        // without asking.
        m_Copier.m_AskOverwrite = [](const std::string&, const std::string&, const std::string&) -> int
        { ::_exit(0); };
        m_Copier.CopyFileSafe("KAZE0001.KCC", m_Target, m_Source, true);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the copy did not ask";
    // Proves that something was left behind; without it the sweep below would have nothing to
    // show.
    EXPECT_FALSE(NoTemporaryLeft());
    // The next start's sweep of the data folder takes what the copy left.
    EXPECT_EQ(platform::RemoveStaleTemporaries(m_Target, IsOwnDataFileName), 1);
    EXPECT_TRUE(NoTemporaryLeft());
    EXPECT_EQ(ReadFile(m_Target + "KAZE0001.KCC"), "old");
}

TEST_F(CopyFolders, CopiesACharacterWithFacesAndVoices)
{
    AddCharacter("KAZE0001", "風", 0, "FACE1", "VOX", m_Source);
    AddFace("FACE1", false, m_Source);
    WriteFile(m_Source + "Voice/VOX_V.WAV", "sample");
    WriteFile(m_Source + "Voice/VOX_00.WAV", "first");
    // No speech-line file and no face archive: the copy goes on without them.
    EXPECT_EQ(m_Copier.CopyCharacter("KAZE0001.KCC", m_Source, m_Target), CCharCopier::kDone);
    // The character is already in the current form, so its copy has to match byte for byte. The
    // older form is covered by the next test.
    EXPECT_EQ(ReadFile(m_Target + "KAZE0001.KCC"), ReadFile(m_Source + "KAZE0001.KCC"));
    EXPECT_EQ(ReadFile(m_Target + "CFACE/FACE1.BMP"), "bmp of FACE1");
    EXPECT_TRUE(fs::exists(m_Target + "CFACE/FACE1.FGF"));
    // The source has no archive, so the target must not gain one, not even an empty file.
    EXPECT_FALSE(fs::exists(m_Target + "CFACE/FACE1.BAF"));
    EXPECT_EQ(ReadFile(m_Target + "Voice/VOX_V.WAV"), "sample");
    EXPECT_TRUE(m_Messages.empty());
    // A file that is no character stops with a read failure.
    WriteFile(m_Source + "JUNK0001.KCC", "not a character");
    // The result is kReadFailed and not kMissing, because the file is there but cannot be read as
    // a character.
    EXPECT_EQ(m_Copier.CopyCharacter("JUNK0001.KCC", m_Source, m_Target), CCharCopier::kReadFailed);
}

TEST_F(CopyFolders, AnOlderCharacterIsCopiedInTheCurrentForm)
{
    // An older-form character: its magic, and its file ends before the
    // shadow, picture type, thinking kind and statistics.
    CPdatDoc old;
    old.ResetData();
    old.SetCharaName("古参");
    old.SetFaceName("OLDF");
    // The older file is made by editing a current image in memory: the magic is overwritten from
    // offset 1, then the end is cut off.
    std::vector<uint8_t> image = old.StoreImage();
    const std::string oldMagic = CPdatDoc::kOldMagic;
    std::copy(oldMagic.begin(), oldMagic.end(), image.begin() + 1);
    // Cuts 12 + 24 * 608 = 14604 bytes from the end. The number has to change with the image if
    // those trailing fields ever change size.
    image.resize(image.size() - 12 - 24 * 608);
    WriteFile(m_Source + "OLD00001.KCC", std::string(image.begin(), image.end()));
    // Its face lies in "Face/": an 8-bit picture keyed on the old grey, and a
    // face archive of the oldest current version.
    CDibPicture face;
    ASSERT_TRUE(face.Create(4, 4, 8));
    // The entries are in the order blue, green, red. The first is the grey that becomes the key
    // colour, and the second shows the rounding.
    const RgbQuad table[2] = {{100, 100, 100, 0}, {3, 250, 13, 0}};
    face.SetColorTable(0, 2, table);
    fs::create_directories(m_Source + "Face");
    ASSERT_EQ(face.SaveFile((m_Source + "Face/OLDF.BMP").c_str(), 1), 0);
    WriteFile(m_Source + "Face/OLDF.FGF", "20\n30\n1\n");
    baftest::AnimationSpec blink;
    blink.name = "blink";
    blink.frames = {baftest::FrameSpec{}};
    // The archive has to be a valid one, because the copy reads it and writes it anew instead of
    // passing its bytes through.
    const std::vector<uint8_t> archive =
        baftest::CArchiveBuilder('A', "1.01").LzwGraphic(2, 2, 16, {1, 2, 3, 4}).Animation(blink).Build();
    WriteFile(m_Source + "Face/OLDF.BAF", std::string(archive.begin(), archive.end()));

    EXPECT_EQ(m_Copier.CopyCharacter("OLD00001.KCC", m_Source, m_Target), CCharCopier::kDone);
    EXPECT_TRUE(m_Messages.empty());
    CPdatDoc copied;
    ASSERT_TRUE(copied.OpenChara(m_Target + "OLD00001.KCC", 0, 0)) << "saved in the current form";
    // OpenChara accepting the file is not enough here; this check tells a converted copy from one
    // that kept the older form.
    EXPECT_EQ(copied.IsCurrentVersion(), 1);
    EXPECT_EQ(copied.GetCharaName(), "古参");
    // The face goes to the computer characters' face folder with the grey made the key.
    CDibPicture converted;
    ASSERT_TRUE(converted.LoadFile((m_Target + "CFACE/OLDF.BMP").c_str()));
    RgbQuad out[2] = {};
    converted.GetColorTable(0, 2, out);
    EXPECT_EQ(out[0].rgbRed, 0);
    EXPECT_EQ(out[0].rgbGreen, 255);
    EXPECT_EQ(out[0].rgbBlue, 0);
    // Green 250 lies between 248 and 256 and is nearer to 248, so this entry was rounded and not
    // just copied.
    EXPECT_EQ(out[1].rgbGreen, 248);
    EXPECT_TRUE(fs::exists(m_Target + "CFACE/OLDF.FGF"));
    // The archive is written again in the current version and still loads.
    EXPECT_EQ(ReadFile(m_Target + "CFACE/OLDF.BAF").substr(0, 8), "BAFA1.03");
    CBaf reread;
    ASSERT_TRUE(baftest::LoadAllFile(reread, m_Target + "CFACE/OLDF.BAF"));
    EXPECT_NE(reread.FindAnimation("blink"), nullptr);

    // Copying it again: "いいえ" keeps the character and face already there.
    WriteFile(m_Target + "OLD00001.KCC", "kept");
    WriteFile(m_Target + "CFACE/OLDF.BMP", "kept face");
    // One answer is for the character file and one for the face picture. Any further question
    // would find the queue empty and be answered kYes.
    m_Answers = {CCharCopier::kNo, CCharCopier::kNo};
    EXPECT_EQ(m_Copier.CopyCharacter("OLD00001.KCC", m_Source, m_Target), CCharCopier::kDone);
    EXPECT_EQ(ReadFile(m_Target + "OLD00001.KCC"), "kept");
    EXPECT_EQ(ReadFile(m_Target + "CFACE/OLDF.BMP"), "kept face");
    EXPECT_TRUE(NoTemporaryLeft());
}

TEST(OldFacePalette, GreyBecomesTheKeyAndColoursRoundToEights)
{
    // The same palette is converted with and without the grey, because the presence of that grey
    // decides whether the colours are changed at all.
    for (const bool withGrey : {true, false})
    {
        CDibPicture picture;
        ASSERT_TRUE(picture.Create(4, 4, 8));
        RgbQuad table[4] = {};
        // The third value is red. 101 in place of 100 is enough for the entry not to count as the
        // grey.
        table[0] = {100, 100, withGrey ? uint8_t{100} : uint8_t{101}, 0};
        table[1] = {3, 250, 13, 0}; // blue 3, green 250, red 13
        table[2] = {252, 4, 255, 0};
        table[3] = {8, 12, 247, 0};
        picture.SetColorTable(0, 4, table);
        ConvertOldFacePalette(picture);
        RgbQuad out[4] = {};
        picture.GetColorTable(0, 4, out);
        if (!withGrey)
        {
            // Red 13 would have been rounded to 16, so an unchanged 13 shows that a palette
            // without the grey is left as it was.
            EXPECT_EQ(out[1].rgbRed, 13);
            continue;
        }
        EXPECT_EQ(out[0].rgbRed, 0);
        EXPECT_EQ(out[0].rgbGreen, 255);
        EXPECT_EQ(out[0].rgbBlue, 0);
        // Each value goes to the nearest multiple of 8: blue 3 becomes 0, green 250 becomes 248
        // and red 13 becomes 16.
        EXPECT_EQ(out[1].rgbBlue, 0);
        EXPECT_EQ(out[1].rgbGreen, 248);
        EXPECT_EQ(out[1].rgbRed, 16);
        // Rounding 252 or 255 up would give 256, which does not fit a byte, so 248 is the ceiling.
        // Green 4 lies halfway between 0 and 8 and goes up to 8.
        EXPECT_EQ(out[2].rgbBlue, 248);
        EXPECT_EQ(out[2].rgbGreen, 8);
        EXPECT_EQ(out[2].rgbRed, 248);
        // Green 12 is halfway between 8 and 16 and goes up to 16, while red 247 is one short of
        // 248.
        EXPECT_EQ(out[3].rgbGreen, 16);
        EXPECT_EQ(out[3].rgbRed, 248);
    }
}

TEST(OldFacePalette, AnOlderFormThumbnailShowsItsGreyAsTheWindowColour)
{
    // A face of the older form: 8 bits, its background the palette's grey.
    CDibPicture picture;
    ASSERT_TRUE(picture.Create(kFacePictureWidth, kFacePictureHeight, 8));
    RgbQuad table[2] = {{100, 100, 100, 0}, {0, 0, 200, 0}};
    picture.SetColorTable(0, 2, table);
    ASSERT_TRUE(picture.FillRect(0, 0, kFacePictureWidth, kFacePictureHeight, 0, 10000));
    // The process number in the name keeps test runs at the same time from using each other's
    // file.
    const fs::path path = fs::temp_directory_path() / ("oldface-" + std::to_string(::getpid()) + ".BMP");
    ASSERT_EQ(picture.SaveFile(path.c_str(), 1), 0);
    const QString file = QString::fromStdString(path.string());
    const QImage plain = LoadFaceImage(file, QSize(48, 56));
    // The same file is loaded again with just the last argument changed, so a difference in colour
    // comes from the older-form handling.
    const QImage older = LoadFaceImage(file, QSize(48, 56), true);
    // Removed before the assertions that follow, since a failing one would leave the test and the
    // file behind.
    fs::remove(path);
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(older.isNull());
    EXPECT_NEAR(plain.pixelColor(10, 10).red(), 100, 8) << "a current-form face keeps its colours";
    EXPECT_NE(older.pixelColor(10, 10), plain.pixelColor(10, 10)) << "the grey is the key colour";
}

class ManageDialog : public CharacterFolder
{
protected:
    // Three computer characters and one user character, so the number of rows tells which kind a
    // dialog shows. The faces are written for the computer characters only.
    ManageDialog()
    {
        AddCharacter("AAAAA000", "甲", 0, "F1", "");
        AddCharacter("BBBBB000", "乙", 0, "F2", "");
        AddCharacter("CCCCC000", "丙", 0, "F3", "");
        AddCharacter("UUUUU000", "私", 1, "U1", "");
        for (const char* face : {"F1", "F2", "F3"})
            AddFace(face, false);
        // Leaves F2 with a picture but no FGF file, which the test of missing files relies on.
        fs::remove(GetDataFolders().GetCFaceDir() + "F2.FGF");
    }
    static QStringList Rows(const CCharManageDlg& dialog)
    {
        QStringList rows;
        for (int i = 0; i < dialog.GetList()->count(); ++i)
            rows << dialog.GetList()->item(i)->text();
        return rows;
    }
    static bool Enabled(const CCharManageDlg& dialog, int id)
    {
        return FindControl<QPushButton>(&dialog, id)->isEnabled();
    }
    static void ClickHeader(CCharManageDlg& dialog, int key)
    {
        CCharListHeader* header = dialog.GetHeader();
        // One x position for each of six columns, so key must be 0 to 5. Key 1 clicks at 170,
        // after which the dialog reports sort key 1.
        const int x[] = {60, 170, 200, 240, 270, 300};
        QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(x[key], 5));
        QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, QPoint(x[key], 5));
    }
};

TEST_F(ManageDialog, ButtonsFollowTheKindAndTheSelection)
{
    CCharManageDlg dialog;
    dialog.show();
    // The dialog opens on the user characters, without a call to SetKind.
    EXPECT_EQ(Rows(dialog), QStringList{QStringLiteral("私")});
    for (int id : {CCharManageDlg::kCreateId, CCharManageDlg::kEditId, CCharManageDlg::kDeleteId,
                   CCharManageDlg::kTransferId, CCharManageDlg::kAddId})
        EXPECT_TRUE(Enabled(dialog, id)) << id;
    dialog.SetKind(CCharManageDlg::kRemoteId);
    EXPECT_TRUE(Rows(dialog).isEmpty());
    for (int id : {CCharManageDlg::kCreateId, CCharManageDlg::kEditId, CCharManageDlg::kAddId,
                   CCharManageDlg::kDeleteId, CCharManageDlg::kTransferId})
        EXPECT_FALSE(Enabled(dialog, id)) << id;
    dialog.SetKind(CCharManageDlg::kComputerId);
    EXPECT_EQ(Rows(dialog).size(), 3);
    dialog.GetList()->selectAll();
    // Three rows are selected: editing works on one character and is switched off, while deletion
    // and transfer accept several.
    EXPECT_FALSE(Enabled(dialog, CCharManageDlg::kEditId));
    EXPECT_TRUE(Enabled(dialog, CCharManageDlg::kDeleteId));
    EXPECT_TRUE(Enabled(dialog, CCharManageDlg::kTransferId));
    SaveShot(&dialog, QStringLiteral("manage-173.png"));
}

TEST_F(ManageDialog, HeaderClicksFlipTheOrderAndKeepASingleSelection)
{
    CCharManageDlg dialog;
    dialog.show();
    dialog.SetKind(CCharManageDlg::kComputerId);
    // The order is read from the dialog instead of being written out here, so the test does not
    // depend on how the names are sorted.
    const QStringList ascending = Rows(dialog);
    dialog.GetList()->SelectExact(ascending[1]);
    ClickHeader(dialog, 0);
    EXPECT_TRUE(dialog.IsDescending());
    // After the release no column may remain marked as pressed.
    EXPECT_EQ(dialog.GetHeader()->GetPressed(), -1);
    QStringList reversed = ascending;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(Rows(dialog), reversed);
    EXPECT_EQ(dialog.GetList()->SelectedTexts(), QStringList{ascending[1]});
    // Another column flips the direction again; several selected rows come back unselected.
    dialog.GetList()->selectAll();
    ClickHeader(dialog, 1);
    EXPECT_FALSE(dialog.IsDescending());
    EXPECT_EQ(dialog.GetSortKey(), 1);
    EXPECT_TRUE(dialog.GetList()->SelectedTexts().isEmpty());
    // The direction flips on each of these clicks, whatever the column: descending, ascending, and
    // now descending again, which gives the reversed list a second time.
    ClickHeader(dialog, 0);
    EXPECT_EQ(Rows(dialog), reversed);
}

TEST_F(ManageDialog, DeletingSeveralCharacters)
{
    struct Case
    {
        std::vector<int> answers; // per question: IDYES, delete-all, IDNO, IDCANCEL
        int questions;
        // Rows that must remain out of the three characters each case starts with.
        int kept;
        // State of the delete-all button in the last question asked. It is off when that question
        // is about the last remaining character, as nothing else is left for it to cover.
        bool lastAllEnabled;
    };
    // In the third case the first character is deleted and the second question is cancelled, so
    // two questions are asked and two characters stay. In the fourth, each refusal moves on to the
    // next character, so one of three goes.
    const Case cases[] = {
        {{CCharDeleteDlg::kDeleteAllId}, 1, 0, true},
        {{IDYES, IDYES, IDYES}, 3, 0, false},
        {{IDYES, IDCANCEL}, 2, 2, true},
        {{IDNO, IDYES, IDNO}, 3, 2, false},
    };
    for (const Case& c : cases)
    {
        // Puts back what an earlier case deleted, so each case starts with three characters. This
        // has to come before the dialog fills its list.
        for (const char* title : {"AAAAA000", "BBBBB000", "CCCCC000"})
        {
            if (!fs::exists(UserData() + title + ".KCC"))
                AddCharacter(title, title[0] == 'A' ? "甲" : title[0] == 'B' ? "乙" : "丙", 0, "F1", "");
        }
        CMessageRecorder messages;
        CCharManageDlg dialog;
        dialog.show();
        dialog.SetKind(CCharManageDlg::kComputerId);
        dialog.GetList()->selectAll();
        int asked = 0;
        bool allEnabled = false;
        // A std::function and not auto, because the lambda hands itself to WhenModal again. It
        // refers to locals of this pass, so the questions must be over before the pass ends.
        std::function<void(QWidget*)> answer = [&](QWidget* modal)
        {
            allEnabled = FindControl<QPushButton>(modal, CCharDeleteDlg::kDeleteAllId)->isEnabled();
            const int result = c.answers[static_cast<std::size_t>(asked++)];
            // The next answer is registered before this dialog ends, since the next question may
            // open straight after. asked is already advanced, so three answers register again
            // twice. None is registered after a cancel, or it would wait for a dialog of a later
            // case.
            if (result != IDCANCEL && asked < static_cast<int>(c.answers.size()))
                WhenModal(answer);
            static_cast<CPalDialog*>(modal)->EndDialog(result);
        };
        WhenModal(answer);
        FindControl<QPushButton>(&dialog, CCharManageDlg::kDeleteId)->click();
        EXPECT_EQ(asked, c.questions);
        EXPECT_EQ(allEnabled, c.lastAllEnabled);
        EXPECT_EQ(Rows(dialog).size(), c.kept);
        EXPECT_TRUE(messages.m_Texts.empty());
    }
}

TEST_F(ManageDialog, CharactersDeletedTogetherTakeTheFaceTheyShared)
{
    // 丁 shares 甲's face F1; both go in one run, with their pictures.
    AddCharacter("DDDDD000", "丁", 0, "F1", "");
    const std::string faces = GetDataFolders().GetCFaceDir();
    CMessageRecorder messages;
    CCharManageDlg dialog;
    dialog.show();
    dialog.SetKind(CCharManageDlg::kComputerId);
    dialog.GetList()->SelectExact(QStringLiteral("甲"));
    // Adds a second row to the selection that SelectExact made. Its place is looked up by text
    // because it depends on the sort order.
    dialog.GetList()->item(Rows(dialog).indexOf(QStringLiteral("丁")))->setSelected(true);
    ASSERT_EQ(dialog.GetList()->SelectedTexts().size(), 2);
    WhenModal(
        [](QWidget* modal)
        {
            // The box is ticked before the dialog ends, so the pictures belong to the choice that
            // delete-all applies to both characters.
            QTest::mouseClick(FindControl<CBmpButton>(modal, CCharDeleteDlg::kPicturesId), Qt::LeftButton);
            static_cast<CPalDialog*>(modal)->EndDialog(CCharDeleteDlg::kDeleteAllId);
        });
    FindControl<QPushButton>(&dialog, CCharManageDlg::kDeleteId)->click();
    EXPECT_EQ(Rows(dialog).size(), 2);
    // Both characters name F1, so its files can go only if a character deleted in the same run no
    // longer counts as a user of the face.
    EXPECT_FALSE(fs::exists(faces + "F1.BMP"));
    EXPECT_FALSE(fs::exists(faces + "F1.FGF"));
    // F2 belongs to 乙, which was not selected.
    EXPECT_TRUE(fs::exists(faces + "F2.BMP"));
    EXPECT_TRUE(messages.m_Texts.empty());
}

TEST_F(ManageDialog, MissingFilesAtDeletion)
{
    CMessageRecorder messages;
    CCharManageDlg dialog;
    const std::string faces = GetDataFolders().GetCFaceDir();
    // Neither F2.FGF nor F2.BAF exists, and both pass without a message. A missing BMP, tried
    // next, is reported.
    dialog.DeleteFileAsked(faces + "F2.FGF");
    dialog.DeleteFileAsked(faces + "F2.BAF");
    EXPECT_TRUE(messages.m_Texts.empty());
    dialog.DeleteFileAsked(faces + "NONE.BMP");
    // The message shows the last part of the path with its slash, not the whole folder.
    EXPECT_EQ(messages.m_Texts,
              std::vector<QString>{QStringLiteral("ﾌｧｲﾙ [/NONE.BMP] が、見つかりません。")});
    dialog.DeleteFileAsked(faces + "F1.BMP");
    EXPECT_FALSE(fs::exists(faces + "F1.BMP"));
    // A link goes itself, and what it points to stays.
    messages.m_Texts.clear();
    fs::create_symlink(faces + "F3.BMP", faces + "LINK.BMP");
    fs::create_symlink(faces + "NOWHERE.BMP", faces + "DANGLING.BMP");
    dialog.DeleteFileAsked(faces + "LINK.BMP");
    dialog.DeleteFileAsked(faces + "DANGLING.BMP");
    // symlink_status looks at the link itself. A plain exists follows it and would call the
    // dangling link absent even if it had not been deleted.
    EXPECT_FALSE(fs::exists(fs::symlink_status(faces + "LINK.BMP")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(faces + "DANGLING.BMP")));
    EXPECT_TRUE(fs::exists(faces + "F3.BMP"));
    EXPECT_TRUE(messages.m_Texts.empty());
}

TEST_F(ManageDialog, TransferAndAddShowTheirFolderLabelsAccessKeyAsAKey)
{
    // A label shows "&D" as an underlined D only when it has a control to take the focus to.
    for (int mode : {CMoveDlg::kTransfer, CMoveDlg::kAdd})
    {
        SCOPED_TRACE(mode);
        CMoveDlg dialog(mode);
        dialog.show();
        int labelsWithKeys = 0;
        for (const CTransStatic* label : dialog.findChildren<CTransStatic*>())
        {
            if (!label->text().contains(QLatin1Char('&')))
                continue;
            ++labelsWithKeys;
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
        // Also guards the loop above, which would pass without checking anything if no label had
        // an access key.
        EXPECT_EQ(labelsWithKeys, 1);
        dialog.reject();
    }
}
} // namespace
