#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "engine/GameEngine.h"
#include "engine/GameSequence.h"
#include "engine/ResultCopies.h"
#include "engine/TableCopy.h"
#include "game/TakuEvent.h"
#include "game/TakuGame.h"
#include "picture/DibPicture.h"
#include "platform/Clock.h"
#include "records/DataFolders.h"
#include "screen/FaceAnimation.h"
#include "screen/GameScreen.h"
#include "screen/MainFrame.h"
#include "screen/PanelPainter.h"
#include "screen/ScreenHost.h"
#include "screen/ScreenLayout.h"
#include "screen/SurfacePainter.h"
#include "screen/TableGraphics.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "screen/WindowLayouts.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMessageBox>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/EngineUnderTest.h"
#include "tests/records/TestSupport.h"
#include "tests/screen/HostTestSupport.h"

using namespace screenpanel;

namespace
{
// A free game's table with a user at the bottom and three computer
// characters, seat s at position s, its display built at 944 x 704. Modal
// boxes are answered at once and their texts kept.
class HostPanels : public ::testing::Test
{
protected:
    HostPanels() : m_homeEnv("TILVAR_HOME", (m_root.Path() / "home").c_str())
    {
        EXPECT_TRUE(GetDataFolders().CheckFolders());
        m_screen.Create(944, 704, 16);
        g_pScreenSurface = &m_screen;
        m_host.SetModalRunner(
            [this](QDialog& dialog)
            {
                if (auto* box = dynamic_cast<QMessageBox*>(&dialog))
                    m_messages.push_back(box->text().toStdString());
                return 0;
            });
        const char* names[] = {"ユーザー", "東風", "南風", "西風"};
        for (int i = 0; i < 4; ++i)
        {
            CPdatDoc doc;
            doc.LoadDefaultChara();
            doc.SetCharaName(names[i]);
            doc.SetUserChara(i == 0 ? 1 : 0);
            EXPECT_TRUE(doc.SaveAs(GetDataFolders().GetUserDataDir() + "CHAR000" + std::to_string(i) + "." +
                                   (i == 0 ? CPdatDoc::kUserExt : CPdatDoc::kComputerExt)));
        }
        EXPECT_TRUE(m_catalog.LoadFolder(GetDataFolders().GetUserDataDir(), 0, CCharCatalog::kModeAcceptOld,
                                         CCharCatalog::kAllTypes));
        m_engine = std::make_unique<CEngineUnderTest>(m_host);
        m_host.SetEngine(m_engine.get());
        for (int slot = 0; slot < 4; ++slot)
        {
            EXPECT_TRUE(m_engine->SetPlayerSlot(slot, names[slot], slot == 0 ? 1 : 0, {}));
            m_engine->Seats().SetPlayerAtPos(slot, slot);
            m_engine->Seats().SetSeatAtPos(slot, slot);
            m_engine->Seats().SetSeatComputer(slot, slot == 0 ? kControlUser : kControlComputer);
        }
        EXPECT_TRUE(m_host.BuildTableDisplay());
    }
    ~HostPanels() override
    {
        m_host.SetEngine(nullptr);
        g_pScreenSurface = nullptr;
    }

    // The main window with its view and the program's cursor table, for the
    // tests of the pointer. The view makes a back buffer of its own; the
    // table keeps drawing into the test's.
    class CFrameForCursors
    {
    public:
        explicit CFrameForCursors(HostPanels& test) : m_test(test)
        {
            g_pScreenSurface = nullptr;
            m_frame = std::make_unique<CMainFrame>();
            m_viewSurface = g_pScreenSurface;
            g_pScreenSurface = &m_test.m_screen;
            m_test.m_app.m_pMainWindow = m_frame.get();
            m_test.m_app.MakeCursorTable(14);
        }
        ~CFrameForCursors()
        {
            m_test.m_app.m_pMainWindow = nullptr;
            g_pScreenSurface = m_viewSurface;
            m_frame.reset();
            g_pScreenSurface = &m_test.m_screen;
        }
        const QWidget* View() const { return m_frame->GetView(); }

    private:
        HostPanels& m_test;
        std::unique_ptr<CMainFrame> m_frame;
        CDibPicture* m_viewSurface = nullptr;
    };

    CTableCopy& Shown() { return m_engine->GetShownCopy(); }
    // The table's display built again at a table size, the stick panels of
    // all four positions asked for.
    bool ShowStickPanelsAtSize(int size)
    {
        m_engine->SetOption(EngineOption::ScreenSize, size);
        const screenlayout::TableLayout& t = screenlayout::GetTableLayout(size);
        if (!m_screen.Create(t[screenlayout::kTableWidth], t[screenlayout::kTableWidth + 1], 16) ||
            !m_host.BuildTableDisplay())
            return false;
        m_host.UpdateSeatPanels(kAllPositions, 0);
        return true;
    }
    // A hand in play at a table size with discards in every river and a
    // wall with remaining tiles left after taken, the name plates and the
    // stick panels shown.
    bool ShowHandAtSize(int size, int discards, int taken, int remaining);
    QImage PanelImage(int p) { return CSurfacePainter::ToImage(*m_host.GetPanels().Picture(p)).copy(); }

    testsupport::TempFolder m_root;
    testsupport::ScopedEnv m_homeEnv;
    CCharCatalog m_catalog;
    hosttest::CTestHostApp m_app;
    CScreenHost m_host{m_app, m_catalog};
    CDibPicture m_screen;
    std::unique_ptr<CEngineUnderTest> m_engine;
    std::vector<std::string> m_messages;
};

bool IsGrey(QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 150; }

// Whether two rectangles share a pixel.
bool Meets(const EngineRect& a, const EngineRect& b)
{
    return std::min(a.right, b.right) > std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}
} // namespace

TEST_F(HostPanels, TheDepositShowsOffTheFacesAndFollowsItsLayer)
{
    CScreenPanels& panels = m_host.GetPanels();
    Shown().pot = {};
    Shown().pot[3] = 1;
    m_host.ShowPanel(kPanelDeposit);
    ASSERT_TRUE(panels.IsPanelVisible(kPanelDeposit));
    // Off the faces and plates that stand by the middle of the table.
    const EngineRect r = panels.GetPanelRect(kPanelDeposit, CScreenPanels::kTarget);
    for (int p : {kPanelFace, kPanelNamePlate})
        for (int pos = 0; pos < 4; ++pos)
        {
            const EngineRect o = panels.GetPanelRect(p + pos, CScreenPanels::kTarget);
            EXPECT_FALSE(panels.IsPanelVisible(p + pos) &&
                         std::min(r.right, o.right) > std::max(r.left, o.left) &&
                         std::min(r.bottom, o.bottom) > std::max(r.top, o.top))
                << p + pos;
        }
    const QImage one = PanelImage(kPanelDeposit);

    // Three 1000-point sticks arrive on the table: the deposit's layer
    // paints them, a hand's layer does not.
    Shown().pot[6] = 3;
    EngineRect dirty;
    m_host.Redraw(0x1, dirty);
    EXPECT_EQ(PanelImage(kPanelDeposit), one);
    m_host.Redraw(CGameScreen::kDeposit, dirty);
    EXPECT_NE(PanelImage(kPanelDeposit), one);
}

// The pop-ups after a hand: a win's points come from the result copy (two
// winners of one discard), the draw's payments from the draw copy; a seat
// the result does not touch keeps an empty pop-up.
TEST_F(HostPanels, ThePaymentPopupsShowTheResultsShares)
{
    CTakuEventWin win;
    win.Init(true, 2, false);
    win.SetPayer(3);
    win.SetWinnerSeat(0, 0);
    win.SetWinnerSeat(1, 1);
    win.SetPayment(0, 0, {3900, 300, 1000, 0});
    win.SetPayment(0, 3, {-3900, -300, 0, 0});
    win.SetPayment(1, 1, {8000, 300, 0, 0});
    win.SetPayment(1, 3, {-8000, -300, 0, 0});
    m_engine->SetWinResult(resultcopy::PackWin(win, {}));
    std::array<uint8_t, resultcopy::kDrawSize> draw{};
    draw[4 + 16 * 2 + 8] = 0xB8; // seat 2 receives 3000 (0x0BB8) as tenpai payment
    draw[4 + 16 * 2 + 9] = 0x0B;
    m_engine->SetDrawResult(draw);

    m_host.GetPainter().DrawSeatPopup(2, 0);
    const QImage empty = PanelImage(kPanelPopup + 2);
    struct Case
    {
        int kind;
        int pos;
        bool shows;
    };
    const Case cases[] = {{0, 0, true}, {0, 1, true},  {0, 3, true}, {0, 2, false},
                          {3, 2, true}, {3, 0, false}, {3, 3, false}};
    for (const Case& c : cases)
    {
        m_host.GetPainter().DrawSeatPopup(c.pos, c.kind);
        EXPECT_EQ(PanelImage(kPanelPopup + c.pos) != empty, c.shows)
            << "kind " << c.kind << ", position " << c.pos;
    }
}

// The panels of a new game take the game's window colour, as a later
// change of the colour gives it to them.
TEST_F(HostPanels, ANewGamesPanelsTakeTheWindowColour)
{
    m_engine->SetWindowColour(200, 10, 20, 30, 0);
    ASSERT_TRUE(m_host.BuildTableDisplay());
    for (int p : {kPanelNamePlate, kPanelNamePlate + 3, kPanelBalloon, kPanelBanner})
    {
        SCOPED_TRACE(p);
        EXPECT_EQ(m_host.GetPanels().Panel(p).frameColour, 0x140AC8u);
        EXPECT_EQ(m_host.GetPanels().Panel(p).frameOpacity, 7000);
    }
}

TEST_F(HostPanels, ASeatLayerPaintsItsNamePlate)
{
    m_host.GetPainter().SetSeatsUnassigned(false);
    Shown().round.wind = {0, 1, 2, 3};
    EngineRect dirty;
    m_host.Redraw(CGameScreen::kAll, dirty);
    const QImage before = PanelImage(kPanelNamePlate + 2);
    Shown().seat[2].sticks.value[0] = 9000;
    m_host.Redraw(0x1000u << 1, dirty);
    EXPECT_EQ(PanelImage(kPanelNamePlate + 2), before) << "another seat's layer";
    m_host.Redraw(0x1000u << 2, dirty);
    EXPECT_NE(PanelImage(kPanelNamePlate + 2), before) << "the seat's points changed";
}

TEST_F(HostPanels, TheWallTilesPanelShowsTheComingDrawsAndMarksTheUsers)
{
    WallCopy& wall = Shown().wall;
    wall.present = 1;
    wall.tail = 135;
    wall.rinshanDrawn = 0;
    for (int i = 0; i < 136; ++i)
        wall.place[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i % 34), 0, 0};
    // Seat 3 is the dealer; the user sits at seat 0, the dealer's next.
    Shown().round.wind = {1, 2, 3, 0};
    wall.remaining = 70;
    // Folded, the panel shows its heading tab and lets the table show
    // through the rest; opened, the whole panel with its tiles.
    ASSERT_FALSE(m_host.IsWallTilesOpen());
    m_host.DrawRoundStatus(4, 0);
    const QImage folded = PanelImage(kPanelWallTiles);
    const QRgb key = qRgb(0, 255, 0);
    EXPECT_TRUE(IsGrey(folded.pixel(kWallTilesTabWidth - 6, 4))) << "the tab";
    EXPECT_EQ(folded.pixel(kWallTilesTabWidth + 2, 4), key) << "right of the tab";
    EXPECT_EQ(folded.pixel(4 + 12, 48 + 28), key) << "where the tiles go";
    m_host.ToggleWallTiles();
    ASSERT_TRUE(m_host.IsWallTilesOpen());
    struct Case
    {
        int remaining;
        bool topEmpty;
        const char* why;
    };
    const Case cases[] = {
        {70, false, "the next draw is entry 52, the upper tile of its stack"},
        {69, true, "entry 53 lies under a taken tile: the first cell stays empty"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        wall.remaining = c.remaining;
        m_host.DrawRoundStatus(4, 0);
        const QImage image = PanelImage(kPanelWallTiles);
        EXPECT_TRUE(IsGrey(image.pixel(100, 10))) << "the panel's ground";
        EXPECT_EQ(IsGrey(image.pixel(4 + 12, 20 + 10)), c.topEmpty) << "the first column's top cell";
        EXPECT_FALSE(IsGrey(image.pixel(4 + 12, 48 + 28))) << "a tile in the bottom cell";
        EXPECT_FALSE(IsGrey(image.pixel(4 + 7 * 24 + 12, 48 + 28))) << "the eighth column";
    }
    // With 70 left, the first tile (the dealer's next seat: the user) is
    // marked above it, the second (seat 1) not.
    wall.remaining = 70;
    m_host.DrawRoundStatus(4, 0);
    QImage image = PanelImage(kPanelWallTiles);
    EXPECT_EQ(image.pixel(4 + 12, 18), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(4 + 12, 16), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(4 + 12, 48 + 38), qRgb(255, 0, 0));
    // After the user drew, the fourth coming tile is the user's again: the
    // second column's bottom cell, marked below it.
    m_host.DrawRoundStatus(0, 0);
    image = PanelImage(kPanelWallTiles);
    EXPECT_EQ(image.pixel(4 + 24 + 12, 48 + 38), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(4 + 24 + 12, 48 + 40), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(4 + 12, 18), qRgb(255, 0, 0));
    // Sliding moves the columns to the left.
    m_host.DrawRoundStatus(0, -8);
    EXPECT_EQ(PanelImage(kPanelWallTiles).pixel(4 + 24 + 2 - 8, 48 + 38), qRgb(255, 0, 0));
    EXPECT_NE(PanelImage(kPanelWallTiles).pixel(4 + 24 + 20, 48 + 38), qRgb(255, 0, 0));
    m_host.ToggleWallTiles();
    EXPECT_EQ(PanelImage(kPanelWallTiles), folded) << "folded again";
}

TEST_F(HostPanels, AMissingBackgroundIsReportedOnceAndForgotten)
{
    CDisplaySettings display = m_host.GetAppSettings().GetDisplaySettings();
    display.BGBmp = "nowhere-to-be-found.bmp";
    m_host.GetAppSettings().SetDisplaySettings(display);
    m_engine->SetBackground(display.BGBmp, 0);
    EngineRect dirty;
    m_host.Redraw(CGameScreen::kAll, dirty);
    m_host.Redraw(CGameScreen::kAll, dirty);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "卓の背景ビットマップが見つかりませんでした。");
    // The name is forgotten: the next start or game brings no warning.
    EXPECT_EQ(m_host.GetAppSettings().GetDisplaySettings().BGBmp, "");
    EXPECT_EQ(m_engine->View().GetBackgroundName(), "");
    m_host.Redraw(CGameScreen::kAll, dirty);
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(HostPanels, AChatLineShowsInItsMembersBalloon)
{
    for (int slot = 0; slot < 4; ++slot)
        m_engine->NetSeats().SetMemberId(slot, 100 + slot);
    m_engine->Seats().SetPlayerAtPos(0, 2);
    m_engine->Seats().SetPlayerAtPos(2, 0);
    m_engine->ShowChatText(102, "よろしく");
    EXPECT_TRUE(m_host.GetPainter().IsBalloonActive(0)) << "member 102 holds slot 2, shown at the bottom";
    m_host.GetPainter().HideAllBalloons();
    m_engine->ShowChatText(555, "見てます");
    for (int pos = 0; pos < 4; ++pos)
        EXPECT_FALSE(m_host.GetPainter().IsBalloonActive(pos)) << "a member without a slot " << pos;
}

namespace
{
QRect ToQRect(const EngineRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QPoint Centre(const EngineRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Thirteen tiles of different kinds in each seat's hand.
void DealHands(CTableCopy& shown)
{
    for (SeatCopy& seat : shown.seat)
    {
        seat.hand.Reset();
        seat.hand.count = 13;
        for (int i = 0; i < 13; ++i)
            seat.hand.kind[static_cast<std::size_t>(i)] = i < 9 ? i : 18 + i;
    }
    shown.round.wind = {0, 1, 2, 3};
}

// count tiles in each seat's river.
void Discard(CTableCopy& shown, int count)
{
    for (SeatCopy& seat : shown.seat)
    {
        seat.river.count = count;
        for (int i = 0; i < count; ++i)
            seat.river.entry[static_cast<std::size_t>(i)] = {i % 34, 0, 0};
    }
}

// A hand's wall on the table, its first entries up to taken drawn, with
// remaining tiles left to draw; the table shows it with the hands, the
// rivers and the dora indicator.
void LayWall(CTableCopy& shown, CGameScreen& screen, int taken, int remaining)
{
    WallCopy& wall = shown.wall;
    wall.present = 1;
    wall.tail = 135;
    wall.remaining = remaining;
    for (int i = 0; i < 136; ++i)
        wall.place[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i % 34), 0,
                                                   static_cast<uint8_t>(i < taken)};
    screen.Display().hands = screen.Display().rivers = screen.Display().wall = true;
    screen.Display().doraState = {2, 0, 0, 0, 0};
}

bool HostPanels::ShowHandAtSize(int size, int discards, int taken, int remaining)
{
    m_engine->SetOption(EngineOption::ShowTenbou, 1);
    m_host.DisplayOptionChanged(EngineDisplayOption::ShowTenbou);
    DealHands(Shown());
    Discard(Shown(), discards);
    if (!ShowStickPanelsAtSize(size) || m_host.GetGameScreen() == nullptr)
        return false;
    LayWall(Shown(), *m_host.GetGameScreen(), taken, remaining);
    m_host.ShowNamePlate(kAllPositions, 0);
    return true;
}
} // namespace

TEST_F(HostPanels, ShiftAndTheMouseMoveATileOfTheUsersHand)
{
    DealHands(Shown());
    m_engine->GetPlaySteps().SetPlayStep(PSTEP_TURN, 0, 0);
    m_engine->StartSelection(0, kSelectTurn);
    EXPECT_TRUE(m_host.GetGameInput()->OnKeyDown(vk::kShift));
    ASSERT_EQ(m_engine->GetPlaySteps().GetOverlay(), kOverlayArrange);
    EngineRect dirty;
    m_host.Redraw(CGameScreen::kAll, dirty);
    CGameScreen* screen = m_host.GetGameScreen();
    ASSERT_NE(screen, nullptr);
    const auto tileAt = [&](int place)
    { return CSurfacePainter::ToImage(m_screen).copy(ToQRect(screen->GetHandTileRect(0, place))); };
    std::vector<QImage> before;
    for (int place = 0; place < 13; ++place)
        before.push_back(tileAt(place));

    // Lifted, the tile hangs in its panel under the pointer, looking as it
    // did in the hand.
    const QPoint from = Centre(screen->GetHandTileRect(0, 3));
    EXPECT_TRUE(m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, from.x(), from.y(), 0));
    CScreenPanels& panels = m_host.GetPanels();
    EXPECT_TRUE(panels.IsPanelVisible(kPanelDraggedTile));
    EXPECT_EQ(tileAt(3), before[3]);
    // Over place 8 the tiles after 3 close up and 8 is left open for it.
    const QPoint to = Centre(screen->GetHandTileRect(0, 8));
    m_host.GetGameInput()->OnMouse(mouseev::kMove, to.x(), to.y(), 0);
    EXPECT_EQ(tileAt(3), before[4]);
    EXPECT_EQ(tileAt(7), before[8]);
    EXPECT_EQ(tileAt(8), before[3]) << "the lifted tile over the gap";
    EXPECT_EQ(tileAt(9), before[9]);
    // Dropped, it lies there in the hand.
    m_host.GetGameInput()->OnMouse(mouseev::kLeftUp, to.x(), to.y(), 0);
    EXPECT_FALSE(panels.IsPanelVisible(kPanelDraggedTile));
    const HandCopy& hand = Shown().seat[0].hand;
    EXPECT_EQ(std::vector<int>(hand.order.begin(), hand.order.begin() + 10),
              (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 3, 9}));
    EXPECT_EQ(tileAt(8), before[3]);
    EXPECT_EQ(tileAt(3), before[4]);
    m_host.GetGameInput()->OnKeyUp(vk::kShift);
    EXPECT_FALSE(m_engine->IsCurActionDecided());
}

// With the point sticks shown, a seat panel left on the wall's tiles (where
// the places of before left one on the dora indicator) moves off them at the
// next redraw. The deposit shows only while sticks lie on the table, off the
// tiles, and goes when the payment ends, not to come back before the next.
TEST_F(HostPanels, TheStickPanelsKeepOffTheWallAndTheDepositShowsOnlyItsSticks)
{
    DealHands(Shown());
    CGameScreen* screen = m_host.GetGameScreen();
    ASSERT_NE(screen, nullptr);
    LayWall(Shown(), *screen, 52, 70);
    m_engine->SetOption(EngineOption::ShowTenbou, 1);
    m_host.DisplayOptionChanged(EngineDisplayOption::ShowTenbou);
    m_host.UpdateSeatPanels(kAllPositions, 0);
    EngineRect dirty;
    m_host.Redraw(CGameScreen::kAll, dirty);
    CScreenPanels& panels = m_host.GetPanels();
    const std::vector<EngineRect> tiles = screen->GetWallTileRects();
    ASSERT_FALSE(tiles.empty());
    const auto onTiles = [&](int p)
    {
        const EngineRect r = panels.GetPanelRect(p, CScreenPanels::kTarget);
        return std::any_of(tiles.begin(), tiles.end(),
                           [&r](const EngineRect& t)
                           {
                               return std::min(r.right, t.right) > std::max(r.left, t.left) &&
                                      std::min(r.bottom, t.bottom) > std::max(r.top, t.top);
                           });
    };
    for (int p = kPanelSeatInfo; p < kPanelSeatInfo + 4; ++p)
    {
        EXPECT_TRUE(panels.IsPanelVisible(p)) << p;
        EXPECT_FALSE(onTiles(p)) << p;
    }
    for (const EngineRect& run : tiles)
    {
        panels.MovePanel(kPanelSeatInfo + 1, run.left, run.top);
        m_host.Redraw(0xE0000, dirty);
        EXPECT_FALSE(onTiles(kPanelSeatInfo + 1)) << run.left << "," << run.top;
    }

    Shown().pot = {};
    m_host.ShowPanel(kPanelDeposit);
    EXPECT_FALSE(panels.IsPanelVisible(kPanelDeposit)) << "no sticks on the table, no panel";
    Shown().pot[3] = 2;
    m_host.Redraw(CGameScreen::kDeposit, dirty);
    EXPECT_TRUE(panels.IsPanelVisible(kPanelDeposit));
    EXPECT_FALSE(onTiles(kPanelDeposit));
    m_host.HidePanel(kPanelDeposit);
    EXPECT_FALSE(panels.IsPanelVisible(kPanelDeposit));
    m_host.Redraw(CGameScreen::kAll, dirty);
    EXPECT_FALSE(panels.IsPanelVisible(kPanelDeposit)) << "gone until the next payment";
}

// A new hand's wall comes onto a table whose stick panels stood where there
// were no tiles: the first frame that draws the wall already has the panels
// off it, not only the frame after.
TEST_F(HostPanels, TheStickPanelsAreOffANewWallInTheFrameThatFirstDrawsIt)
{
    WallCopy& wall = Shown().wall;
    wall.tail = 135;
    wall.remaining = 122;
    CGameScreen* screen = m_host.GetGameScreen();
    ASSERT_NE(screen, nullptr);
    m_engine->SetOption(EngineOption::ShowTenbou, 1);
    m_host.DisplayOptionChanged(EngineDisplayOption::ShowTenbou);
    m_host.UpdateSeatPanels(kAllPositions, 0);
    EngineRect dirty;
    // Where the wall's tiles will lie, then the table still without them,
    // with every stick panel moved onto them.
    wall.present = 1;
    m_host.Redraw(CGameScreen::kAll, dirty);
    const std::vector<EngineRect> tiles = screen->GetWallTileRects();
    ASSERT_GE(tiles.size(), 4U);
    wall.present = 0;
    m_host.Redraw(CGameScreen::kAll, dirty);
    CScreenPanels& panels = m_host.GetPanels();
    for (int pos = 0; pos < 4; ++pos)
    {
        const EngineRect& run = tiles[static_cast<std::size_t>(pos)];
        panels.MovePanel(kPanelSeatInfo + pos, run.left, run.top);
    }
    m_host.Redraw(CGameScreen::kAll, dirty);

    wall.present = 1;
    m_host.Redraw(CGameScreen::kAll, dirty);
    for (int p = kPanelSeatInfo; p < kPanelSeatInfo + 4; ++p)
    {
        const EngineRect r = panels.GetPanelRect(p, CScreenPanels::kCurrent);
        for (const EngineRect& t : tiles)
            EXPECT_FALSE(panels.IsPanelVisible(p, CScreenPanels::kCurrent) && Meets(r, t))
                << "panel " << p << " drawn on the wall at " << t.left << "," << t.top;
    }
}

// The plain table drawn before the first hand is known (a spectator's while
// the game's state is on its way) tells no round and no wall count: the
// table's copy holds none yet.
TEST_F(HostPanels, APlainTableBeforeTheFirstHandTellsNoRound)
{
    const auto centre = [this]
    {
        m_host.DrawPlainTable();
        const int w = m_screen.GetWidth(), h = m_screen.GetHeight();
        return CSurfacePainter::ToImage(m_screen).copy(w / 2 - 120, h / 2 - 30, 240, 60);
    };
    Shown().wall.remaining = -1;
    Shown().round.roundIndex = 0;
    Shown().round.honba = 0;
    const QImage first = centre();
    Shown().round.roundIndex = 5;
    Shown().round.honba = 3;
    EXPECT_TRUE(centre() == first) << "the same words whatever round the copy holds";
    // Once a hand is known, its round and wall count are told.
    Shown().wall.remaining = 70;
    EXPECT_FALSE(centre() == first);
}

// A stick panel shown can be read at every table size: its 100-point sticks
// told apart one by one and its name whole, at a readable height; a table
// without room for such a panel shows none (the name plates still show the
// points).
TEST_F(HostPanels, EveryStickPanelShownCanBeRead)
{
    m_engine->SetOption(EngineOption::ShowTenbou, 1);
    m_host.DisplayOptionChanged(EngineDisplayOption::ShowTenbou);
    CScreenPanels& panels = m_host.GetPanels();
    // 25000 points: one 10000, two 5000s, four 1000s and ten 100s, none arriving.
    for (SeatCopy& seat : Shown().seat)
        seat.sticks.value = {25000, 1, 0, 2, 0, 4, 0, 10, 0};
    const auto bright = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; };
    int shownAtLarge = 0;
    for (int size = 0; size < 3; ++size)
    {
        ASSERT_TRUE(ShowStickPanelsAtSize(size));
        EngineRect dirty;
        m_host.Redraw(CGameScreen::kAll, dirty);
        for (int pos = 0; pos < 4; ++pos)
        {
            const int p = kPanelSeatInfo + pos;
            if (!panels.IsPanelVisible(p, CScreenPanels::kTarget))
                continue;
            SCOPED_TRACE(testing::Message() << "size " << size << ", position " << pos);
            shownAtLarge += size == 0 ? 1 : 0;
            int w = 0, h = 0;
            panels.GetPanelSize(p, w, h);
            const QImage image = PanelImage(p).copy(0, 0, w, h);
            // The 100-point sticks lie side by side in the lower row: along a
            // line across it that misses their dots, ten white bodies.
            int fewest = w;
            for (int y = h / 2; y < h * 3 / 4; ++y)
            {
                int bodies = 0;
                for (int x = 0; x < w; ++x)
                    if (bright(image.pixel(x, y)) && (x == 0 || !bright(image.pixel(x - 1, y))))
                        ++bodies;
                if (bodies > 0)
                    fewest = std::min(fewest, bodies);
            }
            EXPECT_EQ(fewest, 10) << "the 100-point sticks told apart";
            // The name: white rows of some height at the bottom, not cut by
            // the panel's edge.
            const auto rowBright = [&](int y)
            {
                for (int x = 0; x < w; ++x)
                    if (bright(image.pixel(x, y)))
                        return true;
                return false;
            };
            int y = h - 1;
            const bool onEdge = rowBright(y);
            while (y >= 0 && !rowBright(y))
                --y;
            int nameRows = 0;
            for (; y >= 0 && rowBright(y); --y)
                ++nameRows;
            EXPECT_GE(nameRows, 8) << "a name of readable height";
            EXPECT_FALSE(onEdge) << "the name whole";
        }
    }
    EXPECT_EQ(shownAtLarge, 4) << "the large table has room for all four";
}

// The first dealer's marker stands the whole game: a stick panel put on it
// moves off where the table has room, at every table size.
TEST_F(HostPanels, TheStickPanelsKeepOffTheFirstDealersMarker)
{
    m_engine->SetOption(EngineOption::ShowTenbou, 1);
    m_host.DisplayOptionChanged(EngineDisplayOption::ShowTenbou);
    CScreenPanels& panels = m_host.GetPanels();
    for (int size = 0; size < 3; ++size)
    {
        ASSERT_TRUE(ShowStickPanelsAtSize(size));
        CGameScreen* screen = m_host.GetGameScreen();
        ASSERT_NE(screen, nullptr);
        m_host.SetDisplayMark(EngineMark::Dealer, 1);
        for (int first = 0; first < 4; ++first)
        {
            SCOPED_TRACE(testing::Message() << "size " << size << ", first dealer at " << first);
            m_engine->SetFirstDealerCandidate(first);
            EngineRect dirty;
            m_host.Redraw(CGameScreen::kAll, dirty);
            const EngineRect mark = screen->GetFirstDealerMarkRect();
            ASSERT_FALSE(mark.IsEmpty());
            panels.MovePanel(kPanelSeatInfo + first, mark.left, mark.top);
            m_host.Redraw(CGameScreen::kAll, dirty);
            for (int p = kPanelSeatInfo; p < kPanelSeatInfo + 4; ++p)
            {
                const EngineRect r = panels.GetPanelRect(p, CScreenPanels::kCurrent);
                EXPECT_FALSE(panels.IsPanelVisible(p, CScreenPanels::kCurrent) && Meets(r, mark))
                    << "panel " << p;
            }
        }
    }
}

TEST_F(HostPanels, TheRightButtonHeldAtAHandsEndShowsTheWallAndEveryHandFaceUp)
{
    DealHands(Shown());
    WallCopy& wall = Shown().wall;
    wall.present = 1;
    wall.tail = 135;
    wall.remaining = 70;
    for (int i = 0; i < 136; ++i)
        wall.place[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i % 34), 0,
                                                   static_cast<uint8_t>(i < 52)};
    m_engine->GetPlaySteps().SetPlayStep(PSTEP_AGARI, 0, 0);
    EngineRect dirty;
    m_host.Redraw(CGameScreen::kAll, dirty);
    CGameScreen* screen = m_host.GetGameScreen();
    ASSERT_NE(screen, nullptr);
    const auto table = [&] { return CSurfacePainter::ToImage(m_screen).copy(); };
    const QImage before = table();

    // A stack of the live wall.
    QPoint onWall(-1, -1);
    for (int segment = 0; segment < 4 && onWall.x() < 0; ++segment)
    {
        const EngineRect r = screen->GetWallRect(segment);
        for (int y = r.top; y < r.bottom && onWall.x() < 0; y += 2)
            for (int x = r.left; x < r.right && onWall.x() < 0; x += 2)
                if (screen->HitTestWall(segment, x, y) == 1)
                    onWall = {x, y};
    }
    ASSERT_GE(onWall.x(), 0);
    const QPoint onHand = Centre(screen->GetHandTileRect(2, 6));
    for (const QPoint at : {onWall, onHand})
    {
        EXPECT_TRUE(m_host.GetGameInput()->OnMouse(mouseev::kRightDown, at.x(), at.y(), 0));
        const QImage held = table();
        EXPECT_NE(held, before);
        m_host.GetGameInput()->OnMouse(mouseev::kMove, at.x() + 300, at.y() + 200, 0);
        EXPECT_EQ(table(), held) << "shown until the button lets go";
        m_host.GetGameInput()->OnMouse(mouseev::kRightUp, at.x() + 300, at.y() + 200, 0);
        EXPECT_EQ(table(), before) << "the table exactly as it was";
    }
}

TEST_F(HostPanels, TheTileNameIsOfTheFaceShownUnderThePointer)
{
    DealHands(Shown());
    WallCopy& wall = Shown().wall;
    wall.present = 1;
    wall.tail = 135;
    wall.remaining = 70;
    wall.doraOpen[0] = 1;
    for (int i = 0; i < 136; ++i)
        wall.place[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i % 34), 0,
                                                   static_cast<uint8_t>(i < 52)};
    EngineRect dirty;
    m_host.Redraw(CGameScreen::kAll, dirty);
    CGameScreen* screen = m_host.GetGameScreen();
    ASSERT_NE(screen, nullptr);
    // The wall stack of the first dora indicator, entry 130, lies open.
    QPoint indicator(-1, -1), closedStack(-1, -1);
    for (int segment = 0; segment < 4; ++segment)
    {
        const EngineRect r = screen->GetWallRect(segment);
        for (int y = r.top; y < r.bottom; y += 2)
            for (int x = r.left; x < r.right; x += 2)
            {
                const int code = screen->HitTestWall(segment, x, y);
                if (code == 3 && indicator.x() < 0)
                    indicator = {x, y};
                if (code == 1 && closedStack.x() < 0)
                    closedStack = {x, y};
            }
    }
    ASSERT_GE(indicator.x(), 0);
    ASSERT_GE(closedStack.x(), 0);
    const QPoint ownTile = Centre(screen->GetHandTileRect(0, 4));
    const QPoint topTile = Centre(screen->GetHandTileRect(2, 10));
    EXPECT_EQ(m_host.TileUnderPoint(ownTile.x(), ownTile.y()), 4);
    EXPECT_EQ(m_host.TileUnderPoint(topTile.x(), topTile.y()), 34) << "a hand standing shows no faces";
    EXPECT_EQ(m_host.TileUnderPoint(indicator.x(), indicator.y()), 130 % 34);
    EXPECT_EQ(m_host.TileUnderPoint(closedStack.x(), closedStack.y()), 34);
    // Laid open, the top hand's tiles are named.
    m_engine->SetHandOpenMode(2, 2);
    m_host.Redraw(CGameScreen::kAll, dirty);
    const QPoint openTile = Centre(screen->GetHandTileRect(2, 10));
    EXPECT_EQ(m_host.TileUnderPoint(openTile.x(), openTile.y()), 18 + 10);
}

TEST(GameCursors, EveryCursorButTheMoveTileOneCountsDownTheLastSeconds)
{
    struct Case
    {
        int kind;
        int seconds;
        int entry;
    };
    // Entries of the program's table: 1 dragging, 4-8 and 9-13 the
    // countdown cursors of 1-5 seconds.
    const Case cases[] = {
        {CGameInput::kCursorIdle, 0, CScreenHost::kSystemArrow},
        {CGameInput::kCursorIdle, 1, 9},
        {CGameInput::kCursorIdle, 5, 13},
        {CGameInput::kCursorPlay, 0, CScreenHost::kSystemHand},
        {CGameInput::kCursorPlay, 1, 4},
        {CGameInput::kCursorPlay, 5, 8},
        {CGameInput::kCursorDrag, 0, 1},
        {CGameInput::kCursorDrag, 3, 6},
        {CGameInput::kCursorMoveTile, 0, 1},
        {CGameInput::kCursorMoveTile, 3, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScreenHost::CursorEntry(c.kind, c.seconds), c.entry)
            << "cursor " << c.kind << ", " << c.seconds << " s";
}

TEST_F(HostPanels, TheCursorCountsDownANetworkDecisionAndGoesBackWhenItEnds)
{
    const CFrameForCursors frame(*this);
    platform::CManualClock clock(1000);
    m_engine->SetGameType(kGameNetHost, {}, {}, {});
    CPlayStepMachine& steps = m_engine->GetPlaySteps();
    steps.SetLimits(10000, 10000, 10000);
    steps.SetPlayStep(PSTEP_SEKIGIME_SELECT, 0, 0);
    int dirty = 0, ended = 0;
    uint32_t layers = 0;
    steps.Run(dirty, layers, ended);
    ASSERT_EQ(m_engine->Pending().mode, kSelectWindTile);
    // The pointer rests on the felt: the idle countdown cursors, 5 to 1.
    const QWidget* view = frame.View();
    const auto entryShown = [&]
    { return view->cursor().shape() == Qt::BitmapCursor ? view->cursor().hotSpot().x() : -1; };
    for (const auto& [at, entry] : {std::pair{4000, -1}, {5001, 13}, {7500, 11}, {9999, 9}})
    {
        clock.Set(1000 + static_cast<uint32_t>(at));
        steps.Run(dirty, layers, ended);
        EXPECT_EQ(entryShown(), entry) << "at " << at << " ms";
    }
    // The user picks a tile in time: the countdown ends and the arrow is back.
    EXPECT_TRUE(m_host.GetGameInput()->OnKeyDown(vk::kReturn));
    steps.Run(dirty, layers, ended);
    EXPECT_EQ(steps.GetCountdown(), 0);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

// While the game holds for the user (a win's payments, the tenpai panels)
// the pointer over the table is the hand that says a click goes on; the
// arrow is back when the game goes on.
TEST_F(HostPanels, WhileTheGameHoldsThePointerSaysAClickGoesOn)
{
    const CFrameForCursors frame(*this);
    const QWidget* view = frame.View();
    CPlayStepMachine& steps = m_engine->GetPlaySteps();
    steps.SetPlayStep(PSTEP_KYOKUEND, 0, 0);
    steps.StartHold();
    m_host.RefreshCursor();
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    steps.Proceed();
    m_host.RefreshCursor();
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

// The assistant, the pause and help mode change what the bar offers and
// what the table shows: each is followed by the bar drawn again and the
// whole table redrawn.
TEST_F(HostPanels, TheAssistantPauseAndHelpCommandsDrawTheActionBarAndTheTableAgain)
{
    struct Case
    {
        int code;
        const char* what;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {kCommandAssistant, "assistant", [&] { m_host.OnGameCommand(kCommandAssistant); }},
        {CGameInput::kCommandPause, "pause", [&] { m_host.OnGameCommand(CGameInput::kCommandPause); }},
        {CGameInput::kCommandHelp, "help mode", [&] { m_host.GetGameInput()->OnKeyDown(vk::kEscape); }},
    };
    CDibPicture* bar = m_host.GetPanels().Picture(kPanelActionBar);
    ASSERT_NE(bar, nullptr);
    constexpr uint32_t kStale = 0x00123456;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bar->FillRect(0, 0, bar->GetWidth(), bar->GetHeight(), kStale, 10000);
        m_screen.FillRect(0, 0, m_screen.GetWidth(), m_screen.GetHeight(), kStale, 10000);
        const QImage staleBar = PanelImage(kPanelActionBar);
        const QImage staleTable = CSurfacePainter::ToImage(m_screen).copy();
        m_host.OnGameCommand(c.code);
        EXPECT_NE(PanelImage(kPanelActionBar), staleBar) << "the bar is drawn again";
        EXPECT_NE(CSurfacePainter::ToImage(m_screen).pixel(472, 352), staleTable.pixel(472, 352))
            << "the table is drawn again";
        c.undo();
    }
}

TEST_F(HostPanels, HelpModeShowsTheProgramsHelpPickCursorUntilItEnds)
{
    m_app.MakeCursorTable(14);
    m_host.OnGameCommand(CGameInput::kCommandHelp);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->hotSpot().x(), CScreenHost::kHelpCursorEntry);
    m_host.GetGameInput()->OnKeyDown(vk::kEscape);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(HostPanels, InAReplayRPlaysTheHandAgainAndNGoesToItsEnd)
{
    // The engine as the program makes it, with its table.
    ASSERT_TRUE(m_engine->CreateRandom());
    for (int pos = 0; pos < 4; ++pos)
    {
        m_engine->Seats().SetPlayerAtPos(pos, pos);
        m_engine->Seats().SetSeatAtPos(pos, pos);
    }
    ASSERT_NE(m_engine->GetTable(), nullptr);
    const CTakuGame& table = *m_engine->GetTable();
    CPlayStepMachine& steps = m_engine->GetPlaySteps();
    struct Case
    {
        unsigned key;
        bool replaying;
        int matchState;
        int choice;
        int selectMode;
    };
    const Case cases[] = {
        {'R', false, kMatchIdle, 0, kSelectTurn},
        {'R', true, kMatchStartHand, kReplayChoiceRestart, kSelectTurn},
        {'N', true, kMatchAfterHand, kReplayChoiceNext, kSelectNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<char>(c.key) << ", replay " << c.replaying);
        m_engine->SetReplay(c.replaying);
        m_engine->GetSequence().SetRepeatChoice(0);
        m_engine->SetSeqPhase(kPhaseTurnToTable);
        steps.SetPlayStep(PSTEP_TURN, 0, 0);
        m_engine->StartSelection(0, kSelectTurn);
        m_host.GetGameInput()->OnKeyDown(c.key);
        EXPECT_EQ(table.GetMatchState(), c.matchState);
        EXPECT_EQ(m_engine->GetSequence().GetRepeatChoice(), c.choice);
        EXPECT_EQ(m_engine->Pending().mode, c.selectMode);
        EXPECT_EQ(steps.IsRunning(), !c.replaying) << "the turn ends with the hand";
        EXPECT_EQ(m_engine->GetSeqPhase(), c.replaying ? kPhaseMainLoop : 33);
        EXPECT_FALSE(m_engine->IsCurActionDecided()) << "nothing is discarded";
    }
}

// With the in-game menu open a right click closes it; on a face it goes on
// to open that character's menu, elsewhere it does nothing more.
TEST_F(HostPanels, ARightClickOnAFaceUnderTheOpenMenuOpensThatCharactersMenu)
{
    DealHands(Shown());
    m_engine->GetPlaySteps().SetPlayStep(PSTEP_TURN, 0, 0);
    m_engine->StartSelection(0, kSelectTurn);
    constexpr int kPos = 2;
    // A face of one colour, shown on the table.
    int w = 0, h = 0;
    m_host.GetPanels().GetPanelSize(kPanelFace + kPos, w, h);
    m_host.GetPanels().Picture(kPanelFace + kPos)->FillRect(0, 0, w, h, 0x00804020, 10000);
    m_host.ShowPanel(kPanelFace + kPos);
    EngineRect dirty;
    m_host.Redraw(CGameScreen::kAll, dirty);
    const QPoint onFace = Centre(m_host.GetPanels().GetPanelRect(kPanelFace + kPos, CScreenPanels::kCurrent));
    ASSERT_EQ(m_host.GetPanels().HitTestPanels(onFace.x(), onFace.y()), kPanelFace + kPos);
    const QPoint onTable(470, 300);
    ASSERT_EQ(m_host.GetPanels().HitTestPanels(onTable.x(), onTable.y()), kPanelNone);

    m_host.TogglePopupMenu(-1, -1);
    ASSERT_TRUE(m_host.GetMenu().IsOpen());
    EXPECT_TRUE(m_host.GetGameInput()->OnMouse(mouseev::kRightDown, onFace.x(), onFace.y(), 0));
    EXPECT_FALSE(m_host.GetMenu().IsOpen());
    ASSERT_EQ(m_app.m_ViewMenus.size(), 1u);
    EXPECT_EQ(m_app.m_ViewMenus[0].first, kPos);
    EXPECT_EQ(m_app.m_ViewMenus[0].second, onFace);

    m_host.TogglePopupMenu(-1, -1);
    ASSERT_TRUE(m_host.GetMenu().IsOpen());
    EXPECT_TRUE(m_host.GetGameInput()->OnMouse(mouseev::kRightDown, onTable.x(), onTable.y(), 0));
    EXPECT_FALSE(m_host.GetMenu().IsOpen()) << "the click closes the menu and does not open it again";
    EXPECT_EQ(m_app.m_ViewMenus.size(), 1u);
}

// Help mode names a seat's riichi stick only while a hand is dealt and that
// seat has declared riichi.
TEST_F(HostPanels, HelpModeNamesARiichiStickOnlyWhileAHandIsDealt)
{
    DealHands(Shown());
    constexpr int kPos = 1;
    const screenlayout::TableLayout& t = screenlayout::GetTableLayout(0);
    const auto at = [&](int i) { return t[static_cast<std::size_t>(screenlayout::kSticks + kPos * 5 + i)]; };
    const QPoint onStick(at(0) + at(2) / 2, at(1) + at(3) / 2);
    struct Case
    {
        int handDealt;
        int riichi;
        int topic;
    };
    constexpr int kStickTopic = 318;
    const Case cases[] = {{1, 3, kStickTopic}, {0, 3, 0}, {1, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dealt " << c.handDealt << ", riichi " << c.riichi);
        m_engine->TableDisplay().field[TableDisplayState::kHandDealt] = c.handDealt;
        Shown().seat[kPos].riichi.state = c.riichi;
        // A declared riichi's stake lies in the deposit.
        Shown().reachSticks = c.riichi != 0 ? 1 : 0;
        EngineRect dirty;
        m_host.Redraw(CGameScreen::kAll, dirty);
        EXPECT_EQ(m_host.HelpTopicAt(onStick.x(), onStick.y()), c.topic);
    }
}

TEST_F(HostPanels, TheOpenMenuTakesEveryKeyUntilItCloses)
{
    DealHands(Shown());
    m_engine->GetPlaySteps().SetPlayStep(PSTEP_TURN, 0, 0);
    m_engine->StartSelection(0, kSelectTurn);
    EXPECT_TRUE(m_host.GetGameInput()->OnKeyDown(vk::kEscape));
    ASSERT_TRUE(m_host.GetMenu().IsOpen());
    EXPECT_TRUE(m_host.GetGameInput()->OnKeyDown(vk::kShift));
    EXPECT_EQ(m_engine->GetPlaySteps().GetOverlay(), kOverlayNone) << "no rearranging under the menu";
    m_host.GetGameInput()->OnKeyUp(vk::kShift);
    EXPECT_TRUE(m_host.GetGameInput()->OnKeyDown('1'));
    EXPECT_FALSE(m_engine->IsCurActionDecided());
    EXPECT_TRUE(m_host.GetGameInput()->OnKeyDown(vk::kEscape));
    EXPECT_FALSE(m_host.GetMenu().IsOpen());
    EXPECT_TRUE(m_host.GetGameInput()->OnKeyDown('1'));
    EXPECT_TRUE(m_engine->IsCurActionDecided());
}

namespace
{
// The first dealer's marker place of a position at one table size: the
// large marker is 40 x 32, the small one 32 x 24, turned for the side seats.
QRect DealerMarkPlace(int size, int pos)
{
    const screenlayout::TableLayout& t = screenlayout::GetTableLayout(size);
    const auto at = [&](int i)
    { return t[static_cast<std::size_t>(screenlayout::kDealerMarks + pos * 4 + i)]; };
    const QSize upright = at(2) == 0 ? QSize(40, 32) : QSize(32, 24);
    return {at(0), at(1), pos % 2 ? upright.height() : upright.width(),
            pos % 2 ? upright.width() : upright.height()};
}

// The marker's picture for a round wind in the table parts sheet, as the
// seat at a position sees it.
QImage DealerMarkPicture(const QImage& parts, int size, int pos, int wind)
{
    const QRect place = DealerMarkPlace(size, pos);
    const bool large = place.width() + place.height() == 72;
    static constexpr int kLargeY[] = {256, 320, 288, 360};
    static constexpr int kSmallY[] = {560, 608, 584, 640};
    return parts.copy(wind * place.width(), large ? kLargeY[pos] : kSmallY[pos], place.width(),
                      place.height());
}

// Every pixel of the picture but its key colour is on the table at r.
bool Shows(const QImage& table, const QRect& r, const QImage& picture)
{
    const QImage there = table.copy(r);
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            const QRgb p = picture.pixel(x, y);
            if (qRed(p) < 8 && qBlue(p) < 8 && qGreen(p) > 240)
                continue;
            ++inked;
            if (there.pixel(x, y) != p)
                return false;
        }
    return inked > 0;
}
} // namespace

// The marker appears beside the first dealer's hand, on that player's right,
// as soon as the game has chosen its first dealer, shows the round's wind in
// every later hand, and not the wind the last game ended in. Seat s sits at
// position (s + 3) % 4 here, so that no seat is taken for its position.
TEST_F(HostPanels, TheFirstDealersMarkerStandsBesideThatSeatWithTheRoundsWind)
{
    CTableGraphics graphics;
    ASSERT_TRUE(graphics.Load(*m_app.m_pModule));
    const QImage parts = CSurfacePainter::ToImage(*graphics.Sheet(CTableGraphics::kSheetParts)).copy();
    for (int pos = 0; pos < 4; ++pos)
    {
        m_engine->Seats().SetSeatAtPos(pos, (pos + 1) % 4);
        m_engine->Seats().SetPlayerAtPos(pos, (pos + 1) % 4);
    }
    // The direction of each position's right hand on the table.
    static constexpr QPoint kRightHand[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    struct Hand
    {
        int index; // hands played since the first: 1 the second of the east round
        int wind;  // the round wind it is played in
    };
    const Hand hands[] = {{1, 0}, {5, 1}, {8, 2}};
    for (int size = 0; size < 3; ++size)
    {
        m_engine->SetOption(EngineOption::ScreenSize, size);
        const screenlayout::TableLayout& t = screenlayout::GetTableLayout(size);
        ASSERT_TRUE(m_screen.Create(t[screenlayout::kTableWidth], t[screenlayout::kTableWidth + 1], 16));
        for (int first = 0; first < 4; ++first)
            for (const Hand& hand : hands)
            {
                SCOPED_TRACE(testing::Message()
                             << "size " << size << ", first dealer at " << first << ", hand " << hand.index);
                // A new game in a program that ended its last one in the west round.
                ASSERT_TRUE(m_host.BuildTableDisplay());
                for (SeatCopy& seat : Shown().seat)
                {
                    seat.hand.Reset();
                    seat.hand.count = 14;
                    seat.hand.drawn = 13;
                    for (int i = 0; i < 14; ++i)
                        seat.hand.kind[static_cast<std::size_t>(i)] = i % 9;
                }
                Shown().round.roundIndex = 0;
                Shown().round.wind = {0, 1, 2, 3};
                Shown().windRound = 2;
                m_engine->SetFirstDealerCandidate(first);
                CGameScreen* screen = m_host.GetGameScreen();
                ASSERT_NE(screen, nullptr);
                EngineRect dirty;
                m_host.Redraw(CGameScreen::kAll, dirty);
                const QImage felt = CSurfacePainter::ToImage(*screen->GetBackground()).copy();
                const auto table = [&] { return CSurfacePainter::ToImage(m_screen).copy(); };
                for (int pos = 0; pos < 4; ++pos)
                    EXPECT_EQ(table().copy(DealerMarkPlace(size, pos)), felt.copy(DealerMarkPlace(size, pos)))
                        << "no marker before the first dealer is chosen, at " << pos;

                // The first dealer is chosen: its layer alone brings the marker, east.
                m_host.SetDisplayMark(EngineMark::Dealer, 1);
                m_host.Redraw(CGameScreen::kDealerMark, dirty);
                const QRect place = DealerMarkPlace(size, first);
                EXPECT_TRUE(Shows(table(), place, DealerMarkPicture(parts, size, first, 0)));

                // A later hand: the dealer has moved on, the marker stays.
                const int firstSeat = (first + 1) % 4;
                const int dealer = (firstSeat + hand.index) % 4;
                Shown().round.roundIndex = hand.index;
                for (int s = 0; s < 4; ++s)
                    Shown().round.wind[static_cast<std::size_t>(s)] = (s - dealer + 4) % 4;
                Shown().windRound = hand.wind;
                m_host.Redraw(CGameScreen::kAll, dirty);
                const QImage shown = table();
                EXPECT_TRUE(Shows(shown, place, DealerMarkPicture(parts, size, first, hand.wind)));
                EXPECT_FALSE(Shows(shown, place, DealerMarkPicture(parts, size, first, (hand.wind + 1) % 4)));
                for (int pos = 0; pos < 4; ++pos)
                {
                    if (pos == first)
                        continue;
                    EXPECT_EQ(shown.copy(DealerMarkPlace(size, pos)), felt.copy(DealerMarkPlace(size, pos)))
                        << "only one marker, none at " << pos;
                }

                // Beside the first dealer's hand, past its end on the player's right.
                QRect row;
                for (int i = 0; i < 14; ++i)
                    row |= ToQRect(screen->GetHandTileRect(first, i));
                const QPoint right = kRightHand[first];
                const int gap = right.x() > 0   ? place.left() - (row.right() + 1)
                                : right.x() < 0 ? row.left() - (place.right() + 1)
                                : right.y() > 0 ? place.top() - (row.bottom() + 1)
                                                : row.top() - (place.bottom() + 1);
                const QPoint offset = place.center() - row.center();
                const int across = right.x() != 0 ? std::abs(offset.y()) : std::abs(offset.x());
                EXPECT_GE(gap, 0) << "clear of the hand";
                EXPECT_LE(gap, 160) << "near the hand's end";
                EXPECT_LE(across, 48) << "in line with the hand";
            }
    }
}

// The fullest bar, the four calls, the win, the assistant, sorting by hand
// and the pause, stands inside the table at every size, each button whole.
// Faces that a riichi brought to the middle of the table when the game
// ended, or when a layout was saved, go back to their own places with that
// layout: the next game's faces stood on one another in the middle, over the
// seat drawing's tiles, with their name plates printed over each other.
TEST_F(HostPanels, ALayoutKeepsTheFacesAtTheirOwnPlacesNotInTheMiddleForARiichi)
{
    struct Case
    {
        const char* how;
        std::function<void()> saveAndApply;
    };
    const std::vector<Case> cases = {
        {"the game ends and the next begins",
         [this]
         {
             m_host.EndTableDisplay();
             ASSERT_TRUE(m_host.BuildTableDisplay());
         }},
        {"a layout saved and loaded from the menu",
         [this]
         {
             m_host.SaveLayout(1);
             m_host.ApplyLayout(1);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(m_host.BuildTableDisplay());
        std::array<EngineRect, 4> home{};
        for (int pos = 0; pos < 4; ++pos)
            home[static_cast<std::size_t>(pos)] = m_host.GetPanels().GetPanelRect(kPanelFace + pos);
        for (int pos : {1, 2, 3})
            m_host.StartFaceAnimation(pos, faceexpr::kRiichi, -1);
        ASSERT_EQ(m_host.GetPanels().GetPanelRect(kPanelFace + 1),
                  m_host.GetPanels().GetPanelRect(kPanelFace + 2))
            << "the riichi faces stand in the middle";
        c.saveAndApply();
        m_host.StartFaceAnimation(kAllPositions, faceexpr::kNone, -1);
        for (int pos = 0; pos < 4; ++pos)
        {
            const EngineRect face = m_host.GetPanels().GetPanelRect(kPanelFace + pos);
            EXPECT_EQ(face, home[static_cast<std::size_t>(pos)]) << "position " << pos;
            const EngineRect plate = m_host.GetPanels().GetPanelRect(kPanelNamePlate + pos);
            for (int other = 0; other < pos; ++other)
                EXPECT_FALSE(plate == m_host.GetPanels().GetPanelRect(kPanelNamePlate + other))
                    << "the plates of positions " << other << " and " << pos;
        }
    }
}

TEST_F(HostPanels, TheNamePlatesTakeTheirTableSizesWidthWhenTheSizeChanges)
{
    for (int size : {0, 2, 1, 2, 0})
    {
        SCOPED_TRACE(testing::Message() << "size " << size);
        const screenlayout::TableLayout& t = screenlayout::GetTableLayout(size);
        ASSERT_TRUE(m_screen.Create(t[screenlayout::kTableWidth], t[screenlayout::kTableWidth + 1], 16));
        m_engine->SetOption(EngineOption::ScreenSize, size);
        m_host.DisplayOptionChanged(EngineDisplayOption::ScreenSize);
        for (int pos = 0; pos < 4; ++pos)
        {
            int w = 0, h = 0;
            m_host.GetPanels().GetPanelSize(kPanelNamePlate + pos, w, h);
            EXPECT_EQ(w, size == 2 ? CPanelPainter::kSmallPlateWidth : CPanelPainter::kPlateWidth) << pos;
            EXPECT_EQ(h, CPanelPainter::kPlateHeight);
        }
    }
}

TEST_F(HostPanels, EveryButtonOfTheFullestActionBarStandsInsideTheTable)
{
    ActionBarState full;
    full.command = {true, true, true, true, true, false};
    full.hasAssistant = true;
    full.assistantDisplay = 2;
    full.manualSort = true;
    full.choosingDiscard = true;
    CActionBar& bar = m_host.GetActionBar();
    for (int size = 0; size < 3; ++size)
    {
        SCOPED_TRACE(testing::Message() << "size " << size);
        const screenlayout::TableLayout& t = screenlayout::GetTableLayout(size);
        const int w = t[screenlayout::kTableWidth], h = t[screenlayout::kTableWidth + 1];
        ASSERT_TRUE(m_screen.Create(w, h, 16));
        m_engine->SetOption(EngineOption::ScreenSize, size);
        ASSERT_TRUE(m_host.BuildTableDisplay());
        ASSERT_EQ(m_host.GetPanels().GetTableWidth(), w);
        bar.Update(full);
        ASSERT_EQ(bar.GetCount(), CActionBar::kMaxButtons);
        EXPECT_EQ(bar.GetId(bar.GetCount() - 1), actionbutton::kPause) << "the pause last";
        const EngineRect panel = m_host.GetPanels().GetPanelRect(kPanelActionBar, CScreenPanels::kCurrent);
        for (int i = 0; i < bar.GetCount(); ++i)
        {
            const EngineRect r = bar.GetButtonRect(i);
            EXPECT_TRUE(panel.left + r.left >= 0 && panel.left + r.right <= w && panel.top + r.top >= 0 &&
                        panel.top + r.bottom <= h)
                << "button " << bar.GetId(i) << " at " << panel.left + r.left << "," << panel.top + r.top;
        }
    }
}

// A match that ends with the stick panels and the deposit still asked for
// (by a bust, which skips the hand's end) leaves nothing on the next game's
// table, at any table size: its seat draw shows no empty stick panel, none
// over the wind tiles, not even once the point-stick option is turned.
TEST_F(HostPanels, TheLastMatchsStickPanelsAreGoneFromANewGamesTable)
{
    // The stick panels show while the game asks for them, not always.
    m_engine->SetOption(EngineOption::ScoreDisplay, 0);
    m_engine->SetOption(EngineOption::ShowTenbou, 1);
    CScreenPanels& panels = m_host.GetPanels();
    const std::array<int, 5> stickPanels = {kPanelSeatInfo, kPanelSeatInfo + 1, kPanelSeatInfo + 2,
                                            kPanelSeatInfo + 3, kPanelDeposit};
    for (int size = 0; size < 3; ++size)
    {
        SCOPED_TRACE(testing::Message() << "size " << size);
        for (SeatCopy& seat : Shown().seat)
            seat.sticks.value = {25000, 1, 0, 2, 0, 4, 0, 10, 0};
        Shown().pot[7] = 1; // a riichi stick lies on the table
        ASSERT_TRUE(ShowStickPanelsAtSize(size));
        m_host.ShowPanel(kPanelDeposit);
        EngineRect dirty;
        m_host.Redraw(CGameScreen::kAll, dirty);
        ASSERT_TRUE(std::any_of(stickPanels.begin(), stickPanels.end(),
                                [&](int p) { return panels.IsPanelVisible(p); }));

        m_host.EndTableDisplay();
        Shown() = CTableCopy{};
        ASSERT_TRUE(m_host.BuildTableDisplay());
        m_host.Redraw(CGameScreen::kAll, dirty);
        for (int p : stickPanels)
            EXPECT_FALSE(panels.IsPanelVisible(p)) << "panel " << p;
        m_host.DisplayOptionChanged(EngineDisplayOption::ShowTenbou);
        m_host.Redraw(CGameScreen::kAll, dirty);
        for (int p : stickPanels)
            EXPECT_FALSE(panels.IsPanelVisible(p)) << "panel " << p << " after the option";
    }
}

// Late in a hand at 760 x 540 the bottom seat's face stands boxed in by the
// rivers, its own hand and its plate: its stick panel still shows by that
// seat, made smaller, off its face and every plate, so the face shows whole
// even when it is brought forward. Dragged onto its own face, or onto
// another seat's, it goes back by its own seat, off both.
TEST_F(HostPanels, AStickPanelBoxedInLateInAHandStandsByItsSeatOffItsFace)
{
    ASSERT_TRUE(ShowHandAtSize(1, 17, 90, 30));
    CScreenPanels& panels = m_host.GetPanels();
    EngineRect dirty;
    m_host.Redraw(CGameScreen::kAll, dirty);
    const int p = kPanelSeatInfo;
    std::array<EngineRect, 4> faces{}, plates{};
    for (int pos = 0; pos < 4; ++pos)
    {
        faces[static_cast<std::size_t>(pos)] = panels.GetPanelRect(kPanelFace + pos);
        plates[static_cast<std::size_t>(pos)] = panels.GetPanelRect(kPanelNamePlate + pos);
    }
    const auto bySeatOffFaces = [&](const char* when)
    {
        SCOPED_TRACE(when);
        ASSERT_TRUE(panels.IsPanelVisible(p));
        const EngineRect r = panels.GetPanelRect(p);
        for (int pos = 0; pos < 4; ++pos)
        {
            EXPECT_FALSE(Meets(r, faces[static_cast<std::size_t>(pos)])) << "face " << pos;
            EXPECT_FALSE(Meets(r, plates[static_cast<std::size_t>(pos)])) << "plate " << pos;
        }
        EXPECT_TRUE(CPanelPainter::ReadsAsSeats(r, faces, plates, 0)) << "nearer another seat";
        const int gap = std::max({faces[0].left - r.right, 0, r.left - faces[0].right}) +
                        std::max({faces[0].top - r.bottom, 0, r.top - faces[0].bottom});
        const int plateGap = std::max({plates[0].left - r.right, 0, r.left - plates[0].right}) +
                             std::max({plates[0].top - r.bottom, 0, r.top - plates[0].bottom});
        EXPECT_LE(std::min(gap, plateGap), 32) << "away from its face and plate";
    };
    bySeatOffFaces("placed");
    windowlayout::BringFaceForward(panels, kPanelFace);
    m_host.Redraw(CGameScreen::kAll, dirty);
    bySeatOffFaces("after the face came forward");

    // Dragged by the mouse, the table drawn at every step as the program does.
    const auto drag = [&](const EngineRect& onto)
    {
        const EngineRect from = panels.GetPanelRect(p);
        const int x = (from.left + from.right) / 2, y = (from.top + from.bottom) / 2;
        const int dx = (onto.left + onto.right) / 2 - x, dy = (onto.top + onto.bottom) / 2 - y;
        m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, x, y, 0);
        m_host.Redraw(CGameScreen::kAll, dirty);
        m_host.GetGameInput()->OnMouse(mouseev::kMove, x + dx / 2, y + dy / 2, 0);
        m_host.Redraw(CGameScreen::kAll, dirty);
        m_host.GetGameInput()->OnMouse(mouseev::kLeftUp, x + dx, y + dy, 0);
        m_host.Redraw(CGameScreen::kAll, dirty);
    };
    drag(faces[0]);
    bySeatOffFaces("dragged onto its own face");
    drag(faces[1]);
    bySeatOffFaces("dragged onto another seat's face");
}

// Late in a hand at 640 x 480 the small table's two free corners each hold
// two faces with their plates, and a seat may find no room but its own face:
// its stick panel then stands over that face, in front of it even after the
// face is brought forward, and over no other seat's face.
TEST_F(HostPanels, AStickPanelWithNoRoomButItsFaceStandsInFrontOfIt)
{
    ASSERT_TRUE(ShowHandAtSize(2, 17, 90, 30));
    CScreenPanels& panels = m_host.GetPanels();
    EngineRect dirty;
    m_host.Redraw(CGameScreen::kAll, dirty);
    const auto check = [&](const char* when)
    {
        SCOPED_TRACE(when);
        int overOwn = 0;
        for (int pos = 0; pos < 4; ++pos)
        {
            const int p = kPanelSeatInfo + pos;
            ASSERT_TRUE(panels.IsPanelVisible(p)) << "position " << pos;
            const EngineRect r = panels.GetPanelRect(p);
            for (int other = 0; other < 4; ++other)
                EXPECT_TRUE(other == pos || !Meets(r, panels.GetPanelRect(kPanelFace + other)))
                    << "position " << pos << " over the face of " << other;
            if (!Meets(r, panels.GetPanelRect(kPanelFace + pos)))
                continue;
            ++overOwn;
            EXPECT_LT(panels.FindPanelOrder(p, CScreenPanels::kTarget),
                      panels.FindPanelOrder(kPanelFace + pos, CScreenPanels::kTarget))
                << "position " << pos << " behind its face";
        }
        EXPECT_GT(overOwn, 0);
    };
    check("placed");
    for (int pos = 0; pos < 4; ++pos)
        windowlayout::BringFaceForward(panels, kPanelFace + pos);
    m_host.Redraw(CGameScreen::kAll, dirty);
    check("after the faces came forward");
}

// At 760 x 540 a computer's face goes to the middle of the table for a win or
// a riichi and comes back after it. While it stands there the rivers grow
// under the stick panels and they are placed again: none takes that face's
// own spot or its plate's, none covers the face in the middle, and each
// still reads as its own seat's, judged by where the faces stand when none
// is centred (one with no such room hides until the face is back).
TEST_F(HostPanels, AFaceInTheMiddleKeepsItsOwnSpotFreeOfTheStickPanels)
{
    ASSERT_TRUE(ShowHandAtSize(1, 10, 60, 50));
    CScreenPanels& panels = m_host.GetPanels();
    CPanelPainter& painter = m_host.GetPainter();
    EngineRect dirty;
    m_host.Redraw(CGameScreen::kAll, dirty);
    std::array<EngineRect, 4> faces{}, plates{};
    for (int pos = 0; pos < 4; ++pos)
    {
        faces[static_cast<std::size_t>(pos)] = panels.GetPanelRect(kPanelFace + pos);
        plates[static_cast<std::size_t>(pos)] = panels.GetPanelRect(kPanelNamePlate + pos);
    }
    // The bottom river grows under its seat's panel; the panel is also put
    // on the face in the middle, so that each time all four are placed again.
    Discard(Shown(), 12);
    for (int centred : {1, 2, 3})
    {
        SCOPED_TRACE(testing::Message() << "the face of position " << centred << " in the middle");
        painter.AlignFacePanel(centred, 0x11000000);
        const EngineRect middle = panels.GetPanelRect(kPanelFace + centred);
        const EngineRect middlePlate = panels.GetPanelRect(kPanelNamePlate + centred);
        ASSERT_NE(middle, faces[static_cast<std::size_t>(centred)]);
        panels.MovePanel(kPanelSeatInfo, middle.left, middle.top);
        m_host.Redraw(CGameScreen::kAll, dirty);
        for (int pos = 0; pos < 4; ++pos)
        {
            const int p = kPanelSeatInfo + pos;
            if (!panels.IsPanelVisible(p))
                continue;
            const EngineRect r = panels.GetPanelRect(p);
            SCOPED_TRACE(testing::Message() << "the stick panel of position " << pos);
            if (pos != centred)
            {
                EXPECT_FALSE(Meets(r, faces[static_cast<std::size_t>(centred)])) << "on the face's own spot";
                EXPECT_FALSE(Meets(r, plates[static_cast<std::size_t>(centred)]))
                    << "on the plate's own spot";
            }
            EXPECT_FALSE(Meets(r, middle)) << "on the face in the middle";
            EXPECT_FALSE(Meets(r, middlePlate)) << "on the plate in the middle";
            EXPECT_TRUE(CPanelPainter::ReadsAsSeats(r, faces, plates, pos)) << "nearer another seat";
        }
        // The face back at its spot, a panel that found no room meanwhile shows again.
        painter.AlignFacePanel(centred, 0);
        m_host.Redraw(CGameScreen::kAll, dirty);
        EXPECT_EQ(panels.GetPanelRect(kPanelFace + centred), faces[static_cast<std::size_t>(centred)]);
        for (int p = kPanelSeatInfo; p < kPanelSeatInfo + 4; ++p)
            EXPECT_TRUE(panels.IsPanelVisible(p)) << "panel " << p << " after the face came back";
    }
}
