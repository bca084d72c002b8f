/*
 * Runs the modal dialogs and property sheets that show or edit a character record, and decides
 * what reaches the record. The profile dialogs are handed the record itself, while the condition
 * and reading editors work on copies that are written back after OK. Dialogs, sheets and pages are
 * locals of the function that opens them, so they live just as long as the DoModal call needs
 * them. The one state that outlives a call is the voice sample player, kept here for the whole
 * program.
 */
#include "chareditor/CharaEditing.h"

#include "characters/PdatDoc.h"
#include "chareditor/CharPPMain.h"
#include "chareditor/CharPPStatThink.h"
#include "chareditor/CharPPStats.h"
#include "chareditor/CharPPThink.h"
#include "chareditor/CharProfileDlg.h"
#include "chareditor/CharPropSheet.h"
#include "chareditor/CharRecordPages.h"
#include "chareditor/CharSettingDlg.h"
#include "chareditor/CondEditAgariPage.h"
#include "chareditor/CondEditConditionPage.h"
#include "chareditor/CondEditOriPage.h"
#include "chareditor/CondEditPolicyPage.h"
#include "chareditor/CondEditPropertySheet.h"
#include "chareditor/CondEditReachPage.h"
#include "chareditor/UserCharProfileDlg.h"
#include "chareditor/YomiDlg.h"
#include "widgets/ControlId.h"

#include <QGuiApplication>

namespace
{
// Holds the one player that the setter and getter below share. The getter hands out a reference to
// this object, so a reference taken earlier also sees a player set later.
CVoiceSamplePlayer& VoicePlayer()
{
    // A function-local static is built on first use, so a caller that runs during static
    // initialisation still finds it constructed. Until the setter runs, both of its functions are
    // empty and must be tested before a call.
    static CVoiceSamplePlayer player;
    return player;
}
} // namespace

void SetVoiceSamplePlayer(CVoiceSamplePlayer player) { VoicePlayer() = std::move(player); }

const CVoiceSamplePlayer& GetVoiceSamplePlayer() { return VoicePlayer(); }

// The user flag and the thinking kind are written before the dialog gets the record, so the dialog
// starts on a character of the right kind. Validity is handled the other way round and waits for
// the confirmed result.
int EditNewProfile(CPdatDoc& doc, int user, int gameType, int wizard, QWidget* parent)
{
    doc.SetUserChara(user);
    int result = IDCANCEL;
    if (user)
    {
        doc.m_ThinkKind = 2;
        CUserCharProfileDlg dialog(parent);
        dialog.m_pDoc = &doc;
        dialog.m_bNewChara = true;
        result = dialog.DoModal();
    }
    else
    {
        doc.m_ThinkKind = 0;
        if (wizard)
        {
            CCharProfileDlg dialog(parent);
            dialog.m_pDoc = &doc;
            dialog.m_bNewChara = true;
            result = dialog.DoModal();
            // Only the wizard's step is tested for the back button. It must be caught here,
            // because the common test below turns any result other than IDOK into -1.
            if (result == CCharProfileDlg::kBackId)
                return -2;
        }
        else
        {
            CCharSettingDlg dialog(parent);
            dialog.m_pDoc = &doc;
            dialog.m_bNewChara = true;
            dialog.m_nHanchanType = gameType;
            result = dialog.DoModal();
        }
    }
    if (result != IDOK)
        return -1;
    // Reached after IDOK alone, so a cancelled character keeps whatever validity the record had
    // before.
    doc.SetValid(1);
    return 0;
}

int EditProfile(CPdatDoc& doc, int gameType, QWidget* parent)
{
    if (doc.IsUserChara())
    {
        CUserCharProfileDlg dialog(parent);
        dialog.m_pDoc = &doc;
        return dialog.DoModal();
    }
    CCharSettingDlg dialog(parent);
    dialog.m_pDoc = &doc;
    dialog.m_nHanchanType = gameType;
    return dialog.DoModal();
}

// Each page gets a field copy made from the record, and the copies are stored after OK. Cancelling
// therefore leaves the record as it was.
bool EditCondition(CPdatDoc& doc, int set, int gameType, bool readOnly, QWidget* parent)
{
    if (set < 0 || set >= CPdatDoc::kParamSetCount)
        return false;
    PolicyRecord& params = doc.m_Policies[set];
    // Conditions are numbered one lower than parameter sets: set 3 uses m_Policies[3] with
    // m_Conditions[2]. Set 0 has no condition record, and the null pointer also keeps the
    // condition page out of the sheet.
    CondRecord* condition = set > 0 ? &doc.m_Conditions[set - 1] : nullptr;

    // Declared before the pages, so it is destroyed after them. Keep this order: a Qt parent
    // deletes the children it still has, which must not happen to pages that are locals.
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
    // A read-only sheet answers false even when closed with OK, before anything is written.
    if (sheet.DoModal() != IDOK || readOnly)
        return false;

    // A page the user never opened gives its values back as it was given them, so the record keeps them.
    if (condition && conditionPage.WasShown())
        conditionPage.m_Fields.ToRecord(*condition);
    // Writing an unopened page would not be neutral: FromRecord reduces flags to 0 or 1, so a
    // stored flag of 5 would come back as 1.
    if (policy.WasShown())
        policy.m_Fields.ToRecord(params);
    if (reach.WasShown())
        reach.m_Fields.ToRecord(params);
    if (agari.WasShown())
        agari.m_Fields.ToRecord(params);
    if (ori.WasShown())
        ori.m_Fields.ToRecord(params);
    // Must follow the page writes, because it judges the fold conditions now in the record. It
    // also runs when OK was pressed with no page edited.
    condedit::ApplyNeverFoldRule(params);
    return true;
}

bool EditReading(CPdatDoc& doc, bool readOnly, QWidget* parent)
{
    CYomiDlg dialog(parent);
    dialog.m_bReadOnly = readOnly;
    // The dialog edits its own array, and the record takes that array over only after OK.
    doc.GetReading(dialog.m_Values);
    if (dialog.DoModal() != IDOK)
        return false;
    doc.m_Reading = dialog.m_Values;
    return true;
}

bool WantsStatisticsPage(const CCharaSheetContext& context)
{
    if (context.debugModule)
        return true;
    // An empty heldKeys falls back to queryKeyboardModifiers, which asks the window system for the
    // current state instead of using the state of the last event received.
    const Qt::KeyboardModifiers held =
        context.heldKeys ? context.heldKeys() : QGuiApplication::queryKeyboardModifiers();
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // All three keys must be down. Further modifiers are masked out and do no harm.
    return (held & all) == all;
}

void ShowProperties(CPdatDoc& doc, int gameType, int first, const CCharaSheetContext& context,
                    QWidget* parent)
{
    CCharPropSheet sheet(QStringLiteral("キャラクターのプロパティ"), parent);
    CCharPPMain main;
    CCharPPThink think;
    CCharPPStatThink statThink;
    CCharPPStats stats;
    main.m_pDoc = &doc;
    main.m_pYakuData = context.yakuData;
    main.m_RankOf = context.rankOf;
    sheet.AddPage(&main);
    // A user character gets no thinking page. For a computer character m_ThinkKind picks one of
    // the two: 0 takes the parameter set page, anything else the statistics page for thinking, and
    // `first` is a set index in one and a situation in the other.
    if (!doc.IsUserChara())
    {
        if (doc.m_ThinkKind != 0)
        {
            statThink.m_pDoc = &doc;
            statThink.m_nSituation = first;
            statThink.m_nGameType = gameType;
            sheet.AddPage(&statThink);
        }
        else
        {
            think.m_pDoc = &doc;
            think.m_nGameType = gameType;
            think.m_nIndex = first;
            sheet.AddPage(&think);
        }
    }
    // The keys are sampled here, before the sheet opens, so pressing them later adds no page.
    if (WantsStatisticsPage(context))
    {
        stats.m_pDoc = &doc;
        sheet.AddPage(&stats);
    }
    sheet.DoModal();
}

void ShowRecord(const CPdatDoc& doc, const CYakuData* yakuData, QWidget* parent)
{
    CCharPropSheet sheet(QStringLiteral("成績"), parent);
    CCharRecordMainPropPage main;
    CCharRecordYakuPropPage yaku;
    main.m_pDoc = &doc;
    yaku.m_pDoc = &doc;
    yaku.m_pYakuData = yakuData;
    sheet.AddPage(&main);
    sheet.AddPage(&yaku);
    sheet.DoModal();
}
