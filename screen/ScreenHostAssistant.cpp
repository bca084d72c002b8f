// The window's engine host: the assistant panel beside the table, the
// beginner parlour's tutorial pages and the assistant's advice pages.
#include "engine/GameEngine.h"
#include "engine/PlayStepMachine.h"
#include "game/TakuGame.h"
#include "screen/AdviceTexts.h"
#include "screen/AssistantPanel.h"
#include "screen/GameScreen.h"
#include "screen/MainFrame.h"
#include "screen/ScoreGraphDlg.h"
#include "screen/ScreenHost.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "screen/WindowLayouts.h"

#include <QScreen>

#include <algorithm>
#include <optional>
#include <vector>

#include "resources/TvResources.h"

using namespace screenpanel;

namespace
{
// String id of the heading for wind 0. The wind index 0 to 3 is added to it, so the four headings
// must stay consecutive at 4769 to 4772.
constexpr int kOpponentHeaderIds = 4769;
// The assistant's pop-up of the context menus ("プロパティ").
constexpr int kAssistantMenu = 4;
// The virtual key codes of the function keys are consecutive, so F11 lies ten after F1.
constexpr unsigned kKeyF11 = vk::kF1 + 10;
// Assistant display settings: 0 always, 1 while a decision shows it, 2 only
// on demand.
constexpr int kShowAlways = 0;
// The middle setting has no name here; ShowAssistantMode compares it with a literal 1.
constexpr int kShowOnDemand = 2;
} // namespace

// The seat shown at display position 0. Anything outside 0 to 3, or a missing engine, becomes -1,
// so callers need only test for a negative value before using it as an index.
int CScreenHost::UserSeat() const
{
    if (m_pEngine == nullptr)
        return -1;
    const int seat = m_pEngine->Seats().GetSeatAtPos(0);
    return seat >= 0 && seat < 4 ? seat : -1;
}

// The panel is looked up in the frame on each call. The result is null without a frame, and also
// when the tool window slot is empty or holds another type, so callers have to test it.
CAssistantPanel* CScreenHost::GetAssistantPanel()
{
    CMainFrame* frame = Frame();
    return frame ? qobject_cast<CAssistantPanel*>(frame->GetToolWindow(CMainFrame::ToolWindow::Assistant))
                 : nullptr;
}

void CScreenHost::CreateAssistantPanel()
{
    CMainFrame* frame = Frame();
    const platform::CResourceModule* module = m_App.GetHostGraphicsModule();
    if (frame == nullptr || module == nullptr)
        return;
    // The flag takes the result of the load, so a failed load is tried again on the next call,
    // while a successful one is not repeated. This comes before the test for an existing panel, so
    // the pages get their pictures even when the panel is already there.
    if (!m_bPagesLoaded)
        m_bPagesLoaded = m_Pages.LoadPictures(*module);
    // A repeated call must not put a second panel into the frame's slot.
    if (GetAssistantPanel() != nullptr)
        return;
    // The frame keeps a panel whose picture did not load, hidden.
    auto* panel = new CAssistantPanel(frame);
    panel->Create(*this, *module);
    frame->SetToolWindow(CMainFrame::ToolWindow::Assistant, panel);
    // The stored position is applied first, because KeepAssistantOffTiles starts from where the
    // panel stands now and corrects that.
    PlaceAssistantPanel();
    KeepAssistantOffTiles();
}

void CScreenHost::PlaceAssistantPanel()
{
    CMainFrame* frame = Frame();
    CAssistantPanel* panel = GetAssistantPanel();
    if (frame == nullptr || panel == nullptr || frame->GetView() == nullptr)
        return;
    // Two entries of the window table describe one panel. The first is a position in table
    // coordinates; in the second, X and Y serve as two on/off flags and not as a place.
    const PanelPos& at = m_Windows[static_cast<std::size_t>(windowlayout::kAssistantWindow)];
    const PanelPos& folded = m_Windows[static_cast<std::size_t>(windowlayout::kAssistantSize)];
    const QPoint origin = frame->TableToScreen(QPoint(at.X, at.Y));
    panel->SetPlacement(origin.x(), origin.y(), folded.X != 0, folded.Y != 0);
}

void CScreenHost::KeepAssistantOffTiles()
{
    CMainFrame* frame = Frame();
    CAssistantPanel* panel = GetAssistantPanel();
    if (frame == nullptr || panel == nullptr || frame->GetView() == nullptr || frame->screen() == nullptr)
        return;
    // QRect::right() and bottom() name the last pixel inside, while EngineRect is built with the
    // edge just past it. A QRect with left 10 and width 100 has right() 109, which becomes 110
    // here.
    const auto rect = [](const QRect& r) {
        return EngineRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    };
    // The faces and plates where they stand or will show, and the bars'
    // buttons.
    std::vector<EngineRect> keepClear;
    // The loop relies on the panel ids running without a gap from the first face to the fourth
    // name plate. Target rectangles are used so that a panel still moving counts at its
    // destination. These are added whether visible or not, unlike the two button panels below.
    for (int p = kPanelFace; p < kPanelNamePlate + 4; ++p)
        keepClear.push_back(m_Panels.GetPanelRect(p, CScreenPanels::kTarget));
    for (int p : {kPanelMenuButton, kPanelActionBar})
        if (m_Panels.IsPanelVisible(p, CScreenPanels::kTarget))
            keepClear.push_back(m_Panels.GetPanelRect(p, CScreenPanels::kTarget));
    // The panel's rectangle goes in as table coordinates, like the keep-clear list, but the
    // available screen area and the frame are in screen coordinates. An empty result leaves the
    // panel where it is.
    const std::optional<screenlayout::Pair> beside = windowlayout::AssistantBeside(
        TableSize(), rect(QRect(frame->ScreenToTable(panel->pos()), panel->size())),
        rect(frame->screen()->availableGeometry()), rect(frame->frameGeometry()),
        frame->TableToScreen(QPoint(0, 0)).y(), keepClear);
    if (beside)
        panel->move(beside->cx, beside->cy);
}

// ---- tutorial page

bool CScreenHost::ShowTutorial(int page)
{
    // Tutorial pages belong to this one game type. False tells the caller that no page was opened,
    // also when the character's flag for the topic is 0, which is what HideTutorial writes for an
    // unticked box.
    if (m_pEngine == nullptr || m_pEngine->GetGameType() != kGameLevel1 || !m_bDisplayReady)
        return false;
    const int user = m_pEngine->View().GetUserPlayer();
    if (user < 0 || user >= CGameEngine::kSlots || m_pEngine->GetSlotChara(user).GetTutorialFlag(page) == 0)
        return false;
    CDibPicture* picture = m_Panels.Picture(kPanelTutorial);
    // The topic and the starting points are set before the page is drawn, so the picture is made
    // from the new state.
    m_Pages.OpenTutorial(page);
    m_Pages.SetStartingPoints(m_pEngine->View().GetRule().Haikyu);
    if (picture != nullptr)
        m_Pages.DrawTutorialPage(*picture);
    m_Panels.MarkPanelDirty(kPanelTutorial);
    m_Panels.MovePanel(kPanelTutorial, (m_Panels.GetTableWidth() - CTutorialPages::kWidth) / 2,
                       (m_Panels.GetTableHeight() - CTutorialPages::kHeight) / 2);
    m_Panels.BringPanelToTop(kPanelTutorial);
    m_Panels.ShowPanel(kPanelTutorial);
    return true;
}

bool CScreenHost::IsTutorialOpen() { return m_Panels.IsPanelVisible(kPanelTutorial); }

void CScreenHost::HideTutorial()
{
    // Leaving early when the page is not up keeps a stray call from writing the character's flag
    // from an old check box state.
    if (!m_Panels.IsPanelVisible(kPanelTutorial))
        return;
    // A cleared box turns the topic off for the user's character for good.
    if (!m_Pages.IsChecked() && m_pEngine != nullptr)
    {
        const int user = m_pEngine->View().GetUserPlayer();
        if (user >= 0 && user < CGameEngine::kSlots)
        {
            // ShowTutorial tests this same flag, so 0 keeps the topic from opening again. The
            // character is saved at once and not at the end of the game.
            m_pEngine->GetSlotChara(user).SetTutorialFlag(m_Pages.GetTutorialTopic(), 0);
            m_pEngine->SaveSlotChara(user);
        }
    }
    m_Panels.HidePanel(kPanelTutorial);
}

// ---- advice page

void CScreenHost::ShowAdvicePanel(int kind)
{
    // Kinds 1 to 3 open the page about the opponent that many seats on from the user; any other
    // kind opens the page about the user's own hand.
    const int seat = UserSeat();
    if (m_pEngine == nullptr || seat < 0 || !m_bDisplayReady)
        return;
    const CGameEngine& e = *m_pEngine;
    const CTableCopy& shown = e.View().GetShownCopy();
    const CYakuData* yaku = &e.View().GetYakuData();
    if (kind >= 1 && kind <= 3)
    {
        // The seats wrap round at four: for a user in seat 2, kind 3 gives (2 + 3) % 4 = seat 1.
        const int other = (seat + kind) % 4;
        // The clamp keeps the heading id inside its four strings even when the shown wind is out
        // of range.
        const int wind = std::clamp(shown.round.wind[static_cast<std::size_t>(other)], 0, 3);
        m_Pages.OpenAdvice(kind,
                           advicepage::BuildOpponentAdvice(
                               e.View().GetPairAdvice(seat, CSeatMap::GetRelativeSeat(other, seat)), yaku),
                           tvres::LoadStdString(kOpponentHeaderIds + wind), false);
    }
    else
    {
        advicepage::OwnSituation s;
        s.round = shown.round.roundIndex;
        // Four hands make up one round wind, so round index 5 gives 1 before the rule adjusts it.
        s.roundWind = e.View().AdjustByRule(s.round / 4);
        s.honba = shown.round.honba;
        s.seat = seat;
        for (int i = 0; i < 4; ++i)
        {
            // Points and winds come from the shown copy of the table, so the page agrees with what
            // the user sees. The seat whose wind is 0 is the dealer.
            s.points[static_cast<std::size_t>(i)] = shown.seat[static_cast<std::size_t>(i)].sticks.GetTotal();
            if (shown.round.wind[static_cast<std::size_t>(i)] == 0)
                s.dealer = i;
        }
        const OwnAdvice& own = e.View().GetOwnAdvice(seat);
        s.standing = own.standing;
        s.plan = own.plan;
        s.planYaku = own.details;
        // The close button shows while the game waits for the first advice to be read.
        m_Pages.OpenAdvice(0, advicepage::BuildOwnAdvice(s, yaku), "",
                           e.GetPlaySteps().GetStep() == PSTEP_ADVICE_FIRST);
    }
    // Without a picture only the drawing is skipped; the panel is still placed and shown.
    if (CDibPicture* picture = m_Panels.Picture(kPanelAdvice))
        m_Pages.DrawAdvicePage(*picture);
    m_Panels.MarkPanelDirty(kPanelAdvice);
    m_Panels.MovePanel(kPanelAdvice, (m_Panels.GetTableWidth() - CTutorialPages::kWidth) / 2,
                       (m_Panels.GetTableHeight() - CTutorialPages::kHeight) / 2);
    m_Panels.BringPanelToTop(kPanelAdvice);
    m_Panels.ShowPanel(kPanelAdvice);
}

void CScreenHost::HideAdvicePanel()
{
    if (m_Panels.IsPanelVisible(kPanelAdvice))
        m_Panels.HidePanel(kPanelAdvice);
}

// ShowAdvicePanel reports nothing and may return early, so the panel's visibility serves as the
// result.
bool CScreenHost::ShowAssistantTutorial()
{
    ShowAdvicePanel(0);
    return IsAssistantTutorialOpen();
}

bool CScreenHost::IsAssistantTutorialOpen() { return m_Panels.IsPanelVisible(kPanelAdvice); }

void CScreenHost::HideAssistantTutorial() { HideAdvicePanel(); }

// ---- the pages' input

bool CScreenHost::PageMouse(int kind, int x, int y)
{
    // A press on a page's close button holds the mouse until release or cancel. Events in between
    // are swallowed here, so dragging off the button does not reach the table.
    if (m_nPageCapture >= 0)
    {
        if (kind != mouseev::kLeftUp && kind != mouseev::kCancel)
            return true;
        const int page = m_nPageCapture;
        // The capture is dropped before anything else is done, so the next event is handled afresh
        // whichever branch runs.
        m_nPageCapture = -1;
        // Hit tests work in page coordinates: with the panel's left edge at 200, a mouse x of 260
        // is tested as 60.
        const EngineRect r = m_Panels.GetPanelRect(page, CScreenPanels::kCurrent);
        int link = -1;
        // The button acts only if the release also lands on it. A cancel, or a release elsewhere,
        // just draws the button unpressed again.
        const bool onClose = kind == mouseev::kLeftUp &&
                             (page == kPanelTutorial ? m_Pages.HitTestTutorial(link, x - r.left, y - r.top)
                                                     : m_Pages.HitTestAdvice(link, x - r.left, y - r.top)) ==
                                 CTutorialPages::kHitClose;
        if (page == kPanelTutorial)
        {
            m_Pages.SetClosePressed(false);
            if (onClose)
                HideTutorial();
            else if (CDibPicture* picture = m_Panels.Picture(kPanelTutorial))
                m_Pages.DrawTutorialPage(*picture), m_Panels.MarkPanelDirty(kPanelTutorial);
        }
        else
        {
            m_Pages.SetAdviceClosePressed(false);
            if (CDibPicture* picture = m_Panels.Picture(kPanelAdvice))
                m_Pages.DrawAdvicePage(*picture), m_Panels.MarkPanelDirty(kPanelAdvice);
            // Closing the first advice does not hide the page here; it moves the play step on from
            // shown to closed. Both step and sub-step must match, so a click at another time
            // cannot disturb the game's sequence.
            CPlayStepMachine& steps = m_pEngine->GetPlaySteps();
            if (onClose && steps.GetStep() == PSTEP_ADVICE_FIRST &&
                steps.GetSubStep() == CPlayStepMachine::kAdviceFirstShown)
                steps.SetSubStep(CPlayStepMachine::kAdviceFirstClosed);
        }
        return true;
    }
    if (kind != mouseev::kLeftDown || m_pEngine == nullptr)
        return false;
    // A press that misses both pages returns false and is left to the caller.
    const int page = m_Panels.HitTestPanels(x, y);
    if (page != kPanelTutorial && page != kPanelAdvice)
        return false;
    const EngineRect r = m_Panels.GetPanelRect(page, CScreenPanels::kCurrent);
    int link = -1;
    CDibPicture* picture = m_Panels.Picture(page);
    if (page == kPanelTutorial)
    {
        // Close only arms the button and waits for the release, while the check box flips at once.
        // A press on the bare page falls to the default and is still consumed, so it does not act
        // on the table beneath.
        switch (m_Pages.HitTestTutorial(link, x - r.left, y - r.top))
        {
        case CTutorialPages::kHitClose:
            m_Pages.SetClosePressed(true);
            m_nPageCapture = page;
            break;
        case CTutorialPages::kHitCheck:
            // This changes only the page's own state; the character's flag is written when
            // HideTutorial runs.
            m_Pages.SetChecked(!m_Pages.IsChecked());
            break;
        case CTutorialPages::kHitLink:
            OpenHelpTopic(link);
            return true;
        default:
            return true;
        }
        if (picture != nullptr)
            m_Pages.DrawTutorialPage(*picture);
    }
    else
    {
        switch (m_Pages.HitTestAdvice(link, x - r.left, y - r.top))
        {
        case CTutorialPages::kHitClose:
            m_Pages.SetAdviceClosePressed(true);
            m_nPageCapture = page;
            break;
        case CTutorialPages::kHitAdviceLink:
            OpenHelpTopic(link);
            return true;
        default:
            return true;
        }
        if (picture != nullptr)
            m_Pages.DrawAdvicePage(*picture);
    }
    // Reached only after a change of the button or the box; links and bare page presses have
    // returned already.
    m_Panels.MarkPanelDirty(page);
    return true;
}

// True means the key was used up; false leaves it to the caller.
bool CScreenHost::PageKey(unsigned key)
{
    // The score-status window stands over the table without the keys (they
    // stay with the table): Enter is its OK, as its button, and not a
    // discard behind it.
    if (key == vk::kReturn && m_pScoreGraph != nullptr && m_pScoreGraph->isVisible())
    {
        m_pScoreGraph->OnOK();
        return true;
    }
    // Mode 1 is the user's own request. It passes the current kind, so the advice stays on the
    // same subject.
    if (key == kKeyF11)
        ShowAssistantMode(m_nAssistKind, 1);
    // Enter closes the tutorial page as its button does.
    else if (key == vk::kReturn && IsTutorialOpen())
        HideTutorial();
    else
        return false;
    ComposeAndRepaint();
    return true;
}

// ---- the assistant

advicepage::AssistantSummary CScreenHost::ReadAssistantSummary() const
{
    advicepage::AssistantSummary s;
    const int seat = UserSeat();
    if (m_pEngine == nullptr || seat < 0)
        return s;
    const CGameEngine& e = *m_pEngine;
    // The choice is a row of numbers read by position: 0 to 2 are the tile, the decision and the
    // second value, 3 and 4 the target codes. Positions 5 and 6 are read only for kind 2, below.
    const auto& v = e.View().GetThinkChoice(seat).value;
    s.tile = v[0];
    s.decision = v[1];
    s.second = v[2];
    s.targetCodes = {v[3], v[4]};
    // This tests the stored kind, so UpdateAssistantAdvice has to record the new kind before it
    // asks for the summary.
    if (m_nAssistKind == 2)
    {
        // The turn advice names a seat by its wind and a suit it suspects.
        s.seatValue = v[5];
        s.suitValue = v[6];
    }
    for (const auto& chi : e.View().GetClaimView().chi)
        s.chiTiles.push_back({chi[0], chi[1]});
    const SeatWaits& waits = e.View().GetSeatWaits(seat);
    // Classes above 7 become -1, which leaves 8 free for the case added below: class 1 with
    // temporary furiten turns into 8, while a raw class 8 is dropped.
    s.handState = waits.handClass <= 7 ? waits.handClass : -1;
    if (const CTakuGame* table = e.GetTable())
    {
        if (s.handState == 1 && table->IsTemporaryFuriten(seat))
            s.handState = 8;
        for (int i = 0; i < table->GetOwnEstimateCount(seat); ++i)
        {
            int id = -1, level = 0;
            table->GetOwnEstimate(seat, &id, &level, i);
            s.aimed.emplace_back(id, level);
        }
        // The table's first estimate is taken as the target; with no estimates the field keeps its
        // default.
        if (!s.aimed.empty())
            s.targetYaku = s.aimed.front().first;
    }
    s.adviceValues = {e.View().GetFirstAdvice(), e.View().GetDiscardSeen(0), e.View().GetDiscardSeen(1),
                      e.View().GetDiscardSeen(2)};
    return s;
}

void CScreenHost::UpdateAssistantAdvice(int kind)
{
    // The old kind is read before it is overwritten, since BuildAssistantData takes both. Kind 5
    // does not replace the stored kind: after kind 2, a call with 5 still leaves 2 for later
    // refreshes.
    const int previous = m_nAssistKind;
    if (kind != 5)
        m_nAssistKind = kind;
    CAssistantPanel* panel = GetAssistantPanel();
    // The kind is recorded by now, so a call without engine or panel still counts for the next
    // update.
    if (m_pEngine == nullptr)
        return;
    const int user = m_pEngine->View().GetUserPlayer();
    const std::string name = user >= 0 && user < CGameEngine::kSlots && m_pEngine->View().HasAssistant(user)
                                 ? m_pEngine->View().GetAssistantName(user)
                                 : std::string();
    if (panel == nullptr)
        return;
    panel->Reset(name);
    panel->SetAdvice(advicepage::BuildAssistantData(kind, previous, ReadAssistantSummary(),
                                                    advicepage::HandStateCaptions(),
                                                    &m_pEngine->View().GetYakuData()));
}

void CScreenHost::ShowAssistantMode(int kind, int mode)
{
    CAssistantPanel* panel = GetAssistantPanel();
    if (m_pEngine == nullptr)
        return;
    // Mode 0 comes from a decision, 1 from the user's key and 2 from a refresh that follows the
    // setting. The advice is updated in all of them, except when the key merely toggles an
    // on-demand panel.
    const int s = m_pEngine->GetOption(EngineOption::AssistantMode);
    if (mode == 1 && s == kShowOnDemand)
    {
        if (panel != nullptr)
            panel->Show(!panel->isVisible());
        return;
    }
    bool repaint = false, show = false;
    if (mode == 0)
    {
        // This stays set until HideAssistantWindow clears it, and lets a later mode 2 call keep
        // the panel up under setting 1.
        m_bAssistAutoShown = true;
        repaint = true;
        show = s != kShowOnDemand;
    }
    else if (mode == 2)
    {
        // Under setting 1 with no decision since the last hide, show is false and the panel is put
        // away. Setting 0 gives true in either case.
        repaint = show = s == kShowAlways || (s == 1 && m_bAssistAutoShown);
        if (!show && panel != nullptr)
            panel->Show(false);
    }
    UpdateAssistantAdvice(kind);
    const int user = m_pEngine->View().GetUserPlayer();
    if (panel == nullptr || user < 0 || user >= CGameEngine::kSlots || !m_pEngine->View().HasAssistant(user))
        return;
    if (repaint)
        panel->Repaint();
    // The stored kind is tested and not the argument, so a call with kind 5 depends on the advice
    // before it. Kind 0 means there is no advice to show.
    if (show && m_nAssistKind != 0)
        panel->Show(true);
}

void CScreenHost::ShowAssistant(int kind)
{
    // The decisions show the panel; the hand's start and an assistant change
    // show it as the setting says.
    ShowAssistantMode(kind, kind == 2 || kind == 3 ? 0 : 2);
}

void CScreenHost::HideAssistantWindow()
{
    CAssistantPanel* panel = GetAssistantPanel();
    // The advice changes to kind 4 and the auto-shown mark is cleared even when the panel cannot
    // be touched, so later calls start from the right state.
    UpdateAssistantAdvice(4);
    m_bAssistAutoShown = false;
    if (panel == nullptr || m_pEngine == nullptr)
        return;
    const int user = m_pEngine->View().GetUserPlayer();
    if (user < 0 || user >= CGameEngine::kSlots || !m_pEngine->View().HasAssistant(user))
        return;
    // Under the always setting the panel stays up and only its contents are refreshed.
    if (m_pEngine->GetOption(EngineOption::AssistantMode) == kShowAlways)
        panel->Repaint();
    else
        panel->Show(false);
}

void CScreenHost::UpdateAssistant(int kind)
{
    // The special value rebuilds the advice for the stored kind. Unlike ShowAssistantMode, this
    // method leaves the panel's visibility alone.
    UpdateAssistantAdvice(kind == kAdviceCurrentKind ? m_nAssistKind : kind);
    const int user = m_pEngine != nullptr ? m_pEngine->View().GetUserPlayer() : -1;
    if (CAssistantPanel* panel = GetAssistantPanel();
        panel != nullptr && user >= 0 && user < CGameEngine::kSlots && m_pEngine->View().HasAssistant(user))
        panel->Repaint();
}

void CScreenHost::CloseAssistantAdvice()
{
    if (CAssistantPanel* panel = GetAssistantPanel())
        panel->ClearAdvice();
    // With kind 0 stored, a refresh that passes the current kind, such as the one from F11, does
    // not show the panel.
    m_nAssistKind = 0;
}

void CScreenHost::LoadAssistantFace(int slot)
{
    CAssistantPanel* panel = GetAssistantPanel();
    if (panel == nullptr || m_pEngine == nullptr)
        return;
    std::string path;
    // The path is asked for only when the slot has an assistant. Without one, or without a face
    // path, the old picture is freed so that it does not stay beside the new name.
    if (m_pEngine->View().HasAssistant(slot) && m_pEngine->View().GetAssistantFacePath(slot, path))
        panel->SetPicture(path);
    else
        panel->FreePicture();
    UpdateAssistantAdvice(m_nAssistKind);
    panel->Repaint();
}

void CScreenHost::ShowAdviceNote(int code, int seat, int arg)
{
    CAssistantPanel* panel = GetAssistantPanel();
    std::string text;
    // A code that yields no text shows nothing and leaves the panel as it was.
    FormatAdvice(text, code, seat, arg);
    if (panel != nullptr && !text.empty())
        panel->ShowMessage(text);
}

// ---- what the assistant panel asks of the game

void CScreenHost::SetHandHighlight()
{
    // The screen draws the highlight on the shared surface and reports the area it touched; the
    // window is repainted there only when the call returns true.
    CGameScreen* screen = GetGameScreen();
    EngineRect dirty;
    if (screen != nullptr && g_pScreenSurface != nullptr &&
        screen->SetHandHighlight(*g_pScreenSurface, dirty))
        m_App.RepaintHost(dirty);
}

void CScreenHost::ClearHandHighlight()
{
    CGameScreen* screen = GetGameScreen();
    EngineRect dirty;
    if (screen != nullptr && g_pScreenSurface != nullptr &&
        screen->ClearHandHighlight(*g_pScreenSurface, dirty))
        m_App.RepaintHost(dirty);
}

void CScreenHost::OpenHelpTopic(int topic) { m_App.OpenHostHelp(static_cast<uint32_t>(topic)); }

void CScreenHost::RunAssistantMenu(const QPoint& global)
{
    if (m_pEngine == nullptr)
        return;
    // A network game shows the assistant's properties only while its
    // session exists and exchanges the players' character data.
    if (m_pEngine->IsNetworkGame() && !m_App.IsHostNetCharaInfoShared())
        return;
    m_App.TrackHostContextMenu(kAssistantMenu, global);
}

void CScreenHost::GetMessageColour(uint32_t& colour, int& transparency)
{
    // The colour is packed with red in the lowest byte, then green, then blue: 255, 128, 0 gives
    // 0x0080FF. The masks keep an oversized setting from spilling into the neighbouring channel.
    const auto& d = GetAppSettings().GetDisplaySettings();
    colour = static_cast<uint32_t>(d.WCR & 0xFF) | static_cast<uint32_t>(d.WCG & 0xFF) << 8 |
             static_cast<uint32_t>(d.WCB & 0xFF) << 16;
    transparency = d.WCT;
}
