#pragma once

#include "chareditor/RecordTexts.h"
#include "widgets/PalPropertyPage.h"

#include <QTreeWidget>

class CPdatDoc;
class CTransStatic;
class CYakuData;

// The pages of the record sheet "成績": the totals, places and rates, and the
// wins per yaku in a list sorted by a click on a column.

// Page 122 "情報".
class CCharRecordMainPropPage : public CPalPropertyPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 122;

    explicit CCharRecordMainPropPage(QWidget* parent = nullptr);

    const CPdatDoc* m_pDoc = nullptr;

protected:
    bool OnInitDialog() override;
};

// The yaku list: name, wins, share and value, a yaku never won in grey.
class CCharRecordYakuList : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int kControlId = 1031;

    explicit CCharRecordYakuList(QWidget* parent = nullptr);

    void SetRows(std::vector<recordtext::YakuRow> rows);
    const std::vector<recordtext::YakuRow>& GetRows() const { return m_Rows; }
    // A click on column k's header.
    void OnColumnClick(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill();
    void FitColumns();

    std::vector<recordtext::YakuRow> m_Rows;
    recordtext::CYakuSort m_Sort;
};

// Page 123 "役".
class CCharRecordYakuPropPage : public CPalPropertyPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 123;

    explicit CCharRecordYakuPropPage(QWidget* parent = nullptr);

    const CPdatDoc* m_pDoc = nullptr;
    const CYakuData* m_pYakuData = nullptr;

protected:
    bool OnInitDialog() override;

private:
    CCharRecordYakuList* m_pList;
    CTransStatic* m_pWins;
};
