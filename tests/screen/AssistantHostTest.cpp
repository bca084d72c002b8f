#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "engine/GameEngine.h"
#include "platform/Clock.h"
#include "records/DataFolders.h"
#include "screen/AssistantPanel.h"
#include "screen/MainFrame.h"
#include "screen/ScoreGraphDlg.h"
#include "screen/ScreenHost.h"
#include "screen/ScreenLayout.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "screen/WindowLayouts.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>

#include "tests/records/TestSupport.h"
#include "tests/screen/HostTestSupport.h"
#include "tests/widgets/WidgetTestHost.h"

using namespace screenpanel;

namespace
{
// A table of the beginner parlour (or another game type) with a user
// character and three computer characters in the main window, its display
// built.
class AssistantHost : public ::testing::Test
{
protected:
    AssistantHost() : m_homeEnv("TILVAR_HOME", (m_root.Path() / "home").c_str())
    {
        EXPECT_TRUE(GetDataFolders().CheckFolders());
        // Room for every place a test puts a window.
        CMainFrame::SetScreenSizeOverride(QSize(2000, 1500));
        CDragPopupWnd::SetScreenAreaOverride(QRect(0, 0, 2000, 1500));
        // The score-status window draws with the module's pictures.
        SetWidgetHost(&m_widgets);
        m_app.m_pMainWindow = &m_frame;
        m_frame.SetDisplayMode(0);
    }
    ~AssistantHost() override
    {
        m_host.SetEngine(nullptr);
        SetWidgetHost(nullptr);
        CDragPopupWnd::SetScreenAreaOverride(QRect());
        CMainFrame::SetScreenSizeOverride(std::nullopt);
    }

    void StartTable(int gameType)
    {
        m_userPath = hosttest::AddChara(m_catalog, "ユーザー", "USER0001", true);
        const char* names[] = {"東風", "南風", "西風"};
        for (int i = 0; i < 3; ++i)
            hosttest::AddChara(m_catalog, names[i], std::string("TUTR000") + std::to_string(i + 1));
        m_engine = std::make_unique<CGameEngine>(m_host);
        m_host.SetEngine(m_engine.get());
        ASSERT_TRUE(m_engine->SetPlayerSlot(0, "ユーザー", 1, {}));
        for (int slot = 1; slot < 4; ++slot)
            ASSERT_TRUE(m_engine->SetPlayerSlot(slot, names[slot - 1], 0, {}));
        m_engine->SetGameType(gameType, {}, {}, {});
        ASSERT_TRUE(m_host.BuildTableDisplay());
    }

    // A click of the tutorial page at a point of the page.
    void Click(int x, int y)
    {
        // The game's frame puts the shown page on the screen first.
        EngineRect dirty;
        m_host.ComposePanels(dirty);
        const EngineRect r = m_host.GetPanels().GetPanelRect(kPanelTutorial, CScreenPanels::kCurrent);
        m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, r.left + x, r.top + y, 0);
        m_host.GetGameInput()->OnMouse(mouseev::kLeftUp, r.left + x, r.top + y, 0);
    }

    // A point of the table in screen coordinates.
    QPoint OnTable(int x, int y) const { return m_frame.GetView()->mapToGlobal(QPoint(x, y)); }
    QPoint TablePos(CMainFrame::ToolWindow kind) const
    {
        return m_frame.GetView()->mapFromGlobal(m_frame.GetToolWindowPos(kind));
    }

    testsupport::TempFolder m_root;
    testsupport::ScopedEnv m_homeEnv;
    CWidgetTestHost m_widgets;
    platform::CManualClock m_clock{1000};
    CCharCatalog m_catalog;
    hosttest::CTestHostApp m_app;
    // The window's view holds the back buffer the table is drawn into.
    CMainFrame m_frame;
    CScreenHost m_host{m_app, m_catalog};
    std::unique_ptr<CGameEngine> m_engine;
    std::string m_userPath;
};
} // namespace

TEST_F(AssistantHost, TheTutorialOpensOnlyInTheBeginnerParlour)
{
    StartTable(kGameFree);
    EXPECT_FALSE(m_host.ShowTutorial(5));
    EXPECT_FALSE(m_host.IsTutorialOpen());
}

TEST_F(AssistantHost, ClosingATutorialWithTheBoxClearedTurnsTheTopicOffForGood)
{
    StartTable(kGameLevel1);
    ASSERT_NE(m_app.m_pModule, nullptr);
    // Closed with the box checked: the topic stays.
    ASSERT_TRUE(m_host.ShowTutorial(5));
    EXPECT_TRUE(m_host.IsTutorialOpen());
    EXPECT_EQ(m_host.GetPages().GetTitle(), "配牌（ハイパイ）決め");
    m_host.GetGameInput()->OnKeyDown(vk::kReturn);
    EXPECT_FALSE(m_host.IsTutorialOpen());
    EXPECT_NE(m_engine->GetSlotChara(0).GetTutorialFlag(5), 0);

    // A link opens its help topic; the page stays.
    ASSERT_TRUE(m_host.ShowTutorial(5));
    const CaptionList& items = m_host.GetPages().GetTutorialItems();
    const auto link =
        std::find_if(items.begin(), items.end(), [](const CCaptionItem& i) { return i.value == 125; });
    ASSERT_NE(link, items.end());
    Click(link->rect.left + 4, link->rect.top + 4);
    EXPECT_EQ(m_app.m_nHelp, 120);
    EXPECT_TRUE(m_host.IsTutorialOpen());

    // The box cleared, then the close button: stored with the topic off.
    Click(30, 286);
    EXPECT_FALSE(m_host.GetPages().IsChecked());
    Click(480, 286);
    EXPECT_FALSE(m_host.IsTutorialOpen());
    EXPECT_EQ(m_engine->GetSlotChara(0).GetTutorialFlag(5), 0);
    EXPECT_NE(m_engine->GetSlotChara(0).GetTutorialFlag(6), 0) << "other topics stay";
    CPdatDoc stored;
    ASSERT_TRUE(stored.OpenChara(m_userPath, 1, 0));
    EXPECT_EQ(stored.GetTutorialFlag(5), 0);
    EXPECT_FALSE(m_host.ShowTutorial(5)) << "the topic is off";
    EXPECT_TRUE(m_host.ShowTutorial(6));
}

TEST_F(AssistantHost, ThePanelsMenuShowsOnlyWhereTheGameSharesCharacterData)
{
    StartTable(kGameFree);
    CAssistantPanel* panel = m_host.GetAssistantPanel();
    ASSERT_NE(panel, nullptr);
    const struct
    {
        int gameType;
        bool shared;
        bool menu;
    } cases[] = {
        {kGameFree, false, true},     {kGameNetHost, true, true},    {kGameNetGuest, true, true},
        {kGameNetHost, false, false}, {kGameNetGuest, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("game type " + std::to_string(c.gameType) + (c.shared ? ", shared" : ""));
        m_engine->SetGameType(c.gameType, {}, {}, {});
        m_app.m_bCharaInfoShared = c.shared;
        m_app.m_Menus.clear();
        panel->OnRightPress(QPoint(640, 480));
        if (c.menu)
        {
            ASSERT_EQ(m_app.m_Menus.size(), 1u);
            EXPECT_EQ(m_app.m_Menus[0].first, 4) << "the assistant's pop-up";
            EXPECT_EQ(m_app.m_Menus[0].second, QPoint(640, 480));
        }
        else
            EXPECT_TRUE(m_app.m_Menus.empty());
    }
}

TEST_F(AssistantHost, ALayoutKeepsEveryToolWindowsPlaceAndTheFoldedSections)
{
    StartTable(kGameFree);
    m_host.SetScoreStatus(true);
    CAssistantPanel* panel = m_host.GetAssistantPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(m_host.GetScoreGraphWindow(), nullptr);
    using Tool = CMainFrame::ToolWindow;
    const QPoint names(12, 34), repeat(700, 50), assistant(300, 420), graph(40, 60);
    m_frame.MoveToolWindow(Tool::PaiName, OnTable(names.x(), names.y()));
    m_frame.MoveToolWindow(Tool::Repeat, OnTable(repeat.x(), repeat.y()));
    m_frame.MoveToolWindow(Tool::ScoreGraph, OnTable(graph.x(), graph.y()));
    const QPoint at = OnTable(assistant.x(), assistant.y());
    panel->SetPlacement(at.x(), at.y(), true, false);
    m_host.SaveLayout(2);

    PanelPositions stored{};
    ASSERT_TRUE(m_app.m_Settings.GetPanelLayout(0, 2, stored));
    const auto pair = [&](int i) { return QPoint(stored[i].X, stored[i].Y); };
    EXPECT_EQ(pair(windowlayout::kTileNameWindow), names);
    EXPECT_EQ(pair(windowlayout::kRepeatWindow), repeat);
    EXPECT_EQ(pair(windowlayout::kAssistantWindow), assistant);
    EXPECT_EQ(pair(windowlayout::kAssistantSize), QPoint(1, 0)) << "the face section folded";
    EXPECT_EQ(pair(windowlayout::kScoreGraphWindow), graph);

    // Another layout moves them all; the saved one brings them back.
    m_host.ApplyLayout(-2);
    EXPECT_NE(TablePos(Tool::Repeat), repeat);
    EXPECT_NE(TablePos(Tool::ScoreGraph), graph);
    EXPECT_TRUE(panel->IsFaceHidden() && panel->IsAimHidden()) << "the built-in layouts fold both";
    m_host.ApplyLayout(2);
    EXPECT_EQ(TablePos(Tool::PaiName), names);
    EXPECT_EQ(TablePos(Tool::Repeat), repeat);
    EXPECT_EQ(TablePos(Tool::ScoreGraph), graph);
    EXPECT_EQ(TablePos(Tool::Assistant), assistant);
    EXPECT_TRUE(panel->IsFaceHidden());
    EXPECT_FALSE(panel->IsAimHidden());
    EXPECT_EQ(panel->width(), CAssistantPanel::WidthOf(true, false));

    // The game's end keeps the places as layout 0 for the next game, whose
    // new score-status window opens there.
    m_host.EndTableDisplay();
    EXPECT_EQ(m_host.GetScoreGraphWindow(), nullptr);
    ASSERT_TRUE(m_app.m_Settings.GetPanelLayout(0, 0, stored));
    EXPECT_EQ(pair(windowlayout::kScoreGraphWindow), graph);
    ASSERT_TRUE(m_host.BuildTableDisplay());
    m_host.SetScoreStatus(true);
    ASSERT_NE(m_host.GetScoreGraphWindow(), nullptr);
    EXPECT_EQ(TablePos(Tool::ScoreGraph), graph);
    EXPECT_TRUE(m_host.GetScoreGraphWindow()->isVisible());
}

// The score-status window of the game menu stands centred on the table at
// every size, as the graph after a hand does, where the built-in layouts
// leave it unplaced; help asked for while it is open is its page.
TEST_F(AssistantHost, TheScoreStatusWindowStandsCentredOnTheTableAndHelpIsItsPage)
{
    StartTable(kGameFree);
    using Tool = CMainFrame::ToolWindow;
    for (int size = 0; size < 3; ++size)
    {
        SCOPED_TRACE(testing::Message() << "size " << size);
        m_engine->SetOption(EngineOption::ScreenSize, size);
        ASSERT_TRUE(m_host.BuildTableDisplay());
        m_host.SetScoreStatus(true);
        const CScoreGraphDlg* graph = m_host.GetScoreGraphWindow();
        ASSERT_NE(graph, nullptr);
        const screenlayout::TableLayout& t = screenlayout::GetTableLayout(size);
        EXPECT_EQ(TablePos(Tool::ScoreGraph),
                  QPoint((t[screenlayout::kTableWidth] - CScoreGraphDlg::kWidth) / 2,
                         (t[screenlayout::kTableWidth + 1] - CScoreGraphDlg::kHeight) / 2));
        m_app.m_nHelp = -1;
        EXPECT_TRUE(m_host.TakeHelpKey());
        EXPECT_EQ(m_app.m_nHelp, static_cast<int>(DialogHelpIdOf(graph)));
        EXPECT_NE(m_app.m_nHelp, 0);
        m_host.SetScoreStatus(false);
        m_app.m_nHelp = -1;
        EXPECT_FALSE(m_host.TakeHelpKey()) << "closed, the table's own help";
        m_host.EndTableDisplay();
    }
}

// The game's table is built before the main window takes the game's size
// and place; then the floating windows follow it: each stands where the
// layout has it by the table, the assistant beside the window, since the
// large table's built-in place of it lies over the right seat's face.
TEST_F(AssistantHost, TheFloatingWindowsFollowTheWindowToItsGamePlace)
{
    m_frame.move(320, 272);
    StartTable(kGameFree);
    CAssistantPanel* panel = m_host.GetAssistantPanel();
    ASSERT_NE(panel, nullptr);
    m_frame.move(168, 160);
    m_host.FollowTable();
    using Tool = CMainFrame::ToolWindow;
    const PanelPositions layout = windowlayout::Builtin(0, -1);
    const auto place = [&](int pair) { return QPoint(layout[pair].X, layout[pair].Y); };
    EXPECT_EQ(m_frame.ScreenToTable(m_frame.GetToolWindowPos(Tool::PaiName)),
              place(windowlayout::kTileNameWindow));
    EXPECT_EQ(m_frame.ScreenToTable(m_frame.GetToolWindowPos(Tool::Repeat)),
              place(windowlayout::kRepeatWindow));
    // Right of the window, or left of it where the screen has no room.
    const QRect window = m_frame.frameGeometry();
    EXPECT_TRUE(panel->x() == window.right() + 1 || panel->x() + panel->width() == window.left())
        << panel->x();
    EXPECT_EQ(panel->y(), m_frame.TableToScreen(QPoint(0, 0)).y());
}

// The assistant window over a tile of the table, or over a face, a name
// plate or the bars' buttons, goes beside the main window, right of it
// where the screen has room, else left of it, its top level with the
// table's on the screen; off all of them, or with no room either side, it
// stays where the layout put it.
TEST(AssistantPlace, TheAssistantOverATileGoesBesideTheWindowWhereTheScreenHasRoom)
{
    const screenlayout::Pair size{220, 300};
    // A panel of that size over the right seat's river of a table size, in
    // table coordinates.
    const auto overRiver = [&size](int tableSize)
    {
        const std::array<int, 4> r = screenlayout::RiverArea(screenlayout::GetTableLayout(tableSize), 1);
        return EngineRect{r[0], r[1], r[0] + size.cx, r[1] + size.cy};
    };
    const EngineRect window{300, 40, 1070, 620}; // the main window of 760 x 540 on the screen
    const EngineRect wide{0, 0, 1920, 1040}, narrow{0, 0, 1180, 1040}, tight{300, 0, 1180, 1040};
    struct Case
    {
        const char* what;
        int tableSize;
        EngineRect panel;
        EngineRect room;
        int tableTop;
        std::optional<screenlayout::Pair> place;
        std::vector<EngineRect> keepClear = {};
    };
    // The right seat's face of the 760 layout, where no tile lies.
    const PanelPos at = windowlayout::Builtin(1, -1)[windowlayout::kFirstPanel + 2];
    const EngineRect face{at.X, at.Y, at.X + 90, at.Y + 96};
    const EngineRect corner{face.left + 10, face.top + 10, face.right - 10, face.bottom - 10};
    const Case cases[] = {
        {"right of the window", 1, overRiver(1), wide, 70, screenlayout::Pair{1070, 70}},
        {"at 640 too", 2, overRiver(2), wide, 70, screenlayout::Pair{1070, 70}},
        {"left where the right has no room", 1, overRiver(1), narrow, 70, screenlayout::Pair{80, 70}},
        {"kept on the screen", 1, overRiver(1), {0, 0, 1920, 300}, 70, screenlayout::Pair{1070, 0}},
        {"no room either side", 1, overRiver(1), tight, 70, std::nullopt},
        {"off the tiles", 1, {-230, 0, -10, 300}, wide, 70, std::nullopt},
        {"over a face", 1, corner, wide, 70, screenlayout::Pair{1070, 70}, {face}},
        {"off the tiles and the face", 1, corner, wide, 70, std::nullopt, {{0, 0, 90, 90}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::optional<screenlayout::Pair> place =
            windowlayout::AssistantBeside(c.tableSize, c.panel, c.room, window, c.tableTop, c.keepClear);
        ASSERT_EQ(place.has_value(), c.place.has_value());
        if (place)
        {
            EXPECT_EQ(std::make_pair(place->cx, place->cy), std::make_pair(c.place->cx, c.place->cy));
        }
    }
}
