#include "screen/ScreenPanels.h"

#include "screen/ScreenLayout.h"
#include "screen/WindowLayouts.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace screenpanel;

namespace
{
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kBlue = 0x00FF0000;

// A 16-bit table of 400 x 300 with a pattern no panel colour repeats.
void FillTable(CDibPicture& table)
{
    table.Create(400, 300, 16);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
        {
            auto* px = reinterpret_cast<uint16_t*>(table.GetPixelAddress(x, y));
            *px = static_cast<uint16_t>(((x / 7) * 31 + (y / 5) * 17) & 0x3FFF);
        }
}

std::vector<int> Pixels(const CDibSurface& s)
{
    std::vector<int> out;
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x)
            out.push_back(s.GetPixel(x, y));
    return out;
}

// Creates panel p at w x h, paints it in colour (with a key-coloured left
// half when keyedHalf) and places it.
void Place(CScreenPanels& panels, int p, int x, int y, int w, int h, uint32_t colour, bool keyedHalf = false)
{
    ASSERT_TRUE(panels.CreatePanel(p, w, h));
    CDibPicture* pic = panels.Picture(p);
    ASSERT_NE(pic, nullptr);
    pic->FillRect(0, 0, w, h, colour, 10000);
    if (keyedHalf)
        pic->FillRect(0, 0, w / 2, h, kPanelKeyColour, 10000);
    panels.MovePanel(p, x, y);
}

class ScreenPanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panels.SetTableSize(400, 300);
        panels.ResetPanelLayout(true, true);
    }

    CScreenPanels panels;
};
} // namespace

TEST_F(ScreenPanelsTest, PinnedPanelsStayInFrontAndRaisingStopsBehindThem)
{
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(panels.GetPanelAt(j, CScreenPanels::kTarget), kPanelMenu2 + j);
    EXPECT_EQ(panels.GetTopPanel(CScreenPanels::kTarget), 0);

    panels.BringPanelToTop(kPanelBalloon);
    EXPECT_EQ(panels.FindPanelOrder(kPanelBalloon, CScreenPanels::kTarget), 7);
    EXPECT_EQ(panels.FindPanelOrder(0, CScreenPanels::kTarget), 8);
    // A pinned panel keeps its place.
    panels.BringPanelToTop(kPanelActionBar);
    EXPECT_EQ(panels.FindPanelOrder(kPanelActionBar, CScreenPanels::kTarget), 4);

    panels.SendPanelToBack(kPanelBalloon);
    EXPECT_EQ(panels.FindPanelOrder(kPanelBalloon, CScreenPanels::kTarget), 37);
    EXPECT_EQ(panels.FindPanelOrder(kPanelCount, CScreenPanels::kTarget), kPanelNone);
}

TEST_F(ScreenPanelsTest, DirtyMarkingFollowsOverlapsTowardsTheFront)
{
    // 0 at the back overlaps 1, which overlaps 2; 0 and 2 do not meet, and 3
    // lies apart.
    Place(panels, 0, 0, 0, 50, 50, kRed);
    Place(panels, 1, 40, 40, 50, 50, kRed);
    Place(panels, 2, 80, 80, 50, 50, kRed);
    Place(panels, 3, 300, 200, 20, 20, kRed);
    panels.BringPanelToTop(1);
    panels.BringPanelToTop(2);
    panels.BringPanelToTop(3);
    panels.ResetPanelLayout(false, false);

    panels.ShowPanel(0);
    EXPECT_TRUE(panels.IsDirty(0));
    EXPECT_TRUE(panels.IsDirty(1));
    EXPECT_TRUE(panels.IsDirty(2));
    EXPECT_FALSE(panels.IsDirty(3));

    // Nothing behind a panel is marked.
    panels.ResetPanelLayout(false, false);
    panels.MarkPanelDirty(2);
    EXPECT_FALSE(panels.IsDirty(1));

    panels.ResetPanelLayout(false, false);
    panels.MovePanel(1, 40, 40);
    panels.SetPanelSize(1, 50, 50);
    EXPECT_FALSE(panels.IsDirty(1));
    panels.MovePanel(1, 41, 40);
    EXPECT_TRUE(panels.IsDirty(1));
}

TEST_F(ScreenPanelsTest, ComposeDrawsDirtyPanelsAndRestoresTheTableExactly)
{
    CDibPicture screen;
    FillTable(screen);
    const std::vector<int> table = Pixels(screen);

    // A shadowed face with a keyed left half, and a plate partly under it.
    panels.Panel(kPanelFace).flags |= kPanelShadow;
    Place(panels, kPanelFace, 100, 100, 60, 40, kRed, true);
    CScreenPanel& face = panels.Panel(kPanelFace);
    face.shadow->FillRect(0, 0, 60, 40, 0, 10000);
    face.shadow->FillRect(0, 0, 30, 40, kPanelKeyColour, 10000);
    Place(panels, kPanelNamePlate, 110, 130, 80, 20, kBlue);
    panels.ShowPanel(kPanelNamePlate);
    panels.ShowPanel(kPanelFace);
    panels.BringPanelToTop(kPanelFace);

    EngineRect out;
    panels.ComposePanels(screen, out, false);
    EXPECT_EQ(out, (EngineRect{100, 100, 190, 150}));
    EXPECT_EQ(screen.GetPixel(140, 110), 0x7C00);                 // red face
    EXPECT_EQ(screen.GetPixel(105, 110), table[110 * 400 + 105]); // keyed: the table
    EXPECT_NE(screen.GetPixel(170, 110), table[110 * 400 + 170]); // the shadow 16 right
    EXPECT_EQ(screen.GetPixel(185, 145), 0x001F);                 // the plate beside it

    // Nothing dirty: nothing changes and the out rectangle stays.
    EngineRect none{1, 2, 3, 4};
    const std::vector<int> before = Pixels(screen);
    panels.ComposePanels(screen, none, false);
    EXPECT_EQ(none, (EngineRect{1, 2, 3, 4}));
    EXPECT_EQ(Pixels(screen), before);
    // The all flag draws every visible panel again, to the same picture.
    EngineRect all;
    panels.ComposePanels(screen, all, true);
    EXPECT_EQ(all, (EngineRect{100, 100, 190, 150}));
    EXPECT_EQ(Pixels(screen), before);

    // Moving the shadowed face leaves nothing behind, and hiding both gives
    // the table back pixel for pixel.
    panels.MovePanel(kPanelFace, 250, 200);
    panels.ComposePanels(screen, out, false);
    EXPECT_EQ(screen.GetPixel(140, 110), table[110 * 400 + 140]);
    EXPECT_EQ(screen.GetPixel(170, 110), table[110 * 400 + 170]);
    EXPECT_EQ(screen.GetPixel(280, 210), 0x7C00);
    panels.HidePanel(kPanelFace);
    panels.HidePanel(kPanelNamePlate);
    panels.ComposePanels(screen, out, false);
    EXPECT_EQ(Pixels(screen), table);
}

TEST_F(ScreenPanelsTest, PanelsDrawnOverARedrawnAreaKeepTheNewTableUnderThem)
{
    CDibPicture screen;
    FillTable(screen);
    Place(panels, 0, 100, 100, 40, 40, kRed);
    panels.ShowPanel(0);
    EngineRect out;
    panels.ComposePanels(screen, out, false);

    // The table under part of the panel is redrawn in blue.
    screen.FillRect(90, 90, 30, 30, kBlue, 10000);
    panels.DrawPanelsOver({90, 90, 120, 120}, screen);
    EXPECT_EQ(screen.GetPixel(110, 110), 0x7C00);
    EXPECT_EQ(screen.GetPixel(95, 95), 0x001F);
    panels.HidePanel(0);
    panels.ComposePanels(screen, out, false);
    EXPECT_EQ(screen.GetPixel(110, 110), 0x001F);
}

TEST_F(ScreenPanelsTest, HitTestSkipsKeyedPixelsAndUnhittablePanels)
{
    CDibPicture screen;
    FillTable(screen);
    Place(panels, kPanelNamePlate, 100, 100, 80, 40, kBlue);
    Place(panels, kPanelFace, 100, 100, 60, 40, kRed, true);
    Place(panels, kPanelPause, 0, 0, 50, 50, kRed);
    for (int p : {kPanelNamePlate, kPanelFace, kPanelPause})
        panels.ShowPanel(p);
    panels.BringPanelToTop(kPanelFace);
    panels.ResetPanelLayout(false, false);

    struct Case
    {
        int x, y, expected;
        const char* why;
    };
    const Case cases[] = {
        {140, 110, kPanelFace, "an inked face pixel"},
        {105, 110, kPanelNamePlate, "a keyed face pixel falls through to the plate"},
        {170, 135, kPanelNamePlate, "a plate is hit anywhere"},
        {10, 10, kPanelNone, "the pause picture is never hit"},
        {300, 250, kPanelNone, "the table"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(panels.HitTestPanels(c.x, c.y), c.expected);
    }

    // Without the key the whole face is hit; with a frame fill the frame is.
    panels.Panel(kPanelFace).keyEnabled = false;
    EXPECT_EQ(panels.HitTestPanels(105, 110), kPanelFace);
    panels.Panel(kPanelFace).keyEnabled = true;
    panels.Panel(kPanelFace).frame = {0, 0, 10, 10};
    EXPECT_EQ(panels.HitTestPanels(105, 105), kPanelFace);
}

TEST_F(ScreenPanelsTest, SnappingAndTheDropClamp)
{
    ASSERT_TRUE(panels.CreatePanel(0, 100, 60));
    panels.Panel(0).content = {10, 10, 90, 50};
    struct Case
    {
        int x, y;
        bool edges, grid;
        int ex, ey;
        bool changed;
        const char* why;
    };
    const Case cases[] = {
        {3, 40, true, false, -10, 40, true, "the content's left edge within 16 of the table's"},
        {40, 40, true, false, 40, 40, false, "far from the edges"},
        {305, 245, true, false, 310, 250, true, "the content's right and bottom edges reach the table's"},
        {43, 44, false, true, 46, 46, true, "the content corner rounds to the grid"},
        {38, 38, false, true, 38, 38, false, "already on the grid"},
        {43, 44, false, false, 43, 44, false, "neither key held"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        int x = c.x, y = c.y;
        EXPECT_EQ(panels.SnapPanelPosition(x, y, 0, c.edges, c.grid), c.changed);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
    }

    int x = 3 - 100, y = 50;
    CScreenPanels::ClampDropPosition(x, y, 100, 60, 400, 300);
    EXPECT_EQ(x + 100, 8);
    x = 395;
    y = -70;
    CScreenPanels::ClampDropPosition(x, y, 100, 60, 400, 300);
    EXPECT_EQ(x, 400 - 9);
    EXPECT_EQ(y + 60, 8);
}

TEST_F(ScreenPanelsTest, PanelOrderTextRoundTripsAndBadTextKeepsTheIdentity)
{
    panels.BringPanelToTop(3);
    panels.BringPanelToTop(12);
    const std::string text = panels.PanelOrderText();
    EXPECT_EQ(text, "12,3,0,1,2,4,5,6,7,8,9,10,11,13");
    panels.ResetPanelLayout(true, true);
    EXPECT_TRUE(panels.ApplyPanelOrderText(text));
    EXPECT_EQ(panels.PanelOrderText(), text);

    const char* bad[] = {"",
                         "1,2,3",
                         "12,3,0,1,2,4,5,6,7,8,9,10,11,11",
                         "12,3,0,1,2,4,5,6,7,8,9,10,11,14",
                         "12,3,0,1,2,4,5,6,7,8,9,10,11,13,5",
                         "12;3,0,1,2,4,5,6,7,8,9,10,11,13",
                         "-1,3"};
    for (const char* t : bad)
    {
        SCOPED_TRACE(t);
        EXPECT_TRUE(panels.ApplyPanelOrderText(text));
        EXPECT_FALSE(panels.ApplyPanelOrderText(t));
        for (int j = 0; j < kPanelCount; ++j)
            EXPECT_EQ(panels.GetPanelAt(j, CScreenPanels::kTarget), j);
    }
}

// The seat-drawing banner keeps its place above the middle of the table
// while that hides no face or plate; where it would (the medium table's
// upper corners hold faces), it moves to where it covers nothing of them nor
// of the seat drawing, and never onto the row of wind tiles.
TEST(PlaceBanner, TheBannerLeavesTheFacesAndTheWindTilesInSight)
{
    struct Case
    {
        int size, w, h;
        int faceW, faceH;
    };
    for (const Case& c : {Case{0, 944, 704, 120, 128}, Case{1, 760, 540, 90, 96}, Case{2, 640, 480, 72, 76}})
    {
        SCOPED_TRACE(c.size);
        CScreenPanels panels;
        panels.SetTableSize(c.w, c.h);
        panels.ResetPanelLayout(true, true);
        const PanelPositions layout = windowlayout::Builtin(c.size, -1);
        for (int pos = 0; pos < 4; ++pos)
        {
            const PanelPos at =
                layout[static_cast<std::size_t>(windowlayout::kFirstPanel + kPanelFace + pos)];
            const screenlayout::Pair face{at.X, at.Y};
            Place(panels, kPanelFace + pos, face.cx, face.cy, c.faceW, c.faceH, kRed);
            const screenlayout::Pair plate = screenlayout::PlateAtFace(
                face, {c.faceW, c.faceH}, {128, 32}, {}, windowlayout::PlatePlace(layout, pos));
            Place(panels, kPanelNamePlate + pos, plate.cx, plate.cy, 128, 32, kBlue);
            panels.ShowPanel(kPanelFace + pos);
            panels.ShowPanel(kPanelNamePlate + pos);
        }
        Place(panels, kPanelBanner, 0, 0, 297, 82, kRed);
        windowlayout::PlaceBanner(panels, c.size);
        const EngineRect banner = panels.GetPanelRect(kPanelBanner);
        if (c.size == 0)
        {
            EXPECT_EQ(banner, (EngineRect{323, 135, 323 + 297, 135 + 82})) << "the usual place hides nothing";
        }
        EXPECT_TRUE(banner.left >= 0 && banner.right <= c.w && banner.top >= 0 && banner.bottom <= c.h - 24);
        const screenlayout::TableLayout& t = screenlayout::GetTableLayout(c.size);
        const screenlayout::Pair tile = screenlayout::GetLayoutPair(t[screenlayout::kDrawTileSet], 0, 0);
        const EngineRect row{t[3] + t[7], t[4] + t[8], t[3] + t[7] + 4 * tile.cx, t[4] + t[8] + tile.cy};
        const auto apart = [](const EngineRect& a, const EngineRect& b)
        { return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top; };
        EXPECT_TRUE(apart(banner, row)) << "the wind tiles to pick from";
        for (int p = kPanelFace; p < kPanelNamePlate + 4; ++p)
            EXPECT_TRUE(apart(banner, panels.GetPanelRect(p))) << "panel " << p;
    }
}

// A layout keeps where each name plate stands by its face: the built-in
// small table puts some plates above or beside the face, a dragged face
// takes its plate along to the same place, a saved layout brings the places
// back, and a layout stored before plates stood anywhere but under their
// faces (zeros in the first pairs), or one with unknown places, puts every
// plate under its face.
TEST(WindowLayout, PlatePlacesTravelWithTheLayouts)
{
    using screenlayout::Pair;
    constexpr int kFaceW = 72, kFaceH = 76;
    CScreenPanels panels;
    panels.SetTableSize(640, 480);
    panels.ResetPanelLayout(true, true);
    for (int pos = 0; pos < 4; ++pos)
    {
        Place(panels, kPanelFace + pos, 0, 0, kFaceW, kFaceH, kRed);
        Place(panels, kPanelNamePlate + pos, 0, 0, 128, 32, kBlue);
    }
    const auto face = [&](int pos)
    {
        const EngineRect r = panels.GetPanelRect(kPanelFace + pos);
        return Pair{r.left, r.top};
    };
    const auto plate = [&](int pos)
    {
        const EngineRect r = panels.GetPanelRect(kPanelNamePlate + pos);
        return Pair{r.left, r.top};
    };
    const auto placedAt = [&](int pos, int place) {
        return screenlayout::PlateAtFace(face(pos), {kFaceW, kFaceH}, {128, 32}, {}, place);
    };
    CAppSettings settings;
    windowlayout::ApplyLayout(settings, 2, -1, panels);
    const PanelPositions builtin = windowlayout::Builtin(2, -1);
    for (int pos = 0; pos < 4; ++pos)
    {
        EXPECT_EQ(panels.GetPlatePlace(pos), windowlayout::PlatePlace(builtin, pos));
        EXPECT_EQ(plate(pos), placedAt(pos, panels.GetPlatePlace(pos))) << pos;
    }
    const int above = screenlayout::PlatePlace(screenlayout::kPlateAbove, screenlayout::kPlateAtStart);
    ASSERT_EQ(panels.GetPlatePlace(0), above) << "the bottom seat's plate above its face";
    EXPECT_EQ(plate(0).cy + 32, face(0).cy);

    // Dragging the face takes the plate to the same place; dragging the
    // plate takes the face.
    panels.MovePanel(kPanelFace, 60, 380);
    windowlayout::AlignNamePlate(panels, kPanelFace);
    EXPECT_EQ(plate(0), (Pair{60, 348}));
    panels.MovePanel(kPanelNamePlate, 40, 340);
    windowlayout::AlignNamePlate(panels, kPanelNamePlate);
    EXPECT_EQ(face(0), (Pair{40, 372}));

    // Saved, overlaid by another layout and applied again.
    windowlayout::SaveLayout(settings, 2, 1, panels, PanelPositions{});
    PanelPositions stored{};
    ASSERT_TRUE(settings.GetPanelLayout(2, 1, stored));
    for (int pos = 0; pos < 4; ++pos)
        EXPECT_EQ(windowlayout::PlatePlace(stored, pos), windowlayout::PlatePlace(builtin, pos)) << pos;
    panels.SetPlatePlace(0, 0);
    windowlayout::ApplyLayout(settings, 2, 1, panels);
    EXPECT_EQ(panels.GetPlatePlace(0), above);
    EXPECT_EQ(face(0), (Pair{40, 372}));
    EXPECT_EQ(plate(0), (Pair{40, 340}));

    // Zeros and unknown places: every plate under its face.
    const int values[] = {0, 12, -1, 99};
    for (int pos = 0; pos < 4; ++pos)
        windowlayout::SetPlatePlace(stored, pos, values[pos]);
    settings.SetPanelLayout(2, 2, stored);
    windowlayout::ApplyLayout(settings, 2, 2, panels);
    for (int pos = 0; pos < 4; ++pos)
    {
        EXPECT_EQ(panels.GetPlatePlace(pos), 0) << pos;
        EXPECT_EQ(plate(pos), placedAt(pos, 0)) << pos;
    }
}
