#include "characters/CharCatalog.h"
#include "engine/GameEngine.h"
#include "game/TakuGame.h"
#include "platform/Clock.h"
#include "records/DataFolders.h"
#include "rules/TehaiEval.h"
#include "rules/Yama.h"
#include "screen/GameMenu.h"
#include "screen/GameScreen.h"
#include "screen/PageDialog.h"
#include "screen/ScoreGraphDlg.h"
#include "screen/ScreenHost.h"
#include "screen/ScreenLayout.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "widgets/ControlId.h"

#include <QAbstractButton>

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "tests/engine/EngineUnderTest.h"
#include "tests/records/TestSupport.h"
#include "tests/screen/HostTestSupport.h"
#include "tests/widgets/WidgetTestHost.h"

using namespace screenpanel;

namespace
{
class ScreenHostMatch : public hosttest::CWindowGameFixture
{
protected:
    ScreenHostMatch()
    {
        // The clock stands while a modal dialog would run: each is counted
        // and answered at once, the result dialogs by their OK button.
        m_host.SetModalRunner(
            [this](QDialog& dialog)
            {
                dialog.show();
                if (auto* pal = dynamic_cast<CPalDialog*>(&dialog))
                    ++m_dialogs[pal->GetTemplateId()];
                if (auto* ok = FindControl<QAbstractButton>(&dialog, IDOK);
                    ok != nullptr && dynamic_cast<CPageDialog*>(&dialog) != nullptr)
                {
                    ok->click();
                    EXPECT_FALSE(dialog.isVisible());
                }
                else
                    dialog.done(IDOK);
                return dialog.result();
            });
    }
    void AddChara(const std::string& name, const std::string& title, bool user = false)
    {
        hosttest::AddChara(m_catalog, name, title, user);
    }

    // An east round, speed 0, point sticks shown, every presentation on.
    void SetUpSettings()
    {
        RuleRecord rule = m_app.m_Settings.GetRule();
        rule.HanchanType = 2;
        m_app.m_Settings.SetRule(rule);
        SysGameRecord game = m_app.m_Settings.GetSysGameRecord();
        game.ShowTenbou = 1;
        m_app.m_Settings.SetSysGameRecord(game);
        SystemOptions options = m_app.m_Settings.GetSystemOptions();
        options.GameSpeed = 0;
        m_app.m_Settings.SetSystemOptions(options);
    }

    // A free game of four computer characters on the window's host; null
    // when it did not start.
    std::unique_ptr<CEngineUnderTest> StartFourComputers(int seed)
    {
        const char* names[] = {"東風", "南風", "西風", "北風"};
        for (int i = 0; i < 4; ++i)
            AddChara(names[i], std::string("SCRN000") + std::to_string(i + 1));
        auto engine = std::make_unique<CEngineUnderTest>(m_host);
        m_host.SetEngine(engine.get());
        bool ok = engine->CreateRandom();
        engine->SeedRandom(seed);
        for (int slot = 0; slot < 4; ++slot)
            ok = ok && engine->SetPlayerSlot(slot, names[slot], 0, {});
        engine->SetGameType(kGameFree, {}, {}, {});
        if (ok && engine->StartNewGame(0))
            return engine;
        m_host.SetEngine(nullptr);
        return nullptr;
    }
};
} // namespace

TEST_F(ScreenHostMatch, FourComputerPlayersPlayAnEastRoundWithEveryPresentation)
{
    ASSERT_NE(m_app.m_pModule, nullptr);
    SetUpSettings();
    auto engine = StartFourComputers(2024);
    ASSERT_NE(engine, nullptr);

    // What the screen showed during the match.
    std::set<int> shown;
    int ended = 0;
    long frames = 0;
    bool resized = false;
    while (!ended && frames < 3000000)
    {
        int redrawn = 0;
        const int again = engine->RunFrame(redrawn, ended);
        ++frames;
        if (!resized && engine->IsDisplayReady())
        {
            // The middle table size during the game: the bottom strip and
            // the round strip follow its bottom edge and width.
            resized = true;
            engine->SetOption(EngineOption::ScreenSize, 1);
            int w = 0, h = 0;
            m_host.GetPanels().GetPanelSize(kPanelBottomStrip, w, h);
            EXPECT_EQ(w, 760);
            EXPECT_EQ(m_host.GetPanels().Panel(kPanelBottomStrip).current.y, 540 - 24);
            EXPECT_EQ(m_host.GetPanels().Panel(kPanelRoundStrip).current.y, 540 - 24);
            // Every panel of the game lies on the smaller table, the faces
            // at the smaller face size.
            for (int p : {kPanelFace, kPanelFace + 1, kPanelFace + 2, kPanelFace + 3, kPanelNamePlate,
                          kPanelNamePlate + 1, kPanelNamePlate + 2, kPanelNamePlate + 3, kPanelActionBar})
            {
                const EngineRect r = m_host.GetPanels().GetPanelRect(p);
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 760 && r.bottom <= 540) << "panel " << p;
            }
            m_host.GetPanels().GetPanelSize(kPanelFace, w, h);
            EXPECT_LT(w, 120) << "the medium table's faces are smaller";
        }
        // Time passes between frames too: a playing face ends by the clock.
        m_clock.Advance(again ? 2 : 100);
        for (int p = 0; p < kPanelCount; ++p)
            if (m_host.GetPanels().IsPanelVisible(p, CScreenPanels::kCurrent))
                shown.insert(p);
    }
    ASSERT_EQ(ended, 1) << "frames " << frames;
    std::string seen;
    for (int p : shown)
        seen += std::to_string(p) + " ";
    SCOPED_TRACE("panels shown: " + seen);
    EXPECT_FALSE(engine->IsRunning());
    EXPECT_TRUE(resized);
    // Every hand ended with the score graph; some were won.
    EXPECT_GT(m_dialogs[244], 0);
    EXPECT_GT(m_dialogs[207], 0);
    for (int p : {kPanelFace, kPanelNamePlate, kPanelSeatInfo, kPanelBalloon, kPanelPopup, kPanelRoundStrip,
                  kPanelMenuButton, kPanelBottomStrip})
        EXPECT_TRUE(shown.count(p) != 0 || shown.count(p + 1) != 0 || shown.count(p + 2) != 0 ||
                    shown.count(p + 3) != 0)
            << "panel " << p;
    m_host.SetEngine(nullptr);
}

// From a hand's start to its end no wall tile lies face up but the
// indicators the table has turned: the last hand's turned indicators and a
// riichi winner's laid-open ura stack are gone before the new wall shows,
// through the dice and the deal, at every table size.
TEST_F(ScreenHostMatch, NoWallTileButTheTurnedIndicatorsShowsFaceUpFromAHandsStart)
{
    SetUpSettings();
    // Four computers show their hands; the wall stays face down.
    SysGameRecord game = m_app.m_Settings.GetSysGameRecord();
    game.OpenNotShowYama = 1;
    m_app.m_Settings.SetSysGameRecord(game);
    auto engine = StartFourComputers(2024);
    ASSERT_NE(engine, nullptr);

    // The entries of the indicators the table has turned.
    const auto turned = [&]
    {
        std::set<int> entries;
        const CYama& wall = engine->GetTable()->GetYama();
        const int tail = engine->View().GetShownCopy().wall.tail;
        if (wall.IsFirstDoraOpen())
            entries.insert(tail - 5);
        for (int k = 0; k < CYama::kMaxKanDora; ++k)
            if (wall.GetKanDoraState(k) == 1)
                entries.insert(tail - 5 - 2 * (k + 1));
        return entries;
    };
    bool inHand = false;
    bool uraLaidOpen = false;
    bool afterUra = false;
    int handStarts = 0, checked = 0;
    // Turns played in a hand that started after a riichi winner's wall.
    int turnsAfterUra = 0;
    int ended = 0;
    long frames = 0;
    // Until every table size showed a hand and a hand after a riichi
    // winner's was dealt and played into.
    while (!ended && frames < 3000000 && !(handStarts > 3 && turnsAfterUra > 0))
    {
        int redrawn = 0;
        const int again = engine->RunFrame(redrawn, ended);
        ++frames;
        m_clock.Advance(again ? 2 : 100);
        const int step = engine->GetPlaySteps().GetStep();
        if (engine->View().GetTableDisplay().field[TableDisplayState::kWallMark] != 0)
            uraLaidOpen = true;
        if (step == PSTEP_KYOKUSTART && !inHand)
        {
            inHand = true;
            afterUra = uraLaidOpen;
            uraLaidOpen = false;
            // Each hand at the next table size: the four walls, then the
            // dead-wall strip of the two smaller tables.
            engine->SetOption(EngineOption::ScreenSize, handStarts % 3);
            ++handStarts;
        }
        if (step == PSTEP_AGARI || step == PSTEP_HOANPAI || step == PSTEP_PINCHUI || step == PSTEP_KYOKUEND)
            inHand = false;
        if (inHand && afterUra && step == PSTEP_TURN)
            ++turnsAfterUra;
        // What the frames that drew the table showed.
        if (!inHand || !redrawn)
            continue;
        CGameScreen* screen = m_host.GetGameScreen();
        ASSERT_NE(screen, nullptr);
        screen->PrepareDisplay();
        const std::set<int> allowed = turned();
        for (int entry : screen->GetFaceUpWallEntries())
        {
            ASSERT_TRUE(allowed.count(entry) != 0)
                << "entry " << entry << " face up in hand " << handStarts << ", play step " << step
                << ", size " << screen->GetScreenSize();
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_GT(handStarts, 3) << "every table size was shown";
    EXPECT_GT(turnsAfterUra, 0) << "a hand after a riichi winner's laid-open wall was played";
    engine->EndGame();
    m_host.SetEngine(nullptr);
}

TEST_F(ScreenHostMatch, AUserPlaysAnEastRoundByKeysAndClicks)
{
    const char* names[] = {"あなた", "南風", "西風", "北風"};
    AddChara(names[0], "SCRNUSR1", true);
    for (int i = 1; i < 4; ++i)
        AddChara(names[i], std::string("SCRN000") + std::to_string(i + 1));
    SetUpSettings();
    hosttest::CGridHits hits;
    m_host.SetHitTests(&hits);
    auto engine = std::make_unique<CEngineUnderTest>(m_host);
    m_host.SetEngine(engine.get());
    ASSERT_TRUE(engine->CreateRandom());
    engine->SeedRandom(77);
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(engine->SetPlayerSlot(slot, names[slot], slot == 0 ? 1 : 0, {}));
    engine->SetGameType(kGameFree, {}, {}, {});
    ASSERT_TRUE(engine->StartNewGame(0));

    int picks = 0, clicks = 0, keys = 0, passes = 0, goOns = 0, calls = 0, options = 0, graphEntries = -1;
    // Modal graphs of hands that ended before the window was turned on.
    int graphDialogs = 0;
    bool graphOff = false;
    bool checkedEdges = false;
    int ended = 0;
    long frames = 0;
    while (!ended && frames < 3000000)
    {
        int redrawn = 0;
        const int again = engine->RunFrame(redrawn, ended);
        ++frames;
        const int step = engine->GetPlaySteps().GetStep();
        const int mode = engine->Pending().mode;
        if (step == PSTEP_SEKIGIME_SELECT && mode == kSelectWindTile && !engine->IsCurActionDecided())
        {
            // The arrows stop only on free wind tiles.
            m_host.GetGameInput()->OnKeyDown(vk::kRight);
            EXPECT_TRUE(engine->IsWindTileFree(engine->Pending().cursor));
            const int tile = engine->Pending().cursor;
            // The table drawing finds the tile where it drew it: the middle
            // of the cursor's tile hits it, the gap below the row nothing.
            m_host.SetHitTests(nullptr);
            EXPECT_EQ(m_host.HitTestSekigimeTile(0, 0), -1);
            const screenlayout::TableLayout& t =
                screenlayout::GetTableLayout(engine->GetOption(EngineOption::ScreenSize));
            const screenlayout::Pair size =
                screenlayout::GetLayoutPair(t[screenlayout::kDrawTileSet] == 1 ? 1 : 0, 0, 0);
            const int x =
                t[screenlayout::kDrawBox] + t[screenlayout::kDrawRow] + tile * size.cx + size.cx / 2;
            const int y = t[screenlayout::kDrawBox + 1] + t[screenlayout::kDrawRow + 1] + size.cy / 2;
            EXPECT_EQ(m_host.HitTestSekigimeTile(x, y), tile);
            EXPECT_EQ(m_host.HitTestSekigimeTile(x, y + size.cy), -1);
            m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, x, y, 0);
            m_host.GetGameInput()->OnMouse(mouseev::kLeftUp, x, y, 0);
            m_host.SetHitTests(&hits);
            EXPECT_TRUE(engine->IsCurActionDecided());
            ++picks;
        }
        else if (step == PSTEP_TURN && mode == kSelectTurn && !engine->IsCurActionDecided())
        {
            const int seat = engine->Seats().GetSeatAtPos(0);
            const HandCopy& hand = engine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
            if (!checkedEdges)
            {
                // A hand of 11 after a call: the yen key (place 12) and
                // Backspace (13) lie beyond it.
                checkedEdges = true;
                HandCopy& shown = engine->GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
                const int count = shown.count;
                shown.count = 11;
                m_host.GetGameInput()->OnKeyDown(0xDC);
                m_host.GetGameInput()->OnKeyDown(vk::kBack);
                EXPECT_FALSE(engine->IsCurActionDecided());
                shown.count = count;
            }
            std::vector<int> free;
            for (int place = 0; place < hand.count; ++place)
                if (!engine->View().IsDiscardForbidden(seat, place))
                    free.push_back(place);
            ASSERT_FALSE(free.empty());
            const int first = free[0];
            const int second = free.size() > 1 ? free[1] : -1;
            if (clicks + keys == 0)
            {
                // The in-game menu's score status: the engine shows the
                // window after each hand instead of the modal graph.
                m_host.RunMenuAction(menuaction::kScoreStatus);
                EXPECT_EQ(engine->View().GetSysGame().ScoreStatShow, 1);
                EXPECT_EQ(m_app.m_Settings.GetSysGameRecord().ScoreStatShow, 1);
                EXPECT_TRUE(m_host.GetMenuState().scoreStatus);
                ASSERT_NE(m_host.GetScoreGraphWindow(), nullptr);
                EXPECT_TRUE(m_host.GetScoreGraphWindow()->isVisible());
                graphEntries = m_host.GetScoreGraphWindow()->GetInputs().history.GetCount();
                graphDialogs = m_dialogs[244];
            }
            if (second >= 0 && clicks == 0)
            {
                // Pressed on one tile and released on another: nothing.
                m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, hosttest::CGridHits::X(first),
                                               hosttest::CGridHits::kY, 0);
                m_host.GetGameInput()->OnMouse(mouseev::kLeftUp, hosttest::CGridHits::X(second),
                                               hosttest::CGridHits::kY, 0);
                EXPECT_FALSE(engine->IsCurActionDecided());
                // While paused the declarations are off and keys do nothing.
                m_host.GetGameInput()->OnKeyDown(vk::kPause);
                EXPECT_TRUE(engine->IsPaused());
                for (int code = 0; code < 6; ++code)
                    EXPECT_FALSE(m_host.IsGameCommandEnabled(code));
                m_host.GetGameInput()->OnKeyDown('1' + static_cast<unsigned>(first));
                EXPECT_FALSE(engine->IsCurActionDecided());
                // The Pause key resumes: the pause picture slides out first.
                m_host.GetGameInput()->OnKeyDown(vk::kPause);
                for (int i = 0; i < 1000 && engine->IsPaused(); ++i)
                {
                    int dummy = 0;
                    engine->RunFrame(dummy, ended);
                    m_clock.Advance(20);
                }
                EXPECT_FALSE(engine->IsPaused());
            }
            if ((clicks + keys) % 2 == 0)
            {
                m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, hosttest::CGridHits::X(first),
                                               hosttest::CGridHits::kY, 0);
                m_host.GetGameInput()->OnMouse(mouseev::kLeftUp, hosttest::CGridHits::X(first),
                                               hosttest::CGridHits::kY, 0);
                ++clicks;
            }
            else
            {
                m_host.GetGameInput()->OnKeyDown(first < 9 ? '1' + static_cast<unsigned>(first) : '0');
                ++keys;
            }
            EXPECT_TRUE(engine->IsCurActionDecided());
            EXPECT_EQ(engine->GetCurActionValue(), first);
        }
        else if (step == PSTEP_NAKI && mode == kSelectClaim &&
                 !engine->GetCurActions()
                      .decided[static_cast<std::size_t>(engine->Seats().GetSeatAtPos(0) & 3)])
        {
            // The first pon offered is taken by its command, every other
            // claim passed with Enter, or with a click while the
            // score-status window stands over the table (Enter is its OK).
            const CScoreGraphDlg* open = m_host.GetScoreGraphWindow();
            if (calls == 0 && m_host.IsGameCommandEnabled(CGameInput::kCommandPon))
            {
                m_host.OnGameCommand(CGameInput::kCommandPon);
                ++calls;
            }
            else if (open != nullptr && open->isVisible())
            {
                m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, 5, 5, 0);
                ++passes;
            }
            else
            {
                m_host.GetGameInput()->OnKeyDown(vk::kReturn);
                ++passes;
            }
        }
        else if ((mode == kSelectChi || mode == kSelectPon || mode == kSelectKan) &&
                 !engine->IsCurActionDecided())
        {
            // Which of several options: the arrows move, Enter chooses.
            m_host.GetGameInput()->OnKeyDown(vk::kRight);
            m_host.GetGameInput()->OnKeyDown(vk::kReturn);
            ++options;
        }
        else if (!again && engine->GetPlaySteps().IsHolding())
        {
            // A result held until the user goes on: a click anywhere.
            m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, 5, 5, 0);
            ++goOns;
        }
        const CScoreGraphDlg* graph = m_host.GetScoreGraphWindow();
        if (!graphOff && graphEntries >= 0 && graph != nullptr &&
            graph->GetInputs().history.GetCount() > graphEntries)
        {
            // The hand's end refreshed the window; the menu turns it off.
            EXPECT_EQ(m_dialogs[244], graphDialogs) << "the window, not the modal graph";
            m_host.RunMenuAction(menuaction::kScoreStatus);
            EXPECT_EQ(engine->View().GetSysGame().ScoreStatShow, 0);
            EXPECT_EQ(m_app.m_Settings.GetSysGameRecord().ScoreStatShow, 0);
            EXPECT_FALSE(graph->isVisible());
            graphOff = true;
        }
        // Time passes between frames too: a playing face ends by the clock.
        m_clock.Advance(again ? 2 : 100);
    }
    ASSERT_EQ(ended, 1) << "frames " << frames << " step " << engine->GetPlaySteps().GetStep() << "/"
                        << engine->GetPlaySteps().GetSubStep() << " mode " << engine->Pending().mode
                        << " overlay " << engine->GetPlaySteps().GetOverlay() << " phase "
                        << engine->GetSeqPhase();
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(checkedEdges);
    EXPECT_GT(clicks, 0);
    EXPECT_GT(keys, 0);
    EXPECT_GT(goOns, 0);
    // The end of the match was shown and ended by "終了".
    EXPECT_EQ(m_dialogs[208], 1);
    // The score-status window was turned off again; the later hands ended
    // with the modal graph.
    EXPECT_TRUE(graphOff);
    EXPECT_GT(m_dialogs[244], 0);
    RecordProperty("calls", calls);
    RecordProperty("options", options);
    m_host.SetHitTests(nullptr);
    m_host.SetEngine(nullptr);
}

namespace
{
// A match whose user, playing as the test does, calls a pon and a chi,
// declares riichi and wins.
constexpr uint32_t kPlaySeed = 3;

// The debug module's deal editor, answered by the test: each hand's wall
// comes from a seed and the number of hands played. Without it the table
// shuffles from the date and time, and the match is another at every run.
class CSeededWalls : public IEngineDebug
{
public:
    explicit CSeededWalls(uint32_t seed) : m_nSeed(seed) {}
    EngineDebugState GetDebugState() override
    {
        EngineDebugState state;
        state.loaded = true;
        state.dealEdit = 1;
        return state;
    }
    void DebugOyaEdit(CTaku&, int&) override {}
    void DebugHaipaiEdit(CTaku& table) override
    {
        CTehai red;
        const int reds = table.GetYakuTable().GetAkaPai(red);
        table.GetYama().BuildFromSeed(m_nSeed * 7919u + static_cast<uint32_t>(table.GetHandsPlayed()),
                                      reds > 0 ? &red : nullptr);
        table.GetYama().SetupDeadWall();
    }
    void DebugDoraEdit(CTaku&) override {}
    void DebugTsumikomi(CTaku&) override {}
    void DebugTsumoEdit(CTaku&) override {}

private:
    uint32_t m_nSeed;
};

// The place of the hand whose discard leaves the fewest tiles to go, among
// those that may go; the first of them on a tie.
int BestDiscard(const CGameEngine& engine, int seat, const HandCopy& hand)
{
    int best = -1;
    int bestShanten = 99;
    for (int place = 0; place < hand.count; ++place)
    {
        if (engine.View().IsDiscardForbidden(seat, place))
            continue;
        std::array<uint8_t, kPaiKinds> counts{};
        for (int i = 0; i < hand.count; ++i)
            if (i != place && hand.kind[static_cast<std::size_t>(i)] >= 0 &&
                hand.kind[static_cast<std::size_t>(i)] < kPaiKinds)
                ++counts[static_cast<std::size_t>(hand.kind[static_cast<std::size_t>(i)])];
        const int shanten = CTehaiEval::FindLeastShantenOfCounts(counts).Least();
        if (shanten < bestShanten)
        {
            best = place;
            bestShanten = shanten;
        }
    }
    return best;
}
} // namespace

// A user plays with the settings of a fresh installation (every presentation
// on, the discard slide among them) by clicks and keys, through a pon, a chi,
// a riichi and a win. Whenever the game waits for the user, the screen shows
// the table as it stands and says that it waits.
TEST_F(ScreenHostMatch, TheScreenKeepsUpWithTheTableThroughCallsRiichiAndAWin)
{
    const char* names[] = {"あなた", "南風", "西風", "北風"};
    AddChara(names[0], "SCRNUSR1", true);
    for (int i = 1; i < 4; ++i)
        AddChara(names[i], std::string("SCRN000") + std::to_string(i + 1));
    ASSERT_NE(m_app.m_Settings.GetSysGameRecord().EvtSetting[3], 0) << "the discard slide is on by default";
    hosttest::CGridHits hits;
    m_host.SetHitTests(&hits);
    CSeededWalls walls(kPlaySeed);
    const CEngineHost window = m_host.Roles();
    auto engine = std::make_unique<CEngineUnderTest>(CEngineHost(window.App(), window.Screen(),
                                                                 window.Faces(), window.Dialogs(),
                                                                 window.Sound(), walls, window.Net()));
    m_host.SetEngine(engine.get());
    ASSERT_TRUE(engine->CreateRandom());
    engine->SeedRandom(static_cast<int>(kPlaySeed));
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(engine->SetPlayerSlot(slot, names[slot], slot == 0 ? 1 : 0, {}));
    engine->SetGameType(kGameFree, {}, {}, {});
    ASSERT_TRUE(engine->StartNewGame(0));

    CActionBar& bar = m_host.GetActionBar();
    // Clicks the action bar's button of a declaration.
    auto clickButton = [&](int id)
    {
        for (int i = 0; i < bar.GetCount(); ++i)
        {
            if (bar.GetId(i) != id)
                continue;
            const EngineRect panel =
                m_host.GetPanels().GetPanelRect(kPanelActionBar, CScreenPanels::kCurrent);
            const EngineRect button = bar.GetButtonRect(i);
            const int x = panel.left + button.left + 4, y = panel.top + button.top + 4;
            m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, x, y, 0);
            m_host.GetGameInput()->OnMouse(mouseev::kLeftUp, x, y, 0);
            return true;
        }
        return false;
    };
    // What the screen shows of the table at a wait.
    auto checkScreen = [&](const char* where)
    {
        SCOPED_TRACE(where);
        CGameScreen* screen = m_host.GetGameScreen();
        ASSERT_NE(screen, nullptr);
        const bool hideCalled = engine->View().GetSysGame().HideKawaNakare != 0;
        for (int pos = 0; pos < 4; ++pos)
        {
            const CKawa& river = engine->GetTable()->GetPlayer(engine->Seats().GetSeatAtPos(pos)).GetKawa();
            int count = 0;
            for (int i = 0; i < river.GetCount(); ++i)
                count += hideCalled && river.GetAt(i).IsCalled() ? 0 : 1;
            EXPECT_EQ(screen->GetDrawnRiverCount(pos), count) << "river of position " << pos;
        }
        // The call buttons lit are those that are offered now.
        for (int i = 0; i < bar.GetCount(); ++i)
        {
            if (bar.GetId(i) > actionbutton::kWin)
                continue;
            EXPECT_EQ(bar.IsEnabled(i), m_host.IsGameCommandEnabled(bar.GetId(i)))
                << "button " << bar.GetId(i);
        }
        // A hold says so in the bottom bar.
        EXPECT_EQ(m_host.GetPainter().GetBottomPrompt().empty(), !engine->GetPlaySteps().IsHolding());
    };

    int pons = 0, chis = 0, riichis = 0, wins = 0, goOns = 0, waits = 0;
    bool riichiChoice = false;
    int ended = 0;
    long frames = 0;
    while (!ended && frames < 1000000 && !(wins > 0 && goOns > 0 && pons > 0 && chis > 0 && riichis > 0))
    {
        int redrawn = 0;
        const int again = engine->RunFrame(redrawn, ended);
        ++frames;
        const int step = engine->GetPlaySteps().GetStep();
        const int mode = engine->Pending().mode;
        const int seat = engine->Seats().GetSeatAtPos(0) & 3;
        const bool userTurn = step == PSTEP_TURN && mode == kSelectTurn && !engine->IsCurActionDecided();
        const bool userClaim = step == PSTEP_NAKI && mode == kSelectClaim &&
                               !engine->GetCurActions().decided[static_cast<std::size_t>(seat)];
        const bool option =
            (mode == kSelectChi || mode == kSelectPon || mode == kSelectKan) && !engine->IsCurActionDecided();
        const bool holding = !again && engine->GetPlaySteps().IsHolding();
        if (userTurn || userClaim || option || holding)
        {
            ++waits;
            checkScreen(userTurn ? "turn" : userClaim ? "claim" : option ? "option" : "hold");
        }
        if (riichiChoice && holding)
            ADD_FAILURE() << "the riichi tile waited for a click";
        if (step == PSTEP_SEKIGIME_SELECT && mode == kSelectWindTile && !engine->IsCurActionDecided())
        {
            // The seat drawing: Enter picks the cursor's wind tile.
            m_host.GetGameInput()->OnKeyDown(vk::kReturn);
            EXPECT_TRUE(engine->IsCurActionDecided());
        }
        else if (userTurn)
        {
            const HandCopy& hand = engine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
            const int riichi =
                engine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].riichi.state;
            if (riichiChoice)
            {
                // Straight after the declaration: the riichi tile is chosen.
                EXPECT_TRUE(riichi == 1 || riichi == 2) << "riichi state " << riichi;
                riichiChoice = false;
            }
            if (m_host.IsGameCommandEnabled(CGameInput::kCommandWin))
            {
                ASSERT_TRUE(clickButton(actionbutton::kWin));
                ++wins;
                continue;
            }
            if (riichis == 0 && pons > 0 && chis > 0 &&
                m_host.IsGameCommandEnabled(CGameInput::kCommandRiichi))
            {
                // F5 declares riichi.
                m_host.GetGameInput()->OnKeyDown(vk::kF1 + 4);
                ASSERT_TRUE(engine->IsCurActionDecided());
                ++riichis;
                riichiChoice = true;
                continue;
            }
            const int place = BestDiscard(*engine, seat, hand);
            ASSERT_GE(place, 0);
            // The hand place's key: the digits, then minus, equals,
            // backslash and Backspace.
            static constexpr unsigned kPlaceKeys[] = {'1', '2', '3', '4',  '5',  '6',  '7',
                                                      '8', '9', '0', 0xBD, 0xBB, 0xDC, vk::kBack};
            m_host.GetGameInput()->OnKeyDown(kPlaceKeys[place]);
            ASSERT_TRUE(engine->IsCurActionDecided()) << "place " << place << " of " << hand.count;
        }
        else if (userClaim)
        {
            if (m_host.IsGameCommandEnabled(CGameInput::kCommandWin))
            {
                ASSERT_TRUE(clickButton(actionbutton::kWin));
                ++wins;
            }
            else if (pons == 0 && m_host.IsGameCommandEnabled(CGameInput::kCommandPon))
            {
                ASSERT_TRUE(clickButton(actionbutton::kPon));
                ++pons;
            }
            else if (chis == 0 && m_host.IsGameCommandEnabled(CGameInput::kCommandChi))
            {
                ASSERT_TRUE(clickButton(actionbutton::kChi));
                ++chis;
            }
            else
                m_host.GetGameInput()->OnKeyDown(vk::kReturn);
        }
        else if (option)
        {
            m_host.GetGameInput()->OnKeyDown(vk::kReturn);
        }
        else if (holding)
        {
            // A click on the table or Enter goes on.
            if (goOns % 2 == 0)
                m_host.GetGameInput()->OnMouse(mouseev::kLeftDown, 300, 300, 0);
            else
                m_host.GetGameInput()->OnKeyDown(vk::kReturn);
            EXPECT_FALSE(engine->GetPlaySteps().IsHolding());
            ++goOns;
        }
        m_clock.Advance(again ? 2 : 100);
    }
    EXPECT_GT(waits, 0);
    EXPECT_GT(goOns, 0);
    EXPECT_GT(pons, 0) << "frames " << frames;
    EXPECT_GT(chis, 0);
    EXPECT_GT(riichis, 0);
    EXPECT_GT(wins, 0);
    engine->EndGame();
    m_host.SetHitTests(nullptr);
    m_host.SetEngine(nullptr);
}
