#include "engine/GameEngine.h"
#include "engine/PlayStepMachine.h"
#include "screen/AssistantPanel.h"
#include "screen/MainFrame.h"
#include "screen/ScreenHost.h"
#include "screen/VirtualKeys.h"
#include "shell/TvDoc.h"
#include "tools/tvshot/ShotContext.h"

using namespace screenpanel;

namespace
{
void ComposeAssistant(CShotContext& c)
{
    EngineRect dirty;
    c.Doc().GetScreenHost().ComposePanels(dirty);
}

// The assistant panel in a turn: the face, the advice with its tile, the
// hand state and six aimed yaku; then a passing message, the target list
// held open, and the sections folded.
void Panel(CShotContext& c, CScreenHost& host, CGameEngine& engine)
{
    CAssistantPanel* panel = host.GetAssistantPanel();
    if (panel == nullptr)
        return;
    std::string face;
    if (engine.View().GetCharaFacePath(1, face))
        panel->SetPicture(face);
    // The user's own thinking of this turn, as an assistant reads it.
    advicepage::AssistantSummary s = host.ReadAssistantSummary();
    s.adviceValues = {1, 1, 0, 1};
    if (s.aimed.empty())
        s.aimed = {{5, 10}, {7, 8}, {6, 8}, {8, 5}, {24, 3}, {30, 2}};
    if (s.targetCodes[0] == 186 && s.targetCodes[1] == 186)
        s.targetCodes = {27, 157};
    panel->Reset(engine.View().GetCharaName(1));
    panel->SetAdvice(advicepage::BuildAssistantData(2, 0, s, advicepage::HandStateCaptions(),
                                                    &engine.View().GetYakuData()));
    panel->SetPlacement(40, 40, false, false);
    panel->Show(true);
    c.SaveWidget(*panel, "assistant-panel");
    panel->ShowMessage("南家に一発があります。まわりをよく見て、安全な牌から捨てましょう。");
    c.SaveWidget(*panel, "assistant-panel-message");
    panel->OnMessageTimer();
    c.Clock().Advance(20000);
    panel->OnMessageTimer();
    // Button 0 held over itself shows the target list.
    panel->OnPress(QPoint(266, 16), QPoint(306, 56));
    c.SaveWidget(*panel, "assistant-panel-targets");
    panel->OnRelease(QPoint(266, 16));
    panel->SetCompact(true, true);
    c.SaveWidget(*panel, "assistant-panel-folded");
    panel->SetCompact(false, false);
    panel->Show(false);
}

void Pages(CShotContext& c, CScreenHost& host, CGameEngine& engine)
{
    // The pages over the table of a game in progress.
    CScreenPanels& panels = host.GetPanels();
    if (!panels.CreatePanel(kPanelTutorial, CTutorialPages::kWidth, CTutorialPages::kHeight))
        return;
    host.GetPages().OpenTutorial(17);
    if (CDibPicture* page = panels.Picture(kPanelTutorial))
        host.GetPages().DrawTutorialPage(*page);
    panels.MovePanel(kPanelTutorial, (panels.GetTableWidth() - CTutorialPages::kWidth) / 2,
                     (panels.GetTableHeight() - CTutorialPages::kHeight) / 2);
    panels.BringPanelToTop(kPanelTutorial);
    panels.ShowPanel(kPanelTutorial);
    ComposeAssistant(c);
    c.SaveBackBuffer("assistant-tutorial");
    host.HideTutorial();
    ComposeAssistant(c);

    // Readings the thinking has not made yet are filled in for the picture.
    const int seat = engine.Seats().GetSeatAtPos(0);
    OwnAdvice& own = engine.GetOwnAdviceRecord(seat);
    if (own.standing == 186)
        own.standing = 137;
    if (own.plan == 186)
        own.plan = 163;
    PairAdvice& pair = engine.GetPairAdviceRecord(seat, 0);
    if (pair.attitude == 186)
        pair = PairAdvice{172, 176, {7}, {24, 13}, 183, 188, 1};
    host.ShowAdvicePanel(0);
    ComposeAssistant(c);
    c.SaveBackBuffer("assistant-advice-own");
    host.HideAdvicePanel();
    host.ShowAdvicePanel(1);
    ComposeAssistant(c);
    c.SaveBackBuffer("assistant-advice-opponent");
    host.HideAdvicePanel();
    ComposeAssistant(c);
}

void Assistant(CShotContext& c)
{
    if (!StartFreeGame(c))
        return;
    CGameEngine& engine = c.Doc().GetEngine();
    CScreenHost& player = c.Doc().GetScreenHost();
    engine.SetOption(EngineOption::ScreenSize, 0);
    c.Frame().SetDisplayMode(0);
    // The user picks a wind tile, discards what comes and lets every claim
    // pass, until a turn of the user's after ten discards.
    c.RunUntil(
        [&]
        {
            const int step = engine.GetPlaySteps().GetStep();
            const bool userTurn = step == PSTEP_TURN && engine.Pending().mode == kSelectTurn;
            if (userTurn && CountDiscards(engine) >= 10)
                return true;
            if (step == PSTEP_SEKIGIME_SELECT || userTurn || step == PSTEP_NAKI)
                player.GetGameInput()->OnKeyDown(vk::kReturn);
            return false;
        },
        "a turn of the user's", 50);
    CScreenHost& host = c.Doc().GetScreenHost();
    EngineRect dirty;
    host.Redraw(0xFFFFFFFFu, dirty);
    Panel(c, host, engine);
    Pages(c, host, engine);
}
} // namespace

std::vector<ShotSet> AssistantShots() { return {{"assistant", Assistant}}; }
