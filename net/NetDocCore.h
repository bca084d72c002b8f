#pragma once

#include "modules/netlib/CvNet.h"

#include <cstdint>
#include <string>

// What the document's network modes do with the session's commands, its
// refusals and the ways out of the lobby and the game, without the window:
// the document (and tvnet) runs it and does the work through INetDocHost.
class INetDocHost
{
public:
    virtual ~INetDocHost() = default;

    // A Yes/No question; true for Yes.
    virtual bool Ask(const std::string& text) = 0;
    // A text through the session: a message box or a notice.
    virtual void ShowThroughSession(const std::string& text, bool box) = 0;
    // A plain message box of the program (the session may be gone).
    virtual void ShowPlain(const std::string& text) = 0;
    virtual void SetLobbyHint(const std::string& text) = 0;
    virtual void DisconnectSession() = 0;
    virtual void NetDelete(bool deleteSession) = 0;
    virtual void EndEngineGame() = 0;
    virtual void CloseChatBar() = 0;
    virtual void CloseSessionNotice() = 0;
    // Ends everything (the program shuts down after a lobby launch).
    virtual void EndAll() = 0;
    virtual void EndLocalGame() = 0;
    // Leaves the current group (after a failed send).
    virtual void ReturnToLobby() = 0;
    // Asks the session to let a computer play for a departed player.
    virtual bool RequestAgent(uint32_t player) = 0;
    virtual bool IsOwnPlayerMaster() const = 0;
    virtual uint32_t OwnId() const = 0;
    virtual uint32_t HostId() const = 0;
    virtual bool HasOwnPlayer() const = 0;
    virtual std::string PlayerName(uint32_t id) = 0;
};

class CNetDocCore
{
public:
    enum Mode
    {
        kModeStart = 0,
        kModeMenu = 1,
        kModeLobby = 2,
        kModeGame = 3,
        kModeLocal = 4,
        kModeEnd = 5,
    };
    enum GameType
    {
        kGameHost = 4,
        kGameGuest = 5,
    };
    // What a lobby launch asks for.
    enum LobbyLaunch
    {
        kNotLobbied = 0,
        kLobbyCreate = 1,
        kLobbyJoin = 2,
    };

    // The phases of the network lobby mode.
    enum LobbyPhase : int
    {
        kLobbyOpenSession = 0,
        // A guest waits for the host's answer to its join.
        kLobbyConnecting = 1,
        kInLobby = 2,
        kLobbyRequestMaster = 3,
        // Back from a game that could not go on: the next step settles in
        // the lobby.
        kLobbyReturn = 4,
        kLobbyWatchSelect = 5,
        kLobbyLeave = 6,
        // A host without a player of its own serves the others.
        kLobbyHostServes = 7,
        // The host was paused; the session opens again when the pause is over.
        kLobbyHostPaused = 8,
    };
    // The phases of the network game mode.
    enum NetGamePhase : int
    {
        kNetGameStart = 0,
        kNetGameChatBar = 1,
        kNetGameRun = 2,
        kNetGameEnded = 3,
        kNetGameEnd = 4,
        kNetGameLeave = 5,
        // A game that could not start waits for the group.
        kNetGameStartFailed = 6,
        kNetGameAfter = 7,
        kNetGameNextDecision = 8,
        // A computer plays for a departed player: prepared, the master
        // waiting, then the game runs on.
        kNetGameProxyPrepared = 9,
        kNetGameMasterWaits = 10,
        kNetGameProxyRun = 11,
        kNetGameToLobby = 12,
        kNetGameAssistantChosen = 13,
    };
    // How the lobby or a game is left.
    enum LeaveKind : int
    {
        // The program shuts down.
        kLeaveEnd = 0,
        // The user is asked first.
        kLeaveAsk = 1,
        kLeaveToMenu = 2,
        // A game starts (lobby only).
        kLeaveGameStarts = 3,
        // Stay in the lobby, or go back to it from a game.
        kLeaveToLobby = 4,
        // A computer plays on for a departed player (game only).
        kLeaveProxy = 5,
    };

    static constexpr const char* kLobbyHint =
        "「マスターに設定」を選択して対戦相手を選択するか、もしくはグループに選択されるのを待ちます。";
    static constexpr const char* kHostEnded = "ﾎｽﾄ側から接続が解除されました。";

    explicit CNetDocCore(INetDocHost& host) : m_host(host) {}

    // ---- state
    int mode = kModeStart;
    int phase = 0;
    int nextMode = kModeStart;
    int gameType = kGameHost;
    // This program hosts the session. The game type says who runs a game:
    // a guest chosen as a group's master runs it and is still a guest.
    bool sessionHost = false;
    bool lobbyLaunched = false;
    bool watching = false;
    // The player whose connection ended, for a computer to play for.
    uint32_t departedPlayer = 0;

    bool IsNetConnecting() const { return mode == kModeLobby && phase == kLobbyConnecting; }
    bool IsInNetLobby() const
    {
        return mode == kModeLobby && (phase == kInLobby || phase == kLobbyHostServes);
    }
    bool IsNetGamePlaying() const
    {
        return mode == kModeGame &&
               (phase == kNetGameRun || phase == kNetGameAfter || phase == kNetGameNextDecision);
    }
    bool IsNetGameWaiting() const { return mode == kModeGame && phase == kNetGameStartFailed; }
    bool IsNetGameWatching() const
    {
        return mode == kModeGame && phase >= kNetGameProxyPrepared && phase <= kNetGameToLobby;
    }

    // The "/LOBBY create|join SESSION PLAYER" switch of a lobby launch.
    static LobbyLaunch CheckLobbyLaunch(const std::string& commandLine, std::string* session = nullptr,
                                        std::string* player = nullptr);

    // The command of this idle pass, before the mode step. true when the
    // step ends here (the program is being shut down).
    bool OnSessionCommand(uint32_t code, const CVNETMSG& msg);
    // Phase 1 of the lobby: the guest waits for the host's answer.
    void OnConnectingCommand(uint32_t code, const CVNETMSG& msg);

    // Refusal texts by verdict; false when the guest stays (verdict 8).
    bool ShowJoinRefusal(uint32_t reason);
    static std::string JoinRefusalText(uint32_t reason);
    // What the host person is told of a join it refused: why, in the
    // host's words (a player who gave up its entry is no refusal of the
    // host's, and says so), and the status line's sentence with the name.
    static std::string HostRefusalReason(uint32_t verdict);
    static std::string HostRefusalLine(const std::string& name, uint32_t verdict);
    // What a host that takes no new characters must change before a friend
    // can enter for the first time.
    static constexpr const char* kFirstJoinAdvice =
        "初めてのプレイヤーを入れるには、ホストを解除し、オプション→ネットワーク→［ﾎｽﾄの設定］で"
        "「新規ｷｬﾗｸﾀの作成を禁止する」のチェックを外してから、もう一度ホストに設定してください。";
    // The open failure text by the library's status.
    static std::string OpenFailureText(int32_t status);

    void LeaveNetLobby(int kind, uint32_t command = 0);
    void LeaveNetGame(int kind, int phaseValue);

private:
    void CommonEnd(const std::string& text, bool box);
    // The question before the connection is ended by the player's choice.
    const char* LeaveQuestion() const;

    INetDocHost& m_host;
};
