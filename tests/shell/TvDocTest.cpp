#include "shell/TvDoc.h"

#include "engine/GameEngine.h"
#include "records/GameFile.h"
#include "rules/YakuData.h"
#include "ruletools/YakumanDoc.h"
#include "screen/VirtualKeys.h"
#include "shell/MemberSelectDlg.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundMgr.h"
#include "widgets/ControlId.h"
#include "widgets/GameExitDlg.h"
#include "widgets/RadioBtn.h"

#include <QApplication>
#include <QTimer>

#include <fstream>
#include <functional>

#include "resources/CommandIds.h"
#include "tests/shell/DocTestSupport.h"

namespace
{
using doctest::DocFixture;
using doctest::SolidPicture;

constexpr uint32_t kBlue = 0x00FF0000u; // colour references are 0x00BBGGRR
constexpr uint32_t kRed = 0x000000FFu;
constexpr uint32_t kGrey = 0x00808080u;
constexpr uint32_t kKey = 0x0000FF00u;

class TvDoc : public DocFixture
{
protected:
    // The pictures of the main menu and the sub-menus: backgrounds in blue,
    // sprite sheets in grey with the disabled pieces of the options menu in
    // red.
    void AddMenuPictures()
    {
        for (unsigned id : {151u, 342u, 343u, 345u})
            m_app.AddPicture(id, *SolidPicture(640, 480, kBlue), m_root.Path());
        m_app.AddPicture(245, *SolidPicture(740, 175, kGrey), m_root.Path());
        auto sheet = SolidPicture(640, 192, kGrey);
        sheet->FillRect(320, 128, 160, 32, kRed, 10000); // sprite 16, the disabled sound item
        sheet->FillRect(480, 128, 160, 32, kRed, 10000); // sprite 17, the disabled BGM item
        // Every sprite's top-left corner is the key colour, as the artwork's rounded corners are.
        for (int y = 0; y < 192; y += 32)
            for (int x : {0, 160, 192, 320, 384, 480})
                sheet->FillRect(x, y, 2, 2, kKey, 10000);
        m_app.AddPicture(344, *sheet, m_root.Path());
        m_app.AddPicture(347, *SolidPicture(480, 224, kGrey), m_root.Path());
        m_app.AddPicture(346, *SolidPicture(480, 140, kGrey), m_root.Path());
    }

    bool Click(int x, int y)
    {
        const bool down = m_doc->Input().OnMouseEvent(mouseev::kLeftDown, x, y, mk::kLButton, 0);
        const bool up = m_doc->Input().OnMouseEvent(mouseev::kLeftUp, x, y, 0, 0);
        return down || up;
    }

    // From the start to the options menu, shown.
    void OpenOptionsMenu()
    {
        AddMenuPictures();
        Start();
        ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
        Key(vk::kDown);
        Key(vk::kDown);
        Key(vk::kReturn);
        ASSERT_TRUE(ShowScreen(screenid::kOptionsMenu));
    }

    void Move(int x, int y) { m_doc->Input().OnMouseEvent(mouseev::kMove, x, y, 0, 0); }
    void Key(unsigned key) { m_doc->Input().OnKeyEvent(key, 1, 0); }

    // A save slot for 再開 to offer.
    static void WriteSaveSlot()
    {
        std::ofstream(GetDataFolders().GetSystemDir() + gamefile::kManualSlot + "." + gamefile::kExtension)
            << "saved";
    }

    // The colour of a back-buffer pixel as a colour reference.
    static uint32_t Pixel(int x, int y)
    {
        const int v = g_pScreenSurface->GetPixel(x, y);
        const uint32_t r = (static_cast<uint32_t>(v) >> 10 & 31) << 3;
        const uint32_t g = (static_cast<uint32_t>(v) >> 5 & 31) << 3;
        const uint32_t b = (static_cast<uint32_t>(v) & 31) << 3;
        return r | g << 8 | b << 16;
    }
};

// A document whose music plays as a test says.
class MusicDoc : public CTvDoc
{
public:
    using CTvDoc::CTvDoc;
    bool playing = false;

protected:
    bool IsMusicPlaying() override { return playing; }
};

class TvDocMusic : public TvDoc
{
protected:
    std::unique_ptr<CTvDoc> MakeDoc() override { return std::make_unique<MusicDoc>(m_app); }
    MusicDoc& Doc() { return static_cast<MusicDoc&>(*m_doc); }
};

// A document whose member dialog notes how it was asked and seats the user
// with the first three computer characters.
class MembersDoc : public CTvDoc
{
public:
    using CTvDoc::CTvDoc;
    int memberCalls = 0;
    bool demoAsked = false;

protected:
    int RunMemberSelectDialog(CMemberSelectDlg& dialog) override
    {
        ++memberCalls;
        demoAsked = dialog.m_bDemo;
        MemberSelection& m = GetMemberSelection();
        m.count = 3;
        m.names = {"Alba", "Bruno", "Celia"};
        m.userPlays = 1;
        return IDOK;
    }
};

class TvDocMembers : public TvDoc
{
protected:
    std::unique_ptr<CTvDoc> MakeDoc() override { return std::make_unique<MembersDoc>(m_app); }
    MembersDoc& Doc() { return static_cast<MembersDoc&>(*m_doc); }
};

TEST_F(TvDoc, TheFirstScreenFollowsTheStartSwitch)
{
    struct Case
    {
        int startMode;
        int mode;
        int screen;
        int box;
    };
    const Case cases[] = {
        {StartSwitches::kNone, docmode::kScreens, screenid::kLogo, 0},
        {StartSwitches::kLocal, docmode::kScreens, screenid::kLocalRule, 0},
        // The expert parlour's characters are missing: the opening screens.
        {StartSwitches::kTop, docmode::kScreens, screenid::kLogo, 4752},
        {StartSwitches::kFree, docmode::kLocalGame, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.startMode);
        m_app.startMode = c.startMode;
        m_app.boxes.clear();
        Start();
        EXPECT_EQ(m_doc->GetMode(), c.mode);
        if (c.mode == docmode::kScreens)
        {
            m_doc->OnIdleStep();
            EXPECT_EQ(m_doc->Screens().GetScreen(), c.screen);
            EXPECT_TRUE(m_doc->IsInScreenMode());
        }
        if (c.box != 0)
        {
            ASSERT_EQ(m_app.boxes.size(), 1u);
            EXPECT_EQ(m_app.boxes[0].id, c.box);
            EXPECT_EQ(m_app.startMode, StartSwitches::kNone);
        }
        else
            EXPECT_TRUE(m_app.boxes.empty());
        m_doc.reset();
        m_frame.reset();
    }
}

TEST_F(TvDoc, TheOpeningScreensLeadToTheMainMenuOrTheMenuBarScreen)
{
    m_app.AddPicture(348, *SolidPicture(640, 480, kBlue), m_root.Path());
    m_app.AddPicture(140, *SolidPicture(640, 480, kGrey), m_root.Path());
    for (int freeMenu : {0, 1})
    {
        SCOPED_TRACE(freeMenu);
        SystemOptions options = m_app.settings.GetSystemOptions();
        options.FreeMenu = freeMenu;
        m_app.settings.SetSystemOptions(options);
        Start();
        ASSERT_TRUE(ShowScreen(screenid::kLogo));
        // The logo waits its two seconds; a click leaves it earlier.
        EXPECT_TRUE(Click(320, 240));
        ASSERT_TRUE(ShowScreen(screenid::kOpening));
        EXPECT_FALSE(m_doc->Screens().IsLogoSequence());
        Key(vk::kReturn);
        const int next = freeMenu ? screenid::kMenuBar : screenid::kMainMenu;
        ASSERT_TRUE(ShowScreen(next));
        // Both keep the menu bar, whose game menu resumes the saved game.
        EXPECT_TRUE(m_frame->HasMenuBar());
        m_doc.reset();
        m_frame.reset();
    }
}

TEST_F(TvDoc, FadesTakeHalfASecondAndIgnoreClicks)
{
    AddMenuPictures();
    Start();
    ASSERT_TRUE(RunUntil(
        [&]
        {
            return m_doc->Screens().GetScreen() == screenid::kMainMenu &&
                   m_doc->Screens().GetScreenStep() == screenstep::kFadeIn;
        }));
    EXPECT_EQ(m_doc->Screens().GetFade(), 0);
    m_clock.Advance(250);
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->Screens().GetFade(), 128);
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kFadeIn);
    // A click on the free-play button during the fade does nothing.
    const QRect free = CScreensMode::MainMenuItemRect(7);
    EXPECT_FALSE(Click(free.center().x(), free.center().y()));
    m_clock.Advance(249);
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kFadeIn);
    m_clock.Advance(1);
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kShown);
    EXPECT_EQ(m_doc->Screens().GetFade(), 256);
    // Shown in full: the background's blue, and nothing waits.
    EXPECT_EQ(Pixel(600, 20), kBlue & 0xF8F8F8u);
    EXPECT_EQ(m_doc->OnIdleStep(), 0);

    // Leaving fades out over the same time.
    Key(vk::kDown);
    Key(vk::kDown);
    Key(vk::kReturn);
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kFadeOut);
    EXPECT_EQ(m_doc->Screens().GetNextScreen(), screenid::kOptionsMenu);
    m_clock.Advance(499);
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kFadeOut);
    m_clock.Advance(1);
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kLeave);
}

TEST_F(TvDoc, AClickOnceTheFadeInIsOverIsTakenThoughNoStepRanSince)
{
    // Other work can hold the idle step back while clicks wait in the queue:
    // only the fade's own half second ignores them.
    AddMenuPictures();
    Start();
    ASSERT_TRUE(RunUntil(
        [&]
        {
            return m_doc->Screens().GetScreen() == screenid::kMainMenu &&
                   m_doc->Screens().GetScreenStep() == screenstep::kFadeIn;
        }));
    const QRect options = CScreensMode::MainMenuItemRect(2);
    m_clock.Advance(100);
    EXPECT_FALSE(Click(options.center().x(), options.center().y()));
    m_clock.Advance(1100);
    EXPECT_TRUE(Click(options.center().x(), options.center().y()));
    EXPECT_EQ(m_doc->Screens().GetFade(), 256);
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kFadeOut);
    EXPECT_EQ(m_doc->Screens().GetNextScreen(), screenid::kOptionsMenu);
}

TEST_F(TvDocMusic, TheOpeningWaitsForItsMusicBeforeTheDemonstration)
{
    m_app.AddPicture(140, *SolidPicture(640, 480, kGrey), m_root.Path());
    Start();
    ASSERT_TRUE(ShowScreen(screenid::kOpening));
    // The first pass of the shown opening sets its timer.
    EXPECT_TRUE(m_app.timers.empty());
    m_doc->OnIdleStep();
    ASSERT_EQ(m_app.timers.size(), 1u);
    EXPECT_EQ(m_app.timers[0], CScreensMode::kOpeningMs);
    Doc().playing = true;
    m_clock.Advance(CScreensMode::kOpeningMs + 5000);
    EXPECT_EQ(m_doc->OnIdleStep(), 0);
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kShown);
    Doc().playing = false;
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kFadeOut);
    EXPECT_EQ(m_doc->Screens().GetNextScreen(), screenid::kStartDemo);
}

TEST_F(TvDoc, MainMenuButtonsAreHitInTheirRectangles)
{
    struct Case
    {
        int x, y, item;
    };
    const Case cases[] = {
        {11, 60, 0},   {158, 94, 0},  {159, 94, -1},  {11, 95, -1},   {11, 100, 1},  {158, 234, 4},
        {222, 92, 5},  {369, 126, 5}, {370, 126, -1}, {189, 355, 6},  {259, 276, 7}, {406, 310, 7},
        {427, 322, 8}, {485, 178, 9}, {632, 212, 9},  {633, 212, -1}, {5, 5, -1},
    };
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(m_doc->Screens().HitMainMenu(c.x, c.y), c.item);
    }
}

TEST_F(TvDoc, MainMenuHighlightWrapsWithArrowsAndWheel)
{
    AddMenuPictures();
    Start();
    ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
    ASSERT_EQ(m_doc->Screens().GetItem(), 0);
    Key(vk::kUp);
    EXPECT_EQ(m_doc->Screens().GetItem(), 9);
    Key(vk::kRight);
    EXPECT_EQ(m_doc->Screens().GetItem(), 0);
    Key(vk::kLeft);
    EXPECT_EQ(m_doc->Screens().GetItem(), 9);
    Key(vk::kDown);
    EXPECT_EQ(m_doc->Screens().GetItem(), 0);
    // The wheel: up is the previous item.
    m_doc->Input().OnMouseEvent(mouseev::kWheel, 0, 0, 0, +1);
    EXPECT_EQ(m_doc->Screens().GetItem(), 9);
    m_doc->Input().OnMouseEvent(mouseev::kWheel, 0, 0, 0, -1);
    EXPECT_EQ(m_doc->Screens().GetItem(), 0);
    // A move highlights the button under the mouse.
    Move(300, 290);
    EXPECT_EQ(m_doc->Screens().GetItem(), 7);
}

TEST_F(TvDoc, MainMenuReleaseOverAnotherButtonSelectsNothing)
{
    AddMenuPictures();
    Start();
    ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
    const QRect chara = CScreensMode::MainMenuItemRect(1);
    const QRect options = CScreensMode::MainMenuItemRect(2);
    m_doc->Input().OnMouseEvent(mouseev::kLeftDown, chara.center().x(), chara.center().y(), mk::kLButton, 0);
    EXPECT_TRUE(m_doc->Screens().IsPressed());
    EXPECT_TRUE(m_doc->GetView()->HasCapture());
    // Leaving the held button shows it released; the highlight stays.
    Move(options.center().x(), options.center().y());
    EXPECT_FALSE(m_doc->Screens().IsPressed());
    EXPECT_EQ(m_doc->Screens().GetItem(), 1);
    m_doc->Input().OnMouseEvent(mouseev::kLeftUp, options.center().x(), options.center().y(), 0, 0);
    EXPECT_FALSE(m_doc->GetView()->HasCapture());
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kShown);

    // Released over the same button, it is chosen.
    m_doc->Input().OnMouseEvent(mouseev::kLeftDown, chara.center().x(), chara.center().y(), mk::kLButton, 0);
    m_doc->Input().OnMouseEvent(mouseev::kLeftUp, chara.center().x(), chara.center().y(), 0, 0);
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kFadeOut);
    EXPECT_EQ(m_doc->Screens().GetNextScreen(), screenid::kCharaMenu);
}

TEST_F(TvDoc, MainMenuHelpKeepsTheMenu)
{
    AddMenuPictures();
    Start();
    ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
    Key(vk::kDown);
    Key(vk::kDown);
    Key(vk::kDown);
    Key(vk::kSpace);
    m_doc->OnIdleStep();
    ASSERT_EQ(m_app.help.size(), 1u);
    EXPECT_EQ(m_app.help[0].first, CScreensMode::kMainMenuHelpId);
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kShown);
}

TEST_F(TvDoc, TheMainMenuMakesTheFirstUserCharacterThroughItsProfile)
{
    AddMenuPictures();
    Start();
    ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
    EXPECT_EQ(m_nProfileDialogs, 1);
    ASSERT_EQ(GetCharCatalog().GetUserCount(), 1);
    EXPECT_EQ(m_app.settings.GetCurrentUser(), "ユーザー");
    CPdatDoc made;
    ASSERT_TRUE(made.OpenByName("ユーザー", 0));
    EXPECT_EQ(made.IsUserChara(), 1);
}

TEST_F(TvDoc, HelpKeysGoToTheInGameMenuAndTheHelpPickOnlyInALocalGame)
{
    AddComputers(4);
    Start();
    ASSERT_EQ(m_doc->GetMode(), docmode::kScreens);
    // On the screens F1 opens the main window's help; there is no help pick.
    EXPECT_FALSE(m_doc->HandleHelpKey());
    EXPECT_TRUE(m_doc->HandleContextHelp());
    EXPECT_EQ(m_app.helpPicks, 0);
    m_doc.reset();
    m_frame.reset();

    WatchComputers();
    m_app.startMode = StartSwitches::kFree;
    Start();
    ASSERT_EQ(m_doc->GetMode(), docmode::kLocalGame);
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }, 20, 10));
    CScreenHost& host = m_doc->GetScreenHost();
    // The closed menu leaves F1 to the main window.
    EXPECT_FALSE(m_doc->HandleHelpKey());
    ASSERT_TRUE(RunUntil(
        [&] { return host.PanelAction(CGameMenu::kOpen, -1, -1) && host.GetMenu().IsOpen(); }, 20, 2000));
    host.GetMenu().PanelAction(CGameMenu::kKey, static_cast<int>(vk::kDown), 0);
    ASSERT_GE(host.GetMenu().GetSelected(0), 0);
    m_app.help.clear();
    EXPECT_TRUE(m_doc->HandleHelpKey());
    ASSERT_EQ(m_app.help.size(), 1u);
    EXPECT_GT(m_app.help[0].first, 0x10000u);
    EXPECT_LT(m_app.help[0].first, 0x20000u);
    EXPECT_EQ(m_app.help[0].second, 1u);
    // Shift+F1 closes the menu and starts the help pick.
    EXPECT_TRUE(m_doc->HandleContextHelp());
    EXPECT_FALSE(host.GetMenu().IsOpen());
    EXPECT_EQ(m_app.helpPicks, 1);
}

TEST_F(TvDoc, DisabledOptionsAreSkippedAndDrawnDisabled)
{
    OpenOptionsMenu();
    const ScreenItemList& options = m_doc->Screens().GetItemList(CScreensMode::kListOptions);
    // No music can play here (no sound font): the BGM item is disabled.
    ASSERT_FALSE(options.enabled[4]);
    const QRect bgm = options.ItemRect(4);
    EXPECT_EQ(Pixel(bgm.x() + 5, bgm.y() + 5), kRed & 0xF8F8F8u);
    // The key-coloured corners of the disabled and the highlighted item show the background.
    EXPECT_EQ(Pixel(bgm.x(), bgm.y()), kBlue & 0xF8F8F8u);
    const QRect current = options.ItemRect(m_doc->Screens().GetItem());
    EXPECT_EQ(Pixel(current.x() + 5, current.y() + 5), kGrey & 0xF8F8F8u);
    EXPECT_EQ(Pixel(current.x(), current.y()), kBlue & 0xF8F8F8u);
    EXPECT_EQ(m_doc->Screens().HitItemList(CScreensMode::kListOptions, bgm.center().x(), bgm.center().y()),
              -1);
    const int above = options.enabled[3] ? 3 : 2;
    for (int i = 0; i < above; ++i)
        Key(vk::kDown);
    EXPECT_EQ(m_doc->Screens().GetItem(), above);
    Key(vk::kDown);
    EXPECT_EQ(m_doc->Screens().GetItem(), 5);
    Key(vk::kUp);
    EXPECT_EQ(m_doc->Screens().GetItem(), above);
    // Esc goes back to the main menu.
    Key(vk::kEscape);
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->Screens().GetNextScreen(), screenid::kMainMenu);
}

TEST_F(TvDoc, ItemListMovesWrapAndSkipDisabledItems)
{
    Start();
    struct Case
    {
        int list, from;
        unsigned key;
        int to;
    };
    const Case cases[] = {
        {CScreensMode::kListChara, 0, vk::kUp, 6},   {CScreensMode::kListChara, 6, vk::kDown, 0},
        {CScreensMode::kListNet, 2, vk::kDown, 0},   {CScreensMode::kListSpeed, 4, vk::kDown, 0},
        {CScreensMode::kListChara, 3, vk::kLeft, 3}, {CScreensMode::kListChara, 3, vk::kRight, 3},
    };
    for (const Case& c : cases)
    {
        int item = c.from;
        EXPECT_TRUE(m_doc->Screens().MoveInItemList(c.list, item, c.key));
        EXPECT_EQ(item, c.to) << c.list << " " << c.from;
    }
    int item = 0;
    EXPECT_FALSE(m_doc->Screens().MoveInItemList(CScreensMode::kListChara, item, vk::kReturn));
}

TEST_F(TvDoc, TheNetworkMenuHandsOverToTheLobbyAsHostOrGuest)
{
    AddMenuPictures();
    for (const int item : {0, 1})
    {
        SCOPED_TRACE(item);
        Start();
        ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
        Key(vk::kUp); // from the first button round to the network button
        Key(vk::kReturn);
        ASSERT_TRUE(ShowScreen(screenid::kNetMenu));
        if (item == 1)
            Key(vk::kDown);
        Key(vk::kReturn);
        // The network start leaves the screens for the lobby; the test stops
        // at the hand-over, before the lobby opens its session.
        ASSERT_TRUE(RunUntil([&] { return m_doc->GetMode() == docmode::kNetLobby; }, 20, 200));
        EXPECT_EQ(m_doc->GetEngine().GetGameType(), item == 0 ? kGameNetHost : kGameNetGuest);
        m_doc.reset();
        m_frame.reset();
    }
}

// The game menu's screen commands go where they say from every screen: a
// sub-menu never takes them for its highlighted item, the opening never for
// its click. 再開 leaves the screen as they do before the saved game loads,
// the network menu's host and join before the network starts.
TEST_F(TvDoc, ScreenCommandsGoWhereTheySayFromEveryScreen)
{
    AddMenuPictures();
    m_app.AddPicture(348, *SolidPicture(640, 480, kBlue), m_root.Path());
    m_app.AddPicture(140, *SolidPicture(640, 480, kGrey), m_root.Path());
    // 再開 is offered while the save slot is there; what it holds is read
    // only once the screen has left.
    WriteSaveSlot();
    struct Case
    {
        int screen;
        int command;
        int next;
    };
    const Case cases[] = {
        {screenid::kMainMenu, cmdid::kMainMenu, screenid::kMainMenu},
        {screenid::kNetMenu, cmdid::kMainMenu, screenid::kMainMenu},
        {screenid::kNetMenu, cmdid::kFreeGame, screenid::kStartFree},
        {screenid::kNetMenu, cmdid::kResearch, screenid::kStartResearch},
        {screenid::kOpening, cmdid::kFreeGame, screenid::kStartFree},
        {screenid::kOpening, cmdid::kLocalRule, screenid::kLocalRule},
        {screenid::kMainMenu, cmdid::kResume, screenid::kResumeSaved},
        {screenid::kNetMenu, cmdid::kResume, screenid::kResumeSaved},
        {screenid::kOpening, cmdid::kResume, screenid::kResumeSaved},
        {screenid::kMainMenu, cmdid::kHost, screenid::kStartNetHost},
        {screenid::kNetMenu, cmdid::kConnect, screenid::kStartNetGuest},
        {screenid::kOpening, cmdid::kHost, screenid::kStartNetHost},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << ", command " << c.command);
        Start();
        ASSERT_TRUE(ShowScreen(screenid::kLogo));
        EXPECT_TRUE(Click(320, 240));
        if (c.screen != screenid::kOpening)
        {
            ASSERT_TRUE(ShowScreen(screenid::kOpening));
            Key(vk::kReturn);
            ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
        }
        if (c.screen == screenid::kNetMenu)
        {
            Key(vk::kUp); // the network button; the network menu highlights hosting
            Key(vk::kReturn);
        }
        ASSERT_TRUE(ShowScreen(c.screen));
        m_doc->FrameClient().OnCommand(c.command);
        m_doc->OnIdleStep();
        EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kFadeOut);
        EXPECT_EQ(m_doc->Screens().GetNextScreen(), c.next);
        EXPECT_EQ(m_doc->GetMode(), docmode::kScreens);
        m_doc.reset();
        m_frame.reset();
    }
}

// At a first start (no character of the player's own yet) a game command
// given on the logo or the opening, while the opening fades in or out
// towards the demonstration, or on the menu-bar screen that follows the
// opening, starts the player's game: the own character is made, the members
// are chosen, and the game runs as no demonstration does.
TEST_F(TvDocMembers, AGameCommandOnTheOpeningScreensStartsThePlayersOwnGame)
{
    m_app.AddPicture(348, *SolidPicture(640, 480, kBlue), m_root.Path());
    m_app.AddPicture(140, *SolidPicture(640, 480, kGrey), m_root.Path());
    AddComputers(4);
    struct Case
    {
        const char* when;
        std::function<bool()> reach;
        int command;
        int gameType;
        // The opening leads to the menu-bar screen.
        bool freeMenu = false;
    };
    const auto step = [&](int screen, int stepId)
    {
        return RunUntil(
            [&]
            { return m_doc->Screens().GetScreen() == screen && m_doc->Screens().GetScreenStep() == stepId; },
            20, 2000);
    };
    const Case cases[] = {
        {"the logo shown", [&] { return ShowScreen(screenid::kLogo); }, cmdid::kFreeGame, kGameFree},
        {"the opening fading in", [&] { return step(screenid::kOpening, screenstep::kFadeIn); },
         cmdid::kResearch, kGameResearch},
        {"the opening fading out to the demonstration",
         [&]
         {
             if (!ShowScreen(screenid::kOpening))
                 return false;
             m_doc->OnIdleStep(); // the opening's time starts
             m_clock.Advance(CScreensMode::kOpeningMs);
             return step(screenid::kOpening, screenstep::kFadeOut);
         },
         cmdid::kFreeGame, kGameFree},
        {"the menu-bar screen after the opening",
         [&]
         {
             if (!ShowScreen(screenid::kOpening))
                 return false;
             Key(vk::kReturn);
             return ShowScreen(screenid::kMenuBar);
         },
         cmdid::kResearch, kGameResearch, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.when << ", command " << c.command);
        // A first start: no user character, none chosen.
        for (const auto& e : std::filesystem::directory_iterator(GetDataFolders().GetUserDataDir()))
            if (e.path().extension() == std::string(".") + CPdatDoc::kUserExt)
                std::filesystem::remove(e.path());
        m_app.settings.SetCurrentUser({});
        GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
        m_nProfileDialogs = 0;
        SystemOptions options = m_app.settings.GetSystemOptions();
        options.FreeMenu = c.freeMenu ? 1 : 0;
        m_app.settings.SetSystemOptions(options);
        Start();
        ASSERT_TRUE(c.reach());
        m_doc->FrameClient().OnCommand(c.command);
        ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }, 20, 2000));
        EXPECT_FALSE(m_doc->GetEngine().IsDemo());
        EXPECT_EQ(m_doc->GetEngine().GetGameType(), c.gameType);
        EXPECT_EQ(m_nProfileDialogs, 1);
        EXPECT_EQ(m_app.settings.GetCurrentUser(), "ユーザー");
        EXPECT_EQ(Doc().memberCalls, 1);
        EXPECT_FALSE(Doc().demoAsked);
        // The game goes on: no demonstration's end takes it back to the screens.
        RunUntil([] { return false; }, 100, 3);
        EXPECT_EQ(m_doc->GetMode(), docmode::kLocalGame);
        EXPECT_TRUE(m_doc->IsGameRunning());
        m_doc.reset();
        m_frame.reset();
    }
}

// A screen command that comes while a screen fades in or out is not lost: it
// acts once the next screen shows, as it would have there.
TEST_F(TvDoc, AScreenCommandDuringAFadeActsOnTheNextScreen)
{
    AddMenuPictures();
    struct Case
    {
        const char* what;
        // From the main menu, shown, into the fade.
        std::function<void()> fade;
        int command;
        // The screen the fade leads to, and where the command then goes.
        int shown;
        int next;
    };
    const Case cases[] = {
        {"the main menu fading out to the character menu",
         [&]
         {
             Key(vk::kDown);
             Key(vk::kReturn);
             m_doc->OnIdleStep();
         },
         cmdid::kFreeGame, screenid::kCharaMenu, screenid::kStartFree},
        {"a sub-menu fading out to the main menu",
         [&]
         {
             Key(vk::kDown);
             Key(vk::kReturn);
             ASSERT_TRUE(ShowScreen(screenid::kCharaMenu));
             Key(vk::kEscape);
             m_doc->OnIdleStep();
         },
         cmdid::kResearch, screenid::kMainMenu, screenid::kStartResearch},
        {"the main menu fading in again",
         [&]
         {
             m_doc->FrameClient().OnCommand(cmdid::kMainMenu);
             ASSERT_TRUE(RunUntil([&] { return m_doc->Screens().GetScreenStep() == screenstep::kFadeIn; }));
         },
         cmdid::kFreeGame, screenid::kMainMenu, screenid::kStartFree},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Start();
        ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
        c.fade();
        ASSERT_NE(m_doc->Screens().GetScreenStep(), screenstep::kShown);
        m_doc->FrameClient().OnCommand(c.command);
        ASSERT_TRUE(ShowScreen(c.shown));
        EXPECT_TRUE(RunUntil(
            [&]
            {
                return m_doc->Screens().GetScreenStep() == screenstep::kFadeOut &&
                       m_doc->Screens().GetNextScreen() == c.next;
            },
            20, 10));
        m_doc.reset();
        m_frame.reset();
    }
}

// メインメニュー while the screens fade to the main menu is done once it shows:
// there is no second fade.
TEST_F(TvDoc, AMainMenuCommandWhileFadingToTheMainMenuFadesOnce)
{
    AddMenuPictures();
    Start();
    ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
    m_doc->FrameClient().OnCommand(cmdid::kMainMenu);
    ASSERT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kFadeOut);
    m_doc->FrameClient().OnCommand(cmdid::kMainMenu);
    ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
    RunUntil([] { return false; }, 20, 50);
    EXPECT_EQ(m_doc->Screens().GetScreenStep(), screenstep::kShown);
}

TEST_F(TvDoc, TheSpeedPanelOpensOnHoverAndClosesOnAnotherItem)
{
    OpenOptionsMenu();
    const ScreenItemList& options = m_doc->Screens().GetItemList(CScreensMode::kListOptions);
    const QRect speed = options.ItemRect(5);
    Move(speed.center().x(), speed.center().y());
    EXPECT_EQ(m_doc->Screens().GetPanel(), 2);
    EXPECT_EQ(m_doc->Screens().GetItem(), 0);
    // Within the panel the mouse highlights its entries.
    const QRect slow = m_doc->Screens().GetItemList(CScreensMode::kListSpeed).ItemRect(3);
    Move(slow.center().x(), slow.center().y());
    EXPECT_EQ(m_doc->Screens().GetItem(), 3);
    // Another item of the list closes it.
    const QRect rules = options.ItemRect(1);
    Move(rules.center().x(), rules.center().y());
    EXPECT_EQ(m_doc->Screens().GetPanel(), 0);
    EXPECT_EQ(m_doc->Screens().GetItem(), 1);
    // Right opens it from the keyboard; a choice sets the speed and closes it.
    const QRect network = options.ItemRect(6);
    Move(network.center().x(), network.center().y());
    Key(vk::kUp);
    ASSERT_EQ(m_doc->Screens().GetItem(), 5);
    Key(vk::kRight);
    EXPECT_EQ(m_doc->Screens().GetPanel(), 2);
    Key(vk::kDown);
    Key(vk::kReturn);
    m_doc->OnIdleStep();
    EXPECT_EQ(m_doc->Screens().GetPanel(), 0);
    EXPECT_EQ(m_doc->Screens().GetItem(), 5);
    EXPECT_EQ(m_doc->GetGameSpeed(), 1);
    EXPECT_EQ(m_app.settings.GetSystemOptions().GameSpeed, 1);
}

// Without the palette picture nothing can be drawn; without the table's
// pictures no game can be shown: either stops the start with its message.
namespace
{
class TvDocMissingPictures : public TvDoc, public ::testing::WithParamInterface<bool>
{
};
} // namespace

TEST_P(TvDocMissingPictures, StopTheStart)
{
    if (GetParam())
        m_app.module = platform::CMemoryResourceModule{};
    else
        m_app.pictures.tablePictures = false;
    Start();
    ASSERT_EQ(m_app.boxes.size(), 1u);
    EXPECT_EQ(m_app.boxes[0].id, 4709);
    EXPECT_EQ(m_doc->GetMode(), docmode::kShutdown);
    EXPECT_TRUE(m_doc->IsShutdownDone());
    EXPECT_TRUE(m_doc->CanCloseFrame());
}

INSTANTIATE_TEST_SUITE_P(PaletteOrTable, TvDocMissingPictures, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param)
                         { return param.param ? "Palette" : "TablePictures"; });

TEST_F(TvDoc, AnUnreadableYakuFileIsKeptAsideBeforeTheDefaultsReplaceIt)
{
    const std::filesystem::path file =
        std::filesystem::path(GetDataFolders().GetUserDataDir()) / "TvYaku.kyd";
    const std::vector<uint8_t> damaged = {'n', 'o', 't', ' ', 'y', 'a', 'k', 'u'};
    testsupport::WriteBytes(file, damaged);
    Start();
    ASSERT_EQ(m_app.boxes.size(), 1u);
    EXPECT_EQ(m_app.boxes[0].id, 4706);
    // The message names the file and where its bytes went; they are all there.
    EXPECT_TRUE(m_app.boxes[0].text.contains(QString::fromStdString(file.string())));
    EXPECT_TRUE(m_app.boxes[0].text.contains(QStringLiteral("TvYaku.kyd.bad")));
    EXPECT_EQ(testsupport::ReadBytes(file.string() + ".bad"), damaged);
    CYakuData reread;
    EXPECT_TRUE(reread.Load(file, true));
    EXPECT_EQ(m_doc->GetMode(), docmode::kScreens);
}

TEST_F(TvDoc, AYakuFileThatCannotBeKeptAsideIsNeverOverwritten)
{
    // Folders holding files stand in every place the old file could go.
    const std::filesystem::path file =
        std::filesystem::path(GetDataFolders().GetUserDataDir()) / "TvYaku.kyd";
    const std::vector<uint8_t> damaged = {'n', 'o', 't', ' ', 'y', 'a', 'k', 'u'};
    testsupport::WriteBytes(file, damaged);
    for (const char* aside : {".bad", ".1.bad", ".2.bad"})
    {
        std::filesystem::create_directories(file.string() + aside);
        testsupport::WriteBytes(file.string() + aside + "/keep", {1});
    }
    Start();
    ASSERT_EQ(m_app.boxes.size(), 1u);
    EXPECT_EQ(m_app.boxes[0].id, 4706);
    EXPECT_TRUE(m_app.boxes[0].text.contains(QString::fromStdString(file.string())));
    EXPECT_EQ(testsupport::ReadBytes(file), damaged);
    EXPECT_EQ(m_doc->GetMode(), docmode::kScreens);
}

TEST_F(TvDoc, ClosingOnTheScreensShutsDownInOrder)
{
    Start();
    m_doc->EndAll(0);
    EXPECT_EQ(m_doc->GetPhase(), 2);
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsShutdownDone(); }));
    EXPECT_FALSE(m_app.timerRunning);
    EXPECT_TRUE(m_doc->CanCloseFrame());
}

TEST_F(TvDoc, AFreeGameRunsToItsEndAndTheScreensReturn)
{
    AddComputers(4);
    RuleRecord rule = m_app.settings.GetRule();
    rule.HanchanType = 2; // one round of East
    m_app.settings.SetRule(rule);
    WatchComputers();
    m_app.startMode = StartSwitches::kFree;
    Start();
    ASSERT_EQ(m_doc->GetMode(), docmode::kLocalGame);
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }, 20, 10));
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_FALSE(m_doc->GetEngine().View().GetSlotName(slot).empty());
    EXPECT_FALSE(m_doc->GetEngine().IsDemo());
    ASSERT_TRUE(RunUntil([&] { return m_doc->GetMode() == docmode::kScreens; }, 5000, 400000));
    ASSERT_TRUE(ShowScreen(screenid::kMainMenu));
    EXPECT_EQ(m_app.startMode, StartSwitches::kNone);
}

TEST_F(TvDoc, ADemonstrationEndsAtAClickOrAfterNinetySeconds)
{
    AddComputers(4);
    m_app.AddPicture(140, *SolidPicture(640, 480, kGrey), m_root.Path());
    for (bool click : {true, false})
    {
        SCOPED_TRACE(click);
        Start();
        ASSERT_TRUE(ShowScreen(screenid::kOpening));
        m_clock.Advance(CScreensMode::kOpeningMs);
        ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }));
        EXPECT_TRUE(m_doc->GetEngine().IsDemo());
        if (click)
        {
            // A move is no click.
            m_doc->Input().OnMouseEvent(mouseev::kMove, 10, 10, 0, 0);
            m_doc->OnIdleStep();
            EXPECT_TRUE(m_doc->IsGameRunning());
            m_doc->Input().OnMouseEvent(mouseev::kLeftDown, 10, 10, mk::kLButton, 0);
        }
        else
            m_clock.Advance(CLocalGameMode::kDemoMs + 1);
        ASSERT_TRUE(RunUntil([&] { return m_doc->GetMode() == docmode::kScreens; }, 20, 20));
        // After a demonstration the screens start again with the logo video.
        m_doc->OnIdleStep();
        EXPECT_EQ(m_doc->Screens().GetScreen(), screenid::kLogoVideo);
        m_doc.reset();
        m_frame.reset();
    }
}

TEST_F(TvDoc, TheLogoVideoScreenRemakesTheSound)
{
    Start();
    ASSERT_TRUE(RunUntil([&] { return m_doc->Screens().GetScreen() == screenid::kLogoVideo; }, 20, 50));
    ASSERT_NE(m_doc->GetSoundMgr(), nullptr);
    const bool ready = m_doc->GetSoundMgr()->IsReady();
    ASSERT_TRUE(RunUntil([&] { return m_doc->Screens().GetScreen() == screenid::kOpening; }, 20, 10));
    // Released for the video and made again: the sound works as before.
    ASSERT_NE(m_doc->GetSoundMgr(), nullptr);
    EXPECT_EQ(m_doc->GetSoundMgr()->IsReady(), ready);
    ASSERT_NE(m_doc->GetBgmPlayer(), nullptr);
    EXPECT_TRUE(m_doc->GetBgmPlayer()->IsActive());
}
} // namespace

namespace
{
// Answers the next game-exit dialog once it shows: OK with the choice it
// holds, or cancel; records what it offered.
struct ExitDialogAnswer
{
    bool accept = false;
    bool seen = false;
    bool menuEnabled = true;
    bool suspendEnabled = true;
    int preselected = -1;

    void Arm()
    {
        QTimer::singleShot(0, [this] { Answer(); });
    }
    void Answer()
    {
        auto* dlg = qobject_cast<CGameExitDlg*>(QApplication::activeModalWidget());
        if (!dlg)
        {
            QTimer::singleShot(10, [this] { Answer(); });
            return;
        }
        seen = true;
        menuEnabled = FindControl<QWidget>(dlg, CGameExitDlg::kMenuId)->isEnabled();
        suspendEnabled = FindControl<QWidget>(dlg, CGameExitDlg::kSuspendId)->isEnabled();
        preselected = CRadioBtn::GetGroupIndex(FindControl<CRadioBtn>(dlg, CGameExitDlg::kMenuId));
        if (accept)
            dlg->OnOK();
        else
            dlg->reject();
    }
};
} // namespace

TEST_F(TvDoc, ClosingOnTheScreensOffersOnlyQuittingAndCancelKeepsThemRunning)
{
    Start();
    ASSERT_EQ(m_doc->GetMode(), docmode::kScreens);
    ExitDialogAnswer cancel;
    cancel.Arm();
    EXPECT_FALSE(m_doc->CanCloseFrame());
    ASSERT_TRUE(cancel.seen);
    EXPECT_FALSE(cancel.menuEnabled);
    EXPECT_FALSE(cancel.suspendEnabled);
    EXPECT_EQ(cancel.preselected, 2) << "quitting is preselected";
    EXPECT_EQ(m_doc->GetMode(), docmode::kScreens);

    ExitDialogAnswer quit;
    quit.accept = true;
    quit.Arm();
    EXPECT_FALSE(m_doc->CanCloseFrame()) << "the window closes when the shut-down is done";
    ASSERT_TRUE(quit.seen);
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsShutdownDone(); }));
    EXPECT_TRUE(m_doc->CanCloseFrame());
}

TEST_F(TvDoc, TheRecordCommandsOpenTheirDialogs)
{
    Start();
    for (int command : {32781, 32782})
    {
        SCOPED_TRACE(command);
        bool enabled = false;
        bool checked = true;
        m_doc->FrameClient().UpdateCommand(command, enabled, checked);
        EXPECT_TRUE(enabled);
        QString seen;
        std::function<void()> close = [&]
        {
            QWidget* dlg = QApplication::activeModalWidget();
            if (!dlg)
            {
                QTimer::singleShot(10, close);
                return;
            }
            seen = QString::fromUtf8(dlg->metaObject()->className());
            dlg->close();
        };
        QTimer::singleShot(0, close);
        m_doc->FrameClient().OnCommand(command);
        EXPECT_EQ(seen.toStdString(), command == 32781 ? "CRankingDlg" : "CYakumanRecDlg");
    }
}

TEST_F(TvDoc, TheWindowHostKeepsTheYakumanHistory)
{
    Start();
    YakumanRecordEntry entry;
    entry.yakuName = "大三元";
    entry.winnerName = "Alice";
    entry.date = "2024/03/05";
    entry.winnerComputer = 1;
    entry.winnerDealer = 1;
    EXPECT_TRUE(m_doc->GetScreenHost().AddYakumanRecords({entry}));
    entry.winnerDealer = 0;
    EXPECT_TRUE(m_doc->GetScreenHost().AddYakumanRecords({entry}));
    CYakumanDoc history;
    ASSERT_TRUE(history.Load(GetYakumanDocPath(GetDataFolders().GetUserDataDir())));
    ASSERT_EQ(history.GetCount(), 2);
    EXPECT_EQ(history.GetRecords()[0].notDealer, 0);
    EXPECT_EQ(history.GetRecords()[1].notDealer, 1);
}
