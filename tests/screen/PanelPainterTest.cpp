#include "screen/PanelPainter.h"

#include "picture/AppPalette.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "screen/WindowLayouts.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/picture/BafTestUtil.h"

using namespace screenpanel;

namespace
{
// A table of four players for the painters: every value a test sets, and the
// lines and speech events the chatter asked for.
class CFakeGame : public IPanelGame
{
public:
    bool IsSeated(int pos) const override { return seated[Pos(pos)]; }
    std::string NameAt(int pos) const override { return "Player" + std::to_string(pos); }
    int WindAt(int pos) const override { return pos; }
    int PointsAt(int) const override { return 25000; }
    bool IsComputerAt(int pos) const override { return computer[Pos(pos)]; }
    int RiichiStateAt(int pos) const override { return riichi[Pos(pos)]; }
    SticksCopy SticksAt(int) const override { return sticks; }
    bool YakitoriAt(int) const override { return false; }
    std::string FacePathAt(int) const override { return {}; }
    bool FaceShadowAt(int) const override { return false; }
    std::string FaceAnimationPathAt(int) const override { return animationPath; }
    std::string PickLine(int pos, int event) override
    {
        asked.emplace_back(pos, event);
        return lines[Pos(pos)];
    }
    // The classic C library sequence from a fixed seed.
    int Random() override
    {
        seed = seed * 214013 + 2531011;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    }
    std::array<int, 4> PopupRows(int, int) const override { return rows; }
    std::string YakuName(int) const override { return {}; }

    static std::size_t Pos(int pos) { return static_cast<std::size_t>(pos & 3); }

    std::array<bool, 4> seated{true, true, true, true};
    std::array<bool, 4> computer{false, true, true, true};
    std::array<int, 4> riichi{};
    std::array<std::string, 4> lines;
    SticksCopy sticks;
    std::array<int, 4> rows{};
    uint32_t seed = 1;
    std::vector<std::pair<int, int>> asked;
    std::string animationPath;
};

class PanelPainterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panels.SetTableSize(944, 704);
        painter.CreatePanels(kPanelAll);
        panels.ResetPanelLayout(true, true);
    }

    platform::CManualClock clock{1000};
    CFakeGame game;
    CScreenPanels panels;
    CPanelPainter painter{panels, game};
};

// Ten pixels per CP932 byte: a double-byte character is 20 wide.
int ByteWidth(const std::string& s) { return static_cast<int>(platform::Cp932Length(s)) * 10; }
} // namespace

TEST_F(PanelPainterTest, BalloonStaysOneSecondAndATenthPerByte)
{
    // "あいうえ" and one ASCII letter: 9 CP932 bytes.
    const std::string text = "あいうえa";
    EXPECT_EQ(CPanelPainter::BalloonDuration(text), 1900u);

    painter.ShowBalloon(1, text, false);
    painter.ShowBalloon(2, text, true);
    EXPECT_FALSE(panels.IsPanelVisible(kPanelBalloon + 1));
    EXPECT_TRUE(painter.UpdateBalloons());
    EXPECT_TRUE(panels.IsPanelVisible(kPanelBalloon + 1));
    clock.Advance(1899);
    painter.UpdateBalloons();
    EXPECT_TRUE(panels.IsPanelVisible(kPanelBalloon + 1));
    clock.Advance(1);
    painter.UpdateBalloons();
    EXPECT_FALSE(panels.IsPanelVisible(kPanelBalloon + 1));
    // A stay balloon stays until cleared.
    clock.Advance(100000);
    painter.UpdateBalloons();
    EXPECT_TRUE(panels.IsPanelVisible(kPanelBalloon + 2));
    painter.ClearBalloon(2);
    painter.UpdateBalloons();
    EXPECT_FALSE(panels.IsPanelVisible(kPanelBalloon + 2));

    // Extending after a pause moves the end on; a suppressed table shows nothing.
    painter.ShowBalloon(3, text, false);
    painter.ExtendBalloons(500);
    EXPECT_EQ(painter.GetBalloonDuration(3), 2400u);
    painter.HideAllBalloons();
    painter.SetTableSuppressed(true);
    painter.ShowBalloon(0, text, false);
    EXPECT_FALSE(painter.IsAnyBalloonActive());
}

TEST_F(PanelPainterTest, BalloonLinesBreakBetweenCharactersAndStopAtThree)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
        const char* why;
    };
    const Case cases[] = {
        {"", {}, "no text, no line"},
        {"ありがとう", {"ありがとう"}, "a short text is one line"},
        // 9 double-byte characters are 180 wide; the tenth would make 200.
        {"あいうえおかきくけこさしすせそ",
         {"あいうえおかきくけ", "こさしすせそ"},
         "full lines of 9 characters"},
        // "a" and 9 double-byte characters are 190 wide: the break never
        // falls inside a character.
        {"aあいうえおかきくけこ", {"aあいうえおかきくけ", "こ"}, "single-byte and double-byte"},
        {"あいうえおかきくけ。こ", {"あいうえおかきく", "け。こ"}, "a line never starts with a closing mark"},
        {"あいうえおかきくけっ", {"あいうえおかきく", "けっ"}, "nor with a small kana"},
        {"0123456789012345678901234567890123456789012345678901234567890123456789",
         {"0123456789012345678", "9012345678901234567", "8901234567890123456"},
         "a fourth line is dropped"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CPanelPainter::BreakBalloonText(c.text, ByteWidth), c.lines);
    }
}

TEST_F(PanelPainterTest, BalloonOpensBesideTheFaceAndToTheLeftAtTheRightEdge)
{
    int fw = 0, fh = 0;
    panels.GetPanelSize(kPanelFace + 1, fw, fh);
    panels.MovePanel(kPanelFace + 1, 100, 50);
    painter.ShowBalloon(1, "はい", false);
    EXPECT_EQ(panels.GetPanelRect(kPanelBalloon + 1).left, 100 + fw - 48);
    EXPECT_EQ(panels.GetPanelRect(kPanelBalloon + 1).top, 50);

    panels.MovePanel(kPanelFace + 1, 944 - fw, 300);
    painter.ShowBalloon(1, "はい", false);
    int bw = 0, bh = 0;
    panels.GetPanelSize(kPanelBalloon + 1, bw, bh);
    EXPECT_EQ(panels.GetPanelRect(kPanelBalloon + 1).left, 944 - fw - bw + 48);
}

// A balloon is as large as its text: a short call takes one short line, a
// long remark the whole balloon of three lines.
TEST_F(PanelPainterTest, ABalloonIsAsLargeAsItsText)
{
    int bw = 0, bh = 0;
    painter.ShowBalloon(1, "ポン", false);
    panels.GetPanelSize(kPanelBalloon + 1, bw, bh);
    EXPECT_LT(bw, 120);
    EXPECT_EQ(bh, 43);
    painter.ShowBalloon(1, std::string(60, 'a') + std::string(60, 'b') + std::string(60, 'c'), false);
    panels.GetPanelSize(kPanelBalloon + 1, bw, bh);
    EXPECT_EQ(bw, CPanelPainter::kBalloonWidth);
    EXPECT_EQ(bh, 88);
}

// A balloon keeps off the tiles: beside its face where there is room, else
// on the face's other side, else above the face, else below and so on, else
// where it covers least.
TEST_F(PanelPainterTest, ABalloonOpensWhereItCoversNoTile)
{
    int fw = 0, fh = 0, bw = 0, bh = 0;
    panels.GetPanelSize(kPanelFace + 1, fw, fh);
    painter.ShowBalloon(1, "はい", false);
    panels.GetPanelSize(kPanelBalloon + 1, bw, bh);
    panels.MovePanel(kPanelFace + 1, 300, 300);
    const EngineRect right{300 + fw, 300, 300 + fw + 60, 300 + fh};
    const EngineRect left{300 - 60, 300, 300, 300 + fh};
    const EngineRect above{280, 300 - bh, 320 + fw, 300};
    struct Case
    {
        const char* why;
        std::vector<EngineRect> rivers;
        int x, y;
    };
    const Case cases[] = {
        {"nothing in the way: beside the face", {}, 300 + fw - 48, 300},
        {"a river on the right: the left side", {right}, 300 - bw + 48, 300},
        {"rivers on both sides: above the face", {right, left}, 300 + (fw - bw) / 2, 300 - bh},
        {"rivers on both sides and above: below the face",
         {right, left, above},
         300 + (fw - bw) / 2,
         300 + fh},
        // Every place covers as much: the first of them.
        {"no free place: the least covered", {{0, 0, 2000, 2000}}, 300 + fw - 48, 300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        painter.SetBalloonKeepClear(c.rivers);
        painter.ShowBalloon(1, "はい", false);
        EXPECT_EQ(panels.GetPanelRect(kPanelBalloon + 1).left, c.x);
        EXPECT_EQ(panels.GetPanelRect(kPanelBalloon + 1).top, c.y);
    }
}

// A balloon opens over the neighbouring faces and plates: when one of them
// comes forward (its face changed or speaks, or a layout put every panel back
// in index order) the balloon stays in front, and it follows its face when the faces
// move to a new table size's places.
TEST_F(PanelPainterTest, ABalloonStaysInFrontOfFacesAndPlatesAndFollowsItsFace)
{
    struct Case
    {
        const char* what;
        bool shownYet; // the next update showed the balloon before the change
        void (*change)(CScreenPanels&);
    };
    const Case cases[] = {
        {"the next face comes forward", true,
         [](CScreenPanels& p) { windowlayout::AlignNamePlate(p, kPanelFace + 3); }},
        {"the next face comes forward before the balloon shows", false,
         [](CScreenPanels& p) { windowlayout::AlignNamePlate(p, kPanelFace + 3); }},
        {"the next face comes forward for its speech", true,
         [](CScreenPanels& p) { windowlayout::BringFaceForward(p, kPanelFace + 3); }},
        {"the plates are put back in index order", true,
         [](CScreenPanels& p)
         {
             p.ApplyPanelOrderText({});
             p.ResetPanelLayout(false, false);
             for (int face = kPanelFace; face < kPanelFace + 4; ++face)
                 windowlayout::AlignNamePlate(p, face);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        panels.ResetPanelLayout(true, true);
        painter.HideAllBalloons();
        panels.MovePanel(kPanelFace + 2, 224, 40);
        panels.MovePanel(kPanelFace + 3, 400, 60);
        for (int face = kPanelFace; face < kPanelFace + 4; ++face)
        {
            panels.ShowPanel(face);
            windowlayout::AlignNamePlate(panels, face);
            panels.ShowPanel(face + 4);
        }
        painter.ShowBalloon(2, "よろしく", false);
        if (c.shownYet)
            painter.UpdateBalloons();
        c.change(panels);
        painter.UpdateBalloons();
        ASSERT_TRUE(panels.IsPanelVisible(kPanelBalloon + 2));
        const int balloon = panels.FindPanelOrder(kPanelBalloon + 2, CScreenPanels::kTarget);
        for (int p = kPanelFace; p < kPanelNamePlate + 4; ++p)
            EXPECT_LT(balloon, panels.FindPanelOrder(p, CScreenPanels::kTarget)) << "panel " << p;
        // A plate stays over its face's lower edge, where its points stand.
        EXPECT_LT(panels.FindPanelOrder(kPanelNamePlate + 3, CScreenPanels::kTarget),
                  panels.FindPanelOrder(kPanelFace + 3, CScreenPanels::kTarget));
    }

    // The faces move to other places: the balloon being shown goes along,
    // an ended one stays where it was.
    int fw = 0, fh = 0;
    panels.GetPanelSize(kPanelFace + 2, fw, fh);
    const EngineRect ended = panels.GetPanelRect(kPanelBalloon + 1);
    panels.MovePanel(kPanelFace + 2, 100, 30);
    panels.MovePanel(kPanelFace + 1, 500, 300);
    painter.PlaceActiveBalloons();
    EXPECT_EQ(panels.GetPanelRect(kPanelBalloon + 2).left, 100 + fw - 48);
    EXPECT_EQ(panels.GetPanelRect(kPanelBalloon + 2).top, 30);
    EXPECT_EQ(panels.GetPanelRect(kPanelBalloon + 1).left, ended.left);
}

// A face that comes forward to speak, or to its new place after a change of
// table size, stays under an open in-game menu and under an open tutorial or
// advice page.
TEST_F(PanelPainterTest, AnOpenMenuOrPageStaysOverAFaceThatComesForward)
{
    const auto order = [&](int p) { return panels.FindPanelOrder(p, CScreenPanels::kTarget); };
    for (int page : {kPanelTutorial, kPanelAdvice})
    {
        SCOPED_TRACE(page);
        panels.CreatePanel(page, 300, 200);
        panels.ShowPanel(page);
        panels.BringPanelToTop(page);
        panels.ShowPanel(kPanelFace);
        windowlayout::AlignNamePlate(panels, kPanelFace);
        EXPECT_LT(order(page), order(kPanelFace));
        EXPECT_LT(order(page), order(kPanelNamePlate));
        panels.HidePanel(page);
    }
    for (int menu : {kPanelMenu0, kPanelMenu1})
    {
        panels.CreatePanel(menu, 100, 100);
        panels.ShowPanel(menu);
        panels.BringPanelToTop(menu);
    }
    panels.CreatePanel(kPanelAdvice, 300, 200);
    panels.ShowPanel(kPanelAdvice);
    windowlayout::BringFaceForward(panels, kPanelFace);
    EXPECT_LT(order(kPanelMenu1), order(kPanelMenu0)) << "the submenu over its parent";
    EXPECT_LT(order(kPanelMenu0), order(kPanelAdvice)) << "the menu over the page";
    EXPECT_LT(order(kPanelMenu0), order(kPanelFace));
    EXPECT_LT(order(kPanelMenu0), order(kPanelNamePlate));
}

TEST_F(PanelPainterTest, StickPilesFillLayerByLayer)
{
    struct Case
    {
        int i, base, x;
        const char* why;
    };
    const Case cases[] = {
        {0, 4, 0, "the first stick"},          {3, 4, 27, "the first layer side by side"},
        {4, 4, 4, "the second layer 4 right"}, {6, 4, 22, "the second layer's last"},
        {7, 4, 9, "the third layer"},          {9, 4, 13, "the top"},
        {10, 4, 0, "the pile wraps"},          {20, 20, 4, "a base of 20"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        int x = -1, y = -1;
        CPanelPainter::StickPilePosition(c.i, c.base, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, 0);
    }
}

TEST_F(PanelPainterTest, ChatterFromAFixedSeedPicksEventsByRiichi)
{
    game.lines = {"", "", "今日は調子がいい", ""};
    game.riichi = {3, 0, 0, 0};
    painter.SetChatterTimer(true);
    const int countdown = painter.GetChatterCountdown();
    EXPECT_GE(countdown, 14);
    EXPECT_LE(countdown, 17);
    // Nothing is said before the countdown ends.
    EXPECT_FALSE(painter.ChatterStep());
    for (int i = 0; i < countdown; ++i)
        painter.CountdownChatter();
    EXPECT_EQ(painter.GetChatterCountdown(), 0);

    EXPECT_TRUE(painter.ChatterStep());
    EXPECT_TRUE(painter.IsLinePending());
    EXPECT_EQ(painter.GetPendingPosition(), 2);
    EXPECT_TRUE(painter.IsBalloonActive(2));
    // Only the computer players were asked, one riichi at the table: event 13.
    ASSERT_FALSE(game.asked.empty());
    for (const auto& [pos, event] : game.asked)
    {
        EXPECT_NE(pos, 0);
        EXPECT_EQ(event, 13);
    }

    // The line ends with its balloon: the timer starts again.
    painter.UpdateBalloons();
    clock.Advance(CPanelPainter::BalloonDuration(game.lines[2]));
    painter.UpdateBalloons();
    EXPECT_FALSE(painter.IsLinePending());
    EXPECT_GE(painter.GetChatterCountdown(), 14);

    // A computer player in riichi itself speaks with event 12; nobody with a
    // line leaves the timer restarted.
    game.asked.clear();
    game.lines = {"", "", "", ""};
    game.riichi = {0, 1, 0, 0};
    for (int i = 0; i < 20; ++i)
        painter.CountdownChatter();
    EXPECT_FALSE(painter.ChatterStep());
    EXPECT_EQ(game.asked.size(), 3u);
    for (const auto& [pos, event] : game.asked)
        EXPECT_EQ(event, pos == 1 ? 12 : 13);
    EXPECT_GE(painter.GetChatterCountdown(), 14);
}

// However a chatter line ends (its balloon runs out, play resumes, the
// chatter restarts), no face is left talking for ever: an expression played
// afterwards (a riichi, a call, a win) ends, so the play step that waits for
// it goes on without a click.
TEST_F(PanelPainterTest, NoFaceTalksForEverAfterAChatterLine)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("panel_chatter_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    baftest::CTestBaf archive;
    archive.AddGraphic(120, 128, 16).FillRect(0, 0, 120, 128, 0x00404040, 10000);
    const auto add = [&](const char* name, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            baftest::FrameSpec f;
            f.width = 120;
            f.height = 128;
            baftest::CTestBaf::AddFrame(archive.AddAnimationSet(name), f);
        }
    };
    add("目パチ（普通）", 2);
    add("口パク（普通）", 3);
    add("リーチ（普通）", 2);
    game.animationPath = (folder / "face.baf").string();
    ASSERT_TRUE(archive.SaveFile(game.animationPath));
    PanelOptions options;
    options.faceAnimation = true;
    painter.SetOptions(options);
    for (int pos = 1; pos < 4; ++pos)
        ASSERT_TRUE(painter.LoadSeatFace(pos));
    game.lines = {"", "", "今日は調子がいい", ""};

    enum class End
    {
        BalloonRunsOut,
        PlayResumes,
        ChatterRestarts
    };
    for (End end : {End::BalloonRunsOut, End::PlayResumes, End::ChatterRestarts})
    {
        SCOPED_TRACE(static_cast<int>(end));
        for (int pos = 1; pos < 4; ++pos)
            painter.StartFaceAnimation(pos, faceexpr::kBlink, 0);
        ASSERT_TRUE(painter.ChatterSpeak(2, 11));
        ASSERT_EQ(painter.GetFaceAnimation(2)->GetExpression(), CPanelPainter::kExpressionSpeak);
        painter.UpdateBalloons();
        switch (end)
        {
        case End::BalloonRunsOut:
            clock.Advance(CPanelPainter::BalloonDuration(game.lines[2]));
            painter.UpdateBalloons();
            // The talking face goes back to what it showed before the line.
            EXPECT_EQ(painter.GetFaceAnimation(2)->GetExpression(), faceexpr::kBlink);
            break;
        case End::PlayResumes:
            painter.EndSerifu();
            EXPECT_EQ(painter.GetFaceAnimation(2)->GetExpression(), faceexpr::kBlink);
            break;
        case End::ChatterRestarts:
            painter.SetChatterTimer(true);
            break;
        }
        ASSERT_FALSE(painter.IsLinePending());

        // The riichi face plays once and stops, at the speaker's position and
        // at another.
        for (int pos : {2, 1})
        {
            SCOPED_TRACE(pos);
            painter.StartFaceAnimation(pos, faceexpr::kRiichi, 0);
            ASSERT_TRUE(painter.IsFaceAnimating(pos));
            for (int step = 0; step < 100 && painter.IsFaceAnimating(pos); ++step)
            {
                clock.Advance(50);
                painter.StepFaceAnimations();
            }
            EXPECT_FALSE(painter.IsFaceAnimating(pos));
        }
        painter.HideAllBalloons();
    }
    painter.FreeSeatFaces();
    fs::remove_all(folder);
}

TEST_F(PanelPainterTest, FaceDisplaySettingDecidesWhenAFaceShows)
{
    game.lines = {"", "", "", "よろしく"};
    struct Case
    {
        int setting;
        bool byDefault, whileSpeaking;
    };
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting);
        PanelOptions options;
        options.faceDisplay = c.setting;
        painter.SetOptions(options);
        painter.ResetFaceFlags();
        painter.ShowFacePanel(kAllPositions, true);
        EXPECT_EQ(panels.IsPanelVisible(kPanelFace + 3), c.byDefault);
        EXPECT_TRUE(painter.ChatterSpeak(3, 11));
        EXPECT_EQ(panels.IsPanelVisible(kPanelFace + 3), c.whileSpeaking);
        EXPECT_TRUE(painter.IsBalloonActive(3));
        painter.EndSerifu();
        EXPECT_EQ(panels.IsPanelVisible(kPanelFace + 3), c.byDefault);
        painter.HideAllBalloons();
    }
}

TEST_F(PanelPainterTest, AlignedFacesMoveInTheTableAndComeBack)
{
    const int p = kPanelFace + 2;
    const PanelState home = panels.Panel(p).target;
    const int right = 944 - home.width, bottom = 704 - home.height;
    struct Case
    {
        uint32_t flags;
        int x, y;
    };
    const Case cases[] = {
        {0x11000000, right / 2, bottom / 2}, // centre
        {0x22000000, 0, 0},                  // left and top
        {0x44000000, right, bottom},         // right and bottom
        {0x16000000, right, bottom / 2},     // both horizontal edges keep x where it is
        {0x88000000, home.x, home.y},        // no alignment bit: back home
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        painter.AlignFacePanel(2, c.flags);
        EXPECT_EQ(panels.Panel(p).target.x, c.x);
        EXPECT_EQ(panels.Panel(p).target.y, c.y);
    }
    // A still face comes to the centre for a riichi and goes back for a blink.
    painter.StartFaceAnimation(2, 6, -1);
    EXPECT_EQ(painter.GetFaceAlignment(2), 0x11000000u);
    EXPECT_EQ(panels.Panel(p).target.x, right / 2);
    painter.StartFaceAnimation(2, 1, -1);
    EXPECT_EQ(panels.Panel(p).target.x, home.x);
    EXPECT_EQ(panels.Panel(p).target.y, home.y);

    // The table size changes while the face stands in the centre: the new
    // layout's place becomes its home and it is centred in the new area.
    painter.AlignFacePanel(2, 0x11000000);
    panels.SetTableSize(640, 480);
    panels.MovePanel(p, 300, 20);
    painter.RehomeAlignedFaces();
    EXPECT_EQ(panels.Panel(p).target.x, (640 - home.width) / 2);
    EXPECT_EQ(panels.Panel(p).target.y, (480 - home.height) / 2);
    painter.AlignFacePanel(2, 0);
    EXPECT_EQ(panels.Panel(p).target.x, 300);
    EXPECT_EQ(panels.Panel(p).target.y, 20);
}

// The prompt of the bottom bar stands whole between the round strip and the
// action bar at every table size: the short form where the long one would be
// cut off (the small table), the long one where it fits.
TEST_F(PanelPainterTest, TheBottomPromptFitsBetweenTheRoundStripAndTheActionBar)
{
    const std::string prompt = "クリック または Enter で次へ";
    // The strip's columns that the white text touches.
    auto textColumns = [&]
    {
        const CDibPicture* pic = panels.Picture(kPanelBottomStrip);
        int first = -1, last = -1;
        for (int x = 0; pic != nullptr && x < pic->GetWidth(); ++x)
            for (int y = 0; y < pic->GetHeight(); ++y)
                if (pic->GetPixel(x, y) == 0x7FFF)
                {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
        return std::pair{first, last};
    };
    int wide = 0;
    for (int width : {944, 760, 640})
    {
        SCOPED_TRACE(width);
        panels.SetTableSize(width, width * 3 / 4);
        panels.FreePanel(kPanelBottomStrip);
        ASSERT_TRUE(painter.CreatePanels(kPanelBottomStrip));
        painter.DrawBottomStrip(prompt, "クリックで次へ");
        EXPECT_EQ(painter.GetBottomPrompt(), prompt);
        const auto [first, last] = textColumns();
        ASSERT_GE(first, 0);
        // Menu button and round strip on the left, action bar on the right.
        EXPECT_GT(first, 64 + 184);
        EXPECT_LT(last, width - 288 - 1);
        if (width == 944)
        {
            wide = last - first;
        }
        else if (width == 640)
        {
            EXPECT_LT(last - first, wide) << "the short form";
        }
    }
}

TEST_F(PanelPainterTest, NegativePopupValuesAreRedOverABlackShadow)
{
    game.rows = {-8000, 0, 300, 0};
    painter.ShowSeatPopup(0, 0, false);
    const CDibPicture* pic = panels.Picture(kPanelPopup);
    ASSERT_NE(pic, nullptr);
    auto count = [pic](int top, int bottom, int pixel)
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 19; x < 107; ++x)
                n += pic->GetPixel(x, y) == pixel;
        return n;
    };
    const int red555 = ((243 >> 3) << 10) | ((98 >> 3) << 5) | (77 >> 3);
    const int white555 = 0x7FFF;
    EXPECT_GT(count(11, 26, red555), 0);
    // Row 2 (riichi deposit, 0) stays empty; row 3 is white.
    EXPECT_EQ(count(26, 41, white555), 0);
    EXPECT_GT(count(41, 56, white555), 0);
    EXPECT_EQ(count(41, 56, red555), 0);

    // Pushed towards the seat below the centre.
    EXPECT_EQ(panels.GetPanelRect(kPanelPopup).left, (944 - 124) / 2);
    EXPECT_EQ(panels.GetPanelRect(kPanelPopup).top, (704 - 80) / 2 + 704 / 8 + 40);
}

TEST_F(PanelPainterTest, AWinShowsThePaymentsOfTheSeatsThatPayOrReceiveOnly)
{
    // A seat with a value in any row shows its pop-up; a seat outside the
    // payment shows none, and one shown before hides.
    struct Case
    {
        std::array<int, 4> rows;
        bool shown;
    };
    const Case cases[] = {
        {{-8000, 0, 0, 0}, true}, {{0, 1000, 0, 0}, true}, {{0, 0, 0, -2}, true}, {{0, 0, 0, 0}, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rows[0] + c.rows[1] + c.rows[3]);
        painter.ShowSeatPopup(2, kPopupTenpai, false);
        game.rows = c.rows;
        painter.ShowSeatPopup(2, kPopupWinPayment, false);
        EXPECT_EQ(panels.IsPanelVisible(kPanelPopup + 2), c.shown);
    }
}

// The panels' sizes at a face scale; a seat panel is never smaller than half
// its picture, the smallest that can be read.
TEST_F(PanelPainterTest, DefaultSizesFollowTheFaceScale)
{
    PanelOptions options;
    options.faceScale = 75;
    painter.SetOptions(options);
    struct Case
    {
        int p, w, h;
    };
    const Case cases[] = {
        {kPanelFace, 90, 96},       {kPanelSeatInfo + 2, 94, 72}, {kPanelDeposit, 141, 108},
        {kPanelNamePlate, 128, 32}, {kPanelBalloon, 210, 88},     {kPanelBottomStrip, 944, 24},
        {kPanelTutorial, 16, 16},   {kPanelDraggedTile, 32, 50},  {40, 40, 40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.p);
        int w = 0, h = 0;
        painter.GetPanelDefaultSize(c.p, w, h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST_F(PanelPainterTest, AFaceFramesBackdropLevelTintsItsRectangleBehindTheKeyedFace)
{
    // A face archive keyed on green: a whole-face frame at backdrop level 100,
    // a lower-right quarter at 40 and one at 0.
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("panel_face_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    baftest::CTestBaf archive;
    constexpr uint32_t kGreen = 0x0000FF00;
    archive.SetTransparent(kGreen);
    archive.AddGraphic(120, 128, 16).FillRect(0, 0, 120, 128, 0x00404040, 10000);
    archive.AddGraphic(60, 64, 16).FillRect(0, 0, 60, 64, 0x00808080, 10000);
    const auto add = [&](const char* name, uint8_t graphic, int level, int16_t x, int16_t y)
    {
        baftest::FrameSpec f;
        f.graphic = graphic;
        f.flags = static_cast<uint32_t>(level) << 16;
        f.width = graphic == 0 ? 120 : 60;
        f.height = graphic == 0 ? 128 : 64;
        f.x = x;
        f.y = y;
        baftest::CTestBaf::AddFrame(archive.AddAnimationSet(name), f);
    };
    add("チー（普通）", 0, 100, 0, 0);
    add("ポン（普通）", 1, 40, 60, 64);
    add("カン（普通）", 1, 0, 60, 64);
    game.animationPath = (folder / "face.baf").string();
    ASSERT_TRUE(archive.SaveFile(game.animationPath));

    struct Case
    {
        int scale;
        int expression;
        EngineRect frame;
        int opacity;
    };
    const Case cases[] = {
        {100, 2, {}, 0},                     // level 100: no fill
        {100, 3, {60, 64, 120, 128}, 6000},  // level 40 over the quarter
        {100, 4, {60, 64, 120, 128}, 10000}, // level 0: solid
        {50, 3, {30, 32, 60, 64}, 6000},     // scaled with the face
        {100, faceexpr::kNone, {}, 0},       // the still face has none
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale << "% expression " << c.expression);
        PanelOptions options;
        options.faceAnimation = true;
        options.faceScale = c.scale;
        painter.SetOptions(options);
        ASSERT_TRUE(painter.LoadSeatFace(1));
        painter.StartFaceAnimation(1, c.expression, 0);
        const CScreenPanel& panel = panels.Panel(kPanelFace + 1);
        EXPECT_EQ(panel.frame, c.frame);
        if (!c.frame.IsEmpty())
        {
            EXPECT_EQ(panel.frameColour, kGreen);
            EXPECT_EQ(panel.frameOpacity, c.opacity);
        }
    }
    painter.FreeSeatFaces();
    fs::remove_all(folder);
}

// A face that came over the network replaces the still face of its position
// and shows on the face panel.
TEST_F(PanelPainterTest, AFaceFromTheNetworkShowsOnItsPanel)
{
    ASSERT_TRUE(painter.LoadSeatFace(2));
    const CDibPalette palette = CAppPalette::MakePalette();
    const int red = CAppPalette::Nearest(200, 0, 0);
    CDibPicture received;
    ASSERT_TRUE(received.Create(120, 128, 8, &palette));
    received.FillRect(0, 0, 120, 128, PaletteIndex(static_cast<uint32_t>(red)), 10000);
    ASSERT_TRUE(painter.SetSeatFace(2, received));

    // The palette's colour in RGB555, within the rounding of the conversion.
    const RgbQuad c = CAppPalette::Colors()[static_cast<std::size_t>(red)];
    const CDibPicture* face = painter.GetFacePicture(2);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->GetBitCount(), 16);
    const int pixel = face->GetPixel(60, 64);
    EXPECT_NEAR((pixel >> 10) & 31, c.rgbRed >> 3, 1);
    EXPECT_NEAR((pixel >> 5) & 31, c.rgbGreen >> 3, 1);
    EXPECT_NEAR(pixel & 31, c.rgbBlue >> 3, 1);
    const CDibPicture* shown = panels.Panel(kPanelFace + 2).main.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetPixel(shown->GetWidth() / 2, shown->GetHeight() / 2), pixel);
}
