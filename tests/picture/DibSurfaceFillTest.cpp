/*
 * Checks the operations that write or show a CDibSurface's pixels: filling, colour replacement,
 * scrolling and drawing to a device. The fill, replace and scroll tests take a copy of the pixels,
 * work out the expected result on it with plain loops, and compare the whole surface, so a write
 * outside the intended area also fails. Drawing is checked through a device that records its calls
 * instead of showing anything.
 */
#include "picture/DibDevice.h"
#include "picture/DibSurface.h"

#include <gtest/gtest.h>

#include "tests/picture/PictureTestUtil.h"

using namespace pictest;

TEST(DibSurfaceFill, TranslucentFillsMatchTheChannelFormulas)
{
    for (int bits : {16, 32})
        for (int opacity : {1, 313, 5000, 9999})
        {
            SCOPED_TRACE(std::to_string(bits) + " bits, opacity " + std::to_string(opacity));
            std::mt19937 rng(static_cast<unsigned>(opacity));
            CDibSurface s;
            MakeRandom(s, bits, 6, 5, rng);
            const uint32_t colour = DibRgb(200, 100, 50);
            std::vector<uint32_t> expected = Pixels(s);
            // These loops cover the rectangle after clipping: the fill starts at x = 2 with width
            // 10, but the surface ends at column 5.
            for (int y = 1; y < 4; ++y)
                for (int x = 2; x < 6; ++x)
                {
                    const uint32_t d = static_cast<uint32_t>(s.GetPixel(x, y));
                    uint32_t v = 0;
                    if (bits == 16)
                    {
                        // Opacity is scaled down to 32 steps and truncated: 1 gives k = 0 and
                        // leaves the pixels alone, 313 is the smallest value to give 1, and 9999
                        // gives 31.
                        const int k = opacity * 32 / 10000;
                        // The fill colour is cut to five bits per channel before blending, so both
                        // sides of the mix use the range 0 to 31.
                        const Rgb dc = Of555(d), c = Of555(ColorTo555(colour));
                        v = To555({(dc.r * (32 - k) + c.r * k) >> 5, (dc.g * (32 - k) + c.g * k) >> 5,
                                   (dc.b * (32 - k) + c.b * k) >> 5});
                    }
                    else
                    {
                        // With 256 steps, opacity 313 gives k = 8, 5000 gives 128 and 9999 gives
                        // 255.
                        const int k = opacity * 256 / 10000;
                        const Rgb dc = Of32(d);
                        // Green takes a carry from the surface's blue product, so it can end one
                        // higher than blending it alone. For k = 8, green 1 and blue 255, green
                        // alone gives 1048 / 256 = 4, but (256 * 1048 + 255 * 248) / 65536 gives
                        // 5. Red and blue have no such term.
                        v = To32({(dc.r * (256 - k) + 200 * k) / 256,
                                  (256 * (dc.g * (256 - k) + 100 * k) + dc.b * (256 - k)) / 65536,
                                  (dc.b * (256 - k) + 50 * k) / 256});
                    }
                    expected[static_cast<std::size_t>(y * 6 + x)] = v;
                }
            ASSERT_TRUE(s.FillRect(2, 1, 10, 3, colour, static_cast<uint32_t>(opacity)));
            EXPECT_EQ(Pixels(s), expected);
        }
}

TEST(DibSurfaceFill, FillVectors)
{
    CDibSurface s16;
    ASSERT_TRUE(s16.Create(1, 1, 16));
    ASSERT_TRUE(s16.FillRect(0, 0, 1, 1, DibRgb(255, 0, 0), 5000));
    EXPECT_EQ(s16.GetPixel(0, 0), 15 << 10) << "k = 16: red 31 over 0 gives 15";

    // Opacities above 10000, and negative ones read unsigned, fill opaquely.
    for (uint32_t opacity : {10000u, 10001u, 0xFFFFFFFBu})
    {
        SCOPED_TRACE(opacity);
        CDibSurface s;
        ASSERT_TRUE(s.Create(2, 1, 32));
        // 0xFFFFFFFB is -5 converted to unsigned, so it takes the same path as other values above
        // 10000.
        ASSERT_TRUE(s.FillRect(0, 0, 2, 1, DibRgb(1, 2, 3), opacity));
        EXPECT_EQ(s.GetPixel(1, 0), 0x010203);
    }

    // Clipped at the left edge: x = -5, w = 10 fills columns 0-4.
    CDibSurface row;
    ASSERT_TRUE(row.Create(8, 1, 32));
    ASSERT_TRUE(row.FillRect(-5, 0, 10, 1, DibRgb(0, 0, 9), 10000));
    EXPECT_EQ(Pixels(row), (std::vector<uint32_t>{9, 9, 9, 9, 9, 0, 0, 0}));
    // A rectangle that is empty or entirely outside counts as success and writes nothing. x = 8 is
    // the first column past the edge, and -3 + 3 ends just before column 0.
    EXPECT_TRUE(row.FillRect(8, 0, 3, 1, DibRgb(0, 0, 1), 10000));
    EXPECT_TRUE(row.FillRect(0, 0, 0, 1, DibRgb(0, 0, 1), 10000));
    EXPECT_TRUE(row.FillRect(-3, -1, 3, 1, DibRgb(0, 0, 1), 10000));
    EXPECT_EQ(Pixels(row), (std::vector<uint32_t>{9, 9, 9, 9, 9, 0, 0, 0}));

    CDibSurface empty;
    // Without a bitmap the fill fails, unlike a rectangle that is merely clipped away.
    EXPECT_FALSE(empty.FillRect(0, 0, 1, 1, 0, 10000));
}

TEST(DibSurfaceFill, EightBitFillsIndicesAndIgnoresTranslucency)
{
    const RgbQuad table[] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}};
    CDibSurface s;
    ASSERT_TRUE(s.CreateSection(3, 2, 8, 3, table));
    ASSERT_TRUE(s.FillRect(0, 0, 3, 2, PaletteIndex(2), 10000));
    EXPECT_EQ(Pixels(s), std::vector<uint32_t>(6, 2));
    // A translucent fill of an 8-bit surface reports success but leaves the pixels at 2, since
    // indices cannot be blended.
    EXPECT_TRUE(s.FillRect(0, 0, 3, 2, PaletteIndex(1), 5000));
    EXPECT_EQ(Pixels(s), std::vector<uint32_t>(6, 2));
    ASSERT_TRUE(s.FillRect(1, 1, 1, 1, DibRgb(250, 10, 0), 10000));
    EXPECT_EQ(s.GetPixel(1, 1), 1) << "the nearest entry of a colour reference";
}

TEST(DibSurfaceFill, ReplaceColorChangesOnlyEqualPixels)
{
    struct Case
    {
        int bits;
        uint32_t from, to, fromPixel, toPixel;
    };
    // The last two values are the pixels as stored in each depth: the index itself, 555, or eight
    // bits per channel.
    const Case cases[] = {
        {8, PaletteIndex(3), PaletteIndex(7), 3, 7},
        {16, DibRgb(255, 0, 255), DibRgb(0, 0, 0), 0x7C1F, 0},
        {32, DibRgb(255, 0, 255), DibRgb(1, 2, 3), 0xFF00FF, 0x010203},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        std::mt19937 rng(9);
        CDibSurface s;
        MakeRandom(s, c.bits, 5, 4, rng, 12);
        // Planting the colour in two opposite corners guarantees matches whatever the random
        // pixels are, and covers the first and last pixel of the scan.
        SetPixel(s, 0, 0, c.fromPixel);
        SetPixel(s, 4, 3, c.fromPixel);
        std::vector<uint32_t> expected = Pixels(s);
        for (uint32_t& p : expected)
            if (p == c.fromPixel)
                p = c.toPixel;
        s.ReplaceColor(c.from, c.to);
        EXPECT_EQ(Pixels(s), expected);
        s.ReplaceColor(c.from, c.to); // a colour no pixel has any more changes nothing
        EXPECT_EQ(Pixels(s), expected);
    }
}

TEST(DibSurfaceFill, ScrollMovesTheContentAndKeepsTheLeftStrip)
{
    struct Case
    {
        int dx, dy;
        bool result;
        const char* why;
    };
    // The surface is 10 by 6. A move of zero, or of a full width or height, leaves nothing to
    // shift, so Scroll returns false and the pixels stay as they were.
    const Case cases[] = {
        {3, 0, true, "right by 3"},      {-2, 1, true, "left and down"}, {1, -3, true, "right and up"},
        {0, 4, true, "down only"},       {0, 0, false, "no move"},       {0, -6, false, "a whole height"},
        {10, 0, false, "a whole width"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::mt19937 rng(10);
        CDibSurface s;
        MakeRandom(s, 16, 10, 6, rng);
        const std::vector<uint32_t> before = Pixels(s);
        std::vector<uint32_t> expected = before;
        if (c.result)
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 10; ++x)
                {
                    // Each pixel comes from (x - dx, y - dy) of the old picture. Where that lies
                    // outside, the old pixel stays: moving right by 3 fills columns 3 to 9 from 0
                    // to 6 and leaves columns 0 to 2 unchanged. Reading from the untouched copy
                    // keeps overlapping moves from feeding on their own output.
                    const int fx = x - c.dx, fy = y - c.dy;
                    if (fx >= 0 && fx < 10 && fy >= 0 && fy < 6)
                        expected[static_cast<std::size_t>(y * 10 + x)] =
                            before[static_cast<std::size_t>(fy * 10 + fx)];
                }
        EXPECT_EQ(s.Scroll(c.dx, c.dy), c.result);
        EXPECT_EQ(Pixels(s), expected);
    }
}

TEST(DibSurfaceFill, DrawHandsTheSurfaceAndRectangleToTheDevice)
{
    // Stands in for a real device and keeps the arguments of each BitBlt in call order.
    class CRecordingDevice : public CDibDevice
    {
    public:
        bool BitBlt(int x, int y, int cx, int cy, const CDibSurface& surface, int sx, int sy,
                    uint32_t rop) override
        {
            calls.push_back({x, y, cx, cy, sx, sy, rop, &surface});
            return true;
        }
        struct Call
        {
            int x, y, cx, cy, sx, sy;
            uint32_t rop;
            // Borrowed and compared by address only; the surface must outlive any use of it.
            const CDibSurface* surface;
        };
        std::vector<Call> calls;
    };

    CRecordingDevice device;
    CDibSurface s;
    // Drawing without a bitmap is a success that makes no device call.
    EXPECT_TRUE(s.Draw(device, 0, 0, 4, 4, 0, 0));
    EXPECT_TRUE(device.calls.empty()) << "an empty surface shows nothing";
    ASSERT_TRUE(s.Create(10, 10, 16));
    // The six numbers all differ, so any two arguments passed in the wrong order would show up
    // below.
    EXPECT_TRUE(s.Draw(device, 5, 6, 7, 8, 1, 2));
    ASSERT_EQ(device.calls.size(), 1u);
    const auto& call = device.calls[0];
    EXPECT_EQ(call.x, 5);
    EXPECT_EQ(call.y, 6);
    EXPECT_EQ(call.cx, 7);
    EXPECT_EQ(call.cy, 8);
    EXPECT_EQ(call.sx, 1);
    EXPECT_EQ(call.sy, 2);
    EXPECT_EQ(call.rop, kSrcCopy);
    EXPECT_EQ(call.surface, &s);
}
