#include "modules/netlib/NetCore.h"

#include "modules/netlib/CvBlocks.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "tests/modules/netlib/CoreHarness.h"

using nettest::CCoreHarness;
using nettest::CNote;
using nettest::Command;

namespace
{
struct CChoice
{
    std::vector<uint32_t> ids;
    uint32_t verdict = 3;
    std::vector<CVNET_CANDIDATE> offered;
};

uint32_t Choose(void* context, const CVNET_CANDIDATE* candidates, uint32_t count, uint32_t* chosen,
                uint32_t* chosenCount)
{
    auto* choice = static_cast<CChoice*>(context);
    choice->offered.assign(candidates, candidates + count);
    *chosenCount = static_cast<uint32_t>(choice->ids.size());
    for (std::size_t i = 0; i < choice->ids.size(); ++i)
        chosen[i] = choice->ids[i];
    return choice->verdict;
}

void CountRing(void* context) { ++*static_cast<std::atomic<int>*>(context); }

// A host with two computer players and two clients joined by name; Bob's
// program is rung when a message comes for it.
class NetCoreSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = nettest::FreePort();
        host = std::make_unique<CCoreHarness>(port);
        a = std::make_unique<CCoreHarness>(port);
        b = std::make_unique<CCoreHarness>(port);
        ASSERT_TRUE(host->Open());
        ASSERT_TRUE(a->Open(Choose, &choiceA));
        ASSERT_TRUE(b->Open(nullptr, nullptr, CountRing, &ringsB));
        // Bob plays at another machine than Alice.
        b->sourceAddress = 0x7F000002u;
        hostId = host->Host(NoComMs(), MaxPlayers());
        ASSERT_NE(hostId, 0u);
        comp1 = host->AddComputer("comp1");
        comp2 = host->AddComputer("comp2");
        ASSERT_NE(comp1, 0u);
        const std::string name = "127.0.0.1:" + std::to_string(port);
        idA = a->Join("alice", name, NoComMs());
        idB = b->Join("bob", name, NoComMs());
        ASSERT_NE(idA, 0u);
        ASSERT_NE(idB, 0u);
        ASSERT_TRUE(host->Admit(idA));
        ASSERT_TRUE(host->Admit(idB));
        ASSERT_TRUE(host->WaitFor(CVCMD_ADDPLAYER, 5000, [&](const CNote& n) { return n.At(8) == idB; }));
        // Each client hears of the other once its entry is proven: the
        // player, then its place in the lobby's group.
        ASSERT_TRUE(a->WaitFor(CVCMD_ADDMEMBER, 5000, [&](const CNote& n) { return n.At(8) == idB; }));
        ASSERT_TRUE(b->WaitFor(CVCMD_ADDMEMBER, 5000, [&](const CNote& n) { return n.At(8) == idA; }));
    }

    virtual uint32_t NoComMs() const { return 5000; }
    virtual uint32_t MaxPlayers() const { return 16; }

    // Alice forms a group with Bob; two computers fill the other seats.
    uint32_t FormGroup()
    {
        choiceA.ids = {idB};
        std::vector<uint8_t> info(28, 0);
        CVNET_MASTER req{};
        req.code = CVCMD_MASTER;
        req.name = "alice";
        req.comment = "client";
        req.groupInfo = info.data();
        req.groupInfoSize = 28;
        req.four = 4;
        CVNETMSG msg{};
        msg.from = idA;
        msg.data = &req;
        msg.size = 60;
        EXPECT_TRUE(a->core.Send(&msg));
        EXPECT_EQ(req.answer, 0u);
        auto res = a->WaitFor(CVCMD_MASTER_RES);
        EXPECT_TRUE(res);
        if (!res)
            return 0;
        EXPECT_EQ(res->At(44), 3u);
        EXPECT_EQ(res->At(40), 4u);
        EXPECT_EQ(res->At(56), idA);
        EXPECT_EQ(res->At(60), idA);
        EXPECT_EQ(res->At(64), idB);
        const uint32_t group = res->At(52);
        // The master confirms; the chosen player hears of it and the library
        // collects its answer for the master.
        std::vector<uint8_t> set = res->block;
        std::memcpy(set.data(), &CVCMD_MASTER_SET_VALUE, 4);
        EXPECT_TRUE(a->Send(idA, 0, set));
        EXPECT_TRUE(b->WaitFor(CVCMD_MASTER_SET));
        auto ans = a->WaitFor(CVCMD_MASTER_ANS);
        EXPECT_TRUE(ans);
        if (ans)
        {
            EXPECT_EQ(ans->At(24), 3u);
        }
        return group;
    }

    static constexpr uint32_t CVCMD_MASTER_SET_VALUE = CVCMD_MASTER_SET;

    // Another client joins from the address and enters the lobby.
    uint32_t JoinFrom(CCoreHarness& side, const char* who, uint32_t address)
    {
        side.sourceAddress = address;
        EXPECT_TRUE(side.Open());
        const uint32_t id = side.Join(who, "127.0.0.1:" + std::to_string(port), NoComMs());
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(host->Admit(id));
        EXPECT_TRUE(side.WaitFor(CVCMD_ADDMEMBER, 5000, [&](const CNote& n) { return n.At(8) == id; }));
        return id;
    }

    static bool WriteRecord(CCoreHarness& side, uint32_t id, uint8_t fill)
    {
        std::vector<uint8_t> record(CVNET_USER_DATA_SHORT_SIZE, fill);
        CVNETMSG msg{};
        msg.from = id;
        msg.data = record.data();
        msg.size = static_cast<uint32_t>(record.size());
        return side.Attr(CVATTR_WRITEUSERDATA, msg) != 0;
    }

    // A client's entry ends with its record sent to the host.
    void Enter(CCoreHarness& side, uint32_t id, uint8_t fill)
    {
        ASSERT_TRUE(WriteRecord(side, id, fill));
        ASSERT_TRUE(side.Send(id, hostId, Command(CVCMD_SENDUD, CVNET_USER_DATA_BLOCK_SIZE)));
        ASSERT_TRUE(host->WaitFor(CVCMD_SENDUD, 5000, [&](const CNote& n) { return n.At(24) == id; }));
    }

    uint32_t port = 0;
    std::unique_ptr<CCoreHarness> host;
    std::unique_ptr<CCoreHarness> a;
    std::unique_ptr<CCoreHarness> b;
    CChoice choiceA;
    std::atomic<int> ringsB{0};
    uint32_t hostId = 0;
    uint32_t comp1 = 0;
    uint32_t comp2 = 0;
    uint32_t idA = 0;
    uint32_t idB = 0;
};

TEST_F(NetCoreSession, ClientsSeeTheWholeSessionInTheirQueries)
{
    for (CCoreHarness* side : {host.get(), a.get(), b.get()})
    {
        CVNETMSG msg{};
        ASSERT_TRUE(side->Attr(CVATTR_PLAYERCOUNT, msg));
        EXPECT_EQ(msg.size, 4u);
        msg = {};
        msg.phase = 2;
        side->Attr(CVATTR_KINDPLAYERCOUNT, msg);
        EXPECT_EQ(msg.size, 2u);
        char name[72] = {};
        msg = {};
        msg.from = idB;
        msg.data = name;
        msg.size = sizeof name;
        ASSERT_TRUE(side->Attr(CVATTR_PLAYERNAME, msg));
        EXPECT_STREQ(name, "bob");
        uint8_t data[120] = {};
        msg = {};
        msg.from = comp1;
        msg.data = data;
        msg.size = sizeof data;
        ASSERT_TRUE(side->Attr(CVATTR_PLAYERDATA, msg));
        EXPECT_EQ(data[1], 3);
        msg = {};
        msg.from = idA;
        side->Attr(CVATTR_PLAYERGROUP, msg);
        EXPECT_EQ(msg.to, host->hostGroup);
    }
}

TEST_F(NetCoreSession, AClientCanSearchForTheHostOnLoopback)
{
    CCoreHarness c(port);
    ASSERT_TRUE(c.Open());
    const uint32_t id = c.Join("carol", "");
    EXPECT_NE(id, 0u);
    CVNETMSG msg{};
    c.Attr(CVATTR_PLAYERCOUNT, msg);
    EXPECT_EQ(msg.size, 5u);
}

TEST_F(NetCoreSession, JoiningAnAbsentHostFails)
{
    CCoreHarness c(nettest::FreePort());
    ASSERT_TRUE(c.Open());
    uint32_t result = 0;
    EXPECT_EQ(c.Join("carol", "127.0.0.1:" + std::to_string(nettest::FreePort()), 5000, &result), 0u);
    EXPECT_EQ(result, CVERR_NOTREACHED);
    EXPECT_EQ(c.Join("carol", "127.0.0.1:notaport", 5000, &result), 0u);
}

TEST_F(NetCoreSession, AGroupFormsWithComputersAndItsSendsReachEveryMember)
{
    const uint32_t group = FormGroup();
    ASSERT_NE(group, 0u);
    CVNETMSG msg{};
    msg.to = group;
    b->Attr(CVATTR_MEMBERCOUNT, msg);
    EXPECT_EQ(msg.size, 4u);
    msg = {};
    msg.from = idB;
    b->Attr(CVATTR_PLAYERGROUP, msg);
    EXPECT_EQ(msg.to, group);

    std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 40);
    packet[24] = 7;
    ASSERT_TRUE(a->Send(idA, group, packet, 1));
    for (CCoreHarness* side : {a.get(), b.get()})
    {
        ASSERT_TRUE(side->WaitFor(CVCMD_GAMEPACKET));
        auto p = side->RecvPacket();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->from, idA) << "the host stamps the true sender";
        EXPECT_EQ(p->block[24], 7);
    }
    auto sent = a->WaitFor(CVCMD_GAMEPACKET_SENT);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->result, 0u);
    EXPECT_FALSE(host->WaitFor(CVCMD_GAMEPACKET, 100)) << "the lobby host is no member";

    // A member's packets go to its master, and to its own group (its
    // player's face goes to the whole table).
    for (const uint32_t to : {idA, group})
    {
        packet[24] = static_cast<uint8_t>(to == group ? 9 : 8);
        ASSERT_TRUE(b->Send(idB, to, packet, 1));
        ASSERT_TRUE(a->WaitFor(CVCMD_GAMEPACKET)) << to;
        auto p = a->RecvPacket();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->from, idB);
        EXPECT_EQ(p->block[24], packet[24]);
        auto done = b->WaitFor(CVCMD_GAMEPACKET_SENT);
        ASSERT_TRUE(done) << to;
        EXPECT_EQ(done->result, 0u);
    }
}

// A master whose program plays without pause sends its group a steady
// stream for longer than the host's budget holds at once: every packet is
// passed on. (A refused one stops the master's table until the
// no-communication time, since its members never answer it.)
TEST_F(NetCoreSession, AMastersSteadyStreamIsPassedOn)
{
    const uint32_t group = FormGroup();
    ASSERT_NE(group, 0u);
    // 400 KB a second for five seconds, one packet every 5 ms; a busy
    // machine only sends slower.
    constexpr int kPackets = 1000;
    const std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 2000);
    int passed = 0;
    int refused = 0;
    auto drain = [&]
    {
        while (auto n = a->Next())
        {
            if (n->code == CVCMD_GAMEPACKET_SENT)
                ++passed;
            else if (n->code == CVCMD_SENDFAILED)
                ++refused;
        }
        while (b->RecvPacket())
        {
        }
        while (b->Next())
        {
        }
    };
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPackets; ++i)
    {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(5 * i));
        ASSERT_TRUE(a->Send(idA, group, packet, 1));
        drain();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (passed + refused < kPackets && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        drain();
    }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(passed, kPackets);
}

// Game packets belong to a match: between players in the lobby, or to the
// lobby's group, they go nowhere.
TEST_F(NetCoreSession, GamePacketsOutsideAMatchGoNowhere)
{
    for (const uint32_t to : {idB, host->hostGroup})
    {
        ASSERT_TRUE(a->Send(idA, to, Command(CVCMD_GAMEPACKET, 40), 1));
        EXPECT_TRUE(a->WaitFor(CVCMD_SENDFAILED)) << to;
    }
    EXPECT_FALSE(b->WaitFor(CVCMD_GAMEPACKET, 100));
}

TEST_F(NetCoreSession, ASendToNobodyIsReportedAsFailed)
{
    ASSERT_TRUE(a->Send(idA, 0x7FFFFFFF, Command(CVCMD_GAMEPACKET, 28), 1));
    EXPECT_TRUE(a->WaitFor(CVCMD_SENDFAILED));
}

TEST_F(NetCoreSession, AThousandMessagesArriveInOrder)
{
    ASSERT_NE(FormGroup(), 0u);
    for (uint32_t i = 0; i < 1000; ++i)
    {
        std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 32);
        std::memcpy(packet.data() + 28, &i, 4);
        ASSERT_TRUE(a->Send(idA, idB, packet, 1));
    }
    for (uint32_t i = 0; i < 1000; ++i)
    {
        ASSERT_TRUE(b->WaitFor(CVCMD_GAMEPACKET)) << i;
        auto p = b->RecvPacket();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->At(28), i);
    }
    for (uint32_t i = 0; i < 1000; ++i)
        ASSERT_TRUE(a->WaitFor(CVCMD_GAMEPACKET_SENT)) << i;
}

TEST_F(NetCoreSession, AProgramThatLooksOnlyWhenRungMissesNoMessage)
{
    // Bob's program rests, and takes what waits only after a ring, as the
    // window program does: every packet still reaches it.
    ASSERT_NE(FormGroup(), 0u);
    constexpr int kPackets = 50;
    int rungsSeen = ringsB.load();
    for (uint32_t i = 0; i < kPackets; ++i)
    {
        std::vector<uint8_t> packet = Command(CVCMD_GAMEPACKET, 32);
        std::memcpy(packet.data() + 28, &i, 4);
        ASSERT_TRUE(a->Send(idA, idB, packet, 1));
    }
    int packets = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (packets < kPackets && std::chrono::steady_clock::now() < deadline)
    {
        if (ringsB.load() == rungsSeen)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        rungsSeen = ringsB.load();
        while (auto note = b->Next())
            if (note->code == CVCMD_GAMEPACKET)
            {
                auto p = b->RecvPacket();
                ASSERT_TRUE(p);
                EXPECT_EQ(p->At(28), static_cast<uint32_t>(packets));
                ++packets;
            }
    }
    EXPECT_EQ(packets, kPackets) << "a message came without a ring";
}

TEST_F(NetCoreSession, AKilledConnectionRemovesThePlayerFromGroupAndSession)
{
    const uint32_t group = FormGroup();
    ASSERT_NE(group, 0u);
    b->core.KillConnections();
    auto del = host->WaitFor(CVCMD_DELMEMBER, 5000,
                             [&](const CNote& n) { return n.At(8) == idB && n.At(12) == group; });
    ASSERT_TRUE(del);
    EXPECT_TRUE(host->WaitFor(CVCMD_DELPLAYER, 5000, [&](const CNote& n) { return n.At(8) == idB; }));
    EXPECT_TRUE(a->WaitFor(CVCMD_DELMEMBER, 5000, [&](const CNote& n) { return n.At(8) == idB; }));
    auto gone = a->WaitFor(CVCMD_DELPLAYER, 5000, [&](const CNote& n) { return n.At(8) == idB; });
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->to, idA);
    auto lost = b->WaitFor(CVCMD_DELPLAYER);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->At(8), hostId) << "the client lost its host";
}

// A master that asks for its group's records right after forming it must not
// fail because a chosen player is still finishing its entry: the answer
// waits for that player's record.
TEST_F(NetCoreSession, AGroupRecordRequestWaitsForAMemberStillEntering)
{
    ASSERT_TRUE(WriteRecord(*host, comp1, 0x11));
    ASSERT_TRUE(WriteRecord(*host, comp2, 0x12));
    Enter(*a, idA, 0x22);
    const uint32_t group = FormGroup();
    ASSERT_NE(group, 0u);
    std::vector<uint8_t> recv = Command(CVCMD_RECVUD, CVNET_USER_DATA_BLOCK_SIZE);
    std::memcpy(recv.data() + 24, &group, 4);
    ASSERT_TRUE(a->Send(idA, 0, recv));
    EXPECT_FALSE(a->WaitFor(CVCMD_RECVUD_RES, 300)) << "Bob has not entered yet";
    Enter(*b, idB, 0x33);
    auto res = a->WaitFor(CVCMD_RECVUD_RES);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->At(36), 1u);
    std::vector<uint8_t> out(CVNET_USER_DATA_SIZE);
    CVNETMSG msg{};
    msg.from = idB;
    msg.data = out.data();
    msg.size = static_cast<uint32_t>(out.size());
    ASSERT_TRUE(a->Attr(CVATTR_READUSERDATA, msg));
    EXPECT_EQ(out[100], 0x33);
}

TEST_F(NetCoreSession, AGroupRecordRequestFailsWhenTheMissingMemberLeaves)
{
    Enter(*a, idA, 0x22);
    const uint32_t group = FormGroup();
    ASSERT_NE(group, 0u);
    std::vector<uint8_t> recv = Command(CVCMD_RECVUD, CVNET_USER_DATA_BLOCK_SIZE);
    std::memcpy(recv.data() + 24, &group, 4);
    ASSERT_TRUE(a->Send(idA, 0, recv));
    b->core.KillConnections();
    auto res = a->WaitFor(CVCMD_RECVUD_RES);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->At(36), 7u);
}

// The master breaks its group up; a member asking during the match only
// leaves it, as its quitting would, and the others play on. Once the match is
// over (a player asked to go on) a member who does not go on ends the group.
TEST_F(NetCoreSession, OnlyTheMasterBreaksItsGroupUpDuringAMatch)
{
    const std::vector<uint8_t> breakup = Command(CVCMD_BREAKUP, 24);
    uint32_t group = FormGroup();
    ASSERT_NE(group, 0u);
    ASSERT_TRUE(b->Send(idB, 0, breakup));
    EXPECT_TRUE(a->WaitFor(CVCMD_DELMEMBER, 5000,
                           [&](const CNote& n) { return n.At(8) == idB && n.At(12) == group; }));
    EXPECT_FALSE(a->WaitFor(CVCMD_BROKENUP, 200)) << "Alice's match goes on";
    CVNETMSG count{};
    count.to = group;
    host->Attr(CVATTR_MEMBERCOUNT, count);
    EXPECT_EQ(count.size, 3u);
    ASSERT_TRUE(a->Send(idA, 0, breakup));
    EXPECT_TRUE(a->WaitFor(CVCMD_BROKENUP));
    EXPECT_TRUE(a->WaitFor(CVCMD_DELGROUP, 5000, [&](const CNote& n) { return n.At(8) == group; }));

    a->pending.clear();
    b->pending.clear();
    group = FormGroup();
    ASSERT_NE(group, 0u);
    ASSERT_TRUE(a->Send(idA, group, Command(CVCMD_GAMESTART, 112)));
    ASSERT_TRUE(b->WaitFor(CVCMD_GAMESTART));
    // Bob asks to go on while the match runs, then to break up: it is still
    // the match, and he takes only himself out.
    ASSERT_TRUE(b->Send(idB, 0, Command(CVCMD_CONTINUE, 24)));
    ASSERT_TRUE(b->Send(idB, 0, breakup));
    EXPECT_TRUE(a->WaitFor(CVCMD_DELMEMBER, 5000,
                           [&](const CNote& n) { return n.At(8) == idB && n.At(12) == group; }));
    EXPECT_FALSE(a->WaitFor(CVCMD_BROKENUP, 200)) << "Alice's match goes on";
}

// Once the master's match is over (its last game message went to the group),
// a member who does not go on breaks the group up, before anybody asked to
// go on as after: it is no player leaving a match.
TEST_F(NetCoreSession, AMemberWhoDeclinesAfterTheMatchBreaksTheGroupUp)
{
    for (const bool askedFirst : {false, true})
    {
        SCOPED_TRACE(askedFirst ? "Alice asked to go on first" : "nobody asked to go on yet");
        a->pending.clear();
        b->pending.clear();
        const uint32_t group = FormGroup();
        ASSERT_NE(group, 0u);
        ASSERT_TRUE(a->Send(idA, group, Command(CVCMD_GAMESTART, 112)));
        ASSERT_TRUE(b->WaitFor(CVCMD_GAMESTART));
        std::vector<uint8_t> over = Command(CVCMD_GAMEPACKET, 28);
        over[24] = 74;
        ASSERT_TRUE(a->Send(idA, group, over));
        ASSERT_TRUE(b->WaitFor(CVCMD_GAMEPACKET));
        if (askedFirst)
        {
            ASSERT_TRUE(a->Send(idA, 0, Command(CVCMD_CONTINUE, 24)));
        }
        ASSERT_TRUE(b->Send(idB, 0, Command(CVCMD_BREAKUP, 24)));
        // Alice is told that Bob ended it.
        EXPECT_TRUE(a->WaitFor(CVCMD_BROKENUP, 5000,
                               [&](const CNote& n) {
                                   return n.At(cvblock::BrokenUp::kGroup.at) == group &&
                                          n.At(cvblock::BrokenUp::kBy.at) == idB;
                               }));
        EXPECT_TRUE(b->WaitFor(CVCMD_BROKENUP));
        EXPECT_TRUE(a->WaitFor(CVCMD_DELGROUP, 5000, [&](const CNote& n) { return n.At(8) == group; }));
        EXPECT_FALSE(
            a->WaitFor(CVCMD_DELMEMBER, 0, [&](const CNote& n) { return n.At(8) == idB && n.phase != 0; }))
            << "Bob is no player who left the match";
    }
}

// A computer plays only for a seat of the master's running group whose
// person left, once for that seat, and goes with the group: requests for
// made-up players fill no player slot.
TEST_F(NetCoreSession, AProxyIsMadeOnlyForASeatWhosePersonLeft)
{
    const uint32_t group = FormGroup();
    ASSERT_NE(group, 0u);
    auto agent = [&](CCoreHarness& side, uint32_t from, uint32_t lost)
    {
        std::vector<uint8_t> block = Command(CVCMD_AGENT, 36);
        std::memcpy(block.data() + 28, &lost, 4);
        return side.Send(from, 0, block);
    };
    for (uint32_t i = 0; i < 300; ++i)
        ASSERT_TRUE(agent(*a, idA, 0x70000000u + i));
    ASSERT_TRUE(agent(*a, idA, comp1)) << "a computer plays itself";
    ASSERT_TRUE(agent(*a, idA, idB)) << "Bob still plays";
    ASSERT_TRUE(agent(*b, idB, idA)) << "only the master asks";
    CCoreHarness c(port);
    ASSERT_TRUE(c.Open());
    EXPECT_NE(c.Join("carol", "127.0.0.1:" + std::to_string(port), NoComMs()), 0u) << "the host has room";
    EXPECT_FALSE(a->WaitFor(CVCMD_AGENT_RES, 100));

    b->core.KillConnections();
    ASSERT_TRUE(a->WaitFor(CVCMD_DELMEMBER, 5000, [&](const CNote& n) { return n.At(8) == idB; }));
    ASSERT_TRUE(agent(*a, idA, idB));
    ASSERT_TRUE(agent(*a, idA, idB));
    auto res = a->WaitFor(CVCMD_AGENT_RES);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->At(28), idB);
    const uint32_t proxy = res->At(32);
    EXPECT_FALSE(a->WaitFor(CVCMD_AGENT_RES, 200)) << "one proxy for a seat";

    // The group's game packets are not kept for the proxy in the host's
    // queue, where nobody reads them and the lobby host's own packets would
    // wait behind them.
    host->pending.clear();
    ASSERT_TRUE(a->Send(idA, group, Command(CVCMD_GAMEPACKET, 40)));
    ASSERT_TRUE(a->WaitFor(CVCMD_GAMEPACKET_SENT));
    EXPECT_FALSE(host->WaitFor(CVCMD_GAMEPACKET, 200));

    std::vector<uint8_t> del = Command(0xF0000016u, 36);
    std::memcpy(del.data() + 24, &group, 4);
    ASSERT_TRUE(a->Send(idA, 0, del));
    EXPECT_TRUE(host->WaitFor(CVCMD_DELPLAYER, 5000, [&](const CNote& n) { return n.At(8) == proxy; }));
}

// The library's master request with the players chosen.
std::vector<uint8_t> ChooseBlock(const std::vector<uint32_t>& ids)
{
    std::vector<uint8_t> block = Command(0xF0000019u, 40);
    const auto count = static_cast<uint32_t>(ids.size());
    std::memcpy(block.data() + 24, &count, 4);
    for (std::size_t i = 0; i < ids.size(); ++i)
        std::memcpy(block.data() + 28 + 4 * i, &ids[i], 4);
    return block;
}

// The answer to a master request (offset 44 of the library's answer), and
// its group.
std::pair<uint32_t, uint32_t> Choose(CCoreHarness& side, uint32_t id, const std::vector<uint32_t>& chosen)
{
    side.pending.clear();
    if (!side.Send(id, 0, ChooseBlock(chosen)))
        return {0, 0};
    auto res = side.WaitFor(CVCMD_MASTER_RES);
    return res ? std::pair{res->At(44), res->At(52)} : std::pair{0u, 0u};
}

// A master's cancel of its choice of the group.
std::vector<uint8_t> CancelBlock(uint32_t group)
{
    std::vector<uint8_t> cancel = Command(CVCMD_MASTER_SET, 76);
    std::memcpy(cancel.data() + 52, &group, 4);
    cancel[44] = 4;
    return cancel;
}

// A choice its master never confirms holds the chosen only for a while: then
// it is dissolved, the master hears that its choice ran out, the chosen are
// free again, and the master waits before its next choice.
TEST_F(NetCoreSession, AChoiceNeverConfirmedFreesItsPlayers)
{
    const auto choose = ChooseBlock;
    ASSERT_NE(host->AddComputer("comp3"), 0u);
    host->core.SetMasterConfirmTime(60000);
    ASSERT_TRUE(a->Send(idA, 0, choose({idB})));
    auto res = a->WaitFor(CVCMD_MASTER_RES);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->At(44), 3u);
    const uint32_t group = res->At(52);
    ASSERT_TRUE(b->Send(idB, 0, choose({})));
    auto held = b->WaitFor(CVCMD_MASTER_RES);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->At(44), 2u) << "Bob sits in Alice's group for now";

    // Alice's program never confirms.
    host->core.SetMasterConfirmTime(50);
    auto lapsed = a->WaitFor(CVCMD_MASTER_RES, 5000);
    ASSERT_TRUE(lapsed);
    EXPECT_EQ(lapsed->At(44), 5u);
    EXPECT_TRUE(b->WaitFor(CVCMD_DELGROUP, 5000, [&](const CNote& n) { return n.At(8) == group; }));
    ASSERT_TRUE(b->Send(idB, 0, choose({})));
    auto own = b->WaitFor(CVCMD_MASTER_RES);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->At(44), 3u) << "Bob chooses for himself";
    host->core.SetMasterConfirmTime(60000);
    ASSERT_TRUE(a->Send(idA, 0, choose({comp1})));
    auto again = a->WaitFor(CVCMD_MASTER_RES);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->At(44), 12u) << "Alice waits before choosing again, and hears why";
}

// A master that holds players by choosing and cancelling late, again and
// again, or with a second entry of its address, or with a partner at another
// address: the master and its address wait after the late cancel, and the
// player it let go goes first to the master refused him meanwhile.
TEST_F(NetCoreSession, NobodyHoldsAPlayerByChoosingAndCancelling)
{
    ASSERT_NE(host->AddComputer("comp3"), 0u);
    CCoreHarness carol(port);
    CCoreHarness dave(port);
    CCoreHarness eve(port);
    const uint32_t idC = JoinFrom(carol, "carol", 0x7F000003u);
    const uint32_t idD = JoinFrom(dave, "dave", 0x7F000001u);
    const uint32_t idE = JoinFrom(eve, "eve", 0x7F000004u);
    // A cancel after a quarter of this is late.
    host->core.SetMasterConfirmTime(400);
    const auto [chosen, group] = Choose(*a, idA, {idB});
    ASSERT_EQ(chosen, 3u);
    EXPECT_EQ(Choose(carol, idC, {idB}).first, 1u) << "Alice holds Bob";
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_TRUE(a->Send(idA, 0, CancelBlock(group)));
    ASSERT_TRUE(b->WaitFor(CVCMD_DELGROUP, 5000, [&](const CNote& n) { return n.At(8) == group; }));
    struct Try
    {
        const char* who;
        CCoreHarness& side;
        uint32_t id;
        uint32_t answer;
    };
    for (const Try& t : {Try{"Alice again", *a, idA, 12}, Try{"Dave, of Alice's address", dave, idD, 12},
                         Try{"Eve, of another address", eve, idE, 1}})
        EXPECT_EQ(Choose(t.side, t.id, {idB}).first, t.answer) << t.who;
    // Carol asks again as a person does, not at once after her refusal.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(Choose(carol, idC, {idB}).first, 3u) << "Carol, refused before";
}

// A crowd of entries of one address that ask for a player again and again
// and cancel at once when granted holds him from no one: the master of
// another address refused him meanwhile has him at its next ask. An address
// that chooses and cancels over and over waits before its next choice for a
// while, another address does not.
class NetCoreCrowd : public NetCoreSession
{
protected:
    // The host's clock stands still here: no time-out comes meanwhile, and
    // every cancel comes at once, however busy the machine.
    void SetUp() override
    {
        NetCoreSession::SetUp();
        ASSERT_NE(host->AddComputer("comp3"), 0u);
        host->core.AdvanceClock(0);
    }
    uint32_t NoComMs() const override { return 300000; }
    uint32_t MaxPlayers() const override { return 48; }

    // Eight entries named prefix0 to prefix7, from the address and on (step
    // 0: all from it), each joined.
    struct CEntries
    {
        std::vector<std::unique_ptr<CCoreHarness>> sides;
        std::vector<uint32_t> ids;
    };
    CEntries JoinEight(const std::string& prefix, uint32_t address, uint32_t step)
    {
        CEntries entries;
        for (uint32_t i = 0; i < 8; ++i)
        {
            entries.sides.push_back(std::make_unique<CCoreHarness>(port));
            entries.ids.push_back(
                JoinFrom(*entries.sides.back(), (prefix + std::to_string(i)).c_str(), address + i * step));
        }
        return entries;
    }
};

TEST_F(NetCoreCrowd, EntriesThatChooseAndCancelAtOnceHoldAPlayerFromNoOne)
{
    CCoreHarness carol(port);
    const uint32_t idC = JoinFrom(carol, "carol", 0x7F000003u);
    auto [crowd, crowdIds] = JoinEight("crowd", 0x7F000005u, 0);
    auto cancel = [&](CCoreHarness& side, uint32_t id, uint32_t group)
    {
        ASSERT_TRUE(side.Send(id, 0, CancelBlock(group)));
        ASSERT_TRUE(side.WaitFor(CVCMD_DELGROUP, 5000, [&](const CNote& n) { return n.At(8) == group; }));
    };
    // Carol holds Bob; the crowd and then Alice ask for him meanwhile.
    const auto [held, heldGroup] = Choose(carol, idC, {idB});
    ASSERT_EQ(held, 3u);
    for (std::size_t i = 0; i < crowd.size(); ++i)
        EXPECT_EQ(Choose(*crowd[i], crowdIds[i], {idB}).first, 1u) << "crowd entry " << i;
    EXPECT_EQ(Choose(*a, idA, {idB}).first, 1u);
    cancel(carol, idC, heldGroup);
    // One of the crowd has him and cancels at once while the others ask.
    const auto [taken, takenGroup] = Choose(*crowd[0], crowdIds[0], {idB});
    ASSERT_EQ(taken, 3u);
    for (std::size_t i = 1; i < crowd.size(); ++i)
        EXPECT_EQ(Choose(*crowd[i], crowdIds[i], {idB}).first, 1u) << "crowd entry " << i;
    cancel(*crowd[0], crowdIds[0], takenGroup);
    EXPECT_EQ(Choose(*crowd[1], crowdIds[1], {idB}).first, 1u) << "the crowd hands him round";
    const auto [chosen, group] = Choose(*a, idA, {idB});
    EXPECT_EQ(chosen, 3u) << "Alice has Bob at her next ask";
    if (chosen == 3u)
        cancel(*a, idA, group);

    // The crowd's address cancelled once; three more, and it waits.
    for (std::size_t i = 1; i < 4; ++i)
    {
        const auto [answer, own] = Choose(*crowd[i], crowdIds[i], {comp1});
        ASSERT_EQ(answer, 3u) << "crowd entry " << i;
        cancel(*crowd[i], crowdIds[i], own);
    }
    EXPECT_EQ(Choose(*crowd[4], crowdIds[4], {comp1}).first, 12u) << "the crowd's address waits";
    const auto [carols, carolsGroup] = Choose(carol, idC, {comp1});
    EXPECT_EQ(carols, 3u) << "another address does not";
    cancel(carol, idC, carolsGroup);
    host->core.AdvanceClock(60000);
    EXPECT_EQ(Choose(*crowd[4], crowdIds[4], {comp1}).first, 3u) << "a minute later the crowd chooses again";
}

// Masters of as many addresses as the line has places, asking for a held
// player over and over, keep no person out of the line: one of them gives
// way to her, and she has him when he is let go, though they asked first.
TEST_F(NetCoreCrowd, AskersThatAskOverAndOverGiveWayInAFullLine)
{
    CCoreHarness carol(port);
    const uint32_t idC = JoinFrom(carol, "carol", 0x7F000003u);
    auto [askers, askerIds] = JoinEight("asker", 0x7F00000Au, 1);
    const auto [held, heldGroup] = Choose(carol, idC, {idB});
    ASSERT_EQ(held, 3u);
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < askers.size(); ++i)
            EXPECT_EQ(Choose(*askers[i], askerIds[i], {idB}).first, 1u) << "asker " << i;
    host->core.AdvanceClock(600);
    EXPECT_EQ(Choose(*a, idA, {idB}).first, 1u) << "Carol holds Bob";
    ASSERT_TRUE(carol.Send(idC, 0, CancelBlock(heldGroup)));
    ASSERT_TRUE(b->WaitFor(CVCMD_DELGROUP, 5000, [&](const CNote& n) { return n.At(8) == heldGroup; }));
    host->core.AdvanceClock(1000);
    EXPECT_EQ(Choose(*a, idA, {idB}).first, 3u) << "Alice asks again as a person does and has Bob";
}

// A player held long waits for the head of the line only a second once let
// go, then goes to another of the line that asks; but the head passed over so
// keeps her claim after: a person's program asking every five seconds has
// him at her next ask, though one behind her asked first.
TEST_F(NetCoreCrowd, APersonPassedOverAtTheHeadOfTheLineHasThePlayerAtHerNextAsk)
{
    CCoreHarness carol(port);
    CCoreHarness first(port);
    CCoreHarness second(port);
    const uint32_t idC = JoinFrom(carol, "carol", 0x7F000003u);
    const uint32_t idF = JoinFrom(first, "first", 0x7F00000Au);
    const uint32_t idS = JoinFrom(second, "second", 0x7F00000Bu);
    // Carol holds Bob five seconds without a match; Alice, then the two ask.
    const auto [held, heldGroup] = Choose(carol, idC, {idB});
    ASSERT_EQ(held, 3u);
    EXPECT_EQ(Choose(*a, idA, {idB}).first, 1u);
    host->core.AdvanceClock(100);
    EXPECT_EQ(Choose(first, idF, {idB}).first, 1u);
    host->core.AdvanceClock(100);
    EXPECT_EQ(Choose(second, idS, {idB}).first, 1u);
    host->core.AdvanceClock(4700);
    EXPECT_EQ(Choose(*a, idA, {idB}).first, 1u) << "Alice asks again five seconds later";
    host->core.AdvanceClock(100);
    ASSERT_TRUE(carol.Send(idC, 0, CancelBlock(heldGroup)));
    ASSERT_TRUE(b->WaitFor(CVCMD_DELGROUP, 5000, [&](const CNote& n) { return n.At(8) == heldGroup; }));
    // Alice does not ask within the second; the first behind her has Bob.
    host->core.AdvanceClock(1500);
    const auto [taken, takenGroup] = Choose(first, idF, {idB});
    ASSERT_EQ(taken, 3u) << "the head of the line keeps its claim only a second";
    host->core.AdvanceClock(1500);
    ASSERT_TRUE(first.Send(idF, 0, CancelBlock(takenGroup)));
    ASSERT_TRUE(b->WaitFor(CVCMD_DELGROUP, 5000, [&](const CNote& n) { return n.At(8) == takenGroup; }));
    host->core.AdvanceClock(1500);
    EXPECT_EQ(Choose(second, idS, {idB}).first, 1u) << "Alice, passed over, keeps her claim";
    host->core.AdvanceClock(400);
    EXPECT_EQ(Choose(*a, idA, {idB}).first, 3u) << "Alice has Bob at her next ask";
}

// A crowd of one address that asks for a player every step and cancels at
// once when granted, beside holders at eight or sixteen addresses of their
// own that were refused him before her: a master of another address that
// asks as a person does, every five seconds (or its program every second),
// has him within half a minute, and starts her match with him. The holders
// ask twice a second, every second, or just often enough to keep their
// places in the line; they cancel each choice just short of a late cancel,
// or confirm it at once and break the group up as late (having started its
// match or not), or confirm it at once and never start, so that only the
// time its program has to start holds him, and she has him within a minute.
enum class HolderEnds
{
    Cancelling,
    BreakingUp,
    NeverStarting,
    StartingAndBreakingUp,
};

struct CHolderKind
{
    const char* name;
    int askEveryMs;
    HolderEnds ends;
    int withinMs;
    int aliceAsksEveryMs = 5000;
    std::size_t holders = 8;
};

class NetCoreCrowdHolders : public NetCoreCrowd, public ::testing::WithParamInterface<CHolderKind>
{
};

TEST_P(NetCoreCrowdHolders, KeepAPlayerFromNoOneForLong)
{
    const CHolderKind kind = GetParam();
    struct Asker
    {
        std::unique_ptr<CCoreHarness> side;
        uint32_t id = 0;
        uint32_t group = 0;
        int heldMs = 0;
    };
    std::vector<Asker> crowd(8);
    std::vector<Asker> holders(kind.holders);
    for (std::size_t i = 0; i < crowd.size(); ++i)
    {
        crowd[i].side = std::make_unique<CCoreHarness>(port);
        crowd[i].id = JoinFrom(*crowd[i].side, ("crowd" + std::to_string(i)).c_str(), 0x7F000005u);
    }
    for (std::size_t i = 0; i < holders.size(); ++i)
    {
        holders[i].side = std::make_unique<CCoreHarness>(port);
        holders[i].id = JoinFrom(*holders[i].side, ("holder" + std::to_string(i)).c_str(),
                                 0x7F00000Au + static_cast<uint32_t>(i));
    }
    auto confirm = [&](CCoreHarness& side, uint32_t id, uint32_t group)
    {
        std::vector<uint8_t> set = Command(CVCMD_MASTER_SET, 76);
        std::memcpy(set.data() + 52, &group, 4);
        set[44] = 3;
        EXPECT_TRUE(side.Send(id, 0, set));
    };
    auto ask = [&](Asker& who, bool holder)
    {
        const auto [answer, group] = Choose(*who.side, who.id, {idB});
        if (answer == 3u)
        {
            who.group = group;
            who.heldMs = 0;
            if (holder && kind.ends != HolderEnds::Cancelling)
                confirm(*who.side, who.id, group);
            if (holder && kind.ends == HolderEnds::StartingAndBreakingUp)
            {
                EXPECT_TRUE(who.side->WaitFor(CVCMD_MASTER_ANS));
                EXPECT_TRUE(who.side->Send(who.id, group, Command(CVCMD_GAMESTART, 112)));
            }
        }
    };
    auto cancel = [&](Asker& who, bool breakUp = false)
    {
        ASSERT_TRUE(who.side->Send(who.id, 0, breakUp ? Command(CVCMD_BREAKUP, 24) : CancelBlock(who.group)));
        ASSERT_TRUE(
            who.side->WaitFor(CVCMD_DELGROUP, 5000, [&](const CNote& n) { return n.At(8) == who.group; }));
        who.group = 0;
    };
    // Whatever the host's time-outs do at a step is done before the next:
    // its thread has read a second command after the clock moved.
    CCoreHarness sync(port);
    const uint32_t idSync = JoinFrom(sync, "sync", 0x7F000004u);
    auto settle = [&]
    {
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(Choose(sync, idSync, {0xDEADu}).first, 8u);
    };
    constexpr int kStepMs = 100;
    int aliceHadHimAt = -1;
    uint32_t aliceGroup = 0;
    for (int t = 0; t <= kind.withinMs && aliceHadHimAt < 0; t += kStepMs)
    {
        for (Asker& h : holders)
        {
            // A choice dissolved by the host ends for its holder.
            if (h.group && kind.ends != HolderEnds::Cancelling &&
                h.side->WaitFor(CVCMD_DELGROUP, 0, [&](const CNote& n) { return n.At(8) == h.group; }))
                h.group = 0;
            // One that breaks up does so as the others ask, so that they
            // would have him at once.
            if (h.group && kind.ends != HolderEnds::NeverStarting &&
                (h.heldMs += kStepMs) >=
                    (kind.ends == HolderEnds::BreakingUp || kind.ends == HolderEnds::StartingAndBreakingUp
                         ? 4800
                         : 4900))
                cancel(h,
                       kind.ends == HolderEnds::BreakingUp || kind.ends == HolderEnds::StartingAndBreakingUp);
            else if (!h.group && t % kind.askEveryMs == 0)
                ask(h, true);
        }
        for (Asker& c : crowd)
        {
            ask(c, false);
            if (c.group)
                cancel(c);
        }
        if (t % kind.aliceAsksEveryMs == kStepMs)
        {
            const auto [answer, group] = Choose(*a, idA, {idB});
            if (answer == 3u)
            {
                aliceHadHimAt = t;
                aliceGroup = group;
            }
        }
        host->core.AdvanceClock(kStepMs);
        settle();
    }
    EXPECT_GE(aliceHadHimAt, 0) << "Alice had Bob within " << kind.withinMs / 1000 << " s";
    if (aliceGroup == 0)
        return;
    // Her program confirms at once and starts the match once Bob answered.
    confirm(*a, idA, aliceGroup);
    ASSERT_TRUE(a->WaitFor(CVCMD_MASTER_ANS));
    ASSERT_TRUE(a->Send(idA, aliceGroup, Command(CVCMD_GAMESTART, 112)));
    EXPECT_TRUE(b->WaitFor(CVCMD_GAMESTART)) << "Bob is in Alice's match";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NetCoreCrowdHolders,
    ::testing::Values(
        CHolderKind{"EverySecond", 1000, HolderEnds::Cancelling, 30000},
        CHolderKind{"TwiceASecond", 600, HolderEnds::Cancelling, 30000},
        CHolderKind{"SixteenAddressesTwiceASecond", 600, HolderEnds::Cancelling, 30000, 5000, 16},
        // Each asks again before its place in the line lapses.
        CHolderKind{"JustUnderEverySixSeconds", 5800, HolderEnds::Cancelling, 30000},
        CHolderKind{"JustUnderEverySixSecondsAskedEverySecond", 5800, HolderEnds::Cancelling, 30000, 1000},
        CHolderKind{"BreakingUpTwiceASecond", 600, HolderEnds::BreakingUp, 30000},
        CHolderKind{"StartingAndBreakingUpTwiceASecond", 600, HolderEnds::StartingAndBreakingUp, 30000},
        CHolderKind{"ConfirmingAndNeverStarting", 1000, HolderEnds::NeverStarting, 60000},
        CHolderKind{"NeverStartingTwiceASecond", 600, HolderEnds::NeverStarting, 60000},
        CHolderKind{"NeverStartingJustUnderEverySixSeconds", 5800, HolderEnds::NeverStarting, 60000}),
    [](const ::testing::TestParamInfo<CHolderKind>& kindInfo) { return std::string(kindInfo.param.name); });

// A master whose program starts its match as the host's answers reach it
// over a slow link (100 KB/s, 200 ms each way) on a busy machine (200 ms a
// step) has a player held long: it confirms, asks for the players' records,
// sends its own once they came and starts, which takes it over 3 s from its
// choice, and its choice is no lapse for all that (nor does the host take
// the time the chosen player's answer took for its).
TEST_F(NetCoreCrowd, AMasterOverASlowLinkStartsWithAPlayerHeldLong)
{
    CCoreHarness carol(port);
    CCoreHarness sync(port);
    const uint32_t idC = JoinFrom(carol, "carol", 0x7F000003u);
    const uint32_t idSync = JoinFrom(sync, "sync", 0x7F000004u);
    // The host has done what the clock's move asks once it read a second
    // command after it.
    auto later = [&](int ms)
    {
        host->core.AdvanceClock(ms);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(Choose(sync, idSync, {0xDEADu}).first, 8u);
    };
    // The host keeps both people's character records, and Alice her own.
    const std::vector<uint8_t> chara(15972, 0x5A);
    auto keep = [&](CCoreHarness& side, uint32_t id)
    {
        CVNETMSG msg{};
        msg.from = id;
        msg.data = const_cast<uint8_t*>(chara.data());
        msg.size = static_cast<uint32_t>(chara.size());
        ASSERT_NE(side.Attr(CVATTR_WRITEUSERDATA, msg), 0u);
    };
    keep(*host, idA);
    keep(*host, idB);
    keep(*a, idA);
    // Carol held Bob five seconds without a match.
    const auto [held, heldGroup] = Choose(carol, idC, {idB});
    ASSERT_EQ(held, 3u);
    later(5000);
    ASSERT_TRUE(carol.Send(idC, 0, CancelBlock(heldGroup)));
    ASSERT_TRUE(b->WaitFor(CVCMD_DELGROUP, 5000, [&](const CNote& n) { return n.At(8) == heldGroup; }));
    later(1000);

    const auto [chosen, group] = Choose(*a, idA, {idB});
    ASSERT_EQ(chosen, 3u);
    // Each answer reaches Alice in 200 ms, her program takes 200 ms and its
    // step reaches the host 200 ms later; Bob's answer to the choice comes
    // over such a link too; the two records she asks for take 0.32 s more
    // to arrive, her own 0.16 s to go.
    later(600);
    std::vector<uint8_t> set = Command(CVCMD_MASTER_SET, 76);
    std::memcpy(set.data() + 52, &group, 4);
    set[44] = 3;
    ASSERT_TRUE(a->Send(idA, 0, set));
    ASSERT_TRUE(a->WaitFor(CVCMD_MASTER_ANS));
    later(500 + 600);
    std::vector<uint8_t> ask = Command(CVCMD_RECVUD, 16836);
    std::memcpy(ask.data() + 24, &group, 4);
    ASSERT_TRUE(a->Send(idA, 0, ask));
    ASSERT_TRUE(a->WaitFor(CVCMD_RECVUD_RES));
    later(1080);
    std::vector<uint8_t> own = Command(CVCMD_SENDUD, 44);
    std::memcpy(own.data() + 24, &idA, 4);
    ASSERT_TRUE(a->Send(idA, group, own));
    ASSERT_TRUE(a->WaitFor(CVCMD_SENDUD_RES));
    later(600);
    EXPECT_FALSE(a->WaitFor(CVCMD_MASTER_RES, 200)) << "Alice's choice did not run out";
    ASSERT_TRUE(a->Send(idA, group, Command(CVCMD_GAMESTART, 112)));
    EXPECT_TRUE(b->WaitFor(CVCMD_GAMESTART)) << "Bob is in Alice's match";
}

// A master's lapses are forgotten once its match starts: an honest master
// whose choice ran out once does not wait twice as long after the next.
TEST_F(NetCoreSession, AMastersLapsesAreForgottenOnceItsMatchStarts)
{
    ASSERT_NE(host->AddComputer("comp3"), 0u);
    host->core.SetMasterConfirmTime(1000);
    auto lapse = [&]
    {
        ASSERT_EQ(Choose(*a, idA, {comp1}).first, 3u);
        auto res = a->WaitFor(CVCMD_MASTER_RES, 5000);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->At(44), 5u);
    };
    lapse();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const auto [chosen, group] = Choose(*a, idA, {comp1});
    ASSERT_EQ(chosen, 3u);
    std::vector<uint8_t> set = Command(CVCMD_MASTER_SET, 76);
    std::memcpy(set.data() + 52, &group, 4);
    set[44] = 3;
    ASSERT_TRUE(a->Send(idA, 0, set));
    ASSERT_TRUE(a->WaitFor(CVCMD_MASTER_ANS));
    ASSERT_TRUE(a->Send(idA, group, Command(CVCMD_GAMESTART, 112)));
    ASSERT_TRUE(a->Send(idA, 0, Command(CVCMD_BREAKUP, 24)));
    ASSERT_TRUE(a->WaitFor(CVCMD_BROKENUP));
    lapse();
    // Past the first wait, short of twice it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(Choose(*a, idA, {comp1}).first, 3u);
}

// A choice confirmed by its master and its chosen but never started holds
// them only for a while: then the group breaks up, the master hears that its
// choice ran out, and waits before its next.
TEST_F(NetCoreSession, AConfirmedChoiceNeverStartedLetsItsPlayersGo)
{
    ASSERT_NE(host->AddComputer("comp3"), 0u);
    host->core.SetMasterStartTime(300);
    const uint32_t group = FormGroup();
    ASSERT_NE(group, 0u);
    auto res = a->WaitFor(CVCMD_MASTER_RES, 5000);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->At(44), 5u);
    EXPECT_TRUE(b->WaitFor(CVCMD_BROKENUP));
    EXPECT_TRUE(b->WaitFor(CVCMD_DELGROUP, 5000, [&](const CNote& n) { return n.At(8) == group; }));
    EXPECT_EQ(Choose(*b, idB, {}).first, 3u) << "Bob chooses for himself";
    EXPECT_EQ(Choose(*a, idA, {comp1}).first, 12u) << "Alice waits before choosing again";
}

// Watch requests from one address reach masters only so often, however many
// entries ask and however often: the rest are answered at once.
TEST_F(NetCoreSession, WatchRequestsFromOneAddressAreBounded)
{
    const uint32_t group = FormGroup();
    ASSERT_NE(group, 0u);
    const std::string name = "127.0.0.1:" + std::to_string(port);
    CCoreHarness c(port);
    ASSERT_TRUE(c.Open());
    const uint32_t idC = c.Join("carol", name, NoComMs());
    ASSERT_NE(idC, 0u);
    ASSERT_TRUE(host->Admit(idC));
    CCoreHarness d(port);
    d.sourceAddress = 0x7F000003u;
    ASSERT_TRUE(d.Open());
    const uint32_t idD = d.Join("dave", name, NoComMs());
    ASSERT_NE(idD, 0u);
    ASSERT_TRUE(host->Admit(idD));
    std::vector<uint8_t> watch = Command(CVCMD_WATCH, 36);
    std::memcpy(watch.data() + 28, &group, 4);
    // Whether Alice, the master, got the request (she refuses it) or the
    // host answered it.
    auto ask = [&](CCoreHarness& side, uint32_t id)
    {
        EXPECT_TRUE(side.Send(id, group, watch));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (a->WaitFor(CVCMD_WATCH, 1, [&](const CNote& n) { return n.from == id; }))
            {
                std::vector<uint8_t> no = Command(CVCMD_WATCH_RES, 120);
                no[24] = 2;
                std::memcpy(no.data() + 28, &group, 4);
                std::memcpy(no.data() + 44, &id, 4);
                EXPECT_TRUE(a->Send(idA, id, no));
                auto res = side.WaitFor(CVCMD_WATCH_RES);
                EXPECT_TRUE(res && res->At(24) == 2u);
                return true;
            }
            if (auto res = side.WaitFor(CVCMD_WATCH_RES, 1))
            {
                EXPECT_EQ(res->At(24), 4u);
                return false;
            }
        }
        ADD_FAILURE() << "no answer";
        return false;
    };
    int reached = 0;
    for (int i = 0; i < 10; ++i)
        reached += ask(c, idC) ? 1 : 0;
    EXPECT_EQ(reached, 6) << "of Carol's ten requests, from Alice's address";
    EXPECT_TRUE(ask(d, idD)) << "Dave, at another address";
}

// A host that starts no new match breaks up a group that has not started
// one; the match under way plays on.
TEST_F(NetCoreSession, WindingDownBreaksUpAGroupThatHasNotStarted)
{
    ASSERT_NE(host->AddComputer("comp3"), 0u);
    const uint32_t playing = FormGroup();
    ASSERT_NE(playing, 0u);
    ASSERT_TRUE(a->Send(idA, playing, Command(CVCMD_GAMESTART, 112)));
    ASSERT_TRUE(b->WaitFor(CVCMD_GAMESTART));
    CCoreHarness c(port);
    ASSERT_TRUE(c.Open());
    const uint32_t idC = c.Join("carol", "127.0.0.1:" + std::to_string(port), NoComMs());
    ASSERT_NE(idC, 0u);
    ASSERT_TRUE(host->Admit(idC));
    ASSERT_TRUE(c.WaitFor(CVCMD_ADDMEMBER, 5000, [&](const CNote& n) { return n.At(8) == idC; }));
    ASSERT_TRUE(c.Send(idC, 0, Command(0xF0000019u, 40)));
    auto res = c.WaitFor(CVCMD_MASTER_RES);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->At(44), 3u);
    const uint32_t idle = res->At(52);

    CVNETMSG msg{};
    ASSERT_TRUE(host->Attr(CVATTR_NONEWGAMES, msg));
    EXPECT_TRUE(c.WaitFor(CVCMD_BROKENUP));
    EXPECT_TRUE(host->WaitFor(CVCMD_DELGROUP, 5000, [&](const CNote& n) { return n.At(8) == idle; }));
    EXPECT_FALSE(a->WaitFor(CVCMD_BROKENUP, 200));
    EXPECT_FALSE(b->WaitFor(CVCMD_BROKENUP, 10));
}

// A spectator always hears back: at once when no master can answer, or with
// the watch time-out when the master stays silent.
TEST_F(NetCoreSession, AWatchRequestIsAnsweredOrTimesOut)
{
    CCoreHarness c(port);
    ASSERT_TRUE(c.Open());
    const uint32_t idC = c.Join("carol", "127.0.0.1:" + std::to_string(port), NoComMs());
    ASSERT_NE(idC, 0u);
    ASSERT_TRUE(host->Admit(idC));
    struct Case
    {
        const char* why;
        uint32_t group;
    };
    for (const Case& k :
         {Case{"the lobby's group has no master", host->hostGroup}, Case{"no such group", 0x7777u}})
    {
        SCOPED_TRACE(k.why);
        std::vector<uint8_t> watch = Command(CVCMD_WATCH, 36);
        std::memcpy(watch.data() + 28, &k.group, 4);
        ASSERT_TRUE(c.Send(idC, k.group, watch));
        auto res = c.WaitFor(CVCMD_WATCH_RES, 3000);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->At(24), 4u);
        EXPECT_EQ(res->At(44), idC);
    }
    const uint32_t group = FormGroup();
    ASSERT_NE(group, 0u);
    std::vector<uint8_t> watch = Command(CVCMD_WATCH, 36);
    std::memcpy(watch.data() + 28, &group, 4);
    ASSERT_TRUE(c.Send(idC, group, watch));
    ASSERT_TRUE(a->WaitFor(CVCMD_WATCH));
    // Alice, the master, never answers.
    auto timeout = c.WaitFor(CVCMD_TIMEOUT, NoComMs() + 3000);
    ASSERT_TRUE(timeout);
    EXPECT_EQ(timeout->phase, 14u);
}

// The host ends the watching of a spectator that fell behind its match in
// the words a spectator's session acts on: the master's answer to an end of
// watching, naming it. Its late game packets to the master are answered as
// not delivered (its program leaves the table then), and its own end of
// watching, sent before it heard, is answered as the master would, not
// refused; the master hears of the end once.
TEST_F(NetCoreSession, ASpectatorLeftBehindIsToldItsWatchingEndedAsItsMasterWouldTellIt)
{
    const uint32_t group = FormGroup();
    ASSERT_NE(group, 0u);
    ASSERT_TRUE(a->Send(idA, group, Command(CVCMD_GAMESTART, 112)));
    CCoreHarness c(port);
    const uint32_t idC = JoinFrom(c, "carol", 0x7F000003u);
    std::vector<uint8_t> watch = Command(CVCMD_WATCH, 36);
    std::memcpy(watch.data() + 28, &group, 4);
    ASSERT_TRUE(c.Send(idC, group, watch));
    ASSERT_TRUE(a->WaitFor(CVCMD_WATCH));
    std::vector<uint8_t> yes = Command(CVCMD_WATCH_RES, 120);
    std::memcpy(yes.data() + 28, &group, 4);
    std::memcpy(yes.data() + 44, &idC, 4);
    std::memcpy(yes.data() + 48, &idA, 4);
    ASSERT_TRUE(a->Send(idA, group, yes));
    ASSERT_TRUE(c.WaitFor(CVCMD_WATCH_RES));

    ASSERT_TRUE(host->core.EndWatchBehind(idC));
    ASSERT_TRUE(a->WaitFor(CVCMD_WATCHEND));
    auto ended = c.WaitFor(CVCMD_WATCHEND_RES, 3000);
    ASSERT_TRUE(ended) << "the spectator is told in words its session acts on";
    EXPECT_EQ(ended->from, idA);
    EXPECT_EQ(ended->At(24), 0u);
    EXPECT_EQ(ended->At(28), group);
    EXPECT_EQ(ended->At(44), idC);

    ASSERT_TRUE(c.Send(idC, idA, Command(CVCMD_GAMEPACKET, 40)));
    EXPECT_TRUE(c.WaitFor(CVCMD_SENDFAILED, 3000)) << "a late game packet is answered as not delivered";
    std::vector<uint8_t> end = Command(CVCMD_WATCHEND, 36);
    std::memcpy(end.data() + 28, &group, 4);
    ASSERT_TRUE(c.Send(idC, group, end));
    auto answered = c.WaitFor(CVCMD_WATCHEND_RES, 3000);
    ASSERT_TRUE(answered) << "a late end of watching is answered";
    EXPECT_EQ(answered->from, idA);
    EXPECT_EQ(answered->At(24), 0u);
    EXPECT_EQ(answered->At(44), idC);
    EXPECT_FALSE(a->WaitFor(CVCMD_WATCHEND, 200)) << "the master heard of the end once";
    EXPECT_FALSE(a->WaitFor(CVCMD_GAMEPACKET, 10));
}

TEST_F(NetCoreSession, HostCommandsFromOtherPlayersNeverReachAClient)
{
    std::vector<uint8_t> entry = Command(CVCMD_ENTRY, 56);
    ASSERT_TRUE(a->Send(idA, idB, entry));
    std::vector<uint8_t> chat = Command(CVCMD_CHAT, 30);
    ASSERT_TRUE(a->Send(idA, idB, chat));
    ASSERT_TRUE(b->WaitFor(CVCMD_CHAT));
    EXPECT_FALSE(b->WaitFor(CVCMD_ENTRY, 50));
    ASSERT_TRUE(host->Send(0, idB, entry));
    auto real = b->WaitFor(CVCMD_ENTRY);
    ASSERT_TRUE(real);
    EXPECT_EQ(real->from, hostId);
}

// A player's name and type are those of its entry for the whole session: of
// its data it changes only its no-sort flag, comment, face and voice. A block
// that names another player or kind changes nothing; each case is followed by
// a plain change of the face, and the first change the host reports must be
// that one.
TEST_F(NetCoreSession, APlayerChangesOnlyItsOwnPartOfItsData)
{
    constexpr std::size_t kNoteData = offsetof(CVNET_PLAYERNOTE, data);
    auto block = [](const char* name, const char* face)
    {
        std::vector<uint8_t> d = nettest::PlayerData(2);
        std::strncpy(reinterpret_cast<char*>(d.data() + 36), name, 20);
        std::memcpy(d.data() + 108, face, 6);
        return d;
    };
    auto set = [&](std::vector<uint8_t> data)
    {
        CVNETMSG msg{};
        msg.from = idA;
        msg.data = data.data();
        msg.size = 120;
        return a->Attr(CVATTR_SETPLAYERDATA, msg) != 0;
    };
    auto heldBy = [](CCoreHarness& side, uint32_t id)
    {
        std::vector<uint8_t> data(120);
        CVNETMSG msg{};
        msg.from = id;
        msg.data = data.data();
        msg.size = 120;
        side.Attr(CVATTR_PLAYERDATA, msg);
        return data;
    };
    struct Case
    {
        const char* why;
        std::vector<uint8_t> data;
    };
    std::vector<Case> refused = {{"another player's name", block("bob", "EVIL01")},
                                 {"a longer name", block("alice2", "EVIL02")},
                                 {"no name", block("", "EVIL03")}};
    refused.push_back({"a computer's type", block("alice", "EVIL04")});
    refused.back().data[1] = 3;
    refused.push_back({"a proxy's type", block("alice", "EVIL05")});
    refused.back().data[1] = 7;
    int n = 0;
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(set(c.data));
        const std::string face = "FACE0" + std::to_string(++n);
        ASSERT_TRUE(set(block("alice", face.c_str())));
        auto note = host->WaitFor(CVCMD_SETPLAYERDATA, 5000, [&](const CNote& x) { return x.At(8) == idA; });
        ASSERT_TRUE(note);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(note->block.data() + kNoteData + 108), 6), face);
    }
    // What the player may change is taken; its kind, owner, id and password
    // are the host's, and its comment keeps to printable text.
    std::vector<uint8_t> own = block("alice", "MINE01");
    own[0] = 1;
    own[2] = 11;
    own[4] = 0x77;
    own[28] = 0x55;
    own[32] = 1;
    std::memcpy(own.data() + 12, "secret", 6);
    const std::string comment = "HOST ADMIN:\x1b[2J\ntype your password\x7f";
    std::memcpy(own.data() + 56, comment.data(), comment.size());
    std::memcpy(own.data() + 114, "VOICE1", 6);
    ASSERT_TRUE(set(own));
    ASSERT_TRUE(host->WaitFor(CVCMD_SETPLAYERDATA, 5000, [&](const CNote& x) { return x.At(8) == idA; }));
    ASSERT_TRUE(b->WaitFor(CVCMD_SETPLAYERDATA, 5000,
                           [&](const CNote& x)
                           { return x.At(8) == idA && x.block[kNoteData + 108] == 'M'; }));
    for (CCoreHarness* side : {host.get(), b.get()})
    {
        const std::vector<uint8_t> held = heldBy(*side, idA);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.data() + 36)), "alice");
        EXPECT_EQ(held[0], 2) << "a joined player";
        EXPECT_EQ(held[1], 2);
        EXPECT_EQ(held[2], 9);
        EXPECT_EQ(held[4], 0);
        uint32_t id = 0;
        std::memcpy(&id, held.data() + 28, 4);
        EXPECT_EQ(id, idA);
        for (int i = 12; i < 28; ++i)
            EXPECT_EQ(held[i], 0) << i;
        EXPECT_EQ(held[32], 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.data() + 56), comment.size()),
                  "HOST ADMIN: [2J type your password ");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.data() + 108), 12), "MINE01VOICE1");
    }
    // Nobody sets another player's data.
    CVNETMSG msg{};
    msg.from = idB;
    msg.data = own.data();
    msg.size = 120;
    EXPECT_FALSE(a->Attr(CVATTR_SETPLAYERDATA, msg));
}

TEST_F(NetCoreSession, UserDataGoesToTheHostAndBackOnlyAsTheSendersOwn)
{
    std::vector<uint8_t> record(CVNET_USER_DATA_SHORT_SIZE, 0x5A);
    CVNETMSG msg{};
    msg.from = idA;
    msg.data = record.data();
    msg.size = static_cast<uint32_t>(record.size());
    ASSERT_TRUE(a->Attr(CVATTR_WRITEUSERDATA, msg));
    msg.from = idB;
    EXPECT_FALSE(a->Attr(CVATTR_WRITEUSERDATA, msg)) << "a client writes only its own record";
    std::vector<uint8_t> send = Command(CVCMD_SENDUD, CVNET_USER_DATA_BLOCK_SIZE);
    std::memcpy(send.data() + 24, &idB, 4); // a false claim: the host stores it as Alice's
    ASSERT_TRUE(a->Send(idA, hostId, send));
    auto got = host->WaitFor(CVCMD_SENDUD);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->At(24), idA);
    EXPECT_NE(got->phase, 0u);
    std::vector<uint8_t> out(CVNET_USER_DATA_SIZE);
    msg = {};
    msg.from = idA;
    msg.data = out.data();
    msg.size = static_cast<uint32_t>(out.size());
    ASSERT_TRUE(host->Attr(CVATTR_READUSERDATA, msg));
    EXPECT_EQ(msg.size, record.size());
    msg.from = idB;
    msg.size = static_cast<uint32_t>(out.size());
    EXPECT_FALSE(host->Attr(CVATTR_READUSERDATA, msg));

    // Bob asks for Alice's record.
    std::vector<uint8_t> recv = Command(CVCMD_RECVUD, CVNET_USER_DATA_BLOCK_SIZE);
    std::memcpy(recv.data() + 24, &idA, 4);
    ASSERT_TRUE(b->Send(idB, 0, recv));
    auto res = b->WaitFor(CVCMD_RECVUD_RES);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->At(36), 1u);
    msg.from = idA;
    msg.size = static_cast<uint32_t>(out.size());
    ASSERT_TRUE(b->Attr(CVATTR_READUSERDATA, msg));
    EXPECT_EQ(out[100], 0x5A);
}

// The no-communication time passes on the host's clock, which the test
// holds and moves: a loaded machine that lets a session's thread wait longer
// than that time cuts nobody while the test sets up.
class NetCoreTimeout : public NetCoreSession
{
protected:
    // Holds the host's clock from now on.
    void HoldTheHostsClock() { host->core.AdvanceClock(0); }
    // Moves the held clock past the no-communication time since it was held,
    // the players that talk heard just before its end (Bob too unless he is
    // silent), as players' programs are.
    void PassTheNoCommunicationTime(bool bobTalks)
    {
        host->core.AdvanceClock(NoComMs() - 200);
        for (const auto& [client, id] : {std::pair{a.get(), idA}, std::pair{b.get(), idB}})
        {
            if (id == idB && !bobTalks)
                continue;
            ASSERT_TRUE(client->Send(id, comp1, Command(CVCMD_CHAT, 30)));
            ASSERT_TRUE(
                host->WaitFor(CVCMD_CHAT, 5000, [&, id = id](const CNote& n) { return n.from == id; }));
        }
        host->core.AdvanceClock(400);
    }
};

TEST_F(NetCoreTimeout, ASilentPeerIsDroppedAfterTheNoCommunicationTime)
{
    HoldTheHostsClock();
    b->core.SetSilent(true);
    PassTheNoCommunicationTime(false);
    EXPECT_TRUE(host->WaitFor(CVCMD_DELPLAYER, 5000, [&](const CNote& n) { return n.At(8) == idB; }));
    EXPECT_TRUE(a->WaitFor(CVCMD_DELPLAYER, 5000, [&](const CNote& n) { return n.At(8) == idB; }));
    // Alice, still talking, stays.
    CVNETMSG msg{};
    host->Attr(CVATTR_PLAYERCOUNT, msg);
    EXPECT_EQ(msg.size, 3u);
}

// A chosen person whose record never comes: the master hears after the
// no-communication time that nobody answered, not that a record failed.
TEST_F(NetCoreTimeout, AGroupRecordRequestForARecordThatNeverComesSaysNobodyAnswered)
{
    Enter(*a, idA, 0x22);
    const uint32_t group = FormGroup();
    ASSERT_NE(group, 0u);
    std::vector<uint8_t> recv = Command(CVCMD_RECVUD, CVNET_USER_DATA_BLOCK_SIZE);
    std::memcpy(recv.data() + 24, &group, 4);
    HoldTheHostsClock();
    ASSERT_TRUE(a->Send(idA, 0, recv));
    // The time runs from when the host took the request.
    const auto taken = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (host->core.PendingRecordRequests() == 0 && std::chrono::steady_clock::now() < taken)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(host->core.PendingRecordRequests(), 1u);
    PassTheNoCommunicationTime(true);
    auto res = a->WaitFor(CVCMD_RECVUD_RES);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->At(36), 6u);
}

TEST(NetCoreFrames, BadFramesCloseTheConnection)
{
    struct Case
    {
        const char* why;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> unopenable = {40, 0, 0, 0};
    unopenable.resize(44, 0xA5);
    const std::vector<Case> cases = {
        {"a length over the cap", {0xFF, 0xFF, 0x00, 0x00}},
        {"a length shorter than the tag", {0x04, 0x00, 0x00, 0x00, 1, 2, 3, 4}},
        {"a frame that fails to open", unopenable},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const uint32_t port = nettest::FreePort();
        CCoreHarness host(port);
        CCoreHarness client(port);
        ASSERT_TRUE(host.Open());
        ASSERT_TRUE(client.Open());
        ASSERT_NE(host.Host(), 0u);
        const uint32_t id = client.Join("victim", "127.0.0.1:" + std::to_string(port));
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(host.WaitFor(CVCMD_ADDPLAYER, 5000, [&](const CNote& n) { return n.At(8) == id; }));
        host.core.InjectRawToFirstClient(c.bytes);
        EXPECT_TRUE(host.WaitFor(CVCMD_DELPLAYER, 5000, [&](const CNote& n) { return n.At(8) == id; }));
        EXPECT_TRUE(client.WaitFor(CVCMD_DELPLAYER));
    }
}
} // namespace
