/*
 * Builds archives byte by byte with CArchiveBuilder and loads them into CBaf, checking pixels,
 * palettes, colour keys and animations, and for damaged input the error reported. CreateSet reads
 * the head, then each call of Create loads one graphic, the last one also the animations, until
 * m_bLoading turns false; LoadAll goes through these steps in one call. Several tests load into
 * the same CBaf more than once, so a load has to replace what the one before it left. After a
 * failed load the archive holds no graphics.
 */
#include "picture/Baf.h"

#include "platform/ResourceModule.h"
#include "platform/SafeFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

#include "tests/picture/BafTestUtil.h"

using namespace baftest;
namespace fs = std::filesystem;

namespace
{
// Green falls by one per entry, so up to 256 entries all differ. Red and blue depend on seed and
// wrap at 256.
std::vector<Rgb> RampPalette(int count, int seed = 1)
{
    std::vector<Rgb> p(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        p[static_cast<std::size_t>(i)] =
            Rgb{static_cast<uint8_t>(i * 3 + seed), static_cast<uint8_t>(255 - i),
                static_cast<uint8_t>(i * 7 + seed)};
    return p;
}

// The expected raw pixel of a loaded graphic for a source value of the given depth.
uint32_t Expected(uint32_t value, int depth)
{
    // A surface keeps 24 bits of the deep forms and 15 bits of a 16-bit pixel, so higher bits of
    // the random source value are dropped. At 8 bits or fewer the value is a palette index and
    // comes through unchanged.
    if (depth == 24 || depth == 32)
        return value & 0xFFFFFF;
    if (depth == 16)
        return value & 0x7FFF;
    return value;
}
} // namespace

TEST(BafLoad, DecodesEveryDepthIntoItsSurfaceForm)
{
    struct Case
    {
        int depth;
        int width;
        int height;
        int expectedBits;
    };
    // Depths 1 to 8 all end in an 8-bit surface, and 24 and 32 both in a 32-bit one. Widths such
    // as 13 and 31 leave padding at the end of the surface rows, which would show if it were
    // filled with pixels.
    const Case cases[] = {
        {1, 13, 7, 8}, {2, 9, 9, 8},     {3, 31, 4, 8},    {4, 17, 11, 8},   {5, 8, 8, 8},     {6, 40, 3, 8},
        {7, 5, 50, 8}, {8, 120, 128, 8}, {16, 33, 21, 16}, {24, 19, 17, 32}, {32, 64, 40, 32}, {8, 1, 1, 8},
    };
    std::mt19937 rng(7);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " size " << c.width << "x" << c.height);
        const std::vector<uint32_t> pixels = RandomPixels(rng, c.width * c.height, c.depth);
        CArchiveBuilder b('G');
        b.Palette(RampPalette(256)).LzwGraphic(c.width, c.height, c.depth, pixels);
        const std::vector<uint8_t> bytes = b.Build();
        CBaf baf;
        ASSERT_TRUE(LoadAll(baf, bytes)) << baf.m_Error.m_strFunction << " " << baf.m_Error.m_nCode;
        ASSERT_EQ(baf.GetGraphicCount(), 1);
        const CBafGraphic& g = *baf.GetGraphic(0);
        EXPECT_EQ(g.GetBitCount(), c.expectedBits);
        EXPECT_EQ(g.GetWidth(), c.width);
        EXPECT_EQ(g.GetHeight(), c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong +=
                    Pixel(g, x, y) != Expected(pixels[static_cast<std::size_t>(y * c.width + x)], c.depth);
        EXPECT_EQ(wrong, 0);
        if (c.expectedBits == 8)
        {
            ASSERT_EQ(g.GetColorCount(), 256);
            // Entry 5 of the ramp with seed 1 has red 5 × 3 + 1 = 16 and green 255 - 5 = 250.
            EXPECT_EQ(g.GetColors()[5].rgbRed, 16);
            EXPECT_EQ(g.GetColors()[5].rgbGreen, 250);
        }
    }
}

TEST(BafLoad, PaletteSources)
{
    // A 4-bit local palette fills the first 16 entries, the rest stays black.
    std::vector<uint32_t> pixels(16);
    for (int i = 0; i < 16; ++i)
        pixels[static_cast<std::size_t>(i)] = static_cast<uint32_t>(i);
    CArchiveBuilder local('G');
    // The two ramps have different seeds, so an entry taken from the wrong palette shows: entry 15
    // has red 145 and blue 205 in the local one, but 54 and 114 in the archive's.
    local.Palette(RampPalette(256, 9)).LzwGraphic(4, 4, 4, pixels, RampPalette(16, 100));
    CBaf baf;
    ASSERT_TRUE(LoadAll(baf, local.Build()));
    const RgbQuad* colours = baf.GetGraphic(0)->GetColors();
    EXPECT_EQ(colours[15].rgbRed, 15 * 3 + 100);
    EXPECT_EQ(colours[15].rgbBlue, 15 * 7 + 100);
    EXPECT_EQ(colours[16], (RgbQuad{0, 0, 0, 0}));
    EXPECT_EQ(colours[255], (RgbQuad{0, 0, 0, 0}));

    // Without an archive palette an 8-bit graphic's table is all black.
    CArchiveBuilder none('G');
    none.LzwGraphic(4, 4, 8, pixels);
    ASSERT_TRUE(LoadAll(baf, none.Build()));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(baf.GetGraphic(0)->GetColors()[i], (RgbQuad{0, 0, 0, 0}));

    // The local-palette bit of a deep graphic is ignored: no palette bytes follow.
    CArchiveBuilder deep('G');
    std::vector<uint32_t> rgb(4, 0x123456);
    std::vector<uint8_t> stream;
    // A deep graphic is stored as three streams, one per channel with red first. The shifts 16, 8
    // and 0 split 0x123456 into 0x12, 0x34 and 0x56.
    for (int pass = 0; pass < 3; ++pass)
    {
        std::vector<uint32_t> channel;
        for (uint32_t p : rgb)
            channel.push_back(p >> (8 * (2 - pass)) & 0xFF);
        const auto s = LzwStream(channel, 8);
        stream.insert(stream.end(), s.begin(), s.end());
    }
    // The info byte announces a palette, but the record has none. A reader that went by the bit
    // would take the streams for palette bytes.
    deep.RawGraphic(2, 2, 31 | kBafInfoLzw | kBafInfoPalette, {}, stream);
    ASSERT_TRUE(LoadAll(baf, deep.Build()));
    EXPECT_EQ(Pixel(*baf.GetGraphic(0), 1, 1), 0x123456u);
}

TEST(BafLoad, ColourKeyFollowsTheTransparentColour)
{
    std::vector<Rgb> palette = RampPalette(256);
    // Two equal entries show which one the search returns. The unchanged ramp has green 2 only at
    // entry 253, where red is 248, so the local palette used below really lacks this colour.
    palette[40] = Rgb{1, 2, 3};
    palette[90] = Rgb{1, 2, 3};
    const uint32_t colour = DibRgb(1, 2, 3);
    const std::vector<uint32_t> px(4, 1);
    CArchiveBuilder b('G');
    b.Flags(kBafFlagTransparent | colour).Palette(palette);
    b.LzwGraphic(2, 2, 8, px);                                // archive palette: first match wins
    b.LzwGraphic(2, 2, 8, px, RampPalette(256));              // local palette without the colour
    b.LzwGraphic(2, 2, 16, std::vector<uint32_t>(4, 0x1234)); // direct colour: the colour itself
    b.LzwGraphic(2, 2, 24, std::vector<uint32_t>(4, 0xABCDEF));
    CBaf baf;
    ASSERT_TRUE(LoadAll(baf, b.Build()));
    EXPECT_TRUE(baf.m_bTransparent);
    EXPECT_EQ(baf.m_crTransparent, colour);
    // The key of an 8-bit graphic is a palette index, that of a deeper one the colour itself. A
    // palette without the colour leaves its graphic with no key.
    EXPECT_EQ(baf.GetGraphic(0)->m_crKey, PaletteIndex(40));
    EXPECT_EQ(baf.GetGraphic(1)->m_crKey, kBafNoKey);
    EXPECT_EQ(baf.GetGraphic(2)->m_crKey, colour);
    EXPECT_EQ(baf.GetGraphic(3)->m_crKey, colour);

    // Without flag bit 30 nothing has a key.
    CArchiveBuilder plain('G');
    plain.Flags(colour).Palette(palette).LzwGraphic(2, 2, 8, px);
    ASSERT_TRUE(LoadAll(baf, plain.Build()));
    EXPECT_FALSE(baf.m_bTransparent);
    EXPECT_EQ(baf.m_crTransparent, 0u);
    EXPECT_EQ(baf.GetGraphic(0)->m_crKey, kBafNoKey);
}

TEST(BafLoad, LoadsStepByStep)
{
    CArchiveBuilder b('A');
    for (int i = 0; i < 3; ++i)
        b.LzwGraphic(3, 2, 8, std::vector<uint32_t>(6, static_cast<uint32_t>(i)));
    b.Animation({"walk", 0, {{0}, {1}, {2}}, {}});
    const std::vector<uint8_t> bytes = b.Build();

    CBaf baf;
    // Only the head has been taken in at this point: the count of three is known, but the graphics
    // come with the calls of Create.
    ASSERT_TRUE(baf.CreateSet(bytes, true));
    EXPECT_TRUE(baf.m_bLoading);
    EXPECT_EQ(baf.GetHeader().bGraphics, 3);
    for (int step = 1; step <= 3; ++step)
    {
        ASSERT_TRUE(baf.Create());
        EXPECT_EQ(baf.GetLoadedGraphics(), step);
        // Animations arrive in the same step as the last graphic. Frames refer to graphics and may
        // take their size from them, so the graphics must be there first.
        EXPECT_EQ(baf.GetAnimationCount(), step == 3 ? 1 : 0);
    }
    EXPECT_FALSE(baf.m_bLoading);
    EXPECT_TRUE(baf.Create()); // nothing left to do
}

TEST(BafLoad, WhichAnimationsAreRead)
{
    const AnimationSpec anim{"Blink", 0, {{0}}, {}};
    CBaf baf;

    // Kind 'G' has no animation count byte and no animations.
    CArchiveBuilder g('G');
    g.Palette(RampPalette(256)).LzwGraphic(1, 1, 8, {3});
    const std::vector<uint8_t> gBytes = g.Build();
    // 13 bytes of head, 256 × 3 of palette, 9 that open the graphic record, then the stream. Kind
    // 'A' would have a 14th head byte for the animation count.
    EXPECT_EQ(gBytes.size(), 13 + 768 + 9 + LzwStream({3}, 8).size());
    ASSERT_TRUE(LoadAll(baf, gBytes, true));
    EXPECT_EQ(baf.GetAnimationCount(), 0);

    // The caller may skip the animations.
    CArchiveBuilder a('A');
    a.LzwGraphic(1, 1, 8, {3}).Animation(anim);
    ASSERT_TRUE(LoadAll(baf, a.Build(), false));
    EXPECT_EQ(baf.GetGraphicCount(), 1);
    EXPECT_EQ(baf.FindAnimation("Blink"), nullptr);

    // Without graphics the first step ends loading; the animation records are not read.
    CArchiveBuilder empty('A');
    // The stored counts say no graphics and one animation, so an animation record is there to be
    // read but no graphic step leads up to it.
    empty.Animation(anim).Counts(0, 1);
    ASSERT_TRUE(baf.CreateSet(empty.Build(), true));
    ASSERT_TRUE(baf.Create());
    EXPECT_FALSE(baf.m_bLoading);
    EXPECT_EQ(baf.GetAnimationCount(), 0);
}

TEST(BafLoad, AnimationRecordsByVersion)
{
    struct Case
    {
        const char* version;
        uint32_t storedFlags;
        uint32_t expectedAnimFlags;
        uint32_t expectedLevel; // backdrop level of a frame stored with level 0
    };
    // Before version 1.03 a frame's backdrop level reads as 100 whatever its flags hold, while
    // 1.03 takes the stored 0 as it is.
    const Case cases[] = {
        {"1.01", 0, 0, 100},
        {"1.02", kBafAlignCenterX, kBafAlignCenterX, 100},
        {"1.03", kBafAlignBottom, kBafAlignBottom, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        CArchiveBuilder b('A', c.version);
        b.LzwGraphic(5, 4, 8, std::vector<uint32_t>(20, 1));
        FrameSpec sized{0, 250, kBafFrameSize | kBafFrameTransparency, 30, 10, 8, -3, 7};
        FrameSpec plain{0, 40, 0, 0, 0, 0, 2, -2};
        // Claims a size of its own but stores 0 × 0. Taken literally the frame would show nothing,
        // so it gets the graphic's 5 × 4.
        FrameSpec zeroSize{0, 40, kBafFrameSize, 0, 0, 0, 0, 0};
        b.Animation({"anim", c.storedFlags, {sized, plain, zeroSize}, {}});
        CBaf baf;
        ASSERT_TRUE(LoadAll(baf, b.Build())) << baf.m_Error.m_strFunction;
        const CBafAnimation* a = baf.FindAnimation("anim");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetFlags(), c.expectedAnimFlags);
        ASSERT_EQ(a->GetFrameCount(), 3);
        const CBafFrame& f0 = *a->GetFrame(0);
        EXPECT_EQ(f0.m_nDuration, 250);
        EXPECT_EQ(f0.m_nTransparency, 30);
        EXPECT_EQ(f0.m_nWidth, 10);
        EXPECT_EQ(f0.m_nHeight, 8);
        EXPECT_EQ(f0.m_nX, -3);
        EXPECT_EQ(f0.m_nY, 7);
        EXPECT_EQ(static_cast<uint32_t>(f0.GetBackdropLevel()), c.expectedLevel);
        // Frames without a stored size, or with 0 × 0, take their graphic's size.
        EXPECT_EQ(a->GetFrame(1)->m_nWidth, 5);
        EXPECT_EQ(a->GetFrame(1)->m_nHeight, 4);
        EXPECT_EQ(a->GetFrame(2)->m_nWidth, 5);
        EXPECT_EQ(a->GetFrame(1)->m_nX, 2);
    }
}

TEST(BafLoad, LoopsMarkTheirFrames)
{
    CArchiveBuilder b('A');
    b.LzwGraphic(1, 1, 8, {0});
    AnimationSpec a{"loops", 0, {}, {}};
    // Frame 4 carries both marks although no loop names it, to prove that marks come from the loop
    // list and not from the stored flags.
    for (int i = 0; i < 6; ++i)
        a.frames.push_back({0, 10, i == 4 ? kBafFrameLoopStart | kBafFrameLoopEnd : 0u});
    // Each entry gives first, last, count and endless. The third runs from 5 back to 0 and is read
    // as the one-frame loop 0 to 0, which is why frame 0 ends up with just the end mark.
    a.loops = {{1, 2, 3, 0}, {3, 3, 1, 7}, {5, 0, 2, 0}};
    b.Animation(a);
    CBaf baf;
    ASSERT_TRUE(LoadAll(baf, b.Build()));
    const CBafAnimation& anim = *baf.GetAnimation(0);
    const uint32_t marks = kBafFrameLoopStart | kBafFrameLoopEnd;
    EXPECT_EQ(anim.GetFrame(1)->m_dwFlags & marks, kBafFrameLoopStart);
    EXPECT_EQ(anim.GetFrame(2)->m_dwFlags & marks, kBafFrameLoopEnd);
    EXPECT_EQ(anim.GetFrame(1)->m_pLoop, anim.GetLoop(0));
    // A one-frame loop carries only the end mark; the endless byte is kept as 1.
    EXPECT_EQ(anim.GetFrame(3)->m_dwFlags & marks, kBafFrameLoopEnd);
    EXPECT_EQ(anim.GetLoop(1)->bEndless, 1);
    // Marks stored on a frame no loop names are dropped.
    EXPECT_EQ(anim.GetFrame(4)->m_dwFlags & marks, 0u);
    // A last frame below the first is the first as well.
    EXPECT_EQ(anim.GetLoop(2)->bFirst, 0);
    EXPECT_EQ(anim.GetFrame(0)->m_dwFlags & marks, kBafFrameLoopEnd);
}

TEST(BafLoad, FindAnimationIgnoresLetterCase)
{
    CArchiveBuilder b('A');
    b.LzwGraphic(1, 1, 8, {0});
    b.Animation({"Smile", 0, {{0}}, {}});
    // Differs from the first name in letter case alone; the search returns the animation stored
    // first.
    b.Animation({"SMILE", 0, {{0}, {0}}, {}});
    // The name is stored as CP932 bytes but is found and returned in the encoding of the string
    // literals here, so loading converts it.
    b.Animation({"\x96\xda\x83\x70\x83\x60", 0, {{0}}, {}}); // 目パチ in CP932
    CBaf baf;
    ASSERT_TRUE(LoadAll(baf, b.Build()));
    EXPECT_EQ(baf.FindAnimation("smile"), baf.GetAnimation(0));
    EXPECT_EQ(baf.FindAnimation("目パチ"), baf.GetAnimation(2));
    EXPECT_EQ(baf.GetAnimation(2)->GetName(), "目パチ");
    EXPECT_EQ(baf.FindAnimation("smiles"), nullptr);
    EXPECT_EQ(baf.GetAnimation(3), nullptr);
    EXPECT_EQ(baf.GetGraphic(-1), nullptr);
}

TEST(BafLoad, SubBlockOfExactly255BytesIsFollowedByTheNextRecord)
{
    // Find a picture whose stream ends with a full sub-block.
    std::mt19937 rng(3);
    // The length of the stream changes with n and the random values, so among thousands of tries
    // one should end in a full sub-block. If none does, the test fails instead of passing without
    // a check.
    for (int n = 200; n < 4000; ++n)
    {
        const std::vector<uint32_t> px = RandomPixels(rng, n, 8);
        const std::vector<uint8_t> stream = LzwStream(px, 8);
        std::size_t pos = 0;
        std::size_t last = 0;
        // Hops from one length byte to the next, so last holds the length of the final sub-block
        // when the stream is used up.
        while (pos < stream.size())
        {
            last = stream[pos];
            pos += 1 + last;
        }
        if (last != 255)
            continue;
        CArchiveBuilder b('G');
        // No shorter sub-block closes the first stream, so its end code alone has to. The second
        // graphic shows whether the next record was found at the right place.
        b.LzwGraphic(n, 1, 8, px).LzwGraphic(2, 1, 8, {7, 9});
        CBaf baf;
        ASSERT_TRUE(LoadAll(baf, b.Build()));
        EXPECT_EQ(Pixel(*baf.GetGraphic(0), n - 1, 0), px.back());
        EXPECT_EQ(Pixel(*baf.GetGraphic(1), 1, 0), 9u);
        return;
    }
    FAIL() << "no stream with a full last sub-block found";
}

TEST(BafLoad, LzwStreamsOfManyLengthsRoundTrip)
{
    // Covers the code-width changes at the end of a stream for every value size.
    std::mt19937 rng(11);
    // All lengths up to 300 are tried, then every seventh. The table size passes a power of two at
    // many of them, just where writer and reader could disagree about the width of the end code.
    // The second graphic shows that the next record still starts in the right place.
    for (int size : {1, 3, 5, 8})
        for (int n = 1; n < 1400; n += (n < 300 ? 1 : 7))
        {
            const std::vector<uint32_t> px = RandomPixels(rng, n, size);
            CArchiveBuilder b('G');
            b.LzwGraphic(n, 1, size, px).LzwGraphic(1, 1, 8, {42});
            CBaf baf;
            ASSERT_TRUE(LoadAll(baf, b.Build())) << "size " << size << " n " << n;
            for (int x = 0; x < n; ++x)
                ASSERT_EQ(Pixel(*baf.GetGraphic(0), x, 0), px[static_cast<std::size_t>(x)]) << n;
            ASSERT_EQ(Pixel(*baf.GetGraphic(1), 0, 0), 42u);
        }
}

TEST(BafLoad, EndCodeEndingTheLastSubBlockOneBitNarrow)
{
    // One-bit values, 3-bit codes: clear four times, 0, 1, 6, end. The code 6
    // makes the table's eighth entry, so the table now counts 4-bit codes, but
    // the end code was written with 3 bits and ends exactly at the end of the
    // sub-block; the next record follows at once.
    const int codes[] = {4, 4, 4, 4, 0, 1, 6, 5};
    uint32_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint32_t>(codes[i]) << (3 * i);
    const std::vector<uint8_t> stream = {3, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                         static_cast<uint8_t>(bits >> 16)};
    CArchiveBuilder b('G');
    b.RawGraphic(4, 1, 0 | kBafInfoLzw, {}, stream).LzwGraphic(1, 1, 8, {77});
    CBaf baf;
    ASSERT_TRUE(LoadAll(baf, b.Build())) << baf.m_Error.m_strFunction;
    const uint32_t expected[] = {0, 1, 0, 1};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Pixel(*baf.GetGraphic(0), x, 0), expected[x]);
    EXPECT_EQ(Pixel(*baf.GetGraphic(1), 0, 0), 77u);
}

TEST(BafLoad, JpegGraphic)
{
    // A 16 × 8 baseline stream of grey 128: two blocks without coefficients,
    // one-bit codes for DC category 0 and end of block.
    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    jpeg.insert(jpeg.end(), 64, 1);
    const uint8_t frame[] = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00};
    jpeg.insert(jpeg.end(), std::begin(frame), std::end(frame));
    for (uint8_t tableClass : {0x00, 0x10})
    {
        const uint8_t head[] = {0xFF, 0xC4, 0x00, 0x14, tableClass, 0x01};
        jpeg.insert(jpeg.end(), std::begin(head), std::end(head));
        jpeg.insert(jpeg.end(), 15, 0);
        jpeg.push_back(0x00);
    }
    const uint8_t scan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x0F, 0xFF, 0xD9};
    jpeg.insert(jpeg.end(), std::begin(scan), std::end(scan));
    CArchiveBuilder b('G');
    // The transparent colour is the very grey of the picture. The decoded JPEG is a 32-bit
    // surface, so its key is this colour and not a palette index.
    b.Flags(kBafFlagTransparent | DibRgb(128, 128, 128)).JpegGraphic(16, 8, jpeg);
    CBaf baf;
    ASSERT_TRUE(LoadAll(baf, b.Build())) << baf.m_Error.m_strItem << " " << baf.m_Error.m_strText;
    const CBafGraphic& g = *baf.GetGraphic(0);
    EXPECT_EQ(g.GetBitCount(), 32);
    EXPECT_EQ(g.GetWidth(), 16);
    EXPECT_EQ(Pixel(g, 15, 7), 0x808080u);
    EXPECT_EQ(g.m_crKey, DibRgb(128, 128, 128));

    // A stream that does not decode fails the archive.
    std::vector<uint8_t> broken = jpeg;
    // Eight from the end is the sixth of the 13 bytes in scan.
    broken[jpeg.size() - 8] = 0x03; // a scan component naming no frame component
    CArchiveBuilder bad('G');
    bad.JpegGraphic(16, 8, broken);
    EXPECT_FALSE(LoadAll(baf, bad.Build()));
    EXPECT_EQ(baf.m_Error.m_nCode, kBafErrorJpeg);
    EXPECT_EQ(baf.m_Error.m_strMessage, "JPEG復号時エラー");
    // The picture from the successful load before is gone too; a failed load does not fall back to
    // the old content.
    EXPECT_EQ(baf.GetGraphicCount(), 0);
}

TEST(BafLoad, FromFileAndFromResource)
{
    CArchiveBuilder b('A');
    b.LzwGraphic(2, 2, 8, {1, 2, 3, 4}).Animation({"x", 0, {{0}}, {}});
    const std::vector<uint8_t> bytes = b.Build();
    const fs::path path = fs::temp_directory_path() / ("baf_load_" + std::to_string(::getpid()) + ".baf");
    ASSERT_TRUE(platform::ReplaceFileContents(path, bytes));
    CBaf baf;
    ASSERT_TRUE(LoadAllFile(baf, path.string()));
    EXPECT_EQ(baf.GetPath(), path.string());
    EXPECT_EQ(Pixel(*baf.GetGraphic(0), 1, 1), 4u);
    // With the file gone, the last CreateSet of this test has nothing to open.
    fs::remove(path);

    platform::CMemoryResourceModule module;
    module.Add("BAF", "REACH", bytes);
    // Name and type were added in capitals and are asked for in small letters, so the lookup must
    // ignore case.
    ASSERT_TRUE(baf.CreateSet(module, "reach", "baf", true));
    // A failing step makes ASSERT_TRUE leave the test, so the loop does not go on after an error.
    while (baf.m_bLoading)
        ASSERT_TRUE(baf.Create());
    EXPECT_NE(baf.FindAnimation("X"), nullptr);
    EXPECT_TRUE(baf.GetPath().empty());

    EXPECT_FALSE(baf.CreateSet(module, "TSUMO", "BAF", true));
    EXPECT_EQ(baf.m_Error.m_nCode, kBafErrorResource);
    EXPECT_EQ(baf.m_Error.m_strItem, "BAF");
    EXPECT_EQ(baf.m_Error.m_strText, "TSUMO");
    // The archive loaded from "REACH" is dropped although the new resource was not even found.
    EXPECT_EQ(baf.GetGraphicCount(), 0);

    EXPECT_FALSE(baf.CreateSet(std::string(), true));
    EXPECT_EQ(baf.m_Error.m_nCode, kBafErrorNullPath);
    EXPECT_EQ(baf.m_Error.m_strMessage, "NULLパス");
    EXPECT_FALSE(baf.CreateSet(path.string(), true));
    EXPECT_EQ(baf.m_Error.m_nCode, kBafErrorOpen);
    EXPECT_EQ(baf.m_Error.m_strItem, "CreateFile");
    EXPECT_EQ(baf.m_Error.m_strText, path.string());
}

TEST(BafLoad, CorruptArchivesFailCleanly)
{
    const std::vector<uint32_t> px = {1, 2, 3, 4, 5, 6};
    // Returns a new builder on each call, so a case can add records or change the counts without
    // affecting the others.
    auto valid = [&]
    {
        CArchiveBuilder b('A');
        b.Palette(RampPalette(256)).LzwGraphic(3, 2, 8, px);
        return b;
    };
    struct Case
    {
        const char* why;
        std::function<std::vector<uint8_t>()> make;
        int code;
        const char* function;
    };
    const Case cases[] = {
        {"wrong magic",
         [] { return std::vector<uint8_t>{'B', 'A', 'G', 'A', '1', '.', '0', '3', 0, 0, 0, 0, 0, 0}; },
         kBafErrorNotBaf, "CBaf::ReadHeader"},
        {"wrong kind",
         [] { return std::vector<uint8_t>{'B', 'A', 'F', 'X', '1', '.', '0', '3', 0, 0, 0, 0, 0}; },
         kBafErrorNotBaf, "CBaf::ReadHeader"},
        {"unknown version",
         [] { return std::vector<uint8_t>{'B', 'A', 'F', 'A', '1', '.', '0', '4', 0, 0, 0, 0, 0, 0}; },
         kBafErrorNotBaf, "CBaf::ReadHeader"},
        {"short header",
         [] {
             return std::vector<uint8_t>{'B', 'A', 'F'};
         },
         kBafErrorRead, "CBaf::ReadData"},
        {"palette cut",
         [&]
         {
             auto v = valid().Build();
             // The head of kind 'A' takes 14 bytes, so 300 of the 768 palette bytes are left.
             v.resize(14 + 300);
             return v;
         },
         kBafErrorRead, "CBaf::ReadData"},
        {"graphic cut",
         [&]
         {
             auto v = valid().Build();
             // There are no animations in this archive, so the lost byte belongs to the graphic.
             v.resize(v.size() - 1);
             return v;
         },
         kBafErrorRead, "CBafGraphic::ReadData"},
        {"animation cut",
         [&]
         {
             auto v = valid().Animation({"a", 0, {{0}, {0}}, {{0, 1, 1, 0}}}).Build();
             v.resize(v.size() - 2);
             return v;
         },
         kBafErrorRead, "CBafAnimation::ReadData"},
        {"more graphics than records", [&] { return valid().Counts(2, 0).Build(); }, kBafErrorRead,
         "CBafGraphic::ReadData"},
        {"neither LZW nor JPEG",
         [] {
             // Info 7 is a depth of 8 bits with neither 0x40 for LZW nor 0x20 for JPEG. Exactly
             // one of the two has to be set, as the next case shows with both.
             return CArchiveBuilder('G').RawGraphic(1, 1, 7, {}, {1, 0x0C}).Build();
         },
         kBafErrorDecode, "CBafGraphic::LoadGraphic"},
        {"both LZW and JPEG",
         [] {
             return CArchiveBuilder('G').RawGraphic(1, 1, 7 | 0x60, {}, {1, 0x0C}).Build();
         },
         kBafErrorDecode, "CBafGraphic::LoadGraphic"},
        {"depth 12",
         [] {
             // 11 in the low bits means a depth of 12, which has no surface form. The packing bit
             // is valid here, so the error comes from the decoder and not from LoadGraphic.
             return CArchiveBuilder('G').RawGraphic(1, 1, 11 | 0x40, {}, {1, 0x0C}).Build();
         },
         kBafErrorDecode, "CBafGraphic::DeComp"},
        {"zero width", [] { return CArchiveBuilder('G').LzwGraphic(0, 1, 8, {}).Build(); }, kBafErrorCreate,
         "CBafGraphic::LoadGraphic"},
        {"pictures beyond the memory cap together",
         []
         {
             CArchiveBuilder b('G');
             // Each picture needs 6000 × 6000 = 36,000,000 bytes at 8 bits, both together
             // 72,000,000. The expected code is the one for a surface that cannot be created, not
             // a decoding error from the tiny payload.
             for (int i = 0; i < 2; ++i)
                 b.RawGraphic(6000, 6000, 7 | 0x40, {}, {0});
             return b.Build();
         },
         kBafErrorCreate, "CBafGraphic::LoadGraphic"},
        {"code naming a missing entry",
         []
         {
             // 9-bit codes: clear 256, then 300 with nothing before it.
             return CArchiveBuilder('G').RawGraphic(4, 1, 7 | 0x40, {}, {3, 0x00, 0x59, 0x02}).Build();
         },
         kBafErrorDecode, "CBafGraphic::DeComp"},
        {"code beyond the next free entry",
         []
         {
             // clear 256, 'A' (65), then 300 while 258 is the next entry.
             const uint32_t bits = 256 | 65u << 9 | 300u << 18;
             // After the 'A' the next free entry is 258. LZW lets a code name the entry that is
             // just being made, so 258 would be valid here, but 300 lies beyond it.
             return CArchiveBuilder('G')
                 .RawGraphic(4, 1, 7 | 0x40, {},
                             {4, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)})
                 .Build();
         },
         kBafErrorDecode, "CBafGraphic::DeComp"},
        {"frame of a missing graphic",
         [&] {
             // The archive has graphic 0 only, and the frame asks for graphic 1. The error names
             // CBaf::Create and not the animation's own reader.
             return valid().Animation({"a", 0, {{1}}, {}}).Build();
         },
         kBafErrorDecode, "CBaf::Create"},
        {"loop past the frames",
         [&] {
             // The frames are 0 and 1, so a loop ending at 2 is one too far.
             return valid().Animation({"a", 0, {{0}, {0}}, {{0, 2, 1, 0}}}).Build();
         },
         kBafErrorDecode, "CBafAnimation::LoadAnimation"},
        {"JPEG record shorter than its head",
         [] { return CArchiveBuilder('G').RawGraphic(1, 1, 23 | 0x20, {}, {}, 4).Build(); }, kBafErrorDecode,
         "CBafGraphic::LoadGraphic"},
        {"JPEG payload past the end",
         [] {
             // The stored size of 100 promises far more than the two payload bytes present. The
             // case before is the opposite, a stored size of 4 that does not even cover the
             // record's fixed part.
             return CArchiveBuilder('G').RawGraphic(1, 1, 23 | 0x20, {}, {0xFF, 0xD8}, 100).Build();
         },
         kBafErrorRead, "CBafGraphic::ReadData"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // The counts checked below show that nothing loaded before the error is kept, such as the
        // valid graphic ahead of a bad animation. m_bLoading must be false as well, or a caller
        // looping on it would carry on after the failure.
        CBaf baf;
        const std::vector<uint8_t> bytes = c.make();
        EXPECT_FALSE(LoadAll(baf, bytes));
        EXPECT_EQ(baf.m_Error.m_nCode, c.code);
        EXPECT_EQ(baf.m_Error.m_strFunction, c.function);
        EXPECT_EQ(baf.m_Error.m_strMessage, CBafError::MessageOf(c.code));
        EXPECT_EQ(baf.GetGraphicCount(), 0);
        EXPECT_EQ(baf.GetAnimationCount(), 0);
        EXPECT_FALSE(baf.m_bLoading);
    }
}

TEST(BafLoad, WrongVersionNamesTheHeaderBytes)
{
    CBaf baf;
    const std::vector<uint8_t> bytes = {'B', 'A', 'F', 'A', '2', '.', '0', '0', 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(baf.CreateSet(bytes, true));
    EXPECT_EQ(baf.m_Error.m_nCode, kBafErrorNotBaf);
    EXPECT_EQ(baf.m_Error.m_strMessage, "Baf形式のファイルではありません");
    // The item holds all eight characters from the start of the head, the text only the four of
    // the version.
    EXPECT_EQ(baf.m_Error.m_strItem, "BAFA2.00");
    EXPECT_EQ(baf.m_Error.m_strText, "2.00");
}

TEST(BafLoad, EveryTruncationFailsWithAReadError)
{
    std::mt19937 rng(2);
    CArchiveBuilder b('A');
    b.Flags(kBafFlagTransparent).Palette(RampPalette(256));
    b.LzwGraphic(9, 7, 8, RandomPixels(rng, 63, 8));
    b.LzwGraphic(5, 3, 16, RandomPixels(rng, 15, 16));
    b.LzwGraphic(4, 4, 4, RandomPixels(rng, 16, 4), RampPalette(16));
    // The animation comes last, so the cuts fall in the head, both palettes, streams of three
    // depths, and the frame and loop records.
    b.Animation({"a",
                 kBafAlignCenterX,
                 {{0, 10, kBafFrameTransparency | kBafFrameSize, 20, 3, 3}, {1}},
                 {{0, 1, 2, 0}}});
    const std::vector<uint8_t> bytes = b.Build();
    CBaf full;
    // The complete bytes load, so each failure below is due to the cut alone.
    ASSERT_TRUE(LoadAll(full, bytes));
    for (std::size_t n = 0; n < bytes.size(); ++n)
    {
        const std::span<const uint8_t> cut(bytes.data(), n);
        CBaf baf;
        ASSERT_FALSE(LoadAll(baf, cut)) << n;
        // A stream that stops early has to count as a read error wherever the cut falls, even in
        // the middle of the codes, and not as a decoding error.
        ASSERT_EQ(baf.m_Error.m_nCode, kBafErrorRead) << n;
        ASSERT_EQ(baf.GetGraphicCount(), 0);
    }
}
