/*
 * Keeps the sort state of a list whose rows a derived class orders. A header click reaches the
 * virtual SortByColumn, and ClickColumn turns that click into a sort column and direction. Widths
 * are measured from the texts present at the time, so FitColumns has to run after the headers and
 * rows are in place.
 */
#include "ruletools/RecordListCtrl.h"

#include "widgets/ControlId.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace
{
// What the header itself needs beside its text (its frame and padding).
constexpr int kHeaderPadding = 10;
} // namespace

CRecordListCtrl::CRecordListCtrl(int controlId, int columns, int sortColumn, QWidget* parent)
    : QTreeWidget(parent), m_nSortColumn(sortColumn), m_nDirections(static_cast<std::size_t>(columns), 0)
{
    SetControlId(this, controlId);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSortIndicatorShown(false);
    // The lambda runs on a click, not during construction, so the virtual call reaches the derived
    // class's override.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
}

void CRecordListCtrl::SelectRow(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToItem(item);
}

int CRecordListCtrl::GetDirection(int column) const
{
    return column >= 0 && column < static_cast<int>(m_nDirections.size())
               ? m_nDirections[static_cast<std::size_t>(column)]
               : 0;
}

void CRecordListCtrl::SetHeaders(const QStringList& headers)
{
    setColumnCount(static_cast<int>(headers.size()));
    setHeaderLabels(headers);
}

void CRecordListCtrl::FitColumns(std::span<const int> margins)
{
    const QFontMetrics metrics(header()->font());
    int total = 0;
    for (int column = 0; column < columnCount() && column < static_cast<int>(margins.size()); ++column)
    {
        // A header text 40 pixels wide with margin 12 asks for 40 + 12 + 10 = 62; a column whose
        // cells hint 80 gets 80.
        const int width = std::max(metrics.horizontalAdvance(headerItem()->text(column)) +
                                       margins[static_cast<std::size_t>(column)] + kHeaderPadding,
                                   sizeHintForColumn(column));
        setColumnWidth(column, width);
        total += width;
    }
    setMinimumWidth(total + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
}

int CRecordListCtrl::ClickColumn(int column)
{
    // There is no range check here: column must be below the count given to the constructor.
    int& direction = m_nDirections[static_cast<std::size_t>(column)];
    // Starting from no sort column, clicks on 3, 3, 1, 3 return 0, 1, 0, 0: coming back to a
    // column starts ascending again.
    if (column == m_nSortColumn)
        direction = direction == 0 ? 1 : 0;
    else
    {
        direction = 0;
        m_nSortColumn = column;
    }
    return direction;
}
