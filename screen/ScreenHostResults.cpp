// The window host's result dialogs: the win result after each won hand, the
// score graph after each hand and as the score-status window, and the end
// of the match.

#include "engine/GameEngine.h"
#include "game/TakuGame.h"
#include "screen/FaceAnimation.h"
#include "screen/GameResultDlg.h"
#include "screen/GameScreen.h"
#include "screen/MainFrame.h"
#include "screen/ResultTable.h"
#include "screen/ScoreGraphDlg.h"
#include "screen/ScreenHost.h"
#include "screen/WinResultDlg.h"
#include "screen/WindowLayouts.h"

namespace
{
// Gathers the engine's players, faces, hands and rules into one shared CResultTable and opens the
// dialogs that show a won hand, the score graph and the end of the match from it. FillResultTable
// runs before each of them is built, and GraphInputs adds the score history for the graph. The win
// result and the graph after a hand are local dialogs, run by m_RunModal when it is set and by
// DoModal otherwise. The score-status window and the match-end dialog live on in members: the
// first is made on demand and refreshed, the second is opened by OpenGameResult, polled through
// StepGameResult and released by CloseGameResult.
constexpr int kSeats = 4;
// Counts the seats on from the dealer, who gets 0. Adding kSeats keeps the remainder from going
// negative: dealer 3 and seat 1 give (1 - 3 + 4) % 4 = 2. With a dealer outside 0 to 3 the seat
// number itself is returned.
int SeatWind(int seat, int dealer)
{
    return dealer >= 0 && dealer < kSeats ? (seat - dealer + kSeats) % kSeats : seat;
}

CScoreGraphDlg::Inputs GraphInputs(const CGameEngine& engine)
{
    CScoreGraphDlg::Inputs in;
    in.history = engine.View().GetScoreHistory();
    const int dealer = engine.GetShownDealer();
    for (int seat = 0; seat < kSeats; ++seat)
        in.seatWind[static_cast<std::size_t>(seat)] = SeatWind(seat, dealer);
    in.topTen = engine.View().GetRule().TopTen;
    return in;
}
} // namespace

// Makes the table once and refills the same object afterwards, so references handed to earlier
// dialogs stay valid and see the new values. Without an engine only the font is set and the other
// fields keep what they held.
CResultTable& CScreenHost::FillResultTable()
{
    if (!m_pResults)
        m_pResults = std::make_unique<CResultTable>();
    CResultTable& t = *m_pResults;
    t.font = CResultTable::DefaultFont();
    if (m_pEngine == nullptr)
        return t;
    const CGameEngine& e = *m_pEngine;
    t.gameType = e.GetGameType();
    t.startPoints = e.View().GetRule().Haikyu;
    // Holds the engine pointer as it is now, so this callback must not run after that engine is
    // gone. playVoice below reads m_pEngine at each call instead and stays silent when it is null.
    t.adjustRound = [engine = m_pEngine](int round) { return engine->View().AdjustByRule(round); };
    t.playVoice = [this](int slot, int kind)
    {
        if (m_pEngine != nullptr)
            PlayVoice(m_pEngine->Seats().PlayerToSeat(slot), kind, -1);
    };
    for (int slot = 0; slot < CResultTable::kSlots; ++slot)
    {
        CResultTable::Player& p = t.player[static_cast<std::size_t>(slot)];
        p.name = e.View().GetCharaName(slot);
        p.user = e.View().IsUserPlayer(slot);
        // Drops the pointer an earlier match end may have left. OpenGameResult sets it again, and
        // so has to do that after this fill.
        p.animation = nullptr;
        std::string path;
        p.facePath = e.View().GetCharaFacePath(slot, path) ? path : std::string();
        auto face = std::make_shared<CDibPicture>();
        // A missing path and a failed load both leave the face null, which is what the network
        // pass below looks for.
        p.face = !p.facePath.empty() && face->LoadConvert16(p.facePath.c_str()) ? face : nullptr;
    }
    // A network player's face may exist only as the picture its machine
    // sent: the face panel of its seat shows it.
    for (int slot = 0; slot < CResultTable::kSlots; ++slot)
    {
        CResultTable::Player& p = t.player[static_cast<std::size_t>(slot)];
        const int pos = e.Seats().PlayerToPos(slot);
        const CDibPicture* shown = pos >= 0 && pos < kSeats ? m_Painter.GetFacePicture(pos) : nullptr;
        if (p.face != nullptr || !e.IsNetworkGame() || shown == nullptr || !shown->IsValid())
            continue;
        // The pixels are copied into a 16-bit picture of the table's own, so the table does not
        // depend on how long the painter keeps its picture. If creating or copying fails, the face
        // stays null.
        auto face = std::make_shared<CDibPicture>();
        if (face->Create(shown->GetWidth(), shown->GetHeight(), 16) &&
            shown->Blt(*face, 0, 0, 0, 0, shown->GetWidth(), shown->GetHeight()))
            p.face = face;
    }
    for (int seat = 0; seat < kSeats; ++seat)
    {
        // From here the arrays go by seat, while the players above go by slot; seatPlayer links
        // the two.
        t.seatPlayer[static_cast<std::size_t>(seat)] = e.Seats().GetSeatPlayer(seat);
        t.hand[static_cast<std::size_t>(seat)] =
            e.View().GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
        t.melds[static_cast<std::size_t>(seat)] =
            e.View().GetShownCopy().seat[static_cast<std::size_t>(seat)].melds;
    }
    const CGameScreen* screen = GetGameScreen();
    // Borrowed from the game screen, not copied, and null when there is no screen.
    t.tiles = screen != nullptr ? &screen->GetGraphics() : nullptr;
    t.tileDesign = screen != nullptr ? screen->Display().tileDesign : 0;
    return t;
}

// The order matters: the table is filled before the dialog is built on it, the dialog has its rule
// and yaku data before SetWinData, and the summary is read only after that call.
void CScreenHost::RunWinResultDialog(const EngineWinDialogData& data)
{
    if (m_pEngine == nullptr)
        return;
    CResultTable& table = FillResultTable();
    CWinResultDlg dialog(table, m_App.GetHostMainWindow());
    dialog.m_Rule = m_pEngine->View().GetRule();
    dialog.m_pYakuData = &m_pEngine->View().GetYakuData();
    dialog.SetWinData(data);
    // The breakdown of each winner row is read from the win summary.
    const WinSummary& summary = dialog.GetSummary();
    for (int w = 0; w < CResultTable::kWinners; ++w)
    {
        // The table is reused, so rows without a winner are emptied too. With one winner, row 0
        // takes its breakdown and the later rows get an empty one and kNoSeat, not the rows of an
        // earlier win.
        const bool used = w < summary.winners;
        table.breakdown[static_cast<std::size_t>(w)] =
            used ? summary.row[static_cast<std::size_t>(w)].blocks : HandBreakdown();
        table.breakdownSeat[static_cast<std::size_t>(w)] =
            used ? summary.row[static_cast<std::size_t>(w)].winner : WinSummary::kNoSeat;
    }
    m_RunModal ? m_RunModal(dialog) : dialog.DoModal();
}

void CScreenHost::RunScoreGraphDialog(int autoCloseMs)
{
    if (m_pEngine == nullptr)
        return;
    const CResultTable& table = FillResultTable();
    CScoreGraphDlg dialog(table, m_App.GetHostMainWindow(), true);
    dialog.SetInputs(GraphInputs(*m_pEngine));
    dialog.m_nDelay = autoCloseMs;
    m_RunModal ? m_RunModal(dialog) : dialog.DoModal();
}

// Null before EnsureScoreGraphWindow has made the window and after DestroyScoreGraphWindow. The
// caller does not become its owner.
CScoreGraphDlg* CScreenHost::GetScoreGraphWindow() const { return m_pScoreGraph.data(); }

// Does nothing when the window exists or there is no engine, so callers test m_pScoreGraph
// afterwards. The new window belongs to the main frame if there is one and to m_pOwnScoreGraph
// otherwise; m_pScoreGraph only points at it.
void CScreenHost::EnsureScoreGraphWindow()
{
    if (m_pScoreGraph != nullptr || m_pEngine == nullptr)
        return;
    const CResultTable& table = FillResultTable();
    QWidget* main = m_App.GetHostMainWindow();
    auto window = std::make_unique<CScoreGraphDlg>(table, main, false);
    window->m_OnModelessOk = [this] { TurnScoreStatusOff(); };
    window->SetInputs(GraphInputs(*m_pEngine));
    // Taken before release or move empties the unique_ptr.
    m_pScoreGraph = window.get();
    if (auto* frame = qobject_cast<CMainFrame*>(main))
    {
        frame->SetToolWindow(CMainFrame::ToolWindow::ScoreGraph, window.release());
        // Initialised now, so that its first showing keeps the layout's place.
        m_pScoreGraph->EnsureInitialised();
        PlaceToolWindow(static_cast<int>(CMainFrame::ToolWindow::ScoreGraph),
                        windowlayout::kScoreGraphWindow);
    }
    else
        m_pOwnScoreGraph = std::move(window);
}

// Covers both kinds of ownership. The frame's entry is cleared only if it still is this window,
// which has to be compared before m_pScoreGraph is set to null.
void CScreenHost::DestroyScoreGraphWindow()
{
    if (auto* frame = qobject_cast<CMainFrame*>(m_App.GetHostMainWindow());
        frame != nullptr && m_pScoreGraph != nullptr &&
        frame->GetToolWindow(CMainFrame::ToolWindow::ScoreGraph) == m_pScoreGraph)
        frame->SetToolWindow(CMainFrame::ToolWindow::ScoreGraph, nullptr);
    m_pOwnScoreGraph.reset();
    m_pScoreGraph = nullptr;
}

// Brings the window's data up to date and redraws it, making it first if needed, but does not call
// Show; SetDisplayMark does that.
void CScreenHost::ShowScoreGraphWindow()
{
    if (m_pEngine == nullptr)
        return;
    EnsureScoreGraphWindow();
    if (m_pScoreGraph == nullptr)
        return;
    FillResultTable();
    m_pScoreGraph->SetInputs(GraphInputs(*m_pEngine));
    m_pScoreGraph->Redraw();
}

void CScreenHost::SetDisplayMark(EngineMark mark, int value)
{
    if (mark == EngineMark::Dealer)
    {
        if (CGameScreen* screen = GetGameScreen())
            screen->SetDealerMarkShown(value != 0);
        return;
    }
    if (mark != EngineMark::ScoreStatMode)
        return;
    // Hiding a window that was never made needs no work, and going on would create one just to
    // hide it.
    if (value == 0 && m_pScoreGraph == nullptr)
        return;
    EnsureScoreGraphWindow();
    if (m_pScoreGraph == nullptr)
        return;
    if (value != 0)
    {
        FillResultTable();
        m_pScoreGraph->SetInputs(GraphInputs(*m_pEngine));
    }
    m_pScoreGraph->Show(value != 0);
}

// The switch goes to the running engine and to the saved settings, so it is kept even when no
// engine exists. Activating the main window comes last, after the graph may have been shown.
void CScreenHost::SetScoreStatus(bool on)
{
    const int value = on ? 1 : 0;
    if (m_pEngine != nullptr)
        m_pEngine->SetOption(EngineOption::ScoreStatShow, value);
    SysGameRecord game = GetAppSettings().GetSysGameRecord();
    game.ScoreStatShow = value;
    GetAppSettings().SetSysGameRecord(game);
    SetDisplayMark(EngineMark::ScoreStatMode, value);
    if (QWidget* main = m_App.GetHostMainWindow())
        main->activateWindow();
}

// The engine's record comes first and the saved settings stand in without one. SetScoreStatus
// writes to both.
bool CScreenHost::IsScoreStatusOn()
{
    return (m_pEngine != nullptr ? m_pEngine->View().GetSysGame().ScoreStatShow
                                 : GetAppSettings().GetSysGameRecord().ScoreStatShow) != 0;
}

// Returns false only without an engine. With m_RunModal set the dialog has its outcome on return;
// otherwise it is merely shown, and the caller goes on with StepGameResult and then
// CloseGameResult.
bool CScreenHost::OpenGameResult(const std::array<uint8_t, 132>& result, bool allComputer, int autoCloseMs,
                                 bool autoPlayMark)
{
    if (m_pEngine == nullptr)
        return false;
    CResultTable& table = FillResultTable();
    // The faces' end-of-match expressions come from each seat's face
    // archive, in local games only.
    if (!m_pEngine->IsNetworkGame())
        for (int slot = 0; slot < CResultTable::kSlots; ++slot)
        {
            // m_ResultFaces owns the animation and the table gets a bare pointer. A slot without
            // an archive, or whose archive does not open, ends with a null animation.
            auto& face = m_ResultFaces[static_cast<std::size_t>(slot)];
            face.reset();
            std::string path;
            if (!m_pEngine->View().GetCharaFaceBafPath(slot, path))
                continue;
            face = std::make_unique<CFaceAnimation>();
            if (!face->Open(path))
                face.reset();
            table.player[static_cast<std::size_t>(slot)].animation = face.get();
        }
    m_pGameResult = std::make_unique<CGameResultDlg>(table);
    m_pGameResult->SetOwner(m_App.GetHostMainWindow());
    m_pGameResult->SetResult(result);
    m_pGameResult->m_nDelay = autoCloseMs;
    m_pGameResult->m_bCloseAsOk = autoPlayMark;
    m_pGameResult->m_bVoiceOff = allComputer;
    if (m_RunModal)
    {
        // Tests and the screenshot tool answer this dialog too: a dialog
        // their answer left open ends by it, "play on" for button 1249 and
        // "end" for anything else.
        const int answer = m_RunModal(*m_pGameResult);
        const int outcome = m_pGameResult->GetOutcome();
        if (outcome != CGameResultDlg::kEnded && outcome != CGameResultDlg::kPlayOn)
            m_pGameResult->End(answer == CGameResultDlg::kIdPlayOn ? CGameResultDlg::kPlayOn
                                                                   : CGameResultDlg::kEnded);
        return true;
    }
    m_pGameResult->show();
    m_pGameResult->activateWindow();
    return true;
}

// Ticks the dialog first, so an outcome reached in that tick is reported by the same call. No
// dialog at all counts as ended.
int CScreenHost::StepGameResult()
{
    if (!m_pGameResult)
        return CGameResultDlg::kEnded;
    m_pGameResult->Tick();
    const int outcome = m_pGameResult->GetOutcome();
    // A dialog still running but no longer visible falls through to kEnded, so a window closed
    // without an answer does not hold up the caller.
    if (outcome == CGameResultDlg::kRunning && m_pGameResult->isVisible())
        return CGameResultDlg::kRunning;
    return outcome == CGameResultDlg::kPlayOn ? CGameResultDlg::kPlayOn : CGameResultDlg::kEnded;
}

// The dialog goes first because it works on the table, whose animation pointers lead into
// m_ResultFaces. The table outlives both, so its pointers are cleared last and none is left
// dangling.
void CScreenHost::CloseGameResult()
{
    m_pGameResult.reset();
    for (auto& face : m_ResultFaces)
        face.reset();
    if (m_pResults)
        for (CResultTable::Player& p : m_pResults->player)
            p.animation = nullptr;
}
