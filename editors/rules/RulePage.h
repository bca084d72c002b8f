#pragma once

#include "records/RuleRecord.h"
#include "widgets/PalPropertyPage.h"

class CAppSettings;

// What the pages of the rule sheet share: whether the rule may be edited,
// the fields of the rule the page edits and the settings that OK writes
// them into.
class CRulePage : public CPalPropertyPage
{
    Q_OBJECT

public:
    using CPalPropertyPage::CPalPropertyPage;

    void SetEditable(bool editable) { m_bEditable = editable; }
    bool IsEditable() const { return m_bEditable; }
    // Where OK writes the page's fields when the page is editable.
    void SetRuleTarget(CAppSettings* settings) { m_pTarget = settings; }
    // The page's values: the fields it edits of this record.
    const RuleRecord& GetValues() const { return m_Values; }
    // Copies the page's fields into the record.
    virtual void StoreFields(RuleRecord& rule) const = 0;

protected:
    // Writes the page's fields into the target's rule, when the page is
    // editable and has a target.
    void StoreIntoTarget();

    bool m_bEditable = false;
    CAppSettings* m_pTarget = nullptr;
    RuleRecord m_Values;
};
