/*
 * Merges a page's fields into the target's current rule, keeping what other pages stored.
 */
#include "editors/rules/RulePage.h"

#include "records/AppSettings.h"

void CRulePage::StoreIntoTarget()
{
    if (!m_bEditable || m_pTarget == nullptr)
        return;
    RuleRecord rule = m_pTarget->GetRule();
    StoreFields(rule);
    m_pTarget->SetRule(rule);
}
