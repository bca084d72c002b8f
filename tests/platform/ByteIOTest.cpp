#include "platform/ByteIO.h"

#include <gtest/gtest.h>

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
    w.FixedString("ab", 4);
    w.F64(1.5);
    ASSERT_TRUE(w.Ok());
    const std::vector<uint8_t> head = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1, 'a', 'b', 0, 0};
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
    w.U8(5);
    EXPECT_FALSE(w.Ok());
}
