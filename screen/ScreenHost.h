#pragma once

#include "engine/EngineHost.h"
#include "engine/NoSessionNet.h"
#include "records/AppSettings.h"
#include "screen/ActionBar.h"
#include "screen/AssistantPanel.h"
#include "screen/DebugModule.h"
#include "screen/EnginePanelGame.h"
#include "screen/GameInput.h"
#include "screen/GameMenu.h"
#include "screen/PanelPainter.h"
#include "screen/RepeatPanel.h"
#include "screen/ScreenPanels.h"
#include "screen/TutorialPages.h"
#include "screen/WindowRoles.h"

#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>

class CFaceAnimation;
class CGameResultDlg;
class CResultTable;
class CScoreGraphDlg;
class QCursor;
class QDialog;
class QWidget;
class CGameEngine;
class CGameScreen;
class CMainFrame;
class CPaiNamePanel;
class CRepeatPanel;

namespace platform
{
class CResourceModule;
}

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
    // The graphics module the table's pictures come from; null without one.
    virtual const platform::CResourceModule* GetHostGraphicsModule() { return nullptr; }
    // Entry of the program's cursor table; null when there is none.
    virtual const QCursor* GetHostCursor(int) { return nullptr; }
    // Repaints a part of the back buffer that changed outside a frame's redraw.
    virtual void RepaintHost(const EngineRect&) {}
    // Saves the running game to a game file; false when it was not written.
    virtual bool SaveHostGameFile(const std::string&) { return false; }
    // The character menu (Char1-Char4 for display positions 0-3) at a point
    // of the view; the chosen command runs.
    virtual void TrackHostViewMenu(int, int, int) {}
    // The assistant selection; true on OK with the chosen name and mode.
    virtual bool RunHostAssistantSelect(std::string&, int&, int) { return false; }
    // Appends the engine's yakuman lines to the yakuman history; false when
    // they could not be written.
    virtual bool AppendHostYakumanRecords(const std::vector<YakumanRecordEntry>&) { return false; }
    // Appends the finished hand to the game-record text.
    virtual void WriteHostRecordHand(const RecordHand&) {}
    // Opens the program's help at a context id.
    virtual void OpenHostHelp(uint32_t) {}
    // Pops up a sub-menu of the context menus at a screen point; the chosen
    // command goes to the main window as a menu command.
    virtual void TrackHostContextMenu(int, const QPoint&) {}
    // In network play: whether the session exists and exchanges the
    // players' character data.
    virtual bool IsHostNetCharaInfoShared() { return false; }
    // The system settings sheet; what it changes in the game goes through
    // the sink.
    virtual void RunHostSystemSettings(IEngineSettingsSink&) {}
};

// The engine command that shows or hides the assistant's window.
constexpr int kCommandAssistant = 14;

// The window's engine host. The engine reaches it through one object per
// role (CWindowApp, CWindowScreen, CWindowFaces, CWindowDialogs,
// CWindowSound, CWindowDebug, and the local-game network role), which
// Roles() bundles. Its application side (settings, messages, window state,
// sound and music) is the program's and the character catalogue is the one
// it was given; the table is drawn into the back buffer on every redraw,
// and the screen panels (faces, name plates, seat information, balloons
// with the idle chatter, pop-ups, the banner, the picture panels and the
// round strip) float over it.

class CScreenHost : public IInputScreen,
                    public IGameMenuClient,
                    public IRepeatEngine,
                    public IAssistantPanelEngine
{
public:
    // The character catalogue is the program's, shared with the rest of it.
    CScreenHost(IScreenHostApp& app, CCharCatalog& catalog);
    ~CScreenHost() override;
    CScreenHost(const CScreenHost&) = delete;
    CScreenHost& operator=(const CScreenHost&) = delete;

    // The bundle of the window's roles the engine holds; it points into this
    // object, which must outlive every engine given it.
    CEngineHost Roles();
    operator CEngineHost() { return Roles(); }
    // The network role of local games, which a network game's session role
    // replaces while it runs.
    IEngineNet& GetLocalNetRole() { return m_NetRole; }

    void SetEngine(CGameEngine* engine);
    CScreenPanels& GetPanels() { return m_Panels; }
    CPanelPainter& GetPainter() { return m_Painter; }
    // The in-game menu and the action bar of the bottom edge.
    CGameMenu& GetMenu() { return m_Menu; }
    CActionBar& GetActionBar() { return m_ActionBar; }
    // The optional debug module, loaded from the program's folder with the
    // first engine; its switches are set by the debug commands.
    CDebugModule& GetDebugModule() { return m_Debug; }
    // F1 in a game: the open in-game menu takes it and opens its selected
    // item's help; with the menu closed the hint of the moment opens its
    // help topic; false when there is neither.
    bool TakeHelpKey();
    // Shift+F1 in a game: the menu closes so that the help pick can reach
    // the table and the tool windows.
    void OnContextHelpKey();

    // ---- application
    CAppSettings& GetAppSettings() { return m_App.GetHostSettings(); }
    CCharCatalog& GetCharCatalog() { return m_Catalog; }
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue);
    void WriteProfileString(const std::string& section, const std::string& key, const std::string& value);
    CYakuData& GetAppYakuData() { return m_App.GetHostYakuData(); }
    EngineLocalTime GetLocalTime();
    void ShowMessage(int id, const std::string& text, EngineMessageIcon icon);
    bool AskYesNo(int id, const std::string& text);
    bool IsMainWindowMinimised();
    bool IsMenuOpen();
    void CloseMenus();
    void FlashMainWindow(bool invert);
    void EnableMainWindow(bool enable);
    bool IsDocumentGameRunning() { return m_App.IsHostGameRunning(); }
    bool SaveGameFile(const std::string& path) { return m_App.SaveHostGameFile(path); }
    bool RunAssistantSelect(std::string& name, int& mode, int hanchanType)
    {
        return m_App.RunHostAssistantSelect(name, mode, hanchanType);
    }

    // ---- the table
    void Redraw(uint32_t layerFlags, EngineRect& dirty);
    void GetTableSize(int& width, int& height);
    // Draws the plain table into the back buffer; the rectangle drawn.
    EngineRect DrawPlainTable();
    // The table drawing of the engine's game, made on first use; null when
    // there is no engine or the table pictures do not load.
    CGameScreen* GetGameScreen();
    // Loads the table pictures, fonts and riichi cut-ins of the engine's
    // table drawing once; false when they do not load, which the program
    // takes as a start-up failure.
    bool CreateTablePictures();
    int GetNewDiscardPlace(int pos);
    // The table pictures are made on the first redraw of a game and freed
    // with its engine.
    bool CreateTableGraphics() { return true; }
    void FreeTableGraphics() {}
    void ReleaseTableGraphics() {}
    // The in-game menu opens its sub-panels itself.
    void ShowMenuSubPanel(bool) {}
    // The help topic that fits what the player is asked now (0 none).
    void ShowTutorialHint(int hint) { m_nTutorialHint = hint; }
    int GetTutorialHint() const { return m_nTutorialHint; }
    void SetDiscardGap(int pos, int gap);

    // ---- screen panels
    void ComposePanels(EngineRect& dirty);
    bool BuildTableDisplay();
    void EndTableDisplay();
    void DisplayOptionChanged(EngineDisplayOption option);
    void SetPanelColours(uint32_t colour, int opacity);
    // The deposit (26) is drawn and centred on the table as it shows.
    void ShowPanel(int panel);
    void HidePanel(int panel);
    void MovePanel(int panel, int x, int y) { m_Panels.MovePanel(panel, x, y); }
    void BringPanelToTop(int panel);
    bool IsPanelVisible(int panel) { return m_Panels.IsPanelVisible(panel); }
    void GetPanelSize(int panel, int& width, int& height) { m_Panels.GetPanelSize(panel, width, height); }
    bool PanelAction(int kind, int x, int y);
    void UpdateActionBar();
    void DrawRoundInfo(int windRound, int hand, int honba, int sticks, int wallLeft);
    void DrawSeatMap() { m_Painter.DrawSeatMap(); }
    // The research mode's panel of the coming wall tiles (13): the seat that
    // drew last (4: a new hand, the dealer) and the slide of its columns.
    void DrawRoundStatus(int seat, int slide);
    void DrawWallTilesPanel();
    // The panel stands folded to its heading tab, which hides nothing of the
    // table, until the user opens it with a click; another click folds it.
    // The choice holds for the rest of the run.
    void ToggleWallTiles() override;
    bool IsWallTilesOpen() const { return m_bWallTilesOpen; }
    // A name plate and seat panel (position 0-3) or the deposit (4) painted
    // again after its layer changed.
    void RedrawSeatPanel(int pos);
    void ShowBanner(int kind);
    void HideBanner() { m_Painter.HideBanner(); }
    void RebuildFacePanels();
    int GetFacePanelRebuilds() const { return m_nFaceRebuilds; }
    // The riichi cut-in plays in its panel (27), as large as the table: the
    // table drawing draws each frame into it and the frame's fading is the
    // panel's opacity. Without the table pictures it does not start.
    void StartReachCutIn(int pos);
    bool StepReachCutIn();
    void EndReachCutIn();
    bool IsReachCutInRunning();
    void ShowFacePanel(int pos, int mode) { m_Painter.ShowFacePanel(pos, mode != 0); }
    void HideFacePanel(int pos) { m_Painter.HideFacePanel(pos); }
    void StartFaceAnimation(int pos, int expression, int variant);
    void StopFaceAnimation(int pos) { m_Painter.StopFaceAnimation(pos); }
    bool IsFaceAnimating(int pos) { return m_Painter.IsFaceAnimating(pos); }
    void SetFaceAnimationMode(int mode) { m_Painter.SetFaceBlinkHold(mode != 0); }
    bool StepFaceAnimations();
    void ShowNamePlate(int pos, int mode) { m_Painter.ShowNamePlate(pos, mode != 0); }
    void ClearPlateMarks(int pos) { m_Painter.HideNamePlate(pos); }
    void UpdateSeatPanels(int pos, int mode) { m_Painter.UpdateSeatPanels(pos, mode != 0); }
    void HideSeatPanels() { m_Painter.HideSeatPanels(kAllPositions); }
    void ShowSeatPopup(int pos, int kind, int flags);
    void HideSeatPopup(int pos);
    void ShowBalloon(int pos, const std::string& text, int style);
    void HideAllBalloons() { m_Painter.HideAllBalloons(); }
    bool StepBalloons();
    void ShiftBalloonTimers(uint32_t ms) { m_Painter.ExtendBalloons(ms); }
    void EndSerifu() { m_Painter.EndSerifu(); }
    void SetChatterTimer(bool on) { m_Painter.SetChatterTimer(on); }
    void ShowClosingLine(int pos, int kind);
    void ClearTalking(int pos) { m_Painter.ClearBalloon(pos); }

    // ---- input of the game screen
    // The running game's input, which takes the view's mouse and keys while
    // the table is shown; null without an engine.
    CGameInput* GetGameInput() { return m_pInput.get(); }
    void OnGameCommand(int code);
    bool IsGameCommandEnabled(int code);
    // Hit tests a test hands in place of the table drawing's.
    void SetHitTests(IInputScreen* hits) { m_pHits = hits; }
    // The free wind tile of the seat drawing under a point: the table
    // drawing answers unless a test handed its own hit tests.
    int HitTestSekigimeTile(int x, int y) override;
    // The hand tile under a point: the table drawing answers unless a test
    // handed its own hit tests.
    int HitTestHand(int x, int y, int pos) override;
    // What the input shows and opens: the waits of a riichi discard, the
    // own hand's highlight, a face's character menu, the pop-up menu, and
    // help mode's topics and cursor.
    void ShowDiscardWaits(int place) override;
    void HighlightOwnHand(bool on) override;
    void SetPressed(bool pressed) override;
    void OpenFaceMenu(int pos, int x, int y) override;
    void TogglePopupMenu(int x, int y) override;
    // The open in-game menu's keys, and the assistant's and pages' keys.
    bool MenuKey(unsigned key) override;
    bool PageKey(unsigned key) override;
    int HelpTopicAt(int x, int y) override;
    void SetHelpCursor(bool on) override;
    // The wall's hit test, the table's layers drawn again and shown, and
    // the tile lifted out of the own hand in its panel (25).
    bool IsOnWall(int x, int y) override;
    void RedrawLayers(uint32_t flags) override;
    void ShowLiftedTile(int place, int x, int y) override;
    void MoveLiftedTile(int x, int y) override;
    void HideLiftedTile() override;
    bool ReplayKey(unsigned key) override;
    // The tile-name window's pointer, the in-game menu's, the action bar's
    // and the pages' share of a mouse event, and what an input changed
    // shown.
    bool ScreenMouse(int kind, int x, int y, bool helpMode) override;
    void ShowInputChanges() override;
    // The view's cursor: the program's drag and move-tile cursors, the hand
    // over what a click decides, else the arrow. While a network decision
    // runs out, each but the move-tile cursor shows the seconds left.
    void SetGameCursor(int kind) override;
    void SetPlayCursor();
    void SetDragCursor();
    void SetMoveTileCursor();
    void SetIdleCursor();
    void RefreshCursor();
    // The entry of the program's cursor table that a game cursor (one of
    // CGameInput's) shows with the countdown's seconds (0 for none), or one
    // of the system's cursors.
    // The program's table (entry 0 its normal arrow): 1 dragging, 2 busy,
    // 3 help pick, then the countdown cursors.
    static constexpr int kDragCursorEntry = 1;
    static constexpr int kHelpCursorEntry = 3;
    static constexpr int kSystemArrow = -1;
    static constexpr int kSystemHand = -2;
    static int CursorEntry(int kind, int seconds);
    // The display commands 11-23 of the game (full screen, face size, score
    // display, presentations, the repeat window); false for other codes.
    bool RunDisplayCommand(int code);
    // After a display command: the action bar updated and the whole table
    // drawn again.
    void AfterDisplayCommand();

    // ---- the in-game menu's questions and actions
    GameMenuState GetMenuState() override;
    void RunMenuAction(int action) override;
    void OpenMenuHelp(int context) override;
    void PaintMenuNow() override;
    // The state the action bar's buttons follow.
    ActionBarState GetActionBarState();
    void RunActionButton(int id);

    // ---- debug module
    EngineDebugState GetDebugState() { return m_Debug.GetState(); }
    void DebugOyaEdit(CTaku& table, int& dealer);
    void DebugHaipaiEdit(CTaku& table);
    void DebugDoraEdit(CTaku& table);
    void DebugTsumikomi(CTaku& table);
    void DebugTsumoEdit(CTaku& table);

    // ---- window layouts of the current table size
    void SaveLayout(int slot);
    void ApplyLayout(int slot);
    bool IsLayoutAvailable(int slot);
    // Puts the floating windows where the layout has them beside the table
    // and the assistant window off the table's tiles, faces and buttons:
    // for when the main window has taken its game size and place.
    void FollowTable();

    // ---- the rule and yaku editors
    void RunRuleSettings(const RuleRecord& rule, const std::string& ruleSetName, bool readOnly);
    void RunSystemSettings(IEngineSettingsSink& game) { m_App.RunHostSystemSettings(game); }
    void RunYakuManagement(CYakuData& yaku, bool documentGameRunning);
    int AskStackedYaku(const CYakuTable& table);
    // The open-riichi question (true for an open riichi), the expert
    // parlour's leave question (false to play on) and the offer to save the
    // record of a match among people.
    bool AskOpenRiichi();
    bool AskLeaveParlour();
    bool AskSaveVsRecord();

    // ---- records: the application keeps them
    bool AddYakumanRecords(const std::vector<YakumanRecordEntry>& entries)
    {
        return m_App.AppendHostYakumanRecords(entries);
    }
    void WriteRecordHand(const RecordHand& hand) { m_App.WriteHostRecordHand(hand); }
    // ---- the tool windows beside the table (made with the table display)
    void SetRepeatPanel(bool show, int mode, int action, int state);
    void ShowTileName(int kind);
    void UpdateTileName();
    CPaiNamePanel* GetPaiNamePanel();
    CRepeatPanel* GetRepeatPanel();
    // The kind of the tile under a point that the player may see (own hand,
    // rivers); 34 for none.
    int TileUnderPoint(int x, int y);
    RepeatAction GetLastAction() override;
    void RepeatStep() override;
    void ToggleRepeatOpenHands() override;
    void RepeatChooseAgain() override;
    void RepeatChooseEnd() override;
    void AnswerRepeatAgain() override;
    void AnswerRepeatEnd() override;
    void DrawPaiSmall(CDibSurface& surface, int x, int y, int kind, bool red) override;

    // ---- the assistant panel, the tutorial pages and the advice pages
    bool ShowTutorial(int page);
    bool IsTutorialOpen();
    void HideTutorial();
    bool ShowAssistantTutorial();
    bool IsAssistantTutorialOpen();
    void HideAssistantTutorial();
    void ShowAdviceNote(int code, int seat, int arg);
    void LoadAssistantFace(int slot);
    // The advice kind of the moment; the decisions (2, 3) show the panel.
    void ShowAssistant(int kind);
    void HideAssistantWindow();
    void UpdateAssistant(int kind);
    void CloseAssistantAdvice();
    void ShowAdvicePanel(int kind) override;
    void HideAdvicePanel() override;
    void SetHandHighlight() override;
    void ClearHandHighlight() override;
    void OpenHelpTopic(int topic) override;
    void RunAssistantMenu(const QPoint& global) override;
    void GetMessageColour(uint32_t& colour, int& transparency) override;
    CAssistantPanel* GetAssistantPanel();
    CTutorialPages& GetPages() { return m_Pages; }
    // Shows (mode 0, 2) or toggles (mode 1) the assistant by the display
    // setting and refreshes its advice of a kind.
    void ShowAssistantMode(int kind, int mode);
    // The user's thinking summary, as the assistant reads it.
    advicepage::AssistantSummary ReadAssistantSummary() const;
    int GetAssistantKind() const { return m_nAssistKind; }

    // ---- the game screen's dialogs
    void RunAbortDialog(int kind, int autoCloseMs);
    // Who runs the modal dialogs of the game: exec by default; a test that
    // drives the clock by hand answers them itself.
    void SetModalRunner(std::function<int(QDialog&)> runner) { m_RunModal = std::move(runner); }
    int RunModal(QDialog& dialog);

    // ---- result dialogs and the score graph
    void RunWinResultDialog(const EngineWinDialogData& data);
    void RunScoreGraphDialog(int autoCloseMs);
    // The score-status window is refreshed after each hand.
    void ShowScoreGraphWindow();
    // The score-status mark shows or hides the score-status window.
    void SetDisplayMark(EngineMark mark, int value);
    bool OpenGameResult(const std::array<uint8_t, 132>& result, bool allComputer, int autoCloseMs,
                        bool autoPlayMark);
    int StepGameResult();
    void CloseGameResult();
    // The score-status option (the in-game menu's item, the window's OK):
    // the engine's copy, which it reads after each hand, and the stored
    // setting take it, the window shows or hides by it and the main window
    // gets the focus.
    void SetScoreStatus(bool on);
    bool IsScoreStatusOn();
    void TurnScoreStatusOff() { SetScoreStatus(false); }
    CScoreGraphDlg* GetScoreGraphWindow() const;
    CGameResultDlg* GetGameResultDialog() const { return m_pGameResult.get(); }
    // The game's players, hands and tiles as the result dialogs read them,
    // taken from the engine now.
    CResultTable& FillResultTable();

    // ---- sound and music
    EngineSoundSwitches RunSoundSettings();
    void PlayEffect(int effect, int pan);
    void StopEffect(int effect);
    void PlayAnnounce(int n);
    void StopAnnounce();
    bool IsAnnounceDone();
    int PlayVoice(int seat, int kind, int variant);
    void StopVoice(int seat, int kind, int variant);
    bool IsVoiceDone(int seat, int kind, int variant);
    bool LoadSeatVoices(int seat, const std::string& voiceName);
    bool LoadSeatVoicesFromDisc(int seat, const std::string& voiceName, const std::string& folder);
    void FreeVoices();
    bool LoadEffects(bool fromDisc);
    void FreeEffects();
    EngineSoundSwitches GetSoundSwitches();
    bool PlayBgm(int track);
    bool UpdateBgm();
    void StopBgm();
    int GetBgmTrack();

private:
    int SeatPosition(int seat) const;
    void ShowGameCursor(int kind);

    int TableSize();
    PanelOptions ReadPanelOptions();
    void PlaceBars();
    // Balloons keep off the hands, melds, rivers and riichi sticks of this
    // table size.
    void KeepBalloonsOffTiles();
    // A new table size during a game: the table-wide panels, the bars and
    // the layout follow it.
    void ResizeTableDisplay();
    // The menu's and the action bar's share of the input: true when taken.
    bool MenuMouse(int kind, int x, int y);
    // Composes the changed panels and repaints them.
    void ComposeAndRepaint() override;
    // The whole table again, after a display option changed.
    void RedrawAll();
    // The in-game menu's actions: the document's commands (true when the
    // action was one), the debug module's switches and the display options.
    bool RunCommandMenuAction(int action);
    void RunDebugMenuAction(int action);
    void RunDisplayMenuAction(int action);
    void PrepareBars();
    CMainFrame* Frame();
    void CreateToolWindows();
    // Puts the tool windows (a CMainFrame::ToolWindow) where the layout's
    // pairs have them.
    void PlaceToolWindows();
    void PlaceToolWindow(int kind, int pair);
    // Where the tool windows stand now, relative to the table, and the
    // assistant panel's folded sections into the layout's pairs.
    void ReadToolWindowPlaces();
    void AnswerRepeat(int subStep);
    void AfterReplayChoice();
    void CreateAssistantPanel();
    void PlaceAssistantPanel();
    // Moves the assistant window beside the main window when it covers a
    // tile of the table and the screen has room there.
    void KeepAssistantOffTiles();
    void UpdateAssistantAdvice(int kind);
    // The tutorial and advice pages' share of the input: true when taken.
    bool PageMouse(int kind, int x, int y);
    int UserSeat() const;

    IScreenHostApp& m_App;
    CCharCatalog& m_Catalog;
    CWindowApp m_AppRole{*this};
    CWindowScreen m_ScreenRole{*this};
    CWindowFaces m_FacesRole{*this};
    CWindowDialogs m_DialogsRole{*this};
    CWindowSound m_SoundRole{*this};
    CWindowDebug m_DebugRole{*this};
    CNoSessionNet m_NetRole;
    // How often the face panels were rebuilt.
    int m_nFaceRebuilds = 0;
    int m_nTutorialHint = 0;
    CGameEngine* m_pEngine = nullptr;
    CScreenPanels m_Panels;
    CEnginePanelGame m_PanelGame;
    CPanelPainter m_Painter{m_Panels, m_PanelGame};
    CDebugModule m_Debug;
    CGameMenu m_Menu{m_Panels, *this};
    CActionBar m_ActionBar{m_Panels};
    std::function<int(QDialog&)> m_RunModal;
    // The pointer's last place on the table (for the tile-name window).
    int m_nMouseX = -1;
    bool m_bHelpCursor = false;
    int m_nMouseY = -1;
    IInputScreen* m_pHits = nullptr;
    std::unique_ptr<CGameInput> m_pInput;
    bool m_bDebugLooked = false;
    bool m_bDisplayReady = false;
    bool m_bSheetsLoaded = false;
    // The positions of the floating windows in the layout record.
    PanelPositions m_Windows{};
    std::unique_ptr<CGameScreen> m_pScreen;
    // The table pictures failed to load: the plain table is drawn instead.
    bool m_fNoScreen = false;

    // The result dialogs' view of the game, the end-of-match dialog with the
    // face archives it borrows, and the score-status window (the main
    // frame's tool window, or ours without a frame).
    void EnsureScoreGraphWindow();
    void DestroyScoreGraphWindow();
    std::unique_ptr<CResultTable> m_pResults;
    std::unique_ptr<CGameResultDlg> m_pGameResult;
    std::array<std::unique_ptr<CFaceAnimation>, 4> m_ResultFaces;
    QPointer<CScoreGraphDlg> m_pScoreGraph;
    std::unique_ptr<CScoreGraphDlg> m_pOwnScoreGraph;
    CTutorialPages m_Pages;
    bool m_bPagesLoaded = false;
    // The assistant's advice kind and whether a decision showed it.
    int m_nAssistKind = 0;
    bool m_bAssistAutoShown = false;
    // The page whose close button is held (28 or 29), -1 for none.
    int m_nPageCapture = -1;
    // The wall-tiles panel: the seat whose draw it showed last (-1 none) and
    // the columns' slide.
    int m_nWallTilesSeat = -1;
    int m_nWallTilesX = 0;
    bool m_bWallTilesOpen = false;
};
