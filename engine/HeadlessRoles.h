/*
 * Lets the engine run a game with nothing drawn, played or waited for. Drawing and sound calls do
 * nothing, questions return a fixed or preset answer at once, and queries about animations, voices
 * or announcements report them over, so code that polls them is not held up. Some calls leave a
 * trace, such as redraw flags, messages and yakuman records, which a test reads back through
 * getters. The classes share no state, so a value must be set on the very role object the engine
 * was given.
 */
#pragma once

#include "engine/EngineHost.h"
#include "engine/NoSessionNet.h"
#include "records/AppSettings.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The roles of a host without a window, sound or network: a game runs as a
// silent game would. Each role can be derived from on its own; CHeadlessHost
// bundles all of them.

// The application: settings and profile values kept in memory, the main
// window counted as minimised (so the result dialogs are skipped), questions
// answered as set (No by default) and messages recorded instead of shown.
class CHeadlessApp : public IEngineApp
{
public:
    // One call of ShowMessage or AskYesNo. The question flag is true for AskYesNo; the icon of
    // ShowMessage is not kept.
    struct Message
    {
        int id = 0;
        std::string text;
        bool question = false;
    };

    CHeadlessApp();
    ~CHeadlessApp() override;
    // Not copyable: m_pYakuData has a single owner, and a bundle that points to this object would
    // not follow a copy.
    CHeadlessApp(const CHeadlessApp&) = delete;
    CHeadlessApp& operator=(const CHeadlessApp&) = delete;

    // The catalogue to open characters from (the program's own by default).
    void SetCharCatalog(CCharCatalog* catalog) { m_pCatalog = catalog; }
    // The clock does not run: GetLocalTime returns this same time until another is set.
    void SetLocalTime(const EngineLocalTime& time) { m_Time = time; }
    // Replaces an earlier value of the same section and key. An empty value still counts as
    // present, so it is returned in place of the caller's default.
    void SetProfile(const std::string& section, const std::string& key, const std::string& value);
    // Holds for every later question, not just the next one.
    void SetYesNoAnswer(bool yes) { m_bAnswer = yes; }
    // The function gets the path, and its result becomes the result of SaveGameFile. It is kept
    // until replaced, so whatever it captures by reference must live as long.
    void SetSaveGameFile(std::function<bool(const std::string&)> save) { m_SaveGameFile = std::move(save); }
    // A reference to the live list: later messages appear in it and ClearMessages empties it, so
    // copy it to keep a snapshot.
    const std::vector<Message>& GetMessages() const { return m_Messages; }
    void ClearMessages() { m_Messages.clear(); }

    // Hands out the object's own settings, so changes made through the reference last for later
    // calls.
    CAppSettings& GetAppSettings() override { return m_Settings; }
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) override;
    void WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value) override;
    CCharCatalog& GetCharCatalog() override;
    CYakuData& GetAppYakuData() override;
    EngineLocalTime GetLocalTime() override { return m_Time; }
    void ShowMessage(int id, const std::string& text, EngineMessageIcon icon) override;
    bool AskYesNo(int id, const std::string& text) override;
    bool IsMainWindowMinimised() override { return true; }
    void FlashMainWindow(bool) override {}
    void EnableMainWindow(bool) override {}
    bool IsDocumentGameRunning() override { return false; }
    bool SaveGameFile(const std::string& path) override;

private:
    CAppSettings m_Settings;
    // Not owned: the caller keeps the catalogue alive while it is set here. Null selects the
    // program's own.
    CCharCatalog* m_pCatalog = nullptr;
    // Created and filled with defaults in the constructor and never replaced, so GetAppYakuData
    // can dereference it unchecked.
    std::unique_ptr<CYakuData> m_pYakuData;
    EngineLocalTime m_Time;
    // Keyed by section and key together, so the same key in two sections holds two separate
    // values.
    std::map<std::pair<std::string, std::string>, std::string> m_Profile;
    bool m_bAnswer = false;
    std::function<bool(const std::string&)> m_SaveGameFile;
    std::vector<Message> m_Messages;
};

// The table screen: nothing is drawn; redraws, option changes and panel
// moves are recorded for tests.
class CHeadlessScreen : public IEngineScreen
{
public:
    // Layer flags of every Redraw, in order.
    const std::vector<uint32_t>& GetRedraws() const { return m_Redraws; }
    // In call order with repeats kept, so a test can count how often an option changed.
    const std::vector<EngineDisplayOption>& GetOptionChanges() const { return m_OptionChanges; }
    // The last panel colour and opacity set.
    std::pair<uint32_t, int> GetPanelColours() const { return m_PanelColours; }
    // Where panels were moved last, by panel.
    std::map<int, std::pair<int, int>> panelPos;

    // Records only the flags; the dirty rectangle is neither read nor changed.
    void Redraw(uint32_t layerFlags, EngineRect& dirty) override;
    void ComposePanels(EngineRect&) override {}
    // Reports success though nothing is built, so a caller that tests the result does not see a
    // failure.
    bool BuildTableDisplay() override { return true; }
    void EndTableDisplay() override {}
    bool CreateTableGraphics() override { return true; }
    void FreeTableGraphics() override {}
    void ReleaseTableGraphics() override {}
    void DisplayOptionChanged(EngineDisplayOption option) override { m_OptionChanges.push_back(option); }
    // A fixed, non-zero size, so positions worked out from the table size come out the same on
    // every run.
    void GetTableSize(int& width, int& height) override
    {
        width = 944;
        height = 704;
    }
    void SetPanelColours(uint32_t colour, int opacity) override { m_PanelColours = {colour, opacity}; }
    void ShowPanel(int) override {}
    void HidePanel(int) override {}
    // Keeps just the newest position of each panel: moves of panel 3 to 10, 20 and then to 30, 40
    // leave only 30, 40.
    void MovePanel(int panel, int x, int y) override { panelPos[panel] = {x, y}; }
    void BringPanelToTop(int) override {}
    // False even after ShowPanel, since showing and hiding are not tracked.
    bool IsPanelVisible(int) override { return false; }
    // Both outputs are written, so the caller never reads an unset size, but here a panel takes up
    // no room.
    void GetPanelSize(int, int& width, int& height) override { width = height = 0; }
    bool PanelAction(int, int, int) override { return false; }
    void UpdateActionBar() override {}
    void DrawRoundInfo(int, int, int, int, int) override {}
    void ShowMenuSubPanel(bool) override {}
    void DrawSeatMap() override {}
    void ShowBanner(int) override {}
    void HideBanner() override {}
    void ShowTutorialHint(int) override {}
    bool ShowTutorial(int) override { return false; }
    bool IsTutorialOpen() override { return false; }
    void HideTutorial() override {}
    void SetDisplayMark(EngineMark, int) override {}
    void ClearTalking(int) override {}
    void UpdateTileName() override {}
    void RefreshCursor() override {}
    void ClearHandHighlight() override {}
    void DrawRoundStatus(int, int) override {}
    bool ShowAssistantTutorial() override { return false; }
    bool IsAssistantTutorialOpen() override { return false; }
    void HideAssistantTutorial() override {}
    void ShowAdviceNote(int, int, int) override {}
    int GetNewDiscardPlace(int) override { return 0; }
    void SetDiscardGap(int, int) override {}

private:
    std::vector<uint32_t> m_Redraws;
    std::vector<EngineDisplayOption> m_OptionChanges;
    // Stays at 0, 0 until SetPanelColours is first called, so a test cannot tell that state from a
    // call with two zeros.
    std::pair<uint32_t, int> m_PanelColours{0, 0};
};

// Faces, balloons, the assistant and the cut-in: every presentation has
// ended at once.
class CHeadlessFaces : public IEngineFaces
{
public:
    // Counts calls, whether or not anything about the faces changed; the count is never reset.
    void RebuildFacePanels() override { ++m_nFaceRebuilds; }
    int GetFacePanelRebuilds() const override { return m_nFaceRebuilds; }
    void ShowFacePanel(int, int) override {}
    void HideFacePanel(int) override {}
    void StartFaceAnimation(int, int, int) override {}
    void StopFaceAnimation(int) override {}
    bool IsFaceAnimating(int) override { return false; }
    void SetFaceAnimationMode(int) override {}
    bool StepFaceAnimations() override { return false; }
    void ShowNamePlate(int, int) override {}
    void ClearPlateMarks(int) override {}
    void UpdateSeatPanels(int, int) override {}
    void HideSeatPanels() override {}
    void ShowSeatPopup(int, int, int) override {}
    void HideSeatPopup(int) override {}
    void ShowBalloon(int, const std::string&, int) override {}
    void HideAllBalloons() override {}
    bool StepBalloons() override { return false; }
    void ShiftBalloonTimers(uint32_t) override {}
    void EndSerifu() override {}
    void SetChatterTimer(bool) override {}
    void ShowClosingLine(int, int) override {}
    void LoadAssistantFace(int) override {}
    void ShowAssistant(int) override {}
    void HideAssistantWindow() override {}
    void UpdateAssistant(int) override {}
    void CloseAssistantAdvice() override {}
    void StartReachCutIn(int) override {}
    // False from the first call, also right after StartReachCutIn, so a cut-in takes no time.
    bool StepReachCutIn() override { return false; }
    void EndReachCutIn() override {}
    bool IsReachCutInRunning() override { return false; }
    void SetRepeatPanel(bool, int, int, int) override {}
    void ShowTileName(int) override {}
    void ShowScoreGraphWindow() override {}

private:
    int m_nFaceRebuilds = 0;
};

// Dialogs answer at once (the final result closes with "end", so a game of
// computer players ends with the end choice 2); yakuman records are kept in
// memory.
class CHeadlessDialogs : public IEngineDialogs
{
public:
    const std::vector<YakumanRecordEntry>& GetYakumanRecords() const { return m_Yakuman; }

    // Returns without calling the sink, so no setting is changed.
    void RunSystemSettings(IEngineSettingsSink&) override {}
    EngineSoundSwitches RunSoundSettings() override { return {}; }
    void RunYakuManagement(CYakuData&, bool) override {}
    void RunRuleSettings(const RuleRecord&, const std::string&, bool) override {}
    // Returns false and leaves the caller's name and number as they were.
    bool RunAssistantSelect(std::string&, int&, int) override { return false; }
    // In CPlayStepMachine::StepTurn this answer turns a user's riichi into action value 0, the one
    // that is not open.
    bool AskOpenRiichi() override { return false; }
    bool AskLeaveParlour() override { return true; }
    int AskStackedYaku(const CYakuTable&) override { return -1; }
    bool AskSaveVsRecord() override { return false; }
    void RunWinResultDialog(const EngineWinDialogData&) override {}
    void RunAbortDialog(int, int) override {}
    void RunScoreGraphDialog(int) override {}
    bool OpenGameResult(const std::array<uint8_t, 132>&, bool, int, bool) override { return true; }
    // Closed at once with "end".
    int StepGameResult() override { return 2; }
    void CloseGameResult() override {}
    // Appends to the records of earlier calls and always reports success; equal entries are kept.
    bool AddYakumanRecords(const std::vector<YakumanRecordEntry>& entries) override;
    // Unlike yakuman records, these hands are dropped, so a test cannot read them back here.
    void WriteRecordHand(const RecordHand&) override {}

private:
    std::vector<YakumanRecordEntry> m_Yakuman;
};

// No sound plays; every voice and announcement has ended.
class CHeadlessSound : public IEngineSound
{
public:
    void PlayEffect(int, int) override {}
    void StopEffect(int) override {}
    void PlayAnnounce(int) override {}
    void StopAnnounce() override {}
    // True also straight after PlayAnnounce, so the seat drawing finds nothing to stop.
    bool IsAnnounceDone() override { return true; }
    // No voice gets a number. IsVoiceDone ignores its arguments, so passing the -1 on to it still
    // gives true.
    int PlayVoice(int, int, int) override { return -1; }
    void StopVoice(int, int, int) override {}
    bool IsVoiceDone(int, int, int) override { return true; }
    bool LoadSeatVoices(int, const std::string&) override { return false; }
    bool LoadSeatVoicesFromDisc(int, const std::string&, const std::string&) override { return false; }
    void FreeVoices() override {}
    bool LoadEffects(bool) override { return false; }
    void FreeEffects() override {}
    EngineSoundSwitches GetSoundSwitches() override { return {}; }
    bool PlayBgm(int) override { return false; }
    bool UpdateBgm() override { return false; }
    void StopBgm() override {}
    int GetBgmTrack() override { return -1; }
};

// The debug module as set by a test (not loaded by default).
class CHeadlessDebug : public IEngineDebug
{
public:
    // Keeps a copy, so later changes to the caller's state have no effect until it is set again.
    void SetDebugState(const EngineDebugState& state) { m_Debug = state; }

    EngineDebugState GetDebugState() override { return m_Debug; }
    // The integer passed by reference keeps the caller's value, as the hook writes nothing.
    void DebugOyaEdit(CTaku&, int&) override {}
    void DebugHaipaiEdit(CTaku&) override {}
    void DebugDoraEdit(CTaku&) override {}
    void DebugTsumikomi(CTaku&) override {}
    void DebugTsumoEdit(CTaku&) override {}

private:
    EngineDebugState m_Debug;
};
