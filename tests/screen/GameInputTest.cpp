#include "screen/GameInput.h"

#include "game/engine/GameEngine.h"
#include "game/engine/HeadlessHost.h"
#include "screen/ScreenPanels.h"
#include "screen/VirtualKeys.h"

#include <gtest/gtest.h>

#include <memory>

using namespace screenpanel;

namespace
{
class CNoHits : public IInputHitTests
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
