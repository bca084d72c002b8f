/*
 * Holds tiles packed from cell 0 and paints them from the tile picture into a back buffer. After
 * the column or row count changes, ResizeToGrid has to run, since it sizes the control and makes
 * the buffer anew. Marks belong to cells, not to tiles, and show only where a cell holds a tile.
 */
#include "widgets/PaiSelectStatic.h"

#include "picture/SysColor.h"
#include "widgets/WidgetHost.h"

#include <algorithm>

namespace
{
// Faces in rows of nine, 24 × 28 each; the mark overlay beside the honours.
constexpr int kFaceWidth = 24;
constexpr int kFaceHeight = 28;
// Kind 33, the last face, ends at x 168 in the row at y 84, so the overlay is the next picture
// cell.
constexpr int kMarkX = 168;
constexpr int kMarkY = 84;
} // namespace

CPaiSelectStatic::CPaiSelectStatic(QWidget* parent) : CPaiCellControl(parent)
{
    LoadModuleBitmap(kTilePicture, m_TilePicture);
    setFocusPolicy(Qt::NoFocus);
    ResizeToGrid();
}

void CPaiSelectStatic::SetSelectable(bool selectable)
{
    m_bSelectable = selectable;
    setFocusPolicy(selectable ? Qt::StrongFocus : Qt::NoFocus);
    Changed();
}

void CPaiSelectStatic::ResizeToGrid()
{
    setFixedSize(m_nColumns * kCellWidth + 2, m_nRows * kCellHeight + 2);
    MakeBackBuffer(m_TilePicture);
    Changed();
}

void CPaiSelectStatic::Clear()
{
    ClearCells();
    Changed();
}

bool CPaiSelectStatic::AddPai(int kind)
{
    if (!CanAdd(kind))
        return false;
    m_Tiles[static_cast<std::size_t>(m_nCount++)] = kind;
    Changed();
    return true;
}

void CPaiSelectStatic::RemoveAt(int index)
{
    if (RemoveTile(index) >= 0)
        Changed();
}

void CPaiSelectStatic::Sort()
{
    // Only the filled part is sorted; empty cells hold negative numbers and would otherwise move
    // to the front.
    std::sort(m_Tiles.begin(), m_Tiles.begin() + m_nCount);
    Changed();
}

void CPaiSelectStatic::Redraw()
{
    if (!ClearBackBuffer() || !m_TilePicture.IsValid())
        return;
    const uint32_t key = GetWidgetHost().GetTransparentColor(m_TilePicture);
    // One pixel less each way leaves room in the cell for the shadow, which lies one pixel right
    // and down.
    const int w = m_bSelectable ? kFaceWidth - 1 : kFaceWidth;
    const int h = m_bSelectable ? kFaceHeight - 1 : kFaceHeight;
    for (int i = 0; i < m_nColumns * m_nRows; ++i)
    {
        const int kind = m_Tiles[static_cast<std::size_t>(i)];
        if (kind < 0)
            continue;
        int x = i % m_nColumns * kCellWidth;
        int y = i / m_nColumns * kCellHeight;
        if (m_bSelectable)
        {
            if (m_nPressed == i && m_bInside)
            {
                ++x;
                ++y;
            }
            else
                m_BackBuffer.FillRect(x + 1, y + 1, w, h, m_BackBuffer.SysColor(kColorBtnShadow), 10000);
        }
        // Example: kind 13 is copied from 96, 28. The face is copied without a key colour, so the
        // mark has to follow it or be covered.
        m_TilePicture.Blt(m_BackBuffer, x, y, kind % 9 * kFaceWidth, kind / 9 * kFaceHeight, w, h);
        if (m_Marks[static_cast<std::size_t>(i)])
            m_TilePicture.BltKeyed(m_BackBuffer, x, y, kMarkX, kMarkY, w, h, key);
    }
}
