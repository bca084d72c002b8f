// The window's engine host: the tool windows beside the table (the
// tile-name window of the beginner parlour and the hand repeat's window).
#include "engine/GameEngine.h"
#include "engine/TableCopy.h"
#include "screen/GameScreen.h"
#include "screen/MainFrame.h"
#include "screen/PaiNamePanel.h"
#include "screen/RepeatPanel.h"
#include "screen/ScoreGraphDlg.h"
#include "screen/ScreenHost.h"
#include "screen/ScreenLayout.h"
#include "screen/TvView.h"
#include "screen/WindowLayouts.h"

#include <algorithm>

namespace
{
constexpr int kNoTileKind = 34;
constexpr int kKindMask = 0x3F;
// The replay's decision kinds, as the play steps record them.
constexpr int kActionDiscard = 1;
} // namespace

CMainFrame* CScreenHost::Frame() { return qobject_cast<CMainFrame*>(m_App.GetHostMainWindow()); }

CPaiNamePanel* CScreenHost::GetPaiNamePanel()
{
    CMainFrame* frame = Frame();
    return frame ? qobject_cast<CPaiNamePanel*>(frame->GetToolWindow(CMainFrame::ToolWindow::PaiName))
                 : nullptr;
}

CRepeatPanel* CScreenHost::GetRepeatPanel()
{
    CMainFrame* frame = Frame();
    return frame ? qobject_cast<CRepeatPanel*>(frame->GetToolWindow(CMainFrame::ToolWindow::Repeat))
                 : nullptr;
}

void CScreenHost::CreateToolWindows()
{
    CMainFrame* frame = Frame();
    const platform::CResourceModule* module = m_App.GetHostGraphicsModule();
    if (frame == nullptr || module == nullptr)
        return;
    // The frame owns both windows once it has them; it keeps a window whose
    // pictures did not load, hidden.
    if (GetPaiNamePanel() == nullptr)
    {
        auto* names = new CPaiNamePanel(frame);
        names->Create(*module);
        frame->SetToolWindow(CMainFrame::ToolWindow::PaiName, names);
    }
    if (GetRepeatPanel() == nullptr)
    {
        auto* repeat = new CRepeatPanel(frame);
        repeat->Create(*this, *module);
        frame->SetToolWindow(CMainFrame::ToolWindow::Repeat, repeat);
    }
    CreateAssistantPanel();
    PlaceToolWindows();
}

void CScreenHost::PlaceToolWindow(int kind, int pair)
{
    CMainFrame* frame = Frame();
    if (frame == nullptr || frame->GetView() == nullptr)
        return;
    // The layout keeps the windows' places relative to the table.
    const PanelPos& p = m_Windows[static_cast<std::size_t>(pair)];
    QPoint at(p.X, p.Y);
    // The built-in layouts leave the score-status window unplaced, at the
    // table's corner: it stands centred on the table, as the graph after
    // a hand does.
    if (pair == windowlayout::kScoreGraphWindow && at.isNull())
    {
        const screenlayout::TableLayout& t = screenlayout::GetTableLayout(TableSize());
        at = QPoint(std::max(0, (t[screenlayout::kTableWidth] - CScoreGraphDlg::kWidth) / 2),
                    std::max(0, (t[screenlayout::kTableWidth + 1] - CScoreGraphDlg::kHeight) / 2));
    }
    frame->MoveToolWindow(static_cast<CMainFrame::ToolWindow>(kind), frame->TableToScreen(at));
}

void CScreenHost::PlaceToolWindows()
{
    PlaceToolWindow(static_cast<int>(CMainFrame::ToolWindow::PaiName), windowlayout::kTileNameWindow);
    PlaceToolWindow(static_cast<int>(CMainFrame::ToolWindow::Repeat), windowlayout::kRepeatWindow);
    PlaceToolWindow(static_cast<int>(CMainFrame::ToolWindow::ScoreGraph), windowlayout::kScoreGraphWindow);
    PlaceAssistantPanel();
}

void CScreenHost::ReadToolWindowPlaces()
{
    CMainFrame* frame = Frame();
    if (frame == nullptr || frame->GetView() == nullptr)
        return;
    // A window that does not exist keeps the place it was last given.
    const auto store = [&](int pair, const QPoint& global)
    {
        const QPoint p = frame->ScreenToTable(global);
        m_Windows[static_cast<std::size_t>(pair)] = {p.x(), p.y()};
    };
    const auto read = [&](CMainFrame::ToolWindow kind, int pair)
    {
        if (frame->GetToolWindow(kind) != nullptr)
            store(pair, frame->GetToolWindowPos(kind));
    };
    read(CMainFrame::ToolWindow::PaiName, windowlayout::kTileNameWindow);
    read(CMainFrame::ToolWindow::Repeat, windowlayout::kRepeatWindow);
    read(CMainFrame::ToolWindow::ScoreGraph, windowlayout::kScoreGraphWindow);
    if (const CAssistantPanel* assistant = GetAssistantPanel())
    {
        QPoint origin;
        bool faceHidden = false, aimHidden = false;
        assistant->GetPlacement(origin, faceHidden, aimHidden);
        store(windowlayout::kAssistantWindow, origin);
        m_Windows[static_cast<std::size_t>(windowlayout::kAssistantSize)] = {faceHidden ? 1 : 0,
                                                                             aimHidden ? 1 : 0};
    }
}

void CScreenHost::SetRepeatPanel(bool show, int mode, int action, int state)
{
    CRepeatPanel* panel = GetRepeatPanel();
    if (panel == nullptr)
        return;
    panel->SetMode(mode);
    if (!show)
    {
        panel->Show(false);
        return;
    }
    panel->Show(true);
    panel->SetAction(action != 0);
    if (action == 0)
        panel->SetState(state != 0 ? state : (m_pEngine != nullptr ? m_pEngine->View().IsRepeatOpen() : 0));
}

void CScreenHost::ShowTileName(int kind)
{
    CPaiNamePanel* panel = GetPaiNamePanel();
    if (panel == nullptr)
        return;
    const bool beginner = m_pEngine != nullptr && m_pEngine->GetGameType() == kGameLevel1;
    if (beginner && !panel->isVisible())
        panel->Show(true);
    panel->SetTile(kind);
}

void CScreenHost::UpdateTileName()
{
    if (m_pEngine != nullptr && m_pEngine->GetGameType() == kGameLevel1)
        ShowTileName(TileUnderPoint(m_nMouseX, m_nMouseY));
}

int CScreenHost::TileUnderPoint(int x, int y)
{
    const CGameScreen* screen = GetGameScreen();
    if (screen == nullptr || m_pEngine == nullptr)
        return kNoTileKind;
    // The hands (of the others only the tiles lying open), an open dora
    // indicator of the wall, then every river: hidden tiles are never named.
    for (int pos = 0; pos < 4; ++pos)
        if (const int place = screen->HitTestHand(pos, x, y); place >= 0)
        {
            const int code = screen->ShownHandTile(pos, place);
            if (code >= 0)
                return code & kKindMask;
        }
    const WallCopy& wall = m_pEngine->View().GetShownCopy().wall;
    for (int segment = 0; segment < 4; ++segment)
    {
        // Codes 3, 5, ... 11 are the open indicators of dora slots 1-5.
        const int code = screen->HitTestWall(segment, x, y);
        const int entry = wall.tail - 3 - (code - 1);
        if (code >= 3 && code % 2 == 1 && entry >= 0 && entry < static_cast<int>(wall.place.size()))
            return std::min<int>(wall.place[static_cast<std::size_t>(entry)][0], kNoTileKind);
    }
    for (int pos = 0; pos < 4; ++pos)
    {
        const int index = screen->HitTestKawa(pos, x, y);
        const int s = m_pEngine->Seats().GetSeatAtPos(pos);
        if (index < 0 || s < 0 || s > 3)
            continue;
        std::array<CGameScreen::KawaEntry, 36> list;
        int riichi = -1;
        const int count = screen->GetKawaDisplayList(list, s, riichi);
        if (index < count)
            return list[static_cast<std::size_t>(index)].kind;
    }
    return kNoTileKind;
}

RepeatAction CScreenHost::GetLastAction()
{
    RepeatAction a;
    if (m_pEngine == nullptr)
        return a;
    const CReplayLog::Entry* next = m_pEngine->View().GetReplayLog().GetNext();
    if (next == nullptr)
        return a;
    a.kind = next->kind;
    a.data = next->value;
    const TurnView& turn = m_pEngine->View().GetTurnView();
    for (const auto& kan : turn.kan)
        a.kan.push_back(kan[1]);
    const ClaimView& claim = m_pEngine->View().GetClaimView();
    for (const auto& chi : claim.chi)
        a.chi.push_back({chi[0], chi[1], chi[2]});
    for (const auto& pon : claim.pon)
        a.pon.push_back({pon[0], pon[1]});
    a.claimedTile = claim.tile & kKindMask;
    a.claimedRed = (claim.tile & 0x40) != 0;
    // The log keeps a discard as its tile code, the red flag in bit 7.
    if (a.kind == kActionDiscard)
        a.data = next->tile1;
    return a;
}

void CScreenHost::RepeatStep()
{
    if (m_pEngine != nullptr && m_pEngine->IsReplaying())
        m_pEngine->GetReplayLog().SetStepAsked(true);
}

void CScreenHost::ToggleRepeatOpenHands()
{
    if (m_pEngine == nullptr)
        return;
    m_pEngine->SetRepeatOpen(m_pEngine->View().IsRepeatOpen() ? 0 : 1);
    m_pEngine->RefreshOpenHands();
    if (CRepeatPanel* panel = GetRepeatPanel())
        panel->SetState(m_pEngine->View().IsRepeatOpen());
    RedrawAll();
}

void CScreenHost::AnswerRepeat(int subStep)
{
    if (m_pEngine == nullptr)
        return;
    CPlayStepMachine& steps = m_pEngine->GetPlaySteps();
    // Only while the end-of-replay question waits.
    if (steps.GetStep() == PSTEP_REPEAT && steps.GetSubStep() == CPlayStepMachine::kRepeatQuestion)
        steps.SetSubStep(subStep);
}

void CScreenHost::RepeatChooseAgain()
{
    // The replayed hand starts again from its deal.
    if (m_pEngine != nullptr && m_pEngine->ReplayRestartHand())
        AfterReplayChoice();
}

void CScreenHost::RepeatChooseEnd()
{
    // The replayed hand goes straight to its end.
    if (m_pEngine != nullptr && m_pEngine->ReplayNextHand())
        AfterReplayChoice();
}

void CScreenHost::AfterReplayChoice()
{
    // The user's turn ended with the hand: its highlight, waits and
    // buttons go, and the pointer is the arrow again.
    if (m_pInput)
        m_pInput->RefreshCursor(true);
    ClearHandHighlight();
    HideAssistantWindow();
    UpdateActionBar();
}
void CScreenHost::AnswerRepeatAgain() { AnswerRepeat(CPlayStepMachine::kRepeatRestart); }
void CScreenHost::AnswerRepeatEnd() { AnswerRepeat(CPlayStepMachine::kRepeatGoOn); }

void CScreenHost::DrawPaiSmall(CDibSurface& surface, int x, int y, int kind, bool red)
{
    if (const CGameScreen* screen = GetGameScreen())
        screen->DrawPaiSmall(surface, x, y, kind, red ? 1 : 0, 0, 1, 0, 1);
}
