/*
 * Fills and sorts a tree list of yakuman wins, working on its own copy of the records. Row i of
 * the tree shows m_Records[i]; the selection lookup and the sort both rest on that match, so each
 * change to the records is followed by FillRows. A sort reorders the records, rebuilds the rows
 * and then finds the selected win again by its contents, since neither its row nor its tree item
 * survives.
 */
#include "ruletools/YakumanListCtrl.h"

#include <QMouseEvent>

#include <algorithm>
#include <array>

namespace
{
struct Column
{
    const char* header;
    int extra;
};

// The order is that of the texts in RowTexts and of the column numbers handed to
// SortYakumanRecords, so a column moved here must move there too.
constexpr std::array<Column, CYakumanListCtrl::kColumns> kColumnTable = {{
    {"ｱｶﾞﾘ役", 32},
    {"和了した人", 38},
    {"ｷｬﾗﾀｲﾌﾟ", 13},
    {"日付", 40},
    {"親子", 13},
    {"和了", 13},
    {"放銃者", 31},
}};

QStringList RowTexts(const CYakumanRecord& r)
{
    return {QString::fromStdString(r.yakuName),
            QString::fromStdString(r.winnerName),
            r.computer ? QStringLiteral("ｺﾝﾋﾟｭｰﾀ") : QStringLiteral("ﾕｰｻﾞｰ"),
            QString::fromStdString(r.date),
            r.notDealer ? QStringLiteral("子") : QStringLiteral("親"),
            r.ron ? QStringLiteral("ﾛﾝ") : QStringLiteral("ﾂﾓ"),
            QString::fromStdString(r.loserName)};
}

// What the selection is remembered by across a sort.
bool SameRecord(const CYakumanRecord& a, const CYakumanRecord& b)
{
    // loserName and computer are not compared: of several wins alike in these five fields, the
    // first in the new order gets the selection.
    return a.yakuName == b.yakuName && a.winnerName == b.winnerName && a.date == b.date &&
           a.notDealer == b.notDealer && a.ron == b.ron;
}
} // namespace

CYakumanListCtrl::CYakumanListCtrl(QWidget* parent) : CRecordListCtrl(kControlId, kColumns, -1, parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CYakumanListCtrl::SetupColumns()
{
    QStringList headers;
    for (const Column& c : kColumnTable)
        headers << QString::fromUtf8(c.header);
    SetHeaders(headers);
    FitColumns();
}

void CYakumanListCtrl::FitColumns()
{
    std::array<int, kColumns> extras{};
    for (std::size_t column = 0; column < extras.size(); ++column)
        extras[column] = kColumnTable[column].extra;
    CRecordListCtrl::FitColumns(extras);
}

void CYakumanListCtrl::SetRecords(const std::vector<CYakumanRecord>& records)
{
    // With 300 records shown is 256, with 10 it is 10, so the end iterator below stays within the
    // source.
    const std::size_t shown = std::min(records.size(), static_cast<std::size_t>(kMaxRows));
    m_Records.assign(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(shown));
    FillRows();
}

void CYakumanListCtrl::FillRows()
{
    // clear() deletes the old items and the selection with them; the new items belong to the tree
    // once they are added.
    clear();
    QList<QTreeWidgetItem*> rows;
    for (const CYakumanRecord& record : m_Records)
        rows << new QTreeWidgetItem(RowTexts(record));
    addTopLevelItems(rows);
    FitColumns();
}

int CYakumanListCtrl::GetSelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

// The pointer leads into m_Records and holds only until the next SetRecords or sort.
const CYakumanRecord* CYakumanListCtrl::GetSelectedRecord() const
{
    const int row = GetSelectedRow();
    return row >= 0 && row < static_cast<int>(m_Records.size()) ? &m_Records[static_cast<std::size_t>(row)]
                                                                : nullptr;
}

void CYakumanListCtrl::SortByColumn(int column)
{
    if (column < 0 || column >= kColumns)
        return;
    const int direction = ClickColumn(column);
    const CYakumanRecord* selected = GetSelectedRecord();
    const bool hadSelection = selected != nullptr;
    // A copy is needed because selected points into m_Records, whose contents the sort moves
    // about.
    const CYakumanRecord remembered = hadSelection ? *selected : CYakumanRecord{};
    SortYakumanRecords(m_Records, column, direction);
    FillRows();
    if (!hadSelection)
        return;
    const auto found =
        std::find_if(m_Records.begin(), m_Records.end(),
                     [&remembered](const CYakumanRecord& r) { return SameRecord(r, remembered); });
    if (found != m_Records.end())
        SelectRow(static_cast<int>(found - m_Records.begin()));
}

void CYakumanListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton)
    {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // Only the button differs from the real event, so the base class handles the press at the same
    // place and with the same modifiers.
    QMouseEvent left(event->type(), event->position(), event->scenePosition(), event->globalPosition(),
                     Qt::LeftButton, Qt::LeftButton, event->modifiers());
    QTreeWidget::mousePressEvent(&left);
}

void CYakumanListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton)
    {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    // On release the button that went up no longer counts as held, hence NoButton where the press
    // passes LeftButton.
    QMouseEvent left(event->type(), event->position(), event->scenePosition(), event->globalPosition(),
                     Qt::LeftButton, Qt::NoButton, event->modifiers());
    QTreeWidget::mouseReleaseEvent(&left);
}
