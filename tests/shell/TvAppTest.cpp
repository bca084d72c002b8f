/*
 * Exercises the application object through the AppTest fixture: its software timers, digit
 * drawing, surface colours, module loading, cursors, context menus and the pictures it lends to
 * the widget host. Timer tests replace real time with a manual clock and call OnTimer() by hand,
 * so an entry can expire only on a tick the test makes. Drawing tests first run LoadModule(), then
 * compare pixels of a 16-bit surface with the glyph sheet they should come from. The startup seed
 * is checked as plain arithmetic. The closing test works on real files and waits in the Qt event
 * loop, because the settings keeper writes after delays of its own.
 */
#include "tests/shell/AppFixture.h"
#include "shell/TvAppState.h"
#include "widgets/WidgetHost.h"
#include "modules/graphics/GfxTable.h"
#include "picture/DibTypes.h"
#include "platform/Clock.h"
#include "platform/IniSettingsStore.h"
#include "platform/SafeFile.h"
#include "shell/SettingsKeeper.h"
#include "tests/records/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

namespace
{
// Counts the timer events (id 0) the software timers send it.
class CTimerTarget : public QObject
{
public:
    int fired = 0;

protected:
    void timerEvent(QTimerEvent* event) override
    {
        // Qt's startTimer() returns 0 only on failure, so id 0 cannot be mistaken for a timer that
        // Qt itself runs on this object.
        if (event->timerId() == 0)
            ++fired;
    }
};

class TvApp : public AppTest
{
protected:
    // The built module with the palette and digit fonts made from it.
    void LoadModule()
    {
        // The order is fixed, as the palette and fonts come out of the module. A failed ASSERT
        // leaves only this helper; the calling test still goes on.
        ASSERT_TRUE(App().LoadGraphicsModule(TV_GRAPHICS_MODULE));
        ASSERT_TRUE(App().CreateAppPalette());
        ASSERT_TRUE(App().CreateDigitFonts());
    }
};
} // namespace

// Lets every one-shot entry expire.
static void DrainTimers(CTvApp& app, platform::CManualClock& clock)
{
    // One million ms is far past the longest interval used with this helper, 60000, so a single
    // tick is enough.
    clock.Advance(1000000);
    app.OnTimer();
}

TEST_F(TvApp, AOneShotTimerFiresOnTheFirstTickPastItsIntervalAndItsIndexIsReused)
{
    // Made before the first AddTimer(), so that the entries' start times are taken from this
    // clock.
    platform::CManualClock clock(5000);
    CTimerTarget target;
    const int index = App().AddTimer(2000, &target, CTvApp::kTimerOneShot);
    const int later = App().AddTimer(60000, nullptr, CTvApp::kTimerOneShot);
    // The later entry has to sit behind the first one. Only free entries at the end of the array
    // are dropped, so this live one holds the first slot in place after it expires.
    ASSERT_EQ(later, index + 1);
    // Ticks every 100 ms: at exactly 2000 ms the interval has not passed yet.
    for (int t = 100; t <= 2000; t += 100)
    {
        clock.Advance(100);
        App().OnTimer();
    }
    EXPECT_EQ(target.fired, 0);
    // Now 2100 ms have passed, the first tick strictly beyond 2000.
    clock.Advance(100);
    App().OnTimer();
    EXPECT_EQ(target.fired, 1);
    ASSERT_EQ(App().GetTimers().size(), 2u) << "the later entry keeps the array";
    EXPECT_EQ(App().GetTimers()[static_cast<std::size_t>(index)].interval, 0u) << "the one-shot entry is free";
    EXPECT_EQ(App().AddTimer(300, nullptr, CTvApp::kTimerOneShot), index) << "the freed entry is reused";

    // The reused 300 ms entry and the 60000 ms entry are both still running. One tick frees both,
    // which leaves nothing but free entries at the end, and the array empties.
    DrainTimers(App(), clock);
    EXPECT_TRUE(App().GetTimers().empty()) << "free entries at the end are dropped";
}

TEST_F(TvApp, TimersWithoutTargetExpireSilentlyAndPeriodicOnesRestart)
{
    platform::CManualClock clock(1000);
    CTimerTarget target;
    App().AddTimer(300, nullptr, CTvApp::kTimerOneShot);
    {
        // A target destroyed while its entry lives reads as none.
        CTimerTarget gone;
        App().AddTimer(150, &gone, CTvApp::kTimerOneShot);
    }
    // With ticks of 100 ms the elapsed time reads 100, 200, 300, so the 250 ms interval is first
    // exceeded at 300.
    const int periodic = App().AddTimer(250, &target, CTvApp::kTimerPeriodic);
    for (int i = 0; i < 10; ++i)
    {
        clock.Advance(100);
        App().OnTimer();
    }
    // Fires at 300, 600, 900 ms: each time more than 250 ms after its last start.
    EXPECT_EQ(target.fired, 3);
    // The periodic entry is live and last, so the two expired one-shots before it stay in the
    // array as free entries with interval 0.
    ASSERT_EQ(App().GetTimers().size(), static_cast<std::size_t>(periodic + 1));
    EXPECT_EQ(App().GetTimers()[0].interval, 0u);
    EXPECT_EQ(App().GetTimers()[1].interval, 0u);
    // 1000 + 900: a restart takes the time of the tick and drops the overshoot. Carrying the
    // overshoot over would also give three firings (300, 600, 800) but a start of 1750, so the
    // count alone would not tell the two apart.
    EXPECT_EQ(App().GetTimers()[static_cast<std::size_t>(periodic)].start, 1900u) << "restarted at its last firing";
}

TEST_F(TvApp, DrawNumberDrawsDigitsOnlyInTheSecondRowEndingAtTheRightEdge)
{
    LoadModule();
    const gfx::DigitFont& font = gfx::DigitFonts()[0];
    const CDibSurface* glyphs = App().GetDigitFont(0);
    ASSERT_NE(glyphs, nullptr);

    CDibSurface dst;
    ASSERT_TRUE(dst.Create(200, 40, 16));
    const uint32_t background = 0x00402010;
    dst.FillRect(0, 0, 200, 40, background, 10000);
    // Read back instead of computed, because a 16-bit surface keeps only the upper bits of each
    // colour component.
    const int backgroundPixel = dst.GetPixel(0, 0);
    const QRect rect(20, 10, 150, 20);
    // kRowBySign takes the row from the sign, so the negative value must use the second row; that
    // is why the sheet is read at rowOffset below.
    App().DrawNumber(dst, rect, -1234, 0, CTvApp::kAlignRight, CTvApp::kRowBySign);

    // The digits 1, 2, 3, 4 side by side, the last ending at the right edge;
    // font 0 has no minus sign.
    const int width = font.width[1] + font.width[2] + font.width[3] + font.width[4];
    // The right edge is exclusive: 20 + 150 = 170, so the last digit ends in column 169.
    int x = rect.x() + rect.width() - width;
    const int key = glyphs->GetPixel(0, 0) >= 0 ? static_cast<int>(0x03E0) : 0; // pure green in RGB555
    int compared = 0;
    for (int d = 1; d <= 4; ++d)
    {
        for (int gy = 0; gy < font.height; ++gy)
            for (int gx = 0; gx < font.width[d]; ++gx)
            {
                const int src = glyphs->GetPixel(font.x[d] + gx, gfx::DigitRowY(font) + font.rowOffset + gy);
                const int got = dst.GetPixel(x + gx, rect.y() + gy);
                // Key-coloured pixels of the sheet are holes, where the background must still
                // show.
                EXPECT_EQ(got, src == key ? backgroundPixel : src) << "digit " << d << " at " << gx << "," << gy;
                ++compared;
            }
        x += font.width[d];
    }
    // Guards against passing with nothing compared, as would happen if the font's sizes were zero.
    EXPECT_GT(compared, 0);
    // Nothing left of the digits or right of the rectangle.
    for (int y = 0; y < 40; ++y)
    {
        for (int px = 0; px < rect.x() + rect.width() - width; ++px)
            ASSERT_EQ(dst.GetPixel(px, y), backgroundPixel) << px << "," << y;
        for (int px = rect.x() + rect.width(); px < 200; ++px)
            ASSERT_EQ(dst.GetPixel(px, y), backgroundPixel) << px << "," << y;
    }
}

TEST_F(TvApp, DrawNumberAlignsAndPicksTheColourRow)
{
    LoadModule();
    const gfx::DigitFont& font = gfx::DigitFonts()[2];
    const CDibSurface* glyphs = App().GetDigitFont(2);
    ASSERT_NE(glyphs, nullptr);
    struct Case
    {
        long value;
        int align;
        int row;
        int expectLeft; // relative to rect.x
        bool second;
    };
    const int w7 = font.width[7];
    // Centring halves the space left over: a digit 12 wide would start at (100 - 12) / 2 = 44. The
    // -7 case names the first row outright, so its sign must not switch the row as it would under
    // kRowBySign.
    const Case cases[] = {
        {7, CTvApp::kAlignLeft, CTvApp::kRowBySign, 0, false},
        {7, CTvApp::kAlignCentre, CTvApp::kRowSecond, (100 - w7) / 2, true},
        {7, CTvApp::kAlignRight, CTvApp::kRowFirst, 100 - w7, false},
        {-7, CTvApp::kAlignLeft, CTvApp::kRowFirst, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        CDibSurface dst;
        ASSERT_TRUE(dst.Create(120, 30, 16));
        dst.FillRect(0, 0, 120, 30, 0, 10000);
        App().DrawNumber(dst, QRect(10, 5, 100, 20), c.value, 2, c.align, c.row);
        // Find the leftmost drawn column.
        int left = -1;
        // The break below leaves only the inner loop; the test on left in this condition ends the
        // outer one.
        for (int x = 0; x < 120 && left < 0; ++x)
            for (int y = 0; y < 30; ++y)
                if (dst.GetPixel(x, y) != 0)
                {
                    left = x;
                    break;
                }
        ASSERT_GE(left, 0);
        // For a negative value the leftmost column belongs to the minus sign, not to the digit, so
        // this check does not apply.
        if (c.value >= 0)
        {
            // A glyph may begin with empty columns, so any start within the digit's own width is
            // accepted.
            EXPECT_GE(left, 10 + c.expectLeft);
            EXPECT_LT(left, 10 + c.expectLeft + w7);
        }
        // The digit's pixels come from the chosen row.
        const int digitX = 10 + c.expectLeft + (c.value < 0 ? font.minusWidth : 0);
        const int srcY = gfx::DigitRowY(font) + (c.second ? font.rowOffset : 0);
        int same = 0;
        int drawn = 0;
        for (int gy = 0; gy < font.height; ++gy)
            for (int gx = 0; gx < w7; ++gx)
            {
                const int src = glyphs->GetPixel(font.x[7] + gx, srcY + gy);
                // Key pixels are not drawn, so they say nothing about which row was used.
                if (src == 0x03E0)
                    continue;
                ++drawn;
                same += dst.GetPixel(digitX + gx, 5 + gy) == src;
            }
        // Without this, a glyph with no visible pixels would pass the next check as 0 == 0.
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(same, drawn);
    }
}

TEST_F(TvApp, SurfaceColoursFollowTheBackBufferDepth)
{
    LoadModule();
    const uint32_t colour = 0x00123456; // 0x00BBGGRR
    struct Case
    {
        int bits;
        uint32_t expected;
    };
    // The same colour with red and blue exchanged: 0x00BBGGRR 0x123456 becomes 0x00RRGGBB
    // 0x563412, the order FindNearest is given here.
    const int nearest = CDibSurface::FindNearest(256, App().GetAppPalette()->ToColorTable().data(), 0x00563412);
    // At 8 bits the answer is a palette index instead of a colour. At 16 bits each component loses
    // its low three bits: 0x12, 0x34, 0x56 become 0x10, 0x30, 0x50. At 32 bits the colour is
    // unchanged.
    const Case cases[] = {
        {8, PaletteIndex(static_cast<uint32_t>(nearest))},
        {16, 0x00103050},
        {32, colour},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        CDibSurface back;
        const CDibPalette* palette = App().GetAppPalette();
        ASSERT_TRUE(back.Create(8, 8, c.bits, palette));
        // The surface lives for one pass only. The next pass, or the null set after the loop,
        // replaces the pointer before another colour is asked for.
        App().SetBackBuffer(&back);
        EXPECT_EQ(App().MakeSurfaceColor(colour), c.expected);
        EXPECT_EQ(App().GetTransparentColor(back),
                  c.bits == 8 ? PaletteIndex(static_cast<uint32_t>(App().GetGreenKeyIndex())) : 0x0000FF00u);
    }
    App().SetBackBuffer(nullptr);
    EXPECT_EQ(App().MakeSurfaceColor(colour), 0u) << "no back buffer, no colour";
    const RgbQuad green = App().GetAppPalette()->ToColorTable()[static_cast<std::size_t>(App().GetGreenKeyIndex())];
    EXPECT_EQ(green, (RgbQuad{0, 255, 0, 0})) << "the palette holds pure green";
}

TEST_F(TvApp, ARefusedModuleShowsItsMessageAndStaysUnloaded)
{
    struct Case
    {
        const char* path;
        int message;
    };
    // Two separate refusals, each with its own message: a file that is there but is not accepted,
    // and a path with no file.
    const Case cases[] = {
        {TV_FOREIGN_MODULE, CTvApp::kMsgModuleForeign},
        {"/nonexistent/libtvgraphics.so", CTvApp::kMsgModuleMissing},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        int shown = 0;
        QString text;
        App().SetMessageHandler([&](int id, const QString& t) {
            shown = id;
            text = t;
        });
        EXPECT_FALSE(App().LoadGraphicsModule(c.path));
        EXPECT_EQ(shown, c.message);
        // section() with -1 takes the part after the last slash, here libtvgraphics.so for the
        // second case.
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.path).section(QLatin1Char('/'), -1))) << "names the file";
        EXPECT_EQ(App().GetGraphicsModule(), nullptr);
    }
    // The handler refers to locals of a finished loop pass, so it must be removed before another
    // message could reach it.
    App().SetMessageHandler({});
}

TEST_F(TvApp, CursorTableAndBusyCursor)
{
    ASSERT_TRUE(App().LoadCursors());
    for (int i = 0; i < CTvApp::kCursorCount; ++i)
        EXPECT_NE(App().GetCursor(i), nullptr) << i;
    EXPECT_EQ(CTvApp::kCursorIds[CTvApp::kBusyCursorEntry], 912);
    EXPECT_FALSE(App().IsBusyCursor());
    App().SetBusyCursor();
    // Qt stacks override cursors, so a second push would survive one restore. The repeated call
    // must therefore not push again.
    App().SetBusyCursor();
    EXPECT_TRUE(App().IsBusyCursor());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    App().RestoreArrowCursor();
    EXPECT_FALSE(App().IsBusyCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "setting it twice is undone by one restore";
    App().DeleteGdiObjects();
    EXPECT_EQ(App().GetCursor(0), nullptr);
}

TEST_F(TvApp, DialogsDrawWithTheApplicationsPictures)
{
    LoadModule();
    ASSERT_TRUE(App().CreateButtonGraphic());
    CWidgetHost& host = GetWidgetHost();
    // These compare pointers: the host has to hand out the application's own objects, not copies.
    EXPECT_EQ(host.GetGraphicsModule(), App().GetGraphicsModule());
    EXPECT_EQ(host.GetAppPalette(), App().GetAppPalette());
    EXPECT_EQ(host.GetButtonGraphic(), App().GetButtonGraphic());
    CDibSurface background;
    EXPECT_TRUE(LoadModuleBitmap16(gfx::id::kDialogBackground, background)) << "the dialog background loads";
    EXPECT_EQ(host.GetTransparentColor(background), App().GetTransparentColor(background));
    App().FreeButtonGraphic();
    App().FreeGraphicsModule();
    // The host must follow the release; a pointer it had kept would outlive the module.
    EXPECT_EQ(host.GetGraphicsModule(), nullptr);
}

TEST(StartupSeed, CountsDaysAndMonthsWithTheirOwnFactorsAndIgnoresTheYear)
{
    struct Case
    {
        int month, day, hour, minute, second;
        uint32_t seed;
    };
    // Each factor builds on the one before: a day is 60 × 3600 = 216000 and a month is 30 such
    // days, 6480000. The last row, the largest, comes to 84542399 and fits easily in uint32_t.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0u},
        {0, 0, 0, 0, 59, 59u},
        {0, 0, 0, 1, 0, 60u},
        {0, 0, 1, 0, 0, 3600u},
        {0, 1, 0, 0, 0, 216000u},
        {1, 0, 0, 0, 0, 6480000u},
        {12, 31, 23, 59, 59, 12u * 6480000u + 31u * 216000u + 23u * 3600u + 59u * 60u + 59u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << " " << c.hour << ":" << c.minute);
        EXPECT_EQ(StartupSeed(c.month, c.day, c.hour, c.minute, c.second), c.seed);
    }
    // A day counts 216000, not 86400: midnight of the 2nd is not hour 24 of the 1st.
    EXPECT_NE(StartupSeed(3, 2, 0, 0, 0), StartupSeed(3, 1, 24, 0, 0));
}

TEST_F(TvApp, ContextMenusPopUpTheirSubMenuAndAnswerTheChosenCommand)
{
    struct Case
    {
        int index;
        int keysDown; // Down presses before Return; -1 closes with Escape
        int command;
    };
    // An opened menu closed without a choice answers 0, while an index with no sub-menu, 7 or -1,
    // answers -1.
    const Case cases[] = {
        {0, 1, 32904}, {1, 1, 32905}, {2, 1, 32906}, {3, 1, 32908},
        {CTvApp::kContextAssist, 1, 32907}, {CTvApp::kContextTitle, 2, 32782},
        {CTvApp::kContextTitle, -1, 0}, {7, 0, -1}, {-1, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "sub-menu " << c.index);
        // Queued before the call below, since TrackContextMenu() does not return until the menu
        // closes; the keys have to arrive from inside its event loop.
        QTimer::singleShot(0, [&c]
                           {
                               QWidget* popup = QApplication::activePopupWidget();
                               // Cases without a sub-menu have no popup to type into. The check
                               // stands before c is read, as the callback may then run only in
                               // some later event loop.
                               if (!popup)
                                   return;
                               if (c.keysDown < 0)
                                   QTest::keyClick(popup, Qt::Key_Escape);
                               for (int i = 0; i < c.keysDown; ++i)
                                   QTest::keyClick(popup, Qt::Key_Down);
                               QTest::keyClick(popup, Qt::Key_Return);
                           });
        EXPECT_EQ(App().TrackContextMenu(c.index, 10, 10, nullptr), c.command);
    }
}

// The settings file reads damaged and cannot be moved aside at the start
// (what stands at its aside names cannot be moved either), so the player is
// told it was not read and is kept as it is; the writes fail until those
// names are freed. The note of the failure, which stays while the game goes
// on, then says the settings are saved and where the old file was kept,
// never still that they could not be saved.
TEST_F(TvApp, TheSettingsNotesFollowWhatBecomesOfTheSettingsFile)
{
    namespace fs = std::filesystem;
    testsupport::TempFolder folder;
    const fs::path file = folder.Path() / "tilvar.ini";
    const std::string damaged = "[Software]\nCorvandel\\TILVAR\\6.0\\System\\Size=2\n[broken\n";
    testsupport::WriteBytes(file, std::vector<uint8_t>(damaged.begin(), damaged.end()));
    std::vector<fs::path> inTheWay;
    // Every generation has to be blocked; a single free name would let the damaged file be moved
    // there.
    for (int generation = 0; generation < platform::kKeptBadCopies; ++generation)
    {
        inTheWay.push_back(platform::BadCopyPath(file, generation));
        // The inner folder makes each obstacle non-empty, so a file cannot be renamed over it.
        fs::create_directories(inTheWay.back() / "inner");
    }
    CTvAppState state(App());
    auto store = std::make_unique<platform::CIniSettingsStore>(file, true);
    // Asked for before the store is moved into the state further down.
    const QString opened = SettingsOpenNote(*store);
    EXPECT_TRUE(opened.contains(QString::fromUtf8("正しく読み込めませんでした"))) << opened.toStdString();
    EXPECT_TRUE(opened.contains(QString::fromUtf8("上書きせずに残します"))) << opened.toStdString();
    state.m_pStore = std::move(store);
    state.StartSettingsKeeper();
    // Short delays, in ms, keep the waits below brief; their 5000 is only an upper limit.
    state.m_pKeeper->SetDelay(10);
    state.m_pKeeper->SetRetryDelay(10);
    state.m_Settings.Load(*state.m_pStore, SettingsEnvironment{});
    // This change gives the keeper something to write, and the attempt fails while the aside names
    // are taken.
    state.m_Settings.SetCurrentUser("東家");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.m_pSettingsNote && state.m_pKeeper->IsFailing(); }, 5000));
    EXPECT_EQ(state.m_pSettingsNote->icon(), QMessageBox::Warning);
    EXPECT_TRUE(state.m_pSettingsNote->text().contains(QString::fromUtf8("保存できませんでした")));
    // The failed attempts must leave the old file byte for byte as it was.
    EXPECT_EQ(testsupport::ReadBytes(file.string()), std::vector<uint8_t>(damaged.begin(), damaged.end()));

    // Nothing asks for another save after this; the keeper's own retry has to succeed once the
    // names are free.
    for (const fs::path& path : inTheWay)
        fs::remove_all(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.m_pKeeper->IsFailing(); }, 5000));
    ASSERT_TRUE(state.m_pSettingsNote);
    const QString saved = state.m_pSettingsNote->text();
    EXPECT_EQ(state.m_pSettingsNote->icon(), QMessageBox::Information);
    EXPECT_FALSE(saved.contains(QString::fromUtf8("できませんでした"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QString::fromUtf8("保存しました"))) << saved.toStdString();
    // With all names free again, the old file goes to the first one, generation 0.
    EXPECT_TRUE(saved.contains(QString::fromStdString(inTheWay.front().string()))) << saved.toStdString();
    EXPECT_EQ(testsupport::ReadBytes(inTheWay.front().string()),
              std::vector<uint8_t>(damaged.begin(), damaged.end()));
}
