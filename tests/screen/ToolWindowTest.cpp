/*
 * These tests drive the small tool windows and message dialogs directly, calling their press,
 * move, release, tick and OK handlers instead of sending system events. Pictures come from the
 * graphics module, opened afresh by each test that needs it, and drawing is checked by comparing
 * pixels with the module's own background picture. The repeat panel talks to a fake engine that
 * logs what it is asked to do, so button presses and tile drawing can be compared as plain lists.
 * Three pieces of state are shared between windows: the screen area override, the held keys and
 * the clock. Tests that use them set them up first.
 */
#include "modules/graphics/GraphicsModule.h"
#include "picture/DibPicture.h"
#include "platform/Clock.h"
#include "screen/NoticeDlg.h"
#include "screen/PaiNamePanel.h"
#include "screen/PinchuiDlg.h"
#include "screen/RepeatPanel.h"
#include "widgets/ControlId.h"
#include "widgets/HeldKeys.h"

#include <QLabel>

#include <gtest/gtest.h>
#include <memory>

namespace
{
// A failed open is recorded with EXPECT, since gtest's ASSERT cannot be used in a function that
// returns a value. The caller still gets the pointer and must check it before dereferencing it.
std::unique_ptr<CGraphicsModule> OpenModule()
{
    std::unique_ptr<CGraphicsModule> module;
    EXPECT_EQ(CGraphicsModule::Open(TV_GRAPHICS_MODULE, module), CGraphicsModule::OpenResult::Ok);
    return module;
}

// Whether the surface shows the picture's pixels in a rectangle (the
// picture read from source row sy on).
bool SamePixels(const CDibSurface& surface, const CDibSurface& picture, const QRect& r, int sy = 0)
{
    // QRect's right() and bottom() are the last column and row inside the rectangle, hence <=.
    // QRect(0, 0, 56, 36) compares x 0 to 55 and y 0 to 35.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (surface.GetPixel(x, y) != picture.GetPixel(x, y + sy))
                return false;
    return true;
}

TEST(PaiNamePanel, NamesTilesAndRepaintsOnlyOnAChange)
{
    const auto module = OpenModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(CPaiNamePanel::TileName(0), QStringLiteral("一萬"));
    // Kinds run in nines by suit: 13 is 9 + 4, the fifth tile of the second suit. The honours
    // start at 27, so 32 is the sixth of them, and 34 is one past the last kind and has no name.
    EXPECT_EQ(CPaiNamePanel::TileName(13), QStringLiteral("五筒"));
    EXPECT_EQ(CPaiNamePanel::TileName(32), QStringLiteral("發"));
    EXPECT_EQ(CPaiNamePanel::TileName(34), QString());

    CPaiNamePanel panel;
    ASSERT_TRUE(panel.Create(*module));
    CDibPicture background;
    ASSERT_TRUE(background.LoadBitmap16(CPaiNamePanel::kPictureId, *module));
    panel.Show(true);
    // The window is its rounded box: the key-coloured corners are cut away, the box stays.
    const QRegion shape = panel.mask();
    EXPECT_TRUE(shape.contains(QPoint(CPaiNamePanel::kWidth / 2, CPaiNamePanel::kHeight / 2)));
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(CPaiNamePanel::kWidth - 1, CPaiNamePanel::kHeight - 1)));
    // Showing the window may paint it too, so the count is taken afterwards and only the
    // difference is checked.
    const int shown = panel.GetRepaintCount();
    panel.SetTile(27);
    EXPECT_EQ(panel.GetRepaintCount(), shown + 1);
    panel.SetTile(27);
    EXPECT_EQ(panel.GetRepaintCount(), shown + 1) << "the same tile paints nothing";
    EXPECT_FALSE(SamePixels(*panel.GetSurface(), background, QRect(0, 0, 56, 36)));
    // A kind without a name must also wipe the name drawn for 27, not merely skip drawing.
    panel.SetTile(34);
    EXPECT_TRUE(SamePixels(*panel.GetSurface(), background, QRect(0, 0, 56, 36))) << "the bare background";
}

TEST(DragPopupWnd, WindowsMovedOffTheScreenComeBack)
{
    const QRect area(0, 0, 1024, 768);
    const struct
    {
        QRect window;
        QPoint kept;
    } rows[] = {
        {QRect(100, 100, 56, 36), QPoint(100, 100)},   {QRect(-20, 100, 56, 36), QPoint(0, 100)},
        {QRect(1000, 100, 56, 36), QPoint(968, 100)},  {QRect(100, -5, 131, 152), QPoint(100, 0)},
        {QRect(900, 700, 131, 152), QPoint(893, 616)},
    };
    // A window is pushed back just far enough to fit, each axis on its own. For the last row, 900
    // + 131 passes 1024, giving x = 1024 - 131 = 893, and 700 + 152 passes 768, giving y = 768 -
    // 152 = 616.
    for (const auto& row : rows)
        EXPECT_EQ(CDragPopupWnd::KeepOnScreen(row.window, area), row.kept)
            << row.window.x() << "," << row.window.y();

    CDragPopupWnd::SetScreenAreaOverride(area);
    CRepeatPanel repeat;
    repeat.resize(CRepeatPanel::kWidth, CRepeatPanel::kHeight);
    repeat.Move(1000, 700);
    EXPECT_EQ(repeat.GetPos(), QPoint(1024 - 131, 768 - 152));
    CPaiNamePanel names;
    names.resize(CPaiNamePanel::kWidth, CPaiNamePanel::kHeight);
    names.Move(-30, -30);
    EXPECT_EQ(names.GetPos(), QPoint(0, 0));
    // The override is static and outlives both panels, so it is handed back here for later tests.
    // Only EXPECT checks come before this line, so a failed one cannot skip it.
    CDragPopupWnd::SetScreenAreaOverride(QRect());
}

// Stands in for the engine behind the repeat panel. Commands are logged in call order, and the
// action handed out is whatever the test stored beforehand.
class FakeRepeatEngine : public IRepeatEngine
{
public:
    RepeatAction GetLastAction() override { return action; }
    void RepeatStep() override { calls.push_back("step"); }
    void ToggleRepeatOpenHands() override { calls.push_back("open"); }
    void RepeatChooseAgain() override { calls.push_back("again"); }
    void RepeatChooseEnd() override { calls.push_back("end"); }
    void AnswerRepeatAgain() override { calls.push_back("answer again"); }
    void AnswerRepeatEnd() override { calls.push_back("answer end"); }
    void DrawPaiSmall(CDibSurface&, int x, int, int kind, bool red) override
    {
        // The surface and the y position are dropped, so the tests pin down only the column, kind
        // and redness of a tile.
        tiles.push_back({x, kind, red});
    }

    RepeatAction action;
    std::vector<std::string> calls;
    struct Tile
    {
        int x, kind;
        bool red;
        bool operator==(const Tile&) const = default;
    };
    std::vector<Tile> tiles;
};

// A constructor cannot use ASSERT, so the outcome of Create is kept in a flag that each test
// asserts before it touches the panel.
class RepeatPanelTest : public testing::Test
{
protected:
    RepeatPanelTest()
    {
        module = OpenModule();
        if (module)
            created = panel.Create(engine, *module);
    }
    // Plays a whole mouse gesture. A releaseButton of 4 or more stands for letting go at a point
    // away from the pressed button, and GetButtonRect is then not asked for it.
    void Click(int pressButton, int releaseButton)
    {
        const QPoint press = CRepeatPanel::GetButtonRect(pressButton).center();
        const QPoint release =
            releaseButton < 4 ? CRepeatPanel::GetButtonRect(releaseButton).center() : QPoint(60, 10);
        panel.OnPress(press, press);
        panel.OnMove(release, release);
        panel.OnRelease(release);
    }

    // The module and the engine are declared before the panel that was created with them, so they
    // are destroyed after it.
    std::unique_ptr<CGraphicsModule> module;
    FakeRepeatEngine engine;
    CRepeatPanel panel;
    bool created = false;
};

TEST_F(RepeatPanelTest, APressReleasedAwayRunsNothing)
{
    ASSERT_TRUE(created);
    Click(2, 4);
    // Released on another button: neither the pressed one nor the one under the mouse may run.
    Click(0, 3);
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(panel.GetPressed(), CRepeatPanel::kNoButton);
    Click(0, 0);
    Click(1, 1);
    Click(2, 2);
    Click(3, 3);
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"step", "open", "again", "end"}));
}

TEST_F(RepeatPanelTest, AtTheEndQuestionOnlyTheTwoChoicesAreDrawnAndAct)
{
    ASSERT_TRUE(created);
    CDibPicture background;
    ASSERT_TRUE(background.LoadBitmap16(CRepeatPanel::kPictureId, *module));
    panel.SetMode(1);
    panel.SetAction(false);
    // Buttons 0 and 1 are not drawn: the end question's background shows there.
    for (int b : {0, 1})
        EXPECT_TRUE(SamePixels(*panel.GetSurface(), background, CRepeatPanel::GetButtonRect(b),
                               CRepeatPanel::kEndQuestionY))
            << b;
    Click(0, 0);
    Click(1, 1);
    EXPECT_TRUE(engine.calls.empty()) << "buttons 0 and 1 take presses but run nothing";
    Click(2, 2);
    Click(3, 3);
    // The same two buttons now reach the Answer calls, not the RepeatChoose calls they make
    // outside the end question.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"answer again", "answer end"}));
}

TEST_F(RepeatPanelTest, ActionsShowTheirTiles)
{
    ASSERT_TRUE(created);
    using T = FakeRepeatEngine::Tile;
    RepeatAction chiLowest;
    chiLowest.kind = 6;
    // Index 1 picks the second candidate. Its 5 | 0x80 must come out as kind 5 with the red flag
    // set, and the claimed kind 4, which the candidate does not list, must be worked out and drawn
    // first.
    chiLowest.data = 1;
    // The second candidate: own 6m (red) and 7m, the claimed 5m is the lowest.
    chiLowest.chi = {{0, 1, 2}, {5 | 0x80, 6, 0}};
    chiLowest.claimedRed = false;
    RepeatAction pon;
    pon.kind = 7;
    pon.pon = {{31, 31}};
    pon.claimedRed = true;
    RepeatAction discard;
    discard.kind = 1;
    discard.data = 22 | 0x80;
    RepeatAction badKan;
    badKan.kind = 2;
    badKan.data = 3;
    // With one candidate the only valid index is 0, so data = 3 must be caught before the list is
    // read.
    badKan.kan = {9};
    RepeatAction minkan;
    minkan.kind = 8;
    minkan.claimedTile = 27;
    // Tiles stand 24 apart and every row is centred on x = 50: one tile at 50, three at 26, 50 and
    // 74, four from 14 to 86.
    const struct
    {
        RepeatAction action;
        std::vector<T> tiles;
        const char* why;
    } rows[] = {
        {chiLowest, {{26, 4, false}, {50, 5, true}, {74, 6, false}}, "chi claimed from its lowest tile"},
        {pon, {{26, 31, false}, {50, 31, false}, {74, 31, true}}, "pon: the claimed tile third"},
        {discard, {{50, 22, true}}, "a red discard"},
        {badKan, {}, "a candidate index that does not exist: no tiles"},
        {minkan, {{14, 27, false}, {38, 27, false}, {62, 27, false}, {86, 27, false}}, "kan on a discard"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        engine.action = row.action;
        // The fake only appends, so tiles of the previous row would otherwise be compared again.
        engine.tiles.clear();
        panel.SetAction(true);
        // Holds for the bad index too: the action counts as shown even when no tile is drawn.
        EXPECT_TRUE(panel.IsActionShown());
        EXPECT_EQ(engine.tiles, row.tiles);
    }
}

// ---- dialogs

TEST(NoticeDlg, NoticesShowInArrivalOrderAndTheLastStays)
{
    CNoticeDlg dialog;
    ASSERT_TRUE(dialog.Open(QStringLiteral("一")));
    dialog.AddNotice(QStringLiteral("二"));
    dialog.AddNotice(QStringLiteral("三"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tilvar"));
    EXPECT_EQ(dialog.GetShownText(), QStringLiteral("一"));
    // OK moves on to the next queued notice and closes nothing. The first notice was shown at
    // once, so two remain queued here.
    dialog.OnOK();
    EXPECT_EQ(dialog.GetShownText(), QStringLiteral("二"));
    dialog.OnOK();
    EXPECT_EQ(dialog.GetShownText(), QStringLiteral("三"));
    dialog.OnOK();
    EXPECT_TRUE(dialog.GetQueue().isEmpty());
    EXPECT_EQ(dialog.GetShownText(), QStringLiteral("三")) << "kept until the session closes it";
    EXPECT_TRUE(dialog.isVisible());
    dialog.OnOK();
    EXPECT_EQ(dialog.GetShownText(), QStringLiteral("三"));
    dialog.close();
}

TEST(NoticeDlg, ALongNoticeBreaksItsLinesOnlyWhereTheSentencesPause)
{
    const QString text = QStringLiteral(
        "観戦を開始します。観戦を中止する場合はメニューから「ゲーム終了」を選択してください。");
    CNoticeDlg dialog;
    ASSERT_TRUE(dialog.Open(text));
    EXPECT_EQ(dialog.GetShownText(), text) << "told as it came";
    const auto* label = FindControl<QLabel>(&dialog, CNoticeDlg::kTextId);
    ASSERT_NE(label, nullptr);
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    // Joining the lines gives back the exact text, so line breaks are inserted without dropping or
    // replacing a character.
    EXPECT_EQ(lines.join(QString()), text);
    EXPECT_GT(lines.size(), 1);
    for (int i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(lines[i].toStdString());
        // The label has room for each line: it breaks none of them itself.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(lines[i]), label->contentsRect().width());
        if (i + 1 < lines.size())
        {
            // A break may fall only after a full stop or before an opening quote. The last line
            // has no break after it and is exempt.
            EXPECT_TRUE(lines[i].endsWith(QStringLiteral("。")) ||
                        lines[i + 1].startsWith(QStringLiteral("「")));
        }
    }
    dialog.close();
}

TEST(PinchuiDlg, TellsTheKindOfAbortiveDraw)
{
    const struct
    {
        int kind;
        QString text;
    } rows[] = {
        {0, QStringLiteral("九種ヤオ九牌です。")},    {1, QStringLiteral("四風牌連打です。")},
        {2, QStringLiteral("四人立直です。")},        {3, QStringLiteral("四開槓です。")},
        {4, QStringLiteral("三家和です。")},          {-1, QString()},
        {5, QStringLiteral("invalid pinchui code.")}, {-7, QStringLiteral("invalid pinchui code.")},
    };
    // Only -1 yields an empty text; other values outside 0 to 4 give the invalid code message.
    for (const auto& row : rows)
        EXPECT_EQ(CPinchuiDlg::KindText(row.kind), row.text) << row.kind;
}

TEST(PinchuiDlg, ClosesAfterItsDelayOrByOkOnceAHeldKeyIsUp)
{
    platform::CManualClock clock(1000);
    CHeldKeys* keys = CHeldKeys::Instance();
    ASSERT_NE(keys, nullptr);
    // The key state is a single shared instance, so keys left down by an earlier test are cleared
    // first.
    keys->ReleaseAll();
    {
        CPinchuiDlg timed;
        timed.m_nKind = 2;
        timed.m_dwDelay = 5000;
        timed.show();
        clock.Advance(5000);
        timed.OnTick();
        EXPECT_TRUE(timed.isVisible()) << "not more than the delay yet";
        // The delay has to be exceeded: at 5000 elapsed the dialog stays, at 5001 the next tick
        // closes it.
        clock.Advance(1);
        timed.OnTick();
        EXPECT_FALSE(timed.isVisible());
        EXPECT_EQ(timed.result(), 1);
    }
    {
        CPinchuiDlg untimed;
        untimed.m_nKind = 0;
        // The key goes down before show(), because the dialog has to find it already held when it
        // opens.
        keys->SetDown(Qt::Key_Return, true);
        untimed.show();
        EXPECT_TRUE(untimed.IsKeyHeld());
        untimed.OnOK();
        EXPECT_TRUE(untimed.isVisible()) << "Enter held since the opening does not close it";
        clock.Advance(60000);
        untimed.OnTick();
        EXPECT_TRUE(untimed.isVisible()) << "without a delay it waits for OK";
        keys->SetDown(Qt::Key_Return, false);
        // The release is followed by a tick before OK is tried again, and after that tick the hold
        // must be gone.
        untimed.OnTick();
        EXPECT_FALSE(untimed.IsKeyHeld());
        untimed.OnOK();
        EXPECT_FALSE(untimed.isVisible());
    }
}
} // namespace
