/*
 * Runs one program's side of a network session: it opens the library, hosts or joins, forms game
 * groups and moves character records between players. Open comes first, since it loads the limits
 * and settings; a host then goes through SessCreate before it adds players, a client through
 * SessJoin. Requests are built as command blocks and leave through SendBlock, which may bring the
 * answer back in the same block. Seats live in m_CPIArray, watchers and assistants in
 * m_SubPIArray, and both empty with the group, while the host's m_MemberArray lasts until
 * CloseSession. Player entries hold CP932 text; the UI and the catalogue take UTF-8.
 */
#include "net/TvCom.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "characters/Scrambler.h"
#include "net/CommandBlock.h"
#include "net/NetDocCore.h"
#include "net/NetTexts.h"
#include "net/NetUi.h"
#include "platform/Cp932.h"
#include "platform/DataProtector.h"
#include "platform/SettingsStore.h"
#include "records/AppSettings.h"
#include "records/Profile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <thread>

using cmdblock::Block;
using cmdblock::Get;
using cmdblock::Put;
using cmdblock::Put32;

namespace
{
constexpr const char* kFreePlayer = "フリープレイヤー";
constexpr const char* kComputerPlayer = "コンピュータプレイヤー";
// The application GUID of the join, own-player and host blocks and of the
// lobby registration.
constexpr uint8_t kAppGuid[16] = {0x6b, 0x1e, 0x52, 0x0c, 0x93, 0x7a, 0x4d, 0x41,
                                  0xa8, 0x15, 0x2f, 0x60, 0xd4, 0x9c, 0x37, 0xe2};

// A fixed field of CP932 bytes from a UTF-8 text.
std::string Field(const std::string& utf8, std::size_t width)
{
    return platform::ToCp932(platform::Cp932Truncate(utf8, width));
}

// The library calls this through a plain function pointer, so the UI object comes back as the
// context. Without a UI the verdict is 4, the same as a cancelled choice. At most three ids are
// written, one for each opponent at a table of four, so chosen needs room for three; a fourth id
// from the UI is dropped.
uint32_t ChooseThroughUi(void* context, const CVNET_CANDIDATE* candidates, uint32_t count, uint32_t* chosen,
                         uint32_t* chosenCount)
{
    auto* ui = static_cast<INetUi*>(context);
    std::vector<uint32_t> ids;
    const uint32_t verdict = ui ? ui->ChooseOpponents({candidates, candidates + count}, ids) : 4;
    *chosenCount = static_cast<uint32_t>(std::min<std::size_t>(ids.size(), 3));
    for (uint32_t i = 0; i < *chosenCount; ++i)
        chosen[i] = ids[i];
    return verdict;
}

void CallMessageWaiting(void* context) { (*static_cast<const std::function<void()>*>(context))(); }

void WriteCvNetSetting(void* context, const char* section, const char* name, const char* value)
{
    // The context is the settings store given to Open, and it may be null when the program runs
    // without settings; the value is then dropped.
    auto* store = static_cast<platform::CSettingsStore*>(context);
    if (store)
        store->WriteString(regkey::SectionKey(section), name, value);
}

// A player entry of the character's name, face and voice (CP932 fields).
CNetPlayerInfo MakeInfo(uint8_t sessState, uint8_t type, const std::string& name, const char* comment,
                        const CPdatDoc* chara, const std::string& path)
{
    // m_PID is not set here, because the library gives out the id once the player is created;
    // callers fill it in from msg.from. A null chara, as on a join, leaves face, voice and sort
    // flag at their defaults.
    CNetPlayerInfo info;
    info.m_bSessState = sessState;
    info.m_bPlayerType = type;
    info.m_bPlayerTypeSub = CNetPlayerInfo::kSubNormal;
    info.m_bHuman = type == CNetPlayerInfo::kTypeHuman ? 1 : 0;
    info.m_bConnected = 1;
    info.m_Name = Field(name, CNetPlayerInfo::kNameWidth);
    info.m_Comment = Field(comment, CNetPlayerInfo::kCommentWidth);
    if (chara)
    {
        info.m_bNoSort = static_cast<uint8_t>(chara->IsNoSort() != 0);
        info.m_FaceName = Field(chara->GetFaceName(), CNetPlayerInfo::kFaceWidth);
        info.m_VoiceName = Field(chara->GetVoiceName(), CNetPlayerInfo::kVoiceWidth);
    }
    info.m_Path = path;
    return info;
}

// The player's password travels only inside the entry blocks; the
// character's network record goes out without it.
std::vector<uint8_t> PackWithoutPassword(const CPdatDoc& chara, bool full)
{
    // The password is blanked in a copy, so the caller's character keeps its own and can still be
    // saved with it afterwards.
    CPdatDoc copy = chara;
    copy.SetPassword(std::string());
    return full ? copy.PackNetRecordFull() : copy.PackNetRecord();
}
} // namespace

// The salt key is drawn anew for each object, so it does not carry over to the next run. The lobby
// registration is written only when registrationKeysHeld is set and says yes; if the working
// directory cannot be read, an empty path is registered rather than an exception thrown.
CTvCom::CTvCom(CNetEnv env) : m_env(std::move(env))
{
    RAND_bytes(m_NameSaltKey.data(), static_cast<int>(m_NameSaltKey.size()));
    if (m_env.settings && m_env.registrationKeysHeld && m_env.registrationKeysHeld())
    {
        std::error_code ec;
        const std::filesystem::path work = std::filesystem::current_path(ec);
        RegisterLobbyApp(*m_env.settings, m_env.programDir, ec ? std::string() : work.string());
    }
}

// CloseSession also closes the library, so an object that goes out of scope in mid-session still
// shuts its connection down.
CTvCom::~CTvCom() { CloseSession(); }

std::time_t CTvCom::Now() const { return m_env.now ? m_env.now() : std::time(nullptr); }

void CTvCom::Status(const std::string& text)
{
    CVNETMSG msg;
    InitMsg(msg);
    // The message takes a writable pointer while text is const, hence the copy. The line goes two
    // ways: as a status message through the library's queue and directly to the UI.
    std::string copy = text;
    msg.data = copy.data();
    PostStatusText(msg);
    if (m_env.ui)
        m_env.ui->StatusText(text);
}

// Turns a library error into a message for the person. CVERR_SILENT shows nothing, and a code
// without a case of its own gets the general text about creating a host. On a join the host key
// errors do not come here; SessJoin hands them to AcceptHostKey, which can name the host and the
// file.
void CTvCom::ShowHostError(uint32_t result)
{
    switch (result)
    {
    case CVERR_NOTREACHED:
        Box("ホストに接続することができませんでした。");
        break;
    case CVERR_INITTWICE:
    case CVERR_FATAL:
        Box("致命的なエラーが発生しました。ホストが生成できません。");
        break;
    case CVERR_NOCONNECTION:
        Box("ﾈｯﾄﾜｰｸとの接続は行われませんでした。");
        break;
    case CVERR_HOSTEXISTS:
        Box("既にホストが設定されています。");
        break;
    case CVERR_HOSTFULL:
        Box(CNetDocCore::JoinRefusalText(cvblock::kVerdictHostFull));
        break;
    case CVERR_HOSTBUSY:
        Box("ホストは他のプレイヤーの接続を処理中です。ホストに接続できません。\n"
            "しばらくしてからもう一度接続してください。");
        break;
    case CVERR_NOKEYFOLDER:
        Box("ホストの鍵を確かめるための設定フォルダーがないため、接続しません。");
        break;
    case CVERR_SILENT:
        break;
    default:
        Box("ホストの生成に失敗しました。");
        break;
    }
}

// A missing store and a missing value both give def, so callers need not tell the two apart.
std::string CTvCom::ReadSettingText(const char* section, const char* name, const std::string& def) const
{
    if (!m_env.settings)
        return def;
    return m_env.settings->ReadString(regkey::SectionKey(section), name).value_or(def);
}

int32_t CTvCom::ReadSettingInt(const char* section, const char* name, int32_t def) const
{
    if (!m_env.settings)
        return def;
    return m_env.settings->ReadInt(regkey::SectionKey(section), name).value_or(def);
}

// Runs in Open and again in SessCreate, so a setting changed between the two takes effect for the
// new session. The switches count as on when the setting is missing.
void CTvCom::ReadHostFlags()
{
    m_fHRuleUse = ReadSettingInt("Net", "HRuleUse", 1) != 0;
    m_fNoNewCC = ReadSettingInt("Net", "NoNewCharCreate", 1) != 0;
    // A negative setting is raised to 0 before the cast; -1 would otherwise become 4294967295 and
    // lift the limit altogether.
    m_NewCharacters.SetPerHour(static_cast<uint32_t>(
        std::max(0, ReadSettingInt("Net", "NewCharPerHour", CNewCharacterLimit::kDefaultPerHour))));
    m_fNoCharInfo = ReadSettingInt("Net", "NoSendCharInfo", 1) != 0;
    m_fHostPause = ReadSettingInt("Net", "HRUse", 1) != 0;
    m_PauseHour = ReadSettingInt("Net", "HRHour", 6);
    m_PauseMin = ReadSettingInt("Net", "HRMin", 0);
    m_PauseLength = ReadSettingInt("Net", "HRInter", 60);
}

// The limit counts by network address, not by player id, so a person who reconnects under a new id
// draws on the same allowance. If the address cannot be had, it stays 0 and the limiter is asked
// about address 0.
bool CTvCom::TakeNewCharacter(uint32_t player)
{
    uint32_t address = 0;
    CVNETMSG msg;
    InitMsg(msg);
    msg.from = player;
    msg.data = &address;
    msg.size = sizeof address;
    GetPlayerAddress(msg);
    return m_NewCharacters.Take(address, CNewCharacterLimit::Clock::now());
}

// ---- opening, hosting and joining -------------------------------------------

bool CTvCom::Open(uint32_t maxPlayers, uint32_t noComMs, uint32_t searchMs)
{
    // The log and the host file are prepared before the block is filled, because the block takes
    // raw pointers into m_HostFilePath and m_LogPath. Changing either string after its c_str call
    // would leave the block with a dangling pointer.
    StartLog();
    PrepareHostFile(m_HostFilePath);
    CVNET_OPEN block{};
    block.receiveSize = kRecvBufferSize;
    block.one = 1;
    block.company = "Corvandel";
    block.product = "TILVAR\\6.0";
    block.hostFile = m_HostFilePath.c_str();
    block.logFile = m_LogPath.c_str();
    block.logLevel = static_cast<uint32_t>(m_LogLevel);
    block.helpFile = "";
    block.chooser = ChooseThroughUi;
    block.chooserContext = m_env.ui;
    block.settingWriter = WriteCvNetSetting;
    block.settingContext = m_env.settings;
    block.port = m_env.port;
    block.loopbackOnly = m_env.loopbackOnly ? 1 : 0;
    block.keyFolder = m_env.keyFolder.empty() ? nullptr : m_env.keyFolder.c_str();
    if (m_env.messageWaiting)
    {
        // The library gets the address of the function object inside m_env, and CallMessageWaiting
        // calls it unchecked. It must therefore stay in place and not be emptied while the library
        // can still wake the program.
        block.waker = CallMessageWaiting;
        block.wakerContext = &m_env.messageWaiting;
    }

    // The start delay of "/CVNOPDELAY <ms>", for starting several instances on one machine.
    std::string upper = m_env.commandLine;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    const std::size_t delayAt = upper.find("/CVNOPDELAY");
    if (delayAt != std::string::npos)
    {
        // The switch is 11 characters long and one separator follows, hence 12. "/CVNOPDELAY 500
        // /X" leaves "500 /X", which is cut at the blank to "500" and waits 500 ms. The min keeps
        // substr from throwing when the switch ends the line, and the wait is capped at 60000 ms.
        std::string rest = upper.substr(std::min(upper.size(), delayAt + 12));
        rest = rest.substr(0, rest.find_first_of(" /"));
        const long ms = std::strtol(rest.c_str(), nullptr, 10);
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long>(ms, 60000)));
    }

    // A function table in the environment takes the place of loading the library from
    // libraryFolder; both ways use the same block.
    const bool opened = m_env.exports ? OpenWith(*m_env.exports, m_env.module, block)
                                      : CCom::Open(block, m_env.libraryFolder);
    if (!opened)
        return false;
    // The state below is reset only once the library is open, so a failed Open leaves the members
    // as they were. The limits are kept for SessCreate and SessJoin, which pass them on to the
    // library.
    m_MaxPlayers = maxPlayers;
    m_NoComTime = noComMs;
    m_HostSearchTime = searchMs;
    m_ExchangePhase = kExNone;
    m_HostGroupID = m_HostID = m_LastGroupID = m_CurGroupID = m_MasterID = 0;
    for (CNetPlayerInfo& seat : m_CPIArray)
        seat.Clear();
    m_bSessionKind = kNone;
    m_OwnPInfo.Clear();
    m_AssistInfo.Clear();
    m_PauseState = kPauseFar;
    m_NoticeKind = 0;
    ReadHostFlags();
    if (m_fHostPause)
        ComputePauseStart();
    return true;
}

// Sets m_PauseStart to the next time the clock shows the configured hour and minute. With 6:00
// configured and 7:10 now, today's 6:00 has passed and tomorrow's is taken; at 5:00 it is today's.
// Open calls this after ReadHostFlags, which supplies the hour and minute.
void CTvCom::ComputePauseStart()
{
    const std::time_t now = Now();
    std::tm local{};
    localtime_r(&now, &local);
    std::string upper = m_env.commandLine;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    // The test switch is "/D", one character of free choice, then "HREST", which is why eight
    // characters must be there before the compare. It puts the pause at the next full hour: at
    // 14:20 it starts at 15:00.
    const std::size_t d = upper.find("/D");
    const bool testHour =
        d != std::string::npos && upper.size() >= d + 8 && upper.compare(d + 3, 5, "HREST") == 0;
    if (testHour)
    {
        local.tm_hour += 1;
        local.tm_min = 0;
        local.tm_sec = 0;
        m_PauseStart = std::mktime(&local);
        return;
    }
    local.tm_hour = m_PauseHour;
    local.tm_min = m_PauseMin;
    std::time_t start = std::mktime(&local);
    if (start < now)
    {
        // mktime carries an overflowing day into the next month, so the 32nd of a month needs no
        // handling here.
        local.tm_mday += 1;
        start = std::mktime(&local);
    }
    m_PauseStart = start;
}

// Moves the pause on by at most one state a call, so it has to be called again and again, and a
// late caller still passes through each state in turn. For a pause at 6:00 the steps fall due at
// 5:45, 5:50, the call after that, 5:55 and 6:00, and with a length of 60 the pause is over at
// 7:00.
void CTvCom::AdvancePause()
{
    const std::time_t now = Now();
    switch (m_PauseState)
    {
    case kPauseFar:
        if (now >= m_PauseStart - 15 * 60)
            m_PauseState = kPauseQuarterHour;
        break;
    case kPauseQuarterHour:
        if (now >= m_PauseStart - 10 * 60)
            m_PauseState = kPauseNoticeDue;
        break;
    case kPauseNoticeDue:
        // This state lasts until the next call and waits for no time, so a caller that looks at
        // the state between calls meets it once and can give the notice then.
        m_PauseState = kPauseNoticed;
        break;
    case kPauseNoticed:
        if (now >= m_PauseStart - 5 * 60)
            m_PauseState = kPauseNear;
        break;
    case kPauseNear:
        if (now >= m_PauseStart)
            m_PauseState = kPauseStopped;
        break;
    case kPauseStopped:
        // The length is in minutes, split into hours and a rest: 90 gives 3600 + 1800 = 5400
        // seconds.
        if (now >= m_PauseStart + static_cast<std::time_t>(m_PauseLength / 60) * 3600 +
                       static_cast<std::time_t>(m_PauseLength % 60) * 60)
            m_PauseState = kPauseOver;
        break;
    default:
        break;
    }
}

// Creates the session and makes this program its host. It has to succeed before
// CreateAllCompPlayer and HostPlayer: they rely on m_bSessionKind, m_HostID and m_bLobby, which
// are set here. On failure the person is told and the session kind stays as it was.
bool CTvCom::SessCreate(const std::string& userName, const std::string& provider, void* lobby,
                        void* lobbySettings)
{
    const int computers = m_env.catalog ? m_env.catalog->GetComputerCount() : 0;
    // Room for every computer player and the host's own player, counted once.
    const uint64_t raised = static_cast<uint64_t>(m_MaxPlayers) + static_cast<uint64_t>(computers) + 1;
    // The sum is formed in 64 bits so that it cannot wrap, then capped at 65535. A limit of 20
    // with 5 computer players becomes 20 + 5 + 1 = 26.
    m_MaxPlayers = static_cast<uint32_t>(std::min<uint64_t>(raised, 65535));
    uint8_t info[28] = {1, 5};
    // The host block keeps bare pointers, so these strings must be named locals that live until
    // CreateSession returns.
    const std::string sessionName = Field(userName, CNetPlayerInfo::kNameWidth);
    const std::string providerName = provider;
    const std::string groupName = platform::ToCp932(kFreePlayer);
    CVNET_HOST host{};
    std::memcpy(host.guid, kAppGuid, sizeof kAppGuid);
    host.sessionName = sessionName.c_str();
    host.one = 1;
    host.maxPlayers = m_MaxPlayers;
    host.four = 4;
    host.noComTime = m_NoComTime;
    host.searchTime = m_HostSearchTime;
    host.hasProvider = providerName.empty() ? 0 : 1;
    host.provider = providerName.empty() ? nullptr : providerName.c_str();
    host.groupName = groupName.c_str();
    host.groupComment = groupName.c_str();
    host.groupInfo = info;
    host.groupInfoSize = sizeof info;
    host.lobby = lobby;
    host.lobbySettings = lobbySettings;
    CVNETMSG msg;
    InitMsg(msg);
    if (!CreateSession(msg, host))
    {
        ShowHostError(msg.result);
        return false;
    }
    m_HostID = msg.from;
    m_bSessionKind = kHost;
    // The library is given info as a writable buffer, and the host group's id is read back from
    // its bytes 4 to 7. This must wait until CreateSession has succeeded.
    std::memcpy(&m_HostGroupID, info + 4, 4);
    ResetGroupState();
    m_Password.clear();
    m_NewPassword.clear();
    m_PauseState = kPauseFar;
    m_NoticeKind = 0;
    m_pLobby = lobby;
    m_bLobby = lobby != nullptr;
    ReadHostFlags();
    CVNETMSG flag;
    InitMsg(flag);
    SetSessionFlag(flag);
    // The key is logged and stored under Net/HostKey so that the host person can read it out to
    // someone who is asked to trust it. An empty key means it could not be read, and an earlier
    // stored one then stays.
    const std::string key = OwnHostKey();
    if (!key.empty())
    {
        Log(1, "host key " + key + "\n");
        if (m_env.settings)
            m_env.settings->WriteString(regkey::SectionKey("Net"), "HostKey", key);
    }
    return true;
}

std::string CTvCom::OwnHostKey()
{
    char text[CVNET_FINGERPRINT_SIZE] = {};
    CVNETMSG msg;
    InitMsg(msg);
    msg.data = text;
    msg.size = sizeof text;
    if (!GetOwnHostKey(msg))
        return {};
    return std::string(text, strnlen(text, sizeof text));
}

// Enters the catalogue's computer players, or just those that offered accepts when it is given.
// The first failure ends the loop with false, and players created before it remain in the session.
// No catalogue means nothing to create, which counts as success.
bool CTvCom::CreateAllCompPlayer(const std::function<bool(const std::string& name)>& offered)
{
    if (!m_env.catalog)
        return true;
    int position = 0;
    while (m_env.catalog->FindNextComputer(position))
    {
        std::string path;
        std::string name;
        if (!m_env.catalog->GetFileName(path, position) || !m_env.catalog->GetName(name, position))
            return false;
        if ((!offered || offered(name)) && !CreateCompPlayer(path, name))
            return false;
        // Steps past the entry just handled, whether it was created or turned down by offered;
        // without this the search would find it again.
        ++position;
    }
    return true;
}

// Opens the character file, creates the player in the library and then files it under the id the
// library returns. The name and comment pointers lead into info, so info must not change before
// the call is over.
bool CTvCom::CreateCompPlayer(const std::string& path, const std::string& name)
{
    CPdatDoc chara;
    if (!chara.OpenChara(path, 1, 0))
        return false;
    CNetPlayerInfo info = MakeInfo(1, CNetPlayerInfo::kTypeComputer, name, "コンピュータ", &chara, path);
    const auto data = info.PackForPeers();
    uint8_t part[28] = {1, 6, 9};
    const std::string group = platform::ToCp932(kComputerPlayer);
    CVNET_COMPPLAYER block{};
    block.groupName = group.c_str();
    block.groupComment = group.c_str();
    block.groupInfo = part;
    block.groupInfoSize = sizeof part;
    block.name = info.m_Name.c_str();
    block.comment = info.m_Comment.c_str();
    block.playerData = data.data();
    block.playerDataSize = static_cast<uint32_t>(data.size());
    CVNETMSG msg;
    InitMsg(msg);
    if (!CCom::CreateCompPlayer(msg, block))
        return false;
    info.m_PID = msg.from;
    // The member entry has to exist before SetUserData. On the host, IsComputerPlayer looks the id
    // up in m_MemberArray, and its answer selects the full record; in the other order the
    // computer's character would be packed in the shorter form.
    m_MemberArray.push_back(info);
    SetUserData(info.m_PID, chara);
    return true;
}

// On false, kind tells how far it got: -1 means that the name is not in the catalogue, another
// value that it is listed but its file could not be named or opened.
bool CTvCom::OpenCharacterByName(const std::string& name, CPdatDoc& chara, std::string& path, int& kind)
{
    kind = -1;
    if (!m_env.catalog)
        return false;
    const int index = m_env.catalog->Find(name);
    if (index < 0)
        return false;
    kind = m_env.catalog->GetKind(index);
    if (!m_env.catalog->GetFileName(path, index))
        return false;
    return chara.OpenChara(path, 1, 0);
}

// Writes the character and brings the catalogue into step with it. In a lobby session nothing is
// written and true is returned, so true does not prove that a file exists. An empty path is filled
// with a newly made file name, which the caller gets back.
bool CTvCom::SaveCharacter(CPdatDoc& chara, std::string& path)
{
    if (m_bLobby)
        return true;
    // A character the catalogue cannot list (a name longer than it holds) is
    // not kept: it would be saved as no one's, and found by no one.
    if (CCharCatalogEntry listed; listed.SetFromDoc(chara) != 0)
        return false;
    if (path.empty())
    {
        if (!CPdatDoc::MakeFileName(path, 1, chara.GetCharaName(), m_env.userDataDir + "/",
                                    &m_CharaFileNames))
            return false;
    }
    // The file is written first and the catalogue changed after, so a failed save leaves no
    // catalogue entry for a character that is not on disk.
    if (!chara.SaveAs(path))
        return false;
    if (m_env.catalog && !m_env.catalog->Contains(chara.GetCharaName()))
        m_env.catalog->Add(chara);
    else if (m_env.catalog)
        m_env.catalog->Update(chara);
    return true;
}

bool CTvCom::IsOwnUserCharacter(const std::string& name) const
{
    return !m_bLobby && m_env.catalog && m_env.catalog->IsUserName(name);
}

// Brings the host person into the session as a player. The character comes from the catalogue
// after a password check, from the current user in a lobby session, or is made new through the
// profile dialog. Only then is the player created in the library, the character saved and the
// member entry added. A cancelled dialog returns false before a player exists.
bool CTvCom::HostPlayer(const std::string& userName, std::string& charaPath, const std::string& provider,
                        const std::string& password, const std::string& newPassword)
{
    (void)provider;
    CPdatDoc chara;
    std::string path;
    bool found = false;
    std::string finalPassword;
    if (!m_bLobby && m_env.catalog && m_env.catalog->Contains(userName))
    {
        int kind = -1;
        if (!OpenCharacterByName(userName, chara, path, kind))
        {
            char text[256];
            std::snprintf(text, sizeof text, "ユーザー名 [%s] のユーザーファイルのオープンに失敗しました。",
                          userName.c_str());
            Box(text);
            return false;
        }
        found = true;
        // A character that is neither a network character nor the user's own is one that would be
        // overwritten, so the person must agree first; without a UI the answer is no.
        if (!chara.IsRemote() && !chara.IsUserChara())
        {
            if (!m_env.ui ||
                !m_env.ui->MessageBox("ネットワークキャラクター以外のキャラクター名が指定されました。\n"
                                      "このキャラクターの情報がクリアされますがよろしいですか？",
                                      INetUi::kBoxYesNo))
                return false;
            auto typed = m_env.ui->NewPassword(userName, password);
            if (!typed)
                return false;
            // Starting from a fresh document drops everything but name, face, voice and sort flag,
            // which is the clearing the person has just agreed to.
            CPdatDoc fresh;
            fresh.SetCharaName(chara.GetCharaName());
            fresh.SetFaceName(chara.GetFaceName());
            fresh.SetVoiceName(chara.GetVoiceName());
            fresh.SetNoSort(chara.IsNoSort());
            chara = fresh;
            finalPassword = *typed;
        }
        else
        {
            // The password is kept as a verifier beside the file (or, by an
            // older version, in the file itself).
            const std::filesystem::path folder = std::filesystem::path(path).parent_path();
            const std::string field = chara.GetPassword();
            const entryproof::CVerifierStore store(folder);
            const entryproof::CKeptVerifier kept = store.Lookup(userName);
            // A reason here means that the stored password cannot be checked at all. That must end
            // the attempt, because going on would treat the character as one without a password
            // and let a new one be chosen.
            if (const std::string why = entryproof::UnprovableReason(store, userName, kept, field);
                !why.empty())
            {
                Box("ﾌｧｲﾙの読み込みに失敗しました。\n" + why);
                return false;
            }
            const auto stored = entryproof::StoredVerifier(folder, userName, field);
            // The dialog receives the stored text only when the password still stands in the file
            // itself; with a kept verifier there is no plain text to hand over.
            const std::string plainStored = kept.verifier ? std::string() : field;
            const auto matches = [&](const std::string& typed)
            { return stored ? stored->Matches(typed) : typed.empty(); };
            if (!stored)
            {
                // A character that never had a password (the user's own,
                // made at the first start): its first one is chosen now,
                // as for a name the host does not know.
                auto typed = m_env.ui ? m_env.ui->NewPassword(userName, password) : std::nullopt;
                if (!typed)
                    return false;
                finalPassword = *typed;
            }
            else if (matches(password))
                finalPassword = password == newPassword ? password : newPassword;
            else
            {
                // The password passed in did not match. The person may try again until one matches
                // or a dialog is cancelled; without a UI the attempt ends at once.
                if (!m_env.ui || !m_env.ui->InvalidPassword(userName))
                    return false;
                // The registered password is compared here, on the host's own machine.
                for (;;)
                {
                    auto again = m_env.ui->RegisteredPassword(userName, plainStored);
                    if (!again)
                        return false;
                    if (matches(*again))
                    {
                        // The password typed here is kept as it is. newPassword counts only when
                        // the password passed in was right the first time.
                        finalPassword = *again;
                        break;
                    }
                    if (!m_env.ui->InvalidPassword(userName))
                        return false;
                }
            }
        }
        std::string why;
        // The password is kept before the player is created, so a folder that cannot be written
        // stops the hosting here, with a message, and not after others can see the player.
        if (!entryproof::KeepPassword(chara, std::filesystem::path(path).parent_path(), userName,
                                      finalPassword, &why))
        {
            Box("ﾌｧｲﾙの書き込みに失敗しました。\n" + why);
            return false;
        }
        StoreLastPassword(finalPassword);
    }
    else if (!m_bLobby)
    {
        auto typed = m_env.ui ? m_env.ui->NewPassword(userName, password) : std::nullopt;
        if (!typed)
            return false;
        finalPassword = *typed;
        StoreLastPassword(finalPassword);
    }
    else if (m_env.currentUser && m_env.currentUser->GetCharaName() == userName)
    {
        // In a lobby session the current user plays as they are: no password is asked, and the
        // profile dialog is skipped because found is set.
        chara = *m_env.currentUser;
        found = true;
    }
    if (!found)
    {
        // A new character starts as a copy of the current user's, so the person finds their own
        // profile in the dialog and edits from there. Name and user flag are then set for the new
        // entry.
        if (m_env.currentUser)
            chara = *m_env.currentUser;
        chara.SetCharaName(userName);
        chara.SetUserChara(1);
        std::string why;
        if (!entryproof::KeepPassword(chara, m_env.userDataDir, userName, finalPassword, &why))
        {
            Box("ﾌｧｲﾙの書き込みに失敗しました。\n" + why);
            return false;
        }
        if (!m_env.ui || !m_env.ui->EditProfile(chara))
            return false;
        // The dialog had the whole document to edit, so the name is set again; the password was
        // kept under userName and the player is about to enter under it.
        chara.SetCharaName(userName);
    }
    Status(kLobbyHint);
    // For a new character path is still empty at this point. It is filled in by SaveCharacter
    // below, and the entry is corrected then.
    m_OwnPInfo = MakeInfo(1, CNetPlayerInfo::kTypeHuman, userName, "ホストユーザー", &chara, path);
    m_OwnPInfo.m_Password = chara.GetPassword();
    const auto data = m_OwnPInfo.PackForPeers();
    CVNET_JOIN block{};
    std::memcpy(block.guid, kAppGuid, sizeof kAppGuid);
    block.name = m_OwnPInfo.m_Name.c_str();
    block.comment = m_OwnPInfo.m_Comment.c_str();
    block.noComTime = m_NoComTime;
    block.searchTime = m_HostSearchTime;
    block.playerData = data.data();
    block.playerDataSize = static_cast<uint32_t>(data.size());
    CVNETMSG msg;
    InitMsg(msg);
    if (!CreateOwnPlayer(msg, block))
        return false;
    m_OwnPInfo.m_PID = msg.from;
    // The person's own character stays theirs: it plays on the network as it
    // is and is still the user character of the next start. Only a character
    // kept for network play alone is marked as one.
    if (!IsOwnUserCharacter(userName))
        chara.SetRemote(1);
    chara.SetUserChara(1);
    // A failed save does not take the player out again: hosting goes on, and the entry keeps the
    // path it had.
    if (SaveCharacter(chara, path))
        m_OwnPInfo.m_Path = path;
    charaPath = path;
    m_OwnCharaPath = path;
    // This check has to follow the save, since SaveCharacter is what adds a new character to the
    // catalogue. Outside a lobby, a character that could not be listed gets no member entry,
    // though its player exists and its record is still set below.
    if (m_bLobby || (m_env.catalog && m_env.catalog->Contains(userName)))
        m_MemberArray.push_back(m_OwnPInfo);
    SetUserData(m_OwnPInfo.m_PID, chara);
    return true;
}

namespace
{
// Why the file of the pinned host keys cannot be read, as the person is told.
std::string PinFileProblemText(uint32_t problem)
{
    switch (problem)
    {
    case CVNET_PINFILE_LINK:
        return "シンボリックリンクになっています";
    case CVNET_PINFILE_NOTAFILE:
        return "フォルダーや FIFO など、通常のファイルではありません";
    case CVNET_PINFILE_TOOLARGE:
        return "1 MB より大きくなっています";
    default:
        return "システムが読み取りを拒否しました";
    }
}
} // namespace

// Deals with a join that failed over the host's key. It returns true in one case, when the person
// accepted an unknown key and it was pinned, so true means that the join may be made again. In the
// other cases it returns false, mostly after telling the person why.
bool CTvCom::AcceptHostKey(uint32_t result)
{
    if (result != CVERR_HOSTUNKNOWN && result != CVERR_HOSTKEYCHANGED && result != CVERR_HOSTNOTPROVEN &&
        result != CVERR_PINFILEUNREADABLE)
        return false;
    // This case is settled before the key is fetched: the host could not prove that it holds the
    // key, so there is no point in showing one to compare.
    if (result == CVERR_HOSTNOTPROVEN)
    {
        Box("ホストが本人であることを証明できませんでした。\n接続の途中に別のコンピュータが入り込んでいる恐れ"
            "があります。");
        return false;
    }
    CVNET_HOSTKEY key{};
    CVNETMSG msg;
    InitMsg(msg);
    msg.data = &key;
    msg.size = sizeof key;
    if (!GetHostKey(msg))
        return false;
    // The texts in the key block are fixed fields that may be full to the last byte, so their
    // length is bounded by the field and not left to a terminator.
    const std::string host(key.host, strnlen(key.host, sizeof key.host));
    // The person compares it with what the host reads out: both show it in
    // groups of four.
    const std::string fingerprint = nettext::ReadableFingerprint(
        std::string(key.fingerprint, strnlen(key.fingerprint, sizeof key.fingerprint)));
    const std::string file(key.pinFile, strnlen(key.pinFile, sizeof key.pinFile));
    // A pin file that cannot be read holds pins all the same: no key is
    // checked or pinned until the person mends it.
    const auto refusePinFile = [&]
    {
        Box("ホストの鍵を確かめるためのファイル " + file + " を読み取れないため、接続しません（" +
            PinFileProblemText(key.pinProblem) +
            "）。\nファイルはそのまま残してあります。読める通常のファイルに直してから接続し直してください。");
        return false;
    };
    // Must come before the trust question: with an unreadable file it is not known whether this
    // host already has a pin, so the person cannot be asked as if it were new.
    if (result == CVERR_PINFILEUNREADABLE)
        return refusePinFile();
    if (result == CVERR_HOSTKEYCHANGED)
    {
        Box("ホスト " + host +
            " の鍵が、以前に接続したときと違います。\n"
            "別のコンピュータがホストになりすましている恐れがあるため、接続しません。\n\n"
            "今回の鍵: " +
            fingerprint + "\n以前の鍵: " +
            nettext::ReadableFingerprint(std::string(key.pinned, strnlen(key.pinned, sizeof key.pinned))) +
            "\n\nホストの鍵が変わったことを確かめた場合は、" + file + " から「" + host +
            "」の行を削除してから接続し直してください。");
        return false;
    }
    if (!m_env.ui || !m_env.ui->TrustHost(host, fingerprint))
        return false;
    // The message was used to fetch the key, so it is reset before the next call. A nonzero result
    // means that the key is now pinned.
    InitMsg(msg);
    if (PinHost(msg) != 0)
        return true;
    // Pinning failed, so the key block is fetched once more to learn whether the pin file itself
    // is the trouble. That gives the person the exact reason; otherwise the general text about
    // saving is shown.
    InitMsg(msg);
    msg.data = &key;
    msg.size = sizeof key;
    if (GetHostKey(msg) && key.pinProblem != 0)
        return refusePinFile();
    Box("ホストの鍵を " + file + " に保存できなかったため、接続しません。");
    return false;
}

// Joins a host as a client, with at most one second try after an unknown key was accepted. The
// session members are set only after success, so a failed join leaves the old kind, passwords and
// lobby pointer, though m_OwnPInfo has been replaced already.
bool CTvCom::SessJoin(const std::string& userName, const std::string& provider, const std::string& password,
                      const std::string& newPassword, const std::string& hostName, void* lobby,
                      void* lobbySettings)
{
    // A client sends no face, voice or path at this stage, hence the null character and the empty
    // path.
    m_OwnPInfo = MakeInfo(2, CNetPlayerInfo::kTypeHuman, userName, "クライアント", nullptr, std::string());
    const auto data = m_OwnPInfo.PackForPeers();
    // The passwords stay here: the entry handshake proves them without
    // sending them.
    const std::string host = hostName;
    CVNET_JOIN block{};
    std::memcpy(block.guid, kAppGuid, sizeof kAppGuid);
    block.name = m_OwnPInfo.m_Name.c_str();
    block.comment = m_OwnPInfo.m_Comment.c_str();
    block.noComTime = m_NoComTime;
    block.searchTime = m_HostSearchTime;
    block.hasProvider = provider.empty() ? 0 : 1;
    block.provider = provider.empty() ? nullptr : provider.c_str();
    block.password = nullptr;
    block.newPassword = nullptr;
    block.hostName = host.c_str();
    block.playerData = data.data();
    block.playerDataSize = static_cast<uint32_t>(data.size());
    block.lobby = lobby;
    block.lobbySettings = lobbySettings;
    CVNETMSG msg;
    InitMsg(msg);
    uint32_t ok = JoinSession(msg, block);
    // A host met for the first time: once the person accepts its key, the
    // key is pinned and the join made again (it must prove the same key).
    if (!ok && msg.result == CVERR_HOSTUNKNOWN && AcceptHostKey(msg.result))
    {
        // The message still carries the first failure and is reset, so that the checks below judge
        // the second attempt by its own result.
        InitMsg(msg);
        ok = JoinSession(msg, block);
    }
    if (!ok)
    {
        // A refused host key says why, on the join right after pinning as on
        // any other; the person was asked about an unknown one already.
        if (msg.result == CVERR_HOSTKEYCHANGED || msg.result == CVERR_HOSTNOTPROVEN ||
            msg.result == CVERR_PINFILEUNREADABLE)
            AcceptHostKey(msg.result);
        else if (msg.result != CVERR_HOSTUNKNOWN)
            ShowHostError(msg.result);
        return false;
    }
    // The id is the library's to give, so the own entry is complete only now. GetUserData, for
    // one, relies on the session kind set next to decide whether character details are withheld.
    m_OwnPInfo.m_PID = msg.from;
    m_bSessionKind = kClient;
    ResetGroupState();
    m_Password = password;
    m_NewPassword = newPassword;
    m_PauseState = kPauseFar;
    m_NoticeKind = 0;
    m_pLobby = lobby;
    return true;
}

// Leaves the session but keeps the library open and the member list as it is; CloseSession is the
// full end.
void CTvCom::Disconnect()
{
    ResetGroupState();
    LeaveSession();
}

// Returns the result of leaving the group, or 1 when there was no group to leave, so a caller sees
// success in both cases. The group state is cleared even if the leave fails.
uint32_t CTvCom::ReturnToLobby()
{
    CVNETMSG msg;
    InitMsg(msg);
    msg.from = GetOwnId();
    // Only a group the session is in is left. Once the own group is gone
    // the library may already have seated the player in the next master's
    // group, and a leave that came late would take it out of that one: its
    // master would wait in vain for the player's answer to the start.
    const uint32_t result = m_CurGroupID != 0 ? LeaveGroup(msg) : 1;
    ResetGroupState();
    Status(kLobbyHint);
    return result;
}

void CTvCom::CloseSession()
{
    // ResetGroupState does not touch the member list, so it is emptied here; otherwise members of
    // the old session would still be found by FindMember in the next one.
    m_MemberArray.clear();
    ResetGroupState();
    m_bWindingDown = false;
    Close();
}

// Asks the library to start no more games while the session itself stays up. The flag is set
// before the request and stays set if that fails; CloseSession clears it. On a client this does
// nothing and returns false.
bool CTvCom::WindDown()
{
    if (m_bSessionKind != kHost)
        return false;
    m_bWindingDown = true;
    CVNETMSG msg;
    InitMsg(msg);
    return StopNewGames(msg) != 0;
}

// ---- senders -------------------------------------------------------------------

uint32_t CTvCom::SendBlock(uint32_t to, std::vector<uint8_t>& block, uint32_t from)
{
    CVNETMSG msg;
    InitMsg(msg);
    // A sender of 0 stands for the own player. The block is passed by a non-const reference
    // because the library may write its answer into it, which RequestWatch, RequestContinue and
    // RequestBreakup read after this returns.
    msg.from = from ? from : GetOwnId();
    msg.to = to;
    msg.data = block.data();
    msg.size = static_cast<uint32_t>(block.size());
    return Send(msg);
}

uint32_t CTvCom::SendChat(const std::string& text)
{
    constexpr cvblock::Bytes kText = cvblock::Chat::kText;
    // The text is cut to the size of the field, and the block is made one byte longer than the
    // text for the terminator. "abc" gives a block of kText.at + 4 bytes, not the full width of
    // the field.
    const std::string bytes = text.substr(0, kText.size);
    std::vector<uint8_t> block = Block(CVCMD_CHAT, kText.at + bytes.size() + 1);
    std::memcpy(block.data() + kText.at, bytes.data(), bytes.size());
    return SendBlock(m_CurGroupID, block);
}

uint32_t CTvCom::SendHostStop(uint32_t kind)
{
    std::vector<uint8_t> block = Block(CVCMD_HOSTSTOP, cvblock::HostStop::kSize);
    Put(block, cvblock::HostStop::kKind, kind);
    // Sent under the host's id and not the own player's, since this is the host speaking and the
    // host person may not be playing.
    return SendBlock(0, block, m_HostID);
}

uint32_t CTvCom::SendReject(uint32_t player, uint32_t verdict)
{
    std::vector<uint8_t> block = Block(CVCMD_REJECT, cvblock::Reject::kSize);
    Put(block, cvblock::Reject::kVerdict, verdict);
    // A player takes a verdict only from the host (or its group's master):
    // the host's refusal goes out as the host's, also where the host person
    // plays, whose player id is not the host's.
    return SendBlock(player, block, m_bSessionKind == kHost ? m_HostID : 0);
}

// Sends the verdict to the player and then tells the host person. The refusal list and the counter
// take in each refusal, while m_RefusalLines decides whether this one is also shown by itself, so
// that repeated joins do not flood the screen. The return value is that of the reject message.
uint32_t CTvCom::RefuseEntry(uint32_t player, const std::string& name, uint32_t verdict,
                             const std::string& cause)
{
    const uint32_t sent = SendReject(player, verdict);
    // Counts from the time before are told first, so the lines appear in the order in which things
    // happened.
    SayCountedRefusals();
    const bool newName = verdict == cvblock::kVerdictNotRegistered ||
                         verdict == cvblock::kVerdictNewCharacterLimit ||
                         verdict == cvblock::kVerdictNameTooLong || verdict == cvblock::kVerdictNameSpace;
    m_RefusalSaid = m_RefusalLines.Take(name, verdict, cause, newName, platform::TimeGetTime());
    if (m_env.ui && m_RefusalSaid)
        m_env.ui->JoinRefused(name, verdict, cause);
    // The host person learns who was refused and why: at once on the status
    // line, and the last few stay on the lobby's board.
    CRefusedEntry refused{name, verdict, Now()};
    m_Refusals.push_back(refused);
    // The oldest entries go first, so the list holds at most kRefusalsKept; m_nRefusalCount goes
    // on counting beyond that.
    while (m_Refusals.size() > kRefusalsKept)
        m_Refusals.pop_front();
    ++m_nRefusalCount;
    if (m_RefusalSaid)
        Status(CNetDocCore::HostRefusalLine(refused.name, verdict));
    return sent;
}

// Reports the refusals that were held back, one line for each group that has fallen due. A group
// without a name joins several players: a count of 12 reads "refused 12 more joins in the last
// minute". RefuseEntry calls this, but it has to be called at other times too if counts are to
// appear when no new refusal comes.
void CTvCom::SayCountedRefusals()
{
    for (const CRefusalLines::CCounted& counted : m_RefusalLines.Due(platform::TimeGetTime()))
    {
        const std::string line = counted.name.empty()
                                     ? "refused " + std::to_string(counted.count) +
                                           " more joins in the last minute, not told one by one"
                                     : "refused " + counted.name + " " + std::to_string(counted.count) +
                                           " more times in the last minute (verdict " +
                                           std::to_string(counted.verdict) + "), not told one by one";
        Log(1, line + "\n");
        if (m_env.ui)
            m_env.ui->JoinRefusalsCounted(line);
    }
}

// Asks to become the master of a new game. The library answers within Send by writing req.answer,
// so the answer is known here. The return value tells only that the request was sent: a busy host
// still gives nonzero, and m_RequestPending is what shows that it was granted.
uint32_t CTvCom::RequestMaster()
{
    uint8_t info[28] = {static_cast<uint8_t>(m_bSessionKind), 4, 9, 1};
    CVNET_MASTER req{};
    req.code = CVCMD_MASTER;
    req.name = m_OwnPInfo.m_Name.c_str();
    req.comment = m_OwnPInfo.m_Comment.c_str();
    req.groupInfo = info;
    req.groupInfoSize = sizeof info;
    req.four = 4;
    CVNETMSG msg;
    InitMsg(msg);
    msg.from = GetOwnId();
    msg.data = &req;
    msg.size = 60;
    const uint32_t ok = Send(msg);
    if (!ok)
    {
        Box("マスター要求の送信に失敗しました。");
        return 0;
    }
    switch (req.answer)
    {
    case cvblock::kMasterGranted:
        m_RequestPending = 1;
        // From here the setup waits for the master result message; ResetGroupState ends the wait
        // when the group is given up.
        BeginSetupWait(kWaitMasterRes);
        break;
    case cvblock::kMasterBusy:
        Box("他のプレイヤーが選択処理中です。\nしばらくしてからもう一度操作してください。");
        break;
    case cvblock::kMasterInGame:
        Box("既にゲームが開始されています。\n新しいゲームを始めることはできません。");
        break;
    case cvblock::kMasterAlreadyChosen:
        Box("既にマスターに選択されているのでマスターに設定ことはできません。");
        break;
    default:
        break;
    }
    return ok;
}

// Sends the received record back as the confirmation, with the command code and the answer
// replaced. The count in the record comes from outside, so it is capped at the number of player
// slots before it is used as an index.
uint32_t CTvCom::ConfirmMaster(const CVNETMSG& record, uint32_t answer)
{
    using cvblock::MasterRes;
    const uint32_t count = std::min<uint32_t>(Get(record, MasterRes::kCount), MasterRes::kPlayers.count);
    std::vector<uint8_t> block(static_cast<const uint8_t*>(record.data),
                               static_cast<const uint8_t*>(record.data) +
                                   std::min<std::size_t>(record.size, MasterRes::kSize));
    // The block ends where the slot after the last player would begin, so unfilled slots are not
    // sent. A record shorter than that is padded with zeros.
    block.resize(MasterRes::kPlayers[count].at, 0);
    Put32(block, 0, CVCMD_MASTER_SET);
    Put(block, MasterRes::kAnswer, answer);
    return SendBlock(0, block);
}

// Sends the master's view of the table to the group. The counts and seats must be in place
// beforehand, as ReadGamePlayers leaves them, because they are copied from the members without a
// check.
uint32_t CTvCom::SendGameStart()
{
    using cvblock::GameStart;
    std::vector<uint8_t> block = Block(CVCMD_GAMESTART, GameStart::kSize);
    Put(block, GameStart::kGamePlayers, static_cast<uint32_t>(m_nGamePlayers));
    Put(block, GameStart::kComputerPlayers, static_cast<uint32_t>(m_nCompPlayers));
    Put(block, GameStart::kGroup, m_CurGroupID);
    Put(block, GameStart::kMaster, m_MasterID);
    cmdblock::PutSeats(block, GameStart::kSeats.at, GameStart::kSeatRecordsAt, m_CPIArray);
    const uint32_t ok = SendBlock(m_CurGroupID, block);
    if (!ok)
        Box("ゲーム開始要求の送信に失敗しました。\nもう一度、プレイヤー選択から始めてください");
    return ok;
}

uint32_t CTvCom::SendGameStartRes(uint32_t answer)
{
    std::vector<uint8_t> block = Block(CVCMD_GAMESTART_RES, cvblock::GameStartRes::kSize);
    Put(block, cvblock::GameStartRes::kAnswer, answer);
    return SendBlock(m_MasterID, block);
}

// The command code at the start of the block may be replaced while it is sent, so it is read back
// into code as the answer. The return value says whether the send worked, and code should be
// looked at only then. RequestBreakup works the same way.
uint32_t CTvCom::RequestContinue(uint32_t& code)
{
    std::vector<uint8_t> block = Block(CVCMD_CONTINUE, CVNET_HEADER_SIZE);
    const uint32_t ok = SendBlock(0, block);
    std::memcpy(&code, block.data(), 4);
    return ok;
}

uint32_t CTvCom::RequestBreakup(uint32_t& code)
{
    std::vector<uint8_t> block = Block(CVCMD_BREAKUP, CVNET_HEADER_SIZE);
    const uint32_t ok = SendBlock(0, block);
    std::memcpy(&code, block.data(), 4);
    return ok;
}

// The status is written into the block during the send, so it has meaning only after a successful
// one, hence the order of the checks. A refusal still returns nonzero; m_RequestPending and
// m_WatchAskedGroup are set only when the request stands.
uint32_t CTvCom::RequestWatch(uint32_t group, uint32_t player)
{
    using cvblock::Watch;
    std::vector<uint8_t> block = Block(CVCMD_WATCH, Watch::kSize);
    Put(block, Watch::kGroup, group);
    Put(block, Watch::kPlayer, player);
    const uint32_t ok = SendBlock(group, block);
    if (!ok)
        Box("観戦要求の送信に失敗しました。いったん接続を解除してください。");
    else if (block[Watch::kStatus.at] == Watch::kWatchNotAllowed)
        Box("既にマスターに選択されているので観戦できません。");
    else
    {
        m_RequestPending = 1;
        m_WatchAskedGroup = group;
    }
    return ok;
}

uint32_t CTvCom::EndWatch()
{
    std::vector<uint8_t> block = Block(CVCMD_WATCHEND, cvblock::Watch::kSize);
    Put(block, cvblock::Watch::kGroup, m_CurGroupID);
    const uint32_t ok = SendBlock(m_CurGroupID, block);
    // Marks the watch as ending only if the request went out, so that a failed send leaves the
    // person watching and able to ask again.
    m_WatchEnding = ok != 0;
    return ok;
}

// The request goes to the host side, address 0, with the own player as the one who wants an
// assistant. m_RequestPending is set once it is sent and is cleared by ResetGroupState.
uint32_t CTvCom::RequestAssistant()
{
    std::vector<uint8_t> block = Block(CVCMD_ASSIST, cvblock::Assist::kSize);
    Put(block, cvblock::Assist::kFlag, 1);
    Put(block, cvblock::Assist::kPlayer, GetOwnId());
    const uint32_t ok = SendBlock(0, block);
    if (!ok)
        Box("アシスタントの選択開始失敗");
    else
        m_RequestPending = 1;
    return ok;
}

uint32_t CTvCom::RequestAgent(uint32_t player, uint32_t reason)
{
    std::vector<uint8_t> block = Block(CVCMD_AGENT, cvblock::Agent::kSize);
    Put(block, cvblock::Agent::kReason, reason);
    Put(block, cvblock::Agent::kPlayer, player);
    return SendBlock(0, block);
}

namespace
{
// The fields a record request (to receive or to send) carries.
void PutUserDataRequest(std::vector<uint8_t>& block, uint32_t id, uint32_t flag)
{
    using cvblock::UserData;
    Put(block, UserData::kId, id);
    // The size is split into two bytes, low one first: 0x0A40 would go as 0x40 and 0x0A. A size
    // that needs more than 16 bits would not fit the two fields.
    Put(block, UserData::kSizeLow, static_cast<uint8_t>(CVNET_USER_DATA_SIZE & 0xFF));
    Put(block, UserData::kSizeHigh, static_cast<uint8_t>(CVNET_USER_DATA_SIZE >> 8));
    Put(block, UserData::kFlag, flag);
}
} // namespace

uint32_t CTvCom::RequestRecvUD(uint32_t to, uint32_t id, uint32_t flag)
{
    std::vector<uint8_t> block = Block(CVCMD_RECVUD, CVNET_USER_DATA_BLOCK_SIZE);
    PutUserDataRequest(block, id, flag);
    return SendBlock(to, block);
}

uint32_t CTvCom::RequestSendUD(uint32_t to, uint32_t id, uint32_t flag)
{
    std::vector<uint8_t> block = Block(CVCMD_SENDUD, CVNET_USER_DATA_BLOCK_SIZE);
    PutUserDataRequest(block, id, flag);
    return SendBlock(to, block);
}

// Starts the exchange of records for the current group. The phase is set before the request goes
// out, so that an answer finds it in place.
void CTvCom::StartSendForGroup()
{
    m_ExchangePhase = kExMemberFirst;
    m_GameStartPending = 0;
    RequestSendUD(0, m_CurGroupID, 0);
}

// Only the master of an existing group may do this. The pending mark is set after the request was
// sent; on false it is unchanged.
bool CTvCom::ResetGroupWait()
{
    if (!IsMaster(GetOwnId()) || m_CurGroupID == 0)
        return false;
    if (!RequestSendUD(m_CurGroupID, m_CurGroupID, 0))
        return false;
    m_GameStartPending = 1;
    return true;
}

// Tells the host side which assistant the own player takes. The caller's record is addressed from
// and to the own player whether or not the send worked, so the result must be checked. The local
// lists are not changed here; SetAssistantInfo does that.
uint32_t CTvCom::SetAssistant(CVNETMSG& record, uint32_t assistant, uint32_t value)
{
    using cvblock::AssistSet;
    std::vector<uint8_t> block = Block(CVCMD_ASSIST_SET, AssistSet::kSize);
    Put(block, AssistSet::kFlag, 1);
    Put(block, AssistSet::kValue, value);
    Put(block, AssistSet::kPlayer, GetOwnId());
    Put(block, AssistSet::kAssistant, assistant);
    const uint32_t ok = SendBlock(0, block);
    record.from = GetOwnId();
    record.to = GetOwnId();
    return ok;
}

void CTvCom::SetAssistantInfo(const CNetPlayerInfo& info)
{
    // The previous assistant is released first, while m_AssistInfo still names it; once
    // overwritten, its id would be lost and it would stay in the group.
    ReleaseAssistant();
    m_AssistInfo = info;
    m_AssistInfo.m_bPlayerTypeSub = CNetPlayerInfo::kSubAssistant;
    m_AssistInfo.m_Owner = GetOwnId();
    if (CNetPlayerInfo* seat = FindSeat(GetOwnId()))
    {
        // The seat may name an assistant that m_AssistInfo did not know of, so that one is taken
        // off the list as well before the new id replaces it.
        if (seat->m_Assistant != 0)
            RemoveSub(seat->m_Assistant);
        seat->m_Assistant = info.m_PID;
    }
    m_SubPIArray.push_back(m_AssistInfo);
}

// Undoes SetAssistantInfo in all the places where the assistant is noted: the library's group,
// m_SubPIArray, the own seat and m_AssistInfo. An id of 0 means there is none, and the call does
// nothing.
void CTvCom::ReleaseAssistant()
{
    const uint32_t assistant = m_AssistInfo.m_PID;
    if (assistant == 0)
        return;
    // A computer that also plays at the table stays in the group.
    if (m_CurGroupID != 0 && !IsSeatPlayer(assistant))
    {
        CVNETMSG remove;
        InitMsg(remove);
        remove.from = assistant;
        remove.to = m_CurGroupID;
        remove.phase = 3;
        CCom::RemoveMember(remove);
    }
    RemoveSub(assistant);
    if (CNetPlayerInfo* seat = FindSeat(GetOwnId()); seat && seat->m_Assistant == assistant)
        seat->m_Assistant = 0;
    m_AssistInfo.Clear();
}

// The phase must be set before the request so that the reply is taken as the assistant's; if the
// send fails it goes back to kExNone, or the exchange would seem to be still running.
uint32_t CTvCom::StartRecvForAssistant(uint32_t assistant)
{
    m_ExchangePhase = kExAssistant;
    const uint32_t ok = RequestRecvUD(0, assistant, 1);
    if (!ok)
        m_ExchangePhase = kExNone;
    return ok;
}

// Deletes the group in the library, despite its name. Group 0 means no group and is passed over,
// so DeleteCurrentGroup may be called outside a group.
void CTvCom::SendGroupAttribute(uint32_t group)
{
    if (group == 0)
        return;
    CVNETMSG msg;
    InitMsg(msg);
    msg.from = group;
    DeleteGroup(msg);
}

void CTvCom::StartRecvForWatch(uint32_t group)
{
    m_ExchangePhase = kExWatch;
    RequestRecvUD(0, group, 0);
}

// ---- players, groups and player data -------------------------------------------

void CTvCom::ResetGroupState()
{
    // Brings everything that belongs to one group back to its empty state; no message is sent, so
    // leaving the group in the library is up to the caller. Session data such as m_HostID and
    // m_MemberArray is left alone. The function may run when there is no group.
    m_ChatLog.Close();
    for (CNetPlayerInfo& seat : m_CPIArray)
        seat.Clear();
    m_SubPIArray.clear();
    m_CurGroupID = 0;
    m_MasterID = 0;
    m_nGamePlayers = m_nHumanPlayers = m_nCompPlayers = 0;
    m_RequestPending = 0;
    m_WatchAskedGroup = 0;
    m_WatchEnding = false;
    // Watching is of a group: with the group the own player watches nothing.
    if (m_OwnPInfo.m_bPlayerTypeSub == CNetPlayerInfo::kSubWatcher)
    {
        m_OwnPInfo.m_bPlayerTypeSub = CNetPlayerInfo::kSubNormal;
        m_OwnPInfo.m_Owner = 0;
    }
    m_GameStartPending = 0;
    m_AssistInfo.Clear();
    m_StartAnswersDue.clear();
    BeginSetupWait(kWaitNone);
}

const CNetPlayerInfo* CTvCom::FindSeat(uint32_t id) const
{
    // Empty seats hold the id 0, so without this check a search for 0 would return an empty seat
    // as if a player sat there.
    if (id == 0)
        return nullptr;
    for (const CNetPlayerInfo& seat : m_CPIArray)
        if (seat.m_PID == id)
            return &seat;
    return nullptr;
}

CNetPlayerInfo* CTvCom::FindSeat(uint32_t id)
{
    // Casting const away is allowed because this overload runs on a non-const object; it keeps the
    // search in one place.
    return const_cast<CNetPlayerInfo*>(static_cast<const CTvCom*>(this)->FindSeat(id));
}

bool CTvCom::IsHumanSeat(uint32_t id) const
{
    const CNetPlayerInfo* seat = FindSeat(id);
    return seat && seat->m_bPlayerType == CNetPlayerInfo::kTypeHuman;
}

int CTvCom::CountOtherHumans() const
{
    int n = 0;
    for (const CNetPlayerInfo& seat : m_CPIArray)
        if (seat.m_PID != 0 && seat.m_PID != GetOwnId() && seat.m_bPlayerType == CNetPlayerInfo::kTypeHuman)
            ++n;
    return n;
}

// The host asks its member list, which also knows computers that are not at the table. A client
// has no such list and can judge only by the seats, so there a computer without a seat gives
// false.
bool CTvCom::IsComputerPlayer(uint32_t id) const
{
    if (m_bSessionKind == kHost)
    {
        CNetPlayerInfo member;
        return FindMember(id, &member) >= 0 && member.m_bPlayerType == CNetPlayerInfo::kTypeComputer;
    }
    const CNetPlayerInfo* seat = FindSeat(id);
    return seat && seat->m_bPlayerType == CNetPlayerInfo::kTypeComputer;
}

// Returns the index in m_MemberArray or -1, and copies the entry to out when one is wanted. An
// index holds only until the list changes, because RemoveMember moves the later entries up.
int CTvCom::FindMember(uint32_t id, CNetPlayerInfo* out) const
{
    for (std::size_t i = 0; i < m_MemberArray.size(); ++i)
        if (m_MemberArray[i].m_PID == id)
        {
            if (out)
                *out = m_MemberArray[i];
            return static_cast<int>(i);
        }
    return -1;
}

bool CTvCom::RemoveMember(uint32_t id)
{
    const int index = FindMember(id);
    if (index < 0)
        return false;
    m_MemberArray.erase(m_MemberArray.begin() + index);
    return true;
}

void CTvCom::ClearSeat(CVNETMSG& msg, uint32_t id)
{
    if (CNetPlayerInfo* seat = FindSeat(id))
    {
        // The player's type is noted in the message before the seat is cleared, since it is gone
        // afterwards. If the id has no seat, the message stays as it was.
        msg.from = id;
        msg.phase = seat->m_bPlayerType;
        seat->Clear();
    }
}

// Unlike RemoveSub, this reports through msg who was removed and in what role. It stops at the
// first match, which also keeps the loop from using the index after the erase.
bool CTvCom::RemoveSubPlayer(CVNETMSG& msg, uint32_t id)
{
    for (std::size_t i = 0; i < m_SubPIArray.size(); ++i)
    {
        char line[128];
        std::snprintf(line, sizeof line,
                      "\tRemoveSubPIArray :: m_SubPIArray[%d].m_PID = %d, Remove pid = %d \n",
                      static_cast<int>(i), static_cast<int>(m_SubPIArray[i].m_PID), static_cast<int>(id));
        Log(1, line);
        if (m_SubPIArray[i].m_PID == id)
        {
            msg.from = id;
            msg.phase = m_SubPIArray[i].m_bPlayerTypeSub;
            m_SubPIArray.erase(m_SubPIArray.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

void CTvCom::RemoveSub(uint32_t id)
{
    std::erase_if(m_SubPIArray, [id](const CNetPlayerInfo& p) { return p.m_PID == id; });
}

int CTvCom::CountWatchers() const
{
    return static_cast<int>(std::count_if(m_SubPIArray.begin(), m_SubPIArray.end(),
                                          [](const CNetPlayerInfo& p)
                                          { return p.m_bPlayerTypeSub == CNetPlayerInfo::kSubWatcher; }));
}

uint32_t CTvCom::GetWatcherAt(int n) const
{
    // n is counted down only on watchers, because the && skips n-- for other entries. With watcher
    // A, assistant B and watcher C, n = 1 gives C; past the last watcher the result is 0.
    for (const CNetPlayerInfo& p : m_SubPIArray)
        if (p.m_bPlayerTypeSub == CNetPlayerInfo::kSubWatcher && n-- == 0)
            return p.m_PID;
    return 0;
}

// The quiet form: a failure shows nothing, so it suits lists and fallbacks. GetPlayerName is the
// same with a message box, which it leaves out for id 0. The name comes as the library's bytes and
// is not converted to UTF-8.
bool CTvCom::ReadPlayerName(uint32_t id, std::string& out)
{
    out.clear();
    if (id == 0)
        return false;
    char buffer[CVNET_NAME_BUFFER_SIZE] = {};
    CVNETMSG msg;
    InitMsg(msg);
    msg.from = id;
    msg.data = buffer;
    msg.size = sizeof buffer;
    if (!CCom::GetPlayerName(msg))
        return false;
    out.assign(buffer, strnlen(buffer, sizeof buffer));
    return true;
}

bool CTvCom::GetPlayerName(uint32_t id, std::string& out)
{
    if (ReadPlayerName(id, out))
        return true;
    if (id != 0)
        Box("GetPlayerName失敗");
    return false;
}

std::vector<std::pair<uint32_t, std::string>> CTvCom::ListPlayers()
{
    std::vector<std::pair<uint32_t, std::string>> players;
    CVNETMSG count;
    InitMsg(count);
    if (!GetPlayerCount(count))
        return players;
    for (uint32_t i = 0; i < count.size; ++i)
    {
        CVNETMSG at;
        InitMsg(at);
        at.size = i;
        std::string name;
        // A player whose id or name cannot be read is left out, so the list may be shorter than
        // the count.
        if (GetPlayerIdAt(at) && ReadPlayerName(at.from, name))
            players.emplace_back(at.from, std::move(name));
    }
    return players;
}

bool CTvCom::ReadPlayerInfo(uint32_t id, CNetPlayerInfo& out)
{
    if (id == 0)
        return false;
    // The own entry is answered from memory, since it holds things that are kept on this machine,
    // such as the path and the password.
    if (id == GetOwnId())
    {
        out = m_OwnPInfo;
        return true;
    }
    std::array<uint8_t, CNetPlayerInfo::kBlockSize> data{};
    CVNETMSG msg;
    InitMsg(msg);
    msg.from = id;
    msg.data = data.data();
    msg.size = static_cast<uint32_t>(data.size());
    if (!GetPlayerData(msg))
        return false;
    out.Clear();
    out.Unpack(data);
    // Set after the unpacking, so that the id is the one asked for, whatever the data of the other
    // player says.
    out.m_PID = id;
    return true;
}

bool CTvCom::GetPlayerInfo(uint32_t id, CNetPlayerInfo& out)
{
    if (ReadPlayerInfo(id, out))
        return true;
    if (id != 0)
        Box("GetPlayerData失敗");
    return false;
}

// Computer players are packed as the full record and others as the shorter one, in both cases
// without the password. GetUserData tells the two apart again by their size.
std::vector<uint8_t> CTvCom::PackCharacter(uint32_t id, const CPdatDoc& chara)
{
    return PackWithoutPassword(chara, IsComputerPlayer(id));
}

// Stores the character under the player's id in the library. The kind of player decides the form
// of the record, so a computer must already be in m_MemberArray or at a seat when this is called.
bool CTvCom::SetUserData(uint32_t id, const CPdatDoc& chara)
{
    std::vector<uint8_t> record = PackCharacter(id, chara);
    CVNETMSG msg;
    InitMsg(msg);
    msg.from = id;
    msg.data = record.data();
    msg.size = static_cast<uint32_t>(record.size());
    const uint32_t ok = WriteUserData(msg);
    if (!ok)
    {
        char line[96];
        std::snprintf(line, sizeof line, "CTvCom::SetUserData pid=%08x failed\n", id);
        Log(1, line);
    }
    return ok != 0;
}

bool CTvCom::FindSeatOrEntry(uint32_t id, CNetPlayerInfo& out)
{
    if (const CNetPlayerInfo* seat = FindSeat(id))
    {
        out = *seat;
        return true;
    }
    return ReadPlayerInfo(id, out);
}

// Builds a character from what the table knows about a player, without their record: the defaults,
// with name, face, voice and sort flag put over them. If there is neither a seat nor an entry, the
// library's name must do, and without that the call fails.
bool CTvCom::GetSeatChara(uint32_t id, CPdatDoc& chara)
{
    CNetPlayerInfo info;
    const bool known = FindSeatOrEntry(id, info);
    std::string name;
    if (!known && !GetPlayerName(id, name))
        return false;
    chara.LoadDefaultChara();
    chara.SetCharaName(known ? NameAtTable(id, info) : platform::ToUtf8(name));
    // An empty face name leaves the default face in place, so that the player still has one to
    // show.
    if (!info.m_FaceName.empty())
        chara.SetFaceName(platform::ToUtf8(info.m_FaceName));
    chara.SetVoiceName(platform::ToUtf8(info.m_VoiceName));
    chara.SetNoSort(info.m_bNoSort);
    return true;
}

bool CTvCom::GetUserData(uint32_t id, CPdatDoc& chara)
{
    // The library's proxy for a player who left has no record: it plays by
    // the default character under the departed player's name and face.
    if (CNetPlayerInfo info;
        id != GetOwnId() && FindSeatOrEntry(id, info) && info.m_bPlayerType == CNetPlayerInfo::kTypeProxy)
        return GetSeatChara(id, chara);
    // The shortcut is not for the master, who goes on to the real record, nor for the own
    // character. It sets just four fields, so the rest of chara stays as the caller passed it.
    if (m_fNoCharInfo && !IsMaster(GetOwnId()) && id != GetOwnId() && m_bSessionKind == kClient)
    {
        CNetPlayerInfo info;
        if (const CNetPlayerInfo* seat = FindSeat(id))
            info = *seat;
        else if (!GetPlayerInfo(id, info))
            return false;
        chara.SetCharaName(NameAtTable(id, info));
        chara.SetFaceName(platform::ToUtf8(info.m_FaceName));
        chara.SetVoiceName(platform::ToUtf8(info.m_VoiceName));
        chara.SetNoSort(info.m_bNoSort);
        return true;
    }
    std::vector<uint8_t> buffer(CVNET_USER_DATA_SIZE);
    CVNETMSG msg;
    InitMsg(msg);
    msg.from = id;
    msg.data = buffer.data();
    msg.size = static_cast<uint32_t>(buffer.size());
    if (!ReadUserData(msg))
    {
        char line[128];
        std::snprintf(line, sizeof line,
                      "CTvCom::GetUserData プレイヤーID=%08xのユーザーデータがありません。\n", id);
        Log(1, line);
        return false;
    }
    // msg.size holds the length that was delivered; capping it at the buffer means that resize can
    // only shorten. The exact length matters, because the next step picks the layout by it.
    buffer.resize(std::min<std::size_t>(msg.size, buffer.size()));
    // The password that came with a record is not taken.
    const std::string keep = chara.GetPassword();
    const bool ok = buffer.size() == CPdatDoc::kNetRecordFullSize ? chara.UnpackNetRecordFull(buffer)
                                                                  : chara.UnpackNetRecord(buffer);
    chara.SetPassword(keep);
    if (!ok || id == GetOwnId())
        return ok;
    // Another player's record goes by the name the player entered under,
    // whatever name its sender wrote into it.
    CNetPlayerInfo info;
    // The seat is asked first, then the watchers and assistants, and the library last, because
    // GetPlayerInfo shows a message box when it fails.
    if (const CNetPlayerInfo* seat = FindSeat(id))
        info = *seat;
    else if (auto sub = std::find_if(m_SubPIArray.begin(), m_SubPIArray.end(),
                                     [id](const CNetPlayerInfo& p) { return p.m_PID == id; });
             sub != m_SubPIArray.end())
        info = *sub;
    else if (!GetPlayerInfo(id, info))
        return false;
    chara.SetCharaName(NameAtTable(id, info));
    return true;
}

// The result is still in CP932, as it stands in the player entry; NameAtTable gives the UTF-8 form
// that characters and the screen use.
std::string CTvCom::TableName(uint32_t id, const CNetPlayerInfo& info)
{
    std::string name = info.m_Name;
    // A proxy whose player data names nobody (its lobby host did not know
    // the player who left) goes by the library's name of it.
    if (name.empty())
        ReadPlayerName(id, name);
    return name;
}

// Names travel in CP932.
std::string CTvCom::NameAtTable(uint32_t id, const CNetPlayerInfo& info)
{
    return platform::ToUtf8(TableName(id, info));
}

// Fills the seats from the library in the order of ids and counts humans and computers on the way;
// proxies count as neither. It succeeds for one to four players. After a failure part way through,
// the seats before it are filled already, so the table must not be used.
bool CTvCom::ReadGamePlayers(const uint32_t* ids, uint32_t count)
{
    m_nGamePlayers = static_cast<int>(count);
    m_nHumanPlayers = m_nCompPlayers = 0;
    std::string line = "PLAYER ARRAY ";
    bool ok = count > 0 && count <= 4;
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        char part[32];
        std::snprintf(part, sizeof part, "[%d]=%08x,", static_cast<int>(i), ids[i]);
        line += part;
        CNetPlayerInfo& seat = m_CPIArray[i];
        std::array<uint8_t, CNetPlayerInfo::kBlockSize> data{};
        CVNETMSG msg;
        InitMsg(msg);
        msg.from = ids[i];
        msg.data = data.data();
        msg.size = static_cast<uint32_t>(data.size());
        if (!GetPlayerData(msg))
        {
            Box("GetPlayerData失敗");
            ok = false;
            break;
        }
        // The seat is cleared first so that nothing of its previous player, such as an assistant,
        // remains; the id is set last from the list and not from the data.
        seat.Clear();
        seat.Unpack(data);
        seat.m_PID = ids[i];
        if (m_bSessionKind == kHost && !m_bLobby && m_env.catalog)
        {
            std::string path;
            // Only the host outside a lobby has the files behind the players, so the path is
            // looked up there by name, in UTF-8 as the catalogue expects.
            m_env.catalog->GetFilePath(path, platform::ToUtf8(seat.m_Name));
            seat.m_Path = path;
        }
        if (seat.m_bPlayerType == CNetPlayerInfo::kTypeHuman)
            ++m_nHumanPlayers;
        else if (seat.m_bPlayerType == CNetPlayerInfo::kTypeComputer)
            ++m_nCompPlayers;
    }
    Log(1, line + "\n");
    return ok;
}

void CTvCom::CopySeatRecords(const uint8_t* records, uint32_t count)
{
    for (uint32_t i = 0; i < count && i < 4; ++i)
    {
        // A record is 13 bytes: the sort flag, six bytes of face name and six of voice name. Seat
        // 2 starts at byte 26, with its face at 27 to 32 and its voice at 33 to 38. A name may
        // fill its six bytes without a terminator, hence strnlen. The caller must supply 13 bytes
        // for each record counted, up to four.
        const uint8_t* rec = records + 13 * i;
        m_CPIArray[i].m_bNoSort = rec[0];
        m_CPIArray[i].m_FaceName.assign(reinterpret_cast<const char*>(rec + 1),
                                        strnlen(reinterpret_cast<const char*>(rec + 1), 6));
        m_CPIArray[i].m_VoiceName.assign(reinterpret_cast<const char*>(rec + 7),
                                         strnlen(reinterpret_cast<const char*>(rec + 7), 6));
    }
}

void CTvCom::DeleteCurrentGroup() { SendGroupAttribute(m_CurGroupID); }

// ---- credentials ---------------------------------------------------------------

void CTvCom::StoreLastPassword(const std::string& password)
{
    if (!m_env.settings || !m_env.protector)
        return;
    // With PassSave off, which is the default, an empty password is saved instead of nothing being
    // done, so one stored earlier is overwritten.
    const bool save = ReadSettingInt("Net", "PassSave", 0) != 0;
    SaveLastPassword(*m_env.settings, *m_env.protector, save ? password : std::string());
}

// The reverse of SaveLastPassword: the settings layer loads the text first and the scrambling is
// undone after it. An empty text means that none is stored and is returned as it is.
std::string CTvCom::LoadLastPassword(const platform::CSettingsStore& store,
                                     const platform::CDataProtector& protector)
{
    std::string text = CAppSettings::LoadLastUserPass(store, protector, std::string());
    if (!text.empty())
        UnscrambleString(text);
    return text;
}

void CTvCom::SaveLastPassword(platform::CSettingsStore& store, platform::CDataProtector& protector,
                              const std::string& password)
{
    // The scrambling works in place, so it is done on a copy. Any change to the order here must be
    // matched in LoadLastPassword, or stored passwords can no longer be read.
    std::string scrambled = password;
    if (!scrambled.empty())
        ScrambleString(scrambled);
    CAppSettings::SaveLastUserPass(store, protector, scrambled);
}
