#include "screen/GameInput.h"

#include "engine/GameEngine.h"
#include "screen/ScreenPanels.h"
#include "screen/VirtualKeys.h"
#include "screen/WindowLayouts.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

int ManualSortMode(const CGameEngine& engine, int seat)
{
    const int riichi = seat >= 0 && seat < 4
                           ? engine.View().GetShownCopy().seat[static_cast<std::size_t>(seat)].riichi.state
                           : 0;
    return kSortShown | kSortForce | kSortKeepDrawn | (riichi == 2 || riichi == 4 ? kSortOpenRiichi : 0);
}

using namespace screenpanel;

namespace
{
// The discard sliding to the river and the riichi cut-in: a click or a key
// cuts either short.
bool IsSlideOrCutIn(const CPlayStepMachine& steps)
{
    return (steps.GetStep() == PSTEP_SUTEHAI && steps.GetSubStep() == CPlayStepMachine::kDiscardSlide) ||
           (steps.GetStep() == PSTEP_REACH && steps.GetSubStep() == CPlayStepMachine::kReachCutIn);
}

// Keys of the hand places beyond the digits: minus 10, caret 11 and yen 12
// of a Japanese keyboard, Backspace 13; on other layouts the equals key
// (right of minus) is 11 and backslash 12.
constexpr unsigned kKeyMinus = 0xBD;
constexpr unsigned kKeyCaret = 0xDE;
constexpr unsigned kKeyYen = 0xDC;
constexpr unsigned kKeyEquals = 0xBB;
constexpr unsigned kKeyF2 = vk::kF1 + 1;
constexpr unsigned kKeyF9 = vk::kF1 + 8;
constexpr unsigned kKeyF12 = vk::kF1 + 11;
constexpr int kWindTiles = 4;
// How far the pointer may wander between press and release of a click.
constexpr int kClickSlop = 3;

// The hand place a key chooses; -1 for none.
int PlaceOfKey(unsigned key)
{
    if (key >= '1' && key <= '9')
        return static_cast<int>(key - '1');
    switch (key)
    {
    case '0':
        return 9;
    case kKeyMinus:
        return 10;
    case kKeyCaret:
    case kKeyEquals:
        return 11;
    case kKeyYen:
        return 12;
    case vk::kBack:
        return 13;
    default:
        return -1;
    }
}

// The panels whose input is the in-game menu's, the action bar's and the
// tutorial pages': they are not dragged.
bool IsControlPanel(int p)
{
    return p == kPanelTutorial || p == kPanelAdvice || (p >= kPanelMenu2 && p <= kPanelActionBar);
}
} // namespace

CGameInput::CGameInput(CGameEngine& engine, CScreenPanels& panels, IInputScreen& screen)
    : m_E(engine), m_Panels(panels), m_Hits(screen)
{
}

void CGameInput::SetClientSize(int width, int height)
{
    m_nClientWidth = width;
    m_nClientHeight = height;
}

bool CGameInput::CanDiscard(int place) const { return m_E.MayDecide(Decision::Discard(place)); }

// The next of `count` places in a ring, from `from` by `step`, that `takes`;
// one round at most, so a ring where none takes leaves the cursor where it
// is (-1).
template <typename Takes> static int NextInRing(int from, int step, int count, const Takes& takes)
{
    for (int i = 1; i <= count; ++i)
    {
        const int place = ((from + step * i) % count + count) % count;
        if (takes(place))
            return place;
    }
    return -1;
}

int CGameInput::NextDiscardable(int from, int step) const
{
    return NextInRing(from, step, HandCopy::kTiles, [this](int place) { return CanDiscard(place); });
}

int CGameInput::NextFreeWindTile(int from, int step) const
{
    return NextInRing(from, step, kWindTiles, [this](int tile) { return m_E.IsWindTileFree(tile); });
}

void CGameInput::Discard(int place, bool& redraw)
{
    const Decision discard = Decision::Discard(place);
    if (!m_E.MayDecide(discard))
        return;
    m_E.SetSelectCursor(place);
    m_E.Decide(discard);
    redraw = true;
}

void CGameInput::PickWindTile(int tile, bool& redraw)
{
    const Decision pick = Decision::WindTile(tile);
    if (!m_E.MayDecide(pick))
        return;
    m_E.Decide(pick);
    redraw = true;
}

CGameInput::TableInput CGameInput::InputNow() const
{
    if (IsArranging())
        return TableInput::Arrange;
    const int step = m_E.GetPlaySteps().GetStep();
    const int mode = m_E.Pending().mode;
    if ((step == PSTEP_TURN && mode == kSelectKan) ||
        (step == PSTEP_NAKI && (mode == kSelectChi || mode == kSelectPon)))
        return TableInput::Option;
    if (step == PSTEP_SEKIGIME_SELECT && mode == kSelectWindTile)
        return TableInput::WindTile;
    if (step == PSTEP_TURN && mode == kSelectTurn)
        return TableInput::Turn;
    return TableInput::Steps;
}

int CGameInput::OptionAt(int place) const
{
    const int seat = m_E.Pending().seat;
    if (seat < 0 || seat > 3 || place < 0 || place >= HandCopy::kTiles)
        return -1;
    CGameEngine::HighlightMasks masks{};
    switch (m_E.Pending().mode)
    {
    case kSelectKan:
        m_E.View().GetKanHighlight(seat, masks);
        break;
    case kSelectChi:
        m_E.View().GetChiHighlight(seat, masks);
        break;
    case kSelectPon:
        m_E.View().GetPonHighlight(seat, masks);
        break;
    default:
        return -1;
    }
    const std::size_t i = static_cast<std::size_t>(place);
    const uint32_t bits = static_cast<uint32_t>(masks[0][i] | masks[1][i] | masks[2][i]);
    const int count = m_E.Pending().options;
    for (int option = 0; option < count && option < 32; ++option)
        if ((bits >> option) & 1U)
            return option;
    return -1;
}

// The decision kind of the option being chosen.
static bool OptionDecisionKind(int mode, DecisionKind& kind)
{
    switch (mode)
    {
    case kSelectKan:
        kind = DecisionKind::Kan;
        return true;
    case kSelectChi:
        kind = DecisionKind::Chi;
        return true;
    case kSelectPon:
        kind = DecisionKind::Pon;
        return true;
    default:
        return false;
    }
}

void CGameInput::ChooseOption(int option, bool& redraw)
{
    DecisionKind kind{};
    if (!OptionDecisionKind(m_E.Pending().mode, kind))
        return;
    const Decision choice{kind, option};
    if (!m_E.MayDecide(choice))
        return;
    m_E.SetSelectCursor(option);
    m_E.Decide(choice);
    redraw = true;
}

int CGameInput::PressRelease(int kind, int item, bool takes, int capture, bool& redraw)
{
    if (kind == mouseev::kLeftDown)
    {
        if (!takes)
            return kNotTaken;
        m_nCapture = capture;
        m_nPressed = item;
        m_E.SetSelectCursor(item);
        ShowPressed(true, redraw);
        redraw = true;
        return kTakenOnly;
    }
    if (kind != mouseev::kLeftUp || m_nCapture != capture)
        return kNotTaken;
    m_nCapture = kCaptureNone;
    const int pressed = std::exchange(m_nPressed, -1);
    ShowPressed(false, redraw);
    redraw = true;
    // Pressed on one item and released on another: nothing is picked.
    return item == pressed ? item : kTakenOnly;
}

void CGameInput::ShowPressed(bool on, bool& redraw)
{
    if (on == m_bPressedShown)
        return;
    m_bPressedShown = on;
    m_Hits.SetPressed(on);
    redraw = true;
}

void CGameInput::DropPress(bool& redraw)
{
    m_nCapture = kCaptureNone;
    m_nPressed = -1;
    ShowPressed(false, redraw);
}

int CGameInput::ChiOptionAt(int place)
{
    const int seat = m_E.Pending().seat;
    if (seat < 0 || seat > 3 || place < 0 || place >= HandCopy::kTiles)
        return -1;
    CGameEngine::HighlightMasks masks{};
    m_E.View().GetChiHighlight(seat, masks);
    const std::size_t i = static_cast<std::size_t>(place);
    const uint32_t any = static_cast<uint32_t>(masks[0][i]);
    const int count = std::min(m_E.Pending().options, 32);
    const int cursor = m_E.Pending().cursor;
    const auto holds = [&](uint32_t bits, int option)
    { return option >= 0 && option < count && ((bits >> option) & 1U) != 0; };
    const auto lowest = [&](uint32_t bits)
    {
        for (int option = 0; option < count; ++option)
            if (holds(bits, option))
                return option;
        return -1;
    };
    int option = -1;
    // Coming to another tile steps to a neighbouring candidate of the
    // cursor's, so that a tile shared by several candidates can reach each.
    if (place != m_nLastChiPlace)
        for (const int near : {cursor - 1, cursor + 1})
            if (option < 0 && holds(any, near))
                option = near;
    if (option < 0 && holds(any, cursor))
        option = cursor;
    if (option < 0)
        option = lowest(static_cast<uint32_t>(masks[1][i]));
    if (option < 0)
        option = lowest(static_cast<uint32_t>(masks[2][i]));
    m_nLastChiPlace = place;
    return option;
}

bool CGameInput::OnOptionMouse(int kind, int x, int y, int extra, bool& redraw)
{
    const int place = m_Hits.HitTestHand(x, y, m_E.Pending().pos);
    const int option = m_E.Pending().mode == kSelectChi ? ChiOptionAt(place) : OptionAt(place);
    const int count = m_E.Pending().options;
    switch (kind)
    {
    case mouseev::kLeftDown:
    case mouseev::kLeftUp:
    {
        const int picked = PressRelease(kind, option, option >= 0, kCaptureOption, redraw);
        if (picked >= 0)
            ChooseOption(picked, redraw);
        return picked != kNotTaken;
    }
    case mouseev::kMove:
        if (option >= 0 && option != m_E.Pending().cursor)
        {
            m_E.SetSelectCursor(option);
            redraw = true;
        }
        // A release picks only the option pressed: it looks pressed only
        // while the pointer is on it.
        if (m_nCapture == kCaptureOption)
            ShowPressed(option == m_nPressed, redraw);
        return m_nCapture == kCaptureOption;
    case mouseev::kWheel:
        if (count > 0)
            m_E.SetSelectCursor(((m_E.Pending().cursor + (extra > 0 ? -1 : 1)) % count + count) % count);
        redraw = true;
        return true;
    case mouseev::kMiddleDown:
        ChooseOption(m_E.Pending().cursor, redraw);
        return true;
    case mouseev::kCancel:
        DropPress(redraw);
        return true;
    default:
        return false;
    }
}

bool CGameInput::OnTurnMouse(int kind, int x, int y, int extra, bool& redraw)
{
    const int place = m_Hits.HitTestHand(x, y, m_E.Pending().pos);
    const int seat = m_E.Pending().seat;
    const int riichi = seat >= 0 && seat < 4
                           ? m_E.View().GetShownCopy().seat[static_cast<std::size_t>(seat)].riichi.state
                           : 0;
    // The tile a click (press and release on it) or the middle button
    // discards.
    int discard = -1;
    switch (kind)
    {
    case mouseev::kLeftDown:
    case mouseev::kLeftUp:
        discard = PressRelease(kind, place, CanDiscard(place), kCaptureDiscard, redraw);
        if (discard < 0)
            return discard != kNotTaken;
        break;
    case mouseev::kMiddleDown:
        discard = m_E.Pending().cursor;
        break;
    case mouseev::kRightDown:
        // While a riichi is declared but not yet in force, holding the right
        // button on a tile shows the waits its discard would leave.
        if ((riichi != 1 && riichi != 2) || !CanDiscard(place) || m_nCapture != kCaptureNone)
            return false;
        m_nCapture = kCapturePreview;
        m_nPressed = place;
        m_bWaitsShown = true;
        m_Hits.ShowDiscardWaits(place);
        return true;
    case mouseev::kRightUp:
    case mouseev::kCancel:
        if (m_nCapture == kCapturePreview && m_bWaitsShown)
            m_Hits.ShowDiscardWaits(-1);
        if (m_nCapture == kCapturePreview || kind == mouseev::kCancel)
        {
            DropPress(redraw);
            m_bWaitsShown = false;
            return true;
        }
        return false;
    case mouseev::kMove:
        if (m_nCapture == kCapturePreview)
        {
            // Off the held tile the waits go; back on it they come again.
            if ((place == m_nPressed) != m_bWaitsShown)
            {
                m_bWaitsShown = place == m_nPressed;
                m_Hits.ShowDiscardWaits(m_bWaitsShown ? m_nPressed : -1);
            }
            return true;
        }
        if (CanDiscard(place) && place != m_E.Pending().cursor)
        {
            m_E.SetSelectCursor(place);
            redraw = true;
        }
        if (m_nCapture == kCaptureDiscard)
            ShowPressed(place == m_nPressed, redraw);
        return m_nCapture == kCaptureDiscard;
    case mouseev::kWheel:
    {
        const int next = NextDiscardable(m_E.Pending().cursor, extra > 0 ? -1 : 1);
        if (next >= 0)
            m_E.SetSelectCursor(next);
        redraw = true;
        return true;
    }
    default:
        return false;
    }
    // The engine takes the discard as the turn's decision; the table, which
    // judges it, takes it on the turn's next step.
    if (CanDiscard(discard))
    {
        m_E.SetSelectCursor(discard);
        m_E.Decide(Decision::Discard(discard));
        redraw = true;
    }
    return true;
}

void CGameInput::MoveDraggedPanel(int x, int y, bool snap)
{
    int px = x - m_nDragX, py = y - m_nDragY;
    if (snap)
        m_Panels.SnapPanelPosition(px, py, m_nPanel, m_bCtrl, m_bShift);
    m_Panels.MovePanel(m_nPanel, px, py);
    windowlayout::AlignNamePlate(m_Panels, m_nPanel);
}

bool CGameInput::OnPanelMouse(int kind, int x, int y, bool& redraw)
{
    if (kind == mouseev::kRightDown && m_nCapture == kCaptureNone)
    {
        // A right click on a face opens the menu of its character.
        const int p = m_Panels.HitTestPanels(x, y);
        if (p < kPanelFace || p >= kPanelFace + 4)
            return false;
        m_Hits.OpenFaceMenu(p - kPanelFace, x, y);
        return true;
    }
    if (kind == mouseev::kLeftDown && m_nCapture == kCaptureNone)
    {
        const int p = m_Panels.HitTestPanels(x, y);
        if (p == kPanelNone || IsControlPanel(p) || (m_Panels.Panel(p).flags & kPanelMovable) == 0)
            return false;
        const EngineRect r = m_Panels.GetPanelRect(p, CScreenPanels::kCurrent);
        m_nCapture = kCapturePanel;
        m_nPanel = p;
        m_nDragX = x - r.left;
        m_nDragY = y - r.top;
        m_nPressX = x;
        m_nPressY = y;
        m_Panels.BringPanelToTop(p);
        windowlayout::AlignNamePlate(m_Panels, p);
        redraw = true;
        return true;
    }
    if (m_nCapture != kCapturePanel)
        return false;
    switch (kind)
    {
    case mouseev::kMove:
        MoveDraggedPanel(x, y, true);
        redraw = true;
        return true;
    case mouseev::kLeftUp:
    {
        int w = 0, h = 0;
        m_Panels.GetPanelSize(m_nPanel, w, h);
        int px = x - m_nDragX, py = y - m_nDragY;
        m_Panels.SnapPanelPosition(px, py, m_nPanel, m_bCtrl, m_bShift);
        CScreenPanels::ClampDropPosition(px, py, w, h, m_nClientWidth, m_nClientHeight);
        m_Panels.MovePanel(m_nPanel, px, py);
        windowlayout::AlignNamePlate(m_Panels, m_nPanel);
        m_nCapture = kCaptureNone;
        redraw = true;
        // A panel clicked without being moved is a click on the table: it
        // ends a hold or a pause as a click beside the panel does. The
        // wall-tiles panel's click opens or folds it instead.
        if (std::abs(x - m_nPressX) > kClickSlop || std::abs(y - m_nPressY) > kClickSlop)
            return true;
        if (m_nPanel == kPanelWallTiles)
            m_Hits.ToggleWallTiles();
        else if (!m_E.IsPaused())
            m_E.GetPlaySteps().Proceed();
        return true;
    }
    case mouseev::kCancel:
        m_nCapture = kCaptureNone;
        redraw = true;
        return true;
    default:
        return true;
    }
}

int CGameInput::CursorAt(int x, int y) const
{
    if (m_nCapture == kCapturePanel)
        return kCursorDrag;
    if (IsArranging())
        return kCursorMoveTile;
    if (m_bHelpMode || m_E.IsPaused())
        return kCursorIdle;
    // A click anywhere goes on.
    if (m_E.GetPlaySteps().IsHolding())
        return kCursorProceed;
    if (m_nCapture == kCaptureDiscard || m_nCapture == kCaptureWindTile || m_nCapture == kCaptureOption)
        return kCursorPlay;
    // Over what a click would decide.
    bool decides = false;
    switch (InputNow())
    {
    case TableInput::WindTile:
    {
        const int tile = m_Hits.HitTestSekigimeTile(x, y);
        decides = tile >= 0 && m_E.IsWindTileFree(tile);
        break;
    }
    case TableInput::Option:
        decides = OptionAt(m_Hits.HitTestHand(x, y, m_E.Pending().pos)) >= 0;
        break;
    case TableInput::Turn:
        decides = CanDiscard(m_Hits.HitTestHand(x, y, m_E.Pending().pos));
        break;
    default:
        break;
    }
    return decides ? kCursorPlay : kCursorIdle;
}

void CGameInput::RefreshCursor(bool force)
{
    const int cursor = CursorAt(m_nMouseX, m_nMouseY);
    // The countdown of a network decision changes every cursor's look.
    const int countdown = m_E.GetPlaySteps().GetCountdown();
    if (cursor == m_nCursor && countdown == m_nCountdown && !force)
        return;
    m_nCursor = cursor;
    m_nCountdown = countdown;
    m_Hits.SetGameCursor(cursor);
}

void CGameInput::SettleCapture()
{
    // The arrangement ended without the tile's drop (the hand ended under
    // it): the tile goes back and the mouse is free again.
    if (m_nCapture == kCaptureMoveTile && !IsArranging())
    {
        m_nCapture = kCaptureNone;
        m_Hits.HideLiftedTile();
    }
}

bool CGameInput::OnMouse(int kind, int x, int y, int extra)
{
    if (m_Hits.ScreenMouse(kind, x, y, m_bHelpMode))
        return true;
    SettleCapture();
    if (kind != mouseev::kCancel)
    {
        m_nMouseX = x;
        m_nMouseY = y;
    }
    bool redraw = false;
    bool taken = false;
    if (const std::optional<bool> before = OnMouseBeforeTable(kind, x, y, redraw))
        taken = *before;
    else
    {
        switch (InputNow())
        {
        case TableInput::Arrange:
            taken = OnArrangeMouse(kind, x, y);
            break;
        case TableInput::WindTile:
            taken = OnWindTileMouse(kind, x, y, extra, redraw);
            break;
        case TableInput::Turn:
            taken = OnTurnMouse(kind, x, y, extra, redraw);
            break;
        case TableInput::Option:
            taken = OnOptionMouse(kind, x, y, extra, redraw);
            break;
        case TableInput::Steps:
            taken = OnStepMouse(kind, x, y, redraw);
            break;
        }
        taken = taken || OnFallbackMouse(kind, x, y);
    }
    RefreshCursor();
    if (redraw)
        m_Hits.ShowInputChanges();
    // A move that set a cursor of its own (or a countdown) counts as taken:
    // the view shows the arrow only after moves nobody took.
    return taken || (kind == mouseev::kMove && (m_nCursor != kCursorIdle || m_nCountdown != 0));
}

std::optional<bool> CGameInput::OnMouseBeforeTable(int kind, int x, int y, bool& redraw)
{
    if (m_bHelpMode)
        return OnHelpMouse(kind, x, y);
    if (OnPanelMouse(kind, x, y, redraw))
        return true;
    // A held face-up view lets go also while the game is paused.
    if (m_nCapture == kCaptureWall || m_nCapture == kCaptureHands)
        return OnOpenHoldMouse(kind, x, y);
    const bool menuClick = kind == mouseev::kRightDown && m_nCapture == kCaptureNone;
    if (m_E.IsPaused())
    {
        // While paused a right click only opens or closes the menu.
        if (menuClick)
            m_Hits.TogglePopupMenu(x, y);
        return menuClick;
    }
    CPlayStepMachine& steps = m_E.GetPlaySteps();
    if (steps.GetOverlay() == kOverlayDice && steps.GetOverlaySubStep() == CPlayStepMachine::kDiceRolling &&
        kind == mouseev::kLeftDown)
    {
        // A click cuts the rolling dice short.
        steps.SetSkipFlag();
        return true;
    }
    return std::nullopt;
}

bool CGameInput::OnFallbackMouse(int kind, int x, int y)
{
    const bool menuClick = kind == mouseev::kRightDown && m_nCapture == kCaptureNone;
    if (menuClick && m_E.GetGameType() == kGameResearch && m_Hits.IsOnWall(x, y))
    {
        // The research game lets the user look into the wall.
        HoldWallOpen(true);
        return true;
    }
    if (kind == mouseev::kLeftDown)
    {
        m_E.GetPlaySteps().Proceed();
        return true;
    }
    if (menuClick)
    {
        m_Hits.TogglePopupMenu(x, y);
        return true;
    }
    return false;
}

void CGameInput::ShowWallOpen(bool open)
{
    m_bWallShown = open;
    m_E.SetWallOpen(open ? 1 : m_nSavedWallOpen);
    m_Hits.RedrawLayers(kLayerWall);
}

void CGameInput::HoldWallOpen(bool followPointer)
{
    m_nCapture = kCaptureWall;
    m_nSavedWallOpen = m_E.View().GetTableDisplay().field[TableDisplayState::kWallOpen];
    m_bWallFollowsPointer = followPointer;
    ShowWallOpen(true);
}

void CGameInput::HoldHandsOpen()
{
    m_nCapture = kCaptureHands;
    for (int pos = 0; pos < 4; ++pos)
    {
        const std::size_t i = static_cast<std::size_t>(pos);
        m_SavedHandModes[i] = m_E.View().GetTableDisplay().field[TableDisplayState::kHandMode + i];
        m_E.SetHandOpenMode(pos, 2);
    }
    m_Hits.RedrawLayers(0xFU * kLayerHand);
}

void CGameInput::EndOpenHold()
{
    if (m_nCapture == kCaptureWall)
        ShowWallOpen(false);
    else if (m_nCapture == kCaptureHands)
    {
        for (int pos = 0; pos < 4; ++pos)
            m_E.SetHandOpenMode(pos, m_SavedHandModes[static_cast<std::size_t>(pos)]);
        m_Hits.RedrawLayers(0xFU * kLayerHand);
    }
    m_nCapture = kCaptureNone;
}

bool CGameInput::OnOpenHoldMouse(int kind, int x, int y)
{
    switch (kind)
    {
    case mouseev::kMove:
        if (m_nCapture == kCaptureWall && m_bWallFollowsPointer && m_Hits.IsOnWall(x, y) != m_bWallShown)
            ShowWallOpen(!m_bWallShown);
        return true;
    case mouseev::kRightUp:
    case mouseev::kCancel:
        EndOpenHold();
        return true;
    default:
        // Other buttons wait until the right one lets go.
        return true;
    }
}

bool CGameInput::IsArranging() const { return m_E.GetPlaySteps().GetOverlay() == kOverlayArrange; }

int CGameInput::ArrangeGapAt(int x, int y) const
{
    // The place under the point, else under a point half a tile above,
    // below, left or right of it: the gap follows the pointer also over the
    // spaces between the tiles.
    int w = 0, h = 0;
    m_Panels.GetPanelSize(kPanelDraggedTile, w, h);
    const std::array<std::pair<int, int>, 5> probes = {
        {{x, y}, {x, y - h / 2}, {x, y + h / 2}, {x - w / 2, y}, {x + w / 2, y}}};
    for (const auto& [px, py] : probes)
        if (const int place = m_Hits.HitTestHand(px, py, 0); place >= 0)
            return place;
    return -1;
}

void CGameInput::DropLiftedTile(bool atGap)
{
    CPlayStepMachine& steps = m_E.GetPlaySteps();
    const int from = steps.GetOverlayParam1();
    const int to = steps.GetOverlayParam2();
    const int seat = m_E.Seats().GetSeatAtPos(0);
    if (atGap)
        m_E.Decide(Decision::MoveHandTile(from, to));
    steps.SetOverlayParams(-1, -1);
    m_nCapture = kCaptureNone;
    m_Hits.HideLiftedTile();
    if (seat >= 0 && seat < 4)
        m_Hits.RedrawLayers(kLayerHand << seat);
}

bool CGameInput::OnArrangeMouse(int kind, int x, int y)
{
    CPlayStepMachine& steps = m_E.GetPlaySteps();
    const int seat = m_E.Seats().GetSeatAtPos(0);
    if (seat < 0 || seat > 3)
        return false;
    if (m_nCapture == kCaptureNone)
    {
        if (kind != mouseev::kLeftDown)
            return false;
        const int place = m_Hits.HitTestHand(x, y, 0);
        if (place < 0)
            return false;
        // The tile leaves the hand and follows the pointer; its place stays
        // open until the pointer finds another.
        m_nCapture = kCaptureMoveTile;
        steps.SetOverlayParams(place, place);
        m_Hits.ShowLiftedTile(place, x, y);
        m_Hits.RedrawLayers(kLayerHand << seat);
        return true;
    }
    if (m_nCapture != kCaptureMoveTile)
        return false;
    switch (kind)
    {
    case mouseev::kMove:
    {
        m_Hits.MoveLiftedTile(x, y);
        // Off the hand the gap goes back to the tile's own place.
        const int at = ArrangeGapAt(x, y);
        const int gap = at >= 0 ? at : steps.GetOverlayParam1();
        if (gap != steps.GetOverlayParam2())
        {
            steps.SetOverlayParams(steps.GetOverlayParam1(), gap);
            m_Hits.RedrawLayers(kLayerHand << seat);
        }
        return true;
    }
    case mouseev::kLeftUp:
        DropLiftedTile(true);
        return true;
    case mouseev::kCancel:
        DropLiftedTile(false);
        return true;
    default:
        return true;
    }
}

void CGameInput::EnterHelpMode()
{
    m_bHelpMode = true;
    m_Hits.SetHelpCursor(true);
}

void CGameInput::LeaveHelpMode()
{
    m_bHelpMode = false;
    m_Hits.SetHelpCursor(false);
}

bool CGameInput::OnHelpMouse(int kind, int x, int y)
{
    if (kind == mouseev::kLeftDown)
    {
        // The help of what lies under the click; help mode ends with it.
        const int topic = m_Hits.HelpTopicAt(x, y);
        LeaveHelpMode();
        if (topic > 0)
            m_Hits.OpenHelpTopic(topic);
    }
    else if (kind == mouseev::kCancel)
        LeaveHelpMode();
    return true;
}

bool CGameInput::OnWindTileMouse(int kind, int x, int y, int extra, bool& redraw)
{
    const int tile = m_Hits.HitTestSekigimeTile(x, y);
    switch (kind)
    {
    case mouseev::kLeftDown:
    case mouseev::kLeftUp:
    {
        const int picked =
            PressRelease(kind, tile, tile >= 0 && m_E.IsWindTileFree(tile), kCaptureWindTile, redraw);
        if (picked >= 0)
            PickWindTile(picked, redraw);
        return picked != kNotTaken;
    }
    case mouseev::kWheel:
    {
        const int next = NextFreeWindTile(m_E.Pending().cursor, extra > 0 ? -1 : 1);
        if (next >= 0)
            m_E.SetSelectCursor(next);
        redraw = true;
        return true;
    }
    case mouseev::kMove:
        // While a tile is held it looks pressed only with the pointer on
        // it; otherwise the cursor follows the pointer over the free
        // tiles.
        if (m_nCapture == kCaptureWindTile)
        {
            ShowPressed(tile == m_nPressed, redraw);
            return true;
        }
        if (tile >= 0 && m_E.IsWindTileFree(tile) && tile != m_E.Pending().cursor)
        {
            m_E.SetSelectCursor(tile);
            redraw = true;
        }
        return tile >= 0;
    case mouseev::kMiddleDown:
        PickWindTile(m_E.Pending().cursor, redraw);
        return true;
    case mouseev::kCancel:
        DropPress(redraw);
        return true;
    default:
        return false;
    }
}

bool CGameInput::OnStepMouse(int kind, int x, int y, bool& redraw)
{
    const CPlayStepMachine& steps = m_E.GetPlaySteps();
    const int step = steps.GetStep();
    const int mode = m_E.Pending().mode;
    if (IsSlideOrCutIn(steps) && kind == mouseev::kLeftDown)
    {
        m_E.GetPlaySteps().SetSkipFlag();
        return true;
    }
    if (step == PSTEP_NAKI && mode == kSelectClaim && kind == mouseev::kLeftDown)
    {
        m_E.Decide(Decision::Pass());
        redraw = true;
        return true;
    }
    if ((step == PSTEP_AGARI || step == PSTEP_HOANPAI || step == PSTEP_PINCHUI) &&
        kind == mouseev::kRightDown && m_nCapture == kCaptureNone)
    {
        // At a hand's end the right button held on the wall or on a hand
        // shows the wall or every hand face up.
        if (m_Hits.IsOnWall(x, y))
        {
            HoldWallOpen(false);
            return true;
        }
        for (int pos = 0; pos < 4; ++pos)
            if (m_Hits.HitTestHand(x, y, pos) >= 0)
            {
                HoldHandsOpen();
                return true;
            }
    }
    return false;
}

bool CGameInput::OnKeyDown(unsigned key)
{
    bool redraw = false;
    const bool taken = RouteKey(key, redraw);
    if (redraw)
        m_Hits.ShowInputChanges();
    return taken;
}

bool CGameInput::RouteKey(unsigned key, bool& redraw)
{
    SettleCapture();
    if (key == vk::kShift || key == vk::kControl)
    {
        (key == vk::kShift ? m_bShift : m_bCtrl) = true;
        if (key == vk::kShift)
            m_E.GetPlaySteps().SetShiftHeld(true);
        if (m_nCapture == kCapturePanel)
        {
            MoveDraggedPanel(m_nMouseX, m_nMouseY, true);
            redraw = true;
        }
    }
    // Held down, Shift and Ctrl count also while the mouse is captured or
    // the menu is open; the key itself goes no further then.
    if (m_nCapture != kCaptureNone || m_Hits.MenuKey(key))
        return true;
    if (m_bHelpMode)
    {
        LeaveHelpMode();
        return true;
    }
    if (key == vk::kEscape)
    {
        m_Hits.TogglePopupMenu(-1, -1);
        return true;
    }
    if (m_Hits.PageKey(key))
        return true;
    if (key == kKeyF12 && m_E.IsNetworkGame() && m_E.IsNetPlayer())
    {
        m_E.NetSeats().SetProxyPlay(m_E.NetSeats().IsProxyPlay() ? 0 : 1);
        return true;
    }
    if (key == vk::kPause && m_E.CanPause())
    {
        m_E.IsPaused() ? m_E.Resume() : m_E.Pause();
        redraw = true;
        return true;
    }
    if (m_E.IsPaused())
        return false;
    CPlayStepMachine& steps = m_E.GetPlaySteps();
    if (steps.GetOverlay() == kOverlayDice && steps.GetOverlaySubStep() == CPlayStepMachine::kDiceRolling)
    {
        steps.SetSkipFlag();
        return true;
    }
    // The declarations' keys, also when the menu bar that carries them is
    // hidden (full screen).
    if (key >= kKeyF2 && key < kKeyF2 + 6)
    {
        OnCommand(static_cast<int>(key - kKeyF2));
        return true;
    }
    // While the hand is rearranged the keys choose nothing.
    if (!IsArranging() && OnStepKey(key, redraw))
        return true;
    if (key == vk::kReturn)
    {
        steps.Proceed();
        return true;
    }
    return false;
}

bool CGameInput::OnStepKey(unsigned key, bool& redraw)
{
    CPlayStepMachine& steps = m_E.GetPlaySteps();
    const int step = steps.GetStep();
    const int mode = m_E.Pending().mode;
    if (InputNow() == TableInput::Option)
    {
        const int count = m_E.Pending().options;
        if ((key == vk::kLeft || key == vk::kRight) && count > 0)
        {
            const int step1 = key == vk::kLeft ? -1 : 1;
            m_E.SetSelectCursor(((m_E.Pending().cursor + step1) % count + count) % count);
            redraw = true;
            return true;
        }
        if (key == vk::kReturn)
        {
            ChooseOption(m_E.Pending().cursor, redraw);
            return true;
        }
        return false;
    }
    if (step == PSTEP_SEKIGIME_SELECT && mode == kSelectWindTile)
    {
        if (key == vk::kLeft || key == vk::kRight)
        {
            const int next = NextFreeWindTile(m_E.Pending().cursor, key == vk::kLeft ? -1 : 1);
            if (next >= 0)
                m_E.SetSelectCursor(next);
            redraw = true;
            return true;
        }
        if (key == vk::kReturn)
        {
            PickWindTile(m_E.Pending().cursor, redraw);
            return true;
        }
        return false;
    }
    if (step == PSTEP_ADVICE_FIRST && (key == vk::kReturn || key == vk::kSpace))
    {
        if (steps.GetSubStep() == CPlayStepMachine::kAdviceFirstShown)
            steps.SetSubStep(CPlayStepMachine::kAdviceFirstClosed);
        return true;
    }
    // Shift held in the own turn or before a claim lets the user rearrange
    // the hand until it is let go.
    if (key == vk::kShift &&
        ((step == PSTEP_TURN && mode == kSelectTurn) || (step == PSTEP_NAKI && mode == kSelectClaim)))
    {
        steps.StartOverlay(kOverlayArrange, -1, -1);
        RefreshCursor();
        return true;
    }
    if (step == PSTEP_TURN && m_E.IsReplaying() && m_Hits.ReplayKey(key))
        return true;
    if (step == PSTEP_TURN && mode == kSelectTurn)
    {
        const int seat = m_E.Pending().seat;
        const bool locked = seat >= 0 && seat < 4 &&
                            m_E.View().GetShownCopy().seat[static_cast<std::size_t>(seat)].riichi.state >= 3;
        if (key == vk::kReturn)
        {
            Discard(m_E.Pending().cursor, redraw);
            return true;
        }
        if (key == vk::kLeft || key == vk::kRight)
        {
            const int next = locked ? -1 : NextDiscardable(m_E.Pending().cursor, key == vk::kLeft ? -1 : 1);
            if (next >= 0)
            {
                m_E.SetSelectCursor(next);
                redraw = true;
            }
            return true;
        }
        const int place = PlaceOfKey(key);
        if (place >= 0)
        {
            // A digit beyond the hand, or for a tile that may not go, does nothing.
            Discard(place, redraw);
            return true;
        }
        if (key == kKeyF9 && seat >= 0 && seat < 4 &&
            m_E.View().IsNoAutoSort(m_E.Seats().GetSeatPlayer(seat)))
        {
            // The hand sorted as the action bar's sort button does.
            m_E.SortSeatHand(seat, ManualSortMode(m_E, seat));
            redraw = true;
            return true;
        }
        if (key == vk::kEnd)
        {
            m_Hits.HighlightOwnHand(true);
            return true;
        }
        return false;
    }
    if (IsSlideOrCutIn(steps))
    {
        steps.SetSkipFlag();
        return true;
    }
    if (step == PSTEP_NAKI && mode == kSelectClaim && key == vk::kReturn)
    {
        m_E.Decide(Decision::Pass());
        redraw = true;
        return true;
    }
    if (step == PSTEP_REPEAT && steps.GetSubStep() == CPlayStepMachine::kRepeatQuestion &&
        (key == 'N' || key == 'R'))
    {
        steps.SetSubStep(key == 'N' ? CPlayStepMachine::kRepeatGoOn : CPlayStepMachine::kRepeatRestart);
        return true;
    }
    return false;
}

bool CGameInput::OnKeyUp(unsigned key)
{
    if (key == vk::kShift || key == vk::kControl)
    {
        (key == vk::kShift ? m_bShift : m_bCtrl) = false;
        if (key == vk::kShift)
        {
            m_E.GetPlaySteps().SetShiftHeld(false);
            // A tile still lifted goes back to its place; the arrangement
            // ends with its next frame.
            if (m_nCapture == kCaptureMoveTile)
                DropLiftedTile(false);
        }
        // Releasing a snapping key puts the dragged panel back under the
        // pointer, unsnapped.
        if (m_nCapture == kCapturePanel)
        {
            MoveDraggedPanel(m_nMouseX, m_nMouseY, false);
            m_Hits.ShowInputChanges();
        }
        return true;
    }
    if (key == vk::kEnd && !m_E.IsPaused() && m_E.GetPlaySteps().GetStep() == PSTEP_TURN)
    {
        m_Hits.HighlightOwnHand(false);
        return true;
    }
    return false;
}

void CGameInput::OnCommand(int code)
{
    if (code == kCommandPause)
    {
        if (m_E.CanPause())
            m_E.IsPaused() ? m_E.Resume() : m_E.Pause();
        return;
    }
    if (code == kCommandHelp)
    {
        EnterHelpMode();
        return;
    }
    if (!IsCommandEnabled(code))
        return;
    if (m_E.GetPlaySteps().GetStep() == PSTEP_TURN)
    {
        m_E.Decide(Decision::FromCode(code, 0));
        return;
    }
    static constexpr int kClaimKind[] = {6, 7, 8, 0, 9};
    m_E.Decide(Decision::FromCode(kClaimKind[code], 0));
}

bool CGameInput::IsCommandEnabled(int code) const
{
    const CPlayStepMachine& steps = m_E.GetPlaySteps();
    if (m_E.IsPaused() || steps.GetOverlay() != kOverlayNone || !steps.IsRunning())
        return false;
    const int step = steps.GetStep();
    const int mode = m_E.Pending().mode;
    if (step == PSTEP_TURN && mode == kSelectTurn)
    {
        static constexpr int kTurnBit[] = {0, 0, 1, 2, 8, 4};
        return code >= kCommandKan && code <= kCommandAbort &&
               (m_E.View().GetTurnView().offered & kTurnBit[code]) != 0;
    }
    if (step == PSTEP_NAKI && mode == kSelectClaim)
    {
        const int seat = m_E.Pending().seat;
        if (seat < 0 || seat > 3)
            return false;
        // Claim option bits: 0 open kan, 1 pon, 2 chi, 3 ron.
        static constexpr int kClaimBit[] = {4, 2, 1, 0, 8};
        return code >= kCommandChi && code <= kCommandWin && code != kCommandRiichi &&
               (m_E.View().GetClaimView().option[static_cast<std::size_t>(seat)] & kClaimBit[code]) != 0;
    }
    return false;
}
