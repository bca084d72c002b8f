/*
 * Chooses the action buttons from the game's state, draws them into their panel's picture and
 * turns mouse points into button ids. Update rebuilds the row from nothing and draws it; Press and
 * Release then work on that row and redraw it for the pressed look. A press is remembered by id
 * and not by index, because an Update while the button is held can shift the places.
 */
#include "screen/ActionBar.h"

#include "picture/DibPicture.h"
#include "screen/ScreenPanels.h"

using namespace actionbutton;
using namespace screenpanel;

namespace
{
// The sheet holds five buttons of 36 pixels per row, so the key guide images start at 5 * 36 =
// 180. Each group of ids has three rows of 24 for its states, which makes the step of 72.
constexpr int kKeyGuideOffset = 180;
constexpr int kRowDisabled = 150;
constexpr int kRowEnabled = 174;
constexpr int kRowPressed = 198;
constexpr int kIdsPerRow = 5;
constexpr int kRowStep = 72;
} // namespace

CActionBar::CActionBar(CScreenPanels& panels) : m_Panels(panels) {}

void CActionBar::Clear() { m_nCount = 0; }

void CActionBar::AddButton(int id, bool enabled)
{
    if (m_nCount >= kMaxButtons)
        return;
    m_Buttons[static_cast<std::size_t>(m_nCount++)] = {id, enabled};
}

void CActionBar::Update(const ActionBarState& s)
{
    Clear();
    if (!s.allComputer && s.userLocal)
    {
        for (int id = kChi; id <= kRiichi; ++id)
            AddButton(id, s.command[static_cast<std::size_t>(id)]);
        // Win and nine terminals share one place, and win goes first. This keeps the row within
        // kMaxButtons: four calls, this one, assistant, sort, and pause or proxy make eight.
        if (s.command[kWin])
            AddButton(kWin, true);
        else if (s.command[kNineTerminals])
            AddButton(kNineTerminals, true);
        else
            AddButton(kWin, false);
        if (s.hasAssistant && s.assistantDisplay == 2)
            AddButton(kAssistant, true);
        if (s.manualSort)
            AddButton(kSort, s.choosingDiscard);
        if (!s.network)
            AddButton(kPause, true);
        else
            AddButton(kProxy, !s.spectator);
    }
    Draw();
}

void CActionBar::Draw()
{
    CDibPicture* pic = m_Panels.Picture(kPanelActionBar);
    if (pic == nullptr)
        return;
    const uint32_t key = m_Panels.Panel(kPanelActionBar).keyColour;
    // The whole picture is wiped first, as the row may have become shorter.
    pic->FillRect(0, 0, pic->GetWidth(), pic->GetHeight(), key, 10000);
    if (m_pBar != nullptr)
        for (int i = 0; i < m_nCount; ++i)
        {
            const Button& b = m_Buttons[static_cast<std::size_t>(i)];
            const EngineRect r = GetButtonRect(i);
            // An enabled button with id 5 and no key guide is taken from sx 0 and sy 72 + 174 =
            // 246.
            const int sx = (b.id % kIdsPerRow) * kButtonWidth + (m_bKeyGuide ? kKeyGuideOffset : 0);
            int sy = (b.id / kIdsPerRow) * kRowStep;
            if (m_bPressed && b.id == m_nPressedId)
                sy += kRowPressed;
            else
                sy += b.enabled ? kRowEnabled : kRowDisabled;
            m_pBar->BltKeyed(*pic, r.left, r.top, sx, sy, kButtonWidth, kButtonHeight, key);
        }
    m_Panels.MarkPanelDirty(kPanelActionBar);
}

EngineRect CActionBar::GetButtonRect(int index) const
{
    int w = 0, h = 0;
    m_Panels.GetPanelSize(kPanelActionBar, w, h);
    // In a panel 288 wide with three buttons, index 0 starts at 180 and index 2 ends at 288. The
    // place depends on m_nCount, so it holds only once the row is complete.
    const int left = w + (index - m_nCount) * kButtonWidth;
    return {left, 0, left + kButtonWidth, kButtonHeight};
}

int CActionBar::HitTest(int x, int y) const
{
    if (!m_Panels.IsPanelVisible(kPanelActionBar, CScreenPanels::kCurrent))
        return -1;
    const EngineRect panel = m_Panels.GetPanelRect(kPanelActionBar, CScreenPanels::kCurrent);
    const int px = x - panel.left, py = y - panel.top;
    for (int i = 0; i < m_nCount; ++i)
    {
        const EngineRect r = GetButtonRect(i);
        // The right and bottom edges are excluded, so a point on the border of two buttons hits
        // just one.
        if (px >= r.left && px < r.right && py >= r.top && py < r.bottom)
            return i;
    }
    return -1;
}

bool CActionBar::Press(int x, int y)
{
    const int i = HitTest(x, y);
    if (i < 0 || !m_Buttons[static_cast<std::size_t>(i)].enabled)
        return false;
    m_nPressedId = m_Buttons[static_cast<std::size_t>(i)].id;
    m_bPressed = true;
    Draw();
    return true;
}

int CActionBar::Release(int x, int y)
{
    if (!m_bPressed)
        return -1;
    const int i = HitTest(x, y);
    // The id is settled before m_nPressedId is reset below.
    const int id = i >= 0 && m_Buttons[static_cast<std::size_t>(i)].id == m_nPressedId ? m_nPressedId : -1;
    m_bPressed = false;
    m_nPressedId = -1;
    Draw();
    return id;
}
