/*
 * Runs a game on this machine as a small state machine, one phase per call of Step. Start loads
 * characters and seats the members, ShowTable then sets Play, where each step runs one engine
 * frame; when the engine reports the end, StepEnded picks the next mode, Close shuts the engine's
 * game and Leave switches the document over. m_nNextMode carries the destination across these
 * phases, so it has to be set before Leave is reached. A start that fails jumps straight to Leave
 * through LeaveToMenus.
 */
#include "shell/modes/LocalGameMode.h"

#include "characters/CharCatalog.h"
#include "engine/GameEngine.h"
#include "platform/Clock.h"
#include "records/AppSettings.h"
#include "records/MemberSelection.h"
#include "records/Parlour.h"
#include "screen/MainFrame.h"
#include "screen/ScreenHost.h"
#include "screen/VirtualKeys.h"
#include "shell/DocApp.h"
#include "shell/IdleLoop.h"
#include "shell/modes/DocServices.h"
#include "shell/modes/ScreensMode.h"

namespace
{
constexpr unsigned kPictureFreeBackground = 350;
constexpr unsigned kPictureLocalBackground = 349;
constexpr unsigned kPictureResearchBackground = 353;
// The engine's end choices: the next game, the next game with the same members.
constexpr int kChoiceNextGame = 1;
constexpr int kChoiceFollowUp = 2;
} // namespace

int CLocalGameMode::Step()
{
    switch (m_Phase)
    {
    case Phase::Start:
        return StepStart();
    case Phase::Play:
    {
        CGameEngine& engine = m_Doc.Engine();
        DocSession& session = m_Doc.Session();
        // A demonstration ends on a click or once more than 90000 ms have passed; at exactly 90000
        // ms it still runs.
        if (engine.IsDemo() && (session.clicked || platform::TimeGetTime() - session.demoStart > kDemoMs))
        {
            End(kEndToMenus, static_cast<int>(Phase::Close));
            return 1;
        }
        int redrawn = 0;
        int ended = 0;
        engine.RunFrame(redrawn, ended);
        if (!ended)
        {
            if (redrawn)
            {
                EngineRect dirty = engine.GetDirtyRect();
                // The rectangle is copied before it is cleared, so the view still gets the area
                // this frame changed.
                engine.ClearDirtyRect();
                m_Doc.UpdateViewRect(dirty);
            }
            // A game that waits for the player or its clock rests a frame.
            return engine.LastFrameMoved() ? 1 : kIdleRest;
        }
        m_Phase = Phase::Ended;
        // The end is handled in the same step, without another pass through the idle loop.
        return StepEnded();
    }
    case Phase::Ended:
        return StepEnded();
    case Phase::Close:
    {
        CGameEngine& engine = m_Doc.Engine();
        // A beginner game going on to another keeps the table's display.
        const bool beginnerGoesOn = engine.GetGameType() == kGameLevel1 && m_nNextMode == docmode::kLocalGame;
        // The game type was read above, before the engine closes the game, so the display decision
        // does not depend on what EndGame leaves behind.
        engine.EndGame();
        if (!beginnerGoesOn)
            m_Doc.ResetGameDisplay();
        m_Phase = Phase::Leave;
        return 1;
    }
    case Phase::Leave:
        break;
    }
    m_Doc.StopMusic();
    m_Doc.SwitchMode(m_nNextMode, 0);
    return 1;
}

int CLocalGameMode::LeaveToMenus()
{
    // Going to Leave skips Close, so neither EndGame nor ResetGameDisplay runs on this way out.
    m_nNextMode = docmode::kScreens;
    m_Phase = Phase::Leave;
    return 1;
}

int CLocalGameMode::StepStart()
{
    CGameEngine& engine = m_Doc.Engine();
    DocSession& session = m_Doc.Session();
    CMainFrame* frame = m_Doc.Frame();
    // While the window is minimized the phase stays Start, so the start is tried again each step
    // until the window is back. An attract game does not wait and goes to the menus.
    if (frame && frame->isMinimized())
    {
        if (session.attract)
            LeaveToMenus();
        return 1;
    }
    const int type = engine.GetGameType();
    const bool parlourGame = type == kGameLevel1 || type == kGameLevel3;
    if (type != kGameFree && type != kGameResearch && !parlourGame)
        return LeaveToMenus();
    if (parlourGame)
    {
        // The parlours' members are chosen: their characters and the user must be there.
        GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
        engine.SetDemo(0);
        if (!m_Doc.CheckUserCharacter())
            return LeaveToMenus();
        if (!m_Doc.SeatMembers(m_Doc.Members()) || !engine.StartNewGame(0))
            return LeaveToMenus();
        // The fee is taken after seating and StartNewGame have both succeeded, so a failed start
        // costs nothing.
        if (type == kGameLevel3)
            parlour::PayTableFee(m_Doc.Parlour());
        return ShowTable(true);
    }
    const SysGameRecord& sys = m_Doc.App().GetSettings().GetSysGameRecord();
    // Bit i of the mask stands for character type i: with ShowChar 0 and 2 set the mask is 1 | 4 =
    // 5.
    int mask = 0;
    for (int i = 0; i < SysGameRecord::kCharCount; ++i)
        if (sys.ShowChar[static_cast<std::size_t>(i)])
            mask |= 1 << i;
    GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, mask);
    if (session.noNewGame)
    {
        // The request is used up here, so the next start sets up a game again.
        session.noNewGame = 0;
        return LeaveToMenus();
    }
    m_Doc.Screens().ReleaseScreenPictures();
    m_Doc.ShowBackground(type == kGameResearch      ? kPictureResearchBackground
                         : engine.IsLocalRuleGame() ? kPictureLocalBackground
                                                    : kPictureFreeBackground);
    m_Doc.UpdateViews();
    engine.SetDemo(session.attract);
    if (!m_Doc.SetupNewGame())
        return LeaveToMenus();
    if (!m_Doc.SeatMembers(m_Doc.Members()) || !engine.StartNewGame(0))
        return LeaveToMenus();
    return ShowTable(false);
}

int CLocalGameMode::ShowTable(bool parlourLayout)
{
    m_Doc.Screens().ReleaseScreenPictures();
    m_Doc.ApplyGameDisplay();
    if (parlourLayout)
        m_Doc.Host().ApplyLayout(0);
    // The phase changes before the drawing, so IsGameShown already answers true while the table is
    // drawn and the views update.
    if (CMainFrame* frame = m_Doc.Frame())
        frame->LockClientOrigin(true);
    m_Phase = Phase::Play;
    // The table of the new game.
    m_Doc.Host().DrawPlainTable();
    m_Doc.UpdateViews();
    return 1;
}

int CLocalGameMode::StepEnded()
{
    CGameEngine& engine = m_Doc.Engine();
    if (engine.IsDemo())
    {
        End(kEndToMenus, static_cast<int>(Phase::Close));
        return 1;
    }
    // Both next-game choices pass through Close and come back to this mode; the follow-up also
    // leaves its mark in the session. Any other value leads to the menus, and a beginner game then
    // sets tutorialReturn.
    const int result = engine.GetEndChoice();
    if (engine.GetGameType() == kGameLevel3)
    {
        m_Doc.SettleParlourGame(result);
        End(kEndToMenus, static_cast<int>(Phase::Close));
        return 1;
    }
    if (result == kChoiceNextGame || result == kChoiceFollowUp)
    {
        m_nNextMode = docmode::kLocalGame;
        m_Phase = Phase::Close;
        if (result == kChoiceFollowUp)
            m_Doc.Session().followUp = 1;
    }
    else
    {
        End(kEndToMenus, static_cast<int>(Phase::Close));
        if (engine.GetGameType() == kGameLevel1)
            m_Doc.Session().tutorialReturn = 1;
    }
    return 1;
}

// Sets the destination and phase without closing anything itself; the following steps do that.
// kEndAsFinished ignores the given phase and keeps m_nNextMode, because StepEnded chooses it. An
// unknown kind changes the phase alone.
void CLocalGameMode::End(int kind, int phase)
{
    m_Doc.App().RestoreArrowCursor();
    switch (kind)
    {
    case kEndToShutdown:
        m_nNextMode = docmode::kShutdown;
        m_Phase = static_cast<Phase>(phase);
        break;
    case kEndToMenus:
        m_nNextMode = docmode::kScreens;
        m_Phase = static_cast<Phase>(phase);
        break;
    case kEndAsFinished:
        m_Phase = Phase::Ended;
        break;
    default:
        m_Phase = static_cast<Phase>(phase);
        break;
    }
}
