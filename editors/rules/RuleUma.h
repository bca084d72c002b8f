#pragma once

#include "records/RuleRecord.h"
#include "widgets/PalPropertyPage.h"

#include <array>

#include "editors/rules/UmaRules.h"

class CAppSettings;
class CNumberStatic;
class CRadioBtn;
class CTransStatic;
class QSpinBox;

// The rule page "ｳﾏ": the uma mode and the grid of the figures each rank
// gains or pays. The editable figures change by their spin buttons only; the
// page keeps every row of the grid summing to zero.
class CRuleUma : public CPalPropertyPage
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

    void SetEditable(bool editable) { m_bEditable = editable; }
    // Where OK writes the page's fields when the page is editable.
    void SetRuleTarget(CAppSettings* settings) { m_pTarget = settings; }
    const RuleRecord& GetValues() const { return m_Values; }
    // The record's figures, and the remembered split from them.
    void LoadValues(const RuleRecord& rule);
    void StoreFields(RuleRecord& rule) const;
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

    bool m_bEditable = false;
    CAppSettings* m_pTarget = nullptr;
    bool m_bReady = false;
    RuleRecord m_Values;
    ruleedit::UmaSplit m_Split;

    CRadioBtn* m_pNone;
    CRadioBtn* m_pUpper;
    CRadioBtn* m_pFloat;
    std::array<QSpinBox*, 8> m_Spins{};
    // 1123, 1124 (upper ranks); 1126, 1127, 1128, 1131, 1132, 1136 (floaters).
    std::array<CNumberStatic*, 8> m_Figures{};
    QList<CTransStatic*> m_Labels;
};
