/*
 * Feeds a CTvView hand-made Qt events and checks what its attached client is told, what its back
 * buffer holds and what it paints. Each test that sends events builds its own view, attaches a
 * recording client with SetClient before the first event, and reads the client's lists straight
 * afterwards, since the events are delivered synchronously. The last test also draws through the
 * global g_pScreenSurface, which follows the view's size.
 */
#include "screen/TvView.h"

#include "picture/DibPicture.h"
#include "screen/SurfacePainter.h"
#include "screen/VirtualKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <vector>

namespace
{
struct Event
{
    int code, x, y, step;
    bool operator==(const Event&) const = default;
};

// Keeps mouse events and key presses in order of arrival. The fourth mouse argument is dropped and
// key releases are accepted unrecorded, so no test here can check either.
class RecordingClient : public IViewClient
{
public:
    std::vector<Event> mouse;
    std::vector<std::pair<unsigned, unsigned>> keys;
    int redraws = 0;
    bool consume = true;

    bool OnMouseEvent(int event, int x, int y, unsigned, int step) override
    {
        mouse.push_back({event, x, y, step});
        return consume;
    }
    bool OnKeyEvent(unsigned key, unsigned, unsigned flags) override
    {
        keys.push_back({key, flags});
        return true;
    }
    bool OnKeyUpEvent(unsigned, unsigned, unsigned) override { return true; }
    void RedrawScreen() override { ++redraws; }
    void SetViewActive(bool) override {}
    void OnViewTimer(int) override {}
};

// The local point (10, 10) and the global one (110, 210) differ on purpose, so a test can tell
// which of them the view reports. Qt counts 120 units of angle to a notch.
void Wheel(CTvView& view, int delta)
{
    QWheelEvent event(QPointF(10, 10), QPointF(110, 210), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &event);
}

TEST(TvView, WheelTurnsGiveOneEventPerNotch)
{
    CTvView view;
    RecordingClient client;
    view.SetClient(&client);
    // 360 / 120 gives three separate events of one step, each at the global position.
    Wheel(view, 360);
    ASSERT_EQ(client.mouse.size(), 3u);
    for (const Event& e : client.mouse)
        EXPECT_EQ(e, (Event{mouseev::kWheel, 110, 210, +1}));
    client.mouse.clear();
    // Half a notch sends nothing but is kept: the next 60 completes 120 and gives one event.
    Wheel(view, 60);
    EXPECT_TRUE(client.mouse.empty());
    Wheel(view, 60);
    ASSERT_EQ(client.mouse.size(), 1u);
    EXPECT_EQ(client.mouse[0].step, +1);
    client.mouse.clear();
    // Nothing is left over from the turns before, so -240 gives exactly two events, each of step
    // -1.
    Wheel(view, -240);
    ASSERT_EQ(client.mouse.size(), 2u);
    EXPECT_EQ(client.mouse[1].step, -1);
}

TEST(TvView, ALostGrabIsACancelAtMinusOne)
{
    CTvView view;
    RecordingClient client;
    view.SetClient(&client);
    view.SetCapture();
    // Losing the focus to a popup ends the capture. The client hears of it once, with -1, -1 in
    // place of a position.
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&view, &out);
    ASSERT_EQ(client.mouse.size(), 1u);
    EXPECT_EQ(client.mouse[0], (Event{mouseev::kCancel, -1, -1, 0}));
    EXPECT_FALSE(view.HasCapture());
}

TEST(TvView, ButtonsAndMovesBecomeTheirEvents)
{
    CTvView view;
    view.resize(640, 480);
    RecordingClient client;
    view.SetClient(&client);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(7, 8));
    QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(7, 8));
    QTest::mousePress(&view, Qt::MiddleButton, {}, QPoint(1, 2));
    QTest::mouseRelease(&view, Qt::MiddleButton, {}, QPoint(1, 2));
    // A quick second click is a second press, not a double click.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 6), QPointF(5, 6), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &twice);
    // Moves are left out, so the comparison holds however many come between the clicks.
    std::vector<int> codes;
    for (const Event& e : client.mouse)
        if (e.code != mouseev::kMove)
            codes.push_back(e.code);
    // Down and up in pairs: left 0 and 1, right 2 and 3, middle 6 and 7. The closing 0 is the
    // double click arriving as a left press.
    const std::vector<int> expected = {0, 1, 2, 3, 6, 7, 0};
    EXPECT_EQ(codes, expected);
}

TEST(TvView, KeysBecomeVirtualKeyCodes)
{
    struct Case
    {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        unsigned vk;
    };
    // The keypad modifier alone turns 5 from 0x35 into 0x65, both Enter keys share one code, and
    // an unknown key gives 0.
    const Case cases[] = {
        {Qt::Key_Left, {}, vk::kLeft},
        {Qt::Key_Up, {}, vk::kUp},
        {Qt::Key_Right, {}, vk::kRight},
        {Qt::Key_Down, {}, vk::kDown},
        {Qt::Key_Return, {}, vk::kReturn},
        {Qt::Key_Enter, {}, vk::kReturn},
        {Qt::Key_Space, {}, vk::kSpace},
        {Qt::Key_Escape, {}, vk::kEscape},
        {Qt::Key_A, {}, 0x41},
        {Qt::Key_Z, {}, 0x5A},
        {Qt::Key_5, {}, 0x35},
        {Qt::Key_5, Qt::KeypadModifier, 0x65},
        {Qt::Key_F1, {}, vk::kF1},
        {Qt::Key_F12, {}, vk::kF1 + 11},
        {Qt::Key_Tab, {}, vk::kTab},
        {Qt::Key_Shift, {}, vk::kShift},
        {Qt::Key_unknown, {}, 0},
        // The hand places right of the digits on any layout: minus, then
        // caret or equals, then yen or backslash.
        {Qt::Key_Minus, {}, 0xBD},
        {Qt::Key_AsciiCircum, {}, 0xDE},
        {Qt::Key_Equal, {}, 0xBB},
        {Qt::Key_yen, {}, 0xDC},
        {Qt::Key_Backslash, {}, 0xDC},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTvView::VirtualKeyOf(c.qtKey, c.modifiers), c.vk) << c.qtKey;

    CTvView view;
    RecordingClient client;
    view.SetClient(&client);
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The final true marks an auto-repeat, which must reach the client with kFlagPrevious set; a
    // first press carries no flags.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    // A QWidget normally uses Tab to move the focus, so the view has to pass it on itself.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&view, &first);
    QApplication::sendEvent(&view, &repeat);
    QApplication::sendEvent(&view, &tab);
    ASSERT_EQ(client.keys.size(), 3u);
    EXPECT_EQ(client.keys[0], std::make_pair(vk::kDown, 0u));
    EXPECT_EQ(client.keys[1], std::make_pair(vk::kDown, vk::kFlagPrevious));
    EXPECT_EQ(client.keys[2].first, vk::kTab);
}

TEST(TvView, TheBackBufferFollowsTheSizeAndPaintsWhatIsMarked)
{
    CTvView view;
    RecordingClient client;
    view.SetClient(&client);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    // Qt holds back the resize event of a hidden widget, so the view is shown, without appearing
    // on screen, before its size changes.
    view.show();
    // A width of 0 still gives a buffer one pixel wide, while the height stays 30.
    view.resize(0, 30);
    ASSERT_NE(g_pScreenSurface, nullptr);
    EXPECT_EQ(g_pScreenSurface->GetWidth(), 1);
    EXPECT_EQ(g_pScreenSurface->GetHeight(), 30);
    EXPECT_GT(client.redraws, 0);

    view.resize(64, 48);
    g_pScreenSurface->FillRect(0, 0, 64, 48, 0x000000FFu, 10000);
    // Drawn second, this covers rows 0 to 9 of the first fill. The low byte of a colour is red and
    // the third byte blue, as the pixels read below show.
    g_pScreenSurface->FillRect(0, 0, 64, 10, 0x00FF0000u, 10000);
    EngineRect dirty{0, 0, 64, 48};
    // The update takes over the marked area and hands the rectangle back empty.
    view.OnUpdate(&dirty);
    EXPECT_TRUE(dirty.IsEmpty());
    const QImage shown = view.grab().toImage();
    // Row 0 is the top of the picture, though the buffer keeps it last.
    EXPECT_EQ(shown.pixelColor(3, 3).blue(), 255);
    // Row 40 lies below the ten-row band, so the first fill still shows there.
    EXPECT_EQ(shown.pixelColor(3, 40).red(), 255);
}
} // namespace
