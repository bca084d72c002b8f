#include "net/PasswordVerifier.h"

#include "characters/PdatDoc.h"
#include "net/NewCharacterLimit.h"
#include "platform/HexText.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using entryproof::CPasswordVerifier;

// Small counts keep the test quick; the scheme is the same at any count.
constexpr uint32_t kQuick = entryproof::kMinIterations;

TEST(PasswordVerifier, KeepsNoPasswordAndMatchesOnlyItsOwn)
{
    const auto v = CPasswordVerifier::Make("abc123", kQuick);
    ASSERT_TRUE(v);
    const std::string text = v->ToText();
    EXPECT_EQ(text.find("abc123"), std::string::npos);
    const auto back = CPasswordVerifier::FromText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToText(), text);
    EXPECT_TRUE(back->Matches("abc123"));
    EXPECT_FALSE(back->Matches("abc124"));
    EXPECT_FALSE(back->Matches(""));
    const auto again = CPasswordVerifier::Make("abc123", kQuick);
    EXPECT_NE(again->salt, v->salt) << "each verifier has its own salt";
    EXPECT_EQ(CPasswordVerifier::Unpack(v->Pack())->ToText(), text);
}

TEST(PasswordVerifier, RefusesEveryDamagedText)
{
    const std::string good = CPasswordVerifier::Make("pw", kQuick)->ToText();
    const std::size_t last = good.rfind('$');
    struct Case
    {
        const char* why;
        std::string text;
    };
    const Case cases[] = {
        {"no tag", good.substr(1)},
        {"cut short", good.substr(0, good.size() - 1)},
        {"a part missing", good.substr(0, last)},
        {"a part too many", good + "$00"},
        {"not hex", good.substr(0, good.size() - 1) + "g"},
        {"too few iterations", "$tvscram1$1$" + good.substr(good.find('$', 10) + 1)},
        {"too many iterations", "$tvscram1$99999999$" + good.substr(good.find('$', 10) + 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(CPasswordVerifier::FromText(c.text));
    }
    std::array<uint8_t, entryproof::kPackedSize> packed = CPasswordVerifier::Make("pw", kQuick)->Pack();
    packed[entryproof::kSaltSize + 3] = 0x7F; // a count no host may ask for
    EXPECT_FALSE(CPasswordVerifier::Unpack(packed));
}

// The proof opens only the handshake it was made for: another challenge,
// another channel, another player or name, or another password fails.
TEST(PasswordVerifier, AProofHoldsForItsOwnHandshakeOnly)
{
    const auto v = CPasswordVerifier::Make("abc123", kQuick);
    ASSERT_TRUE(v);
    const std::array<uint8_t, 16> challenge{1};
    const std::array<uint8_t, 16> otherChallenge{2};
    const std::array<uint8_t, 16> nonce{3};
    const std::array<uint8_t, 32> channel{4};
    const std::array<uint8_t, 32> otherChannel{5};
    auto auth = [&](const std::string& name, uint32_t player, std::span<const uint8_t> ch,
                    std::span<const uint8_t> binding)
    { return entryproof::AuthMessage(name, player, ch, nonce, v->salt, v->iterations, binding); };
    const auto proof =
        entryproof::MakeClientProof("abc123", v->salt, v->iterations, auth("Alice", 7, challenge, channel));
    ASSERT_TRUE(proof);
    EXPECT_TRUE(entryproof::CheckClientProof(*v, auth("Alice", 7, challenge, channel), proof->proof));
    EXPECT_EQ(proof->serverSignature, entryproof::ServerSignature(*v, auth("Alice", 7, challenge, channel)))
        << "the host that holds the verifier answers with what the player expects";
    struct Case
    {
        const char* why;
        std::vector<uint8_t> message;
    };
    const Case cases[] = {
        {"replayed to another challenge", auth("Alice", 7, otherChallenge, channel)},
        {"relayed to another channel", auth("Alice", 7, challenge, otherChannel)},
        {"another player id", auth("Alice", 8, challenge, channel)},
        {"another name", auth("Alicf", 7, challenge, channel)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(entryproof::CheckClientProof(*v, c.message, proof->proof));
    }
    const auto wrong =
        entryproof::MakeClientProof("abc124", v->salt, v->iterations, auth("Alice", 7, challenge, channel));
    EXPECT_FALSE(entryproof::CheckClientProof(*v, auth("Alice", 7, challenge, channel), wrong->proof));
    EXPECT_FALSE(entryproof::MakeClientProof("abc123", v->salt, entryproof::kMaxIterations + 1,
                                             auth("Alice", 7, challenge, channel)))
        << "a host cannot make the player's machine work without end";
}

// A folder of character files of its own for each test.
class VerifierStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("tv-verifiers-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static std::string Bytes(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static std::string Hex(const std::string& name)
    {
        return platform::ToHexText(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
    }

    std::filesystem::path folder;
};

// The single file of an earlier version, grown past the 16 MB it was once
// read up to: every line is still found, nothing rewrites it, and a name
// kept anew gets a file of its own that wins over its old line.
TEST_F(VerifierStore, AnOldStorePastAnyOldLimitKeepsEveryLine)
{
    const auto alice = CPasswordVerifier::Make("alice-pw", kQuick);
    const auto other = CPasswordVerifier::Make("other-pw", kQuick);
    ASSERT_TRUE(alice && other);
    const std::filesystem::path old = folder / "net-verifiers";
    {
        std::ofstream out(old, std::ios::binary);
        out << Hex("Alice") << ' ' << alice->ToText() << '\n';
        const std::string filler = other->ToText();
        for (int i = 0; i < 90000; ++i)
            out << Hex("Player" + std::to_string(i)) << ' ' << filler << '\n';
        out << Hex("Zoe") << ' ' << alice->ToText() << '\n';
    }
    ASSERT_GT(std::filesystem::file_size(old), 16u * 1024 * 1024);
    const std::string before = Bytes(old);

    entryproof::CVerifierStore store(folder);
    // (Zoe's line is the last one: the whole file is read.)
    for (const char* name : {"Alice", "Player0", "Zoe"})
    {
        SCOPED_TRACE(name);
        const auto found = store.Find(name);
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->Matches(std::string(name).starts_with("Player") ? "other-pw" : "alice-pw"));
    }

    const auto changed = CPasswordVerifier::Make("new-pw", kQuick);
    std::string why;
    ASSERT_TRUE(store.Set("Zoe", *changed, &why)) << why;
    ASSERT_TRUE(store.Set("Newcomer", *changed, &why)) << why;
    EXPECT_TRUE(store.Find("Zoe")->Matches("new-pw"));
    EXPECT_TRUE(store.Find("Newcomer")->Matches("new-pw"));
    EXPECT_TRUE(store.Find("Alice")->Matches("alice-pw"));
    EXPECT_TRUE(Bytes(old) == before) << "the old store is never written";
    const auto mode = std::filesystem::status(store.FileOf("Zoe")).permissions();
    EXPECT_EQ(mode & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A kept file that cannot be read (damaged, empty, too large, a folder, a
// link or a pipe) is found as such, with its cause, and never replaced: the
// change is refused with the reason, and the file keeps its bytes.
TEST_F(VerifierStore, AnUnreadableFileRefusesTheChangeAndKeepsItsBytes)
{
    const auto v = CPasswordVerifier::Make("pw", kQuick);
    entryproof::CVerifierStore store(folder);
    std::string why;
    ASSERT_TRUE(store.Set("Bob", *v, &why)) << why;

    const std::string bobs = Bytes(store.FileOf("Bob"));
    struct Case
    {
        const char* why;
        std::string bytes;
        const char* cause;
        enum
        {
            kFile,
            kFolder,
            kLinkToBob, // another character's password must not serve
            kPipe,      // opening it must not wait for a writer
        } kind = kFile;
    };
    const Case cases[] = {
        {"damaged", "$tvscram1$100000$not-a-verifier\n", "no password verifier"},
        {"cut short", v->ToText().substr(0, 40), "no password verifier"},
        {"empty", "", "empty"},
        {"padded to 2 KB", v->ToText() + std::string(2048, ' '), "larger than"},
        {"too large", std::string(4096, 'x'), "larger than"},
        {"a folder", "", "folder", Case::kFolder},
        {"a link", bobs, "symbolic link", Case::kLinkToBob},
        {"a pipe", "", "not a regular file", Case::kPipe},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const std::filesystem::path file = store.FileOf("Carol");
        std::filesystem::remove_all(file);
        switch (c.kind)
        {
        case Case::kFile:
            std::ofstream(file, std::ios::binary) << c.bytes;
            break;
        case Case::kFolder:
            std::filesystem::create_directories(file / "inside");
            break;
        case Case::kLinkToBob:
            std::filesystem::create_symlink(store.FileOf("Bob"), file);
            break;
        case Case::kPipe:
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
            break;
        }
        const entryproof::CKeptVerifier kept = store.Lookup("Carol");
        EXPECT_EQ(kept.state, entryproof::CKeptVerifier::State::Unreadable);
        EXPECT_FALSE(kept.verifier);
        EXPECT_NE(kept.why.find(file.string()), std::string::npos) << kept.why;
        EXPECT_NE(kept.why.find(c.cause), std::string::npos) << kept.why;
        why.clear();
        EXPECT_FALSE(store.Set("Carol", *v, &why));
        EXPECT_NE(why.find(file.string()), std::string::npos) << why;
        EXPECT_NE(why.find("not changed"), std::string::npos) << why;
        if (c.kind == Case::kFolder)
            EXPECT_TRUE(std::filesystem::exists(file / "inside"));
        else if (c.kind == Case::kPipe)
            EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(file)));
        else
            EXPECT_EQ(Bytes(file), c.bytes);
        EXPECT_FALSE(store.Find("Carol"));
        EXPECT_TRUE(store.Find("Bob")->Matches("pw")) << "the others stay";
    }
}

// The single file of an earlier version that cannot be read may hold any
// name without a file of its own: such a name is not taken as having no
// password, and names with their own files are not held up by it.
TEST_F(VerifierStore, AnOldStoreThatCannotBeReadIsNoEmptyStore)
{
    const auto v = CPasswordVerifier::Make("pw", kQuick);
    entryproof::CVerifierStore store(folder);
    std::string why;
    ASSERT_TRUE(store.Set("Bob", *v, &why)) << why;
    const std::filesystem::path old = folder / "net-verifiers";
    const std::filesystem::path elsewhere = folder / "elsewhere";
    std::ofstream(elsewhere, std::ios::binary) << Hex("Alice") << ' ' << v->ToText() << '\n';

    struct Case
    {
        const char* why;
        const char* cause;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a link", "symbolic link", [&] { std::filesystem::create_symlink(elsewhere, old); }},
        {"a folder", "folder", [&] { std::filesystem::create_directories(old / "inside"); }},
        {"a pipe", "not a regular file", [&] { ASSERT_EQ(::mkfifo(old.c_str(), 0600), 0); }},
        {"larger than any store", "larger than",
         [&]
         {
             std::ofstream(old, std::ios::binary) << Hex("Alice") << ' ' << v->ToText() << '\n';
             std::filesystem::resize_file(old, uint64_t{300} << 20); // sparse: quick to make
         }},
        {"a damaged line", "holds no password verifier",
         [&] { std::ofstream(old, std::ios::binary) << Hex("Alice") << " $tvscram1$100000$cut\n"; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(old);
        c.make();
        const entryproof::CKeptVerifier kept = store.Lookup("Alice");
        EXPECT_EQ(kept.state, entryproof::CKeptVerifier::State::Unreadable);
        EXPECT_NE(kept.why.find(old.string()), std::string::npos) << kept.why;
        EXPECT_NE(kept.why.find(c.cause), std::string::npos) << kept.why;
        EXPECT_EQ(store.Lookup("Bob").state, entryproof::CKeptVerifier::State::Found);
    }
    std::filesystem::remove_all(old);
    EXPECT_EQ(store.Lookup("Alice").state, entryproof::CKeptVerifier::State::None);
}

// Once a verifier is kept, a character file's password field holds random
// letters with check letters that no one can type in time, and that tell it
// from a password an older version kept there; an earlier version's start
// of a verifier's text is told too. Without its kept verifier such a
// character cannot be proven, and says why.
TEST_F(VerifierStore, APasswordFieldWithoutItsKeptVerifierIsNoPassword)
{
    CPdatDoc first;
    CPdatDoc second;
    std::string why;
    ASSERT_TRUE(entryproof::KeepPassword(first, folder, "Dora", "dora-pw", &why)) << why;
    ASSERT_TRUE(entryproof::KeepPassword(second, folder, "Dora", "dora-pw", &why)) << why;
    const std::string field = first.GetPassword();
    EXPECT_EQ(field.size(), 17u);
    EXPECT_EQ(field.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
              std::string::npos)
        << field;
    EXPECT_NE(field, second.GetPassword());

    struct Row
    {
        std::string field;
        bool noPassword;
    };
    const Row rows[] = {
        {field, true},
        {second.GetPassword(), true},
        {"$tvscram1$100000$", true}, // an earlier version's
        {"Ztvscram1Z100000Z", true}, // the same as a character file reads it back
        {"Ztvscram1Z4096Zab", true},
        {"abc123", false},
        {"Xq3vR8tLm2Wz9Kp1", false},
        {field.substr(0, 16) + (field[16] == 'a' ? 'b' : 'a'), false},
        {"", false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.field);
        EXPECT_EQ(entryproof::FieldHoldsNoPassword(r.field), r.noPassword);
    }

    const entryproof::CVerifierStore store(folder);
    EXPECT_TRUE(entryproof::UnprovableReason(store, "Dora", store.Lookup("Dora"), field).empty());
    std::filesystem::remove(store.FileOf("Dora"));
    const std::string reason = entryproof::UnprovableReason(store, "Dora", store.Lookup("Dora"), field);
    EXPECT_NE(reason.find(store.FileOf("Dora").string()), std::string::npos) << reason;
    EXPECT_NE(reason.find("missing"), std::string::npos) << reason;
    EXPECT_TRUE(entryproof::UnprovableReason(store, "Dora", store.Lookup("Dora"), "abc123").empty())
        << "an older file's own password still serves";
}
} // namespace

namespace
{
// New characters per address within a sliding hour: the limit holds for its
// address only, frees up as the hour passes, and 0 lifts it.
TEST(NewCharacterLimit, CountsPerAddressWithinTheHour)
{
    using namespace std::chrono_literals;
    const CNewCharacterLimit::Clock::time_point t0{};
    CNewCharacterLimit limit;
    limit.SetPerHour(2);
    EXPECT_TRUE(limit.Take(1, t0));
    EXPECT_TRUE(limit.Take(1, t0 + 10min));
    EXPECT_FALSE(limit.Take(1, t0 + 20min));
    EXPECT_TRUE(limit.Take(2, t0 + 20min)) << "another address";
    EXPECT_FALSE(limit.Take(1, t0 + 59min));
    EXPECT_TRUE(limit.Take(1, t0 + 60min)) << "the first has left the hour";
    EXPECT_FALSE(limit.Take(1, t0 + 61min));
    limit.SetPerHour(0);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(limit.Take(1, t0 + 62min));
}
} // namespace
