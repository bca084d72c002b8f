#include "engine/GameEngine.h"
#include "engine/PlayStepMachine.h"
#include "modules/graphics/GraphicsModule.h"
#include "screen/ActionBar.h"
#include "screen/GameScreen.h"
#include "screen/MainFrame.h"
#include "screen/PinchuiDlg.h"
#include "screen/ScoreGraphDlg.h"
#include "screen/ScreenHost.h"
#include "screen/ScreenLayout.h"
#include "screen/VirtualKeys.h"
#include "screen/WinResultDlg.h"
#include "shell/IdleLoop.h"
#include "shell/TvDoc.h"
#include "widgets/GameExitDlg.h"
#include "widgets/WidgetHost.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "resources/CommandIds.h"
#include "resources/TvResources.h"
#include "tests/shell/DocTestSupport.h"
#include "tests/widgets/WidgetTestHost.h"

namespace
{
using doctest::DocFixture;

// A person plays a free game in the window program: the document gets the
// view's mouse and key events, aimed where the game screen drew the tiles
// and the action bar its buttons, until the match ends by itself.
class PlayedGame : public DocFixture
{
protected:
    // The game's dialogs draw with the module's pictures.
    PlayedGame() { SetWidgetHost(&m_widgets); }
    ~PlayedGame() override
    {
        m_doc.reset();
        SetWidgetHost(nullptr);
    }

    void Click(int x, int y)
    {
        m_doc->Input().OnMouseEvent(mouseev::kLeftDown, x, y, mk::kLButton, 0);
        m_doc->Input().OnMouseEvent(mouseev::kLeftUp, x, y, 0, 0);
    }
    static int MidX(const EngineRect& r) { return (r.left + r.right) / 2; }
    static int MidY(const EngineRect& r) { return (r.top + r.bottom) / 2; }

    // Clicks the action bar's button; false when it is not offered.
    bool ClickButton(int id)
    {
        CActionBar& bar = m_doc->GetScreenHost().GetActionBar();
        const EngineRect panel =
            m_doc->GetScreenHost().GetPanels().GetPanelRect(screenpanel::kPanelActionBar);
        for (int i = 0; i < bar.GetCount(); ++i)
            if (bar.GetId(i) == id && bar.IsEnabled(i))
            {
                const EngineRect r = bar.GetButtonRect(i);
                Click(panel.left + MidX(r), panel.top + MidY(r));
                return true;
            }
        return false;
    }

    // A free game of one round of East on the program's pictures and fonts,
    // the person at the bottom against three computers.
    void StartFreeGame()
    {
        // The module stays open for the whole program, as the document keeps
        // using it until it is gone.
        static std::unique_ptr<CGraphicsModule> graphics;
        if (!graphics)
        {
            ASSERT_EQ(CGraphicsModule::Open(TV_GRAPHICS_MODULE, graphics), CGraphicsModule::OpenResult::Ok);
        }
        m_app.graphics = graphics.get();
        AddComputers(3);
        AddUsers(1);
        m_app.settings.SetCurrentUser("User1");
        RuleRecord rule = m_app.settings.GetRule();
        rule.HanchanType = 2; // one round of East
        m_app.settings.SetRule(rule);
        SystemOptions options = m_app.settings.GetSystemOptions();
        options.GameSpeed = 0;
        m_app.settings.SetSystemOptions(options);
        m_app.startMode = StartSwitches::kFree;
        Start();
    }

    // Plays on (a wind tile picked at the seat draw) until the person is to
    // discard; false when the game got there within the limit.
    bool RunToTheUsersTurn()
    {
        CGameEngine& engine = m_doc->GetEngine();
        return PlayUntil(
            [&]
            {
                return engine.GetPlaySteps().GetStep() == PSTEP_TURN &&
                       engine.Pending().mode == kSelectTurn && !engine.IsCurActionDecided();
            },
            false);
    }

    // Plays on until the condition holds, the person passing every call and,
    // with discards, taking a win or discarding its newest tile that may go;
    // false when the condition did not hold within the limit.
    bool PlayUntil(const std::function<bool()>& done, bool discards = true)
    {
        CGameEngine& engine = m_doc->GetEngine();
        for (long steps = 0; steps < 400000 && m_doc->GetMode() == docmode::kLocalGame; ++steps)
        {
            m_doc->OnIdleStep();
            m_clock.Advance(5);
            if (!m_doc->IsGameRunning() || m_doc->GetScreenHost().GetGameScreen() == nullptr)
                continue;
            if (done())
                return true;
            // A table that holds (a draw shown until a click) holds also
            // after the person's last discard was decided.
            if (engine.IsCurActionDecided() && !engine.GetPlaySteps().IsHolding())
                continue;
            const int step = engine.GetPlaySteps().GetStep();
            const int mode = engine.Pending().mode;
            if (step == PSTEP_TURN && mode == kSelectTurn)
            {
                if (!discards || ClickButton(actionbutton::kWin))
                    continue;
                CGameScreen* screen = m_doc->GetScreenHost().GetGameScreen();
                const int user = engine.Seats().GetSeatAtPos(0);
                int place = engine.View().GetShownCopy().seat[static_cast<std::size_t>(user)].hand.count - 1;
                while (place > 0 && engine.View().IsDiscardForbidden(user, place))
                    --place;
                Click(MidX(screen->GetHandTileRect(0, place)), MidY(screen->GetHandTileRect(0, place)));
            }
            else if (step == PSTEP_SEKIGIME_SELECT && mode == kSelectWindTile)
                ClickWindTile();
            else if (engine.GetPlaySteps().IsHolding())
                Click(5, 5);
            else if (mode == kSelectClaim || mode == kSelectChi || mode == kSelectPon || mode == kSelectKan)
                m_doc->Input().OnKeyEvent(vk::kReturn, 1, 0);
        }
        return false;
    }

    // The dialogs that show how a hand ended.
    static bool IsResultDialog(QDialog& dialog)
    {
        return dynamic_cast<CWinResultDlg*>(&dialog) != nullptr ||
               dynamic_cast<CScoreGraphDlg*>(&dialog) != nullptr ||
               dynamic_cast<CPinchuiDlg*>(&dialog) != nullptr;
    }

    // The table's next frame opens a hand's result dialog: a win's, an
    // abortive draw's, or the score graph after any hand.
    static bool ResultDialogIsDue(const CPlayStepMachine& steps)
    {
        const int step = steps.GetStep();
        const int sub = steps.GetSubStep();
        return (step == PSTEP_AGARI && sub == CPlayStepMachine::kWinDialog) ||
               (step == PSTEP_PINCHUI && sub == CPlayStepMachine::kAbortiveDialog) ||
               (step == PSTEP_KYOKUEND && sub == CPlayStepMachine::kHandEndScoreDialog);
    }

    // The count of result dialogs opened (and of those opened while a menu
    // was open), and the play step whose dialog is due.
    struct DueResultDialog
    {
        int opened = 0;
        int openedUnderMenu = 0;
        int step = 0;
    };
    // A free game played until its first hand's result dialog is the next
    // thing the table does; the dialogs that open are counted and closed.
    void PlayToADueResultDialog(DueResultDialog& due)
    {
        StartFreeGame();
        m_doc->GetScreenHost().SetModalRunner(
            [&due, this](QDialog& dialog)
            {
                if (IsResultDialog(dialog))
                {
                    ++due.opened;
                    due.openedUnderMenu += QApplication::activePopupWidget() != nullptr ? 1 : 0;
                }
                dialog.setWindowModality(Qt::ApplicationModal);
                dialog.show();
                dialog.done(IDOK);
                return static_cast<int>(IDOK);
            });
        ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }, 20, 10));
        // The hand's end is shown (a win, a drawn hand's open hands and
        // payments, however long they take) until its result dialog is next.
        const CPlayStepMachine& steps = m_doc->GetEngine().GetPlaySteps();
        ASSERT_TRUE(PlayUntil([&] { return due.opened > 0 || ResultDialogIsDue(steps); }))
            << "the first hand ends";
        ASSERT_EQ(due.opened, 0) << "the result dialog opened in the frame that made it due";
        due.step = steps.GetStep();
    }

    // The menu of the window's shown menu bar that holds the command, and
    // that bar.
    QMenu* MenuWith(int command, QAction** found, QMenuBar** shownBar)
    {
        for (int set = 0; QMenuBar* bar = m_frame->GetMenuBarOf(set); ++set)
        {
            if (bar->isHidden())
                continue;
            for (QMenu* menu : bar->findChildren<QMenu*>())
                for (QAction* action : menu->actions())
                    if (tvres::CommandOf(action) == command)
                    {
                        *found = action;
                        *shownBar = bar;
                        return menu;
                    }
        }
        return nullptr;
    }

    // One of the face-down wind tiles, where the table drew them.
    void ClickWindTile()
    {
        CGameEngine& engine = m_doc->GetEngine();
        const screenlayout::TableLayout& t =
            screenlayout::GetTableLayout(engine.GetOption(EngineOption::ScreenSize));
        const screenlayout::Pair size =
            screenlayout::GetLayoutPair(t[screenlayout::kDrawTileSet] == 1 ? 1 : 0, 0, 0);
        int tile = 0;
        while (tile < 3 && !engine.IsWindTileFree(tile))
            ++tile;
        Click(t[screenlayout::kDrawBox] + t[screenlayout::kDrawRow] + tile * size.cx + size.cx / 2,
              t[screenlayout::kDrawBox + 1] + t[screenlayout::kDrawRow + 1] + size.cy / 2);
    }

    CWidgetTestHost m_widgets;
};
} // namespace

TEST_F(PlayedGame, APersonPlaysAnEastRoundToItsEndByClicks)
{
    StartFreeGame();
    // The game's dialogs are answered by their OK button as a person would;
    // each is counted.
    std::map<unsigned, int> dialogs;
    bool resultShown = false;
    m_doc->GetScreenHost().SetModalRunner(
        [&](QDialog& dialog)
        {
            dialog.show();
            if (auto* pal = dynamic_cast<CPalDialog*>(&dialog))
            {
                ++dialogs[pal->GetTemplateId()];
                if (pal->GetTemplateId() == 208)
                    resultShown = dialog.isVisible();
            }
            dialog.done(IDOK);
            return static_cast<int>(IDOK);
        });
    ASSERT_EQ(m_doc->GetMode(), docmode::kLocalGame);
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }, 20, 10));
    CGameEngine& engine = m_doc->GetEngine();
    ASSERT_EQ(engine.Seats().GetControl(engine.Seats().GetPlayerAtPos(0)), kControlUser)
        << "the person sits at the bottom";

    int picks = 0, discards = 0, calls = 0, passes = 0, goOns = 0;
    bool thought = false;
    int rests = 0, busyFrames = 0;
    long steps = 0;
    while (m_doc->GetMode() == docmode::kLocalGame && steps < 2000000)
    {
        m_doc->OnIdleStep();
        ++steps;
        m_clock.Advance(5);
        if (!m_doc->IsGameRunning())
            continue;
        // The table's display is built during the game's opening.
        CGameScreen* screen = m_doc->GetScreenHost().GetGameScreen();
        if (screen == nullptr)
            continue;
        const int step = engine.GetPlaySteps().GetStep();
        const int mode = engine.Pending().mode;
        const int user = engine.Seats().GetSeatAtPos(0);
        if (step == PSTEP_SEKIGIME_SELECT && mode == kSelectWindTile && !engine.IsCurActionDecided())
        {
            ClickWindTile();
            ASSERT_TRUE(engine.IsCurActionDecided());
            ++picks;
        }
        else if (step == PSTEP_TURN && mode == kSelectTurn && !engine.IsCurActionDecided())
        {
            if (discards == 0 && !thought)
            {
                // The person thinks for three seconds of the game's clock:
                // the program rests, frame after frame, all the while.
                thought = true;
                for (int frame = 0; frame < 300; ++frame)
                {
                    m_clock.Advance(10);
                    ++(m_doc->OnIdleStep() == kIdleRest ? rests : busyFrames);
                }
            }
            // A win is taken; otherwise the newest tile that may go goes.
            if (ClickButton(actionbutton::kWin))
                continue;
            const int count = engine.View().GetShownCopy().seat[static_cast<std::size_t>(user)].hand.count;
            int place = count - 1;
            while (place > 0 && engine.View().IsDiscardForbidden(user, place))
                --place;
            Click(MidX(screen->GetHandTileRect(0, place)), MidY(screen->GetHandTileRect(0, place)));
            ASSERT_TRUE(engine.IsCurActionDecided()) << "place " << place << " of " << count;
            ++discards;
        }
        else if (step == PSTEP_NAKI && mode == kSelectClaim &&
                 !engine.GetCurActions().decided[static_cast<std::size_t>(user & 3)])
        {
            // A win or a pon is claimed by its button, the rest passed.
            if (ClickButton(actionbutton::kWin) || ClickButton(actionbutton::kPon))
                ++calls;
            else
            {
                m_doc->Input().OnKeyEvent(vk::kReturn, 1, 0);
                ++passes;
            }
        }
        else if ((mode == kSelectChi || mode == kSelectPon || mode == kSelectKan) &&
                 !engine.IsCurActionDecided())
        {
            m_doc->Input().OnKeyEvent(vk::kReturn, 1, 0);
        }
        else if (engine.GetPlaySteps().IsHolding())
        {
            // A result held until the person goes on: a click on the felt.
            Click(5, 5);
            ++goOns;
        }
    }
    EXPECT_EQ(m_doc->GetMode(), docmode::kScreens)
        << "step " << engine.GetPlaySteps().GetStep() << "/" << engine.GetPlaySteps().GetSubStep() << " mode "
        << engine.Pending().mode;
    EXPECT_TRUE(thought);
    // Faces may blink and balloons go while the person thinks; the table
    // asks for no more than those frames.
    EXPECT_GT(rests, 270) << busyFrames << " frames asked to run again at once";
    EXPECT_EQ(picks, 1);
    EXPECT_GT(discards, 10);
    EXPECT_GT(passes + calls, 0);
    EXPECT_GT(goOns, 0);
    // The match ended by itself and its result was shown.
    EXPECT_EQ(dialogs[208], 1);
    EXPECT_TRUE(resultShown);
    EXPECT_TRUE(ShowScreen(screenid::kMainMenu));
    RecordProperty("calls", calls);
}

// The score-status window stands over the table at the person's turn: Enter
// is its OK and discards nothing behind it, and F1 opens its own page. The
// keys go where a person's go, to the widget with the keyboard (the table,
// since the window leaves the keys with it), also after a click in the window.
TEST_F(PlayedGame, TheScoreWindowOverTheTableTakesEnterAndF1AsItsOwn)
{
    StartFreeGame();
    ASSERT_TRUE(RunToTheUsersTurn());
    CGameEngine& engine = m_doc->GetEngine();
    CScreenHost& host = m_doc->GetScreenHost();
    QApplication::setActiveWindow(m_frame.get());
    m_frame->GetView()->setFocus();
    const uint32_t page = kHelpDialogBase + CScoreGraphDlg::kTemplate;
    for (const bool clicked : {false, true})
    {
        SCOPED_TRACE(clicked ? "after a click in the window" : "as it opens");
        host.SetScoreStatus(true);
        CScoreGraphDlg* window = host.GetScoreGraphWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        if (clicked)
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(CScoreGraphDlg::kWidth / 2, 200));
        ASSERT_NE(QApplication::focusWidget(), nullptr);

        m_app.help.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        ASSERT_EQ(m_app.help.size(), 1u);
        EXPECT_EQ(m_app.help[0].first, page) << "the score window's page, not the contents";

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(window->isVisible()) << "Enter is the window's OK";
        EXPECT_FALSE(host.IsScoreStatusOn());
        EXPECT_FALSE(engine.IsCurActionDecided()) << "and no tile went behind it";
        EXPECT_EQ(engine.Pending().mode, kSelectTurn);
    }
}

// A person opens ゲーム just as a hand's result dialog is due: the dialog
// waits for the menu, so that メニューに戻る picked in it asks its question,
// and it opens once the menu has closed.
TEST_F(PlayedGame, AResultDialogWaitsForAnOpenMenuAndItsPickActs)
{
    DueResultDialog due;
    PlayToADueResultDialog(due);
    QAction* backToMenu = nullptr;
    QMenuBar* bar = nullptr;
    QMenu* menu = MenuWith(cmdid::kBackToMenu, &backToMenu, &bar);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->parent(), bar) << "ゲーム is a menu of the bar";
    bar->setActiveAction(menu->menuAction());
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    // Most of the wait's bound with the menu open: the dialog waits.
    for (uint32_t ms = 0; ms + 500 < CPlayStepMachine::kMenuWaitMs; ms += 10)
    {
        m_clock.Advance(10);
        m_doc->OnIdleStep();
    }
    const CPlayStepMachine& steps = m_doc->GetEngine().GetPlaySteps();
    EXPECT_EQ(due.openedUnderMenu, 0) << "a result dialog opened over the open menu";
    EXPECT_TRUE(steps.GetStep() == due.step && ResultDialogIsDue(steps))
        << "step " << steps.GetStep() << "/" << steps.GetSubStep() << ", the dialog was due at " << due.step;
    ASSERT_EQ(QApplication::activePopupWidget(), menu) << "the menu was closed under the person";

    ASSERT_TRUE(backToMenu->isEnabled());
    m_app.boxes.clear();
    const QPoint item = menu->actionGeometry(backToMenu).center();
    QTest::mouseMove(menu, item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, item);
    ASSERT_EQ(m_app.boxes.size(), 1u) << "the pick asks its question";
    EXPECT_EQ(m_app.boxes[0].text, QStringLiteral("半荘を中止します。よろしいですか？"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Answered No: the game goes on, and the dialog that waited opens at once.
    EXPECT_TRUE(RunUntil([&] { return due.opened > 0; }, 10, 3));
    EXPECT_EQ(m_doc->GetMode(), docmode::kLocalGame);
}

// A menu (and its submenu) left open does not hold the table: once the
// wait's bound has passed, the menus close and the dialog opens.
TEST_F(PlayedGame, AMenuLeftOpenClosesForTheResultDialogAfterABoundedWait)
{
    DueResultDialog due;
    PlayToADueResultDialog(due);
    QAction* music = nullptr;
    QMenuBar* bar = nullptr;
    QMenu* options = MenuWith(cmdid::kMusicOff, &music, &bar);
    ASSERT_NE(options, nullptr);
    QMenu* top = qobject_cast<QMenu*>(options->parent());
    ASSERT_NE(top, nullptr) << "BGM is a submenu of オプション";
    bar->setActiveAction(top->menuAction());
    top->setActiveAction(options->menuAction());
    options->popup(top->mapToGlobal(top->actionGeometry(options->menuAction()).topRight()));
    ASSERT_EQ(QApplication::activePopupWidget(), options);
    for (uint32_t ms = 0; ms <= CPlayStepMachine::kMenuWaitMs && due.opened == 0; ms += 10)
    {
        m_clock.Advance(10);
        m_doc->OnIdleStep();
    }
    EXPECT_EQ(due.opened, 1) << "the dialog still waits for the menu";
    EXPECT_EQ(due.openedUnderMenu, 0) << "the dialog opened over the menu";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(m_doc->GetMode(), docmode::kLocalGame);
}

// The title bar's × while a result dialog blocks the window: the toolkit
// drops the window system's request, and the frame, told of it, ends the
// dialog and, once the play step that ran it has returned, asks the question
// of the ×; cancelled, the game goes on.
TEST_F(PlayedGame, TheCrossBehindAResultDialogEndsItAndAsksTheClosingQuestion)
{
    StartFreeGame();
    std::vector<std::string> seen;
    CPalDialog::SetModalRunner(
        [&](CPalDialog& dialog)
        {
            if (dynamic_cast<CGameExitDlg*>(&dialog) == nullptr)
                return dialog.exec();
            seen.push_back(QApplication::activeModalWidget() == nullptr ? "question"
                                                                        : "question over a dialog");
            return static_cast<int>(IDCANCEL);
        });
    m_doc->GetScreenHost().SetModalRunner(
        [&](QDialog& dialog)
        {
            if (!IsResultDialog(dialog))
                return static_cast<int>(IDOK);
            seen.push_back("dialog");
            QTimer::singleShot(0, m_frame.get(), [this] { m_frame->OnBlockedCloseRequest(); });
            // The test's guard: a dialog the × left open ends after a while.
            QTimer::singleShot(3000, &dialog,
                               [&]
                               {
                                   seen.push_back("left open");
                                   dialog.done(IDCANCEL);
                               });
            const int answer = dialog.exec();
            seen.push_back("dialog ended");
            return answer;
        });
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }, 20, 10));
    ASSERT_TRUE(PlayUntil([&] { return !seen.empty(); })) << "a result dialog opens";
    QTest::qWait(20);
    EXPECT_EQ(seen, (std::vector<std::string>{"dialog", "dialog ended", "question"}));
    EXPECT_EQ(m_doc->GetMode(), docmode::kLocalGame) << "the question was cancelled";
    EXPECT_TRUE(m_frame->isVisible());
}
