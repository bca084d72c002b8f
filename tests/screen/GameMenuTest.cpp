/*
 * Drives the game menu and the action bar without a window and checks what they do to their panels
 * and what they report. Menu tests send open, move, hover, click and key actions through
 * PanelAction, then read depth, selection and panel rectangles, while a fake client supplies the
 * game state and records the actions and help requests. Hover timing depends on a hand-moved
 * clock. A plain table of cases checks how item flags follow from a state. The action bar tests
 * feed states to Update and then press and release at table coordinates.
 */
#include "screen/GameMenu.h"

#include "platform/Clock.h"
#include "screen/ActionBar.h"
#include "screen/ScreenPanels.h"
#include "screen/VirtualKeys.h"

#include <gtest/gtest.h>

using namespace menuaction;
using namespace menuflag;
using namespace screenpanel;

namespace
{
constexpr int kTableW = 944;
constexpr int kTableH = 704;

// Supplies whatever a test writes into state and records the calls in order. Because tests compare
// whole vectors, a second or unexpected action or help request fails them as well as a missing
// one.
class FakeMenuClient : public IGameMenuClient
{
public:
    GameMenuState GetMenuState() override { return state; }
    void RunMenuAction(int action) override { actions.push_back(action); }
    void OpenMenuHelp(int context) override { help.push_back(context); }
    void PaintMenuNow() override { ++paints; }

    GameMenuState state;
    std::vector<int> actions;
    std::vector<int> help;
    int paints = 0;
};

// The panels of the bottom bar and the three menu levels on a 944 x 704 table.
class GameMenuTest : public testing::Test
{
protected:
    // The menu member is already constructed when this body runs, so it holds a reference to
    // panels that are created only here. The panels must exist before a test sends the first
    // kOpen.
    GameMenuTest()
    {
        panels.InitPanels();
        panels.SetTableSize(kTableW, kTableH);
        panels.CreatePanel(kPanelMenuButton, 64, 24);
        // Puts the button in the bottom left corner with its top at 704 - 24 = 680. The opening at
        // (-1, -1) is measured against this edge.
        panels.MovePanel(kPanelMenuButton, 0, kTableH - 24);
        // The loop runs upwards from level 2 to level 0 because deeper levels have smaller panel
        // numbers. The 8 x 8 size is just a start: after opening, the root's visible part is
        // expected to match the menu's own width and height.
        for (int p = kPanelMenu2; p <= kPanelMenu0; ++p)
            panels.CreatePanel(p, 8, 8);
    }

    // Level 0 is panel 33, level 1 is panel 32 and level 2 is panel 31. The rectangle is in table
    // coordinates, so it can be compared with the points passed to PanelAction.
    EngineRect Level(int level) const { return panels.GetPanelRect(33 - level); }
    // The centre of an item of an open level.
    std::pair<int, int> ItemPoint(int level, int item) const
    {
        // The level must be open, since its menu is dereferenced here. The point lies 20 pixels in
        // from the left and 10 below the item's top, in table coordinates, and it goes stale once
        // the level is closed or reopened elsewhere.
        const EngineRect r = Level(level);
        return {r.left + 20, r.top + CGameMenu::GetMenuItemTop(*menu.GetLevelMenu(level), item) + 10};
    }
    int IndexOf(const GameMenu& m, const std::string& caption) const
    {
        for (std::size_t i = 0; i < m.items.size(); ++i)
            if (m.items[i].caption == caption)
                return static_cast<int>(i);
        // Callers must deal with -1 before they use the result as an index. When a caption occurs
        // twice, the first one counts.
        return -1;
    }
    void MoveTo(int level, int item)
    {
        // A move alone opens no submenu. Tests follow it with a clock advance and a kHover action.
        const auto [x, y] = ItemPoint(level, item);
        menu.PanelAction(CGameMenu::kMove, x, y);
    }

    // Time stands at 5000 until a test calls Advance, so hover waits are exact and do not depend
    // on the machine's speed.
    platform::CManualClock clock{5000};
    CScreenPanels panels;
    FakeMenuClient client;
    // Must stay below panels and client, because members are constructed in declaration order and
    // destroyed in reverse, and the menu is built from both.
    CGameMenu menu{panels, client};
};

TEST_F(GameMenuTest, OpeningNearTheEdgesFlipsTheMenu)
{
    const GameMenu& root = menu.GetRoot();
    // A first opening makes the root's size available, so the expected corners below can be
    // written in terms of w and h instead of fixed pixels that would change with captions or
    // fonts.
    menu.PanelAction(CGameMenu::kOpen, 100, 100);
    const int w = root.width, h = root.height;
    menu.PanelAction(CGameMenu::kCloseAll, 0, 0);
    const struct
    {
        // x and y are the opening point, left and top the expected corner. For the right edge the
        // point is x 934 and the menu's left is 934 - w; for the bottom edge y is 694 and the top
        // is 694 - h. The point (-1, -1) asks for the place above the menu button, with its top at
        // 680 - h.
        int x, y, left, top;
        const char* why;
    } rows[] = {
        {100, 100, 100, 100, "room on both sides"},
        {kTableW - 10, 100, kTableW - 10 - w, 100, "right edge: left of the point"},
        {100, kTableH - 10, 100, kTableH - 10 - h, "bottom edge: above the point"},
        {-1, -1, 0, kTableH - 24 - h, "above the menu button"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        EXPECT_TRUE(menu.PanelAction(CGameMenu::kOpen, row.x, row.y));
        const EngineRect r = Level(0);
        EXPECT_EQ(r.left, row.left);
        EXPECT_EQ(r.top, row.top);
        EXPECT_TRUE(panels.IsPanelVisible(kPanelMenu0));
        // The whole menu shows once the unroll is over.
        EXPECT_EQ(panels.Panel(kPanelMenu0).visiblePart, (EngineRect{0, 0, w, h}));
        // Closing here lets the next row start from a closed menu, and it checks that the panel is
        // hidden along with the menu's own open state.
        menu.PanelAction(CGameMenu::kCloseAll, 0, 0);
        EXPECT_FALSE(menu.IsOpen());
        EXPECT_FALSE(panels.IsPanelVisible(kPanelMenu0));
    }
}

TEST_F(GameMenuTest, TheUnrollEndsWhenTheClockStandsStill)
{
    // Nothing advances the clock while this call runs, so an unroll that waited for time to pass
    // would hang here. Its progress has to come from the steps themselves.
    menu.PanelAction(CGameMenu::kOpen, 100, 100);
    // One painted step per row at most, and one row more each step.
    EXPECT_GE(client.paints, 2);
    // The bound follows the menu's height: a root 300 pixels high may paint at most 301 times.
    EXPECT_LE(client.paints, menu.GetRoot().height + 1);
}

TEST_F(GameMenuTest, ASubmenuNearTheRightEdgeOpensToTheLeft)
{
    menu.PanelAction(CGameMenu::kOpen, kTableW - 4, 100);
    const EngineRect root = Level(0);
    // The first Down goes from no selection to item 0 and the second to item 1, which has a
    // submenu. Right then opens it.
    menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kDown), 0);
    menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kDown), 0);
    menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kRight), 0);
    ASSERT_EQ(menu.GetDepth(), 1);
    const EngineRect sub = Level(1);
    // The submenu's right edge comes out at root.left + 2, so the two overlap by two pixels. Its
    // top lines up with item 1, the one it was opened from.
    EXPECT_EQ(sub.left, root.left - (sub.right - sub.left) + 2);
    EXPECT_EQ(sub.top, root.top + CGameMenu::GetMenuItemTop(menu.GetRoot(), 1));

    // With room, a submenu overlaps its parent by 8 pixels.
    menu.PanelAction(CGameMenu::kCloseAll, 0, 0);
    menu.PanelAction(CGameMenu::kOpen, 100, 100);
    menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kDown), 0);
    menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kDown), 0);
    // Return opens the submenu here where Right did above, so both keys are covered.
    menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kReturn), 0);
    EXPECT_EQ(Level(1).left, Level(0).right - 8);
}

TEST_F(GameMenuTest, HoverOpensSubmenusAfter400MsAndMovingOnClosesDeeperLevels)
{
    menu.PanelAction(CGameMenu::kOpen, 100, 100);
    const int view = IndexOf(menu.GetRoot(), "表示");
    // Stops the test if the caption is missing, because -1 would otherwise be used as an item
    // number.
    ASSERT_GE(view, 0);
    MoveTo(0, view);
    // The wait has to be exceeded: at exactly 400 ms the depth stays 0, and the 401 ms below open
    // the submenu. The hover call returns true even when nothing opens yet.
    clock.Advance(400);
    EXPECT_TRUE(menu.PanelAction(CGameMenu::kHover, 0, 0));
    EXPECT_EQ(menu.GetDepth(), 0);
    MoveTo(0, view);
    clock.Advance(401);
    menu.PanelAction(CGameMenu::kHover, 0, 0);
    // An assertion rather than an expectation, since the next line dereferences the menu of level
    // 1.
    ASSERT_EQ(menu.GetDepth(), 1);
    EXPECT_EQ(menu.GetLevelMenu(1)->items.front().caption, "タイトルバー");

    MoveTo(1, 1); // "顔"
    clock.Advance(401);
    menu.PanelAction(CGameMenu::kHover, 0, 0);
    ASSERT_EQ(menu.GetDepth(), 2);
    EXPECT_EQ(menu.GetLevelMenu(2)->items.front().caption, "なし");

    const int staging = IndexOf(menu.GetRoot(), "演出");
    MoveTo(0, staging);
    // Until the hover is due the deeper levels stay.
    EXPECT_EQ(menu.GetDepth(), 2);
    clock.Advance(401);
    menu.PanelAction(CGameMenu::kHover, 0, 0);
    // One hover does two things: it closes level 2 and replaces the contents of level 1, so the
    // depth falls from 2 to 1 and not to 0.
    ASSERT_EQ(menu.GetDepth(), 1);
    EXPECT_EQ(menu.GetLevelMenu(1)->items.front().caption, "セリフ");
    EXPECT_FALSE(panels.IsPanelVisible(kPanelMenu2));
}

TEST_F(GameMenuTest, UpAndDownWrapAndSkipSeparators)
{
    menu.PanelAction(CGameMenu::kOpen, 100, 100);
    // Item numbers count separators too, so this is the last index in the list and not the number
    // of selectable items.
    const int last = static_cast<int>(menu.GetRoot().items.size()) - 1;
    const auto key = [this](unsigned k) { menu.PanelAction(CGameMenu::kKey, static_cast<int>(k), 0); };
    key(vk::kDown);
    EXPECT_EQ(menu.GetSelected(0), 0);
    key(vk::kUp);
    EXPECT_EQ(menu.GetSelected(0), last);
    key(vk::kDown);
    EXPECT_EQ(menu.GetSelected(0), 0);
    // Five presses go from item 0 to item 5 because no separator lies between them. The next one
    // steps over 6 and lands on 7, and Up from 7 crosses it the other way.
    for (int i = 0; i < 5; ++i)
        key(vk::kDown);
    EXPECT_EQ(menu.GetSelected(0), 5);
    key(vk::kDown);
    EXPECT_EQ(menu.GetSelected(0), 7) << "the separator at 6 is skipped";
    key(vk::kUp);
    EXPECT_EQ(menu.GetSelected(0), 5);
    // Up from no selection goes to the last item.
    menu.PanelAction(CGameMenu::kCloseAll, 0, 0);
    menu.PanelAction(CGameMenu::kOpen, 100, 100);
    key(vk::kUp);
    EXPECT_EQ(menu.GetSelected(0), last);
    EXPECT_EQ(menu.GetRoot().items[static_cast<std::size_t>(last)].caption, "ゲーム終了...");
    key(vk::kF1);
    // F1 asks for help on the selected item, here with context 65536 + 32772 = 98308. It leaves
    // the menu open and the selection in place, so the Return that follows still runs the last
    // item.
    EXPECT_EQ(client.help, std::vector<int>{0x10000 + 32772});
    key(vk::kReturn);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(client.actions, std::vector<int>{kExit});
}

TEST_F(GameMenuTest, ClicksRunEnabledItemsOpenSubmenusAndIgnoreGreyedOnes)
{
    // Set before the menu opens, so the result does not depend on when the menu asks for the
    // state.
    client.state.allComputer = true;
    menu.PanelAction(CGameMenu::kOpen, 100, 100);
    auto [x, y] = ItemPoint(0, 0); // "アシスタント...", greyed with only computers
    // A greyed item still takes the click: the call returns true, the menu stays open and no
    // action reaches the client.
    EXPECT_TRUE(menu.PanelAction(CGameMenu::kClick, x, y));
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_TRUE(client.actions.empty());
    const int data = IndexOf(menu.GetRoot(), "データ");
    std::tie(x, y) = ItemPoint(0, data);
    menu.PanelAction(CGameMenu::kClick, x, y);
    // The submenu opens although its items are all greyed; greying stops an action from running,
    // not a level from being shown.
    ASSERT_EQ(menu.GetDepth(), 1);
    for (const GameMenuItem& item : menu.GetLevelMenu(1)->items)
        EXPECT_NE(item.flags & kDisabled, 0u) << item.caption;
    // A click on the item that leads to the open level keeps it open.
    menu.PanelAction(CGameMenu::kClick, x, y);
    EXPECT_EQ(menu.GetDepth(), 1);
    const int score = IndexOf(menu.GetRoot(), "得点状況");
    std::tie(x, y) = ItemPoint(0, score);
    // Clicking an enabled item without a submenu closes every level and runs its action once. The
    // same point is clicked again afterwards to show that a closed menu refuses it.
    menu.PanelAction(CGameMenu::kClick, x, y);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(client.actions, std::vector<int>{kScoreStatus});
    EXPECT_FALSE(menu.PanelAction(CGameMenu::kClick, x, y)) << "closed: nothing to click";
}

// The menu lies see-through over the table: every caption pixel of a row
// that is not selected is ringed by the outline, never next to the see-through
// key colour, so the text reads on light tiles and dark felt alike.
TEST_F(GameMenuTest, CaptionsAreOutlinedAgainstTheTable)
{
    client.state.allComputer = true; // the first item greyed
    menu.PanelAction(CGameMenu::kOpen, 100, 100);
    const CDibPicture* pic = panels.Picture(kPanelMenu0);
    ASSERT_NE(pic, nullptr);
    const GameMenu& root = *menu.GetLevelMenu(0);
    // Samples the see-through colour near the left edge of the first row, where no caption is
    // drawn. This works because a freshly opened menu has no selection; a selected row would give
    // its opaque background instead.
    const int key = pic->GetPixel(2, CGameMenu::GetMenuItemTop(root, 0) + 2);
    int rows = 0;
    for (std::size_t i = 0; i < root.items.size(); ++i)
    {
        if ((root.items[i].flags & kSeparator) != 0)
            continue;
        const int top = CGameMenu::GetMenuItemTop(root, static_cast<int>(i));
        if (pic->GetPixel(2, top + 2) != key)
            continue; // the selected row is opaque
        SCOPED_TRACE(root.items[i].caption);
        ++rows;
        int ink = 0;
        // The first and last pixel rows and the last column are left out, so the neighbours read
        // below stay inside the item and the picture.
        for (int y = top + 1; y < top + CGameMenu::kItemHeight - 1; ++y)
            for (int x = 16; x < pic->GetWidth() - 1; ++x)
            {
                // Caption pixels are light (white, or grey when greyed); the
                // outline is dark.
                const int c = pic->GetPixel(x, y);
                // Pixels hold five bits per colour, 0 to 31. One counts as caption only if all
                // three parts are at least 16: (31, 31, 31) does, (15, 31, 31) does not.
                if (((c >> 10) & 31) < 16 || ((c >> 5) & 31) < 16 || (c & 31) < 16)
                    continue;
                ++ink;
                // Checks the four direct neighbours; diagonal ones may still be see-through.
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    ASSERT_NE(pic->GetPixel(x + dx, y + dy), key) << "caption pixel at " << x << "," << y;
            }
        // Without a minimum of ink, a row whose caption was not drawn at all would pass, since
        // there would be no pixel to check. The row count after the loop guards against skipping
        // too many rows in the same way.
        EXPECT_GT(ink, 20);
    }
    EXPECT_GT(rows, 3);
}

TEST_F(GameMenuTest, TheSaveLayoutItemsAreAlwaysGreyed)
{
    menu.PanelAction(CGameMenu::kOpen, 100, 100);
    const int view = IndexOf(menu.GetRoot(), "表示");
    // One Down selects item 0, and as many more as the index reach the wanted item. The count
    // holds only while no separator stands before it, because Down skips separators.
    menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kDown), 0);
    for (int i = 0; i < view; ++i)
        menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kDown), 0);
    menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kRight), 0);
    ASSERT_EQ(menu.GetDepth(), 1);
    const int save = IndexOf(*menu.GetLevelMenu(1), "ウィンドウの設定をセーブ");
    for (int i = 0; i <= save; ++i)
        menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kDown), 0);
    menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kReturn), 0);
    // Return opened a third level, which shows that the save item leads to a submenu. If the key
    // presses had ended on another item, the test would most likely stop here.
    ASSERT_EQ(menu.GetDepth(), 2);
    for (const GameMenuItem& item : menu.GetLevelMenu(2)->items)
        EXPECT_NE(item.flags & kDisabled, 0u) << item.caption;
    // Left closes the deepest level, but never the root.
    for (int i = 0; i < 3; ++i)
        menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kLeft), 0);
    // Two levels are open above the root, so two Lefts close them and the third finds just the
    // root and leaves it. Escape is what closes the root.
    EXPECT_EQ(menu.GetDepth(), 0);
    menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kEscape), 0);
    EXPECT_FALSE(menu.IsOpen());
}

TEST_F(GameMenuTest, RootsEndWithTheDebugMenuOnlyWhileTheModuleIsLoaded)
{
    EXPECT_EQ(menu.GetRootOf(false).items.back().caption, "ゲーム終了...");
    EXPECT_EQ(menu.GetRootOf(true).items.back().caption, "ゲーム終了...");
    // Loading adds the debug menu at the end of the local and the network root alike; unloading
    // takes it off again, which brings the local root back to 14 items.
    menu.SetDebugLoaded(true);
    EXPECT_EQ(menu.GetRootOf(false).items.back().caption, "デバッグ");
    EXPECT_EQ(menu.GetRootOf(true).items.back().caption, "デバッグ");
    menu.SetDebugLoaded(false);
    EXPECT_EQ(menu.GetRootOf(false).items.size(), 14u);
}

TEST_F(GameMenuTest, TheNetworkRootHasNoAssistantAndNoData)
{
    const GameMenu& net = menu.GetRootOf(true);
    EXPECT_EQ(IndexOf(net, "アシスタント..."), -1);
    EXPECT_EQ(IndexOf(net, "データ"), -1);
    // Two fewer than the local root's 14, which matches the two captions looked up above.
    // Separators are included in both counts.
    EXPECT_EQ(net.items.size(), 12u);
    // Its staging submenu has no round repeat and no speed.
    const GameMenu* staging = net.items[static_cast<std::size_t>(IndexOf(net, "演出"))].submenu;
    ASSERT_NE(staging, nullptr);
    EXPECT_EQ(IndexOf(*staging, "局リピート"), -1);
    EXPECT_EQ(IndexOf(*staging, "スピード"), -1);
}

TEST(GameMenuFlags, ChecksAndGreyingFollowTheSettings)
{
    // Rows that use base rest on the default state: automatic sorting, speed entry 2, random music
    // with no player, title bar, points and round strip shown.
    GameMenuState base;
    // Each case gets its own copy of base with its change applied, so no row affects another.
    const auto with = [&](auto change)
    {
        GameMenuState s = base;
        change(s);
        return s;
    };
    const struct
    {
        int action;
        GameMenuState state;
        // Compared as a whole, so 0 means neither checked nor greyed, and an extra flag fails the
        // row.
        uint32_t flags;
        const char* why;
    } rows[] = {
        {kAssistant, base, 0, "a person plays locally"},
        {kAssistant, with([](GameMenuState& s) { s.allComputer = true; }), kDisabled, "only computers"},
        {kAssistant, with([](GameMenuState& s) { s.network = true; }), kDisabled, "network game"},
        {kScoreStatus, with([](GameMenuState& s) { s.scoreStatus = true; }), kChecked, "score status on"},
        {kDiceAnimation, with([](GameMenuState& s) { s.animation[0] = true; }), kChecked, "dice animation"},
        {kRiichiAnimation, with([](GameMenuState& s) { s.animation[2] = true; }), kChecked,
         "riichi animation"},
        {kLines, with([](GameMenuState& s) { s.animation[4] = true; }), kChecked, "speech lines"},
        {kFaceAnimation, with([](GameMenuState& s) { s.animation[1] = s.network = true; }),
         kChecked | kDisabled, "face animation in a network game"},
        {kRanking, base, kDisabled, "ranking always greyed"},
        {kYakumanRecord, base, kDisabled, "yakuman record always greyed"},
        {kDebugResume, base, kDisabled, "resume always greyed"},
        {kRoundRepeat, with([](GameMenuState& s) { s.roundRepeat = true; }), kChecked, "repeat on"},
        {kAutoSort, base, kChecked, "automatic sorting"},
        {kAutoSort,
         with(
             [](GameMenuState& s)
             {
                 // Two settings act separately: manual sorting removes the check mark, and a user
                 // who is not local greys the item.
                 s.manualSort = true;
                 s.userLocal = false;
             }),
         kDisabled, "manual sort, remote user"},
        {kSound, base, kDisabled, "no sound manager"},
        {kMusicOff, with([](GameMenuState& s) { s.musicAvailable = true; }), kChecked, "music off"},
        {kMusicOn, with([](GameMenuState& s) { s.musicAvailable = s.musicOn = true; }), kChecked, "music on"},
        {kMusicRandom + 3,
         with(
             [](GameMenuState& s)
             {
                 // Without this the item would be greyed as well as checked, as the next row
                 // shows. The selection counts from kMusicRandom, so 0 is random and 3 is the
                 // third piece after it.
                 s.musicAvailable = true;
                 s.musicSelection = 3;
             }),
         kChecked, "BGM3 chosen"},
        {kMusicRandom, base, kDisabled | kChecked, "no music player, random chosen"},
        {kSpeedFirst + 2, base, kChecked, "normal speed"},
        {kSpeedFirst, with([](GameMenuState& s) { s.network = true; }), kDisabled, "speed in a network game"},
        {kTitleBar, base, kChecked, "window with title bar"},
        {kTitleBar, with([](GameMenuState& s) { s.fullScreen = true; }), 0, "full screen"},
        {kFaceNever, with([](GameMenuState& s) { s.faceDisplay = 2; }), kChecked, "faces never"},
        {kFaceAlways, with([](GameMenuState& s) { s.faceDisplay = 2; }), 0, "faces never, not always"},
        {kFaceAsNeeded, with([](GameMenuState& s) { s.faceDisplay = 1; }), kChecked, "faces as needed"},
        {kPoints, base, kChecked, "points shown"},
        {kRoundStatus, base, kChecked, "round strip"},
        {kKeyGuide, with([](GameMenuState& s) { s.keyGuide = true; }), kChecked, "key guide"},
        {kLoadLayout1 + 1, with([](GameMenuState& s) { s.layoutSaved[1] = true; }), 0, "layout 2 saved"},
        {kLoadLayout1, base, kDisabled, "layout 1 not saved"},
        {kSaveLayout1, base, kDisabled, "save layout always greyed"},
        {kDebugOpen, with([](GameMenuState& s) { s.debug.openHands = 1; }), 0, "no module: unchecked"},
        {kDebugOpen,
         with(
             [](GameMenuState& s)
             {
                 // The row before sets the same openHands without this and expects no check mark:
                 // debug settings show only while the module is loaded.
                 s.debug.loaded = true;
                 s.debug.openHands = 1;
             }),
         kChecked, "module loaded"},
        {kStartRoundFirst + 5,
         with(
             [](GameMenuState& s)
             {
                 s.debug.loaded = true;
                 // Start rounds count from 0 with four to a wind: 0 to 3 are the east rounds, 4 is
                 // south 1 and 5 is south 2.
                 s.debug.startRound = 5;
             }),
         kChecked, "start at south 2"},
        {kExit, base, 0, "always enabled"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        // Apart from its action the item is empty, with no submenu and zeros elsewhere, so the
        // flags result from the action and the state.
        const GameMenuItem item{"x", 0, row.action, nullptr, 0};
        EXPECT_EQ(CGameMenu::ItemFlags(item, row.state), row.flags);
    }
}

// ---- the action bar

class ActionBarTest : public testing::Test
{
protected:
    ActionBarTest()
    {
        panels.InitPanels();
        panels.SetTableSize(kTableW, kTableH);
        panels.CreatePanel(kPanelActionBar, 288, 24);
        // The bar covers x 656 to 944 and y 680 to 704, the bottom right corner. Its 288 pixels
        // hold eight buttons of 36.
        panels.MovePanel(kPanelActionBar, kTableW - 288, kTableH - 24);
        panels.ShowPanel(kPanelActionBar);
        panels.CommitPanelState();
    }
    // Lists the buttons from left to right as id and enabled state. A greyed button stays in the
    // list; one that does not apply is absent.
    std::vector<std::pair<int, bool>> Buttons() const
    {
        std::vector<std::pair<int, bool>> out;
        for (int i = 0; i < bar.GetCount(); ++i)
            out.emplace_back(bar.GetId(i), bar.IsEnabled(i));
        return out;
    }

    CScreenPanels panels;
    CActionBar bar{panels};
};

TEST_F(ActionBarTest, TheButtonsFollowTheSituation)
{
    using B = std::vector<std::pair<int, bool>>;
    ActionBarState turn;
    // The first five entries enable the buttons with ids 0 to 4, so this offers 3 and 4. The sixth
    // entry, set in nine below, puts button 5 in the place of button 4.
    turn.command = {false, false, false, true, true, false};
    ActionBarState claim;
    claim.command = {true, true, false, false, false, false};
    ActionBarState nine;
    nine.command = {false, false, false, false, false, true};
    // Both flags are set together here, and button 6 joins the row.
    nine.manualSort = nine.choosingDiscard = true;
    ActionBarState computers;
    computers.allComputer = true;
    ActionBarState net = turn;
    // In a network game button 8 stands where 9 would be. A spectator still gets it, but greyed.
    net.network = true;
    ActionBarState spectator = net;
    spectator.spectator = true;
    ActionBarState assistant;
    assistant.hasAssistant = true;
    assistant.assistantDisplay = 2;
    const struct
    {
        ActionBarState state;
        B buttons;
        const char* why;
    } rows[] = {
        {turn, B{{0, false}, {1, false}, {2, false}, {3, true}, {4, true}, {9, true}}, "riichi and tsumo"},
        {claim, B{{0, true}, {1, true}, {2, false}, {3, false}, {4, false}, {9, true}},
         "chi and pon offered"},
        {nine, B{{0, false}, {1, false}, {2, false}, {3, false}, {5, true}, {6, true}, {9, true}},
         "nine terminals, manual sort"},
        {computers, B{}, "only computers"},
        {net, B{{0, false}, {1, false}, {2, false}, {3, true}, {4, true}, {8, true}}, "network: proxy play"},
        {spectator, B{{0, false}, {1, false}, {2, false}, {3, true}, {4, true}, {8, false}},
         "spectating guest"},
        {assistant, B{{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {7, true}, {9, true}},
         "assistant in its window"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        // One bar goes through all the rows, so every Update has to replace the earlier buttons
        // completely. The row with only computers must leave none behind.
        bar.Update(row.state);
        EXPECT_EQ(Buttons(), row.buttons);
        // An empty bar has no last button to ask for.
        if (bar.GetCount() > 0)
        {
            // Right-aligned, 36 pixels a button.
            EXPECT_EQ(bar.GetButtonRect(bar.GetCount() - 1).right, 288);
            // Rectangles are relative to the bar, not the table. Six buttons start at 288 - 216 =
            // 72 and seven at 288 - 252 = 36.
            EXPECT_EQ(bar.GetButtonRect(0).left, 288 - 36 * bar.GetCount());
        }
    }
}

TEST_F(ActionBarTest, ARunNeedsPressAndReleaseOnTheSameButton)
{
    ActionBarState turn;
    turn.command = {false, false, false, true, true, false};
    bar.Update(turn);
    // Turns a position in the bar into a table point. With six buttons, button 3 spans 180 to 216,
    // so its middle is 656 + 198 = 854, at y 692.
    const auto centre = [this](int i)
    {
        const EngineRect r = bar.GetButtonRect(i);
        return std::pair{kTableW - 288 + (r.left + r.right) / 2, kTableH - 12};
    };
    auto [x, y] = centre(3);
    EXPECT_TRUE(bar.Press(x, y));
    // A completed press returns 3. Position and id are equal for this button, so the value fits
    // both.
    EXPECT_EQ(bar.Release(x, y), 3);
    EXPECT_TRUE(bar.Press(x, y));
    const auto [x2, y2] = centre(4);
    // The other button is enabled too, yet nothing runs, because the release has to match the
    // button that was pressed.
    EXPECT_EQ(bar.Release(x2, y2), -1) << "released over another button";
    EXPECT_TRUE(bar.Press(x, y));
    EXPECT_EQ(bar.Release(x, 0), -1) << "released above the bar";
    // A release off the bar also ends the press, so no button stays held down.
    EXPECT_FALSE(bar.IsPressing());
    std::tie(x, y) = centre(0);
    EXPECT_FALSE(bar.Press(x, y)) << "a greyed button does not press";
}
} // namespace
