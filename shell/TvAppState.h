#pragma once

#include "characters/CharMessages.h"
#include "records/AppSettings.h"
#include "records/CmdLineOptions.h"
#include "shell/DocApp.h"
#include "shell/IdleLoop.h"
#include "shell/SingleInstance.h"
#include "sound/SoundHost.h"

#include <QMessageBox>
#include <QPointer>

#include <memory>
#include <string>

class CMainFrame;
class CSettingsKeeper;
class CTvApp;
class CTvDoc;

namespace platform
{
class CSettingsStore;
}

// What start-up makes and the program keeps until it ends: the settings and
// their store, the start switches, the single-instance lock, the window,
// the document and the idle loop. It serves the document, the sound and the
// character records as the application.
class CTvAppState : public IDocApp, public sound::ISoundHost, public CCharMessages
{
public:
    explicit CTvAppState(CTvApp& app);
    ~CTvAppState() override;
    CTvAppState(const CTvAppState&) = delete;
    CTvAppState& operator=(const CTvAppState&) = delete;

    // ---- IDocApp
    CAppSettings& GetSettings() override { return m_Settings; }
    platform::CSettingsStore& GetSettingsStore() override { return *m_pStore; }
    void WriteSettingsNow() override;
    // Makes the keeper that writes the settings soon after they change, and
    // tells the player what becomes of its writes.
    void StartSettingsKeeper();
    // Says that the settings could not be written and will be tried again.
    void ShowSettingsFailure();
    // After a write that succeeded: a note of a failure still showing says
    // the settings are saved now, and a settings file that could not be
    // read at the start is named where it was kept, once it was moved aside.
    void SettingsWritten(bool afterFailure);
    // The one note of what became of the settings' writes, made or changed.
    void ShowSettingsNote(QMessageBox::Icon icon, const QString& text);
    int GetStartMode() override { return m_Switches.StartMode; }
    void SetStartMode(int mode) override { m_Switches.StartMode = mode; }
    int GetManualFlag() override { return m_Switches.Manual; }
    std::string GetCommandLineText() override { return m_strCommandLine; }
    const platform::CResourceModule* GetGraphicsModule() override;
    const QCursor* GetProgramCursor(int entry) override;
    bool CreateAppPalette() override;
    bool CreateDigitFonts() override;
    void FreeDigitFonts() override;
    bool LoadCursors() override;
    void DeleteGdiObjects() override;
    bool CreateButtonGraphic() override;
    void FreeButtonGraphic() override;
    void RestoreArrowCursor() override;
    int AddTimer(uint32_t intervalMs, int mode) override;
    bool StartTimer() override;
    void StopTimer() override;
    uint32_t MakeSurfaceColor(uint32_t colour) override;
    uint32_t GetTransparentColor(const CDibSurface& surface) override;
    void WinHelp(uint32_t contextId, unsigned command) override;
    void TrackContextMenu(int index, int x, int y, QWidget* window) override;
    void SetBusyCursor() override;
    int Random() override;
    bool IsShiftHeld() override;
    sound::ISoundHost& GetSoundHost() override { return *this; }
    std::unique_ptr<sound::IMciBackend> CreateMediaDevice(QWidget* window) override;
    int MessageBox(int id, const QString& text, DocBox kind) override;

    // ---- sound::ISoundHost
    std::filesystem::path GetSystemDir() const override;
    std::filesystem::path GetDiscSystemDir() const override;
    std::filesystem::path GetVoiceDir() const override;
    std::filesystem::path GetMidiDir() const override;
    bool IsDataDiscFolder(const std::filesystem::path& folder) const override;
    int GetSoundSetting(sound::SoundSetting setting) const override;
    void SetSoundSetting(sound::SoundSetting setting, int value) override;
    std::filesystem::path GetSoundFontSetting() const override { return {}; }
    std::string MakeVoiceFileName(const std::string& voiceName, int kind, int variant) const override;
    bool RunSoundDialog(sound::SoundSwitches& switches) override;
    void ShowError(const std::string& text) override;

    // ---- CCharMessages
    void ShowMessage(int id, const std::string& text, Icon icon) override;
    bool AskYesNo(int id, const std::string& text) override;

    CTvApp& m_App;
    std::unique_ptr<platform::CSettingsStore> m_pStore;
    CAppSettings m_Settings;
    // Writes the settings soon after they change; it goes before them.
    std::unique_ptr<CSettingsKeeper> m_pKeeper;
    // The note of a failed settings write, while it shows.
    QPointer<QMessageBox> m_pSettingsNote;
    // The settings file that could not be read still stands where it was,
    // to be moved aside before the settings are written.
    bool m_bUnreadSettingsInPlace = false;
    StartSwitches m_Switches;
    std::string m_strCommandLine;
    CSingleInstance m_Instance;
    std::unique_ptr<CMainFrame> m_pFrame;
    std::unique_ptr<CTvDoc> m_pDoc;
    std::unique_ptr<CIdleLoop> m_pIdle;
};

// The seed of the program's generator at start-up: second + minute x 60 +
// hour x 3600 + day x 216000 + month x 6480000 of the local time (the year
// does not count).
uint32_t StartupSeed(int month, int day, int hour, int minute, int second);

namespace platform
{
class CIniSettingsStore;
}
// What the user is told when the settings file could not be read as it was
// (empty when it could), and when the settings could not be saved;
QString SettingsOpenNote(const platform::CIniSettingsStore& store);
// retrying: the failure is told while the program runs and tries again.
QString SettingsFlushNote(const platform::CIniSettingsStore& store, bool retrying);
// What the player is told once the settings were written after all, and
// where the settings file that could not be read was kept (keptUnread).
QString SettingsSavedNote(const platform::CIniSettingsStore& store, bool keptUnread);
// What a second start is told when another program holds one of its folders
// and cannot be raised on this display (folder: the folder in use).
QString AlreadyRunningText(const QString& folder);
