#pragma once

#include <array>

#include "editors/rules/RulePage.h"
#include "editors/rules/UmaRules.h"

class CNumberStatic;
class CRadioBtn;
class CTransStatic;
class QSpinBox;

// The rule page "ｳﾏ": the uma mode and the grid of the figures each rank
// gains or pays. The editable figures change by their spin buttons only; the
// page keeps every row of the grid summing to zero.
class CRuleUma : public CRulePage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 204;
    // The ids of the page's controls.
    enum ControlId : int
    {
        kNoneId = 1118,
        kUpperId = 1119,
        kFloatId = 1120,
    };

    explicit CRuleUma(QWidget* parent = nullptr);

    // The record's figures, and the remembered split from them.
    void LoadValues(const RuleRecord& rule);
    void StoreFields(RuleRecord& rule) const override;
    void ReadControls();
    void ShowValues();
    const ruleedit::UmaSplit& GetSplit() const { return m_Split; }
    QSpinBox* GetSpin(ruleedit::UmaField field) const;

    bool OnSetActive() override;
    bool OnApply() override;

protected:
    bool OnInitDialog() override;

private:
    void UpdatePaymentFigures();
    void UpdateSpinRanges();
    void UpdateControlStates();
    void OnFigureChanged(ruleedit::UmaField field);
    void MarkChanged() { SetModified(true); }

    bool m_bReady = false;
    ruleedit::UmaSplit m_Split;

    CRadioBtn* m_pNone;
    CRadioBtn* m_pUpper;
    CRadioBtn* m_pFloat;
    std::array<QSpinBox*, 8> m_Spins{};
    // 1123, 1124 (upper ranks); 1126, 1127, 1128, 1131, 1132, 1136 (floaters).
    std::array<CNumberStatic*, 8> m_Figures{};
    QList<CTransStatic*> m_Labels;
};
