/*
 * Runs CNetTableSync against a table copy and records the messages it sends for a mask of changed
 * layers. Start() sets the mask, and SendTableData() is then called frame after frame with a send
 * function that can refuse, until it returns true. The expected codes show which layers share a
 * message, in which order they go, and how the last message also marks the end.
 */
#include "net/NetTableSync.h"

#include "net/GamePayloads.h"
#include "net/NetMsgCodes.h"

#include <gtest/gtest.h>

namespace
{
struct Sent
{
    uint32_t to;
    int code;
    std::vector<uint8_t> payload;
};

class NetTableSyncTest : public ::testing::Test
{
protected:
    // Runs the synchronisation to its end; the library refuses the sends
    // whose numbers are listed.
    std::vector<Sent> Run(uint32_t mask, std::vector<int> refuse = {})
    {
        // The 21 comes back as GetHeldResult() and the mask as GetHeldMask() once the run is over.
        sync.Start(21, 3, mask);
        std::vector<Sent> sent;
        int attempt = 0;
        auto send = [&](uint32_t to, int code, std::span<const uint8_t> payload) {
            // Refused attempts are counted too, so the listed numbers are positions among all
            // attempts, not among accepted messages.
            if (std::find(refuse.begin(), refuse.end(), attempt++) != refuse.end())
                return false;
            sent.push_back({to, code, {payload.begin(), payload.end()}});
            return true;
        };
        // The frame limit turns a synchronisation that never ends into a test failure instead of a
        // hang.
        for (int frame = 0; frame < 40; ++frame)
            if (sync.SendTableData(0, view, order, 7, send))
                return sent;
        ADD_FAILURE() << "the synchronisation did not end";
        return sent;
    }

    static std::vector<int> Codes(const std::vector<Sent>& sent)
    {
        std::vector<int> codes;
        for (const Sent& s : sent)
            codes.push_back(s.code);
        return codes;
    }

    CNetTableSync sync;
    CTableCopy view;
    std::array<int, 4> order{0, 1, 2, 3};
};

TEST_F(NetTableSyncTest, RiichiSticksAloneGiveOneFinishingMessage)
{
    view.reachSticks = 2;
    const auto sent = Run(kLayerDeposit);
    ASSERT_EQ(Codes(sent), std::vector<int>{NMSG_REACH_KYO_FINISH});
    auto m = UnpackTableMessage(NMSG_REACH_KYO_FINISH, sent[0].payload);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->reachSticks, 2);
    EXPECT_EQ(m->step, 7);
    EXPECT_FALSE(sync.IsRunning());
    EXPECT_EQ(sync.GetHeldResult(), 21);
    EXPECT_EQ(sync.GetHeldMask(), kLayerDeposit);
}

TEST_F(NetTableSyncTest, HandsOfSeatsOneAndThreeGoWithTheWallInTheMastersOrder)
{
    order = {1, 2, 3, 0};
    view.seat[1].hand.count = 1;
    view.seat[3].hand.count = 2;
    const auto sent = Run((kLayerHand << 1) | (kLayerHand << 3) | kLayerWall);
    // The wall travels with the first hand. The last hand uses the finishing code, so no separate
    // end marker follows.
    ASSERT_EQ(Codes(sent), (std::vector<int>{NMSG_SHOPAI_YAMA, NMSG_SHOPAI_FINISH}));
    EXPECT_EQ(UnpackTableMessage(NMSG_SHOPAI_YAMA, sent[0].payload)->seat, 1);
    EXPECT_EQ(UnpackTableMessage(NMSG_SHOPAI_FINISH, sent[1].payload)->seat, 3);
    EXPECT_EQ(UnpackTableMessage(NMSG_SHOPAI_FINISH, sent[1].payload)->hand.count, 2);
}

TEST_F(NetTableSyncTest, AnEmptyMaskSendsOnlyTheEndMarker)
{
    EXPECT_EQ(Codes(Run(0)), std::vector<int>{NMSG_MJDATAFINISH});
    EXPECT_EQ(Codes(Run(1u << 23)), std::vector<int>{NMSG_MJDATAFINISH}) << "a bit without a message";
}

TEST_F(NetTableSyncTest, EveryPartInItsTurn)
{
    const uint32_t mask = (kLayerRiver << 2) | (kLayerRiichi << 0) | (kLayerSticks << 3) | kLayerPot |
                          kLayerWall | kLayerRoundRefresh | kLayerDeposit | (kLayerHand << 1) | (kLayerRiver << 1);
    // Nine layer bits give eight messages, because the hand and the river of seat 1 go together in
    // NMSG_SHOPAI_KAWA.
    EXPECT_EQ(Codes(Run(mask)), (std::vector<int>{NMSG_REACH, NMSG_SHOPAI_KAWA, NMSG_KAWA, NMSG_TENBOU, NMSG_TENBOU,
                                                  NMSG_YAMA, NMSG_KYOKU, NMSG_REACH_KYO_FINISH}));
}

TEST_F(NetTableSyncTest, ARefusedSendKeepsItsBitsAndIsChosenAgain)
{
    // Attempts 0 and 1 refuse the river, attempt 2 sends it, attempt 3 refuses the wall and
    // attempt 4 sends it.
    const auto sent = Run((kLayerRiver << 0) | kLayerWall, {0, 1, 3});
    EXPECT_EQ(Codes(sent), (std::vector<int>{NMSG_KAWA, NMSG_YAMA_FINISH}));
    const auto marker = Run(0, {0});
    EXPECT_EQ(Codes(marker), std::vector<int>{NMSG_MJDATAFINISH}) << "a refused end marker is sent again";
}

TEST_F(NetTableSyncTest, HoldEndsTheSynchronisationWithoutAMessage)
{
    sync.SetHold(true);
    EXPECT_TRUE(Run(kLayerWall).empty());
    EXPECT_FALSE(sync.IsRunning());
}
} // namespace
