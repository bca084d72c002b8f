/*
 * Builds old-form archives in memory, loads them with CBaf::CreateSet and checks the palette,
 * graphics, animations and errors that come out. A test fills an OldArchive with graphics and
 * animations, Build turns it into bytes, and the loaded CBaf is then read back, with Row giving
 * the pixels of one line. Build derives counts and sizes from the vectors, so an archive whose
 * sizes disagree with its data has to be made by cutting the finished bytes. One test skips
 * archives and checks the mapping of old animation names directly.
 */
#include "picture/Baf.h"
#include "platform/ByteIO.h"

#include <functional>
#include <gtest/gtest.h>

#include "tests/picture/BafTestUtil.h"

using namespace baftest;

namespace
{
struct OldGraphic
{
    uint32_t width = 1;
    uint32_t height = 1;
    uint8_t type = 0;
    // The length of this vector is written as the size in the graphic's header, independent of
    // width and height, so a test can supply fewer bytes than the pixels need.
    std::vector<uint8_t> data; // raw rows (type 0) or run-length code
};

struct OldFrame
{
    // Index into OldArchive::graphics. Build doesn't check it, which lets a test refer to a
    // graphic that isn't there.
    uint8_t graphic = 0;
    uint32_t duration = 100;
    int32_t x = 0;
    int32_t y = 0;
};

struct OldAnimation
{
    std::string key;
    // Decides whether x and y are written for the frames; when false, their values in OldFrame
    // never reach the archive.
    bool offsets = false;
    std::vector<OldFrame> frames;
};

// An archive of the old form, written byte by byte.
struct OldArchive
{
    // Selects the A001 or G001 signature, and with it whether the animation count and the
    // animation records are written at all.
    bool animations = true;
    // The count of 236 is not stored in the archive, so a test may replace entries but must not
    // change the length, or all later fields would shift.
    std::vector<Rgb> palette = std::vector<Rgb>(236, Rgb{16, 32, 48});
    std::vector<OldGraphic> graphics;
    std::vector<OldAnimation> anims;

    // Writes signature, palette, counts, all graphic headers, then the animations, and the pixel
    // data last. The order is the format itself: graphic data has no stored position and is found
    // only by adding up the sizes in the headers.
    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> out;
        platform::CByteWriter w(out);
        w.Bytes(animations ? "A001" : "G001", 4);
        for (const Rgb& c : palette)
        {
            w.U8(c.r);
            w.U8(c.g);
            w.U8(c.b);
        }
        // One byte holds the count, so 256 graphics would wrap to 0; the same applies to the
        // animation count below.
        w.U8(static_cast<uint8_t>(graphics.size()));
        if (animations)
            w.U8(static_cast<uint8_t>(anims.size()));
        for (const OldGraphic& g : graphics)
        {
            w.U32(g.width);
            w.U32(g.height);
            w.U8(g.type);
            w.U32(static_cast<uint32_t>(g.data.size()));
            // The same filler goes into every graphic header and valid archives still load, so the
            // loader can't be relying on this field.
            w.U32(0xDEADBEEF);
        }
        if (animations)
            for (const OldAnimation& a : anims)
            {
                // Frame counts take four bytes, unlike the one-byte counts above, so an archive
                // can announce 256 frames and reach the loader's limit.
                w.U32(static_cast<uint32_t>(a.frames.size()));
                // The key fills a field of eight bytes whatever its length; the fields after it
                // depend on that fixed width.
                w.FixedString(a.key, 8);
                w.U8(a.offsets ? 1 : 0);
                for (const OldFrame& f : a.frames)
                {
                    w.U8(f.graphic);
                    w.U32(f.duration);
                    if (a.offsets)
                    {
                        w.I32(f.x);
                        w.I32(f.y);
                    }
                }
            }
        for (const OldGraphic& g : graphics)
            w.Bytes(g.data.data(), g.data.size());
        return out;
    }
};

// Collects the pixel values of row y from left to right. For these 8-bit graphics they are palette
// indices, not colours.
std::vector<uint32_t> Row(const CDibSurface& s, int y)
{
    std::vector<uint32_t> out;
    for (int x = 0; x < s.GetWidth(); ++x)
        out.push_back(Pixel(s, x, y));
    return out;
}
} // namespace

TEST(BafOld, PaletteAndHeader)
{
    OldArchive old;
    old.palette[0] = Rgb{97, 100, 104}; // becomes the grey that marks transparency
    old.palette[1] = Rgb{0, 250, 0};    // comes out as pure green and moves off it
    old.palette[2] = Rgb{249, 1, 8};    // 255, 8, 8
    old.palette[3] = Rgb{0, 255, 0};
    old.graphics.push_back({1, 1, 0, {12}});
    CBaf baf;
    ASSERT_TRUE(baf.CreateSet(old.Build(), false));
    EXPECT_FALSE(baf.m_bLoading); // loaded completely at once
    EXPECT_TRUE(baf.IsOldForm());
    const BafHeader& h = baf.GetHeader();
    EXPECT_EQ(h.nVersion, 0);
    EXPECT_EQ(h.dwFlags, kBafFlagPalette);
    EXPECT_EQ(h.bHasAnimations, 1);
    // Archive entry i lands at index i + 10, so the 236 entries fill 10 to 245. Indices 0, 9 and
    // 246 lie outside that range and hold the filler grey.
    EXPECT_EQ(h.palette[0], (RgbQuad{24, 24, 24, 0}));
    EXPECT_EQ(h.palette[9], (RgbQuad{24, 24, 24, 0}));
    EXPECT_EQ(h.palette[10], (RgbQuad{0, 255, 0, 0}));
    // The expected values fit rounding each channel up to a multiple of 8, capped at 255: 250
    // gives 255, which would be pure green, so it is moved to 248. Only the transparent entry may
    // stay pure green.
    EXPECT_EQ(h.palette[11], (RgbQuad{0, 248, 0, 0}));
    EXPECT_EQ(h.palette[12], (RgbQuad{8, 8, 255, 0}));
    EXPECT_EQ(h.palette[13], (RgbQuad{0, 248, 0, 0}));
    EXPECT_EQ(h.palette[14], (RgbQuad{48, 32, 16, 0}));
    EXPECT_EQ(h.palette[246], (RgbQuad{24, 24, 24, 0}));
    EXPECT_TRUE(baf.m_bTransparent);
    EXPECT_EQ(baf.m_crTransparent, DibRgb(0, 255, 0));

    const CBafGraphic& g = *baf.GetGraphic(0);
    EXPECT_EQ(g.m_crKey, PaletteIndex(10)); // the first pure green entry
    EXPECT_EQ(g.GetColorCount(), 256);
    // The pixel byte 12 stays 12: stored pixels already count from the start of the full palette
    // and are not shifted by 10 as the palette entries are.
    EXPECT_EQ(Pixel(g, 0, 0), 12u);

    // Without a pure green entry the key is the value 0.
    OldArchive noGreen;
    noGreen.graphics.push_back({1, 1, 0, {1}});
    ASSERT_TRUE(baf.CreateSet(noGreen.Build(), false));
    EXPECT_EQ(baf.GetGraphic(0)->m_crKey, 0u);
}

TEST(BafOld, GraphicsOnlyArchive)
{
    OldArchive old;
    old.animations = false;
    old.graphics.push_back({2, 1, 0, {3, 4}});
    old.anims.push_back({"eye_0", false, {{0}}}); // not written for G001
    CBaf baf;
    // Asking for animations has no effect here, because a G001 archive holds none.
    ASSERT_TRUE(baf.CreateSet(old.Build(), true));
    EXPECT_EQ(baf.GetHeader().bHasAnimations, 0);
    EXPECT_EQ(baf.GetAnimationCount(), 0);
    EXPECT_EQ(Row(*baf.GetGraphic(0), 0), (std::vector<uint32_t>{3, 4}));
}

TEST(BafOld, AnimationsTakeDisplayNamesSizesAndDurations)
{
    OldArchive old;
    old.graphics.push_back({6, 4, 0, std::vector<uint8_t>(24, 1)});
    old.graphics.push_back({3, 2, 0, std::vector<uint8_t>(6, 2)});
    // The first frame tests the lower duration limit and an offset too large for 16 bits, the
    // second the upper duration limit. The upper-case key also shows that names are matched
    // without regard to case.
    old.anims.push_back({"TSUMO_1", true, {{1, 3, -4, 70000}, {0, 100000, 5, 6}}});
    old.anims.push_back({"reach_2", false, {{0, 500}}});
    old.anims.push_back({"wink", false, {{1, 10}}});
    // An animation without frames is valid and still gets its display name.
    old.anims.push_back({"start_9", false, {}});
    CBaf baf;
    // Animations are read whatever the caller chose.
    ASSERT_TRUE(baf.CreateSet(old.Build(), false)) << baf.m_Error.m_strFunction;
    ASSERT_EQ(baf.GetAnimationCount(), 4);

    const CBafAnimation& win = *baf.GetAnimation(0);
    EXPECT_EQ(win.GetName(), "ツモアガリ（満貫）");
    EXPECT_EQ(win.GetFlags(), kBafAlignCenterX | kBafAlignCenterY);
    const CBafFrame& f0 = *win.GetFrame(0);
    EXPECT_EQ(f0.m_nGraphic, 1);
    EXPECT_EQ(f0.m_nDuration, 10);
    EXPECT_EQ(f0.m_nX, -4);
    // The offset is cut to its low 16 bits rather than clamped: 70000 - 65536 = 4464.
    EXPECT_EQ(f0.m_nY, static_cast<int16_t>(70000));
    // Graphic 1 is 3 by 2, so doubling gives 6 by 4. That is also the plain size of graphic 0, so
    // the width of 12 checked for the next frame is what rules out a mix-up.
    EXPECT_EQ(f0.m_nWidth, 6); // double size
    EXPECT_EQ(f0.m_nHeight, 4);
    EXPECT_EQ(f0.m_dwFlags, kBafFrameSize | kBafBackdropFull);
    // Durations are held between 10 and 6000: 3 was raised to 10 above, and 100000 comes down to
    // 6000 here, while 500 passes unchanged below.
    EXPECT_EQ(win.GetFrame(1)->m_nDuration, 6000);
    EXPECT_EQ(win.GetFrame(1)->m_nWidth, 12);

    const CBafAnimation& reach = *baf.GetAnimation(1);
    EXPECT_EQ(reach.GetName(), "リーチ（沈み）");
    EXPECT_EQ(reach.GetFlags(), kBafAlignCenterX | kBafAlignCenterY);
    EXPECT_EQ(reach.GetFrame(0)->m_nWidth, 6); // own size
    EXPECT_EQ(reach.GetFrame(0)->m_nDuration, 500);
    EXPECT_EQ(reach.GetFrame(0)->m_dwFlags, kBafBackdropFull);
    EXPECT_EQ(reach.GetFrame(0)->m_nX, 0);

    EXPECT_EQ(baf.GetAnimation(2)->GetName(), "wink");
    EXPECT_EQ(baf.GetAnimation(2)->GetFlags(), 0u);
    EXPECT_EQ(baf.GetAnimation(3)->GetName(), "半荘スタート９");
    EXPECT_NE(baf.FindAnimation("ツモアガリ（満貫）"), nullptr);
}

TEST(BafOld, KeyTable)
{
    EXPECT_EQ(CBaf::MapOldAnimationName("furi_0"), "フリコミ（倍満）");
    EXPECT_EQ(CBaf::MapOldAnimationName("Selif_1"), "口パク（浮き）");
    EXPECT_EQ(CBaf::MapOldAnimationName("sare_2"), "被リーチ（沈み）");
    EXPECT_EQ(CBaf::MapOldAnimationName("end4_0"), "半荘沈み大");
    EXPECT_EQ(CBaf::MapOldAnimationName("start_0"), "半荘スタート０");
    // A key that isn't in the table comes back as it was.
    EXPECT_EQ(CBaf::MapOldAnimationName("end5_0"), "end5_0");
}

TEST(BafOld, RunLengthCodeAndFilters)
{
    struct Case
    {
        const char* why;
        uint32_t width;
        uint32_t height;
        uint8_t type;
        std::vector<uint8_t> code;
        std::vector<std::vector<uint32_t>> rows;
    };
    // Code starts in run mode, as pairs of count and value; two zeros switch to literal bytes and
    // two more switch back. Types 2 to 4 subtract the decoded byte from a prediction. Type 2
    // predicts from the left: 10, 10 - 3 = 7, 7 - 3 = 4. Type 3 predicts from above: 5 - 1 = 4, 6
    // - 2 = 4. Type 4 averages left and above: after 5 - 1 = 4 comes (4 + 6) / 2 - 2 = 3.
    const Case cases[] = {
        {"a run", 4, 1, 1, {0x04, 0x07}, {{7, 7, 7, 7}}},
        {"switch to literal", 4, 1, 1, {0x00, 0x00, 0x05, 0x07, 0x08, 0x09}, {{5, 7, 8, 9}}},
        {"three zeros in run mode", 3, 1, 1, {0x00, 0x00, 0x00, 0x05, 0x06}, {{0, 5, 6}}},
        {"three zeros in literal mode", 3, 1, 1, {0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x09}, {{4, 0, 0}}},
        {"literal back to runs", 4, 1, 1, {0x00, 0x00, 0x01, 0x00, 0x00, 0x03, 0x02}, {{1, 2, 2, 2}}},
        {"a run crosses rows", 2, 2, 1, {0x03, 0x06, 0x01, 0x09}, {{6, 6}, {6, 9}}},
        {"data ends early", 3, 1, 1, {0x01, 0x05}, {{5, 0, 0}}},
        {"type 2", 3, 1, 2, {0x01, 0x0A, 0x02, 0x03}, {{10, 7, 4}}},
        {"type 3", 2, 2, 3, {0x00, 0x00, 0x05, 0x06, 0x01, 0x02}, {{5, 6}, {4, 4}}},
        {"type 4", 2, 2, 4, {0x00, 0x00, 0x05, 0x06, 0x01, 0x02}, {{5, 6}, {4, 3}}},
        {"type 5", 3, 2, 5, {0x00, 0x00, 10, 20, 30, 1, 2, 3}, {{10, 20, 30}, {1, 3, 13}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        OldArchive old;
        old.graphics.push_back({c.width, c.height, c.type, c.code});
        CBaf baf;
        ASSERT_TRUE(baf.CreateSet(old.Build(), false)) << baf.m_Error.m_strFunction;
        for (std::size_t y = 0; y < c.rows.size(); ++y)
            EXPECT_EQ(Row(*baf.GetGraphic(0), static_cast<int>(y)), c.rows[y]);
    }

    // Type 6 adds graphic 0.
    OldArchive old;
    old.graphics.push_back({2, 2, 0, {1, 2, 3, 4}});
    // The run decodes to 5, 5, and adding the first row 1, 2 gives 6, 7. The base may be taller
    // than the graphic that refers to it.
    old.graphics.push_back({2, 1, 6, {0x02, 0x05}});
    CBaf baf;
    ASSERT_TRUE(baf.CreateSet(old.Build(), false));
    EXPECT_EQ(Row(*baf.GetGraphic(1), 0), (std::vector<uint32_t>{6, 7}));
}

TEST(BafOld, CorruptArchivesFailCleanly)
{
    // Returns a fresh valid archive by value, so each case below alters its own copy and fails
    // only for the change it makes.
    auto base = []
    {
        OldArchive old;
        old.graphics.push_back({2, 2, 0, {1, 2, 3, 4}});
        old.anims.push_back({"eye_0", true, {{0, 100, 1, 2}}});
        return old;
    };
    struct Case
    {
        const char* why;
        std::function<OldArchive()> make;
        int code;
        const char* function;
    };
    const Case cases[] = {
        {"difference against itself",
         []
         {
             OldArchive o;
             o.graphics.push_back({2, 1, 6, {2, 1}});
             return o;
         },
         kBafErrorDecode, "CBaf::ReadOldGraphic"},
        {"difference against a smaller base",
         [&]
         {
             OldArchive o = base();
             // The 2 by 2 base has four pixels, more than the three needed, so comparing pixel
             // counts alone would miss this; the width of 3 is what doesn't fit.
             o.graphics.push_back({3, 1, 6, {3, 1}});
             return o;
         },
         kBafErrorDecode, "CBaf::ReadOldGraphic"},
        {"unknown packing type",
         []
         {
             OldArchive o;
             o.graphics.push_back({1, 1, 9, {1, 1}});
             return o;
         },
         kBafErrorDecode, "CBaf::ReadOldGraphic"},
        {"frame of a missing graphic",
         [&]
         {
             OldArchive o = base();
             // The base archive holds a single graphic, so index 1 is the first one out of range.
             o.anims[0].frames[0].graphic = 1;
             return o;
         },
         kBafErrorDecode, "CBaf::ReadOldAnimation"},
        {"more than 255 frames",
         [&]
         {
             OldArchive o = base();
             o.anims[0].frames.assign(256, {0, 10, 0, 0});
             return o;
         },
         kBafErrorMemory, "CBafGraphic::LoadOldBaf"},
        {"zero width",
         []
         {
             OldArchive o;
             o.graphics.push_back({0, 1, 0, {}});
             return o;
         },
         kBafErrorCreate, "CBaf::ReadOldGraphic"},
        {"width beyond 16 bits",
         []
         {
             OldArchive o;
             // 0x10000 is 65536, one more than 16 bits can hold.
             o.graphics.push_back({0x10000, 1, 0, {}});
             return o;
         },
         kBafErrorCreate, "CBaf::ReadOldGraphic"},
        {"run-length data past the end",
         []
         {
             OldArchive o;
             o.graphics.push_back({1, 1, 1, {1, 1}});
             return o;
         },
         kBafErrorRead, "CBaf::ReadData"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bytes = c.make().Build();
        // The header must still announce two bytes while only one remains, so the byte is removed
        // after Build. The comparison goes through std::string because two char pointers would
        // compare addresses, not text.
        if (std::string(c.why) == "run-length data past the end")
            bytes.pop_back();
        CBaf baf;
        EXPECT_FALSE(baf.CreateSet(bytes, true));
        EXPECT_EQ(baf.m_Error.m_nCode, c.code);
        EXPECT_EQ(baf.m_Error.m_strFunction, c.function);
        // A failed load must leave the object empty, with no graphics or animations read before
        // the error and no transparency set.
        EXPECT_EQ(baf.GetGraphicCount(), 0);
        EXPECT_EQ(baf.GetAnimationCount(), 0);
        EXPECT_FALSE(baf.m_bTransparent);
    }

    // Every truncation of a valid archive is a read error.
    OldArchive full = base();
    full.graphics.push_back({3, 2, 5, {0x00, 0x00, 1, 2, 3, 4, 5, 6}});
    const std::vector<uint8_t> bytes = full.Build();
    CBaf ok;
    // Proves the whole archive loads, so the failures in the loop can come only from the missing
    // bytes.
    ASSERT_TRUE(ok.CreateSet(bytes, true));
    // Runs from the empty input to one byte short. Pixel data comes last and its size is in the
    // header, so even the loss of the final byte has to be noticed.
    for (std::size_t n = 0; n < bytes.size(); ++n)
    {
        CBaf baf;
        ASSERT_FALSE(baf.CreateSet(std::span<const uint8_t>(bytes.data(), n), true)) << n;
        ASSERT_EQ(baf.m_Error.m_nCode, kBafErrorRead) << n;
    }
}
