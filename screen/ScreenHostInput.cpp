/*
 * Turns user input on the game screen into display changes, help topics and pointer shapes.
 * Display commands set engine options and then refresh the action bar and the table, while the hit
 * tests ask the panels and the game screen what lies under a point. A tile being dragged lives in
 * a panel of its own that is drawn once and then moved. Pointer shapes are chosen from an input
 * kind plus the engine's countdown. Most of the methods here do nothing until the engine, the
 * screen or the display they need exists.
 */
#include "engine/GameEngine.h"
#include "engine/TableCopy.h"
#include "picture/DibPicture.h"
#include "screen/GameScreen.h"
#include "screen/MainFrame.h"
#include "screen/ScreenHost.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"

#include <QApplication>
#include <QCursor>

#include <array>

using namespace screenpanel;

namespace
{
// What the bottom bar says while the game holds for the user.
constexpr const char* kWaitPromptText = "クリック または Enter で次へ";
// The prompt where the table is too narrow for the whole of it.
constexpr const char* kWaitPromptShortText = "クリックで次へ";
// Help topics of what lies on the game screen.
constexpr int kHelpTable = 101;
constexpr int kHelpHand = 174;
constexpr int kHelpWall = 175;
constexpr int kHelpRiver = 176;
constexpr int kHelpDeadWall = 177;
constexpr int kHelpDealerMark = 178;
constexpr int kHelpDoraIndicator = 180;
constexpr int kHelpFace = 316;
constexpr int kHelpRiichiStick = 318;
constexpr int kHelpMeld = 319;
constexpr int kHelpRiichiTile = 320;
constexpr int kHelpNamePlate = 321;

// The display commands of the game.
constexpr int kCommandFullScreen = 11;
constexpr int kCommandFaceSize = 12;
constexpr int kCommandScore = 13;
constexpr int kCommandNothing = 16;
constexpr int kCommandPresentationFirst = 18;
constexpr int kCommandPresentationLast = 22;
constexpr int kCommandRepeatWindow = 23;
constexpr int kFaceSizes = 3;
} // namespace

// Returns true when the code belongs to a display command, and false without an engine or for a
// foreign code, so the caller can try it elsewhere. kCommandNothing changes no option but still
// counts as handled and refreshes the display.
bool CScreenHost::RunDisplayCommand(int code)
{
    if (m_pEngine == nullptr)
        return false;
    CGameEngine& e = *m_pEngine;
    switch (code)
    {
    case kCommandFullScreen:
        if (CMainFrame* frame = Frame())
            frame->SetFullScreen(!frame->IsFullScreen());
        break;
    case kCommandFaceSize:
        // The sizes run in a ring: 0, 1, 2 and back to 0.
        e.SetOption(EngineOption::FaceSize, (e.GetOption(EngineOption::FaceSize) + 1) % kFaceSizes);
        break;
    case kCommandScore:
        e.SetOption(EngineOption::ScoreDisplay, e.View().GetSysGame().Score != 0 ? 0 : 1);
        break;
    case kCommandNothing:
        break;
    case kCommandRepeatWindow:
        e.SetOption(EngineOption::OpenRepeat, e.View().GetSysGame().OpenRepeat != 0 ? 0 : 1);
        break;
    default:
        // Codes 18 to 22 toggle event switches 0 to 4, so code 20 flips switch 2. The range is
        // tested first, so the subtraction cannot give an index outside those five.
        if (code < kCommandPresentationFirst || code > kCommandPresentationLast)
            return false;
        e.SetOption(EngineOption::Event,
                    e.GetOption(EngineOption::Event, code - kCommandPresentationFirst) != 0 ? 0 : 1,
                    code - kCommandPresentationFirst);
        break;
    }
    AfterDisplayCommand();
    return true;
}

void CScreenHost::AfterDisplayCommand()
{
    UpdateActionBar();
    // The action bar is told first; the table is redrawn in full because an option can touch more
    // than one layer.
    if (m_bDisplayReady && g_pScreenSurface != nullptr)
    {
        EngineRect dirty;
        Redraw(CGameScreen::kAll, dirty);
        m_App.RepaintHost(dirty);
    }
}

// A place of 0 or more shows the waits box for that tile of the hand; a negative place takes the
// box away.
void CScreenHost::ShowDiscardWaits(int place)
{
    CGameScreen* screen = GetGameScreen();
    if (screen == nullptr || m_pEngine == nullptr || g_pScreenSurface == nullptr || !m_bDisplayReady)
        return;
    EngineRect dirty;
    if (place >= 0)
    {
        // The box shows the waits of the tile under the cursor.
        m_pEngine->SetSelectCursor(place);
        screen->SetWaitsBox(true);
        Redraw(CGameScreen::kWaitsBox, dirty);
    }
    else
    {
        // The box lies over whatever the middle of the table holds.
        screen->SetWaitsBox(false);
        Redraw(CGameScreen::kAll, dirty);
    }
    m_App.RepaintHost(dirty);
}

void CScreenHost::HighlightOwnHand(bool on) { on ? SetHandHighlight() : ClearHandHighlight(); }

void CScreenHost::SetPressed(bool pressed)
{
    if (CGameScreen* screen = GetGameScreen())
        screen->SetPressed(pressed);
}

void CScreenHost::OpenFaceMenu(int pos, int x, int y)
{
    if (pos < 0 || pos > 3)
        return;
    m_App.TrackHostViewMenu(pos, x, y);
}

void CScreenHost::TogglePopupMenu(int x, int y)
{
    if (!m_bDisplayReady)
        return;
    // A closed menu opens at the given point and an open one closes. Either way the panels must be
    // composed afterwards for the change to be seen.
    m_Menu.IsOpen() ? m_Menu.PanelAction(CGameMenu::kCloseAll, 0, 0)
                    : m_Menu.PanelAction(CGameMenu::kOpen, x, y);
    ComposeAndRepaint();
}

// The first hit wins, so the order matters: panels are asked before the table they lie over, then
// each position's hand, meld, river and riichi stick, and last the wall, the dealer mark and the
// dice box. A result of 0 means there is no topic at this point.
int CScreenHost::HelpTopicAt(int x, int y)
{
    const int p = m_Panels.HitTestPanels(x, y);
    if (p >= kPanelFace && p < kPanelFace + 4)
        return kHelpFace;
    if (p >= kPanelNamePlate && p < kPanelNamePlate + 4)
        return kHelpNamePlate;
    if (p == kPanelWallTiles)
        return kHelpWall;
    const CGameScreen* screen = GetGameScreen();
    if (screen == nullptr || m_pEngine == nullptr)
        return 0;
    // The riichi sticks count only while a hand is dealt.
    const bool handDealt = m_pEngine->View().GetTableDisplay().field[TableDisplayState::kHandDealt] != 0;
    for (int pos = 0; pos < 4; ++pos)
    {
        if (screen->HitTestHand(pos, x, y) >= 0)
            return kHelpHand;
        if (screen->HitTestMeld(x, y, pos) >= 0)
            return kHelpMeld;
        if (const int index = screen->HitTestKawa(pos, x, y); index >= 0)
        {
            std::array<CGameScreen::KawaEntry, 36> list{};
            // This stays -1 when the seat is out of range. The hit index is 0 or more, so it
            // cannot match and the answer is the plain river topic.
            int riichi = -1;
            const int seat = m_pEngine->Seats().GetSeatAtPos(pos);
            if (seat >= 0 && seat < 4)
                screen->GetKawaDisplayList(list, seat, riichi);
            return index == riichi ? kHelpRiichiTile : kHelpRiver;
        }
        const int seat = m_pEngine->Seats().GetSeatAtPos(pos);
        if (handDealt && seat >= 0 && seat < 4 &&
            m_pEngine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].riichi.state != 0 &&
            screen->HitTestReachStick(pos, x, y))
            return kHelpRiichiStick;
    }
    // Part 1 is the wall, part 2 the dead wall, and a higher part is answered as the dora
    // indicator.
    for (int segment = 0; segment < 4; ++segment)
        if (const int part = screen->HitTestWall(segment, x, y); part > 0)
            return part == 1 ? kHelpWall : part == 2 ? kHelpDeadWall : kHelpDoraIndicator;
    if (screen->HitTestFirstDealerMark(x, y))
        return kHelpDealerMark;
    if (screen->HitTestDiceBox(x, y))
        return kHelpTable;
    return 0;
}

void CScreenHost::SetHelpCursor(bool on)
{
    // Qt keeps override cursors on a stack. Leaving early when nothing changes pairs each set with
    // one restore; a second set would leave the help cursor on after a single restore.
    if (on == m_bHelpCursor)
        return;
    m_bHelpCursor = on;
    if (!on)
    {
        QApplication::restoreOverrideCursor();
        return;
    }
    const QCursor* help = m_App.GetHostCursor(kHelpCursorEntry);
    QApplication::setOverrideCursor(help != nullptr ? *help : QCursor(Qt::WhatsThisCursor));
}

bool CScreenHost::IsOnWall(int x, int y)
{
    const CGameScreen* screen = GetGameScreen();
    if (screen == nullptr)
        return false;
    for (int segment = 0; segment < 4; ++segment)
        if (screen->HitTestWall(segment, x, y) > 0)
            return true;
    return false;
}

void CScreenHost::RedrawLayers(uint32_t flags)
{
    if (m_pEngine == nullptr || !m_bDisplayReady || g_pScreenSurface == nullptr)
        return;
    EngineRect dirty;
    Redraw(flags, dirty);
    // An empty rectangle means the layers had nothing to change, so no repaint is asked for.
    if (!dirty.IsEmpty())
        m_App.RepaintHost(dirty);
}

void CScreenHost::ShowLiftedTile(int place, int x, int y)
{
    CGameScreen* screen = GetGameScreen();
    CDibPicture* pic = m_Panels.Picture(kPanelDraggedTile);
    if (screen == nullptr || pic == nullptr || m_pEngine == nullptr)
        return;
    // Position 0 is the user's own hand. A negative code means there is no tile at that place, and
    // the drag panel is left as it was.
    const int code = screen->ShownHandTile(0, place);
    if (code < 0)
        return;
    // The tile standing as the own hand shows it, on the panels' key colour.
    int w = 0, h = 0;
    m_Panels.GetPanelSize(kPanelDraggedTile, w, h);
    pic->FillRect(0, 0, w, h, kPanelKeyColour, 10000);
    // The low six bits hold the kind and bit 0x40 marks a red tile: 0x45 gives kind 5 with red 1,
    // and 0x05 gives kind 5 with red 0.
    const int kind = code & 0x3F;
    const int red = (code & 0x40) != 0 ? 1 : 0;
    // The panel's width decides the artwork: from 32 pixels up the large tile is drawn, below that
    // the small one.
    if (w >= 32)
        screen->DrawPaiLarge(*pic, 0, 0, kind, red, 0, 1, 0, 1);
    else
        screen->DrawPaiSmall(*pic, 0, 0, kind, red, 0, 1, 0, 1);
    m_Panels.MarkPanelDirty(kPanelDraggedTile);
    // The panel is placed before it is shown, so it does not appear for a moment where the last
    // drag left it. The move composes on its own, but the newly shown panel needs the second pass
    // at the end.
    MoveLiftedTile(x, y);
    m_Panels.BringPanelToTop(kPanelDraggedTile);
    m_Panels.ShowPanel(kPanelDraggedTile);
    ComposeAndRepaint();
}

void CScreenHost::MoveLiftedTile(int x, int y)
{
    int w = 0, h = 0;
    m_Panels.GetPanelSize(kPanelDraggedTile, w, h);
    // The tile is centred on the pointer: a panel 40 wide with x at 100 gets its left edge at 80.
    m_Panels.MovePanel(kPanelDraggedTile, x - w / 2, y - h / 2);
    ComposeAndRepaint();
}

void CScreenHost::HideLiftedTile()
{
    m_Panels.HidePanel(kPanelDraggedTile);
    ComposeAndRepaint();
}

// Letters are compared as upper-case codes, which is how virtual keys arrive. False leaves the key
// to the caller.
bool CScreenHost::ReplayKey(unsigned key)
{
    // The keys of the repeat window's buttons: Space steps, O shows every
    // hand, R plays the hand again and N goes to its end.
    switch (key)
    {
    case vk::kSpace:
        RepeatStep();
        return true;
    case 'O':
        ToggleRepeatOpenHands();
        return true;
    case 'R':
        RepeatChooseAgain();
        return true;
    case 'N':
        RepeatChooseEnd();
        return true;
    default:
        return false;
    }
}

// With 1 second left the play cursor is entry 3 + 1 = 4 and the idle one 8 + 1 = 9; with 5 seconds
// they are 8 and 13. Outside 1 to 5 the plain shape of the kind is used.
int CScreenHost::CursorEntry(int kind, int seconds)
{
    // The countdown cursors of 1-5 seconds are entries 4-8 of the program's
    // table, and again 9-13 for the idle pointer.
    constexpr int kPlayCountdownEntry = 3;
    constexpr int kIdleCountdownEntry = 8;
    const bool counting = seconds >= 1 && seconds <= 5;
    switch (kind)
    {
    case CGameInput::kCursorPlay:
    case CGameInput::kCursorProceed:
        return counting ? kPlayCountdownEntry + seconds : kSystemHand;
    case CGameInput::kCursorDrag:
        return counting ? kPlayCountdownEntry + seconds : kDragCursorEntry;
    case CGameInput::kCursorMoveTile:
        // A tile carried in the hand looks as a dragged one; the table's
        // next entry is the busy cursor of the help pick.
        return kDragCursorEntry;
    default:
        return counting ? kIdleCountdownEntry + seconds : kSystemArrow;
    }
}

void CScreenHost::ShowGameCursor(int kind)
{
    CMainFrame* frame = Frame();
    QWidget* view = frame != nullptr ? frame->GetView() : nullptr;
    if (view == nullptr)
        return;
    const int seconds = m_pEngine != nullptr ? m_pEngine->GetPlaySteps().GetCountdown() : 0;
    const int entry = CursorEntry(kind, seconds);
    // The hand is a marker for Qt's own pointer and not an entry of the cursor table, so it must
    // be caught before the lookup.
    if (entry == kSystemHand)
    {
        view->setCursor(Qt::PointingHandCursor);
        return;
    }
    // A negative entry, or one the host has no cursor for, falls back to a Qt shape: the closed
    // hand while a tile is carried, the arrow otherwise.
    const QCursor* cursor = entry >= 0 ? m_App.GetHostCursor(entry) : nullptr;
    if (cursor != nullptr)
        view->setCursor(*cursor);
    else
        view->setCursor(kind == CGameInput::kCursorDrag || kind == CGameInput::kCursorMoveTile
                            ? Qt::ClosedHandCursor
                            : Qt::ArrowCursor);
}

void CScreenHost::SetPlayCursor() { ShowGameCursor(CGameInput::kCursorPlay); }
void CScreenHost::SetDragCursor() { ShowGameCursor(CGameInput::kCursorDrag); }
void CScreenHost::SetMoveTileCursor() { ShowGameCursor(CGameInput::kCursorMoveTile); }
void CScreenHost::SetIdleCursor() { ShowGameCursor(CGameInput::kCursorIdle); }

void CScreenHost::SetGameCursor(int kind)
{
    switch (kind)
    {
    case CGameInput::kCursorPlay:
        SetPlayCursor();
        break;
    case CGameInput::kCursorDrag:
        SetDragCursor();
        break;
    case CGameInput::kCursorMoveTile:
        SetMoveTileCursor();
        break;
    case CGameInput::kCursorProceed:
        // A hold: the pointer says that a click goes on.
        ShowGameCursor(kind);
        break;
    default:
        SetIdleCursor();
        break;
    }
}

void CScreenHost::RefreshCursor()
{
    // Shown again even when unchanged: the view may have set the arrow.
    if (m_pInput)
        m_pInput->RefreshCursor(true);
    // While the game holds for the user the bottom bar says how to go on.
    const bool holding = m_pEngine != nullptr && m_pEngine->GetPlaySteps().IsHolding();
    // The strip is redrawn only when it disagrees with the game: holding with an empty prompt
    // writes the text, not holding with a prompt still there clears it. When the two agree nothing
    // is drawn, so frequent calls cost little.
    if (m_bDisplayReady && holding == m_Painter.GetBottomPrompt().empty())
        m_Painter.DrawBottomStrip(holding ? kWaitPromptText : "", holding ? kWaitPromptShortText : "");
}
