// The window's engine host: the in-game menu, its actions and the action bar.
#include "engine/GameEngine.h"
#include "engine/TableCopy.h"
#include "picture/DibPicture.h"
#include "screen/MainFrame.h"
#include "screen/ScoreGraphDlg.h"
#include "screen/ScreenHost.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundMgr.h"

#include "resources/CommandIds.h"
#include "resources/TvResources.h"

using namespace menuaction;
using namespace screenpanel;

namespace
{
// The engine's animation switches (and the speech lines, switch 4).
constexpr int kEventLines = 4;
constexpr int kCommandPause = 15;
} // namespace

bool CScreenHost::PanelAction(int kind, int x, int y)
{
    if (!m_bDisplayReady)
        return false;
    return m_Menu.PanelAction(kind, x, y);
}

// Composes the panels onto the screen surface and repaints just the rectangle that changed. Code
// that shows, hides or moves a panel calls this to bring the change to the window.
void CScreenHost::ComposeAndRepaint()
{
    if (!m_bDisplayReady || g_pScreenSurface == nullptr)
        return;
    EngineRect dirty;
    m_Panels.ComposePanels(*g_pScreenSurface, dirty, false);
    if (!dirty.IsEmpty())
        m_App.RepaintHost(dirty);
}

void CScreenHost::PaintMenuNow()
{
    if (!m_bDisplayReady || g_pScreenSurface == nullptr)
        return;
    EngineRect dirty;
    m_Panels.ComposePanels(*g_pScreenSurface, dirty, false);
    if (dirty.IsEmpty())
        return;
    // The unroll runs inside one call: the view is painted now, not later.
    auto* frame = qobject_cast<CMainFrame*>(m_App.GetHostMainWindow());
    // QWidget::repaint paints before it returns, where an update would wait for the event loop and
    // the steps of the unroll would be lost. Right and bottom are exclusive: left 10 and right 50
    // give a width of 40.
    if (frame != nullptr && frame->GetView() != nullptr)
        frame->GetView()->repaint(
            QRect(dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top));
    else
        m_App.RepaintHost(dirty);
}

void CScreenHost::RedrawAll()
{
    UpdateActionBar();
    EngineRect dirty;
    // Every layer bit is set, so the whole table is drawn again.
    Redraw(0xFFFFFFFFu, dirty);
    m_App.RepaintHost(dirty);
}

// Gives the menu and the action bar their artwork and mode flags, then measures the root menu and
// tells the painter its size. The network flag is part of choosing the root, so a change of game
// type calls for measuring again. The sheets stay owned by the painter; the bars get plain
// pointers.
void CScreenHost::PrepareBars()
{
    const PanelSheets& sheets = m_Painter.GetSheets();
    const bool keyGuide = m_pEngine != nullptr && m_pEngine->View().GetSysGame().ShowKeyGuide != 0;
    m_Menu.SetBarSheet(sheets.bar.get());
    m_Menu.SetKeyGuide(keyGuide);
    m_Menu.SetNetwork(m_pEngine != nullptr && m_pEngine->IsNetworkGame());
    m_Menu.SetDebugLoaded(m_Debug.IsLoaded());
    m_ActionBar.SetBarSheet(sheets.bar.get());
    m_ActionBar.SetKeyGuide(keyGuide);
    GameMenu root = m_Menu.GetRootOf(m_pEngine != nullptr && m_pEngine->IsNetworkGame());
    m_Menu.MeasureMenu(root);
    m_Painter.SetMenuSize(0, root.width, root.height);
}

// Gathers a snapshot for the menu's check marks and greyed items. Without an engine the game
// switches come from the saved settings, and the fields about players, network and speed keep
// their defaults.
GameMenuState CScreenHost::GetMenuState()
{
    GameMenuState s;
    const CAppSettings& settings = GetAppSettings();
    const SysGameRecord& game = m_pEngine ? m_pEngine->View().GetSysGame() : settings.GetSysGameRecord();
    for (std::size_t i = 0; i < s.animation.size(); ++i)
        s.animation[i] = game.EvtSetting[i] != 0;
    s.scoreStatus = game.ScoreStatShow != 0;
    s.roundRepeat = game.OpenRepeat != 0;
    s.points = game.Score != 0;
    s.diceGuide = game.ShowDiceGuide != 0;
    s.keyGuide = game.ShowKeyGuide != 0;
    s.roundStrip = settings.GetSystemOptions().ShowKyokuStatus != 0;
    s.faceDisplay = settings.GetDisplaySettings().Face;
    if (m_pEngine != nullptr)
    {
        s.allComputer = m_pEngine->Seats().AreAllSeatsComputer();
        s.network = m_pEngine->IsNetworkGame();
        const int user = m_pEngine->View().GetUserPlayer();
        // The slot is checked first, so a missing user, such as -1, never reaches the seat lookup.
        // A control value of 0 is what counts as local here.
        s.userLocal = user >= 0 && user < CGameEngine::kSlots && m_pEngine->Seats().GetControl(user) == 0;
        s.manualSort = user >= 0 && user < CGameEngine::kSlots && m_pEngine->View().IsNoAutoSort(user) != 0;
        s.speed = m_pEngine->View().GetSpeed();
    }
    const sound::CSoundMgr* mgr = m_App.GetHostSoundMgr();
    s.soundReady = mgr != nullptr && mgr->IsReady();
    const sound::CBgmPlayer* bgm = m_App.GetHostBgmPlayer();
    s.musicAvailable = bgm != nullptr && bgm->IsPlayerUsable();
    s.musicOn = bgm != nullptr && bgm->GetMode() != 0;
    s.musicSelection = bgm != nullptr ? bgm->GetFixedVariant() : 0;
    if (const auto* frame = qobject_cast<const CMainFrame*>(m_App.GetHostMainWindow()))
        s.fullScreen = frame->IsFullScreen();
    for (int i = 0; i < 3; ++i)
        s.layoutSaved[static_cast<std::size_t>(i)] = IsLayoutAvailable(i + 1);
    s.debug = m_Debug.GetState();
    return s;
}

// Offers the help key to the open menu, then to a visible score window, then to the current hint;
// the first that applies takes it. False means none did and the caller may use the key otherwise.
bool CScreenHost::TakeHelpKey()
{
    if (m_Menu.IsOpen())
    {
        m_Menu.PanelAction(CGameMenu::kKey, static_cast<int>(vk::kF1), 0);
        return true;
    }
    // The score-status window beside the table keeps the keys with the
    // table (a click in it gives them back): help asked for while it is
    // open is its page.
    if (m_pScoreGraph != nullptr && m_pScoreGraph->isVisible())
    {
        m_App.OpenHostHelp(DialogHelpIdOf(m_pScoreGraph));
        return true;
    }
    // The hint of the moment: the help topic of what the player is asked.
    if (m_nTutorialHint <= 0)
        return false;
    m_App.OpenHostHelp(static_cast<uint32_t>(m_nTutorialHint));
    return true;
}

void CScreenHost::OnContextHelpKey()
{
    if (m_Menu.IsOpen())
        m_Menu.PanelAction(CGameMenu::kCloseAll, 0, 0);
}

void CScreenHost::OpenMenuHelp(int context) { m_App.OpenHostHelp(static_cast<uint32_t>(context)); }

// The order of the tests matters. Commands are tried first and report whether they took the
// action, layouts come next, and the debug test catches everything from kDebugOpen up. What
// remains is a display switch.
void CScreenHost::RunMenuAction(int action)
{
    if (RunCommandMenuAction(action))
        return;
    if (action >= kLoadLayout1 && action <= kLoadDefault2)
    {
        static constexpr int kSlot[] = {1, 2, 3, -1, -2};
        // The ids from kLoadLayout1 to kLoadDefault2 must stay five in a row and in this order:
        // the first loads slot 1, the fourth slot -1 and the fifth slot -2. Another id between
        // them would read past the table.
        ApplyLayout(kSlot[action - kLoadLayout1]);
        ComposeAndRepaint();
        return;
    }
    if (action >= kDebugOpen)
    {
        RunDebugMenuAction(action);
        return;
    }
    RunDisplayMenuAction(action);
}

// True means the action belongs to this group, even when nothing was run, so that the caller does
// not try it as a layout or a display switch.
bool CScreenHost::RunCommandMenuAction(int action)
{
    auto* frame = qobject_cast<CMainFrame*>(m_App.GetHostMainWindow());
    const auto command = [frame](int id)
    {
        // Without a main frame the command is dropped, yet the action still counts as handled.
        if (frame != nullptr)
            frame->RunCommand(id);
    };
    switch (action)
    {
    case kExit:
        command(cmdid::kBackToMenu);
        return true;
    case kAssistant:
        // The assistant needs a local game with a human seat. Otherwise the click is swallowed
        // without effect.
        if (m_pEngine != nullptr && !m_pEngine->Seats().AreAllSeatsComputer() && !m_pEngine->IsNetworkGame())
            command(cmdid::kAssistant);
        return true;
    case kScoreStatus:
        SetScoreStatus(!IsScoreStatusOn());
        return true;
    case kSystem:
        command(cmdid::kSystem);
        return true;
    case kYaku:
        command(cmdid::kYaku);
        return true;
    case kRule:
        command(cmdid::kRule);
        return true;
    case kHelp:
        command(tvres::kIdHelpFinder);
        return true;
    case kSound:
        command(cmdid::kSound);
        return true;
    case kMusicOff:
    case kMusicOn:
        command(action == kMusicOff ? cmdid::kMusicOff : cmdid::kMusicOn);
        return true;
    case kDebugSave:
        command(cmdid::kDebugSaveAs);
        return true;
    default:
        break;
    }
    if (action >= kMusicRandom && action <= kMusicLast)
    {
        // The menu's ids and the command ids must run in the same order, as only the offset is
        // carried over: the action kMusicRandom + 2 becomes the command cmdid::kMusicRandom + 2.
        // The speed range below works the same way.
        command(cmdid::kMusicRandom + action - kMusicRandom);
        return true;
    }
    if (action >= kSpeedFirst && action <= kSpeedLast)
    {
        command(cmdid::kSpeedFirst + action - kSpeedFirst);
        return true;
    }
    return false;
}

void CScreenHost::RunDebugMenuAction(int action)
{
    if (!m_Debug.IsLoaded())
        return;
    // The switches are changed on a copy and handed back in one piece by SetSwitches.
    EngineDebugState d = m_Debug.GetState();
    // The result is a pointer to the member that the action toggles; a null one means the action
    // is no plain switch and may pick a starting round instead.
    if (const auto debugSwitch = DebugSwitchOf(action))
        d.*debugSwitch = !(d.*debugSwitch);
    else if (action >= kStartRoundFirst && action <= kStartRoundLast)
        d.startRound = action - kStartRoundFirst;
    m_Debug.SetSwitches(d);
    // The engine has to refresh its open hands before the table is drawn, or the drawing would
    // show the former state.
    if (action == kDebugOpen && m_pEngine != nullptr)
    {
        m_pEngine->RefreshOpenHands();
        RedrawAll();
    }
}

// Cases that break end in a full redraw. Those that return have either composed the changed panels
// themselves or found nothing to do.
void CScreenHost::RunDisplayMenuAction(int action)
{
    if (m_pEngine == nullptr)
        return;
    CGameEngine& e = *m_pEngine;
    CAppSettings& settings = GetAppSettings();
    switch (action)
    {
    case kDiceAnimation:
    case kFaceAnimation:
    case kRiichiAnimation:
    case kDiscardAnimation:
    case kLines:
    {
        // The four animations map to switches 0 to 3 by their distance from kDiceAnimation, so
        // their ids must stay consecutive. The speech lines have their switch number set apart.
        const int i = action == kLines ? kEventLines : action - kDiceAnimation;
        e.SetOption(EngineOption::Event, e.GetOption(EngineOption::Event, i) != 0 ? 0 : 1, i);
        break;
    }
    case kRoundRepeat:
        e.SetOption(EngineOption::OpenRepeat, e.View().GetSysGame().OpenRepeat != 0 ? 0 : 1);
        break;
    case kAutoSort:
    {
        const int user = e.View().GetUserPlayer();
        if (user < 0 || user >= CGameEngine::kSlots)
            return;
        // The flag is stored in the negative: 1 means no automatic sorting. When it falls back to
        // 0 the hand is sorted at once, without waiting for the next draw.
        e.SetNoAutoSort(user, e.View().IsNoAutoSort(user) != 0 ? 0 : 1);
        if (e.View().IsNoAutoSort(user) == 0)
        {
            const int seat = e.Seats().PlayerToSeat(user);
            e.SortSeatHand(seat, kSortShown | kSortOn | kSortKeepDrawn);
        }
        break;
    }
    case kTitleBar:
        if (auto* frame = qobject_cast<CMainFrame*>(m_App.GetHostMainWindow()))
            frame->SetFullScreen(!frame->IsFullScreen());
        break;
    case kFaceNever:
    case kFaceAsNeeded:
    case kFaceAlways:
    {
        CDisplaySettings display = settings.GetDisplaySettings();
        // The stored value counts down from the last id: kFaceAlways gives 0, and an id one below
        // it gives 1.
        display.Face = kFaceAlways - action;
        settings.SetDisplaySettings(display);
        // The painter must have the new options before the face panels are shown, since the
        // options have just been changed in the settings.
        m_Painter.SetOptions(ReadPanelOptions());
        m_Painter.ShowFacePanel(kAllPositions, true);
        ComposeAndRepaint();
        return;
    }
    case kPoints:
        e.SetOption(EngineOption::ScoreDisplay, e.View().GetSysGame().Score != 0 ? 0 : 1);
        break;
    case kRoundStatus:
    {
        SystemOptions options = settings.GetSystemOptions();
        options.ShowKyokuStatus = options.ShowKyokuStatus != 0 ? 0 : 1;
        settings.SetSystemOptions(options);
        // The choice is saved first and the panel follows it. Composing is enough here, as no
        // layer of the table has changed.
        options.ShowKyokuStatus != 0 ? m_Panels.ShowPanel(kPanelRoundStrip)
                                     : m_Panels.HidePanel(kPanelRoundStrip);
        ComposeAndRepaint();
        return;
    }
    case kDiceGuide:
        e.SetOption(EngineOption::ShowDiceGuide, e.View().GetSysGame().ShowDiceGuide != 0 ? 0 : 1);
        break;
    case kKeyGuide:
    {
        e.SetOption(EngineOption::ShowKeyGuide, e.View().GetSysGame().ShowKeyGuide != 0 ? 0 : 1);
        // The value is read back from the engine, so the menu and the action bar follow what it
        // really holds after the change.
        const bool on = e.View().GetSysGame().ShowKeyGuide != 0;
        m_Menu.SetKeyGuide(on);
        m_ActionBar.SetKeyGuide(on);
        m_Menu.DrawMenuButton(false);
        break;
    }
    default:
        return;
    }
    RedrawAll();
}

// Without an engine the bar gets a default state. The slot test guards each question about the
// user's player, because the user may have no valid number.
ActionBarState CScreenHost::GetActionBarState()
{
    ActionBarState s;
    if (m_pEngine == nullptr)
        return s;
    CGameEngine& e = *m_pEngine;
    s.allComputer = e.Seats().AreAllSeatsComputer();
    const int user = e.View().GetUserPlayer();
    const bool slot = user >= 0 && user < CGameEngine::kSlots;
    s.userLocal = slot && e.Seats().GetControl(user) == 0;
    for (int i = 0; i < static_cast<int>(s.command.size()); ++i)
        s.command[static_cast<std::size_t>(i)] = IsGameCommandEnabled(i);
    s.hasAssistant = slot && e.View().HasAssistant(user);
    s.assistantDisplay = e.GetOption(EngineOption::AssistantMode);
    s.manualSort = slot && e.View().IsNoAutoSort(user) != 0;
    s.choosingDiscard = e.Pending().mode == kSelectTurn;
    s.network = e.IsNetworkGame();
    // The spectator question is put only in a guest's network game; in other games the answer is
    // false.
    s.spectator = e.GetGameType() == kGameNetGuest && e.NetSeats().IsSpectator() != 0;
    return s;
}

void CScreenHost::UpdateActionBar()
{
    if (m_bDisplayReady)
        m_ActionBar.Update(GetActionBarState());
}

void CScreenHost::RunActionButton(int id)
{
    if (m_pEngine == nullptr)
        return;
    CGameEngine& e = *m_pEngine;
    switch (id)
    {
    case actionbutton::kSort:
    {
        const int user = e.View().GetUserPlayer();
        // A user without a valid slot gives seat -1, which the next test turns away. That test
        // also keeps the shift by seat further down within 0 to 3.
        const int seat = user >= 0 && user < CGameEngine::kSlots ? e.Seats().PlayerToSeat(user) : -1;
        if (seat < 0 || seat > 3)
            return;
        e.SortSeatHand(seat, ManualSortMode(e, seat));
        EngineRect dirty;
        // Each seat's hand has its own layer bit: seat 2 redraws kLayerHand << 2 and leaves the
        // other hands alone.
        Redraw(kLayerHand << seat, dirty);
        m_App.RepaintHost(dirty);
        return;
    }
    case actionbutton::kAssistant:
        OnGameCommand(kCommandAssistant);
        return;
    case actionbutton::kProxy:
        // This returns without refreshing the bar, as sorting and the assistant button do; pause
        // and the plain game commands go on to the update at the end.
        e.NetSeats().SetProxyPlay(e.NetSeats().IsProxyPlay() ? 0 : 1);
        return;
    case actionbutton::kPause:
        OnGameCommand(kCommandPause);
        break;
    default:
        OnGameCommand(id);
        break;
    }
    UpdateActionBar();
}

// True means the event is used up; false passes it on to the table's own input.
bool CScreenHost::MenuMouse(int kind, int x, int y)
{
    if (!m_bDisplayReady)
        return false;
    // Taken once before anything is opened or closed, so the tests below judge the state the event
    // met.
    const bool open = m_Menu.IsOpen();
    switch (kind)
    {
    case mouseev::kRightDown:
    {
        // An open menu closes; otherwise the input decides (a face's menu,
        // a riichi discard's waits, or this menu).
        if (!open)
            return false;
        m_Menu.PanelAction(CGameMenu::kCloseAll, 0, 0);
        ComposeAndRepaint();
        // On a face the click goes on to open that character's menu.
        const int p = m_Panels.HitTestPanels(x, y);
        // Positions 0 to 3 have consecutive face panels. A click on one of them returns false even
        // though the menu was just closed.
        return p < kPanelFace || p >= kPanelFace + 4;
    }
    case mouseev::kLeftDown:
    {
        const int p = m_Panels.HitTestPanels(x, y);
        if (p == kPanelMenuButton)
        {
            // Opened from its button the menu gets -1, -1 in place of a point, unlike the popup,
            // which passes the pointer's position.
            open ? m_Menu.PanelAction(CGameMenu::kCloseAll, 0, 0)
                 : m_Menu.PanelAction(CGameMenu::kOpen, -1, -1);
            return true;
        }
        if (open)
        {
            // The ids of the menu levels run from kPanelMenu2 up to kPanelMenu0, so the lower
            // bound is the deeper level.
            if (p >= kPanelMenu2 && p <= kPanelMenu0)
            {
                m_Menu.PanelAction(CGameMenu::kClick, x, y);
                return true;
            }
            // A click away from the menu closes it and then does what it
            // does on the table.
            m_Menu.PanelAction(CGameMenu::kCloseAll, 0, 0);
            ComposeAndRepaint();
        }
        // A click on the bar counts as used only if Press accepts it; elsewhere it goes on to the
        // table, even after closing the menu.
        return p == kPanelActionBar && m_ActionBar.Press(x, y);
    }
    case mouseev::kLeftUp:
    {
        // A release belongs to the bar only when the press began there. It is then used up even if
        // the pointer has left the button, in which case a negative id runs nothing.
        if (!m_ActionBar.IsPressing())
            return false;
        const int id = m_ActionBar.Release(x, y);
        if (id >= 0)
            RunActionButton(id);
        return true;
    }
    case mouseev::kCancel:
        if (m_ActionBar.IsPressing())
            m_ActionBar.Release(-1, -1);
        return false;
    case mouseev::kMove:
        if (!open)
            return false;
        m_Menu.PanelAction(CGameMenu::kMove, x, y);
        return true;
    default:
        // Other mouse events are held back from the table while the menu is open.
        return open;
    }
}

// While the menu is open each key is used up, whether or not the menu has a use for it, so no game
// command runs behind it.
bool CScreenHost::MenuKey(unsigned key)
{
    if (!m_bDisplayReady || !m_Menu.IsOpen())
        return false;
    m_Menu.PanelAction(CGameMenu::kKey, static_cast<int>(key), 0);
    ComposeAndRepaint();
    return true;
}
