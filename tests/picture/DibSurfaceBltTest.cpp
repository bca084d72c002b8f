/*
 * Checks CDibSurface blits against results worked out pixel by pixel in the tests. KeyPixel and
 * ReferencePixel model the colour key and the arithmetic for one pixel, and the two large tests
 * run that model over depth pairs, clipping cases and kModes, then compare the whole destination.
 * There the key is planted in the source first and the destination is cloned before the blit,
 * since blending reads the old pixels. The other tests pin down hand-worked values, return codes,
 * the changes Blt makes to its parameter record, and blits within one surface.
 */
#include "picture/DibSurface.h"

#include <gtest/gtest.h>
#include <string>

#include "tests/picture/PictureTestUtil.h"

using namespace pictest;

namespace
{
// The colour key in the source's pixel form.
uint32_t KeyPixel(const CDibSurface& src, uint32_t key)
{
    switch (src.GetBitCount())
    {
    case 8:
        // A key with 0x01 in its top byte names a palette index directly, so 0x01000005 means
        // index 5. Any other key is a colour, with red in the low byte, and is looked up in the
        // source's table.
        if (key & 0x01000000u)
            return key & 0xFF;
        return NearestIndex(src, {static_cast<int>(key & 0xFF), static_cast<int>((key >> 8) & 0xFF),
                                  static_cast<int>((key >> 16) & 0xFF)});
    case 16:
        // Red moves from the low byte of the key to the top five bits of the pixel, so magenta
        // (255, 0, 255) becomes 0x7C1F. The low three bits of each channel are dropped, and
        // colours that differ only there share one key.
        return static_cast<uint32_t>((((key & 0xFF) >> 3) << 10) | ((((key >> 8) & 0xFF) >> 3) << 5) |
                                     (((key >> 16) & 0xFF) >> 3));
    default:
        // Swaps red and blue: the key 0x00332211, with red 0x11, matches the pixel 0x112233.
        return ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
    }
}

// One destination pixel after a blit, unscaled or scaled, from the source
// pixel s over the destination pixel d.
uint32_t ReferencePixel(const CDibSurface& src, const CDibSurface& dst, uint32_t s, uint32_t d, bool keyed,
                        bool blend, int op, bool scaled)
{
    const int sb = src.GetBitCount();
    const int db = dst.GetBitCount();
    const Rgb sc = ColorOf(src, s);
    if (db == 8)
    {
        // An 8-bit source hands over its index unchanged even when the tables differ. Deeper
        // sources are matched to the nearest entry of the destination's table.
        if (!blend)
            return sb == 8 ? s : NearestIndex(dst, sc);
        // Indices can't be mixed, so even 8 to 8 blends go through both colours and back to the
        // nearest index of the destination.
        const Rgb dc = TableColor(dst, d);
        return NearestIndex(dst, {Mix(op, sc.r, dc.r), Mix(op, sc.g, dc.g), Mix(op, sc.b, dc.b)});
    }
    if (db == 32)
    {
        if (!blend)
            return To32(sc);
        const Rgb dc = Of32(d);
        if (sb == 32 && !scaled)
        {
            // Unscaled 32 to 32 blends weigh in 256ths: 5000 becomes 128 and 7777 becomes 199. An
            // opacity of 1 becomes weight 0, so the unkeyed blend leaves the destination as it
            // was.
            const int k = op * 256 / 10000;
            // Without a key both products are added before the one division, so 255 over 255 at
            // weight 128 stays 255.
            if (!keyed)
                return To32({(sc.r * k + dc.r * (256 - k)) / 256, (sc.g * k + dc.g * (256 - k)) / 256,
                             (sc.b * k + dc.b * (256 - k)) / 256});
            // With a key each product is divided by itself, and 255 over 255 at half gives 127 +
            // 127 = 254. Green is computed with blue below it, so blue can tip its rounding: at
            // weight 255, green 1 yields 0 when blue is 0 but 1 when blue is 2.
            return To32({sc.r * k / 256 + dc.r * (256 - k) / 256,
                         (256 * sc.g + sc.b) * k / 65536 + (256 * dc.g + dc.b) * (256 - k) / 65536,
                         sc.b * k / 256 + dc.b * (256 - k) / 256});
        }
        return To32({Mix(op, sc.r, dc.r), Mix(op, sc.g, dc.g), Mix(op, sc.b, dc.b)});
    }
    const Rgb d5 = Of555(d);
    if (sb == 16)
    {
        const Rgb s5 = Of555(s);
        // A 16-bit copy passes the raw word through, without splitting it into channels.
        if (!blend)
            return s;
        // Scaled or unkeyed blends mix the 5-bit values directly. The keyed unscaled blend below
        // widens both sides to 8 bits, mixes and cuts back, which can round differently.
        if (scaled || !keyed)
            return To555({Mix(op, s5.r, d5.r), Mix(op, s5.g, d5.g), Mix(op, s5.b, d5.b)});
        return To555({Cut5(Mix(op, Widen5(s5.r), Widen5(d5.r))), Cut5(Mix(op, Widen5(s5.g), Widen5(d5.g))),
                      Cut5(Mix(op, Widen5(s5.b), Widen5(d5.b)))});
    }
    if (!blend)
    {
        // Only the plain unscaled copy rounds to the nearest 5-bit value, so 7 becomes 1. With a
        // key or scaling the low bits are cut and 7 becomes 0.
        if (!scaled && !keyed)
            return To555({Fit5(sc.r), Fit5(sc.g), Fit5(sc.b)});
        return To555({Cut5(sc.r), Cut5(sc.g), Cut5(sc.b)});
    }
    // Unscaled blends widen the destination to 8 bits, mix at that precision and cut the result,
    // with or without a key.
    if (!scaled)
        return To555({Cut5(Mix(op, sc.r, Widen5(d5.r))), Cut5(Mix(op, sc.g, Widen5(d5.g))),
                      Cut5(Mix(op, sc.b, Widen5(d5.b)))});
    // From here on the blit is scaled. With a key or a 32-bit source, the source is cut to 5 bits
    // before mixing, so its low bits have no influence.
    if (keyed || sb == 32)
        return To555({Mix(op, Cut5(sc.r), d5.r), Mix(op, Cut5(sc.g), d5.g), Mix(op, Cut5(sc.b), d5.b)});
    // This leaves the unkeyed scaled blend from an 8-bit source. The destination is shifted up
    // without filling its low bits, so 31 counts as 248 here and not as 255.
    return To555(
        {Cut5(Mix(op, sc.r, d5.r << 3)), Cut5(Mix(op, sc.g, d5.g << 3)), Cut5(Mix(op, sc.b, d5.b << 3))});
}

struct Geometry
{
    // Destination origin, source origin and the size that both share. Origins may be negative and
    // sizes may reach past either surface.
    int dx, dy, sx, sy, w, h;
    const char* why;
};

struct ModeCase
{
    uint32_t flags;
    // The value as handed to Blt. The tests clamp it to 0 to 10000 themselves before they ask
    // ReferencePixel.
    int opacity;
    const char* why;
};

// An opacity of exactly 0 or 10000 is not combined with DBF_OPACITY here, because Blt treats those
// as nothing to draw and as a plain copy. ParameterRecordIsSettledForTheCaller covers both.
const ModeCase kModes[] = {
    {0, 0, "copy"},
    {DBF_KEY, 0, "keyed copy"},
    {DBF_OPACITY, 5000, "blend half"},
    {DBF_OPACITY, 1, "blend almost transparent"},
    {DBF_OPACITY, 7777, "blend uneven"},
    {DBF_OPACITY, -5, "negative opacity blends with weight 0"},
    {DBF_OPACITY, 20000, "opacity above 10000 blends at full weight"},
    {DBF_KEY | DBF_OPACITY, 2500, "keyed blend"},
    {DBF_KEY | DBF_OPACITY, 9999, "keyed blend almost opaque"},
};

// A source with the key colour spread over it, and the key to use. 8-bit
// sources use a palette index for keyed copies and a colour reference (of a
// colour the table holds twice) for keyed blends.
uint32_t PrepareKey(CDibSurface& src, bool blend)
{
    uint32_t key = 0;
    if (src.GetBitCount() == 8)
    {
        // The key is the index already at (2, 2), so at least that pixel matches and nothing needs
        // planting. The source must be at least 3 by 3.
        if (!blend)
            return PaletteIndex(static_cast<uint32_t>(src.GetPixel(2, 2)));
        // The key is given as a colour, which KeyPixel settles on one index. Pixels holding the
        // other index of the same colour are still expected to be drawn.
        const RgbQuad& q = src.GetColors()[1];
        key = DibRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    else
    {
        const Rgb c = ColorOf(src, static_cast<uint32_t>(src.GetPixel(2, 2)));
        key = DibRgb(static_cast<uint32_t>(c.r), static_cast<uint32_t>(c.g), static_cast<uint32_t>(c.b));
    }
    // The planted pixels take the raw form that the reference compares with, so they are certain
    // to count as keyed. In a 9 by 7 source they run from (0, 0) to (6, 6).
    const uint32_t kp = KeyPixel(src, key);
    for (int i = 0; i < std::min(src.GetWidth(), src.GetHeight()); ++i)
        SetPixel(src, i, i, kp);
    return key;
}

void CloneInto(const CDibSurface& from, CDibSurface& to)
{
    // Copies size, depth, table and raw pixels one at a time, without calling Blt, so the copies
    // don't depend on the code being tested.
    to.CreateSection(from.GetWidth(), from.GetHeight(), from.GetBitCount(), from.GetColorCount(),
                     from.GetColors());
    for (int y = 0; y < from.GetHeight(); ++y)
        for (int x = 0; x < from.GetWidth(); ++x)
            SetPixel(to, x, y, static_cast<uint32_t>(from.GetPixel(x, y)));
}

std::string Trace(int sb, int db, const char* geometry, const char* mode)
{
    return std::to_string(sb) + " -> " + std::to_string(db) + ", " + geometry + ", " + mode;
}
} // namespace

TEST(DibSurfaceBlt, EveryDepthPairAndModeMatchesThePerPixelReference)
{
    const Geometry geometries[] = {
        {1, 0, 0, 0, 9, 7, "whole source inside"},
        {-3, -2, 1, 1, 6, 5, "destination clipped left and top"},
        {6, 4, 2, 1, 9, 9, "clipped right and bottom by both surfaces"},
        {2, 1, -2, -3, 8, 8, "negative source origin"},
        {0, 0, 0, 0, 20, 20, "larger than both surfaces"},
    };
    // Nine depth pairs, five geometries and nine modes make 405 blits.
    for (int sb : {8, 16, 32})
        for (int db : {8, 16, 32})
            for (const Geometry& g : geometries)
                for (const ModeCase& m : kModes)
                {
                    SCOPED_TRACE(Trace(sb, db, g.why, m.why));
                    // The seed depends on the depth pair alone, so each geometry and mode of a
                    // pair starts from the same random pixels.
                    std::mt19937 rng(static_cast<unsigned>(sb * 100 + db));
                    CDibSurface src, dst, before;
                    MakeRandom(src, sb, 9, 7, rng);
                    MakeRandom(dst, db, 11, 8, rng, 20);
                    const bool keyed = (m.flags & DBF_KEY) != 0;
                    const bool blend = (m.flags & DBF_OPACITY) != 0;
                    // PrepareKey may write into src, so it has to run before any source pixel is
                    // read for the expected result.
                    const uint32_t key = keyed ? PrepareKey(src, blend) : 0;
                    const uint32_t keyPixel = KeyPixel(src, key);
                    CloneInto(dst, before);
                    const int op = std::clamp(m.opacity, 0, 10000);

                    // Starts from the untouched destination, so pixels skipped below as clipped or
                    // keyed must come through the blit unchanged.
                    std::vector<uint32_t> expected = Pixels(dst);
                    for (int y = 0; y < dst.GetHeight(); ++y)
                        for (int x = 0; x < dst.GetWidth(); ++x)
                        {
                            // i and j are offsets in the blit rectangle, and px and py the source
                            // pixel they reach. With dx = 2 and sx = -2, columns 2 and 3 fall left
                            // of the source and column 4 is the first one drawn, from source
                            // column 0.
                            const int i = x - g.dx, j = y - g.dy;
                            const int px = g.sx + i, py = g.sy + j;
                            if (i < 0 || j < 0 || i >= g.w || j >= g.h || px < 0 || py < 0 ||
                                px >= src.GetWidth() || py >= src.GetHeight())
                                continue;
                            const uint32_t s = static_cast<uint32_t>(src.GetPixel(px, py));
                            // Compares raw pixels, not colours. When keyed is false the key is 0
                            // and keyPixel plays no part.
                            if (keyed && s == keyPixel)
                                continue;
                            const uint32_t d = static_cast<uint32_t>(before.GetPixel(x, y));
                            expected[static_cast<std::size_t>(y * dst.GetWidth() + x)] =
                                ReferencePixel(src, dst, s, d, keyed, blend, op, false);
                        }

                    CDibBltParam param;
                    // The record is built anew for each case because Blt writes settled flags and
                    // opacity back into it.
                    param.dwFlags = m.flags;
                    param.crKey = key;
                    param.nOpacity = m.opacity;
                    EXPECT_TRUE(src.Blt(dst, g.dx, g.dy, g.sx, g.sy, g.w, g.h, &param));
                    EXPECT_EQ(Pixels(dst), expected);
                }
}

TEST(DibSurfaceBlt, ScaledBlitsOfEveryDepthPairAndModeMatchTheReference)
{
    struct ScaleGeometry
    {
        // The source rectangle is sw by sh and the destination rectangle dw by dh. The first goes
        // to Blt as arguments, the second through nWidth and nHeight.
        int dx, dy, sx, sy, sw, sh, dw, dh;
        const char* why;
    };
    const ScaleGeometry geometries[] = {
        {1, 1, 0, 0, 4, 3, 9, 7, "enlarged inside"},
        {0, 0, 1, 1, 8, 6, 5, 4, "reduced inside"},
        {-4, -3, 0, 0, 9, 7, 16, 13, "enlarged and clipped on every side"},
        {-2, 2, 2, 0, 6, 7, 6, 3, "same width, rows reduced, clipped left"},
        {7, 5, 0, 0, 9, 7, 20, 15, "clipped right and bottom"},
    };
    for (int sb : {8, 16, 32})
        for (int db : {8, 16, 32})
            for (const ScaleGeometry& g : geometries)
                for (const ModeCase& m : kModes)
                {
                    SCOPED_TRACE(Trace(sb, db, g.why, m.why));
                    std::mt19937 rng(static_cast<unsigned>(sb * 7 + db));
                    CDibSurface src, dst, before;
                    MakeRandom(src, sb, 9, 7, rng);
                    MakeRandom(dst, db, 11, 8, rng, 20);
                    const bool keyed = (m.flags & DBF_KEY) != 0;
                    const bool blend = (m.flags & DBF_OPACITY) != 0;
                    const uint32_t key = keyed ? PrepareKey(src, blend) : 0;
                    const uint32_t keyPixel = KeyPixel(src, key);
                    CloneInto(dst, before);
                    const int op = std::clamp(m.opacity, 0, 10000);

                    // The clipped rectangles by the scaler's proportional cuts, then
                    // each destination pixel's sample by plain division.
                    long srcX = g.sx, srcW = g.sw, dstX = g.dx, dstW = g.dw;
                    // The left cut comes first because the right cut needs the corrected dstX and
                    // dstW. For dx = -4 with 9 columns scaled to 16, 4 * 9 / 16 = 2 source columns
                    // go, leaving srcX 2, srcW 7 and dstW 12.
                    if (dstX < 0)
                    {
                        srcX += (-dstX) * g.sw / g.dw;
                        srcW -= (-dstX) * g.sw / g.dw;
                        dstW = g.dw + dstX;
                        dstX = 0;
                    }
                    if (dstX + dstW > dst.GetWidth())
                    {
                        // Continuing that example, 12 columns exceed the 11 available by 1. As 9 *
                        // 1 / 16 is 0, the source keeps its 7 columns while dstW drops to 11. The
                        // ratio is that of the unclipped rectangles throughout.
                        const long e = dstX + dstW - dst.GetWidth();
                        srcW -= g.sw * e / g.dw;
                        dstW -= e;
                    }
                    long srcY = g.sy, srcH = g.sh, dstY = g.dy, dstH = g.dh;
                    // Rows are cut in the same way. For dy = -3 with 7 rows scaled to 13, the top
                    // cut takes 1 source row and leaves 10 destination rows. The bottom cut then
                    // takes 2 of those and one more source row, so srcH ends at 5.
                    if (dstY < 0)
                    {
                        srcY += (-dstY) * g.sh / g.dh;
                        srcH -= (-dstY) * g.sh / g.dh;
                        dstH = g.dh + dstY;
                        dstY = 0;
                    }
                    if (dstY + dstH > dst.GetHeight())
                    {
                        const long e = dstY + dstH - dst.GetHeight();
                        srcH -= g.sh * e / g.dh;
                        dstH -= e;
                    }
                    std::vector<uint32_t> expected = Pixels(dst);
                    for (long i = 0; i < dstH; ++i)
                        for (long j = 0; j < dstW; ++j)
                        {
                            const int x = static_cast<int>(dstX + j);
                            // Rows are sampled from the bottom up, so the last destination row
                            // takes the last source row and the rounding shows towards the top.
                            // With sy = 1 and 6 rows reduced to 4, the rows from the bottom take
                            // source rows 6, 5, 3 and 2.
                            const int y = static_cast<int>(dstY + dstH - 1 - i);
                            // Columns run from the left: with sx = 1 and 8 columns reduced to 5,
                            // the samples are columns 1, 2, 4, 5 and 7.
                            const int px = static_cast<int>(srcX + j * g.sw / g.dw);
                            const int py = static_cast<int>(srcY + srcH - 1 - i * g.sh / g.dh);
                            const uint32_t s = static_cast<uint32_t>(src.GetPixel(px, py));
                            if (keyed && s == keyPixel)
                                continue;
                            const uint32_t d = static_cast<uint32_t>(before.GetPixel(x, y));
                            expected[static_cast<std::size_t>(y * dst.GetWidth() + x)] =
                                ReferencePixel(src, dst, s, d, keyed, blend, op, true);
                        }

                    CDibBltParam param;
                    // DBF_SCALE is added on top of the mode. No geometry here keeps both sizes the
                    // same, a case in which Blt clears the flag.
                    param.dwFlags = m.flags | DBF_SCALE;
                    param.crKey = key;
                    param.nOpacity = m.opacity;
                    param.nWidth = g.dw;
                    param.nHeight = g.dh;
                    EXPECT_TRUE(src.Blt(dst, g.dx, g.dy, g.sx, g.sy, g.sw, g.sh, &param));
                    EXPECT_EQ(Pixels(dst), expected);
                }
}

TEST(DibSurfaceBlt, EmptyAndNegativeRectangles)
{
    std::mt19937 rng(1);
    CDibSurface src, dst, empty;
    MakeRandom(src, 32, 4, 4, rng);
    MakeRandom(dst, 32, 4, 4, rng);
    const auto before = Pixels(dst);
    // A zero size or an empty surface is a success that draws nothing, while a negative width or
    // height is refused with false.
    EXPECT_TRUE(src.Blt(dst, 0, 0, 0, 0, 0, 4));
    EXPECT_FALSE(src.Blt(dst, 0, 0, 0, 0, -1, 4));
    EXPECT_FALSE(src.Blt(dst, 0, 0, 0, 0, 4, -1));
    EXPECT_TRUE(empty.Blt(dst, 0, 0, 0, 0, 4, 4));
    EXPECT_TRUE(src.Blt(empty, 0, 0, 0, 0, 4, 4));
    // These three rectangles miss by exactly one edge: column 4 is just past a destination 4 wide,
    // rows -4 to -1 end just above it, and source column 4 is just past the source.
    EXPECT_TRUE(src.Blt(dst, 4, 0, 0, 0, 4, 4));
    EXPECT_TRUE(src.Blt(dst, 0, -4, 0, 0, 4, 4));
    EXPECT_TRUE(src.Blt(dst, 0, 0, 4, 0, 4, 4));
    // One comparison covers all the calls above, so none of them, refused or accepted, may have
    // changed a pixel.
    EXPECT_EQ(Pixels(dst), before);
}

TEST(DibSurfaceBlt, ClippingAtNegativeOffsets)
{
    CDibSurface src, dst;
    src.CreateSection(20, 6, 32);
    // With 6 rows, x * 16 + y + 1 is different for each pixel and is never 0, so a 0 in the
    // destination marks a place the blit did not reach.
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 6; ++y)
            SetPixel(src, x, y, static_cast<uint32_t>(x * 16 + y + 1));

    // dx = -10 from sx = 0: source columns 10-19 land on destination columns 0-9.
    dst.CreateSection(20, 6, 32);
    ASSERT_TRUE(src.Blt(dst, -10, 0, 0, 0, 20, 6));
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(dst.GetPixel(x, 0), x < 10 ? (x + 10) * 16 + 1 : 0) << x;

    // sy = -3: source rows 0 to h - 4 land on destination rows dy + 3 to dy + h - 1.
    dst.CreateSection(20, 10, 32);
    // With dy = 1 and h = 6 the drawn rows are 4 to 6. They take source rows 0 to 2 of column 0,
    // which hold 1 to 3.
    ASSERT_TRUE(src.Blt(dst, 0, 1, 0, -3, 1, 6));
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(dst.GetPixel(0, y), y >= 4 && y <= 6 ? y - 4 + 1 : 0) << y;
}

TEST(DibSurfaceBlt, ParameterRecordIsSettledForTheCaller)
{
    std::mt19937 rng(2);
    CDibSurface src, dst;
    MakeRandom(src, 16, 4, 4, rng);
    MakeRandom(dst, 16, 4, 4, rng);

    struct Case
    {
        uint32_t flags;
        int opacity, width, height;
        uint32_t flagsAfter;
        int opacityAfter;
        // When false, the destination must stay as it was. When true, the loop checks just the
        // return value and the record.
        bool draws;
        const char* why;
    };
    // An opacity of 0 draws nothing, yet -5, also stored back as 0, still counts as drawing. The
    // two cases keep that difference apart.
    const Case cases[] = {
        {DBF_OPACITY, 10000, 0, 0, 0, 10000, true, "opaque: a plain copy, flag cleared"},
        {DBF_OPACITY, 0, 0, 0, DBF_OPACITY, 0, false, "zero opacity draws nothing"},
        {DBF_OPACITY, -5, 0, 0, DBF_OPACITY, 0, true, "negative stored back as 0"},
        {DBF_OPACITY, 12000, 0, 0, DBF_OPACITY, 10000, true, "above 10000 stored back as 10000"},
        {DBF_SCALE, 0, 4, 4, 0, 0, true, "scale to the same size is cleared"},
        {DBF_SCALE, 0, 0, 4, DBF_SCALE, 0, false, "zero destination width draws nothing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Each case gets fresh random pixels, so an earlier blit can't hide a change.
        MakeRandom(dst, 16, 4, 4, rng);
        const auto before = Pixels(dst);
        CDibBltParam param;
        param.dwFlags = c.flags;
        param.nOpacity = c.opacity;
        param.nWidth = c.width;
        param.nHeight = c.height;
        EXPECT_TRUE(src.Blt(dst, 0, 0, 0, 0, 4, 4, &param));
        EXPECT_EQ(param.dwFlags, c.flagsAfter);
        EXPECT_EQ(param.nOpacity, c.opacityAfter);
        if (!c.draws)
        {
            EXPECT_EQ(Pixels(dst), before);
        }
    }

    // The opaque record drew exactly the source.
    CDibBltParam opaque;
    opaque.dwFlags = DBF_OPACITY;
    opaque.nOpacity = 10000;
    ASSERT_TRUE(src.Blt(dst, 0, 0, 0, 0, 4, 4, &opaque));
    EXPECT_EQ(Pixels(dst), Pixels(src));
}

TEST(DibSurfaceBlt, ConversionVectors)
{
    auto one = [](int bits, uint32_t pixel)
    {
        auto s = std::make_unique<CDibSurface>();
        s->CreateSection(1, 1, bits);
        SetPixel(*s, 0, 0, pixel);
        return s;
    };
    struct Case
    {
        int srcBits, dstBits;
        uint32_t src, dst;
        uint32_t flags;
        int opacity;
        uint32_t expected;
        const char* why;
    };
    const uint32_t grey7 = 0x070707;
    // The expected words can be worked by hand: 0x0421 is 1 in each 5-bit channel, 0x7F is 255 *
    // 128 / 256 = 127, and 0x84 is 132, or 16 * 8 + 4. Pairs that differ only in DBF_KEY show
    // where the keyed path rounds differently.
    const Case cases[] = {
        {32, 16, grey7, 0, 0, 0, 0x0421, "copy 32 -> 16 rounds (7,7,7) to (1,1,1)"},
        {32, 16, grey7, 0, DBF_KEY, 0, 0x0000, "keyed copy 32 -> 16 cuts (7,7,7) to (0,0,0)"},
        {16, 16, 31u << 10, 0, DBF_OPACITY, 5000, 15u << 10, "16-bit blend of red 31 over 0 at half"},
        {16, 16, 31u << 10, 0, DBF_OPACITY | DBF_KEY, 5000, 15u << 10,
         "keyed 16-bit blend Cut5(Mix(255, 0))"},
        {32, 32, 0xFF0000, 0, DBF_OPACITY, 5000, 0x7F0000, "32-bit blend 255 over 0 at half"},
        {32, 32, 0xFFFFFF, 0xFFFFFF, DBF_OPACITY, 5000, 0xFFFFFF, "32-bit blend 255 over 255 stays 255"},
        {32, 32, 0xFFFFFF, 0xFFFFFF, DBF_OPACITY | DBF_KEY, 5000, 0xFEFEFE, "keyed 32-bit blend gives 254"},
        {16, 32, 0x7FFF, 0, 0, 0, 0xFFFFFF, "16 -> 32 widens 31 to 255"},
        {16, 32, 0x4210, 0, 0, 0, 0x848484, "16 -> 32 widens 16 to 132"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        auto src = one(c.srcBits, c.src);
        auto dst = one(c.dstBits, c.dst);
        CDibBltParam param;
        param.dwFlags = c.flags;
        param.nOpacity = c.opacity;
        // In 16-bit form this key is cut to 0, so a 16-bit source in this table must not use the
        // pixel 0 with DBF_KEY.
        param.crKey = DibRgb(1, 2, 3); // a key no pixel has
        ASSERT_TRUE(src->Blt(*dst, 0, 0, 0, 0, 1, 1, &param));
        EXPECT_EQ(static_cast<uint32_t>(dst->GetPixel(0, 0)), c.expected);
    }
}

TEST(DibSurfaceBlt, EightBitCopyKeepsIndicesBetweenDifferentTables)
{
    std::mt19937 rng(3);
    CDibSurface src, dst;
    MakeRandom(src, 8, 6, 5, rng, 8);
    const std::vector<RgbQuad> other = RandomTable(rng, 30);
    dst.CreateSection(6, 5, 8, 30, other.data());
    ASSERT_TRUE(src.Blt(dst, 0, 0, 0, 0, 6, 5));
    // Equal raw indices under different tables show that no colour matching takes place, so the
    // displayed colours may change.
    EXPECT_EQ(Pixels(dst), Pixels(src));
}

TEST(DibSurfaceBlt, BltKeyedSkipsTheKeyColour)
{
    CDibSurface src, dst;
    src.CreateSection(3, 1, 16);
    dst.CreateSection(3, 1, 16);
    SetPixel(src, 0, 0, ColorTo555(DibRgb(255, 0, 255)));
    SetPixel(src, 1, 0, 0x1234);
    SetPixel(src, 2, 0, ColorTo555(DibRgb(255, 0, 255)));
    // The blue background reads 0x001F, so finding it at both ends afterwards means the magenta
    // pixels were skipped and not drawn.
    dst.FillRect(0, 0, 3, 1, DibRgb(0, 0, 255), 10000);
    ASSERT_TRUE(src.BltKeyed(dst, 0, 0, 0, 0, 3, 1, DibRgb(255, 0, 255)));
    EXPECT_EQ(dst.GetPixel(0, 0), 0x001F);
    EXPECT_EQ(dst.GetPixel(1, 0), 0x1234);
    EXPECT_EQ(dst.GetPixel(2, 0), 0x001F);
}

TEST(DibSurfaceBlt, OverlappingBlitWithinOneSurfaceDrawsTheOriginalPixels)
{
    struct Case
    {
        int bits, dx, dy, sx, sy;
        uint32_t flags;
        const char* why;
    };
    const Case cases[] = {
        {32, 2, 1, 0, 0, 0, "copy down and right"},          {32, 0, 0, 2, 3, 0, "copy up and left"},
        {16, 1, 0, 0, 0, DBF_OPACITY, "blend to the right"}, {8, 0, 1, 0, 0, 0, "8-bit copy down"},
        {16, 1, 1, 0, 0, DBF_SCALE, "scaled over itself"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::mt19937 rng(4);
        CDibSurface s, snapshot;
        MakeRandom(s, c.bits, 8, 8, rng);
        CloneInto(s, snapshot);
        CDibSurface expected;
        CloneInto(s, expected);
        // Two records with the same content are needed because Blt may alter the one it is given,
        // which would change the second call.
        CDibBltParam a, b;
        a.dwFlags = b.dwFlags = c.flags;
        // Opacity and size are set for all cases but matter only where the flags ask for them. The
        // scaled case turns 5 by 5 into 7 by 6.
        a.nOpacity = b.nOpacity = 3000;
        a.nWidth = b.nWidth = 7;
        a.nHeight = b.nHeight = 6;
        // The expected picture comes from a separate source surface, so there is no overlap and
        // the source pixels stay original throughout.
        ASSERT_TRUE(snapshot.Blt(expected, c.dx, c.dy, c.sx, c.sy, 5, 5, &a));
        ASSERT_TRUE(s.Blt(s, c.dx, c.dy, c.sx, c.sy, 5, 5, &b));
        EXPECT_EQ(Pixels(s), Pixels(expected));
    }
}

TEST(DibSurfaceBlt, PixelsPastTheColourTableReadBlack)
{
    // An 8-bit picture from a file may hold indices its table does not have.
    const RgbQuad white{255, 255, 255, 0};
    CDibSurface src, dst;
    // The table has one entry, so index 200 lies outside it and must come out as 0, while index 0
    // gives white.
    src.CreateSection(2, 1, 8, 1, &white);
    SetPixel(src, 0, 0, 0);
    SetPixel(src, 1, 0, 200);
    dst.CreateSection(2, 1, 32);
    ASSERT_TRUE(src.Blt(dst, 0, 0, 0, 0, 2, 1));
    EXPECT_EQ(dst.GetPixel(0, 0), 0xFFFFFF);
    EXPECT_EQ(dst.GetPixel(1, 0), 0);
}

TEST(DibSurfaceBlt, ScaledEdgeCases)
{
    CDibSurface src, dst;
    src.CreateSection(4, 4, 32);
    // Each pixel shows its place: the high digit is the row and the low digit the column plus one,
    // so 0x31 is row 3, column 0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(src, x, y, static_cast<uint32_t>(0x10 * y + x + 1));
    CDibBltParam param;
    param.dwFlags = DBF_SCALE;

    // 2 x 1 to 4 x 1: a, a, b, b.
    dst.CreateSection(4, 1, 32);
    param.nWidth = 4;
    param.nHeight = 1;
    ASSERT_TRUE(src.Blt(dst, 0, 0, 0, 0, 2, 1, &param));
    EXPECT_EQ(Pixels(dst), (std::vector<uint32_t>{1, 1, 2, 2}));

    // 4 rows to 2: destination rows 1 and 0 take source rows 3 and 1.
    dst.CreateSection(1, 2, 32);
    // The flag is set again before each blit because Blt may clear it in the record.
    param.dwFlags = DBF_SCALE;
    param.nWidth = 1;
    param.nHeight = 2;
    // Rows are sampled from the bottom: destination row 1 takes source row 3, and row 0 takes 3 -
    // 1 * 4 / 2 = 1.
    ASSERT_TRUE(src.Blt(dst, 0, 0, 0, 0, 1, 4, &param));
    EXPECT_EQ(Pixels(dst), (std::vector<uint32_t>{0x11, 0x31}));

    // A source rectangle reaching past the source's right edge draws nothing.
    dst.CreateSection(8, 8, 32);
    param.dwFlags = DBF_SCALE;
    param.nWidth = 8;
    param.nHeight = 8;
    // Columns 1 to 4 of a source 4 wide overrun it by one. An unscaled blit would clip this, but
    // the scaled one draws nothing at all and still returns true.
    EXPECT_TRUE(src.Blt(dst, 0, 0, 1, 0, 4, 4, &param));
    EXPECT_EQ(Pixels(dst), std::vector<uint32_t>(64, 0));

    // The scaler always cuts to 5 bits: (7, 7, 7) becomes (0, 0, 0).
    CDibSurface grey, to16;
    grey.CreateSection(1, 1, 32);
    SetPixel(grey, 0, 0, 0x070707);
    to16.CreateSection(2, 2, 16);
    // The white fill makes the zeros expected below proof that black was drawn, not left over.
    to16.FillRect(0, 0, 2, 2, DibRgb(255, 255, 255), 10000);
    param.dwFlags = DBF_SCALE;
    param.nWidth = 2;
    param.nHeight = 2;
    ASSERT_TRUE(grey.Blt(to16, 0, 0, 0, 0, 1, 1, &param));
    EXPECT_EQ(Pixels(to16), std::vector<uint32_t>(4, 0));
}
