#include "shell/DocNetModes.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "chareditor/CharaEditing.h"
#include "engine/GameEngine.h"
#include "net/CommandBlock.h"
#include "net/LobbyBoard.h"
#include "net/NetEngineRole.h"
#include "net/NetHostService.h"
#include "net/TvCom.h"
#include "net/TvComLinks.h"
#include "net/ui/NetLoginDlg.h"
#include "net/ui/QtNetUi.h"
#include "net/ui/WatchGroupDlg.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/DataProtector.h"
#include "platform/SettingsStore.h"
#include "records/AppSettings.h"
#include "records/DataFolders.h"
#include "records/Profile.h"
#include "ruletools/VsHumanRecord.h"
#include "ruletools/VsHumanResult.h"
#include "screen/MainFrame.h"
#include "screen/ScreenHost.h"
#include "shell/AssistSelectDlg.h"
#include "shell/DocApp.h"
#include "shell/EventBell.h"
#include "shell/IdleLoop.h"
#include "shell/modes/DocServices.h"
#include "shell/modes/LocalGameMode.h"
#include "shell/modes/ScreensMode.h"
#include "widgets/ControlId.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QString>

#include "resources/CommandIds.h"

namespace
{
constexpr int kMaxPlayers = 64;
constexpr int kNetMenuSet = 4;
constexpr int kTrackLobby = 6;
constexpr unsigned kPictureLobby = 140;
constexpr const char* kNoMemory = "ﾒﾓﾘが不足しています。他のｱﾌﾟﾘｹｰｼｮﾝを終了してから実行してください。";
constexpr const char* kLobbyHint = CNetDocCore::kLobbyHint;

constexpr const char* kAssistFailed =
    "アシスタントの選択中にエラーが発生しました。アシスタントは選択できません。";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The assistant choice of a network game offers the computer players the
// session lists.
class CSessionAssistants : public IAssistSession
{
public:
    explicit CSessionAssistants(CTvCom& com) : m_Com(com)
    {
        CVNETMSG msg;
        CCom::InitMsg(msg);
        m_Com.GetPlayerCount(msg);
        const uint32_t count = msg.size;
        for (uint32_t i = 0; i < count; ++i)
        {
            CCom::InitMsg(msg);
            msg.size = i;
            CNetPlayerInfo info;
            if (m_Com.GetPlayerIdAt(msg) && m_Com.GetPlayerInfo(msg.from, info) &&
                info.m_bPlayerType == CNetPlayerInfo::kTypeComputer)
                m_Ids.push_back(static_cast<int>(msg.from));
        }
    }

    int GetPlayerCount() override { return static_cast<int>(m_Ids.size()); }
    int GetPlayerIdAt(int index) override
    {
        return index >= 0 && index < GetPlayerCount() ? m_Ids[static_cast<std::size_t>(index)] : 0;
    }
    std::string GetPlayerNameById(int id) override
    {
        std::string name;
        m_Com.GetPlayerName(static_cast<uint32_t>(id), name);
        return platform::ToUtf8(name);
    }
    bool GetPlayerFaceName(int id, std::string& face) override
    {
        CNetPlayerInfo info;
        if (!m_Com.GetPlayerInfo(static_cast<uint32_t>(id), info))
            return false;
        face = platform::ToUtf8(info.m_FaceName);
        return true;
    }
    bool GetUserDataDoc(int id, CPdatDoc& doc) override
    {
        return m_Com.GetUserData(static_cast<uint32_t>(id), doc);
    }

private:
    CTvCom& m_Com;
    std::vector<int> m_Ids;
};

// What a player who would have gone on is told when another member's 終了
// broke the group up (name in UTF-8, empty when the session could not say
// who).
std::string GroupEndedText(const std::string& name)
{
    if (name.empty())
        return "半荘を終了しました。";
    return "プレイヤー[" + name + "]が半荘を終了しました。\nグループが解放されました。";
}

// The group's word after a game: it goes on, or it broke up.
bool IsGroupDecision(uint32_t code)
{
    return code == CVCMD_BREAKUP || code == CVCMD_BROKENUP || code == CVCMD_CONTINUE ||
           code == CVCMD_CONTINUED;
}
} // namespace

CDocNetModes::CDocNetModes(IDocServices& doc) : m_Doc(doc), m_Buffer(CTvCom::kRecvBufferSize) {}

CDocNetModes::~CDocNetModes()
{
    m_pWatch.reset();
    if (m_pCom)
        NetDelete(true);
}

// ---- INetDocHost ----------------------------------------------------------------

bool CDocNetModes::Ask(const std::string& text)
{
    return m_Doc.App().MessageBox(0, Q(text), DocBox::YesNo) == kAnswerYes;
}

void CDocNetModes::ShowThroughSession(const std::string& text, bool box)
{
    if (!m_pCom)
    {
        ShowPlain(text);
        return;
    }
    if (box)
        m_pCom->MessageBox(text);
    else
        m_pCom->ShowNotice(text);
}

void CDocNetModes::ShowPlain(const std::string& text) { m_Doc.App().MessageBox(0, Q(text), DocBox::Ok); }

void CDocNetModes::SetLobbyHint(const std::string& text)
{
    if (m_pCom)
        m_pCom->SetStatusText(text);
}

void CDocNetModes::DisconnectSession()
{
    if (m_pCom)
        m_pCom->Disconnect();
}

void CDocNetModes::NetDelete(bool deleteSession)
{
    if (m_pCom)
        m_pCom->DebugLog("CTvDoc::NetDelete() start\n", 1);
    m_Doc.CloseChatBar();
    m_pWatch.reset();
    m_nWatchStep = kWatchOpenDialog;
    if (m_pCom)
        m_pCom->CloseSession();
    if (m_pUi)
        m_pUi->CloseNotice();
    if (m_Doc.Frame())
    {
        m_Doc.Frame()->SetStatusLine({});
        m_Doc.Frame()->ShowStatusLine(false);
        m_Doc.Frame()->SetLobbyBoard({});
    }
    m_bBoardShown = false;
    m_pService.reset();
    m_pServiceLink.reset();
    if (!deleteSession)
        return;
    if (m_pRoleEngine)
        EndNetGame();
    m_Doc.SetNetSession(nullptr);
    m_pRole.reset();
    m_pRoleSession.reset();
    m_pCom.reset();
}

void CDocNetModes::EndEngineGame()
{
    if (m_Doc.Engine().IsRunning())
        m_Doc.Engine().EndGame();
}

void CDocNetModes::CloseChatBar() { m_Doc.CloseChatBar(); }

void CDocNetModes::CloseSessionNotice()
{
    if (m_pCom)
        m_pCom->CloseNotice();
}

void CDocNetModes::EndAll() { m_Doc.EndAll(1); }

void CDocNetModes::EndLocalGame()
{
    m_Doc.LocalGame().End(CLocalGameMode::kEndToMenus, static_cast<int>(CLocalGameMode::Phase::Close));
}

void CDocNetModes::ReturnToLobby()
{
    if (m_pCom)
        m_pCom->ReturnToLobby();
}

bool CDocNetModes::RequestAgent(uint32_t player)
{
    if (!m_pCom || !m_pRole)
        return false;
    // The computer plays on for the seat at once; the library then seats a
    // proxy player there, and its answer tells every member.
    if (!m_pRole->HandSeatToComputer(player))
        return false;
    if (!m_pCom->RequestAgent(player, 0))
        m_pCom->DebugLog("CTvDoc: the proxy request for " + std::to_string(player) + " was not sent\n", 1);
    return true;
}

bool CDocNetModes::IsOwnPlayerMaster() const { return m_pCom && m_pCom->IsMaster(m_pCom->GetOwnId()); }

uint32_t CDocNetModes::OwnId() const { return m_pCom ? m_pCom->GetOwnId() : 0; }

uint32_t CDocNetModes::HostId() const { return m_pCom ? m_pCom->GetHostId() : 0; }

bool CDocNetModes::HasOwnPlayer() const { return OwnId() != 0; }

std::string CDocNetModes::PlayerName(uint32_t id)
{
    if (!m_pCom)
        return {};
    // A player who left the session is named by the seat it held.
    if (const CNetPlayerInfo* seat = m_pCom->FindSeat(id))
        return platform::ToUtf8(seat->m_Name);
    std::string name;
    m_pCom->GetPlayerName(id, name);
    return platform::ToUtf8(name);
}

// ---- the mode step ----------------------------------------------------------

uint32_t CDocNetModes::PollSession()
{
    m_Msg = CVNETMSG{};
    m_Msg.data = m_Buffer.data();
    m_Msg.size = static_cast<uint32_t>(m_Buffer.size());
    m_Msg.phase = 8;
    m_nLastCommand = m_pCom ? m_pCom->Poll(m_Msg) : 0;
    return m_nLastCommand;
}

void CDocNetModes::ShowLobbyMenu()
{
    // The lobby is run from the network menu of the network menu set.
    if (!m_Doc.Frame())
        return;
    m_Doc.Frame()->SetMenuSet(kNetMenuSet);
    m_Doc.Frame()->ShowMenuBar(true);
    m_Doc.Frame()->ShowStatusLine(true);
}

void CDocNetModes::EnterMode(int mode)
{
    m_Doc.SwitchMode(mode == CNetDocCore::kModeMenu  ? docmode::kScreens
                     : mode == CNetDocCore::kModeEnd ? docmode::kShutdown
                                                     : mode,
                     0);
}

void CDocNetModes::SetLobbyLaunch(int kind, const std::string& session, const std::string& player)
{
    m_LobbyKind = kind;
    m_LobbySession = session;
    m_LobbyPlayer = player;
}

int CDocNetModes::Step()
{
    const int result = StepModes();
    ShowLobbyBoard();
    return result;
}

void CDocNetModes::ShowLobbyBoard()
{
    if (!m_Doc.Frame())
        return;
    const int phase = m_Doc.ActivePhase();
    const bool lobby = m_pCom && m_Doc.ActiveMode() == docmode::kNetLobby &&
                       (phase == CNetDocCore::kInLobby || phase == CNetDocCore::kLobbyRequestMaster ||
                        phase == CNetDocCore::kLobbyWatchSelect || phase == CNetDocCore::kLobbyHostServes);
    if (!lobby)
    {
        if (m_bBoardShown)
            m_Doc.Frame()->SetLobbyBoard({});
        m_bBoardShown = false;
        return;
    }
    // The board is read again when the session reported something, when
    // the host refused a join, and once a second for what the library
    // changes without a report.
    constexpr uint32_t kRefreshMs = 1000;
    const uint32_t now = platform::TimeGetTime();
    if (m_bBoardShown && m_nLastCommand == 0 && m_pCom->GetRefusalCount() == m_nBoardRefusals &&
        now - m_nBoardReadAt < kRefreshMs)
        return;
    m_nBoardReadAt = now;
    m_nBoardRefusals = m_pCom->GetRefusalCount();
    m_Doc.Frame()->SetLobbyBoard(Q(LobbyBoardText(ReadLobbyBoard(*m_pCom))));
    m_bBoardShown = true;
}

int CDocNetModes::StepModes()
{
    m_Core.mode = m_Doc.ActiveMode();
    m_Core.phase = m_Doc.ActivePhase();
    m_Core.lobbyLaunched = m_LobbyKind != CNetDocCore::kNotLobbied;
    // "アシスタント" in a network game asks the library to open the choice;
    // its answer (26) opens the dialog.
    if (m_pCom && m_Doc.Engine().NetSeats().GetAssistRequest())
    {
        m_Doc.Engine().NetSeats().SetAssistRequest(0);
        m_pCom->RequestAssistant();
    }
    const uint32_t code = m_pCom ? PollSession() : 0;
    if (code == CVCMD_SENDFAILED && m_pService &&
        m_pService->Awaits(cmdblock::Get(m_Msg, cvblock::Note::kSubject)))
    {
        // A host-service packet that could not go out ends that request
        // alone, not the host's own game or lobby.
        ReceiveHostService();
        return 1;
    }
    const uint32_t failedTo = code == CVCMD_SENDFAILED ? cmdblock::Get(m_Msg, cvblock::Note::kSubject) : 0;
    if (failedTo != 0 && m_Core.mode == CNetDocCore::kModeGame && m_pRole &&
        m_pRole->SentToSpectator(failedTo))
    {
        // A packet to a spectator that has just left: the table plays on,
        // and the role counts the packet as done with.
        GameSessionEvent(code);
        return 1;
    }
    if (failedTo != 0 && failedTo == m_Core.departedPlayer)
    {
        // A packet that was on its way to a seat's person who has left
        // before the leaving was known here. The leaving has its own answer
        // (the computer plays on, or the group goes back to the lobby); the
        // failed send ends nothing.
        if (m_Core.mode == CNetDocCore::kModeGame && m_pRole)
            GameSessionEvent(code);
        return 1;
    }
    if (code != 0 && m_Core.OnSessionCommand(code, m_Msg))
        return 1;
    if (m_Doc.ActiveMode() == docmode::kShutdown)
        return 1;
    const int mode = m_Doc.ActiveMode();
    const int phase = m_Core.phase;
    const int watchStep = m_nWatchStep;
    // Requests to the lobby host that came during its match, behind its
    // packets, go to its service without waiting for its next match.
    if (m_pService && m_pRole)
        m_pRole->ReadWaitingPackets();
    if (m_Core.mode == CNetDocCore::kModeLobby)
        StepLobby(code);
    else
    {
        // A lobby host that plays serves the other groups all the same; the
        // packets of their requests come in order with its game's, which its
        // game reads and hands to the service.
        if (m_pService && code != CVCMD_HOSTPACKET)
            ReceiveHostService();
        StepGame(code);
    }
    // A message handled may have others behind it, and a step that moved on
    // goes on at once. Otherwise the step waits for a message, the person
    // or the clock: the library wakes the loop when a message comes, input
    // and the view's timer do too, and a running game looks again a frame
    // later for its animations.
    if (code != 0 || m_Doc.ActiveMode() != mode || m_Core.phase != phase || m_nWatchStep != watchStep)
        return 1;
    if (mode == docmode::kNetGame && IsGameRunPhase(phase))
        return m_Doc.Engine().LastFrameMoved() ? 1 : kIdleRest;
    return IsWaitingPhase(mode, phase) ? 0 : 1;
}

// The game phases whose own step hands the session's notices to the role
// (those of the running table and the group's decision) or keeps its
// packets (the start, the table that just stopped).
bool CDocNetModes::HandsNoticesToTheRole(int phase)
{
    switch (phase)
    {
    case CNetDocCore::kNetGameStart:
    case CNetDocCore::kNetGameChatBar:
    case CNetDocCore::kNetGameRun:
    case CNetDocCore::kNetGameProxyRun:
    case CNetDocCore::kNetGameEnded:
    case CNetDocCore::kNetGameStartFailed:
    case CNetDocCore::kNetGameAfter:
    case CNetDocCore::kNetGameNextDecision:
    case CNetDocCore::kNetGameProxyPrepared:
    case CNetDocCore::kNetGameMasterWaits:
    case CNetDocCore::kNetGameAssistantChosen:
        return true;
    default:
        return false;
    }
}

bool CDocNetModes::IsGameRunPhase(int phase)
{
    return phase == CNetDocCore::kNetGameRun || phase == CNetDocCore::kNetGameProxyRun;
}

bool CDocNetModes::IsWaitingPhase(int mode, int phase) const
{
    if (mode == docmode::kNetLobby)
    {
        switch (phase)
        {
        case CNetDocCore::kLobbyConnecting:
        case CNetDocCore::kInLobby:
        case CNetDocCore::kLobbyHostServes:
        case CNetDocCore::kLobbyHostPaused:
            // The host's data service sends its next packet on a pass
            // without a message.
            return !m_pService || !m_pService->HasPacketDue();
        case CNetDocCore::kLobbyWatchSelect:
            // The spectator chooses in the dialog, or its request waits for
            // the master's answer.
            return m_nWatchStep == kWatchChoosing || m_nWatchStep == kWatchAwaitPlayer;
        default:
            return false;
        }
    }
    switch (phase)
    {
    case CNetDocCore::kNetGameStart: // the window is minimised
    case CNetDocCore::kNetGameStartFailed:
    case CNetDocCore::kNetGameNextDecision:
    case CNetDocCore::kNetGameMasterWaits:
        return true;
    default:
        return false;
    }
}

void CDocNetModes::KeepGamePacket(uint32_t code)
{
    // The first packets of a game can come before this side's game runs:
    // the role reads them and keeps them for it, on a guest the lobby
    // host's packets (the rule and yaku it serves the group) too. On the
    // lobby host the role hands the other masters' requests to its service.
    // Any other packet is dropped. Every packet is read by the role, in the
    // library's order: one read by anybody else would leave the role's
    // reads out of step.
    if ((code == CVCMD_GAMEPACKET || code == CVCMD_HOSTPACKET) && m_pRole)
        m_pRole->OnPacketOutsideGame(code, m_Msg.from);
}

void CDocNetModes::StepLobby(uint32_t code)
{
    KeepGamePacket(code);
    switch (m_Core.phase)
    {
    case CNetDocCore::kLobbyOpenSession:
    {
        GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
        m_Doc.Screens().ReleaseScreenPictures();
        m_Doc.ShowBackground(kPictureLobby);
        ShowLobbyMenu();
        m_Doc.UpdateViews();
        m_Doc.PlayMusic(kTrackLobby, true);
        m_Core.gameType =
            m_Doc.Engine().GetGameType() == kGameNetGuest ? CNetDocCore::kGameGuest : CNetDocCore::kGameHost;
        m_Core.sessionHost = m_Core.gameType == CNetDocCore::kGameHost;
        m_Core.watching = false;
        m_nGroupDecision = 0;
        if (!CreateNetClass())
        {
            m_Core.LeaveNetLobby(CNetDocCore::kLeaveToMenu);
            break;
        }
        if (m_pCom->GetSessionKind() == CTvCom::kClient)
            m_Core.phase = CNetDocCore::kLobbyConnecting;
        else
            m_Core.phase = m_pCom->GetOwnId() != 0 ? CNetDocCore::kInLobby : CNetDocCore::kLobbyHostServes;
        break;
    }
    case CNetDocCore::kLobbyConnecting:
        if (code != 0)
            m_Core.OnConnectingCommand(code, m_Msg);
        break;
    case CNetDocCore::kInLobby:
        if (m_pService)
            ReceiveHostService();
        switch (code)
        {
        case CVCMD_GAMESTART:
            // The master's own start notice comes back with the group send;
            // the master starts on its members' answer.
            if (!IsOwnPlayerMaster())
                m_Core.LeaveNetLobby(CNetDocCore::kLeaveGameStarts, code);
            break;
        case CVCMD_WATCH_RES:
        case CVCMD_GAMESTART_RES:
            m_Core.LeaveNetLobby(CNetDocCore::kLeaveGameStarts, code);
            break;
        case CVCMD_RECVUD_RES:
        case CVCMD_SENDUD_RES:
            if (cmdblock::Get(m_Msg, cvblock::UserDataRes::kResult) != cvblock::UserDataRes::kUserDataDone)
                m_Core.LeaveNetLobby(CNetDocCore::kLeaveToLobby);
            break;
        default:
            break;
        }
        break;
    case CNetDocCore::kLobbyRequestMaster:
        if (m_pCom)
            m_pCom->RequestMaster();
        m_Core.phase = CNetDocCore::kInLobby;
        break;
    case CNetDocCore::kLobbyWatchSelect:
        StepWatchSelect(code);
        break;
    case CNetDocCore::kLobbyLeave:
        m_Doc.Screens().ReleaseScreenPictures();
        if (m_Core.nextMode == CNetDocCore::kModeMenu || m_Core.nextMode == CNetDocCore::kModeEnd)
        {
            m_Doc.StopMusic();
            if (m_pCom)
            {
                m_pCom->Disconnect();
                NetDelete(true);
            }
        }
        EnterMode(m_Core.nextMode);
        return;
    case CNetDocCore::kLobbyHostServes:
        ReceiveHostService();
        if (m_pCom && m_pCom->GetPauseState() == CTvCom::kPauseStopped)
        {
            m_Doc.StopMusic();
            m_pCom->Disconnect();
            NetDelete(false);
            m_Core.phase = CNetDocCore::kLobbyHostPaused;
        }
        break;
    case CNetDocCore::kLobbyHostPaused:
        if (m_pCom && m_pCom->GetPauseState() == CTvCom::kPauseOver)
        {
            GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
            m_Core.phase = CNetDocCore::kLobbyOpenSession;
            m_Doc.Session().shortcutLaunch = 1;
        }
        break;
    default:
        m_Core.phase = CNetDocCore::kInLobby;
        break;
    }
    m_Doc.SetActivePhase(m_Core.phase);
}

bool CDocNetModes::CreateNetClass()
{
    if (!m_pCom)
    {
        if (!m_pProtector)
            m_pProtector = std::make_unique<platform::CDataProtector>(platform::UserKeyFile());
        QWidget* frame = m_Doc.Frame();
        const int hanchanType = m_Doc.Engine().GetHanchanType();
        m_pUi = std::make_unique<CQtNetUi>(
            frame,
            [main = QPointer<CMainFrame>(m_Doc.Frame())](const QString& text)
            {
                if (main)
                    main->SetStatusLine(text);
            },
            [frame, hanchanType](CPdatDoc& chara)
            { return ::EditProfile(chara, hanchanType, frame) == IDOK; });
        CNetEnv env;
        env.ui = m_pUi.get();
        env.settings = &m_Doc.App().GetSettingsStore();
        env.protector = m_pProtector.get();
        env.catalog = &GetCharCatalog();
        env.userDataDir = GetDataFolders().GetUserDataDir(true);
        env.keyFolder = platform::SettingsFolder().string();
        env.commandLine = m_Doc.App().GetCommandLineText();
        env.registrationKeysHeld = []
        {
            const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
            return held.testFlag(Qt::ShiftModifier) && held.testFlag(Qt::ControlModifier);
        };
        env.programDir = QCoreApplication::applicationDirPath().toStdString();
        env.currentUser = LoadCurrentUser();
        if (!m_pBell)
            m_pBell = std::make_unique<CEventBell>([this] { m_Doc.WakeIdle(); });
        env.messageWaiting = [bell = m_pBell.get()] { bell->Ring(); };
        if (m_EnvAdjuster)
            m_EnvAdjuster(env);
        m_pCom = std::make_unique<CTvCom>(env);
    }
    platform::CSettingsStore& store = m_Doc.App().GetSettingsStore();
    const int noCom = GetProfileInt(store, "Net", "NoComTime", 3);
    const int search = GetProfileInt(store, "Net", "HostSerachTime", 3);
    if (!m_pCom->Open(kMaxPlayers, static_cast<uint32_t>(noCom) * 60000u,
                      static_cast<uint32_t>(search) * 1000u))
    {
        const int32_t status = m_pCom->GetStatus();
        ShowPlain(CNetDocCore::OpenFailureText(status));
        m_pCom->DebugLog("CTvDoc::CreateNetClass() open err=" + std::to_string(status) + "\n", 1);
        m_pCom.reset();
        return false;
    }
    const bool opened = m_Core.gameType == CNetDocCore::kGameHost ? OpenAsHost() : OpenAsGuest();
    if (!opened)
    {
        NetDelete(true);
        return false;
    }
    m_pCom->DebugLog("CTvDoc::CreateNetClass() succeed\n", 1);
    const std::string path = GetVsHumanRecordPath(GetDataFolders().GetUserDataDir()).string();
    m_pRoleSession =
        std::make_unique<CTvComRoleSession>(*m_pCom, [path](const NetPersonalResult& result)
                                            { return AddVsHumanResults(result.name, result.value, path); });
    m_pRoleSession->SetFaces(
        [this](int slot, std::vector<uint8_t>& picture) { return m_Doc.GetNetFacePicture(slot, picture); },
        [this](int slot, std::span<const uint8_t> picture) { m_Doc.ShowNetFacePicture(slot, picture); });
    m_pRoleEngine = nullptr;
    m_pRole = std::make_unique<CNetEngineRole>(*m_pRoleSession, m_pRoleEngine);
    if (m_pService)
        m_pRole->SetHostService(
            [this](uint32_t from, std::span<const uint8_t> packet)
            {
                if (m_pService)
                    m_pService->OnPacket(from, packet);
            });
    m_Doc.SetNetSession(m_pCom.get());
    return true;
}

const CPdatDoc* CDocNetModes::LoadCurrentUser()
{
    const std::string name = m_Doc.App().GetSettings().GetCurrentUser();
    std::string path;
    auto chara = std::make_unique<CPdatDoc>();
    if (name.empty() || !GetCharCatalog().GetFilePath(path, name) || !chara->OpenChara(path, 0, 0))
        return nullptr;
    // The session keeps a pointer to it for its lifetime.
    m_pCurrentUser = std::move(chara);
    return m_pCurrentUser.get();
}

CNetLoginEnv CDocNetModes::LoginEnv(CNetLobbyLaunch& lobby)
{
    CNetLoginEnv env;
    env.settings = &m_Doc.App().GetSettingsStore();
    env.protector = m_pProtector.get();
    env.catalog = &GetCharCatalog();
    env.currentUser = m_Doc.App().GetSettings().GetCurrentUser();
    env.shortcut = m_Doc.Session().shortcutLaunch != 0;
    if (m_LobbyKind != CNetDocCore::kNotLobbied)
        env.lobby = &lobby;
    return env;
}

bool CDocNetModes::OpenAsHost()
{
    CNetLobbyLaunch lobby{Q(m_LobbyPlayer), Q(m_LobbySession)};
    CNetHostDlg dialog(LoginEnv(lobby), m_Doc.Frame());
    if (dialog.Run() != IDOK)
        return false;
    const std::string user = dialog.m_strUserName.toStdString();
    const std::string provider = dialog.m_strProtocol.toStdString();
    void* lobbyObject = m_LobbyKind != CNetDocCore::kNotLobbied ? &m_LobbyKind : nullptr;
    if (!m_pCom->SessCreate(user, provider, lobbyObject, nullptr))
    {
        m_pCom->DebugLog("CTvDoc::CreateNetClass() pCom->SessCreate failed\n", 1);
        return false;
    }
    if (!m_pCom->CreateAllCompPlayer())
    {
        m_pCom->DebugLog("CTvDoc::CreateNetClass() pCom->CreateAllCompPlayer() failed\n", 1);
        return false;
    }
    if (dialog.m_bHostPlay)
    {
        std::string charaPath;
        while (!m_pCom->HostPlayer(user, charaPath, provider, dialog.m_strRegistered.toStdString(),
                                   dialog.m_strPassword.toStdString()))
        {
            if (m_Doc.App().MessageBox(0, QStringLiteral("ﾌﾟﾚｲﾔｰとして参加しますか？"), DocBox::YesNo) !=
                kAnswerYes)
                break;
        }
    }
    else
        m_pCom->DebugLog("CTvDoc::CreateNetClass() not play HostPlayer()\n", 1);
    m_pCom->CreateHostInfo();
    if (m_pCom->HostRuleUse() && !m_pService)
    {
        const std::string path = GetVsHumanRecordPath(GetDataFolders().GetUserDataDir()).string();
        m_pServiceLink = std::make_unique<CTvComHostServiceLink>(
            *m_pCom, [path](const NetPersonalResult& result)
            { return AddVsHumanResults(result.name, result.value, path); });
        m_pService = std::make_unique<CNetHostService>(*m_pServiceLink, m_Doc.GetYakuData());
        m_pService->SetUp(m_Doc.App().GetSettings().GetRule(), m_Doc.App().GetSettings().GetRuleName());
    }
    return true;
}

bool CDocNetModes::OpenAsGuest()
{
    CNetLobbyLaunch lobby{Q(m_LobbyPlayer), Q(m_LobbySession)};
    CNetConnectDlg dialog(LoginEnv(lobby), m_Doc.Frame());
    if (dialog.Run() != IDOK)
        return false;
    if (!m_pCom->SessJoin(dialog.m_strUserName.toStdString(), dialog.m_strProtocol.toStdString(),
                          dialog.m_strRegistered.toStdString(), dialog.m_strPassword.toStdString(),
                          dialog.m_strHostName.toStdString(),
                          m_LobbyKind != CNetDocCore::kNotLobbied ? &m_LobbyKind : nullptr, nullptr))
        return false;
    return true;
}

void CDocNetModes::ReceiveHostService()
{
    // The role reads every host-service packet and hands the service its own.
    if (!m_pService || (m_nLastCommand == CVCMD_HOSTPACKET && m_pRole))
        return;
    const std::size_t size = std::min<std::size_t>(m_Msg.size, m_Buffer.size());
    m_pService->OnNetEvent(m_nLastCommand, m_Msg.to, std::span<const uint8_t>(m_Buffer.data(), size));
}

void CDocNetModes::StepWatchSelect(uint32_t code)
{
    switch (m_nWatchStep)
    {
    case kWatchOpenDialog:
        m_pWatch = std::make_unique<CWatchGroupDlg>(*m_pCom, m_Doc.Frame());
        m_nWatchStep = m_pWatch->Create() ? kWatchChoosing : kWatchClose;
        break;
    case kWatchChoosing:
        if (m_pWatch->GetResult() == CWatchGroupDlg::kChosen)
        {
            if (m_pWatch->GetGroupId() != 0 && m_pWatch->GetPlayerId() != 0 &&
                m_pCom->RequestWatch(m_pWatch->GetGroupId(), m_pWatch->GetPlayerId()))
            {
                SetLobbyHint("プレイヤー情報を受信中です。しばらくお待ちください。");
                m_nWatchStep = kWatchAwaitPlayer;
            }
            else
            {
                ShowThroughSession("観戦先の選択が正しく行われませんでした。観戦できません。", true);
                m_nWatchStep = kWatchClose;
            }
        }
        else if (m_pWatch->GetResult() == CWatchGroupDlg::kCancelled)
            m_nWatchStep = kWatchClose;
        break;
    case kWatchAwaitPlayer:
        // The session runs the watch request; its answer starts the game.
        if (code == CVCMD_WATCH_RES)
        {
            m_pWatch.reset();
            m_nWatchStep = kWatchOpenDialog;
            m_Core.LeaveNetLobby(CNetDocCore::kLeaveGameStarts, code);
            return;
        }
        if (code == CVCMD_RECVUD_RES &&
            cmdblock::Get(m_Msg, cvblock::UserDataRes::kResult) != cvblock::UserDataRes::kUserDataDone)
            m_nWatchStep = kWatchClose;
        break;
    default:
        m_pWatch.reset();
        m_nWatchStep = kWatchOpenDialog;
        m_Core.phase = CNetDocCore::kInLobby;
        break;
    }
}

// ---- the network game ------------------------------------------------------------

bool CDocNetModes::StartNetGame()
{
    CGameEngine& engine = m_Doc.Engine();
    m_bWatchEndTried = false;
    m_pRoleEngine = &engine;
    engine.SetNetRole(*m_pRole);
    engine.SetGameType(m_Core.gameType == CNetDocCore::kGameHost ? kGameNetHost : kGameNetGuest, {}, {}, {});
    engine.SetDemo(0);
    if (!engine.StartNewGame(0))
    {
        EndNetGame();
        return false;
    }
    m_Doc.Screens().ReleaseScreenPictures();
    if (m_Doc.Frame())
        m_Doc.Frame()->ShowStatusLine(false);
    m_Doc.ApplyGameDisplay();
    if (m_Doc.Frame())
        m_Doc.Frame()->LockClientOrigin(true);
    m_Doc.Host().DrawPlainTable();
    m_Doc.UpdateViews();
    return true;
}

void CDocNetModes::EndNetGame()
{
    CGameEngine& engine = m_Doc.Engine();
    if (engine.IsRunning())
        engine.EndGame();
    // The table left behind is emptied: the window enters the next match's
    // table before that match starts, and drew the last match's hands,
    // rivers, wall count and winds there until the master's first message.
    engine.ClearTableDisplay();
    if (m_pRole)
        m_pRole->DropGroupPackets();
    // The window's own role serves the next local games.
    engine.SetNetRole(m_Doc.Host().GetLocalNetRole());
    m_pRoleEngine = nullptr;
}

void CDocNetModes::AbortNetGameStart(bool keepPhase, int phase)
{
    m_Doc.App().RestoreArrowCursor();
    if (keepPhase)
    {
        m_Core.phase = phase;
        return;
    }
    m_Core.nextMode = CNetDocCore::kModeGame;
    if (m_Core.watching)
    {
        m_Core.phase = CNetDocCore::kNetGameAfter;
        return;
    }
    // A master tells its group that it waits for the next game; the
    // members' sessions then report the group ready.
    if (m_pCom && IsOwnPlayerMaster())
        m_pCom->ResetGroupWait();
    m_Core.phase = CNetDocCore::kNetGameStartFailed;
}

void CDocNetModes::GameSessionEvent(uint32_t code)
{
    if (code == 0)
        return;
    if (code == CVCMD_AGENT || code == CVCMD_AGENT_RES)
    {
        OnSubstitute(code);
        return;
    }
    if (m_Doc.OnNetGameEvent(code, m_Msg))
        return;
    if (m_pRole)
    {
        const std::size_t size = std::min<std::size_t>(m_Msg.size, m_Buffer.size());
        m_pRole->OnSessionEvent(code, m_Msg.from, std::span<const uint8_t>(m_Buffer.data(), size));
    }
}

void CDocNetModes::OnSubstitute(uint32_t code)
{
    // The poll has already put the new member into the session's seat (or
    // written status 1 when it found no such seat).
    const uint32_t status = cmdblock::Get(m_Msg, cvblock::Agent::kReason);
    const uint32_t departed = cmdblock::Get(m_Msg, cvblock::Agent::kPlayer);
    const uint32_t substitute = cmdblock::Get(m_Msg, cvblock::Agent::kAgent);
    if (status == 1 || status == 2)
    {
        m_pCom->MessageBox("代理プレイヤーの準備中にエラーが発生しました。半荘を中止します。");
        SetLobbyHint(kLobbyHint);
        m_Core.LeaveNetGame(CNetDocCore::kLeaveToLobby, CNetDocCore::kNetGameEnd);
        return;
    }
    if ((status != 0 && status != 3) || !m_pRole || !m_pRoleEngine)
        return;
    CNetPlayerInfo info;
    const bool human =
        m_pCom->GetPlayerInfo(substitute, info) && info.m_bPlayerType == CNetPlayerInfo::kTypeHuman;
    m_pRole->TakeSubstitute(departed, substitute, human);
    m_Doc.UpdateViews();
    m_pCom->DebugLog("CTvDoc: seat of " + std::to_string(departed) + " taken by " +
                         std::to_string(substitute) + " (" + std::to_string(code) + ")\n",
                     1);
    // A player waiting for the master's decision plays on.
    if (status == 0 && m_Core.phase >= CNetDocCore::kNetGameProxyPrepared &&
        m_Core.phase <= CNetDocCore::kNetGameProxyRun)
        m_Core.phase = CNetDocCore::kNetGameRun;
}

int CDocNetModes::GameResult() const
{
    return m_Core.watching ? kEndChoicePlayOn : m_Doc.Engine().GetEndChoice();
}

bool CDocNetModes::RunEngineFrame()
{
    CGameEngine& engine = m_Doc.Engine();
    int redrawn = 0;
    int ended = 0;
    engine.RunFrame(redrawn, ended);
    if (redrawn)
    {
        EngineRect dirty = engine.GetDirtyRect();
        engine.ClearDirtyRect();
        m_Doc.UpdateViewRect(dirty);
    }
    return ended || !engine.IsRunning();
}

uint32_t CDocNetModes::DecideAfterGame()
{
    uint32_t answer = 0;
    if (!m_pCom)
        return answer;
    bool goOn = false;
    switch (GameResult())
    {
    case kEndChoicePlayOn:
        if (m_pCom->GetHostStopLevel() <= 1)
            goOn = true;
        else
            m_pCom->MessageBox("ホスト停止時間が近づいています。\n次の半荘を始めることはできません。");
        break;
    case kEndChoiceFollowUp:
        break;
    default:
        goOn = !Ask("現在の面子での半荘を終了します。よろしいですか？");
        break;
    }
    if (goOn)
    {
        m_pCom->RequestContinue(answer);
        EndEngineGame();
        // The continue request is counted; the group's answer comes later.
        if (answer == CVCMD_CONTINUE)
            answer = 0;
        return answer;
    }
    m_pCom->RequestBreakup(answer);
    EndEngineGame();
    m_Doc.ResetGameDisplay();
    return answer;
}

void CDocNetModes::StepAfterGame(uint32_t code)
{
    if (IsGroupDecision(code))
        m_nGroupDecision = 0;
    if (code == CVCMD_BREAKUP || code == CVCMD_BROKENUP)
    {
        m_Doc.PlayMusic(kTrackLobby, true);
        if (m_Core.lobbyLaunched)
        {
            EndAll();
            return;
        }
        if (m_Core.watching && m_pCom)
            m_pCom->ShowNotice("半荘を終了しました。");
        else if (code == CVCMD_BROKENUP && m_pCom)
            m_pCom->ShowNotice(GroupEndedText(platform::ToUtf8(m_pCom->GroupEndedBy())));
        EndNetGame();
        m_Doc.ResetGameDisplay();
        ShowLobbyMenu();
        m_Core.watching = false;
        m_Doc.SwitchMode(docmode::kNetLobby, CNetDocCore::kInLobby);
        m_Core.mode = CNetDocCore::kModeLobby;
        m_Core.phase = CNetDocCore::kInLobby;
        return;
    }
    if (code == CVCMD_CONTINUE || code == CVCMD_CONTINUED)
    {
        if (!StartNetGame())
        {
            EndEngineGame();
            AbortNetGameStart(false, CNetDocCore::kNetGameLeave);
            return;
        }
        if (m_Core.watching && m_pCom)
            m_pCom->ShowNotice("次の半荘を開始します。");
        m_Core.phase = CNetDocCore::kNetGameChatBar;
    }
}

void CDocNetModes::StepGame(uint32_t code)
{
    // Packets still come after the table stopped or was left (the echo of
    // the master's last message, a player's last answer, the next match's
    // first packets). The role reads packets by count, for as long as the
    // session lasts: one not counted here would keep every later read one
    // packet behind, and the last packet of a wait unread.
    if (!HandsNoticesToTheRole(m_Core.phase))
        KeepGamePacket(code);
    // The group decides without its spectators, often while a spectator's
    // table still shows the match's end: the spectator acts on the decision
    // once its game is over.
    if (m_Core.watching && m_Core.phase != CNetDocCore::kNetGameNextDecision && IsGroupDecision(code))
        m_nGroupDecision = code;
    switch (m_Core.phase)
    {
    case CNetDocCore::kNetGameStart:
        KeepGamePacket(code);
        if (m_Doc.Frame() && m_Doc.Frame()->isMinimized())
            return;
        if (!StartNetGame())
            AbortNetGameStart(false, CNetDocCore::kNetGameLeave);
        else
            m_Core.phase = CNetDocCore::kNetGameChatBar;
        break;
    case CNetDocCore::kNetGameChatBar:
        KeepGamePacket(code);
        if (!m_Core.watching)
            m_Doc.CreateChatBar();
        m_Core.phase = CNetDocCore::kNetGameRun;
        break;
    case CNetDocCore::kNetGameRun:
    case CNetDocCore::kNetGameProxyRun:
        GameSessionEvent(code);
        if (m_Doc.ActiveMode() != docmode::kNetGame)
            return;
        if (RunEngineFrame())
            m_Core.phase = CNetDocCore::kNetGameEnded;
        else if (m_Core.watching && !m_bWatchEndTried && m_Doc.Engine().GetEndChoice() == kEndChoiceStop)
        {
            // A spectator's 終了 on the match's result ends its watching
            // at once; its table would otherwise wait for the master's end
            // of the match, which comes only when the master's own result
            // closes. Tried once: a request that cannot be sent says so.
            m_bWatchEndTried = true;
            StopWatching();
        }
        else if (m_pRole && m_pRole->IsAborted())
        {
            // The lobby host's rule and yaku did not come: the game ends
            // and the group goes back to the lobby.
            ShowThroughSession("クライアントからの応答がありません。半荘を中止します。", true);
            m_Core.LeaveNetGame(CNetDocCore::kLeaveToLobby, CNetDocCore::kNetGameEnd);
        }
        break;
    case CNetDocCore::kNetGameEnded:
    {
        KeepGamePacket(code);
        m_Doc.CloseChatBar();
        if (m_Doc.Frame())
            m_Doc.Frame()->ShowMenuBar(false);
        const int result = GameResult();
        if (result == kEndChoiceFollowUp)
        {
            m_Doc.Session().followUp = 1;
            m_Core.phase = CNetDocCore::kNetGameEnd;
            break;
        }
        if (result != kEndChoicePlayOn)
            m_Doc.ResetGameDisplay();
        if (m_Core.lobbyLaunched)
            m_Core.phase = CNetDocCore::kNetGameAfter;
        else
            AbortNetGameStart(false, CNetDocCore::kNetGameEnd);
        break;
    }
    case CNetDocCore::kNetGameEnd:
        EndNetGame();
        m_Doc.ResetGameDisplay();
        m_Core.phase = CNetDocCore::kNetGameLeave;
        break;
    case CNetDocCore::kNetGameLeave:
        EndNetGame();
        if (m_pCom)
        {
            m_pCom->Disconnect();
            NetDelete(true);
        }
        EnterMode(m_Core.nextMode);
        return;
    case CNetDocCore::kNetGameStartFailed:
        GameSessionEvent(code);
        if (m_Doc.ActiveMode() != docmode::kNetGame)
            return;
        m_Doc.CloseChatBar();
        if (code == CVCMD_SENDUD_RES)
        {
            m_Doc.App().RestoreArrowCursor();
            if (cmdblock::Get(m_Msg, cvblock::UserDataRes::kResult) == cvblock::UserDataRes::kUserDataDone)
                m_Core.phase = CNetDocCore::kNetGameAfter;
            else
                m_Core.LeaveNetGame(CNetDocCore::kLeaveToLobby, CNetDocCore::kNetGameEnd);
        }
        else if (m_pCom && m_pCom->IsGameStartPending())
        {
            m_pCom->ClearGameStartPending();
            m_Core.phase = CNetDocCore::kNetGameAfter;
        }
        break;
    case CNetDocCore::kNetGameAfter:
        GameSessionEvent(code);
        if (m_Doc.ActiveMode() != docmode::kNetGame)
            return;
        m_Core.phase = CNetDocCore::kNetGameNextDecision;
        if (m_Core.watching && m_Doc.Engine().GetEndChoice() == kEndChoiceStop &&
            m_nGroupDecision != CVCMD_BREAKUP && m_nGroupDecision != CVCMD_BROKENUP)
        {
            // A spectator has no say in the group's next match, but its
            // "終了" on the match's result ends its own watching (a request
            // that cannot be sent says so, and it waits on).
            StopWatching();
            if (m_Doc.ActiveMode() != docmode::kNetGame)
                return;
        }
        if (m_Core.watching)
        {
            // A spectator has no say in it: it waits for the group's decision.
            EndEngineGame();
            StepAfterGame(m_nGroupDecision);
        }
        else
            StepAfterGame(DecideAfterGame());
        break;
    case CNetDocCore::kNetGameNextDecision:
        GameSessionEvent(code);
        if (m_Doc.ActiveMode() != docmode::kNetGame)
            return;
        StepAfterGame(code);
        break;
    case CNetDocCore::kNetGameProxyPrepared:
        GameSessionEvent(code);
        if (m_Doc.ActiveMode() != docmode::kNetGame)
            return;
        // The computer plays for the departed seat only: the own player's
        // 代打ち stays as the person set it. The master's role hands the
        // departed seat to the computer at once, so the master plays on
        // instead of waiting for a proxy member.
        if (m_Core.phase == CNetDocCore::kNetGameProxyPrepared)
            m_Core.phase = IsOwnPlayerMaster() ? CNetDocCore::kNetGameRun : CNetDocCore::kNetGameProxyRun;
        break;
    case CNetDocCore::kNetGameMasterWaits:
        GameSessionEvent(code);
        break;
    case CNetDocCore::kNetGameAssistantChosen:
        StepAssistantChosen(code);
        break;
    default:
        // Back to the lobby.
        EndNetGame();
        if (m_pCom)
            m_pCom->ReturnToLobby();
        m_Doc.ResetGameDisplay();
        ShowLobbyMenu();
        m_Doc.CloseChatBar();
        m_Core.watching = false;
        m_nGroupDecision = 0;
        m_Doc.SwitchMode(docmode::kNetLobby, CNetDocCore::kInLobby);
        m_Doc.PlayMusic(kTrackLobby, false);
        return;
    }
    if (m_Doc.ActiveMode() == docmode::kNetGame)
        m_Doc.SetActivePhase(m_Core.phase);
}

// ---- the assistant of a network game -------------------------------------------------

void CDocNetModes::ChooseNetAssistant(CVNETMSG& request)
{
    if (!m_pCom)
        return;
    CGameEngine& engine = m_Doc.Engine();
    const int user = engine.View().GetUserPlayer();
    const std::string oldName = user >= 0 ? engine.View().GetAssistantName(user & 3) : std::string();
    CSessionAssistants candidates(*m_pCom);
    CAssistSelectDlg dialog(m_Doc.Frame());
    dialog.m_strName = oldName;
    dialog.m_nMode = engine.GetOption(EngineOption::AssistantMode);
    dialog.m_nGameType = engine.GetHanchanType();
    dialog.m_pSession = &candidates;
    dialog.m_nPlayerId = static_cast<int>(m_pCom->AssistInfo().m_PID);
    dialog.m_ShowProperties = [this](CPdatDoc& doc, int gameType, QWidget* parent)
    { m_Doc.ShowCharaProperties(doc, gameType, parent); };
    if (m_Doc.RunAssistSelectDialog(dialog) != IDOK)
    {
        if (!m_pCom->SetAssistant(request, 0, 4))
            m_pCom->MessageBox(kAssistFailed);
        return;
    }
    if (dialog.m_strName != oldName && engine.IsRunning())
        engine.SetAssistantName(dialog.m_strName);
    engine.SetOption(EngineOption::AssistantMode, dialog.m_nMode);
    const uint32_t chosen = static_cast<uint32_t>(dialog.m_nPlayerId);
    if (chosen == 0)
    {
        // No assistant: the own choice goes to the game as an answer from
        // this player.
        m_pCom->ReleaseAssistant();
        GiveOwnAssistantNotice(0);
        return;
    }
    CNetPlayerInfo info;
    if (!m_pCom->GetPlayerInfo(chosen, info))
    {
        m_pCom->MessageBox(kAssistFailed);
        m_pCom->SetAssistant(request, 0, 9);
        return;
    }
    if (!m_pCom->SetAssistant(request, chosen, 3))
    {
        m_pCom->MessageBox(kAssistFailed);
        return;
    }
    m_pCom->SetAssistantInfo(info);
    if (!m_pCom->StartRecvForAssistant(chosen))
    {
        m_pCom->MessageBox(kAssistFailed);
        return;
    }
    m_Core.phase = CNetDocCore::kNetGameAssistantChosen;
    m_Doc.SetActivePhase(m_Core.phase);
}

void CDocNetModes::GiveOwnAssistantNotice(uint32_t assistant)
{
    const uint32_t own = m_pCom->GetOwnId();
    using cvblock::AssistSet;
    std::vector<uint8_t> block = cmdblock::Block(CVCMD_ASSIST_SET, AssistSet::kSize);
    cmdblock::Put(block, AssistSet::kFlag, 1);
    cmdblock::Put(block, AssistSet::kValue, AssistSet::kAssistChosen);
    cmdblock::Put(block, AssistSet::kPlayer, own);
    cmdblock::Put(block, AssistSet::kAssistant, assistant);
    std::copy(block.begin(), block.end(), m_Buffer.begin());
    m_Msg.data = m_Buffer.data();
    m_Msg.size = static_cast<uint32_t>(block.size());
    m_Msg.from = own;
    m_Msg.to = own;
    m_nLastCommand = CVCMD_ASSIST_SET;
    GameSessionEvent(CVCMD_ASSIST_SET);
}

void CDocNetModes::StepAssistantChosen(uint32_t code)
{
    if (code != CVCMD_RECVUD_RES)
    {
        GameSessionEvent(code);
        return;
    }
    m_Doc.App().RestoreArrowCursor();
    const uint32_t assistant = m_pCom ? m_pCom->AssistInfo().m_PID : 0;
    if (cmdblock::Get(m_Msg, cvblock::UserDataRes::kResult) != cvblock::UserDataRes::kUserDataDone || !m_pCom)
    {
        if (m_pCom)
        {
            m_pCom->ReleaseAssistant();
            m_pCom->MessageBox(kAssistFailed);
            m_pCom->DebugLog(
                "\tTvDoc::CVCMD_RECVUD_RES受付 err(アシスタント選択後): NetGameEnd(NEND_MODE_CONNECT)実行\n",
                1);
        }
        m_Core.phase = CNetDocCore::kNetGameRun;
        return;
    }
    if (assistant != 0)
    {
        // The chosen assistant's record is here: the game learns of it as
        // the own player's assistant notice.
        CPdatDoc chara;
        if (m_pCom->GetUserData(assistant, chara))
            m_Doc.Engine().SetAssistantName(chara.GetCharaName());
        GiveOwnAssistantNotice(assistant);
    }
    m_Core.phase = RunEngineFrame() ? CNetDocCore::kNetGameEnded : CNetDocCore::kNetGameRun;
}

// ---- the network menu --------------------------------------------------------------

std::optional<bool> CDocNetModes::IsCommandEnabled(int id, bool& checked) const
{
    const bool screens = m_Doc.IsInScreenMode();
    const bool lobby =
        m_Doc.ActiveMode() == docmode::kNetLobby && (m_Doc.ActivePhase() == 2 || m_Doc.ActivePhase() == 7);
    const bool inGame = m_Doc.ActiveMode() == docmode::kNetGame && m_pCom;
    const int phase = m_Doc.ActivePhase();
    const bool playing = inGame && (phase == 2 || phase == 7 || phase == 8);
    const bool watching = inGame && phase >= 9 && phase <= 12;
    const bool lobbyLaunched = m_LobbyKind != CNetDocCore::kNotLobbied;
    switch (id)
    {
    case cmdid::kConnect:
    case cmdid::kHost:
        return screens;
    case cmdid::kEndHost:
        return m_pCom && m_pCom->GetSessionKind() == CTvCom::kHost;
    case cmdid::kDisconnect:
        return m_pCom && m_pCom->GetSessionKind() == CTvCom::kClient;
    case cmdid::kMaster:
    case cmdid::kWatch:
        if (id == cmdid::kWatch && lobbyLaunched)
            return false;
        if (id == cmdid::kMaster && lobbyLaunched && m_pCom && m_pCom->GetSessionKind() != CTvCom::kHost)
            return false;
        return lobby && m_pCom && m_pCom->GetOwnId() != 0 && m_pCom->GetMasterId() == 0 &&
               !m_pCom->IsGameStartPending();
    case cmdid::kStopWatch:
        return (playing || watching || lobby) && m_pCom && m_pCom->IsWatcher();
    case cmdid::kProxy:
        checked = m_Doc.Engine().NetSeats().IsProxyPlay();
        return playing && !m_pCom->IsWatcher();
    case cmdid::kBackToMenu:
        if (!m_pCom)
            return std::nullopt;
        return (playing || watching || m_Doc.IsGameRunning()) && !m_pCom->IsWatcher() &&
               m_pCom->IsMaster(m_pCom->GetOwnId());
    case cmdid::kAssistant:
        if (!m_pCom)
            return std::nullopt;
        return (playing || lobby) && m_pCom->GetMasterId() != 0 && !m_pCom->IsWatcher() && !m_pCom->IsBusy();
    default:
        return std::nullopt;
    }
}

bool CDocNetModes::EndByCommand()
{
    m_Core.mode = m_Doc.ActiveMode();
    m_Core.phase = m_Doc.ActivePhase();
    if (m_Doc.ActiveMode() == docmode::kNetLobby)
        m_Core.LeaveNetLobby(CNetDocCore::kLeaveAsk);
    else if (m_Doc.ActiveMode() == docmode::kNetGame)
        m_Core.LeaveNetGame(CNetDocCore::kLeaveAsk, CNetDocCore::kNetGameEnd);
    else
        return false;
    m_Doc.SetActivePhase(m_Core.phase);
    return true;
}

bool CDocNetModes::LeaveForShutdown()
{
    if (m_Doc.ActiveMode() != docmode::kNetLobby && m_Doc.ActiveMode() != docmode::kNetGame)
        return false;
    m_Core.mode = m_Doc.ActiveMode();
    m_Core.phase = m_Doc.ActivePhase();
    if (m_Doc.ActiveMode() == docmode::kNetLobby)
        m_Core.LeaveNetLobby(CNetDocCore::kLeaveEnd);
    else
        m_Core.LeaveNetGame(CNetDocCore::kLeaveEnd, CNetDocCore::kNetGameEnd);
    m_Doc.SetActivePhase(m_Core.phase);
    return true;
}

bool CDocNetModes::BackToMenu()
{
    m_Core.mode = m_Doc.ActiveMode();
    m_Core.phase = m_Doc.ActivePhase();
    if (m_Doc.ActiveMode() == docmode::kNetLobby)
        m_Core.LeaveNetLobby(CNetDocCore::kLeaveToLobby);
    else if (m_Doc.ActiveMode() != docmode::kNetGame)
        return false;
    else if (m_pCom && m_pCom->IsWatcher())
    {
        StopWatching();
        return true;
    }
    else if (IsOwnPlayerMaster())
    {
        // The master ends the game for the whole group.
        m_pCom->SendGroupAttribute(m_pCom->GetCurrentGroup());
        m_Core.LeaveNetGame(CNetDocCore::kLeaveToLobby, CNetDocCore::kNetGameEnd);
    }
    else
        return EndByCommand();
    if (m_Doc.ActiveMode() == docmode::kNetLobby || m_Doc.ActiveMode() == docmode::kNetGame)
        m_Doc.SetActivePhase(m_Core.phase);
    return true;
}

void CDocNetModes::StopWatching()
{
    SetLobbyHint(kLobbyHint);
    if (m_pCom && m_pCom->EndWatch())
    {
        // The notice that watching started ("観戦を開始します。…") says how to
        // stop it: it goes with the watching.
        CloseSessionNotice();
        EndNetGame();
        m_Doc.ResetGameDisplay();
        ShowLobbyMenu();
        m_Doc.PlayMusic(kTrackLobby, false);
        m_Core.watching = false;
        m_nGroupDecision = 0;
        m_Doc.SwitchMode(docmode::kNetLobby, CNetDocCore::kInLobby);
    }
    else if (m_pCom)
        m_pCom->MessageBox("観戦中止要求の送信に失敗しました。接続を解除してください。");
}

bool CDocNetModes::OnCommand(int id)
{
    const bool network = m_Doc.ActiveMode() == docmode::kNetLobby || m_Doc.ActiveMode() == docmode::kNetGame;
    switch (id)
    {
    case cmdid::kConnect:
    case cmdid::kHost:
        // The screen on show leaves its own way first (a parlour may be
        // kept, a run ends with the host's farewell); then the network starts
        // as it does from the network menu.
        if (m_Doc.IsInScreenMode())
            m_Doc.Screens().ScreenCommand(-1, id == cmdid::kHost ? screenid::kStartNetHost
                                                                 : screenid::kStartNetGuest);
        return true;
    case cmdid::kBackToMenu:
        if (!network)
            return false;
        // In a game the question goes through the session, which a host
        // without its own player answers itself.
        if (m_Doc.ActiveMode() == docmode::kNetGame && m_pCom &&
            !m_pCom->MessageBox("半荘を中止します。よろしいですか？", INetUi::kBoxYesNo))
            return true;
        m_Doc.BackToMenu();
        return true;
    case cmdid::kEndHost:
    case cmdid::kDisconnect:
        if (!network)
            return false;
        EndByCommand();
        m_Doc.UpdateViews();
        return true;
    case cmdid::kMaster:
        if (m_pCom && m_pCom->GetHostStopLevel() >= 2)
            m_pCom->MessageBox("ホスト停止時間が近づいています。\nゲームを始めることはできません。");
        else
            m_Doc.SetActivePhase(CNetDocCore::kLobbyRequestMaster);
        m_Doc.UpdateViews();
        return true;
    case cmdid::kWatch:
        m_Doc.SetActivePhase(CNetDocCore::kLobbyWatchSelect);
        m_Doc.UpdateViews();
        return true;
    case cmdid::kStopWatch:
        StopWatching();
        m_Doc.UpdateViews();
        return true;
    case cmdid::kProxy:
        if (m_Doc.Engine().IsRunning())
            m_Doc.Engine().NetSeats().SetProxyPlay(m_Doc.Engine().NetSeats().IsProxyPlay() ? 0 : 1);
        return true;
    default:
        return false;
    }
}
