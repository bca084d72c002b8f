/*
 * Pins down the byte layout and the failure rules of the reader and writer, then holds the
 * rewriter to the same results. The round trip writes into a growing vector and reads the fields
 * back in the same order, since the bytes carry no field types. The next tests use fixed buffers
 * and look at the failure flag and at bytes left alone. The rewrite test plays random step lists
 * through a plain writer and a rewriting one and compares the two buffers.
 */
#include "platform/ByteIO.h"

#include "platform/ByteRewrite.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <span>
#include <vector>

using platform::CByteReader;
using platform::CByteWriter;

TEST(ByteIO, FieldsRoundTripLittleEndian)
{
    std::vector<uint8_t> out;
    CByteWriter w(out);
    w.U8(0x12);
    w.U16(0x3456);
    w.I32(-2);
    w.U64(0x0102030405060708ull);
    // A string shorter than its field is padded with zeros: "ab" in a field of 4 becomes 'a', 'b',
    // 0, 0, and reading the field back drops the padding.
    w.FixedString("ab", 4);
    w.F64(1.5);
    ASSERT_TRUE(w.Ok());
    const std::vector<uint8_t> head = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 8, 7, 6,
                                       5,    4,    3,    2,    1,    'a',  'b',  0, 0};
    ASSERT_GE(out.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(head.size())), head);

    CByteReader r(out);
    EXPECT_EQ(r.U8(), 0x12);
    EXPECT_EQ(r.U16(), 0x3456);
    EXPECT_EQ(r.I32(), -2);
    EXPECT_EQ(r.U64(), 0x0102030405060708ull);
    EXPECT_EQ(r.FixedString(4), "ab");
    EXPECT_EQ(r.F64(), 1.5);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteIO, ReadPastTheEndFailsAndSticks)
{
    const uint8_t data[3] = {1, 2, 3};
    CByteReader r(data, sizeof data);
    EXPECT_EQ(r.U16(), 0x0201);
    EXPECT_EQ(r.U32(), 0u); // only one byte left
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.U8(), 0); // the failure sticks even though a byte remains
    EXPECT_FALSE(r.Ok());

    CByteReader big(data, sizeof data);
    uint8_t dst[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(big.Bytes(dst, sizeof dst));
    // A copy that does not fit must not leave old contents showing: 8 bytes were asked of 3, and
    // the 9 set above has to read 0.
    EXPECT_EQ(dst[0], 0);
    EXPECT_FALSE(CByteReader(data, 3).Sub(4).Ok());
}

TEST(ByteIO, FixedWriterRefusesOverflowAndSkipKeepsBytes)
{
    uint8_t buf[4] = {0xAA, 0xBB, 0xCC, 0xDD};
    CByteWriter w(buf, sizeof buf);
    w.U8(1);
    w.Skip(2);
    w.U8(4);
    EXPECT_TRUE(w.Ok());
    EXPECT_EQ(buf[1], 0xBB);
    EXPECT_EQ(buf[2], 0xCC);
    EXPECT_EQ(buf[3], 4);
    // The buffer is full after 1 + 2 + 1 bytes, so a fifth has to set the failure flag.
    w.U8(5);
    EXPECT_FALSE(w.Ok());
}

namespace
{
// One step of a record: a run of written bytes, a skip, a seek (either way).
struct RecordStep
{
    enum Kind
    {
        kWrite,
        kSkip,
        kSeek
    } kind;
    // A byte count for a write or skip, but an absolute position for a seek.
    std::size_t n;
    uint8_t value;
};

// Follows the position the writer will reach, so that no step runs past size: at 290 of 300, a
// drawn run of 40 is cut to 10. The list may be empty, and it ends early once the position is at
// size.
std::vector<RecordStep> RandomRecord(std::mt19937& rng, std::size_t size)
{
    std::vector<RecordStep> steps;
    std::size_t pos = 0;
    const int count = static_cast<int>(rng() % 12);
    for (int i = 0; i < count && pos < size; ++i)
    {
        const std::size_t left = size - pos;
        switch (rng() % 4)
        {
        case 0:
        case 1:
        {
            const std::size_t n = std::min<std::size_t>(1 + rng() % 40, left);
            // The value is 1 to 255, never 0, so a written byte cannot pass for a zero-filled one.
            steps.push_back({RecordStep::kWrite, n, static_cast<uint8_t>(1 + rng() % 255)});
            pos += n;
            break;
        }
        case 2:
        {
            const std::size_t n = std::min<std::size_t>(1 + rng() % 120, left);
            steps.push_back({RecordStep::kSkip, n, 0});
            pos += n;
            break;
        }
        default:
            pos = rng() % (size + 1);
            steps.push_back({RecordStep::kSeek, pos, 0});
            break;
        }
    }
    return steps;
}

void WriteRecord(platform::CByteWriter& w, const std::vector<RecordStep>& steps)
{
    for (const RecordStep& s : steps)
    {
        if (s.kind == RecordStep::kWrite)
            for (std::size_t i = 0; i < s.n; ++i)
                w.U8(s.value);
        else if (s.kind == RecordStep::kSkip)
            w.Skip(s.n);
        else
            w.Seek(s.n);
    }
}
} // namespace

TEST(ByteRewrite, EachRewriteHasTheBytesOfAZeroFilledWrite)
{
    // Records of changing layouts are rewritten in turn over one buffer; each
    // must leave what zero-filling the buffer and writing it would, whatever
    // the records before wrote where this one skips or ends.
    std::mt19937 rng(7);
    constexpr std::size_t kSize = 300;
    std::vector<uint8_t> kept(kSize, 0xEE); // the first rewrite knows nothing of these
    platform::CRewriteMap map;
    for (int record = 0; record < 400; ++record)
    {
        const std::vector<RecordStep> steps = RandomRecord(rng, kSize);
        std::vector<uint8_t> fresh(kSize, 0);
        CByteWriter plain(std::span<uint8_t>(fresh.data(), fresh.size()));
        WriteRecord(plain, steps);
        // The map and the kept buffer live across all records while the rewrite object is made
        // anew for each, so the map is what carries knowledge from one record to the next.
        platform::CByteRewrite rewrite(std::span<uint8_t>(kept.data(), kept.size()), map);
        WriteRecord(rewrite.Writer(), steps);
        rewrite.Finish();
        ASSERT_TRUE(rewrite.Writer().Ok());
        ASSERT_EQ(fresh, kept) << "record " << record;
        if (record % 100 == 99)
        {
            // The buffer is replaced from elsewhere: what the map knew no longer holds.
            std::fill(kept.begin(), kept.end(), uint8_t{0x77});
            // Without this the next rewrite could leave 0x77 in bytes it takes to be zero already.
            map.Forget();
        }
    }
}
