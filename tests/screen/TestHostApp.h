#pragma once

#include "app/AppSettings.h"
#include "modules/graphics/GraphicsModule.h"
#include "rules/YakuData.h"
#include "screen/ScreenHost.h"

#include <memory>
#include <string>

// The program's side of the window host, without a window: its own
// settings and yaku, no sound, the graphics module built beside the
// program, and the help topic last asked for.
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
    QWidget* GetHostMainWindow() override { return nullptr; }
    bool IsHostGameRunning() override { return true; }
    sound::CSoundMgr* GetHostSoundMgr() override { return nullptr; }
    sound::CBgmPlayer* GetHostBgmPlayer() override { return nullptr; }
    bool RunHostSoundDialog() override { return false; }
    const platform::CResourceModule* GetHostGraphicsModule() override { return m_pModule.get(); }
    void OpenHostHelp(uint32_t context) override { m_nHelp = static_cast<int>(context); }

    CAppSettings m_Settings;
    CYakuData m_Yaku;
    std::unique_ptr<CGraphicsModule> m_pModule;
    int m_nHelp = -1;
};
