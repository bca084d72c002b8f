#include "screen/GameInput.h"

#include "game/engine/GameEngine.h"
#include "screen/ScreenPanels.h"
#include "screen/VirtualKeys.h"
#include "screen/WindowLayouts.h"

using namespace screenpanel;

namespace
{
// Keys of the hand places beyond the digits: minus 10, caret 11 and yen 12
// of a Japanese keyboard, Backspace 13.
constexpr unsigned kKeyMinus = 0xBD;
constexpr unsigned kKeyCaret = 0xDE;
constexpr unsigned kKeyYen = 0xDC;
constexpr int kWindTiles = 4;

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

CGameInput::CGameInput(CGameEngine& engine, CScreenPanels& panels, IInputHitTests& hits)
    : m_E(engine), m_Panels(panels), m_Hits(hits)
{
}

void CGameInput::SetClientSize(int width, int height)
{
    m_nClientWidth = width;
    m_nClientHeight = height;
}

int CGameInput::ActiveSeat() const
{
    const int pos = m_E.GetSelectPos();
    return pos >= 0 && pos < 4 ? m_E.GetSeatAtPos(pos) : -1;
}

bool CGameInput::CanDiscard(int place) const
{
    const int seat = ActiveSeat();
    if (seat < 0 || seat > 3)
        return false;
    const SeatCopy& shown = m_E.GetShownCopy().seat[static_cast<std::size_t>(seat)];
    if (place < 0 || place >= shown.hand.count || place >= HandCopy::kTiles)
        return false;
    // While the riichi is in force only the drawn tile may go.
    if (shown.riichi.state == 3 || shown.riichi.state == 4)
        return place == m_E.GetDrawnTilePlace(seat);
    return !m_E.IsDiscardForbidden(seat, place);
}

int CGameInput::NextDiscardable(int from, int step) const
{
    // One round of the hand at most: a hand without a discardable tile
    // leaves the cursor where it is.
    for (int i = 1; i <= HandCopy::kTiles; ++i)
    {
        const int place = ((from + step * i) % HandCopy::kTiles + HandCopy::kTiles) % HandCopy::kTiles;
        if (CanDiscard(place))
            return place;
    }
    return -1;
}

int CGameInput::NextFreeWindTile(int from, int step) const
{
    for (int i = 1; i <= kWindTiles; ++i)
    {
        const int tile = ((from + step * i) % kWindTiles + kWindTiles) % kWindTiles;
        if (m_E.IsWindTileFree(tile))
            return tile;
    }
    return -1;
}

void CGameInput::Discard(int place, bool& redraw)
{
    if (!CanDiscard(place))
        return;
    m_E.SetSelectCursor(place);
    m_E.DecideCurAction(1, place);
    redraw = true;
}

void CGameInput::PickWindTile(int tile, bool& redraw)
{
    if (tile < 0 || tile >= kWindTiles || !m_E.IsWindTileFree(tile))
        return;
    m_E.SetSelectCursor(tile);
    m_E.SetCurAction(0, tile);
    redraw = true;
}

bool CGameInput::IsOptionMode() const
{
    const int step = m_E.GetPlaySteps().GetStep();
    const int mode = m_E.GetSelectMode();
    return (step == PSTEP_TURN && mode == kSelectKan) ||
           (step == PSTEP_NAKI && (mode == kSelectChi || mode == kSelectPon));
}

int CGameInput::OptionCount() const
{
    switch (m_E.GetSelectMode())
    {
    case kSelectKan:
        return static_cast<int>(m_E.GetTurnView().kan.size());
    case kSelectChi:
        return static_cast<int>(m_E.GetClaimView().chi.size());
    case kSelectPon:
        return static_cast<int>(m_E.GetClaimView().pon.size());
    default:
        return 0;
    }
}

int CGameInput::OptionAt(int place) const
{
    const int seat = ActiveSeat();
    if (seat < 0 || seat > 3 || place < 0 || place >= HandCopy::kTiles)
        return -1;
    CGameEngine::HighlightMasks masks{};
    switch (m_E.GetSelectMode())
    {
    case kSelectKan:
        m_E.GetKanHighlight(seat, masks);
        break;
    case kSelectChi:
        m_E.GetChiHighlight(seat, masks);
        break;
    case kSelectPon:
        m_E.GetPonHighlight(seat, masks);
        break;
    default:
        return -1;
    }
    const std::size_t i = static_cast<std::size_t>(place);
    const uint32_t bits = static_cast<uint32_t>(masks[0][i] | masks[1][i] | masks[2][i]);
    const int count = OptionCount();
    for (int option = 0; option < count && option < 32; ++option)
        if ((bits >> option) & 1U)
            return option;
    return -1;
}

void CGameInput::ChooseOption(int option, bool& redraw)
{
    if (option < 0 || option >= OptionCount())
        return;
    m_E.SetSelectCursor(option);
    switch (m_E.GetSelectMode())
    {
    case kSelectKan:
        m_E.DecideCurAction(2, option);
        break;
    case kSelectChi:
        m_E.DecideNakiAction(6, option);
        break;
    case kSelectPon:
        m_E.DecideNakiAction(7, option);
        break;
    default:
        return;
    }
    redraw = true;
}

bool CGameInput::OnOptionMouse(int kind, int x, int y, int extra, bool& redraw)
{
    const int option = OptionAt(m_Hits.HitTestHand(x, y, m_E.GetSelectPos()));
    const int count = OptionCount();
    switch (kind)
    {
    case mouseev::kLeftDown:
        if (option < 0)
            return false;
        m_nCapture = kCaptureOption;
        m_nPressed = option;
        m_E.SetSelectCursor(option);
        redraw = true;
        return true;
    case mouseev::kLeftUp:
        if (m_nCapture != kCaptureOption)
            return false;
        m_nCapture = kCaptureNone;
        if (option == m_nPressed)
            ChooseOption(option, redraw);
        m_nPressed = -1;
        redraw = true;
        return true;
    case mouseev::kMove:
        if (option >= 0 && option != m_E.GetSelectCursor())
        {
            m_E.SetSelectCursor(option);
            redraw = true;
        }
        return m_nCapture == kCaptureOption;
    case mouseev::kWheel:
        if (count > 0)
            m_E.SetSelectCursor(((m_E.GetSelectCursor() + (extra > 0 ? -1 : 1)) % count + count) % count);
        redraw = true;
        return true;
    case mouseev::kMiddleDown:
        ChooseOption(m_E.GetSelectCursor(), redraw);
        return true;
    case mouseev::kCancel:
        m_nCapture = kCaptureNone;
        m_nPressed = -1;
        return true;
    default:
        return false;
    }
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

bool CGameInput::OnMouse(int kind, int x, int y, int extra, bool& redraw)
{
    redraw = false;
    if (kind != mouseev::kCancel)
    {
        m_nMouseX = x;
        m_nMouseY = y;
    }
    if (OnPanelMouse(kind, x, y, redraw))
        return true;
    if (m_E.IsPaused())
        return false;
    if (OnStepMouse(kind, x, y, extra, redraw))
        return true;
    if (kind == mouseev::kLeftDown)
    {
        m_E.GetPlaySteps().Proceed();
        return true;
    }
    return false;
}

bool CGameInput::OnStepMouse(int kind, int x, int y, int extra, bool& redraw)
{
    const CPlayStepMachine& steps = m_E.GetPlaySteps();
    const int step = steps.GetStep();
    const int mode = m_E.GetSelectMode();
    if (IsOptionMode())
        return OnOptionMouse(kind, x, y, extra, redraw);
    if (step == PSTEP_SEKIGIME_SELECT && mode == kSelectWindTile)
    {
        const int tile = m_Hits.HitTestSekigimeTile(x, y);
        switch (kind)
        {
        case mouseev::kLeftDown:
            if (tile < 0 || !m_E.IsWindTileFree(tile))
                return false;
            m_nCapture = kCaptureWindTile;
            m_nPressed = tile;
            m_E.SetSelectCursor(tile);
            redraw = true;
            return true;
        case mouseev::kLeftUp:
            if (m_nCapture != kCaptureWindTile)
                return false;
            m_nCapture = kCaptureNone;
            if (tile == m_nPressed)
                PickWindTile(tile, redraw);
            m_nPressed = -1;
            return true;
        case mouseev::kWheel:
        {
            const int next = NextFreeWindTile(m_E.GetSelectCursor(), extra > 0 ? -1 : 1);
            if (next >= 0)
                m_E.SetSelectCursor(next);
            redraw = true;
            return true;
        }
        case mouseev::kMiddleDown:
            PickWindTile(m_E.GetSelectCursor(), redraw);
            return true;
        case mouseev::kCancel:
            m_nCapture = kCaptureNone;
            m_nPressed = -1;
            return true;
        default:
            return false;
        }
    }
    if (step == PSTEP_TURN && mode == kSelectTurn)
    {
        const int place = m_Hits.HitTestHand(x, y, m_E.GetSelectPos());
        switch (kind)
        {
        case mouseev::kLeftDown:
            if (!CanDiscard(place))
                return false;
            m_nCapture = kCaptureDiscard;
            m_nPressed = place;
            m_E.SetSelectCursor(place);
            redraw = true;
            return true;
        case mouseev::kLeftUp:
            if (m_nCapture != kCaptureDiscard)
                return false;
            m_nCapture = kCaptureNone;
            // Pressed on one tile and released on another: nothing is decided.
            if (place == m_nPressed)
                Discard(place, redraw);
            m_nPressed = -1;
            redraw = true;
            return true;
        case mouseev::kMove:
            if (CanDiscard(place) && place != m_E.GetSelectCursor())
            {
                m_E.SetSelectCursor(place);
                redraw = true;
            }
            return m_nCapture == kCaptureDiscard;
        case mouseev::kWheel:
        {
            const int next = NextDiscardable(m_E.GetSelectCursor(), extra > 0 ? -1 : 1);
            if (next >= 0)
                m_E.SetSelectCursor(next);
            redraw = true;
            return true;
        }
        case mouseev::kMiddleDown:
            Discard(m_E.GetSelectCursor(), redraw);
            return true;
        case mouseev::kCancel:
            m_nCapture = kCaptureNone;
            m_nPressed = -1;
            return true;
        default:
            return false;
        }
    }
    if ((step == PSTEP_SUTEHAI || step == PSTEP_REACH) && steps.GetSubStep() == 1 &&
        kind == mouseev::kLeftDown)
    {
        m_E.GetPlaySteps().SetSkipFlag();
        return true;
    }
    if (step == PSTEP_NAKI && mode == kSelectClaim && kind == mouseev::kLeftDown)
    {
        m_E.DecideNakiAction(0, 0);
        redraw = true;
        return true;
    }
    return false;
}

bool CGameInput::OnKeyDown(unsigned key, bool& redraw)
{
    redraw = false;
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
    if (m_nCapture != kCaptureNone)
        return true;
    if (key == vk::kPause && m_E.CanPause())
    {
        m_E.IsPaused() ? m_E.Resume() : m_E.Pause();
        redraw = true;
        return true;
    }
    if (m_E.IsPaused())
        return false;
    if (OnStepKey(key, redraw))
        return true;
    if (key == vk::kReturn)
    {
        m_E.GetPlaySteps().Proceed();
        return true;
    }
    return false;
}

bool CGameInput::OnStepKey(unsigned key, bool& redraw)
{
    CPlayStepMachine& steps = m_E.GetPlaySteps();
    const int step = steps.GetStep();
    const int mode = m_E.GetSelectMode();
    if (IsOptionMode())
    {
        const int count = OptionCount();
        if ((key == vk::kLeft || key == vk::kRight) && count > 0)
        {
            const int step1 = key == vk::kLeft ? -1 : 1;
            m_E.SetSelectCursor(((m_E.GetSelectCursor() + step1) % count + count) % count);
            redraw = true;
            return true;
        }
        if (key == vk::kReturn)
        {
            ChooseOption(m_E.GetSelectCursor(), redraw);
            return true;
        }
        return false;
    }
    if (step == PSTEP_SEKIGIME_SELECT && mode == kSelectWindTile)
    {
        if (key == vk::kLeft || key == vk::kRight)
        {
            const int next = NextFreeWindTile(m_E.GetSelectCursor(), key == vk::kLeft ? -1 : 1);
            if (next >= 0)
                m_E.SetSelectCursor(next);
            redraw = true;
            return true;
        }
        if (key == vk::kReturn)
        {
            PickWindTile(m_E.GetSelectCursor(), redraw);
            return true;
        }
        return false;
    }
    if (step == PSTEP_ADVICE_FIRST && (key == vk::kReturn || key == vk::kSpace))
    {
        if (steps.GetSubStep() == 1)
            steps.SetSubStep(2);
        return true;
    }
    if (step == PSTEP_TURN && mode == kSelectTurn)
    {
        const int seat = ActiveSeat();
        const bool locked = seat >= 0 && seat < 4 &&
                            m_E.GetShownCopy().seat[static_cast<std::size_t>(seat)].riichi.state >= 3;
        if (key == vk::kReturn)
        {
            Discard(m_E.GetSelectCursor(), redraw);
            return true;
        }
        if (key == vk::kLeft || key == vk::kRight)
        {
            const int next = locked ? -1 : NextDiscardable(m_E.GetSelectCursor(), key == vk::kLeft ? -1 : 1);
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
        return false;
    }
    if ((step == PSTEP_SUTEHAI || step == PSTEP_REACH) && steps.GetSubStep() == 1)
    {
        steps.SetSkipFlag();
        return true;
    }
    if (step == PSTEP_NAKI && mode == kSelectClaim && key == vk::kReturn)
    {
        m_E.DecideNakiAction(0, 0);
        redraw = true;
        return true;
    }
    if (step == PSTEP_REPEAT && steps.GetSubStep() == 2 && (key == 'N' || key == 'R'))
    {
        steps.SetSubStep(key == 'N' ? 4 : 3);
        return true;
    }
    return false;
}

bool CGameInput::OnKeyUp(unsigned key, bool& redraw)
{
    redraw = false;
    if (key == vk::kShift || key == vk::kControl)
    {
        (key == vk::kShift ? m_bShift : m_bCtrl) = false;
        if (key == vk::kShift)
            m_E.GetPlaySteps().SetShiftHeld(false);
        // Releasing a snapping key puts the dragged panel back under the
        // pointer, unsnapped.
        if (m_nCapture == kCapturePanel)
        {
            MoveDraggedPanel(m_nMouseX, m_nMouseY, false);
            redraw = true;
        }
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
    if (!IsCommandEnabled(code))
        return;
    if (m_E.GetPlaySteps().GetStep() == PSTEP_TURN)
    {
        m_E.DecideCurAction(code, 0);
        return;
    }
    static constexpr int kClaimKind[] = {6, 7, 8, 0, 9};
    m_E.DecideNakiAction(kClaimKind[code], 0);
}

bool CGameInput::IsCommandEnabled(int code) const
{
    const CPlayStepMachine& steps = m_E.GetPlaySteps();
    if (m_E.IsPaused() || steps.GetOverlay() != kOverlayNone || !steps.IsRunning())
        return false;
    const int step = steps.GetStep();
    const int mode = m_E.GetSelectMode();
    if (step == PSTEP_TURN && mode == kSelectTurn)
    {
        static constexpr int kTurnBit[] = {0, 0, 1, 2, 8, 4};
        return code >= kCommandKan && code <= kCommandAbort &&
               (m_E.GetTurnView().offered & kTurnBit[code]) != 0;
    }
    if (step == PSTEP_NAKI && mode == kSelectClaim)
    {
        const int seat = ActiveSeat();
        if (seat < 0 || seat > 3)
            return false;
        // Claim option bits: 0 open kan, 1 pon, 2 chi, 3 ron.
        static constexpr int kClaimBit[] = {4, 2, 1, 0, 8};
        return code >= kCommandChi && code <= kCommandWin && code != kCommandRiichi &&
               (m_E.GetClaimView().option[static_cast<std::size_t>(seat)] & kClaimBit[code]) != 0;
    }
    return false;
}
