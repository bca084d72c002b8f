#include "screen/GameInput.h"

#include "engine/GameEngine.h"
#include "engine/HeadlessHost.h"
#include "engine/TableCopy.h"
#include "screen/ScreenPanels.h"
#include "screen/VirtualKeys.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/EngineUnderTest.h"

using namespace screenpanel;

namespace
{
class CNoHits : public IInputScreen
{
public:
    int HitTestSekigimeTile(int, int) override { return -1; }
    int HitTestHand(int, int, int) override { return -1; }
};

// A panel to drag on a table of 400 x 300, with no game running.
class GameInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panels.SetTableSize(400, 300);
        panels.ResetPanelLayout(true, true);
        ASSERT_TRUE(panels.CreatePanel(kPanelSeatMap, 100, 60));
        panels.MovePanel(kPanelSeatMap, 100, 100);
        panels.ShowPanel(kPanelSeatMap);
        panels.CommitPanelState();
        input.SetClientSize(400, 300);
    }

    EngineRect Rect() const { return panels.GetPanelRect(kPanelSeatMap, CScreenPanels::kTarget); }

    CHeadlessHost host;
    std::unique_ptr<CEngineUnderTest> engine = std::make_unique<CEngineUnderTest>(host);
    CScreenPanels panels;
    CNoHits hits;
    CGameInput input{*engine, panels, hits};
};
} // namespace

TEST_F(GameInputTest, DraggingSnapsWithCtrlAndShiftAndTheDropKeepsThePanelInView)
{
    // Grab the panel 10 pixels into it.
    EXPECT_TRUE(input.OnMouse(mouseev::kLeftDown, 110, 110, 0));
    EXPECT_EQ(input.GetCapture(), CGameInput::kCapturePanel);
    input.OnMouse(mouseev::kMove, 123, 141, 0);
    EXPECT_EQ(Rect().left, 113);
    EXPECT_EQ(Rect().top, 131);
    // Shift snaps to the grid at once, and letting it go puts the panel back.
    input.OnKeyDown(vk::kShift);
    EXPECT_EQ(Rect().left, 112);
    EXPECT_EQ(Rect().top, 128);
    input.OnKeyUp(vk::kShift);
    EXPECT_EQ(Rect().left, 113);
    // Ctrl pulls it to an edge within 16 pixels.
    input.OnKeyDown(vk::kControl);
    input.OnMouse(mouseev::kMove, 20, 141, 0);
    EXPECT_EQ(Rect().left, 0);
    input.OnKeyUp(vk::kControl);

    // Dropped with its right edge at 3: it lands with the right edge at 8.
    input.OnMouse(mouseev::kLeftUp, 3 - 100 + 10, 150, 0);
    EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureNone);
    EXPECT_EQ(Rect().right, 8);
    panels.CommitPanelState();

    // Dropped beyond the right: its left edge stays at the width - 9.
    const EngineRect r = Rect();
    input.OnMouse(mouseev::kLeftDown, r.left + 50, r.top + 10, 0);
    input.OnMouse(mouseev::kLeftUp, 450, 100, 0);
    EXPECT_EQ(Rect().left, 400 - 9);
}

TEST_F(GameInputTest, WithoutAPlayStepNothingIsDecidedAndNoDeclarationIsEnabled)
{
    EXPECT_FALSE(input.OnKeyDown('1'));
    EXPECT_FALSE(engine->IsCurActionDecided());
    for (int code = 0; code < 6; ++code)
        EXPECT_FALSE(input.IsCommandEnabled(code));
    // A click on the table outside every panel is not a drag.
    input.OnMouse(mouseev::kLeftDown, 350, 20, 0);
    EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureNone);
}

namespace
{
// What the input asked of the screen, in order.
class CRecordingScreen : public IInputScreen
{
public:
    // Hand place i of the bottom position lies at x 100 + 10 i, y 200-209,
    // of the top position at y 20-29; the wall lies at x 300-349; wind tile
    // i of the seat drawing at x 100 + 20 i, y 50-59.
    int HitTestSekigimeTile(int x, int y) override
    {
        return y >= 50 && y < 60 && x >= 100 && x < 180 ? (x - 100) / 20 : -1;
    }
    int HitTestHand(int x, int y, int pos) override
    {
        const int top = pos == 0 ? 200 : pos == 2 ? 20 : -100;
        return y >= top && y < top + 10 && x >= 100 && x < 240 ? (x - 100) / 10 : -1;
    }
    bool IsOnWall(int x, int) override { return x >= 300 && x < 350; }
    void RedrawLayers(uint32_t flags) override { calls.push_back("layers " + std::to_string(flags)); }
    void ShowLiftedTile(int place, int, int) override { calls.push_back("lift " + std::to_string(place)); }
    void HideLiftedTile() override { calls.push_back("drop"); }
    void SetGameCursor(int kind) override { cursor = kind; }
    bool ReplayKey(unsigned key) override
    {
        calls.push_back("replay " + std::string(1, static_cast<char>(key)));
        return key == ' ';
    }
    void ShowDiscardWaits(int place) override { calls.push_back("waits " + std::to_string(place)); }
    void HighlightOwnHand(bool on) override { calls.push_back(on ? "light" : "dark"); }
    void OpenFaceMenu(int pos, int, int) override { calls.push_back("face menu " + std::to_string(pos)); }
    void TogglePopupMenu(int, int) override { calls.push_back("menu"); }
    bool MenuKey(unsigned key) override
    {
        if (menuOpen)
            calls.push_back("menu key " + std::to_string(key));
        return menuOpen;
    }
    int HelpTopicAt(int x, int) override { return x < 50 ? 316 : 0; }
    void OpenHelpTopic(int topic) override { calls.push_back("help " + std::to_string(topic)); }
    void SetHelpCursor(bool on) override { calls.push_back(on ? "help cursor" : "arrow"); }
    void SetPressed(bool on) override { pressed = on; }
    void ShowInputChanges() override { shown = true; }

    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
    int cursor = CGameInput::kCursorIdle;
    bool menuOpen = false;
    bool pressed = false;
    // Whether an input asked for its changes to be shown.
    bool shown = false;
};

// The user's turn at the bottom position with fourteen tiles in hand and a
// face panel at the top left.
class TurnInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int pos = 0; pos < 4; ++pos)
        {
            engine->Seats().SetPlayerAtPos(pos, pos);
            engine->Seats().SetSeatAtPos(pos, pos);
        }
        HandCopy& hand = engine->GetShownCopy().seat[0].hand;
        hand.Reset();
        hand.count = 14;
        for (int i = 0; i < 14; ++i)
            hand.kind[static_cast<std::size_t>(i)] = i % 9;
        hand.drawn = 13;
        engine->GetPlaySteps().SetPlayStep(PSTEP_TURN, 0, 0);
        engine->StartSelection(0, kSelectTurn);
        panels.SetTableSize(400, 300);
        panels.ResetPanelLayout(true, true);
        ASSERT_TRUE(panels.CreatePanel(kPanelFace + 2, 40, 40));
        panels.Picture(kPanelFace + 2)->FillRect(0, 0, 40, 40, 0x00FF0000, 10000);
        panels.MovePanel(kPanelFace + 2, 0, 0);
        panels.ShowPanel(kPanelFace + 2);
        panels.CommitPanelState();
    }

    void SetRiichi(int state) { engine->GetShownCopy().seat[0].riichi.state = state; }

    CHeadlessHost host;
    std::unique_ptr<CEngineUnderTest> engine = std::make_unique<CEngineUnderTest>(host);
    CScreenPanels panels;
    CRecordingScreen screen;
    CGameInput input{*engine, panels, screen};
};
} // namespace

TEST_F(TurnInputTest, HoldingTheRightButtonOnATileShowsTheWaitsOfADeclaredRiichi)
{
    using Calls = std::vector<std::string>;
    SetRiichi(1);
    EXPECT_TRUE(input.OnMouse(mouseev::kRightDown, 135, 205, 0));
    EXPECT_EQ(input.GetCapture(), CGameInput::kCapturePreview);
    input.OnMouse(mouseev::kMove, 136, 205, 0);
    input.OnMouse(mouseev::kMove, 145, 205, 0);
    input.OnMouse(mouseev::kMove, 138, 205, 0);
    input.OnMouse(mouseev::kRightUp, 138, 205, 0);
    EXPECT_EQ(screen.Take(), (Calls{"waits 3", "waits -1", "waits 3", "waits -1"}))
        << "off the tile the waits go, back on it they return, the release hides them";
    EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureNone);
    EXPECT_FALSE(engine->IsCurActionDecided()) << "a preview discards nothing";

    // Without a declared riichi, or once it is in force, the right button
    // opens the menu instead.
    for (int state : {0, 3})
    {
        SetRiichi(state);
        EXPECT_TRUE(input.OnMouse(mouseev::kRightDown, 135, 205, 0));
        EXPECT_EQ(screen.Take(), (Calls{"menu"})) << state;
        EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureNone);
    }
    // On a face its character's menu opens.
    EXPECT_TRUE(input.OnMouse(mouseev::kRightDown, 10, 10, 0));
    EXPECT_EQ(screen.Take(), (Calls{"face menu 2"}));
}

TEST_F(TurnInputTest, EndLightsTheHandWhileHeldAndHelpModeTakesOneClick)
{
    using Calls = std::vector<std::string>;
    input.OnKeyDown(vk::kEnd);
    input.OnKeyUp(vk::kEnd);
    EXPECT_EQ(screen.Take(), (Calls{"light", "dark"}));

    // Help mode: the click opens the topic of what lies under it and ends
    // the mode; nothing is discarded.
    input.OnCommand(CGameInput::kCommandHelp);
    EXPECT_TRUE(input.IsHelpMode());
    EXPECT_TRUE(input.OnMouse(mouseev::kLeftDown, 10, 10, 0));
    EXPECT_FALSE(input.IsHelpMode());
    EXPECT_EQ(screen.Take(), (Calls{"help cursor", "arrow", "help 316"}));
    // A key ends it too, and a click on nothing opens no topic.
    input.OnCommand(CGameInput::kCommandHelp);
    EXPECT_TRUE(input.OnKeyDown('1'));
    EXPECT_FALSE(input.IsHelpMode());
    input.OnCommand(CGameInput::kCommandHelp);
    input.OnMouse(mouseev::kLeftDown, 135, 205, 0);
    input.OnMouse(mouseev::kLeftUp, 135, 205, 0);
    EXPECT_EQ(screen.Take(), (Calls{"help cursor", "arrow", "help cursor", "arrow"}));
    EXPECT_FALSE(engine->IsCurActionDecided()) << "the key and the clicks of help mode discard nothing";

    // Out of help mode the same click and key discard.
    EXPECT_TRUE(input.OnKeyDown('4'));
    EXPECT_TRUE(engine->IsCurActionDecided());
}

TEST_F(TurnInputTest, InAReplayTheTurnsKeysGoToTheReplayFirst)
{
    using Calls = std::vector<std::string>;
    input.OnKeyDown(vk::kSpace);
    EXPECT_EQ(screen.Take(), Calls{}) << "outside a replay";
    engine->SetReplay(true);
    EXPECT_TRUE(input.OnKeyDown(vk::kSpace));
    EXPECT_TRUE(input.OnKeyDown('4'));
    EXPECT_EQ(screen.Take(), (Calls{"replay  ", "replay 4"}));
    EXPECT_TRUE(engine->IsCurActionDecided()) << "a key the replay does not take keeps its meaning";
}

namespace
{
// The shown order of the bottom hand's first places.
std::vector<int> Order(const CGameEngine& engine, int places)
{
    const HandCopy& hand = engine.View().GetShownCopy().seat[0].hand;
    return {hand.order.begin(), hand.order.begin() + places};
}
} // namespace

TEST_F(TurnInputTest, ShiftHeldLetsTheUserMoveATileToAnotherPlaceOfTheHand)
{
    using Calls = std::vector<std::string>;
    ASSERT_TRUE(panels.CreatePanel(kPanelDraggedTile, 10, 10));
    CPlayStepMachine& steps = engine->GetPlaySteps();
    struct Case
    {
        const char* what;
        int releaseX, releaseY;
        bool shiftFirst;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"dropped on place 6", 165, 205, false, {0, 1, 2, 4, 5, 6, 3, 7}},
        {"dropped on place 0", 101, 205, false, {3, 0, 1, 2, 4, 5, 6, 7}},
        {"half a tile below place 6", 165, 213, false, {0, 1, 2, 4, 5, 6, 3, 7}},
        {"released off the hand", 165, 260, false, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"Shift let go first", 165, 205, true, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        engine->GetShownCopy().seat[0].hand.Reset();
        engine->GetShownCopy().seat[0].hand.count = 14;
        EXPECT_TRUE(input.OnKeyDown(vk::kShift));
        ASSERT_EQ(steps.GetOverlay(), kOverlayArrange);
        // Lift the tile at place 3: its place stays open.
        EXPECT_TRUE(input.OnMouse(mouseev::kLeftDown, 135, 205, 0));
        EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureMoveTile);
        EXPECT_EQ(steps.GetOverlayParam1(), 3);
        EXPECT_EQ(steps.GetOverlayParam2(), 3);
        input.OnMouse(mouseev::kMove, c.releaseX, c.releaseY, 0);
        if (c.shiftFirst)
            input.OnKeyUp(vk::kShift);
        input.OnMouse(mouseev::kLeftUp, c.releaseX, c.releaseY, 0);
        EXPECT_EQ(Order(*engine, 8), c.order);
        EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureNone);
        EXPECT_EQ(steps.GetOverlayParam1(), -1);
        const Calls calls = screen.Take();
        ASSERT_GE(calls.size(), 3U);
        EXPECT_EQ(calls.front(), "lift 3");
        EXPECT_EQ(calls[calls.size() - 2], "drop");
        if (!c.shiftFirst)
            input.OnKeyUp(vk::kShift);
        EXPECT_FALSE(engine->IsCurActionDecided()) << "rearranging discards nothing";
        steps.EndOverlay();
    }
}

TEST_F(TurnInputTest, WhileTheHandIsRearrangedKeysChooseNothing)
{
    input.OnKeyDown(vk::kShift);
    EXPECT_EQ(engine->GetPlaySteps().GetOverlay(), kOverlayArrange);
    input.OnKeyDown('4');
    input.OnKeyDown(vk::kReturn);
    EXPECT_FALSE(engine->IsCurActionDecided());
    EXPECT_FALSE(input.IsCommandEnabled(CGameInput::kCommandRiichi));
    engine->GetPlaySteps().EndOverlay();

    // Shift during a panel drag only snaps the panel.
    input.OnKeyUp(vk::kShift);
    input.OnMouse(mouseev::kLeftDown, 10, 10, 0);
    ASSERT_EQ(input.GetCapture(), CGameInput::kCapturePanel);
    input.OnKeyDown(vk::kShift);
    EXPECT_EQ(engine->GetPlaySteps().GetOverlay(), kOverlayNone);
}

TEST_F(TurnInputTest, TheRightButtonHeldShowsTheWallOrEveryHandFaceUp)
{
    using Calls = std::vector<std::string>;
    const std::string wallLayers = "layers " + std::to_string(kLayerWall);
    const std::string handLayers = "layers " + std::to_string(0xFU * kLayerHand);
    engine->SetHandOpenMode(1, 2);
    const auto wallOpen = [&]
    { return engine->View().GetTableDisplay().field[TableDisplayState::kWallOpen]; };
    const auto handMode = [&](int pos)
    {
        return engine->View()
            .GetTableDisplay()
            .field[static_cast<std::size_t>(TableDisplayState::kHandMode + pos)];
    };

    for (const int step : {PSTEP_AGARI, PSTEP_HOANPAI, PSTEP_PINCHUI})
    {
        SCOPED_TRACE(step);
        engine->GetPlaySteps().SetPlayStep(step, 0, 0);
        // The wall: open while held, wherever the pointer goes.
        EXPECT_TRUE(input.OnMouse(mouseev::kRightDown, 310, 100, 0));
        EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureWall);
        EXPECT_EQ(wallOpen(), 1);
        input.OnMouse(mouseev::kMove, 10, 100, 0);
        EXPECT_EQ(wallOpen(), 1);
        input.OnMouse(mouseev::kRightUp, 10, 100, 0);
        EXPECT_EQ(wallOpen(), 0);
        EXPECT_EQ(screen.Take(), (Calls{wallLayers, wallLayers}));

        // Any hand: all four face up, then each back to its own mode.
        EXPECT_TRUE(input.OnMouse(mouseev::kRightDown, 120, 25, 0));
        EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureHands);
        for (int pos = 0; pos < 4; ++pos)
            EXPECT_EQ(handMode(pos), 2) << pos;
        input.OnMouse(mouseev::kCancel, 0, 0, 0);
        EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureNone);
        EXPECT_EQ(handMode(0), 1);
        EXPECT_EQ(handMode(1), 2);
        EXPECT_EQ(screen.Take(), (Calls{handLayers, handLayers}));

        // Elsewhere the right button opens the menu.
        EXPECT_TRUE(input.OnMouse(mouseev::kRightDown, 120, 120, 0));
        EXPECT_EQ(screen.Take(), (Calls{"menu"}));
    }

    // In the user's turn of a free game the wall is not looked into; in a
    // research game it is, open only while the pointer stays on it.
    engine->GetPlaySteps().SetPlayStep(PSTEP_TURN, 0, 0);
    input.OnMouse(mouseev::kRightDown, 310, 100, 0);
    EXPECT_EQ(screen.Take(), (Calls{"menu"}));
    engine->SetGameType(kGameResearch, "", "", "");
    input.OnMouse(mouseev::kRightDown, 310, 100, 0);
    EXPECT_EQ(wallOpen(), 1);
    input.OnMouse(mouseev::kMove, 10, 100, 0);
    EXPECT_EQ(wallOpen(), 0);
    input.OnMouse(mouseev::kMove, 320, 100, 0);
    EXPECT_EQ(wallOpen(), 1);
    input.OnMouse(mouseev::kRightUp, 320, 100, 0);
    EXPECT_EQ(wallOpen(), 0);
    EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureNone);
}

TEST_F(TurnInputTest, APointerComingToATileOfSeveralChisStepsToTheCursorsNeighbour)
{
    // Chi of a 4 with 2-3, 3-5 or 5-6: the hand's first 2, 3, 5 and 6 (places
    // 1, 2, 4, 5) belong to the options {0}, {0, 1}, {1, 2} and {2}.
    engine->GetPlaySteps().SetPlayStep(PSTEP_NAKI, 0, 0);
    engine->StartSelection(0, kSelectChi);
    ClaimView claim;
    claim.tile = 3;
    claim.chi = {{1, 2, 0}, {2, 4, 1}, {4, 5, 2}};
    engine->SetClaimView(claim);
    engine->SetSelectCursor(0);
    struct Step
    {
        int place;
        int cursor;
    };
    // Onto place 2 the cursor steps from 0 to its neighbour 1 and stays
    // there; onto place 4 on to 2; place 5 holds only 2; place 1 only 0; a
    // tile of no option leaves the cursor.
    const Step steps[] = {{2, 1}, {2, 1}, {4, 2}, {5, 2}, {2, 1}, {1, 0}, {7, 0}};
    for (const Step& s : steps)
    {
        input.OnMouse(mouseev::kMove, 100 + 10 * s.place + 5, 205, 0);
        EXPECT_EQ(engine->Pending().cursor, s.cursor) << "place " << s.place;
    }
    // A click on place 4 (pointer already there): the cursor's neighbour 1.
    input.OnMouse(mouseev::kLeftDown, 145, 205, 0);
    input.OnMouse(mouseev::kLeftUp, 145, 205, 0);
    EXPECT_EQ(engine->GetCurActions().kind[0], kDecideChi);
    EXPECT_EQ(engine->GetCurActions().value[0], 1);
}

TEST_F(TurnInputTest, TheCursorShowsWhatAClickWouldDo)
{
    // Over a tile that may go the hand, over one that may not the arrow.
    engine->GetShownCopy().seat[0].riichi.state = 3;
    EXPECT_TRUE(input.OnMouse(mouseev::kMove, 235, 205, 0));
    EXPECT_EQ(screen.cursor, CGameInput::kCursorPlay) << "the drawn tile";
    EXPECT_FALSE(input.OnMouse(mouseev::kMove, 135, 205, 0));
    EXPECT_EQ(screen.cursor, CGameInput::kCursorIdle) << "locked by the riichi";
    // Dragging a panel, and rearranging the hand.
    input.OnMouse(mouseev::kLeftDown, 10, 10, 0);
    EXPECT_EQ(screen.cursor, CGameInput::kCursorDrag);
    input.OnMouse(mouseev::kLeftUp, 10, 10, 0);
    EXPECT_EQ(screen.cursor, CGameInput::kCursorIdle);
    input.OnKeyDown(vk::kShift);
    EXPECT_EQ(screen.cursor, CGameInput::kCursorMoveTile);
    input.OnKeyUp(vk::kShift);
    engine->GetPlaySteps().EndOverlay();
    input.RefreshCursor();
    EXPECT_EQ(screen.cursor, CGameInput::kCursorIdle);
}

TEST_F(TurnInputTest, TheKeysRightOfTheDigitsDiscardOnAnyLayout)
{
    // Places 10-13: minus; caret or equals; yen or backslash; Backspace.
    const std::pair<unsigned, int> keys[] = {{0xBD, 10}, {0xDE, 11}, {0xBB, 11}, {0xDC, 12}, {vk::kBack, 13}};
    for (const auto& [key, place] : keys)
    {
        engine->StartSelection(0, kSelectTurn);
        EXPECT_TRUE(input.OnKeyDown(key));
        EXPECT_TRUE(engine->IsCurActionDecided()) << key;
        EXPECT_EQ(engine->GetCurActionValue(), place) << key;
    }
}

TEST_F(TurnInputTest, AHoldEndsByAClickOnTheTableOrAPanelOrEnterAndThePointerSaysSo)
{
    engine->GetPlaySteps().SetPlayStep(PSTEP_HOANPAI, 0, 0);
    engine->StartSelection(0, kSelectNone);
    struct Case
    {
        const char* what;
        int x;
        int y;
        unsigned key;
    };
    // The face panel lies at the top left; a click there that drags nothing
    // counts as a click on the table.
    const Case cases[] = {{"the table", 300, 150, 0}, {"a panel", 10, 10, 0}, {"Enter", -1, -1, vk::kReturn}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        engine->GetPlaySteps().StartHold();
        input.OnMouse(mouseev::kMove, 300, 150, 0);
        EXPECT_EQ(screen.cursor, CGameInput::kCursorProceed);
        if (c.key != 0)
            input.OnKeyDown(c.key);
        else
        {
            input.OnMouse(mouseev::kLeftDown, c.x, c.y, 0);
            input.OnMouse(mouseev::kLeftUp, c.x, c.y, 0);
        }
        EXPECT_FALSE(engine->GetPlaySteps().IsHolding());
        input.RefreshCursor();
        EXPECT_EQ(screen.cursor, CGameInput::kCursorIdle);
    }
    // A panel moved away is only moved.
    engine->GetPlaySteps().StartHold();
    input.OnMouse(mouseev::kLeftDown, 10, 10, 0);
    input.OnMouse(mouseev::kMove, 60, 60, 0);
    input.OnMouse(mouseev::kLeftUp, 60, 60, 0);
    EXPECT_TRUE(engine->GetPlaySteps().IsHolding());
}

TEST_F(TurnInputTest, ShiftAndCtrlAreHeldAlsoWhileTheMenuTakesTheKeys)
{
    using Calls = std::vector<std::string>;
    screen.menuOpen = true;
    EXPECT_TRUE(input.OnKeyDown(vk::kShift));
    EXPECT_TRUE(input.OnKeyDown('1'));
    EXPECT_EQ(screen.Take(), (Calls{"menu key 16", "menu key 49"}));
    EXPECT_EQ(engine->GetPlaySteps().GetOverlay(), kOverlayNone) << "the menu's Shift rearranges nothing";
    EXPECT_FALSE(engine->IsCurActionDecided());

    // The menu closed, a face dragged with Shift still down snaps to the
    // 8-pixel grid, and lies where the pointer puts it once Shift goes.
    screen.menuOpen = false;
    input.OnMouse(mouseev::kLeftDown, 10, 10, 0);
    input.OnMouse(mouseev::kMove, 15, 16, 0);
    const auto left = [&] { return panels.GetPanelRect(kPanelFace + 2, CScreenPanels::kTarget).left; };
    EXPECT_EQ(left(), 8);
    input.OnKeyUp(vk::kShift);
    EXPECT_EQ(left(), 5);
    input.OnMouse(mouseev::kLeftUp, 15, 16, 0);

    // Escape opens the menu; in help mode it only ends help mode.
    input.OnKeyDown(vk::kEscape);
    input.OnCommand(CGameInput::kCommandHelp);
    input.OnKeyDown(vk::kEscape);
    EXPECT_EQ(screen.Take(), (Calls{"menu", "help cursor", "arrow"}));
}

TEST_F(TurnInputTest, AHeldItemLooksPressedOnlyWhileThePointerIsOnIt)
{
    // Wind tile 1 is taken. Each row: the held item's press and its places
    // (on it, off it, on it, released on it) and what the release decides.
    struct Case
    {
        const char* what;
        int step;
        int mode;
        int onX, onY, offX, offY;
        int decidedKind, decidedValue;
    };
    const Case cases[] = {
        {"wind tile 3", PSTEP_SEKIGIME_SELECT, kSelectWindTile, 165, 55, 145, 55, 0, 3},
        {"hand tile 4", PSTEP_TURN, kSelectTurn, 145, 205, 165, 205, kDecideDiscard, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        engine->GetSekigime().tiles = {27, kWindTileTaken, 29, 30};
        engine->GetPlaySteps().SetPlayStep(c.step, 0, 0);
        engine->StartSelection(0, c.mode);
        engine->SetSelectCursor(0);
        // Lost in the middle of a press, the look goes with the capture.
        input.OnMouse(mouseev::kLeftDown, c.onX, c.onY, 0);
        EXPECT_TRUE(screen.pressed);
        input.OnMouse(mouseev::kCancel, -1, -1, 0);
        EXPECT_FALSE(screen.pressed) << "capture lost";
        EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureNone);

        input.OnMouse(mouseev::kLeftDown, c.onX, c.onY, 0);
        EXPECT_TRUE(screen.pressed);
        screen.shown = false;
        input.OnMouse(mouseev::kMove, c.offX, c.offY, 0);
        EXPECT_FALSE(screen.pressed) << "off the held item";
        EXPECT_TRUE(screen.shown);
        input.OnMouse(mouseev::kMove, c.onX, c.onY, 0);
        EXPECT_TRUE(screen.pressed) << "back on it";
        input.OnMouse(mouseev::kLeftUp, c.onX, c.onY, 0);
        EXPECT_FALSE(screen.pressed) << "released";
        EXPECT_EQ(engine->GetCurActions().kind[0], c.decidedKind);
        EXPECT_EQ(engine->GetCurActions().value[0], c.decidedValue);
    }
}

TEST_F(TurnInputTest, InTheSeatDrawingTheCursorFollowsThePointerOverTheFreeWindTiles)
{
    engine->GetSekigime().tiles = {27, kWindTileTaken, 29, 30};
    engine->GetPlaySteps().SetPlayStep(PSTEP_SEKIGIME_SELECT, 0, 0);
    engine->StartSelection(0, kSelectWindTile);
    engine->SetSelectCursor(0);
    struct Move
    {
        int x;
        int cursor;
        bool redraw;
    };
    // Onto tile 2, over the taken tile 1 (the cursor stays), off the row,
    // onto tile 3, onto tile 0.
    const Move moves[] = {{145, 2, true}, {125, 2, false}, {90, 2, false}, {175, 3, true}, {105, 0, true}};
    for (const Move& m : moves)
    {
        screen.shown = false;
        input.OnMouse(mouseev::kMove, m.x, 55, 0);
        EXPECT_EQ(engine->Pending().cursor, m.cursor) << "x " << m.x;
        EXPECT_EQ(screen.shown, m.redraw) << "x " << m.x;
    }
    // While tile 0 is held the pointer moves the pressed look, not the cursor.
    input.OnMouse(mouseev::kLeftDown, 105, 55, 0);
    input.OnMouse(mouseev::kMove, 145, 55, 0);
    EXPECT_EQ(engine->Pending().cursor, 0);
    EXPECT_FALSE(screen.pressed);
    // Released on another tile: nothing is picked.
    input.OnMouse(mouseev::kLeftUp, 145, 55, 0);
    EXPECT_FALSE(engine->IsCurActionDecided());
}
