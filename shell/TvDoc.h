#pragma once

#include "characters/CharCatalog.h"
#include "engine/EngineHost.h"
#include "modules/netlib/CvNet.h"
#include "records/GameFile.h"
#include "records/MemberSelection.h"
#include "screen/MainFrame.h"
#include "screen/ScreenHost.h"
#include "screen/TvView.h"
#include "shell/modes/DocMode.h"
#include "shell/modes/DocServices.h"
#include "shell/modes/LocalGameMode.h"
#include "shell/modes/NetModes.h"
#include "shell/modes/ScreensMode.h"
#include "shell/modes/ViewInput.h"
#include "widgets/ChatSender.h"

#include <QByteArray>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CAssistSelectDlg;
class CBeginnerParlour;
class CDibPicture;
class CExpertParlour;
class CExpertRanking;
class CParlourHost;
class CDibSurface;
class CMemberSelectDlg;
class CPdatDoc;
class CGameEngine;
class CSessionWatch;
class CLineInputDlg;
class CLogoVideoWnd;
class CDocNetModes;
class CTvCom;
class CYakuData;
class IDocApp;

namespace sound
{
class CBgmPlayer;
class CSoundMgr;
class IMciBackend;
} // namespace sound

// The one game document. It creates the game engine and, at start-up, every
// service the program shares; on each idle pass it runs one step of its
// mode: start-up, menu screens, network lobby, network game, local game,
// shut-down. It routes the view's input to the screens or the engine and
// decides whether the main window may close.
class CTvDoc : private IFrameClient, private IScreenHostApp, private IDocServices
{
public:
    // An editor of a new character record (user flag, hanchan type, wizard
    // flag) that answers 0 on OK, and the handler of a command another part
    // of the program answers.
    using NewProfileEditor =
        std::function<int(CPdatDoc& doc, int user, int hanchanType, int wizard, QWidget* parent)>;
    using CommandHandler = std::function<void(CTvDoc& doc, int hanchanType)>;

    explicit CTvDoc(IDocApp& app);
    ~CTvDoc() override;
    CTvDoc(const CTvDoc&) = delete;
    CTvDoc& operator=(const CTvDoc&) = delete;

    // The window the document draws into and the frame around it.
    void SetFrame(CMainFrame* frame);
    CMainFrame* GetFrame() const { return m_pFrame; }
    CTvView* GetView() const;

    // ---- the mode runner
    void OnNewDocument();
    int OnIdleStep();
    int GetMode() const { return m_nMode; }
    int GetPhase() const;
    bool IsInScreenMode() override { return m_nMode == docmode::kScreens && m_Screens.IsRunning(); }
    bool IsGameRunning() override;
    bool IsShutdownDone() const { return m_bShutdownDone != 0; }
    void EndAll(int immediate) override;
    void EndByCommand();
    bool CanCloseFrame() override;
    // F1: true when the document took the key, so the main window's help
    // does not open: the network notice window is in front, or the game's
    // open in-game menu opens its item's help.
    bool HandleHelpKey();
    // Shift+F1 (help pick): true when the document took the key: outside
    // the local-game mode (no help pick), or in a running game, whose screen
    // closes its menu and starts the help pick itself.
    bool HandleContextHelp();
    // The game-exit question: the choice 0-2 on OK, -1 on cancel.
    int AskGameExit(int offer, int defaultChoice);
    // A new local game's members chosen (false when the user went back), and
    // the user character checked (asking for one) or made.
    bool SetupNewGame() override;
    bool CheckUserCharacter() override;
    void EnsureUserCharacter() override;
    // After the character manager: a current user whose character is no
    // longer here (deleted or moved away) is no longer the current user, so
    // that no later character of that name, a guest's, is taken for it.
    void ForgetMissingCurrentUser();

    // ---- game and resume files (name.TVG in the System folder)
    // Writes the game file: kind 0 with the parlour block on the screens,
    // else the running local game; false (after a message where one is
    // due) when it was not written, the old file then stays.
    bool SaveGameFile(const std::string& path);
    // 0 loaded (next mode and phase set), -1 the file cannot be read, -2
    // not a game file or the engine refused its body, -3 a sound file whose
    // game could not start (a character missing, the user went back).
    int LoadGameFile(const std::string& path, int& nextMode, int& nextPhase, bool resumeFile = false);
    bool ResumeFileExists(int kind) override;
    // A resume file that cannot be read is moved aside (name.TVG.bad) and
    // named in a message; one whose game could not start is kept.
    bool LoadResumeFile(int& nextMode, int& nextPhase, int kind) override;
    bool LoadSavedGame(int& nextMode, int& nextPhase) override;
    void DeleteResumeFile(const std::string& name) override;
    ParlourState& GetParlour() { return m_Parlour; }
    // A resumed expert-parlour table screen whose resume file the parlour
    // screen deletes when it opens.
    bool IsParlourResumePending() const override { return m_bDeleteParlourResume != 0; }

    // ---- the parlours
    CParlourHost& GetParlourHost() { return *m_pParlourHost; }
    CExpertRanking& GetExpertRanking();
    CBeginnerParlour& GetBeginnerParlour() { return *m_pBeginner; }
    CExpertParlour& GetExpertParlour() { return *m_pExpert; }
    bool IsParlourRun() const { return m_Session.parlourRun != 0; }
    bool IsLeftParlour() const { return m_Session.leftParlour != 0; }

    // ---- commands of the game menu
    void OnSuspendExit();
    // A signal that ends the program (the desktop session or the terminal
    // ending, a kill) keeps what 中断終了 keeps: the resume file of the game
    // that runs, or of the expert parlour's table, is written without asking
    // anything, since nobody may be there to answer. The program then ends as
    // the signal says. false when nothing was to be kept or it could not be
    // written (the cause then goes to the standard error).
    bool SuspendAtEndSignal();
    // The desktop session ends (a logout). Where the session lets the
    // program ask, it asks whether to end: yes keeps the game as above and
    // ends, no stays (false: the session's end is to be cancelled). Where it
    // may not ask, the game is kept at once. Either way the close that ends
    // the session then asks nothing: it keeps the game as it then stands and
    // ends.
    bool OnSessionEnd(bool mayAsk);
    // The session manager ends the program without asking it to save first
    // (its order to die reaches the program as a quit from outside): the
    // game is kept as at an ending signal and the program ends at once,
    // asking nothing. false when the program was ending already.
    bool OnSessionQuit();
    // The session manager's connection broke: the game is kept at once, and
    // the program ends as at an ending signal.
    void OnSessionLost();
    void OnSave();
    void OnResume();
    void BackToMenu() override;

    // ---- the modes
    CScreensMode& Screens() override { return m_Screens; }

    // ---- what the document owns
    CGameEngine& GetEngine() { return *m_pEngine; }
    // The network modes (made on first use).
    CDocNetModes& NetModes() override;
    CScreenHost& GetScreenHost() { return m_Host; }
    MemberSelection& GetMemberSelection() { return m_Members; }
    CYakuData& GetYakuData() override { return *m_pYakuData; }
    sound::CSoundMgr* GetSoundMgr() const { return m_pSoundMgr.get(); }
    sound::CBgmPlayer* GetBgmPlayer() const { return m_pBgm.get(); }
    const QFont& GetTextFont() const { return m_TextFont; }
    int GetGameSpeed() const { return m_nGameSpeed; }

    // Repaint: the whole view, or a rectangle of it (consumed).
    void UpdateAllViews(EngineRect* hint = nullptr);

    // The view's client: its input goes to the active mode.
    CViewInput& Input() { return m_Input; }
    // The main window's client: its menu commands and their states, the user
    // characters of its menu, its places per display mode.
    IFrameClient& FrameClient() { return *this; }

protected:
    // The modal dialogs of the setup and the commands; tests answer them.
    virtual int RunMemberSelectDialog(CMemberSelectDlg& dialog);
    virtual int RunUserSelectDialog(bool mustChoose);
    int RunAssistSelectDialog(CAssistSelectDlg& dialog) override;
    virtual int EditNewProfile(CPdatDoc& doc, int hanchanType);
    // The file of "ゲームの保存"; empty when cancelled.
    virtual std::string ChooseSaveAsPath();
    void ShowCharaProperties(CPdatDoc& doc, int gameType, QWidget* parent) override;
    // The local rule of a local-rule game (screen 16): the automatic choice
    // of the start switch "LOCAL", else dialog 144. True with the chosen
    // names in the session's localRule.
    bool ChooseLocalRule() override;
    // Whether background music plays now (not while the music is off).
    bool IsMusicPlaying() override;
    // The sound settings dialog of a game; true on OK.
    bool RunHostSoundDialog() override;
    // The parlours' dialogs: leaving the expert parlour (IDYES or IDNO) and
    // the scoring quiz.
    int RunLeaveParlourDialog() override;
    void RunScoreQuiz() override;

private:
    // Hides the windows, ends everything at once and ends the program, with
    // no question at the window's close.
    void EndAtOnce();

    // ---- IFrameClient
    void OnCommand(int id) override;
    void UpdateCommand(int id, bool& enabled, bool& checked) override;
    int GetUserCharaCount() override;
    bool GetUserCharaName(int index, std::string& name) override;
    std::string GetPlayerUserName() override;
    void SetCurrentUser(const std::string& name) override;
    bool IsMusicAvailable() override;
    bool GetModeWindowPos(int mode, QPoint& origin) override;
    void SetModeWindowPos(int mode, const QPoint& origin) override;
    void GetDisplaySettings(int& size, bool& hideMenu) override;
    void OnFrameMoved() override {}

    // ---- IScreenHostApp
    CAppSettings& GetHostSettings() override;
    std::string GetHostProfileString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) override;
    void WriteHostProfileString(const std::string& section, const std::string& key,
                                const std::string& value) override;
    CYakuData& GetHostYakuData() override { return *m_pYakuData; }
    QWidget* GetHostMainWindow() override { return m_pFrame; }
    bool IsHostGameRunning() override { return IsGameRunning(); }
    sound::CSoundMgr* GetHostSoundMgr() override { return m_pSoundMgr.get(); }
    sound::CBgmPlayer* GetHostBgmPlayer() override { return m_pBgm.get(); }
    const platform::CResourceModule* GetHostGraphicsModule() override;
    const QCursor* GetHostCursor(int entry) override;
    void RepaintHost(const EngineRect& rect) override;
    bool SaveHostGameFile(const std::string& path) override { return SaveGameFile(path); }
    bool RunHostAssistantSelect(std::string& name, int& mode, int hanchanType) override;
    bool AppendHostYakumanRecords(const std::vector<YakumanRecordEntry>& entries) override;
    void WriteHostRecordHand(const RecordHand& hand) override;
    // The system settings sheet on the engine's values.
    void RunHostSystemSettings(IEngineSettingsSink& game) override;
    void OpenHostHelp(uint32_t contextId) override;
    void TrackHostViewMenu(int index, int x, int y) override;
    void TrackHostContextMenu(int index, const QPoint& global) override;
    bool IsHostNetCharaInfoShared() override;

    // ---- network play: the chat bar and the session's commands in a game
    // The session of network play (null outside it); it must outlive its use.
    void SetNetSession(CTvCom* com) override { m_pCom = com; }
    void CreateChatBar() override;
    void CloseChatBar() override;
    // Where a new chat bar goes on the screen.
    void PlaceChatBar(int& x, int& y);
    void SaveChatBarPos();
    CLineInputDlg* GetChatBar() const;
    // A session command while a network game runs; false lets the network
    // mode handle it.
    bool OnNetGameEvent(uint32_t code, const CVNETMSG& msg) override;
    // Faces in a network game: the face this window shows for a player slot
    // (its character's face picture, as palette indices), and a slot's face
    // as its player's machine sent it, shown on its face panel.
    bool GetNetFacePicture(int slot, std::vector<uint8_t>& picture) override;
    void ShowNetFacePicture(int slot, std::span<const uint8_t> picture) override;
    // Sending to the other players failed.
    void OnSendFailure();

    // The debug module's menu for the frame: whether the module is loaded,
    // and its menu text (empty without one).
    bool IsDebugAvailable() { return m_Host.GetDebugModule().IsLoaded(); }
    QByteArray GetDebugMenu();
    // The game-exit dialog: the choice 0-2 on OK, -1 on cancel.
    int ShowGameExitDialog(int offer, int defaultChoice);
    bool SeatMembers(const MemberSelection& members) override;
    void ReloadYakuData();
    void DrawBackground();
    // 0 when the file name.TVG of the System folder can be read, else -1.
    int ResumeNameExists(const std::string& name);
    std::string GameFilePath(const std::string& name) const;
    // The faces and the host of a parlour; on failure (out of memory, a
    // built-in character missing) a box says which and the screens go back
    // to the main menu at once.
    bool OpenParlourHost(bool expert) override;
    CParlourHost& ParlourHost() override { return *m_pParlourHost; }
    CExpertRanking& ExpertRanking() override { return GetExpertRanking(); }
    std::string PlayerUserName() override { return GetPlayerUserName(); }
    // Whether the three beginner (or twelve expert) characters and a user
    // character are there.
    bool CheckParlourCharacters(bool beginner) override;
    // A new expert-parlour run: 0 ready, 2 characters missing.
    int StartParlourRun() override;
    bool ChooseParlourOpponents();
    // The table size 0-2 of the running game's display.
    void SetTableSize(int size);
    // The game menu's save and resume commands' states, save-as and abort.
    bool OnUpdateSave();
    bool OnUpdateResume();
    void OnSaveAs();
    void OnAbortGame();
    // The help command (the help menu's item and its F1).
    void OnHelpCommand();
    CLocalGameMode& LocalGame() override { return m_Local; }

    // The new-profile editor of the character editors (NewProfileEditor).
    // Until one is set, the first user character is kept as it was made.
    static void SetNewProfileEditor(NewProfileEditor editor);
    // A command that another part of the program answers (character
    // management, the wizard, rankings, yakuman records, system and network
    // settings): with a handler it is enabled by its rule and runs it with
    // the current hanchan type; an empty handler takes it away.
    static void SetCommandHandler(int id, CommandHandler handler);

    // LoadGameFile without its messages; fault says what was wrong.
    int ReadGameFile(const std::string& path, int& nextMode, int& nextPhase, std::string& fault,
                     bool resumeFile);

    // IDocServices: what the modes ask of the document.
    IDocApp& App() override { return m_App; }
    CMainFrame* Frame() override { return m_pFrame; }
    CTvView* View() override { return GetView(); }
    CGameEngine& Engine() override { return *m_pEngine; }
    DocSession& Session() override { return m_Session; }
    const DocSession& Session() const override { return m_Session; }
    MemberSelection& Members() override { return m_Members; }
    const QFont& TextFont() const override { return m_TextFont; }
    int GameSpeed() const override { return m_nGameSpeed; }
    int ActiveMode() const override { return m_nMode; }
    void SwitchMode(int mode, int phase) override;
    int ActivePhase() const override { return GetPhase(); }
    void SetActivePhase(int phase) override;
    // The mode object of a mode; null for the modes the document runs itself.
    IDocMode* ModeObject(int mode);
    const IDocMode* ModeObject(int mode) const;
    CScreenHost& Host() override { return m_Host; }
    void UpdateViews() override { UpdateAllViews(); }
    void UpdateViewRect(EngineRect& dirty) override { UpdateAllViews(&dirty); }
    void WakeIdle() override { m_Input.OnViewActivity(); }
    void ShowBackground(unsigned picture) override;
    void ApplyGameDisplay() override;
    void ResetGameDisplay() override;
    ParlourState& Parlour() override { return m_Parlour; }
    void RunCommand(int id) override { OnCommand(id); }
    void PlayMusic(int track, bool unlessPlaying) override;
    void StopMusic() override;
    sound::CSoundMgr* SoundMgr() override { return m_pSoundMgr.get(); }
    sound::CBgmPlayer* Bgm() override { return m_pBgm.get(); }
    CBeginnerParlour& BeginnerParlour() override { return *m_pBeginner; }
    CExpertParlour& ExpertParlour() override { return *m_pExpert; }

    // Mode steps.
    int RunIdleStep();
    int StepStartup();
    // The money, games and rank points of a finished expert-parlour game.
    void SettleParlourGame(int engineResult) override;
    bool InitSubsystems();
    int StepShutdown(bool immediate);
    void ReleaseSound() override;
    void CreateSound() override;
    bool LoadYakuDataOrDefaults();

    // The steps of OnCommand; each answers true when the command was its own.
    bool RunHandlerCommand(int id);
    bool RunEngineCommand(int id);
    bool RunTableCommand(int id);
    void RunRangeCommand(int id);
    void SetMusicMode(int mode);
    void SetMusicVariant(int variant);
    void SetGameSpeed(int speed);
    bool IsCommandEnabled(int id, bool& checked);
    bool ProbeSaveTarget(const std::string& path);
    // The game file's bytes written to path in place of what was there;
    // false with the errno of the failure in cause (-1: the engine could not
    // write the game's body).
    bool WriteGameFile(const std::string& path, int& cause);
    // The resume file that 中断終了 writes for what runs; empty for none.
    std::string SuspendFileName();

    IDocApp& m_App;
    CMainFrame* m_pFrame = nullptr;
    CScreenHost m_Host{*this, ::GetCharCatalog()};
    std::unique_ptr<CYakuData> m_pYakuData;
    std::unique_ptr<CGameEngine> m_pEngine;
    std::unique_ptr<sound::CSoundMgr> m_pSoundMgr;
    std::unique_ptr<sound::CBgmPlayer> m_pBgm;
    std::unique_ptr<CDibPicture> m_pBackground;
    std::unique_ptr<CParlourHost> m_pParlourHost;
    std::unique_ptr<CBeginnerParlour> m_pBeginner;
    std::unique_ptr<CExpertParlour> m_pExpert;
    std::unique_ptr<CExpertRanking> m_pRanking;
    QFont m_TextFont;
    MemberSelection m_Members;
    // Network play.
    std::unique_ptr<CDocNetModes> m_pNetModes;
    CTvCom* m_pCom = nullptr;
    QPointer<CLineInputDlg> m_pChatBar;
    std::unique_ptr<IChatSender> m_pChatSender;

    // Mode runner.
    ParlourState m_Parlour;
    int m_bDeleteParlourResume = 0;
    int m_bQuitting = 0;
    int m_bSessionEnds = 0;
    // A session save that did not end the program (the session manager's
    // checkpoint, or a logout the user then cancelled) kept the running
    // game, or the expert parlour's table, in this resume file while play
    // goes on. The file goes once what it kept ends or the game moves on
    // from the moment it kept in any way (the hand's win or draw, the next
    // hand, a repeated dealer's among them, the match's result), so that a
    // hand or a game that has ended is never resumed; a suspension or an
    // ending signal makes it the player's kept game instead.
    std::string m_strSessionKept;
    bool m_bSessionKeptGame = false;
    uint32_t m_nSessionKeptMilestone = 0;
    void ForgetSessionKeep() { m_strSessionKept.clear(); }
    void DropStaleSessionKeep();
    std::unique_ptr<CSessionWatch> m_pSessionWatch;
    int m_nMode = docmode::kStartup;
    int m_nPhase = 0;
    DocSession m_Session;
    CScreensMode m_Screens{*this};
    CLocalGameMode m_Local{*this};
    CNetLobbyMode m_NetLobby{*this};
    CNetGameMode m_NetGame{*this};
    CViewInput m_Input{[this] { return ModeObject(m_nMode); }, [this] { DrawBackground(); }};
    bool m_bInIdleStep = false;
    int m_bShutdownDone = 0;
    int m_nGameSpeed = 2;
};
