// The host's identity key, the pins of the hosts a client has met, and the
// joins that they decide: a host met first is pinned only on the person's
// word, a pinned host enters again, another key under the same name and port
// is refused, and a relay that swaps the keys of the handshake is found out.

#include "modules/netlib/HostIdentity.h"

#include "modules/netlib/NetWire.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>

#include "tests/modules/netlib/CoreHarness.h"

using nettest::CCoreHarness;

namespace
{
// A folder of its own, removed afterwards.
struct CKeyFolders
{
    CKeyFolders()
    {
        root = std::filesystem::temp_directory_path() /
               ("tvnet-keys-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~CKeyFolders()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string Folder(const std::string& name) const { return (root / name).string(); }

    std::filesystem::path root;
};

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(HostIdentity, TheKeyIsMadeOnceKeptPrivateAndReadAgain)
{
    CKeyFolders folders;
    const std::filesystem::path file = folders.root / "settings" / "host-identity";
    std::string error;
    auto first = netlib::CHostIdentity::LoadOrCreate(file, error);
    ASSERT_TRUE(first) << error;
    struct stat st
    {
    };
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only its owner reads the key";
    auto again = netlib::CHostIdentity::LoadOrCreate(file, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(first->PublicKey(), again->PublicKey());

    const std::vector<uint8_t> message = {1, 2, 3};
    const auto signature = again->Sign(message);
    ASSERT_TRUE(signature);
    EXPECT_TRUE(netlib::VerifyHostSignature(first->PublicKey(), message, *signature));
    EXPECT_FALSE(netlib::VerifyHostSignature(first->PublicKey(), std::vector<uint8_t>{1, 2, 4}, *signature));
    auto other = netlib::CHostIdentity::Generate();
    EXPECT_FALSE(netlib::VerifyHostSignature(other->PublicKey(), message, *signature));
}

TEST(HostIdentity, ADamagedKeyFileIsRefusedAndLeftAlone)
{
    CKeyFolders folders;
    const std::filesystem::path file = folders.root / "host-identity";
    std::ofstream(file) << "TVHOSTKEY1 not a key\n";
    std::string error;
    EXPECT_FALSE(netlib::CHostIdentity::LoadOrCreate(file, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_EQ(ReadWholeFile(file), "TVHOSTKEY1 not a key\n")
        << "a key the person may still need is not overwritten";
    // A FIFO or a folder in its place is refused at once (a FIFO is not
    // waited on), and no key is made over it.
    for (const bool fifo : {true, false})
    {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        const std::filesystem::path odd = folders.root / (fifo ? "fifo-key" : "folder-key");
        if (fifo)
            ASSERT_EQ(mkfifo(odd.c_str(), 0600), 0);
        else
            std::filesystem::create_directories(odd);
        EXPECT_FALSE(netlib::CHostIdentity::LoadOrCreate(odd, error));
        EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
        EXPECT_EQ(std::filesystem::symlink_status(odd).type(),
                  fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
    }
}

TEST(HostPins, APinIsFoundReplacedAndKeepsTheOthers)
{
    CKeyFolders folders;
    netlib::CHostPins pins(folders.root / "known-hosts");
    EXPECT_FALSE(pins.Find("a:1").fingerprint);
    ASSERT_TRUE(pins.Pin("a:1", "SHA256:one"));
    ASSERT_TRUE(pins.Pin("b:2", "SHA256:two"));
    ASSERT_TRUE(pins.Pin("a:1", "SHA256:three"));
    EXPECT_EQ(pins.Find("a:1").fingerprint.value_or(""), "SHA256:three");
    EXPECT_EQ(pins.Find("b:2").fingerprint.value_or(""), "SHA256:two");
    EXPECT_FALSE(pins.Pin("a b:1", "SHA256:x")) << "a name that would break the line";
    // Lines that are not pins are passed over, and kept when a pin is added.
    std::ofstream(folders.root / "known-hosts", std::ios::app) << "garbage\n\n x\n";
    EXPECT_EQ(pins.Find("b:2").fingerprint.value_or(""), "SHA256:two");
    ASSERT_TRUE(pins.Pin("c:3", "SHA256:four"));
    EXPECT_EQ(ReadWholeFile(folders.root / "known-hosts"),
              "b:2 SHA256:two\na:1 SHA256:three\ngarbage\n\n x\nc:3 SHA256:four\n");
}

// The kind and bytes of whatever stands at a path (a link's target too).
std::string WhatIsAt(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    switch (status.type())
    {
    case std::filesystem::file_type::symlink:
        return "link to " + std::filesystem::read_symlink(path, ec).string() + ": " + ReadWholeFile(path);
    case std::filesystem::file_type::directory:
        return "folder";
    case std::filesystem::file_type::fifo:
        return "fifo";
    case std::filesystem::file_type::regular:
        return "file: " + ReadWholeFile(path);
    default:
        return "other";
    }
}

// A pin file that cannot be read is neither empty nor missing: nothing is
// found in it, no pin is written over it, and it stays exactly as it was.
TEST(HostPins, AFileThatCannotBeReadIsNeverRewritten)
{
    CKeyFolders folders;
    const std::filesystem::path file = folders.root / "known-hosts";
    const std::filesystem::path kept = folders.root / "kept";
    std::string large;
    while (large.size() <= 1024 * 1024)
        large += "192.0.2.1:" + std::to_string(large.size()) + " SHA256:pinned\n";
    const struct
    {
        const char* what;
        std::function<void()> make;
        netlib::FileProblem problem;
    } cases[] = {
        {"a symbolic link",
         [&]
         {
             std::ofstream(kept) << "a:1 SHA256:one\n";
             std::filesystem::create_symlink(kept, file);
         },
         netlib::FileProblem::Link},
        {"larger than 1 MB", [&] { std::ofstream(file) << large; }, netlib::FileProblem::TooLarge},
        {"a folder", [&] { std::filesystem::create_directories(file / "inside"); },
         netlib::FileProblem::NotAFile},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, netlib::FileProblem::NotAFile},
    };
    netlib::CHostPins pins(file);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.make();
        const std::string before = WhatIsAt(file);
        const netlib::CHostPins::CLookup found = pins.Find("a:1");
        EXPECT_EQ(found.problem, c.problem);
        EXPECT_FALSE(found.fingerprint);
        netlib::FileProblem why = netlib::FileProblem::None;
        EXPECT_FALSE(pins.Pin("a:1", "SHA256:impostor", &why));
        EXPECT_EQ(why, c.problem);
        EXPECT_EQ(WhatIsAt(file), before);
        std::error_code ec;
        std::filesystem::remove_all(file, ec);
        std::filesystem::remove(kept, ec);
    }
}

// A host and a client with settings folders of their own.
class NetCoreHostKey : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = nettest::FreePort();
        StartHost(folders.Folder("host"));
        client = std::make_unique<CCoreHarness>(port);
        client->keyFolder = folders.Folder("client");
        ASSERT_TRUE(client->Open());
    }

    void StartHost(const std::string& keyFolder)
    {
        host = std::make_unique<CCoreHarness>(port);
        host->keyFolder = keyFolder;
        ASSERT_TRUE(host->Open());
        ASSERT_NE(host->Host(), 0u);
    }

    std::string HostFingerprint(const std::string& keyFolder)
    {
        std::string error;
        auto id =
            netlib::CHostIdentity::LoadOrCreate(std::filesystem::path(keyFolder) / "host-identity", error);
        return id ? netlib::Fingerprint(id->PublicKey()) : error;
    }

    CVNET_HOSTKEY LastHostKey(CCoreHarness& c)
    {
        CVNET_HOSTKEY key{};
        CVNETMSG msg{};
        msg.data = &key;
        msg.size = sizeof key;
        EXPECT_EQ(c.Attr(CVATTR_HOSTKEY, msg), 1u);
        return key;
    }

    uint32_t JoinResult()
    {
        uint32_t result = 0;
        const uint32_t id = client->Join("carol", Address(), 5000, &result);
        if (id)
        {
            client->core.Close();
            client->Open();
        }
        return id ? 0 : result;
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }

    CKeyFolders folders;
    uint32_t port = 0;
    std::unique_ptr<CCoreHarness> host;
    std::unique_ptr<CCoreHarness> client;
};

TEST_F(NetCoreHostKey, AHostMetFirstIsPinnedOnTheWordOfThePersonAndEntersAgain)
{
    ASSERT_EQ(JoinResult(), CVERR_HOSTUNKNOWN) << "nothing of the player goes to an unknown host unasked";
    const CVNET_HOSTKEY key = LastHostKey(*client);
    EXPECT_EQ(std::string(key.host), Address());
    EXPECT_EQ(std::string(key.fingerprint), HostFingerprint(folders.Folder("host")));
    EXPECT_EQ(std::string(key.pinned), "");

    CVNETMSG pin{};
    ASSERT_EQ(client->Attr(CVATTR_PINHOST, pin), 1u);
    EXPECT_EQ(JoinResult(), 0u) << "the pinned host";
    // The host keeps its key over a restart: still the same host.
    host.reset();
    StartHost(folders.Folder("host"));
    EXPECT_EQ(JoinResult(), 0u) << "the pinned host, started again";
}

TEST_F(NetCoreHostKey, AnotherKeyUnderAPinnedNameIsRefusedAndThePinStays)
{
    ASSERT_EQ(JoinResult(), CVERR_HOSTUNKNOWN);
    CVNETMSG pin{};
    ASSERT_EQ(client->Attr(CVATTR_PINHOST, pin), 1u);
    const std::string pins = ReadWholeFile(std::filesystem::path(folders.Folder("client")) / "known-hosts");

    // A man in the middle answers at the host's address with a key of its own.
    host.reset();
    StartHost(folders.Folder("intruder"));
    EXPECT_EQ(JoinResult(), CVERR_HOSTKEYCHANGED);
    const CVNET_HOSTKEY key = LastHostKey(*client);
    EXPECT_EQ(std::string(key.fingerprint), HostFingerprint(folders.Folder("intruder")));
    EXPECT_EQ(std::string(key.pinned), HostFingerprint(folders.Folder("host")));
    EXPECT_NE(std::string(key.pinFile).find("known-hosts"), std::string::npos);
    EXPECT_EQ(client->Attr(CVATTR_PINHOST, pin), 0u) << "a changed key is not pinned over the old one";
    EXPECT_EQ(ReadWholeFile(std::filesystem::path(folders.Folder("client")) / "known-hosts"), pins);
}

// A client that could check no pin sends nothing at all; the host tells the
// key its players are asked to compare.
TEST_F(NetCoreHostKey, WithoutAKeyFolderNoJoinIsMadeAndTheHostTellsItsKey)
{
    char own[CVNET_FINGERPRINT_SIZE] = {};
    CVNETMSG msg{};
    msg.data = own;
    msg.size = sizeof own;
    ASSERT_EQ(host->Attr(CVATTR_OWNHOSTKEY, msg), 1u);
    EXPECT_EQ(std::string(own), HostFingerprint(folders.Folder("host")));
    EXPECT_EQ(client->Attr(CVATTR_OWNHOSTKEY, msg), 0u) << "a client hosts nothing";

    client->core.Close();
    client->keyFolder.clear();
    ASSERT_TRUE(client->Open());
    EXPECT_EQ(JoinResult(), CVERR_NOKEYFOLDER);
    CVNET_HOSTKEY key{};
    msg.data = &key;
    msg.size = sizeof key;
    EXPECT_EQ(client->Attr(CVATTR_HOSTKEY, msg), 0u) << "no host was met";
}

// A man in the middle that makes a handshake of its own with each side and
// passes the host's proof on: the host signed other keys than the client's.
class CKeySwappingRelay
{
public:
    explicit CKeySwappingRelay(uint32_t target) : m_target(target)
    {
        m_listen = nettest::ListenOnLoopback(m_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~CKeySwappingRelay()
    {
        Finish();
        close(m_listen);
    }
    uint32_t Port() const { return m_port; }
    // Whether the host's proof went on to the client.
    bool Finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_passedProof;
    }

private:
    void Run()
    {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1)
            return;
        const int client = accept(m_listen, nullptr, nullptr);
        const int host = nettest::ConnectToLoopback(m_target);
        netlib::CKeyPair towardsClient;
        netlib::CKeyPair towardsHost;
        std::array<uint8_t, netlib::kHelloSize> hostHello{};
        std::array<uint8_t, netlib::kHelloSize> clientHello{};
        // The client speaks first; the host answers a hello only.
        const auto ownToClient = towardsClient.Hello();
        const auto ownToHost = towardsHost.Hello();
        if (host >= 0 && nettest::ReadExactly(client, clientHello.data(), clientHello.size()) &&
            write(host, ownToHost.data(), ownToHost.size()) == static_cast<ssize_t>(ownToHost.size()) &&
            nettest::ReadExactly(host, hostHello.data(), hostHello.size()))
        {
            [[maybe_unused]] ssize_t w = write(client, ownToClient.data(), ownToClient.size());
            const auto hostKey = netlib::ParseHello(hostHello);
            const auto clientKey = netlib::ParseHello(clientHello);
            const auto hostKeys =
                netlib::DeriveKeys(*towardsHost.Agree(*hostKey), towardsHost.PublicKey(), *hostKey);
            const auto clientKeys =
                netlib::DeriveKeys(*towardsClient.Agree(*clientKey), *clientKey, towardsClient.PublicKey());
            // The host's first frame, opened and sealed again for the client.
            netlib::CFrameReader fromHost{netlib::CSealer(hostKeys->hostToClient)};
            netlib::CSealer toClient(clientKeys->hostToClient);
            std::vector<uint8_t> plain;
            uint8_t buf[4096];
            while (fromHost.Next(plain) == netlib::CFrameReader::Result::NeedMore)
            {
                pollfd q{host, POLLIN, 0};
                const ssize_t n = poll(&q, 1, 3000) == 1 ? read(host, buf, sizeof buf) : 0;
                if (n <= 0)
                    break;
                fromHost.Append(std::span<const uint8_t>(buf, static_cast<std::size_t>(n)));
            }
            const auto proof = netlib::DecodeWire(plain);
            if (proof && proof->type == netlib::WireType::HostProof)
            {
                std::vector<uint8_t> frame;
                toClient.Seal(plain, frame);
                w = write(client, frame.data(), frame.size());
                m_passedProof = true;
                // The client hangs up on its own.
                pollfd q{client, POLLIN, 0};
                poll(&q, 1, 3000);
            }
        }
        close(client);
        if (host >= 0)
            close(host);
    }

    uint32_t m_target;
    int m_listen = -1;
    uint32_t m_port = 0;
    std::thread m_thread;
    bool m_passedProof = false;
};

TEST_F(NetCoreHostKey, ARelayThatSwapsTheHandshakeKeysIsFoundOut)
{
    CKeySwappingRelay relay(port);
    uint32_t result = 0;
    EXPECT_EQ(client->Join("carol", "127.0.0.1:" + std::to_string(relay.Port()), 5000, &result), 0u);
    EXPECT_EQ(result, CVERR_HOSTNOTPROVEN);
    EXPECT_TRUE(relay.Finish()) << "the relay passed a real proof of the host on";
}

// A pin file that is there but cannot be read still holds pins: a join checks
// no host against it and pins nothing in it (an impostor's key would be taken
// for a first contact and the file rewritten from nothing), the person is
// told which file and why, and the file is left exactly as it was.
TEST_F(NetCoreHostKey, APinFileThatCannotBeReadRefusesTheJoinAndIsLeftAsItIs)
{
    const std::filesystem::path pins = std::filesystem::path(folders.Folder("client")) / "known-hosts";
    const std::filesystem::path kept = folders.root / "kept-pins";
    const std::string pinLine = Address() + " " + HostFingerprint(folders.Folder("host")) + "\n";
    std::string large;
    for (int i = 0; large.size() <= 1024 * 1024; ++i)
        large += "192.0.2." + std::to_string(i % 250) + ":" + std::to_string(i) + " SHA256:pinned\n";
    const struct
    {
        const char* what;
        std::function<void()> make;
        uint32_t problem;
    } cases[] = {
        {"a symbolic link to the pins",
         [&]
         {
             std::ofstream(kept) << pinLine;
             std::filesystem::create_symlink(kept, pins);
         },
         CVNET_PINFILE_LINK},
        {"larger than 1 MB", [&] { std::ofstream(pins) << large << pinLine; }, CVNET_PINFILE_TOOLARGE},
        {"a folder", [&] { std::filesystem::create_directories(pins / "inside"); }, CVNET_PINFILE_NOTAFILE},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(pins.c_str(), 0600), 0); }, CVNET_PINFILE_NOTAFILE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(pins.parent_path());
        c.make();
        const std::string before = WhatIsAt(pins);
        EXPECT_EQ(JoinResult(), CVERR_PINFILEUNREADABLE) << "nothing of the player goes out";
        const CVNET_HOSTKEY key = LastHostKey(*client);
        EXPECT_EQ(key.pinProblem, c.problem);
        EXPECT_EQ(std::string(key.pinFile), pins.string());
        CVNETMSG pin{};
        EXPECT_EQ(client->Attr(CVATTR_PINHOST, pin), 0u) << "no pin over pins that cannot be read";
        EXPECT_EQ(WhatIsAt(pins), before);
        std::error_code ec;
        std::filesystem::remove_all(pins, ec);
        std::filesystem::remove(kept, ec);
    }
    // Put right, the file is read again and the host is the pinned one.
    std::ofstream(pins) << pinLine;
    EXPECT_EQ(JoinResult(), 0u);
}
} // namespace
