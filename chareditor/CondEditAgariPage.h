/*
 * Declares the page that edits when a character takes a win. The owner fills m_Fields before the
 * sheet opens and reads it after OK; in between, UpdateData carries values to and from the
 * controls.
 */
#pragma once

#include "chareditor/CondEditFields.h"
#include "chareditor/CondEditPage.h"

class CBmpButton;
class CRadioBtn;
class CTransStatic;
class QLineEdit;

// Page 175 "アガリ": always win, or win and let wins pass by conditions.
class CCondEditAgariPage : public CCondEditPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 175;
    static constexpr int kAlwaysId = 1076;
    static constexpr int kByConditionsId = 1077;
    static constexpr int kInRiichiId = 1078;
    static constexpr int kOtherRiichiId = 1027;
    static constexpr int kTenseId = 1079;
    static constexpr int kWinPointsId = 1137;
    static constexpr int kBelowAimId = 1138;
    static constexpr int kPassPointsId = 1030;
    static constexpr int kDifferenceCheckId = 1248;
    static constexpr int kDifferenceId = 1139;

    explicit CCondEditAgariPage(QWidget* parent = nullptr);

    // Working copy of the win settings, not the record itself. Writing it back is left to the
    // owner.
    condedit::AgariFields m_Fields;

    bool UpdateData(bool save) override;
    // The point values go to multiples of 100 (only on a page the user opened).
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    // Covers the controls in both group boxes and their labels, but not the two radios.
    void EnableConditions(bool enable);
    void OnRadio();
    void OnDifferenceCheck();

    CRadioBtn* m_pAlways;
    CRadioBtn* m_pByConditions;
    CBmpButton* m_pInRiichi;
    CBmpButton* m_pOtherRiichi;
    CBmpButton* m_pTense;
    CBmpButton* m_pBelowAim;
    CBmpButton* m_pDifferenceCheck;
    QLineEdit* m_pWinPoints;
    QLineEdit* m_pPassPoints;
    QLineEdit* m_pDifference;
    // Captions and units of the number edits, greyed along with them: 0 and 1 belong to the win
    // points, 2 and 3 to the pass points, 4 to the difference.
    CTransStatic* m_pLabels[5];
};
