/*
 * Drives the assistant panel by calling its mouse and timer handlers directly and checks its
 * state, geometry, drawn pixels and the requests it makes of the game. PanelFixture creates a
 * shown panel with both sections open, wired to a FakeEngine that records requests in order as
 * strings. TurnAdvice then fills in advice and repaints, which has to happen before a press can
 * reach a button. Button positions are written in surface coordinates and go through Centre, which
 * allows for a folded face section.
 */
#include "screen/AssistantPanel.h"

#include "modules/graphics/GraphicsModule.h"
#include "picture/DibPicture.h"
#include "platform/Clock.h"
#include "screen/SurfacePainter.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<CGraphicsModule> OpenModule()
{
    std::unique_ptr<CGraphicsModule> module;
    // An expectation, because the asserting macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(CGraphicsModule::Open(TV_GRAPHICS_MODULE, module), CGraphicsModule::OpenResult::Ok);
    return module;
}

// Records what the panel asks of the game.
struct FakeEngine : IAssistantPanelEngine
{
    // Kept in order of arrival, so a test can compare the exact sequence and would notice an extra
    // or missing request.
    std::vector<std::string> calls;
    void ShowAdvicePanel(int kind) override { calls.push_back("show " + std::to_string(kind)); }
    void HideAdvicePanel() override { calls.push_back("hide"); }
    void SetHandHighlight() override { calls.push_back("highlight"); }
    void ClearHandHighlight() override { calls.push_back("clear"); }
    // Repaints and tile drawing are left out of the record, so the exact comparisons do not depend
    // on how often the panel draws.
    void ComposeAndRepaint() override {}
    void DrawPaiSmall(CDibSurface&, int, int, int, bool) override {}
    void OpenHelpTopic(int topic) override { calls.push_back("help " + std::to_string(topic)); }
    void RunAssistantMenu(const QPoint&) override { calls.push_back("menu"); }
    void GetMessageColour(uint32_t& colour, int& transparency) override
    {
        colour = 0x00402010;
        transparency = 0;
    }
};

// The client point at the centre of a button (surface coordinates less the
// folded face section).
QPoint Centre(const CAssistantPanel& panel, int x, int y)
{
    // The fold state is read at the moment of the call, so a point has to be computed anew after
    // the face section folds or unfolds.
    return QPoint(x - (panel.IsFaceHidden() ? CAssistantPanel::kFaceWidth : 0), y);
}

// Members are destroyed in reverse order, so the panel goes before the engine and the module it
// was created with; keep it declared last.
struct PanelFixture
{
    std::unique_ptr<CGraphicsModule> module = OpenModule();
    FakeEngine engine;
    CAssistantPanel panel;
    PanelFixture()
    {
        // A fixed screen area, set before the panel is placed, keeps the positions independent of
        // the real screen.
        CDragPopupWnd::SetScreenAreaOverride(QRect(0, 0, 1600, 1200));
        EXPECT_TRUE(panel.Create(engine, *module));
        panel.SetPlacement(300, 200, false, false);
        panel.Show(true);
    }
    // Turn advice with every page available.
    void TurnAdvice()
    {
        advicepage::AssistantSummary s;
        s.decision = 1;
        s.tile = 5;
        s.adviceValues = {1, 1, 1, 1};
        s.targetCodes = {27, 186};
        panel.SetAdvice(advicepage::BuildAssistantData(2, 0, s, advicepage::HandStateCaptions(), nullptr));
        // Buttons and links answer only once the panel is painted; until then a press starts a
        // drag.
        panel.Repaint();
    }
};

// No test here moves the mouse while the panel is being dragged, so one fixed global point serves
// for the presses, moves and menu calls.
const QPoint kGlobal(0, 0);
} // namespace

TEST(AssistantPanel, ClicksBeforeTheFirstRepaintDrag)
{
    PanelFixture f;
    f.TurnAdvice();
    // Reset takes back the painted state that TurnAdvice had just brought about.
    f.panel.Reset("助手");
    EXPECT_FALSE(f.panel.IsPainted());
    int topic = -1;
    // The face section is open, so surface and client coordinates are the same here.
    EXPECT_EQ(f.panel.HitTest(topic, 216, 16), CAssistantPanel::kHitNotPainted);
    f.panel.OnPress(Centre(f.panel, 216, 16), kGlobal);
    EXPECT_TRUE(f.panel.IsDragging()) << "own-situation button";
    f.panel.OnRelease(Centre(f.panel, 216, 16));
    EXPECT_FALSE(f.panel.IsDragging());
    EXPECT_TRUE(f.engine.calls.empty());
    // Once painted the same point is the button again.
    f.TurnAdvice();
    f.panel.OnPress(Centre(f.panel, 216, 16), kGlobal);
    EXPECT_FALSE(f.panel.IsDragging());
    EXPECT_EQ(f.panel.GetPressed(), 1);
    // Ends the press that is still held, without a release.
    f.panel.CancelMode();
}

TEST(AssistantPanel, HeldButtonsHoldTheirEffectOnlyWhilePressed)
{
    PanelFixture f;
    f.TurnAdvice();
    // Buttons 1 to 4 show the page one below their number, so button 3 asks for page 2; button 5
    // highlights the hand instead of showing a page.
    const struct
    {
        int button;
        QPoint at;
        const char* start;
        const char* end;
    } rows[] = {
        {1, {216, 16}, "show 0", "hide"},     {2, {244, 140}, "show 1", "hide"},
        {3, {216, 140}, "show 2", "hide"},    {4, {188, 140}, "show 3", "hide"},
        {5, {166, 16}, "highlight", "clear"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.button);
        f.engine.calls.clear();
        f.panel.OnPress(Centre(f.panel, row.at.x(), row.at.y()), kGlobal);
        EXPECT_EQ(f.panel.GetPressed(), row.button);
        ASSERT_EQ(f.engine.calls, std::vector<std::string>{row.start});
        // Moving away keeps the effect; releasing anywhere ends it.
        f.panel.OnMove(QPoint(5, 5), kGlobal);
        EXPECT_EQ(f.engine.calls.size(), 1u);
        f.panel.OnRelease(QPoint(5, 5));
        EXPECT_EQ(f.engine.calls, (std::vector<std::string>{row.start, row.end}));
        EXPECT_EQ(f.panel.GetPressed(), CAssistantPanel::kNoButton);
    }
    // A right click ends a held page too, and offers the menu.
    f.engine.calls.clear();
    f.panel.OnPress(Centre(f.panel, 216, 16), kGlobal);
    f.panel.OnRightPress(kGlobal);
    EXPECT_EQ(f.engine.calls, (std::vector<std::string>{"show 0", "hide", "menu"}));
    EXPECT_EQ(f.panel.GetPressed(), CAssistantPanel::kNoButton);

    // Disabled buttons do nothing: a hand's start enables no page.
    f.panel.SetAdvice(advicepage::AssistantData{});
    f.panel.Repaint();
    f.engine.calls.clear();
    f.panel.OnPress(Centre(f.panel, 216, 16), kGlobal);
    EXPECT_TRUE(f.engine.calls.empty());
    // A press on a disabled button counts as one on the panel's background and starts a drag.
    EXPECT_TRUE(f.panel.IsDragging());
    f.panel.OnRelease(Centre(f.panel, 216, 16));
}

TEST(AssistantPanel, FoldButtonsActOnlyWhenReleasedOnThemselves)
{
    PanelFixture f;
    f.TurnAdvice();
    const QRect start = f.panel.geometry();
    // The full width is the face section's 134, a middle part of 166 and the aim section's 132.
    // The widths expected below follow from it: 432 - 134 = 298 and 298 - 132 = 166.
    ASSERT_EQ(start.width(), 432);
    // Released away: nothing changes.
    f.panel.OnPress(Centre(f.panel, 156, 140), kGlobal);
    f.panel.OnMove(QPoint(300, 60), kGlobal);
    // The press is still held, but the pointer is off the button; a release now has no effect.
    EXPECT_FALSE(f.panel.IsPressedInside());
    f.panel.OnRelease(QPoint(300, 60));
    f.panel.OnPress(Centre(f.panel, 276, 140), kGlobal);
    // No move comes before this release, so the release point itself must decide and not the last
    // move.
    f.panel.OnRelease(QPoint(20, 60));
    EXPECT_EQ(f.panel.geometry(), start);

    // The face folds: the left edge moves 134 pixels right, the rest stays.
    f.panel.OnPress(Centre(f.panel, 156, 140), kGlobal);
    f.panel.OnRelease(Centre(f.panel, 156, 140));
    EXPECT_TRUE(f.panel.IsFaceHidden());
    EXPECT_EQ(f.panel.geometry(), QRect(start.left() + 134, start.top(), 298, 160));
    // The aim section folds: the right edge moves 132 pixels left.
    f.panel.OnPress(Centre(f.panel, 276, 140), kGlobal);
    // The face is folded by now, so Centre gives a client x that is kFaceWidth smaller for the
    // same button.
    f.panel.OnRelease(Centre(f.panel, 276, 140));
    EXPECT_EQ(f.panel.geometry(), QRect(start.left() + 134, start.top(), 166, 160));
    // Both come back where they were.
    f.panel.OnPress(Centre(f.panel, 156, 140), kGlobal);
    // The fold changes only on the release, and this argument is computed before the call, so
    // press and release use the same client point.
    f.panel.OnRelease(Centre(f.panel, 156, 140));
    f.panel.OnPress(Centre(f.panel, 276, 140), kGlobal);
    f.panel.OnRelease(Centre(f.panel, 276, 140));
    EXPECT_EQ(f.panel.geometry(), start);
    EXPECT_FALSE(f.panel.IsFaceHidden() || f.panel.IsAimHidden());
}

TEST(AssistantPanel, PassingMessagesLastByTheirLength)
{
    // The clock is not handed to the panel: constructing it is enough for message times to follow
    // Advance. Declared first, it outlives the panel.
    platform::CManualClock clock(1000);
    PanelFixture f;
    f.panel.ShowMessage("0123456789");
    // The time is 2000 ms plus 200 ms for each CP932 byte: ten ASCII digits give 2000 + 200 * 10 =
    // 4000.
    EXPECT_EQ(f.panel.GetMessageDuration(), 4000u);
    // One millisecond short of the end the message must still stand; at exactly 4000 it goes.
    clock.Advance(3999);
    f.panel.OnMessageTimer();
    EXPECT_TRUE(f.panel.IsMessageShown());
    clock.Advance(1);
    f.panel.OnMessageTimer();
    EXPECT_FALSE(f.panel.IsMessageShown());

    // A second message replaces the first and lasts by its own length.
    f.panel.ShowMessage("0123456789");
    clock.Advance(3000);
    f.panel.ShowMessage("東家に一発があります。");
    // Eleven full-width characters are 22 bytes in CP932, which makes 6400 ms.
    EXPECT_EQ(f.panel.GetMessageDuration(), 2000u + 200u * 22u);
    // This is 4500 ms after the first message, past its 4000, so the text still standing shows
    // that the second one started its own time.
    clock.Advance(1500);
    f.panel.OnMessageTimer();
    EXPECT_TRUE(f.panel.IsMessageShown());
    EXPECT_EQ(f.panel.GetMessage(), "東家に一発があります。");
    // 1500 + 4900 = 6400, exactly the second message's duration.
    clock.Advance(4900);
    f.panel.OnMessageTimer();
    EXPECT_FALSE(f.panel.IsMessageShown());
}

TEST(AssistantPanel, MessagesWrapWholeCharactersAndEndAtTextCp932Lacks)
{
    PanelFixture f;
    f.panel.ShowMessage("他家がすでにリーチしているときはリーチしない方が良いでしょう");
    const std::vector<std::string> lines = f.panel.MessageLines();
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines)
        joined += line;
    // The joined lines must equal the input: wrapping may neither drop a character nor add one at
    // a break.
    EXPECT_EQ(joined, "他家がすでにリーチしているときはリーチしない方が良いでしょう");
    f.panel.ShowMessage("聴牌です😀その先");
    // The emoji has no CP932 form, so the text ends before it and the characters after it are
    // dropped too.
    EXPECT_EQ(f.panel.MessageLines(), std::vector<std::string>{"聴牌です"});
}

TEST(AssistantPanel, TargetListShowsOnlyWhileButtonZeroIsHeldOverIt)
{
    PanelFixture f;
    f.TurnAdvice();
    // Copies the part of the panel's surface where the target list appears, so that the drawn
    // result can be compared pixel by pixel.
    const auto area = [&]
    { return CSurfacePainter::ToImage(*f.panel.GetSurface(), QRect(137, 32, 160, 88)); };
    const QImage before = area();
    f.panel.OnPress(Centre(f.panel, 266, 16), kGlobal);
    // Zero is a real button here; the state without a press is kNoButton.
    EXPECT_EQ(f.panel.GetPressed(), 0);
    const QImage held = area();
    EXPECT_NE(held, before);
    f.panel.OnMove(QPoint(20, 80), kGlobal);
    EXPECT_EQ(area(), before) << "moved off the button";
    // Coming back with the press still held shows the list again, so leaving the button does not
    // end the press.
    f.panel.OnMove(Centre(f.panel, 266, 16), kGlobal);
    EXPECT_EQ(area(), held);
    f.panel.OnRelease(Centre(f.panel, 266, 16));
    EXPECT_EQ(area(), before);
    EXPECT_TRUE(f.engine.calls.empty()) << "the target list asks nothing of the game";
}

TEST(AssistantPanel, LinksOpenTheirHelpTopic)
{
    PanelFixture f;
    f.TurnAdvice();
    // Row 1 of the assistant lines: "捨て牌" links topic 132 on the second line.
    const CCaptionItem& link = f.panel.GetData().advice[1];
    // Makes sure the caption is the link before its rectangle is used as the place to press.
    ASSERT_EQ(link.text, "捨て牌");
    // A link acts on the press itself, so no release follows, unlike the fold buttons.
    f.panel.OnPress(Centre(f.panel, link.rect.left + 2, link.rect.top + 4), kGlobal);
    EXPECT_EQ(f.engine.calls, std::vector<std::string>{"help 132"});
}
