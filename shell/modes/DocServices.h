#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CAssistSelectDlg;
class CBeginnerParlour;
class CDocNetModes;
class CLocalGameMode;
class CPdatDoc;
class CTvCom;
class CYakuData;
class QWidget;
struct CVNETMSG;
class CExpertParlour;
class CExpertRanking;
class CParlourHost;
class CGameEngine;
class CMainFrame;
class CScreenHost;
class CScreensMode;
struct EngineRect;
struct ParlourState;
class CTvView;
class IDocApp;
class QFont;
struct MemberSelection;

namespace sound
{
class CBgmPlayer;
class CSoundMgr;
} // namespace sound

// What one mode leaves for the next: the document holds it, the modes read
// and set it.
struct DocSession
{
    // The kind of the resume file on offer (0 free ... 4 expert parlour).
    int resumeKind = 0;
    // A demonstration game runs (the attract sequence); a click or key ends it.
    int attract = 0;
    int clicked = 0;
    uint32_t demoStart = 0;
    // The next local game is not set up anew (a loaded game file).
    int noNewGame = 0;
    // The menus show as the window's menu bar rather than the main menu screen.
    int freeMenu = 0;
    // The start runs through the logo and the opening.
    int logoSequence = 0;
    // Back to the beginner parlour after its game; the expert parlour's run.
    int tutorialReturn = 0;
    int parlourRun = 0;
    int leftParlour = 0;
    // The program was started for network play by its shortcut switches (or
    // a paused host session comes back): a lost session ends the program.
    int shortcutLaunch = 0;
    // The next free game keeps the members of the last one.
    int followUp = 0;
    // The names of a local-rule game: its title, rule and yaku set.
    std::array<std::string, 3> localRule;
};

// What a mode asks of the document: the application, the window, the engine,
// sound, the user character, the game files and the hand-over to another
// mode. The document implements it; the modes hold it instead of the document.
class IDocServices
{
public:
    virtual IDocApp& App() = 0;
    virtual CMainFrame* Frame() = 0;
    virtual CTvView* View() = 0;
    virtual CGameEngine& Engine() = 0;
    virtual DocSession& Session() = 0;
    virtual const DocSession& Session() const = 0;
    virtual MemberSelection& Members() = 0;
    virtual const QFont& TextFont() const = 0;
    virtual int GameSpeed() const = 0;
    // The active mode (docmode).
    virtual int ActiveMode() const = 0;
    // Leaves the active mode for another one, in the given phase.
    virtual void SwitchMode(int mode, int phase) = 0;
    // The active mode's phase, as a number.
    virtual int ActivePhase() const = 0;
    virtual void SetActivePhase(int phase) = 0;
    // Whether the menu screens run; whether a game runs (local or network).
    virtual bool IsInScreenMode() = 0;
    virtual bool IsGameRunning() = 0;
    // Ends everything (1: at once, without asking) and goes to the shut-down.
    virtual void EndAll(int immediate) = 0;
    // "ゲーム中止": back to the menus from a game.
    virtual void BackToMenu() = 0;

    // The table's screen host and the menu screens.
    virtual CScreenHost& Host() = 0;
    virtual CScreensMode& Screens() = 0;
    virtual CLocalGameMode& LocalGame() = 0;
    virtual CYakuData& GetYakuData() = 0;

    // Repaints the whole view, or the part of it a drawer marked (consumed).
    virtual void UpdateViews() = 0;
    virtual void UpdateViewRect(EngineRect& dirty) = 0;
    // Ends a rest of the idle loop: something came that a step handles.
    virtual void WakeIdle() = 0;
    // Shows a picture of the graphics module behind the window's content
    // (black where it does not load).
    virtual void ShowBackground(unsigned picture) = 0;
    // The window's menu set, size and full-screen state for a game, and back.
    virtual void ApplyGameDisplay() = 0;
    virtual void ResetGameDisplay() = 0;
    // Runs a menu command as the window's menu would.
    virtual void RunCommand(int id) = 0;

    virtual void PlayMusic(int track, bool unlessPlaying) = 0;
    virtual void StopMusic() = 0;
    // Whether background music plays now (not while the music is off).
    virtual bool IsMusicPlaying() = 0;
    virtual sound::CSoundMgr* SoundMgr() = 0;
    virtual sound::CBgmPlayer* Bgm() = 0;
    // Releases the sound output (the logo video takes the audio device) and
    // makes it again.
    virtual void ReleaseSound() = 0;
    virtual void CreateSound() = 0;

    // The user character: whether one is there (asking for one when not),
    // and making the first one.
    virtual bool CheckUserCharacter() = 0;
    virtual void EnsureUserCharacter() = 0;
    // The resume file of a kind of game: whether it is there, and loading it
    // (the mode and phase to go on in).
    virtual bool ResumeFileExists(int kind) = 0;
    virtual bool LoadResumeFile(int& nextMode, int& nextPhase, int kind) = 0;
    // Loads the game kept by 保存 (the mode and phase to go on in); false,
    // with the user told why, when it cannot be loaded.
    virtual bool LoadSavedGame(int& nextMode, int& nextPhase) = 0;
    // A new local game: its members chosen (false when the user went back),
    // and seated at the engine's table.
    virtual bool SetupNewGame() = 0;
    virtual bool SeatMembers(const MemberSelection& members) = 0;
    // The local rule of a local-rule game, into the session's localRule.
    virtual bool ChooseLocalRule() = 0;

    // The parlours: whether their characters are there, a new expert run
    // (0 ready, 1 out of memory, 2 characters missing), and their screens.
    virtual bool CheckParlourCharacters(bool beginner) = 0;
    virtual int StartParlourRun() = 0;
    virtual CBeginnerParlour& BeginnerParlour() = 0;
    virtual CExpertParlour& ExpertParlour() = 0;
    virtual ParlourState& Parlour() = 0;
    // The money, games and rank points of a finished expert-parlour game.
    virtual void SettleParlourGame(int engineResult) = 0;
    // What the parlour screens use: their faces and host (false when they
    // could not be loaded: the user was told why and the screens go back to
    // the main menu at once), the expert ranking, the
    // user character's name, a resumed expert-parlour table whose resume
    // file the parlour deletes when it opens, and the parlours' dialogs
    // (leaving the expert parlour: IDYES or IDNO; the scoring quiz).
    virtual bool OpenParlourHost(bool expert) = 0;
    virtual CParlourHost& ParlourHost() = 0;
    virtual CExpertRanking& ExpertRanking() = 0;
    virtual std::string PlayerUserName() = 0;
    virtual bool IsParlourResumePending() const = 0;
    virtual void DeleteResumeFile(const std::string& name) = 0;
    virtual int RunLeaveParlourDialog() = 0;
    virtual void RunScoreQuiz() = 0;

    // ---- network play
    // The network part: the session the lobby and the network game share.
    virtual CDocNetModes& NetModes() = 0;
    // The session the window's chat bar and the engine's network role use.
    virtual void SetNetSession(CTvCom* com) = 0;
    virtual void CreateChatBar() = 0;
    virtual void CloseChatBar() = 0;
    // A session command while a network game runs; false lets the network
    // mode handle it.
    virtual bool OnNetGameEvent(uint32_t code, const CVNETMSG& msg) = 0;
    // The face this window shows for a player slot, and a slot's face as its
    // player's machine sent it.
    virtual bool GetNetFacePicture(int slot, std::vector<uint8_t>& picture) = 0;
    virtual void ShowNetFacePicture(int slot, std::span<const uint8_t> picture) = 0;
    // The assistant choice of a network game and its character sheets.
    virtual int RunAssistSelectDialog(CAssistSelectDlg& dialog) = 0;
    virtual void ShowCharaProperties(CPdatDoc& doc, int gameType, QWidget* parent) = 0;

protected:
    ~IDocServices() = default;
};
