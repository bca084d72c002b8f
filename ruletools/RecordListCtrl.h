#pragma once

#include <QTreeWidget>

#include <span>
#include <vector>

// The base of the record tools' lists: rows of texts in columns whose
// headers sort them. A click on a column's header makes it the sort column
// in ascending order; a second click on the sort column turns its order
// round. Each column keeps the direction it was last sorted in.
class CRecordListCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    // sortColumn: the sort column before the first click (-1: none).
    CRecordListCtrl(int controlId, int columns, int sortColumn, QWidget* parent = nullptr);

    // Selects and focuses the row (and only it), scrolled into view.
    void SelectRow(int row);

    int GetSortColumn() const { return m_nSortColumn; }
    // 0 ascending, 1 descending.
    int GetDirection(int column) const;
    // What a click on the column's header does.
    virtual void SortByColumn(int column) = 0;

protected:
    // The headers; then FitColumns.
    void SetHeaders(const QStringList& headers);
    // Each column as wide as its header text plus its margin, or as its
    // widest text where that is wider; the list is wide enough to show them
    // all side by side.
    void FitColumns(std::span<const int> margins);
    // The click on a column: it becomes the sort column; the direction to
    // sort it in.
    int ClickColumn(int column);

private:
    int m_nSortColumn;
    std::vector<int> m_nDirections;
};
