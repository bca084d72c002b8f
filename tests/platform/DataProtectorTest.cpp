/*
 * Seals secrets under a key file in a temporary folder and checks what opens them, and how the key
 * file is created, kept or replaced. Each test gets its own folder, and the key appears only with
 * the first successful seal. The tests separate three states of the key path: a malformed key,
 * which sealing replaces; a key that cannot be read just now, which must survive; and something
 * that is not an own regular file, which must stay as it is.
 */
#include "platform/DataProtector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

class DataProtectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X's in place, so it needs a mutable string
        // rather than the path itself.
        std::string pattern = (fs::temp_directory_path() / "tv_protect_XXXXXX").string();
        m_dir = fs::path(::mkdtemp(pattern.data()));
        // The cfg folder is not created here, so the first seal has to make it along with the key.
        m_keyFile = m_dir / "cfg" / "userkey";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static std::vector<uint8_t> Bytes(const std::string& s)
    {
        return std::vector<uint8_t>(s.begin(), s.end());
    }

    static std::vector<uint8_t> FileBytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // Files in the key's folder other than the key: temporary files left behind.
    std::vector<fs::path> Leftovers() const
    {
        std::vector<fs::path> found;
        // The iterator throws if the folder does not exist, so call this only once cfg has been
        // made, by a seal or by the test.
        for (const auto& entry : fs::directory_iterator(m_keyFile.parent_path()))
            if (entry.path() != m_keyFile)
                found.push_back(entry.path());
        return found;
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
    // Sealing adds 29 bytes to the length of the secret, so an empty secret still gives a sealed
    // block of 29.
    EXPECT_EQ(sealed->size(), 1 + 12 + secret.size() + 16);
    // Looks for the first six bytes, "hunter", to show that the plain text does not appear in the
    // sealed block.
    EXPECT_EQ(std::search(sealed->begin(), sealed->end(), secret.begin(), secret.begin() + 6), sealed->end());
    EXPECT_EQ(protector.Unprotect(*sealed, "Net\\LastUserPass"), secret);
    EXPECT_EQ(protector.Unprotect(*sealed, "Other"), std::nullopt);

    // A second seal of the same secret differs (fresh nonce) and opens alike.
    const auto again = protector.Protect(secret, "Net\\LastUserPass");
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *sealed);
    // A new protector on the same path opens the block, so the key comes from the file and not
    // from the object that sealed it.
    EXPECT_EQ(platform::CDataProtector(m_keyFile).Unprotect(*again, "Net\\LastUserPass"), secret);

    const auto empty = protector.Protect({}, "p");
    ASSERT_TRUE(empty);
    // An opened empty secret is an empty vector, which is distinct from the nullopt of a refusal.
    EXPECT_EQ(protector.Unprotect(*empty, "p"), std::vector<uint8_t>{});
}

TEST_F(DataProtectorTest, AnyChangedByteIsRefused)
{
    platform::CDataProtector protector(m_keyFile);
    const auto sealed = protector.Protect(Bytes("secret"), "p");
    ASSERT_TRUE(sealed);
    // Flips the lowest bit of one byte at a time, over all 35 bytes of the sealed "secret", so no
    // part of the block may go unchecked.
    for (std::size_t i = 0; i < sealed->size(); ++i)
    {
        SCOPED_TRACE(i);
        std::vector<uint8_t> changed = *sealed;
        changed[i] ^= 0x01;
        EXPECT_EQ(protector.Unprotect(changed, "p"), std::nullopt);
    }
    // Tries each shorter prefix, from the empty one to the block without its last byte.
    for (std::size_t n = 0; n < sealed->size(); ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(protector.Unprotect(std::span(sealed->data(), n), "p"), std::nullopt);
    }
}

TEST_F(DataProtectorTest, KeyFileIsPrivateAndNeededToOpen)
{
    platform::CDataProtector protector(m_keyFile);
    // Forty bytes is more than the 29 that an empty secret takes, so the input is not too short to
    // be a sealed block; there is simply no key yet.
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
    // Opening refuses a damaged key but does not replace it; only the seal below does that.
    EXPECT_EQ(protector.Unprotect(*sealed, "p"), std::nullopt);
    const auto resealed = protector.Protect(Bytes("secret"), "p");
    ASSERT_TRUE(resealed);
    EXPECT_EQ(protector.Unprotect(*resealed, "p"), Bytes("secret"));
    EXPECT_EQ(fs::file_size(m_keyFile), 32u);
}

// Uses up every file descriptor the process may open for as long as it lives.
class NoDescriptorsLeft
{
public:
    NoDescriptorsLeft()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit low = m_saved;
        // A lower soft limit keeps the loop below short: at most 256 descriptors have to be used
        // up, however many the process was allowed.
        low.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, 256);
        ::setrlimit(RLIMIT_NOFILE, &low);
        const int first = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (first < 0)
            return;
        m_fds.push_back(first);
        for (;;)
        {
            const int fd = ::dup(first);
            if (fd < 0)
            {
                // errno is read straight after the failed dup, before another call can change it.
                // Only EMFILE, the limit of the process, counts as full; a failed first open also
                // leaves the flag false.
                m_full = errno == EMFILE;
                break;
            }
            m_fds.push_back(fd);
        }
    }
    ~NoDescriptorsLeft()
    {
        for (int fd : m_fds)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }

    bool Full() const { return m_full; }

private:
    rlimit m_saved{};
    std::vector<int> m_fds;
    bool m_full = false;
};

// Sealing replaces a malformed key, so it must tell that from a key it merely failed to open. A
// new key written here would leave the block sealed earlier impossible to open.
TEST_F(DataProtectorTest, AKeyThatCannotBeReadForAPassingReasonIsKept)
{
    platform::CDataProtector protector(m_keyFile);
    const auto sealed = protector.Protect(Bytes("remembered"), "p");
    ASSERT_TRUE(sealed);
    const std::vector<uint8_t> key = FileBytes(m_keyFile);
    {
        // The block ends before the key is compared, because FileBytes needs a descriptor of its
        // own.
        NoDescriptorsLeft exhausted;
        ASSERT_TRUE(exhausted.Full());
        EXPECT_EQ(protector.Protect(Bytes("other"), "p"), std::nullopt);
        EXPECT_EQ(protector.Unprotect(*sealed, "p"), std::nullopt);
    }
    EXPECT_EQ(FileBytes(m_keyFile), key);
    EXPECT_EQ(protector.Unprotect(*sealed, "p"), Bytes("remembered"));
}

TEST_F(DataProtectorTest, AKeyPathThatIsNoFileOfOursIsLeftAlone)
{
    struct Case
    {
        const char* why;
        bool rootOnly; // only root can give a file away
        void (*make)(const fs::path& keyFile, const fs::path& dir);
    };
    const Case cases[] = {
        {"a folder", false, [](const fs::path& keyFile, const fs::path&) { fs::create_directory(keyFile); }},
        {"a FIFO, refused at once", false,
         [](const fs::path& keyFile, const fs::path&) { ASSERT_EQ(::mkfifo(keyFile.c_str(), 0600), 0); }},
        {"a link to a key", false,
         [](const fs::path& keyFile, const fs::path& dir)
         {
             // The target has the 32 bytes of a proper key and lies outside cfg, so the link
             // itself is the reason to refuse, and the file does not count as a leftover.
             std::ofstream(dir / "elsewhere") << std::string(32, 'k');
             fs::create_symlink(dir / "elsewhere", keyFile);
         }},
        {"another user's file", true,
         [](const fs::path& keyFile, const fs::path&)
         {
             // Five bytes would be replaced as malformed if the file were our own, so the owner
             // has to decide here.
             std::ofstream(keyFile) << "short";
             ASSERT_EQ(::chown(keyFile.c_str(), 65534, 65534), 0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        if (c.rootOnly && ::geteuid() != 0)
            continue;
        fs::remove_all(m_keyFile.parent_path());
        fs::create_directories(m_keyFile.parent_path());
        c.make(m_keyFile, m_dir);
        // symlink_status does not follow the link, so a link replaced by a regular file would show
        // as a changed type.
        const auto before = fs::symlink_status(m_keyFile).type();
        platform::CDataProtector protector(m_keyFile);
        EXPECT_EQ(protector.Protect(Bytes("secret"), "p"), std::nullopt);
        EXPECT_EQ(fs::symlink_status(m_keyFile).type(), before);
        EXPECT_TRUE(Leftovers().empty());
    }
}

TEST_F(DataProtectorTest, AMalformedKeyIsReplacedByAPrivateNewOne)
{
    // Covers a key that is too short, one byte over the 32 expected, and empty.
    for (const std::string& content : {std::string("short"), std::string(33, 'x'), std::string()})
    {
        SCOPED_TRACE(content.size());
        fs::create_directories(m_keyFile.parent_path());
        std::ofstream(m_keyFile, std::ios::trunc) << content;
        // The old file gets mode 0744, so the 0600 checked below shows that the new key does not
        // inherit its permissions.
        fs::permissions(m_keyFile, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        platform::CDataProtector protector(m_keyFile);
        const auto sealed = protector.Protect(Bytes("secret"), "p");
        ASSERT_TRUE(sealed);
        EXPECT_EQ(fs::file_size(m_keyFile), 32u);
        EXPECT_EQ(fs::status(m_keyFile).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(protector.Unprotect(*sealed, "p"), Bytes("secret"));
        EXPECT_TRUE(Leftovers().empty());
    }
}
