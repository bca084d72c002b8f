#pragma once

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "modules/graphics/GraphicsModule.h"
#include "picture/DibPicture.h"
#include "platform/Clock.h"
#include "records/DataFolders.h"
#include "rules/YakuData.h"
#include "screen/ScreenHost.h"
#include "screen/TvView.h"
#include "widgets/WidgetHost.h"

#include <QCursor>
#include <QPixmap>
#include <QPoint>

#include <ctime>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/records/TestSupport.h"
#include "tests/widgets/WidgetTestHost.h"

namespace hosttest
{
// The program's side of the window host: its own settings and yaku, no
// sound, the graphics module built beside the program, and the main window
// a test gives it (none by default). Help requests and context menus are
// recorded instead of shown.
class CTestHostApp : public IScreenHostApp
{
public:
    CTestHostApp()
    {
        m_Yaku.SetDefaults();
        CGraphicsModule::Open(TV_GRAPHICS_MODULE, m_pModule);
    }
    CAppSettings& GetHostSettings() override { return m_Settings; }
    std::string GetHostProfileString(const std::string&, const std::string&,
                                     const std::string& value) override
    {
        return value;
    }
    void WriteHostProfileString(const std::string&, const std::string&, const std::string&) override {}
    CYakuData& GetHostYakuData() override { return m_Yaku; }
    QWidget* GetHostMainWindow() override { return m_pMainWindow; }
    bool IsHostGameRunning() override { return true; }
    sound::CSoundMgr* GetHostSoundMgr() override { return nullptr; }
    sound::CBgmPlayer* GetHostBgmPlayer() override { return nullptr; }
    bool RunHostSoundDialog() override { return false; }
    const platform::CResourceModule* GetHostGraphicsModule() override { return m_pModule.get(); }
    void OpenHostHelp(uint32_t context) override { m_nHelp = static_cast<int>(context); }
    void TrackHostContextMenu(int index, const QPoint& global) override
    {
        m_Menus.emplace_back(index, global);
    }
    void TrackHostViewMenu(int pos, int x, int y) override { m_ViewMenus.emplace_back(pos, QPoint(x, y)); }
    bool IsHostNetCharaInfoShared() override { return m_bCharaInfoShared; }
    const QCursor* GetHostCursor(int entry) override
    {
        return entry >= 0 && entry < static_cast<int>(m_Cursors.size())
                   ? &m_Cursors[static_cast<std::size_t>(entry)]
                   : nullptr;
    }
    // A program cursor table whose entry n is told by its hot spot (n, 0).
    void MakeCursorTable(int count)
    {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::white);
        m_Cursors.clear();
        for (int entry = 0; entry < count; ++entry)
            m_Cursors.emplace_back(pixmap, entry, 0);
    }

    CAppSettings m_Settings;
    CYakuData m_Yaku;
    std::unique_ptr<CGraphicsModule> m_pModule;
    QWidget* m_pMainWindow = nullptr;
    int m_nHelp = -1;
    std::vector<std::pair<int, QPoint>> m_Menus;
    // The character menus opened over a face: display position and point.
    std::vector<std::pair<int, QPoint>> m_ViewMenus;
    bool m_bCharaInfoShared = false;
    std::vector<QCursor> m_Cursors;
};

// Tiles where a test clicks: the bottom hand's place p at (X(p), kY), 40
// pixels apart inside the large table's bottom hand, where no panel stands.
// The wind tiles are clicked where the table drew them.
class CGridHits : public IInputScreen
{
public:
    static constexpr int kLeft = 216;
    static constexpr int kY = 640;
    static int X(int place) { return kLeft + 40 * place + 5; }
    int HitTestSekigimeTile(int, int) override { return -1; }
    int HitTestHand(int x, int y, int pos) override
    {
        return pos == 0 && y == kY && x >= kLeft ? (x - kLeft) / 40 : -1;
    }
};

// Stores a character of that name in the user data folder (a user character
// with the user's kind of thinking) and reloads the catalogue from there;
// the file's path.
inline std::string AddChara(CCharCatalog& catalog, const std::string& name, const std::string& title,
                            bool user = false)
{
    CPdatDoc doc;
    doc.LoadDefaultChara();
    doc.SetCharaName(name);
    doc.SetUserChara(user ? 1 : 0);
    doc.m_ThinkKind = user ? 2 : 0;
    const std::string path = GetDataFolders().GetUserDataDir() + title + "." +
                             (user ? CPdatDoc::kUserExt : CPdatDoc::kComputerExt);
    EXPECT_TRUE(doc.SaveAs(path));
    EXPECT_TRUE(catalog.LoadFolder(GetDataFolders().GetUserDataDir(), 0, CCharCatalog::kModeAcceptOld,
                                   CCharCatalog::kAllTypes));
    return path;
}
// Real games on the window host, offscreen with the built graphics module, in
// a home folder of their own, the table drawn on a 944 x 704 screen and the
// clock driven by hand. A test installs its own modal runner and counts the
// dialogs it answers in m_dialogs.
class CWindowGameFixture : public ::testing::Test
{
protected:
    CWindowGameFixture() : m_homeEnv("TILVAR_HOME", (m_root.Path() / "home").c_str())
    {
        EXPECT_TRUE(GetDataFolders().CheckFolders());
        m_screen.Create(944, 704, 16);
        g_pScreenSurface = &m_screen;
        // The dialogs draw with the module's pictures.
        SetWidgetHost(&m_widgets);
    }
    ~CWindowGameFixture() override
    {
        g_pScreenSurface = nullptr;
        SetWidgetHost(nullptr);
    }

    testsupport::TempFolder m_root;
    testsupport::ScopedEnv m_homeEnv;
    CWidgetTestHost m_widgets;
    platform::CManualClock m_clock{1000};
    CCharCatalog m_catalog;
    CTestHostApp m_app;
    CScreenHost m_host{m_app, m_catalog};
    CDibPicture m_screen;
    std::map<unsigned, int> m_dialogs;
};
} // namespace hosttest
