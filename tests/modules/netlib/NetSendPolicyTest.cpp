#include "modules/netlib/CvBlocks.h"
#include "modules/netlib/HostPolicy.h"
#include "modules/netlib/NetCore.h"
#include "modules/netlib/NetCoreShared.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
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
// What may wait for it of its own from one other sender: that sender's fair
// share, what is sealed ahead of the socket, a message more.
constexpr std::size_t kMostOwnQueued = netlib::core::kOwnFromOthers + 64 * 1024;
constexpr std::size_t kMatchBudget = netlib::core::kMatchBudgetBytes;
constexpr std::size_t kMatchRefillMs = netlib::core::kMatchRefillMs;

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
    // The steps done so far.
    int Done() const { return m_done; }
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

// A change of the player's own data (its comment, numbered) under its name.
bool SendOwnData(CWirePeer& p, const std::string& name, int i)
{
    std::vector<uint8_t> block = Command(netlib::kLibSetPlayerData, 24 + netlib::kWirePlayerData);
    block[24 + cvblock::PlayerData::kType.at] = 2;
    std::memcpy(block.data() + 24 + cvblock::PlayerData::kName.at, name.data(), name.size());
    const std::string comment = std::to_string(i);
    std::memcpy(block.data() + 24 + cvblock::PlayerData::kComment.at, comment.data(), comment.size());
    return p.Send(0, block);
}

// Every numbered move arrives, in order, once the player has read what waits.
void ExpectMovesInOrder(CWirePeer& p, int moved)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (p.Commands(CVCMD_GAMEPACKET).size() < static_cast<std::size_t>(moved) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto packets = p.Commands(CVCMD_GAMEPACKET);
    ASSERT_EQ(packets.size(), static_cast<std::size_t>(moved));
    for (std::size_t i = 0; i < packets.size(); ++i)
        ASSERT_EQ(packets[i].At(24), i);
}

class NetSendPolicy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = nettest::FreePort();
        host = std::make_unique<CCoreHarness>(port);
        static int opened = 0;
        logFile = std::filesystem::temp_directory_path() /
                  ("tv_send_policy_" + std::to_string(getpid()) + "_" + std::to_string(opened++) + ".log");
        host->logFile = logFile.string();
        ASSERT_TRUE(host->Open());
        hostId = host->Host(30000, 64);
        ASSERT_NE(hostId, 0u);
        for (const char* name : {"comp1", "comp2", "comp3"})
            ASSERT_NE(host->AddComputer(name), 0u);
    }

    void TearDown() override
    {
        host.reset();
        std::error_code ec;
        std::filesystem::remove(logFile, ec);
    }

    // The lines of the host's log that hold the text.
    int LogLines(const std::string& text) const
    {
        std::ifstream in(logFile);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find(text) != std::string::npos;
        return n;
    }

    // A player from 127.0.0.address reading rate bytes a second (0: all).
    std::unique_ptr<CWirePeer> Peer(uint32_t address, const std::string& name, std::size_t rate = 0,
                                    int receiveBuffer = 0)
    {
        auto p = std::make_unique<CWirePeer>();
        EXPECT_TRUE(p->Enter(*host, port, address, name, rate, receiveBuffer)) << name;
        return p;
    }

    // The master chooses the players (computers fill the other seats): the
    // host's answer made its answer back (the group, and the choice
    // confirmed), empty when it was not chosen.
    static std::vector<uint8_t> Choose(CWirePeer& master, const std::vector<CWirePeer*>& chosen)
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
            return {};
        std::vector<uint8_t> set(res->head.begin(), res->head.begin() + cvblock::MasterRes::kSize);
        Put(set, 0, CVCMD_MASTER_SET);
        return set;
    }

    // The master chooses the players and confirms; each chosen one confirms
    // too. The match group, 0 on failure.
    static uint32_t FormMatch(CWirePeer& master, const std::vector<CWirePeer*>& chosen)
    {
        const std::vector<uint8_t> set = Choose(master, chosen);
        if (set.empty())
            return 0;
        master.Send(0, set);
        for (CWirePeer* c : chosen)
        {
            if (!c->WaitFor(CVCMD_MASTER_SET))
                return 0;
            c->Send(0, Command(netlib::kLibMasterAck, 24));
        }
        uint32_t group = 0;
        std::memcpy(&group, set.data() + cvblock::MasterRes::kGroup.at, 4);
        return master.WaitFor(CVCMD_MASTER_ANS) ? group : 0;
    }

    // The master chooses the players and ends its choice at once, as its
    // program does when it cannot read their records: true once the chosen
    // heard of the end.
    static bool EndChoice(CWirePeer& master, const std::vector<CWirePeer*>& chosen)
    {
        std::vector<uint8_t> set = Choose(master, chosen);
        if (set.empty())
            return false;
        Put(set, cvblock::MasterRes::kAnswer.at, cvblock::kMasterFailed);
        master.Send(0, set);
        return std::all_of(chosen.begin(), chosen.end(),
                           [](CWirePeer* c) { return c->WaitFor(CVCMD_MASTER_SET).has_value(); });
    }

    // Eight spectators of the master's group, from two addresses (the first
    // and the next); fewer when one could not watch.
    std::vector<std::unique_ptr<CWirePeer>> EightWatching(CWirePeer& master, uint32_t group, uint32_t address)
    {
        return Watching(master, group, address, 8, 2);
    }

    // So many spectators of the group, one after another, from so many
    // addresses from the first on; fewer when one was not let in.
    std::vector<std::unique_ptr<CWirePeer>> Watching(CWirePeer& master, uint32_t group, uint32_t address,
                                                     uint32_t count, uint32_t addresses)
    {
        std::vector<std::unique_ptr<CWirePeer>> spectators;
        for (uint32_t i = 0; i < count; ++i)
        {
            spectators.push_back(Peer(address + i % addresses, "watch" + std::to_string(i)));
            if (!Watch(master, group, *spectators.back()))
                break;
        }
        return spectators;
    }

    // Everything the sender sent the receiver so far has reached it: a
    // numbered line sent after it has.
    static bool Reached(CWirePeer& sender, CWirePeer& receiver)
    {
        static uint32_t marks = 0;
        const uint32_t mark = ++marks;
        std::vector<uint8_t> line = Command(CVCMD_CHAT, 64);
        Put(line, 24, mark);
        return sender.Send(receiver.id, line) &&
               receiver
                   .WaitFor(CVCMD_CHAT, 5000,
                            [&](const CWirePeer::CRead& r)
                            { return r.from == sender.id && r.At(24) == mark; })
                   .has_value();
    }

    // The master lets the spectator watch its group.
    static bool Watch(CWirePeer& master, uint32_t group, CWirePeer& spectator)
    {
        std::vector<uint8_t> ask = Command(CVCMD_WATCH, cvblock::Watch::kSize);
        Put(ask, cvblock::Watch::kGroup.at, group);
        Put(ask, cvblock::Watch::kPlayer.at, master.id);
        spectator.Send(group, ask);
        if (!master.WaitFor(CVCMD_WATCH, 5000,
                            [&](const CWirePeer::CRead& r) { return r.from == spectator.id; }))
            return false;
        std::vector<uint8_t> yes = Command(CVCMD_WATCH_RES, cvblock::WatchRes::kSize);
        Put(yes, cvblock::WatchRes::kGroup.at, group);
        Put(yes, cvblock::WatchRes::kSpectator.at, spectator.id);
        Put(yes, cvblock::WatchRes::kMaster.at, master.id);
        master.Send(group, yes);
        return spectator.WaitFor(CVCMD_WATCH_RES).has_value();
    }

    // Runs until the time is over and the condition holds, noting the most
    // the host kept for the player (all of it, or only what others sent it
    // and what is sealed).
    std::size_t MostQueuedTo(uint32_t player, std::chrono::milliseconds time,
                             const std::function<bool()>& until = nullptr, bool othersOnly = false)
    {
        std::size_t most = 0;
        const auto end = std::chrono::steady_clock::now() + time;
        const auto deadline = end + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end ||
               (until && !until() && std::chrono::steady_clock::now() < deadline))
        {
            most = std::max(most, othersOnly ? host->core.QueuedOthersTo(player)
                                             : host->core.QueuedOutputTo(player));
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
    std::filesystem::path logFile;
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
    auto ownData = [](CWirePeer& p, int i) { return SendOwnData(p, "loop", i); };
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
        // The budget drains so slowly that the loop runs its sender out
        // however slowly a loaded machine lets the host take its steps.
        host->core.SetPlayersBudgetRefillTime(3600 * 1000);
        const std::size_t toldBefore = loop->Events(c.told);
        std::size_t most = 0;
        int steps = 0;
        {
            CLoop run([&](int i) { return c.step(*loop, i); });
            // Until the sender went over its budget and looped on a while.
            const uint32_t overBefore = host->core.TimesOverBudget();
            int doneWhenOver = -1;
            most = MostQueuedTo(slow->id, std::chrono::milliseconds(1500),
                                [&]
                                {
                                    if (doneWhenOver < 0 && host->core.TimesOverBudget() > overBefore)
                                        doneWhenOver = run.Done();
                                    return doneWhenOver >= 0 && run.Done() >= doneWhenOver + 20;
                                });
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
        const std::size_t most = MostQueuedTo(target->id, std::chrono::milliseconds(1500), nullptr, true);
        floods.clear();
        const int moved = moves ? moves->Stop() : 0;
        moves.reset();
        EXPECT_FALSE(Dropped(target->id)) << "the player was cut";
        EXPECT_FALSE(target->Closed());
        EXPECT_LE(most, kMostQueued) << "others' lines filled the player's queue";
        if (!inMatch)
            continue;
        ExpectMovesInOrder(*target, moved);
    }
}

// A master with five spectators sends its group a steady stream at the pace
// of a program that plays without pause: no packet is refused. The copies
// for the spectators are charged to the master, within its budget.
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
        ASSERT_TRUE(Watch(*master, group, *spectators.back()));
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

// However many watch a table, from however many addresses, arriving one
// after another, the copies of its master's packets for them never have the
// packets themselves refused: the budgets drain so slowly (a test hook) that
// nothing of them comes back meanwhile, however slow the machine, and the
// spectators' copies would have spent the master's over. Those whose copies do not fit in the budget for the
// table's spectators have their watching ended; the member gets every move, in order.
TEST_F(NetSendPolicy, HoweverManyWatchTheirCopiesNeverHaveTheTablesPacketsRefused)
{
    host->core.SetMatchBudgetRefillTime(3600 * 1000);
    auto master = Peer(150, "master");
    auto member = Peer(151, "member");
    const uint32_t group = FormMatch(*master, {member.get()});
    ASSERT_NE(group, 0u);
    const auto spectators = Watching(*master, group, 152, 16, 8);
    ASSERT_EQ(spectators.size(), 16u);
    const std::size_t watched = [&]
    {
        std::size_t n = 0;
        for (const auto& s : spectators)
            n += s->BytesRead();
        return n;
    }();
    // 16 KB moves: 18 copies of each, the spectators' alone over the whole
    // budget after 15 of them.
    constexpr int kMoves = 30;
    std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 16 * 1024);
    for (int i = 0; i < kMoves; ++i)
    {
        Put(packet, 24, static_cast<uint32_t>(i));
        ASSERT_TRUE(master->Send(group, packet, 1));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (master->Delivered(CVCMD_GAMEPACKET_SENT) + master->Delivered(CVCMD_SENDFAILED) < kMoves &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(master->Delivered(CVCMD_SENDFAILED), 0u)
        << "the spectators' copies had the table's moves refused";
    EXPECT_EQ(master->Delivered(CVCMD_GAMEPACKET_SENT), static_cast<std::size_t>(kMoves));
    ExpectMovesInOrder(*member, kMoves);
    // The copies still cost the master: the spectators got their budget's
    // worth and no more, and those left out were told.
    std::size_t read = 0;
    std::size_t ended = 0;
    for (const auto& s : spectators)
    {
        read += s->BytesRead();
        ended += s->Commands(CVCMD_TIMEOUT).empty() ? 0 : 1;
    }
    EXPECT_LE(read - watched, netlib::core::kSpectatorCopiesBytes * 101 / 100);
    EXPECT_GT(ended, 0u);
    EXPECT_FALSE(master->Closed());
}

// Spectators of a running match from four addresses change their own data
// as fast as their connections take it. Their changes are no event of the
// match: a player's data is folded into its latest state in every queue,
// the receiver's own included, so that a member and a spectator reading
// 100 KB a second are neither cut nor left with a full queue, and the
// master's moves reach the member, in order, while it lasts.
TEST_F(NetSendPolicy, SpectatorsChangingTheirDataNeitherFillAQueueNorHoldTheTable)
{
    auto master = Peer(110, "master");
    auto member = Peer(111, "member", kSlowLink, kSlowBuffer);
    const uint32_t group = FormMatch(*master, {member.get()});
    ASSERT_NE(group, 0u);
    auto slowSpectator = Peer(112, "slowwatch", kSlowLink, kSlowBuffer);
    ASSERT_TRUE(Watch(*master, group, *slowSpectator));
    std::vector<std::unique_ptr<CWirePeer>> flooders;
    for (uint32_t i = 0; i < 4; ++i)
    {
        flooders.push_back(Peer(113 + i, "data" + std::to_string(i)));
        ASSERT_TRUE(Watch(*master, group, *flooders.back()));
    }
    std::vector<std::unique_ptr<CLoop>> floods;
    for (std::size_t i = 0; i < flooders.size(); ++i)
        floods.push_back(std::make_unique<CLoop>(
            [&, i](int step) { return SendOwnData(*flooders[i], "data" + std::to_string(i), step); }));
    // The master's moves, 2 KB each, 25 a second, numbered.
    auto moves = std::make_unique<CLoop>(
        [&](int i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 2048);
            Put(packet, 24, static_cast<uint32_t>(i));
            return master->Send(member->id, packet, 1);
        });
    std::size_t mostMember = 0;
    std::size_t mostSpectator = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < end)
    {
        mostMember = std::max(mostMember, host->core.QueuedOutputTo(member->id));
        mostSpectator = std::max(mostSpectator, host->core.QueuedOutputTo(slowSpectator->id));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    floods.clear();
    const int moved = moves->Stop();
    EXPECT_LE(mostMember, kMostQueued) << "the spectators' data filled the member's queue";
    EXPECT_LE(mostSpectator, kMostQueued) << "the spectators' data filled a spectator's queue";
    EXPECT_FALSE(Dropped(member->id)) << "the member was cut";
    EXPECT_FALSE(Dropped(slowSpectator->id)) << "the slow spectator was cut";
    ExpectMovesInOrder(*member, moved);
}

// One sender loops what is another player's own to receive, as fast as its
// connection takes it: a member its packets to its master, a master its
// packets to its group or straight to its spectator, a lone master its
// request to go on, alone or each after its record to the group (each going
// on is told to the spectators, and a record marks no match). The receiver
// reads 100 KB a second: it is never cut for it, and holds no more than
// others' fair share of its queue; the sender waits instead.
TEST_F(NetSendPolicy, OneSenderNeverFillsAnotherPlayersOwnQueue)
{
    struct CCase
    {
        const char* loop;
        bool slowMaster; // else the spectator reads slowly
        bool member;     // a member of the master's besides the computers
        std::function<bool(CWirePeer& master, CWirePeer* member, CWirePeer& spectator, uint32_t group)> step;
    };
    const std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 2048);
    const CCase cases[] = {
        {"a member's packets to its master", true, true,
         [&](CWirePeer& m, CWirePeer* member, CWirePeer&, uint32_t)
         { return member->Send(m.id, packet, 1); }},
        {"a master's packets to its group", false, true,
         [&](CWirePeer& m, CWirePeer*, CWirePeer&, uint32_t group) { return m.Send(group, packet, 1); }},
        {"a master's packets to its spectator", false, true,
         [&](CWirePeer& m, CWirePeer*, CWirePeer& s, uint32_t) { return m.Send(s.id, packet, 1); }},
        {"a lone master's requests to go on", false, false,
         [&](CWirePeer& m, CWirePeer*, CWirePeer&, uint32_t)
         { return m.Send(0, Command(CVCMD_CONTINUE, 24)); }},
        {"a lone master's records to its group and requests to go on", false, false,
         [&](CWirePeer& m, CWirePeer*, CWirePeer&, uint32_t group)
         { return m.Send(group, Command(CVCMD_SENDUD, 2048)) && m.Send(0, Command(CVCMD_CONTINUE, 24)); }},
    };
    uint32_t address = 120;
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.loop);
        auto master =
            c.slowMaster ? Peer(address++, "master", kSlowLink, kSlowBuffer) : Peer(address++, "master");
        std::unique_ptr<CWirePeer> member = c.member ? Peer(address++, "member") : nullptr;
        std::vector<CWirePeer*> chosen;
        if (member)
            chosen.push_back(member.get());
        const uint32_t group = FormMatch(*master, chosen);
        ASSERT_NE(group, 0u);
        auto spectator =
            c.slowMaster ? Peer(address++, "watch") : Peer(address++, "watch", kSlowLink, kSlowBuffer);
        ASSERT_TRUE(Watch(*master, group, *spectator));
        const CWirePeer& slow = c.slowMaster ? *master : *spectator;
        std::size_t most = 0;
        {
            CLoop run([&](int) { return c.step(*master, member.get(), *spectator, group); });
            most = MostQueuedTo(slow.id, std::chrono::milliseconds(1500));
        }
        EXPECT_FALSE(Dropped(slow.id)) << "the slow reader was cut";
        EXPECT_LE(most, kMostOwnQueued) << "one sender filled the slow reader's queue";
        EXPECT_LE(spectator->Commands(CVCMD_CONTINUED).size(), 1u) << "the group went on more than once";
    }
}

// A master and a member play; the master sends its group 2 KB moves as
// fast as its connection takes them, the member reads them all. Its
// spectator reads nothing, or 100 KB a second; in the last case it is the
// second spectator the match waits for, after one that read nothing took its
// allowance. The spectator's share holds the table only within the
// allowance, counted by the host's clock (the test's): past it the host ends
// the watching (the master hears it as the spectator's end of watching, the
// spectator that it is over), the table goes on without it, and its
// connection stays.
TEST_F(NetSendPolicy, ASpectatorBehindItsMatchHoldsTheTableOnlyWithinItsAllowance)
{
    using netlib::core::kSpectatorHoldMs;
    using netlib::core::kSpectatorsHoldMs;
    struct CCase
    {
        const char* spectator;
        bool readsNothing;
        bool afterAnother; // a spectator that read nothing took its allowance first
    };
    const CCase cases[] = {
        {"reading nothing", true, false},
        {"reading 100 KB a second", false, false},
        {"the match's second, reading 100 KB a second", false, true},
    };
    constexpr uint32_t kStepMs = 200;
    const std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 2048);
    host->core.AdvanceClock(0);
    uint32_t address = 180;
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.spectator);
        auto master = Peer(address++, "master");
        auto member = Peer(address++, "member");
        const uint32_t group = FormMatch(*master, {member.get()});
        ASSERT_NE(group, 0u);
        // The spectator holds the master once the master's moves waiting
        // unsealed for it make up its share (read at one moment: the whole
        // queue less what is sealed or others', read apart, could pass the
        // share while the host seals and sends between the two reads).
        const auto holds = [&](const CWirePeer& s)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            for (;;)
            {
                if (host->core.QueuedOwnTo(s.id) >= netlib::core::kOwnFromOthers)
                    return true;
                if (std::chrono::steady_clock::now() >= deadline)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
        // The table stands for the spectator so much longer: the clock moves
        // on at a moment the spectator holds it (the master's command waits),
        // as the table's time passes for it only then.
        const auto standsFor = [&](const CWirePeer& s, uint32_t ms)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!host->core.AdvanceClockWhileHeldBy(s.id, ms))
            {
                if (std::chrono::steady_clock::now() >= deadline)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return true;
        };
        const auto endedFor = [&](const CWirePeer& s, int ms)
        {
            return master
                ->WaitFor(CVCMD_WATCHEND, ms, [&](const CWirePeer::CRead& r) { return r.from == s.id; })
                .has_value();
        };
        auto first = Peer(address++, "first", c.readsNothing || c.afterAnother ? 0 : kSlowLink, kSlowBuffer);
        auto spectator = c.afterAnother ? Peer(address++, "watch", kSlowLink, kSlowBuffer) : nullptr;
        ASSERT_TRUE(Watch(*master, group, *first));
        if (c.readsNothing || c.afterAnother)
            first->StopReading();
        std::unique_ptr<CLoop> run;
        const auto play = [&]
        { run = std::make_unique<CLoop>([&](int) { return master->Send(group, packet, 1); }); };
        // A command left waiting at the end (the change undone) is let go:
        // the spectators that read nothing are cut.
        struct CLetGo
        {
            CCoreHarness& host;
            std::unique_ptr<CLoop>& run;
            ~CLetGo()
            {
                host.core.SetOutputStallTime(1);
                host.core.AdvanceClock(10);
                run.reset();
                host.core.SetOutputStallTime(netlib::core::kOutputStallMs);
            }
        } letGo{*host, run};
        play();
        uint32_t allowance = kSpectatorHoldMs;
        if (c.afterAnother)
        {
            ASSERT_TRUE(holds(*first));
            ASSERT_TRUE(standsFor(*first, kSpectatorHoldMs + kStepMs));
            ASSERT_TRUE(endedFor(*first, 5000));
            // The master answers the second one's request between its moves.
            run.reset();
            ASSERT_TRUE(Watch(*master, group, *spectator));
            play();
            allowance = kSpectatorsHoldMs - kSpectatorHoldMs - kStepMs;
        }
        CWirePeer& watcher = spectator ? *spectator : *first;
        ASSERT_TRUE(holds(watcher));
        ASSERT_TRUE(standsFor(watcher, allowance - kStepMs));
        EXPECT_FALSE(endedFor(watcher, 300)) << "the spectator was not given its allowance";
        ASSERT_TRUE(standsFor(watcher, 2 * kStepMs));
        EXPECT_TRUE(endedFor(watcher, 5000)) << "the spectator held its table past its allowance";
        // The table goes on without it: what its master sends waits for it no more.
        const std::size_t moves = member->Commands(CVCMD_GAMEPACKET).size();
        EXPECT_LE(MostQueuedTo(watcher.id, std::chrono::milliseconds(500)), kMostQueued)
            << "the master's moves still wait for the spectator";
        EXPECT_TRUE(member->WaitFor(CVCMD_GAMEPACKET, 5000,
                                    [&](const CWirePeer::CRead&)
                                    { return member->Commands(CVCMD_GAMEPACKET).size() > moves + 64; }))
            << "the table stood still";
        if (!c.readsNothing)
        {
            EXPECT_TRUE(watcher.WaitFor(CVCMD_TIMEOUT, 20000))
                << "the spectator was not told its watching ended";
            EXPECT_FALSE(Dropped(watcher.id)) << "the spectator was cut";
            // Its answers to the table that were on their way are kept
            // quietly: the host refuses no command of an honest program.
            ASSERT_TRUE(watcher.Send(master->id, Command(CVCMD_GAMEPACKET, 104), 1));
            const auto logged = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (LogLines("not one a player sends there") == 0 && std::chrono::steady_clock::now() < logged)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(LogLines("not one a player sends there"), 0) << "a late answer was refused";
        }
    }
}

// A game packet of the message given, so long, numbered at its payload's start.
std::vector<uint8_t> Packet(uint32_t message, std::size_t bytes, uint32_t number = 0)
{
    std::vector<uint8_t> p = Command(CVCMD_GAMEPACKET, bytes);
    Put(p, netlib::core::kGamePacketMessageAt, message);
    if (bytes >= 32)
        Put(p, 28, number);
    return p;
}
constexpr uint32_t kReply = netlib::core::kWatcherReply;
constexpr uint32_t kSync = netlib::core::kWatcherSync;

// What may stand ahead of a move besides one message of others: what the
// host lets into the reader's link before it (about 2 KB not yet taken),
// and a little the reader takes while the move is on its way to the host.
constexpr std::size_t kLinkHolds = 8 * 1024;

// What stood ahead of moves sent one at a time to a player reading 100 KB a
// second while others flood it: the most it read from the moment a move was
// sent until it read the move.
std::size_t MostAheadOfMoves(CWirePeer& sender, uint32_t to, CWirePeer& reader, int moves)
{
    static uint32_t numbers = 1000;
    std::size_t most = 0;
    for (int i = 0; i < moves; ++i)
    {
        const uint32_t number = ++numbers;
        const std::size_t before = reader.BytesRead();
        if (!sender.Send(to, Packet(kReply, netlib::core::kWatcherPacketBytes, number), 1))
            return SIZE_MAX;
        const auto read = reader.WaitFor(CVCMD_GAMEPACKET, 20000,
                                         [&](const CWirePeer::CRead& r) { return r.At(28) == number; });
        if (!read)
            return SIZE_MAX;
        most = std::max(most, read->readAt - std::min(read->readAt, before));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return most;
}

// A stranger watches a match and floods the master, reading 100 KB a
// second, with 16 KB game packets, or with answers it was never due: none
// of it reaches the master, whose own player's moves reach it behind
// nothing of that; a spectator's answers to what the master sent it go on.
TEST_F(NetSendPolicy, ASpectatorsPacketsNeitherCrowdNorHoldItsMastersMatch)
{
    auto master = Peer(220, "master", kSlowLink, kSlowBuffer);
    auto member = Peer(221, "member");
    const uint32_t group = FormMatch(*master, {member.get()});
    ASSERT_NE(group, 0u);
    ASSERT_TRUE(master->Send(group, Command(CVCMD_GAMESTART, cvblock::GameStart::kSize)));
    ASSERT_TRUE(member->WaitFor(CVCMD_GAMESTART));
    auto stranger = Peer(222, "stranger");
    ASSERT_TRUE(Watch(*master, group, *stranger));
    const auto strangers = [&]
    {
        std::size_t n = 0;
        for (const auto& r : master->Commands(CVCMD_GAMEPACKET))
            n += r.from == stranger->id;
        return n;
    };
    // The master's three packets may be answered once each, and no more.
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(master->Send(group, Packet(57, 136), 1));
    ASSERT_TRUE(stranger->WaitFor(CVCMD_GAMEPACKET, 5000,
                                  [&](const CWirePeer::CRead&)
                                  { return stranger->Commands(CVCMD_GAMEPACKET).size() >= 3; }));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(stranger->Send(master->id, Packet(kSync, 28), 1));
    const auto answered = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((strangers() < 3 || stranger->Delivered(CVCMD_SENDFAILED) < 1) &&
           std::chrono::steady_clock::now() < answered)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(strangers(), 3u) << "the spectator's answers did not go on";
    EXPECT_EQ(stranger->Delivered(CVCMD_SENDFAILED), 1u) << "an answer nothing asked for went on";
    struct CCase
    {
        const char* flood;
        std::vector<uint8_t> packet;
    };
    const CCase cases[] = {
        {"16 KB packets", Packet(5, 16 * 1024)},
        {"answers never due", Packet(kSync, 28)},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.flood);
        CLoop flood([&](int) { return stranger->Send(master->id, c.packet, 1); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_LE(MostAheadOfMoves(*member, master->id, *master, 5), kLinkHolds + c.packet.size())
            << "the master's own player's moves waited behind the spectator's flood";
        EXPECT_GT(flood.Stop(), 0);
        EXPECT_EQ(strangers(), 3u) << "the spectator's flood reached its master";
        EXPECT_FALSE(Dropped(stranger->id, 0)) << "the stranger was cut for what it sent";
    }
}

// Others flood a member reading 100 KB a second, playing a match: 16 KB
// chat lines from one address or eight, or spectators of its table changing
// their data from four. Each move of its master reaches it behind about one
// message of theirs, never behind their flood.
TEST_F(NetSendPolicy, OthersTrafficStandsAheadOfAPlayersMoveByAboutOneMessage)
{
    struct CCase
    {
        const char* flood;
        uint32_t addresses;
        bool chat;           // else spectators' data
        std::size_t message; // the flood's one message
    };
    const std::size_t data = 24 + netlib::kWirePlayerData + 64;
    const CCase cases[] = {
        {"chat from one address", 1, true, 16 * 1024},
        {"chat from eight addresses", 8, true, 16 * 1024},
        {"spectators' data from four addresses", 4, false, data},
    };
    uint32_t address = 230;
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.flood);
        auto master = Peer(address++, "master");
        auto member = Peer(address++, "member", kSlowLink, kSlowBuffer);
        const uint32_t group = FormMatch(*master, {member.get()});
        ASSERT_NE(group, 0u);
        ASSERT_TRUE(master->Send(group, Command(CVCMD_GAMESTART, cvblock::GameStart::kSize)));
        ASSERT_TRUE(member->WaitFor(CVCMD_GAMESTART));
        std::vector<std::unique_ptr<CWirePeer>> flooders;
        for (uint32_t i = 0; i < c.addresses; ++i)
        {
            flooders.push_back(Peer(address++, "flood" + std::to_string(i)));
            if (!c.chat)
            {
                ASSERT_TRUE(Watch(*master, group, *flooders.back()));
            }
        }
        const std::vector<uint8_t> line = Command(CVCMD_CHAT, 16 * 1024);
        std::vector<std::unique_ptr<CLoop>> floods;
        for (std::size_t i = 0; i < flooders.size(); ++i)
        {
            CWirePeer& f = *flooders[i];
            floods.push_back(std::make_unique<CLoop>(
                [&, i](int n) {
                    return c.chat ? f.Send(member->id, line) : SendOwnData(f, "flood" + std::to_string(i), n);
                }));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_LE(MostAheadOfMoves(*master, member->id, *member, 5), kLinkHolds + c.message)
            << "the master's moves waited behind the flood";
        for (auto& f : floods)
            EXPECT_GT(f->Stop(), 0);
        EXPECT_FALSE(Dropped(member->id, 0)) << "the member was cut for what others sent it";
    }
}

// A master of computers with eight spectators of its own, from two
// addresses, sends its group 16 KB packets as fast as its connection takes
// them: every copy the host makes is charged to the master's address, which
// gets no more sent than its budget.
TEST_F(NetSendPolicy, TheCopiesForSpectatorsAreChargedToTheSender)
{
    auto master = Peer(140, "master");
    const uint32_t group = FormMatch(*master, {});
    ASSERT_NE(group, 0u);
    const auto spectators = EightWatching(*master, group, 141);
    ASSERT_EQ(spectators.size(), 8u);
    auto received = [&]
    {
        std::size_t n = 0;
        for (const auto& s : spectators)
            n += s->BytesRead();
        return n;
    };
    const std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 16 * 1024);
    const std::size_t before = received();
    const auto start = std::chrono::steady_clock::now();
    {
        CLoop run([&](int) { return master->Send(group, packet, 1); });
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    // What the spectators read once the host sent what it took.
    std::size_t after = received();
    for (int quiet = 0; quiet < 25; ++quiet)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (received() != after)
            quiet = 0;
        after = received();
    }
    const auto ms = static_cast<std::size_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
    // The budget counts the packets' blocks; the spectators read their
    // frames' heads too, a few dozen bytes each.
    const std::size_t budget = (kMatchBudget + kMatchBudget * ms / kMatchRefillMs) * 101 / 100;
    EXPECT_LE(after - before, budget) << "the spectators' copies went free";
    EXPECT_FALSE(master->Closed());
}

// Entries behind the players' own router flood another player with chat
// lines: their address runs out of its budget for what it starts, yet the
// players' match goes on, none of its packets refused, and the host's log
// says a few times that the address went over, not at every line.
TEST_F(NetSendPolicy, ChatFromThePlayersOwnAddressNeverHoldsTheirMatch)
{
    auto master = Peer(150, "master");
    auto member = Peer(150, "member");
    const uint32_t group = FormMatch(*master, {member.get()});
    ASSERT_NE(group, 0u);
    auto reader = Peer(151, "reader");
    std::vector<std::unique_ptr<CWirePeer>> chatters;
    for (int i = 0; i < 3; ++i)
        chatters.push_back(Peer(150, "chat" + std::to_string(i)));
    const std::vector<uint8_t> line = Command(CVCMD_CHAT, 16 * 1024);
    std::vector<std::unique_ptr<CLoop>> floods;
    for (auto& c : chatters)
        floods.push_back(
            std::make_unique<CLoop>([&, p = c.get()](int) { return p->Send(reader->id, line); }));
    // The master's moves, 2 KB each, 25 a second, for as long as the chat
    // has run the address out of its budget (its lines no longer all
    // arrive) and a second more.
    const std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 2048);
    int sent = 0;
    auto move = [&]
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        ASSERT_TRUE(master->Send(group, packet, 1));
        ++sent;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (LogLines("over its budget of what the host sends") == 0 &&
           std::chrono::steady_clock::now() < deadline)
        move();
    ASSERT_GT(LogLines("over its budget of what the host sends"), 0)
        << "the chat never ran its address out of its budget";
    for (int i = 0; i < 25; ++i)
        move();
    floods.clear();
    const auto answered = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (master->Delivered(CVCMD_GAMEPACKET_SENT) + master->Delivered(CVCMD_SENDFAILED) <
               static_cast<std::size_t>(sent) &&
           std::chrono::steady_clock::now() < answered)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(master->Delivered(CVCMD_SENDFAILED), 0u) << "the address's chat held its players' match";
    EXPECT_EQ(master->Delivered(CVCMD_GAMEPACKET_SENT), static_cast<std::size_t>(sent));
    EXPECT_LE(LogLines("over its budget of what the host sends"),
              static_cast<int>(netlib::core::kBudgetLines) + 1)
        << "every time over the budget wrote its own line";
}

// A master's verdict on a player it chose (its group failed) is the
// player's own: a slow reader whose queue the master's chat lines fill loses
// the lines, never the verdict.
TEST_F(NetSendPolicy, AMastersVerdictOnItsChosenIsNeverDroppedAsChat)
{
    auto master = Peer(160, "master");
    auto chosen = Peer(161, "chosen", kSlowLink, kSlowBuffer);
    ASSERT_TRUE(EndChoice(*master, {chosen.get()}));
    const std::vector<uint8_t> line = Command(CVCMD_CHAT, 16 * 1024);
    std::vector<uint8_t> verdict = Command(CVCMD_REJECT, cvblock::Reject::kSize);
    Put(verdict, cvblock::Reject::kVerdict.at, cvblock::kVerdictMasterFailure);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(master->Send(chosen->id, line));
    ASSERT_TRUE(master->Send(chosen->id, verdict));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(master->Send(chosen->id, line));
    EXPECT_TRUE(chosen->WaitFor(CVCMD_REJECT, 10000)) << "the verdict was dropped";
    EXPECT_LT(chosen->Commands(CVCMD_CHAT).size(), 40u) << "no line was dropped: the queue never filled";
}

// A verdict that a player's group failed counts for it only from the master
// that chose it: the host passes one on only from a master to a player of
// its choice still forming, or from one that ended its choice to each
// player of it, once, as the master's program gives it. A stranger's, a
// master's on a player it never chose, and a second one go nowhere.
TEST_F(NetSendPolicy, AFailureVerdictGoesOnlyFromTheMasterThatChoseThePlayerOnce)
{
    auto master = Peer(180, "master");
    auto chosen = Peer(181, "chosen");
    auto stranger = Peer(182, "stranger");
    auto other = Peer(183, "other");
    std::vector<uint8_t> verdict = Command(CVCMD_REJECT, cvblock::Reject::kSize);
    Put(verdict, cvblock::Reject::kVerdict.at, cvblock::kVerdictMasterFailure);
    ASSERT_TRUE(stranger->Send(other->id, verdict));
    ASSERT_TRUE(stranger->Send(chosen->id, verdict));
    ASSERT_TRUE(master->Send(chosen->id, verdict)) << "before it chose";
    ASSERT_TRUE(Reached(*stranger, *other));
    ASSERT_TRUE(Reached(*stranger, *chosen));
    ASSERT_TRUE(Reached(*master, *chosen));
    EXPECT_EQ(other->Commands(CVCMD_REJECT).size(), 0u) << "a stranger's verdict went on";
    EXPECT_EQ(chosen->Commands(CVCMD_REJECT).size(), 0u) << "a verdict from no master of its went on";
    ASSERT_TRUE(EndChoice(*master, {chosen.get()}));
    for (CWirePeer* to : {chosen.get(), chosen.get(), other.get()})
        ASSERT_TRUE(master->Send(to->id, verdict));
    ASSERT_TRUE(Reached(*master, *chosen));
    ASSERT_TRUE(Reached(*master, *other));
    EXPECT_EQ(chosen->Commands(CVCMD_REJECT).size(), 1u) << "the master's verdict on its chosen, once";
    EXPECT_EQ(other->Commands(CVCMD_REJECT).size(), 0u) << "a verdict on a player the master never chose";
    // A master of a choice still forming tells a player of it.
    auto next = Peer(184, "next");
    ASSERT_FALSE(Choose(*stranger, {next.get()}).empty());
    ASSERT_TRUE(stranger->Send(next->id, verdict));
    ASSERT_TRUE(Reached(*stranger, *next));
    EXPECT_EQ(next->Commands(CVCMD_REJECT).size(), 1u);
}

// A master does not answer its own start: the host passes a master's
// answer to itself nowhere.
TEST_F(NetSendPolicy, AMastersAnswerToItsOwnStartGoesNowhere)
{
    auto master = Peer(185, "master");
    auto member = Peer(186, "member");
    const uint32_t group = FormMatch(*master, {member.get()});
    ASSERT_NE(group, 0u);
    ASSERT_TRUE(master->Send(group, Command(CVCMD_GAMESTART, cvblock::GameStart::kSize)));
    ASSERT_TRUE(member->WaitFor(CVCMD_GAMESTART));
    std::vector<uint8_t> ready = Command(CVCMD_GAMESTART_RES, cvblock::GameStartRes::kSize);
    Put(ready, cvblock::GameStartRes::kAnswer.at, cvblock::kStartReady);
    ASSERT_TRUE(master->Send(master->id, ready));
    ASSERT_TRUE(member->Send(master->id, ready));
    ASSERT_TRUE(Reached(*master, *master));
    ASSERT_TRUE(master->WaitFor(CVCMD_GAMESTART_RES, 5000,
                                [&](const CWirePeer::CRead& r) { return r.from == member->id; }));
    for (const auto& answer : master->Commands(CVCMD_GAMESTART_RES))
        EXPECT_NE(answer.from, master->id) << "the master was passed its own answer";
}

// A record request is answered to its sender, whatever player it names: it
// never waits while that player's queue holds its address's share. Here
// the master has filled its slow member's queue with its packets; another
// player of its address asks for a record naming the member and has its
// answer at once.
TEST_F(NetSendPolicy, ARecordRequestNamingAPlayerNeverWaitsForThatPlayersQueue)
{
    auto master = Peer(187, "master");
    auto member = Peer(188, "member", 2 * 1024, kSlowBuffer);
    const uint32_t group = FormMatch(*master, {member.get()});
    ASSERT_NE(group, 0u);
    auto asker = Peer(187, "asker");
    const std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 16 * 1024);
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(master->Send(member->id, packet, 1));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (host->core.QueuedOutputTo(member->id) < netlib::core::kOwnFromOthers &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(host->core.QueuedOutputTo(member->id), netlib::core::kOwnFromOthers);
    // A record nobody has: answered at once that it failed.
    std::vector<uint8_t> ask = Command(CVCMD_RECVUD, CVNET_USER_DATA_BLOCK_SIZE);
    Put(ask, cvblock::UserData::kId.at, 0x7fff0000u);
    ASSERT_TRUE(asker->Send(member->id, ask));
    EXPECT_TRUE(asker->WaitFor(CVCMD_RECVUD_RES).has_value()) << "the request waited for the member's queue";
    EXPECT_FALSE(Dropped(member->id));
}

// The master's assistant for the library goes to its group: the host
// charges each copy it sends once. A master of computers with eight
// spectators sends 24 assistants of 16 KB at once, 3.4 MB of copies in
// all (its own included), within its match budget: every one reaches every
// spectator.
TEST_F(NetSendPolicy, AnAssistantForTheLibraryIsChargedOnceForEachCopy)
{
    auto master = Peer(189, "master");
    const uint32_t group = FormMatch(*master, {});
    ASSERT_NE(group, 0u);
    const auto spectators = EightWatching(*master, group, 190);
    ASSERT_EQ(spectators.size(), 8u);
    constexpr std::size_t kAssistants = 24;
    constexpr std::size_t kBytes = 16 * 1024;
    static_assert(kAssistants * kBytes * 9 < kMatchBudget, "the copies fit the budget");
    std::vector<uint8_t> assistant = Command(CVCMD_ASSIST_SET, kBytes);
    Put(assistant, cvblock::AssistSet::kFlag.at, 1);
    Put(assistant, cvblock::AssistSet::kPlayer.at, master->id);
    for (std::size_t i = 0; i < kAssistants; ++i)
        ASSERT_TRUE(master->Send(0, assistant));
    for (const auto& s : spectators)
    {
        ASSERT_TRUE(Reached(*master, *s));
        EXPECT_EQ(s->Commands(CVCMD_ASSIST_SET).size(), kAssistants) << "an assistant was refused";
    }
}

// A player that plays or watches already may not ask to watch: the host
// refuses its request and answers it, as ever, that it may not watch now;
// the other table's master never hears of it.
TEST_F(NetSendPolicy, APlayerAtATableAskingToWatchIsAnsweredThatItMayNot)
{
    auto master = Peer(192, "master");
    auto member = Peer(193, "member");
    ASSERT_NE(FormMatch(*master, {member.get()}), 0u);
    auto otherMaster = Peer(194, "othermaster");
    const uint32_t other = FormMatch(*otherMaster, {});
    ASSERT_NE(other, 0u);
    for (CWirePeer* asker : {master.get(), member.get()})
    {
        std::vector<uint8_t> ask = Command(CVCMD_WATCH, cvblock::Watch::kSize);
        Put(ask, cvblock::Watch::kGroup.at, other);
        Put(ask, cvblock::Watch::kPlayer.at, otherMaster->id);
        ASSERT_TRUE(asker->Send(other, ask));
        const auto res = asker->WaitFor(CVCMD_WATCH_RES);
        ASSERT_TRUE(res.has_value());
        EXPECT_EQ(res->At(cvblock::WatchRes::kStatus.at), cvblock::kWatchUnavailable);
        EXPECT_EQ(res->At(cvblock::WatchRes::kSpectator.at), asker->id);
    }
    ASSERT_TRUE(Reached(*master, *otherMaster));
    ASSERT_TRUE(Reached(*member, *otherMaster));
    EXPECT_TRUE(otherMaster->Commands(CVCMD_WATCH).empty());
}

// Spectators answer the master's start of the match they watch, as the
// program does: the host keeps the answer from the master and logs no
// refusal of it.
TEST_F(NetSendPolicy, ASpectatorsAnswerToTheStartIsNoRefusedCommand)
{
    auto master = Peer(170, "master");
    auto member = Peer(171, "member");
    const uint32_t group = FormMatch(*master, {member.get()});
    ASSERT_NE(group, 0u);
    auto spectator = Peer(172, "watch");
    ASSERT_TRUE(Watch(*master, group, *spectator));
    ASSERT_TRUE(master->Send(group, Command(CVCMD_GAMESTART, cvblock::GameStart::kSize)));
    ASSERT_TRUE(spectator->WaitFor(CVCMD_GAMESTART));
    std::vector<uint8_t> ready = Command(CVCMD_GAMESTART_RES, cvblock::GameStartRes::kSize);
    Put(ready, cvblock::GameStartRes::kAnswer.at, cvblock::kStartReady);
    ASSERT_TRUE(spectator->Send(master->id, ready));
    ASSERT_TRUE(member->Send(master->id, ready));
    ASSERT_TRUE(master->WaitFor(CVCMD_GAMESTART_RES, 5000,
                                [&](const CWirePeer::CRead& r) { return r.from == member->id; }));
    // The host takes its players' commands in turn: by the time another
    // command of the spectator's went through, its answer has.
    ASSERT_TRUE(spectator->Send(0, Command(CVCMD_ASSIST, cvblock::AssistRes::kSize)));
    ASSERT_TRUE(spectator->WaitFor(CVCMD_ASSIST_RES));
    EXPECT_EQ(LogLines("not one a player sends there"), 0) << "an honest answer was logged as hostile";
    for (const auto& answer : master->Commands(CVCMD_GAMESTART_RES))
        EXPECT_NE(answer.from, spectator->id) << "the master was sent an answer it takes only from its seats";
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

COutMsg Aside(uint32_t sender)
{
    COutMsg m;
    m.plain.assign(100, 0);
    m.kind = OutKind::Aside;
    m.sender = sender;
    return m;
}

// What a queue trimmed to keep droppable bytes sends, in the order it sends
// it: each message named by its place in the queue as it came.
std::vector<std::size_t> Sent(std::vector<COutMsg> msgs, std::size_t keep)
{
    COutQueue q;
    for (std::size_t i = 0; i < msgs.size(); ++i)
    {
        msgs[i].plain[0] = static_cast<uint8_t>(i);
        q.Push(std::move(msgs[i]));
    }
    q.Trim(keep);
    std::vector<std::size_t> sent;
    for (; !q.Empty(); q.Pop())
        sent.push_back(q.Front().plain[0]);
    return sent;
}

// What stays of it, in the order it came.
std::vector<std::size_t> Kept(std::vector<COutMsg> msgs, std::size_t keep)
{
    std::vector<std::size_t> kept = Sent(std::move(msgs), keep);
    std::sort(kept.begin(), kept.end());
    return kept;
}

TEST(OutQueue, TheReceiversOwnGoFirstOthersTakeTurnsAndNothingPassesAnEarlierEvent)
{
    constexpr uint32_t kPlayer = 12;
    struct CCase
    {
        const char* what;
        std::vector<COutMsg> queue;
        std::vector<std::size_t> sent;
    };
    const CCase cases[] = {
        {"the receiver's own go first, in order",
         {Line(1, 11), Line(1, 11), Own(), Aside(2), Own()},
         {2, 4, 0, 3, 1}},
        {"the senders take turns, each in its order",
         {Line(1, 11), Line(1, 11), Line(1, 11), Line(2, 12), Aside(3)},
         {0, 3, 4, 1, 2}},
        {"an own message takes the events before it along",
         {Line(1, 11), Ev(EventKind::AddPlayer, kPlayer), Line(2, kPlayer), Own()},
         {1, 3, 0, 2}},
        {"a line waits for the events that came before it",
         {Ev(EventKind::AddPlayer, kPlayer), Line(2, kPlayer), Line(1, 11)},
         {0, 2, 1}},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<COutMsg> queue;
        for (const COutMsg& m : c.queue)
            queue.push_back(m);
        EXPECT_EQ(Sent(std::move(queue), 1 << 20), c.sent);
    }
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

// A budget spent at one moment and then looked at with a time taken before
// that moment (the host's round takes its time before the commands it held
// go and are charged) is still spent: the earlier time drains nothing, by
// any of the calls that look. Time going on drains it at its rate.
TEST(SendBudgets, ATimeBeforeTheLastChargeDrainsNothing)
{
    using Clock = netlib::CSendBudgets::Clock;
    constexpr std::size_t kBurst = 4000;
    constexpr uint32_t kRefillMs = 2000;
    const Clock::time_point charged = Clock::time_point{} + std::chrono::hours(1);
    struct CCase
    {
        const char* look;
        std::function<void(netlib::CSendBudgets&, Clock::time_point)> at;
    };
    const CCase cases[] = {
        {"forgetting drained addresses", [](auto& b, auto t) { b.ForgetDrained(t); }},
        {"asking for room", [](auto& b, auto t) { (void)b.Room(7, 1, t); }},
        {"asking whether it is over", [](auto& b, auto t) { (void)b.Over(7, t); }},
        {"charging nothing", [](auto& b, auto t) { (void)b.Charge(7, 0, t); }},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.look);
        netlib::CSendBudgets budgets(kBurst, kRefillMs);
        EXPECT_TRUE(budgets.Charge(7, kBurst, charged));
        c.at(budgets, charged - std::chrono::milliseconds(5));
        EXPECT_FALSE(budgets.Room(7, 1, charged)) << "the budget came back whole";
        EXPECT_EQ(budgets.Spent(7, charged), kBurst);
        // A tenth of the refill time later a tenth of it is back.
        EXPECT_EQ(budgets.Spent(7, charged + std::chrono::milliseconds(kRefillMs / 10)),
                  kBurst - kBurst / 10);
    }
}
} // namespace
