#pragma once

#include "characters/CharaRecords.h"
#include "widgets/PalDialog.h"

class CBmpButton;
class CPalSliderCtrl;
class CTransStatic;

// Dialog 189 "読み": a computer character's reading of the other players'
// hands: three certain readings (checks) and ten leanings from 0 to 10.
class CYomiDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 189;

    explicit CYomiDlg(QWidget* parent = nullptr);

    bool m_bReadOnly = false;
    ReadingRecord m_Values;

    void UpdateData(bool save);

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    CBmpButton* m_pChecks[3];       // 直前牌, 同巡, 現物
    CPalSliderCtrl* m_pSliders[10]; // values 3-12
};
