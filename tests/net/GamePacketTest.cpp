/*
 * Checks two layers of the game's network messages: the table that gives a code its name, payload
 * size and route, and the packet that carries a payload. A packet is a 28-byte head, with the
 * command at byte 0 and the code at byte 24, followed by at most 484 payload bytes. Building gives
 * an empty vector for a payload that is too large, and parsing gives no view for bytes of a wrong
 * length or command. Parsing does not look the code up, so a caller has to do that before using
 * the payload.
 */
#include "net/GamePacket.h"

#include "net/NetMsgCodes.h"

#include <gtest/gtest.h>

namespace
{
TEST(NetMsgCodes, NamesSizesAndRoutesOfTheCodes)
{
    struct Row
    {
        int code;
        const char* name;
        int bytes;
        NetRoute route;
    } rows[] = {
        {NMSG_HOST_REQ, "NMSG_HOST_REQ", 8, NetRoute::Host},
        {NMSG_RULE, "NMSG_RULE", kNetSizeRule, NetRoute::Id},
        {NMSG_SHOPAI_FINISH, "NMSG_SHOPAI_FINISH", 52, NetRoute::Id},
        {NMSG_SHOPAI_KAWA_FINISH, "NMSG_SHOPAI_KAWA_FINISH", 136, NetRoute::Id},
        {NMSG_SEKIGIME_SELECT, "NMSG_SEKIGIME_SELECT", 0, NetRoute::Slot},
        {NMSG_AFTERSUTE2, "NMSG_AFTERSUTE2", 472, NetRoute::Group},
        {NMSG_KYOKUEND_FIN, "NMSG_KYOKUEND_FIN", 0, NetRoute::None},
        {NMSG_REPLY, "NMSG_REPLY", 76, NetRoute::Reply},
        {NMSG_WATCHERSTARTFINISH, "NMSG_WATCHERSTARTFINISH", 0, NetRoute::Id},
        {NMSG_SCOREHISTORY, "NMSG_SCOREHISTORY", 468, NetRoute::Id},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NET_GetMsgName(row.code), row.name);
        // The lines below dereference the entry, so a missing one has to end the test here.
        ASSERT_NE(GetNetMsgInfo(row.code), nullptr);
        EXPECT_EQ(GetNetMsgInfo(row.code)->bytes, row.bytes);
        EXPECT_EQ(GetNetMsgInfo(row.code)->route, row.route);
    }
    // The number is padded to eight columns, so 89 and -1 both follow six spaces.
    EXPECT_EQ(NET_GetMsgName(89), "????? invalid NMSG (      89)");
    EXPECT_EQ(NET_GetMsgName(-1), "????? invalid NMSG (      -1)");
    EXPECT_EQ(GetNetMsgInfo(89), nullptr);
    // No payload is larger than the packet buffer leaves room for.
    for (int code = 0; code < kNetMsgCount; ++code)
        EXPECT_LE(GetNetMsgInfo(code)->bytes, static_cast<int>(kNetMaxPayload)) << code;
}

TEST(NetMsgCodes, PayloadSizesAreExactAndTheRuleVaries)
{
    EXPECT_TRUE(IsNetPayloadSize(NMSG_SHOPAI, 52));
    EXPECT_FALSE(IsNetPayloadSize(NMSG_SHOPAI, 51));
    EXPECT_FALSE(IsNetPayloadSize(NMSG_SHOPAI, 53));
    EXPECT_TRUE(IsNetPayloadSize(NMSG_INIT, 0));
    EXPECT_FALSE(IsNetPayloadSize(NMSG_INIT, 1));
    // The rule ends in a name of varying length, so its size is a range, 165 to 484, where the
    // other codes tested here take one exact size.
    EXPECT_FALSE(IsNetPayloadSize(NMSG_RULE, 164));
    EXPECT_TRUE(IsNetPayloadSize(NMSG_RULE, 165));
    EXPECT_TRUE(IsNetPayloadSize(NMSG_RULE, 484));
    EXPECT_FALSE(IsNetPayloadSize(NMSG_RULE, 485));
    // A size of 0 is right for some codes, but 99 is no code, so even an empty payload is refused.
    EXPECT_FALSE(IsNetPayloadSize(99, 0));
    EXPECT_EQ(NetFinishingCode(NMSG_SHOPAI), NMSG_SHOPAI_FINISH);
    EXPECT_EQ(NetFinishingCode(NMSG_SHOPAI_KAWA), NMSG_SHOPAI_KAWA_FINISH);
    // A code without a separate finishing code maps to itself.
    EXPECT_EQ(NetFinishingCode(NMSG_MJDATAFINISH), NMSG_MJDATAFINISH);
}

TEST(GamePacket, HeadAndPayloadOnTheWire)
{
    const std::vector<uint8_t> empty = BuildNetPacket(kNetCmdGame, NMSG_INIT, {});
    ASSERT_EQ(empty.size(), 28u);
    EXPECT_EQ(empty[0], 41);
    EXPECT_EQ(empty[24], NMSG_INIT);
    for (std::size_t i = 4; i < 24; ++i)
        EXPECT_EQ(empty[i], 0) << i;

    // The largest payload fills the buffer exactly: 28 + 484 = 512.
    const std::vector<uint8_t> payload(kNetMaxPayload, 0xAB);
    const std::vector<uint8_t> full = BuildNetPacket(kNetCmdHost, NMSG_YAKU, payload);
    ASSERT_EQ(full.size(), 512u);
    EXPECT_EQ(full[0], 43);
    EXPECT_EQ(full[28], 0xAB);
    EXPECT_TRUE(BuildNetPacket(kNetCmdGame, NMSG_YAKU, std::vector<uint8_t>(485)).empty());

    auto view = ParseNetPacket(full);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->command, kNetCmdHost);
    EXPECT_EQ(view->code, NMSG_YAKU);
    EXPECT_EQ(view->payload.size(), kNetMaxPayload);
}

TEST(GamePacket, RefusesWhatNoSenderBuilds)
{
    std::vector<uint8_t> good = BuildNetPacket(kNetCmdGame, NMSG_SYNC, {});
    struct Row
    {
        const char* why;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"shorter than the head", std::vector<uint8_t>(good.begin(), good.begin() + 27)},
        {"command neither 41 nor 43",
         [&]
         {
             auto b = good;
             b[0] = 42;
             return b;
         }()},
        {"longer than the packet buffer", std::vector<uint8_t>(513, 0)},
    };
    // With a valid command in place, only the length of 513 is left as a reason to refuse this
    // row.
    rows[2].bytes[0] = 41;
    for (const Row& row : rows)
        EXPECT_FALSE(ParseNetPacket(row.bytes)) << row.why;
    // An unknown code is the caller's to log and drop.
    good[24] = 200;
    auto view = ParseNetPacket(good);
    ASSERT_TRUE(view);
    EXPECT_FALSE(IsNetMsgCode(view->code));
}
} // namespace
