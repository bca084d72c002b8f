#pragma once

#include "game/engine/HeadlessHost.h"

#include <memory>
#include <string>

class QWidget;
class CGameEngine;
class CGameScreen;

namespace sound
{
class CBgmPlayer;
class CSoundMgr;
} // namespace sound

// The application side the window's engine host reaches: settings,
// messages, the main window, sound and music.
class IScreenHostApp
{
public:
    virtual ~IScreenHostApp() = default;
    virtual CAppSettings& GetHostSettings() = 0;
    virtual std::string GetHostProfileString(const std::string& section, const std::string& key,
                                             const std::string& defaultValue) = 0;
    virtual void WriteHostProfileString(const std::string& section, const std::string& key,
                                        const std::string& value) = 0;
    virtual CYakuData& GetHostYakuData() = 0;
    // The main window; null while there is none.
    virtual QWidget* GetHostMainWindow() = 0;
    virtual bool IsHostGameRunning() = 0;
    // The sound manager and the music player; null when they do not exist.
    virtual sound::CSoundMgr* GetHostSoundMgr() = 0;
    virtual sound::CBgmPlayer* GetHostBgmPlayer() = 0;
    // The sound settings dialog; true on OK.
    virtual bool RunHostSoundDialog() = 0;
};

// The window's engine host. Its application side (settings, catalogue,
// messages, window state, sound and music) is the program's; the table is
// drawn plainly, the felt with each seat's name and points and the round,
// into the back buffer on every redraw. Every other call is answered as the
// host without a window answers it.
class CScreenHost : public CHeadlessHost
{
public:
    explicit CScreenHost(IScreenHostApp& app);
    ~CScreenHost() override;

    void SetEngine(CGameEngine* engine) { m_pEngine = engine; }

    // ---- application
    CAppSettings& GetAppSettings() override { return m_App.GetHostSettings(); }
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) override;
    void WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value) override;
    CYakuData& GetAppYakuData() override { return m_App.GetHostYakuData(); }
    EngineLocalTime GetLocalTime() override;
    void ShowMessage(int id, const std::string& text, EngineMessageIcon icon) override;
    bool AskYesNo(int id, const std::string& text) override;
    bool IsMainWindowMinimised() override;
    void FlashMainWindow(bool invert) override;
    void EnableMainWindow(bool enable) override;
    bool IsDocumentGameRunning() override { return m_App.IsHostGameRunning(); }

    // ---- the table
    void Redraw(uint32_t layerFlags, EngineRect& dirty) override;
    void GetTableSize(int& width, int& height) override;
    // Draws the plain table into the back buffer; the rectangle drawn.
    EngineRect DrawPlainTable();
    // The table drawing of the engine's game, made on first use; null when
    // there is no engine or the table pictures do not load.
    CGameScreen* GetGameScreen();
    int GetNewDiscardPlace(int pos) override;
    void SetDiscardGap(int pos, int gap) override;

    // ---- sound and music
    EngineSoundSwitches RunSoundSettings() override;
    void PlayEffect(int effect, int pan) override;
    void StopEffect(int effect) override;
    void PlayAnnounce(int n) override;
    void StopAnnounce() override;
    bool IsAnnounceDone() override;
    int PlayVoice(int seat, int kind, int variant) override;
    void StopVoice(int seat, int kind, int variant) override;
    bool IsVoiceDone(int seat, int kind, int variant) override;
    bool LoadSeatVoices(int seat, const std::string& voiceName) override;
    bool LoadSeatVoicesFromDisc(int seat, const std::string& voiceName, const std::string& folder) override;
    void FreeVoices() override;
    bool LoadEffects(bool fromDisc) override;
    void FreeEffects() override;
    EngineSoundSwitches GetSoundSwitches() override;
    bool PlayBgm(int track) override;
    bool UpdateBgm() override;
    void StopBgm() override;
    int GetBgmTrack() override;

private:
    int SeatPosition(int seat) const;

    IScreenHostApp& m_App;
    CGameEngine* m_pEngine = nullptr;
    std::unique_ptr<CGameScreen> m_pScreen;
    // The table pictures failed to load: the plain table is drawn instead.
    bool m_fNoScreen = false;
};
