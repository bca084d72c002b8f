/*
 * Drives a game unit in each of its three roles, master, guest and spectator, without a network. A
 * recording link catches what a unit sends, and received packets are handed straight to
 * OnGamePacket, whose result tells whether the unit took them. Two kinds of state are followed:
 * the pending flags, set by a send and cleared by OnDelivered, and the waits, counts and table
 * view that accepted packets change. The fixture's master and guest are not joined, so nothing one
 * sends reaches the other.
 */
#include "net/NetGameUnit.h"

#include "net/GamePacket.h"
#include "net/GamePayloads.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t kGroup = 0x100;
constexpr uint32_t kMaster = 0x11;
constexpr uint32_t kGuestA = 0x12;
constexpr uint32_t kGuestB = 0x13;
constexpr uint32_t kWatcher = 0x20;

// Keeps packets and log lines in order and delivers nothing, so a send stays pending until the
// test itself calls OnDelivered. With refuse set, a send fails and leaves no trace in sent.
class CRecordingLink : public INetGameLink
{
public:
    bool SendPacket(uint32_t to, std::span<const uint8_t> packet) override
    {
        if (refuse)
            return false;
        // The bytes are copied because the span only views memory that belongs to the sender.
        sent.push_back({to, {packet.begin(), packet.end()}});
        return true;
    }
    void Log(int, const std::string& line) override { log.push_back(line); }

    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> sent;
    std::vector<std::string> log;
    bool refuse = false;
};

std::vector<uint8_t> Packet(int code, const std::vector<uint8_t>& payload = {})
{
    return BuildNetPacket(kNetCmdGame, code, payload);
}

// Seats a master with two remote guests and a computer, and separately the first guest's own unit,
// which is told only of seats 0 and 1. On the master, slot 1 is kGuestA and slot 2 is kGuestB; the
// seat numbers in the tests rely on this.
class NetGameUnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        master.Init(CNetGameUnit::Role::Master, kGroup, kMaster, kMaster);
        master.SetMember(0, kMaster, CNetGameUnit::kLocal);
        master.SetMember(1, kGuestA, CNetGameUnit::kRemote);
        master.SetMember(2, kGuestB, CNetGameUnit::kRemote);
        master.SetMember(3, 0x30, CNetGameUnit::kComputer);
        guest.Init(CNetGameUnit::Role::Guest, kGroup, kMaster, kGuestA);
        guest.SetMember(0, kMaster, CNetGameUnit::kRemoteMaster);
        guest.SetMember(1, kGuestA, CNetGameUnit::kLocal);
    }

    // The units are built on these links, so the links are declared first and are destroyed last.
    CRecordingLink masterLink;
    CRecordingLink guestLink;
    CNetGameUnit master{masterLink};
    CNetGameUnit guest{guestLink};
};

TEST_F(NetGameUnitTest, SendsSetTheirDestinationsPendingUntilDelivered)
{
    EXPECT_TRUE(master.AllSent());
    EXPECT_TRUE(master.SendToAll(NMSG_OPENDORA, {}));
    // One packet to the group id serves the whole table, and with no payload it is the bare 28
    // bytes of header.
    ASSERT_EQ(masterLink.sent.size(), 1u);
    EXPECT_EQ(masterLink.sent[0].first, kGroup);
    EXPECT_EQ(masterLink.sent[0].second.size(), 28u);
    EXPECT_EQ(masterLink.log.back(), "NET_SendDataSub:sending NMSG_OPENDORA(   0 bytes)\n");
    EXPECT_FALSE(master.AllSent());
    master.OnDelivered(kGroup);
    EXPECT_TRUE(master.AllSent());

    EXPECT_TRUE(master.SendToSeat(2, NMSG_SEKIGIME_SELECT, {}));
    EXPECT_FALSE(master.AllSent());
    master.OnDelivered(kGuestA);
    EXPECT_FALSE(master.AllSent()) << "another slot's delivery";
    master.OnDelivered(kGuestB);
    EXPECT_TRUE(master.AllSent());
    master.OnDelivered(kGroup);
    EXPECT_TRUE(master.AllSent()) << "a report with nothing pending changes nothing";

    masterLink.refuse = true;
    EXPECT_FALSE(master.SendToAll(NMSG_OPENDORA, {}));
    EXPECT_TRUE(master.AllSent()) << "a refused send sets no flag";
}

// The library's report on the last packet to a joining spectator can come
// after its join finished; the unit must not wait for it forever.
TEST_F(NetGameUnitTest, AJoiningSpectatorsSendClearsEvenAfterItsJoinEnded)
{
    master.SetJoining(kWatcher);
    EXPECT_TRUE(master.SendDataSub(kWatcher, NMSG_WATCHERSTARTFINISH, {}));
    master.SetJoining(0);
    master.AddSpectator(kWatcher);
    EXPECT_FALSE(master.AllSent());
    master.OnDelivered(kWatcher);
    EXPECT_TRUE(master.AllSent());

    // A join given up forgets its pending send.
    master.SetJoining(kWatcher);
    EXPECT_TRUE(master.SendDataSub(kWatcher, NMSG_RULE, {}));
    // No delivery report comes in this half, so without this call the flag would stay set after
    // the join ends.
    master.ForgetJoiningSend(kWatcher);
    master.SetJoining(0);
    EXPECT_TRUE(master.AllSent());
}

TEST_F(NetGameUnitTest, TheMasterTakesOnlyRepliesItAskedFor)
{
    // Opens one wait, for this sender and this code. A reply must match both and name the sender's
    // own slot; the three refused ones below leave the wait open, and the fitting one closes it.
    master.ExpectReply(kGuestA, NMSG_SELCURACT);
    const auto reply = [](int slot, int code)
    {
        return Packet(NMSG_REPLY,
                      PackReply({.slot = slot, .code = code, .first = 1, .second = 5, .tiles = {3}}));
    };
    EXPECT_FALSE(master.OnGamePacket(kGuestB, reply(2, NMSG_SELCURACT))) << "Bob was not asked";
    EXPECT_FALSE(master.OnGamePacket(kGuestA, reply(1, NMSG_SELNAKIACT))) << "not the code asked";
    EXPECT_FALSE(master.OnGamePacket(kGuestA, reply(2, NMSG_SELCURACT))) << "not its own slot";
    EXPECT_EQ(master.GetCount(NMSG_SELCURACT), 0);
    // Id 0 asks whether a reply from anyone is still due.
    EXPECT_TRUE(master.IsReplyAwaited(0));
    EXPECT_TRUE(master.OnGamePacket(kGuestA, reply(1, NMSG_SELCURACT)));
    EXPECT_FALSE(master.IsReplyAwaited(0));
    EXPECT_TRUE(master.CheckReceived(NMSG_SELCURACT));
    // CheckReceived has used up the count, yet the contents of the reply are kept apart from it
    // and can still be fetched, once.
    auto taken = master.TakeReply(1, NMSG_SELCURACT);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->second, 5);
    EXPECT_EQ(taken->tiles, std::vector<int32_t>{3});
    EXPECT_FALSE(master.TakeReply(1, NMSG_SELCURACT)) << "taken once";
    EXPECT_FALSE(master.OnGamePacket(kGuestA, reply(1, NMSG_SELCURACT))) << "no second answer";
}

TEST_F(NetGameUnitTest, SynchronisationsAreAwaitedFromEveryRemoteSlotAndSpectator)
{
    master.AddSpectator(kWatcher);
    // Given 0, the wait covers kGuestA, kGuestB and the spectator; the local and computer seats
    // are left out.
    master.ExpectSync(0);
    EXPECT_TRUE(master.IsSyncAwaited(kGuestA));
    EXPECT_TRUE(master.IsSyncAwaited(kWatcher));
    EXPECT_FALSE(master.IsSyncAwaited(0x30)) << "a computer slot sends nothing";
    EXPECT_FALSE(master.OnGamePacket(0x99, Packet(NMSG_SYNC)));
    EXPECT_TRUE(master.OnGamePacket(kGuestA, Packet(NMSG_SYNC)));
    EXPECT_TRUE(master.OnGamePacket(kWatcher, Packet(NMSG_SYNC)));
    // kGuestB in slot 2 has not answered yet, and that alone keeps the wait open.
    EXPECT_TRUE(master.IsSyncAwaited(0));
    master.ForgetSlotWaits(2);
    EXPECT_FALSE(master.IsSyncAwaited(0)) << "a seat that changed hands is not waited for";
}

TEST_F(NetGameUnitTest, TheGuestAppliesTheMastersTableAndCountsWhatItWaitsFor)
{
    NetTableMessage m;
    m.code = NMSG_SHOPAI_YAMA;
    m.seat = 2;
    m.hand.count = 1;
    m.hand.kind[0] = 7;
    m.wall.present = 1;
    m.wall.remaining = 50;
    m.step = 30;
    EXPECT_TRUE(guest.OnGamePacket(kMaster, Packet(m.code, PackTableMessage(m))));
    // The first message brings a hand and the wall but leaves the synchronisation open; the
    // finishing code sent next closes it.
    EXPECT_FALSE(guest.IsSyncFinished());
    m.code = NMSG_REACH_KYO_FINISH;
    m.reachSticks = 2;
    EXPECT_TRUE(guest.OnGamePacket(kMaster, Packet(m.code, PackTableMessage(m))));
    EXPECT_TRUE(guest.IsSyncFinished());
    EXPECT_EQ(guest.GetStepValue(), 30);
    EXPECT_EQ(guest.GetView().seat[2].hand.kind[0], 7);
    EXPECT_EQ(guest.GetView().wall.remaining, 50);
    EXPECT_EQ(guest.GetView().reachSticks, 2);
    // The mask gathers the layers of both messages. A layer that belongs to a seat is shifted by
    // the seat's number, so the hand of seat 2 is kLayerHand << 2, while the wall and the deposit
    // are not shifted.
    EXPECT_EQ(guest.TakeReceivedMask(), (kLayerHand << 2) | kLayerWall | kLayerDeposit);
    EXPECT_EQ(guest.GetCount(NMSG_SHOPAI_YAMA), 0) << "table messages are applied, not counted";

    // Two cancels before the guest looks are taken by two checks.
    EXPECT_TRUE(guest.OnGamePacket(kMaster, Packet(NMSG_SELNAKICANCEL)));
    EXPECT_TRUE(guest.OnGamePacket(kMaster, Packet(NMSG_SELNAKICANCEL)));
    EXPECT_TRUE(guest.CheckReceived(NMSG_SELNAKICANCEL));
    EXPECT_TRUE(guest.CheckReceived(NMSG_SELNAKICANCEL));
    EXPECT_FALSE(guest.CheckReceived(NMSG_SELNAKICANCEL));

    EXPECT_TRUE(
        guest.OnGamePacket(kMaster, Packet(NMSG_CUR_ACT_DECIDED, PackDecidedAction({0x10002, {1, 4, 0}}))));
    EXPECT_EQ(guest.GetActingValue(), 0x10002);
    EXPECT_TRUE(guest.CheckReceived(NMSG_CUR_ACT_DECIDED));
}

TEST_F(NetGameUnitTest, AGuestsTableShowsARiichiWhenItIsPaidNotAtTheNextDraw)
{
    // The master sends no table data while a riichi is paid: the call alone
    // brings the declarer's stick, points and the deposit, and the guest's
    // table takes them at once.
    NetReachCall call{.acting = 3, .seat = 3, .riichi = {1, 0, {}}, .sticks = {}, .reachSticks = 1};
    call.sticks.value[0] = 24000;
    EXPECT_TRUE(guest.OnGamePacket(kMaster, Packet(NMSG_AFTERREACHCALL, PackReachCall(call))));
    EXPECT_TRUE(guest.IsSyncFinished());
    EXPECT_EQ(guest.TakeReceivedMask(), (kLayerRiichi << 3) | (kLayerSticks << 3) | kLayerDeposit);
    EXPECT_EQ(guest.GetView().seat[3].riichi.state, 1);
    EXPECT_EQ(guest.GetView().seat[3].sticks.GetTotal(), 24000);
    EXPECT_EQ(guest.GetView().reachSticks, 1);
    EXPECT_EQ(guest.GetActingValue(), 3);
}

TEST_F(NetGameUnitTest, TheGuestDropsWhatIsNotTheMastersOrDoesNotHold)
{
    EXPECT_FALSE(guest.OnGamePacket(kGuestB, Packet(NMSG_SELNAKICANCEL))) << "not from the master";
    EXPECT_FALSE(guest.OnGamePacket(kMaster, Packet(NMSG_SELNAKICANCEL, {0}))) << "a payload it has none of";
    EXPECT_FALSE(guest.OnGamePacket(kMaster, Packet(90))) << "a code outside 0-87";
    EXPECT_EQ(guestLink.log[guestLink.log.size() - 1], "NET_IsBusy:recieved ????? invalid NMSG (      90)\n");
    std::vector<uint8_t> badSeat = PackDecidedAction({0x2, {}});
    // The payload is packed correctly first and only its first byte is spoilt, so its length is
    // right and the bad seat alone gets it refused.
    badSeat[0] = 7;
    EXPECT_FALSE(guest.OnGamePacket(kMaster, Packet(NMSG_NAKI_ACT_DECIDED, badSeat)));
    // Refused packets must not raise a count, or a later CheckReceived would report a message that
    // was not accepted.
    EXPECT_EQ(guest.GetCount(NMSG_SELNAKICANCEL), 0);
    EXPECT_EQ(guest.GetCount(NMSG_NAKI_ACT_DECIDED), 0);
}

TEST_F(NetGameUnitTest, AGuestsReplyIsOneHundredAndFourBytesToTheMaster)
{
    EXPECT_TRUE(guest.SendReplyToServer(NMSG_SEKIGIME_SELECT, 2, 0));
    ASSERT_EQ(guestLink.sent.size(), 1u);
    EXPECT_EQ(guestLink.sent[0].first, kMaster);
    EXPECT_EQ(guestLink.sent[0].second.size(), 104u);
    auto reply = UnpackReply(ParseNetPacket(guestLink.sent[0].second)->payload);
    ASSERT_TRUE(reply);
    // The unit fills in its own slot; the caller passed only the code and the two values 2 and 0.
    EXPECT_EQ(reply->slot, 1);
    EXPECT_TRUE(guest.SendSyncToServer());
    EXPECT_EQ(guestLink.sent[1].second.size(), 28u);
    EXPECT_TRUE(guest.AllSent()) << "replies set no pending flag";
}

TEST_F(NetGameUnitTest, ASpectatorWaitsForItsStart)
{
    CRecordingLink link;
    CNetGameUnit watcher(link);
    watcher.Init(CNetGameUnit::Role::Spectator, kGroup, kMaster, kWatcher);
    // Before the start message even the master's packets are dropped uncounted; the same packet is
    // taken once the phase is 1.
    EXPECT_FALSE(watcher.OnGamePacket(kMaster, Packet(NMSG_SELNAKICANCEL)));
    EXPECT_EQ(watcher.GetCount(NMSG_SELNAKICANCEL), 0);
    EXPECT_TRUE(watcher.OnGamePacket(kMaster, Packet(NMSG_WATCHERSTART)));
    EXPECT_EQ(watcher.GetSpectatorPhase(), 1);
    EXPECT_TRUE(watcher.OnGamePacket(kMaster, Packet(NMSG_SELNAKICANCEL)));
    EXPECT_TRUE(watcher.OnGamePacket(kMaster, Packet(NMSG_WATCHERSTARTFINISH)));
    EXPECT_EQ(watcher.GetSpectatorPhase(), 2);
}
} // namespace
