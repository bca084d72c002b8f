/*
 * Keeps tiles packed at the front of a grid and turns mouse and keyboard input into chosen cells.
 * The first m_nCount entries of m_Tiles are the tiles, while m_Marks belongs to the cell
 * positions. Presses change m_nPressed, m_bInside and m_nCursor and then call Changed, which lets
 * the derived class redraw the back buffer and schedules a paint. paintEvent copies that buffer
 * and adds the focus rectangle, so nothing shows until MakeBackBuffer has created it.
 */
#include "widgets/PaiCellControl.h"

#include "picture/SysColor.h"
#include "widgets/ControlId.h"
#include "widgets/PaintedButton.h"
#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

CPaiCellControl::CPaiCellControl(QWidget* parent) : QWidget(parent) { m_Tiles.fill(-1); }

bool CPaiCellControl::SetGrid(int columns, int rows)
{
    // 14 by 4 gives 56 cells and fits; 15 by 4 gives 60 and is refused, leaving the old grid in
    // place.
    if (columns < 1 || rows < 1 || columns * rows > kMaxCells)
        return false;
    m_nColumns = columns;
    m_nRows = rows;
    return true;
}

int CPaiCellControl::GetPai(int index) const
{
    return index >= 0 && index < kMaxCells ? m_Tiles[static_cast<std::size_t>(index)] : -1;
}

int CPaiCellControl::GetMark(int index) const
{
    return index >= 0 && index < kMaxCells ? m_Marks[static_cast<std::size_t>(index)] : 0;
}

int CPaiCellControl::CountPai(int kind) const
{
    return static_cast<int>(std::count(m_Tiles.begin(), m_Tiles.begin() + m_nCount, kind));
}

bool CPaiCellControl::CanAdd(int kind) const
{
    return kind >= 0 && kind < kKinds && m_nCount < m_nColumns * m_nRows && CountPai(kind) < kCopies;
}

void CPaiCellControl::SetMark(int index, int value)
{
    // The bound is the grid and not m_nCount, so a cell without a tile can be marked too.
    if (index < 0 || index >= m_nColumns * m_nRows)
        return;
    // Stored as 0 or 1, which the XOR in ToggleMark relies on.
    m_Marks[static_cast<std::size_t>(index)] = value ? 1 : 0;
    Changed();
}

void CPaiCellControl::ToggleMark(int index)
{
    if (index < 0 || index >= m_nColumns * m_nRows)
        return;
    m_Marks[static_cast<std::size_t>(index)] ^= 1;
    Changed();
}

// An index of -1 removes the last tile. With tiles 5, 6, 7, removing index 0 leaves 6, 7, -1 and
// returns 2, the cell that became empty. Nothing is redrawn here, so the caller does that.
int CPaiCellControl::RemoveTile(int index)
{
    if (m_nCount == 0)
        return -1;
    const int last = m_nCount - 1;
    if (index < -1 || index > last)
        return -1;
    if (index != -1 && index != last)
        std::copy(m_Tiles.begin() + index + 1, m_Tiles.begin() + m_nCount, m_Tiles.begin() + index);
    m_Tiles[static_cast<std::size_t>(last)] = -1;
    m_Marks[static_cast<std::size_t>(last)] = 0;
    m_nCount = last;
    // Keeps the cursor on a tile, or at 0 when none is left.
    if (m_nCursor >= m_nCount)
        m_nCursor = std::max(0, m_nCount - 1);
    return last;
}

void CPaiCellControl::ClearCells()
{
    m_Tiles.fill(-1);
    m_Marks.fill(0);
    m_nCount = 0;
    m_nCursor = 0;
    m_nPressed = -1;
}

void CPaiCellControl::Changed()
{
    Redraw();
    update();
}

bool CPaiCellControl::ClearBackBuffer()
{
    if (!m_BackBuffer.IsValid())
        return false;
    m_BackBuffer.FillRect(0, 0, m_BackBuffer.GetWidth(), m_BackBuffer.GetHeight(),
                          m_BackBuffer.SysColor(kColorBtnFace), 10000);
    return true;
}

void CPaiCellControl::MakeBackBuffer(const CDibSurface& tiles)
{
    m_BackBuffer.Destroy();
    const int depth = tiles.IsValid() ? tiles.GetBitCount() : 16;
    // An 8-bit buffer takes the colour table of the tile picture, so that the same index means the
    // same colour in both. Other depths use the application palette, and without a valid tile
    // picture the depth is 16.
    if (depth == 8)
    {
        const RgbQuad* colours = tiles.GetColors();
        m_BackBuffer.CreateSection(width(), height(), 8, tiles.GetColorCount(), colours);
    }
    else
        m_BackBuffer.Create(width(), height(), depth, GetWidgetHost().GetAppPalette());
}

// Left and Right wrap around the whole list, Up and Down within the column. With 10 tiles in rows
// of 4, Down from 7 finds no cell 11 and goes to 3, the top of its column.
int CPaiCellControl::MoveCursor(int cursor, int key, int count, int columns)
{
    if (count <= 0 || columns <= 0)
        return cursor;
    const int column = cursor % columns;
    switch (key)
    {
    case Qt::Key_Left:
        return cursor == 0 ? count - 1 : cursor - 1;
    case Qt::Key_Right:
        return cursor >= count - 1 ? 0 : cursor + 1;
    case Qt::Key_Up:
    {
        if (cursor - columns >= 0)
            return cursor - columns;
        // From the first row to the same column of the last row holding tiles.
        const int target = (count - 1) / columns * columns + column;
        // With 10 tiles in rows of 4 the last row starts at 8: Up from 1 gives 9, while Up from 3
        // aims at 11 and settles for the last tile, 9.
        return target < count ? target : count - 1;
    }
    case Qt::Key_Down:
        return cursor + columns < count ? cursor + columns : column;
    default:
        return cursor;
    }
}

int CPaiCellControl::CellAt(const QPoint& p) const
{
    // Integer division rounds towards zero, so without this test x = -5 would count as column 0.
    if (p.x() < 0 || p.y() < 0)
        return -1;
    const int column = p.x() / kCellWidth;
    const int row = p.y() / kCellHeight;
    if (column >= m_nColumns || row >= m_nRows)
        return -1;
    const int cell = row * m_nColumns + column;
    return cell < m_nCount ? cell : -1;
}

void CPaiCellControl::NotifyParent(int cell) { emit CellChosen(GetControlId(this), cell); }

QRect CPaiCellControl::FocusRect() const
{
    // The rectangle moves one pixel right and down while the cursor's cell is pressed. With 4
    // columns, cursor 5 is column 1, row 1, so its cell starts at 25, 29.
    const int x = m_nCursor % m_nColumns * kCellWidth + (m_nPressed == m_nCursor && m_bInside ? 1 : 0);
    const int y = m_nCursor / m_nColumns * kCellHeight + (m_nPressed == m_nCursor && m_bInside ? 1 : 0);
    return QRect(x + 2, y + 2, 19, 23);
}

void CPaiCellControl::paintEvent(QPaintEvent*)
{
    if (!m_BackBuffer.IsValid())
        return;
    QPainter painter(this);
    DrawSurface(painter, QPoint(0, 0), m_BackBuffer);
    if (IsSelectable() && hasFocus() && m_nCount > 0)
        DrawFocusRect(painter, FocusRect());
}

void CPaiCellControl::mousePressEvent(QMouseEvent* event)
{
    if (!IsSelectable() || event->button() != Qt::LeftButton)
    {
        QWidget::mousePressEvent(event);
        return;
    }
    const int cell = CellAt(event->position().toPoint());
    if (cell < 0)
        return;
    m_nPressed = m_nCursor = cell;
    m_bInside = true;
    setFocus(Qt::MouseFocusReason);
    Changed();
}

void CPaiCellControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second click is a click of its own.
    mousePressEvent(event);
}

void CPaiCellControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!IsSelectable() || m_nPressed < 0)
        return;
    // Leaving the cell keeps the press and changes just its look; coming back before the release
    // presses it again.
    const bool inside = CellAt(event->position().toPoint()) == m_nPressed;
    if (inside != m_bInside)
    {
        m_bInside = inside;
        Changed();
    }
}

void CPaiCellControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!IsSelectable() || event->button() != Qt::LeftButton || m_nPressed < 0)
        return;
    // The press is copied and cleared before the signal goes out, so a slot that removes tiles
    // finds no cell pressed.
    const int pressed = m_nPressed;
    const bool over = CellAt(event->position().toPoint()) == pressed;
    m_nPressed = -1;
    m_bInside = false;
    Changed();
    if (over)
        NotifyParent(pressed);
}

void CPaiCellControl::keyPressEvent(QKeyEvent* event)
{
    if (!IsSelectable())
    {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key())
    {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_nCursor = MoveCursor(m_nCursor, event->key(), m_nCount, m_nColumns);
        update();
        return;
    case Qt::Key_Space:
    {
        // Space is ignored while a cell is shown pressed, which also absorbs key repeats during
        // that time, and when there is no tile under the cursor.
        if (m_nPressed >= 0 || m_nCursor >= m_nCount)
            return;
        const int cell = m_nCursor;
        NotifyParent(cell);
        m_nPressed = cell;
        m_bInside = true;
        Changed();
        // Passing this as the context drops the call if the control is destroyed first.
        QTimer::singleShot(kPressMs, this,
                           [this, cell]
                           {
                               // The press may have ended by a focus loss, or another cell may be
                               // pressed by now; then it is left alone.
                               if (m_nPressed != cell)
                                   return;
                               m_nPressed = -1;
                               m_bInside = false;
                               Changed();
                           });
        return;
    }
    default:
        // Passes other keys on to the parent, so that a dialog can still act on Enter or Escape.
        event->ignore();
    }
}

void CPaiCellControl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CPaiCellControl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Losing the focus (or the mouse) lets go of a pressed cell.
    if (m_nPressed >= 0)
    {
        m_nPressed = -1;
        m_bInside = false;
        // Redraw alone is enough here, since the update below runs in either case to remove the
        // focus rectangle.
        Redraw();
    }
    update();
}
