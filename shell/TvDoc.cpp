#include "shell/TvDoc.h"

#include "characters/CharCatalog.h"
#include "characters/SerifuDoc.h"
#include "chareditor/CharCreateDlg.h"
#include "chareditor/CharManageDlg.h"
#include "chareditor/CharaEditing.h"
#include "engine/GameEngine.h"
#include "engine/GameSequence.h"
#include "net/NetDocCore.h"
#include "net/ui/NetSettingDlg.h"
#include "picture/DibPalette.h"
#include "picture/DibPicture.h"
#include "platform/Clock.h"
#include "platform/SafeFile.h"
#include "platform/SettingsStore.h"
#include "records/AppSettings.h"
#include "records/CmdLineOptions.h"
#include "records/DataFolders.h"
#include "records/HelpMap.h"
#include "records/Parlour.h"
#include "records/Profile.h"
#include "rules/YakuData.h"
#include "ruletools/ExpertRanking.h"
#include "screen/NoticeDlg.h"
#include "screen/SurfacePainter.h"
#include "shell/BeginnerParlour.h"
#include "shell/DocApp.h"
#include "shell/DocNetModes.h"
#include "shell/ExpertParlour.h"
#include "shell/LogoVideoWnd.h"
#include "shell/ParlourHost.h"
#include "shell/SessionWatch.h"
#include "shell/SystemPropertySheet.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundMgr.h"
#include "widgets/ControlId.h"
#include "widgets/GameExitDlg.h"

#include <QApplication>

#include <filesystem>
#include <utility>

#include "resources/CommandIds.h"
#include "resources/TvResources.h"

namespace
{
constexpr int kStrNoMemory = 4709;
constexpr int kStrYakuUnreadable = 4706;
constexpr int kStrYakuUnwritable = 4707;
constexpr int kStrEndSession = 4211;

// Pictures of the graphics module the document loads itself.

// The shut-down's phases: the music is stopped, its end is awaited (a
// network session left for the shut-down still answers meanwhile), and the
// program's services are released.
constexpr int kShutdownStopMusic = 0;
constexpr int kShutdownMusicEnds = 1;
constexpr int kShutdownRelease = 2;

const char* const kSettingsKey = "Software\\Corvandel\\TILVAR\\6.0";
} // namespace

CTvDoc::CTvDoc(IDocApp& app)
    : m_App(app), m_pYakuData(std::make_unique<CYakuData>()),
      m_pParlourHost(std::make_unique<CParlourHost>()),
      m_pBeginner(std::make_unique<CBeginnerParlour>(static_cast<IDocServices&>(*this))),
      m_pExpert(std::make_unique<CExpertParlour>(static_cast<IDocServices&>(*this))),
      m_TextFont(ScreenTextFont())
{
    m_Session.freeMenu = m_App.GetSettings().GetSystemOptions().FreeMenu;
    m_nGameSpeed = m_App.GetSettings().GetSystemOptions().GameSpeed;
    m_pYakuData->SetDefaults();
    m_pEngine = std::make_unique<CGameEngine>(m_Host);
    m_Host.SetEngine(m_pEngine.get());
    m_pSessionWatch =
        std::make_unique<CSessionWatch>([this] { return OnSessionQuit(); }, [this] { OnSessionLost(); });
}

CTvDoc::~CTvDoc()
{
    m_pSessionWatch.reset();
    // A session still open is closed first: that closes the chat bar and
    // ends the engine's network game, which both still exist here.
    m_pNetModes.reset();
    m_Screens.CloseLogoVideo();
    m_pExpert.reset();
    m_pBeginner.reset();
    m_pParlourHost.reset();
    m_pBackground.reset();
    m_pEngine.reset();
    m_Screens.ReleaseScreenPictures();
    // The window outlives the document: its last events (the focus leaving
    // as it closes) must not reach a document that is gone.
    if (m_pFrame)
    {
        m_pFrame->SetClient(nullptr);
        m_pFrame->GetView()->SetClient(nullptr);
    }
}

void CTvDoc::SetFrame(CMainFrame* frame)
{
    m_pFrame = frame;
    if (frame)
    {
        frame->SetClient(this);
        frame->GetView()->SetClient(&m_Input);
        if (IsDebugAvailable())
            frame->AppendDebugMenu(GetDebugMenu());
    }
}

QByteArray CTvDoc::GetDebugMenu()
{
    const std::string& text = m_Host.GetDebugModule().GetMenuText();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

bool CTvDoc::HandleHelpKey()
{
    if (qobject_cast<CNoticeDlg*>(QApplication::activeWindow()) != nullptr)
        return true;
    return IsGameRunning() && m_Host.TakeHelpKey();
}

bool CTvDoc::HandleContextHelp()
{
    if (m_nMode != docmode::kLocalGame)
        return true;
    if (!IsGameRunning())
        return false;
    m_Host.OnContextHelpKey();
    m_App.SetBusyCursor();
    return true;
}

void CTvDoc::OpenHostHelp(uint32_t contextId) { m_App.WinHelp(contextId, help::kContext); }

void CTvDoc::TrackHostViewMenu(int index, int x, int y)
{
    // Network games offer the menu only while their session stands.
    if (m_pEngine && m_pEngine->IsNetworkGame() && m_pCom == nullptr)
        return;
    m_App.TrackContextMenu(index, x, y, GetView());
}

void CTvDoc::TrackHostContextMenu(int index, const QPoint& global)
{
    m_App.TrackContextMenu(index, global.x(), global.y(), nullptr);
}

CTvView* CTvDoc::GetView() const { return m_pFrame ? m_pFrame->GetView() : nullptr; }

void CTvDoc::OnNewDocument()
{
    m_nMode = docmode::kStartup;
    m_nPhase = 0;
}

bool CTvDoc::IsGameRunning()
{
    const IDocMode* mode = ModeObject(m_nMode);
    return mode != nullptr && mode->IsGameShown() && m_pEngine->IsRunning();
}

int CTvDoc::OnIdleStep()
{
    // A step that waits inside itself (the logo video loading) runs the event
    // loop; a step that a timer starts there would pull the screen away under it.
    if (m_bInIdleStep)
        return 0;
    m_bInIdleStep = true;
    const std::unique_ptr<bool, void (*)(bool*)> stepEnds(&m_bInIdleStep,
                                                          [](bool* inStep) { *inStep = false; });
    const int result = RunIdleStep();
    DropStaleSessionKeep();
    return result;
}

IDocMode* CTvDoc::ModeObject(int mode)
{
    return const_cast<IDocMode*>(std::as_const(*this).ModeObject(mode));
}

const IDocMode* CTvDoc::ModeObject(int mode) const
{
    switch (mode)
    {
    case docmode::kScreens:
        return &m_Screens;
    case docmode::kLocalGame:
        return &m_Local;
    case docmode::kNetLobby:
        return &m_NetLobby;
    case docmode::kNetGame:
        return &m_NetGame;
    default:
        return nullptr;
    }
}

void CTvDoc::SetActivePhase(int phase)
{
    if (IDocMode* mode = ModeObject(m_nMode))
        mode->SetPhase(phase);
    else
        m_nPhase = phase;
}

int CTvDoc::GetPhase() const
{
    const IDocMode* mode = ModeObject(m_nMode);
    return mode ? mode->GetPhase() : m_nPhase;
}

void CTvDoc::SwitchMode(int mode, int phase)
{
    m_nMode = mode;
    if (IDocMode* object = ModeObject(mode))
        object->SetPhase(phase);
    else
        m_nPhase = phase;
}

int CTvDoc::RunIdleStep()
{
    if (IDocMode* mode = ModeObject(m_nMode))
        return mode->Step();
    switch (m_nMode)
    {
    case docmode::kStartup:
        return StepStartup();
    case docmode::kShutdown:
        return StepShutdown(false);
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Start-up

int CTvDoc::StepStartup()
{
    if (!InitSubsystems())
    {
        m_App.MessageBox(kStrNoMemory, tvres::LoadString(kStrNoMemory), DocBox::Ok);
        m_nMode = docmode::kShutdown;
        m_bShutdownDone = 1;
        m_nPhase = 0;
        return 1;
    }
    const std::string commandLine = m_App.GetCommandLineText();
    // A lobby launch names the session and the player; otherwise the
    // shortcut switches may start network play.
    std::string lobbySession;
    std::string lobbyPlayer;
    int launch = CNetDocCore::CheckLobbyLaunch(commandLine, &lobbySession, &lobbyPlayer);
    if (launch != CNetDocCore::kNotLobbied)
    {
        NetModes().SetLobbyLaunch(launch, lobbySession, lobbyPlayer);
        m_Session.shortcutLaunch = 0;
    }
    else
    {
        launch = netswitch::GetShortcutLaunch(commandLine);
        m_Session.shortcutLaunch = launch != 0 ? 1 : 0;
    }
    if (launch == 1 || launch == 2)
    {
        m_Session.logoSequence = 0;
        SwitchMode(docmode::kNetLobby, 0);
        m_pEngine->SetGameType(launch == 1 ? kGameNetHost : kGameNetGuest, {}, {}, {});
    }
    else if (m_App.GetStartMode() != StartSwitches::kFree)
    {
        SwitchMode(docmode::kScreens, 0);
        m_Session.logoSequence = 1;
        m_Session.attract = 1;
    }
    else
    {
        // A FREE start goes straight into a free game: the suspended one
        // when its resume file loads, else a new one.
        SwitchMode(docmode::kLocalGame, 0);
        m_pEngine->SetGameType(kGameFree, {}, {}, {});
        m_Session.logoSequence = 0;
        int mode = 0;
        int phase = 0;
        if (ResumeFileExists(gamefile::kResumeFree) && LoadResumeFile(mode, phase, gamefile::kResumeFree))
        {
            m_App.SetStartMode(StartSwitches::kNone);
            SwitchMode(mode, phase);
        }
        else if (ResumeFileExists(gamefile::kResumeFree))
        {
            // The suspended game could not start and the player went back:
            // the menus open, and no new game takes the suspended one's place.
            m_App.SetStartMode(StartSwitches::kNone);
            SwitchMode(docmode::kScreens, 0);
            m_Session.logoSequence = 1;
            m_Session.attract = 1;
        }
    }
    return 1;
}

bool CTvDoc::InitSubsystems()
{
    CAppSettings& settings = m_App.GetSettings();
    if (!GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes))
        GetCharCatalog().ResetStorage(false);
    m_Members = MemberSelection{};
    m_Members.userPlays = -1;

    // The application palette is made from picture 129; without it nothing
    // can be drawn.
    if (!m_App.CreateAppPalette())
        return false;
    if (g_pScreenSurface)
        g_pScreenSurface->FillRect(0, 0, g_pScreenSurface->GetWidth(), g_pScreenSurface->GetHeight(),
                                   m_App.MakeSurfaceColor(0), 10000);
    UpdateAllViews();

    if (!m_App.CreateDigitFonts() || !m_App.LoadCursors())
        return false;
    m_App.CreateButtonGraphic();
    m_TextFont = ScreenTextFont();
    // The table pictures are part of the engine: a game cannot be shown
    // without them.
    if (!m_pEngine->CreateRandom() || !m_Host.CreateTablePictures())
        return false;
    CreateSound();
    // The character editors run from their menu commands.
    SetCommandHandler(cmdid::kCharacters,
                      [](CTvDoc& doc, int hanchanType)
                      {
                          CCharManageDlg dlg(doc.GetFrame());
                          dlg.m_nHanchanType = hanchanType;
                          // The list order after the first fill: stored by hand, nothing writes it.
                          const platform::CSettingsStore& store = doc.m_App.GetSettingsStore();
                          dlg.LoadSortSettings(GetProfileInt(store, regkey::kSystem, "Updown", 0),
                                               GetProfileInt(store, regkey::kSystem, "Subitem", 0));
                          dlg.DoModal();
                          doc.ForgetMissingCurrentUser();
                      });
    SetCommandHandler(cmdid::kNewCharacter,
                      [](CTvDoc& doc, int)
                      {
                          CCharCreateDlg dlg(doc.GetFrame());
                          dlg.DoModal();
                      });
    SetCommandHandler(cmdid::kNetSettings,
                      [](CTvDoc& doc, int)
                      {
                          CNetSettingDlg dlg(doc.m_App.GetSettingsStore(), doc.GetFrame());
                          dlg.DoModal();
                      });
    // The system settings run through the engine, which gives the sheet
    // itself to its host.
    SetCommandHandler(cmdid::kSystem, [](CTvDoc& doc, int) { doc.GetEngine().ShowSystemSettings(); });
    // The first user character is made with the user-character profile.
    SetNewProfileEditor([](CPdatDoc& doc, int user, int hanchanType, int wizard, QWidget* parent)
                        { return ::EditNewProfile(doc, user, hanchanType, wizard, parent); });

    m_pYakuData->SetUserDataDir(GetDataFolders().GetUserDataDir());
    LoadYakuDataOrDefaults();
    GetSerifuDoc().LoadCatalog(settings.GetSystemOptions().SECheckCD != 0);
    if (!m_App.StartTimer())
        return false;
    m_bShutdownDone = 0;
    return true;
}

void CTvDoc::CreateSound()
{
    CAppSettings& settings = m_App.GetSettings();
    m_pSoundMgr = std::make_unique<sound::CSoundMgr>(m_App.GetSoundHost());
    m_pSoundMgr->Create();
    // The character editors' voice dialog plays samples through the program's sound.
    SetVoiceSamplePlayer({[this] { return m_pSoundMgr && m_pSoundMgr->IsReady(); },
                          [this](const std::string& path)
                          {
                              if (m_pSoundMgr)
                                  m_pSoundMgr->PlayWaveSync(path);
                          }});
    m_pBgm = std::make_unique<sound::CBgmPlayer>(m_App.GetSoundHost());
    m_pBgm->Open(m_pSoundMgr.get());
    SystemOptions options = settings.GetSystemOptions();
    int mode = options.BGM;
    if (mode == 1 && !m_pBgm->IsPlayerUsable())
        mode = 0;
    m_pBgm->SetMode(mode);
    m_pBgm->SetFixedVariant(options.BGMNo);
    if (!m_pBgm->Activate())
    {
        m_pBgm->SetMode(0);
        m_pBgm->Activate();
    }
    options = settings.GetSystemOptions();
    options.BGM = m_pBgm->GetMode();
    settings.SetSystemOptions(options);
}

void CTvDoc::ReleaseSound()
{
    if (m_pBgm)
    {
        m_pBgm->Deactivate();
        m_pBgm->Close();
    }
    if (m_pSoundMgr)
        m_pSoundMgr->Release();
}

bool CTvDoc::LoadYakuDataOrDefaults()
{
    // A first start has no yaku file yet: it gets the built-in yaku without
    // being told that a file could not be read.
    const std::filesystem::path path = m_pYakuData->GetDefaultPath();
    std::error_code ec;
    const bool exists =
        std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
    if (exists && FileExists(path.string()) && m_pYakuData->Load({}, false))
        return true;
    m_pYakuData->SetDefaults();
    if (exists)
    {
        // The user's own yaku are in that file: it is kept aside before the
        // defaults take its place, and never overwritten when it cannot be.
        std::filesystem::path aside;
        std::string moveError;
        const bool moved = platform::MoveAside(path, &aside, &moveError);
        QString text = tvres::LoadString(kStrYakuUnreadable) + QStringLiteral("\n");
        if (moved)
            text += QString::fromUtf8("［ %1 ］は［ %2 ］として残しました。")
                        .arg(QString::fromStdString(path.string()), QString::fromStdString(aside.string()));
        else
            text += QString::fromUtf8("［ %1 ］を移せないため、初期設定の役はファイルに保存しません（%2）。")
                        .arg(QString::fromStdString(path.string()), QString::fromStdString(moveError));
        m_App.MessageBox(kStrYakuUnreadable, text, DocBox::Ok);
        if (!moved)
            return false;
    }
    while (!m_pYakuData->Save({}, false))
    {
        const QString text =
            QString::fromUtf8("役データをファイル［ %1 ］に書き込めません。\n%2。")
                .arg(QString::fromStdString(path.string()),
                     QString::fromStdString(DescribeFileError(m_pYakuData->GetLastErrorNumber())));
        if (m_App.MessageBox(kStrYakuUnwritable, text, DocBox::RetryCancel) != kAnswerRetry)
            break;
    }
    return false;
}

void CTvDoc::ReloadYakuData() { LoadYakuDataOrDefaults(); }

bool CTvDoc::SeatMembers(const MemberSelection& members)
{
    const int count = std::clamp(members.count, 0, MemberSelection::kMaxNames);
    if (members.userPlays != 0)
    {
        const std::string assistant = members.assistantOn ? members.assistantName : std::string();
        if (!m_pEngine->SetPlayerSlot(0, GetPlayerUserName(), 1, assistant))
            return false;
        for (int i = 0; i < count && i + 1 < CGameEngine::kSlots; ++i)
            if (!m_pEngine->SetPlayerSlot(i + 1, members.names[static_cast<std::size_t>(i)], 0, {}))
                return false;
        return true;
    }
    for (int i = 0; i < count && i < CGameEngine::kSlots; ++i)
        if (!m_pEngine->SetPlayerSlot(i, members.names[static_cast<std::size_t>(i)], 0, {}))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Shut-down and closing

int CTvDoc::StepShutdown(bool immediate)
{
    if (immediate)
        m_nPhase = kShutdownStopMusic;
    if (m_nPhase == kShutdownStopMusic)
    {
        StopMusic();
        m_nPhase = kShutdownMusicEnds;
        if (!immediate)
            return 1;
    }
    if (m_nPhase == kShutdownMusicEnds)
    {
        if (IsMusicPlaying() && !immediate)
        {
            // A network session left for the shut-down still answers.
            NetModes().PollForShutdown();
            return 1;
        }
        m_nPhase = kShutdownRelease;
    }
    m_App.FreeDigitFonts();
    m_pEngine->Shutdown();
    m_App.DeleteGdiObjects();
    m_App.FreeButtonGraphic();
    SetVoiceSamplePlayer({});
    SetCommandHandler(cmdid::kCharacters, {});
    SetCommandHandler(cmdid::kNewCharacter, {});
    SetCommandHandler(cmdid::kNetSettings, {});
    SetCommandHandler(cmdid::kSystem, {});
    SetNewProfileEditor({});
    if (m_pBgm)
    {
        m_pBgm->Deactivate();
        m_pBgm->Close();
        m_pBgm.reset();
    }
    if (m_pSoundMgr)
    {
        m_pSoundMgr->Release();
        m_pSoundMgr.reset();
    }
    m_App.StopTimer();
    m_bShutdownDone = 1;
    if (m_pFrame)
        m_pFrame->close();
    return 0;
}

void CTvDoc::EndAll(int immediate)
{
    if (m_nMode == docmode::kScreens)
        m_Screens.End(CScreensMode::kEndShutdown);
    else if (!immediate && NetModes().LeaveForShutdown())
    {
        // Closing the window: the lobby or the network game is left first;
        // its leaving step goes on to the shut-down. An immediate end shuts
        // down at once below.
    }
    else if (m_nMode == docmode::kLocalGame && IsGameRunning())
    {
        if (immediate)
            m_pEngine->EndGame();
        m_Local.End(CLocalGameMode::kEndToShutdown, static_cast<int>(CLocalGameMode::Phase::Close));
    }
    else
        SwitchMode(docmode::kShutdown, kShutdownStopMusic);
    if (immediate)
        StepShutdown(true);
}

void CTvDoc::EndByCommand()
{
    if (NetModes().EndByCommand())
    {
        ReloadYakuData();
        return;
    }
    if (m_nMode == docmode::kLocalGame && IsGameRunning())
        m_Local.End(m_pEngine->GetGameType() == kGameLevel3 ? CLocalGameMode::kEndAsFinished
                                                            : CLocalGameMode::kEndToMenus,
                    static_cast<int>(CLocalGameMode::Phase::Close));
    ReloadYakuData();
}

bool CTvDoc::OnSessionEnd(bool mayAsk)
{
    if (mayAsk &&
        m_App.MessageBox(kStrEndSession, tvres::LoadString(kStrEndSession), DocBox::YesNo) != kAnswerYes)
        return false;
    const bool kept = SuspendAtEndSignal();
    // The session manager closes the window next: that close asks nothing.
    m_bSessionEnds = 1;
    if (mayAsk)
        EndAll(0);
    else if (kept)
    {
        // Nobody was asked, and the session may go on after all (a
        // checkpoint saves the session without ending it): the game then
        // goes on, and its resume file must not outlive it.
        m_strSessionKept = SuspendFileName();
        m_bSessionKeptGame = IsGameRunning();
        m_nSessionKeptMilestone = m_pEngine->GetTableMilestones();
    }
    return true;
}

bool CTvDoc::OnSessionQuit()
{
    if (m_bQuitting || m_bShutdownDone)
        return false;
    SuspendAtEndSignal();
    m_bSessionEnds = 1;
    m_App.WriteSettingsNow();
    EndAtOnce();
    return true;
}

void CTvDoc::OnSessionLost()
{
    if (m_bQuitting || m_bShutdownDone)
        return;
    // Kept now: the session's end may take the display away before the
    // program ends.
    SuspendAtEndSignal();
    m_bSessionEnds = 1;
    m_App.WriteSettingsNow();
    if (m_pFrame)
        QMetaObject::invokeMethod(
            m_pFrame,
            [this]
            {
                if (!m_bQuitting && !m_bShutdownDone)
                    EndAtOnce();
            },
            Qt::QueuedConnection);
    else
        EndAtOnce();
}

void CTvDoc::DropStaleSessionKeep()
{
    if (m_strSessionKept.empty())
        return;
    bool stands = SuspendFileName() == m_strSessionKept && IsGameRunning() == m_bSessionKeptGame;
    if (stands && m_bSessionKeptGame)
    {
        // The hand was won or drawn, another hand began or the match is
        // over: the file would take the player back to a moment that is gone.
        const int phase = m_pEngine->GetSeqPhase();
        stands = m_pEngine->GetTableMilestones() == m_nSessionKeptMilestone &&
                 !(phase >= kPhaseMatchResult && phase <= kPhaseMatchStats);
    }
    if (stands)
        return;
    DeleteResumeFile(m_strSessionKept);
    ForgetSessionKeep();
}

bool CTvDoc::CanCloseFrame()
{
    if (m_bQuitting)
        return true;
    if (m_bSessionEnds && !m_bShutdownDone)
    {
        // The session's end closes the window, and nobody may be there to
        // answer a question. A shut-down under way finishes at once.
        SuspendAtEndSignal();
        if (m_nMode != docmode::kShutdown)
            EndAtOnce();
        else
        {
            m_bQuitting = 1;
            StepShutdown(true);
        }
        return true;
    }
    if (m_nMode == docmode::kShutdown)
        return m_bShutdownDone != 0;
    int offer = CGameExitDlg::kOfferQuitOnly;
    const bool expertScreen =
        m_nMode == docmode::kScreens && (m_Screens.GetScreen() == screenid::kExpertParlour ||
                                         m_Screens.GetScreen() == screenid::kStartExpert);
    if (expertScreen || (IsGameRunning() && !m_pEngine->IsDemo()))
        offer = m_pEngine->IsNetworkGame() ? CGameExitDlg::kOfferNoSuspend : CGameExitDlg::kOfferAll;
    switch (ShowGameExitDialog(offer, CGameExitDlg::kChoiceQuit))
    {
    case CGameExitDlg::kChoiceMenu:
        BackToMenu();
        return false;
    case CGameExitDlg::kChoiceSuspend:
        OnSuspendExit();
        return false;
    case CGameExitDlg::kChoiceQuit:
        EndAll(0);
        return false;
    default:
        return false;
    }
}

int CTvDoc::ShowGameExitDialog(int offer, int defaultChoice)
{
    CGameExitDlg dlg(m_pFrame);
    dlg.m_nOffer = offer;
    dlg.m_nChoice = defaultChoice;
    if (dlg.DoModal() != IDOK)
        return -1;
    return dlg.m_nChoice;
}

int CTvDoc::AskGameExit(int offer, int defaultChoice)
{
    if (offer == CGameExitDlg::kOfferAll && m_pEngine->IsNetworkGame())
        offer = CGameExitDlg::kOfferNoSuspend;
    const int choice = ShowGameExitDialog(offer, defaultChoice);
    // Back to the menu as the abort command goes: a network master ends the
    // group's game for everyone.
    if (choice == CGameExitDlg::kChoiceMenu)
        BackToMenu();
    else if (choice == CGameExitDlg::kChoiceSuspend)
        OnSuspendExit();
    else if (choice == CGameExitDlg::kChoiceQuit)
        EndAll(0);
    return choice;
}

// ---------------------------------------------------------------------------
// Music and the game's display

void CTvDoc::PlayMusic(int track, bool unlessPlaying)
{
    if (!m_pBgm || (unlessPlaying && m_pBgm->IsPlaying()))
        return;
    m_pBgm->Play(track);
}

void CTvDoc::StopMusic()
{
    if (m_pBgm && m_pBgm->IsPlaying())
        m_pBgm->Stop(false);
}

bool CTvDoc::IsMusicPlaying()
{
    if (!m_pBgm || m_pBgm->GetMode() == 0)
        return false;
    m_pBgm->Update();
    return m_pBgm->IsPlaying();
}

void CTvDoc::ApplyGameDisplay()
{
    if (m_pFrame == nullptr)
        return;
    const int type = m_pEngine->GetGameType();
    int set = 1;
    if (type == kGameLevel1)
        set = 2;
    else if (type == kGameLevel3)
        set = 3;
    else if (type == kGameNetHost || type == kGameNetGuest)
        set = 4;
    m_pFrame->SetMenuSet(set);
    const CDisplaySettings& display = m_App.GetSettings().GetDisplaySettings();
    m_pFrame->SetDisplayMode(display.Size);
    m_pFrame->SetFullScreen(display.HideMenu != 0);
    m_pFrame->ShowMenuBar(true);
    // The table's floating windows were placed when the game began, by the
    // window's place before it took the game's size.
    m_Host.FollowTable();
}

void CTvDoc::ResetGameDisplay()
{
    if (m_pFrame == nullptr)
        return;
    m_pFrame->ShowMenuBar(false);
    m_pFrame->SetDisplayMode(-1);
    m_pFrame->SetFullScreen(false);
}

// ---------------------------------------------------------------------------
// Drawing and input

void CTvDoc::UpdateAllViews(EngineRect* hint)
{
    if (CTvView* view = GetView())
        view->OnUpdate(hint);
    else if (hint)
        *hint = EngineRect{};
}

void CTvDoc::DrawBackground()
{
    if (g_pScreenSurface == nullptr)
        return;
    if (m_nMode == docmode::kScreens)
    {
        m_Screens.DrawScreen(g_pScreenSurface);
        return;
    }
    // A running game's table is drawn again, the network game's too.
    const bool localTable = m_nMode == docmode::kLocalGame && m_Local.IsGameShown();
    const bool netTable = m_nMode == docmode::kNetGame && m_NetGame.IsGameShown() && m_pEngine->IsRunning();
    if (localTable || netTable)
    {
        EngineRect dirty;
        m_Host.Redraw(0xFFFFFFFFu, dirty);
        return;
    }
    CDibSurface& s = *g_pScreenSurface;
    if (!m_pBackground || m_pBackground->GetWidth() < s.GetWidth() ||
        m_pBackground->GetHeight() < s.GetHeight())
        s.FillRect(0, 0, s.GetWidth(), s.GetHeight(), m_App.MakeSurfaceColor(0), 10000);
    if (m_pBackground)
        m_pBackground->Blt(s, (s.GetWidth() - m_pBackground->GetWidth()) / 2,
                           (s.GetHeight() - m_pBackground->GetHeight()) / 2, 0, 0, m_pBackground->GetWidth(),
                           m_pBackground->GetHeight());
}

void CTvDoc::ShowBackground(unsigned picture)
{
    const platform::CResourceModule* module = m_App.GetGraphicsModule();
    m_pBackground = std::make_unique<CDibPicture>();
    if (module == nullptr || !m_pBackground->LoadBitmap16(picture, *module))
        m_pBackground.reset();
    DrawBackground();
}

// ---------------------------------------------------------------------------
// The frame's and the engine host's questions

int CTvDoc::GetUserCharaCount() { return GetCharCatalog().GetUserCount(); }

bool CTvDoc::GetUserCharaName(int index, std::string& name)
{
    name.clear();
    return GetCharCatalog().GetUserName(name, index);
}

std::string CTvDoc::GetPlayerUserName() { return m_App.GetSettings().GetCurrentUser(); }

void CTvDoc::SetCurrentUser(const std::string& name) { m_App.GetSettings().SetCurrentUser(name); }

bool CTvDoc::IsMusicAvailable() { return m_pBgm && m_pBgm->IsPlayerUsable(); }

bool CTvDoc::GetModeWindowPos(int mode, QPoint& origin)
{
    int32_t x = 0;
    int32_t y = 0;
    if (!m_App.GetSettings().GetFramePos(mode, x, y))
        return false;
    origin = QPoint(x, y);
    return true;
}

void CTvDoc::SetModeWindowPos(int mode, const QPoint& origin)
{
    m_App.GetSettings().SetFramePos(mode, origin.x(), origin.y());
}

void CTvDoc::GetDisplaySettings(int& size, bool& hideMenu)
{
    const CDisplaySettings& display = m_App.GetSettings().GetDisplaySettings();
    size = display.Size;
    hideMenu = display.HideMenu != 0;
}

CAppSettings& CTvDoc::GetHostSettings() { return m_App.GetSettings(); }

std::string CTvDoc::GetHostProfileString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue)
{
    const std::optional<std::string> value =
        m_App.GetSettingsStore().ReadString(std::string(kSettingsKey) + "\\" + section, key);
    return value ? *value : defaultValue;
}

void CTvDoc::WriteHostProfileString(const std::string& section, const std::string& key,
                                    const std::string& value)
{
    m_App.GetSettingsStore().WriteString(std::string(kSettingsKey) + "\\" + section, key, value);
}

const platform::CResourceModule* CTvDoc::GetHostGraphicsModule() { return m_App.GetGraphicsModule(); }

const QCursor* CTvDoc::GetHostCursor(int entry) { return m_App.GetProgramCursor(entry); }

void CTvDoc::RepaintHost(const EngineRect& rect)
{
    EngineRect dirty = rect;
    UpdateAllViews(&dirty);
}

bool CTvDoc::RunHostSoundDialog()
{
    if (!m_pSoundMgr)
        return false;
    m_pSoundMgr->DoSoundDialog();
    return true;
}

CDocNetModes& CTvDoc::NetModes()
{
    if (!m_pNetModes)
    {
        IDocServices& services = *this;
        m_pNetModes = std::make_unique<CDocNetModes>(services);
    }
    return *m_pNetModes;
}
