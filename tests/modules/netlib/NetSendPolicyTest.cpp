#include "modules/netlib/CvBlocks.h"
#include "modules/netlib/HostPolicy.h"
#include "modules/netlib/NetCore.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/modules/netlib/CoreHarness.h"
#include "tests/modules/netlib/WirePeer.h"

using nettest::CCoreHarness;
using nettest::Command;
using nettest::CWirePeer;

namespace
{
constexpr std::size_t kSlowLink = 100 * 1024; // bytes a second
constexpr int kSlowBuffer = 16 * 1024;
// What may wait for a slow reader besides its own messages: the part of its
// queue others fill, what is sealed ahead of the socket, one message more.
constexpr std::size_t kMostQueued = 160 * 1024;

void Put(std::vector<uint8_t>& b, std::size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Runs the step over and over on a thread of its own until it is destroyed.
class CLoop
{
public:
    explicit CLoop(std::function<bool(int)> step)
        : m_thread(
              [this, step]
              {
                  for (int i = 0; !m_stop && step(i); ++i)
                      m_done = i + 1;
              })
    {
    }
    ~CLoop() { Stop(); }
    // Stops the loop and waits for the step under way: the steps done, each
    // of them whole (a count read while the loop runs may miss the step
    // whose send is under way).
    int Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_done;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_done{0};
    std::thread m_thread;
};

class NetSendPolicy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = nettest::FreePort();
        host = std::make_unique<CCoreHarness>(port);
        ASSERT_TRUE(host->Open());
        hostId = host->Host(30000, 64);
        ASSERT_NE(hostId, 0u);
        for (const char* name : {"comp1", "comp2", "comp3"})
            ASSERT_NE(host->AddComputer(name), 0u);
    }

    // A player from 127.0.0.address reading rate bytes a second (0: all).
    std::unique_ptr<CWirePeer> Peer(uint32_t address, const std::string& name, std::size_t rate = 0,
                                    int receiveBuffer = 0)
    {
        auto p = std::make_unique<CWirePeer>();
        EXPECT_TRUE(p->Enter(*host, port, address, name, rate, receiveBuffer)) << name;
        return p;
    }

    // The master chooses the players (computers fill the other seats) and
    // confirms; each chosen one confirms too. The match group, 0 on failure.
    static uint32_t FormMatch(CWirePeer& master, const std::vector<CWirePeer*>& chosen)
    {
        using cvblock::LibMaster;
        std::vector<uint8_t> req =
            Command(netlib::kLibMaster, LibMaster::kChosen[LibMaster::kChosen.count].at);
        Put(req, LibMaster::kCount.at, static_cast<uint32_t>(chosen.size()));
        for (std::size_t i = 0; i < chosen.size(); ++i)
            Put(req, LibMaster::kChosen[i].at, chosen[i]->id);
        master.Send(0, req);
        const auto res = master.WaitFor(CVCMD_MASTER_RES);
        if (!res || res->At(cvblock::MasterRes::kAnswer.at) != cvblock::kMasterChosen)
            return 0;
        std::vector<uint8_t> set(res->head.begin(), res->head.begin() + cvblock::MasterRes::kSize);
        Put(set, 0, CVCMD_MASTER_SET);
        master.Send(0, set);
        for (CWirePeer* c : chosen)
        {
            if (!c->WaitFor(CVCMD_MASTER_SET))
                return 0;
            c->Send(0, Command(netlib::kLibMasterAck, 24));
        }
        return master.WaitFor(CVCMD_MASTER_ANS) ? res->At(cvblock::MasterRes::kGroup.at) : 0;
    }

    // Runs for the time, noting the most the host kept for the player.
    std::size_t MostQueuedTo(uint32_t player, std::chrono::milliseconds time)
    {
        std::size_t most = 0;
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end)
        {
            most = std::max(most, host->core.QueuedOutputTo(player));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return most;
    }

    bool Dropped(uint32_t player, int ms = 300)
    {
        return host->WaitFor(CVCMD_DELPLAYER, ms, [&](const nettest::CNote& n) { return n.At(8) == player; })
            .has_value();
    }

    uint32_t port = 0;
    uint32_t hostId = 0;
    std::unique_ptr<CCoreHarness> host;
};

// One lobby player loops a command that makes the host tell every player of
// it, as fast as its connection takes it: a master request with nobody chosen
// (the computers fill the seats) and leaving the group again, or a change of
// its own data. Everything the loop makes the host send is charged to the
// sender: it runs out of its budget (its master request is then answered as
// one that must wait, its changes go nowhere), and a player reading 100 KB a
// second in the lobby is neither cut nor left with a full queue.
TEST_F(NetSendPolicy, ALoopOfBroadcastCommandsRunsItsSenderOutAndCutsNoSlowReader)
{
    struct CCase
    {
        const char* loop;
        std::function<bool(CWirePeer&, int)> step;
        netlib::EventKind told; // the event every player hears of each step
    };
    auto masterAndLeave = [](CWirePeer& p, int)
    {
        return p.Send(0, Command(netlib::kLibMaster, cvblock::LibMaster::kChosen[3].at)) &&
               p.Send(0, Command(netlib::kLibLeaveGroup, 24));
    };
    auto ownData = [](CWirePeer& p, int i)
    {
        std::vector<uint8_t> block = Command(netlib::kLibSetPlayerData, 24 + netlib::kWirePlayerData);
        block[24 + cvblock::PlayerData::kType.at] = 2;
        std::memcpy(block.data() + 24 + cvblock::PlayerData::kName.at, "loop", 4);
        const std::string comment = std::to_string(i);
        std::memcpy(block.data() + 24 + cvblock::PlayerData::kComment.at, comment.data(), comment.size());
        return p.Send(0, block);
    };
    const CCase cases[] = {
        {"master request and leave", masterAndLeave, netlib::EventKind::AddGroup},
        {"own data", ownData, netlib::EventKind::SetPlayerData},
    };
    uint32_t address = 10;
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.loop);
        auto slow = Peer(address++, "slow", kSlowLink, kSlowBuffer);
        std::vector<std::unique_ptr<CWirePeer>> idle;
        for (int i = 0; i < 4; ++i)
            idle.push_back(Peer(address++, "idle" + std::to_string(i)));
        auto loop = Peer(address++, "loop");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::size_t toldBefore = loop->Events(c.told);
        std::size_t most = 0;
        int steps = 0;
        {
            CLoop run([&](int i) { return c.step(*loop, i); });
            most = MostQueuedTo(slow->id, std::chrono::milliseconds(1500));
            steps = run.Stop();
        }
        // The sender hears of each step the host carried out, once the host
        // has taken all it sent.
        std::size_t told = 0;
        for (int quiet = 0; quiet < 25; ++quiet)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::size_t now = loop->Events(c.told) - toldBefore;
            if (now != told)
                quiet = 0;
            told = now;
        }
        EXPECT_FALSE(slow->Closed());
        EXPECT_FALSE(Dropped(slow->id)) << "the slow reader was cut";
        EXPECT_LE(most, kMostQueued) << "the slow reader's queue filled";
        EXPECT_LT(told, static_cast<std::size_t>(steps)) << "the sender never ran out of its budget";
        if (c.told == netlib::EventKind::AddGroup)
        {
            const auto answers = loop->Commands(CVCMD_MASTER_RES);
            EXPECT_TRUE(std::any_of(answers.begin(), answers.end(),
                                    [](const CWirePeer::CRead& r)
                                    { return r.At(cvblock::MasterRes::kAnswer.at) == cvblock::kMasterBusy; }))
                << "no master request was answered as one that must wait";
        }
    }
}

// Entries from several addresses, ten of them from one, each send a player
// 16 KB chat lines as fast as their connections take them. The player reads
// 100 KB a second: the lines of those who send most are dropped from its
// queue, and it is not cut, in the lobby and as the master of a running
// match, whose packets from its member all arrive, in order.
TEST_F(NetSendPolicy, ChatFromSeveralEntriesCutsNoSlowReaderAndDropsNothingOfItsMatch)
{
    for (const bool inMatch : {false, true})
    {
        SCOPED_TRACE(inMatch ? "master of a running match" : "in the lobby");
        const uint32_t base = inMatch ? 60 : 30;
        auto target = Peer(base, "target", kSlowLink, kSlowBuffer);
        auto member = Peer(base + 1, "member");
        std::vector<std::unique_ptr<CWirePeer>> entries;
        for (int i = 0; i < 13; ++i)
            entries.push_back(Peer(i < 10 ? base + 2 : base + i - 7, "chat" + std::to_string(i)));
        if (inMatch)
        {
            ASSERT_NE(FormMatch(*target, {member.get()}), 0u);
        }
        const std::vector<uint8_t> line = Command(CVCMD_CHAT, 16 * 1024);
        std::vector<std::unique_ptr<CLoop>> floods;
        for (auto& e : entries)
            floods.push_back(
                std::make_unique<CLoop>([&, p = e.get()](int) { return p->Send(target->id, line); }));
        // The member's moves, 2 KB each, 25 a second, numbered.
        std::unique_ptr<CLoop> moves;
        if (inMatch)
            moves = std::make_unique<CLoop>(
                [&](int i)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(40));
                    std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 2048);
                    Put(packet, 24, static_cast<uint32_t>(i));
                    return member->Send(target->id, packet, 1);
                });
        const std::size_t most = MostQueuedTo(target->id, std::chrono::milliseconds(1500));
        floods.clear();
        const int moved = moves ? moves->Stop() : 0;
        moves.reset();
        EXPECT_FALSE(Dropped(target->id)) << "the player was cut";
        EXPECT_FALSE(target->Closed());
        EXPECT_LE(most, kMostQueued) << "others' lines filled the player's queue";
        if (!inMatch)
            continue;
        // Every move arrives, in order, once the player has read what waits.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (target->Commands(CVCMD_GAMEPACKET).size() < static_cast<std::size_t>(moved) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto packets = target->Commands(CVCMD_GAMEPACKET);
        ASSERT_EQ(packets.size(), static_cast<std::size_t>(moved));
        for (std::size_t i = 0; i < packets.size(); ++i)
            ASSERT_EQ(packets[i].At(24), i);
    }
}

// A master with five spectators sends its group a steady stream at the pace
// of a program that plays without pause: no packet is refused. The copies
// for the spectators are theirs and cost the master nothing.
TEST_F(NetSendPolicy, SpectatorsNeverMakeTheMastersPacketsRefused)
{
    auto master = Peer(90, "master");
    auto member = Peer(91, "member");
    const uint32_t group = FormMatch(*master, {member.get()});
    ASSERT_NE(group, 0u);
    std::vector<std::unique_ptr<CWirePeer>> spectators;
    for (uint32_t i = 0; i < 5; ++i)
    {
        spectators.push_back(Peer(92 + i, "watch" + std::to_string(i)));
        CWirePeer& s = *spectators.back();
        std::vector<uint8_t> ask = Command(CVCMD_WATCH, cvblock::Watch::kSize);
        Put(ask, cvblock::Watch::kGroup.at, group);
        Put(ask, cvblock::Watch::kPlayer.at, master->id);
        s.Send(group, ask);
        ASSERT_TRUE(
            master->WaitFor(CVCMD_WATCH, 5000, [&](const CWirePeer::CRead& r) { return r.from == s.id; }));
        std::vector<uint8_t> yes = Command(CVCMD_WATCH_RES, cvblock::WatchRes::kSize);
        Put(yes, cvblock::WatchRes::kGroup.at, group);
        Put(yes, cvblock::WatchRes::kSpectator.at, s.id);
        Put(yes, cvblock::WatchRes::kMaster.at, master->id);
        master->Send(group, yes);
        ASSERT_TRUE(s.WaitFor(CVCMD_WATCH_RES));
    }
    // 200 KB a second for two and a half seconds, 2 KB every 10 ms.
    constexpr int kPackets = 250;
    const std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 2048);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPackets; ++i)
    {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * i));
        ASSERT_TRUE(master->Send(group, packet, 1));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (master->Delivered(CVCMD_GAMEPACKET_SENT) + master->Delivered(CVCMD_SENDFAILED) < kPackets &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(master->Delivered(CVCMD_SENDFAILED), 0u);
    EXPECT_EQ(master->Delivered(CVCMD_GAMEPACKET_SENT), static_cast<std::size_t>(kPackets));
    for (const auto& s : spectators)
    {
        while (s->Commands(CVCMD_GAMEPACKET).size() < kPackets && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(s->Commands(CVCMD_GAMEPACKET).size(), static_cast<std::size_t>(kPackets));
    }
}
} // namespace

namespace
{
using netlib::COutMsg;
using netlib::COutQueue;
using netlib::EventKind;
using netlib::OutKind;

COutMsg Ev(EventKind what, uint32_t a, uint32_t b = 0, OutKind kind = OutKind::Event)
{
    COutMsg m;
    m.plain.assign(100, 0);
    m.kind = kind;
    m.event = true;
    m.what = what;
    m.a = a;
    m.b = b;
    return m;
}

COutMsg Line(uint32_t sender, uint32_t player, std::size_t bytes = 1000)
{
    COutMsg m;
    m.plain.assign(bytes, 0);
    m.kind = OutKind::Chat;
    m.sender = sender;
    m.a = player;
    return m;
}

COutMsg Own(std::size_t bytes = 1000)
{
    COutMsg m;
    m.plain.assign(bytes, 1);
    return m;
}

// What stays of a queue trimmed to keep droppable bytes: each message named
// by its place in the queue as it was.
std::vector<std::size_t> Kept(std::vector<COutMsg> msgs, std::size_t keep)
{
    COutQueue q;
    for (std::size_t i = 0; i < msgs.size(); ++i)
    {
        msgs[i].plain[0] = static_cast<uint8_t>(i);
        q.Push(std::move(msgs[i]));
    }
    q.Trim(keep);
    std::vector<std::size_t> kept;
    for (; !q.Empty(); q.Pop())
        kept.push_back(q.Front().plain[0]);
    return kept;
}

TEST(OutQueue, AFullQueueFoldsOthersEventsDropsTheBiggestSendersLinesAndKeepsItsOwn)
{
    constexpr uint32_t kGroup = 7, kPlayer = 9;
    struct CCase
    {
        const char* what;
        std::vector<COutMsg> queue;
        std::size_t keep;
        std::vector<std::size_t> kept;
    };
    const CCase cases[] = {
        {"a group that came and went is never heard of",
         {Ev(EventKind::AddGroup, kGroup), Ev(EventKind::AddMember, kPlayer, kGroup), Own(),
          Ev(EventKind::DelMember, kPlayer, kGroup), Ev(EventKind::DelGroup, kGroup)},
         0,
         {2}},
        {"nor is a group the receiver was in folded",
         {Ev(EventKind::AddGroup, kGroup), Ev(EventKind::AddMember, kPlayer, kGroup, OutKind::Own),
          Ev(EventKind::DelMember, kPlayer, kGroup, OutKind::Own), Ev(EventKind::DelGroup, kGroup)},
         0,
         {0, 1, 2, 3}},
        {"a player that came and went goes with its data and lines",
         {Ev(EventKind::AddPlayer, kPlayer), Ev(EventKind::SetPlayerData, kPlayer), Line(1, kPlayer),
          Ev(EventKind::AddPlayer, 3), Ev(EventKind::DelPlayer, kPlayer)},
         1000,
         {3}},
        {"of a player's data only the latest change stays",
         {Ev(EventKind::SetPlayerData, kPlayer), Ev(EventKind::SetPlayerData, 3), Own(),
          Ev(EventKind::SetPlayerData, kPlayer)},
         0,
         {1, 2, 3}},
        {"the lines of the sender holding most go first",
         {Line(1, 11), Line(2, 12), Own(), Line(1, 11), Line(1, 11), Line(3, 13)},
         2000,
         {1, 2, 5}},
        {"the receiver's own messages stay over the cap",
         {Own(), Line(1, 11), Own(), Line(2, 12)},
         0,
         {0, 2}},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<COutMsg> queue;
        for (const COutMsg& m : c.queue)
            queue.push_back(m);
        EXPECT_EQ(Kept(std::move(queue), c.keep), c.kept);
    }
}
} // namespace
