#pragma once

#include "records/RuleRecord.h"
#include "widgets/PalPropertyPage.h"

class CAppSettings;
class CBmpButton;
class CRadioBtn;
class CTransGroupBox;
class CTransStatic;
class QComboBox;
class QLineEdit;

// The rule page "半荘": game type, starting points, dice, settlement
// rounding, the penalty sticks and when the game ends.
class CRuleHanchan : public CPalPropertyPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 202;
    // The ids of the page's controls.
    enum ControlId : int
    {
        kTypeId = 1080,
        kHaikyuId = 1081,
        kDice1Id = 1713,
        kRoundCutId = 1082,
        kRound56Id = 1083,
        kYakitoriId = 1084,
        kYakitoriTenId = 1085,
        kYakibutaId = 1086,
        kYakibutaTenId = 1087,
        kAgariYameId = 1714,
        kDobonId = 1088,
        kEndDrawnId = 1093,
        kTopLabelId = 1465,
        kTopTenId = 1089,
        kNoTopId = 1090,
        kMulTopId = 1091,
        kLess30000Id = 1092,
        kTypeLabelId = 1463,
        kHaikyuLabelId = 1464,
    };

    explicit CRuleHanchan(QWidget* parent = nullptr);

    void SetEditable(bool editable) { m_bEditable = editable; }
    // Where OK writes the page's fields when the page is editable.
    void SetRuleTarget(CAppSettings* settings) { m_pTarget = settings; }
    bool IsEditable() const { return m_bEditable; }
    // The page's values: the fields it edits of this record.
    const RuleRecord& GetValues() const { return m_Values; }
    void LoadValues(const RuleRecord& rule);
    // Copies the page's fields into the record.
    void StoreFields(RuleRecord& rule) const;
    // Reads the controls into the values (when the page has been shown).
    void ReadControls();
    // The game type the page shows now.
    int GetHanchanType() const;
    // Controls from the values, then the enable states.
    void ShowValues();

    bool OnApply() override;

protected:
    bool OnInitDialog() override;

private:
    void UpdateControlStates();
    void OnLeaveNumber(QLineEdit* edit);
    void ApplyClamps();
    void MarkChanged() { SetModified(true); }

    bool m_bEditable = false;
    CAppSettings* m_pTarget = nullptr;
    RuleRecord m_Values;

    QComboBox* m_pType;
    QComboBox* m_pHaikyu;
    CBmpButton* m_pDice1;
    CRadioBtn* m_pRoundCut;
    CRadioBtn* m_pRound56;
    CBmpButton* m_pYakitori;
    QLineEdit* m_pYakitoriTen;
    CBmpButton* m_pYakibuta;
    QLineEdit* m_pYakibutaTen;
    CBmpButton* m_pAgariYame;
    CBmpButton* m_pDobon;
    CBmpButton* m_pEndDrawn;
    CTransStatic* m_pTopLabel;
    QLineEdit* m_pTopTen;
    CTransGroupBox* m_pWestGroup;
    CBmpButton* m_pNoTop;
    CBmpButton* m_pMulTop;
    CBmpButton* m_pLess30000;
    QList<CTransGroupBox*> m_Groups;
};
