#pragma once

#include "records/RuleRecord.h"
#include "widgets/PalPropertyPage.h"

#include <array>

class CAppSettings;
class CBmpButton;
class CRadioBtn;
class CRuleHanchan;
class CToggleCheckListBox;
class CTransGroupBox;
class CTransStatic;
class QLineEdit;

// The rule page "局": the general rules of a hand, honba and yakuman
// payments, liability yaku, multiple ron and the dealer's draw.
class CRuleKyoku : public CPalPropertyPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 203;
    // The ids of the page's controls.
    enum ControlId : int
    {
        kGeneralId = 1715,
        kTsumiLabelId = 1274,
        kTsumiTenId = 1098,
        kShugiId = 1099,
        kShugiTenId = 1100,
        kKiriageId = 1105,
        kPaoDaisangenId = 1101,
        kPaoDaisushiId = 1102,
        kPaoTsuisoId = 1103,
        kPaoSukantsuId = 1115,
        kPaoChinrotoId = 1104,
        kPaoRyuisoId = 1116,
        kRon0Id = 1109,
        kRon1Id = 1110,
        kRon2Id = 1111,
        kTsumiHaneId = 1112,
        kReachHaneId = 1113,
        kRenchan0Id = 1106,
        kRenchan1Id = 1107,
        kRenchan2Id = 1108,
    };
    static constexpr int kGeneralRules = 6;

    explicit CRuleKyoku(QWidget* parent = nullptr);

    void SetEditable(bool editable) { m_bEditable = editable; }
    // Where OK writes the page's fields when the page is editable.
    void SetRuleTarget(CAppSettings* settings) { m_pTarget = settings; }
    // The "半荘" page of the same sheet, whose game type names radio kRenchan1Id.
    void SetHanchanPage(CRuleHanchan* page) { m_pHanchan = page; }
    const RuleRecord& GetValues() const { return m_Values; }
    void LoadValues(const RuleRecord& rule);
    void StoreFields(RuleRecord& rule) const;
    void ReadControls();
    void ShowValues();

    bool OnSetActive() override;
    bool OnApply() override;

protected:
    bool OnInitDialog() override;

private:
    void UpdateControlStates();
    void OnLeaveNumber(QLineEdit* edit);
    void ApplyClamps();
    void CompareGeneralRules();
    void MarkChanged() { SetModified(true); }
    int& GeneralRule(int index);

    bool m_bEditable = false;
    CAppSettings* m_pTarget = nullptr;
    CRuleHanchan* m_pHanchan = nullptr;
    RuleRecord m_Values;

    CToggleCheckListBox* m_pGeneral;
    CTransStatic* m_pTsumiLabel;
    QLineEdit* m_pTsumiTen;
    CBmpButton* m_pShugi;
    QLineEdit* m_pShugiTen;
    CBmpButton* m_pKiriage;
    std::array<CBmpButton*, 6> m_Pao{};
    CRadioBtn* m_pRon0;
    CRadioBtn* m_pRon1;
    CRadioBtn* m_pRon2;
    CBmpButton* m_pTsumiHane;
    CBmpButton* m_pReachHane;
    CRadioBtn* m_pRenchan0;
    CRadioBtn* m_pRenchan1;
    CRadioBtn* m_pRenchan2;
    QList<CTransGroupBox*> m_Groups;
};
