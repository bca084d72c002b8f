/*
 * Checks the colour handling of CDibSurface: converting colour references to pixel values, finding
 * the nearest table entry with and without the cache, reading, growing and replacing colour
 * tables, and resolving system colours. Random tables come from fixed seeds, so each run repeats
 * the same data. The cached lookup is judged against the plain search, and most 8-bit cases also
 * try a 16- or 32-bit surface, which has no table.
 */
#include "picture/DibSurface.h"
#include "picture/SysColor.h"

#include <gtest/gtest.h>

#include "tests/picture/PictureTestUtil.h"

using namespace pictest;

namespace
{
// Red goes in bits 16 to 23 and blue in the low byte, the form FindNearest and the cache take.
// DibRgb references hold red in the low byte instead, so the two cannot be swapped.
uint32_t Bgr(int r, int g, int b) { return static_cast<uint32_t>(b | (g << 8) | (r << 16)); }
} // namespace

TEST(DibSurfaceColor, ColourReferencesConvertToEachPixelForm)
{
    struct Case
    {
        uint32_t colour;
        uint16_t rgb555;
        uint32_t rgb32;
    };
    // The 555 form drops the low three bits of each channel: 7, 8, 15 become 0, 1, 1, giving
    // 0x0021. A palette index is converted like a colour, its low byte read as red, so index 5
    // gives 0x050000 and rounds to 0 in 555.
    const Case cases[] = {
        {DibRgb(255, 0, 0), 0x7C00, 0xFF0000}, {DibRgb(0, 255, 0), 0x03E0, 0x00FF00},
        {DibRgb(0, 0, 255), 0x001F, 0x0000FF}, {DibRgb(7, 8, 15), 0x0021, 0x07080F},
        {PaletteIndex(5), 0x0000, 0x050000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(ColorTo555(c.colour), c.rgb555);
        EXPECT_EQ(ColorTo32(c.colour), c.rgb32);
    }
}

TEST(DibSurfaceColor, NearestColourRule)
{
    // RgbQuad lists blue first, so entries 2 and 3 are both red 200.
    const RgbQuad table[] = {{0, 0, 0, 0}, {20, 20, 20, 0}, {0, 0, 200, 0}, {0, 0, 200, 0}};
    struct Case
    {
        uint32_t colour;
        int count, expected;
        const char* why;
    };
    // The count limits the search to the leading entries. Each channel of 10 lies 10 from both
    // entry 0 and entry 1, so the lower index wins; 11 lies 11 from one and 9 from the other, so
    // entry 1 wins.
    const Case cases[] = {
        {Bgr(10, 10, 10), 2, 0, "equal distances: the lower index"},
        {Bgr(11, 11, 11), 2, 1, "strictly nearer"},
        {Bgr(200, 0, 0), 4, 2, "the same colour twice: the first"},
        {Bgr(190, 5, 5), 4, 2, "nearest of duplicates: the first"},
        {Bgr(1, 1, 1), 0, -1, "empty table"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CDibSurface::FindNearest(c.count, table, c.colour), c.expected);
    }
}

TEST(DibSurfaceColor, CacheKeepsTheThirtyTwoMostRecentColours)
{
    std::mt19937 rng(5);
    const std::vector<RgbQuad> table = RandomTable(rng, 50);
    DibColorCache cache;
    // 33 distinct colours are one more than the cache holds, so the first, black, falls out.
    for (int i = 0; i < 33; ++i)
        CDibSurface::CachedNearest(cache, 50, table.data(), Bgr(i * 7, i * 3, i));
    EXPECT_EQ(cache.count, 32);
    EXPECT_EQ(cache.entries[0].colour, Bgr(32 * 7, 32 * 3, 32));
    for (int j = 0; j < cache.count; ++j)
        EXPECT_NE(cache.entries[j].colour, Bgr(0, 0, 0)) << "the least recently used colour was dropped";

    // Looking the dropped colour up again gives the same index as a full search.
    EXPECT_EQ(CDibSurface::CachedNearest(cache, 50, table.data(), Bgr(0, 0, 0)),
              CDibSurface::FindNearest(50, table.data(), Bgr(0, 0, 0)));

    // A hit moves to the front without duplicating the colour.
    const uint32_t middle = Bgr(10 * 7, 10 * 3, 10);
    // The black lookup above pushed out the colour of i = 1, so this one is still cached and takes
    // the hit path.
    CDibSurface::CachedNearest(cache, 50, table.data(), middle);
    EXPECT_EQ(cache.entries[0].colour, middle);
    int copies = 0;
    for (int j = 0; j < cache.count; ++j)
        copies += cache.entries[j].colour == middle;
    EXPECT_EQ(copies, 1);
}

TEST(DibSurfaceColor, CachedLookupsAlwaysMatchTheFullSearch)
{
    std::mt19937 rng(6);
    const std::vector<RgbQuad> table = RandomTable(rng, 40);
    DibColorCache cache;
    // There are 6 * 4 * 3 = 72 possible colours, more than the 32 cache entries.
    for (int i = 0; i < 2000; ++i)
    {
        // Few distinct colours, so hits, misses and evictions all happen.
        const uint32_t colour = Bgr(static_cast<int>(rng() % 6) * 50, static_cast<int>(rng() % 4) * 80,
                                    static_cast<int>(rng() % 3) * 120);
        ASSERT_EQ(CDibSurface::CachedNearest(cache, 40, table.data(), colour),
                  CDibSurface::FindNearest(40, table.data(), colour));
    }
}

TEST(DibSurfaceColor, ColourTableReadAndGrow)
{
    CDibSurface s;
    const RgbQuad three[] = {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}};
    ASSERT_TRUE(s.CreateSection(2, 2, 8, 3, three));
    RgbQuad out[8] = {};
    // A read is cut at the end of the table, so from entry 1 of 3 it returns 2. A start at the end
    // or below zero returns 0.
    EXPECT_EQ(s.GetColorTable(1, 8, out), 2);
    EXPECT_EQ(out[0], three[1]);
    EXPECT_EQ(s.GetColorTable(3, 8, out), 0);
    EXPECT_EQ(s.GetColorTable(-1, 8, out), 0);

    // Entries past the end grow the private table; the gap is black.
    const RgbQuad add[] = {{9, 9, 9, 0}, {8, 8, 8, 0}};
    // The return value counts entries written to the section's table, not to the private one,
    // which grows to 5 + 2 = 7.
    EXPECT_EQ(s.SetColorTable(5, 2, add), 0); // the section's own table has 3 entries
    ASSERT_EQ(s.GetColorCount(), 7);
    EXPECT_EQ(s.GetColors()[3], (RgbQuad{0, 0, 0, 0}));
    EXPECT_EQ(s.GetColors()[6], add[1]);
    EXPECT_EQ(s.SetColorTable(0, 2, add), 2);
    EXPECT_EQ(s.GetColors()[0], add[0]);
    EXPECT_EQ(s.GetBitmap()->colors[1], add[1]);
    // Entries 255 to 258 are requested; the private table stops at 256, and none reach the
    // section's three.
    EXPECT_EQ(s.SetColorTable(255, 4, add), 0);
    EXPECT_EQ(s.GetColorCount(), 256); // never more than 256 entries

    CDibSurface deep;
    ASSERT_TRUE(deep.Create(2, 2, 32));
    EXPECT_EQ(deep.GetColorTable(0, 8, out), 0);
    EXPECT_EQ(deep.SetColorTable(0, 2, add), 0);
}

TEST(DibSurfaceColor, PaletteFromTheColourTable)
{
    std::mt19937 rng(7);
    const std::vector<RgbQuad> table = RandomTable(rng, 240);
    CDibSurface s;
    ASSERT_TRUE(s.CreateSection(2, 2, 8, 240, table.data()));

    // Mode 0 copies the table entry for entry and flags it reserved; mode 2 differs in the flag.
    auto plain = s.CreatePalette(0);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->GetEntryCount(), 240);
    EXPECT_EQ(plain->GetEntries()[17],
              (PaletteEntry{table[17].rgbRed, table[17].rgbGreen, table[17].rgbBlue, kPcReserved}));
    EXPECT_EQ(s.CreatePalette(2)->GetEntries()[0].peFlags, kPcNoCollapse);

    // Mode 1 yields 256 entries with fixed system colours at both ends. Table colours between them
    // keep their own index, so existing pixel values from 10 to 239 still name the same colours.
    auto full = s.CreatePalette(1);
    ASSERT_EQ(full->GetEntryCount(), 256);
    const auto& e = full->GetEntries();
    EXPECT_EQ(e[0], (PaletteEntry{0, 0, 0, kPcNoCollapse}));
    EXPECT_EQ(e[9], (PaletteEntry{166, 202, 240, kPcNoCollapse}));
    EXPECT_EQ(e[246], (PaletteEntry{255, 251, 240, kPcNoCollapse}));
    EXPECT_EQ(e[255], (PaletteEntry{255, 255, 255, kPcNoCollapse}));
    EXPECT_EQ(e[10], (PaletteEntry{table[10].rgbRed, table[10].rgbGreen, table[10].rgbBlue, kPcReserved}));
    EXPECT_EQ(e[239],
              (PaletteEntry{table[239].rgbRed, table[239].rgbGreen, table[239].rgbBlue, kPcReserved}));
    EXPECT_EQ(e[240], (PaletteEntry{0, 0, 0, kPcReserved})); // padded past the table

    CDibSurface deep;
    ASSERT_TRUE(deep.Create(2, 2, 16));
    EXPECT_EQ(deep.CreatePalette(1), nullptr);
}

TEST(DibSurfaceColor, RemappingOntoAPalette)
{
    const RgbQuad old[] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};
    auto make = [&](CDibSurface& s)
    {
        s.CreateSection(3, 1, 8, 3, old);
        for (int x = 0; x < 3; ++x)
            SetPixel(s, x, 0, static_cast<uint32_t>(x));
    };

    CDibSurface same;
    make(same);
    // Palette entries list red first, RgbQuad blue first, so this palette equals the old table and
    // no index moves.
    EXPECT_TRUE(same.RemapPalette(CDibPalette({{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}}), false));
    EXPECT_EQ(Pixels(same), (std::vector<uint32_t>{0, 1, 2}));

    // Red and blue swap places, and a near-red replaces red.
    CDibSurface moved;
    make(moved);
    const CDibPalette swapped({{0, 0, 250, 0}, {240, 0, 0, 0}, {0, 0, 0, 0}});
    // With false, each pixel moves to the entry nearest its old colour: black 0 goes to 2, red 1
    // stays at 1 and blue 2 goes to 0. The palette then becomes the table.
    EXPECT_TRUE(moved.RemapPalette(swapped, false));
    EXPECT_EQ(Pixels(moved), (std::vector<uint32_t>{2, 1, 0}));
    ASSERT_EQ(moved.GetColorCount(), 3);
    EXPECT_EQ(moved.GetColors()[0], (RgbQuad{250, 0, 0, 0}));

    CDibSurface kept;
    make(kept);
    // With true, the pixels keep their indices and only the table changes, so what they show
    // changes.
    EXPECT_TRUE(kept.RemapPalette(swapped, true));
    EXPECT_EQ(Pixels(kept), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(kept.GetColors()[1], (RgbQuad{0, 0, 240, 0}));

    CDibSurface deep;
    ASSERT_TRUE(deep.Create(2, 1, 16));
    EXPECT_TRUE(deep.RemapPalette(swapped, false));
}

TEST(DibSurfaceColor, SystemColourInTheSurfaceForm)
{
    // The expectations below rest on a white window colour.
    ASSERT_EQ(GetSysColor(kColorWindow), DibRgb(255, 255, 255));
    CDibSurface empty, s16, s32, s8;
    s16.Create(1, 1, 16);
    s32.Create(1, 1, 32);
    const RgbQuad table[] = {{0, 0, 0, 0}, {250, 250, 250, 0}};
    s8.CreateSection(1, 1, 8, 2, table);
    EXPECT_EQ(empty.SysColor(kColorWindow), 0xFFFFFFu);
    // White passes through five bits per channel and back without filling the low bits: 31 << 3 is
    // 0xF8.
    EXPECT_EQ(s16.SysColor(kColorWindow), 0xF8F8F8u);
    EXPECT_EQ(s32.SysColor(kColorWindow), 0xFFFFFFu);
    EXPECT_EQ(s8.SysColor(kColorWindow), PaletteIndex(1));
    EXPECT_EQ(s8.SysColor(kColorBtnText), PaletteIndex(0));
}
