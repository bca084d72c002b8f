/*
 * These tests drive CMainFrame through its public methods and check its view size, caption, menus,
 * keyboard focus, tool windows and reaction to a display change. A fake client answers what the
 * frame asks of it and records the command ids that come back, so a test sets the client's fields,
 * acts on the frame and then reads both. Each test overrides the screen size before it makes the
 * frame. The override is static state shared by all frames, so a guard object clears it when the
 * test ends.
 */
#include "screen/MainFrame.h"

#include "screen/DebugModule.h"
#include "screen/TvView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// An in-memory client whose public fields are both its settings and its record: a test fills
// users, current and screens, and reads commands and current afterwards.
class FakeClient : public IFrameClient
{
public:
    std::vector<std::string> users;
    std::string current;
    bool screens = true;
    std::vector<int> commands;

    bool IsInScreenMode() override { return screens; }
    bool IsGameRunning() override { return false; }
    bool CanCloseFrame() override { return true; }
    void EndAll(int) override {}
    // Ids are kept in order and with repeats, so a test that compares the whole vector also
    // notices a command sent twice.
    void OnCommand(int id) override { commands.push_back(id); }
    // The answer is the same for every id, so this client never greys or ticks an item.
    void UpdateCommand(int, bool& enabled, bool& checked) override
    {
        enabled = true;
        checked = false;
    }
    int GetUserCharaCount() override { return static_cast<int>(users.size()); }
    bool GetUserCharaName(int index, std::string& name) override
    {
        // The range is checked while the index is still signed: a negative one cast to size_t
        // would become a huge number. On failure the name is left untouched.
        if (index < 0 || index >= static_cast<int>(users.size()))
            return false;
        name = users[static_cast<std::size_t>(index)];
        return true;
    }
    std::string GetPlayerUserName() override { return current; }
    void SetCurrentUser(const std::string& name) override { current = name; }
    bool IsMusicAvailable() override { return false; }
    bool GetModeWindowPos(int, QPoint&) override { return false; }
    void SetModeWindowPos(int, const QPoint&) override {}
};

// Holds the screen size override for one scope. Declare it before the frame, so that the frame is
// built under the override and destroyed before it ends. Guards do not nest: the destructor clears
// the override instead of restoring an earlier one.
class ScreenSize
{
public:
    explicit ScreenSize(QSize size) { CMainFrame::SetScreenSizeOverride(size); }
    ~ScreenSize() { CMainFrame::SetScreenSizeOverride(std::nullopt); }
};

// Turns a menu into strings that can be compared in one expectation: a separator is "-", a ticked
// item ends in " *" and a greyed one in " (off)", in that order when both apply. The & of a
// shortcut letter stays in the text.
std::vector<std::string> Captions(const QMenu& menu)
{
    std::vector<std::string> out;
    for (const QAction* a : menu.actions())
        out.push_back(a->isSeparator() ? "-"
                                       : a->text().toStdString() + (a->isChecked() ? " *" : "") +
                                             (a->isEnabled() ? "" : " (off)"));
    return out;
}

TEST(MainFrame, TheViewHasTheSizeOfTheDisplayMode)
{
    ScreenSize screen(QSize(1920, 1080));
    CMainFrame frame;
    EXPECT_EQ(frame.GetView()->size(), QSize(640, 480));
    // Mode -1 stands for a value outside the table; it is expected to give 640x480, the size of
    // mode 2 and of a new frame.
    const std::pair<int, QSize> cases[] = {
        {0, {944, 704}}, {1, {760, 540}}, {2, {640, 480}}, {-1, {640, 480}}};
    for (const auto& [mode, size] : cases)
    {
        frame.SetDisplayMode(mode);
        EXPECT_EQ(frame.GetView()->size(), size) << mode;
        // Minimum and maximum both equal the size, so a layout cannot stretch or shrink the view.
        EXPECT_EQ(frame.GetView()->minimumSize(), size) << mode;
        EXPECT_EQ(frame.GetView()->maximumSize(), size) << mode;
    }
    EXPECT_FALSE(frame.IsFullScreen());
}

TEST(MainFrame, ASmallScreenHasNoCaption)
{
    ScreenSize screen(QSize(640, 480));
    CMainFrame frame;
    EXPECT_TRUE(frame.IsFullScreen());
    EXPECT_TRUE(frame.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Asking for a caption has no effect while the mode is forced.
    frame.SetFullScreen(false);
    EXPECT_TRUE(frame.IsFullScreen());
    // Mode 2 is 640x480, exactly the size of this screen, so full screen stays forced. Mode 1
    // below is 760x540 and no longer matches the screen.
    frame.SetDisplayMode(2);
    EXPECT_EQ(frame.pos(), QPoint(0, 0));
    EXPECT_TRUE(frame.IsFullScreen());
    // A larger mode may have its caption again.
    frame.SetDisplayMode(1);
    frame.SetFullScreen(false);
    EXPECT_FALSE(frame.IsFullScreen());
}

TEST(MainFrame, TheMenuBarShowsTheCurrentSet)
{
    ScreenSize screen(QSize(1920, 1080));
    CMainFrame frame;
    for (int set = 0; set < CMainFrame::kMenuSetCount; ++set)
        EXPECT_NE(frame.GetMenuBarOf(set), nullptr) << set;
    frame.SetMenuSet(0);
    EXPECT_FALSE(frame.HasMenuBar());
    frame.ShowMenuBar(true);
    EXPECT_TRUE(frame.HasMenuBar());
    // isHidden() is used because the frame itself is never shown here: isVisible() would be false
    // for each of its children.
    EXPECT_FALSE(frame.GetMenuBarOf(0)->isHidden());
    // Changing the set while a bar is showing swaps the bars without another ShowMenuBar call.
    frame.SetMenuSet(1);
    EXPECT_TRUE(frame.GetMenuBarOf(0)->isHidden());
    EXPECT_FALSE(frame.GetMenuBarOf(1)->isHidden());
    frame.RemoveMenuBar(true);
    EXPECT_TRUE(frame.HasMenuBar());
    frame.RemoveMenuBar(false);
    EXPECT_FALSE(frame.HasMenuBar());
    // The BGM submenu of each set that has one.
    for (int set : {0, 1, 2, 3, 4})
    {
        frame.SetMenuSet(set);
        ASSERT_NE(frame.GetBgmMenu(), nullptr) << set;
        EXPECT_EQ(frame.GetBgmMenu()->title().toStdString(), "BGM(&B)") << set;
    }
}

TEST(MainFrame, TheUserSubmenuListsAtMostEightAndTheCurrentUser)
{
    ScreenSize screen(QSize(1920, 1080));
    CMainFrame frame;
    FakeClient client;
    frame.SetClient(&client);
    frame.SetMenuSet(0);
    QMenu* menu = frame.GetUserMenu();
    ASSERT_NE(menu, nullptr);

    frame.RefreshUserMenu();
    // With no users the submenu holds one greyed placeholder, without the separator and the last
    // entry.
    EXPECT_EQ(Captions(*menu), (std::vector<std::string>{"(なし) (off)"}));

    client.users = {"Ann", "Ben", "Cid"};
    client.current = "Ben";
    frame.RefreshUserMenu();
    EXPECT_EQ(Captions(*menu),
              (std::vector<std::string>{"&1 Ann", "&2 Ben *", "&3 Cid", "-", "ﾕｰｻﾞｰｷｬﾗｸﾀｰ(&U)..."}));

    client.users = {"U1", "U2", "U3", "U4", "U5", "U6", "U7", "U8", "U9"};
    client.current = "U9";
    frame.RefreshUserMenu();
    const std::vector<std::string> nine = Captions(*menu);
    // Eight names, the separator and the last entry make ten, although there are nine users.
    ASSERT_EQ(nine.size(), 10u);
    EXPECT_EQ(nine[6], "&7 U7");
    // U9 is the ninth user and would fall off the list, but as the current user it takes the
    // eighth row from U8.
    EXPECT_EQ(nine[7], "&8 U9 *");
    // The eighth entry makes U9 the current user.
    client.current = "U1";
    // The offset counts rows from 0, so 7 is the eighth row. The command follows the names listed
    // by the last refresh, hence U9, and not users[7], which is U8.
    frame.RunCommand(CMainFrame::kFirstUserCommand + 7);
    EXPECT_EQ(client.current, "U9");

    // A name that is no user character is not listed.
    client.current = "Gone";
    frame.RefreshUserMenu();
    EXPECT_EQ(Captions(*menu)[7], "&8 U8");

    // Outside the menu screens the submenu is greyed.
    client.screens = false;
    frame.RefreshUserMenu();
    EXPECT_FALSE(menu->menuAction()->isEnabled());
}

TEST(MainFrame, TheDebugModulesMenuIsAppendedToEveryMenuBarOnce)
{
    ScreenSize screen(QSize(1920, 1080));
    CDebugModule module;
    ASSERT_TRUE(module.Load(TV_DEBUG_RIGHT));
    const QByteArray text = QByteArray::fromStdString(module.GetMenuText());
    ASSERT_FALSE(text.isEmpty());
    CMainFrame frame;
    FakeClient client;
    frame.SetClient(&client);
    // Text that is no menu leaves the bars as they were.
    EXPECT_FALSE(frame.AppendDebugMenu("not a menu"));
    // This is well-formed JSON, but its one entry has a text and no items of its own, so it is
    // refused too.
    EXPECT_FALSE(frame.AppendDebugMenu(R"({"items": [{"text": "no items"}]})"));
    EXPECT_FALSE(frame.HasDebugMenu());
    ASSERT_TRUE(frame.AppendDebugMenu(text));
    EXPECT_FALSE(frame.AppendDebugMenu(text));
    for (int set = 0; set < CMainFrame::kMenuSetCount; ++set)
    {
        SCOPED_TRACE(set);
        const QMenuBar* bar = frame.GetMenuBarOf(set);
        ASSERT_NE(bar, nullptr);
        const QList<QAction*> popups = bar->actions();
        const auto debug =
            std::count_if(popups.begin(), popups.end(),
                          [](const QAction* a) { return a->text() == QStringLiteral("Debug(&B)"); });
        ASSERT_EQ(debug, 1);
        QMenu* menu = popups.back()->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Captions(*menu), (std::vector<std::string>{"Open hands", "-", "Save as..."}));
        // The last item is triggered once for each set, which gives the client one command per
        // menu bar.
        menu->actions().back()->trigger();
    }
    // The parentheses matter: they make kMenuSetCount copies of 39872, where braces would make a
    // list of two numbers.
    EXPECT_EQ(client.commands, std::vector<int>(CMainFrame::kMenuSetCount, 39872));
    module.Free();
    EXPECT_TRUE(module.GetMenuText().empty());
}

TEST(MainFrame, MenuCommandsReachTheClient)
{
    ScreenSize screen(QSize(1920, 1080));
    CMainFrame frame;
    FakeClient client;
    frame.SetClient(&client);
    frame.RunCommand(32771);
    EXPECT_EQ(client.commands, std::vector<int>{32771});
}

// A dialog run from the game's menus gives the keyboard back to the window when it closes, as a window
// manager would: the menus' shortcut keys work after it as before it (Shift+Esc suspends the game).
TEST(MainFrame, ShortcutKeysWorkAfterADialogCloses)
{
    ScreenSize screen(QSize(1920, 1080));
    CMainFrame frame;
    FakeClient client;
    frame.SetClient(&client);
    frame.SetMenuSet(2);
    frame.ShowMenuBar(true);
    frame.show();
    frame.activateWindow();
    // The key press below goes to the focus widget, which is null while no window of the
    // application is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // Earlier commands are cleared first, so the result is true only if this key press sent the
    // suspend command, and sent it once.
    const auto suspendByKey = [&]
    {
        client.commands.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, Qt::ShiftModifier);
        return client.commands == std::vector<int>{cmdid::kSuspendExit};
    };
    EXPECT_TRUE(suspendByKey()) << "before any dialog";
    for (int round = 0; round < 2; ++round)
    {
        QDialog dialog(&frame);
        // The timer fires once exec() runs its event loop and closes the dialog; without it exec()
        // would block the test.
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        dialog.exec();
        // Gives the event loop time to deliver the activation and focus changes that follow the
        // closing.
        QTest::qWait(20);
        EXPECT_EQ(QApplication::activeWindow(), &frame) << "round " << round;
        EXPECT_EQ(QApplication::focusWidget(), frame.GetView()) << "round " << round;
        EXPECT_TRUE(suspendByKey()) << "round " << round;
    }
}
} // namespace

namespace
{
// A client whose settings and modes a test sets.
class DisplayClient : public FakeClient
{
public:
    bool game = false;
    int size = 0;
    bool hideMenu = false;
    // A default QSize is invalid (-1 by -1), so it differs from each screen in the cases until the
    // frame reports one.
    QSize changedTo;

    bool IsGameRunning() override { return game; }
    void GetDisplaySettings(int& s, bool& h) override
    {
        s = size;
        h = hideMenu;
    }
    void OnDisplayChanged(const QSize& screen) override { changedTo = screen; }
};
} // namespace

TEST(MainFrame, ToolWindowsFollowTheLockedFrameAndComeBackAfterMinimising)
{
    ScreenSize screen(QSize(1920, 1080));
    CMainFrame frame;
    frame.show();
    // QPointer turns null when its widget is deleted, which lets the test see below that the frame
    // destroyed it.
    QPointer<QWidget> repeat = new QWidget;
    QPointer<QWidget> graph = new QWidget;
    repeat->setGeometry(1000, 100, 131, 152);
    graph->setGeometry(1000, 400, 200, 100);
    repeat->show();
    graph->show();
    frame.SetToolWindow(CMainFrame::ToolWindow::Repeat, repeat);
    frame.SetToolWindow(CMainFrame::ToolWindow::ScoreGraph, graph);

    // The positions are read back because pos() of a top-level window includes the window frame
    // and setGeometry() does not.
    const QPoint repeatAt = repeat->pos();
    const QPoint graphAt = graph->pos();
    frame.move(frame.pos() + QPoint(30, 0));
    EXPECT_EQ(repeat->pos(), repeatAt) << "no lock: the tool windows stay";

    // Only moves made after the lock are followed: the earlier 30 pixels are not made up, so the
    // offset expected below is just (20, -10).
    frame.LockClientOrigin(true);
    frame.move(frame.pos() + QPoint(20, -10));
    EXPECT_EQ(repeat->pos(), repeatAt + QPoint(20, -10));
    EXPECT_EQ(graph->pos(), graphAt + QPoint(20, -10));
    EXPECT_EQ(frame.GetToolWindowPos(CMainFrame::ToolWindow::Repeat), repeatAt + QPoint(20, -10));
    EXPECT_EQ(frame.GetToolWindowPos(CMainFrame::ToolWindow::Assistant), QPoint()) << "none made";

    frame.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(frame.IsMinimizedFrame());
    // A move made while minimised must be lost: restoring brings back the position held at the
    // moment of minimising.
    repeat->move(5, 5);
    frame.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(frame.IsMinimizedFrame());
    EXPECT_EQ(repeat->pos(), repeatAt + QPoint(20, -10))
        << "restored where it stood when the frame was minimised";

    frame.HideAllWindows();
    EXPECT_FALSE(repeat->isVisible());
    EXPECT_TRUE(graph->isVisible()) << "the score graph stays";

    frame.SetToolWindow(CMainFrame::ToolWindow::Repeat, nullptr);
    EXPECT_TRUE(repeat.isNull()) << "a replaced tool window is destroyed";
    EXPECT_EQ(frame.GetToolWindow(CMainFrame::ToolWindow::Repeat), nullptr);
    frame.MoveToolWindow(CMainFrame::ToolWindow::Repeat, QPoint(1, 1)); // nothing to move
}

TEST(MainFrame, ADisplayChangeMovesTheWindowToTheCornerInTheScreensAndSmallGames)
{
    struct Case
    {
        const char* what;
        bool screens;
        bool game;
        int size;
        bool hideMenu;
        QSize screen;
        bool moved;
        bool fullScreen;
    };
    // In the screens the window always goes to the corner, and the screen size decides on full
    // screen; hideMenu has no say, as the second case shows. In a game of size 2 it goes to the
    // corner too, but there hideMenu decides. A game of size 0 stays where it is.
    const Case cases[] = {
        {"screens, small screen", true, false, 0, false, {640, 480}, true, true},
        {"screens, large screen", true, false, 0, true, {1280, 1024}, true, false},
        {"small game, hidden menu", false, true, 2, true, {1280, 1024}, true, true},
        {"small game, menu shown", false, true, 2, false, {1280, 1024}, true, false},
        {"large game", false, true, 0, true, {1280, 1024}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScreenSize screen(c.screen);
        DisplayClient client;
        client.screens = c.screens;
        client.game = c.game;
        client.size = c.size;
        client.hideMenu = c.hideMenu;
        CMainFrame frame;
        frame.SetClient(&client);
        frame.SetDisplayMode(0);
        // Starting away from the corner makes a later position of (0, 0) proof that
        // OnDisplayChange moved the window.
        frame.move(100, 100);
        frame.OnDisplayChange(c.screen);
        EXPECT_EQ(frame.pos() == QPoint(0, 0), c.moved);
        EXPECT_EQ(frame.IsFullScreen(), c.fullScreen);
        EXPECT_EQ(client.changedTo, c.screen) << "the display page hears of it";
    }
}
