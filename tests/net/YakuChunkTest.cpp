/*
 * Checks that a yaku set and a face picture survive being cut into 484-byte payloads and put
 * together again. On both paths the sender makes a chunk, the receiving side unpacks it from
 * bytes, and a bad payload is refused there before it can reach the receiver. The yaku loop moves
 * on by the record count that building returns, while the face loop runs until the sender flags
 * its last, empty chunk. The expected numbers follow from header and record sizes, so a change of
 * layout changes them too.
 */
#include "net/YakuChunk.h"

#include "net/NetFaceBuffer.h"
#include "net/NetMsgCodes.h"
#include "picture/FacePack.h"
#include "platform/ByteIO.h"
#include "rules/YakuTable.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
int32_t At32(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    return platform::CByteReader(std::span<const uint8_t>(bytes).subspan(offset, 4)).I32();
}

void ClearAll(CYakuData& data)
{
    for (int id = 0; id < kNetYakuIds; ++id)
        data.ClearSlot(id);
}

TEST(YakuChunk, AnAllEmptySetTravelsIn237And18Records)
{
    CYakuData data;
    ClearAll(data);
    std::vector<uint8_t> bytes;
    // An empty record takes 2 bytes after the 8-byte header. The chunk from id 0 also carries 2
    // bytes of switches, which leaves 484 - 8 - 2 = 474 bytes, or 237 records. Ids 237 to 254 make
    // the other 18.
    EXPECT_EQ(BuildYakuChunk(data, 0, bytes), 237) << "474 bytes of room after the switches";
    ASSERT_EQ(bytes.size(), 484u);
    EXPECT_EQ(At32(bytes, 0), 237);
    EXPECT_EQ(At32(bytes, 4), 0);
    EXPECT_EQ(BuildYakuChunk(data, 237, bytes), 18);
    EXPECT_EQ(BuildYakuChunk(data, 254, bytes), 1) << "a chunk from 254 holds one record";
    EXPECT_EQ(BuildYakuChunk(data, 1, bytes), 238) << "476 bytes of room without the switches";
}

TEST(YakuChunk, TheDefaultSetGoesOverAndComesBackTheSame)
{
    CYakuData sent;
    sent.SetDefaults();
    sent.GetTable().SetDoubleYakuman(0);
    CYakuData received;
    // The receiver starts empty, so a filled slot that never arrives shows up as a difference at
    // the end.
    ClearAll(received);
    int chunks = 0;
    for (int next = 0; next < kNetYakuIds; ++chunks)
    {
        std::vector<uint8_t> bytes;
        const int n = BuildYakuChunk(sent, next, bytes);
        // A count of 0 would leave next where it is and the loop without an end.
        ASSERT_GT(n, 0);
        auto chunk = UnpackYakuChunk(bytes);
        ASSERT_TRUE(chunk);
        EXPECT_EQ(ApplyYakuChunk(*chunk, received), n);
        next += n;
    }
    EXPECT_GT(chunks, 2);
    EXPECT_EQ(received.GetTable().GetDoubleYakuman(), 0);
    EXPECT_EQ(received.SaveToBytes(), sent.SaveToBytes());
}

TEST(YakuChunk, ChunksOutsideTheIdsOrTheChunkAreRefused)
{
    CYakuData data;
    ClearAll(data);
    std::vector<uint8_t> bytes;
    BuildYakuChunk(data, 250, bytes);
    auto put = [](std::vector<uint8_t> b, std::size_t at, int32_t v) {
        platform::CByteWriter(std::span<uint8_t>(b).subspan(at, 4)).I32(v);
        return b;
    };
    // The chunk from 250 holds five records, 250 to 254, so a count of 6 runs past the last id.
    EXPECT_FALSE(UnpackYakuChunk(put(bytes, 0, 6))) << "records past id 254";
    EXPECT_FALSE(UnpackYakuChunk(put(bytes, 4, 255))) << "first id 255";
    EXPECT_FALSE(UnpackYakuChunk(put(bytes, 0, -1))) << "a negative count";
    std::vector<uint8_t> patterns(484, 0);
    platform::CByteWriter w(patterns);
    w.I32(4);
    w.I32(1);
    // First id 1 means no switches. The records start at 8, 160, 312 and 464, and the last would
    // end at 616.
    for (std::size_t at = 8; at < 484; at += 152)
        patterns[at] = kYakuSlotPattern;
    EXPECT_FALSE(UnpackYakuChunk(patterns)) << "the fourth pattern record passes the chunk's end";
    auto badType = bytes;
    // This is the first byte of the second record, so one good record stays in front of it.
    badType[8 + 2] = 9;
    auto cut = UnpackYakuChunk(badType);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->records.size(), 1u) << "a record of an unknown type ends the chunk";
}

TEST(NetFaceBuffer, ARawFaceTravelsIn32ChunksOf478AndOneOf65)
{
    std::vector<uint8_t> noise(kFaceBytes);
    std::mt19937 random(7);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(random());
    // The counts below hold only for a face sent raw, so the noise must not pack smaller.
    ASSERT_GT(PackFaceBits(nullptr, noise.data(), kFaceBytes) + 3, static_cast<unsigned>(kFaceBytes));
    CNetFaceBuffer sender;
    sender.Prepare(noise);
    EXPECT_EQ(sender.GetTotal(), CNetFaceBuffer::kSize);
    CNetFaceBuffer receiver;
    std::vector<std::size_t> sizes;
    bool complete = false;
    while (!complete)
    {
        const NetFaceChunk chunk = sender.NextChunk(2, complete);
        const std::vector<uint8_t> payload = PackFaceChunk(chunk);
        ASSERT_EQ(payload.size(), 484u);
        auto got = UnpackFaceChunk(payload);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, chunk);
        sizes.push_back(got->bytes.size());
        receiver.Receive(*got);
    }
    // 32 * 478 + 65 = 15361 bytes, and the empty chunk is the 34th.
    ASSERT_EQ(sizes.size(), 34u);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 478u), 32);
    EXPECT_EQ(sizes[32], 65u);
    EXPECT_EQ(sizes[33], 0u) << "the empty chunk completes the face";
    EXPECT_EQ(receiver.Decode(), noise);
}

TEST(NetFaceBuffer, APackedFaceComesBackAndBadChunksAreRefused)
{
    std::vector<uint8_t> face(kFaceBytes, 3);
    std::fill(face.begin() + 4000, face.begin() + 6000, 9);
    CNetFaceBuffer sender;
    sender.Prepare(face);
    EXPECT_LT(sender.GetTotal(), 478u);
    CNetFaceBuffer receiver;
    bool complete = false;
    while (!complete)
        receiver.Receive(*UnpackFaceChunk(PackFaceChunk(sender.NextChunk(0, complete))));
    EXPECT_EQ(receiver.Decode(), face);

    std::vector<uint8_t> payload = PackFaceChunk({.slot = 1, .offset = 15361 - 10, .bytes = std::vector<uint8_t>(10)});
    EXPECT_TRUE(UnpackFaceChunk(payload));
    // The chunk ended exactly at 15361; one more on the offset's low byte moves its end to 15362.
    payload[2] += 1;
    EXPECT_FALSE(UnpackFaceChunk(payload)) << "past the buffer's end";
    payload = PackFaceChunk({.slot = 4, .offset = 0, .bytes = {}});
    EXPECT_FALSE(UnpackFaceChunk(payload)) << "slot 4";
    payload = PackFaceChunk({.slot = 0, .offset = 0, .bytes = {}});
    // The length is stored low byte first: 0x01DF is 479, one over the limit.
    payload[4] = 0xDF;
    payload[5] = 0x01;
    EXPECT_FALSE(UnpackFaceChunk(payload)) << "479 bytes";

    // A packed form that does not unpack to exactly a face stays undecoded.
    CNetFaceBuffer shortFace;
    shortFace.Receive({.slot = 0, .offset = 0, .bytes = {1, 2, 0, 0x00, 0x07}});
    EXPECT_FALSE(shortFace.Decode());
}
} // namespace
