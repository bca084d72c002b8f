#pragma once

#include "ruletools/RecordListCtrl.h"
#include "ruletools/YakumanDoc.h"

#include <vector>

// The record list of dialog 182: one row per yakuman win (at most 256) with
// the yaku, the winner, whether a computer or a user won, the date, dealer
// or not, self-draw or ron, and the discarder. A click on a column header
// sorts by that column, a second click on it turns the order round; the
// selected record stays selected.
class CYakumanListCtrl : public CRecordListCtrl
{
    Q_OBJECT

public:
    static constexpr int kControlId = 1060;
    static constexpr int kMaxRows = 256;
    static constexpr int kColumns = 7;
    static constexpr int kDiscarderColumn = 6;

    explicit CYakumanListCtrl(QWidget* parent = nullptr);

    void SetupColumns();
    // Shows the first 256 records in their order.
    void SetRecords(const std::vector<CYakumanRecord>& records);
    const std::vector<CYakumanRecord>& GetRecords() const { return m_Records; }
    // The selected row; -1 when none is.
    int GetSelectedRow() const;
    const CYakumanRecord* GetSelectedRecord() const;

    void SortByColumn(int column) override;

protected:
    // The middle button works as the left one.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FillRows();
    void FitColumns();

    std::vector<CYakumanRecord> m_Records;
};
