/*
 * Decides what follows when the state of the network session changes: which text is shown and
 * which mode and phase come next. OnConnectingCommand takes the commands that arrive while joining
 * a host, OnSessionCommand those of a session; they act through LeaveNetLobby, LeaveNetGame and
 * CommonEnd, which chooses between the two by mode. These set nextMode and phase, while mode is
 * only read here. Questions, messages, the engine and the connection are reached through m_host.
 * With lobbyLaunched set, CommonEnd closes everything down instead of going back to the menu.
 */
#include "net/NetDocCore.h"

#include "net/Com.h"
#include "net/CommandBlock.h"

#include <cstdio>
#include <cstring>
#include <sstream>

using cmdblock::Get;

namespace
{
constexpr const char* kDisconnected = "接続解除を完了しました。";
constexpr const char* kReceiveError = "通信ﾃﾞｰﾀ受信ｴﾗｰ。接続を解除します。";
constexpr const char* kAskHost = "ｸﾗｲｱﾝﾄとの接続を解除しますか？";
constexpr const char* kAskGuest = "ﾎｽﾄとの接続を解除しますか？";
} // namespace

// Looks for "/LOBBY how session player" among the words of the command line; the first /LOBBY
// decides. "/lobby join S1 P1" gives kLobbyJoin with the session S1 and the player P1. Words are
// split at white space, so neither name can contain a blank. Either pointer may be null.
CNetDocCore::LobbyLaunch CNetDocCore::CheckLobbyLaunch(const std::string& commandLine, std::string* session,
                                                       std::string* player)
{
    std::istringstream words(commandLine);
    std::string word;
    while (words >> word)
    {
        std::string upper = word;
        // toupper is defined only for unsigned char values and EOF, so bytes that are negative as
        // char must be cast first.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper != "/LOBBY")
            continue;
        std::string how;
        std::string sessionName;
        std::string playerName;
        // With fewer than three words after the switch, the outputs stay untouched.
        if (!(words >> how >> sessionName >> playerName))
            return kNotLobbied;
        if (session)
            *session = sessionName;
        if (player)
            *player = playerName;
        // Unlike the switch itself, these words must be in lower case. Another word gives
        // kNotLobbied, although the names have been stored by then.
        if (how == "create")
            return kLobbyCreate;
        if (how == "join")
            return kLobbyJoin;
        return kNotLobbied;
    }
    return kNotLobbied;
}

// Turns the status of a failed opening into its message. kRefused is worded as a shortage of
// memory, and a status not listed gets the general text.
std::string CNetDocCore::OpenFailureText(int32_t status)
{
    char text[160];
    switch (status)
    {
    case CCom::kMissing:
        std::snprintf(text, sizeof text, "ﾌｧｲﾙ [ %s ] が見つかりません。", "libtvnet.so");
        return text;
    case CCom::kForeign:
        std::snprintf(text, sizeof text, " [ %s ] は不正なﾌｧｲﾙです。", "libtvnet.so");
        return text;
    case CCom::kRefused:
        return "ﾒﾓﾘが不足しています。他のｱﾌﾟﾘｹｰｼｮﾝを終了してから実行してください。";
    default:
        return "ﾈｯﾄﾜｰｸ機能の生成に失敗しました。";
    }
}

// The wording for the player who was refused. A verdict not listed gives an empty text, which
// ShowJoinRefusal takes as nothing to show.
std::string CNetDocCore::JoinRefusalText(uint32_t reason)
{
    switch (reason)
    {
    case cvblock::kVerdictRefused:
        return "ﾎｽﾄへの接続が拒否されました。";
    case cvblock::kVerdictNameInUse:
        return "ﾎｽﾄへの接続が拒否されました。\n他のﾌﾟﾚｲﾔｰのｷｬﾗｸﾀｰ名と重複しています。";
    case cvblock::kVerdictTooManyCopies:
        return "ﾎｽﾄへの接続が拒否されました。\n１つの製品に許可されている人数以上の接続が行われています。";
    case cvblock::kVerdictPassword:
        return "パスワードが不正です。ホストに接続できません。";
    case cvblock::kVerdictHostFull:
        return "接続可能な人数をオーバーしました。ホストに接続できません。";
    case cvblock::kVerdictSaveFailed:
        return "プレイヤー情報の保存に失敗しました。ホストとの接続を解除します。";
    case cvblock::kVerdictHostFailure:
        return "致命的なエラーが発生しました。ホストとの接続を解除します。";
    case cvblock::kVerdictMasterFailure:
        return "マスタープレイヤー側で致命的なエラーが発生しました。フリープレイヤーに戻ります。";
    case cvblock::kVerdictNotRegistered:
        return "ホストに登録されていません。ホストに接続できません。";
    case cvblock::kVerdictPauseNear:
        return "ホストの停止時間が近づいています。ホストに接続できません。";
    case cvblock::kVerdictNewCharacterLimit:
        return "このアドレスから作成できる新しいキャラクターの数を超えました。\n"
               "しばらく時間をおいてから接続してください。";
    case cvblock::kVerdictNameTooLong:
        return "キャラクター名が長すぎます（全角8文字、半角16文字まで）。\nホストに接続できません。";
    case cvblock::kVerdictNameSpace:
        return "キャラクター名の最初と最後にスペースは使えません。\nホストに接続できません。";
    case cvblock::kVerdictPasswordMissing:
        return "このキャラクターのパスワードのファイルがホストにありません。\n"
               "ホストに接続できません。ホストの管理者に連絡してください。";
    case cvblock::kVerdictPasswordUnreadable:
        return "このキャラクターのパスワードのファイルをホストが読み込めません。\n"
               "ホストに接続できません。ホストの管理者に連絡してください。";
    default:
        return {};
    }
}

// The wording for the host, as a bare reason that HostRefusalLine puts after the name. A verdict
// without its own text, kVerdictMasterFailure among them, is shown by its number, so the line
// always has a reason.
std::string CNetDocCore::HostRefusalReason(uint32_t verdict)
{
    switch (verdict)
    {
    case cvblock::kVerdictRefused:
        return "接続を取りやめました。";
    case cvblock::kVerdictNameInUse:
        return "その名前は他のプレイヤーかキャラクターが使っています。";
    case cvblock::kVerdictTooManyCopies:
        return "１つの製品に許可されている人数を超えています。";
    case cvblock::kVerdictPassword:
        return "パスワードが違います。";
    case cvblock::kVerdictHostFull:
        return "接続できる人数を超えています。";
    case cvblock::kVerdictSaveFailed:
        return "プレイヤー情報を保存できませんでした。";
    case cvblock::kVerdictHostFailure:
        return "ホストでエラーが発生しました（ネットワークログに記録します）。";
    case cvblock::kVerdictNotRegistered:
        return "ホストに登録されていません（新規ｷｬﾗｸﾀの作成を禁止しています）。";
    case cvblock::kVerdictPauseNear:
        return "ホストの停止時間が近づいています。";
    case cvblock::kVerdictNewCharacterLimit:
        return "このアドレスから1時間に作れる新規キャラクターの数を超えました。";
    case cvblock::kVerdictNameTooLong:
        return "キャラクター名が長すぎます。";
    case cvblock::kVerdictNameSpace:
        return "キャラクター名の最初か最後にスペースがあります。";
    case cvblock::kVerdictPasswordMissing:
        return "このキャラクターのパスワードのファイルがありません。";
    case cvblock::kVerdictPasswordUnreadable:
        return "このキャラクターのパスワードのファイルを読み込めません。";
    default:
        return "理由 " + std::to_string(verdict);
    }
}

std::string CNetDocCore::HostRefusalLine(const std::string& name, uint32_t verdict)
{
    // Here the reason says that the connection was called off, so the name becomes the subject of
    // that sentence. The other reasons follow a statement that the join was turned down.
    if (verdict == cvblock::kVerdictRefused)
        return "[" + name + "] が" + HostRefusalReason(verdict);
    return "[" + name + "] の接続を断りました: " + HostRefusalReason(verdict);
}

bool CNetDocCore::ShowJoinRefusal(uint32_t reason)
{
    const std::string text = JoinRefusalText(reason);
    if (!text.empty())
        m_host.ShowThroughSession(text, true);
    // False for reason 8 alone, after which OnConnectingCommand does not leave the lobby. For each
    // other reason it does, whether or not a text was shown.
    return reason != 8;
}

// Ends the session from whatever mode is current; an empty text shows nothing. The box flag only
// matters for ShowThroughSession, so it has no effect when lobbyLaunched is set.
void CNetDocCore::CommonEnd(const std::string& text, bool box)
{
    if (lobbyLaunched)
    {
        m_host.CloseSessionNotice();
        m_host.EndAll();
        // This comes after EndAll, and so goes through ShowPlain and not through the session as
        // below.
        if (!text.empty())
            m_host.ShowPlain(text);
        return;
    }
    if (!text.empty())
        m_host.ShowThroughSession(text, box);
    // In a mode not listed here, only the text is shown and nothing is left.
    if (mode == kModeLobby)
        LeaveNetLobby(kLeaveToMenu);
    else if (mode == kModeGame)
        LeaveNetGame(kLeaveToMenu, kNetGameEnd);
    else if (mode == kModeLocal)
        m_host.EndLocalGame();
}

// Returns true just where m_host.EndAll was called on the way. That is why the cases ending in
// CommonEnd return lobbyLaunched: without that flag CommonEnd only leaves the current mode. A new
// case must keep to this.
bool CNetDocCore::OnSessionCommand(uint32_t code, const CVNETMSG& msg)
{
    // Taken on entry, so that leave() goes by the game state in which the command arrived, even
    // after calls to m_host. IsInNetLobby, in contrast, is asked when leave() runs.
    const bool inGame = IsNetGamePlaying() || IsNetGameWaiting() || IsNetGameWatching();
    // Goes back to the lobby from the lobby or from a game, and does nothing in any other state.
    // gameText is shown only when a game is left.
    auto leave = [&](const char* gameText = nullptr)
    {
        if (IsInNetLobby())
            LeaveNetLobby(kLeaveToLobby);
        else if (inGame)
        {
            // The notice of how to stop watching goes with the watching.
            if (watching)
                m_host.CloseSessionNotice();
            LeaveNetGame(kLeaveToLobby, kNetGameEnd);
            if (gameText)
                m_host.ShowThroughSession(gameText, false);
        }
    };
    switch (code)
    {
    case CVCMD_DISCONNECTED:
        CommonEnd(kDisconnected, true);
        return lobbyLaunched;
    case CVCMD_GAMEPACKET_SENT:
        // Up to phase 2 there is nothing to do; a higher phase is handled like a failed send.
        if (msg.phase <= 2)
            return false;
        [[fallthrough]];
    case CVCMD_SENDFAILED:
        if (gameType == kGameGuest || m_host.HasOwnPlayer())
        {
            m_host.ReturnToLobby();
            m_host.ShowThroughSession("他のプレイヤーへの送信に失敗しました。ゲームを中止します。", false);
            leave();
        }
        return false;
    case CVCMD_DELPLAYER:
        // A guest's session ends with the host's player, and on either side it ends with the own
        // player. The departure of someone else only matters to a host with lobbyLaunched, which
        // is asked whether to stop.
        if ((!sessionHost && msg.from == m_host.HostId()) || msg.from == m_host.OwnId())
        {
            CommonEnd(kHostEnded, true);
            return lobbyLaunched;
        }
        if (lobbyLaunched && sessionHost &&
            m_host.Ask("１人のプレイヤーの接続が解除されました。\nホストを終了してロビーに戻りますか？"))
        {
            m_host.CloseSessionNotice();
            m_host.EndAll();
            return true;
        }
        return false;
    case CVCMD_DELGROUP:
        m_host.SetLobbyHint(kLobbyHint);
        if (!IsNetConnecting())
            leave("マスターグループが削除されました。");
        if (lobbyLaunched)
        {
            // No text here, as leave() may already have shown one.
            CommonEnd({}, true);
            return true;
        }
        return false;
    case CVCMD_DELMEMBER:
    {
        const uint32_t reason = msg.phase;
        // Reasons 2 and 3 lead back to the lobby, or to the full end with lobbyLaunched. Reason 8
        // counts only while playing or watching, and other reasons have no effect.
        if (reason == 2 || reason == 3)
        {
            if (lobbyLaunched)
            {
                CommonEnd("プレイヤーがグループから削除されました。\n", true);
                return true;
            }
            if (!IsNetConnecting())
            {
                m_host.SetLobbyHint(kLobbyHint);
                leave();
            }
        }
        else if (reason == 8 && (IsNetGamePlaying() || IsNetGameWatching()))
        {
            // The library reports a player's leaving the group and the
            // session: its seat is dealt with once.
            if (msg.from == departedPlayer)
                return false;
            // Must be stored before LeaveNetGame runs, which on the master passes it to
            // RequestAgent.
            departedPlayer = msg.from;
            const std::string name = m_host.PlayerName(msg.from);
            char text[320];
            if (m_host.IsOwnPlayerMaster())
            {
                std::snprintf(
                    text, sizeof text,
                    "プレイヤー[%s]の接続が解除されました。コンピューターの代打ちでゲームを続けますか？\n"
                    "「いいえ」を選択すると半荘を中止します。",
                    name.c_str());
                if (m_host.Ask(text))
                    LeaveNetGame(kLeaveProxy, kNetGameEnd);
                else
                {
                    m_host.SetLobbyHint(kLobbyHint);
                    LeaveNetGame(kLeaveToLobby, kNetGameEnd);
                }
            }
            else
            {
                if (msg.from != m_host.OwnId())
                {
                    std::snprintf(text, sizeof text,
                                  "プレイヤー[%s]の接続が解除されました。マスターの指示を待ちます。",
                                  name.c_str());
                    m_host.ShowThroughSession(text, false);
                }
                LeaveNetGame(kLeaveProxy, kNetGameEnd);
            }
        }
        return false;
    }
    case CVCMD_CONNECTIONLOST:
        CommonEnd(kHostEnded, true);
        return lobbyLaunched;
    case CVCMD_HOSTENDED:
        // For a guest the session is over. The host returns to its own lobby first, and only
        // lobbyLaunched turns that into a full end.
        if (!sessionHost)
        {
            CommonEnd(kHostEnded, true);
            return lobbyLaunched;
        }
        m_host.SetLobbyHint(kLobbyHint);
        leave();
        if (lobbyLaunched)
        {
            CommonEnd(kHostEnded, true);
            return true;
        }
        m_host.ShowThroughSession(kHostEnded, false);
        return false;
    case CVCMD_TIMEOUT:
    case CVCMD_TIMEOUT2:
    case CVCMD_TIMEOUT3:
        // While connecting, a timeout has no effect here unless lobbyLaunched is set.
        if (!IsNetConnecting())
        {
            m_host.SetLobbyHint(kLobbyHint);
            leave();
        }
        if (lobbyLaunched)
        {
            CommonEnd({}, true);
            return true;
        }
        return false;
    case CVCMD_SESSIONGONE:
        CommonEnd({}, true);
        return lobbyLaunched;
    case CVCMD_RECVERROR:
        CommonEnd(kReceiveError, true);
        return lobbyLaunched;
    default:
        return false;
    }
}

// Handles joining a host: a refusal, an entry that failed, and the answer to the record exchange,
// which is the one way from here to kInLobby.
void CNetDocCore::OnConnectingCommand(uint32_t code, const CVNETMSG& msg)
{
    if (code == CVCMD_REJECT)
    {
        if (ShowJoinRefusal(Get(msg, cvblock::Reject::kVerdict)))
            LeaveNetLobby(kLeaveToMenu);
        return;
    }
    if (code == CVCMD_ENTRY && (msg.result != 0 || msg.phase == kLobbyConnecting))
    {
        std::string text;
        switch (msg.result)
        {
        case cvblock::kEntryNoAnswer:
            text = lobbyLaunched
                       ? "ホストからの応答がありません。ホストとの接続を解除してロビーに戻ります。"
                       : "ホストからの応答がありません。ホストとの接続を解除しました。\n"
                         "再度接続する場合はメニューから「他のコンピュータに接続｣を選択してください。";
            break;
        case cvblock::kEntryCancelled:
            text = "ホストとの接続を解除しました。";
            break;
        case cvblock::kEntryHostTooOld:
            text = "ホストは本製品のバージョンには対応していません。";
            break;
        case cvblock::kEntryOwnTooOld:
            text = "バージョンが正しくありません。\n最新版を入手してください。";
            break;
        case CVERR_FATAL:
            text = "致命的なエラーが発生しました。ホストとの接続を解除します。";
            break;
        default:
            // A result not listed breaks off the attempt only in phase 1; otherwise it is ignored
            // and connecting goes on.
            if (msg.phase != 1)
                return;
            text = "ホストとの接続を解除しました。";
            break;
        }
        m_host.ShowThroughSession(text, true);
        LeaveNetLobby(kLeaveToMenu);
        return;
    }
    // The entry ends with the host's answer to the own record exchange.
    if ((code == CVCMD_RECVUD_RES || code == CVCMD_SENDUD_RES) && msg.from == m_host.HostId())
    {
        // Only a finished exchange opens the lobby; with any other result the attempt is given up.
        if (Get(msg, cvblock::UserDataRes::kResult) == cvblock::UserDataRes::kUserDataDone)
        {
            m_host.SetLobbyHint(kLobbyHint);
            phase = kInLobby;
        }
        else
            LeaveNetLobby(kLeaveToMenu);
    }
}

const char* CNetDocCore::LeaveQuestion() const
{
    // The host ends its clients' connections, a guest its own to the host.
    return sessionHost ? kAskHost : kAskGuest;
}

// The phase becomes kLobbyLeave at once, even before a question is asked. The two outcomes that
// stay, a No to the question and kLeaveToLobby, set it back to kInLobby and leave nextMode alone.
void CNetDocCore::LeaveNetLobby(int kind, uint32_t command)
{
    phase = kLobbyLeave;
    // Changed before the switch, so that with lobbyLaunched the question is skipped and nextMode
    // becomes kModeEnd, never kModeMenu.
    if (lobbyLaunched && (kind == kLeaveAsk || kind == kLeaveToMenu))
        kind = kLeaveEnd;
    switch (kind)
    {
    case kLeaveEnd:
        nextMode = kModeEnd;
        break;
    case kLeaveAsk:
        if (m_host.Ask(LeaveQuestion()))
        {
            nextMode = kModeMenu;
            m_host.EndEngineGame();
        }
        else
            phase = kInLobby;
        break;
    case kLeaveToMenu:
        nextMode = kModeMenu;
        break;
    case kLeaveGameStarts:
        // The command that led to the start decides the role: CVCMD_WATCH_RES makes a watching
        // guest, CVCMD_GAMESTART a guest and CVCMD_GAMESTART_RES the game's host. Any other
        // command keeps gameType as it was.
        if (command == CVCMD_WATCH_RES)
        {
            m_host.ShowThroughSession(
                "観戦を開始します。観戦を中止する場合はメニューから「ゲーム終了」を選択してください。",
                false);
            gameType = kGameGuest;
            watching = true;
        }
        else if (command == CVCMD_GAMESTART)
            gameType = kGameGuest;
        else if (command == CVCMD_GAMESTART_RES)
            gameType = kGameHost;
        nextMode = kModeGame;
        break;
    case kLeaveToLobby:
        phase = kInLobby;
        break;
    default:
        break;
    }
}

// Unlike LeaveNetLobby, this changes nothing before the decision, so a No to the question leaves
// the game as it was. phaseValue is used by the kinds that go to the menu or to the end;
// kLeaveProxy and kLeaveToLobby set their own phases.
void CNetDocCore::LeaveNetGame(int kind, int phaseValue)
{
    switch (kind)
    {
    case kLeaveAsk:
        if (!m_host.Ask(LeaveQuestion()))
            return;
        if (lobbyLaunched)
        {
            m_host.NetDelete(true);
            nextMode = kModeEnd;
        }
        else
            nextMode = kModeMenu;
        phase = phaseValue;
        return;
    case kLeaveEnd:
        m_host.NetDelete(true);
        nextMode = kModeEnd;
        phase = phaseValue;
        return;
    case kLeaveToMenu:
        m_host.DisconnectSession();
        m_host.NetDelete(true);
        nextMode = kModeMenu;
        phase = phaseValue;
        return;
    case kLeaveProxy:
        if (!m_host.IsOwnPlayerMaster())
        {
            nextMode = kModeGame;
            phase = kNetGameProxyPrepared;
            return;
        }
        if (m_host.RequestAgent(departedPlayer))
        {
            nextMode = kModeGame;
            // When the master is watching, its phase is left as it is.
            if (!IsNetGameWatching())
                phase = kNetGameProxyPrepared;
            return;
        }
        m_host.ShowPlain("代理プレイヤーの準備中にエラーが発生しました。半荘を中止します。");
        m_host.SetLobbyHint(kLobbyHint);
        [[fallthrough]];
    case kLeaveToLobby:
        // A call from another mode skips the engine but still closes the chat bar and goes to the
        // lobby.
        if (mode == kModeGame)
            m_host.EndEngineGame();
        m_host.CloseChatBar();
        nextMode = kModeLobby;
        phase = kNetGameToLobby;
        return;
    default:
        return;
    }
}
