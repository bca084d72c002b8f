/*
 * Drives the win result, win detail, game result and score graph dialogs and checks what they
 * draw, list and decide. A shared fixture supplies the seats' faces and names, the yaku names, the
 * widget host and a hand-moved clock. Helpers write win and match results as raw bytes, which a
 * dialog or a reader class then parses. Most tests fill such a record, show the dialog without a
 * modal loop, feed it keys, clicks or timer calls, and then compare page pixels, recorded texts or
 * the outcome. Time passes for a dialog only when a test advances the clock and then calls OnTimer
 * or Tick.
 */
#include "engine/GameEngine.h"
#include "modules/graphics/GfxTable.h"
#include "platform/ByteIO.h"
#include "platform/Clock.h"
#include "screen/FaceAnimation.h"
#include "screen/GameResultDlg.h"
#include "screen/ResultTable.h"
#include "screen/ScoreGraphDlg.h"
#include "screen/SurfacePainter.h"
#include "screen/WinDetailDlg.h"
#include "screen/WinResultDlg.h"
#include "screen/WinYakuListBox.h"
#include "widgets/CellSelectStatic.h"
#include "widgets/ControlId.h"
#include "widgets/HeldKeys.h"
#include "widgets/WidgetHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/picture/BafTestUtil.h"
#include "tests/records/TestSupport.h"
#include "tests/widgets/WidgetTestHost.h"

namespace
{
// Still faces in one colour per slot: red, dark green (pure green is the
// colour key), blue, yellow.
constexpr std::array<uint32_t, 4> kFaceColours = {0x000000FF, 0x0000C000, 0x00FF0000, 0x0000FFFF};

// State shared by the dialog tests, built anew for each one. Dialogs are local to the test bodies,
// so they are gone before the table, yaku names and widget host they point to.
class ResultDialogs : public ::testing::Test
{
protected:
    ResultDialogs()
    {
        // Installed before a test creates its first dialog. The pointer is borrowed: the host
        // stays a member of this fixture.
        SetWidgetHost(&m_widgets);
        // The held keys live in one process-wide object, so a key left down by one test would
        // still be down in the next. AKeyReleaseNeverSeenDoesNotHoldTheDialogAgainstAClick does
        // end with Return down.
        CHeldKeys::Instance()->ReleaseAll();
        const char* names[] = {"東家さん", "南家さん", "西家さん", "北家さん"};
        // Each slot gets a face of one flat colour, so a single sampled pixel is enough to tell
        // whose face was drawn.
        for (int slot = 0; slot < 4; ++slot)
        {
            auto face = std::make_shared<CDibPicture>();
            face->Create(120, 128, 16);
            face->FillRect(0, 0, 120, 128, kFaceColours[static_cast<std::size_t>(slot)], 10000);
            m_table.player[static_cast<std::size_t>(slot)].face = face;
            m_table.player[static_cast<std::size_t>(slot)].name = names[slot];
        }
        // A size in pixels rather than points keeps text widths independent of the screen's
        // resolution setting, which matters to the tests that measure names.
        m_table.font.setPixelSize(13);
        m_yaku.SetDefaults();
    }
    // The destructor body runs before the members are destroyed, so the global host pointer is
    // cleared while m_widgets still exists.
    ~ResultDialogs() override { SetWidgetHost(nullptr); }

    // A winner row of the summary: seat, payer, details flag, limit class,
    // han, fu and the winner's points.
    struct Row
    {
        int winner;
        int payer;
        int details;
        int limitClass;
        int han;
        int fu;
        int points;
    };
    // Builds the binary win summary: a 20-byte header of five 32-bit values, then one 120-byte
    // block per winner. The header's second value is the number of rows and its third the
    // discarder's seat. The fields must keep this order and width, since the reader finds them by
    // position alone. A payer of 4 in a row stands for all other seats paying; 0 to 3 names one
    // seat.
    static EngineWinDialogData WinData(bool byDiscard, int discarder, std::vector<Row> rows)
    {
        EngineWinDialogData data;
        platform::CByteWriter out(data.result.data(), data.result.size());
        out.I32(byDiscard ? 1 : 0);
        out.I32(static_cast<int32_t>(rows.size()));
        out.I32(discarder);
        out.I32(0);
        out.I32(4);
        for (std::size_t r = 0; r < rows.size(); ++r)
        {
            // Blocks start at 20, 140, 260. The fields written below add up to exactly 120 bytes
            // (56 up to the seat amounts, then 4 seats of 16), so the seek lands where the
            // previous row ended; a field added here must keep that sum or change the stride.
            out.Seek(20 + r * 120);
            out.U8(static_cast<uint8_t>(rows[r].winner));
            out.U8(static_cast<uint8_t>(rows[r].payer));
            out.Zeros(2);
            out.I32(rows[r].details);
            out.U8(20);
            out.U8(2);
            out.U8(10);
            out.U8(0);
            out.I32(8);
            out.U8(0);
            out.U8(255);
            out.U8(27); // a pair of east winds
            out.U8(0);
            out.I32(0);
            out.Zeros(16);
            out.U8(static_cast<uint8_t>(rows[r].limitClass));
            out.Zeros(3);
            out.I32(rows[r].han);
            out.I32(rows[r].fu);
            out.I32(0);
            // Only the winner's own seat gets amounts; the other three seats stay at zero, so a
            // points text found on the page must come from the winner's entry.
            for (int s = 0; s < 4; ++s)
            {
                const bool own = s == rows[r].winner;
                out.I32(own ? rows[r].points : 0);
                out.I32(own ? 300 : 0);
                out.I32(own ? 1000 : 0);
                out.I32(own ? 2 : 0);
            }
        }
        data.roundState[3] = 0;
        return data;
    }
    // A yaku list: (slot, limit flag, value) entries.
    static void SetList(EngineWinDialogData& data, int row, std::vector<std::array<int, 3>> entries)
    {
        platform::CByteWriter out(data.yakuLists[static_cast<std::size_t>(row)].data(), 1024);
        out.I32(static_cast<int32_t>(entries.size()));
        for (const auto& e : entries)
        {
            out.U8(static_cast<uint8_t>(e[0]));
            out.U8(static_cast<uint8_t>(e[1]));
            out.I16(static_cast<int16_t>(e[2]));
        }
    }

    // Shows the dialog with show(), which returns at once, so the test keeps control and plays the
    // timer and the user itself. The yaku names and the win data are in place before the dialog is
    // first visible. The caller owns the dialog.
    std::unique_ptr<CWinResultDlg> Open(const EngineWinDialogData& data)
    {
        auto dialog = std::make_unique<CWinResultDlg>(m_table, nullptr);
        dialog->m_pYakuData = &m_yaku;
        dialog->SetWinData(data);
        dialog->show();
        return dialog;
    }

    // The colour of a page pixel, 16-bit channels widened.
    static QColor PixelAt(const CDibSurface& page, int x, int y)
    {
        return CSurfacePainter::ToImage(page).pixelColor(x, y);
    }
    // Samples one point, 34 right of the cell's left edge and at page row 86. It proves only which
    // colour is there, so it relies on the four slot colours lying far apart.
    static bool IsFace(const CDibSurface& page, int cellX, int slot)
    {
        const QColor c = PixelAt(page, cellX + 34, 51 + 35);
        const QColor want = ColorOf(kFaceColours[static_cast<std::size_t>(slot)]);
        return std::abs(c.red() - want.red()) < 16 && std::abs(c.green() - want.green()) < 16 &&
               std::abs(c.blue() - want.blue()) < 16;
    }
    // The reference holds red in its lowest byte, then green, then blue: 0x0000C000 gives (0, 192,
    // 0) and 0x00FF0000 gives pure blue.
    static QColor ColorOf(uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }
    // A 16-bit surface keeps only 5 or 6 bits per channel, so a colour comes back slightly
    // changed; a difference below 16 per channel absorbs that.
    static bool Near(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16 &&
               std::abs(a.blue() - b.blue()) < 16;
    }
    // The match is exact, padding included: "  3飜 40符" with one leading space fewer would not be
    // found.
    static bool Contains(const std::vector<QString>& texts, const QString& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Declared first, so it is destroyed last of the fixture's members.
    CWidgetTestHost m_widgets;
    // Starts at 1000 ms and moves only through Advance, which makes the delay tests exact to the
    // millisecond and free of real waiting.
    platform::CManualClock m_clock{1000};
    CResultTable m_table;
    CYakuData m_yaku;
};
} // namespace

// Covers a discard win with two winners: the discarder stands in the left cell at x 21, the
// winners follow at 127 and 205, and the cell at 283 must not show the seat that took no part.
// Each winner has a page with its own yaku list, points and details state.
TEST_F(ResultDialogs, ADoubleRonShowsTheDiscarderLeftAndPagesBetweenTheWinners)
{
    ASSERT_TRUE(m_widgets.HasPictures());
    // Seat 3 deals in to seats 0 and 1.
    EngineWinDialogData data = WinData(true, 3, {{0, 3, 1, 0, 3, 40, 5200}, {1, 3, 0, 1, 5, 30, 8000}});
    SetList(data, 0, {{0, 0, 1}, {8, 0, 2}});
    SetList(data, 1, {{9, 0, 5}});
    auto dialog = Open(data);
    const CDibSurface& page = dialog->GetPageSurface();
    EXPECT_TRUE(IsFace(page, 21, 3));
    EXPECT_TRUE(IsFace(page, 127, 0));
    EXPECT_TRUE(IsFace(page, 205, 1));
    EXPECT_FALSE(IsFace(page, 283, 2));
    EXPECT_EQ(dialog->GetPage(), 0);
    EXPECT_EQ(dialog->GetYakuList()->count(), 2);
    EXPECT_EQ(dialog->GetYakuList()->ValueAt(1), QStringLiteral("   2飜"));
    // A long yaku name stands whole before the values.
    EXPECT_LE(QFontMetrics(dialog->GetYakuList()->font()).horizontalAdvance(QStringLiteral("混全帯幺九")),
              dialog->GetYakuList()->GetTabStop() - 2);
    // The numbers are right-aligned with leading spaces, the han in 3 places and the points in 8,
    // so these checks also pin the field widths.
    EXPECT_TRUE(Contains(dialog->GetPageTexts(), QStringLiteral("  3飜 40符")));
    EXPECT_TRUE(Contains(dialog->GetPageTexts(), QStringLiteral("    5200")));
    EXPECT_TRUE(Contains(dialog->GetPageTexts(), QStringLiteral("　栄和（親）")));
    // The button follows the details flag of the row on show: 1 for the first winner, 0 for the
    // second, hence enabled here and disabled after paging.
    auto* details = FindControl<QAbstractButton>(dialog.get(), CWinResultDlg::kIdDetails);
    EXPECT_TRUE(details->isEnabled());

    // The second cell: its yaku, its points, and no details.
    QTest::keyClick(dialog->GetSelector(), Qt::Key_Right);
    EXPECT_EQ(dialog->GetPage(), 1);
    EXPECT_EQ(dialog->GetYakuList()->count(), 1);
    EXPECT_EQ(dialog->GetYakuList()->ValueAt(0), QStringLiteral("   5飜"));
    EXPECT_TRUE(Contains(dialog->GetPageTexts(), QStringLiteral("満貫")));
    EXPECT_TRUE(Contains(dialog->GetPageTexts(), QStringLiteral("    8000")));
    EXPECT_TRUE(Contains(dialog->GetPageTexts(), QStringLiteral("　栄和（子）")));
    EXPECT_FALSE(details->isEnabled());
}

// Seat 1 draws the winning tile itself, so here the left cell holds the winner and the cells to
// its right hold the payers.
TEST_F(ResultDialogs, ASelfDrawShowsEveryPayerOrTheOneThatPays)
{
    struct Case
    {
        int payer;
        std::array<bool, 3> cells;
    };
    for (const Case& c : {Case{4, {true, true, true}}, Case{2, {true, false, false}}})
    {
        SCOPED_TRACE(c.payer);
        auto dialog = Open(WinData(false, 0, {{1, c.payer, 1, 8, 0, 0, 24000}}));
        const CDibSurface& page = dialog->GetPageSurface();
        EXPECT_TRUE(IsFace(page, 21, 1));
        const std::array<int, 3> xs = {127, 205, 283};
        // With payer 4 the three cells show the seats after the winner in turn: (2 + i) % 4 gives
        // 2, 3, 0. With payer 2 each cell is tested for seat 2's face, which may appear in the
        // first cell only.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(IsFace(page, xs[i], c.payer == 4 ? static_cast<int>((2 + i) % 4) : c.payer), c.cells[i])
                << i;
        EXPECT_TRUE(Contains(dialog->GetPageTexts(), QStringLiteral("跳満貫")));
        EXPECT_TRUE(Contains(dialog->GetPageTexts(), QStringLiteral("自摸和（子）")));
    }
}

// The marker between the paying and the winning cells is the self-draw
// piece of the page picture for a self-draw and the discard piece for a
// discard win, each laid on the page with its key colour left out.
TEST_F(ResultDialogs, TheMarkerIsTheSelfDrawOrTheDiscardPieceOfThePage)
{
    ASSERT_TRUE(m_widgets.HasPictures());
    CDibSurface picture;
    ASSERT_TRUE(LoadModuleBitmap16(221, picture));
    const QImage source = CSurfacePainter::ToImage(picture);
    // The key colour is pure green. The bounds leave room for the rounding of 16-bit channels.
    const auto isKey = [](const QColor& c) { return c.red() < 8 && c.blue() < 8 && c.green() > 240; };
    struct Case
    {
        bool byDiscard;
        const char* region;
        const char* other;
    };
    for (const Case& c : {Case{false, "marker_self_draw", "marker_discard"},
                          Case{true, "marker_discard", "marker_self_draw"}})
    {
        SCOPED_TRACE(c.region);
        // For the discard case seat 2 is both discarder and payer. For the self-draw the payer is
        // 4, which means everyone else pays.
        auto dialog =
            Open(WinData(c.byDiscard, c.byDiscard ? 2 : 0, {{1, c.byDiscard ? 2 : 4, 1, 0, 3, 40, 5200}}));
        const QImage page = CSurfacePainter::ToImage(dialog->GetPageSurface());
        const gfx::Rect piece = gfx::RegionOf(221, c.region);
        const gfx::Rect other = gfx::RegionOf(221, c.other);
        int inked = 0, differs = 0;
        for (int y = 0; y < piece.h; ++y)
            for (int x = 0; x < piece.w; ++x)
            {
                const QColor want = source.pixelColor(piece.x + x, piece.y + y);
                if (isKey(want))
                    continue;
                ++inked;
                // The piece is expected with its top left corner at (87, 70). No tolerance is
                // needed, because both images come from 16-bit surfaces through the same
                // conversion.
                EXPECT_EQ(page.pixelColor(87 + x, 70 + y), want) << x << "," << y;
                differs += source.pixelColor(other.x + x, other.y + y) != want;
            }
        // These two counts keep the loop from passing for nothing: the first shows that pixels
        // were compared at all, the second that the other piece would have failed the comparison.
        EXPECT_GT(inked, 0);
        EXPECT_GT(differs, 0) << "the two pieces differ where this one is inked";
    }
}

// The two functions number their classes differently: 2 is 跳満貫 as a limit class but 倍満貫 as a limit
// kind. Only limit class 0 uses the han and fu arguments, and an unknown value gives an empty text
// from the first function and "?" from the second.
TEST_F(ResultDialogs, LimitTextsFollowTheLimitClassAndKind)
{
    struct Case
    {
        int limitClass;
        const char16_t* text;
    };
    for (const Case& c :
         {Case{0, u"  2飜 30符"}, Case{1, u"満貫"}, Case{2, u"跳満貫"}, Case{7, u"満貫"}, Case{9, u"倍満貫"},
          Case{10, u"三倍満"}, Case{5, u"役満貫"}, Case{6, u"役満貫"}, Case{11, u""}})
        EXPECT_EQ(CWinResultDlg::LimitClassText(c.limitClass, 2, 30), QString::fromUtf16(c.text))
            << c.limitClass;
    for (const Case& c : {Case{0, u"?"}, Case{1, u"  満貫"}, Case{2, u"倍満貫"}, Case{3, u"三倍満"},
                          Case{4, u"役満貫"}, Case{8, u"役満貫"}})
        EXPECT_EQ(CWinResultDlg::LimitKindText(c.limitClass), QString::fromUtf16(c.text)) << c.limitClass;
}

TEST_F(ResultDialogs, AYakumanListsItsLimitKindAndAnUnknownSlot)
{
    EngineWinDialogData data = WinData(false, 0, {{2, 4, 0, 5, 0, 0, 48000}});
    // The first entry has its limit flag set, so its value 4 is read as a limit kind and shown as
    // 役満貫 instead of as a number of han. Slot 200 has no name in the yaku data and must still be
    // listed, under a placeholder.
    SetList(data, 0, {{38, 1, 4}, {200, 0, 1}});
    auto dialog = Open(data);
    EXPECT_EQ(dialog->GetYakuList()->ValueAt(0), QStringLiteral("役満貫"));
    EXPECT_EQ(dialog->GetYakuList()->NameAt(1), QStringLiteral("(未定義)"));
}

TEST_F(ResultDialogs, TheDelayClosesTheWinDialogUnlessTheDetailsWereOpened)
{
    EngineWinDialogData data = WinData(true, 1, {{0, 1, 1, 0, 2, 30, 2000}});
    data.autoCloseMs = 5000;
    {
        auto dialog = Open(data);
        // Exactly at the delay the dialog stays open; it closes only when more than 5000 ms have
        // passed, as the extra millisecond below shows.
        m_clock.Advance(5000);
        dialog->OnTimer();
        EXPECT_TRUE(dialog->isVisible());
        m_clock.Advance(1);
        dialog->OnTimer();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), IDOK);
    }
    auto dialog = Open(data);
    // The details dialog closes as soon as it is up.
    bool detailsShown = false;
    // Queued before OnDetails because that call runs the details dialog modally and does not
    // return until it closes. The zero timer fires inside that inner event loop, where the dialog
    // is the active modal widget. Started afterwards, it would come too late to close anything.
    QTimer::singleShot(
        0,
        [&]
        {
            if (auto* details = qobject_cast<CWinDetailDlg*>(QApplication::activeModalWidget()))
            {
                detailsShown = true;
                EXPECT_TRUE(std::find(details->GetPageTexts().begin(), details->GetPageTexts().end(),
                                      QStringLiteral("両面（2）")) == details->GetPageTexts().end());
                details->done(IDOK);
            }
        });
    dialog->OnDetails();
    EXPECT_TRUE(detailsShown);
    // Twelve times the delay has gone by, yet the dialog stays: opening the details has switched
    // the automatic close off for good, not just put it off.
    m_clock.Advance(60000);
    dialog->OnTimer();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsAutoCloseActive());
}

TEST_F(ResultDialogs, EnterHeldAtOpeningClosesOnlyWhenPressedAgain)
{
    // The key must be down before the dialog opens, since the hold applies to a key already
    // pressed at that moment.
    CHeldKeys::Instance()->SetDown(Qt::Key_Return, true);
    auto dialog = Open(WinData(true, 1, {{0, 1, 0, 0, 1, 30, 1000}}));
    EXPECT_TRUE(dialog->IsKeyHeld());
    // The held key repeats: its presses do not close the dialog.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(dialog.get(), &repeat);
    dialog->OnTimer();
    QApplication::sendEvent(dialog.get(), &repeat);
    EXPECT_TRUE(dialog->isVisible());
    CHeldKeys::Instance()->SetDown(Qt::Key_Return, false);
    // Releasing the key is not enough by itself; the dialog drops its hold on the next timer call,
    // and only then does a fresh press of Enter close it.
    dialog->OnTimer();
    EXPECT_FALSE(dialog->IsKeyHeld());
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
}

// The release of a key pressed in the main window as the dialog opens can be
// lost (the toolkit drops key events for a window a modal dialog blocks): the
// key then seems held for good, and a click must still work the dialog.
TEST_F(ResultDialogs, AKeyReleaseNeverSeenDoesNotHoldTheDialogAgainstAClick)
{
    CHeldKeys::Instance()->SetDown(Qt::Key_Return, true);
    auto dialog = Open(WinData(true, 1, {{0, 1, 0, 0, 1, 30, 1000}}));
    ASSERT_TRUE(dialog->IsKeyHeld());
    QAbstractButton* next = nullptr;
    // The button is found by the start of its label, so a change to the text 次へ breaks this
    // lookup.
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->text().startsWith(QStringLiteral("次へ")))
            next = b;
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ResultDialogs, BadWinSummariesLeaveOutWhatFails)
{
    WinSummary summary;
    EngineWinDialogData data = WinData(true, 3, {{0, 3, 1, 0, 1, 30, 1000}});
    // Byte 4 is the lowest byte of the little-endian row count, so the header now claims four
    // winners. The whole summary is refused, as it is below for a discarder of 6, which is no
    // seat.
    data.result[4] = 4; // four winners
    EXPECT_FALSE(summary.Read(data.result));
    // A bad row costs only itself: winner 9 is dropped, the count falls from 2 to 1 and seat 1's
    // row moves up to index 0.
    data = WinData(true, 3, {{9, 3, 1, 0, 1, 30, 1000}, {1, 3, 1, 0, 2, 30, 2000}});
    ASSERT_TRUE(summary.Read(data.result));
    EXPECT_EQ(summary.winners, 1);
    EXPECT_EQ(summary.row[0].winner, 1);
    data = WinData(true, 6, {{0, 3, 1, 0, 1, 30, 1000}});
    EXPECT_FALSE(summary.Read(data.result));
    WinYakuList list;
    std::array<uint8_t, 1024> bytes{};
    bytes[0] = 0x00;
    // Bytes 00 01 read as 256 in little-endian order. With 4 bytes each and the 4-byte count, that
    // would take 1028 bytes, more than the 1024 there are; the list comes out empty rather than
    // cut short.
    bytes[1] = 0x01; // 256 entries
    list.Read(bytes);
    EXPECT_EQ(list.count, 0);
}

namespace
{
// Builds the match result: a 20-byte header and then 28 bytes per seat, 132 in all, which fills
// the array exactly. Ranks count from 0 for the top.
std::array<uint8_t, 132> MatchBytes(std::array<int, 4> ranks, std::array<int, 4> points, bool yakitori,
                                    int yakibuta)
{
    std::array<uint8_t, 132> bytes{};
    platform::CByteWriter out(bytes.data(), bytes.size());
    out.I32(0);
    out.I32(0);
    out.I32(yakitori ? 1 : 0);
    out.I32(yakibuta);
    out.I32(1);
    for (int s = 0; s < 4; ++s)
    {
        const std::size_t i = static_cast<std::size_t>(s);
        out.I32(ranks[i]);
        out.I32(points[i]);
        out.I32(0);
        out.I32(0);
        out.I32(points[i]);
        // The last two values are made up from rank and points: rank 1 with 41000 points would
        // give 0 and 16, rank 3 with 14900 gives -20 and, as the division drops the fraction, 14 -
        // 25 = -11.
        out.I32(10 - 10 * ranks[i]);
        out.I32(points[i] / 1000 - 25);
    }
    return bytes;
}
} // namespace

TEST_F(ResultDialogs, EachFaceTakesTheExpressionOfItsRankAndPoints)
{
    struct Case
    {
        int rank;
        int points;
        int expression;
    };
    // The cases sit on the edges. The top rank wins over the points, even with only 12000. For the
    // others, exactly 25000 still counts as above, and 15000, which is 10000 short, is still the
    // milder of the two sinking expressions; 14900 is past it.
    for (const Case& c : {Case{0, 12000, faceexpr::kMatchTop}, Case{1, 25000, faceexpr::kMatchAbove},
                          Case{2, 15000, faceexpr::kMatchBelow}, Case{3, 14900, faceexpr::kMatchFarBelow}})
        EXPECT_EQ(CGameResultDlg::ExpressionOf(c.rank, c.points, 25000), c.expression) << c.points;

    // A face archive with the top's and the floating expressions, two
    // frames of 100 ms each (a grey, then a blue 8 x 8 square); the sinking
    // ones are missing.
    testsupport::TempFolder folder;
    baftest::CTestBaf archive;
    archive.SetTransparent(0x0000FF00);
    archive.AddGraphic(8, 8, 16).FillRect(0, 0, 8, 8, 0x00808080, 10000);
    archive.AddGraphic(8, 8, 16).FillRect(0, 0, 8, 8, 0x00FF0000, 10000);
    for (const char* name : {"半荘トップ", "半荘浮き"})
    {
        CBafAnimation& a = archive.AddAnimationSet(name);
        for (uint8_t g : {0, 1})
        {
            baftest::FrameSpec frame;
            frame.graphic = g;
            frame.width = frame.height = 8;
            frame.flags = kBafBackdropFull;
            baftest::CTestBaf::AddFrame(a, frame);
        }
    }
    const std::string path = (folder.Path() / "face.baf").string();
    ASSERT_TRUE(archive.SaveFile(path));
    std::array<CFaceAnimation, 4> faces;
    int voices = 0;
    // Slot 0 adds 1 and any other slot adds 100, so a total of 1 proves that a voice played once
    // and that it was the user's.
    m_table.playVoice = [&](int slot, int) { voices += slot == 0 ? 1 : 100; };
    for (int slot = 0; slot < 4; ++slot)
    {
        ASSERT_TRUE(faces[static_cast<std::size_t>(slot)].Open(path));
        // The table only borrows these objects. They are declared before the dialog, so they
        // outlive it.
        m_table.player[static_cast<std::size_t>(slot)].animation = &faces[static_cast<std::size_t>(slot)];
        m_table.player[static_cast<std::size_t>(slot)].user = slot == 0;
    }
    // Slot 1 is on top, slot 0 (the user) floats, slots 2 and 3 sink.
    CGameResultDlg dialog(m_table);
    dialog.SetResult(MatchBytes({1, 0, 2, 3}, {25000, 41000, 15000, 14900}, false, 4));
    dialog.show();
    EXPECT_EQ(dialog.GetExpressionName(1), "半荘トップ");
    EXPECT_EQ(dialog.GetExpressionName(0), "半荘浮き");
    // The expression name follows from the result alone; it is reported even though the archive
    // holds no animation under it.
    EXPECT_EQ(dialog.GetExpressionName(2), "半荘沈み小");
    EXPECT_EQ(dialog.GetExpressionName(3), "半荘沈み大");
    const QColor grey = ColorOf(0x00808080);
    const QColor blue = ColorOf(0x00FF0000);
    // Both expressions wait on their first frame; the top's plays first.
    EXPECT_TRUE(Near(PixelAt(dialog.GetFaceSurface(0), 4, 4), grey));
    EXPECT_TRUE(Near(PixelAt(dialog.GetFaceSurface(1), 4, 4), grey));
    dialog.Tick();
    // 150 ms lies between the first frame's end at 100 and the second's at 200, so the top's face
    // is on its blue frame while the second rank's has not begun.
    m_clock.Advance(150);
    dialog.Tick();
    EXPECT_TRUE(Near(PixelAt(dialog.GetFaceSurface(0), 4, 4), blue));
    EXPECT_TRUE(Near(PixelAt(dialog.GetFaceSurface(1), 4, 4), grey));
    EXPECT_EQ(voices, 0);
    // Then the second rank's, and the user's character speaks.
    for (int i = 0; i < 4; ++i)
    {
        m_clock.Advance(100);
        dialog.Tick();
    }
    EXPECT_TRUE(Near(PixelAt(dialog.GetFaceSurface(1), 4, 4), blue));
    EXPECT_EQ(voices, 1);
    // Ample time for the rest of the sequence. The two ranks without an animation must not stall
    // it, and the state still reaches 4 with no further voice.
    for (int i = 0; i < 10; ++i)
    {
        m_clock.Advance(100);
        dialog.Tick();
    }
    EXPECT_EQ(dialog.GetAnimState(), 4);
    EXPECT_EQ(voices, 1);
    // Running out of animations does not end the dialog; no delay was set here, so it goes on
    // waiting for the user.
    EXPECT_EQ(dialog.GetOutcome(), CGameResultDlg::kRunning);
}

// An animation is attached to seat 0, yet in a network game no expression is chosen for it and the
// still pictures are used.
TEST_F(ResultDialogs, ANetworkGameShowsStillFacesWithoutExpressions)
{
    CFaceAnimation face;
    m_table.player[0].animation = &face;
    m_table.gameType = kGameNetHost;
    CGameResultDlg dialog(m_table);
    dialog.SetResult(MatchBytes({0, 1, 2, 3}, {40000, 30000, 20000, 10000}, true, 2));
    dialog.show();
    EXPECT_EQ(dialog.GetExpressionName(0), "");
    // Rank 2 is seat 2 (slot 2): its still face fills its face surface.
    EXPECT_TRUE(Near(PixelAt(dialog.GetFaceSurface(2), 60, 64), ColorOf(kFaceColours[2])));
}

// As with the win dialog, the delay has to be exceeded: at 30000 ms the dialog still runs, at
// 30001 it closes. m_bCloseAsOk decides whether that counts as ending or as playing on.
TEST_F(ResultDialogs, TheGameResultEndsAfterItsDelayWithItsChoice)
{
    for (const bool asOk : {true, false})
    {
        SCOPED_TRACE(asOk);
        CGameResultDlg dialog(m_table);
        dialog.SetResult(MatchBytes({0, 1, 2, 3}, {40000, 30000, 20000, 10000}, false, 4));
        dialog.m_nDelay = 30000;
        dialog.m_bCloseAsOk = asOk;
        dialog.show();
        m_clock.Advance(30000);
        dialog.Tick();
        EXPECT_EQ(dialog.GetOutcome(), CGameResultDlg::kRunning);
        m_clock.Advance(1);
        dialog.Tick();
        EXPECT_EQ(dialog.GetOutcome(), asOk ? CGameResultDlg::kEnded : CGameResultDlg::kPlayOn);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(ResultDialogs, TheExpertParlourPlaysOnByEnterOnceAHeldSpaceIsUp)
{
    m_table.gameType = kGameLevel3;
    // Space is held here while Enter is pressed: a key held since the opening blocks other keys
    // too, until a timer call finds it released.
    CHeldKeys::Instance()->SetDown(Qt::Key_Space, true);
    CGameResultDlg dialog(m_table);
    dialog.SetResult(MatchBytes({0, 1, 2, 3}, {40000, 30000, 20000, 10000}, false, 4));
    dialog.show();
    EXPECT_EQ(GetControlId(dialog.focusWidget()), CGameResultDlg::kIdPlayOn);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.GetOutcome(), CGameResultDlg::kRunning);
    CHeldKeys::Instance()->SetDown(Qt::Key_Space, false);
    dialog.OnTimer();
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.GetOutcome(), CGameResultDlg::kPlayOn);
}

namespace
{
// Turns pairs of a round counter and the four seats' points into graph inputs. The history is
// cleared first, so it holds just the given entries in the given order. Counter -1 marks the start
// of the game, 0 to 3 are the east rounds and 4 begins south.
CScoreGraphDlg::Inputs History(const std::vector<std::pair<int, std::array<int, 4>>>& entries)
{
    CScoreGraphDlg::Inputs in;
    in.history.Clear();
    for (const auto& [counter, points] : entries)
        in.history.Append(counter, points);
    return in;
}
} // namespace

TEST_F(ResultDialogs, TheScoreGraphSpreadsItsEntriesOverNineOrMore)
{
    CScoreGraphDlg dialog(m_table, nullptr);
    std::vector<std::pair<int, std::array<int, 4>>> entries;
    for (int i = 0; i < 5; ++i)
        entries.push_back({i - 1, {25000, 25000, 25000, 25000}});
    dialog.SetInputs(History(entries));
    // Few entries are spaced as if there were nine, that is with 8 gaps over 414 pixels, so the
    // fifth entry stands in the middle at 207 and the right half stays free.
    EXPECT_EQ(dialog.EntryX(4), 4 * 414 / 8);
    for (int i = 5; i < 12; ++i)
        entries.push_back({i - 1, {25000, 25000, 25000, 25000}});
    dialog.SetInputs(History(entries));
    // Beyond nine entries the spacing shrinks, so that the last of the twelve still lands on page
    // column 475.
    EXPECT_EQ(CScoreGraphDlg::kPlotX + dialog.EntryX(11), 475);
}

TEST_F(ResultDialogs, TheScoreGraphMarksRepeatsWindsAndClipsItsLines)
{
    // Entries: start, east 1, east 1 again (a repeat), east 2, south 1, last.
    CScoreGraphDlg dialog(m_table, nullptr);
    dialog.SetInputs(History({{-1, {25000, 25000, 25000, 25000}},
                              {0, {33000, 17000, 25000, 25000}},
                              {0, {100000, 0, 0, 0}},
                              {1, {100000, 0, 0, 0}},
                              {4, {100000, -40000, 20000, 20000}},
                              {5, {100000, -40000, 20000, 20000}}}));
    dialog.show();
    ASSERT_TRUE(dialog.DrawGraph());
    const CDibSurface& page = dialog.GetPageSurface();
    // Reads the vertical line of an entry at page row 96. It looks at the entry's column and the
    // one to its left, and either may hold the expected colour.
    const auto lineAt = [&](int i)
    {
        const int x = CScoreGraphDlg::kPlotX + dialog.EntryX(i);
        const QColor a = PixelAt(page, x, 96);
        const QColor b = PixelAt(page, x - 1, 96);
        return std::make_pair(a, b);
    };
    const auto is = [&](int i, QColor want)
    {
        const auto [a, b] = lineAt(i);
        return Near(a, want) || Near(b, want);
    };
    // A line's colour depends on its entry and the next one. Counters -1 to 0 give red, 0 to 0
    // grey for a repeat, 0 to 1 black within a wind, and 1 to 4 red for a change of wind. The last
    // entry has no successor and is grey.
    EXPECT_TRUE(is(0, QColor(255, 0, 0)));
    EXPECT_TRUE(is(1, QColor(192, 192, 192))); // repeated east 1
    EXPECT_TRUE(is(2, QColor(0, 0, 0)));       // east 1 to east 2
    EXPECT_TRUE(is(3, QColor(255, 0, 0)));     // east to south
    EXPECT_TRUE(is(5, QColor(192, 192, 192))); // the last entry
    // 100000 points lie above the plot: nothing of the red line leaves it.
    for (int x = 61; x < 470; x += 7)
        EXPECT_FALSE(Near(PixelAt(page, x, 70), QColor(255, 0, 0))) << x;
}

TEST_F(ResultDialogs, TheScoreGraphRanksTiesEastFirstAndAnEmptyHistoryBySeat)
{
    CScoreGraphDlg dialog(m_table, nullptr);
    CScoreGraphDlg::Inputs in =
        History({{-1, {25000, 25000, 25000, 25000}}, {0, {20000, 30000, 30000, 20000}}});
    in.seatWind = {1, 2, 0, 3};
    dialog.SetInputs(in);
    // Seats 1 and 2 tie at 30000 with winds 2 and 0, so seat 2 comes first; seats 0 and 3 tie at
    // 20000 with winds 1 and 3, so seat 0 precedes seat 3.
    EXPECT_EQ(dialog.RankSeats(), (std::array<int, 4>{2, 1, 0, 3}));
    in.history.Clear();
    dialog.SetInputs(in);
    // The seat winds are still set, and ranking by them would give 2, 0, 1, 3; without entries
    // they are ignored and plain seat order is used.
    EXPECT_EQ(dialog.RankSeats(), (std::array<int, 4>{0, 1, 2, 3}));
    dialog.show();
    EXPECT_TRUE(dialog.DrawGraph());
}

TEST_F(ResultDialogs, TheScoreGraphsNamesStayOffTheirBarsAndInsideTheLegend)
{
    CScoreGraphDlg dialog(m_table, nullptr);
    dialog.SetInputs(History({{-1, {25000, 25000, 25000, 25000}}, {0, {40000, 30000, 20000, 10000}}}));
    dialog.show();
    // Changes the names in the table the open dialog was built on and draws again. The copy()
    // gives each image its own pixels, so the next drawing into the page cannot alter an earlier
    // result.
    const auto render = [&](std::array<const char*, 4> names)
    {
        for (int slot = 0; slot < 4; ++slot)
            m_table.player[static_cast<std::size_t>(slot)].name = names[static_cast<std::size_t>(slot)];
        EXPECT_TRUE(dialog.DrawGraph());
        return CSurfacePainter::ToImage(dialog.GetPageSurface()).copy();
    };
    const QImage shortNames = render({"東", "南", "西", "北"});
    const QImage longNames = render({"風間リョウ", "カトリーヌ・ド・ヴァランス", "ＡＢＣＤＥＦＧＨ", "北"});
    for (int r = 0; r < 4; ++r)
    {
        SCOPED_TRACE(r);
        // The rank's bar shows whole: some rows of the legend are its colour from edge to edge.
        const QColor bar = ColorOf(CScoreGraphDlg::kRankColours[static_cast<std::size_t>(r)]);
        // Counts rows in the rank's 80-pixel band that have the bar's colour over the full legend
        // width. A name running over the bar would break up such rows; at least three must remain.
        int wholeRows = 0;
        for (int y = 70 + 80 * r; y < 150 + 80 * r; ++y)
        {
            bool whole = true;
            for (int x = CScoreGraphDlg::kLegendX;
                 x < CScoreGraphDlg::kLegendX + CScoreGraphDlg::kLegendWidth; ++x)
                whole = whole && Near(longNames.pixelColor(x, y), bar);
            wholeRows += whole ? 1 : 0;
        }
        EXPECT_GE(wholeRows, 3);
    }
    // A long name never reaches over the plot left of the legend.
    for (int y = 60; y < CScoreGraphDlg::kHeight - 50; ++y)
        for (int x = CScoreGraphDlg::kLegendX - 40; x < CScoreGraphDlg::kLegendX; ++x)
            ASSERT_EQ(longNames.pixel(x, y), shortNames.pixel(x, y)) << x << "," << y;
}

// Every pixel a name draws in the legend lies in its band: under the face,
// above the rank's bar and right of the plot's frame line, for short and long
// names alike.
TEST_F(ResultDialogs, TheScoreGraphsNamesStandClearOfTheFacesAndTheFrame)
{
    CScoreGraphDlg dialog(m_table, nullptr);
    dialog.SetInputs(History({{-1, {25000, 25000, 25000, 25000}}, {0, {40000, 30000, 20000, 10000}}}));
    dialog.show();
    const auto render = [&](std::array<const char*, 4> names)
    {
        for (int slot = 0; slot < 4; ++slot)
            m_table.player[static_cast<std::size_t>(slot)].name = names[static_cast<std::size_t>(slot)];
        EXPECT_TRUE(dialog.DrawGraph());
        return CSurfacePainter::ToImage(dialog.GetPageSurface()).copy();
    };
    // The baseline: a pixel that differs from it in a later rendering was drawn by a name.
    const QImage none = render({"", "", "", ""});
    for (const std::array<const char*, 4>& names :
         {std::array<const char*, 4>{"東", "南", "西", "北"},
          std::array<const char*, 4>{"風間リョウ", "カトリーヌ・ド・ヴァランス", "ＡＢＣＤＥＦＧＨ",
                                     "Ｗｇｊｐｙ"}})
    {
        const QImage named = render(names);
        int drawn = 0;
        for (int y = 0; y < CScoreGraphDlg::kHeight; ++y)
            for (int x = 0; x < CScoreGraphDlg::kWidth; ++x)
            {
                if (named.pixel(x, y) == none.pixel(x, y))
                    continue;
                ++drawn;
                // Finds the legend band a pixel belongs to. A pixel slightly above the legend also
                // gets band 0, because the division rounds toward zero, and the check against the
                // face height below then catches it.
                const int r = (y - CScoreGraphDlg::kLegendTop) / CScoreGraphDlg::kLegendStep;
                const int band = CScoreGraphDlg::kLegendTop + CScoreGraphDlg::kLegendStep * r;
                // The extra 1 excludes the frame line itself, so a name may not even touch it.
                ASSERT_GE(x, CScoreGraphDlg::kPlotX + CScoreGraphDlg::kPlotWidth + 1) << x << "," << y;
                ASSERT_GE(y, band + CScoreGraphDlg::kLegendFaceHeight) << x << "," << y << ": on the face";
                ASSERT_LT(y, band + CScoreGraphDlg::kLegendBarY) << x << "," << y << ": on the bar";
            }
        // Without this a legend that draws no names at all would pass, as the checks above run
        // only for changed pixels.
        EXPECT_GT(drawn, 40) << names[0];
    }
}

// Covers the window's use as a modeless status window, built with false as the third argument.
// There the OK button calls the supplied handler, exactly once per click, and Show switches the
// window on and off.
TEST_F(ResultDialogs, TheScoreStatusWindowsOkRunsTheMenuAction)
{
    CScoreGraphDlg window(m_table, nullptr, false);
    int actions = 0;
    window.m_OnModelessOk = [&] { ++actions; };
    window.Show(true);
    EXPECT_TRUE(window.isVisible());
    FindControl<QAbstractButton>(&window, IDOK)->click();
    EXPECT_EQ(actions, 1);
    window.Show(false);
    EXPECT_FALSE(window.isVisible());
}
