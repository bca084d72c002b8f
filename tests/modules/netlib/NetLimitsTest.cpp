#include "modules/netlib/NetCore.h"
#include "modules/netlib/NetWire.h"
#include "modules/netlib/SealedChannel.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/modules/netlib/CoreHarness.h"
#include "tests/modules/netlib/FloodHarness.h"

using nettest::CAsker;
using nettest::CByteJoiner;
using nettest::CCoreHarness;
using nettest::CEntryFlood;
using nettest::CFloodShape;
using nettest::CNote;
using nettest::Command;
using nettest::RawConnect;

namespace
{
// What the host did with a bare connection within the time: greeted it with
// its hello, closed it, or neither yet.
enum class Seen
{
    Hello,
    Closed,
    Nothing,
};

Seen Await(int fd, std::vector<uint8_t>& got, std::size_t want, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        uint8_t buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return Seen::Closed;
        got.insert(got.end(), buf, buf + n);
        if (got.size() >= want)
            return Seen::Hello;
    }
    return Seen::Nothing;
}

Seen AwaitHello(int fd, int ms = 3000)
{
    std::vector<uint8_t> got;
    return Await(fd, got, netlib::kHelloSize, ms);
}

// A bare connection speaks: the client's hello, which the host answers with
// its own (it greets no connection before it speaks).
Seen Speak(int fd)
{
    const auto hello = netlib::CKeyPair().Hello();
    if (write(fd, hello.data(), hello.size()) != static_cast<ssize_t>(hello.size()))
        return Seen::Closed;
    return AwaitHello(fd);
}

// Whether the host closes the connection within the time (whatever it sent first).
bool ClosedWithin(int fd, int ms)
{
    std::vector<uint8_t> got;
    return Await(fd, got, SIZE_MAX, ms) == Seen::Closed;
}

class NetLimits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = nettest::FreePort();
        host = std::make_unique<CCoreHarness>(port);
        ASSERT_TRUE(host->Open());
        hostId = host->Host(30000, maxPlayers);
        ASSERT_NE(hostId, 0u);
        name = "127.0.0.1:" + std::to_string(port);
    }

    std::unique_ptr<CCoreHarness> Client(const char* who, bool admit)
    {
        auto c = std::make_unique<CCoreHarness>(port);
        EXPECT_TRUE(c->Open());
        ids[c.get()] = c->Join(who, name, 30000);
        EXPECT_NE(ids[c.get()], 0u);
        EXPECT_TRUE(
            host->WaitFor(CVCMD_ADDPLAYER, 5000, [&](const CNote& n) { return n.At(8) == ids[c.get()]; }));
        if (admit)
        {
            EXPECT_TRUE(host->Admit(ids[c.get()]));
        }
        return c;
    }

    uint32_t maxPlayers = 16;
    uint32_t port = 0;
    uint32_t hostId = 0;
    std::string name;
    std::unique_ptr<CCoreHarness> host;
    std::map<CCoreHarness*, uint32_t> ids;
};

TEST_F(NetLimits, ClosedConnectionsFreeTheirSlots)
{
    // Every slot of a small table held by a player who entered (none of them
    // gives way), then all of them gone.
    host->core.SetConnectionLimits(4, 4);
    std::vector<std::unique_ptr<CCoreHarness>> players;
    for (const char* who : {"p1", "p2", "p3", "p4"})
        players.push_back(Client(who, true));
    CCoreHarness refused(port);
    ASSERT_TRUE(refused.Open());
    EXPECT_EQ(refused.Join("refused", name), 0u);
    std::vector<uint32_t> gone;
    for (auto& p : players)
        gone.push_back(ids[p.get()]);
    players.clear();
    for (uint32_t id : gone)
        EXPECT_TRUE(host->WaitFor(CVCMD_DELPLAYER, 3000, [&](const CNote& n) { return n.At(8) == id; }));
    CCoreHarness late(port);
    ASSERT_TRUE(late.Open());
    EXPECT_NE(late.Join("late", name), 0u);
}

// One address holds at most its share of the connections; past it, its own
// oldest connection without an entry gives way, never a player who entered
// and never another address's connection.
TEST_F(NetLimits, AFullAddressGivesWayAmongItsOwnConnectionsWithoutAnEntry)
{
    auto alice = Client("alice", true); // from 127.0.0.1, as the flood
    const int other = RawConnect(port, 41);
    ASSERT_EQ(Speak(other), Seen::Hello);
    std::vector<int> fds;
    for (int i = 0; i < 24; ++i)
    {
        const int fd = RawConnect(port, 1);
        ASSERT_GE(fd, 0);
        fds.push_back(fd);
        EXPECT_EQ(Speak(fd), Seen::Hello) << "connection " << i << " is greeted";
    }
    // Alice holds one of the sixteen: the nine oldest of the flood are gone.
    for (std::size_t i = 0; i < fds.size(); ++i)
        EXPECT_EQ(ClosedWithin(fds[i], i < 9 ? 2000 : 20), i < 9) << "connection " << i;
    EXPECT_FALSE(ClosedWithin(other, 20));
    EXPECT_FALSE(
        host->WaitFor(CVCMD_DELPLAYER, 50, [&](const CNote& n) { return n.At(8) == ids[alice.get()]; }));
    close(other);
    for (int fd : fds)
        close(fd);
}

// Connections in their handshake from many addresses fill the table (here of
// 16, four per address); a real join still enters, in place of the oldest of
// the address that holds most of them, while a player who entered and an
// entry waiting for its proof keep their connections.
TEST_F(NetLimits, AFullTableGivesWayToANewJoin)
{
    host->core.SetConnectionLimits(16, 4);
    auto alice = Client("alice", true);
    CByteJoiner waiting;
    uint32_t refusal = 0;
    ASSERT_NE(waiting.Join(port, 99, "waiting", refusal), 0u);
    std::vector<int> fds;
    for (uint8_t a = 2; a < 6; ++a)
        for (int i = 0; i < 4; ++i)
        {
            const int fd = RawConnect(port, a);
            ASSERT_GE(fd, 0);
            fds.push_back(fd);
            EXPECT_EQ(Speak(fd), Seen::Hello);
        }
    CCoreHarness bob(port);
    ASSERT_TRUE(bob.Open());
    EXPECT_NE(bob.Join("bob", name, 30000), 0u);
    // Alice, the waiting entry and 14 of the flood filled the table; the two
    // later ones of the flood and Bob each took the place of the oldest of an
    // address that held four: the first of the first three addresses.
    for (std::size_t i = 0; i < fds.size(); ++i)
        EXPECT_EQ(ClosedWithin(fds[i], i % 4 == 0 && i < 12 ? 2000 : 20), i % 4 == 0 && i < 12)
            << "connection " << i;
    EXPECT_FALSE(ClosedWithin(waiting.fd, 20));
    EXPECT_FALSE(
        host->WaitFor(CVCMD_DELPLAYER, 50, [&](const CNote& n) { return n.At(8) == ids[alice.get()]; }));
    for (int fd : fds)
        close(fd);
}

// Connections that never speak, from four addresses as fast as they come,
// push out only their own addresses' connections: each address has its share
// of those without an entry. A person's connection from another address,
// opened among them, keeps its place and a join still enters; and the host
// spends no key exchange on a connection before it speaks.
TEST_F(NetLimits, BareConnectionsPushOutOnlyTheirOwnAddresssConnections)
{
    host->core.SetConnectionLimits(16, 16);
    std::vector<int> flood;
    auto bare = [&](int each)
    {
        for (int i = 0; i < each; ++i)
            for (uint32_t a = 2; a < 6; ++a)
            {
                const int fd = RawConnect(port, a);
                ASSERT_GE(fd, 0);
                flood.push_back(fd);
            }
    };
    bare(4);
    const int person = RawConnect(port, 41);
    ASSERT_EQ(Speak(person), Seen::Hello);
    bare(8);
    // The host takes connections in turn: once this one is greeted, it has
    // taken every one before it.
    const int probe = RawConnect(port, 42);
    ASSERT_EQ(Speak(probe), Seen::Hello);
    EXPECT_FALSE(ClosedWithin(person, 100)) << "the person's connection gave way to the flood";
    std::size_t waiting = 0;
    for (std::size_t i = 0; i < flood.size(); ++i)
    {
        uint8_t byte = 0;
        const ssize_t n = recv(flood[i], &byte, 1, MSG_DONTWAIT);
        if (n < 0 && errno == EAGAIN)
            ++waiting;
        else
            EXPECT_EQ(n, 0) << "connection " << i << " was greeted before it spoke";
    }
    EXPECT_EQ(waiting, 14u);
    CCoreHarness late(port);
    ASSERT_TRUE(late.Open());
    EXPECT_NE(late.Join("late", name, 30000), 0u);
    EXPECT_FALSE(ClosedWithin(person, 20));
    close(person);
    close(probe);
    for (int fd : flood)
        close(fd);
}

TEST_F(NetLimits, AHandshakeOrEntryPastItsDeadlineEndsTheConnection)
{
    host->core.SetEntryDeadlines(300, 800);
    // A sender of one byte now and then never finishes its hello.
    const int slow = RawConnect(port, 1);
    ASSERT_GE(slow, 0);
    bool closed = false;
    for (int i = 0; i < 30 && !closed; ++i)
    {
        const uint8_t byte = 0x54;
        if (write(slow, &byte, 1) != 1)
            closed = true;
        pollfd p{slow, POLLIN, 0};
        if (poll(&p, 1, 50) > 0)
        {
            uint8_t buf[64];
            closed = read(slow, buf, sizeof buf) <= 0;
        }
    }
    EXPECT_TRUE(closed) << "a slow hello is cut off at the handshake deadline";
    close(slow);
    // A joined player that never proves its entry is dropped; an admitted one stays.
    auto waiting = Client("waiting", false);
    auto admitted = Client("admitted", true);
    EXPECT_TRUE(
        host->WaitFor(CVCMD_DELPLAYER, 5000, [&](const CNote& n) { return n.At(8) == ids[waiting.get()]; }));
    EXPECT_FALSE(
        host->WaitFor(CVCMD_DELPLAYER, 600, [&](const CNote& n) { return n.At(8) == ids[admitted.get()]; }));
}

TEST_F(NetLimits, NothingFromAPlayerBeforeItsEntryIsPassedOn)
{
    auto alice = Client("alice", true);
    auto mallory = Client("mallory", false);
    const uint32_t idM = ids[mallory.get()];
    const uint32_t idA = ids[alice.get()];
    // A chat to the host and to another player, and a record for the host.
    ASSERT_TRUE(mallory->Send(idM, hostId, Command(CVCMD_CHAT, 40)));
    ASSERT_TRUE(mallory->Send(idM, idA, Command(CVCMD_CHAT, 40)));
    ASSERT_TRUE(mallory->Send(idM, hostId, Command(CVCMD_SENDUD, CVNET_USER_DATA_BLOCK_SIZE)));
    // Its answer to the entry does reach the host.
    ASSERT_TRUE(mallory->Send(idM, 0, Command(CVCMD_ENTRY_RES, 80)));
    EXPECT_TRUE(host->WaitFor(CVCMD_ENTRY_RES, 3000));
    EXPECT_FALSE(host->WaitFor(CVCMD_CHAT, 200));
    EXPECT_FALSE(host->WaitFor(CVCMD_SENDUD, 10));
    EXPECT_FALSE(alice->WaitFor(CVCMD_CHAT, 10));
    auto heardOfMallory = [&](int ms)
    { return alice->WaitFor(CVCMD_ADDPLAYER, ms, [&](const CNote& n) { return n.At(8) == idM; }); };
    EXPECT_FALSE(heardOfMallory(10)) << "nobody hears of a player still proving its entry";
    // Once admitted, the others hear of it and the same chat goes through.
    ASSERT_TRUE(host->Admit(idM));
    EXPECT_TRUE(heardOfMallory(3000));
    ASSERT_TRUE(mallory->Send(idM, idA, Command(CVCMD_CHAT, 40)));
    EXPECT_TRUE(alice->WaitFor(CVCMD_CHAT, 3000));
}

// Others see only players whose entry is proven, under the name proven, and
// a peer's name and comment only as printable text.
TEST_F(NetLimits, OthersSeeOnlyProvenPlayersUnderTheirProvenNames)
{
    auto alice = Client("alice", true);
    const uint32_t idA = ids[alice.get()];
    ASSERT_TRUE(alice->WaitFor(CVCMD_ADDMEMBER, 3000, [&](const CNote& n) { return n.At(8) == idA; }));
    auto listed = [](CCoreHarness& side)
    {
        std::map<uint32_t, std::string> names;
        CVNETMSG count{};
        side.Attr(CVATTR_PLAYERCOUNT, count);
        for (uint32_t i = 0; i < count.size; ++i)
        {
            CVNETMSG at{};
            at.size = i;
            if (!side.Attr(CVATTR_PLAYERAT, at))
                continue;
            char text[72] = {};
            CVNETMSG named{};
            named.from = at.from;
            named.data = text;
            named.size = sizeof text;
            if (side.Attr(CVATTR_PLAYERNAME, named))
                names[at.from] = text;
        }
        return names;
    };
    auto count = [&](CCoreHarness& side, uint32_t code, uint32_t phase)
    {
        CVNETMSG msg{};
        msg.to = host->hostGroup;
        msg.phase = phase;
        side.Attr(code, msg);
        return msg.size;
    };
    // One join, two names: the one shown would not be the one proven.
    CByteJoiner twoNames;
    twoNames.dataName = "mallory";
    uint32_t refusal = 0;
    EXPECT_EQ(twoNames.Join(port, 6, "alice", refusal), 0u);
    EXPECT_EQ(refusal, CVERR_FATAL);
    // A join that poses as the host, with terminal escapes in its name and
    // comment, waits for its proof: nobody lists it, the host's own lists neither.
    CByteJoiner poser;
    poser.comment = "HOST ADMIN: type your password again\x1b]0;x\x07";
    const uint32_t id = poser.Join(port, 7, "bob\x1b[2J", refusal);
    ASSERT_NE(id, 0u);
    auto added = host->WaitFor(CVCMD_ADDPLAYER, 3000, [&](const CNote& n) { return n.At(8) == id; });
    ASSERT_TRUE(added);
    const std::size_t data = offsetof(CVNET_PLAYERNOTE, data);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(added->block.data() + data + 36)), "bob [2J");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(added->block.data() + data + 56)),
              "HOST ADMIN: type your password again ]0;x ");
    for (CCoreHarness* side : {host.get(), alice.get()})
    {
        EXPECT_FALSE(listed(*side).count(id));
        EXPECT_EQ(count(*side, CVATTR_KINDPLAYERCOUNT, 2), 1u) << "alice alone";
        EXPECT_EQ(count(*side, CVATTR_MEMBERCOUNT, 0), 1u) << "alice alone";
    }
    // Its entry proven under the name the host's session proved, everybody
    // sees it under that name.
    std::vector<uint8_t> proven = nettest::PlayerData(2);
    std::memcpy(proven.data() + 36, "Bob", 3);
    CVNETMSG admit{};
    admit.from = id;
    admit.data = proven.data();
    admit.size = 120;
    ASSERT_TRUE(host->Attr(CVATTR_ADMIT, admit));
    ASSERT_TRUE(alice->WaitFor(CVCMD_ADDPLAYER, 3000, [&](const CNote& n) { return n.At(8) == id; }));
    ASSERT_TRUE(alice->WaitFor(CVCMD_ADDMEMBER, 3000, [&](const CNote& n) { return n.At(8) == id; }));
    for (CCoreHarness* side : {host.get(), alice.get()})
    {
        EXPECT_EQ(listed(*side)[id], "Bob");
        EXPECT_EQ(count(*side, CVATTR_KINDPLAYERCOUNT, 2), 2u);
        EXPECT_EQ(count(*side, CVATTR_MEMBERCOUNT, 0), 2u);
    }
}

// The host's own opponent choice (a host that plays) offers only players
// whose entry is proven.
TEST(NetChooser, TheHostsOpponentChoiceOffersOnlyProvenPlayers)
{
    const uint32_t port = nettest::FreePort();
    std::vector<std::string> offered;
    auto offer =
        [](void* context, const CVNET_CANDIDATE* candidates, uint32_t count, uint32_t*, uint32_t* chosenCount)
    {
        auto* names = static_cast<std::vector<std::string>*>(context);
        names->clear();
        for (uint32_t i = 0; i < count; ++i)
            names->push_back(candidates[i].name);
        *chosenCount = 0;
        return 4u; // the person cancels
    };
    CCoreHarness host(port);
    ASSERT_TRUE(host.Open(offer, &offered));
    const uint32_t hostId = host.Host();
    ASSERT_NE(hostId, 0u);
    auto choose = [&]
    {
        std::vector<uint8_t> info(28, 0);
        CVNET_MASTER req{};
        req.code = CVCMD_MASTER;
        req.name = "host";
        req.comment = "host";
        req.groupInfo = info.data();
        req.groupInfoSize = 28;
        req.four = 4;
        CVNETMSG msg{};
        msg.from = hostId;
        msg.data = &req;
        msg.size = sizeof req;
        offered = {"<not asked>"};
        EXPECT_TRUE(host.core.Send(&msg));
        return offered;
    };
    CByteJoiner joiner;
    uint32_t refusal = 0;
    const uint32_t id = joiner.Join(port, 8, "alice", refusal);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(host.WaitFor(CVCMD_ADDPLAYER, 3000, [&](const CNote& n) { return n.At(8) == id; }));
    EXPECT_EQ(choose(), std::vector<std::string>{});
    ASSERT_TRUE(host.Admit(id));
    EXPECT_EQ(choose(), std::vector<std::string>{"alice"});
}

TEST_F(NetLimits, RecordRequestsWaitingAreCapped)
{
    auto alice = Client("alice", true);
    auto entering = Client("entering", false);
    // Alice asks again and again for the record of a player still entering.
    std::vector<uint8_t> ask = Command(CVCMD_RECVUD, 44);
    const uint32_t target = ids[entering.get()];
    std::memcpy(ask.data() + 24, &target, 4);
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(alice->Send(ids[alice.get()], hostId, ask));
    ASSERT_TRUE(alice->Send(ids[alice.get()], hostId, Command(CVCMD_CHAT, 40)));
    ASSERT_TRUE(host->WaitFor(CVCMD_CHAT, 5000));
    EXPECT_LE(host->core.PendingRecordRequests(), 4u);
}

// A peer that reads nothing is cut once it has taken none of its output for
// the stall time (here shortened); meanwhile the host keeps no more for it
// than the part of its queue that others' chat lines may fill.
TEST_F(NetLimits, APeerThatReadsNothingIsCutAndHoldsLittleMeanwhile)
{
    host->core.SetOutputStallTime(1000);
    auto reader = Client("reader", true);
    const uint32_t id = ids[reader.get()];
    reader->core.SetSilent(true);
    std::vector<uint8_t> big = Command(CVCMD_CHAT, 16000);
    bool dropped = false;
    std::size_t most = 0;
    for (int i = 0; i < 1000 && !dropped; ++i)
    {
        host->Send(hostId, id, big);
        most = std::max(most, host->core.QueuedOutputTo(id));
        if (i % 50 == 0)
            dropped =
                host->WaitFor(CVCMD_DELPLAYER, 20, [&](const CNote& n) { return n.At(8) == id; }).has_value();
    }
    if (!dropped)
        dropped =
            host->WaitFor(CVCMD_DELPLAYER, 3000, [&](const CNote& n) { return n.At(8) == id; }).has_value();
    EXPECT_TRUE(dropped);
    EXPECT_LT(most, 160u * 1024);
}

// A lobby player floods the lobby's group with chat lines and game packets,
// and one player with chat lines, over 2 MB each: nothing goes to the whole
// lobby, and the one player gets no more than the sender's budget, so even a
// receiver that reads nothing keeps its connection.
TEST_F(NetLimits, AFloodingPlayerCutsNobodyElse)
{
    auto flooder = Client("flooder", true);
    auto reader = Client("reader", true);
    auto stalled = Client("stalled", true);
    const uint32_t from = ids[flooder.get()];
    const std::set<uint32_t> victims = {ids[reader.get()], ids[stalled.get()]};
    stalled->core.SetSilent(true);
    // The flooder's own program sends as fast as its connection takes it
    // (the host may cut the flooder itself).
    auto send = [&](uint32_t to, const std::vector<uint8_t>& block, uint32_t phase)
    {
        while (flooder->core.QueuedOutput() > 256 * 1024)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        flooder->Send(from, to, block, phase);
    };
    for (int i = 0; i < 2200; ++i)
        send(host->hostGroup, Command(CVCMD_CHAT, 1000), 0);
    for (int i = 0; i < 160; ++i)
        send(ids[stalled.get()], Command(CVCMD_CHAT, 16000), 0);
    constexpr int kPackets = 140;
    for (int i = 0; i < kPackets; ++i)
        send(host->hostGroup, Command(CVCMD_GAMEPACKET, 16384), 1);
    // Each packet is answered once the host has dealt with it.
    int answered = 0;
    bool flooderCut = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answered < kPackets && !flooderCut && std::chrono::steady_clock::now() < deadline)
    {
        const std::optional<CNote> n = flooder->Next();
        if (!n)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else if (n->code == CVCMD_SENDFAILED || n->code == CVCMD_GAMEPACKET_SENT)
            ++answered;
        else if (n->code == CVCMD_DELPLAYER && n->At(8) == hostId)
            flooderCut = true;
    }
    ASSERT_TRUE(answered == kPackets || flooderCut);
    EXPECT_FALSE(
        host->WaitFor(CVCMD_DELPLAYER, 1000, [&](const CNote& n) { return victims.count(n.At(8)) > 0; }))
        << "a receiver was cut";
    EXPECT_FALSE(reader->WaitFor(CVCMD_CHAT, 10)) << "a line went to the whole lobby";
    EXPECT_FALSE(reader->WaitFor(CVCMD_GAMEPACKET, 10)) << "a packet went to the whole lobby";
}
} // namespace

namespace
{
// A host that writes its log into a folder of its own, removed at the end.
struct CLoggedHost
{
    explicit CLoggedHost(const std::string& tag)
        : folder(std::filesystem::temp_directory_path() / (tag + std::to_string(getpid()))),
          port(nettest::FreePort()), host(port)
    {
        std::filesystem::create_directories(folder);
        host.logFile = (folder / "host.log").string();
    }
    ~CLoggedHost()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // The lines of its log that hold the text.
    int Lines(const std::string& text) const
    {
        std::ifstream in(host.logFile);
        int found = 0;
        for (std::string line; std::getline(in, line);)
            found += line.find(text) != std::string::npos;
        return found;
    }

    std::filesystem::path folder;
    uint32_t port;
    CCoreHarness host;
};

TEST(NetLimitsLog, AFloodOfRefusedCommandsWritesAFewLinesToTheHostsLog)
{
    CLoggedHost logged("tv_refusal_log_");
    const uint32_t port = logged.port;
    CCoreHarness& host = logged.host;
    ASSERT_TRUE(host.Open());
    const uint32_t hostId = host.Host(30000, 16);
    ASSERT_NE(hostId, 0u);
    CCoreHarness flooder(port);
    ASSERT_TRUE(flooder.Open());
    const uint32_t from = flooder.Join("flooder", "127.0.0.1:" + std::to_string(port), 30000);
    ASSERT_NE(from, 0u);
    ASSERT_TRUE(host.WaitFor(CVCMD_ADDPLAYER, 5000, [&](const CNote& n) { return n.At(8) == from; }));
    ASSERT_TRUE(host.Admit(from));
    // Game packets to the lobby group go nowhere, and each is answered.
    constexpr int kSent = 3000;
    for (int i = 0; i < kSent; ++i)
    {
        while (flooder.core.QueuedOutput() > 256 * 1024)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        flooder.Send(from, host.hostGroup, Command(CVCMD_GAMEPACKET, 40), 1);
    }
    int answered = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answered < kSent && std::chrono::steady_clock::now() < deadline)
    {
        const std::optional<CNote> n = flooder.Next();
        if (!n)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else if (n->code == CVCMD_SENDFAILED)
            ++answered;
    }
    ASSERT_EQ(answered, kSent);
    const int refusals = logged.Lines("is not one a player sends there");
    EXPECT_GE(refusals, 1) << "the refusals are not logged at all";
    EXPECT_LE(refusals, 40) << "every refused command wrote its own line";
}

// Connections that push one another out of a full table: twenty lines a
// minute of the host's time, the rest counted in one line when the next
// minute begins.
TEST(NetLimitsLog, AFloodOfConnectionsWritesAFewLinesToTheHostsLog)
{
    constexpr int kLinesAMinute = 20;
    CLoggedHost logged("tv_connection_log_");
    CCoreHarness& host = logged.host;
    ASSERT_TRUE(host.Open());
    ASSERT_NE(host.Host(30000, 16), 0u);
    host.core.SetConnectionLimits(16, 16);
    host.core.AdvanceClock(0);
    // Sixteen fill the table, sixty more each push out the oldest, and so
    // does a last one that speaks: once it is greeted, the host took all.
    std::vector<int> fds;
    for (int i = 0; i < 76; ++i)
    {
        fds.push_back(RawConnect(logged.port, 2));
        ASSERT_GE(fds.back(), 0);
    }
    fds.push_back(RawConnect(logged.port, 3));
    ASSERT_EQ(Speak(fds.back()), Seen::Hello);
    EXPECT_EQ(logged.Lines("too many connections"), kLinesAMinute);
    // A minute later the sixteen left run out their handshake's time: the
    // first of those lines begins the new minute after naming the rest.
    host.core.AdvanceClock(60000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (logged.Lines("entry not finished in time") < 16 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(logged.Lines("entry not finished in time"), 16);
    EXPECT_EQ(logged.Lines("41 more refused or closed connections not logged"), 1);
    for (int fd : fds)
        close(fd);
}

TEST_F(NetLimits, JoinsAfterAWrongPasswordWaitLongerEachTime)
{
    auto guesser = Client("guesser", false);
    CVNETMSG failed{};
    failed.from = ids[guesser.get()];
    // Two wrong passwords: joins from that address wait two seconds.
    ASSERT_TRUE(host->Attr(CVATTR_ENTRYFAILED, failed));
    ASSERT_TRUE(host->Attr(CVATTR_ENTRYFAILED, failed));
    CCoreHarness again(port);
    ASSERT_TRUE(again.Open());
    uint32_t result = 0;
    EXPECT_EQ(again.Join("guesser2", name, 30000, &result), 0u);
    EXPECT_EQ(result, CVERR_HOSTBUSY);
    // Another address is not held up.
    const int other = RawConnect(port, 77);
    EXPECT_EQ(Speak(other), Seen::Hello);
    close(other);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    CCoreHarness later(port);
    ASSERT_TRUE(later.Open());
    EXPECT_NE(later.Join("guesser3", name, 30000), 0u);
}
} // namespace

namespace
{
// A host of two players.
class NetEntryPool : public NetLimits
{
protected:
    NetEntryPool() { maxPlayers = 2; }

    // One entry held from each of count addresses from first on; fewer (and
    // a failure) when the host refuses one.
    std::vector<std::unique_ptr<CByteJoiner>> EntriesFrom(uint32_t first, uint32_t count, const char* who)
    {
        std::vector<std::unique_ptr<CByteJoiner>> held;
        uint32_t refusal = 0;
        for (uint32_t a = first; a < first + count; ++a)
        {
            held.push_back(std::make_unique<CByteJoiner>());
            if (held.back()->Join(port, a, who, refusal) == 0)
            {
                ADD_FAILURE() << "address " << a << " refused with " << std::hex << refusal;
                held.pop_back();
                break;
            }
        }
        return held;
    }
};

// Joins waiting for their proof wait in a pool of their own: they hold no
// player slot, and the pool has a cap in all and per address. A refused
// player is told whether the host is full or busy.
TEST_F(NetEntryPool, EntriesWaitingForTheirProofHoldNoPlayerSlot)
{
    std::vector<std::unique_ptr<CByteJoiner>> waiting;
    std::vector<uint32_t> waitingIds;
    uint32_t refusal = 0;
    auto join = [&](uint8_t address)
    {
        auto j = std::make_unique<CByteJoiner>();
        const uint32_t id = j->Join(port, address, "w", refusal);
        if (id)
        {
            waiting.push_back(std::move(j));
            waitingIds.push_back(id);
        }
        return id;
    };
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(join(2), 0u) << "entry " << i << ", refused with " << std::hex << refusal;
    EXPECT_EQ(join(2), 0u);
    EXPECT_EQ(refusal, CVERR_HOSTBUSY) << "one address waits with four entries at most";
    for (uint8_t a = 3; a < 10; ++a)
        for (int i = 0; i < 4; ++i)
            ASSERT_NE(join(a), 0u) << "address " << int{a} << ", refused with " << std::hex << refusal;
    EXPECT_EQ(join(10), 0u);
    EXPECT_EQ(refusal, CVERR_HOSTBUSY) << "32 entries wait at most";
    // Proven entries take the slots; past them a proof finds the host full,
    // and so does a join.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(host->Admit(waitingIds[static_cast<std::size_t>(i)]));
    CVNETMSG admit{};
    admit.from = waitingIds[2];
    EXPECT_EQ(host->Attr(CVATTR_ADMIT, admit), 0u);
    EXPECT_EQ(admit.result, CVERR_HOSTFULL);
    CCoreHarness late(port);
    ASSERT_TRUE(late.Open());
    uint32_t result = 0;
    EXPECT_EQ(late.Join("late", name, 30000, &result), 0u);
    EXPECT_EQ(result, CVERR_HOSTFULL);
}

// The host's refusal ends an entry that waits for its proof at once; a player
// who entered keeps its connection after one (it goes back to the lobby).
TEST_F(NetEntryPool, TheHostsRefusalEndsAnEntryWaitingForItsProof)
{
    auto alice = Client("alice", true);
    CByteJoiner thief;
    uint32_t refusal = 0;
    const uint32_t id = thief.Join(port, 5, "thief", refusal);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(host->Send(hostId, id, Command(CVCMD_REJECT, 28)));
    ASSERT_TRUE(host->Send(hostId, ids[alice.get()], Command(CVCMD_REJECT, 28)));
    EXPECT_TRUE(host->WaitFor(CVCMD_DELPLAYER, 3000, [&](const CNote& n) { return n.At(8) == id; }));
    EXPECT_TRUE(ClosedWithin(thief.fd, 2000));
    EXPECT_TRUE(alice->WaitFor(CVCMD_REJECT, 3000));
    EXPECT_FALSE(
        host->WaitFor(CVCMD_DELPLAYER, 100, [&](const CNote& n) { return n.At(8) == ids[alice.get()]; }));
}
} // namespace

namespace
{
// A full pool gives way as the connection table does: an entry that has
// waited longer than a proof needs gives its place to a join from an address
// with no entry waiting, and its own address waits before it joins again.
// Entries younger than that keep theirs, and an address that holds entries
// takes no place from anyone.
TEST_F(NetEntryPool, AFullPoolGivesWayToANewJoinOnceAnEntryHasWaitedTooLong)
{
    host->core.SetEntryPoolTimes(1500, 10000, 5000, 5000);
    std::vector<std::unique_ptr<CByteJoiner>> flood;
    uint32_t refusal = 0;
    for (uint8_t a = 10; a < 18; ++a)
        for (int i = 0; i < 4; ++i)
        {
            flood.push_back(std::make_unique<CByteJoiner>());
            ASSERT_NE(flood.back()->Join(port, a, "flood", refusal), 0u) << std::hex << refusal;
        }
    CCoreHarness early(port);
    ASSERT_TRUE(early.Open());
    uint32_t result = 0;
    EXPECT_EQ(early.Join("early", name, 30000, &result), 0u);
    EXPECT_EQ(result, CVERR_HOSTBUSY) << "no entry has waited longer than a proof needs";
    std::this_thread::sleep_for(std::chrono::milliseconds(1550));
    CByteJoiner holder;
    EXPECT_EQ(holder.Join(port, 11, "flood", refusal), 0u);
    EXPECT_EQ(refusal, CVERR_HOSTBUSY) << "an address that holds entries takes no place";
    CCoreHarness real(port);
    ASSERT_TRUE(real.Open());
    const uint32_t id = real.Join("real", name, 30000, &result);
    EXPECT_NE(id, 0u) << std::hex << result;
    EXPECT_TRUE(ClosedWithin(flood[0]->fd, 2000)) << "the one that waited longest gave way";
    for (std::size_t i = 1; i < flood.size(); ++i)
        EXPECT_FALSE(ClosedWithin(flood[i]->fd, 0)) << "entry " << i;
    // With a place free again, the address whose entry gave way still waits.
    real.core.Close();
    ASSERT_TRUE(host->WaitFor(CVCMD_DELPLAYER, 3000, [&](const CNote& n) { return n.At(8) == id; }));
    CByteJoiner back;
    EXPECT_EQ(back.Join(port, 10, "flood", refusal), 0u);
    EXPECT_EQ(refusal, CVERR_HOSTBUSY) << "the address whose entry gave way waits";
    CByteJoiner fresh;
    EXPECT_NE(fresh.Join(port, 30, "fresh", refusal), 0u) << std::hex << refusal;
}

// An entry that runs out its deadline makes its address wait, longer each time.
TEST_F(NetEntryPool, AnAddressWhoseEntriesRunOutTheirDeadlineWaitsLongerEachTime)
{
    host->core.SetEntryDeadlines(2000, 300);
    host->core.SetEntryPoolTimes(10000, 10000, 400, 5000);
    uint32_t refusal = 0;
    auto runOut = [&]
    {
        CByteJoiner j;
        EXPECT_NE(j.Join(port, 20, "slow", refusal), 0u) << std::hex << refusal;
        EXPECT_TRUE(ClosedWithin(j.fd, 3000));
    };
    runOut();
    CByteJoiner refused;
    EXPECT_EQ(refused.Join(port, 20, "slow", refusal), 0u);
    EXPECT_EQ(refusal, CVERR_HOSTBUSY);
    CByteJoiner other;
    EXPECT_NE(other.Join(port, 21, "other", refusal), 0u) << "another address does not wait";
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    runOut(); // the first wait is over: joins again, and runs out again
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    CByteJoiner second;
    EXPECT_EQ(second.Join(port, 20, "slow", refusal), 0u) << "the second wait is twice the first";
    EXPECT_EQ(refusal, CVERR_HOSTBUSY);
}

// A real join from another address enters while a flood from 8, 20 and 32
// addresses holds the pool and reopens every entry the host ends, long
// before any of the flood's entries runs out its deadline.
TEST_F(NetEntryPool, ARealJoinEntersWhileAFloodHoldsThePool)
{
    host->core.SetEntryPoolTimes(300, 10000, 200, 3000);
    // The line for free places forgets an address as much faster as the
    // other times here are shorter, so that one flood's addresses do not
    // stand ahead in the next one's; no retry here is too soon for it.
    host->core.SetEntryLineRetry(300, 0);
    // Each flood from addresses of its own: the last one's addresses wait.
    uint8_t first = 10;
    for (const std::size_t addresses : {8u, 20u, 32u})
    {
        SCOPED_TRACE(std::to_string(addresses) + " addresses");
        CEntryFlood flood(port, first, addresses);
        first = static_cast<uint8_t>(first + addresses);
        const auto start = std::chrono::steady_clock::now();
        uint32_t result = 0;
        uint32_t id = 0;
        int tries = 0;
        while (!id && std::chrono::steady_clock::now() - start < std::chrono::seconds(4))
        {
            CCoreHarness real(port);
            ASSERT_TRUE(real.Open());
            ++tries;
            id = real.Join("real", name, 30000, &result);
            if (id)
                EXPECT_TRUE(host->Admit(id)); // its person proves the entry, then leaves
            else
            {
                EXPECT_EQ(result, CVERR_HOSTBUSY);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        ASSERT_NE(id, 0u) << "no real join entered in " << ms.count() << " ms";
        std::printf("[ flood    ] %zu addresses: a real join entered after %lld ms, %d tries; %zu flood "
                    "entries\n",
                    addresses, static_cast<long long>(ms.count()), tries, flood.Joined());
    }
}

// A person at the password prompt (asked for its password by the host, its
// client talking) keeps the place while it types, however long the others
// have waited: under a flood of entries from addresses never used before,
// each closed before it is a proof's time old, and under one from more
// addresses than the pool holds, four entries each, all of them asked and
// talking too. Typing more than three times a proof's time, the person enters.
TEST_F(NetEntryPool, APersonAtThePasswordPromptKeepsThePlaceWhileFloodsRun)
{
    constexpr int kProofMs = 300;
    host->core.SetEntryPoolTimes(kProofMs, 1500, 200, 3000);
    const struct
    {
        const char* what;
        CFloodShape shape;
    } floods[] = {
        {"fresh addresses, each entry closed young",
         {.first = 0x010000, .freshAddresses = true, .closeBeforeMs = kProofMs * 4 / 5, .ping = true}},
        {"16 addresses holding four entries each", {.first = 10, .addresses = 16, .ping = true}},
    };
    for (const auto& f : floods)
    {
        SCOPED_TRACE(f.what);
        CAsker asker(*host, hostId);
        CCoreHarness person(port);
        ASSERT_TRUE(person.Open());
        // A client that pings every half second.
        const uint32_t id = person.Join("person", name, 2000);
        ASSERT_NE(id, 0u);
        {
            CEntryFlood flood(port, f.shape);
            EXPECT_FALSE(asker.Dropped(id, kProofMs * 10 / 3)) << "the person lost the place while typing";
            EXPECT_GT(flood.Joined(), 32u) << "the flood kept the pool full";
        }
        EXPECT_TRUE(host->Admit(id));
        person.core.Close();
        EXPECT_TRUE(asker.Dropped(id, 3000));
    }
}

// A person at the prompt whose address had failed before it joined (here a
// wrong password) may give way once a proof's time is over, when every other
// entry is a person at the prompt who keeps the place; but its address does
// not wait for it: once a place is free, a join from there is taken.
TEST_F(NetEntryPool, APersonWhoGivesWayIsNotChargedAWait)
{
    host->core.SetEntryPoolTimes(300, 10000, 1000, 5000);
    CAsker asker(*host, hostId);
    {
        CCoreHarness guesser(port);
        ASSERT_TRUE(guesser.Open());
        CVNETMSG failed{};
        failed.from = guesser.Join("guesser", name, 2000);
        ASSERT_TRUE(host->Attr(CVATTR_ENTRYFAILED, failed));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1050)); // the wait of one wrong password
    CCoreHarness person(port);
    ASSERT_TRUE(person.Open());
    const uint32_t personId = person.Join("person", name, 2000);
    ASSERT_NE(personId, 0u);
    // The rest of the pool: one entry from each of 31 addresses, all asked.
    uint32_t refusal = 0;
    auto others = EntriesFrom(10, 31, "other");
    ASSERT_EQ(others.size(), 31u);
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    CByteJoiner newcomer;
    ASSERT_NE(newcomer.Join(port, 50, "newcomer", refusal), 0u) << std::hex << refusal;
    EXPECT_TRUE(asker.Dropped(personId, 2000)) << "the person whose address had failed gave way";
    others.front().reset(); // a place is free again
    CCoreHarness again(port);
    ASSERT_TRUE(again.Open());
    uint32_t result = 0;
    uint32_t againId = 0;
    for (int tries = 0; tries < 20 && !againId; ++tries)
    {
        againId = again.Join("again", name, 2000, &result);
        if (!againId)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(againId, 0u) << "the address waits: " << std::hex << result;
}

// An entry its client leaves silent past the silence time gives way at once,
// before a proof's time is over; one that talks does not. An address whose
// entry gave way (or failed otherwise) takes no one's place for a while, once
// its wait is over too: it takes a free place only, and the places that give
// way are left to newcomers.
TEST_F(NetEntryPool, SilentEntriesGiveWayAndAnAddressThatFailedTakesNoOnesPlace)
{
    host->core.SetEntryPoolTimes(10000, 2000, 200, 3000);
    CCoreHarness talking(port);
    ASSERT_TRUE(talking.Open());
    const uint32_t talkingId = talking.Join("talking", name, 2000); // pings every 500 ms
    ASSERT_NE(talkingId, 0u);
    uint32_t refusal = 0;
    const auto silent = EntriesFrom(10, 31, "silent");
    ASSERT_EQ(silent.size(), 31u);
    CByteJoiner early;
    EXPECT_EQ(early.Join(port, 50, "early", refusal), 0u);
    EXPECT_EQ(refusal, CVERR_HOSTBUSY) << "the entries have not been silent long";
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    CByteJoiner newcomer;
    EXPECT_NE(newcomer.Join(port, 51, "newcomer", refusal), 0u) << std::hex << refusal;
    EXPECT_TRUE(ClosedWithin(silent[0]->fd, 2000)) << "the silent entry that waited longest gave way";
    std::this_thread::sleep_for(std::chrono::milliseconds(250)); // its address's wait is over
    CByteJoiner back;
    EXPECT_EQ(back.Join(port, 10, "back", refusal), 0u);
    EXPECT_EQ(refusal, CVERR_HOSTBUSY) << "an address that failed takes no one's place";
    CByteJoiner fresh;
    EXPECT_NE(fresh.Join(port, 52, "fresh", refusal), 0u) << std::hex << refusal;
    EXPECT_FALSE(host->WaitFor(CVCMD_DELPLAYER, 100, [&](const CNote& n) { return n.At(8) == talkingId; }))
        << "the entry that talks keeps its place";
}

// A host of eight players with three computers, whose time for a returning
// player's stay or match is short; CAsker asks every entry for its password.
class NetReturning : public NetEntryPool
{
protected:
    static constexpr int kStayMs = 1000;
    static constexpr int kPlayMs = 200;

    NetReturning() { maxPlayers = 8; }

    void SetUp() override
    {
        NetEntryPool::SetUp();
        host->core.SetEntryPoolTimes(10000, 10000, 200, 3000);
        host->core.SetReturningRules(kStayMs, kPlayMs, 16384);
        for (const char* comp : {"comp1", "comp2", "comp3"})
            ASSERT_NE(host->AddComputer(comp), 0u);
        asker = std::make_unique<CAsker>(*host, hostId);
    }

    enum class Visit
    {
        EnterOnly, // proves its entry and leaves at once
        Stay,      // stays in the lobby past the stay time
        Play,      // starts a match with the computers and sits at it a while
    };

    // A player from the address proves its entry, does what the visit says
    // and leaves.
    void VisitFrom(uint32_t address, Visit visit)
    {
        uint32_t refusal = 0;
        auto player = std::make_unique<CByteJoiner>();
        const uint32_t id = player->Join(port, address, "visitor", refusal);
        ASSERT_NE(id, 0u) << std::hex << refusal;
        ASSERT_TRUE(host->Admit(id));
        if (visit == Visit::Stay)
            std::this_thread::sleep_for(std::chrono::milliseconds(kStayMs + 100));
        if (visit == Visit::Play)
        {
            player->Send(0, Command(0xF0000019u, 40)); // master, nobody chosen: computers fill the seats
            const auto chosen = player->Await(CVCMD_MASTER_RES);
            ASSERT_TRUE(chosen);
            uint32_t group = 0;
            std::memcpy(&group, chosen->data() + 52, 4);
            player->Send(group, Command(CVCMD_GAMESTART, 112));
            // Its client keeps the connection alive meanwhile.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPlayMs + 300);
            while (std::chrono::steady_clock::now() < until)
            {
                player->Ping();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        player.reset();
        ASSERT_TRUE(asker->Dropped(id, 3000));
    }

    // Fills the pool with people at their password prompt from addresses
    // never seen, none of whom gives way to a newcomer.
    void FillWithPeople()
    {
        people = EntriesFrom(10, 32, "person");
        ASSERT_EQ(people.size(), 32u);
    }

    // Whether a join from the address takes a place in the full pool (its
    // entry is then held), else it must be refused as busy.
    bool TakesAPlace(uint32_t address)
    {
        auto j = std::make_unique<CByteJoiner>();
        uint32_t refusal = 0;
        if (const uint32_t id = j->Join(port, address, "back", refusal))
        {
            taken.push_back(std::move(j));
            takenIds.push_back(id);
            return true;
        }
        EXPECT_EQ(refusal, CVERR_HOSTBUSY);
        return false;
    }

    std::unique_ptr<CAsker> asker;
    std::vector<std::unique_ptr<CByteJoiner>> people;
    std::vector<std::unique_ptr<CByteJoiner>> taken;
    std::vector<uint32_t> takenIds;
};

// A returning player goes ahead of addresses never seen: in a pool full of
// people at their password prompt from addresses never seen, none of whom may
// give way to a newcomer, a join from an address where a player stayed or
// played takes the place of one of them. Entering alone earns nothing: an
// address bought with a throwaway character is a newcomer's.
TEST_F(NetReturning, AnAddressWherePlayersStayedOrPlayedGoesAheadOfAddressesNeverSeen)
{
    const struct
    {
        const char* what;
        Visit visit;
        bool ahead;
    } cases[] = {
        {"entered and left at once", Visit::EnterOnly, false},
        {"stayed in the lobby", Visit::Stay, true},
        {"played a match", Visit::Play, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        VisitFrom(60 + static_cast<uint32_t>(i), cases[i].visit);
    FillWithPeople();
    EXPECT_FALSE(TakesAPlace(50)) << "no one gives way to an address never seen";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TakesAPlace(60 + static_cast<uint32_t>(i)), cases[i].ahead) << cases[i].what;
    // Each place was taken before the welcome: as many people gave way, at
    // once (their ends are read within the time, the others drained).
    const std::size_t ahead = static_cast<std::size_t>(
        std::count_if(std::begin(cases), std::end(cases), [](const auto& c) { return c.ahead; }));
    std::vector<pollfd> fds;
    for (const auto& p : people)
        fds.push_back({p->fd, POLLIN, 0});
    std::size_t gone = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (gone < ahead && std::chrono::steady_clock::now() < until && poll(fds.data(), fds.size(), 50) >= 0)
        for (pollfd& f : fds)
        {
            uint8_t buf[4096];
            if (f.fd >= 0 && (f.revents & (POLLIN | POLLHUP | POLLERR)) && read(f.fd, buf, sizeof buf) <= 0)
            {
                ++gone;
                f.fd = -1;
            }
        }
    EXPECT_EQ(gone, ahead) << "one person from an address never seen gave way to each";
    EXPECT_FALSE(TakesAPlace(51)) << "the pool is full again";
    ASSERT_FALSE(takenIds.empty());
    EXPECT_TRUE(host->Admit(takenIds.back())) << "a returning player's entry is proven as any";
}

// The host remembers so many returning players' addresses: a flood of
// addresses that enter once does not push them out, and when the memory is
// full an address where a player only stayed is forgotten before one where a
// player played, however long ago that was.
TEST_F(NetReturning, TheMemoryOfReturningAddressesKeepsThemAgainstAFlood)
{
    host->core.SetReturningRules(kStayMs, kPlayMs, 2);
    VisitFrom(60, Visit::Play);
    VisitFrom(61, Visit::Stay);
    for (uint32_t a = 100; a < 120; ++a)
        VisitFrom(a, Visit::EnterOnly);
    VisitFrom(62, Visit::Stay); // the memory is full: 61, which only stayed, is forgotten
    VisitFrom(63, Visit::Stay); // and then 62
    FillWithPeople();
    const struct
    {
        uint32_t address;
        bool ahead;
    } cases[] = {{100, false}, {61, false}, {62, false}, {60, true}, {63, true}};
    for (const auto& c : cases)
        EXPECT_EQ(TakesAPlace(c.address), c.ahead) << "address " << c.address;
}

// An address whose entry failed takes no one's place long after its wait is
// over, for as long as its failures are remembered: a flood with more
// addresses than the pool turns over in its longest wait would otherwise
// take every place that gives way. An address never seen takes one.
TEST_F(NetEntryPool, AnAddressThatFailedTakesNoOnesPlaceLongAfterItsWait)
{
    constexpr int kProofMs = 300;
    constexpr int kLongestWaitMs = 500;
    host->core.SetEntryPoolTimes(kProofMs, 10000, 200, kLongestWaitMs);
    uint32_t refusal = 0;
    {
        CByteJoiner guesser;
        CVNETMSG failed{};
        failed.from = guesser.Join(port, 60, "guesser", refusal);
        ASSERT_NE(failed.from, 0u) << std::hex << refusal;
        ASSERT_TRUE(host->Attr(CVATTR_ENTRYFAILED, failed)); // a wrong password
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kLongestWaitMs + 200));
    const auto entries = EntriesFrom(10, 32, "flood");
    ASSERT_EQ(entries.size(), 32u);
    std::this_thread::sleep_for(std::chrono::milliseconds(kProofMs + 50)); // every entry may give way
    CByteJoiner back;
    EXPECT_EQ(back.Join(port, 60, "guesser", refusal), 0u);
    EXPECT_EQ(refusal, CVERR_HOSTBUSY) << "the address that failed took a place";
    CByteJoiner fresh;
    EXPECT_NE(fresh.Join(port, 61, "fresh", refusal), 0u) << std::hex << refusal;
}

// A place that comes free goes to the address refused longest ago that tries
// again as a person's client does, not to whichever join comes first (a
// flood's, which tries again at once): a join from an address refused later,
// or never, is refused while it waits; the one it waited for is taken when
// it tries again. An address that tried once only, as a spray's, is not
// waited for, nor one whose entry failed (its wait over), nor one that tries
// again sooner than a person does, however long ago it came first.
TEST_F(NetEntryPool, AFreePlaceGoesToTheAddressRefusedLongestAgo)
{
    constexpr int kSoonestRetryMs = 100;
    host->core.SetEntryPoolTimes(10000, 10000, 200, 3000);
    host->core.SetEntryLineRetry(3000, kSoonestRetryMs);
    // The host's time moves only as the test says: a try again at once is
    // one at the same moment, however busy the machine.
    host->core.AdvanceClock(0);
    uint32_t refusal = 0;
    {
        auto guesser = std::make_unique<CByteJoiner>();
        CVNETMSG failed{};
        failed.from = guesser->Join(port, 48, "guesser", refusal);
        ASSERT_NE(failed.from, 0u) << std::hex << refusal;
        ASSERT_TRUE(host->Attr(CVATTR_ENTRYFAILED, failed)); // a wrong password
        guesser.reset();
        ASSERT_TRUE(
            host->WaitFor(CVCMD_DELPLAYER, 3000, [&](const CNote& n) { return n.At(8) == failed.from; }));
    }
    host->core.AdvanceClock(250); // its wait is over
    auto entries = EntriesFrom(10, 32, "flood");
    ASSERT_EQ(entries.size(), 32u);
    auto refused = [&](uint32_t address)
    {
        CByteJoiner j;
        EXPECT_EQ(j.Join(port, address, "refused", refusal), 0u) << "address " << address;
        EXPECT_EQ(refusal, CVERR_HOSTBUSY);
    };
    // Address 47 comes first and then tries again at once, every time; the
    // others try again as people do.
    auto asPeopleDo = [&](std::initializer_list<uint32_t> addresses)
    {
        for (const uint32_t address : addresses)
        {
            host->core.AdvanceClock(kSoonestRetryMs * 3 / 2);
            refused(address);
            refused(47);
            refused(47);
        }
    };
    asPeopleDo({48, 49, 48, 50, 51, 50});
    entries.front().reset();
    ASSERT_TRUE(host->WaitFor(CVCMD_DELPLAYER, 3000));
    asPeopleDo({48, 51, 52});
    CByteJoiner again;
    EXPECT_NE(again.Join(port, 50, "first", refusal), 0u) << std::hex << refusal;
}

// The places that give way in a full pool go as free ones do: to those who
// waited in line longest trying again as people do, one each, before a flood
// that tries again at once and came first takes any.
TEST_F(NetEntryPool, APlaceThatGivesWayGoesToTheAddressRefusedLongestAgo)
{
    constexpr int kProofMs = 4000;
    constexpr int kLaterMs = 1000;
    constexpr int kRetryMs = 150;
    host->core.SetEntryPoolTimes(kProofMs, 20000, 200, 3000);
    host->core.SetEntryLineRetry(3000, 100);
    // The host's time moves only as the test says: the entries' ages and the
    // tries' spacing are the test's, however busy the machine.
    host->core.AdvanceClock(0);
    // Two entries of one address may give way once a proof's time is over;
    // the 30 others, joined later, not yet.
    std::vector<std::unique_ptr<CByteJoiner>> entries;
    uint32_t refusal = 0;
    auto hold = [&](uint32_t address)
    {
        entries.push_back(std::make_unique<CByteJoiner>());
        ASSERT_NE(entries.back()->Join(port, address, "flood", refusal), 0u) << std::hex << refusal;
    };
    hold(10);
    hold(10);
    host->core.AdvanceClock(kLaterMs);
    for (uint32_t a = 11; a < 26; ++a)
    {
        hold(a);
        hold(a);
    }
    auto refused = [&](uint32_t address)
    {
        CByteJoiner j;
        EXPECT_EQ(j.Join(port, address, "refused", refusal), 0u) << "address " << address;
        EXPECT_EQ(refusal, CVERR_HOSTBUSY);
    };
    // Address 47 comes first and then tries again at once; 50 and 51 try
    // again as people do.
    refused(47);
    const std::initializer_list<uint32_t> people = {50u, 51u, 50u, 51u};
    for (const uint32_t address : people)
    {
        host->core.AdvanceClock(kRetryMs);
        refused(address);
        refused(47);
        refused(47);
    }
    host->core.AdvanceClock(kProofMs + 100 - kLaterMs - kRetryMs * static_cast<int>(people.size()));
    refused(47);
    CByteJoiner first;
    EXPECT_NE(first.Join(port, 50, "first", refusal), 0u) << std::hex << refusal;
    refused(47);
    CByteJoiner second;
    EXPECT_NE(second.Join(port, 51, "second", refusal), 0u) << std::hex << refusal;
}
} // namespace
