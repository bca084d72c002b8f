/*
 * Carries out the document's menu commands and works out whether each one is enabled and checked.
 * A command id enters through OnCommand, which first asks IsCommandEnabled and then offers the id
 * to the network modes, the registered handlers, the engine commands, a table of single items and
 * last the numbered ranges, stopping at the first that takes it. IsCommandEnabled asks in nearly
 * the same order, so a new command needs its rule there as well as its action here, or it is
 * dropped as disabled. Music and speed choices are also written to the system options.
 */
#include "characters/CharCatalog.h"
#include "engine/GameEngine.h"
#include "net/TvCom.h"
#include "records/AppSettings.h"
#include "records/DataFolders.h"
#include "records/HelpMap.h"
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

#include "resources/CommandIds.h"
#include "resources/TvResources.h"

namespace
{
// The engine commands of the faces' pop-up menus: 6-9 the positions'
// characters, 10 the assistant (the declarations are 0-5).
constexpr int kEngineCharaFirst = 6;
constexpr int kEngineAssistant = 10;

// Serves both as the number given to the message box and as the id of the string shown in it.
constexpr int kStrAbort = 4210;
constexpr int kTrackCharaManage = 14;

// Commands that other parts of the program answer once they exist.
std::map<int, CTvDoc::CommandHandler>& Handlers()
{
    // Created on the first call, so a handler can be registered at any point of start-up, before a
    // document exists. The one map serves the whole program.
    static std::map<int, CTvDoc::CommandHandler> handlers;
    return handlers;
}

// The engine command of a declaration or face pop-up item; -1 for others.
int EngineCommandOf(int id)
{
    // The subtraction relies on the ids from kChi to kWin being consecutive and in the engine's
    // own order: kChi gives 0, the next id 1, and so on.
    if (id >= cmdid::kChi && id <= cmdid::kWin)
        return id - cmdid::kChi;
    if (id == cmdid::kNineTerminals)
        return 5;
    if (id >= cmdid::kPropertyChar1 && id <= cmdid::kPropertyChar4)
    {
        // Char1-Char3, then the assistant (32907) before Char4 (32908).
        static constexpr std::array<int, 5> kCodes = {6, 7, 8, 10, 9};
        // The index is the distance from kPropertyChar1, so 32907 is index 3 and gives 10, the
        // assistant, while 32908 is index 4 and gives 9, the fourth position. Renumbering these
        // ids means reordering the table.
        return kCodes[static_cast<std::size_t>(id - cmdid::kPropertyChar1)];
    }
    return -1;
}

// The debug switch a debug toggle flips.
int* DebugSwitchOf(EngineDebugState& state, int id)
{
    // The pointer leads into the caller's own state, so a change through it reaches the debug
    // module only when the caller passes that state to SetSwitches. Null means the id is no
    // toggle.
    switch (id)
    {
    case cmdid::kDebugOpenHands:
        return &state.openHands;
    case cmdid::kDebugDealerEdit:
        return &state.dealerEdit;
    case cmdid::kDebugDealEdit:
        return &state.dealEdit;
    case cmdid::kDebugDoraEdit:
        return &state.doraEdit;
    case cmdid::kDebugDrawEdit:
        return &state.drawEdit;
    case cmdid::kDebugStacking:
        return &state.stacking;
    case cmdid::kDebugMenuSwitch:
        return &state.menuSwitch;
    case cmdid::kDebugAutoPlay:
        return &state.autoPlay;
    default:
        return nullptr;
    }
}
} // namespace

void CTvDoc::SetCommandHandler(int id, CommandHandler handler)
{
    // A later handler for the same id replaces the earlier one, and erasing an id that was never
    // registered does nothing.
    if (handler)
        Handlers()[id] = std::move(handler);
    else
        Handlers().erase(id);
}

// The enabled state is checked again here because a command need not come from the menu: the modes
// send theirs through RunCommand, which leads straight to this method.
void CTvDoc::OnCommand(int id)
{
    bool checked = false;
    if (!IsCommandEnabled(id, checked))
    {
        // Even a refused command counts as activity; this is the same call that WakeIdle makes for
        // the modes.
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
    // Handlers are looked up before the built-in table, so one registered for kRanking, for
    // example, replaces the dialog opened there. The iterator stays in use while the handler runs,
    // so a handler must not remove its own entry.
    auto handler = Handlers().find(id);
    if (handler == Handlers().end())
        return false;
    if (id == cmdid::kCharacters)
    {
        // Character management has music of its own.
        const int track = m_pBgm ? m_pBgm->GetCurrentTrack() : -1;
        // The current track has to be read before this call changes it. It is put back as soon as
        // the handler returns, so the handler must have finished its work by then; -1 means there
        // is nothing to put back.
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
        // Codes 6-9 become display positions 0-3, so code 7 asks for the player at position 1. The
        // menu names places on the screen, while the engine keeps characters by slot, hence the
        // translation.
        const int slot = m_pEngine->Seats().GetPlayerAtPos(assistant ? 0 : engineCommand - kEngineCharaFirst);
        // A position without a valid slot shows nothing, but the command still counts as handled
        // and goes no further down the chain.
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
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // constexpr; written inside a member function, they may still use the document's private
    // members. The first entry with a matching id wins.
    static constexpr Command kCommands[] = {
        {cmdid::kFreeGame,
         [](CTvDoc& doc, int)
         {
             // Cleared before the start screen opens, so that a local rule chosen earlier in the
             // session does not carry over into a free game.
             doc.m_Session.localRule = {};
             doc.m_Screens.ScreenCommand(7, screenid::kStartFree);
         }},
        {cmdid::kResearch,
         [](CTvDoc& doc, int) { doc.m_Screens.ScreenCommand(0, screenid::kStartResearch); }},
        {cmdid::kLocalRule, [](CTvDoc& doc, int) { doc.m_Screens.ScreenCommand(8, screenid::kLocalRule); }},
        {cmdid::kMainMenu,
         [](CTvDoc& doc, int)
         {
             // This item is enabled in every mode unless the network modes rule otherwise, so the
             // test here is what makes it do nothing outside the menu screens.
             if (doc.IsInScreenMode())
                 doc.m_Screens.ScreenCommand(-1, screenid::kMainMenu);
         }},
        {cmdid::kBackToMenu, [](CTvDoc& doc, int) { doc.OnAbortGame(); }},
        {cmdid::kResume, [](CTvDoc& doc, int) { doc.OnResume(); }},
        {cmdid::kSave, [](CTvDoc& doc, int) { doc.OnSave(); }},
        {cmdid::kSuspendExit, [](CTvDoc& doc, int) { doc.OnSuspendExit(); }},
        {cmdid::kDebugSaveAs, [](CTvDoc& doc, int) { doc.OnSaveAs(); }},
        {cmdid::kDebugUnavailable, [](CTvDoc& doc, int)
         { doc.m_App.MessageBox(0, QStringLiteral("この機能は現在使用できません."), DocBox::Ok); }},
        {tvres::kIdAppExit,
         [](CTvDoc& doc, int)
         {
             // Queued, so the window closes from the event loop after this command has returned,
             // and not while the document is still inside OnCommand.
             if (doc.m_pFrame)
                 QMetaObject::invokeMethod(doc.m_pFrame, "close", Qt::QueuedConnection);
         }},
        {tvres::kIdHelpFinder, [](CTvDoc& doc, int) { doc.m_App.WinHelp(0, help::kFinder); }},
        {tvres::kIdHelp, [](CTvDoc& doc, int) { doc.OnHelpCommand(); }},
        {cmdid::kUserSelect, [](CTvDoc& doc, int) { doc.RunUserSelectDialog(false); }},
        {cmdid::kAssistant,
         [](CTvDoc& doc, int)
         {
             // The engine reports through this flag whether the view needs repainting; it starts
             // false so that an untouched flag means no repaint.
             bool handled = false;
             doc.m_pEngine->ShowAssistantSettings(handled);
             if (handled)
                 doc.UpdateAllViews();
         }},
        // Through the engine: a running game loads or frees its seats'
        // voices and effects as the new switches say.
        {cmdid::kSound, [](CTvDoc& doc, int) { doc.m_pEngine->ShowSoundSettings(); }},
        {cmdid::kYaku, [](CTvDoc& doc, int) { doc.m_pEngine->ShowYakuSettings(); }},
        {cmdid::kRule, [](CTvDoc& doc, int) { doc.m_pEngine->ShowRuleSettings(); }},
        {cmdid::kVsHumanRecords,
         [](CTvDoc& doc, int)
         {
             CVsHumanRecordDlg dlg(GetVsHumanRecordPath(GetDataFolders().GetUserDataDir()),
                                   doc.GetHostProfileString("Settings", "installdate", ""), doc.m_pFrame);
             dlg.DoModal();
         }},
        {cmdid::kRanking,
         [](CTvDoc& doc, int)
         {
             CRankingDlg dlg(GetCharCatalog(), doc.m_pFrame);
             dlg.m_nGameType = doc.m_pEngine ? doc.m_pEngine->GetHanchanType() : 0;
             dlg.m_SheetContext.yakuData = doc.m_pYakuData.get();
             dlg.m_SheetContext.debugModule = doc.m_Host.GetDebugModule().IsLoaded();
             dlg.DoModal();
         }},
        {cmdid::kYakumanRecords,
         [](CTvDoc& doc, int)
         {
             CYakumanRecDlg dlg(GetYakumanDocPath(GetDataFolders().GetUserDataDir()), *doc.m_pYakuData,
                                GetCharCatalog(), doc.m_pFrame);
             dlg.DoModal();
         }},
        {cmdid::kMusicOff, [](CTvDoc& doc, int) { doc.SetMusicMode(0); }},
        {cmdid::kMusicOn, [](CTvDoc& doc, int) { doc.SetMusicMode(1); }},
        {cmdid::kLoadDefault1,
         [](CTvDoc& doc, int)
         {
             // Negative numbers select the default layouts, which keeps them apart from the
             // numbered ones that RunRangeCommand counts from 1.
             doc.m_Host.ApplyLayout(-1);
             doc.UpdateAllViews();
         }},
        {cmdid::kLoadDefault2,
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
    // Each range turns the id into its distance from the first item; for music, the first item
    // gives variant 0. The layout ranges add 1, so their first item is layout 1.
    if (id >= cmdid::kMusicRandom && id <= cmdid::kMusicLast)
        SetMusicVariant(id - cmdid::kMusicRandom);
    else if (id >= cmdid::kSpeedFirst && id <= cmdid::kSpeedLast)
        SetGameSpeed(id - cmdid::kSpeedFirst);
    else if (id >= cmdid::kSaveLayoutFirst && id <= cmdid::kSaveLayoutLast)
        m_Host.SaveLayout(id - cmdid::kSaveLayoutFirst + 1);
    else if (id >= cmdid::kLoadLayoutFirst && id <= cmdid::kLoadLayoutLast)
    {
        m_Host.ApplyLayout(id - cmdid::kLoadLayoutFirst + 1);
        UpdateAllViews();
    }
    else if (id >= cmdid::kDebugValueFirst && id <= cmdid::kDebugValueLast)
    {
        // The state is a copy: it is read whole, changed in one field and given back, so the other
        // debug switches keep their values.
        EngineDebugState state = m_Host.GetDebugModule().GetState();
        state.startRound = id - cmdid::kDebugValueFirst;
        m_Host.GetDebugModule().SetSwitches(state);
    }
    else
    {
        // Whatever no earlier step took ends here; an id that is no debug toggle either gets a
        // null pointer and has no effect.
        EngineDebugState state = m_Host.GetDebugModule().GetState();
        if (int* value = DebugSwitchOf(state, id))
        {
            *value = *value ? 0 : 1;
            m_Host.GetDebugModule().SetSwitches(state);
            if (id == cmdid::kDebugOpenHands)
            {
                // The running engine has to take up the changed switch before the repaint, or the
                // view would be drawn from its earlier state.
                m_pEngine->RefreshOpenHands();
                UpdateAllViews();
            }
        }
    }
}

void CTvDoc::OnHelpCommand()
{
    // F1 is the menu item's key while the menu bar shows: it is the help of
    // what is in front, as F1 is elsewhere (the open in-game menu's item, the
    // score-status window, the hint of the moment), else the program's.
    if (!HandleHelpKey())
        m_App.WinHelp(help::kMainWindow, help::kContext);
}

void CTvDoc::OnAbortGame()
{
    // In the network lobby the first test already fails, so the question is skipped. Elsewhere any
    // answer but yes leaves the game running. BackToMenu itself asks nothing, so code that calls
    // it directly leaves without confirmation.
    if (m_nMode != docmode::kNetLobby &&
        m_App.MessageBox(kStrAbort, tvres::LoadString(kStrAbort), DocBox::YesNo) != kAnswerYes)
        return;
    BackToMenu();
}

void CTvDoc::BackToMenu()
{
    // The network modes may do the leaving themselves; only when they answer false does the
    // document end what runs. The view is repainted in both cases.
    if (!NetModes().BackToMenu())
        EndByCommand();
    UpdateAllViews();
}

bool CTvDoc::IsCommandEnabled(int id, bool& checked)
{
    // Cleared first, so that the many branches that only decide about enabling leave the item
    // unchecked.
    checked = false;
    const bool screens = IsInScreenMode();
    const bool running = IsGameRunning();
    // The engine is asked only while a game runs; the same holds for the local-rule test below.
    const bool demo = running && m_pEngine->IsDemo();
    const bool network = m_nMode == docmode::kNetLobby || m_nMode == docmode::kNetGame;
    const bool musicModes =
        m_nMode == docmode::kScreens || m_nMode == docmode::kNetGame || m_nMode == docmode::kLocalGame;
    const bool debug = m_Host.GetDebugModule().IsLoaded();
    const bool localRuleGame = running && m_pEngine->IsLocalRuleGame();
    // An empty optional means the network modes have no rule for this id. A contained false is an
    // answer too and ends the search.
    if (const std::optional<bool> net = NetModes().IsCommandEnabled(id, checked))
        return *net;
    // An id with a handler is settled in this block, so its case in the larger switch below counts
    // only while no handler is registered.
    if (Handlers().count(id) != 0)
    {
        switch (id)
        {
        case cmdid::kCharacters:
        case cmdid::kNewCharacter:
        case cmdid::kVsHumanRecords:
            return !running && !network;
        case cmdid::kNetSettings:
            return !network;
        default:
            return true;
        }
    }
    if (const int engineCommand = EngineCommandOf(id); engineCommand >= 0)
    {
        // Declarations (0-5) need a running game that is not a demo, and the screen host's consent
        // at that moment. The face menus' character sheets (6-10) need only a running game, so
        // they open in a demo too.
        if (engineCommand <= 5)
            return running && !demo && m_Host.IsGameCommandEnabled(engineCommand);
        return running;
    }
    switch (id)
    {
    case cmdid::kFreeGame:
    case cmdid::kResearch:
    case cmdid::kLocalRule:
        return screens;
    case cmdid::kMainMenu:
    case tvres::kIdAppExit:
    case tvres::kIdHelpFinder:
    case tvres::kIdHelp:
    case cmdid::kUserSelect:
        return true;
    case cmdid::kBackToMenu:
        return running;
    case cmdid::kResume:
        return OnUpdateResume();
    case cmdid::kSave:
        return OnUpdateSave();
    case cmdid::kSuspendExit:
        // Never in network play. Otherwise there must be something to resume: the expert parlour's
        // table screen or its start screen, or a running game that is not a demo.
        return !network &&
               ((m_nMode == docmode::kScreens && (m_Screens.GetScreen() == screenid::kExpertParlour ||
                                                  m_Screens.GetScreen() == screenid::kStartExpert)) ||
                (running && !demo));
    case cmdid::kVsHumanRecords:
        return !running && !network;
    case cmdid::kRanking:
    case cmdid::kYakumanRecords:
    {
        // The records name the session's characters: a guest whose host
        // keeps its characters' information back does not see them.
        const CTvCom* session = NetModes().GetSession();
        return !(session && session->GetSessionKind() == CTvCom::kClient && session->NoCharInfo());
    }
    case cmdid::kAssistant:
        return !localRuleGame;
    case cmdid::kSound:
        return m_pSoundMgr && m_pSoundMgr->IsReady();
    case cmdid::kYaku:
        return m_pEngine->CanShowRuleTools();
    case cmdid::kRule:
        return m_pEngine->CanShowRuleTools();
    case cmdid::kMusicOff:
        // Without a player the music counts as off, so this item carries the check mark, and the
        // one for music on is both unchecked and disabled.
        checked = !m_pBgm || m_pBgm->GetMode() == 0;
        return musicModes;
    case cmdid::kMusicOn:
        checked = m_pBgm && m_pBgm->GetMode() != 0;
        return musicModes && m_pBgm && m_pBgm->IsPlayerUsable();
    case cmdid::kLoadDefault1:
    case cmdid::kLoadDefault2:
        return running;
    case cmdid::kDebugUnavailable:
    case cmdid::kDebugSaveAs:
        // The first of the two needs only the debug module; saving under a chosen name also needs
        // a running local game.
        return debug && (id != cmdid::kDebugSaveAs || (m_nMode == docmode::kLocalGame && running));
    case cmdid::kNothing:
        return false;
    default:
        break;
    }
    if (id >= cmdid::kMusicRandom && id <= cmdid::kMusicLast)
    {
        // Without a player the items stay enabled but none is checked, and SetMusicVariant returns
        // without doing anything.
        checked = m_pBgm && m_pBgm->GetFixedVariant() == id - cmdid::kMusicRandom;
        return true;
    }
    if (id >= cmdid::kSpeedFirst && id <= cmdid::kSpeedLast)
    {
        // With the initial speed of 2, for example, the third item of the range is checked.
        checked = m_nGameSpeed == id - cmdid::kSpeedFirst;
        return true;
    }
    if (id >= cmdid::kSaveLayoutFirst && id <= cmdid::kSaveLayoutLast)
        return running;
    // Uses the same count from 1 as RunRangeCommand, so the slot tested here is the slot that
    // would be loaded.
    if (id >= cmdid::kLoadLayoutFirst && id <= cmdid::kLoadLayoutLast)
        return running && m_Host.IsLayoutAvailable(id - cmdid::kLoadLayoutFirst + 1);
    EngineDebugState state = m_Host.GetDebugModule().GetState();
    if (id >= cmdid::kDebugValueFirst && id <= cmdid::kDebugValueLast)
    {
        checked = state.startRound == id - cmdid::kDebugValueFirst;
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

// Menu states come from the same rules that OnCommand applies, so an item shown as disabled is
// also refused when it is sent.
void CTvDoc::UpdateCommand(int id, bool& enabled, bool& checked) { enabled = IsCommandEnabled(id, checked); }

void CTvDoc::SetMusicMode(int mode)
{
    if (!m_pBgm || m_pBgm->GetMode() == mode)
        return;
    // Mode, playing state and track are noted before the player is stopped and deactivated, since
    // the fallbacks below need them to restore what was there.
    const int previous = m_pBgm->GetMode();
    const bool playing = m_pBgm->IsPlaying();
    const int track = m_pBgm->GetCurrentTrack();
    if (playing)
        m_pBgm->Stop(false);
    m_pBgm->Deactivate();
    m_pBgm->SetMode(mode);
    // When the new mode cannot be activated, the player returns to the previous one, and the track
    // below is then started in that mode.
    if (!m_pBgm->Activate())
    {
        m_pBgm->SetMode(previous);
        m_pBgm->Activate();
    }
    // Activation can succeed and the track still fail to play; then the previous mode comes back
    // and the track starts again in it. Music that was not playing is not started.
    if (playing && !m_pBgm->Play(track) && mode != previous)
    {
        m_pBgm->Deactivate();
        m_pBgm->SetMode(previous);
        m_pBgm->Activate();
        m_pBgm->Play(track);
    }
    SystemOptions options = m_App.GetSettings().GetSystemOptions();
    // Stores the mode the player ended up in, not the one asked for, so a mode that failed is not
    // saved.
    options.BGM = m_pBgm->GetMode();
    m_App.GetSettings().SetSystemOptions(options);
}

void CTvDoc::SetMusicVariant(int variant)
{
    // Choosing the current fixed variant again does nothing, but variant 0 always passes, so
    // choosing it again during a game restarts the music if the variant track is current.
    if (!m_pBgm || (variant != 0 && m_pBgm->GetFixedVariant() == variant))
        return;
    // The game's music takes the new variant at once; with the music off
    // the restart plays nothing.
    if (IsGameRunning() && m_pBgm->GetCurrentTrack() == sound::CBgmPlayer::kVariantTrack)
    {
        m_pBgm->Stop(false);
        m_pBgm->SetFixedVariant(variant);
        m_pBgm->Restart();
    }
    else
        m_pBgm->SetFixedVariant(variant);
    // The options are read whole and written back with one field changed, which keeps the other
    // settings. The choice is saved even when no music is playing.
    SystemOptions options = m_App.GetSettings().GetSystemOptions();
    options.BGMNo = variant;
    m_App.GetSettings().SetSystemOptions(options);
}

void CTvDoc::SetGameSpeed(int speed)
{
    // The document's copy drives the menu's check mark and is what the modes read, while the
    // engine is told separately, so both must be set together.
    m_nGameSpeed = speed;
    m_pEngine->SetSpeed(speed);
    SystemOptions options = m_App.GetSettings().GetSystemOptions();
    options.GameSpeed = speed;
    m_App.GetSettings().SetSystemOptions(options);
}
