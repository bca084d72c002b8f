#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("tv_safefile_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(SafeFileTest, ReplacesContentsAndLeavesNoTemporaryFile)
{
    const fs::path file = m_dir / "a.dat";
    const std::vector<uint8_t> first = {1, 2, 3};
    const std::vector<uint8_t> second = {4, 5};
    ASSERT_TRUE(platform::ReplaceFileContents(file, first));
    ASSERT_TRUE(platform::ReplaceFileContents(file, second));
    std::vector<uint8_t> read;
    ASSERT_TRUE(platform::ReadFileContents(file, 100, read));
    EXPECT_EQ(read, second);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(SafeFileTest, FailureKeepsTheOldFile)
{
    // The target is a folder that cannot be replaced by a file: the rename
    // fails and nothing else changes.
    const fs::path folder = m_dir / "sub";
    fs::create_directories(folder / "inner");
    std::string error;
    EXPECT_FALSE(platform::ReplaceFileContents(folder, std::vector<uint8_t>{1}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(folder / "inner"));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
    EXPECT_FALSE(platform::ReplaceFileContents(m_dir / "missing" / "x.dat", std::vector<uint8_t>{1}, &error));
}

TEST_F(SafeFileTest, ReadRefusesFilesOverTheLimit)
{
    const fs::path file = m_dir / "big.dat";
    ASSERT_TRUE(platform::ReplaceFileContents(file, std::vector<uint8_t>(100, 7)));
    std::vector<uint8_t> read = {9};
    std::string error;
    EXPECT_FALSE(platform::ReadFileContents(file, 99, read, &error));
    EXPECT_EQ(read, std::vector<uint8_t>{9});
    EXPECT_FALSE(platform::ReadFileContents(m_dir / "none", 99, read, &error));
}
