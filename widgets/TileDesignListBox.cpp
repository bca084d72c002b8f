/*
 * Shows tile designs as fixed-height lines and keeps, apart from the list's selection, a flag per
 * design that says whether it is in use. SetDesigns sizes flags and rows together, so row number,
 * flag index and picture band are the same number. Clicks on the glyph, Space and middle clicks
 * all end in Toggle, which changes flags, repaints and emits SelChange. The delegate composes each
 * line off screen through ComposeLine, which reads the flag and the designs picture.
 */
#include "widgets/TileDesignListBox.h"

#include "picture/SysColor.h"
#include "widgets/ControlId.h"
#include "widgets/PaintedButton.h"
#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace
{
constexpr int kGlyphColumn = 24;
// The desktop colour of selected items.
constexpr int kColorHighlight = 13;
} // namespace

class CTileDesignListBox::CDelegate : public QStyledItemDelegate
{
public:
    explicit CDelegate(CTileDesignListBox* list) : QStyledItemDelegate(list), m_pList(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), kLineHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const bool focused = (option.state & QStyle::State_HasFocus) != 0;
        // In multiple mode the highlight follows the selection; otherwise it follows the focus, so
        // a selected line without focus is drawn plain.
        const bool marked = m_pList->IsMultiple() ? selected : focused;
        CDibPicture line;
        if (!line.Create(option.rect.width(), kLineHeight, 16, GetWidgetHost().GetAppPalette()))
            return;
        m_pList->ComposeLine(line, index.row(), marked, focused);
        DrawSurface(*painter, option.rect.topLeft(), line);
        if (focused)
            DrawFocusRect(*painter, QRect(option.rect.x() + 25, option.rect.y() + 1, option.rect.width() - 26,
                                          kLineHeight - 2));
    }

private:
    CTileDesignListBox* m_pList;
};

CTileDesignListBox::CTileDesignListBox(QWidget* parent) : CWheelListBox(parent)
{
    setItemDelegate(new CDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

CTileDesignListBox::~CTileDesignListBox() = default;

void CTileDesignListBox::SetDesigns(std::unique_ptr<CDibPicture> designs)
{
    m_pDesigns = std::move(designs);
    // A partial band at the end is ignored: a height of 240 gives 240 / 70 = 3 designs. A null or
    // invalid picture gives an empty list.
    const int count = m_pDesigns && m_pDesigns->IsValid() ? m_pDesigns->GetHeight() / kDesignBand : 0;
    m_Flags.assign(static_cast<std::size_t>(count), 0);
    clear();
    for (int i = 0; i < count; ++i)
        addItem(QStringLiteral("0"));
}

int CTileDesignListBox::GetFlag(int item) const
{
    return item >= 0 && item < GetCapacity() ? m_Flags[static_cast<std::size_t>(item)] : 0;
}

void CTileDesignListBox::SetFlag(int item, int flag)
{
    // Sets the flag without emitting SelChange or clearing the others, so in single mode the
    // caller has to keep to one design.
    if (item >= 0 && item < GetCapacity())
        m_Flags[static_cast<std::size_t>(item)] = flag;
    viewport()->update();
}

// Leaving multiple mode can clear flags but never sets one: 0, 1, 1 becomes 0, 1, 0, and with no
// design in use it stays that way. SelChange is not emitted.
void CTileDesignListBox::SetMultiple(bool multiple)
{
    m_bMultiple = multiple;
    if (!multiple)
    {
        // Only the first design in use stays in use.
        bool kept = false;
        for (int& flag : m_Flags)
        {
            if (flag && !kept)
                kept = true;
            else
                flag = 0;
        }
    }
    viewport()->update();
}

void CTileDesignListBox::Toggle(int item)
{
    if (item < 0 || item >= GetCapacity() || isRowHidden(item))
        return;
    if (m_bMultiple)
    {
        // Read before the loop, which also rewrites the clicked item's flag. If the clicked design
        // is 1 and two others selected with it are 0 and 1, all three become 0.
        const int v = m_Flags[static_cast<std::size_t>(item)];
        QList<int> rows;
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.append(index.row());
        if (rows.contains(item))
        {
            for (int row : rows)
            {
                if (row < GetCapacity() && !isRowHidden(row))
                    m_Flags[static_cast<std::size_t>(row)] = v ? 0 : 1;
            }
        }
        else
            m_Flags[static_cast<std::size_t>(item)] = v ? 0 : 1;
    }
    else
    {
        // Choosing the design already in use leaves it in use, and SelChange is still emitted.
        for (int i = 0; i < GetCapacity(); ++i)
            m_Flags[static_cast<std::size_t>(i)] = i == item ? 1 : 0;
    }
    viewport()->update();
    emit SelChange(GetControlId(this));
}

void CTileDesignListBox::ComposeLine(CDibPicture& line, int item, bool marked, bool) const
{
    const int w = line.GetWidth();
    line.FillRect(0, 0, kGlyphColumn, kLineHeight, line.SysColor(kColorWindow), 10000);
    line.FillRect(kGlyphColumn, 0, w - kGlyphColumn, kLineHeight,
                  line.SysColor(marked ? kColorHighlight : kColorWindow), 10000);
    if (const CDibSurface* glyphs = GetWidgetHost().GetButtonGraphic(); glyphs && glyphs->IsValid())
    {
        const auto& cells = CPaintedButton::kCheckCells;
        // The 16-pixel glyph is centred in the line: (54 - 16) / 2 = 19.
        glyphs->BltKeyed(line, 4, 19, GetFlag(item) ? cells.checked : cells.unchecked, cells.row, 16, 16,
                         GetWidgetHost().GetTransparentColor(*glyphs));
    }
    if (m_pDesigns && m_pDesigns->IsValid())
    {
        const uint32_t key = GetWidgetHost().GetTransparentColor(*m_pDesigns);
        const int band = item * kDesignBand;
        // Each tile is joined from two pieces of its band. The upright one takes rows 0 to 35 and
        // 40 to 53, filling y = 2 to 51; the lying one takes rows 0 to 27 and 40 to 53, filling y
        // = 6 to 47.
        m_pDesigns->BltKeyed(line, 28, 2, 0, band, 32, 36, key);
        m_pDesigns->BltKeyed(line, 28, 38, 0, band + 40, 32, 14, key);
        m_pDesigns->BltKeyed(line, 68, 6, 32, band, 40, 28, key);
        m_pDesigns->BltKeyed(line, 68, 34, 32, band + 40, 40, 14, key);
    }
}

bool CTileDesignListBox::OnLeftClick(const QPoint& at)
{
    QRect r;
    const int item = ItemFromPoint(&r, at.x(), at.y());
    if (item < 0 || at.x() - r.x() >= kGlyphColumn)
        return false;
    const QRect glyph(r.x() + 4, r.y() + 19, 16, 16);
    // A click in the column but beside the glyph is consumed without effect, so a near miss does
    // not reach the base class.
    if (glyph.contains(at))
        Toggle(item);
    return true;
}

void CTileDesignListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnLeftClick(event->position().toPoint()))
    {
        event->accept();
        return;
    }
    CWheelListBox::mousePressEvent(event);
}

// Qt delivers the second press of a quick pair as a double click, so treating it like a press
// makes two fast clicks toggle twice.
void CTileDesignListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnLeftClick(event->position().toPoint()))
    {
        event->accept();
        return;
    }
    CWheelListBox::mouseDoubleClickEvent(event);
}

void CTileDesignListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space)
    {
        // currentRow is -1 when there is no current item, which Toggle rejects.
        Toggle(currentRow());
        return;
    }
    CWheelListBox::keyPressEvent(event);
}

void CTileDesignListBox::OnMiddleClick(const QPoint& at)
{
    setFocus(Qt::MouseFocusReason);
    Toggle(ItemFromPoint(nullptr, at.x(), at.y()));
}
