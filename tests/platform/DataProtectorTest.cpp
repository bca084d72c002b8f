#include "platform/DataProtector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class DataProtectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tv_protect_XXXXXX").string();
        m_dir = fs::path(::mkdtemp(pattern.data()));
        m_keyFile = m_dir / "cfg" / "userkey";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static std::vector<uint8_t> Bytes(const std::string& s)
    {
        return std::vector<uint8_t>(s.begin(), s.end());
    }

    fs::path m_dir;
    fs::path m_keyFile;
};

TEST_F(DataProtectorTest, SealedSecretOpensOnlyWithTheSameKeyAndPurpose)
{
    platform::CDataProtector protector(m_keyFile);
    const std::vector<uint8_t> secret = Bytes("hunter2-パス");
    const auto sealed = protector.Protect(secret, "Net\\LastUserPass");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), 1 + 12 + secret.size() + 16);
    EXPECT_EQ(std::search(sealed->begin(), sealed->end(), secret.begin(), secret.begin() + 6), sealed->end());
    EXPECT_EQ(protector.Unprotect(*sealed, "Net\\LastUserPass"), secret);
    EXPECT_EQ(protector.Unprotect(*sealed, "Other"), std::nullopt);

    // A second seal of the same secret differs (fresh nonce) and opens alike.
    const auto again = protector.Protect(secret, "Net\\LastUserPass");
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *sealed);
    EXPECT_EQ(platform::CDataProtector(m_keyFile).Unprotect(*again, "Net\\LastUserPass"), secret);

    const auto empty = protector.Protect({}, "p");
    ASSERT_TRUE(empty);
    EXPECT_EQ(protector.Unprotect(*empty, "p"), std::vector<uint8_t>{});
}

TEST_F(DataProtectorTest, AnyChangedByteIsRefused)
{
    platform::CDataProtector protector(m_keyFile);
    const auto sealed = protector.Protect(Bytes("secret"), "p");
    ASSERT_TRUE(sealed);
    for (std::size_t i = 0; i < sealed->size(); ++i)
    {
        SCOPED_TRACE(i);
        std::vector<uint8_t> changed = *sealed;
        changed[i] ^= 0x01;
        EXPECT_EQ(protector.Unprotect(changed, "p"), std::nullopt);
    }
    for (std::size_t n = 0; n < sealed->size(); ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(protector.Unprotect(std::span(sealed->data(), n), "p"), std::nullopt);
    }
}

TEST_F(DataProtectorTest, KeyFileIsPrivateAndNeededToOpen)
{
    platform::CDataProtector protector(m_keyFile);
    EXPECT_EQ(protector.Unprotect(std::vector<uint8_t>(40, 1), "p"), std::nullopt);
    EXPECT_FALSE(fs::exists(m_keyFile)) << "reading never creates a key";
    const auto sealed = protector.Protect(Bytes("secret"), "p");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(fs::status(m_keyFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::file_size(m_keyFile), 32u);

    // A key made readable by others is taken back before it is used.
    fs::permissions(m_keyFile, fs::perms::group_read, fs::perm_options::add);
    EXPECT_TRUE(protector.Unprotect(*sealed, "p"));
    EXPECT_EQ(fs::status(m_keyFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Without its key nothing opens; a damaged key is replaced on the next seal.
    fs::remove(m_keyFile);
    EXPECT_EQ(protector.Unprotect(*sealed, "p"), std::nullopt);
    std::ofstream(m_keyFile) << "short";
    EXPECT_EQ(protector.Unprotect(*sealed, "p"), std::nullopt);
    const auto resealed = protector.Protect(Bytes("secret"), "p");
    ASSERT_TRUE(resealed);
    EXPECT_EQ(protector.Unprotect(*resealed, "p"), Bytes("secret"));
    EXPECT_EQ(fs::file_size(m_keyFile), 32u);
}
