#pragma once

#include "app/widgets/PalDialog.h"

class CBmpButton;
class CPalSliderCtrl;
class CPdatDoc;
class QComboBox;

// Dialog 279 "思考": what a statistics-type character derives from its play
// statistics, one situation at a time. Only the situation can be chosen.
class CThinkDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 279;
    static constexpr int kSituationId = 1799;
    static constexpr int kYakuId = 1816;
    static constexpr int kMissWinId = 1788;
    static constexpr int kFoldId = 1789;

    explicit CThinkDlg(QWidget* parent = nullptr);

    const CPdatDoc* m_pDoc = nullptr;
    int m_nSituation = 0;
    int m_nHanchanType = 0;

    // The situation names of a hanchan type.
    static QStringList SituationNames(int hanchanType);
    void ShowSituation(int situation);

protected:
    bool OnInitDialog() override;

private:
    enum Slider
    {
        kCall,
        kEarly,
        kMiddle,
        kLate,
        kRiichi,
        kCaution,
        kFlush,
        kChanta,
        kTanyao,
        kSliderCount
    };

    QComboBox* m_pSituation;
    QComboBox* m_pYaku;
    CBmpButton* m_pMissWin;
    CBmpButton* m_pFold;
    CPalSliderCtrl* m_pSliders[kSliderCount];
};
