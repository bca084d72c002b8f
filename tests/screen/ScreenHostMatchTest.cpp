#include "screen/ScreenHost.h"

#include "app/DataFolders.h"
#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "game/engine/GameEngine.h"
#include "modules/graphics/GraphicsModule.h"
#include "platform/Clock.h"
#include "rules/YakuData.h"
#include "screen/TvView.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "tests/app/TestSupport.h"

using namespace screenpanel;

namespace
{
// The program's side of the window host, without a window: its own
// settings and yaku, no sound, and the graphics module built beside the
// program.
class CTestHostApp : public IScreenHostApp
{
public:
    CTestHostApp()
    {
        m_Yaku.SetDefaults();
        CGraphicsModule::Open(TV_GRAPHICS_MODULE, m_pModule);
    }
    CAppSettings& GetHostSettings() override { return m_Settings; }
    std::string GetHostProfileString(const std::string&, const std::string&, const std::string& value) override
    {
        return value;
    }
    void WriteHostProfileString(const std::string&, const std::string&, const std::string&) override {}
    CYakuData& GetHostYakuData() override { return m_Yaku; }
    QWidget* GetHostMainWindow() override { return nullptr; }
    bool IsHostGameRunning() override { return true; }
    sound::CSoundMgr* GetHostSoundMgr() override { return nullptr; }
    sound::CBgmPlayer* GetHostBgmPlayer() override { return nullptr; }
    bool RunHostSoundDialog() override { return false; }
    const platform::CResourceModule* GetHostGraphicsModule() override { return m_pModule.get(); }

    CAppSettings m_Settings;
    CYakuData m_Yaku;
    std::unique_ptr<CGraphicsModule> m_pModule;
};

class ScreenHostMatch : public ::testing::Test
{
protected:
    ScreenHostMatch() : m_homeEnv("TILVAR_HOME", (m_root.Path() / "home").c_str())
    {
        EXPECT_TRUE(GetDataFolders().CheckFolders());
        m_host.SetCharCatalog(&m_catalog);
        m_screen.Create(944, 704, 16);
        g_pScreenSurface = &m_screen;
    }
    ~ScreenHostMatch() override { g_pScreenSurface = nullptr; }

    void AddChara(const std::string& name, const std::string& title)
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(name);
        doc.SetUserChara(0);
        ASSERT_TRUE(doc.SaveAs(GetDataFolders().GetUserDataDir() + title + "." + CPdatDoc::kComputerExt));
        ASSERT_TRUE(m_catalog.LoadFolder(GetDataFolders().GetUserDataDir(), 0, CCharCatalog::kModeAcceptOld,
                                         CCharCatalog::kAllTypes));
    }

    testsupport::TempFolder m_root;
    testsupport::ScopedEnv m_homeEnv;
    platform::CManualClock m_clock{1000};
    CCharCatalog m_catalog;
    CTestHostApp m_app;
    CScreenHost m_host{m_app};
    CDibPicture m_screen;
};
} // namespace

TEST_F(ScreenHostMatch, FourComputerPlayersPlayAnEastRoundWithEveryPresentation)
{
    ASSERT_NE(m_app.m_pModule, nullptr);
    const char* names[] = {"東風", "南風", "西風", "北風"};
    for (int i = 0; i < 4; ++i)
        AddChara(names[i], std::string("SCRN000") + std::to_string(i + 1));
    RuleRecord rule = m_app.m_Settings.GetRule();
    rule.HanchanType = 2;
    m_app.m_Settings.SetRule(rule);
    SysGameRecord game = m_app.m_Settings.GetSysGameRecord();
    game.ShowTenbou = 1;
    m_app.m_Settings.SetSysGameRecord(game);
    SystemOptions options = m_app.m_Settings.GetSystemOptions();
    options.GameSpeed = 0;
    m_app.m_Settings.SetSystemOptions(options);

    auto engine = std::make_unique<CGameEngine>(m_host);
    m_host.SetEngine(engine.get());
    ASSERT_TRUE(engine->CreateRandom());
    engine->SeedRandom(2024);
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(engine->SetPlayerSlot(slot, names[slot], 0, {}));
    engine->SetGameType(kGameFree, {}, {}, {});
    ASSERT_TRUE(engine->StartNewGame(0));

    // What the screen showed during the match.
    std::set<int> shown;
    int ended = 0;
    long frames = 0;
    while (!ended && frames < 3000000)
    {
        int redrawn = 0;
        const int again = engine->RunFrame(redrawn, ended);
        ++frames;
        if (!again)
            m_clock.Advance(100);
        for (int p = 0; p < kPanelCount; ++p)
                if (m_host.GetPanels().IsPanelVisible(p, CScreenPanels::kCurrent))
                    shown.insert(p);
    }
    ASSERT_EQ(ended, 1) << "frames " << frames;
    std::string seen;
    for (int p : shown)
        seen += std::to_string(p) + " ";
    SCOPED_TRACE("panels shown: " + seen);
    EXPECT_FALSE(engine->IsRunning());
    for (int p : {kPanelFace, kPanelNamePlate, kPanelSeatInfo, kPanelBalloon, kPanelPopup, kPanelRoundStrip,
                  kPanelMenuButton, kPanelBottomStrip})
        EXPECT_TRUE(shown.count(p) != 0 || shown.count(p + 1) != 0 || shown.count(p + 2) != 0 ||
                    shown.count(p + 3) != 0)
            << "panel " << p;
    m_host.SetEngine(nullptr);
}
