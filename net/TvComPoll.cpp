// The session's poll: one notification of the library per call, with the
// session's own part of the work.

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "characters/Scrambler.h"
#include "net/CommandBlock.h"
#include "net/NetUi.h"
#include "net/TvCom.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <string_view>
#include <thread>

using cmdblock::Block;
using cmdblock::Get;
using cmdblock::Put;
using cmdblock::Text;

namespace
{
constexpr const char* kSending = "プレイヤー情報を送信中です。しばらくお待ちください。";
constexpr const char* kConnecting = "接続中です。しばらくお待ちください。";
constexpr const char* kConnectFailed = "接続に失敗しました。接続を解除します。";
using EntryBlock = cvblock::Entry;
using enum cvblock::Verdict;
using EntryResBlock = cvblock::EntryRes;
static_assert(EntryBlock::kChallenge.size == entryproof::kNonceSize &&
              EntryBlock::kSalt.size == entryproof::kSaltSize &&
              EntryBlock::kHostSignature.size == entryproof::kKeySize &&
              EntryResBlock::kProof.size == entryproof::kKeySize &&
              EntryResBlock::kClientNonce.size == entryproof::kNonceSize);
constexpr std::size_t kEntryResSize = EntryResBlock::kVerifierAt + entryproof::kPackedSize;
constexpr const char* kHostNotProven = "ホストがパスワードを確認できませんでした。接続を解除します。";

void PutMsg32(CVNETMSG& msg, std::size_t off, uint32_t v)
{
    if (msg.data && off + 4 <= msg.size)
        std::memcpy(static_cast<uint8_t*>(msg.data) + off, &v, 4);
}

// Whether a name (UTF-8) begins or ends with a half- or full-width space.
bool HasEdgeSpace(const std::string& name)
{
    constexpr std::string_view kWide = "\xE3\x80\x80";
    const std::string_view n = name;
    return n.starts_with(' ') || n.ends_with(' ') || n.starts_with(kWide) || n.ends_with(kWide);
}

} // namespace

// Each notification the session acts on, by its code; the others pass to
// the caller as they came.
const CTvCom::PollRoute CTvCom::kPollRoutes[] = {
    {CVCMD_CHAT, &CTvCom::OnChat},
    {CVCMD_HOSTSTOP, &CTvCom::OnHostStop},
    {CVCMD_REJECT, &CTvCom::OnReject},
    {CVCMD_ENTRY, &CTvCom::OnEntry},
    {CVCMD_ENTRY_RES, &CTvCom::OnEntryRes},
    {CVCMD_MASTER_RES, &CTvCom::OnMasterRes},
    {CVCMD_MASTER_SET, &CTvCom::OnMasterSet},
    {CVCMD_MASTER_ANS, &CTvCom::OnMasterAns},
    {CVCMD_ASSIST_RES, &CTvCom::OnAssistRes},
    {CVCMD_ASSIST_SET, &CTvCom::OnAssistSet},
    {CVCMD_WATCH, &CTvCom::OnWatch},
    {CVCMD_WATCH_RES, &CTvCom::OnWatchRes},
    {CVCMD_WATCHEND, &CTvCom::OnWatchEnd},
    {CVCMD_WATCHEND_RES, &CTvCom::OnWatchEndRes},
    {CVCMD_AGENT, &CTvCom::OnAgent},
    {CVCMD_AGENT_RES, &CTvCom::OnAgent},
    {CVCMD_GAMESTART, &CTvCom::OnGameStart},
    {CVCMD_GAMESTART_RES, &CTvCom::OnGameStartRes},
    {CVCMD_BREAKUP, &CTvCom::OnBreakup},
    {CVCMD_BROKENUP, &CTvCom::OnBreakup},
    {CVCMD_RECVUD, &CTvCom::OnRecvUD},
    {CVCMD_RECVUD_RES, &CTvCom::OnRecvUDRes},
    {CVCMD_SENDUD, &CTvCom::OnSendUD},
    {CVCMD_SENDUD_RES, &CTvCom::OnSendUDRes},
    {CVCMD_ADDPLAYER, &CTvCom::OnAddPlayer},
    {CVCMD_DELPLAYER, &CTvCom::OnDelPlayer},
    {CVCMD_ADDGROUP, &CTvCom::OnSessionChange},
    {CVCMD_ADDMEMBER, &CTvCom::OnSessionChange},
    {CVCMD_DELGROUP, &CTvCom::OnDelGroup},
    {CVCMD_DELMEMBER, &CTvCom::OnDelMember},
    {CVCMD_SETPLAYERDATA, &CTvCom::OnSetPlayerData},
    {CVCMD_TIMEOUT, &CTvCom::OnTimeout},
    {CVCMD_TIMEOUT2, &CTvCom::OnTimeout},
    {CVCMD_TIMEOUT3, &CTvCom::OnTimeout},
};

namespace
{
// The library's replies and notices and the host's own commands: a session
// acts on them only from the library or the host.
bool HostCode(uint32_t ch)
{
    switch (ch)
    {
    case CVCMD_DISCONNECTED:
    case CVCMD_HOSTSTOP:
    case CVCMD_MASTER_RES:
    case CVCMD_MASTER_ANS:
    case CVCMD_ASSIST_RES:
    case CVCMD_AGENT_RES:
    case CVCMD_CONTINUED:
    case CVCMD_BREAKUP:
    case CVCMD_BROKENUP:
    case CVCMD_GAMEPACKET_SENT:
    case CVCMD_HOSTPACKET_SENT:
    case CVCMD_RECVUD_RES:
    case CVCMD_SENDUD_RES:
    case CVCMD_ADDPLAYER:
    case CVCMD_DELPLAYER:
    case CVCMD_ADDGROUP:
    case CVCMD_DELGROUP:
    case CVCMD_ADDMEMBER:
    case CVCMD_DELMEMBER:
    case CVCMD_CONNECTIONLOST:
    case CVCMD_HOSTENDED:
    case CVCMD_SETPLAYERDATA:
    case CVCMD_TIMEOUT:
    case CVCMD_TIMEOUT2:
    case CVCMD_TIMEOUT3:
    case CVCMD_SESSIONGONE:
    case CVCMD_RECVERROR:
    case CVCMD_SENDFAILED:
        return true;
    default:
        return false;
    }
}
} // namespace

bool CTvCom::FromHost(const CVNETMSG& msg) const
{
    // Before its entry a client does not know the host's id yet; its library
    // then passes on nothing of the host's kind but the host's own.
    return m_HostID == 0 || msg.from == 0 || msg.from == m_HostID || msg.from == GetOwnId();
}

uint32_t CTvCom::Drop(const CVNETMSG& msg, uint32_t ch, const char* why)
{
    char line[192];
    std::snprintf(line, sizeof line, "TvCom: command %u from %08x dropped: %s\n", ch, msg.from, why);
    Log(1, line);
    return 0;
}

uint32_t CTvCom::Poll(CVNETMSG& msg)
{
    if (m_bSessionKind == kHost && GetOwnId() == 0 && m_fHostPause)
    {
        AdvancePause();
        if (m_PauseState == kPauseNoticeDue)
            SendHostStop(kPauseNoticeDue);
        if (m_PauseState == kPauseStopped || m_PauseState == kPauseOver)
            return 0;
    }
    if (m_env.ui)
        m_env.ui->TendNotice();
    if (m_bSessionKind == kHost)
        SayCountedRefusals();
    const uint32_t ch = Progress(msg);
    if (ch == 0)
        return CheckSetupWait(msg);
    if (HostCode(ch) && !FromHost(msg))
        return Drop(msg, ch, "only the host sends it");
    for (const PollRoute& route : kPollRoutes)
        if (route.code == ch)
            return (this->*route.handler)(msg, ch);
    return ch;
}

void CTvCom::BeginSetupWait(SetupWait wait)
{
    m_SetupWait = wait;
    m_SetupWaitSince = platform::TimeGetTime();
    // Another step of the setup asks for no start answers; the end of a wait
    // keeps those still due.
    if (wait != kWaitStartAnswers && wait != kWaitNone)
        m_StartAnswersDue.clear();
}

void CTvCom::AwaitStartAnswers()
{
    // Every other seat answers the start once: the people of the group
    // themselves, the computer players through the library. Only the
    // people's answers are waited for.
    m_StartAnswersDue.clear();
    for (const CNetPlayerInfo& seat : m_CPIArray)
        if (seat.m_PID != 0 && seat.m_PID != GetOwnId())
            m_StartAnswersDue.push_back(seat.m_PID);
    BeginSetupWait(FirstPersonToAnswerStart() != 0 ? kWaitStartAnswers : kWaitNone);
}

uint32_t CTvCom::FirstPersonToAnswerStart() const
{
    for (const uint32_t id : m_StartAnswersDue)
        if (const CNetPlayerInfo* seat = FindSeat(id);
            seat && seat->m_bPlayerType == CNetPlayerInfo::kTypeHuman)
            return id;
    return 0;
}

uint32_t CTvCom::CheckSetupWait(CVNETMSG& msg)
{
    if (m_SetupWait == kWaitNone || platform::TimeGetTime() - m_SetupWaitSince < m_NoComTime)
        return 0;
    // The step's own time-out, as the library would report it: a master
    // request or the chosen players unanswered, the records (from nobody:
    // the network did not answer) or a member's answer to the start.
    uint32_t phase = cvblock::kTimeoutMasterRequest;
    uint32_t from = 0;
    switch (m_SetupWait)
    {
    case kWaitMasterAns:
        phase = cvblock::kTimeoutChosenPlayers;
        break;
    case kWaitExchange:
        phase = cvblock::kTimeoutGameWaits[0];
        m_ExchangePhase = kExNone;
        break;
    case kWaitStartAnswers:
        phase = cvblock::kTimeoutGameWaits[0];
        from = FirstPersonToAnswerStart();
        break;
    default:
        break;
    }
    BeginSetupWait(kWaitNone);
    if (msg.data && msg.size >= cvblock::Note::kSize)
    {
        std::memset(msg.data, 0, cvblock::Note::kSize);
        PutMsg32(msg, 0, CVCMD_TIMEOUT);
        msg.size = cvblock::Note::kSize;
    }
    msg.from = from;
    msg.to = GetOwnId();
    msg.phase = phase;
    msg.result = 0;
    return OnTimeout(msg, CVCMD_TIMEOUT);
}

uint32_t CTvCom::OnChat(CVNETMSG& msg, uint32_t ch)
{
    // The library hands a group's chat line back to its sender as well. The
    // sender showed its own line when it sent it, so that copy is dropped:
    // shown again it would stand twice in the sender's balloon and log.
    if (msg.from != 0 && msg.from == GetOwnId())
        return 0;
    // A chat line is sent to the group, and the library delivers it addressed
    // to the group: the receiving player is then the own one. Only a playing
    // human shows and logs it, never a spectator.
    const uint32_t receiver = msg.to != 0 && msg.to == m_CurGroupID ? GetOwnId() : msg.to;
    const CNetPlayerInfo* seat = FindSeat(receiver);
    constexpr cvblock::Bytes kText = cvblock::Chat::kText;
    if (seat && seat->m_bPlayerType == CNetPlayerInfo::kTypeHuman && msg.size > kText.at)
    {
        // The text ends inside the record: its last byte becomes the terminator.
        std::string name;
        const CNetPlayerInfo* sender = FindSeat(msg.from);
        if (sender)
            name = sender->m_Name;
        // The text is shown and logged as one line, so that no part of it
        // can pose as another player's line.
        const std::string text = CNetPlayerInfo::OneLine(
            Text(msg, kText.at, std::min<std::size_t>(msg.size - kText.at - 1, kText.size)));
        m_ChatLines.push_back(name + ": " + text);
        m_LastChatText = text;
        if (!AppendChat(msg.from, text))
            Log(1, "the chat log could not be written; it is off for this group\n");
    }
    return ch;
}

uint32_t CTvCom::OnHostStop(CVNETMSG& msg, uint32_t ch)
{
    if (m_fHostPause && msg.from == m_HostID)
    {
        m_NoticeKind = static_cast<int32_t>(Get(msg, cvblock::HostStop::kKind));
        if (m_NoticeKind == kPauseNoticeDue)
        {
            char text[160];
            std::snprintf(text, sizeof text, "あと %d 分でホストを停止します。\n接続は強制的に解除されます。",
                          10);
            ShowNotice(text);
        }
    }
    return ch;
}

uint32_t CTvCom::OnReject(CVNETMSG& msg, uint32_t ch)
{
    // Verdicts count only from the host, and from the group's master only
    // the one a master gives: its group failed.
    if (m_HostID != 0 && msg.from != m_HostID &&
        (!IsMaster(msg.from) || Get(msg, cvblock::Reject::kVerdict) != kVerdictMasterFailure))
        return Drop(msg, ch, "a verdict only the host gives");
    return ch;
}

uint32_t CTvCom::OnMasterSet(CVNETMSG& msg, uint32_t ch)
{
    using cvblock::MasterRes;
    const uint32_t master = Get(msg, MasterRes::kMaster);
    if (msg.from != master)
        return 0;
    const uint32_t answer = Get(msg, MasterRes::kAnswer);
    if (answer == cvblock::kMasterChosen)
    {
        Status(IsMaster(GetOwnId()) || master == GetOwnId()
                   ? "ゲーム開始準備中です。しばらくお待ちください。"
                   : "マスターに選択されました。ゲーム開始を待ちます。");
        m_LastGroupID = m_CurGroupID = Get(msg, MasterRes::kGroup);
        m_MasterID = master;
    }
    else if (answer == cvblock::kMasterCancelled || answer == cvblock::kMasterRefused)
        Status(kLobbyHint);
    return ch;
}

uint32_t CTvCom::OnMasterAns(CVNETMSG& msg, uint32_t ch)
{
    if (!IsMaster(GetOwnId()))
        return ch;
    BeginSetupWait(kWaitNone);
    switch (Get(msg, cvblock::MasterAns::kAnswer))
    {
    case cvblock::kMasterChosen:
        m_ExchangePhase = kExMasterRecv;
        Status("プレイヤー情報を取得中です。しばらくお待ちください。");
        RequestRecvUD(0, m_CurGroupID, 0);
        BeginSetupWait(kWaitExchange);
        break;
    case cvblock::kMasterNotConnected:
        Box("接続を完了していないプレイヤーが選択されています。\nもう一度プレイヤーを選択してください。");
        ReturnToLobby();
        break;
    case cvblock::kMasterRefused:
        Box("選択したプレイヤーがゲームを拒否しました。\nもう一度、「マスターに設定」を選択してください"
            "。");
        ReturnToLobby();
        break;
    default:
        break;
    }
    return ch;
}

uint32_t CTvCom::OnAssistRes(CVNETMSG&, uint32_t ch)
{
    m_RequestPending = 0;
    return ch;
}

uint32_t CTvCom::OnAssistSet(CVNETMSG& msg, uint32_t)
{
    using cvblock::AssistSet;
    // A seat's assistant is its own player's choice.
    if (Get(msg, AssistSet::kPlayer) != msg.from)
        return Drop(msg, CVCMD_ASSIST_SET, "an assistant for another player's seat");
    if (Get(msg, AssistSet::kValue) == AssistSet::kAssistChosen)
    {
        CNetPlayerInfo* seat = FindSeat(Get(msg, AssistSet::kPlayer));
        const uint32_t assistant = Get(msg, AssistSet::kAssistant);
        if (seat)
        {
            if (seat->m_Assistant)
                RemoveSub(seat->m_Assistant);
            seat->m_Assistant = assistant;
            CNetPlayerInfo info;
            if (assistant && GetPlayerInfo(assistant, info))
            {
                info.m_bPlayerTypeSub = CNetPlayerInfo::kSubAssistant;
                info.m_Owner = seat->m_PID;
                m_SubPIArray.push_back(info);
            }
            // The game hears of a seat's new assistant from its player.
            return CVCMD_ASSIST_SET;
        }
    }
    return 0;
}

uint32_t CTvCom::OnWatchEnd(CVNETMSG& msg, uint32_t ch)
{
    CVNETMSG scratch = msg;
    RemoveSubPlayer(scratch, msg.from);
    using cvblock::Watch;
    using cvblock::WatchRes;
    std::vector<uint8_t> res = Block(CVCMD_WATCHEND_RES, WatchRes::kEndSize);
    Put(res, WatchRes::kStatus, Get(msg, Watch::kStatus));
    Put(res, WatchRes::kGroup, Get(msg, Watch::kGroup));
    Put(res, WatchRes::kPlayer, Get(msg, Watch::kPlayer));
    Put(res, WatchRes::kGamePlayers, static_cast<uint32_t>(m_nGamePlayers));
    Put(res, WatchRes::kComputerPlayers, static_cast<uint32_t>(m_nCompPlayers));
    Put(res, WatchRes::kSpectator, msg.from);
    Put(res, WatchRes::kMaster, m_MasterID);
    SendBlock(msg.from, res);
    return ch;
}

uint32_t CTvCom::OnWatchEndRes(CVNETMSG& msg, uint32_t ch)
{
    // The host's end of the own watching, as one fallen behind, in the
    // master's words: the time-out before it said so already.
    if (!m_WatchEnding && msg.from != 0 && msg.from == m_WatchLeftBehindBy &&
        Get(msg, cvblock::WatchRes::kSpectator) == GetOwnId())
    {
        m_WatchLeftBehindBy = 0;
        return 0;
    }
    // The master's answer to the own end of watching.
    if (!m_WatchEnding || msg.from != m_MasterID || msg.from == 0)
        return Drop(msg, ch, "an end of watching nobody asked for");
    m_WatchEnding = false;
    const uint32_t spectator = Get(msg, cvblock::WatchRes::kSpectator);
    RemoveSub(spectator);
    if (spectator == GetOwnId())
    {
        // The own watching is over, and with it the player's place in the
        // watched group: in the lobby it may form a group or watch another
        // while the watched one plays on.
        ResetGroupState();
        Status(kLobbyHint);
        if (Get(msg, cvblock::WatchRes::kStatus) != cvblock::kWatchAccepted)
        {
            Box("致命的なエラーが発生しました。接続を解除します。");
            Disconnect();
        }
    }
    return ch;
}

uint32_t CTvCom::OnGameStart(CVNETMSG& msg, uint32_t ch)
{
    using cvblock::GameStart;
    // The own master, or a master starting the group it sent this to (the
    // library passes a start only from a group's master to its group).
    if (!IsMaster(msg.from) &&
        (msg.from != Get(msg, GameStart::kMaster) || msg.to != Get(msg, GameStart::kGroup) || msg.to == 0))
        return Drop(msg, ch, "a start not from the group's master");
    uint32_t answer = cvblock::kStartFailed;
    if (Get(msg, GameStart::kGamePlayers) == GameStart::kSeats.count && msg.size >= GameStart::kSize)
    {
        uint32_t ids[GameStart::kSeats.count];
        for (std::size_t i = 0; i < GameStart::kSeats.count; ++i)
            ids[i] = Get(msg, GameStart::kSeats[i]);
        if (ReadGamePlayers(ids, GameStart::kSeats.count))
        {
            CopySeatRecords(static_cast<const uint8_t*>(msg.data) + GameStart::kSeatRecordsAt,
                            GameStart::kSeats.count);
            m_LastGroupID = m_CurGroupID = Get(msg, GameStart::kGroup);
            m_MasterID = Get(msg, GameStart::kMaster);
            m_GameStartPending = 0;
            answer = cvblock::kStartReady;
            OpenChatLog();
        }
        else
            answer = cvblock::kStartNoRecords;
    }
    if (msg.from != GetOwnId())
        SendGameStartRes(answer);
    return ch;
}

uint32_t CTvCom::OnGameStartRes(CVNETMSG& msg, uint32_t ch)
{
    if (!IsMaster(GetOwnId()) || msg.from == GetOwnId() || !IsSeatPlayer(msg.from))
        return Drop(msg, ch, "an answer to the start from outside the group");
    // An answer counts once, and only to a start the master sent: one that
    // comes again (mid-match, say) moves nobody back to the lobby.
    if (std::erase(m_StartAnswersDue, msg.from) == 0)
        return Drop(msg, ch, "an answer to a start that did not ask for it");
    if (m_SetupWait == kWaitStartAnswers && FirstPersonToAnswerStart() == 0)
        BeginSetupWait(kWaitNone);
    switch (Get(msg, cvblock::GameStartRes::kAnswer))
    {
    case cvblock::kStartReady:
        m_GameStartPending = 0;
        break;
    case cvblock::kStartNoRecords:
        ReturnToLobby();
        Box("他のプレイヤーがプレイヤー情報の取得に失敗しました。ゲームを開始できません。");
        break;
    default:
        ReturnToLobby();
        Box("他のプレイヤーで致命的なエラーが発生しました。ゲームを開始できません。");
        break;
    }
    return ch;
}

uint32_t CTvCom::OnBreakup(CVNETMSG& msg, uint32_t ch)
{
    // Who ended the group is named from its seats, before they are cleared.
    const CNetPlayerInfo* by = nullptr;
    if (ch == CVCMD_BROKENUP && msg.size >= cvblock::BrokenUp::kSize &&
        Get(msg, cvblock::BrokenUp::kGroup) == m_CurGroupID)
        by = FindSeat(Get(msg, cvblock::BrokenUp::kBy));
    m_GroupEndedBy = by && by->m_PID != GetOwnId() ? by->m_Name : std::string();
    ResetGroupState();
    Status(kLobbyHint);
    return ch;
}

uint32_t CTvCom::OnRecvUD(CVNETMSG&, uint32_t)
{
    // The library answers a record request itself; nothing is left to report.
    return 0;
}

uint32_t CTvCom::OnAddPlayer(CVNETMSG& msg, uint32_t ch)
{
    UpdateHostInfo();
    if (msg.size < sizeof(CVNET_PLAYERNOTE))
        return ch;
    const auto* note = static_cast<const CVNET_PLAYERNOTE*>(msg.data);
    const uint32_t pid = note->id;
    const uint8_t* data = note->data;
    char line[160];
    std::snprintf(line, sizeof line,
                  "pid=%08x,m_bSessState=%d,m_bPlayerType=%d,m_bPlayerTypeSub=%d  m_OwnPInfo.m_PID=%08x\n",
                  pid, data[0], data[1], data[2], GetOwnId());
    const uint8_t type = data[1];
    if (m_bSessionKind == kHost && type != 1 && type != CNetPlayerInfo::kTypeComputer &&
        type != CNetPlayerInfo::kTypeProxy && pid != GetOwnId() && msg.to != GetOwnId())
        CheckNewPlayer(pid, data, line);
    else
        Log(1, line);
    return ch;
}

uint32_t CTvCom::OnSessionChange(CVNETMSG&, uint32_t ch)
{
    UpdateHostInfo();
    return ch;
}

uint32_t CTvCom::OnDelGroup(CVNETMSG& msg, uint32_t ch)
{
    UpdateHostInfo();
    if (msg.to == m_HostID && m_bSessionKind == kHost && GetOwnId() == 0)
        return 0;
    const uint32_t group = Get(msg, cvblock::Note::kSubject);
    if (group != 0 && (group == m_CurGroupID || (m_CurGroupID == 0 && group == m_LastGroupID)))
    {
        Status("グループが解放されました。「マスターに設定」を選択して対戦相手を選択するか、"
               "もしくはグループに選択されるのを待ちます。");
        ResetGroupState();
        return ch;
    }
    return 0;
}

uint32_t CTvCom::OnSetPlayerData(CVNETMSG& msg, uint32_t ch)
{
    if (msg.size < sizeof(CVNET_PLAYERNOTE))
        return ch;
    const auto* note = static_cast<const CVNET_PLAYERNOTE*>(msg.data);
    CNetPlayerInfo fresh;
    fresh.Unpack(std::span<const uint8_t>(note->data, CNetPlayerInfo::kBlockSize));
    fresh.m_PID = note->id;
    // A player's name and type are those its entry proved, for the whole
    // session: every record and password file is kept under that name. New
    // data that names another player is refused; the rest of it is taken.
    auto take = [&](CNetPlayerInfo& entry)
    {
        // A proxy's entry names nobody until its lobby host gives it the
        // name of the person it plays for.
        const bool naming = entry.m_bPlayerType == CNetPlayerInfo::kTypeProxy && entry.m_Name.empty();
        if (fresh.m_Name != entry.m_Name && !naming)
        {
            char line[96];
            std::snprintf(line, sizeof line, " PID=%0x: new data under another name refused\n", note->id);
            Log(1, platform::ToUtf8(entry.m_Name) + line);
            return;
        }
        const CNetPlayerInfo held = entry;
        entry = fresh;
        entry.m_bSessState = held.m_bSessState;
        entry.m_bPlayerType = held.m_bPlayerType;
        entry.m_Password = held.m_Password;
        entry.m_Path = held.m_Path;
        entry.m_Assistant = held.m_Assistant;
    };
    if (m_bSessionKind == kHost)
    {
        const int index = FindMember(note->id);
        if (index >= 0)
        {
            CNetPlayerInfo& member = m_MemberArray[static_cast<std::size_t>(index)];
            const bool sub = member.m_bPlayerTypeSub == CNetPlayerInfo::kSubAssistant ||
                             member.m_bPlayerTypeSub == CNetPlayerInfo::kSubWatcher ||
                             fresh.m_bPlayerTypeSub == CNetPlayerInfo::kSubAssistant ||
                             fresh.m_bPlayerTypeSub == CNetPlayerInfo::kSubWatcher;
            const bool player = member.m_bPlayerType == CNetPlayerInfo::kTypeHuman ||
                                member.m_bPlayerType == CNetPlayerInfo::kTypeComputer;
            if (!sub && player)
                take(member);
        }
    }
    if (CNetPlayerInfo* seat = FindSeat(note->id))
        take(*seat);
    for (CNetPlayerInfo& sub : m_SubPIArray)
        if (sub.m_PID == note->id)
            take(sub);
    return ch;
}

// ---- the entry handshake -----------------------------------------------------

void CTvCom::SendEntry(uint32_t player, CPendingEntry& entry, uint8_t attempt)
{
    RAND_bytes(entry.challenge.data(), static_cast<int>(entry.challenge.size()));
    std::vector<uint8_t> block = Block(CVCMD_ENTRY, EntryBlock::kSize);
    Put(block, EntryBlock::kLobbyKind, m_bLobby ? 2 : 1);
    Put(block, EntryBlock::kRegistered, entry.registered ? 1 : 0);
    Put(block, EntryBlock::kChallenge, entry.challenge);
    Put(block, EntryBlock::kAttempt, attempt);
    Put(block, EntryBlock::kHouseRules, m_fHRuleUse);
    Put(block, EntryBlock::kNoNewCharacters, m_fNoNewCC);
    Put(block, EntryBlock::kNoCharacterInfo, m_fNoCharInfo);
    Put(block, EntryBlock::kLobby, m_bLobby);
    Put(block, EntryBlock::kVersionLow, static_cast<uint8_t>(kVersion & 0xFF));
    Put(block, EntryBlock::kVersionHigh, static_cast<uint8_t>(kVersion >> 8));
    if (entry.verifier)
    {
        Put(block, EntryBlock::kSalt, entry.verifier->salt);
        Put(block, EntryBlock::kIterations, entry.verifier->iterations);
    }
    if (attempt == EntryBlock::kAccepted)
        Put(block, EntryBlock::kHostSignature, entry.serverSignature);
    SendBlock(player, block, m_HostID);
}

std::optional<entryproof::CPasswordVerifier> CTvCom::EntryVerifier(const std::string& name,
                                                                   const std::string& stored) const
{
    std::array<uint8_t, 32> mac{};
    unsigned int len = 0;
    HMAC(EVP_sha256(), m_NameSaltKey.data(), static_cast<int>(m_NameSaltKey.size()),
         reinterpret_cast<const uint8_t*>(name.data()), name.size(), mac.data(), &len);
    const std::span<const uint8_t> salt(mac.data(), entryproof::kSaltSize);
    if (!stored.empty())
        return entryproof::CPasswordVerifier::MakeWithSalt(stored, salt, entryproof::kIterations);
    // No password to match: the verifier of random bytes, made at the same
    // cost as a real one.
    std::array<uint8_t, 32> noise{};
    RAND_bytes(noise.data(), static_cast<int>(noise.size()));
    return entryproof::CPasswordVerifier::MakeWithSalt(std::string(noise.begin(), noise.end()), salt,
                                                       entryproof::kIterations);
}

std::optional<std::array<uint8_t, entryproof::kBindingSize>> CTvCom::ChannelBindingOf(uint32_t player)
{
    std::array<uint8_t, entryproof::kBindingSize> binding{};
    CVNETMSG msg;
    InitMsg(msg);
    msg.from = player;
    msg.data = binding.data();
    msg.size = static_cast<uint32_t>(binding.size());
    if (!GetChannelBinding(msg))
        return std::nullopt;
    return binding;
}

void CTvCom::CheckNewPlayer(uint32_t id, const uint8_t* data, const std::string& arrival)
{
    CNetPlayerInfo info;
    info.UnpackHead(std::span<const uint8_t>(data, CNetPlayerInfo::kBlockSize));
    if (info.m_bPlayerType == 1 || info.m_bPlayerType == CNetPlayerInfo::kTypeComputer ||
        info.m_bPlayerType == CNetPlayerInfo::kTypeProxy)
        return;
    info.UnpackRest(std::span<const uint8_t>(data, CNetPlayerInfo::kBlockSize));
    info.m_PID = id;
    uint32_t verdict = 0;
    // Only a proven member holds its name: an entry still waiting for its
    // proof does not, so a join that never answers keeps no one out.
    // A proxy holds the name of the person it plays for, who may come back.
    for (const CNetPlayerInfo& member : m_MemberArray)
        if (member.m_Name == info.m_Name && member.m_bPlayerType != CNetPlayerInfo::kTypeProxy)
            verdict = kVerdictNameInUse;
    std::string unprovable; // why a known character cannot be proven, for the log
    if (m_PauseState == kPauseNear)
        verdict = kVerdictPauseNear;
    if (m_bWindingDown)
    {
        verdict = kVerdictPauseNear;
        unprovable = "the host takes no new players: it stops once its running matches end";
    }
    CPendingEntry entry;
    const std::string name = platform::ToUtf8(info.m_Name);
    // A character's name has room for so many bytes: a longer one could be
    // kept as no character, and its password under no one's.
    if (info.m_Name.size() > CPdatDoc::kCharaNameMax || platform::Cp932Length(name) > CPdatDoc::kCharaNameMax)
        verdict = kVerdictNameTooLong;
    if (verdict == 0)
    {
        const int index = m_env.catalog ? m_env.catalog->Find(name) : -1;
        if (index < 0)
        {
            // A host that takes no new characters tells a name it does not
            // know so at once: no password could open it, and a newcomer
            // who mistyped nothing is not charged with a wrong guess.
            if (m_fNoNewCC)
            {
                verdict = kVerdictNotRegistered;
                unprovable = "not registered, and the host takes no new characters";
            }
            // A space at either end of a name is not seen in any list: "Player1 "
            // would pass for "Player1". Such a name is no new character's (one
            // the host already keeps enters as it is), and costs no attempt.
            else if (HasEdgeSpace(name))
                verdict = kVerdictNameSpace;
            else if (!TakeNewCharacter(id))
                verdict = kVerdictNewCharacterLimit;
            else if (const entryproof::CKeptVerifier kept =
                         entryproof::CVerifierStore(m_env.userDataDir).Lookup(name);
                     kept.state != entryproof::CKeptVerifier::State::None)
            {
                // A password is kept for a name no character has: it is
                // someone's, and a newcomer never replaces it; nor one that
                // may be kept where it cannot be read. (Looked up
                // only within the address's limit of new characters: a name
                // without a file of its own is sought through an old store.)
                const bool unreadable = kept.state == entryproof::CKeptVerifier::State::Unreadable;
                verdict = unreadable ? kVerdictPasswordUnreadable : kVerdictNameInUse;
                unprovable = unreadable ? kept.why : "a password is kept for the name but no character file";
            }
        }
        else if (m_env.catalog->GetKind(index) == CCharCatalogEntry::kComputer)
            verdict = kVerdictNameInUse;
        else
        {
            CPdatDoc chara;
            int kind = -1;
            if (!OpenCharacterByName(name, chara, entry.path, kind))
                verdict = kVerdictHostFailure;
            else
            {
                // The verifier kept beside the file, or one made from the
                // password an older version kept in it. A character whose
                // kept verifier cannot be read, or is missing while its file
                // holds no password, is refused with the reason and costs no
                // guess: its owner's right password could not be told.
                const entryproof::CVerifierStore store(std::filesystem::path(entry.path).parent_path());
                const entryproof::CKeptVerifier kept = store.Lookup(name);
                unprovable = entryproof::UnprovableReason(store, name, kept, chara.GetPassword());
                entry.verifier = kept.verifier;
                if (!unprovable.empty())
                    verdict = kept.state == entryproof::CKeptVerifier::State::Unreadable
                                  ? kVerdictPasswordUnreadable
                                  : kVerdictPasswordMissing;
                else if (!entry.verifier && !chara.GetPassword().empty())
                {
                    entry.verifier = EntryVerifier(info.m_Name, chara.GetPassword());
                    if (!entry.verifier)
                        verdict = kVerdictHostFailure;
                }
                entry.registered = entry.verifier.has_value();
                if (!entry.registered && kind == CCharCatalogEntry::kUser)
                {
                    // The host person's own character that never had a
                    // password is theirs alone: no join takes it, or a
                    // password for its name, as a new character. A host that
                    // takes no new characters refuses it as it refuses an
                    // unknown name, so the refusal tells no one it exists.
                    if (m_fNoNewCC)
                    {
                        verdict = kVerdictNotRegistered;
                        unprovable = "the host person's own character has no password to enter with";
                    }
                    else
                        verdict = kVerdictNameInUse;
                }
                if (!entry.registered)
                    entry.path.clear();
            }
        }
    }
    if (verdict == 0)
    {
        // The player becomes a member only when its entry is proven.
        SendEntry(id, entry, 0);
        info.m_Path.clear();
        entry.info = info;
        m_Entries[id] = entry;
    }
    else
        RefuseEntry(id, name, verdict, unprovable);
    // A refusal counted rather than told is not logged one by one either.
    if (verdict != 0 && !m_RefusalSaid)
        return;
    Log(1, arrival);
    char line[96];
    std::snprintf(line, sizeof line, " PID=%0x dwStatus=%d\n", id, static_cast<int>(verdict));
    Log(1, platform::ToUtf8(info.m_Name) + line);
    if (!unprovable.empty())
        Log(1, platform::ToUtf8(info.m_Name) + ": " + unprovable + "\n");
}

uint32_t CTvCom::OnEntry(CVNETMSG& msg, uint32_t)
{
    if (msg.result == 1 || msg.result == 2)
        return CVCMD_ENTRY;
    if (m_HostID != 0 && msg.from != m_HostID)
        return 0;
    m_HostID = msg.from;
    m_bLobby = Get(msg, EntryBlock::kLobby) ? 1 : m_bLobby;
    const uint16_t version =
        static_cast<uint16_t>(Get(msg, EntryBlock::kVersionLow) | Get(msg, EntryBlock::kVersionHigh) << 8);
    if (version < kVersion)
    {
        msg.result = cvblock::kEntryHostTooOld;
        return CVCMD_ENTRY;
    }
    if (version > kVersion)
    {
        msg.result = cvblock::kEntryOwnTooOld;
        return CVCMD_ENTRY;
    }
    if (Get(msg, EntryBlock::kAttempt) == EntryBlock::kAccepted)
        return TakeEntryAccepted(msg);
    return AnswerEntryChallenge(msg);
}

uint32_t CTvCom::FailEntry(CVNETMSG& msg, uint32_t result)
{
    msg.result = result;
    Status(kConnectFailed);
    msg.phase = 1;
    return CVCMD_ENTRY;
}

uint32_t CTvCom::TakeEntryAccepted(CVNETMSG& msg)
{
    // The host took the password: on with the character. A host that was
    // asked for a proof answers with its own, which only the holder of the
    // password's verifier can make.
    if (m_ExpectedHostSignature)
    {
        const std::span<const uint8_t> signature = Get(msg, EntryBlock::kHostSignature);
        const bool proven =
            msg.size >= EntryBlock::kSize && !signature.empty() &&
            CRYPTO_memcmp(signature.data(), m_ExpectedHostSignature->data(), signature.size()) == 0;
        m_ExpectedHostSignature.reset();
        if (!proven)
        {
            Box(kHostNotProven);
            return FailEntry(msg, CVERR_FATAL);
        }
    }
    const bool registered = Get(msg, EntryBlock::kRegistered) != 0;
    const std::string ownName = platform::ToUtf8(m_OwnPInfo.m_Name);
    const bool lobby = m_pLobby != nullptr || Get(msg, EntryBlock::kLobby) != 0;
    if (!lobby)
        StoreLastPassword(m_Password);
    CPdatDoc chara;
    int kind = -1;
    std::string path;
    const bool ownFile = !lobby && !m_Password.empty() && OpenCharacterByName(ownName, chara, path, kind);
    if (ownFile)
    {
        // The own file keeps the password's verifier, like a host's.
        if (!entryproof::KeepPassword(chara, std::filesystem::path(path).parent_path(), ownName,
                                      m_Password) ||
            !chara.SaveAs(path))
            Box("ﾌｧｲﾙの読み込みに失敗しました。");
        m_OwnCharaPath = path;
    }
    if (registered)
    {
        m_ExchangePhase = kExEntry;
        RequestRecvUD(m_HostID, GetOwnId(), 1);
        Status(kConnecting);
    }
    else
    {
        // The person's own character of the name holds the profile given
        // with it last (at another host): offered again, and kept for the
        // next host.
        const bool keepOwn = ownFile && chara.IsUserChara();
        CPdatDoc own;
        if (keepOwn)
            own = chara;
        else if (m_env.currentUser)
            own = *m_env.currentUser;
        own.SetCharaName(ownName);
        own.SetUserChara(1);
        if (!m_env.ui || !m_env.ui->EditProfile(own))
            return FailEntry(msg, cvblock::kEntryCancelled);
        own.SetCharaName(ownName);
        if (keepOwn && !own.SaveAs(path))
            Box("ﾌｧｲﾙの書き込みに失敗しました。");
        own.SetPassword(std::string());
        own.SetRemote(1);
        if (!SetUserData(GetOwnId(), own))
            return FailEntry(msg, CVERR_FATAL);
        m_ExchangePhase = kExEntry;
        if (!RequestSendUD(m_HostID, GetOwnId(), 1))
            return FailEntry(msg, CVERR_FATAL);
        Status(kConnecting);
    }
    m_fHRuleUse = Get(msg, EntryBlock::kHouseRules);
    m_fNoNewCC = Get(msg, EntryBlock::kNoNewCharacters);
    m_fNoCharInfo = Get(msg, EntryBlock::kNoCharacterInfo);
    m_bDummy1 = m_bDummy2 = 255;
    CVNETMSG flag;
    InitMsg(flag);
    SetSessionFlag(flag);
    msg.phase = lobby ? 2 : 0;
    return CVCMD_ENTRY;
}

uint32_t CTvCom::AnswerEntryChallenge(CVNETMSG& msg)
{
    // The host asks for the password: prove it without sending it.
    if (!msg.data || msg.size < EntryBlock::kSize)
        return FailEntry(msg, CVERR_FATAL);
    const uint8_t attempt = Get(msg, EntryBlock::kAttempt);
    const bool registered = Get(msg, EntryBlock::kRegistered) != 0;
    const std::span<const uint8_t> challenge = Get(msg, EntryBlock::kChallenge);
    const std::span<const uint8_t> salt = Get(msg, EntryBlock::kSalt);
    const uint32_t iterations = Get(msg, EntryBlock::kIterations);
    if (registered && iterations < entryproof::kIterations)
    {
        // A lower count makes a proof seen on the way cheaper to crack: no
        // host gets one, whatever it asks.
        Box("ホストがパスワードの鍵の導出回数を " + std::to_string(iterations) +
            " 回に下げています（このプログラムの既定は " + std::to_string(entryproof::kIterations) +
            " 回）。\nパスワードが解読されやすくなるため、接続しません。");
        return FailEntry(msg, cvblock::kEntryCancelled);
    }
    const bool lobby = m_pLobby != nullptr || Get(msg, EntryBlock::kLobby) != 0;
    uint32_t status = 1;
    std::string proofPassword;
    std::string newPassword; // a new or changed password: only its verifier goes to the host
    if (!ChooseEntryPasswords(attempt, registered, lobby, status, proofPassword, newPassword))
        return FailEntry(msg, cvblock::kEntryCancelled);
    std::vector<uint8_t> res = Block(CVCMD_ENTRY_RES, kEntryResSize);
    Put(res, EntryResBlock::kStatus, status);
    m_ExpectedHostSignature.reset();
    if (registered)
    {
        std::array<uint8_t, entryproof::kNonceSize> clientNonce{};
        RAND_bytes(clientNonce.data(), static_cast<int>(clientNonce.size()));
        const auto binding = ChannelBindingOf(GetOwnId());
        const auto proof = binding ? entryproof::MakeClientProof(
                                         proofPassword, salt, iterations,
                                         entryproof::AuthMessage(m_OwnPInfo.m_Name, GetOwnId(), challenge,
                                                                 clientNonce, salt, iterations, *binding))
                                   : std::nullopt;
        if (!proof)
            return FailEntry(msg, CVERR_FATAL);
        Put(res, EntryResBlock::kProofFlag, 1);
        Put(res, EntryResBlock::kProof, proof->proof);
        Put(res, EntryResBlock::kClientNonce, clientNonce);
        m_ExpectedHostSignature = proof->serverSignature;
    }
    if (!newPassword.empty())
    {
        const auto verifier = entryproof::CPasswordVerifier::Make(newPassword);
        if (!verifier)
            return FailEntry(msg, CVERR_FATAL);
        Put(res, EntryResBlock::kVerifierFlag, 1);
        const auto packed = verifier->Pack();
        std::memcpy(res.data() + EntryResBlock::kVerifierAt, packed.data(), packed.size());
    }
    if (!SendBlock(0, res))
        return FailEntry(msg, CVERR_FATAL);
    // A changed password is the one from now on once the host takes it.
    if (!newPassword.empty())
        m_Password = newPassword;
    Status(kConnecting);
    return 0;
}

bool CTvCom::ChooseEntryPasswords(uint8_t attempt, bool registered, bool lobby, uint32_t& status,
                                  std::string& proofPassword, std::string& newPassword)
{
    // A lobby-launched player proves its password like any other: the lobby
    // vouches for nothing the host can check.
    status = lobby ? 2 : 0;
    const std::string ownName = platform::ToUtf8(m_OwnPInfo.m_Name);
    if (!registered)
    {
        // A character the host does not know yet: the person picks its first password.
        auto typed = m_env.ui ? m_env.ui->NewPassword(ownName, m_Password) : std::nullopt;
        if (!typed || typed->empty())
            return false;
        m_Password = m_NewPassword = *typed;
        newPassword = *typed;
        return true;
    }
    std::optional<std::string> typed;
    if (attempt > 0)
    {
        // The last proof was wrong: say so, then ask again.
        if (!m_env.ui || !m_env.ui->InvalidPassword(ownName))
            return false;
        typed = m_env.ui->RegisteredPassword(ownName, std::string());
        if (!typed)
            return false;
        m_Password = m_NewPassword = *typed;
    }
    else if (m_Password.empty())
    {
        typed = m_env.ui ? m_env.ui->RegisteredPassword(ownName, std::string()) : std::nullopt;
        if (!typed)
            return false;
        m_Password = m_NewPassword = *typed;
    }
    proofPassword = m_Password;
    if (m_NewPassword != m_Password)
        newPassword = m_NewPassword;
    return true;
}

uint32_t CTvCom::OnEntryRes(CVNETMSG& msg, uint32_t)
{
    if (m_bSessionKind != kHost)
        return 0;
    auto pending = m_Entries.find(msg.from);
    if (pending == m_Entries.end())
        return 0;
    CPendingEntry& entry = pending->second;
    const uint32_t clientStatus = Get(msg, EntryResBlock::kStatus);
    const std::string entryName = platform::ToUtf8(entry.info.m_Name);
    if (clientStatus == 1)
    {
        // The player gave up its entry.
        RefuseEntry(msg.from, entryName, kVerdictRefused, "the player gave up its entry");
        m_Entries.erase(pending);
        return CVCMD_ENTRY_RES;
    }
    const bool whole = msg.data && msg.size >= kEntryResSize;
    const auto* in = static_cast<const uint8_t*>(msg.data);
    uint32_t status = 0;
    std::string cause;
    CNetPlayerInfo info;
    if (!GetPlayerInfo(msg.from, info))
        status = kVerdictHostFailure;
    if (status == 0 && entry.registered)
    {
        // The proof covers this handshake's challenge and channel: a proof
        // seen elsewhere, or relayed from another connection, fails here.
        const auto binding = ChannelBindingOf(msg.from);
        bool proven = false;
        if (whole && binding && entry.verifier && Get(msg, EntryResBlock::kProofFlag) == 1)
        {
            const std::span<const uint8_t> clientNonce = Get(msg, EntryResBlock::kClientNonce);
            const std::vector<uint8_t> auth =
                entryproof::AuthMessage(entry.info.m_Name, msg.from, entry.challenge, clientNonce,
                                        entry.verifier->salt, entry.verifier->iterations, *binding);
            proven = entryproof::CheckClientProof(*entry.verifier, auth, Get(msg, EntryResBlock::kProof));
            if (proven)
                entry.serverSignature = entryproof::ServerSignature(*entry.verifier, auth);
        }
        if (!proven)
        {
            CVNETMSG failed;
            InitMsg(failed);
            failed.from = msg.from;
            ReportEntryFailure(failed);
            ++entry.attempts;
            // Every wrong password is told at the host: the player may
            // give up after any of them.
            const std::string tries = "the password was wrong (try " + std::to_string(entry.attempts) +
                                      " of " + std::to_string(kMaxEntryAttempts) + ")";
            if (entry.attempts >= kMaxEntryAttempts)
            {
                RefuseEntry(msg.from, entryName, kVerdictPassword, tries);
                m_Entries.erase(pending);
                return CVCMD_ENTRY_RES;
            }
            if (m_env.ui)
                m_env.ui->JoinRefused(entryName, kVerdictPassword, tries);
            SendEntry(msg.from, entry, static_cast<uint8_t>(entry.attempts));
            return CVCMD_ENTRY_RES;
        }
    }
    // What the character keeps from now on: the verifier of a new or
    // changed password, else the one proven (an older file's password is
    // converted here, on its owner's proven entry).
    std::optional<entryproof::CPasswordVerifier> keep = entry.verifier;
    if (whole && Get(msg, EntryResBlock::kVerifierFlag) == 1)
    {
        keep = entryproof::CPasswordVerifier::Unpack(
            std::span<const uint8_t>(in + EntryResBlock::kVerifierAt, entryproof::kPackedSize));
        if (!keep)
            status = kVerdictHostFailure;
    }
    if (!keep)
        status = kVerdictHostFailure; // a new character comes with its password
    std::string path;
    if (status == 0 && entry.registered && !entry.path.empty())
    {
        CPdatDoc chara;
        std::string why;
        if (!chara.OpenChara(entry.path, 1, 0))
            status = kVerdictHostFailure;
        else if (!entryproof::KeepVerifier(chara, std::filesystem::path(entry.path).parent_path(),
                                           platform::ToUtf8(entry.info.m_Name), *keep, &why))
        {
            status = kVerdictSaveFailed;
            cause = why;
            Log(1, why + "\n");
        }
        else
        {
            if (!IsOwnUserCharacter(platform::ToUtf8(entry.info.m_Name)))
                chara.SetRemote(1);
            path = entry.path;
            if (!SaveCharacter(chara, path) || !SetUserData(msg.from, chara))
                status = kVerdictHostFailure;
        }
    }
    if (status == 0 && FindMember(msg.from) < 0)
    {
        // Another entry of the name was proven first.
        for (const CNetPlayerInfo& member : m_MemberArray)
            if (member.m_Name == entry.info.m_Name && member.m_bPlayerType != CNetPlayerInfo::kTypeProxy)
            {
                status = kVerdictNameInUse;
                cause = "another entry of the name was proven first";
            }
    }
    if (status == 0 && FindMember(msg.from) < 0)
    {
        CNetPlayerInfo member = entry.info;
        member.m_Password = keep->ToText();
        member.m_Path = path;
        m_MemberArray.push_back(member);
        // The library shows the player under the name proven here.
        auto proven = member.PackForPeers();
        CVNETMSG admit;
        InitMsg(admit);
        admit.from = msg.from;
        admit.data = proven.data();
        admit.size = static_cast<uint32_t>(proven.size());
        if (!AdmitPlayer(admit))
            status = admit.result == CVERR_HOSTFULL ? kVerdictHostFull : kVerdictHostFailure;
        else
            UpdateHostInfo(); // the lists count the player from now on
    }
    const std::string name = entry.info.m_Name;
    if (status == 0)
        SendEntry(msg.from, entry, EntryBlock::kAccepted);
    else
    {
        RefuseEntry(msg.from, entryName, status, cause);
        RemoveMember(msg.from);
    }
    m_Entries.erase(pending);
    if (status == 0)
        DropPendingEntriesOf(name);
    return CVCMD_ENTRY_RES;
}

void CTvCom::DropPendingEntriesOf(const std::string& name)
{
    // The proven owner of a name wins it: other entries of the name, still
    // waiting for their proof, are refused.
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
    {
        if (it->second.info.m_Name == name)
        {
            RefuseEntry(it->first, platform::ToUtf8(name), kVerdictNameInUse,
                        "another entry of the name was proven first");
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
}

// ---- groups --------------------------------------------------------------------

uint32_t CTvCom::OnMasterRes(CVNETMSG& msg, uint32_t)
{
    m_RequestPending = 0;
    BeginSetupWait(kWaitNone);
    using cvblock::MasterRes;
    const uint32_t answer = Get(msg, MasterRes::kAnswer);
    const uint32_t count = std::min<uint32_t>(Get(msg, MasterRes::kCount), MasterRes::kPlayers.count);
    switch (answer)
    {
    case cvblock::kMasterBusy:
        Box("他のプレイヤーが選択中です。\nしばらく待ってからもう一度「マスターに設定」を選択してください。");
        break;
    case cvblock::kMasterInGame:
        Box("既にゲームが開始されています。\n新しいゲームを始めることはできません。");
        break;
    case cvblock::kMasterChosen:
    {
        uint32_t ids[MasterRes::kPlayers.count] = {};
        for (uint32_t i = 0; i < count; ++i)
            ids[i] = Get(msg, MasterRes::kPlayers[i]);
        if (count > 0 && ReadGamePlayers(ids, count))
        {
            m_LastGroupID = m_CurGroupID = Get(msg, MasterRes::kGroup);
            m_MasterID = Get(msg, MasterRes::kMaster);
            if (ConfirmMaster(msg, cvblock::kMasterChosen))
            {
                BeginSetupWait(kWaitMasterAns);
                return CVCMD_MASTER_RES;
            }
        }
        else
        {
            ShowNotice(
                "プレイヤー情報の取得／設定に失敗しました。\nもう一度、他のプレイヤーを選択してください");
            ConfirmMaster(msg, cvblock::kMasterFailed);
        }
        break;
    }
    case cvblock::kMasterCancelled:
        ResetGroupState();
        Status(kLobbyHint);
        break;
    case cvblock::kMasterTimedOut:
        ResetGroupState();
        Box("規定時間内に選択処理が完了しませんでした。\nもう一度「マスターに設定」を選択してください。");
        Status(kLobbyHint);
        break;
    case cvblock::kMasterNotConnected:
        Box("接続を完了していないプレイヤーがいます。\nプレイヤーの接続完了を待つか、他のプレイヤーを選択して"
            "ください。");
        break;
    case cvblock::kMasterPlayerGone:
        Box("選択したプレイヤーは既に接続解除されています。\nもう一度「マスターに設定」を選択して他のプレイヤ"
            "ーを選択してください。");
        break;
    case cvblock::kMasterFailed:
        Box("致命的なエラーが発生しました。\nもう一度「マスターに設定」を選択するか、他のプレイヤーを選択して"
            "ください。");
        break;
    case cvblock::kMasterRefused:
        // The host is about to stop: its running matches end, no new one starts.
        ResetGroupState();
        Box("ホストは終了の準備中です。\n新しいゲームを始めることはできません。");
        Status(kLobbyHint);
        break;
    case cvblock::kMasterLapsed:
        Box("規定時間内に選択処理が完了しませんでした。\nしばらく待ってからもう一度「マスターに設定」を選択し"
            "てくだ"
            "さい。");
        break;
    case cvblock::kMasterNoAnswer:
        ReturnToLobby();
        Box("システムメッセージを規定時間内に受信しませんでした。\nもう一度「マスターに設定」を選択してくださ"
            "い。");
        Status(kLobbyHint);
        break;
    default:
        break;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t id = Get(msg, MasterRes::kPlayers[i]);
        if (id == 0 || id == GetOwnId())
            continue;
        char line[64];
        std::snprintf(line, sizeof line, "RejectPlayer PIDArray.PID[%d] = %08x\n", static_cast<int>(i), id);
        Log(1, line);
        SendReject(id, kVerdictMasterFailure);
    }
    ReturnToLobby();
    return CVCMD_MASTER_RES;
}

uint32_t CTvCom::OnWatch(CVNETMSG& msg, uint32_t)
{
    using cvblock::Watch;
    using cvblock::WatchRes;
    uint32_t status = cvblock::kWatchNoGroup;
    const uint32_t player = Get(msg, Watch::kPlayer);
    const bool known = IsSeatPlayer(msg.from) ||
                       std::any_of(m_SubPIArray.begin(), m_SubPIArray.end(),
                                   [&](const CNetPlayerInfo& sub) { return sub.m_PID == msg.from; });
    if (known)
    {
        // A player of the group, or one that already watches it, asks once
        // more: it is refused, and its watching stays as it was.
        status = cvblock::kWatchRefused;
    }
    else if (Get(msg, Watch::kGroup) == m_CurGroupID && m_CurGroupID != 0)
    {
        // A requester already gone is refused without a box: a box would
        // hold the master's table until somebody closed it.
        CNetPlayerInfo info;
        if (ReadPlayerInfo(msg.from, info))
        {
            info.m_bPlayerTypeSub = CNetPlayerInfo::kSubWatcher;
            info.m_Owner = player;
            m_SubPIArray.push_back(info);
            status = cvblock::kWatchAccepted;
        }
    }
    std::vector<uint8_t> res = Block(CVCMD_WATCH_RES, WatchRes::kSize);
    Put(res, WatchRes::kStatus, status);
    Put(res, WatchRes::kGroup, m_CurGroupID);
    Put(res, WatchRes::kPlayer, player);
    Put(res, WatchRes::kGamePlayers, static_cast<uint32_t>(m_nGamePlayers));
    Put(res, WatchRes::kComputerPlayers, static_cast<uint32_t>(m_nCompPlayers));
    Put(res, WatchRes::kSpectator, msg.from);
    Put(res, WatchRes::kMaster, m_MasterID);
    cmdblock::PutSeats(res, WatchRes::kSeats.at, WatchRes::kSeatRecordsAt, m_CPIArray);
    const uint32_t ok = SendBlock(status == cvblock::kWatchAccepted ? m_CurGroupID : msg.from, res);
    if (!ok || status != cvblock::kWatchAccepted)
    {
        if (!known)
            RemoveSub(msg.from);
        return 0;
    }
    return CVCMD_WATCH;
}

uint32_t CTvCom::OnWatchRes(CVNETMSG& msg, uint32_t ch)
{
    using cvblock::WatchRes;
    const uint32_t status = Get(msg, WatchRes::kStatus);
    const uint32_t spectator = Get(msg, WatchRes::kSpectator);
    // The answer to the own request comes while it waits (the library passes
    // it only from the master of the group asked, or from the host, which
    // refuses for a group without one), and lets the own player watch only
    // the group asked; another spectator's comes from the own group's master.
    if (spectator == GetOwnId() && spectator != 0)
    {
        if (m_WatchAskedGroup == 0 ||
            (status == cvblock::kWatchAccepted && Get(msg, WatchRes::kGroup) != m_WatchAskedGroup))
            return Drop(msg, ch, "an answer to a watch request nobody made");
        m_WatchAskedGroup = 0;
    }
    else if (m_CurGroupID == 0 || msg.from != m_MasterID || Get(msg, WatchRes::kGroup) != m_CurGroupID)
        return Drop(msg, ch, "a spectator announced by somebody not the group's master");
    m_RequestPending = 0;
    if (status != cvblock::kWatchAccepted)
    {
        if (spectator == GetOwnId())
        {
            m_OwnPInfo.m_bPlayerTypeSub = CNetPlayerInfo::kSubNormal;
            m_OwnPInfo.m_Owner = 0;
            if (status == cvblock::kWatchFailed || status == cvblock::kWatchNoGroup)
            {
                Box("致命的なエラーが発生しました。接続を解除します。");
                Disconnect();
            }
            else if (status == cvblock::kWatchRefused)
                Box("観戦が拒否されました。他のグループを選んでください。");
            else if (status == cvblock::kWatchUnavailable)
                Box("選択したグループは現在、観戦不可能です。他のグループを選択するか、しばらくたってからもう"
                    "一度選択してください。");
        }
        return 0;
    }
    CNetPlayerInfo info;
    if (ReadPlayerInfo(spectator, info))
    {
        info.m_bPlayerTypeSub = CNetPlayerInfo::kSubWatcher;
        info.m_Owner = Get(msg, WatchRes::kPlayer);
        if (spectator != GetOwnId())
        {
            RemoveSub(spectator);
            m_SubPIArray.push_back(info);
        }
    }
    if (spectator == GetOwnId())
    {
        uint32_t ids[WatchRes::kSeats.count] = {};
        const uint32_t count = std::min<uint32_t>(Get(msg, WatchRes::kGamePlayers), WatchRes::kSeats.count);
        for (uint32_t i = 0; i < count; ++i)
            ids[i] = Get(msg, WatchRes::kSeats[i]);
        if (msg.size >= WatchRes::kSize && ReadGamePlayers(ids, count))
        {
            m_LastGroupID = m_CurGroupID = Get(msg, WatchRes::kGroup);
            m_MasterID = Get(msg, WatchRes::kMaster);
            m_OwnPInfo.m_bPlayerTypeSub = CNetPlayerInfo::kSubWatcher;
            m_OwnPInfo.m_Owner = Get(msg, WatchRes::kPlayer);
            CopySeatRecords(static_cast<const uint8_t*>(msg.data) + WatchRes::kSeatRecordsAt,
                            WatchRes::kSeats.count);
        }
        else
        {
            Box("グループ内のプレイヤー情報の取得に失敗しました。接続を解除します。");
            Disconnect();
            m_OwnPInfo.m_bPlayerTypeSub = CNetPlayerInfo::kSubNormal;
            m_OwnPInfo.m_Owner = 0;
        }
    }
    else if (IsMaster(GetOwnId()))
        msg.from = spectator;
    return CVCMD_WATCH_RES;
}

void CTvCom::NameProxyAfter(CNetPlayerInfo& proxy, uint32_t lost)
{
    auto it = std::find_if(m_DepartedMembers.begin(), m_DepartedMembers.end(),
                           [lost](const CNetPlayerInfo& p) { return p.m_PID == lost; });
    if (it == m_DepartedMembers.end() || proxy.m_PID == GetOwnId())
        return;
    // Every table, list and later match names the seat as before: the
    // proxy's entry takes the departed person's name, face and voice. The
    // library keeps its own name of the proxy, so the person may come back
    // under the name.
    proxy.m_Name = it->m_Name;
    proxy.m_FaceName = it->m_FaceName;
    proxy.m_VoiceName = it->m_VoiceName;
    proxy.m_bNoSort = it->m_bNoSort;
    m_DepartedMembers.erase(it);
    // An entry need not name its face; the character the host keeps does.
    CPdatDoc chara;
    std::string path;
    int kind = -1;
    if (proxy.m_FaceName.empty() && OpenCharacterByName(platform::ToUtf8(proxy.m_Name), chara, path, kind))
    {
        proxy.m_FaceName = platform::ToCp932(chara.GetFaceName()).substr(0, CNetPlayerInfo::kFaceWidth);
        proxy.m_VoiceName = platform::ToCp932(chara.GetVoiceName()).substr(0, CNetPlayerInfo::kVoiceWidth);
    }
    const std::array<uint8_t, CNetPlayerInfo::kBlockSize> data = proxy.PackForPeers();
    CVNETMSG set;
    InitMsg(set);
    set.from = proxy.m_PID;
    set.data = const_cast<uint8_t*>(data.data());
    set.size = static_cast<uint32_t>(data.size());
    if (!SetPlayerData(set))
        Log(1, "CTvCom::NameProxyAfter: the proxy's data was not set\n");
}

uint32_t CTvCom::OnAgent(CVNETMSG& msg, uint32_t ch)
{
    using cvblock::Agent;
    if (ch == CVCMD_AGENT)
    {
        if (m_bSessionKind == kHost && msg.to == m_HostID)
        {
            if (Get(msg, Agent::kReason) != 0)
                return 0;
            CNetPlayerInfo proxy;
            const uint32_t proxyId = Get(msg, Agent::kAgent);
            const uint32_t lost = Get(msg, Agent::kPlayer);
            RemoveMember(lost);
            if (GetPlayerInfo(proxyId, proxy) && FindMember(proxyId) < 0)
            {
                proxy.m_bPlayerType = CNetPlayerInfo::kTypeProxy;
                NameProxyAfter(proxy, lost);
                m_MemberArray.push_back(proxy);
            }
            return 0;
        }
        if (m_bSessionKind == kHost && msg.to != m_HostID && msg.to != GetOwnId())
            return 0;
        if (IsMaster(GetOwnId()))
            return 0;
    }
    char line[128];
    std::snprintf(
        line, sizeof line, "CTvCom::CVCMD_AGENT_RES受付 PIDPhantom=%08x, PIDAgent=%08x, dwReason=%d )\n",
        Get(msg, Agent::kPlayer), Get(msg, Agent::kAgent), static_cast<int>(Get(msg, Agent::kReason)));
    Log(1, line);
    const uint32_t reason = Get(msg, Agent::kReason);
    if (reason == 0 || reason == 3)
    {
        if (CNetPlayerInfo* seat = FindSeat(Get(msg, Agent::kPlayer)))
        {
            seat->m_PID = Get(msg, Agent::kAgent);
            seat->m_bPlayerType = CNetPlayerInfo::kTypeProxy;
            seat->m_bConnected = 1;
        }
        else
            PutMsg32(msg, cvblock::Agent::kReason.at, 1);
    }
    return ch;
}

// ---- character exchange --------------------------------------------------------

namespace
{
// The results a record exchange ends with: done, or why it failed.
bool IsExchangeResult(uint32_t result)
{
    return result >= cvblock::UserDataRes::kUserDataDone && result <= cvblock::UserDataRes::kUserDataFailed;
}
} // namespace

uint32_t CTvCom::OnRecvUDRes(CVNETMSG& msg, uint32_t ch)
{
    using cvblock::UserDataRes;
    // Only a phase that asked for records waits for this answer.
    if (m_ExchangePhase != kExEntry && m_ExchangePhase != kExMasterRecv && m_ExchangePhase != kExAssistant &&
        m_ExchangePhase != kExWatch)
        return Drop(msg, ch, "records that were not asked for");
    if (!IsExchangeResult(Get(msg, UserDataRes::kResult)))
        return Drop(msg, ch, "a result no exchange ends with");
    if (Get(msg, UserDataRes::kResult) != UserDataRes::kUserDataDone)
    {
        if (m_SetupWait == kWaitExchange)
            BeginSetupWait(kWaitNone);
        ShowExchangeError(Get(msg, UserDataRes::kResult));
        return CVCMD_RECVUD_RES;
    }
    switch (m_ExchangePhase)
    {
    case kExEntry:
        m_ExchangePhase = kExNone;
        Status(kLobbyHint);
        return CVCMD_RECVUD_RES;
    case kExMasterRecv:
        if (CountOtherHumans() == 0 || m_fNoCharInfo)
        {
            if (SendGameStart())
                AwaitStartAnswers();
            else
                ReturnToLobby();
            m_ExchangePhase = kExNone;
        }
        else
        {
            Status(kSending);
            m_ExchangePhase = kExMasterSend;
            if (!RequestSendUD(m_CurGroupID, m_CurGroupID, 0))
            {
                ReturnToLobby();
                m_ExchangePhase = kExNone;
            }
            else
                BeginSetupWait(kWaitExchange);
        }
        return 0;
    case kExMasterSend:
    case kExMemberFirst:
    case kExMemberSecond:
        return 0;
    case kExAssistant:
    case kExWatch:
        m_ExchangePhase = kExNone;
        return CVCMD_RECVUD_RES;
    default:
        return CVCMD_RECVUD_RES;
    }
}

uint32_t CTvCom::OnSendUD(CVNETMSG& msg, uint32_t ch)
{
    if (msg.phase == 0)
    {
        // The master's or another seat's record, sent to the own group.
        if (msg.to == 0 || msg.to != m_CurGroupID || msg.from == GetOwnId() ||
            (msg.from != m_MasterID && !IsSeatPlayer(msg.from)))
            return Drop(msg, ch, "a record not from a player of the own group");
        if (!IsMaster(GetOwnId()))
        {
            m_GameStartPending = 1;
            return CVCMD_SENDUD;
        }
        return 0;
    }
    if (m_bSessionKind != kHost)
        return 0;
    // A host storing a player's character: only the sender's own, as the
    // library stamped it.
    using cvblock::UserDataRes;
    const uint32_t sender = Get(msg, cvblock::UserData::kId);
    uint32_t result = UserDataRes::kUserDataFailed;
    const int index = sender == msg.from ? FindMember(sender) : -1;
    if (index >= 0)
    {
        CNetPlayerInfo& member = m_MemberArray[static_cast<std::size_t>(index)];
        if (member.m_bPlayerType == CNetPlayerInfo::kTypeProxy)
            result = UserDataRes::kUserDataDone;
        else
        {
            CPdatDoc chara;
            if (GetUserData(sender, chara))
            {
                const bool human = member.m_bPlayerType == CNetPlayerInfo::kTypeHuman;
                // The name is the one the player joined with.
                chara.SetCharaName(platform::ToUtf8(member.m_Name));
                std::string path = member.m_Path;
                bool kept = true;
                std::filesystem::path newPasswordFile; // kept here for a character not saved yet
                if (human)
                {
                    chara.SetUserChara(1);
                    chara.SetRemote(IsOwnUserCharacter(platform::ToUtf8(member.m_Name)) ? 0 : 1);
                    // The member holds the verifier its entry proved or
                    // brought; KeepVerifier puts a random text in the
                    // character's password field (the host's own player holds
                    // its file's field instead).
                    const auto verifier = entryproof::CPasswordVerifier::FromText(member.m_Password);
                    const std::filesystem::path folder = path.empty()
                                                             ? std::filesystem::path(m_env.userDataDir)
                                                             : std::filesystem::path(path).parent_path();
                    const std::string name = platform::ToUtf8(member.m_Name);
                    const entryproof::CVerifierStore store(folder);
                    std::string why;
                    if (!verifier)
                        chara.SetPassword(member.m_Password);
                    else if (path.empty() &&
                             store.Lookup(name).state != entryproof::CKeptVerifier::State::None)
                    {
                        // A new character never replaces a password kept for its name.
                        kept = false;
                        why = "a password is kept for " + name + " already; the new character is not kept";
                    }
                    else if (!m_bLobby) // a lobby's host keeps no characters, and so no passwords
                    {
                        kept = entryproof::KeepVerifier(chara, folder, name, *verifier, &why);
                        if (kept && path.empty())
                            newPasswordFile = store.FileOf(name);
                    }
                    if (!kept)
                        Log(1, why + "\n");
                }
                if (kept && SaveCharacter(chara, path))
                {
                    member.m_Path = path;
                    result = UserDataRes::kUserDataDone;
                }
                else if (!newPasswordFile.empty())
                {
                    // No character holds the password: it goes with it.
                    std::error_code ec;
                    std::filesystem::remove(newPasswordFile, ec);
                }
            }
        }
    }
    std::vector<uint8_t> res = Block(CVCMD_SENDUD_RES, UserDataRes::kSize);
    Put(res, UserDataRes::kId, sender);
    if (const std::span<const uint8_t> echo = Get(msg, UserDataRes::kEcho); !echo.empty())
        Put(res, UserDataRes::kEcho, echo);
    Put(res, UserDataRes::kResult, result);
    SendBlock(msg.from, res);
    return 0;
}

uint32_t CTvCom::OnSendUDRes(CVNETMSG& msg, uint32_t ch)
{
    using cvblock::UserDataRes;
    // Only a phase that sent the own record waits for this answer (a
    // master's send for the next game waits for none).
    if (m_ExchangePhase != kExEntry && m_ExchangePhase != kExMasterSend &&
        m_ExchangePhase != kExMemberFirst && m_ExchangePhase != kExMemberSecond)
    {
        if (Get(msg, UserDataRes::kResult) == UserDataRes::kUserDataDone)
            return 0;
        return Drop(msg, ch, "a result for a send that is not waiting");
    }
    if (!IsExchangeResult(Get(msg, UserDataRes::kResult)))
        return Drop(msg, ch, "a result no exchange ends with");
    if (Get(msg, UserDataRes::kResult) != UserDataRes::kUserDataDone)
    {
        if (m_SetupWait == kWaitExchange)
            BeginSetupWait(kWaitNone);
        ShowExchangeError(Get(msg, UserDataRes::kResult));
        return CVCMD_SENDUD_RES;
    }
    switch (m_ExchangePhase)
    {
    case kExMasterSend:
        if (SendGameStart())
            AwaitStartAnswers();
        else
            ReturnToLobby();
        m_ExchangePhase = kExNone;
        return 0;
    case kExMemberFirst:
        if (CountOtherHumans() > 0)
        {
            Status(kSending);
            m_ExchangePhase = kExMemberSecond;
            if (!RequestSendUD(m_CurGroupID, m_CurGroupID, 0))
            {
                ReturnToLobby();
                m_ExchangePhase = kExNone;
            }
            return 0;
        }
        m_ExchangePhase = kExNone;
        return CVCMD_SENDUD_RES;
    case kExEntry:
        m_ExchangePhase = kExNone;
        Status(kLobbyHint);
        return CVCMD_SENDUD_RES;
    case kExMemberSecond:
        m_GameStartPending = 1;
        m_ExchangePhase = kExNone;
        return CVCMD_SENDUD_RES;
    default:
        return 0;
    }
}

// ---- players leaving -----------------------------------------------------------

uint32_t CTvCom::EndStep(CVNETMSG& msg, uint32_t p, uint32_t ch)
{
    msg.from = p;
    if (IsHumanSeat(p))
        msg.phase = 8;
    return ch;
}

uint32_t CTvCom::OnDelPlayer(CVNETMSG& msg, uint32_t)
{
    UpdateHostInfo();
    const uint32_t p = Get(msg, cvblock::Note::kSubject);
    m_Entries.erase(p);
    if (m_bSessionKind == kHost)
    {
        if (CNetPlayerInfo member;
            FindMember(p, &member) >= 0 && member.m_bPlayerType == CNetPlayerInfo::kTypeHuman)
        {
            // A proxy may take the person's seat: it shows the person's
            // name and face. Only the latest leavers are kept.
            m_DepartedMembers.push_back(member);
            if (m_DepartedMembers.size() > kDepartedKept)
                m_DepartedMembers.pop_front();
        }
        RemoveMember(p);
    }
    if (msg.to != GetOwnId())
        return 0;
    if (p == m_HostID)
    {
        msg.from = p;
        if (IsMaster(GetOwnId()))
            DeleteCurrentGroup();
        return CVCMD_DELPLAYER;
    }
    if (IsMaster(p))
    {
        ClearSeat(msg, p);
        DeleteCurrentGroup();
        return CVCMD_DELPLAYER;
    }
    CVNETMSG scratch = msg;
    if (RemoveSubPlayer(scratch, p))
        return scratch.phase == CNetPlayerInfo::kSubWatcher ? WatcherGone(msg, p) : 0;
    if (m_bSessionKind == kHost && m_bLobby)
        return CVCMD_DELPLAYER;
    if (IsSeatPlayer(p))
    {
        if (p != GetOwnId())
            return EndStep(msg, p, CVCMD_DELPLAYER);
        msg.from = p;
        return CVCMD_DELPLAYER;
    }
    if (p != GetOwnId())
        return 0;
    msg.from = p;
    return CVCMD_DELPLAYER;
}

// A spectator of the own group left it, by ending its watching or its
// session: the master's game hears it as the end of its watching, at once,
// so that it waits for the spectator no more. The notice's own block is
// small; the end of watching is read by its sender alone.
uint32_t CTvCom::WatcherGone(CVNETMSG& msg, uint32_t spectator)
{
    if (!IsMaster(GetOwnId()))
        return 0;
    msg.from = spectator;
    msg.phase = CNetPlayerInfo::kSubWatcher;
    return CVCMD_WATCHEND;
}

uint32_t CTvCom::OnDelMember(CVNETMSG& msg, uint32_t)
{
    UpdateHostInfo();
    if (msg.to != GetOwnId())
        return 0;
    const uint32_t p = Get(msg, cvblock::Note::kSubject);
    if (IsMaster(p))
    {
        if (m_CurGroupID)
        {
            DeleteCurrentGroup();
            ResetGroupState();
        }
        Status("マスタープレイヤーがグループから削除されました。");
        return CVCMD_DELMEMBER;
    }
    CVNETMSG found = msg;
    if (RemoveSubPlayer(found, p))
    {
        msg.from = p;
        msg.phase = found.phase;
        if (found.phase == CNetPlayerInfo::kSubAssistant)
            return 0;
        if (found.phase == CNetPlayerInfo::kSubWatcher)
            return WatcherGone(msg, p);
        return CVCMD_DELMEMBER;
    }
    if (IsSeatPlayer(p))
        return EndStep(msg, p, CVCMD_DELMEMBER);
    return 0;
}

uint32_t CTvCom::OnTimeout(CVNETMSG& msg, uint32_t ch)
{
    if (GetOwnId() == 0)
        return ch;
    BeginSetupWait(kWaitNone);
    if (cvblock::IsTimeoutIn(cvblock::kTimeoutGameWaits, msg.phase))
    {
        if (msg.from != 0)
        {
            std::string name;
            if (const CNetPlayerInfo* seat = FindSeat(msg.from))
                name = platform::ToUtf8(seat->m_Name);
            char text[256];
            std::snprintf(text, sizeof text, "プレイヤー[%s]からの応答がありません。\nゲームを中止します。",
                          name.c_str());
            ShowNotice(text);
            CVNETMSG remove;
            InitMsg(remove);
            remove.from = msg.from;
            remove.to = m_CurGroupID;
            remove.phase = 2;
            CCom::RemoveMember(remove);
        }
        else
            ShowNotice("ネットワークシステムからの応答がありません。\nゲームを中止します。");
        if (IsMaster(GetOwnId()))
            ReturnToLobby();
        return ch;
    }
    if (cvblock::IsTimeoutIn(cvblock::kTimeoutSilentWaits, msg.phase))
        return 0;
    switch (msg.phase)
    {
    case cvblock::kTimeoutEntry:
    case cvblock::kTimeoutEntryWait:
        Log(1, "TvCom::CVPH_ENTRY_WAITでCVCMD_TIMEOUT受付\n");
        return ch;
    case cvblock::kTimeoutMasterRequest:
        m_RequestPending = 0;
        Box("マスター要求に対して応答がありません。\nもう一度マスター要求を選択するか、いったん接続を解除して"
            "ください。");
        return 0;
    case cvblock::kTimeoutChosenPlayers:
        DeleteCurrentGroup();
        Box("選択したプレイヤーからの応答がありません。\nいったんマスターグループを解除します。");
        return 0;
    case cvblock::kTimeoutSubPlayer:
        Box("サブプレイヤー選択要求に対して応答がありません。\nもう一度選択要求するか、いったん接続を解除して"
            "ください。");
        return 0;
    case cvblock::kTimeoutWatch:
        m_RequestPending = 0;
        Box("観戦要求に対して応答がありません。\nもう一度観戦要求を行うか、または別のグループを選択してくださ"
            "い。");
        return 0;
    case cvblock::kTimeoutWatchEnd:
        Box("観戦解除が正しく行われませんでした。\nいったん接続を解除してください。");
        return 0;
    case cvblock::kTimeoutWatchBehind:
        // The host ended the own watching: it fell behind the match. The
        // player is in the lobby again, free to ask to watch once more; the
        // game leaves the watched table.
        if (!IsWatcher())
            return 0;
        RemoveSub(GetOwnId());
        {
            const uint32_t master = m_MasterID;
            ResetGroupState();
            m_WatchLeftBehindBy = master;
        }
        Status(kLobbyHint);
        Box(kWatchBehindText);
        return ch;
    default:
        Log(1, "TvCom::CVCMD_TIMEOUT受付時のフェーズが不正\n");
        return ch;
    }
}
