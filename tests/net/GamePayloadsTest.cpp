/*
 * Checks the functions that turn payload records into bytes and back. The tests pack a sample,
 * compare its size and some bytes at fixed offsets, then unpack it and expect the same record or
 * the same bytes again. For refusals they mostly take a good payload and spoil one field, so that
 * a single rule is at stake in each row. Values the packer itself cannot express give an empty
 * vector, while bad input to an unpacker gives an empty result. SampleTable feeds the table
 * messages, and At32 reads single fields.
 */
#include "net/GamePayloads.h"

#include "net/GamePacket.h"
#include "net/NetMsgCodes.h"
#include "platform/ByteIO.h"

#include <gtest/gtest.h>

namespace
{
// Reads a signed 32-bit field; the offset must leave four bytes in the vector, since subspan does
// not check it.
int32_t At32(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    return platform::CByteReader(std::span<const uint8_t>(bytes).subspan(offset, 4)).I32();
}

// Fills the records whatever the code is, and leaves it to the packer to take the ones that the
// code carries. A round trip therefore loses the rest, and the tests compare bytes or single
// records, not the whole message.
NetTableMessage SampleTable(int code)
{
    NetTableMessage m;
    m.code = code;
    m.seat = 2;
    m.hand.count = 2;
    m.hand.kind[0] = 3;
    m.hand.kind[1] = 30;
    // Marks the first tile as red, which shows on the wire as bit 0x80 on top of the kind: 3
    // becomes 0x83.
    m.hand.red[0] = 1;
    m.melds.count = 1;
    m.melds.meld[0] = MeldCopy{.keyKind = 5, .tiles = {5, 5, 5, 34}, .kind = 2, .open = 1, .from = 1};
    // The two hand-and-river codes here may name different seats for the two records, so the river
    // gets seat 1 and the hand seat 2. The others keep one seat, which the discard message insists
    // on.
    m.riverSeat = code == NMSG_SHOPAI_KAWA || code == NMSG_SHOPAI_KAWA_FINISH ? 1 : 2;
    m.river.count = 1;
    m.river.entry[0] = {9, 0, 0};
    m.riichi.state = 3;
    m.sticks.value = {25000, 2, 0, 4, 0, 5, 0, 0, 0};
    m.wall.present = 1;
    m.wall.remaining = 60;
    m.round.roundIndex = 5;
    m.round.honba = 2;
    m.round.wind = {1, 2, 3, 0};
    m.reachSticks = 3;
    m.step = 12;
    return m;
}

TEST(GamePayloads, TableMessagesHaveTheirSizesOffsetsAndMasks)
{
    struct Row
    {
        int code;
        std::size_t size;
        std::size_t stepAt; // 0: no step value
        // One bit for each record the message brings, with seat records in groups of four: hands
        // from bit 0, rivers from bit 4, riichi from bit 8, points from bit 12. Seat 2 thus gives
        // 0x4, 0x40, 0x400 and 0x4000, and a hand of seat 2 with a river of seat 1 gives 0x4 |
        // 0x20 = 0x24.
        uint32_t mask;
    } rows[] = {
        {NMSG_SHOPAI, 52, 48, 0x4},
        {NMSG_KAWA_FINISH, 84, 80, 0x40},
        {NMSG_REACH, 72, 68, 0x400},
        {NMSG_TENBOU, 44, 40, 0x4000},
        {NMSG_YAMA_FINISH, 148, 144, 0xE0000},
        {NMSG_KYOKU, 44, 40, 0x0F500000},
        {NMSG_REACH_KYO_FINISH, 8, 4, 0x200000},
        {NMSG_SHOPAI_YAMA, 204, 200, 0xE0004},
        {NMSG_SHOPAI_KAWA_FINISH, 136, 132, 0x24},
        {NMSG_MJDATAFINISH, 4, 0, 0},
        {NMSG_HAIPAIPROC, 204, 0, 0xE0004},
        {NMSG_AFTERTSUMO, 204, 0, 0xE0004},
        {NMSG_AFTERSUTE, 136, 0, 0x44},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(NET_GetMsgName(row.code));
        const NetTableMessage sent = SampleTable(row.code);
        const std::vector<uint8_t> bytes = PackTableMessage(sent);
        ASSERT_EQ(bytes.size(), row.size);
        // A stepAt of 0 stands for no step, but NMSG_MJDATAFINISH consists of nothing but its step
        // at offset 0, so it has to be named here to be checked.
        if (row.stepAt || row.code == NMSG_MJDATAFINISH)
        {
            EXPECT_EQ(At32(bytes, row.stepAt), 12);
        }
        auto got = UnpackTableMessage(row.code, bytes);
        ASSERT_TRUE(got);
        EXPECT_EQ(NetTableMessageMask(*got), row.mask);
        // Packing again shows that nothing the code carries was lost or moved, including the step.
        EXPECT_EQ(PackTableMessage(*got), bytes) << "a round trip gives the same bytes";
    }
    // The one-byte seat of the hand message, the hand at 1 and the melds at 31.
    const std::vector<uint8_t> shopai = PackTableMessage(SampleTable(NMSG_SHOPAI));
    EXPECT_EQ(shopai[0], 2);
    EXPECT_EQ(shopai[1], 2);
    EXPECT_EQ(shopai[2], 0xFF) << "no drawn tile";
    EXPECT_EQ(shopai[3], 3 | 0x80);
    EXPECT_EQ(shopai[31], 1);
    EXPECT_EQ(shopai[32], 5);
    // Hand and river come from different seats here, so mixing up the two seat fields would show.
    auto got = UnpackTableMessage(NMSG_SHOPAI_KAWA, PackTableMessage(SampleTable(NMSG_SHOPAI_KAWA)));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->riverSeat, 1);
    EXPECT_EQ(got->river, SampleTable(NMSG_SHOPAI_KAWA).river);
    EXPECT_EQ(got->melds, SampleTable(NMSG_SHOPAI_KAWA).melds);
}

TEST(GamePayloads, TableMessagesWithBadSeatsOrSizesAreRefused)
{
    auto bytes = PackTableMessage(SampleTable(NMSG_KAWA));
    // The right size is 84, so one byte less is already refused.
    EXPECT_FALSE(UnpackTableMessage(NMSG_KAWA, std::span(bytes).first(83))) << "short";
    EXPECT_FALSE(UnpackTableMessage(NMSG_SHOPAI, bytes)) << "another code's size";
    bytes[0] = 4;
    EXPECT_FALSE(UnpackTableMessage(NMSG_KAWA, bytes)) << "river of seat 4";
    auto points = PackTableMessage(SampleTable(NMSG_TENBOU));
    points[0] = 4;
    auto deposit = UnpackTableMessage(NMSG_TENBOU, points);
    ASSERT_TRUE(deposit) << "the point record 4 is the table deposit";
    // Point record 4 follows the four seats in its group: 1 << (12 + 4) = 0x10000.
    EXPECT_EQ(NetTableMessageMask(*deposit), 0x10000u);
    points[0] = 5;
    EXPECT_FALSE(UnpackTableMessage(NMSG_TENBOU, points));
    auto discard = PackTableMessage(SampleTable(NMSG_AFTERSUTE));
    // Byte 52 holds the river's seat, which was 2 like the hand's. Seat 1 is a valid seat, so the
    // refusal comes from the mismatch alone.
    discard[52] = 1;
    EXPECT_FALSE(UnpackTableMessage(NMSG_AFTERSUTE, discard)) << "a discard puts the river of its own seat";
    auto round = PackTableMessage(SampleTable(NMSG_KYOKU));
    // Seat winds run from 0 to 3, so 4 is the first value out of range.
    round[8] = 4;
    EXPECT_FALSE(UnpackTableMessage(NMSG_KYOKU, round)) << "seat wind 4";
    auto riichi = PackTableMessage(SampleTable(NMSG_REACH));
    riichi[4] = 5;
    EXPECT_FALSE(UnpackTableMessage(NMSG_REACH, riichi)) << "riichi state 5";
}

// The length at 156 counts the closing zero, so 15 characters give 16. The name starts at 160, its
// zero is at 175, and four more bytes follow: 160 + 16 + 4 = 180.
TEST(GamePayloads, AFifteenCharacterRuleNameGivesOneHundredAndEightyBytes)
{
    NetRulePayload rule;
    rule.rule.Haikyu = 30000;
    rule.name = "FifteenCharName";
    const std::vector<uint8_t> bytes = PackRule(rule);
    ASSERT_EQ(bytes.size(), 180u);
    EXPECT_EQ(At32(bytes, 4), 30000);
    EXPECT_EQ(At32(bytes, 156), 16);
    EXPECT_EQ(bytes[160], 'F');
    EXPECT_EQ(bytes[175], 0);
    auto back = UnpackRule(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, rule);

    // A CP932 name whose trail byte is 0x5C ("ソ") is plain.
    rule.name = "\x83\x5C\x83\x8B";
    ASSERT_TRUE(UnpackRule(PackRule(rule)));

    struct Row
    {
        const char* why;
        std::size_t at;
        // The value replaces one byte of a good payload. A length of 17 would need 160 + 17 + 4 =
        // 181 bytes where there are 180, and 0 leaves no room even for the closing zero.
        uint8_t value;
    } rows[] = {
        {"length past the payload", 156, 17}, {"length 0", 156, 0},           {"no closing zero", 175, 'x'},
        {"a zero inside the name", 163, 0},   {"a path separator", 161, '/'}, {"a control byte", 161, 0x0A},
    };
    for (const Row& row : rows)
    {
        auto bad = PackRule(NetRulePayload{.rule = {}, .name = "FifteenCharName"});
        bad[row.at] = row.value;
        EXPECT_FALSE(UnpackRule(bad)) << row.why;
    }
    // A lone backslash is a path separator and is refused when packing already, unlike the 0x5C
    // above that is the second half of a character.
    EXPECT_TRUE(PackRule(NetRulePayload{.rule = {}, .name = "a\\b"}).empty());
}

TEST(GamePayloads, TheDiscardReactionsOfSeatTwoCarrySeatsZeroOneAndThree)
{
    NetReactions reactions;
    reactions.seat = 2;
    // OtherSeat skips the discarder's own seat, so for seat 2 the records 0, 1 and 2 belong to
    // seats 0, 1 and 3. Filling each with its seat number makes the order visible in the bytes.
    for (std::size_t k = 0; k < 3; ++k)
        reactions.records[k].fill(static_cast<uint8_t>(reactions.OtherSeat(static_cast<int>(k))));
    const std::vector<uint8_t> bytes = PackReactions(reactions);
    // A four-byte seat and three records of 156 bytes: 4 + 3 * 156 = 472, with the records at 4,
    // 160 and 316.
    ASSERT_EQ(bytes.size(), 472u);
    EXPECT_EQ(At32(bytes, 0), 2);
    EXPECT_EQ(bytes[4], 0);
    EXPECT_EQ(bytes[160], 1);
    EXPECT_EQ(bytes[316], 3);
    auto back = UnpackReactions(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, reactions);
    auto bad = bytes;
    bad[0] = 4;
    EXPECT_FALSE(UnpackReactions(bad));
}

TEST(GamePayloads, TheReplyIsAlwaysOneHundredAndFourBytesOnTheWire)
{
    NetReply reply{.slot = 3, .code = NMSG_SEKIGIME_SELECT, .first = 2, .second = 0, .tiles = {}};
    std::vector<uint8_t> payload = PackReply(reply);
    // The tile list has a fixed room of 14 entries, so a reply without tiles is as long as a full
    // one: 28 + 76 = 104.
    EXPECT_EQ(BuildNetPacket(kNetCmdGame, NMSG_REPLY, payload).size(), 104u);
    reply.code = NMSG_SELCURACT;
    reply.tiles = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    payload = PackReply(reply);
    EXPECT_EQ(BuildNetPacket(kNetCmdGame, NMSG_REPLY, payload).size(), 104u);
    EXPECT_EQ(At32(payload, 16), 14);
    // The tiles start at 20, after their count, so the fourteenth is at 20 + 13 * 4 = 72.
    EXPECT_EQ(At32(payload, 72), 14);
    auto back = UnpackReply(payload);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, reply);

    struct Row
    {
        const char* why;
        std::size_t at;
        int32_t value;
    } rows[] = {
        {"slot 4", 0, 4}, {"an unanswered code", 4, NMSG_SHOPAI}, {"15 tiles", 16, 15}, {"-1 tiles", 16, -1}};
    for (const Row& row : rows)
    {
        auto bad = payload;
        // Overwrites the four bytes in place, so the size stays right and only the value can be
        // refused.
        platform::CByteWriter(std::span<uint8_t>(bad).subspan(row.at, 4)).I32(row.value);
        EXPECT_FALSE(UnpackReply(bad)) << row.why;
    }
}

TEST(GamePayloads, SmallRecordsRoundTrip)
{
    const NetHostRequest request{0x1234, 0x5678};
    EXPECT_EQ(UnpackHostRequest(PackHostRequest(request)), request);

    const NetSlotValue pair[] = {{1, 7}, {3, -2}};
    auto slots = UnpackSlotValues(PackSlotValues(pair), 2);
    ASSERT_TRUE(slots);
    EXPECT_EQ((*slots)[1], pair[1]);
    const NetSlotValue badSlot[] = {{4, 0}};
    // Slots run from 0 to 3. Packing lets slot 4 through, and the check is made when unpacking.
    EXPECT_FALSE(UnpackSlotValues(PackSlotValues(badSlot), 1));

    const NetDecidedAction decided{0x00050003, {1, 2, 3}};
    EXPECT_EQ(UnpackDecidedAction(PackDecidedAction(decided)), decided);
    // The seat is in the low part of the first value: 0x00050003 is seat 3 and passes, 0x4 is seat
    // 4 and does not.
    EXPECT_FALSE(UnpackDecidedAction(PackDecidedAction({0x4, {}}))) << "seat 4";

    const int32_t values[] = {9, -9};
    EXPECT_EQ(UnpackValues(PackValues(values), 2), std::vector<int32_t>(values, values + 2));
    // The caller states how many values it expects, and a payload holding more is refused, not
    // cut.
    EXPECT_FALSE(UnpackValues(PackValues(values), 1));

    NetReachCall call{.acting = 1, .seat = 1, .riichi = {1, 0, {}}, .sticks = {}, .reachSticks = 2};
    const auto callBytes = PackReachCall(call);
    ASSERT_EQ(callBytes.size(), 112u);
    EXPECT_EQ(At32(callBytes, 108), 2);
    EXPECT_EQ(UnpackReachCall(callBytes), call);

    NetTurnChoices choices;
    choices.actions.first = 1;
    choices.actions.listA = {3};
    choices.advice.fill(0x5A);
    const auto choiceBytes = PackTurnChoices(choices);
    ASSERT_EQ(choiceBytes.size(), 460u);
    EXPECT_EQ(choiceBytes[236], 0x5A);
    EXPECT_EQ(UnpackTurnChoices(choiceBytes), choices);

    EXPECT_TRUE(UnpackWholeRecord(NMSG_AGARI, std::vector<uint8_t>(380)));
    EXPECT_FALSE(UnpackWholeRecord(NMSG_AGARI, std::vector<uint8_t>(379)));
    // 52 is the right size for this code, so it is the kind of message that is refused.
    EXPECT_FALSE(UnpackWholeRecord(NMSG_SHOPAI, std::vector<uint8_t>(52))) << "not a whole record";
}

TEST(GamePayloads, ResultYakuChunksStayInsideTheirList)
{
    NetResultYaku chunk{.list = 1, .first = 118, .entries = std::vector<int32_t>(118, 7)};
    const auto bytes = PackResultYaku(chunk);
    // Three leading fields and 118 entries fill the largest payload exactly: 12 + 118 * 4 = 484.
    // One entry more cannot be sent.
    ASSERT_EQ(bytes.size(), 484u);
    EXPECT_EQ(UnpackResultYaku(bytes), chunk);
    struct Row
    {
        const char* why;
        std::size_t at;
        // A list has entries 0 to 254. A chunk of 118 starting at 138 would end at 138 + 117 =
        // 255, one past the last.
        int32_t value;
    } rows[] = {{"list 4", 0, 4}, {"119 entries", 4, 119}, {"past entry 254", 8, 138}, {"first -1", 8, -1}};
    for (const Row& row : rows)
    {
        auto bad = bytes;
        platform::CByteWriter(std::span<uint8_t>(bad).subspan(row.at, 4)).I32(row.value);
        EXPECT_FALSE(UnpackResultYaku(bad)) << row.why;
    }
    EXPECT_TRUE(PackResultYaku({.list = 0, .first = 0, .entries = std::vector<int32_t>(119)}).empty());
}

TEST(GamePayloads, ScoreHistoryChunksStayInsideTheHistory)
{
    // The last chunk that fits: 23 entries from 233 end at 233 + 22 = 255. Starting at 234 would
    // reach 256.
    NetScoreChunk chunk{.first = 233,
                        .entries =
                            std::vector<NetScoreEntry>(23, {.handCounter = 255, .points = {1, -2, 3, 4}})};
    // Puts the lowest allowed hand counter, -1, beside the highest, 255, in one good chunk.
    chunk.entries.front().handCounter = -1;
    const auto bytes = PackScoreChunk(chunk);
    // Two leading fields and 23 entries of 20 bytes: 8 + 23 * 20 = 468. The last entry starts at 8
    // + 22 * 20 = 448, which is where the row for counter 256 writes.
    ASSERT_EQ(bytes.size(), 468u);
    EXPECT_EQ(UnpackScoreChunk(bytes), chunk);
    struct Row
    {
        const char* why;
        std::size_t at;
        int32_t value;
    } rows[] = {{"no entry", 4, 0},  {"24 entries", 4, 24},      {"past entry 255", 0, 234},
                {"first -1", 0, -1}, {"hand counter -2", 8, -2}, {"hand counter 256", 448, 256}};
    for (const Row& row : rows)
    {
        auto bad = bytes;
        platform::CByteWriter(std::span<uint8_t>(bad).subspan(row.at, 4)).I32(row.value);
        EXPECT_FALSE(UnpackScoreChunk(bad)) << row.why;
    }
    // A chunk without entries is refused on both sides, so a sender cannot build one.
    EXPECT_TRUE(PackScoreChunk({.first = 0, .entries = {}}).empty());
}

TEST(GamePayloads, AdviceDirectionsAndPersonalResults)
{
    NetAdviceDirection direction{.seat = 3, .a = 5, .b = 6, .list = {1, 2, 255}};
    auto bytes = PackAdviceDirection(direction);
    ASSERT_EQ(bytes.size(), 272u);
    EXPECT_EQ(UnpackAdviceDirection(bytes), direction);
    // The count is at 12 and the list has a fixed room of 256 bytes after it: 16 + 256 = 272. Too
    // large a count is cut to that room and the message is still accepted.
    platform::CByteWriter(std::span<uint8_t>(bytes).subspan(12, 4)).I32(300);
    auto cut = UnpackAdviceDirection(bytes);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->list.size(), 256u) << "a count above 256 is taken as 256";

    NetPersonalResult result;
    // The last name has 19 characters, the longest that leaves room for its zero in 20 bytes.
    result.name = {"Alice", "Bob", "Carol", "1234567890123456789"};
    result.value = {30, -10, 5, -25};
    const auto resultBytes = PackPersonalResult(result);
    // Four entries of a 20-byte name and a four-byte value: 4 * 24 = 96. The second name is
    // therefore at 24 and its value at 44.
    ASSERT_EQ(resultBytes.size(), 96u);
    EXPECT_EQ(resultBytes[24], 'B');
    EXPECT_EQ(At32(resultBytes, 44), -10);
    EXPECT_EQ(UnpackPersonalResult(resultBytes), result);
    auto unended = resultBytes;
    // Fills the whole name field of the fourth entry, 72 to 91, and leaves its value at 92 alone.
    std::fill(unended.begin() + 72, unended.begin() + 92, 'x');
    EXPECT_FALSE(UnpackPersonalResult(unended)) << "a name without its zero in 20 bytes";
    auto empty = resultBytes;
    empty[0] = 0;
    EXPECT_FALSE(UnpackPersonalResult(empty)) << "an empty name";
}
} // namespace
