#pragma once

#include "chareditor/CondEditFields.h"
#include "chareditor/CondEditPage.h"

class CBmpButton;
class CPalSliderCtrl;
class CSignedNumberEdit;
class CUpDown;
class QLineEdit;

// Page 177 "ﾘｰﾁ": the liking for riichi, the conditions against it and the
// waits and draw counts that make it wanted.
class CCondEditReachPage : public CCondEditPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 177;
    static constexpr int kSliderId = 1320;
    static constexpr int kNoDrawsId = 1027;
    static constexpr int kNoDrawsSpinId = 1034;
    static constexpr int kMinPointsId = 1028;
    static constexpr int kWantDrawsId = 1029;
    static constexpr int kWantDrawsSpinId = 1172;

    explicit CCondEditReachPage(QWidget* parent = nullptr);

    condedit::ReachFields m_Fields;

    bool UpdateData(bool save) override;

protected:
    bool OnInitDialog() override;

private:
    CPalSliderCtrl* m_pSlider;
    // The twelve checks, by their index in the fields (0 where the field is not a check).
    CBmpButton* m_pChecks[16] = {};
    QLineEdit* m_pNoDraws;
    CUpDown* m_pNoDrawsSpin;
    CSignedNumberEdit* m_pMinPoints;
    QLineEdit* m_pWantDraws;
    CUpDown* m_pWantDrawsSpin;
};
