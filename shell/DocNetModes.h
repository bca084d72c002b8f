#pragma once

#include "modules/netlib/CvNet.h"
#include "net/NetDocCore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CEventBell;
class CGameEngine;
class CNetEngineRole;
class CNetHostService;
class CPdatDoc;
class CQtNetUi;
class CTvCom;
struct CNetEnv;
struct CNetLobbyLaunch;
struct CNetLoginEnv;
class CTvComHostServiceLink;
class CTvComRoleSession;
class IDocServices;
class CWatchGroupDlg;
namespace platform
{
class CDataProtector;
}

// The document's network modes: the lobby (mode 2) and the network game
// (mode 3). It opens the session with the connect or host dialog, polls it
// once per idle pass, reacts to its commands through the Qt-free core, runs
// the engine with the session's network role, serves the host's data and
// runs the spectator selection and the network menu commands.
class CDocNetModes : public INetDocHost
{
public:
    explicit CDocNetModes(IDocServices& doc);
    ~CDocNetModes() override;

    // One idle step of the document's network mode: 1 to go on at once,
    // kIdleRest while a game waits a frame, 0 while the mode waits for a
    // message, the person or the clock.
    int Step();
    // The network menu commands (and the network branch of "ゲーム終了");
    // true when the command was taken.
    bool OnCommand(int id);
    // Whether a network command is enabled; nullopt for other commands.
    std::optional<bool> IsCommandEnabled(int id, bool& checked) const;

    // The assistant choice that the session's answer to an assistant
    // request opens in a network game.
    void ChooseNetAssistant(CVNETMSG& request);
    // The network part of ending what runs on the user's request: true
    // when a network mode took it.
    bool EndByCommand();
    // Closing the program in the lobby or a network game: it is left without
    // a question, and its leaving step goes on to the shut-down. False
    // outside network play.
    bool LeaveForShutdown();
    // One poll of the session while the shut-down waits, so that a session
    // still being closed keeps answering; nothing without a session.
    void PollForShutdown() { PollSession(); }
    // "ゲーム中止" in a network game: the master ends the group's game,
    // a spectator stops watching; false when no network mode runs.
    bool BackToMenu();

    // A lobby launch ("/LOBBY create|join SESSION PLAYER"): the dialogs
    // take these values, and a lost session ends the program.
    void SetLobbyLaunch(int kind, const std::string& session, const std::string& player);
    bool IsLobbyLaunched() const { return m_LobbyKind != CNetDocCore::kNotLobbied; }
    // What the session is opened with besides the program's own settings
    // (tests bind in-process library cores here).
    void SetEnvAdjuster(std::function<void(CNetEnv&)> adjust) { m_EnvAdjuster = std::move(adjust); }

    CTvCom* GetSession() const { return m_pCom.get(); }
    const CNetEngineRole* GetRole() const { return m_pRole.get(); }
    const CNetDocCore& GetCore() const { return m_Core; }
    uint32_t GetLastCommand() const { return m_nLastCommand; }

    // INetDocHost.
    bool Ask(const std::string& text) override;
    void ShowThroughSession(const std::string& text, bool box) override;
    void ShowPlain(const std::string& text) override;
    void SetLobbyHint(const std::string& text) override;
    void DisconnectSession() override;
    void NetDelete(bool deleteSession) override;
    void EndEngineGame() override;
    void CloseChatBar() override;
    void CloseSessionNotice() override;
    void EndAll() override;
    void EndLocalGame() override;
    void ReturnToLobby() override;
    bool RequestAgent(uint32_t player) override;
    bool IsOwnPlayerMaster() const override;
    uint32_t OwnId() const override;
    uint32_t HostId() const override;
    bool HasOwnPlayer() const override;
    std::string PlayerName(uint32_t id) override;

private:
    int StepModes();
    // The lobby's board of people, the host's key and its refusals: shown
    // in the lobby, read again as the session changes.
    void ShowLobbyBoard();
    uint32_t PollSession();
    static bool HandsNoticesToTheRole(int phase);
    static bool IsGameRunPhase(int phase);
    // Whether the mode's phase only waits, with nothing to do until a
    // message, input or the clock comes.
    bool IsWaitingPhase(int mode, int phase) const;
    // A game packet's notice before the game runs goes to the role all the
    // same.
    void KeepGamePacket(uint32_t code);
    void StepLobby(uint32_t code);
    void StepGame(uint32_t code);
    bool CreateNetClass();
    // What the connect and host dialogs work with (a lobby launch's names
    // through lobby).
    CNetLoginEnv LoginEnv(CNetLobbyLaunch& lobby);
    // The current user character, which the session plays with when
    // lobby-launched and builds a new player's character from; null when
    // there is none.
    const CPdatDoc* LoadCurrentUser();
    bool OpenAsHost();
    bool OpenAsGuest();
    void StepWatchSelect(uint32_t code);
    void ReceiveHostService();
    bool StartNetGame();
    void EndNetGame();
    void AbortNetGameStart(bool keepPhase, int phase);
    void GameSessionEvent(uint32_t code);
    // The library's answer to a seat handed to a substitute (a computer
    // proxy, or a person taking it again): every machine seats the new
    // member; a failed hand-over ends the game.
    void OnSubstitute(uint32_t code);
    // The engine's end choice (1 "next game" for a spectator).
    int GameResult() const;
    // One engine frame; true when the game ended.
    bool RunEngineFrame();
    // After a game: asks the group to go on or breaks it up; answers the
    // request's answer code (0 while the group's answer is awaited).
    uint32_t DecideAfterGame();
    void StepAfterGame(uint32_t code);
    void StepAssistantChosen(uint32_t code);
    void GiveOwnAssistantNotice(uint32_t assistant);
    void StopWatching();
    void EnterMode(int mode);
    void ShowLobbyMenu();

    IDocServices& m_Doc;
    CNetDocCore m_Core{*this};
    std::unique_ptr<platform::CDataProtector> m_pProtector;
    std::unique_ptr<CQtNetUi> m_pUi;
    std::unique_ptr<CPdatDoc> m_pCurrentUser;
    // Rung by the library when a message comes; it outlives the session.
    std::unique_ptr<CEventBell> m_pBell;
    std::unique_ptr<CTvCom> m_pCom;
    std::unique_ptr<CTvComRoleSession> m_pRoleSession;
    std::unique_ptr<CNetEngineRole> m_pRole;
    // A spectator's 終了 on the match's result was acted on in this game.
    bool m_bWatchEndTried = false;
    CGameEngine* m_pRoleEngine = nullptr;
    std::unique_ptr<CTvComHostServiceLink> m_pServiceLink;
    std::unique_ptr<CNetHostService> m_pService;
    std::unique_ptr<CWatchGroupDlg> m_pWatch;
    // The spectator's choice: the dialog opens, the user chooses a group,
    // the chosen master's player information arrives, the dialog closes.
    enum WatchStep : int
    {
        kWatchOpenDialog = 0,
        kWatchChoosing = 1,
        kWatchAwaitPlayer = 2,
        kWatchClose = 3,
    };
    int m_nWatchStep = kWatchOpenDialog;
    // A spectator's group decided whether it goes on (its continue or
    // break-up notice) while the spectator's table still showed the match
    // that ended; 0 none.
    uint32_t m_nGroupDecision = 0;
    std::vector<uint8_t> m_Buffer;
    CVNETMSG m_Msg{};
    uint32_t m_nLastCommand = 0;
    int m_LobbyKind = CNetDocCore::kNotLobbied;
    std::string m_LobbySession;
    std::string m_LobbyPlayer;
    std::function<void(CNetEnv&)> m_EnvAdjuster;
    bool m_bBoardShown = false;
    uint32_t m_nBoardReadAt = 0;
    uint32_t m_nBoardRefusals = 0;
};
