#include "screen/MainFrame.h"

#include "screen/TvView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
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
    void OnCommand(int id) override { commands.push_back(id); }
    void UpdateCommand(int, bool& enabled, bool& checked) override
    {
        enabled = true;
        checked = false;
    }
    int GetUserCharaCount() override { return static_cast<int>(users.size()); }
    bool GetUserCharaName(int index, std::string& name) override
    {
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

class ScreenSize
{
public:
    explicit ScreenSize(QSize size) { CMainFrame::SetScreenSizeOverride(size); }
    ~ScreenSize() { CMainFrame::SetScreenSizeOverride(std::nullopt); }
};

std::vector<std::string> Captions(const QMenu& menu)
{
    std::vector<std::string> out;
    for (const QAction* a : menu.actions())
        out.push_back(a->isSeparator() ? "-" : a->text().toStdString() + (a->isChecked() ? " *" : "") +
                                                   (a->isEnabled() ? "" : " (off)"));
    return out;
}

TEST(MainFrame, TheViewHasTheSizeOfTheDisplayMode)
{
    ScreenSize screen(QSize(1920, 1080));
    CMainFrame frame;
    EXPECT_EQ(frame.GetView()->size(), QSize(640, 480));
    const std::pair<int, QSize> cases[] = {{0, {944, 704}}, {1, {760, 540}}, {2, {640, 480}}, {-1, {640, 480}}};
    for (const auto& [mode, size] : cases)
    {
        frame.SetDisplayMode(mode);
        EXPECT_EQ(frame.GetView()->size(), size) << mode;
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
    EXPECT_FALSE(frame.GetMenuBarOf(0)->isHidden());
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
    EXPECT_EQ(Captions(*menu), (std::vector<std::string>{"(なし) (off)"}));

    client.users = {"Ann", "Ben", "Cid"};
    client.current = "Ben";
    frame.RefreshUserMenu();
    EXPECT_EQ(Captions(*menu), (std::vector<std::string>{"&1 Ann", "&2 Ben *", "&3 Cid", "-",
                                                         "ﾕｰｻﾞｰｷｬﾗｸﾀｰ(&U)..."}));

    client.users = {"U1", "U2", "U3", "U4", "U5", "U6", "U7", "U8", "U9"};
    client.current = "U9";
    frame.RefreshUserMenu();
    const std::vector<std::string> nine = Captions(*menu);
    ASSERT_EQ(nine.size(), 10u);
    EXPECT_EQ(nine[6], "&7 U7");
    EXPECT_EQ(nine[7], "&8 U9 *");
    // The eighth entry makes U9 the current user.
    client.current = "U1";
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

TEST(MainFrame, MenuCommandsReachTheClient)
{
    ScreenSize screen(QSize(1920, 1080));
    CMainFrame frame;
    FakeClient client;
    frame.SetClient(&client);
    frame.RunCommand(32771);
    EXPECT_EQ(client.commands, std::vector<int>{32771});
}
} // namespace
