/*
 * Runs CContentInstaller::Install on real folders below the system's temporary directory. SetUp
 * builds a small data tree with a version marker, and the tests install it into a work folder,
 * then inspect both the returned result and the files. The marker decides the outcome: an equal
 * version copies nothing, a newer one adds files that are new to the work folder, and a data
 * folder without a marker installs nothing.
 */
#include "records/ContentInstaller.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;

class ContentInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 (std::string("content-installer-") +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left this folder behind, and old files in the work
        // folder would change what gets copied.
        fs::remove_all(m_root);
        m_data = m_root / "data";
        m_work = m_root / "work";
        Put(m_data / "UserData/EXP01.KCC", "expert");
        Put(m_data / "UserData/CFACE/EXP01.BMP", "face");
        Put(m_data / "UserData/Voice/EXP01_A0.WAV", "ron");
        Put(m_data / "System/S_SUTE.WAV", "clack");
        Put(m_data / "Midi/TIL6_01.MID", "music");
        Put(m_data / "help/t6gloss/100.html", "help is read in place");
        Put(m_data / "CVLOGO.AVI", "film");
        Put(m_data / "README.txt", "not content");
        Version(m_data, 1);
    }
    void TearDown() override { fs::remove_all(m_root); }

    static void Put(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        // The unnamed stream is closed at the end of this statement, so the text can be read back
        // at once. Binary mode keeps line ends as given.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Get(const fs::path& path)
    {
        // A file that cannot be opened reads as empty text.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Version(const fs::path& root, int v)
    {
        Put(root / "System" / CContentInstaller::kMarkerName,
            std::string("tilvar-content ") + std::to_string(v) + "\n");
    }

    fs::path m_root, m_data, m_work;
};
} // namespace

TEST_F(ContentInstallerTest, TheFirstStartCopiesEveryBuiltinFileButTheHelp)
{
    const auto r = CContentInstaller::Install(m_data, m_work);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.updated);
    // SetUp puts eight files besides the marker. The help page and README.txt are left out, and
    // the marker is not listed.
    EXPECT_EQ(r.copied.size(), 6u);
    EXPECT_EQ(Get(m_work / "UserData/CFACE/EXP01.BMP"), "face");
    EXPECT_EQ(Get(m_work / "Midi/TIL6_01.MID"), "music");
    EXPECT_EQ(Get(m_work / "CVLOGO.AVI"), "film");
    EXPECT_FALSE(fs::exists(m_work / "help"));
    EXPECT_FALSE(fs::exists(m_work / "README.txt")) << "only the logo video is taken from the top folder";
    EXPECT_EQ(CContentInstaller::ReadVersion(m_work / "System" / CContentInstaller::kMarkerName), 1);
    // Nothing is left behind but the files themselves.
    for (const auto& e : fs::recursive_directory_iterator(m_work))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    // The same version again does nothing.
    const auto again = CContentInstaller::Install(m_data, m_work);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.updated);
    EXPECT_TRUE(again.copied.empty());
}

TEST_F(ContentInstallerTest, ANewerVersionAddsOnlyWhatIsMissingAndKeepsTheUsersFiles)
{
    ASSERT_TRUE(CContentInstaller::Install(m_data, m_work).ok);
    // The user plays (the character file changes) and deletes a voice.
    Put(m_work / "UserData/EXP01.KCC", "expert with statistics");
    // Removed from the work folder only. The data folder still has it, so an installer that looked
    // at nothing but absence would bring it back.
    fs::remove(m_work / "UserData/Voice/EXP01_A0.WAV");
    // A newer data folder changes a file and brings a new one.
    Put(m_data / "UserData/EXP01.KCC", "expert, new parameters");
    Put(m_data / "UserData/EXP02.KCC", "second expert");
    Version(m_data, 2);

    const auto r = CContentInstaller::Install(m_data, m_work);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.updated);
    // EXP01.KCC is already there and the voice was delivered by version 1, which leaves one new
    // file. Paths are relative to the root, with forward slashes.
    EXPECT_EQ(r.copied, std::vector<std::string>{"UserData/EXP02.KCC"});
    EXPECT_EQ(Get(m_work / "UserData/EXP01.KCC"), "expert with statistics");
    EXPECT_FALSE(fs::exists(m_work / "UserData/Voice/EXP01_A0.WAV")) << "a deleted file stays deleted";
    EXPECT_EQ(CContentInstaller::ReadVersion(m_work / "System" / CContentInstaller::kMarkerName), 2);
}

TEST_F(ContentInstallerTest, MarkersThatAreNotMarkersCountAsNone)
{
    struct Case
    {
        const char* text;
        // The expected value is -1 when the first line is not the fixed word, a blank and a whole
        // number of zero or more. Further lines are allowed.
        int version;
    } cases[] = {
        {"tilvar-content 3\n", 3},
        {"tilvar-content 3\nUserData/A.KCC\n", 3},
        {"tilvar-content\n", -1},
        {"tilvar-content -2\n", -1},
        {"tilvar-content 3x\n", -1},
        {"something else 3\n", -1},
        {"", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Put(m_root / "marker", c.text);
        EXPECT_EQ(CContentInstaller::ReadVersion(m_root / "marker"), c.version);
    }
    // A data folder without a marker has nothing to install.
    fs::remove(m_data / "System" / CContentInstaller::kMarkerName);
    const auto r = CContentInstaller::Install(m_data, m_work);
    // Having nothing to install counts as success, so ok alone does not tell whether files were
    // copied; updated does.
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.updated);
    EXPECT_FALSE(fs::exists(m_work / "UserData"));
}
