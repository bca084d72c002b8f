#pragma once

#include "ruletools/RankingSort.h"
#include "ruletools/RecordListCtrl.h"

#include <QString>

#include <vector>

class CCharCatalog;

// The list of dialog 179: one row per character of the catalogue with its
// rank, name, kind and record in nine columns, sorted by any column. Every
// sort of the list sorts the catalogue by the same column and direction.
class CRankingListCtrl : public CRecordListCtrl
{
    Q_OBJECT

public:
    static constexpr int kControlId = 1061;
    static constexpr int kNameColumn = 1;

    explicit CRankingListCtrl(CCharCatalog& catalog, QWidget* parent = nullptr);

    // The nine columns.
    void SetupColumns();
    // One row per catalogue entry in the catalogue's order.
    void Fill();
    // The rows selected, top to bottom.
    std::vector<int> GetSelectedRows() const;
    int GetSelectedCount() const;
    QString GetName(int row) const;
    // The row that shows the character; -1 when none does.
    int FindRow(const QString& name) const;

    void SortByColumn(int column) override;

signals:
    void rowsChanged();

private:
    void FitColumns();
    void SortRows(int column, int direction);

    CCharCatalog& m_Catalog;
};
