#pragma once

#include "widgets/PalDialog.h"

#include <vector>

class CWheelListBox;
class CYakuTable;

// Dialog 151 "役の積み込み": whether the deal is to be stacked for a yaku.
class CStackYakuAskDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 151;
    static constexpr int kQuestionId = 1690;

    explicit CStackYakuAskDlg(QWidget* parent = nullptr);
};

// Dialog 152 "積み込み役の選択": one of the enabled built-in pattern yaku.
class CStackYakuSelectDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 152;
    static constexpr int kListLabelId = 1739;
    static constexpr int kListId = 1404;

    CStackYakuSelectDlg(const CYakuTable& table, QWidget* parent = nullptr);

    // The chosen yaku id; -1 until OK.
    int GetChosenYaku() const { return m_nChosen; }
    const std::vector<int>& GetListedIds() const { return m_Ids; }

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    const CYakuTable& m_Table;
    std::vector<int> m_Ids;
    int m_nChosen = -1;
    CWheelListBox* m_pList;
};

// The stacked-deal offer: dialog 151, then 152; the chosen yaku id, or -1
// when the user declined either.
int AskStackedYaku(const CYakuTable& table, QWidget* parent = nullptr);
