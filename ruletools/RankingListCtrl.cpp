/*
 * Shows the catalogue as a table of texts and sorts it by column. SetupColumns comes first; Fill
 * then rebuilds the rows in the catalogue's present order, so the caller sorts the catalogue
 * beforehand. A sort by column orders the catalogue and then moves the existing rows instead of
 * refilling, which lets the selection survive. Both ways end with rowsChanged, on which a listener
 * can read the finished list.
 */
#include "ruletools/RankingListCtrl.h"

#include "characters/CharCatalog.h"

#include <QHeaderView>

#include <algorithm>
#include <array>
#include <string>

namespace
{
struct Column
{
    const char* header;
    Qt::Alignment alignment;
    int margin;
};

// An entry's position is the column number used in Fill, in the catalogue's Sort and for the sort
// keys, so the order here cannot change alone. An entry left out would leave a null header at the
// end.
constexpr std::array<Column, ranking::kColumns> kColumns = {{
    {"順位", Qt::AlignRight, 13},
    {"ｷｬﾗｸﾀｰ名", Qt::AlignLeft, 18},
    {"ﾀｲﾌﾟ", Qt::AlignHCenter, 13},
    {"評価点", Qt::AlignRight, 13},
    {"平均点", Qt::AlignRight, 13},
    {"回数", Qt::AlignRight, 13},
    {"和了率", Qt::AlignRight, 15},
    {"流局聴牌率", Qt::AlignRight, 13},
    {"放銃率", Qt::AlignRight, 13},
}};

QString KindText(int kind)
{
    switch (kind)
    {
    case CCharCatalogEntry::kUser:
        return QStringLiteral("U");
    case CCharCatalogEntry::kComputer:
        return QStringLiteral("C");
    case CCharCatalogEntry::kRemote:
        return QStringLiteral("R");
    default:
        return {};
    }
}

QString Text(const CCharCatalog& catalog, bool (CCharCatalog::*get)(std::string&, int) const, int index)
{
    std::string text;
    (catalog.*get)(text, index);
    // Blanks around the text are cut, since in a right-aligned column trailing ones would push the
    // figures out of line.
    return QString::fromStdString(text).trimmed();
}
} // namespace

CRankingListCtrl::CRankingListCtrl(CCharCatalog& catalog, QWidget* parent)
    : CRecordListCtrl(kControlId, ranking::kColumns, ranking::kRankColumn, parent), m_Catalog(catalog)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void CRankingListCtrl::SetupColumns()
{
    QStringList headers;
    for (const Column& c : kColumns)
        headers << QString::fromUtf8(c.header);
    SetHeaders(headers);
    for (int column = 0; column < ranking::kColumns; ++column)
        headerItem()->setTextAlignment(column, kColumns[static_cast<std::size_t>(column)].alignment |
                                                   Qt::AlignVCenter);
    FitColumns();
}

void CRankingListCtrl::FitColumns()
{
    std::array<int, ranking::kColumns> margins{};
    for (std::size_t column = 0; column < margins.size(); ++column)
        margins[column] = kColumns[column].margin;
    CRecordListCtrl::FitColumns(margins);
}

void CRankingListCtrl::Fill()
{
    clear();
    // The rows are built without a parent and handed over in one call, after which the tree owns
    // them.
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < m_Catalog.GetCount(); ++i)
    {
        const int rank = m_Catalog.GetViewRank(i);
        auto* item = new QTreeWidgetItem;
        // A rank of 0 or less is shown as an empty cell.
        item->setText(0, rank > 0 ? QString::number(rank) : QString());
        item->setText(1, Text(m_Catalog, &CCharCatalog::GetViewName, i));
        item->setText(2, KindText(m_Catalog.GetViewKind(i)));
        item->setText(3, Text(m_Catalog, &CCharCatalog::GetViewRatingText, i));
        item->setText(4, Text(m_Catalog, &CCharCatalog::GetViewAverageText, i));
        item->setText(5, Text(m_Catalog, &CCharCatalog::GetViewGamesText, i));
        item->setText(6, Text(m_Catalog, &CCharCatalog::GetViewWinRateText, i));
        item->setText(7, Text(m_Catalog, &CCharCatalog::GetViewDrawTenpaiRateText, i));
        item->setText(8, Text(m_Catalog, &CCharCatalog::GetViewDealInRateText, i));
        for (int column = 0; column < ranking::kColumns; ++column)
            item->setTextAlignment(column,
                                   kColumns[static_cast<std::size_t>(column)].alignment | Qt::AlignVCenter);
        rows << item;
    }
    addTopLevelItems(rows);
    // Widths are fitted only now because they depend on the texts just added.
    FitColumns();
    emit rowsChanged();
}

// The rows come in list order from the top, whatever order they were clicked in.
std::vector<int> CRankingListCtrl::GetSelectedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < topLevelItemCount(); ++row)
    {
        if (topLevelItem(row)->isSelected())
            rows.push_back(row);
    }
    return rows;
}

int CRankingListCtrl::GetSelectedCount() const { return static_cast<int>(GetSelectedRows().size()); }

QString CRankingListCtrl::GetName(int row) const
{
    // topLevelItem gives null for a row outside the list, such as the -1 of a failed FindRow, and
    // the name is then empty.
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(kNameColumn) : QString();
}

int CRankingListCtrl::FindRow(const QString& name) const
{
    for (int row = 0; row < topLevelItemCount(); ++row)
    {
        if (topLevelItem(row)->text(kNameColumn) == name)
            return row;
    }
    return -1;
}

void CRankingListCtrl::SortByColumn(int column)
{
    if (column < 0 || column >= ranking::kColumns)
        return;
    // The direction is asked for once and used for both sorts, so that catalogue and rows end up
    // ordered by the same rule.
    const int direction = ClickColumn(column);
    m_Catalog.Sort(column, direction, 0);
    SortRows(column, direction);
}

void CRankingListCtrl::SortRows(int column, int direction)
{
    // The rows are taken out, ordered by the keys of the column's texts and
    // put back; the selection and the current row go with them.
    struct Row
    {
        QTreeWidgetItem* item;
        ranking::SortKey key;
        bool selected;
    };
    // Current item and selection are noted before the rows are taken out, because removal changes
    // both.
    QTreeWidgetItem* current = currentItem();
    std::vector<Row> rows;
    for (int row = 0; row < topLevelItemCount(); ++row)
    {
        QTreeWidgetItem* item = topLevelItem(row);
        // The key is made once for each row from the text shown, not again in every comparison.
        rows.push_back(
            {item, ranking::MakeKey(column, item->text(column).toStdString()), item->isSelected()});
    }
    // Taking an item out does not delete it; until the items are added again, rows holds the
    // pointers to them.
    while (topLevelItemCount() > 0)
        takeTopLevelItem(0);
    // The sort is stable, so rows with equal keys keep their order: after sorting by name and then
    // by type, each type is still in name order.
    std::stable_sort(rows.begin(), rows.end(),
                     [column, direction](const Row& a, const Row& b)
                     { return ranking::Compare(column, direction, a.key, b.key) < 0; });
    QList<QTreeWidgetItem*> items;
    for (const Row& row : rows)
        items << row.item;
    addTopLevelItems(items);
    // NoUpdate makes the item current without selecting it, so a current row that was not selected
    // stays that way.
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    // Whatever got selected during the removal is dropped before the noted flags are set again.
    clearSelection();
    QTreeWidgetItem* firstSelected = nullptr;
    for (const Row& row : rows)
    {
        row.item->setSelected(row.selected);
        // The rows are walked in their new order, so the view scrolls to the topmost selected row
        // after the sort.
        if (row.selected && !firstSelected)
            firstSelected = row.item;
    }
    if (firstSelected)
        scrollToItem(firstSelected);
    emit rowsChanged();
}
