#include "screen/GameScreen.h"

#include "engine/EngineViews.h"
#include "engine/GameEngine.h"
#include "engine/HeadlessHost.h"
#include "engine/TableCopy.h"
#include "game/TakuGame.h"
#include "modules/graphics/GraphicsModule.h"
#include "picture/DibPicture.h"
#include "rules/YakuD.h"
#include "rules/YakuData.h"
#include "screen/PanelPainter.h"
#include "screen/ResultTable.h"
#include "screen/ScreenLayout.h"
#include "screen/ScreenPanel.h"
#include "screen/SurfacePainter.h"
#include "screen/WindowLayouts.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// A table of four seats, seat s at display position s, drawn offscreen at
// one of the three sizes; the display state is set by each test.
class TableFixture
{
public:
    explicit TableFixture(int size)
    {
        engine = std::make_unique<CGameEngine>(host);
        for (int pos = 0; pos < 4; ++pos)
        {
            engine->Seats().SetPlayerAtPos(pos, pos);
            engine->Seats().SetSeatAtPos(pos, pos);
        }
        engine->SetOption(EngineOption::ScreenSize, size);
        EXPECT_EQ(CGraphicsModule::Open(TV_GRAPHICS_MODULE, module), CGraphicsModule::OpenResult::Ok);
        screen = std::make_unique<CGameScreen>(*engine);
        EXPECT_TRUE(screen->CreateFonts(*module));
        EXPECT_TRUE(screen->BuildTableDisplay());
        screen->SetDisplayFromEngine(false);
        EXPECT_TRUE(surface.Create(screen->GetTableWidth(), screen->GetTableHeight(), 16));
        TableDisplay& d = screen->Display();
        d.hands = d.rivers = d.wall = true;
        d.handMode = {1, 1, 1, 1};
        Draw(0);
    }

    CTableCopy& Shown() { return engine->GetShownCopy(); }

    void SetHand(int seat, int count)
    {
        HandCopy& hand = Shown().seat[static_cast<std::size_t>(seat)].hand;
        hand.Reset();
        hand.count = count;
        for (int i = 0; i < count; ++i)
        {
            hand.kind[static_cast<std::size_t>(i)] = i % 9;
            hand.order[static_cast<std::size_t>(i)] = i;
        }
        hand.drawn = count % 3 == 2 ? count - 1 : -1;
    }

    void SetRiver(int seat, int count, int riichi)
    {
        RiverCopy& river = Shown().seat[static_cast<std::size_t>(seat)].river;
        river = RiverCopy{};
        river.count = count;
        for (int i = 0; i < count; ++i)
            river.entry[static_cast<std::size_t>(i)].kind = 9 + i % 9;
        river.riichiIndex = riichi;
    }

    // Four calls (a pon, two quads and a chi, claimed from every side), or
    // none.
    void SetCalls(int seat, bool calls)
    {
        MeldsCopy& melds = Shown().seat[static_cast<std::size_t>(seat)].melds;
        melds = MeldsCopy{};
        if (!calls)
            return;
        melds.count = 4;
        melds.meld[0] = {2, {2, 2, 2, 34}, 2, 1, (seat + 3) % 4, 0};
        melds.meld[1] = {13, {13, 13, 13, 13}, 3, 1, (seat + 1) % 4, 2};
        melds.meld[2] = {27, {27, 27, 27, 27}, 3, 1, (seat + 2) % 4, 1};
        melds.meld[3] = {19, {19, 20, 21, 34}, 1, 1, (seat + 3) % 4, 0};
    }

    // A wall as dealt: every entry there, none taken.
    void SetWall(int replacementDraws)
    {
        WallCopy& wall = Shown().wall;
        wall.present = 1;
        wall.tail = 135;
        wall.rinshanDrawn = replacementDraws;
        for (int i = 0; i < 136; ++i)
            wall.place[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i / 4 % 34), 0, 0};
    }

    EngineRect Draw(uint32_t flags)
    {
        EngineRect out;
        screen->Redraw(surface, flags, &out);
        return out;
    }

    QImage Image() const { return CSurfacePainter::ToImage(surface); }

    // Pixels in a rectangle that are not the felt.
    int Inked(const EngineRect& r) const { return Inked(Image(), r); }
    static int Inked(const QImage& image, const EngineRect& r)
    {
        const QRgb felt = image.pixel(2, image.height() - 2);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += image.pixel(x, y) != felt ? 1 : 0;
        return n;
    }

    CHeadlessHost host;
    std::unique_ptr<CGameEngine> engine;
    std::unique_ptr<CGraphicsModule> module;
    std::unique_ptr<CGameScreen> screen;
    CDibPicture surface;
};

EngineRect Rect(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

bool Overlaps(const EngineRect& a, const EngineRect& b)
{
    return std::min(a.right, b.right) > std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

// The engine's display with a riichi winner's wall whose indicators stand as
// given, drawn.
void DrawWinnersWall(TableFixture& t, const std::array<int, 5>& doraState)
{
    t.screen->TakeDisplayFromEngine();
    TableDisplay& d = t.screen->Display();
    d.hands = d.rivers = d.wall = true;
    d.ura = true;
    d.doraState = doraState;
    t.Draw(0x20000);
}

// Laid open, a stack's indicator lies above the middle size's strip.
bool IndicatorLaidOpen(const TableFixture& t, int stack)
{
    return t.Inked(Rect(300 + 24 * stack, 220, 24, 8)) > 0;
}

// How far apart two rectangles stand: the gaps across and down, added.
int Gap(const EngineRect& a, const EngineRect& b)
{
    return std::max({a.left - b.right, 0, b.left - a.right}) +
           std::max({a.top - b.bottom, 0, b.top - a.bottom});
}

TEST(GameScreen, NothingIsDrawnBeforeTheDisplayIsReady)
{
    CHeadlessHost host;
    auto engine = std::make_unique<CGameEngine>(host);
    CGameScreen screen(*engine);
    CDibPicture surface;
    ASSERT_TRUE(surface.Create(64, 64, 16));
    EngineRect out;
    EXPECT_FALSE(screen.Redraw(surface, CGameScreen::kAll, &out));
    EXPECT_TRUE(out.IsEmpty());
}

TEST(GameScreen, EachLayerFlagRedrawsItsOwnArea)
{
    TableFixture t(0);
    for (int s = 0; s < 4; ++s)
        t.SetHand(s, 13);
    t.SetWall(0);
    const EngineRect full = Rect(0, 0, 944, 704);
    struct Case
    {
        uint32_t flags;
        EngineRect expected;
        const char* why;
    };
    const Case cases[] = {
        {0, full, "the background only"},
        {CGameScreen::kAll, full, "everything"},
        {0x1, Rect(216, 602, 546, 78), "the hand of the bottom seat with its row offset"},
        {0x2, Rect(846, 120, 56, 390), "the hand of the right seat"},
        {0x10, Rect(312, 402, 160, 122), "the river of the bottom seat"},
        {0x80, Rect(204, 200, 136, 158), "the river of the left seat"},
        {0x100, Rect(474, 524, 72, 9), "the riichi stick of the bottom seat"},
        {0x800, Rect(184, 284, 9, 72), "the riichi stick of the left seat"},
        {0x20000, Rect(108, 60, 832 - 108, 600 - 60), "the four wall segments"},
        {0x1000, {}, "a name plate is a screen panel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(t.Draw(c.flags), c.expected);
    }

    // The dice box only with a negative word and the dice shown.
    t.screen->Display().centreMode = 2;
    EXPECT_EQ(t.Draw(0x80000000u), Rect(400, 270, 144, 128));
    EXPECT_TRUE(t.Draw(0x40000000u).IsEmpty()) << "the marker is off";
    // The waits box of a candidate without waits: three caption characters
    // plus 16 wide, centred on the table.
    t.screen->Display().waitsBox = true;
    EXPECT_EQ(t.Draw(0x10000000u), Rect((944 - 64) / 2, (704 - 90) / 2, 64, 90));
}

TEST(GameScreen, TheStripReplacesTheWallAtTheSmallerSizes)
{
    TableFixture t(1);
    t.SetWall(0);
    EXPECT_EQ(t.Draw(0x40000), Rect(300, 220, 234, 66));
    // With the wall on the strip lies where the dice box would: no box.
    t.screen->Display().centreMode = 2;
    EXPECT_TRUE(t.Draw(0x80000000u).IsEmpty());
    t.screen->Display().wall = false;
    EXPECT_EQ(t.Draw(0x80000000u), Rect(308, 206, 144, 128));
}

// Rivers: where list index i lies, as the centre of its tile.
struct RiverCase
{
    int pos;
    int count;
    int riichi;
    int index;
    int x, y; // top-left corner of the tile
    bool sideways;
    const char* why;
};

// A seat's riichi stick lies by its river while the deposit holds the
// stakes: paid out to a winner, it is gone, and a change of the deposit
// alone redraws it.
TEST(GameScreen, ARiichiStickLiesByItsRiverWhileTheDepositHoldsIt)
{
    struct Case
    {
        const char* what;
        int state;
        int deposit;
        bool drawn;
    };
    const Case cases[] = {
        {"declared, the stake in the deposit", 1, 1, true},
        {"in force with sticks carried over", 3, 3, true},
        {"the deposit paid out to the winner", 3, 0, false},
        {"no riichi, sticks carried over", 0, 2, false},
    };
    TableFixture t(0);
    const EngineRect stick = Rect(474, 524, 72, 9);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        t.Shown().seat[0].riichi.state = c.state;
        t.Shown().reachSticks = c.deposit;
        t.Draw(kLayerDeposit);
        EXPECT_EQ(t.Inked(stick) > 0, c.drawn);
        EXPECT_EQ(t.screen->HitTestReachStick(0, 480, 528), c.drawn);
    }
}

TEST(GameScreen, RiversFillRowsOfSixWithTheRiichiTileTurned)
{
    const RiverCase cases[] = {
        {0, 6, -1, 5, 432, 402, false, "six fill the first row"},
        {0, 7, -1, 6, 312, 430, false, "the seventh starts the second row"},
        {0, 24, -1, 23, 432, 486, false, "24 fill four rows"},
        {0, 6, 2, 2, 360, 406, true, "the riichi tile lies four pixels lower"},
        {0, 6, 2, 3, 392, 402, false, "the tile after it moves on by 32"},
        {0, 24, 23, 23, 432, 490, true, "the riichi tile last in a full river"},
        {1, 6, -1, 0, 600, 446, true, "the right seat's first tile is the bottom one"},
        {1, 6, -1, 5, 600, 326, true, "its sixth is the top one"},
        {1, 7, -1, 6, 632, 446, true, "its rows go right"},
        {1, 6, 0, 0, 608, 442, false, "a riichi tile first in its row"},
        {1, 6, 0, 1, 600, 418, true, "the next tile above it"},
        {2, 6, -1, 0, 596, 228, false, "the top seat's first tile is the right one"},
        {2, 6, -1, 5, 476, 228, false, "its sixth the left one"},
        {2, 7, -1, 6, 596, 200, false, "its rows stack upwards"},
        {2, 6, 5, 5, 468, 228, true, "a riichi tile last in its row"},
        {2, 6, 5, 4, 500, 228, false, "the tile before it"},
        {3, 7, -1, 6, 268, 200, true, "the left seat's rows go left"},
        {3, 6, 1, 1, 300, 224, false, "a riichi tile second in its row"},
        {3, 6, 1, 2, 300, 252, true, "the tile after it moves down by 28"},
    };
    TableFixture t(0);
    for (const RiverCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        for (int s = 0; s < 4; ++s)
            t.SetRiver(s, 0, -1);
        t.SetRiver(c.pos, c.count, c.riichi);
        // Sideways tiles of the small set are 32 x 34, upright ones 24 x 38.
        const int w = c.sideways ? 32 : 24;
        const int h = c.sideways ? 34 : 38;
        EXPECT_EQ(t.screen->HitTestKawa(c.pos, c.x + 1, c.y + 1), c.index);
        // Neighbours cover a tile's thickness: its upper band is its own.
        EXPECT_EQ(t.screen->HitTestKawa(c.pos, c.x + w - 2, c.y + 3), c.index);
        t.Draw(16u << c.pos);
        EXPECT_GT(t.Inked(Rect(c.x, c.y, w, h)), w * h / 2);
    }
}

TEST(GameScreen, AnEmptyRiverLeavesTheFelt)
{
    TableFixture t(0);
    t.SetRiver(0, 0, -1);
    EXPECT_EQ(t.Draw(0x10), Rect(312, 402, 160, 122));
    EXPECT_EQ(t.Inked(Rect(312, 402, 160, 122)), 0);
    EXPECT_EQ(t.screen->HitTestKawa(0, 320, 410), -1);
}

TEST(GameScreen, AHiddenCalledRiichiDiscardLeavesNoTurnedTile)
{
    TableFixture t(0);
    t.SetRiver(0, 6, 2);
    t.Shown().seat[0].river.entry[2].called = 1;
    std::array<CGameScreen::KawaEntry, 36> list{};
    int riichi = 0;
    EXPECT_EQ(t.screen->GetKawaDisplayList(list, 0, riichi), 6);
    EXPECT_EQ(riichi, 2);
    t.screen->Display().hideCalled = true;
    EXPECT_EQ(t.screen->GetKawaDisplayList(list, 0, riichi), 5);
    EXPECT_EQ(riichi, -1);
    EXPECT_EQ(t.screen->HitTestKawa(0, 360 + 1, 402 + 1), 2) << "the next discard takes the place, upright";
}

TEST(GameScreen, TheSlidingDiscardShowsAtTheEndOfItsRow)
{
    TableFixture t(0);
    t.SetRiver(0, 8, -1);
    // The eighth discard is second in its row: four empty places follow it.
    EXPECT_EQ(t.screen->GetNewDiscardPlace(0), 4);
    t.screen->Display().discardGap[0] = 4;
    EXPECT_EQ(t.screen->HitTestKawa(0, 312 + 5 * 24 + 2, 432), 7);
    EXPECT_EQ(t.screen->HitTestKawa(0, 312 + 24 + 2, 442), -1);
}

TEST(GameScreen, MeldsAndQuadsAreHitWhereTheyAreDrawn)
{
    TableFixture t(0);
    t.SetHand(0, 4);
    MeldsCopy& melds = t.Shown().seat[0].melds;
    melds.count = 3;
    // A pon of 3m from the left, a quad of 5p from the right, a concealed
    // quad of east.
    melds.meld[0] = {2, {2, 2, 2, 34}, 2, 1, 3, 0};
    melds.meld[1] = {13, {13, 13, 13, 13}, 3, 1, 1, 2};
    melds.meld[2] = {27, {27, 27, 27, 27}, 3, 0, 4, 0};
    struct Case
    {
        int x, y;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {650, 660, 0, "the claimed tile of the first meld lies first, sideways"},
        {700, 640, 1, "then its upright tiles"},
        {730, 640, 2, ""},
        {545, 640, 256, "the second meld one step to the left"},
        {610, 606, 256 + 3, "the quad's fourth tile above its claimed tile"},
        {610, 665, 256 + 2, "the claimed tile of the quad comes from the right"},
        {430, 640, 512, "the concealed quad"},
        {300, 640, -1, "the hand is no meld"},
        {650, 610, -1, "above the pon"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(t.screen->HitTestMeld(c.x, c.y, 0), c.expected);
    }
    EXPECT_EQ(t.screen->HitTestMeld(650, 660, 1), -1) << "no melds at the right seat";

    // A concealed quad shows its outer tiles face down: the tile back.
    t.Draw(0x1);
    const QRgb back = t.Image().pixel(424 + 16, 622 + 20);
    EXPECT_GT(qBlue(back), qRed(back));
    const QRgb face = t.Image().pixel(536 + 3, 622 + 3);
    EXPECT_GT(qRed(face), qBlue(face) - 40) << "an open quad's tile is face up";
}

TEST(GameScreen, TheStripEmptiesStacksByReplacementDraws)
{
    TableFixture t(1);
    // The strip's stacks lie 24 pixels apart from x 300; their lower row
    // at y 238.
    const auto stack = [&](int v) { return t.screen->HitTestWall(0, 300 + 24 * v + 12, 250); };
    t.SetWall(0);
    for (int v = 0; v < 7; ++v)
        EXPECT_NE(stack(v), 0) << v;
    EXPECT_EQ(stack(7), 0) << "the two rightmost stacks are empty";
    EXPECT_EQ(stack(8), 0);
    t.SetWall(4);
    EXPECT_EQ(stack(0), 0) << "the two leftmost stacks are empty";
    EXPECT_EQ(stack(1), 0);
    for (int v = 2; v < 9; ++v)
        EXPECT_EQ(stack(v), 2) << v;
    t.Draw(0x20000);
    EXPECT_EQ(t.Inked(Rect(300, 228, 48, 48)), 0);
    EXPECT_GT(t.Inked(Rect(348, 228, 24, 48)), 0);
    // An open first indicator makes its stack (the third) code 3.
    t.screen->Display().doraState[0] = 2;
    EXPECT_EQ(stack(2), 3);
}

// An upper tile of the strip shows its gloss where the row leaves it in
// sight: not on the last stack, on the two before it only while the lower
// tile to their right is there, and not after a turning indicator.
TEST(GameScreen, TheStripGlossesUpperTilesByTheirNeighbours)
{
    TableFixture t(1);
    const auto stack = [&](int v) { return t.Image().copy(300 + 24 * v, 228, 24, 48); };
    t.SetWall(4);
    t.Draw(0x20000);
    EXPECT_EQ(stack(6), stack(5));
    EXPECT_EQ(stack(7), stack(5));
    EXPECT_NE(stack(8), stack(5)) << "the last stack's upper tile has no gloss";
    t.SetWall(0);
    t.Draw(0x20000);
    EXPECT_NE(stack(6), stack(5)) << "the stack beside the empty ones has no gloss";
    const QImage plain = stack(3);
    t.screen->Display().doraState[0] = 1; // the first indicator turning in stack 2
    t.Draw(0x20000);
    EXPECT_NE(stack(3), plain) << "the tile after a turning indicator";
    EXPECT_EQ(stack(4), plain);
}

// At the large table an upper tile of the long sides shows its gloss only
// while the next stack of the row still has its lower tile: the last one
// drawn has none.
TEST(GameScreen, TheWallGlossesUpperTilesWhileTheNextStackStands)
{
    TableFixture t(0);
    t.SetWall(0);
    t.screen->Display().breakSide = 2;
    t.Draw(0x20000);
    // The bottom wall draws from x 276 right on, its upper row at y 542.
    const auto stack = [&](int v) { return t.Image().copy(276 + 24 * v, 542, 24, 48); };
    EXPECT_EQ(stack(15), stack(8));
    EXPECT_NE(stack(16), stack(8)) << "the row's last upper tile";
}

// The dice total stands in the box at the place of the seat it points at:
// against the right edge at the right seat, the left edge at the left one.
TEST(GameScreen, TheDiceTotalLeansToTheBoxEdgeAtTheSideSeats)
{
    TableFixture t(0);
    t.screen->Display().centreMode = 2;
    DiceRecord& dice = t.engine->GetDice(0);
    dice.thrower = 0;
    const auto inkColumns = [&](int total)
    {
        dice.guideShown = 0;
        t.Draw(0x80000000u);
        const QImage plain = t.Image();
        dice.guideShown = 1;
        dice.guideCount = total;
        t.Draw(0x80000000u);
        const QImage shown = t.Image();
        int left = 944, right = -1;
        for (int y = 270; y < 270 + 128; ++y)
            for (int x = 400; x < 400 + 144; ++x)
                if (shown.pixel(x, y) != plain.pixel(x, y))
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::pair{left, right};
    };
    // Total 2 points at the right seat: the box (110, 50), 34 wide.
    EXPECT_GE(inkColumns(2).second, 400 + 110 + 34 - 3);
    // Total 4 at the left seat: the box (1, 51); the second print lies one
    // pixel left of the first.
    EXPECT_LE(inkColumns(4).first, 400 + 1 + 1);
    // Total 5 at the user's seat: centred in (55, 101).
    const auto [left, right] = inkColumns(5);
    EXPECT_NEAR((left + right + 1) / 2.0, 400 + 55 + 17 - 0.5, 2.0);
}

// The running game's dora and kan-dora switches decide which open
// indicators a winner's wall lays open: without dora none, without kan dora
// only the first.
TEST(GameScreen, TheRuleDecidesWhichIndicatorsLieOpen)
{
    TableFixture t(1);
    ASSERT_TRUE(t.engine->CreateRandom());
    CYakuTable& rule = t.engine->GetTable()->GetYakuTable();
    rule.CreateDefaults();
    ASSERT_TRUE(rule.HasDora());
    const auto setSwitches = [&](bool dora, bool kanDora)
    {
        for (int id = 0; id < kYakuSlots; ++id)
            if (CYaku* yaku = rule.GetYaku(static_cast<uint8_t>(id));
                yaku && yaku->GetKind() == kYakuKindDora)
            {
                static_cast<CYakuD*>(yaku)->m_bDora = dora;
                static_cast<CYakuD*>(yaku)->m_bKanDora = kanDora;
            }
    };
    t.SetWall(0);
    struct Case
    {
        bool dora, kanDora;
        bool firstOpen, kanOpen;
    };
    for (const Case& c :
         {Case{true, true, true, true}, Case{true, false, true, false}, Case{false, true, false, false}})
    {
        SCOPED_TRACE(testing::Message() << "dora " << c.dora << ", kan dora " << c.kanDora);
        setSwitches(c.dora, c.kanDora);
        DrawWinnersWall(t, {2, 2, 0, 0, 0});
        EXPECT_EQ(IndicatorLaidOpen(t, 2), c.firstOpen) << "the first indicator";
        EXPECT_EQ(IndicatorLaidOpen(t, 3), c.kanOpen) << "the first kan dora's indicator";
    }
}

TEST(GameScreen, AGuestsWallLaysOpenByTheYakuItsHostSent)
{
    // A guest's own table is never played and keeps no yaku; the host's yaku
    // arrive in the engine's yaku data, and they decide as a local rule does.
    TableFixture t(1);
    ASSERT_TRUE(t.engine->CreateRandom());
    t.engine->SetGameType(kGameNetGuest, {}, {}, {});
    ASSERT_FALSE(t.engine->GetTable()->GetYakuTable().HasDora());
    CYakuTable& sent = t.engine->GetYakuData().GetTable();
    sent.CreateDefaults();
    ASSERT_TRUE(sent.HasDora());
    t.SetWall(0);
    DrawWinnersWall(t, {2, 0, 0, 0, 0});
    EXPECT_TRUE(IndicatorLaidOpen(t, 2)) << "the winner's indicator lies open with the tile beneath";
}

// A riichi winner's indicator and the tile beneath it lie open whole on
// whichever wall of the largest size their stack stands: drawing the pair
// again over the finished wall changes no pixel, so nothing of the wall lies
// over them (on the side walls the next stack stands across their lower
// half unless they come last).
TEST(GameScreen, AWinnersIndicatorsLieWholeOnEveryWall)
{
    TableFixture t(0);
    t.SetWall(0);
    // Indicator slot 1 is entry 130 over entry 131: stack 14 of the wall
    // after the break side, laid open at that wall's two places.
    struct Case
    {
        int breakSide;
        int side;
        EngineRect indicator;
        EngineRect beneath;
    };
    const Case cases[] = {
        {3, 0, Rect(324, 534, 24, 38), Rect(324, 562, 24, 38)},
        {0, 1, Rect(760, 452, 32, 34), Rect(792, 452, 32, 34)},
        {1, 2, Rect(606, 98, 24, 38), Rect(606, 70, 24, 38)},
        {2, 3, Rect(140, 164, 32, 34), Rect(108, 164, 32, 34)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "the indicator on side " << c.side);
        TableDisplay& d = t.screen->Display();
        d.ura = true;
        d.doraState = {2, 0, 0, 0, 0};
        d.breakSide = c.breakSide;
        d.breakOffset = 0;
        t.Draw(0x20000);
        const QImage wall = t.Image();
        EXPECT_GT(TableFixture::Inked(wall, c.indicator), 0);
        EXPECT_GT(TableFixture::Inked(wall, c.beneath), 0);
        // The pair in the order the wall lays it: the first entry first on
        // the near sides, the tile beneath first on the far ones.
        const auto& place = t.Shown().wall.place;
        const auto draw = [&](const EngineRect& r, std::size_t entry) {
            t.screen->DrawPaiSmall(t.surface, r.left, r.top, place[entry][0], place[entry][1], c.side, 2, 0,
                                   1);
        };
        if (c.side == 0 || c.side == 1)
        {
            draw(c.indicator, 130);
            draw(c.beneath, 131);
        }
        else
        {
            draw(c.beneath, 131);
            draw(c.indicator, 130);
        }
        const QImage again = t.Image();
        int changed = 0;
        for (const EngineRect& r : {c.indicator, c.beneath})
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    changed += wall.pixel(x, y) != again.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(changed, 0);
        // The hit test finds the open indicator where it lies on top.
        EXPECT_EQ(t.screen->HitTestWall(c.side, c.indicator.left + 4, c.indicator.bottom - 4), 3);
    }
}

TEST(GameScreen, TheDiceGuideCountsRoundTheCorner)
{
    TableFixture t(0);
    t.SetWall(0);
    // An empty wall: only the guide's number is drawn.
    for (auto& place : t.Shown().wall.place)
        place[2] = 1;
    TableDisplay& d = t.screen->Display();
    d.guide = true;
    d.guideSide = 0;
    d.guideTarget = 18;
    // Count 17: stack 16 of the guide's side, the bottom wall's leftmost.
    const EngineRect bottomLeft = Rect(276, 546, 24, 34);
    // Count 18: stack 0 of the side before, the left wall's lowest.
    const EngineRect leftBottom = Rect(124, 494, 32, 28);
    d.guideCount = 17;
    t.Draw(0x20000);
    EXPECT_GT(t.Inked(bottomLeft), 10);
    EXPECT_EQ(t.Inked(leftBottom), 0);
    d.guideCount = 18;
    t.Draw(0x20000);
    EXPECT_EQ(t.Inked(bottomLeft), 0);
    EXPECT_GT(t.Inked(leftBottom), 10);
}

TEST(GameScreen, HandTilesLeaveAGapBeforeTheDrawnTile)
{
    TableFixture t(0);
    struct Case
    {
        int pos;
        int count;
        int index;
        EngineRect expected;
    };
    const Case cases[] = {
        {0, 13, 12, Rect(216 + 12 * 32, 610, 32, 50)},
        {0, 14, 12, Rect(216 + 12 * 32, 610, 32, 50)},
        {0, 14, 13, Rect(216 + 13 * 32 + 16, 610, 32, 50)},
        {0, 11, 10, Rect(216 + 10 * 32 + 16, 610, 32, 50)},
        {1, 13, 12, Rect(860, 470 - 12 * 24, 18, 18)},
        {1, 14, 13, Rect(860, 470 - 13 * 24 - 8, 18, 18)},
        {2, 14, 13, Rect(654 - 13 * 24 - 8, 1, 24, 38)},
        {3, 14, 13, Rect(56, 126 + 13 * 24 + 8, 18, 18)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pos) + " " + std::to_string(c.count) + " " + std::to_string(c.index));
        t.SetHand(c.pos, c.count);
        EXPECT_EQ(t.screen->GetHandTileRect(c.pos, c.index), c.expected);
        EXPECT_EQ(t.screen->HitTestHand(c.pos, c.expected.left + 2, c.expected.top + 2), c.index);
    }
    EXPECT_TRUE(t.screen->GetHandTileRect(0, 13).IsEmpty()) << "beyond a hand of 13";
    // The cursor tile of the own turn stands raised by 8.
    t.SetHand(0, 14);
    t.screen->Display().inputKind = kSelectTurn;
    t.screen->Display().inputPos = 0;
    t.screen->Display().cursor = 3;
    EXPECT_EQ(t.screen->GetHandTileRect(0, 3), Rect(216 + 3 * 32, 602, 32, 50));
    EXPECT_EQ(t.screen->GetHandTileRect(0, 4), Rect(216 + 4 * 32, 610, 32, 50));
}

TEST(GameScreen, TheOwnHighlightShowsTheDangerOfEachTileTowardsEachSeat)
{
    // Dots left, top and right: the previous, the opposite and the next
    // seat; blue safe, yellow middling, red dangerous. The large set's
    // frame stands 8 right and 2 down on the tile, the small set's 4 right.
    struct Case
    {
        int size;
        int dx;
        int dy;
    };
    for (const Case& c : {Case{0, 8, 2}, Case{2, 4, 0}})
    {
        SCOPED_TRACE(c.size);
        TableFixture t(c.size);
        t.SetHand(0, 13);
        TableDisplay& d = t.screen->Display();
        d.danger[0] = {0, 4, 2};
        const EngineRect tile = t.screen->GetHandTileRect(0, 0);
        const int fx = tile.left + c.dx;
        const int fy = tile.top + c.dy;
        const auto pixel = [&](int x, int y) { return t.Image().pixel(fx + x + 1, fy + y + 1); };
        t.Draw(0x1);
        const QRgb plain = pixel(6, 1);
        d.ownHighlight = true;
        t.Draw(0x1);
        const QRgb previous = pixel(1, 5);
        const QRgb opposite = pixel(6, 1);
        const QRgb next = pixel(11, 5);
        EXPECT_NE(opposite, plain) << "the dots show only with the highlight";
        EXPECT_GT(qBlue(previous), qRed(previous) + 100) << "safe towards the previous seat";
        EXPECT_GT(qRed(opposite), qBlue(opposite) + 100) << "dangerous towards the opposite seat";
        EXPECT_LT(qGreen(opposite), 100);
        EXPECT_GT(qGreen(next), 150) << "middling towards the next seat";
        EXPECT_GT(qRed(next), 150);
        EXPECT_NE(t.Image().pixel(t.screen->GetHandTileRect(0, 1).left + c.dx + 7, fy + 2), opposite)
            << "another kind has its own values";
    }
}

TEST(GameScreen, TheHighlightDarkensATileByHalf)
{
    TableFixture t(0);
    CDibPicture plain;
    CDibPicture dark;
    ASSERT_TRUE(plain.Create(40, 60, 16));
    ASSERT_TRUE(dark.Create(40, 60, 16));
    t.screen->DrawPaiSmall(plain, 0, 0, 4, 0, 0, 2, 0, 0);
    t.screen->DrawPaiSmall(dark, 0, 0, 4, 0, 0, 2, 3, 0);
    const QRgb a = CSurfacePainter::ToImage(plain).pixel(12, 4);
    const QRgb b = CSurfacePainter::ToImage(dark).pixel(12, 4);
    EXPECT_NEAR(qRed(b), qRed(a) / 2, 9);
    EXPECT_NEAR(qGreen(b), qGreen(a) / 2, 9);
}

TEST(GameScreen, TheCutInTakesTheAnimationOfItsSizeAndPlays)
{
    EXPECT_EQ(CGameScreen::CutInName(0, 0), "リーチ・大・北");
    EXPECT_EQ(CGameScreen::CutInName(1, 3), "リーチ・中・西");
    EXPECT_EQ(CGameScreen::CutInName(2, 1), "リーチ・小・東");
    TableFixture t(2);
    EXPECT_FALSE(t.screen->StartReachCutIn(0, nullptr));
    EXPECT_FALSE(t.screen->IsReachCutInActive());
    CDibPicture panel;
    ASSERT_TRUE(panel.Create(640, 480, 16));
    ASSERT_TRUE(t.screen->StartReachCutIn(2, &panel));
    EXPECT_TRUE(t.screen->IsReachCutInActive());
    int opacity = 0;
    EXPECT_TRUE(t.screen->StepReachCutIn(true, opacity));
    EXPECT_FALSE(t.screen->IsReachCutInActive());
}
} // namespace

namespace
{
TEST(GameScreen, TheBackgroundIsTheFeltOrAPicture)
{
    TableFixture t(2);
    const QRgb felt = CSurfacePainter::ToImage(*t.screen->GetBackground()).pixel(10, 10);
    EXPECT_GT(qGreen(felt), qRed(felt) + 80) << "the green felt";

    const char* data = std::getenv("TILVAR_DATA");
    ASSERT_NE(data, nullptr);
    // A name with a path is the user's own file; a JPEG by its extension.
    t.engine->SetBackground(std::string(data) + "/BG/wood_light.jpg", 0);
    ASSERT_TRUE(t.screen->BuildTableDisplay());
    EXPECT_TRUE(t.screen->TakeMissingBackground().empty());
    EXPECT_NE(CSurfacePainter::ToImage(*t.screen->GetBackground()).pixel(10, 10), felt);

    // A plain name that no background folder holds: the felt, and the name
    // is reported once.
    t.engine->SetBackground("no-such-picture.bmp", 0);
    EXPECT_FALSE(t.screen->IsDisplayCurrent());
    ASSERT_TRUE(t.screen->BuildTableDisplay());
    EXPECT_EQ(t.screen->TakeMissingBackground(), "no-such-picture.bmp");
    EXPECT_TRUE(t.screen->TakeMissingBackground().empty());
    EXPECT_EQ(CSurfacePainter::ToImage(*t.screen->GetBackground()).pixel(10, 10), felt);

    // Freeing the pictures twice does no harm.
    t.screen->FreeTableGraphics();
    t.screen->FreeTableGraphics();
    EngineRect out;
    EXPECT_FALSE(t.screen->Redraw(t.surface, CGameScreen::kAll, &out));
}
} // namespace

namespace
{
TEST(GameScreen, ABreakdownDrawsEachBlockWithItsFu)
{
    TableFixture t(0);
    HandCopy hand;
    hand.Reset();
    // 123m 456p 777s 東東東 55m, the red 5m drawn last.
    const int kinds[] = {0, 1, 2, 12, 13, 14, 24, 24, 24, 27, 27, 27, 4, 4};
    hand.count = 14;
    for (int i = 0; i < 14; ++i)
    {
        hand.kind[static_cast<std::size_t>(i)] = kinds[i];
        hand.order[static_cast<std::size_t>(i)] = i;
    }
    hand.red[13] = 1;
    hand.drawn = 13;
    HandBreakdown blocks;
    blocks.winBlock = -1;
    blocks.pairKind = 4;
    blocks.pairFu = 0;
    blocks.count = 4;
    blocks.kind = {0, 12, 24, 27};
    blocks.form = {1, 1, 2, 2};
    blocks.fu = {0, 0, 8, 16};
    CDibPicture picture;
    ASSERT_TRUE(picture.Create(500, 100, 16));
    EXPECT_TRUE(t.screen->DrawHandBreakdown(picture, 10, 40, blocks, hand, MeldsCopy{}, true, true, 0));
    const QImage image = CSurfacePainter::ToImage(picture);
    // Two tiles of the pair, then blocks of three, 8 pixels after each.
    const auto inked = [&](int x0, int y0, int w, int h)
    {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                n += image.pixel(x, y) != qRgb(0, 0, 0) ? 1 : 0;
        return n;
    };
    EXPECT_GT(inked(10, 40, 48, 38), 48 * 38 / 2);
    EXPECT_EQ(inked(58, 40, 8, 38), 0) << "the space after the pair";
    EXPECT_GT(inked(66, 40, 72, 38), 72 * 38 / 2);
    EXPECT_GT(inked(10 + 48 + 8 + 3 * 80 - 24, 20, 24, 16), 0) << "the last block's fu";
    const int end = 10 + 48 + 8 + 4 * 80;
    EXPECT_EQ(inked(end, 0, 500 - end, 100), 0);
    blocks.pairKind = 34;
    EXPECT_FALSE(t.screen->DrawHandBreakdown(picture, 10, 40, blocks, hand, MeldsCopy{}, true, true, 0));
}
TEST(GameScreen, ResultRowsDrawInTheirFixedLayout)
{
    TableFixture t(0);
    CDibPicture page;
    ASSERT_TRUE(page.Create(460, 240, 16));
    // The first tile of a row, drawn alone where the row starts, for
    // comparison.
    const auto firstTileIs = [&](int kind, int style)
    {
        CDibPicture one;
        EXPECT_TRUE(one.Create(460, 240, 16));
        t.screen->DrawPaiSmall(one, CResultTable::kHandX, CResultTable::kHandY, kind, 0, 0, style, 0, 1);
        const QImage a =
            CSurfacePainter::ToImage(page).copy(CResultTable::kHandX, CResultTable::kHandY, 24, 38);
        const QImage b =
            CSurfacePainter::ToImage(one).copy(CResultTable::kHandX, CResultTable::kHandY, 24, 38);
        return a == b;
    };
    HandCopy& hand = t.Shown().seat[1].hand;
    hand.Reset();
    hand.count = 3;
    const int kinds[] = {20, 3, 11};
    for (int i = 0; i < 3; ++i)
    {
        hand.kind[static_cast<std::size_t>(i)] = kinds[i];
        hand.order[static_cast<std::size_t>(i)] = 2 - i;
    }
    t.screen->DrawSortedHand(page, 1);
    EXPECT_TRUE(firstTileIs(3, 2)) << "sorted by code, lying face up";

    page.FillRect(0, 0, 460, 240, 0, 10000);
    EXPECT_TRUE(t.screen->DrawTileRowPlain(page, hand, MeldsCopy{}));
    EXPECT_TRUE(firstTileIs(11, 1)) << "in the shown order, standing";
    EXPECT_FALSE(t.screen->DrawTileRowPlain(page, HandCopy{}, MeldsCopy{})) << "an empty hand";

    EXPECT_FALSE(t.screen->DrawWinHand(page, 0)) << "no win copied";
    EXPECT_FALSE(t.screen->DrawBreakdownPlain(page, hand, MeldsCopy{}, HandBreakdown{}, true, 0))
        << "a breakdown without its pair";
}
} // namespace

// A speech balloon of a call or a win by any face of the built-in layouts
// covers no tile of the table: the areas kept clear (every seat's hand with
// its drawn tile, raised or lying, its melds, river and riichi stick) hold
// every tile the table draws there, and in the middle of a hand (two rows of
// discards) each balloon finds a place off them.
TEST(GameScreen, SpeechBalloonsKeepOffEveryHandMeldAndRiver)
{
    const int scales[] = {100, 75, 60}; // the default face size of each table size
    struct Config
    {
        bool calls;
        int handMode;
    };
    const Config configs[] = {{false, 1}, {false, 2}, {true, 2}};
    // A call's or a win's line: one line of a few characters.
    const auto [bw, bh] = CPanelPainter::BalloonSize(100, 1);
    for (int size = 0; size < screenlayout::kSizes; ++size)
    {
        TableFixture t(size);
        const int w = t.screen->GetTableWidth(), h = t.screen->GetTableHeight();
        const screenlayout::TableLayout& table = screenlayout::GetTableLayout(size);
        const auto keepClear = [&table](int discards)
        {
            std::vector<EngineRect> areas;
            for (int pos = 0; pos < 4; ++pos)
                for (const std::array<int, 4>& a : screenlayout::TileAreas(table, pos, discards))
                    areas.push_back(Rect(a[0], a[1], a[2], a[3]));
            return areas;
        };
        TableDisplay& d = t.screen->Display();
        d.wall = false;
        d.centreMode = 0;
        d.dealerMark = false;
        t.Shown().reachSticks = 4;
        for (const Config& c : configs)
        {
            SCOPED_TRACE(testing::Message()
                         << "size " << size << (c.calls ? ", calls" : "") << ", hand mode " << c.handMode);
            for (int s = 0; s < 4; ++s)
            {
                t.SetHand(s, c.calls ? 2 : 14);
                t.Shown().seat[static_cast<std::size_t>(s)].riichi.state = 1;
                t.SetCalls(s, c.calls);
            }
            d.handMode = {c.handMode, c.handMode, c.handMode, c.handMode};
            // The own drawn tile raised under the cursor.
            d.inputKind = kSelectTurn;
            d.inputPos = 0;
            d.cursor = c.calls ? 1 : 13;
            for (int discards : {24, 12})
            {
                SCOPED_TRACE(testing::Message() << discards << " discards");
                for (int s = 0; s < 4; ++s)
                    t.SetRiver(s, discards, c.calls ? 5 : 0);
                t.Draw(CGameScreen::kAll);
                const QImage image = t.Image();
                const std::vector<EngineRect> areas = keepClear(discards);
                // Every pixel that is not the felt lies in an area kept clear.
                const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
                const QRgb felt = rgb.pixel(2, h - 2);
                int outside = 0;
                for (int y = 0; y < h; ++y)
                {
                    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
                    for (int x = 0; x < w; ++x)
                        if (line[x] != felt && std::none_of(areas.begin(), areas.end(),
                                                            [x, y](const EngineRect& r) {
                                                                return x >= r.left && x < r.right &&
                                                                       y >= r.top && y < r.bottom;
                                                            }))
                            ++outside;
                }
                EXPECT_EQ(outside, 0) << "tile pixels outside the areas kept clear";
                if (discards == 24)
                    continue;
                for (int slot : {-1, -2})
                    for (int pos = 0; pos < 4; ++pos)
                    {
                        const PanelPos at = windowlayout::Builtin(
                            size, slot)[static_cast<std::size_t>(windowlayout::kFirstPanel + 1 + pos)];
                        const EngineRect face =
                            Rect(at.X, at.Y, 120 * scales[size] / 100, 128 * scales[size] / 100);
                        const auto [x, y] = CPanelPainter::BalloonPlace(face, bw, bh, w, h, areas);
                        EXPECT_EQ(TableFixture::Inked(image, Rect(x, y, bw, bh)), 0)
                            << "layout " << slot << ", the balloon of position " << pos << " at " << x << ","
                            << y;
                    }
            }
        }
    }
}

namespace
{
// One table of a hand's moment at one size with one built-in layout, and
// where the stick panels stand on it.
struct StickTable
{
    int size = 0;
    int scale = 100;      // the face size in percent
    bool deposit = false; // sticks lie on the table: the deposit shows too
    int w = 0, h = 0;
    int fullW = 0, fullH = 0; // the stick panels' size where there is room
    QImage image;
    std::vector<EngineRect> tiles; // every tile the table draws lies in one of them
    std::array<EngineRect, 4> faces{}, plates{};
    CPanelPainter::SeatPanelLayout panels;
    EngineRect Panel(int pos) const
    {
        const auto [x, y] = panels.places[static_cast<std::size_t>(pos)];
        return Rect(x, y, panels.width, panels.height);
    }
};

// The stick panels placed at every table size, at the moments of a hand
// that leave them least room (right after the deal with the whole wall
// standing, late in the hand with long rivers, calls and riichi sticks, a
// win with the hands laid open and the indicator turned over with the tile
// beneath it), with both built-in layouts, the faces at each size's default
// face size and the plates as wide as that size draws them.
void ForEachStickTable(const std::function<void(const StickTable&)>& check)
{
    const int scales[] = {100, 75, 60}; // the default face size of each table size
    struct Moment
    {
        const char* name;
        int discards;  // in each river
        int taken;     // wall entries drawn (the deal takes 53)
        bool calls;    // four calls by two of the seats
        int handMode;  // 1 standing, 2 laid open
        int breakSide; // the side the wall was broken at
        bool ura;      // the indicator laid open with the tile beneath it
        bool deposit;
    };
    const Moment moments[] = {
        {"right after the deal", 0, 53, false, 1, 0, false, false},
        {"after the deal, broken on the left", 0, 53, false, 1, 3, false, false},
        {"18 tiles left", 14, 104, true, 1, 2, false, false},
        {"12 tiles left", 17, 110, true, 1, 1, false, false},
        {"a riichi win", 12, 96, true, 2, 0, true, true},
        {"a win at the last tile", 18, 122, false, 2, 3, false, true},
    };
    for (int size = 0; size < screenlayout::kSizes; ++size)
    {
        TableFixture t(size);
        StickTable table;
        table.size = size;
        table.scale = scales[size];
        table.w = t.screen->GetTableWidth();
        table.h = t.screen->GetTableHeight();
        const screenlayout::TableLayout& layoutOfTable = screenlayout::GetTableLayout(size);
        TableDisplay& d = t.screen->Display();
        d.centreMode = 0;
        d.dealerMark = false;
        d.doraState = {2, 0, 0, 0, 0};
        t.Shown().reachSticks = 2;
        std::tie(table.fullW, table.fullH) = CPanelPainter::SeatPanelSize(scales[size]);
        const int plateWidth = size == 2 ? CPanelPainter::kSmallPlateWidth : CPanelPainter::kPlateWidth;
        for (const Moment& m : moments)
        {
            SCOPED_TRACE(testing::Message() << "size " << size << ", " << m.name);
            table.deposit = m.deposit;
            t.SetWall(0);
            for (int i = 0; i < m.taken; ++i)
                t.Shown().wall.place[static_cast<std::size_t>(i)][2] = 1;
            d.breakSide = m.breakSide;
            d.breakOffset = 6;
            d.ura = m.ura;
            d.handMode = {m.handMode, m.handMode, m.handMode, m.handMode};
            for (int s = 0; s < 4; ++s)
            {
                const bool calls = m.calls && s % 2 == 1;
                t.SetHand(s, calls ? 2 : s == 0 ? 14 : 13);
                t.SetCalls(s, calls);
                t.SetRiver(s, m.discards, m.discards > 8 ? 7 : -1);
                t.Shown().seat[static_cast<std::size_t>(s)].riichi.state = m.discards > 8 ? 1 : 0;
            }
            t.Draw(CGameScreen::kAll);
            table.image = t.Image();
            table.tiles = t.screen->GetWallTileRects();
            ASSERT_FALSE(table.tiles.empty());
            for (int pos = 0; pos < 4; ++pos)
                for (const std::array<int, 4>& a : screenlayout::TileAreas(layoutOfTable, pos, m.discards))
                    table.tiles.push_back(Rect(a[0], a[1], a[2], a[3]));
            // The rectangles hold every tile the table draws.
            const QImage rgb = table.image.convertToFormat(QImage::Format_RGB32);
            const QRgb felt = rgb.pixel(2, table.h - 2);
            int outside = 0;
            for (int y = 0; y < table.h; ++y)
                for (int x = 0; x < table.w; ++x)
                    if (rgb.pixel(x, y) != felt &&
                        std::none_of(table.tiles.begin(), table.tiles.end(),
                                     [x, y](const EngineRect& r)
                                     { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }))
                        ++outside;
            ASSERT_EQ(outside, 0) << "tile pixels outside the tiles' rectangles";
            for (int slot : {-1, -2})
            {
                SCOPED_TRACE(testing::Message() << "layout " << slot);
                const PanelPositions layout = windowlayout::Builtin(size, slot);
                for (int pos = 0; pos < 4; ++pos)
                {
                    const PanelPos at = layout[static_cast<std::size_t>(windowlayout::kFirstPanel + 1 + pos)];
                    const int fw = 120 * scales[size] / 100, fh = 128 * scales[size] / 100;
                    table.faces[static_cast<std::size_t>(pos)] = Rect(at.X, at.Y, fw, fh);
                    const screenlayout::Pair plate = screenlayout::PlateAtFace(
                        {at.X, at.Y}, {fw, fh}, {plateWidth, CPanelPainter::kPlateHeight}, {},
                        windowlayout::PlatePlace(layout, pos));
                    table.plates[static_cast<std::size_t>(pos)] =
                        Rect(plate.cx, plate.cy, plateWidth, CPanelPainter::kPlateHeight);
                }
                table.panels = CPanelPainter::SeatPanelPlaces(table.faces, table.plates, table.fullW,
                                                              table.fullH, table.w, table.h, 24, table.tiles,
                                                              {t.screen->GetCentreRect()});
                check(table);
            }
        }
    }
}
} // namespace

// With the point sticks shown, the four seat panels and, at a win, the
// deposit cover no tile a player reads, at every table size and every point
// of a hand: not the hands, melds, rivers and riichi sticks, not the live
// wall, not the dora indicator (turned up, or laid open with the tile beneath
// it at a riichi win). Each stands where a player reads it as its seat's:
// nearer that seat's face or name plate than any other seat's. Where the
// table has no room by the faces they shrink, never onto tiles and never
// below the size at which they can be read; a position without free room by
// its seat even then stands over its own plate, or at the small table over
// its own face (the large table always has room for all four). They keep
// off the other faces and plates, the bottom bars and each other as well.
TEST(GameScreen, PointStickPanelsKeepOffEveryTileAtEverySizeAndMoment)
{
    ForEachStickTable(
        [](const StickTable& t)
        {
            const CPanelPainter::SeatPanelLayout& panels = t.panels;
            EXPECT_GE(panels.width * 100, t.fullW * CPanelPainter::kShrinkPercent.back());
            EXPECT_GE(panels.width, CPanelPainter::ReadableStickPanelSize().first);
            EXPECT_GE(panels.height, CPanelPainter::ReadableStickPanelSize().second);
            std::vector<EngineRect> taken(t.faces.begin(), t.faces.end());
            taken.insert(taken.end(), t.plates.begin(), t.plates.end());
            for (int pos = 0; pos < 4; ++pos)
            {
                const auto q = static_cast<std::size_t>(pos);
                const EngineRect r = t.Panel(pos);
                SCOPED_TRACE(testing::Message()
                             << "the seat panel of position " << pos << " at " << r.left << "," << r.top
                             << ", " << panels.width << " x " << panels.height);
                if (!panels.placed[q])
                {
                    EXPECT_NE(t.size, 0) << "the large table has room for all four";
                    continue;
                }
                EXPECT_EQ(TableFixture::Inked(t.image, r), 0);
                EXPECT_TRUE(std::none_of(t.tiles.begin(), t.tiles.end(),
                                         [&r](const EngineRect& o) { return Overlaps(r, o); }));
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= t.w && r.bottom <= t.h - 24);
                // One with no free place by its seat stands over its own
                // plate, at the small table over its own face, and over
                // nothing else.
                std::vector<EngineRect> others = taken;
                if (panels.overPlate[q] || panels.overFace[q])
                    others[4 + q] = {};
                if (panels.overFace[q])
                {
                    EXPECT_EQ(t.size, 2) << "over its face at a table that has room";
                    others[q] = {};
                }
                EXPECT_TRUE(std::none_of(others.begin(), others.end(),
                                         [&r](const EngineRect& o) { return Overlaps(r, o); }))
                    << "a face, a plate or another seat panel";
                const auto seatGap = [&](int s)
                {
                    return std::min(Gap(r, t.faces[static_cast<std::size_t>(s)]),
                                    Gap(r, t.plates[static_cast<std::size_t>(s)]));
                };
                for (int other = 0; other < 4; ++other)
                {
                    if (other == pos)
                        continue;
                    EXPECT_LT(seatGap(pos), seatGap(other))
                        << "nearer the face or plate of position " << other << " than its own";
                }
                taken.push_back(r);
            }
            if (!t.deposit)
                return;
            std::vector<EngineRect> keepClear = t.tiles;
            keepClear.insert(keepClear.end(), taken.begin(), taken.end());
            keepClear.push_back(Rect(0, t.h - 24, t.w, 24));
            const std::optional<EngineRect> deposit =
                CPanelPainter::DepositPlace(188 * t.scale / 100, 144 * t.scale / 100, t.w, t.h, keepClear);
            if (!deposit)
            {
                EXPECT_NE(t.size, 0) << "the large table has room for the deposit";
                return;
            }
            EXPECT_EQ(TableFixture::Inked(t.image, *deposit), 0) << "the deposit";
            EXPECT_TRUE(std::none_of(keepClear.begin(), keepClear.end(),
                                     [&](const EngineRect& o) { return Overlaps(*deposit, o); }));
        });
}

// Every seat's stick panel shows at every table size and every moment of a
// hand (the player's own too), where a player sees at a glance whose sticks
// they are: close by that seat's face or plate and nearer to it than to any
// other seat's; and it leaves the faces clear. Only the small table, whose
// two free corners each hold two faces, leaves a seat late in a hand no room
// but its own face: there, and only there, the panel stands over that face,
// never over another's.
TEST(GameScreen, EveryStickPanelShowsByItsOwnSeatOffTheFaces)
{
    // The farthest from its seat a panel reads as that seat's at a glance.
    static constexpr int kNear = 32;
    ForEachStickTable(
        [](const StickTable& t)
        {
            int overFaces = 0;
            for (int pos = 0; pos < 4; ++pos)
            {
                const auto q = static_cast<std::size_t>(pos);
                const EngineRect r = t.Panel(pos);
                SCOPED_TRACE(testing::Message()
                             << "the seat panel of position " << pos << " at " << r.left << "," << r.top
                             << ", " << t.panels.width << " x " << t.panels.height);
                ASSERT_TRUE(t.panels.placed[q]) << "not shown";
                const auto seatGap = [&](std::size_t s)
                { return std::min(Gap(r, t.faces[s]), Gap(r, t.plates[s])); };
                EXPECT_LE(seatGap(q), kNear) << "far from its own face and plate";
                for (std::size_t other = 0; other < 4; ++other)
                {
                    if (other == q)
                        continue;
                    EXPECT_LT(seatGap(q), seatGap(other)) << "nearer position " << other;
                    EXPECT_FALSE(Overlaps(r, t.faces[other])) << "over the face of position " << other;
                }
                overFaces += Overlaps(r, t.faces[q]) ? 1 : 0;
            }
            if (t.size != 2)
            {
                EXPECT_EQ(overFaces, 0) << "panels over their own faces at a table with room";
            }
        });
}

// The built-in window layouts put each face and its name plate at its own
// seat (nearer to that seat's river and hand than to any other) and where
// the table draws nothing, even with every river full (the riichi tile in
// the first or last place of any row), every seat in riichi (its stick on
// the table) and either fourteen tiles or four calls (two of them quads) in
// each hand, standing or lying open, and the wall laid open, and off the
// wind tiles of the seat drawing. The faces are as large as the default
// face size of each table size makes them. The large table keeps the faces'
// shadows free too. At the two smaller sizes the research game's folded
// wall-tiles panel keeps its tab off all of it as well.
TEST(GameScreen, TheBuiltInLayoutsKeepFacesAndPlatesOffAFullTable)
{
    struct Case
    {
        int size;
        int scale; // the default face size in percent
        bool shadowsFree;
        int plateWidth;
    };
    const Case cases[] = {{0, 100, true, CPanelPainter::kPlateWidth},
                          {1, 75, false, CPanelPainter::kPlateWidth},
                          {2, 60, false, CPanelPainter::kSmallPlateWidth}};
    const auto distance = [](int x, int y, const EngineRect& r)
    {
        const int dx = std::max({r.left - x, 0, x - r.right});
        const int dy = std::max({r.top - y, 0, y - r.bottom});
        return dx * dx + dy * dy;
    };
    // The pixels between two rectangles, 0 when they touch or overlap.
    const auto gap = [](const EngineRect& a, const EngineRect& b) {
        return std::max({a.left - b.right, b.left - a.right, a.top - b.bottom, b.top - a.bottom, 0});
    };
    constexpr int kApart = 10;
    // Twice the squared distance between two rectangles' middles.
    const auto middles = [](const EngineRect& a, const EngineRect& b)
    {
        const long long dx = (a.left + a.right) - (b.left + b.right);
        const long long dy = (a.top + a.bottom) - (b.top + b.bottom);
        return dx * dx + dy * dy;
    };
    for (const Case& c : cases)
    {
        TableFixture t(c.size);
        const int w = t.screen->GetTableWidth(), h = t.screen->GetTableHeight();
        const screenlayout::TableLayout& table = screenlayout::GetTableLayout(c.size);
        const screenlayout::Pair faceSize{120 * c.scale / 100, 128 * c.scale / 100};
        const screenlayout::Pair plateSize{c.plateWidth, CPanelPainter::kPlateHeight};
        // The seat drawing's wind tiles: the row to draw from and each drawn wind.
        std::vector<EngineRect> winds;
        const screenlayout::Pair wind = screenlayout::GetLayoutPair(table[screenlayout::kDrawTileSet], 0, 0);
        const int bx = table[screenlayout::kDrawBox], by = table[screenlayout::kDrawBox + 1];
        winds.push_back(Rect(bx + table[screenlayout::kDrawRow], by + table[screenlayout::kDrawRow + 1],
                             4 * wind.cx, wind.cy));
        for (int pos = 0; pos < 4; ++pos)
            winds.push_back(
                Rect(bx + table[static_cast<std::size_t>(screenlayout::kDrawnWinds + 2 * pos)],
                     by + table[static_cast<std::size_t>(screenlayout::kDrawnWinds + 2 * pos + 1)], wind.cx,
                     wind.cy));
        std::array<EngineRect, 4> rivers{}, hands{};
        for (int pos = 0; pos < 4; ++pos)
        {
            const std::array<int, 4> river = screenlayout::RiverArea(table, pos);
            rivers[static_cast<std::size_t>(pos)] = Rect(river[0], river[1], river[2], river[3]);
            hands[static_cast<std::size_t>(pos)] =
                Rect(screenlayout::HandField(table, pos, screenlayout::kHandArea),
                     screenlayout::HandField(table, pos, screenlayout::kHandArea + 1),
                     screenlayout::HandField(table, pos, screenlayout::kHandArea + 2),
                     screenlayout::HandField(table, pos, screenlayout::kHandArea + 3));
        }
        // Each plate, as the record stores it and as its place puts it,
        // touches its own face and keeps clear of every other seat's face
        // and plate, so that no two seats' plates stand together as a pair;
        // and it reads as its own face's at a glance: its middle is nearer
        // its own face's than any other face's or plate's (two plates
        // between two faces read face, plate, plate, face otherwise).
        for (int slot : {-1, -2})
        {
            const PanelPositions layout = windowlayout::Builtin(c.size, slot);
            std::array<EngineRect, 4> faces{}, plates{};
            for (int pos = 0; pos < 4; ++pos)
            {
                const auto q = static_cast<std::size_t>(pos);
                const PanelPos at = layout[static_cast<std::size_t>(windowlayout::kFirstPanel + 1 + pos)];
                const PanelPos stored = layout[static_cast<std::size_t>(windowlayout::kFirstPanel + 5 + pos)];
                const screenlayout::Pair plate = screenlayout::PlateAtFace(
                    {at.X, at.Y}, faceSize, plateSize, {}, windowlayout::PlatePlace(layout, pos));
                EXPECT_TRUE(stored.X == plate.cx && stored.Y == plate.cy)
                    << "size " << c.size << ", layout " << slot << ": the stored plate of position " << pos
                    << " at " << stored.X << "," << stored.Y << ", its place at " << plate.cx << ","
                    << plate.cy;
                faces[q] = Rect(at.X, at.Y, faceSize.cx, faceSize.cy);
                plates[q] = Rect(plate.cx, plate.cy, plateSize.cx, plateSize.cy);
            }
            for (int pos = 0; pos < 4; ++pos)
            {
                SCOPED_TRACE(testing::Message() << "size " << c.size << ", layout " << slot
                                                << ", the plate of position " << pos);
                const EngineRect& plate = plates[static_cast<std::size_t>(pos)];
                EXPECT_EQ(gap(plate, faces[static_cast<std::size_t>(pos)]), 0) << "away from its face";
                for (int other = 0; other < 4; ++other)
                    if (other != pos)
                    {
                        EXPECT_GE(gap(plate, faces[static_cast<std::size_t>(other)]), kApart)
                            << "by the face of position " << other;
                        EXPECT_GE(gap(plate, plates[static_cast<std::size_t>(other)]), kApart)
                            << "by the plate of position " << other;
                        const long long own = middles(plate, faces[static_cast<std::size_t>(pos)]);
                        EXPECT_LT(own, middles(plate, faces[static_cast<std::size_t>(other)]))
                            << "nearer the face of position " << other << " than its own";
                        EXPECT_LT(own, middles(plate, plates[static_cast<std::size_t>(other)]))
                            << "nearer the plate of position " << other << " than its own face";
                    }
            }
        }
        t.screen->Display().centreMode = 2;
        t.screen->Display().dealerMark = true;
        t.SetWall(0);
        for (bool calls : {false, true})
            for (int dealer = 0; dealer < 4; ++dealer)
            {
                for (int s = 0; s < 4; ++s)
                {
                    t.SetHand(s, calls ? 2 : 14);
                    // The riichi tile lies sideways first or last in a row.
                    t.SetRiver(s, 24, dealer * 6 + (calls ? 5 : 0));
                    t.Shown().seat[static_cast<std::size_t>(s)].riichi.state = 1;
                    t.Shown().reachSticks = 4;
                    t.SetCalls(s, calls);
                }
                t.screen->Display().firstDealerPos = dealer;
                // The hand's end opens the wall: every stack laid open.
                t.screen->Display().wallPeek = calls;
                // Every other table shows the hands lying open, as at a
                // hand's end (the side seats' tiles are larger then).
                const int handMode = dealer % 2 == 1 ? 2 : 1;
                t.screen->Display().handMode = {handMode, handMode, handMode, handMode};
                t.Draw(CGameScreen::kAll);
                const QImage image = t.Image();
                for (int slot : {-1, -2})
                {
                    std::vector<EngineRect> placed;
                    for (int pos = 0; pos < 4; ++pos)
                    {
                        SCOPED_TRACE(testing::Message()
                                     << "size " << c.size << ", layout " << slot << ", position " << pos
                                     << (calls ? ", calls" : "") << ", dealer " << dealer << ", hand mode "
                                     << handMode);
                        const PanelPositions layout = windowlayout::Builtin(c.size, slot);
                        const PanelPos at =
                            layout[static_cast<std::size_t>(windowlayout::kFirstPanel + 1 + pos)];
                        const screenlayout::Pair face{at.X, at.Y};
                        const screenlayout::Pair plate = screenlayout::PlateAtFace(
                            face, faceSize, plateSize, {}, windowlayout::PlatePlace(layout, pos));
                        const EngineRect faceRect = Rect(face.cx, face.cy, faceSize.cx, faceSize.cy);
                        // The face's shadow falls to its right on the table.
                        const EngineRect shadowed{
                            faceRect.left, faceRect.top,
                            std::min(w, faceRect.right + screenpanel::kPanelShadowWidth), faceRect.bottom};
                        const EngineRect plateRect = Rect(plate.cx, plate.cy, plateSize.cx, plateSize.cy);
                        EXPECT_EQ(TableFixture::Inked(image, c.shadowsFree ? shadowed : faceRect) +
                                      TableFixture::Inked(image, plateRect),
                                  0)
                            << "the table under the face at " << face.cx << "," << face.cy;
                        for (const EngineRect& r : {faceRect, plateRect})
                        {
                            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h - 24)
                                << "on the table above the bottom strip: " << r.left << "," << r.top;
                            for (const EngineRect& windTile : winds)
                                EXPECT_FALSE(Overlaps(r, windTile)) << "over a wind tile of the seat drawing";
                            for (const EngineRect& other : placed)
                                EXPECT_FALSE(Overlaps(r, other)) << "over another seat's face or plate";
                        }
                        placed.push_back(faceRect);
                        placed.push_back(plateRect);
                        // At its own seat: the nearest river and hand are its own,
                        // seen from the middle of the face with its plate.
                        const int cx = (std::min(faceRect.left, plateRect.left) +
                                        std::max(faceRect.right, plateRect.right)) /
                                       2;
                        const int cy = (std::min(faceRect.top, plateRect.top) +
                                        std::max(faceRect.bottom, plateRect.bottom)) /
                                       2;
                        for (int other = 0; other < 4; ++other)
                            if (other != pos)
                            {
                                EXPECT_LT(distance(cx, cy, rivers[static_cast<std::size_t>(pos)]),
                                          distance(cx, cy, rivers[static_cast<std::size_t>(other)]))
                                    << "nearer to the river of position " << other;
                                EXPECT_LT(distance(cx, cy, hands[static_cast<std::size_t>(pos)]),
                                          distance(cx, cy, hands[static_cast<std::size_t>(other)]))
                                    << "nearer to the hand of position " << other;
                            }
                    }
                    // The research game's wall-tiles panel at the two strip
                    // sizes: folded, its tab is all it shows.
                    if (c.size == 0)
                        continue;
                    SCOPED_TRACE(testing::Message()
                                 << "size " << c.size << ", layout " << slot << ", the wall tiles"
                                 << (calls ? ", calls" : "") << ", dealer " << dealer);
                    const PanelPos at = windowlayout::Builtin(c.size, slot)[static_cast<std::size_t>(
                        windowlayout::kFirstPanel + screenpanel::kPanelWallTiles)];
                    const EngineRect tab =
                        Rect(at.X, at.Y, screenpanel::kWallTilesTabWidth, screenpanel::kWallTilesTabHeight);
                    EXPECT_EQ(TableFixture::Inked(image, tab), 0)
                        << "the table under the tab at " << at.X << "," << at.Y;
                    EXPECT_TRUE(tab.left >= 0 && tab.top >= 0 && tab.right <= w && tab.bottom <= h - 24);
                    for (const EngineRect& r : placed)
                        EXPECT_FALSE(Overlaps(tab, r)) << "over a face or plate";
                    for (const EngineRect& windTile : winds)
                        EXPECT_FALSE(Overlaps(tab, windTile)) << "over a wind tile of the seat drawing";
                }
            }
    }
}
