#include "characters/CharCatalog.h"
#include "engine/GameEngine.h"
#include "net/TvCom.h"
#include "records/AppSettings.h"
#include "records/DataFolders.h"
#include "ruletools/RankingDlg.h"
#include "ruletools/VsHumanRecordDlg.h"
#include "ruletools/YakumanRecDlg.h"
#include "shell/DocApp.h"
#include "shell/DocNetModes.h"
#include "shell/TvDoc.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundMgr.h"

#include <QMetaObject>

#include <map>

#include "resources/TvResources.h"

namespace
{
// The game menu.
constexpr int kCmdFreeGame = 32771;
constexpr int kCmdAbort = 32772;
constexpr int kCmdResume = 32773;
constexpr int kCmdSave = 32774;
constexpr int kCmdResearch = 32787;
constexpr int kCmdSuspend = 32789;
constexpr int kCmdMainMenu = 32838;
constexpr int kCmdLocalRule = 32840;
// Declarations: the engine's commands 0-5.
constexpr int kCmdChi = 32775;
constexpr int kCmdWin = 32779;
constexpr int kCmdNineTerminals = 32839;
// The character menu.
constexpr int kCmdCharaManage = 32780;
constexpr int kCmdRanking = 32781;
constexpr int kCmdYakumanRecords = 32782;
constexpr int kCmdCharaWizard = 32790;
constexpr int kCmdUserSelect = 32799;
constexpr int kCmdAssistant = 32800;
constexpr int kCmdVsHumanRecords = 32841;
// The options menu.
constexpr int kCmdYaku = 32783;
constexpr int kCmdRule = 32784;
constexpr int kCmdSystem = 32785;
constexpr int kCmdSound = 32801;
constexpr int kCmdMusicOff = 32802;
constexpr int kCmdMusicOn = 32803;
constexpr int kCmdNothing = 32804;
constexpr int kCmdSpeedFirst = 32805;
constexpr int kCmdSpeedLast = 32809;
constexpr int kCmdNetSettings = 32810;
constexpr int kCmdLayoutSaveFirst = 32812;
constexpr int kCmdLayoutSaveLast = 32814;
constexpr int kCmdLayoutRestoreFirst = 32815;
constexpr int kCmdLayoutRestoreLast = 32817;
constexpr int kCmdLayoutDefault1 = 32818;
constexpr int kCmdLayoutDefault2 = 32819;
constexpr int kCmdMusicRandom = 32827;
constexpr int kCmdMusicLast = 32832;
// The pop-up menus of the faces: the engine's commands 6-10.
constexpr int kCmdPropertyChar1 = 32904;
constexpr int kCmdPropertyChar4 = 32908;
// Their engine commands: 6-9 the positions' characters, 10 the assistant.
constexpr int kEngineCharaFirst = 6;
constexpr int kEngineAssistant = 10;
// The debug module's menu.
constexpr int kCmdDebugUnavailable = 39871;
constexpr int kCmdDebugSaveAs = 39872;
constexpr int kCmdDebugOpenHands = 39873;
constexpr int kCmdDebugStacking = 39878;
constexpr int kCmdDebugSwitch8 = 39880;
constexpr int kCmdDebugSwitch9 = 101;
constexpr int kCmdDebugValueFirst = 39881;
constexpr int kCmdDebugValueLast = 39888;

constexpr int kStrAbort = 4210;
constexpr int kTrackCharaManage = 14;

// Commands that other parts of the program answer once they exist.
std::map<int, CTvDoc::CommandHandler>& Handlers()
{
    static std::map<int, CTvDoc::CommandHandler> handlers;
    return handlers;
}

// The engine command of a declaration or face pop-up item; -1 for others.
int EngineCommandOf(int id)
{
    if (id >= kCmdChi && id <= kCmdWin)
        return id - kCmdChi;
    if (id == kCmdNineTerminals)
        return 5;
    if (id >= kCmdPropertyChar1 && id <= kCmdPropertyChar4)
    {
        // Char1-Char3, then the assistant (32907) before Char4 (32908).
        static constexpr std::array<int, 5> kCodes = {6, 7, 8, 10, 9};
        return kCodes[static_cast<std::size_t>(id - kCmdPropertyChar1)];
    }
    return -1;
}

// The debug switch a debug toggle flips.
int* DebugSwitchOf(EngineDebugState& state, int id)
{
    switch (id)
    {
    case kCmdDebugOpenHands:
        return &state.openHands;
    case kCmdDebugOpenHands + 1:
        return &state.dealerEdit;
    case kCmdDebugOpenHands + 2:
        return &state.dealEdit;
    case kCmdDebugOpenHands + 3:
        return &state.doraEdit;
    case kCmdDebugOpenHands + 4:
        return &state.drawEdit;
    case kCmdDebugStacking:
        return &state.stacking;
    case kCmdDebugSwitch8:
        return &state.menuSwitch;
    case kCmdDebugSwitch9:
        return &state.autoPlay;
    default:
        return nullptr;
    }
}
} // namespace

void CTvDoc::SetCommandHandler(int id, CommandHandler handler)
{
    if (handler)
        Handlers()[id] = std::move(handler);
    else
        Handlers().erase(id);
}

void CTvDoc::OnCommand(int id)
{
    bool checked = false;
    if (!IsCommandEnabled(id, checked))
    {
        m_Input.OnViewActivity();
        return;
    }
    // The network modes come first, then the commands answered elsewhere,
    // the engine's, the document's own and last the ranges of numbered items.
    if (!NetModes().OnCommand(id) && !RunHandlerCommand(id) && !RunEngineCommand(id) && !RunTableCommand(id))
        RunRangeCommand(id);
    m_Input.OnViewActivity();
}

bool CTvDoc::RunHandlerCommand(int id)
{
    auto handler = Handlers().find(id);
    if (handler == Handlers().end())
        return false;
    if (id == kCmdCharaManage)
    {
        // Character management has music of its own.
        const int track = m_pBgm ? m_pBgm->GetCurrentTrack() : -1;
        PlayMusic(kTrackCharaManage, false);
        handler->second(*this, m_pEngine->GetHanchanType());
        if (track >= 0)
            PlayMusic(track, false);
    }
    else
        handler->second(*this, m_pEngine->GetHanchanType());
    return true;
}

bool CTvDoc::RunEngineCommand(int id)
{
    const int engineCommand = EngineCommandOf(id);
    if (engineCommand < 0)
        return false;
    // The faces' menus: the character of a display position, or the
    // assistant of the player at the bottom.
    if (engineCommand >= kEngineCharaFirst && engineCommand <= kEngineAssistant && m_pEngine)
    {
        const bool assistant = engineCommand == kEngineAssistant;
        const int slot = m_pEngine->Seats().GetPlayerAtPos(assistant ? 0 : engineCommand - kEngineCharaFirst);
        if (slot >= 0 && slot < CGameEngine::kSlots)
            ShowCharaProperties(assistant ? m_pEngine->GetAssistantChara(slot)
                                          : m_pEngine->GetSlotChara(slot),
                                m_pEngine->GetHanchanType(), m_pFrame);
        return true;
    }
    m_Host.OnGameCommand(engineCommand);
    return true;
}

bool CTvDoc::RunTableCommand(int id)
{
    // The menu items of one id each and what they run.
    using Run = void (*)(CTvDoc & doc, int id);
    struct Command
    {
        int id;
        Run run;
    };
    static constexpr Command kCommands[] = {
        {kCmdFreeGame,
         [](CTvDoc& doc, int)
         {
             doc.m_Session.localRule = {};
             doc.m_Screens.ScreenCommand(7, screenid::kStartFree);
         }},
        {kCmdResearch, [](CTvDoc& doc, int) { doc.m_Screens.ScreenCommand(0, screenid::kStartResearch); }},
        {kCmdLocalRule, [](CTvDoc& doc, int) { doc.m_Screens.ScreenCommand(8, screenid::kLocalRule); }},
        {kCmdMainMenu,
         [](CTvDoc& doc, int)
         {
             if (doc.IsInScreenMode())
                 doc.m_Screens.ScreenCommand(-1, screenid::kMainMenu);
         }},
        {kCmdAbort, [](CTvDoc& doc, int) { doc.OnAbortGame(); }},
        {kCmdResume, [](CTvDoc& doc, int) { doc.OnResume(); }},
        {kCmdSave, [](CTvDoc& doc, int) { doc.OnSave(); }},
        {kCmdSuspend, [](CTvDoc& doc, int) { doc.OnSuspendExit(); }},
        {kCmdDebugSaveAs, [](CTvDoc& doc, int) { doc.OnSaveAs(); }},
        {kCmdDebugUnavailable, [](CTvDoc& doc, int)
         { doc.m_App.MessageBox(0, QStringLiteral("この機能は現在使用できません."), DocBox::Ok); }},
        {tvres::kIdAppExit,
         [](CTvDoc& doc, int)
         {
             if (doc.m_pFrame)
                 QMetaObject::invokeMethod(doc.m_pFrame, "close", Qt::QueuedConnection);
         }},
        {tvres::kIdHelpFinder, [](CTvDoc& doc, int) { doc.m_App.WinHelp(0, 0x0B); }},
        {tvres::kIdHelp, [](CTvDoc& doc, int) { doc.m_App.WinHelp(0, 0x0B); }},
        {kCmdUserSelect, [](CTvDoc& doc, int) { doc.RunUserSelectDialog(false); }},
        {kCmdAssistant,
         [](CTvDoc& doc, int)
         {
             bool handled = false;
             doc.m_pEngine->ShowAssistantSettings(handled);
             if (handled)
                 doc.UpdateAllViews();
         }},
        // Through the engine: a running game loads or frees its seats'
        // voices and effects as the new switches say.
        {kCmdSound, [](CTvDoc& doc, int) { doc.m_pEngine->ShowSoundSettings(); }},
        {kCmdYaku, [](CTvDoc& doc, int) { doc.m_pEngine->ShowYakuSettings(); }},
        {kCmdRule, [](CTvDoc& doc, int) { doc.m_pEngine->ShowRuleSettings(); }},
        {kCmdVsHumanRecords,
         [](CTvDoc& doc, int)
         {
             CVsHumanRecordDlg dlg(GetVsHumanRecordPath(GetDataFolders().GetUserDataDir()),
                                   doc.GetHostProfileString("Settings", "installdate", ""), doc.m_pFrame);
             dlg.DoModal();
         }},
        {kCmdRanking,
         [](CTvDoc& doc, int)
         {
             CRankingDlg dlg(GetCharCatalog(), doc.m_pFrame);
             dlg.m_nGameType = doc.m_pEngine ? doc.m_pEngine->GetHanchanType() : 0;
             dlg.m_SheetContext.yakuData = doc.m_pYakuData.get();
             dlg.m_SheetContext.debugModule = doc.m_Host.GetDebugModule().IsLoaded();
             dlg.DoModal();
         }},
        {kCmdYakumanRecords,
         [](CTvDoc& doc, int)
         {
             CYakumanRecDlg dlg(GetYakumanDocPath(GetDataFolders().GetUserDataDir()), *doc.m_pYakuData,
                                GetCharCatalog(), doc.m_pFrame);
             dlg.DoModal();
         }},
        {kCmdMusicOff, [](CTvDoc& doc, int) { doc.SetMusicMode(0); }},
        {kCmdMusicOn, [](CTvDoc& doc, int) { doc.SetMusicMode(1); }},
        {kCmdLayoutDefault1,
         [](CTvDoc& doc, int)
         {
             doc.m_Host.ApplyLayout(-1);
             doc.UpdateAllViews();
         }},
        {kCmdLayoutDefault2,
         [](CTvDoc& doc, int)
         {
             doc.m_Host.ApplyLayout(-2);
             doc.UpdateAllViews();
         }},
    };
    for (const Command& command : kCommands)
    {
        if (command.id == id)
        {
            command.run(*this, id);
            return true;
        }
    }
    return false;
}

void CTvDoc::RunRangeCommand(int id)
{
    if (id >= kCmdMusicRandom && id <= kCmdMusicLast)
        SetMusicVariant(id - kCmdMusicRandom);
    else if (id >= kCmdSpeedFirst && id <= kCmdSpeedLast)
        SetGameSpeed(id - kCmdSpeedFirst);
    else if (id >= kCmdLayoutSaveFirst && id <= kCmdLayoutSaveLast)
        m_Host.SaveLayout(id - kCmdLayoutSaveFirst + 1);
    else if (id >= kCmdLayoutRestoreFirst && id <= kCmdLayoutRestoreLast)
    {
        m_Host.ApplyLayout(id - kCmdLayoutRestoreFirst + 1);
        UpdateAllViews();
    }
    else if (id >= kCmdDebugValueFirst && id <= kCmdDebugValueLast)
    {
        EngineDebugState state = m_Host.GetDebugModule().GetState();
        state.startRound = id - kCmdDebugValueFirst;
        m_Host.GetDebugModule().SetSwitches(state);
    }
    else
    {
        EngineDebugState state = m_Host.GetDebugModule().GetState();
        if (int* value = DebugSwitchOf(state, id))
        {
            *value = *value ? 0 : 1;
            m_Host.GetDebugModule().SetSwitches(state);
            if (id == kCmdDebugOpenHands)
            {
                m_pEngine->RefreshOpenHands();
                UpdateAllViews();
            }
        }
    }
}

void CTvDoc::OnAbortGame()
{
    if (m_nMode != docmode::kNetLobby &&
        m_App.MessageBox(kStrAbort, tvres::LoadString(kStrAbort), DocBox::YesNo) != kAnswerYes)
        return;
    BackToMenu();
}

void CTvDoc::BackToMenu()
{
    if (!NetModes().BackToMenu())
        EndByCommand();
    UpdateAllViews();
}

bool CTvDoc::IsCommandEnabled(int id, bool& checked)
{
    checked = false;
    const bool screens = IsInScreenMode();
    const bool running = IsGameRunning();
    const bool demo = running && m_pEngine->IsDemo();
    const bool network = m_nMode == docmode::kNetLobby || m_nMode == docmode::kNetGame;
    const bool musicModes =
        m_nMode == docmode::kScreens || m_nMode == docmode::kNetGame || m_nMode == docmode::kLocalGame;
    const bool debug = m_Host.GetDebugModule().IsLoaded();
    const bool localRuleGame = running && m_pEngine->IsLocalRuleGame();
    if (const std::optional<bool> net = NetModes().IsCommandEnabled(id, checked))
        return *net;
    if (Handlers().count(id) != 0)
    {
        switch (id)
        {
        case kCmdCharaManage:
        case kCmdCharaWizard:
        case kCmdVsHumanRecords:
            return !running && !network;
        case kCmdNetSettings:
            return !network;
        default:
            return true;
        }
    }
    if (const int engineCommand = EngineCommandOf(id); engineCommand >= 0)
    {
        if (engineCommand <= 5)
            return running && !demo && m_Host.IsGameCommandEnabled(engineCommand);
        return running;
    }
    switch (id)
    {
    case kCmdFreeGame:
    case kCmdResearch:
    case kCmdLocalRule:
        return screens;
    case kCmdMainMenu:
    case tvres::kIdAppExit:
    case tvres::kIdHelpFinder:
    case tvres::kIdHelp:
    case kCmdUserSelect:
        return true;
    case kCmdAbort:
        return running;
    case kCmdResume:
        return OnUpdateResume();
    case kCmdSave:
        return OnUpdateSave();
    case kCmdSuspend:
        return !network &&
               ((m_nMode == docmode::kScreens && (m_Screens.GetScreen() == screenid::kExpertParlour ||
                                                  m_Screens.GetScreen() == screenid::kStartExpert)) ||
                (running && !demo));
    case kCmdVsHumanRecords:
        return !running && !network;
    case kCmdRanking:
    case kCmdYakumanRecords:
    {
        // The records name the session's characters: a guest whose host
        // keeps its characters' information back does not see them.
        const CTvCom* session = NetModes().GetSession();
        return !(session && session->GetSessionKind() == CTvCom::kClient && session->NoCharInfo());
    }
    case kCmdAssistant:
        return !localRuleGame;
    case kCmdSound:
        return m_pSoundMgr && m_pSoundMgr->IsReady();
    case kCmdYaku:
        return m_pEngine->CanShowRuleTools();
    case kCmdRule:
        return m_pEngine->CanShowRuleTools();
    case kCmdMusicOff:
        checked = !m_pBgm || m_pBgm->GetMode() == 0;
        return musicModes;
    case kCmdMusicOn:
        checked = m_pBgm && m_pBgm->GetMode() != 0;
        return musicModes && m_pBgm && m_pBgm->IsPlayerUsable();
    case kCmdLayoutDefault1:
    case kCmdLayoutDefault2:
        return running;
    case kCmdDebugUnavailable:
    case kCmdDebugSaveAs:
        return debug && (id != kCmdDebugSaveAs || (m_nMode == docmode::kLocalGame && running));
    case kCmdNothing:
        return false;
    default:
        break;
    }
    if (id >= kCmdMusicRandom && id <= kCmdMusicLast)
    {
        checked = m_pBgm && m_pBgm->GetFixedVariant() == id - kCmdMusicRandom;
        return true;
    }
    if (id >= kCmdSpeedFirst && id <= kCmdSpeedLast)
    {
        checked = m_nGameSpeed == id - kCmdSpeedFirst;
        return true;
    }
    if (id >= kCmdLayoutSaveFirst && id <= kCmdLayoutSaveLast)
        return running;
    if (id >= kCmdLayoutRestoreFirst && id <= kCmdLayoutRestoreLast)
        return running && m_Host.IsLayoutAvailable(id - kCmdLayoutRestoreFirst + 1);
    EngineDebugState state = m_Host.GetDebugModule().GetState();
    if (id >= kCmdDebugValueFirst && id <= kCmdDebugValueLast)
    {
        checked = state.startRound == id - kCmdDebugValueFirst;
        return debug;
    }
    if (const int* value = DebugSwitchOf(state, id))
    {
        checked = *value != 0;
        return debug;
    }
    // Rankings, yakuman records, system settings and the network menu are
    // off until their dialogs are given (SetCommandHandler).
    return false;
}

void CTvDoc::UpdateCommand(int id, bool& enabled, bool& checked) { enabled = IsCommandEnabled(id, checked); }

void CTvDoc::SetMusicMode(int mode)
{
    if (!m_pBgm || m_pBgm->GetMode() == mode)
        return;
    const int previous = m_pBgm->GetMode();
    const bool playing = m_pBgm->IsPlaying();
    const int track = m_pBgm->GetCurrentTrack();
    if (playing)
        m_pBgm->Stop(false);
    m_pBgm->Deactivate();
    m_pBgm->SetMode(mode);
    if (!m_pBgm->Activate())
    {
        m_pBgm->SetMode(previous);
        m_pBgm->Activate();
    }
    if (playing && !m_pBgm->Play(track) && mode != previous)
    {
        m_pBgm->Deactivate();
        m_pBgm->SetMode(previous);
        m_pBgm->Activate();
        m_pBgm->Play(track);
    }
    SystemOptions options = m_App.GetSettings().GetSystemOptions();
    options.BGM = m_pBgm->GetMode();
    m_App.GetSettings().SetSystemOptions(options);
}

void CTvDoc::SetMusicVariant(int variant)
{
    if (!m_pBgm || (variant != 0 && m_pBgm->GetFixedVariant() == variant))
        return;
    if (IsGameRunning() && m_pBgm->IsPlaying() &&
        m_pBgm->GetCurrentTrack() == sound::CBgmPlayer::kVariantTrack)
    {
        m_pBgm->Stop(false);
        m_pBgm->SetFixedVariant(variant);
        m_pBgm->Restart();
    }
    else
        m_pBgm->SetFixedVariant(variant);
    SystemOptions options = m_App.GetSettings().GetSystemOptions();
    options.BGMNo = variant;
    m_App.GetSettings().SetSystemOptions(options);
}

void CTvDoc::SetGameSpeed(int speed)
{
    m_nGameSpeed = speed;
    m_pEngine->SetSpeed(speed);
    SystemOptions options = m_App.GetSettings().GetSystemOptions();
    options.GameSpeed = speed;
    m_App.GetSettings().SetSystemOptions(options);
}
