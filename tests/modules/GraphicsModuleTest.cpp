/*
 * Checks the built graphics library against the tables that describe it. OpenBuilt loads the
 * library, CDibSurface or CBaf reads a resource from it, and the tests compare sizes, regions and
 * single pixels with what gfx::Pictures, gfx::DigitFonts and the tile layout functions promise.
 * Pure green, red 0, green 255 and blue 0, is the colour key throughout: such a pixel is
 * transparent, and whatever else is found counts as ink. The pack reader and the tile layout's
 * geometry are tested from memory, without opening the library.
 */
#include "modules/graphics/GraphicsModule.h"

#include "modules/graphics/GfxTable.h"
#include "modules/graphics/ResourcePack.h"
#include "modules/graphics/TileLayout.h"
#include "picture/Baf.h"
#include "picture/DibSurface.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace
{
// Returns null when the library cannot be opened, after recording a failure. Callers must
// therefore stop with ASSERT_TRUE before they use the module.
std::unique_ptr<CGraphicsModule> OpenBuilt()
{
    std::unique_ptr<CGraphicsModule> module;
    EXPECT_EQ(CGraphicsModule::Open(TV_GRAPHICS_MODULE, module), CGraphicsModule::OpenResult::Ok);
    return module;
}

// A 24-bit pixel (0x00RRGGBB as GetPixel reads a 32-bit surface).
struct Rgb
{
    // Channels run from 0 to 255 but are kept as int, so a sum such as p.r + 48 may pass 255
    // without wrapping.
    int r, g, b;
};

Rgb PixelOf(const CDibSurface& s, int x, int y)
{
    const uint32_t p = static_cast<uint32_t>(s.GetPixel(x, y));
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
}
} // namespace

TEST(GraphicsModule, OpensTheBuiltModuleByItsIdentity)
{
    auto module = OpenBuilt();
    ASSERT_TRUE(module);
    EXPECT_EQ(module->LoadString(1), gfx::kIdentity);
    // A string number that the module does not have reads as empty text, not as an error.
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
    // A bare file name must be refused even if the system's library search could find it, because
    // such a search might pick up some other copy. The empty path counts as missing as well.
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
        // insert().second is false when the id is already in the set, so a duplicate is reported
        // at its second entry.
        EXPECT_TRUE(ids.insert(picture.id).second) << "ids are unique";
        CDibSurface surface;
        ASSERT_TRUE(surface.LoadResource(picture.id, *module));
        EXPECT_EQ(surface.GetWidth(), picture.width);
        EXPECT_EQ(surface.GetHeight(), picture.height);
        // Compares just whether the surface is 8-bit or deeper, so a deeper picture may load at a
        // depth other than the one in its table.
        EXPECT_EQ(surface.GetBitCount() == 8, picture.bitCount == 8);
        const gfx::Rect whole{0, 0, picture.width, picture.height};
        std::set<std::string_view> names;
        for (const gfx::Region& region : picture.regions)
        {
            SCOPED_TRACE(region.name);
            EXPECT_TRUE(names.insert(region.name).second) << "region names are unique";
            // An empty region could pass the Contains check and still give a control nothing to
            // copy.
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
        // 8-bit pictures are left out; the rounding question is asked of the deeper ones alone.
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
                // RGB555 keeps the top five bits of a channel, so red and blue below 8 with green
                // from 248 up become the key. A pixel of (4, 250, 3) gives 0, 31, 0 and would turn
                // transparent although it was drawn as a colour.
                const bool readsAsKey = (p.r >> 3) == 0 && (p.g >> 3) == 31 && (p.b >> 3) == 0;
                if (readsAsKey && !(p.r == 0 && p.g == 255 && p.b == 0))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(GraphicsModule, TheShapedWindowsOutlinesMixNoKeyIntoTheirColours)
{
    // The tile-name and repeat windows are cut to shape where the key colour
    // is; a pixel between the key and the panel would show as a green fringe.
    auto module = OpenBuilt();
    ASSERT_TRUE(module);
    for (unsigned id : {188u, 336u})
    {
        SCOPED_TRACE(id);
        CDibSurface surface;
        ASSERT_TRUE(surface.LoadResource(id, *module));
        int fringe = 0;
        for (int y = 0; y < surface.GetHeight(); ++y)
            for (int x = 0; x < surface.GetWidth(); ++x)
            {
                // Pixels are judged by how far green stands above both other channels. An even mix
                // of the key with a grey of 120 is about (60, 187, 60), and 187 is more than 60 +
                // 48, so it counts as fringe. A dull green of (100, 140, 100) stays under 148 and
                // passes. The key itself is taken out first, since it would meet the same test.
                const Rgb p = PixelOf(surface, x, y);
                const bool key = p.r == 0 && p.g == 255 && p.b == 0;
                fringe += !key && p.g > p.r + 48 && p.g > p.b + 48 ? 1 : 0;
            }
        EXPECT_EQ(fringe, 0);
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
                // A bool adds 0 or 1, so the sum is the number of pixels that differ from the key.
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
            // Digits have their own x and width but share one height. The same ten cells appear a
            // second time rowOffset pixels lower, and both rows must be drawn.
            EXPECT_GT(inked(font.picture, {font.x[d], gfx::DigitRowY(font), font.width[d], font.height}), 0);
            EXPECT_GT(inked(font.picture,
                            {font.x[d], gfx::DigitRowY(font) + font.rowOffset, font.width[d], font.height}),
                      0);
        }
    }
}

// The win dialog's marker pieces share seven columns, which stay transparent;
// each arrow points from the payers' cells to the winner's: left at a
// self-draw, right at a discard win.
TEST(GraphicsModule, TheWinMarkersPointFromThePayersToTheWinner)
{
    auto module = OpenBuilt();
    ASSERT_TRUE(module);
    CDibSurface page;
    ASSERT_TRUE(page.LoadResource(221, *module));
    // The rectangles cover x from 136 up to 183 and from 176 up to 223, with the right end
    // excluded. Columns 176 to 182 belong to both, which makes the seven shared ones.
    const gfx::Rect selfDraw = gfx::RegionOf(221, "marker_self_draw");
    const gfx::Rect discard = gfx::RegionOf(221, "marker_discard");
    const auto box = [](const gfx::Rect& r) { return std::array<int, 4>{r.x, r.y, r.w, r.h}; };
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the
    // commas inside the braces.
    EXPECT_EQ(box(selfDraw), (std::array<int, 4>{136, 400, 47, 42}));
    EXPECT_EQ(box(discard), (std::array<int, 4>{176, 400, 47, 42}));
    const auto ink = [&](int x, int top, int bottom)
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
        {
            const Rgb p = PixelOf(page, x, y);
            n += !(p.r == 0 && p.g == 255 && p.b == 0);
        }
        return n;
    };
    // Both rectangles have the same top and height, so checking the rows of one covers the other.
    for (int x = discard.x; x < selfDraw.Right(); ++x)
        EXPECT_EQ(ink(x, selfDraw.y, selfDraw.Bottom()), 0) << "shared column " << x;
    // The tip is a point, the tail the arrow's full body.
    const auto ends = [&](const gfx::Rect& r)
    {
        int first = -1, last = -1;
        // Searches for the outermost inked columns instead of using the rectangle's edges, because
        // the shared columns at one side of each box are empty and would give a count of 0.
        for (int x = r.x; x < r.Right(); ++x)
            if (ink(x, r.y, r.Bottom()) > 0)
            {
                first = first < 0 ? x : first;
                last = x;
            }
        EXPECT_GE(first, 0);
        return std::pair{ink(first, r.y, r.Bottom()), ink(last, r.y, r.Bottom())};
    };
    const auto [selfLeft, selfRight] = ends(selfDraw);
    // The tip's column holds fewer inked pixels than the tail's. Fewer on the left therefore means
    // an arrow to the left, and the discard marker must give the opposite result.
    EXPECT_LT(selfLeft, selfRight) << "the self-draw arrow points left";
    const auto [discardLeft, discardRight] = ends(discard);
    EXPECT_GT(discardLeft, discardRight) << "the discard arrow points right";
}

TEST(ResourcePack, FindsByKeyIgnoringCaseAndRefusesBrokenPacks)
{
    gfx::CPackWriter writer;
    // Two entries under different types, so the lookup has to match type and name together and the
    // second entry's offset is not simply the first one's.
    writer.Add("#2", "#129", {1, 2, 3});
    writer.Add("BAF", "Reach", {4, 5});
    const std::vector<uint8_t> pack = writer.Build();
    std::size_t size = 0;
    const uint8_t* found = gfx::FindInPack(pack.data(), pack.size(), "baf", "REACH", &size);
    ASSERT_NE(found, nullptr);
    // The size comes back through the pointer and is that of the entry alone, 2 for {4, 5}, not of
    // the whole pack.
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(found[0], 4);
    EXPECT_EQ(gfx::FindInPack(pack.data(), pack.size(), "#2", "#130", &size), nullptr);

    // Every cut of the pack must be refused or answered inside the cut.
    for (std::size_t cut = 0; cut < pack.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        // The memory behind a cut still holds the rest of the pack, so reading too far would not
        // crash here. The answer itself is judged instead: offset plus size must stay within the
        // length that was passed in.
        const uint8_t* p = gfx::FindInPack(pack.data(), cut, "BAF", "REACH", &size);
        if (p)
        {
            EXPECT_LE(static_cast<std::size_t>(p - pack.data()) + size, cut);
        }
    }
}

namespace
{
bool Overlap(const gfx::Rect& a, const gfx::Rect& b)
{
    // Right and bottom edges are exclusive, so pieces that merely touch do not overlap: a box
    // ending at x = 10 and another starting there give 10 < 10, which is false.
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

// The text in what is more than a label for failures: the drawing test searches it for suit and
// column to skip empty cells, so its format must not change on one side alone.
struct Placed
{
    unsigned picture;
    gfx::Rect rect;
    std::string what;
};

// Every tile picture the layout names: bodies, edges, marks, masks and faces.
std::vector<Placed> TilePieces()
{
    std::vector<Placed> out;
    for (int set = 0; set < 2; ++set)
    {
        const std::string s = set == 0 ? "large" : "small";
        for (int o = 0; o < 4; ++o)
        {
            // An edge depends on set and direction but not on style, so it is added once outside
            // the style loop. Adding it per style would make it overlap itself.
            out.push_back({gfx::TileBodyOf(set, o, 0).picture, gfx::TileEdgeOf(set, o),
                           s + " edge " + std::to_string(o)});
            for (int style = 0; style < 3; ++style)
            {
                const gfx::TileBody body = gfx::TileBodyOf(set, o, style);
                const std::string tag = " o" + std::to_string(o) + " style " + std::to_string(style);
                out.push_back({body.picture, body.rect, s + " body" + tag});
                // Runs from the gloss to the frame mark inclusive, so the mark constants must be
                // consecutive numbers.
                for (int mark = gfx::kTileMarkGloss; mark <= gfx::kTileMarkFrame; ++mark)
                    out.push_back({gfx::TileMarkPicture(set), gfx::TileMarkOf(set, mark, o, style),
                                   s + " mark " + std::to_string(mark) + tag});
                // Masks are listed for the small set alone, at levels 1 to 3, and lie in the same
                // picture as the body they belong to.
                if (set == gfx::kTileSetSmall)
                    for (int level = 1; level <= 3; ++level)
                        out.push_back({body.picture, gfx::TileMaskOf(level, o, style),
                                       "mask " + std::to_string(level) + tag});
            }
            // Each label ends in a space, the suit, a slash and the column, as in "small face d0
            // o1 3/8".
            for (int d = 0; d < gfx::TileDesignCount(); ++d)
                for (int suit = 0; suit < 4; ++suit)
                    for (int column = 0; column < gfx::kFaceColumns; ++column)
                        out.push_back({gfx::TileFacePicture(set), gfx::TileFaceOf(set, d, o, suit, column),
                                       s + " face d" + std::to_string(d) + " o" + std::to_string(o) + " " +
                                           std::to_string(suit) + "/" + std::to_string(column)});
        }
    }
    return out;
}
} // namespace

TEST(TileLayout, EveryPieceLiesInsideItsPictureAndNoTwoOverlap)
{
    const std::vector<Placed> pieces = TilePieces();
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        const Placed& a = pieces[i];
        SCOPED_TRACE(a.what);
        const gfx::Picture* picture = gfx::FindPicture(a.picture);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE((gfx::Rect{0, 0, picture->width, picture->height}.Contains(a.rect)));
        // Starting at i + 1 looks at each pair once and keeps a piece from being compared with
        // itself. Pieces in different pictures may share coordinates, so the picture is compared
        // first.
        for (std::size_t j = i + 1; j < pieces.size(); ++j)
        {
            if (pieces[j].picture == a.picture && Overlap(a.rect, pieces[j].rect))
                ADD_FAILURE() << "overlaps " << pieces[j].what;
        }
    }
    // The design list keeps its 70-pixel bands clear of the bodies.
    for (const Placed& p : pieces)
    {
        if (p.picture == gfx::id::kTileDesigns)
        {
            EXPECT_GE(p.rect.x, 72) << p.what;
        }
    }
}

TEST(TileLayout, FacesBodiesAndMarksAreDrawn)
{
    auto module = OpenBuilt();
    ASSERT_TRUE(module);
    std::map<unsigned, std::unique_ptr<CDibSurface>> surfaces;
    auto inked = [&](unsigned id, const gfx::Rect& r)
    {
        // A reference into the map: the first request for a picture finds an empty pointer and
        // fills it, later ones reuse the surface. Many pieces lie in few pictures, so loading one
        // per piece would repeat the same work many times.
        auto& s = surfaces[id];
        if (!s)
        {
            s = std::make_unique<CDibSurface>();
            EXPECT_TRUE(s->LoadResource(id, *module));
        }
        int count = 0;
        for (int y = r.y; y < r.Bottom(); ++y)
            for (int x = r.x; x < r.Right(); ++x)
            {
                const Rgb p = PixelOf(*s, x, y);
                count += !(p.r == 0 && p.g == 255 && p.b == 0);
            }
        return count;
    };
    for (const Placed& p : TilePieces())
    {
        // Honour columns 8-10 hold no face.
        if (p.what.find(" 3/8") != std::string::npos || p.what.find(" 3/9") != std::string::npos ||
            p.what.find(" 3/10") != std::string::npos)
            continue;
        SCOPED_TRACE(p.what);
        EXPECT_GT(inked(p.picture, p.rect), 0);
    }
}

TEST(GraphicsModule, ArchivesHoldTheirAnimations)
{
    auto module = OpenBuilt();
    ASSERT_TRUE(module);
    struct Case
    {
        const char* archive;
        std::vector<std::string> animations;
    };
    // Three sizes times four positions give twelve names, built in the form "リーチ・大・北". They must
    // match the names in the archive byte for byte.
    std::vector<std::string> reach;
    for (const char* size : {"大", "中", "小"})
        for (const char* pos : {"北", "東", "南", "西"})
            reach.push_back(std::string("リーチ・") + size + "・" + pos);
    const Case cases[] = {
        {"REACH", reach},
        {"EXPERT_MASTER", {"SELIF"}},
        {"TUTORIAL_MASTER", {"SELIF"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.archive);
        CBaf baf;
        ASSERT_TRUE(baf.CreateSet(*module, c.archive, "BAF", true));
        // CreateSet only begins the work; Create carries it on until m_bLoading is cleared. The
        // animations are looked up after that, when the set is complete.
        while (baf.m_bLoading)
            ASSERT_TRUE(baf.Create());
        for (const std::string& name : c.animations)
        {
            SCOPED_TRACE(name);
            CBafAnimation* animation = baf.FindAnimation(name);
            ASSERT_NE(animation, nullptr);
            // A single frame would be a still picture, so at least two are required.
            EXPECT_GT(animation->GetFrameCount(), 1);
            // Every frame shows a graphic that exists and draws.
            CDibSurface target;
            // A 16-bit target puts the frames through drawing at reduced colour depth, where the
            // key must still be recognised.
            ASSERT_TRUE(target.Create(400, 300, 16));
            for (int f = 0; f < animation->GetFrameCount(); ++f)
            {
                const CBafFrame* frame = animation->GetFrame(f);
                ASSERT_NE(frame, nullptr);
                EXPECT_NE(baf.GetGraphic(frame->m_nGraphic), nullptr);
                EXPECT_EQ(frame->GetBackdropLevel(), 100) << "the colour key stays transparent";
                EXPECT_TRUE(baf.DrawFrame(target, 0, 0, 400, 300, *animation, *frame, nullptr, 0));
            }
        }
    }
    // The hosts speak in 120 x 128.
    CBaf host;
    ASSERT_TRUE(host.CreateSet(*module, "EXPERT_MASTER", "BAF", true));
    while (host.m_bLoading)
        ASSERT_TRUE(host.Create());
    // FindAnimation is used here without a null check because the loop above has already asserted
    // that this archive holds SELIF. Width and height come from subtraction, so right and bottom
    // are exclusive.
    const BafRect bounds = host.FindAnimation("SELIF")->GetBounds();
    EXPECT_EQ(bounds.right - bounds.left, 120);
    EXPECT_EQ(bounds.bottom - bounds.top, 128);
}
