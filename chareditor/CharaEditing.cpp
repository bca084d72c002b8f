#include "chareditor/CharaEditing.h"

#include "app/widgets/ControlId.h"
#include "chareditor/CondEditAgariPage.h"
#include "chareditor/CondEditConditionPage.h"
#include "chareditor/CondEditOriPage.h"
#include "chareditor/CondEditPolicyPage.h"
#include "chareditor/CondEditPropertySheet.h"
#include "chareditor/CondEditReachPage.h"
#include "chareditor/YomiDlg.h"
#include "characters/PdatDoc.h"

bool EditCondition(CPdatDoc& doc, int set, int gameType, bool readOnly, QWidget* parent)
{
    if (set < 0 || set >= CPdatDoc::kParamSetCount)
        return false;
    PolicyRecord& params = doc.m_Policies[set];
    CondRecord* condition = set > 0 ? &doc.m_Conditions[set - 1] : nullptr;

    CCondEditPropertySheet sheet(parent);
    CCondEditConditionPage conditionPage;
    CCondEditPolicyPage policy;
    CCondEditReachPage reach;
    CCondEditAgariPage agari;
    CCondEditOriPage ori;
    if (condition)
    {
        conditionPage.m_bReadOnly = readOnly;
        conditionPage.m_nGameType = gameType;
        conditionPage.m_Fields = condedit::ConditionFields::FromRecord(*condition);
        sheet.AddPage(&conditionPage);
    }
    policy.m_Fields = condedit::PolicyFields::FromRecord(params);
    reach.m_Fields = condedit::ReachFields::FromRecord(params);
    agari.m_Fields = condedit::AgariFields::FromRecord(params);
    ori.m_Fields = condedit::OriFields::FromRecord(params);
    for (CCondEditPage* page : std::initializer_list<CCondEditPage*>{&policy, &reach, &agari, &ori})
    {
        page->m_bReadOnly = readOnly;
        sheet.AddPage(page);
    }
    sheet.m_bReadOnly = readOnly;
    if (sheet.DoModal() != IDOK || readOnly)
        return false;

    // A page the user never opened gives its values back as it was given them, so the record keeps them.
    if (condition && conditionPage.WasShown())
        conditionPage.m_Fields.ToRecord(*condition);
    if (policy.WasShown())
        policy.m_Fields.ToRecord(params);
    if (reach.WasShown())
        reach.m_Fields.ToRecord(params);
    if (agari.WasShown())
        agari.m_Fields.ToRecord(params);
    if (ori.WasShown())
        ori.m_Fields.ToRecord(params);
    condedit::ApplyNeverFoldRule(params);
    return true;
}

bool EditReading(CPdatDoc& doc, bool readOnly, QWidget* parent)
{
    CYomiDlg dialog(parent);
    dialog.m_bReadOnly = readOnly;
    doc.GetReading(dialog.m_Values);
    if (dialog.DoModal() != IDOK)
        return false;
    doc.m_Reading = dialog.m_Values;
    return true;
}
