#pragma once

#include "characters/PdatDoc.h"
#include "net/Com.h"
#include "net/NetChatLog.h"
#include "net/NetPlayerInfo.h"
#include "net/NetUi.h"
#include "net/NetWatchList.h"
#include "net/NewCharacterLimit.h"
#include "net/PasswordVerifier.h"
#include "net/RefusalLines.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CCharCatalog;
class CPdatDoc;
namespace platform
{
class CDataProtector;
class CSettingsStore;
} // namespace platform

// What a session works with besides the library: the person, the settings,
// the character catalogue and the folder of character and log files.
struct CNetEnv
{
    INetUi* ui = nullptr;
    platform::CSettingsStore* settings = nullptr;
    platform::CDataProtector* protector = nullptr;
    CCharCatalog* catalog = nullptr;
    std::string userDataDir;
    // The character the user plays with when lobby-launched or when a new
    // character is made for the host (may be null).
    const CPdatDoc* currentUser = nullptr;
    // The command line (for "/CVNOPDELAY" and "/D HREST").
    std::string commandLine;
    // Local calendar time; tests drive the host pause with their own.
    std::function<std::time_t()> now;
    // The library: loaded from this folder (the program's own when empty),
    // or bound to entry points given here.
    std::string libraryFolder;
    const CNetExports* exports = nullptr;
    void* module = nullptr;
    uint32_t port = 0;
    bool loopbackOnly = false;
    // The folder of the host's identity key and of the pinned host keys
    // (none: a host key for this session only and no pins).
    std::string keyFolder;
    // Whether Shift and Ctrl are both held as the session is made: the
    // program then registers itself for lobby launches in the settings.
    std::function<bool()> registrationKeysHeld;
    std::string programDir;
    // Called when a notification or a game packet comes to wait in the
    // library, on the library's thread or inside a call: it only signals the
    // program's thread, which then polls (none: the program polls by itself).
    std::function<void()> messageWaiting;
};

// The network session: the one object through which the program takes part
// in network play, as host or as client.
class CTvCom : public CCom, public INetWatchList
{
public:
    enum SessionKind : uint8_t
    {
        kNone = 0,
        kHost = 1,
        kClient = 2,
    };
    enum ExchangePhase : int32_t
    {
        kExNone = 0,
        kExEntry = 1,
        kExMasterRecv = 2,
        kExMasterSend = 3,
        kExMemberFirst = 4,
        kExMemberSecond = 5,
        kExAssistant = 6,
        kExWatch = 7,
    };
    static constexpr int kMaxEntryAttempts = 3;
    static constexpr std::size_t kRecvBufferSize = CVNET_RECV_BUFFER_SIZE;
    static constexpr const char* kLobbyHint =
        "「マスターに設定」を選択して対戦相手を選択するか、もしくはグループに選択されるのを待ちます。";
    // The host ended the own watching: the match went on faster than this
    // player took its packets.
    static constexpr const char* kWatchBehindText =
        "対局の進行に受信が追いつかないため、観戦を終了しました。\n"
        "もう一度観戦要求を行うか、または別のグループを選択してください。";

    explicit CTvCom(CNetEnv env);
    ~CTvCom() override;

    // ---- opening, hosting and joining
    bool Open(uint32_t maxPlayers, uint32_t noComMs, uint32_t searchMs);
    bool SessCreate(const std::string& userName, const std::string& provider, void* lobby,
                    void* lobbySettings);
    // Seats the catalogue's computer characters in the lobby; with a test,
    // only those whose names it passes.
    bool CreateAllCompPlayer(const std::function<bool(const std::string& name)>& offered = {});
    bool HostPlayer(const std::string& userName, std::string& charaPath, const std::string& provider,
                    const std::string& password, const std::string& newPassword);
    bool SessJoin(const std::string& userName, const std::string& provider, const std::string& password,
                  const std::string& newPassword, const std::string& hostName, void* lobby,
                  void* lobbySettings);
    void Disconnect();
    uint32_t ReturnToLobby();
    void CloseSession();
    // Host: takes no new player and starts no new match from now on; the
    // matches running play to their end. A join is told the host is about
    // to stop.
    bool WindDown();
    bool IsWindingDown() const { return m_bWindingDown; }

    // ---- the poll
    uint32_t Poll(CVNETMSG& msg);

    // ---- senders
    uint32_t SendChat(const std::string& text);
    uint32_t SendHostStop(uint32_t kind);
    uint32_t SendReject(uint32_t player, uint32_t verdict);
    // Host: refuses a join with the verdict its player is shown, and tells
    // the person at the host who was refused and why (cause: what the
    // network log says of it, may be empty).
    uint32_t RefuseEntry(uint32_t player, const std::string& name, uint32_t verdict,
                         const std::string& cause);
    uint32_t RequestMaster();
    uint32_t ConfirmMaster(const CVNETMSG& record, uint32_t answer);
    uint32_t SendGameStart();
    uint32_t SendGameStartRes(uint32_t answer);
    uint32_t RequestContinue(uint32_t& code);
    uint32_t RequestBreakup(uint32_t& code);
    uint32_t RequestWatch(uint32_t group, uint32_t player);
    uint32_t EndWatch();
    uint32_t RequestAssistant();
    uint32_t RequestAgent(uint32_t player, uint32_t reason);
    uint32_t RequestRecvUD(uint32_t to, uint32_t id, uint32_t flag);
    uint32_t RequestSendUD(uint32_t to, uint32_t id, uint32_t flag);
    void StartSendForGroup();
    // After a game the master tells its group that it waits for the next
    // one: its data goes to the members again (each member's poll reports
    // the group ready) and its own session is ready at once.
    bool ResetGroupWait();
    // ---- assistants
    // Answers an assistant choice to the group (27): value 3 chosen, 4
    // cancelled, 9 failed; assistant 0 for none. Afterwards the record is
    // addressed from and to the own player.
    uint32_t SetAssistant(CVNETMSG& record, uint32_t assistant, uint32_t value);
    // The own seat's assistant: kept as a sub player owned by the own player.
    void SetAssistantInfo(const CNetPlayerInfo& info);
    // Lets the current assistant go (removed from the group with reason 3).
    void ReleaseAssistant();
    const CNetPlayerInfo& AssistInfo() const { return m_AssistInfo; }
    // Receives the chosen assistant's character record (exchange phase 6).
    uint32_t StartRecvForAssistant(uint32_t assistant);
    // Deletes a group (the master ending its game for everyone).
    void SendGroupAttribute(uint32_t group);
    void StartRecvForWatch(uint32_t group);

    // ---- players, groups and player data
    void ResetGroupState();
    // Opens the group's chat log, named after the own player, when the
    // Net/ChatLog setting is on.
    void OpenChatLog();
    bool IsWatcher() const { return m_OwnPInfo.m_bPlayerTypeSub == CNetPlayerInfo::kSubWatcher; }
    // The own end of watching is on its way to the master.
    bool IsEndingWatch() const { return m_WatchEnding; }
    bool IsMaster(uint32_t id) const { return id != 0 && id == m_MasterID; }
    bool IsSeatPlayer(uint32_t id) const { return FindSeat(id) != nullptr; }
    bool IsHumanSeat(uint32_t id) const;
    const CNetPlayerInfo* FindSeat(uint32_t id) const;
    CNetPlayerInfo* FindSeat(uint32_t id);
    int CountOtherHumans() const;
    bool IsComputerPlayer(uint32_t id) const;
    int FindMember(uint32_t id, CNetPlayerInfo* out = nullptr) const;
    bool RemoveMember(uint32_t id);
    void ClearSeat(CVNETMSG& msg, uint32_t id);
    bool RemoveSubPlayer(CVNETMSG& msg, uint32_t id);
    void RemoveSub(uint32_t id);
    int CountWatchers() const;
    uint32_t GetWatcherAt(int n) const;
    bool GetPlayerName(uint32_t id, std::string& out);
    // The players the library lists, each with its name as the library keeps
    // it (CP932); one that leaves while the list is read is left out.
    std::vector<std::pair<uint32_t, std::string>> ListPlayers();
    bool GetGroupName(uint32_t id, std::string& out);
    // The game groups open to spectators and their seated players; a group
    // or player whose information cannot be had is logged and left out.
    std::vector<Entry> WatchableGroups() override;
    std::vector<Entry> SeatedPlayers(uint32_t group) override;
    bool GetPlayerInfo(uint32_t id, CNetPlayerInfo& out);
    // The character a player plays with, as this machine knows it: its
    // record, or without one (a guest of a host that keeps its characters'
    // information back) what the player's entry tells.
    bool GetUserData(uint32_t id, CPdatDoc& chara);
    // The default character under the name, face and voice a player's seat
    // or entry gives: what the table shows for a player without a record of
    // its own (the library's proxy for a player who left plays so, and keeps
    // that player's name and face). False when the player is not known.
    bool GetSeatChara(uint32_t id, CPdatDoc& chara);
    bool SetUserData(uint32_t id, const CPdatDoc& chara);
    bool ReadGamePlayers(const uint32_t* ids, uint32_t count);
    void CopySeatRecords(const uint8_t* records, uint32_t count);

    // ---- credentials and host files
    // Registers the program as a lobby application (a failure is silent).
    static bool RegisterLobbyApp(platform::CSettingsStore& machine, const std::string& programDir,
                                 const std::string& workDir);
    void StoreLastPassword(const std::string& password);
    // The last password in the clear, kept sealed and scrambled in the settings.
    static std::string LoadLastPassword(const platform::CSettingsStore& store,
                                        const platform::CDataProtector& protector);
    static void SaveLastPassword(platform::CSettingsStore& store, platform::CDataProtector& protector,
                                 const std::string& password);
    bool PrepareHostFile(std::string& path);
    bool CreateHostInfo();
    bool UpdateHostInfo();
    static bool GetHostAddress(std::string& out);
    std::string HostInfoPath() const;
    // Host: the fingerprint of its own key, which its players compare at
    // their first visit (empty when the library tells none). A host keeps
    // it in the setting Net/HostKey too, where its settings show it.
    std::string OwnHostKey();

    // ---- what the session says: boxes, notices, texts and logs
    // A box; true for OK or Yes. On a host without its own player nobody
    // sits at the screen: an OK box goes to the library, which shows it in
    // its status line and log.
    bool MessageBox(const std::string& text, INetUi::BoxKind kind = INetUi::kBoxOk);
    // A notice in the queued notice window (to the log on a host without its
    // own player); true when shown.
    bool ShowNotice(const std::string& text);
    void CloseNotice();
    bool IsNoticeActive() const;
    // The lobby's status line.
    void SetStatusText(const std::string& text) { Status(text); }
    // Appends a line to the network log at a level (1 session events, 2
    // packet traces).
    void DebugLog(const std::string& line, int level) { Log(level, line); }
    // The context, the code's text and a line end. Success codes (0 and "no
    // message") are logged and answer true; other codes are shown when show
    // is set (never the failed start of the network functions) and answer false.
    bool GetErrorText(const std::string& context, uint32_t code, bool show, std::string* text = nullptr);
    // Says what a failed player-data exchange means in the current phase and
    // disconnects or returns to the lobby where it must.
    void ShowExchangeError(uint32_t code);
    // The text of a file error cause, as a box or a notice.
    void ShowFileError(int cause, bool box);
    // The network log "T6qnet.log" of the user's folder: exists only when the
    // user made it. Its first line "LEVEL=n" gives the level; a log of 5
    // bytes or more is moved to a numbered name first. Answers the level
    // (0 and an empty path without a log).
    int OpenLog(std::string& path);
    // Renames the log to the first free "<stem>NN<ext>" (NN from 00 to 99;
    // 99 is replaced when all are taken).
    bool RotateLog(const std::string& path, std::string& newPath);
    // Opens the network log for this session (Open does it).
    void StartLog() { m_LogLevel = OpenLog(m_LogPath); }
    // The chat log "<name>.LOG" in the user's folder; true when open or off.
    bool OpenChatLog(const std::string& name);
    void CloseChatLog() { m_ChatLog.Close(); }
    // Appends "<sender's name>>><text>"; false when writing failed.
    bool AppendChat(uint32_t sender, const std::string& text);
    int GetLogLevel() const { return m_LogLevel; }
    const std::string& GetLogPath() const { return m_LogPath; }

    // ---- state the document and the tests read
    SessionKind GetSessionKind() const { return m_bSessionKind; }
    uint32_t GetOwnId() const { return m_OwnPInfo.m_PID; }
    uint32_t GetHostId() const { return m_HostID; }
    uint32_t GetHostGroupId() const { return m_HostGroupID; }
    uint32_t GetCurrentGroup() const { return m_CurGroupID; }
    uint32_t GetMasterId() const { return m_MasterID; }
    int32_t GetExchangePhase() const { return m_ExchangePhase; }
    // The host's planned pause by how near it is: far, a quarter of an hour
    // ahead, the notice due at ten minutes and sent, near (five minutes: no
    // joins), the pause itself, over.
    enum PauseState : int32_t
    {
        kPauseFar = 0,
        kPauseNear = 1,
        kPauseQuarterHour = 2,
        kPauseNoticeDue = 3,
        kPauseNoticed = 4,
        kPauseStopped = 5,
        kPauseOver = 6,
    };
    int32_t GetPauseState() const { return m_PauseState; }
    // The host-stop warning level (the kind of the host's last stop notice).
    int32_t GetHostStopLevel() const { return m_NoticeKind; }
    bool IsGameStartPending() const { return m_GameStartPending != 0; }
    // A master, watch or assistant request awaits its answer.
    bool IsBusy() const { return m_RequestPending != 0; }
    void ClearGameStartPending() { m_GameStartPending = 0; }
    bool IsLobbyLaunched() const { return m_bLobby != 0; }
    uint32_t GetMaxPlayers() const { return m_MaxPlayers; }
    // The no-communication time: how long any answer may be waited for (ms).
    uint32_t GetNoComTime() const { return m_NoComTime; }
    int GetGamePlayers() const { return m_nGamePlayers; }
    const std::array<CNetPlayerInfo, 4>& Seats() const { return m_CPIArray; }
    const std::vector<CNetPlayerInfo>& SubPlayers() const { return m_SubPIArray; }
    const std::vector<CNetPlayerInfo>& Members() const { return m_MemberArray; }
    const CNetPlayerInfo& OwnInfo() const { return m_OwnPInfo; }
    bool HostRuleUse() const { return m_fHRuleUse != 0; }
    bool NoCharInfo() const { return m_fNoCharInfo != 0; }
    const std::vector<std::string>& ChatLines() const { return m_ChatLines; }
    const CNetChatLog& GetChatLog() const { return m_ChatLog; }
    // The text (CP932) of the chat line the last poll copied, without its name.
    const std::string& LastChatText() const { return m_LastChatText; }
    // The name (CP932) of the member whose 終了 broke the own group up, as the
    // last break-up named it; empty when it was the own request, the host's
    // doing or a player the session did not seat.
    const std::string& GroupEndedBy() const { return m_GroupEndedBy; }
    std::time_t GetPauseStart() const { return m_PauseStart; }
    // Host: the last joins it refused, the oldest first, and how many it
    // refused in all (a count that changes when one more is).
    struct CRefusedEntry
    {
        std::string name; // UTF-8
        uint32_t verdict = 0;
        std::time_t when = 0;
    };
    static constexpr std::size_t kRefusalsKept = 5;
    const std::deque<CRefusedEntry>& RefusedEntries() const { return m_Refusals; }
    uint32_t GetRefusalCount() const { return m_nRefusalCount; }

private:
    struct CPendingEntry
    {
        std::array<uint8_t, 16> challenge{};
        int attempts = 0;
        bool registered = false;
        // What the player proves its password against: the character's
        // verifier, one made from an older file's password, or (a name the
        // host takes no new characters for) one that nothing matches.
        std::optional<entryproof::CPasswordVerifier> verifier;
        std::array<uint8_t, entryproof::kKeySize> serverSignature{};
        std::string path;
        // The player as it joined; a member of the session once its entry is proven.
        CNetPlayerInfo info;
    };

    // What the master's setup waits for; each wait ends after the
    // no-communication time with the time-out of its step.
    enum SetupWait : uint8_t
    {
        kWaitNone,
        kWaitMasterRes,
        kWaitMasterAns,
        kWaitExchange,
        kWaitStartAnswers,
    };
    void BeginSetupWait(SetupWait wait);
    // After SendGameStart: the other seats, whose answer is due.
    void AwaitStartAnswers();
    // The first person whose answer to the start is due; 0 none.
    uint32_t FirstPersonToAnswerStart() const;
    // A setup wait past its time becomes the time-out notification of its
    // step (0 while nothing is due).
    uint32_t CheckSetupWait(CVNETMSG& msg);

    std::time_t Now() const;
    void Log(int level, const std::string& line);
    void Box(const std::string& text) { MessageBox(text, INetUi::kBoxOk); }
    // The library's name of a player; false, quietly, when it has none.
    bool ReadPlayerName(uint32_t id, std::string& out);
    // A player's entry; false, quietly, when the library has none.
    bool ReadPlayerInfo(uint32_t id, CNetPlayerInfo& out);
    // The name a player goes by at the table (CP932): its entry's, or the
    // library's name of a player whose entry names nobody.
    std::string TableName(uint32_t id, const CNetPlayerInfo& info);
    // The same in UTF-8.
    std::string NameAtTable(uint32_t id, const CNetPlayerInfo& info);
    // The seat's record of a player, else its entry; false when neither is
    // known.
    bool FindSeatOrEntry(uint32_t id, CNetPlayerInfo& out);
    void Status(const std::string& text);
    void ShowHostError(uint32_t result);
    std::string ReadSettingText(const char* section, const char* name, const std::string& def) const;
    int32_t ReadSettingInt(const char* section, const char* name, int32_t def) const;
    void ReadHostFlags();
    void ComputePauseStart();
    void AdvancePause();
    bool CreateCompPlayer(const std::string& path, const std::string& name);
    bool SaveCharacter(CPdatDoc& chara, std::string& path);
    // A user character of this machine's person (not one kept for a network
    // player): it keeps its kind when it plays or is stored on the network.
    bool IsOwnUserCharacter(const std::string& name) const;
    bool OpenCharacterByName(const std::string& name, CPdatDoc& chara, std::string& path, int& kind);
    std::vector<uint8_t> PackCharacter(uint32_t id, const CPdatDoc& chara);
    uint32_t SendBlock(uint32_t to, std::vector<uint8_t>& block, uint32_t from = 0);
    void DeleteCurrentGroup();

    // Poll handlers: each takes a notification of the library and answers
    // the code the caller sees (0 when the session keeps it to itself).
    using PollHandler = uint32_t (CTvCom::*)(CVNETMSG& msg, uint32_t ch);
    struct PollRoute
    {
        uint32_t code;
        PollHandler handler;
    };
    static const PollRoute kPollRoutes[];
    // Whether a notification came from the library or the host (or from the
    // own player: the library's word on its own sends); a player cannot send
    // under those ids, because the host stamps every sender.
    bool FromHost(const CVNETMSG& msg) const;
    // Drops a notification that makes no sense where it arrives: says so in
    // the network log and answers 0.
    uint32_t Drop(const CVNETMSG& msg, uint32_t ch, const char* why);
    uint32_t OnChat(CVNETMSG& msg, uint32_t ch);
    uint32_t OnHostStop(CVNETMSG& msg, uint32_t ch);
    uint32_t OnReject(CVNETMSG& msg, uint32_t ch);
    uint32_t OnEntry(CVNETMSG& msg, uint32_t ch);
    uint32_t FailEntry(CVNETMSG& msg, uint32_t result);
    uint32_t TakeEntryAccepted(CVNETMSG& msg);
    uint32_t AnswerEntryChallenge(CVNETMSG& msg);
    bool ChooseEntryPasswords(uint8_t attempt, bool registered, bool lobby, uint32_t& status,
                              std::string& proofPassword, std::string& newPassword);
    uint32_t OnEntryRes(CVNETMSG& msg, uint32_t ch);
    // The host checks a new player; arrival is its line for the log, written with the verdict.
    void CheckNewPlayer(uint32_t id, const uint8_t* data, const std::string& arrival);
    void SendEntry(uint32_t player, CPendingEntry& entry, uint8_t attempt);
    // Refuses the entries of the name that still wait for their proof.
    void DropPendingEntriesOf(const std::string& name);
    // Host: counts a new character begun by the player's address; false
    // when the address began as many as the host allows.
    bool TakeNewCharacter(uint32_t player);
    // The verifier a joiner proves its password against when none is kept:
    // made from the password an older file holds or, for a name without one,
    // one that nothing matches; either with the name's own salt.
    std::optional<entryproof::CPasswordVerifier> EntryVerifier(const std::string& name,
                                                               const std::string& stored) const;
    // The channel binding of the connection (host: of the player).
    std::optional<std::array<uint8_t, entryproof::kBindingSize>> ChannelBindingOf(uint32_t player);
    // A join refused for the host's key: asks the person to pin a host met
    // for the first time (true: pinned, join again) or says why not.
    bool AcceptHostKey(uint32_t result);
    uint32_t OnMasterRes(CVNETMSG& msg, uint32_t ch);
    uint32_t OnMasterSet(CVNETMSG& msg, uint32_t ch);
    uint32_t OnMasterAns(CVNETMSG& msg, uint32_t ch);
    uint32_t OnAssistRes(CVNETMSG& msg, uint32_t ch);
    uint32_t OnAssistSet(CVNETMSG& msg, uint32_t ch);
    uint32_t OnWatch(CVNETMSG& msg, uint32_t ch);
    uint32_t OnWatchRes(CVNETMSG& msg, uint32_t ch);
    uint32_t OnWatchEnd(CVNETMSG& msg, uint32_t ch);
    uint32_t OnWatchEndRes(CVNETMSG& msg, uint32_t ch);
    uint32_t OnAgent(CVNETMSG& msg, uint32_t ch);
    uint32_t OnGameStart(CVNETMSG& msg, uint32_t ch);
    uint32_t OnGameStartRes(CVNETMSG& msg, uint32_t ch);
    uint32_t OnBreakup(CVNETMSG& msg, uint32_t ch);
    uint32_t OnRecvUD(CVNETMSG& msg, uint32_t ch);
    uint32_t OnRecvUDRes(CVNETMSG& msg, uint32_t ch);
    uint32_t OnSendUD(CVNETMSG& msg, uint32_t ch);
    uint32_t OnSendUDRes(CVNETMSG& msg, uint32_t ch);
    uint32_t OnAddPlayer(CVNETMSG& msg, uint32_t ch);
    uint32_t OnDelPlayer(CVNETMSG& msg, uint32_t ch);
    uint32_t WatcherGone(CVNETMSG& msg, uint32_t spectator);
    uint32_t OnSessionChange(CVNETMSG& msg, uint32_t ch);
    uint32_t OnDelGroup(CVNETMSG& msg, uint32_t ch);
    uint32_t OnDelMember(CVNETMSG& msg, uint32_t ch);
    uint32_t OnSetPlayerData(CVNETMSG& msg, uint32_t ch);
    // host: the proxy seated for the person lost takes that person's name,
    // face and voice in its entry, when the person left lately.
    void NameProxyAfter(CNetPlayerInfo& proxy, uint32_t lost);
    uint32_t OnTimeout(CVNETMSG& msg, uint32_t ch);
    uint32_t EndStep(CVNETMSG& msg, uint32_t p, uint32_t ch);

    CNetEnv m_env;
    uint32_t m_MaxPlayers = 0;
    uint32_t m_NoComTime = 0;
    uint32_t m_HostSearchTime = 0;
    int32_t m_ExchangePhase = 0;
    uint8_t m_bLobby = 0;
    uint8_t m_bDummy1 = 0;
    uint8_t m_fHRuleUse = 0;
    uint8_t m_bDummy2 = 0;
    uint8_t m_fNoNewCC = 0;
    CNewCharacterLimit m_NewCharacters;
    uint8_t m_fNoCharInfo = 0;
    uint8_t m_fHostPause = 0;
    int32_t m_PauseHour = 6;
    int32_t m_PauseMin = 0;
    int32_t m_PauseLength = 60;
    int32_t m_PauseState = kPauseFar;
    int32_t m_NoticeKind = 0;
    bool m_bWindingDown = false;
    std::time_t m_PauseStart = 0;
    uint32_t m_HostGroupID = 0;
    uint32_t m_HostID = 0;
    uint32_t m_LastGroupID = 0;
    uint32_t m_CurGroupID = 0;
    uint32_t m_MasterID = 0;
    SessionKind m_bSessionKind = kNone;
    CNetPlayerInfo m_OwnPInfo;
    std::string m_Password;
    std::string m_NewPassword;
    int32_t m_GameStartPending = 0;
    int32_t m_RequestPending = 0;
    // The group whose master was asked to let the own player watch (0 when
    // no watch request is waiting for its answer).
    uint32_t m_WatchAskedGroup = 0;
    // Set while the own end of watching waits for the master's answer.
    bool m_WatchEnding = false;
    // The master whose table the host took the own player from as one that
    // fell behind: the host's answer in its name that follows is no news.
    uint32_t m_WatchLeftBehindBy = 0;
    void* m_pLobby = nullptr;
    int m_nGamePlayers = 0;
    int m_nHumanPlayers = 0;
    int m_nCompPlayers = 0;
    std::array<CNetPlayerInfo, 4> m_CPIArray;
    std::vector<CNetPlayerInfo> m_SubPIArray;
    CNetPlayerInfo m_AssistInfo;
    std::vector<CNetPlayerInfo> m_MemberArray;
    // host: the people who left lately, newest last, so that the proxy the
    // library seats for one of them takes its name, face and voice.
    std::deque<CNetPlayerInfo> m_DepartedMembers;
    static constexpr std::size_t kDepartedKept = 64;
    std::vector<std::string> m_ChatLines;
    CNetChatLog m_ChatLog;
    std::string m_LastChatText;
    std::string m_GroupEndedBy;
    std::map<uint32_t, CPendingEntry> m_Entries;
    // The salt offered for a name without a verifier is a keyed hash of the
    // name: the same on every try, so it does not tell whether the name exists.
    std::array<uint8_t, 32> m_NameSaltKey{};
    // Client: the signature the host must answer a proof with.
    std::optional<std::array<uint8_t, entryproof::kKeySize>> m_ExpectedHostSignature;
    std::string m_OwnCharaPath;
    // The names in the folder of characters, listed at the first new
    // character: the next ones are named without listing it again.
    CFolderNames m_CharaFileNames;
    std::string m_LogPath;
    int m_LogLevel = 0;
    std::string m_HostFilePath;
    SetupWait m_SetupWait = kWaitNone;
    uint32_t m_SetupWaitSince = 0;
    std::vector<uint32_t> m_StartAnswersDue;
    std::deque<CRefusedEntry> m_Refusals;
    uint32_t m_nRefusalCount = 0;
    // How much is said of refused joins, and whether the last was said.
    CRefusalLines m_RefusalLines;
    bool m_RefusalSaid = true;
    void SayCountedRefusals();
};
