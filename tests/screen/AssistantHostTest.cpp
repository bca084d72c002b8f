#include "app/DataFolders.h"
#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "game/engine/GameEngine.h"
#include "modules/graphics/GraphicsModule.h"
#include "platform/Clock.h"
#include "rules/YakuData.h"
#include "screen/ScreenHost.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "tests/app/TestSupport.h"
#include "tests/screen/TestHostApp.h"

using namespace screenpanel;

namespace
{
// A table of the beginner parlour (or a free game) with a user character
// and three computer characters, its display built.
class TutorialPage : public ::testing::Test
{
protected:
    TutorialPage() : m_homeEnv("TILVAR_HOME", (m_root.Path() / "home").c_str())
    {
        EXPECT_TRUE(GetDataFolders().CheckFolders());
        m_host.SetCharCatalog(&m_catalog);
        m_screen.Create(944, 704, 16);
        g_pScreenSurface = &m_screen;
    }
    ~TutorialPage() override
    {
        m_host.SetEngine(nullptr);
        g_pScreenSurface = nullptr;
    }

    std::string AddChara(const std::string& name, const std::string& title, bool user)
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(name);
        doc.SetUserChara(user ? 1 : 0);
        const std::string path = GetDataFolders().GetUserDataDir() + title + "." +
                                 (user ? CPdatDoc::kUserExt : CPdatDoc::kComputerExt);
        EXPECT_TRUE(doc.SaveAs(path));
        EXPECT_TRUE(m_catalog.LoadFolder(GetDataFolders().GetUserDataDir(), 0, CCharCatalog::kModeAcceptOld,
                                         CCharCatalog::kAllTypes));
        return path;
    }

    void StartTable(int gameType)
    {
        m_userPath = AddChara("ユーザー", "USER0001", true);
        const char* names[] = {"東風", "南風", "西風"};
        for (int i = 0; i < 3; ++i)
            AddChara(names[i], std::string("TUTR000") + std::to_string(i + 1), false);
        m_engine = std::make_unique<CGameEngine>(m_host);
        m_host.SetEngine(m_engine.get());
        ASSERT_TRUE(m_engine->SetPlayerSlot(0, "ユーザー", 1, {}));
        for (int slot = 1; slot < 4; ++slot)
            ASSERT_TRUE(m_engine->SetPlayerSlot(slot, names[slot - 1], 0, {}));
        m_engine->SetGameType(gameType, {}, {}, {});
        ASSERT_TRUE(m_host.BuildTableDisplay());
    }

    // A click of the page at a point of the page.
    void Click(int x, int y)
    {
        // The game's frame puts the shown page on the screen first.
        EngineRect dirty;
        m_host.ComposePanels(dirty);
        const EngineRect r = m_host.GetPanels().GetPanelRect(kPanelTutorial, CScreenPanels::kCurrent);
        m_host.OnGameMouse(mouseev::kLeftDown, r.left + x, r.top + y, 0);
        m_host.OnGameMouse(mouseev::kLeftUp, r.left + x, r.top + y, 0);
    }

    testsupport::TempFolder m_root;
    testsupport::ScopedEnv m_homeEnv;
    platform::CManualClock m_clock{1000};
    CCharCatalog m_catalog;
    CTestHostApp m_app;
    CScreenHost m_host{m_app};
    CDibPicture m_screen;
    std::unique_ptr<CGameEngine> m_engine;
    std::string m_userPath;
};
} // namespace

TEST_F(TutorialPage, OpensOnlyInTheBeginnerParlour)
{
    StartTable(kGameFree);
    EXPECT_FALSE(m_host.ShowTutorial(5));
    EXPECT_FALSE(m_host.IsTutorialOpen());
}

TEST_F(TutorialPage, ClosingWithTheBoxClearedTurnsTheTopicOffForGood)
{
    StartTable(kGameLevel1);
    ASSERT_NE(m_app.m_pModule, nullptr);
    // Closed with the box checked: the topic stays.
    ASSERT_TRUE(m_host.ShowTutorial(5));
    EXPECT_TRUE(m_host.IsTutorialOpen());
    EXPECT_EQ(m_host.GetPages().GetTitle(), "配牌（ハイパイ）決め");
    m_host.OnGameKeyDown(vk::kReturn);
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
