#include "characters/CharCatalog.h"
#include "engine/GameEngine.h"
#include "engine/PlayStepMachine.h"
#include "game/TakuGame.h"
#include "platform/Clock.h"
#include "records/DataFolders.h"
#include "rules/YakuData.h"
#include "screen/ActionBar.h"
#include "screen/GameMenu.h"
#include "screen/GameScreen.h"
#include "screen/ScreenHost.h"
#include "screen/ScreenLayout.h"
#include "screen/ScreenPanels.h"
#include "screen/SurfacePainter.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "widgets/ControlId.h"
#include "widgets/LeaveParlourDlg.h"
#include "widgets/OpenRiichiDlg.h"

#include <QMessageBox>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/EngineUnderTest.h"
#include "tests/records/TestSupport.h"
#include "tests/screen/HostTestSupport.h"
#include "tests/widgets/WidgetTestHost.h"

using namespace screenpanel;

namespace
{
constexpr int kOpenRiichiYaku = 55;
constexpr int kRiichiAnimationSwitch = 2;

// Real games on the window's roles, offscreen with the built graphics
// module, the clock driven by hand. The modal dialogs are answered by the
// test: each is counted by its template and answered as told.
class WindowRoles : public hosttest::CWindowGameFixture
{
protected:
    WindowRoles()
    {
        m_host.SetModalRunner(
            [this](QDialog& dialog)
            {
                unsigned id = 0;
                if (auto* pal = dynamic_cast<CPalDialog*>(&dialog))
                    id = pal->GetTemplateId();
                else if (dynamic_cast<QMessageBox*>(&dialog) != nullptr)
                    id = kMessageBox;
                ++m_dialogs[id];
                const auto answer = m_answers.find(id);
                dialog.done(answer != m_answers.end() ? answer->second : IDOK);
                return dialog.result();
            });
    }
    ~WindowRoles() override { m_host.SetEngine(nullptr); }

    static constexpr unsigned kMessageBox = 1;
    static constexpr uint32_t kStartClock = 1000;
    static constexpr uint32_t kClockPerSeed = 3600 * 1000;
    static constexpr uint32_t kSeedTimes = 1000;

    // An east round at speed 0; the user (when there is one) in slot 0.
    void StartGame(int type, bool user, uint32_t seed)
    {
        const char* names[] = {"あなた", "南風", "西風", "北風"};
        hosttest::AddChara(m_catalog, names[0], "WRUSR001", user);
        for (int i = 1; i < 4; ++i)
            hosttest::AddChara(m_catalog, names[i], std::string("WRCOM00") + std::to_string(i));
        RuleRecord rule = m_app.m_Settings.GetRule();
        rule.HanchanType = 2;
        m_app.m_Settings.SetRule(rule);
        SystemOptions options = m_app.m_Settings.GetSystemOptions();
        options.GameSpeed = 0;
        m_app.m_Settings.SetSystemOptions(options);
        // The walls are seeded from the time of day: each seed starts its
        // match at a time of its own, so that another seed deals other walls
        // and a seed deals the same ones whatever ran before it.
        m_clock.Set(kStartClock + seed % kSeedTimes * kClockPerSeed);
        m_engine = std::make_unique<CEngineUnderTest>(m_host);
        m_host.SetEngine(m_engine.get());
        ASSERT_TRUE(m_engine->CreateRandom());
        m_engine->SeedRandom(seed);
        for (int slot = 0; slot < 4; ++slot)
            ASSERT_TRUE(m_engine->SetPlayerSlot(slot, names[slot], user && slot == 0 ? 1 : 0, {}));
        m_engine->SetGameType(type, {}, {}, {});
        ASSERT_TRUE(m_engine->StartNewGame(0));
    }

    // Runs frames until the condition holds or the game ends; true when the
    // condition held.
    bool RunUntil(const std::function<bool()>& done, long limit = 2000000)
    {
        for (long frame = 0; frame < limit && !m_ended; ++frame)
        {
            if (done())
                return true;
            int redrawn = 0;
            const int again = m_engine->RunFrame(redrawn, m_ended);
            m_clock.Advance(again ? 2 : 50);
        }
        return done();
    }

    // True while the user's pick of a wind tile waits.
    bool AtWindTilePick() const
    {
        return m_engine->GetPlaySteps().GetStep() == PSTEP_SEKIGIME_SELECT &&
               m_engine->Pending().mode == kSelectWindTile && !m_engine->IsCurActionDecided();
    }

    // True while the user's turn decision waits; every other question of
    // the user is answered by Enter meanwhile.
    bool AtUserTurn()
    {
        const bool waiting = m_engine->Pending().mode != kSelectNone && !m_engine->IsCurActionDecided();
        if (waiting && m_engine->Pending().mode == kSelectTurn &&
            m_engine->GetPlaySteps().GetStep() == PSTEP_TURN)
            return true;
        if (waiting)
            m_host.GetGameInput()->OnKeyDown(vk::kReturn);
        return false;
    }

    // The user's seat plays as its thinking would: a riichi or a win by the
    // window's declaration commands, a discard by the thinking's tile; every
    // other question is answered by Enter (a wind tile, a pass).
    void PlayUserByThinking()
    {
        const int seat = m_engine->Seats().PlayerToSeat(0);
        const int mode = m_engine->Pending().mode;
        // A result held until the user goes on (a win, a drawn hand): Enter.
        if (m_engine->GetPlaySteps().IsHolding())
        {
            m_host.GetGameInput()->OnKeyDown(vk::kReturn);
            return;
        }
        if (mode == kSelectNone || m_engine->IsCurActionDecided())
            return;
        if (seat < 0 || seat > 3)
        {
            m_host.GetGameInput()->OnKeyDown(vk::kReturn);
            return;
        }
        if (mode != kSelectTurn || m_engine->GetPlaySteps().GetStep() != PSTEP_TURN)
        {
            m_host.GetGameInput()->OnKeyDown(vk::kReturn);
            return;
        }
        const auto& choice = m_engine->View().GetThinkChoice(seat).value;
        if (choice[1] == kDecideRiichi && m_host.IsGameCommandEnabled(CGameInput::kCommandRiichi))
        {
            m_host.OnGameCommand(CGameInput::kCommandRiichi);
            return;
        }
        if (choice[1] == kDecideTsumo && m_host.IsGameCommandEnabled(CGameInput::kCommandWin))
        {
            m_host.OnGameCommand(CGameInput::kCommandWin);
            return;
        }
        const SeatCopy& shown = m_engine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)];
        const HandCopy& hand = shown.hand;
        // A riichi in force lets only the drawn tile go: Enter discards it.
        const bool inForce = shown.riichi.state == 3 || shown.riichi.state == 4;
        for (int place = 0; place < hand.count && place < HandCopy::kTiles && !inForce; ++place)
        {
            const int entry = hand.order[static_cast<std::size_t>(place)];
            if (entry >= 0 && entry < hand.count && hand.kind[static_cast<std::size_t>(entry)] == choice[0] &&
                !m_engine->View().IsDiscardForbidden(seat, place))
            {
                m_engine->Decide(Decision::Discard(place));
                return;
            }
        }
        m_host.GetGameInput()->OnKeyDown(vk::kReturn);
    }

    std::unique_ptr<CEngineUnderTest> m_engine;
    int m_ended = 0;
    std::map<unsigned, int> m_answers;
};
} // namespace

TEST_F(WindowRoles, TheRiichiCutInPlaysAndTheGameWaitsForItsEnd)
{
    ASSERT_NE(m_app.m_pModule, nullptr);
    StartGame(kGameFree, false, 2024);
    // The first riichi of the match starts the cut-in over the table.
    ASSERT_TRUE(RunUntil([&] { return m_host.IsReachCutInRunning(); })) << "no riichi in the match";
    EXPECT_TRUE(m_host.GetPanels().IsPanelVisible(kPanelReachCutIn));
    int w = 0, h = 0;
    m_host.GetPanels().GetPanelSize(kPanelReachCutIn, w, h);
    EXPECT_EQ(w, 944);
    EXPECT_EQ(h, 704);
    // The riichi waits in its step while the frames are stepped; the stick
    // goes on the table only after the cut-in's end.
    int frames = 0;
    while (m_host.IsReachCutInRunning() && frames < 100000)
    {
        EXPECT_EQ(m_engine->GetPlaySteps().GetStep(), PSTEP_REACH);
        int redrawn = 0;
        m_engine->RunFrame(redrawn, m_ended);
        m_clock.Advance(20);
        ++frames;
    }
    EXPECT_GT(frames, 5);
    EXPECT_FALSE(m_host.IsReachCutInRunning());
    EXPECT_FALSE(m_host.GetPanels().IsPanelVisible(kPanelReachCutIn));
}

TEST_F(WindowRoles, WithTheRiichiAnimationOffARiichiGoesOnAtOnce)
{
    SysGameRecord game = m_app.m_Settings.GetSysGameRecord();
    game.EvtSetting[kRiichiAnimationSwitch] = 0;
    m_app.m_Settings.SetSysGameRecord(game);
    StartGame(kGameFree, false, 2024);
    bool cutIn = false;
    const auto riichi = [&]
    {
        cutIn = cutIn || m_host.IsReachCutInRunning();
        for (const auto& seat : m_engine->View().GetShownCopy().seat)
            if (seat.riichi.state != 0)
                return true;
        return false;
    };
    ASSERT_TRUE(RunUntil(riichi)) << "no riichi in the match";
    EXPECT_FALSE(cutIn);
    EXPECT_FALSE(m_host.GetPanels().IsPanelVisible(kPanelReachCutIn));
}

TEST_F(WindowRoles, TheOpenRiichiQuestionDecidesHowTheRiichiIsDeclared)
{
    // Asked only while the game's yaku table has the open riichi: its
    // answer is the riichi the table shows (2 open, 1 closed).
    for (const bool open : {true, false})
    {
        SCOPED_TRACE(open ? "open" : "closed");
        m_dialogs.clear();
        m_answers[COpenRiichiDlg::kTemplateId] = open ? IDOK : IDCANCEL;
        m_ended = 0;
        int seat = -1;
        int decided = -1;
        const auto declared = [&]
        {
            if (m_dialogs[COpenRiichiDlg::kTemplateId] == 1 && decided < 0 &&
                m_engine->GetCurActionKind() == kDecideRiichi && m_engine->IsCurActionDecided())
                decided = m_engine->GetCurActionValue();
            // The game's yaku and the table's own copy (taken when the match
            // begins) allow the open riichi.
            if (CTakuGame* table = m_engine->GetTable();
                table && !table->GetYakuTable().IsOpenRiichiEnabled())
            {
                m_engine->GetYakuData().GetTable().EnableYaku(kOpenRiichiYaku, true);
                table->GetYakuTable().EnableYaku(kOpenRiichiYaku, true);
            }
            PlayUserByThinking();
            seat = m_engine->Seats().PlayerToSeat(0);
            return seat >= 0 && seat < 4 &&
                   m_engine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].riichi.state != 0;
        };
        // Matches until the user's thinking declares a riichi. A whole match
        // without one costs about a minute here, so each case starts with
        // the seed whose match reaches it; the rest stand by for a change of
        // the thinking or the deal.
        const uint32_t first = open ? 5 : 7;
        std::vector<uint32_t> seeds{first};
        for (uint32_t seed = 1; seed < 12; ++seed)
            if (seed != first)
                seeds.push_back(seed);
        bool found = false;
        for (std::size_t tried = 0; tried < seeds.size() && !found; ++tried)
        {
            const uint32_t seed = seeds[tried];
            m_host.SetEngine(nullptr);
            m_engine.reset();
            m_ended = 0;
            StartGame(kGameFree, true, seed);
            found = RunUntil(declared);
        }
        ASSERT_TRUE(found) << "the user never declared a riichi";
        EXPECT_EQ(m_dialogs[COpenRiichiDlg::kTemplateId], 1);
        const int state = m_engine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].riichi.state;
        EXPECT_EQ(decided, open ? 1 : 0);
        EXPECT_EQ(state == 2 || state == 4, open)
            << "riichi state " << state << " open riichi allowed "
            << m_engine->GetTable()->GetYakuTable().IsOpenRiichiEnabled();
        m_host.SetEngine(nullptr);
        m_engine.reset();
    }
}

TEST_F(WindowRoles, TheSortButtonAndF9SortAnUnsortedHandKeepingTheDrawnTileLast)
{
    StartGame(kGameFree, true, 11);
    // The user's character keeps its hand as it comes.
    m_engine->SetNoAutoSort(0, 1);
    int seat = -1;
    const auto kinds = [&]
    {
        const HandCopy& hand = m_engine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
        std::vector<int> shown;
        for (int place = 0; place < hand.count; ++place)
            shown.push_back(hand.kind[static_cast<std::size_t>(hand.order[static_cast<std::size_t>(place)])]);
        return shown;
    };
    for (const bool f9 : {false, true})
    {
        SCOPED_TRACE(f9 ? "F9" : "sort button");
        ASSERT_TRUE(RunUntil([&] { return AtUserTurn(); }));
        seat = m_engine->Seats().PlayerToSeat(0);
        ASSERT_TRUE(seat >= 0 && seat < 4);
        const HandCopy& hand = m_engine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
        const int drawnKind = hand.kind[static_cast<std::size_t>(hand.drawn)];
        if (f9)
            m_host.GetGameInput()->OnKeyDown(vk::kF1 + 8);
        else
            m_host.RunActionButton(actionbutton::kSort);
        std::vector<int> after = kinds();
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(m_engine->GetDrawnTilePlace(seat), static_cast<int>(after.size()) - 1);
        EXPECT_EQ(after.back(), drawnKind);
        after.pop_back();
        EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
        // The drawn tile goes; the next turn is sorted by the other way.
        m_host.GetGameInput()->OnKeyDown(vk::kReturn);
    }
}

TEST_F(WindowRoles, AClickWithThePopupMenuOpenClosesItAndReachesTheHand)
{
    hosttest::CGridHits hits;
    m_host.SetHitTests(&hits);
    StartGame(kGameFree, true, 5);
    ASSERT_TRUE(RunUntil([&] { return AtUserTurn(); }));
    const int seat = m_engine->Seats().PlayerToSeat(0);
    const int place = m_engine->GetDrawnTilePlace(seat);
    m_host.GetMenu().PanelAction(CGameMenu::kOpen, -1, -1);
    ASSERT_TRUE(m_host.GetMenu().IsOpen());
    // Pressed and released on the drawn tile: the menu closes and the tile
    // goes.
    m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, hosttest::CGridHits::X(place), hosttest::CGridHits::kY,
                                   0);
    EXPECT_FALSE(m_host.GetMenu().IsOpen());
    m_host.GetGameInput()->OnMouse(mouseev::kLeftUp, hosttest::CGridHits::X(place), hosttest::CGridHits::kY,
                                   0);
    EXPECT_TRUE(m_engine->IsCurActionDecided());
    EXPECT_EQ(m_engine->GetCurActionKind(), kDecideDiscard);
    EXPECT_EQ(m_engine->GetCurActionValue(), place);
    m_host.SetHitTests(nullptr);
}

TEST_F(WindowRoles, AResearchGameOnAStripWallShowsTheComingWallTiles)
{
    // The medium table draws the wall as a strip: from the first draw of a
    // hand the panel beside it shows the tiles to come.
    CDisplaySettings display = m_app.m_Settings.GetDisplaySettings();
    display.Size = 1;
    m_app.m_Settings.SetDisplaySettings(display);
    StartGame(kGameResearch, false, 3);
    const auto drawn = [&]
    {
        const WallCopy& wall = m_engine->View().GetShownCopy().wall;
        return wall.present != 0 && wall.remaining < 69 && m_engine->GetPlaySteps().GetStep() == PSTEP_TURN;
    };
    ASSERT_TRUE(RunUntil(drawn));
    EXPECT_TRUE(m_host.GetPanels().IsPanelVisible(kPanelWallTiles));
    CDibPicture* panel = m_host.GetPanels().Picture(kPanelWallTiles);
    ASSERT_NE(panel, nullptr);
    const auto tilePixels = [&]
    {
        // The first column under the heading: tiles, not the panel's grey
        // or the key colour.
        const QImage picture = CSurfacePainter::ToImage(*panel);
        int n = 0;
        for (int y = 28; y < 76; ++y)
            for (int x = 4; x < 28; ++x)
                n += picture.pixel(x, y) != qRgb(192, 192, 192) && picture.pixel(x, y) != qRgb(0, 255, 0) ? 1
                                                                                                          : 0;
        return n;
    };
    // It comes folded; a click on its tab opens it, a click on it folds it,
    // and the table beside the tab takes its clicks as before.
    EXPECT_EQ(tilePixels(), 0);
    const EngineRect r = m_host.GetPanels().GetPanelRect(kPanelWallTiles, CScreenPanels::kCurrent);
    EXPECT_EQ(m_host.GetPanels().HitTestPanels(r.left + 100, r.top + 50), kPanelNone);
    const auto click = [&](int x, int y)
    {
        m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, x, y, 0);
        m_host.GetGameInput()->OnMouse(mouseev::kLeftUp, x, y, 0);
    };
    click(r.left + 20, r.top + 12);
    EXPECT_TRUE(m_host.IsWallTilesOpen());
    EXPECT_GT(tilePixels(), 100);
    EXPECT_EQ(m_host.GetPanels().HitTestPanels(r.left + 100, r.top + 50), kPanelWallTiles);
    click(r.left + 100, r.top + 50);
    EXPECT_FALSE(m_host.IsWallTilesOpen());
    EXPECT_EQ(tilePixels(), 0);
    click(r.left + 20, r.top + 12);
    ASSERT_TRUE(m_host.IsWallTilesOpen());

    // The largest table shows the whole wall: the panel goes.
    m_engine->SetOption(EngineOption::ScreenSize, 0);
    EXPECT_FALSE(m_host.GetPanels().IsPanelVisible(kPanelWallTiles));
}

TEST_F(WindowRoles, TheExpertParlourAsksWhetherToLeaveAtTheMatchEnd)
{
    // The user plays by the computer; No plays on, Yes leaves.
    for (const int answer : {IDNO, IDYES})
    {
        SCOPED_TRACE(answer == IDNO ? "play on" : "leave");
        m_dialogs.clear();
        m_answers[CLeaveParlourDlg::kTemplateId] = answer;
        m_ended = 0;
        EngineDebugState debug = m_host.GetDebugModule().GetState();
        debug.autoPlay = 1;
        m_host.GetDebugModule().SetSwitches(debug);
        StartGame(kGameLevel3, true, 21);
        int presses = 0;
        RunUntil(
            [&]
            {
                // The win and draw results wait for Enter.
                if (++presses % 50 == 0)
                    m_host.GetGameInput()->OnKeyDown(vk::kReturn);
                return false;
            },
            3000000);
        ASSERT_EQ(m_ended, 1) << "step " << m_engine->GetPlaySteps().GetStep() << " mode "
                              << m_engine->Pending().mode;
        EXPECT_EQ(m_dialogs[CLeaveParlourDlg::kTemplateId], 1);
        EXPECT_EQ(m_engine->GetEndChoice(), answer == IDNO ? 1 : 0);
        m_host.SetEngine(nullptr);
        m_engine.reset();
    }
}

TEST_F(WindowRoles, TheVsHumanRecordIsOfferedForSaving)
{
    for (const int answer : {static_cast<int>(QMessageBox::Yes), static_cast<int>(QMessageBox::No)})
    {
        m_answers[kMessageBox] = answer;
        EXPECT_EQ(m_host.Roles().Dialogs().AskSaveVsRecord(), answer == QMessageBox::Yes);
    }
    EXPECT_EQ(m_dialogs[kMessageBox], 2);
}

TEST_F(WindowRoles, TheSeatDrawingsWindTilesFollowThePointerAndLookPressedWhileHeld)
{
    StartGame(kGameFree, true, 8);
    ASSERT_TRUE(RunUntil([&] { return AtWindTilePick(); }));
    // The free tiles other than the cursor's, and the middle of each tile
    // where the table drew it.
    const screenlayout::TableLayout& t =
        screenlayout::GetTableLayout(m_engine->GetOption(EngineOption::ScreenSize));
    const screenlayout::Pair size =
        screenlayout::GetLayoutPair(t[screenlayout::kDrawTileSet] == 1 ? 1 : 0, 0, 0);
    const auto middle = [&](int tile)
    {
        return QPoint(t[screenlayout::kDrawBox] + t[screenlayout::kDrawRow] + tile * size.cx + size.cx / 2,
                      t[screenlayout::kDrawBox + 1] + t[screenlayout::kDrawRow + 1] + size.cy / 2);
    };
    std::vector<int> others;
    for (int tile = 0; tile < 4; ++tile)
        if (m_engine->IsWindTileFree(tile) && tile != m_engine->Pending().cursor)
            others.push_back(tile);
    ASSERT_GE(others.size(), 2U);
    const int a = others[0];
    const int b = others[1];
    // What the screen shows of tile a's place (a raised tile reaches above
    // the row).
    const auto look = [&]
    {
        const QPoint m = middle(a);
        return CSurfacePainter::ToImage(m_screen).copy(m.x() - size.cx / 2, m.y() - size.cy, size.cx,
                                                       size.cy * 2);
    };
    const QImage resting = look();
    m_host.GetGameInput()->OnMouse(mouseev::kMove, middle(a).x(), middle(a).y(), 0);
    EXPECT_EQ(m_engine->Pending().cursor, a);
    const QImage underPointer = look();
    EXPECT_NE(underPointer, resting) << "the tile under the pointer is shown apart";
    m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, middle(a).x(), middle(a).y(), 0);
    const QImage pressed = look();
    EXPECT_NE(pressed, underPointer) << "held, it looks pressed";
    // Off the held tile it no longer looks pressed; back on it, it does.
    m_host.GetGameInput()->OnMouse(mouseev::kMove, middle(b).x(), middle(b).y(), 0);
    EXPECT_EQ(look(), underPointer);
    m_host.GetGameInput()->OnMouse(mouseev::kMove, middle(a).x(), middle(a).y(), 0);
    EXPECT_EQ(look(), pressed);
    // Released on the other tile: nothing is picked, the press look goes.
    m_host.GetGameInput()->OnMouse(mouseev::kMove, middle(b).x(), middle(b).y(), 0);
    m_host.GetGameInput()->OnMouse(mouseev::kLeftUp, middle(b).x(), middle(b).y(), 0);
    EXPECT_FALSE(m_engine->IsCurActionDecided());
    EXPECT_EQ(look(), underPointer);
}

TEST_F(WindowRoles, TheNamePlatesShowNoPointsUntilTheSeatDrawingSeatsThePlayers)
{
    // The colours of the right half of a plate's upper row, where its points
    // stand.
    const auto pointsColours = [&](int pos)
    {
        const CDibPicture* plate = m_host.GetPanels().Picture(kPanelNamePlate + pos);
        std::set<QRgb> colours;
        if (plate == nullptr)
            return colours;
        const QImage row = CSurfacePainter::ToImage(*plate).copy(64, 0, 64, 16);
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x)
                colours.insert(row.pixel(x, y));
        return colours;
    };
    StartGame(kGameFree, true, 8);
    ASSERT_TRUE(RunUntil([&] { return AtWindTilePick(); }));
    for (int pos = 0; pos < 4; ++pos)
        EXPECT_EQ(pointsColours(pos).size(), 1U) << "position " << pos << " before the seat drawing";
    ASSERT_TRUE(RunUntil([&] { return AtUserTurn(); }));
    for (int pos = 0; pos < 4; ++pos)
        EXPECT_GT(pointsColours(pos).size(), 1U) << "position " << pos << " in play";
}

TEST_F(WindowRoles, TheDebugDealerEditMovesTheFirstDealerAndItsMarker)
{
    // The test module makes the player at position 2 the first dealer.
    constexpr int kEditedPos = 2;
    constexpr uint32_t kSeed = 5;
    const auto chosen = [&]
    { return m_engine->GetTable() != nullptr && m_engine->View().GetShownCopy().wall.present; };
    StartGame(kGameFree, false, kSeed);
    ASSERT_TRUE(RunUntil(chosen));
    ASSERT_NE(m_engine->GetFirstDealerCandidate(), kEditedPos) << "the dice alone choose position 2";
    m_host.SetEngine(nullptr);
    m_engine.reset();

    ASSERT_TRUE(m_host.GetDebugModule().Load(TV_DEBUG_RIGHT));
    EngineDebugState debug = m_host.GetDebugModule().GetState();
    debug.dealerEdit = 1;
    m_host.GetDebugModule().SetSwitches(debug);
    StartGame(kGameFree, false, kSeed);
    ASSERT_TRUE(RunUntil(chosen));
    EXPECT_EQ(m_engine->GetTable()->GetDealer(), m_engine->Seats().GetSeatAtPos(kEditedPos));
    EXPECT_EQ(m_engine->GetFirstDealerCandidate(), kEditedPos) << "the marker stands at the dealer's place";
}
