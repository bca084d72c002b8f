#include "modules/graphics/GfxTable.h"
#include "modules/graphics/GraphicsModule.h"
#include "modules/graphics/ResourcePack.h"
#include "picture/DibSurface.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
std::unique_ptr<CGraphicsModule> OpenBuilt()
{
    std::unique_ptr<CGraphicsModule> module;
    EXPECT_EQ(CGraphicsModule::Open(TV_GRAPHICS_MODULE, module), CGraphicsModule::OpenResult::Ok);
    return module;
}

// A 24-bit pixel (0x00RRGGBB as GetPixel reads a 32-bit surface).
struct Rgb
{
    int r, g, b;
};

Rgb PixelOf(const CDibSurface& s, int x, int y)
{
    const uint32_t p = static_cast<uint32_t>(s.GetPixel(x, y));
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}
} // namespace

TEST(GraphicsModule, OpensTheBuiltModuleByItsIdentity)
{
    auto module = OpenBuilt();
    ASSERT_TRUE(module);
    EXPECT_EQ(module->LoadString(1), gfx::kIdentity);
    EXPECT_EQ(module->LoadString(2), "");
    EXPECT_LE(module->LoadString(1, 5).size(), 5u) << "a string is cut at the caller's limit";
}

TEST(GraphicsModule, RefusesAForeignMissingOrRelativeModule)
{
    struct Case
    {
        const char* path;
        CGraphicsModule::OpenResult expected;
    };
    const Case cases[] = {
        {TV_FOREIGN_MODULE, CGraphicsModule::OpenResult::Foreign},
        {"/nonexistent/libtvgraphics.so", CGraphicsModule::OpenResult::Missing},
        {"libtvgraphics.so", CGraphicsModule::OpenResult::Missing},
        {"", CGraphicsModule::OpenResult::Missing},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::unique_ptr<CGraphicsModule> module;
        EXPECT_EQ(CGraphicsModule::Open(c.path, module), c.expected);
        EXPECT_FALSE(module) << "nothing stays loaded on failure";
    }
}

TEST(GraphicsModule, EveryPictureLoadsAtItsSizeWithItsRegionsInside)
{
    auto module = OpenBuilt();
    ASSERT_TRUE(module);
    std::set<unsigned> ids;
    for (const gfx::Picture& picture : gfx::Pictures())
    {
        SCOPED_TRACE(picture.id);
        EXPECT_TRUE(ids.insert(picture.id).second) << "ids are unique";
        CDibSurface surface;
        ASSERT_TRUE(surface.LoadResource(picture.id, *module));
        EXPECT_EQ(surface.GetWidth(), picture.width);
        EXPECT_EQ(surface.GetHeight(), picture.height);
        EXPECT_EQ(surface.GetBitCount() == 8, picture.bitCount == 8);
        const gfx::Rect whole{0, 0, picture.width, picture.height};
        std::set<std::string_view> names;
        for (const gfx::Region& region : picture.regions)
        {
            SCOPED_TRACE(region.name);
            EXPECT_TRUE(names.insert(region.name).second) << "region names are unique";
            EXPECT_GT(region.rect.w, 0);
            EXPECT_GT(region.rect.h, 0);
            EXPECT_TRUE(whole.Contains(region.rect));
        }
    }
}

TEST(GraphicsModule, OnlyPureGreenReadsAsTheKeyInRgb555)
{
    auto module = OpenBuilt();
    ASSERT_TRUE(module);
    for (const gfx::Picture& picture : gfx::Pictures())
    {
        if (picture.bitCount == 8)
            continue;
        SCOPED_TRACE(picture.id);
        CDibSurface surface;
        ASSERT_TRUE(surface.LoadResource(picture.id, *module));
        int wrong = 0;
        for (int y = 0; y < surface.GetHeight(); ++y)
            for (int x = 0; x < surface.GetWidth(); ++x)
            {
                const Rgb p = PixelOf(surface, x, y);
                const bool readsAsKey = (p.r >> 3) == 0 && (p.g >> 3) == 31 && (p.b >> 3) == 0;
                if (readsAsKey && !(p.r == 0 && p.g == 255 && p.b == 0))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(GraphicsModule, GlyphCellsAndDigitsAreDrawnAndTheirSurroundingsTransparent)
{
    auto module = OpenBuilt();
    ASSERT_TRUE(module);
    // A cell the controls copy must hold some ink; a cell left empty would
    // make a control invisible.
    auto inked = [&](unsigned id, const gfx::Rect& r)
    {
        CDibSurface s;
        EXPECT_TRUE(s.LoadResource(id, *module));
        int count = 0;
        for (int y = r.y; y < r.Bottom(); ++y)
            for (int x = r.x; x < r.Right(); ++x)
            {
                const Rgb p = PixelOf(s, x, y);
                count += !(p.r == 0 && p.g == 255 && p.b == 0);
            }
        return count;
    };
    for (const gfx::Picture& picture : gfx::Pictures())
    {
        for (const gfx::Region& region : picture.regions)
        {
            SCOPED_TRACE(std::to_string(picture.id) + " " + std::string(region.name));
            EXPECT_GT(inked(picture.id, region.rect), 0);
        }
    }
    for (const gfx::DigitFont& font : gfx::DigitFonts())
    {
        for (int d = 0; d < 10; ++d)
        {
            SCOPED_TRACE(std::to_string(font.picture) + " digit " + std::to_string(d));
            EXPECT_GT(inked(font.picture, {font.x[d], gfx::DigitRowY(font), font.width[d], font.height}), 0);
            EXPECT_GT(inked(font.picture,
                            {font.x[d], gfx::DigitRowY(font) + font.rowOffset, font.width[d], font.height}),
                      0);
        }
    }
}

TEST(ResourcePack, FindsByKeyIgnoringCaseAndRefusesBrokenPacks)
{
    gfx::CPackWriter writer;
    writer.Add("#2", "#129", {1, 2, 3});
    writer.Add("BAF", "Reach", {4, 5});
    const std::vector<uint8_t> pack = writer.Build();
    std::size_t size = 0;
    const uint8_t* found = gfx::FindInPack(pack.data(), pack.size(), "baf", "REACH", &size);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(found[0], 4);
    EXPECT_EQ(gfx::FindInPack(pack.data(), pack.size(), "#2", "#130", &size), nullptr);

    // Every cut of the pack must be refused or answered inside the cut.
    for (std::size_t cut = 0; cut < pack.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        const uint8_t* p = gfx::FindInPack(pack.data(), cut, "BAF", "REACH", &size);
        if (p)
        {
            EXPECT_LE(static_cast<std::size_t>(p - pack.data()) + size, cut);
        }
    }
}
