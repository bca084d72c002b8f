/*
 * Checks the tile controls and the two tile dialogs by what they hold, report and draw. The tests
 * fill a control through the calls a dialog uses, then send mouse or key events, or emit the
 * grid's signal, and read back tiles, marks, cursor and signal arguments. Tests that look at
 * pixels read the control's back buffer, and they skip when the test host has no graphics module.
 * The grids count cells from 0, row by row, and use -1 for no tile or no pressed cell.
 */
#include "widgets/AkaPaiSelectDlg.h"
#include "widgets/ControlId.h"
#include "widgets/PaiPickStatic.h"
#include "widgets/PaiSelectDlg.h"
#include "widgets/PaiSelectStatic.h"
#include "tests/widgets/WidgetTestHost.h"
#include "tests/widgets/WidgetTestUtil.h"

#include "widgets/SurfaceImage.h"
#include "picture/SysColor.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Reads cells 0 to GetCount() - 1, so that one comparison covers both the kinds and their order.
std::vector<int> Tiles(const CPaiCellControl& grid)
{
    std::vector<int> out;
    for (int i = 0; i < grid.GetCount(); ++i)
        out.push_back(grid.GetPai(i));
    return out;
}
} // namespace

TEST(TileGrid, AddPaiRefusesFifthCopyFullGridAndForeignKinds)
{
    CPaiSelectStatic grid;
    ASSERT_TRUE(grid.SetGrid(3, 2));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(grid.AddPai(5));
    EXPECT_FALSE(grid.AddPai(5)) << "a fifth copy";
    // Kinds run from 0 to 33: the values just outside are refused, and both ends are accepted
    // below. Four 5s, a 33 and a 0 then fill the 3 × 2 = 6 cells, so kind 1 fails for want of room
    // although no copy of it is there.
    EXPECT_FALSE(grid.AddPai(-1));
    EXPECT_FALSE(grid.AddPai(34));
    EXPECT_TRUE(grid.AddPai(33));
    EXPECT_TRUE(grid.AddPai(0));
    EXPECT_FALSE(grid.AddPai(1)) << "the grid is full";
    EXPECT_EQ(grid.GetCount(), 6);
    EXPECT_FALSE(grid.SetGrid(8, 8)) << "more than 56 cells";
    // 8 × 8 asks for 64 cells; the refused call must leave the earlier grid of 3 columns as it
    // was.
    EXPECT_EQ(grid.GetColumns(), 3);
}

TEST(TileGrid, RemovalMovesTilesButLeavesMarks)
{
    struct Case
    {
        int index;
        std::vector<int> expected;
    };
    // Index -1 removes the last tile, as index 3 does here. Index 4 is one past the last of the
    // four tiles and removes nothing.
    const Case cases[] = {
        {1, {10, 12, 13}}, {-1, {10, 11, 12}}, {3, {10, 11, 12}}, {0, {11, 12, 13}}, {4, {10, 11, 12, 13}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        CPaiSelectStatic grid;
        grid.SetGrid(9, 1);
        for (int kind : {10, 11, 12, 13})
            grid.AddPai(kind);
        // One mark lies on an inner cell, which a later tile moves into, and one on the last cell,
        // which a removal empties.
        grid.SetMark(1, 1);
        grid.SetMark(3, 1);
        grid.RemoveAt(c.index);
        EXPECT_EQ(Tiles(grid), c.expected);
        EXPECT_EQ(grid.GetMark(1), 1) << "marks belong to cells";
        // The vacated last cell loses its mark.
        EXPECT_EQ(grid.GetMark(3), c.expected.size() == 3 ? 0 : 1);
        // The cell just after the last tile reads as -1, whether it was vacated or never filled.
        EXPECT_EQ(grid.GetPai(static_cast<int>(c.expected.size())), -1);
    }
    CPaiSelectStatic empty;
    empty.RemoveAt(-1);
    EXPECT_EQ(empty.GetCount(), 0);
    // Cell 60 lies beyond the 56 cells a grid may have and -3 before the first: both calls have to
    // return without touching anything.
    empty.SetMark(60, 1);
    empty.ToggleMark(-3);
}

TEST(TileGrid, SortKeepsMarksWithCells)
{
    CPaiSelectStatic grid;
    grid.SetGrid(4, 1);
    for (int kind : {30, 2, 17, 2})
        grid.AddPai(kind);
    // The mark goes on cell 0 while that holds kind 30. After sorting, 30 is in cell 3, but the
    // mark is still on cell 0, now under a 2.
    grid.SetMark(0, 1);
    grid.Sort();
    EXPECT_EQ(Tiles(grid), (std::vector<int>{2, 2, 17, 30}));
    EXPECT_EQ(grid.GetMark(0), 1);
}

TEST(TileGrid, CursorMoves)
{
    struct Case
    {
        int cursor;
        int key;
        int count;
        int columns;
        int expected;
        const char* why;
    };
    // 34 tiles in 9 columns make three full rows and a last row of seven, cells 27 to 33. Up from
    // cell 7 would reach 7 + 27 = 34, which has no tile, so the cursor takes the last one, 33.
    // Down from 26 would reach 35, so it goes to the top of its column, 26 % 9 = 8.
    const Case cases[] = {
        {33, Qt::Key_Right, 34, 9, 0, "right on the last tile wraps to the first"},
        {0, Qt::Key_Left, 34, 9, 33, "left on the first wraps to the last"},
        {0, Qt::Key_Up, 34, 9, 27, "up from column 1 goes to row 4"},
        {6, Qt::Key_Up, 34, 9, 33, "up from column 7 goes to the same column of row 4"},
        {7, Qt::Key_Up, 34, 9, 33, "column 8 has no tile in row 4: the last tile"},
        {8, Qt::Key_Up, 34, 9, 33, "column 9 likewise"},
        {20, Qt::Key_Up, 34, 9, 11, "up inside the grid"},
        {30, Qt::Key_Down, 34, 9, 3, "down past the end to the first row"},
        {26, Qt::Key_Down, 34, 9, 8, "down from a column without a tile below"},
        {4, Qt::Key_Down, 34, 9, 13, "down inside the grid"},
        {3, Qt::Key_Up, 7, 7, 3, "one row: up stays"},
        {3, Qt::Key_Down, 7, 7, 3, "one row: down stays"},
        {0, Qt::Key_Right, 0, 9, 0, "no tiles: nothing moves"},
        {5, Qt::Key_Home, 34, 9, 5, "other keys do nothing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CPaiCellControl::MoveCursor(c.cursor, c.key, c.count, c.columns), c.expected);
    }
}

namespace
{
// A shown 9 × 4 grid in which cell n holds kind n, so a test can use one number for both. The last
// two of its 36 cells stay empty.
struct SelectableGrid
{
    QWidget window;
    CPaiSelectStatic* grid;

    SelectableGrid()
    {
        // The window is the grid's Qt parent and deletes it, so the struct needs no destructor.
        grid = new CPaiSelectStatic(&window);
        SetControlId(grid, 1200);
        grid->SetSelectable(true);
        grid->SetGrid(9, 4);
        grid->ResizeToGrid();
        for (int kind = 0; kind < 34; ++kind)
            grid->AddPai(kind);
        ShowActive(&window);
        // The focus is set after the window has been shown and activated, since a widget gets the
        // keyboard focus only in an active window.
        grid->setFocus();
    }

    // Cells repeat every 25 pixels across and 29 down. Cell 12 is column 3 of row 1, so its centre
    // is (3 * 25 + 12, 29 + 14) = (87, 43).
    QPoint CellCentre(int cell) const { return QPoint(cell % 9 * 25 + 12, cell / 9 * 29 + 14); }
};
} // namespace

TEST(TileGrid, PressAndReleaseOnTheSameCellReports)
{
    SelectableGrid f;
    QSignalSpy chosen(f.grid, &CPaiSelectStatic::CellChosen);
    QTest::mouseClick(f.grid, Qt::LeftButton, {}, f.CellCentre(12));
    ASSERT_EQ(chosen.count(), 1);
    // The signal carries the control id first, then the cell; the id lets one receiver tell
    // several grids apart.
    EXPECT_EQ(chosen[0][0].toInt(), 1200);
    EXPECT_EQ(chosen[0][1].toInt(), 12);
    EXPECT_EQ(f.grid->GetCursor(), 12);

    // Released over another cell: nothing is reported.
    QTest::mousePress(f.grid, Qt::LeftButton, {}, f.CellCentre(3));
    // The button goes down on cell 3 and up on cell 4. The count stays at the 1 of the first
    // click, and no cell may remain pressed.
    QTest::mouseMove(f.grid, f.CellCentre(4));
    QTest::mouseRelease(f.grid, Qt::LeftButton, {}, f.CellCentre(4));
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(f.grid->GetPressed(), -1);
}

TEST(TileGrid, SpaceReportsTheCursorCellAndShowsItPressedBriefly)
{
    SelectableGrid f;
    QSignalSpy chosen(f.grid, &CPaiSelectStatic::CellChosen);
    // From cell 0, Right leads to 1 and Down adds a row of 9, which gives cell 10.
    QTest::keyClick(f.grid, Qt::Key_Right);
    QTest::keyClick(f.grid, Qt::Key_Down);
    QTest::keyClick(f.grid, Qt::Key_Space);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][1].toInt(), 10);
    EXPECT_EQ(f.grid->GetPressed(), 10);
    // The pressed look ends by itself a little later, so the check runs the event loop until it
    // does, for at most a second.
    QTRY_COMPARE_WITH_TIMEOUT(f.grid->GetPressed(), -1, 1000);
}

TEST(TileGrid, PlainGridIgnoresTheMouse)
{
    CPaiSelectStatic grid;
    grid.AddPai(3);
    grid.show();
    QSignalSpy chosen(&grid, &CPaiSelectStatic::CellChosen);
    // The point lies on the tile, so it is the missing SetSelectable(true) that keeps the click
    // from being reported, not a miss.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(chosen.count(), 0);
    // One 25 × 29 cell plus 2 pixels each way.
    EXPECT_EQ(grid.size(), QSize(27, 31));
}

TEST(TileGrid, SelectableGridDrawsShadowAndPressedTile)
{
    if (!TestHost().HasPictures())
        GTEST_SKIP() << "no graphics module in this build";
    SelectableGrid f;
    // A reference, not a copy: the second look at the same pixel sees what the press has drawn.
    const CDibPicture& buffer = f.grid->GetBackBuffer();
    const QColor shadow = SysQColor(kColorBtnShadow);
    // The shadow lies one pixel right and below the 23 × 27 face.
    EXPECT_TRUE(SameColor(SurfaceColor(buffer, 23, 27), shadow));
    QTest::mousePress(f.grid, Qt::LeftButton, {}, f.CellCentre(0));
    EXPECT_FALSE(SameColor(SurfaceColor(buffer, 23, 27), shadow)) << "the pressed tile covers its shadow";
    QTest::mouseRelease(f.grid, Qt::LeftButton, {}, f.CellCentre(0));
}

TEST(TileDialogs, PaiSelectDlgAddsToTheTarget)
{
    struct Case
    {
        int mode;
        bool markSuits;
        int cell;
        std::vector<int> tiles;
        int markOfCell0;
        const char* why;
    };
    // Each target starts with a single tile of kind 1. In the dialog's grid the cell number equals
    // the kind, so cell 12 is a suit tile and cell 30 an honour.
    const Case cases[] = {
        {2, false, 12, {1, 12}, 0, "mode 2 adds the kind of the cell"},
        {2, true, 12, {1}, 0, "a marked circle adds nothing"},
        {2, true, 30, {1, 30}, 0, "an honour still adds"},
        {1, false, 0, {1}, 1, "mode 1 toggles the target's mark"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        QWidget page;
        auto* target = new CPaiSelectStatic(&page);
        target->SetGrid(14, 1);
        target->ResizeToGrid();
        target->AddPai(1);
        page.show();
        CPaiSelectDlg dlg(&page);
        // The mode, the marking and the target are filled in before show(); the delete button is
        // then expected to be visible in mode 2 and hidden in mode 1.
        dlg.m_nMode = c.mode;
        dlg.m_bMarkSuits = c.markSuits;
        dlg.m_pTarget = target;
        dlg.show();
        EXPECT_EQ(dlg.GetGrid()->GetCount(), 34);
        EXPECT_EQ(FindControl<QPushButton>(&dlg, CPaiSelectDlg::kDeleteId)->isVisible(), c.mode == 2);
        // Emitting the grid's signal takes the place of a click and tests the dialog's reaction
        // without depending on pixel positions.
        emit dlg.GetGrid()->CellChosen(CPaiSelectDlg::kGridId, c.cell);
        EXPECT_EQ(Tiles(*target), c.tiles);
        EXPECT_EQ(target->GetMark(0), c.markOfCell0);
        if (c.mode == 2)
        {
            // Delete takes one tile off the target: {1, 12} becomes one tile and {1} becomes none.
            FindControl<QPushButton>(&dlg, CPaiSelectDlg::kDeleteId)->click();
            EXPECT_EQ(target->GetCount(), static_cast<int>(c.tiles.size()) - 1);
        }
    }
}

TEST(TileDialogs, AkaPaiSelectDlgOffersTheSevenRedKinds)
{
    QWidget page;
    auto* target = new CPaiSelectStatic(&page);
    target->SetGrid(14, 1);
    page.show();
    CAkaPaiSelectDlg dlg(&page);
    dlg.m_pTarget = target;
    dlg.show();
    EXPECT_EQ(Tiles(*dlg.GetGrid()), (std::vector<int>{2, 4, 11, 13, 20, 22, 31}));
    // Here the cell number is not the kind: cell 6 offers 31 and cell 1 offers 4. The target keeps
    // them in the order chosen, and delete removes the later one, 4.
    emit dlg.GetGrid()->CellChosen(CAkaPaiSelectDlg::kGridId, 6);
    emit dlg.GetGrid()->CellChosen(CAkaPaiSelectDlg::kGridId, 1);
    EXPECT_EQ(Tiles(*target), (std::vector<int>{31, 4}));
    FindControl<QPushButton>(&dlg, CAkaPaiSelectDlg::kDeleteId)->click();
    EXPECT_EQ(Tiles(*target), (std::vector<int>{31}));
}

TEST(TileDialogs, PlacedBelowTheTargetOrAboveNearTheScreenBottom)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const bool nearBottom : {false, true})
    {
        SCOPED_TRACE(nearBottom ? "near the bottom" : "high up");
        QWidget page;
        // With its top 80 pixels above the screen's last row, the page leaves no room for the
        // dialog under the target, which forces the placement above it.
        page.setGeometry(100, nearBottom ? screen.bottom() - 80 : 50, 400, 60);
        auto* target = new CPaiSelectStatic(&page);
        target->SetGrid(14, 1);
        target->ResizeToGrid();
        target->move(10, 10);
        page.show();
        CPaiSelectDlg dlg(&page);
        dlg.m_pTarget = target;
        dlg.show();
        const QRect t(target->mapToGlobal(QPoint(0, 0)), target->size());
        const QRect d = dlg.frameGeometry();
        // The window frame is known only once the window is shown: a few pixels of play.
        EXPECT_NEAR(d.center().x(), t.center().x(), 4);
        // The gap is 16 pixels on either side. QRect::bottom() is the last row inside the
        // rectangle, so 1 is added to get the edge itself.
        if (nearBottom)
            EXPECT_NEAR(d.bottom() + 1, t.top() - 16, 4);
        else
            EXPECT_NEAR(d.top(), t.bottom() + 1 + 16, 4);
    }
}

TEST(TilePicker, LayoutSizes)
{
    struct Case
    {
        bool wide;
        bool strip;
        QSize size;
    };
    // The two options act independently: wide adds 20 pixels to the width, the strip 10 to the
    // height.
    for (const Case& c : {Case{false, false, {382, 52}}, Case{true, true, {402, 62}}, Case{true, false, {402, 52}},
                          Case{false, true, {382, 62}}})
    {
        CPaiPickStatic picker;
        picker.SetWide(c.wide);
        picker.SetLayout(c.strip);
        EXPECT_EQ(picker.size(), c.size);
    }
    CPaiPickStatic grid;
    grid.SetGridMode(true);
    grid.SetGrid(9, 4);
    grid.SetLayout(false);
    // In grid mode the size follows the cells instead: 9 * 25 + 2 = 227 and 4 * 29 + 2 = 118.
    EXPECT_EQ(grid.size(), QSize(227, 118));
}

TEST(TilePicker, NewStepsShiftLaterTiles)
{
    CPaiPickStatic picker;
    picker.SetGrid(14, 1);
    EXPECT_TRUE(picker.AddPai(0, 0, false));
    EXPECT_TRUE(picker.AddPai(1, 0, false));
    // The last argument starts a new step: the shift grows by one from this tile on, while the two
    // before it keep 0.
    EXPECT_TRUE(picker.AddPai(2, 0, true));
    EXPECT_EQ(picker.GetGroupShift(0), 0);
    EXPECT_EQ(picker.GetGroupShift(1), 0);
    EXPECT_EQ(picker.GetGroupShift(2), 1) << "drawn 17 pixels left of its cell";
    for (int i = 0; i < 3; ++i)
        picker.AddPai(0, 0, false);
    EXPECT_FALSE(picker.AddPai(0, 0, false)) << "a fifth copy";
    EXPECT_EQ(picker.CountPai(0), 4);
    // Six tiles are there, so -1 removes the one in cell 5. An emptied cell reports shift -1 and
    // value 0.
    picker.RemoveAt(-1);
    EXPECT_EQ(picker.GetGroupShift(5), -1);
    EXPECT_EQ(picker.GetValue(5), 0);
}

TEST(TilePicker, TheTilesCornersShowNoKeyColour)
{
    if (!TestHost().HasPictures())
        GTEST_SKIP() << "no graphics module in this build";
    for (bool strip : {false, true})
    {
        SCOPED_TRACE(strip);
        CPaiPickStatic picker;
        picker.SetGrid(14, 1);
        picker.SetLayout(strip);
        for (int kind : {0, 1, 2, 13, 13, 27})
            picker.AddPai(kind, 0, false);
        picker.Redraw();
        const QImage shot = SurfaceToImage(picker.GetBackBuffer());
        int keyed = 0;
        // The comparison with pure green is exact and covers the whole picture, so a single
        // key-coloured pixel left around a tile fails the test.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                keyed += shot.pixelColor(x, y) == QColor(0, 255, 0) ? 1 : 0;
        EXPECT_EQ(keyed, 0);
    }
}

TEST(TilePicker, KanWithoutValueShowsItsOuterTilesFaceDown)
{
    if (!TestHost().HasPictures())
        GTEST_SKIP() << "no graphics module in this build";
    CPaiPickStatic picker;
    picker.SetGrid(14, 1);
    picker.SetLayout(true);
    // The flags are set by cell number while the cells are still empty, and must hold for the
    // tiles added afterwards.
    for (int i = 0; i < 4; ++i)
        picker.SetKanFlag(i, true);
    for (int i = 0; i < 4; ++i)
        picker.AddPai(9, 0, i == 2);
    CDibPicture tiles;
    ASSERT_TRUE(LoadModuleBitmap(CPaiPickStatic::kTilePicture, tiles));
    const QImage shot = SurfaceToImage(picker.GetBackBuffer());
    // First and fourth tiles face down at x 0 and 58; the pair sideways at 25.
    EXPECT_TRUE(GlyphShown(shot, QPoint(0, 21), tiles, QPoint(272, 208), QSize(24, 28)));
    EXPECT_TRUE(GlyphShown(shot, QPoint(58, 21), tiles, QPoint(272, 208), QSize(24, 28)));
    // The middle pair is stacked, at y 0 and 25. Each of its tiles is 32 wide and so covers x 25
    // to 56, between the outer tiles at 0 and 58.
    EXPECT_TRUE(GlyphShown(shot, QPoint(25, 0), tiles, QPoint(272, 24), QSize(32, 24)));
    EXPECT_TRUE(GlyphShown(shot, QPoint(25, 25), tiles, QPoint(272, 24), QSize(32, 24)));
}
