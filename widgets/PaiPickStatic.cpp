/*
 * Keeps a run of tiles, each with a value, a kan flag and a shift to the left, and paints them
 * into a back buffer as a grid or as a row of melds. Redraw hands the entries to DrawEntry in
 * index order, and two of its locals, the position within a kan and the x of its middle pair, pass
 * from entry to entry, so that order matters. A change of mode or width reaches the control's size
 * only at the next SetLayout.
 */
#include "widgets/PaiPickStatic.h"

#include "widgets/WidgetHost.h"
#include "picture/SysColor.h"

namespace
{
constexpr int kFaceWidth = 24;
constexpr int kFaceHeight = 28;
// Upright faces in rows of nine, 32 pixels apart; the alternate faces 128
// pixels lower; sideways faces (32 × 24) right of them.
constexpr int kFaceRowPitch = 32;
constexpr int kAlternateY = 128;
constexpr int kSidewaysX = 272;
constexpr int kSidewaysWidth = 32;
constexpr int kSidewaysHeight = 24;
const QPoint kFaceDown(272, 208);
const QPoint kPlainStrip(392, 256);
const QPoint kValueStrip(272, 256);
const QPoint kFaceDownStrip(272, 240);
const QPoint kPairStrip(304, 256);
const QPoint kMark(572, 252);
} // namespace

CPaiPickStatic::CPaiPickStatic(QWidget* parent) : CPaiCellControl(parent)
{
    m_ExtraShift.fill(-1);
    m_GroupShift.fill(0);
    LoadModuleBitmap(kTilePicture, m_TilePicture);
    setFocusPolicy(Qt::NoFocus);
    // Comes last, because the back buffer is made from the tile picture loaded above.
    SetLayout(false);
}

void CPaiPickStatic::SetGridMode(bool grid)
{
    m_bGridMode = grid;
    setFocusPolicy(grid ? Qt::StrongFocus : Qt::NoFocus);
}

void CPaiPickStatic::SetLayout(bool stripRow)
{
    m_bStripRow = stripRow;
    const int extra = stripRow ? kStripHeight : 0;
    if (m_bGridMode)
        setFixedSize(m_nColumns * kCellWidth + 2, m_nRows * kCellHeight + 2 + extra);
    else
        setFixedSize(m_bWide ? kWideRowWidth : kRowWidth, kRowHeight + extra);
    MakeBackBuffer(m_TilePicture);
    Changed();
}

void CPaiPickStatic::Clear()
{
    // Kan flags and extra shifts are left alone; they hold until the owner sets them again.
    ClearCells();
    m_Values.fill(0);
    Changed();
}

bool CPaiPickStatic::AddPai(int kind, int value, bool newStep)
{
    if (!CanAdd(kind))
        return false;
    const int i = m_nCount;
    const std::size_t at = static_cast<std::size_t>(i);
    // The shift accumulates along the run: five tiles of which only the fourth starts a new step
    // get 0, 0, 0, 1, 1. The first entry gets 0 whatever newStep says.
    m_GroupShift[at] = i == 0 ? 0 : m_GroupShift[at - 1] + (newStep ? 1 : 0);
    m_Tiles[at] = kind;
    m_Values[at] = value;
    ++m_nCount;
    Changed();
    return true;
}

void CPaiPickStatic::RemoveAt(int index)
{
    const int vacated = RemoveTile(index);
    if (vacated < 0)
        return;
    const std::size_t at = static_cast<std::size_t>(vacated);
    m_GroupShift[at] = -1;
    m_Values[at] = 0;
    Changed();
}

void CPaiPickStatic::SetKanFlag(int index, bool kan)
{
    // The bound is the capacity, not the tile count, so a flag can be set before its tile exists.
    // Changed is not called here; the next successful AddPai does that.
    if (index >= 0 && index < kMaxCells)
        m_KanFlag[static_cast<std::size_t>(index)] = kan ? 1 : 0;
}

void CPaiPickStatic::SetExtraShift(int index, int steps)
{
    if (index >= 0 && index < kExtraEntries)
        m_ExtraShift[static_cast<std::size_t>(index)] = steps;
}

int CPaiPickStatic::GetValue(int index) const
{
    return index >= 0 && index < kMaxCells ? m_Values[static_cast<std::size_t>(index)] : 0;
}

int CPaiPickStatic::GetGroupShift(int index) const
{
    return index >= 0 && index < kMaxCells ? m_GroupShift[static_cast<std::size_t>(index)] : 0;
}

void CPaiPickStatic::MarkArea(const QRect& area)
{
    if (m_BackBuffer.GetBitCount() == 8)
        m_TilePicture.BltKeyed(m_BackBuffer, area.x(), area.y(), kMark.x(), kMark.y(), area.width(),
                               area.height(), GetWidgetHost().GetTransparentColor(m_TilePicture));
    else
        m_BackBuffer.FillRect(area.x(), area.y(), area.width(), area.height(), DibRgb(0, 0, 0), 5000);
}

void CPaiPickStatic::DrawEntry(int i, int& p, int& kanX)
{
    const std::size_t at = static_cast<std::size_t>(i);
    const int kind = m_Tiles[at];
    const int c = i % m_nColumns;
    const int r = i / m_nColumns;
    const int x0 = c * kCellWidth;
    const int y0 = r * kCellHeight;
    const int faceW = m_bGridMode ? kFaceWidth - 1 : kFaceWidth;
    const int strip = m_bStripRow ? kStripHeight : 0;

    int offset = 0;
    int y = y0 + 21;
    if (m_bGridMode)
    {
        // A pressed tile moves one pixel right and down, onto the place of its shadow, so no
        // shadow is drawn.
        if (m_nPressed == i && m_bInside)
            offset = 1;
        else
            m_BackBuffer.FillRect(x0 + 1, y0 + 1, 23, 28 + strip, m_BackBuffer.SysColor(kColorBtnShadow), 10000);
        y = y0 + offset;
    }
    // Example: with 25-pixel cells, entry 3 with shift 1 lands at 75 - 17 = 58, just right of a
    // 32-pixel sideways pair that starts at 25.
    int x = x0 + offset - kGroupStep * m_GroupShift[at];
    if (m_bWide && i < kExtraEntries && m_ExtraShift[at] != -1)
        x += kExtraStep * m_ExtraShift[at];

    // Flagged entries count 1, 2, 3, 4 and start again at 1, so two kans in a row stay apart. An
    // unflagged entry resets the count to 0.
    p = m_KanFlag[at] ? (p >= 4 ? 1 : p + 1) : 0;

    // Example: kind 13 is column 4, row 1, so its upright face is at 96, 32, the alternate at 96,
    // 160 and the sideways one at 400, 24.
    const QPoint face(kind % 9 * kFaceWidth, kind / 9 * kFaceRowPitch);
    const QPoint alternate = face + QPoint(0, kAlternateY);
    const QPoint sideways(kSidewaysX + kind % 9 * kSidewaysWidth, kind / 9 * kSidewaysHeight);
    // The tiles' rounded corners are the key colour: the background shows there.
    const uint32_t key = GetWidgetHost().GetTransparentColor(m_TilePicture);
    auto put = [this, key](const QPoint& src, int dx, int dy, int w, int h)
    { m_TilePicture.BltKeyed(m_BackBuffer, dx, dy, src.x(), src.y(), w, h, key); };

    QRect drawn(x, y, faceW, kFaceHeight);
    if (!m_bStripRow)
        put(face, x, y, faceW, kFaceHeight);
    else if (p == 2)
    {
        put(sideways, x, y0, kSidewaysWidth, kSidewaysHeight);
        kanX = x;
        drawn = QRect(x, y0, kSidewaysWidth, kSidewaysHeight);
    }
    else if (p == 3)
    {
        // The third tile of a kan ignores its own x and goes under the second, at the x kept in
        // kanX. In the top row the pair fills rows 0 to 23 and 25 to 48, so their shared strip
        // starts at 49.
        put(sideways, kanX, y0 + 25, kSidewaysWidth, kSidewaysHeight);
        put(kPairStrip, kanX, 49, kSidewaysWidth, kStripHeight);
        drawn = QRect(kanX, y0 + 25, kSidewaysWidth, kSidewaysHeight);
    }
    else if (m_Values[at] != 0)
    {
        put(alternate, x, y, faceW, kFaceHeight);
        put(kValueStrip, x, y + kFaceHeight, faceW, kStripHeight);
    }
    else if (p == 0)
    {
        // A tile without a value outside a kan has its strip on top and its face below. The
        // rectangle kept for the mark is the face alone; growing it 10 rows upward takes in the
        // strip.
        put(kPlainStrip, x, y, faceW, kStripHeight);
        put(face, x, y + kStripHeight, faceW, kFaceHeight);
        drawn = QRect(x, y + kStripHeight, faceW, kFaceHeight);
    }
    else
    {
        put(kFaceDown, x, y, faceW, kFaceHeight);
        put(kFaceDownStrip, x, y + kFaceHeight, faceW, kStripHeight);
    }
    if (m_Marks[at])
        MarkArea(m_bStripRow ? drawn.adjusted(0, -kStripHeight, 0, 0) : drawn);
}

void CPaiPickStatic::Redraw()
{
    if (!ClearBackBuffer() || !m_TilePicture.IsValid())
        return;
    int kanPosition = 0;
    int kanX = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        if (m_Tiles[static_cast<std::size_t>(i)] >= 0)
            DrawEntry(i, kanPosition, kanX);
    }
}
