/*
 * Six adapters through which the engine reaches the window for application services, drawing,
 * faces, dialogs, sound and debug edits. Each class implements one engine interface and stores
 * nothing but a reference to the CScreenHost given to its constructor. Adapters built on the same
 * host therefore share its state and hold none of their own. The host must stay alive for as long
 * as the engine may call an adapter bound to it.
 */
#pragma once

#include "engine/EngineHost.h"

// A forward declaration is enough because the classes only store a reference. A method body that
// uses the host needs its full definition, so it cannot be written inline here as the header
// stands.
class CScreenHost;

// The window's answer to each role the engine calls on, one class per role.
// Each implements its whole interface, so a role method the window leaves
// out does not compile; the work is done by the window host they belong to.

class CWindowApp final : public IEngineApp
{
public:
    // The reference is bound once, here, and cannot be moved to another host later. The explicit
    // keyword keeps a CScreenHost from turning silently into an adapter where a CWindowApp is
    // expected.
    explicit CWindowApp(CScreenHost& host) : m_Host(host) {}

    // Handed out as a non-const reference, so a change the engine makes goes straight into the
    // object returned.
    CAppSettings& GetAppSettings() override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) override;
    void WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value) override;
    CCharCatalog& GetCharCatalog() override;
    CYakuData& GetAppYakuData() override;
    EngineLocalTime GetLocalTime() override;
    void ShowMessage(int id, const std::string& text, EngineMessageIcon icon) override;
    bool AskYesNo(int id, const std::string& text) override;
    bool IsMainWindowMinimised() override;
    bool IsMenuOpen() override;
    void CloseMenus() override;
    void FlashMainWindow(bool invert) override;
    void EnableMainWindow(bool enable) override;
    bool IsDocumentGameRunning() override;
    bool SaveGameFile(const std::string& path) override;

private:
    // A reference member also rules out a default constructor and copy assignment; to use another
    // host, a new adapter has to be built.
    CScreenHost& m_Host;
};

class CWindowScreen final : public IEngineScreen
{
public:
    explicit CWindowScreen(CScreenHost& host) : m_Host(host) {}

    // The dirty rectangle is a non-const reference, so the implementation can change the caller's
    // rectangle as well as read it; ComposePanels takes it the same way.
    void Redraw(uint32_t layerFlags, EngineRect& dirty) override;
    void ComposePanels(EngineRect& dirty) override;
    bool BuildTableDisplay() override;
    void EndTableDisplay() override;
    bool CreateTableGraphics() override;
    void FreeTableGraphics() override;
    void ReleaseTableGraphics() override;
    void DisplayOptionChanged(EngineDisplayOption option) override;
    // Both sizes come back through the reference parameters, and there is no return value to
    // report a failure.
    void GetTableSize(int& width, int& height) override;
    void SetPanelColours(uint32_t colour, int opacity) override;
    void ShowPanel(int panel) override;
    void HidePanel(int panel) override;
    void MovePanel(int panel, int x, int y) override;
    void BringPanelToTop(int panel) override;
    bool IsPanelVisible(int panel) override;
    void GetPanelSize(int panel, int& width, int& height) override;
    bool PanelAction(int kind, int x, int y) override;
    void UpdateActionBar() override;
    void DrawRoundInfo(int windRound, int hand, int honba, int sticks, int wallLeft) override;
    void ShowMenuSubPanel(bool show) override;
    void DrawSeatMap() override;
    void ShowBanner(int kind) override;
    void HideBanner() override;
    void ShowTutorialHint(int hint) override;
    bool ShowTutorial(int page) override;
    bool IsTutorialOpen() override;
    void HideTutorial() override;
    void SetDisplayMark(EngineMark mark, int value) override;
    void ClearTalking(int pos) override;
    void UpdateTileName() override;
    void RefreshCursor() override;
    void ClearHandHighlight() override;
    void DrawRoundStatus(int seat, int slide) override;
    bool ShowAssistantTutorial() override;
    bool IsAssistantTutorialOpen() override;
    void HideAssistantTutorial() override;
    void ShowAdviceNote(int code, int seat, int arg) override;
    int GetNewDiscardPlace(int pos) override;
    void SetDiscardGap(int pos, int gap) override;

private:
    CScreenHost& m_Host;
};

class CWindowFaces final : public IEngineFaces
{
public:
    explicit CWindowFaces(CScreenHost& host) : m_Host(host) {}

    void RebuildFacePanels() override;
    // The const covers only this adapter: m_Host is a reference, so the body may still call
    // non-const methods of the host.
    int GetFacePanelRebuilds() const override;
    void ShowFacePanel(int pos, int mode) override;
    void HideFacePanel(int pos) override;
    void StartFaceAnimation(int pos, int expression, int variant) override;
    void StopFaceAnimation(int pos) override;
    bool IsFaceAnimating(int pos) override;
    void SetFaceAnimationMode(int mode) override;
    bool StepFaceAnimations() override;
    void ShowNamePlate(int pos, int mode) override;
    void ClearPlateMarks(int pos) override;
    void UpdateSeatPanels(int pos, int mode) override;
    void HideSeatPanels() override;
    void ShowSeatPopup(int pos, int kind, int flags) override;
    void HideSeatPopup(int pos) override;
    void ShowBalloon(int pos, const std::string& text, int style) override;
    void HideAllBalloons() override;
    bool StepBalloons() override;
    // The amount is unsigned, so a shift below zero cannot be expressed: -1 passed here would
    // arrive as 4294967295.
    void ShiftBalloonTimers(uint32_t ms) override;
    void EndSerifu() override;
    void SetChatterTimer(bool on) override;
    void ShowClosingLine(int pos, int kind) override;
    void LoadAssistantFace(int slot) override;
    void ShowAssistant(int mode) override;
    void HideAssistantWindow() override;
    void UpdateAssistant(int kind) override;
    void CloseAssistantAdvice() override;
    void StartReachCutIn(int pos) override;
    bool StepReachCutIn() override;
    void EndReachCutIn() override;
    bool IsReachCutInRunning() override;
    void SetRepeatPanel(bool show, int mode, int action, int state) override;
    void ShowTileName(int kind) override;
    void ShowScoreGraphWindow() override;

private:
    CScreenHost& m_Host;
};

class CWindowDialogs final : public IEngineDialogs
{
public:
    explicit CWindowDialogs(CScreenHost& host) : m_Host(host) {}

    void RunSystemSettings(IEngineSettingsSink& game) override;
    EngineSoundSwitches RunSoundSettings() override;
    void RunYakuManagement(CYakuData& yaku, bool readOnly) override;
    // The rule comes in as const and nothing is returned, so an edited rule cannot reach the
    // caller through this signature.
    void RunRuleSettings(const RuleRecord& rule, const std::string& ruleSetName, bool readOnly) override;
    // Both name and mode are references the dialog can read and overwrite, while hanchanType is
    // passed by value and only goes in.
    bool RunAssistantSelect(std::string& name, int& mode, int hanchanType) override;
    bool AskOpenRiichi() override;
    bool AskLeaveParlour() override;
    int AskStackedYaku(const CYakuTable& table) override;
    bool AskSaveVsRecord() override;
    void RunWinResultDialog(const EngineWinDialogData& data) override;
    void RunAbortDialog(int kind, int autoCloseMs) override;
    void RunScoreGraphDialog(int autoCloseMs) override;
    // The array type fixes the length at 132 bytes, so a result block of another size does not
    // compile.
    bool OpenGameResult(const std::array<uint8_t, 132>& result, bool allComputer, int autoCloseMs,
                        bool autoPlayMark) override;
    int StepGameResult() override;
    void CloseGameResult() override;
    bool AddYakumanRecords(const std::vector<YakumanRecordEntry>& entries) override;
    void WriteRecordHand(const RecordHand& hand) override;

private:
    CScreenHost& m_Host;
};

class CWindowSound final : public IEngineSound
{
public:
    explicit CWindowSound(CScreenHost& host) : m_Host(host) {}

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
    CScreenHost& m_Host;
};

class CWindowDebug final : public IEngineDebug
{
public:
    explicit CWindowDebug(CScreenHost& host) : m_Host(host) {}

    // Returned by value, so the engine holds a copy from the time of the call and must ask again
    // to see later changes.
    EngineDebugState GetDebugState() override;
    // The dealer is passed by reference beside the table, so this edit can change the caller's
    // dealer number too; the four edits below get the table alone.
    void DebugOyaEdit(CTaku& table, int& dealer) override;
    void DebugHaipaiEdit(CTaku& table) override;
    void DebugDoraEdit(CTaku& table) override;
    void DebugTsumikomi(CTaku& table) override;
    void DebugTsumoEdit(CTaku& table) override;

private:
    CScreenHost& m_Host;
};
