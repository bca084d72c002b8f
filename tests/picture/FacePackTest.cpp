/*
 * Checks PackFaceBits and UnpackFaceBits, which turn bytes into segments and back. A header byte
 * holds the count minus one in its low four bits, and bit 4 adds a second byte with eight more
 * count bits, so a segment covers at most 4096 bytes. The top three bits give the coding: 0
 * repeats one value, 1 to 4 store a palette of 2, 4, 8 or 16 values followed by indices of that
 * many bits, and 7 stores the bytes as they are. The tests compare exact packings, round trips and
 * damaged input.
 */
#include "picture/FacePack.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
std::vector<uint8_t> Pack(const std::vector<uint8_t>& in)
{
    // A null output only measures. The second call must return the same size, because the buffer
    // was allocated from the first.
    const unsigned size = PackFaceBits(nullptr, in.data(), static_cast<int>(in.size()));
    std::vector<uint8_t> out(size);
    EXPECT_EQ(PackFaceBits(out.data(), in.data(), static_cast<int>(in.size())), size);
    return out;
}

std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed, int capacity)
{
    std::vector<uint8_t> out(static_cast<std::size_t>(capacity));
    const int n = UnpackFaceBits(out.data(), capacity, packed.data(), static_cast<int>(packed.size()));
    EXPECT_GE(n, 0);
    // A failed unpack returns -1, which would become a huge size if converted unclamped.
    out.resize(static_cast<std::size_t>(std::max(n, 0)));
    return out;
}
} // namespace

TEST(FacePack, KnownPackings)
{
    struct Case
    {
        const char* why;
        std::vector<uint8_t> input;
        std::vector<uint8_t> packed;
    };
    std::vector<uint8_t> cycle;
    // 0x93 is coding 4 with a second count byte: (3 | 6 << 4) + 1 = 100 values.
    std::vector<uint8_t> cyclePacked = {0x93, 0x06};
    for (int i = 0; i < 100; ++i)
        cycle.push_back(static_cast<uint8_t>(i % 16 + 1));
    for (int v = 1; v <= 16; ++v)
        cyclePacked.push_back(static_cast<uint8_t>(v));
    // Two four-bit indices share a byte, the earlier one in the low half.
    for (int i = 0; i < 50; ++i)
        cyclePacked.push_back(static_cast<uint8_t>((2 * i) % 16 | ((2 * i + 1) % 16) << 4));
    std::vector<uint8_t> face(15360, 0x2A);
    std::vector<uint8_t> facePacked;
    for (int i = 0; i < 7; ++i)
        facePacked.insert(facePacked.end(), {0x1F, 0x7F, 0x2A});
    // Each run above covers (0x0F | 0x7F << 4) + 1 = 2048 bytes, so seven make 14336 and this last
    // one supplies the remaining 1024.
    facePacked.insert(facePacked.end(), {0x1F, 0x3F, 0x2A});

    // In the last case 0x2B means coding 1 and 12 values. Indices fill each byte from the low bit
    // up: 0,1,1,0,0,0,1,1 gives 0xC6 and 0,1,0,0 gives 0x02.
    const Case cases[] = {
        {"one value for a whole face", face, facePacked},
        {"literal, run, literal", {1, 2, 5, 5, 5, 7, 8, 9, 3, 4}, {0xE1, 1, 2, 0x02, 5, 0xE4, 7, 8, 9, 3, 4}},
        {"one byte", {9}, {0xE0, 9}},
        {"two bytes", {9, 9}, {0xE1, 9, 9}},
        {"a count of 16 takes one header byte", std::vector<uint8_t>(16, 7), {0x0F, 7}},
        {"a count of 17 takes two", std::vector<uint8_t>(17, 7), {0x10, 0x01, 7}},
        {"sixteen values cycling", cycle, cyclePacked},
        {"two values", {1, 2, 2, 1, 1, 1, 2, 2, 1, 2, 1, 1}, {0x2B, 1, 2, 0xC6, 0x02}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Pack(c.input), c.packed);
        EXPECT_EQ(Unpack(c.packed, static_cast<int>(c.input.size())), c.input);
        // With a null output, unpacking returns the unpacked length without writing.
        EXPECT_EQ(UnpackFaceBits(nullptr, kFaceBytes, c.packed.data(), static_cast<int>(c.packed.size())),
                  static_cast<int>(c.input.size()));
    }
    EXPECT_EQ(PackFaceBits(nullptr, nullptr, 10), 0u);
    EXPECT_EQ(PackFaceBits(nullptr, face.data(), 0), 0u);
}

TEST(FacePack, RoundTrips)
{
    std::mt19937 rng(8);
    // Zero for distinct means any byte value; otherwise values are multiples of 13, at most 16 *
    // 13 = 208 here, so they still fit a byte.
    auto random = [&](int n, int distinct)
    {
        std::vector<uint8_t> v(static_cast<std::size_t>(n));
        for (uint8_t& b : v)
            b = static_cast<uint8_t>(distinct ? rng() % static_cast<unsigned>(distinct) * 13 : rng());
        return v;
    };
    // Seventeen values are one more than the largest palette holds, and 4097 bytes are one more
    // than a single segment can cover.
    std::vector<std::vector<uint8_t>> inputs = {
        random(kFaceBytes, 0), // noise: long literal stretches split at 4096
        random(10000, 0),       random(kFaceBytes, 2), random(kFaceBytes, 5),
        random(kFaceBytes, 17), random(3, 1),          random(4097, 0),
    };
    // A drawn face: bands of few colours with noisy edges.
    std::vector<uint8_t> drawn(kFaceBytes);
    for (int i = 0; i < kFaceBytes; ++i)
        drawn[static_cast<std::size_t>(i)] =
            static_cast<uint8_t>((i / 120) / 16 * 3 + ((rng() % 50) == 0 ? rng() % 4 : 0));
    inputs.push_back(drawn);
    for (const std::vector<uint8_t>& in : inputs)
    {
        SCOPED_TRACE(in.size());
        const std::vector<uint8_t> packed = Pack(in);
        EXPECT_EQ(Unpack(packed, static_cast<int>(in.size())), in);
        // Walking the headers: every segment's count fits its field.
        std::size_t pos = 0;
        long long total = 0;
        while (pos < packed.size())
        {
            const uint8_t h = packed[pos];
            int count = (h & 0x0F) + 1;
            std::size_t head = 1;
            if (h & 0x10)
            {
                count = ((h & 0x0F) | packed[pos + 1] << 4) + 1;
                head = 2;
                // The second header byte may appear only where the count does not fit in four
                // bits.
                EXPECT_GT(count, 16);
            }
            const int k = h >> 5;
            // The body is the literal bytes, or the palette plus the indices rounded up to whole
            // bytes. For 100 values of coding 4 that is 16 + 407 / 8 = 66; a run has k = 0 and
            // takes one byte.
            pos += head + static_cast<std::size_t>(k == 7 ? count : (1 << k) + (k * count + 7) / 8);
            total += count;
        }
        EXPECT_EQ(pos, packed.size());
        EXPECT_EQ(total, static_cast<long long>(in.size()));
    }
    // Noise does not grow by more than the literal headers.
    EXPECT_LE(Pack(inputs[0]).size(), static_cast<std::size_t>(kFaceBytes + 8));
}

TEST(FacePack, CorruptDataIsRefused)
{
    struct Case
    {
        const char* why;
        std::vector<uint8_t> packed;
        int capacity;
    };
    // In the 0x22 case the two palette bytes are there, but the byte holding the three indices is
    // missing. The 2047 case is one byte short of its 2048-byte run.
    const Case cases[] = {
        {"coding 5", {0xA0, 1, 2, 3}, 100},
        {"coding 6", {0xC0, 1}, 100},
        {"literal past the data", {0xE3, 1, 2}, 100},
        {"palette past the data", {0x22, 1, 2}, 100},
        {"second header byte missing", {0x10}, 100},
        {"more than the output holds", {0x1F, 0x7F, 0x2A}, 2047},
        {"second segment beyond the output", {0x01, 5, 0x01, 5}, 3},
        {"no output room", {0xE0, 1}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // The extra byte past the capacity is a guard; it must still be 0xEE after the refusal.
        std::vector<uint8_t> out(static_cast<std::size_t>(c.capacity) + 1, 0xEE);
        EXPECT_EQ(UnpackFaceBits(out.data(), c.capacity, c.packed.data(), static_cast<int>(c.packed.size())),
                  -1);
        // The measuring call applies the same checks, capacity included, so damage is found before
        // anything is allocated.
        EXPECT_EQ(UnpackFaceBits(nullptr, c.capacity, c.packed.data(), static_cast<int>(c.packed.size())),
                  -1);
        EXPECT_EQ(out.back(), 0xEE);
    }
    // A null input is an error only when a length is claimed for it.
    EXPECT_EQ(UnpackFaceBits(nullptr, 10, nullptr, 3), -1);
    EXPECT_EQ(UnpackFaceBits(nullptr, 10, nullptr, 0), 0);
}
