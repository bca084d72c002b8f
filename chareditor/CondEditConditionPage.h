/*
 * Declares the page that edits when a condition applies: a starting hand, two restrictions and
 * three optional tests. The owner sets the game type and the fields first, and the page turns them
 * into labels and control states as it initialises.
 */
#pragma once

#include "chareditor/CondEditPage.h"
#include "chareditor/CondEditFields.h"

#include <QStringList>

class CBmpButton;
class CIconGauge;
class CRadioBtn;
class CTransGroupBox;
class CTransStatic;
class CUpDown;
class QLineEdit;

// Page 174 "適用条件" of the condition editor: from which hand the condition
// holds (the icon gauge), all-last and dealer restrictions, and the rank,
// points and gap tests.
class CCondEditConditionPage : public CCondEditPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 174;
    static constexpr int kGaugeId = 1242;
    static constexpr int kHandLabelId = 1253;
    static constexpr int kAllLastId = 1144;
    static constexpr int kDealerId = 1145;
    static constexpr int kUseRankId = 1146;
    static constexpr int kUsePointsId = 1147;
    static constexpr int kUseGapId = 1148;
    static constexpr int kRankId = 1149;
    static constexpr int kPointsId = 1150;
    static constexpr int kGapId = 1035;
    static constexpr int kRankSpinId = 1143;
    // The three rank ids must stay consecutive and in radio order, because the constructor
    // computes them from this one.
    static constexpr int kRankAtLeastId = 1180;
    static constexpr int kRankAtMostId = 1181;
    static constexpr int kRankJustId = 1182;
    static constexpr int kPointsAtLeastId = 1183;
    static constexpr int kPointsBelowId = 1184;
    static constexpr int kGapAtLeastId = 1185;
    static constexpr int kGapBelowId = 1186;
    static constexpr int kGapGroupId = 1497;

    explicit CCondEditConditionPage(QWidget* parent = nullptr);

    // Chooses the names of the later hands. It must be set before the page initialises, since the
    // labels are built once at that point.
    int m_nGameType = 0;
    // Working copy of the condition, which the owner stores after OK.
    condedit::ConditionFields m_Fields;

    bool UpdateData(bool save) override;

protected:
    bool OnInitDialog() override;

private:
    void OnTestChecked();
    void EnableTests();
    void ApplyGapCaption();
    void OnGaugeChanged();

    CIconGauge* m_pGauge;
    CTransStatic* m_pHandLabel;
    CBmpButton* m_pAllLast;
    CBmpButton* m_pDealer;
    CBmpButton* m_pUseRank;
    CBmpButton* m_pUsePoints;
    CBmpButton* m_pUseGap;
    QLineEdit* m_pRank;
    QLineEdit* m_pPoints;
    QLineEdit* m_pGap;
    CUpDown* m_pRankSpin;
    // Button order is the stored rank test: 0 at least, 1 at most, 2 exactly.
    CRadioBtn* m_pRankRadios[3];
    CRadioBtn* m_pPointsRadios[2];
    CRadioBtn* m_pGapRadios[2];
    CTransGroupBox* m_pGapGroup;
    // One text per gauge position, indexed by the gauge value.
    QStringList m_HandLabels;
    // False until OnInitDialog has built the hand labels. It keeps early changes of the rank text
    // from touching the gap caption.
    bool m_bTextsReady = false;
};
