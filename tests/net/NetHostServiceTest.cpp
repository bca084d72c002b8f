/*
 * Drives a CNetHostService through a fake link that holds both the packets waiting to be received
 * and the packets the service sent. A test queues a packet and raises CVCMD_HOSTPACKET, then gives
 * the service passes with event 0, in which it may send one packet. Report() plays the network's
 * answer to that packet, and until it comes a pass sends nothing more. The tests follow one
 * request from its arrival through rule, yaku chunks and end marker, and through refusals,
 * time-outs, failed deliveries, leaving players and storage.
 */
#include "net/NetHostService.h"

#include "modules/netlib/CvNet.h"
#include "net/GamePacket.h"
#include "net/NetMsgCodes.h"
#include "platform/ByteIO.h"
#include "rules/YakuData.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace
{
constexpr uint32_t kGroup = 0x100;
// The master that CFakeLink names for kGroup; kGuest belongs to the same group without being its
// master, so what it sends tests the sender check.
constexpr uint32_t kMaster = 0x11;
constexpr uint32_t kGuest = 0x12;

struct Sent
{
    uint32_t to;
    int code;
    std::vector<uint8_t> payload;
};

class CFakeLink : public INetHostServiceLink
{
public:
    bool ReceivePacket(std::vector<uint8_t>& packet, uint32_t& from) override
    {
        if (incoming.empty())
            return false;
        packet = incoming.front().second;
        from = incoming.front().first;
        incoming.pop_front();
        return true;
    }
    bool SendHostPacket(uint32_t to, int code, std::span<const uint8_t> payload) override
    {
        // A refused packet is not recorded, so `sent` holds just what the link accepted.
        if (refuse)
            return false;
        sent.push_back({to, code, {payload.begin(), payload.end()}});
        return true;
    }
    // count() comes first because operator[] would add an unknown player to the map; 0 stands for
    // no group.
    uint32_t GroupOfPlayer(uint32_t player) override { return groupOf.count(player) ? groupOf[player] : 0; }
    uint32_t MasterOfGroup(uint32_t group) override { return group == kGroup ? kMaster : 0; }
    std::vector<std::string> GroupNames(uint32_t) override { return {"Alice", "Bob", "Comp1", "Comp2"}; }
    bool AddVsHumanRecord(const NetPersonalResult& result) override
    {
        records.push_back(result);
        return true;
    }
    void Log(int, const std::string& line) override { log.push_back(line); }

    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> incoming;
    std::vector<Sent> sent;
    std::map<uint32_t, uint32_t> groupOf{{kMaster, kGroup}, {kGuest, kGroup}};
    std::vector<NetPersonalResult> records;
    std::vector<std::string> log;
    bool refuse = false;
};

class NetHostServiceTest : public ::testing::Test
{
protected:
    NetHostServiceTest() : service(link, yaku)
    {
        // Empty slots give the yaku set a fixed packed size, which the chunk count in the first
        // test relies on.
        for (int id = 0; id < 255; ++id)
            yaku.ClearSlot(id);
        RuleRecord rule;
        rule.Haikyu = 27000;
        service.SetUp(rule, "HostRule");
    }

    void Deliver(uint32_t from, int code, const std::vector<uint8_t>& payload)
    {
        // The packet must be queued before the event is raised: the event carries no data, and the
        // service fetches the packet through ReceivePacket().
        link.incoming.push_back({from, BuildNetPacket(kNetCmdHost, code, payload)});
        service.OnNetEvent(CVCMD_HOSTPACKET, 0, {});
    }
    void Report(uint32_t event, uint32_t destination)
    {
        // The affected player or group goes into bytes 8 to 11 of the 28-byte block; the rest
        // stays zero. The same shape serves delivery reports and the two deletion events.
        std::vector<uint8_t> block(28, 0);
        platform::CByteWriter(std::span<uint8_t>(block).subspan(8, 4)).U32(destination);
        service.OnNetEvent(event, 0, block);
    }
    void Pass() { service.OnNetEvent(0, 0, {}); }

    // The link and the yaku data are declared before the service, which is constructed from them:
    // members are built in this order and destroyed in reverse.
    CFakeLink link;
    CYakuData yaku;
    CNetHostService service;
};

TEST_F(NetHostServiceTest, ARequestGetsTheRuleEveryYakuChunkAndTheEndMarkerOneDeliveryAtATime)
{
    Deliver(kMaster, NMSG_HOST_REQ, PackHostRequest({kGroup, kMaster}));
    ASSERT_EQ(service.GetRequests().size(), 1u);
    Pass();
    Pass();
    ASSERT_EQ(link.sent.size(), 1u) << "nothing more before the rule was delivered";
    EXPECT_EQ(link.sent[0].to, kGroup);
    EXPECT_EQ(link.sent[0].code, NMSG_RULE);
    EXPECT_EQ(UnpackRule(link.sent[0].payload)->name, "HostRule");
    // Each step confirms the latest packet to its own destination and gives one pass. The rule is
    // already out, so steps 0 to 2 bring two yaku chunks and the end marker, and the report of
    // step 3 removes the request. The bound of 10 keeps a request that never ends from hanging the
    // test.
    for (int step = 0; step < 10 && service.GetRequests().size() == 1; ++step)
    {
        Report(CVCMD_HOSTPACKET_SENT, link.sent.back().to);
        Pass();
    }
    EXPECT_TRUE(service.GetRequests().empty());
    std::vector<int> codes;
    for (const Sent& s : link.sent)
        codes.push_back(s.code);
    // An all-empty yaku set takes two chunks: 237 records and 18.
    EXPECT_EQ(codes, (std::vector<int>{NMSG_RULE, NMSG_YAKU, NMSG_YAKU, NMSG_HOST_DATA_END}));
    EXPECT_EQ(link.sent.back().to, kMaster);
}

TEST_F(NetHostServiceTest, ARefusedSendIsTriedAgainInTheNextPass)
{
    Deliver(kMaster, NMSG_HOST_REQ, PackHostRequest({kGroup, kMaster}));
    link.refuse = true;
    Pass();
    // With nothing waiting for a delivery report, the next pass is free to try the same packet
    // again.
    EXPECT_EQ(service.GetRequests()[0].waiting, 0u);
    link.refuse = false;
    Pass();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].code, NMSG_RULE);
}

TEST_F(NetHostServiceTest, ATimeOutDuringADeliveryEndsTheRequestWithoutANotice)
{
    Deliver(kMaster, NMSG_HOST_REQ, PackHostRequest({kGroup, kMaster}));
    Pass();
    // The time-out names its group in the second argument and has no block, unlike the events made
    // by Report().
    service.OnNetEvent(CVCMD_TIMEOUT3, kGroup, {});
    Pass();
    EXPECT_EQ(link.sent.size(), 1u) << "the rule is still on its way";
    Report(CVCMD_HOSTPACKET_SENT, kGroup);
    EXPECT_TRUE(service.GetRequests().empty());
    Pass();
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(NetHostServiceTest, ATimeOutBetweenPacketsSendsTheNoticeToTheMaster)
{
    Deliver(kMaster, NMSG_HOST_REQ, PackHostRequest({kGroup, kMaster}));
    Pass();
    Report(CVCMD_HOSTPACKET_SENT, kGroup);
    // The rule is already confirmed here, so nothing is under way and the notice can go out. The
    // request itself lives until the notice is reported too.
    service.OnNetEvent(CVCMD_TIMEOUT3, kGroup, {});
    Pass();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1].code, NMSG_HOST_TIME_OUT);
    EXPECT_EQ(link.sent[1].to, kMaster);
    Report(CVCMD_HOSTPACKET_SENT, kMaster);
    EXPECT_TRUE(service.GetRequests().empty());
}

TEST_F(NetHostServiceTest, AFailedDeliveryTurnsIntoATimeOut)
{
    Deliver(kMaster, NMSG_HOST_REQ, PackHostRequest({kGroup, kMaster}));
    Pass();
    Report(CVCMD_SENDFAILED, kGroup);
    Pass();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1].code, NMSG_HOST_TIME_OUT);
    Report(CVCMD_SENDFAILED, kMaster);
    EXPECT_TRUE(service.GetRequests().empty()) << "a notice that cannot go out either ends the request";
}

TEST_F(NetHostServiceTest, ForgedRequestsAndResultsAreIgnored)
{
    // Three mismatches: the guest names the master, the guest names itself though it is not the
    // master, and the master asks for group 0x200, whose master is reported as 0.
    Deliver(kGuest, NMSG_HOST_REQ, PackHostRequest({kGroup, kMaster}));
    Deliver(kGuest, NMSG_HOST_REQ, PackHostRequest({kGroup, kGuest}));
    Deliver(kMaster, NMSG_HOST_REQ, PackHostRequest({0x200, kMaster}));
    EXPECT_TRUE(service.GetRequests().empty());
    Deliver(kMaster, NMSG_HOST_REQ, PackHostRequest({kGroup, kMaster}));
    Deliver(kMaster, NMSG_HOST_REQ, PackHostRequest({kGroup, kMaster}));
    EXPECT_EQ(service.GetRequests().size(), 1u) << "one request per group";

    // The names equal those of GroupNames(), so the first refusal can only come from the sender;
    // later a single changed name is enough for one.
    NetPersonalResult result{{"Alice", "Bob", "Comp1", "Comp2"}, {10, 20, -10, -20}};
    Deliver(kGuest, NMSG_PERSONAL_RESULT, PackPersonalResult(result));
    EXPECT_TRUE(link.records.empty()) << "results only from the group's master";
    NetPersonalResult others = result;
    others.name[1] = "Mallory";
    Deliver(kMaster, NMSG_PERSONAL_RESULT, PackPersonalResult(others));
    EXPECT_TRUE(link.records.empty()) << "results only for the group's own players";
    Deliver(kMaster, NMSG_PERSONAL_RESULT, PackPersonalResult(result));
    ASSERT_EQ(link.records.size(), 1u);
    EXPECT_EQ(link.records[0], result);
}

TEST_F(NetHostServiceTest, RequestsGoWithTheirGroupOrAPlayerOfIt)
{
    Deliver(kMaster, NMSG_HOST_REQ, PackHostRequest({kGroup, kMaster}));
    // The guest leaving is enough to drop the request, although the master made it and is still
    // there.
    Report(CVCMD_DELPLAYER, kGuest);
    EXPECT_TRUE(service.GetRequests().empty());
    Deliver(kMaster, NMSG_HOST_REQ, PackHostRequest({kGroup, kMaster}));
    Report(CVCMD_DELGROUP, kGroup);
    EXPECT_TRUE(service.GetRequests().empty());
}

TEST_F(NetHostServiceTest, TheQueueIsStoredAndReadBack)
{
    Deliver(kMaster, NMSG_HOST_REQ, PackHostRequest({kGroup, kMaster}));
    // The pass puts the rule under way, so the stored request differs from a freshly queued one.
    Pass();
    const std::vector<uint8_t> bytes = service.Serialize();
    ASSERT_EQ(bytes.size(), 2u + 28u);
    CNetHostService other(link, yaku);
    ASSERT_TRUE(other.Deserialize(bytes));
    EXPECT_EQ(other.GetRequests(), service.GetRequests());
    // One byte less than the 30 of a single request is refused, while two zero bytes read as an
    // empty queue and replace the earlier one.
    EXPECT_FALSE(other.Deserialize(std::span(bytes).first(29)));
    EXPECT_TRUE(other.Deserialize(std::vector<uint8_t>{0, 0}));
    EXPECT_TRUE(other.GetRequests().empty());
}
} // namespace
