#include "screen/GameInput.h"

#include "game/engine/GameEngine.h"
#include "game/engine/HeadlessHost.h"
#include "game/engine/TableCopy.h"
#include "screen/ScreenPanels.h"
#include "screen/VirtualKeys.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    std::unique_ptr<CGameEngine> engine = std::make_unique<CGameEngine>(host);
    CScreenPanels panels;
    CNoHits hits;
    CGameInput input{*engine, panels, hits};
    bool redraw = false;
};
} // namespace

TEST_F(GameInputTest, DraggingSnapsWithCtrlAndShiftAndTheDropKeepsThePanelInView)
{
    // Grab the panel 10 pixels into it.
    EXPECT_TRUE(input.OnMouse(mouseev::kLeftDown, 110, 110, 0, redraw));
    EXPECT_EQ(input.GetCapture(), CGameInput::kCapturePanel);
    input.OnMouse(mouseev::kMove, 123, 141, 0, redraw);
    EXPECT_EQ(Rect().left, 113);
    EXPECT_EQ(Rect().top, 131);
    // Shift snaps to the grid at once, and letting it go puts the panel back.
    input.OnKeyDown(vk::kShift, redraw);
    EXPECT_EQ(Rect().left, 112);
    EXPECT_EQ(Rect().top, 128);
    input.OnKeyUp(vk::kShift, redraw);
    EXPECT_EQ(Rect().left, 113);
    // Ctrl pulls it to an edge within 16 pixels.
    input.OnKeyDown(vk::kControl, redraw);
    input.OnMouse(mouseev::kMove, 20, 141, 0, redraw);
    EXPECT_EQ(Rect().left, 0);
    input.OnKeyUp(vk::kControl, redraw);

    // Dropped with its right edge at 3: it lands with the right edge at 8.
    input.OnMouse(mouseev::kLeftUp, 3 - 100 + 10, 150, 0, redraw);
    EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureNone);
    EXPECT_EQ(Rect().right, 8);
    panels.CommitPanelState();

    // Dropped beyond the right: its left edge stays at the width - 9.
    const EngineRect r = Rect();
    input.OnMouse(mouseev::kLeftDown, r.left + 50, r.top + 10, 0, redraw);
    input.OnMouse(mouseev::kLeftUp, 450, 100, 0, redraw);
    EXPECT_EQ(Rect().left, 400 - 9);
}

TEST_F(GameInputTest, WithoutAPlayStepNothingIsDecidedAndNoDeclarationIsEnabled)
{
    EXPECT_FALSE(input.OnKeyDown('1', redraw));
    EXPECT_FALSE(engine->IsCurActionDecided());
    for (int code = 0; code < 6; ++code)
        EXPECT_FALSE(input.IsCommandEnabled(code));
    // A click on the table outside every panel is not a drag.
    input.OnMouse(mouseev::kLeftDown, 350, 20, 0, redraw);
    EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureNone);
}

namespace
{
// What the input asked of the screen, in order.
class CRecordingScreen : public IInputScreen
{
public:
    // Hand place i of the bottom position lies at x 100 + 10 i, y 200-209.
    int HitTestSekigimeTile(int, int) override { return -1; }
    int HitTestHand(int x, int y, int pos) override
    {
        return pos == 0 && y >= 200 && y < 210 && x >= 100 && x < 240 ? (x - 100) / 10 : -1;
    }
    void ShowDiscardWaits(int place) override { calls.push_back("waits " + std::to_string(place)); }
    void HighlightOwnHand(bool on) override { calls.push_back(on ? "light" : "dark"); }
    void OpenFaceMenu(int pos, int, int) override { calls.push_back("face menu " + std::to_string(pos)); }
    void TogglePopupMenu(int, int) override { calls.push_back("menu"); }
    int HelpTopicAt(int x, int) override { return x < 50 ? 316 : 0; }
    void OpenHelpTopic(int topic) override { calls.push_back("help " + std::to_string(topic)); }
    void SetHelpCursor(bool on) override { calls.push_back(on ? "help cursor" : "arrow"); }

    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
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
            engine->SetPlayerAtPos(pos, pos);
            engine->SetSeatAtPos(pos, pos);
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
    std::unique_ptr<CGameEngine> engine = std::make_unique<CGameEngine>(host);
    CScreenPanels panels;
    CRecordingScreen screen;
    CGameInput input{*engine, panels, screen};
    bool redraw = false;
};
} // namespace

TEST_F(TurnInputTest, HoldingTheRightButtonOnATileShowsTheWaitsOfADeclaredRiichi)
{
    using Calls = std::vector<std::string>;
    SetRiichi(1);
    EXPECT_TRUE(input.OnMouse(mouseev::kRightDown, 135, 205, 0, redraw));
    EXPECT_EQ(input.GetCapture(), CGameInput::kCapturePreview);
    input.OnMouse(mouseev::kMove, 136, 205, 0, redraw);
    input.OnMouse(mouseev::kMove, 145, 205, 0, redraw);
    input.OnMouse(mouseev::kMove, 138, 205, 0, redraw);
    input.OnMouse(mouseev::kRightUp, 138, 205, 0, redraw);
    EXPECT_EQ(screen.Take(), (Calls{"waits 3", "waits -1", "waits 3", "waits -1"}))
        << "off the tile the waits go, back on it they return, the release hides them";
    EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureNone);
    EXPECT_FALSE(engine->IsCurActionDecided()) << "a preview discards nothing";

    // Without a declared riichi, or once it is in force, the right button
    // opens the menu instead.
    for (int state : {0, 3})
    {
        SetRiichi(state);
        EXPECT_TRUE(input.OnMouse(mouseev::kRightDown, 135, 205, 0, redraw));
        EXPECT_EQ(screen.Take(), (Calls{"menu"})) << state;
        EXPECT_EQ(input.GetCapture(), CGameInput::kCaptureNone);
    }
    // On a face its character's menu opens.
    EXPECT_TRUE(input.OnMouse(mouseev::kRightDown, 10, 10, 0, redraw));
    EXPECT_EQ(screen.Take(), (Calls{"face menu 2"}));
}

TEST_F(TurnInputTest, EndLightsTheHandWhileHeldAndHelpModeTakesOneClick)
{
    using Calls = std::vector<std::string>;
    input.OnKeyDown(vk::kEnd, redraw);
    input.OnKeyUp(vk::kEnd, redraw);
    EXPECT_EQ(screen.Take(), (Calls{"light", "dark"}));

    // Help mode: the click opens the topic of what lies under it and ends
    // the mode; nothing is discarded.
    input.OnCommand(CGameInput::kCommandHelp);
    EXPECT_TRUE(input.IsHelpMode());
    EXPECT_TRUE(input.OnMouse(mouseev::kLeftDown, 10, 10, 0, redraw));
    EXPECT_FALSE(input.IsHelpMode());
    EXPECT_EQ(screen.Take(), (Calls{"help cursor", "arrow", "help 316"}));
    // A key ends it too, and a click on nothing opens no topic.
    input.OnCommand(CGameInput::kCommandHelp);
    EXPECT_TRUE(input.OnKeyDown('1', redraw));
    EXPECT_FALSE(input.IsHelpMode());
    input.OnCommand(CGameInput::kCommandHelp);
    input.OnMouse(mouseev::kLeftDown, 135, 205, 0, redraw);
    input.OnMouse(mouseev::kLeftUp, 135, 205, 0, redraw);
    EXPECT_EQ(screen.Take(), (Calls{"help cursor", "arrow", "help cursor", "arrow"}));
    EXPECT_FALSE(engine->IsCurActionDecided()) << "the key and the clicks of help mode discard nothing";

    // Out of help mode the same click and key discard.
    EXPECT_TRUE(input.OnKeyDown('4', redraw));
    EXPECT_TRUE(engine->IsCurActionDecided());
}
