/*
 * Runs the three-page rule editor and links it to the preset files. Rule values start in the
 * settings, in the running game's record or in a chosen preset's file, and LoadRule spreads them
 * over the pages; ComposeRule goes the other way and gathers the pages into one record for saving
 * as a preset. The preset list in m_Presets is rebuilt from the folder after each successful write
 * or delete. This code itself puts only the preset name into the settings, while the pages are
 * handed the settings as their own target. During a running game the pages are set read-only.
 */
#include "editors/rules/RulePropertySheet.h"

#include "records/AppSettings.h"
#include "widgets/ControlId.h"
#include "widgets/RegisterNameDlg.h"

#include <QComboBox>
#include <QPushButton>

#include "editors/rules/EditorPrompts.h"
#include "editors/rules/RuleHanchan.h"
#include "editors/rules/RuleKyoku.h"
#include "editors/rules/RulePresetStore.h"
#include "editors/rules/RuleUma.h"

namespace
{
// Both conversions go through UTF-8, the encoding the preset names are kept in, so Japanese names
// survive the round trip.
QString FromStd(const std::string& text) { return QString::fromStdString(text); }
std::string ToStd(const QString& text) { return text.toStdString(); }
} // namespace

// The caption is chosen from the parameter, not from m_Context, because the base class is
// initialised before the members. The sheet keeps plain pointers to the pages, so the caller must
// keep them alive as long as the sheet.
CRulePropertySheet::CRulePropertySheet(const Context& context, CRuleHanchan* hanchan, CRuleKyoku* kyoku,
                                       CRuleUma* uma, QWidget* parent)
    : CSelectablePropertySheet(context.m_bGameRunning ? QStringLiteral("ルールの確認")
                                                      : QStringLiteral("ルールのプロパティ"),
                               parent),
      m_Context(context), m_pHanchan(hanchan), m_pKyoku(kyoku), m_pUma(uma)
{
    const bool editable = IsEditable();
    m_pHanchan->SetEditable(editable);
    m_pKyoku->SetEditable(editable);
    m_pUma->SetEditable(editable);
    m_pHanchan->SetRuleTarget(m_Context.m_pSettings);
    m_pKyoku->SetRuleTarget(m_Context.m_pSettings);
    m_pUma->SetRuleTarget(m_Context.m_pSettings);
    m_pKyoku->SetHanchanPage(m_pHanchan);
    EnablePresets(editable);
    AddPage(m_pHanchan);
    AddPage(m_pKyoku);
    AddPage(m_pUma);
}

void CRulePropertySheet::Run(const Context& context, QWidget* parent)
{
    // Locals are destroyed in reverse order, so with the pages declared first the sheet goes
    // before them and its pointers stay valid for its whole life.
    CRuleHanchan hanchan;
    CRuleKyoku kyoku;
    CRuleUma uma;
    CRulePropertySheet sheet(context, &hanchan, &kyoku, &uma, parent);
    editorprompt::RunModal(sheet);
}

bool CRulePropertySheet::OnInitDialog()
{
    const bool result = CSelectablePropertySheet::OnInitDialog();
    if (!IsEditable())
    {
        // Nothing can be changed during a game: there is no Apply either.
        if (QPushButton* apply = GetButton(ID_APPLY_NOW))
            apply->hide();
        // The running game's rule comes from the copy in the context, so the settings play no part
        // here and may hold something else.
        LoadRule(m_Context.m_RunningRule);
    }
    else
        LoadRule(m_Context.m_pSettings ? m_Context.m_pSettings->GetRule() : RuleRecord());
    return result;
}

void CRulePropertySheet::LoadRule(const RuleRecord& rule)
{
    m_pHanchan->LoadValues(rule);
    m_pKyoku->LoadValues(rule);
    m_pUma->LoadValues(rule);
    // The page on show shows the new values at once; the others when shown.
    for (CPalPropertyPage* page :
         {static_cast<CPalPropertyPage*>(m_pHanchan), static_cast<CPalPropertyPage*>(m_pKyoku),
          static_cast<CPalPropertyPage*>(m_pUma)})
    {
        // A page not yet initialised only keeps the loaded values; CRuleUma, for one, puts them
        // into its controls in its own OnInitDialog.
        if (!page->IsInitialised())
            continue;
        if (page == m_pHanchan)
            m_pHanchan->ShowValues();
        else if (page == m_pKyoku)
            m_pKyoku->ShowValues();
        else
            m_pUma->ShowValues();
    }
}

RuleRecord CRulePropertySheet::ComposeRule()
{
    // Only initialised pages are read. The controls of the others have not been filled yet, and
    // reading them would replace the values LoadRule stored; those pages contribute these stored
    // values instead.
    if (m_pHanchan->IsInitialised())
        m_pHanchan->ReadControls();
    if (m_pKyoku->IsInitialised())
        m_pKyoku->ReadControls();
    if (m_pUma->IsInitialised())
        m_pUma->ReadControls();
    // Starting from the settings' rule keeps every field that no page stores. The record is a
    // copy, so composing it does not change the settings.
    RuleRecord rule = m_Context.m_pSettings ? m_Context.m_pSettings->GetRule() : RuleRecord();
    m_pHanchan->StoreFields(rule);
    m_pKyoku->StoreFields(rule);
    m_pUma->StoreFields(rule);
    return rule;
}

void CRulePropertySheet::LoadPresets()
{
    CSelectablePropertySheet::LoadPresets();
    for (const ruleedit::RulePreset& p : ruleedit::LoadRulePresets(m_Context.m_SystemDir))
    {
        CPresetItem item;
        item.m_strName = FromStd(p.m_strName);
        item.m_strFileName = FromStd(p.m_strFileName);
        // The store and the list have flag constants of their own, so each bit is translated by
        // name instead of copying the number.
        item.m_nFlags = (p.m_nFlags & ruleedit::RulePreset::kDefault ? CPresetItem::kDefault : 0) |
                        (p.m_nFlags & ruleedit::RulePreset::kReadOnly ? CPresetItem::kReadOnly : 0);
        m_Presets.append(item);
    }
}

QString CRulePropertySheet::GetPresetName()
{
    if (!IsEditable())
        return FromStd(m_Context.m_strRunningName);
    return m_Context.m_pSettings ? FromStd(m_Context.m_pSettings->GetRuleName()) : QString();
}

// The result points into m_Presets and must not be used after the list is refilled. Null means
// that nothing is selected or that the selected text matches no known preset.
const CPresetItem* CRulePropertySheet::SelectedPreset() const
{
    QComboBox* list = GetPresetList();
    if (!list || list->currentIndex() < 0)
        return nullptr;
    const int index = FindPreset(list->currentText());
    return index < 0 ? nullptr : &m_Presets[index];
}

void CRulePropertySheet::OnPresetSelChange(int code, QComboBox* list)
{
    if (code == CBN_SELCHANGE && list->currentIndex() >= 0)
    {
        if (const CPresetItem* item = SelectedPreset())
        {
            ruleedit::RulePreset preset{ToStd(item->m_strName), ToStd(item->m_strFileName), item->m_nFlags};
            RuleRecord rule;
            // A file that cannot be read leaves the pages as they are.
            if (ruleedit::ReadPreset(m_Context.m_SystemDir, preset, rule))
                LoadRule(rule);
        }
    }
    CSelectablePropertySheet::OnPresetSelChange(code, list);
}

void CRulePropertySheet::Reload(bool keepSelection)
{
    LoadPresets();
    FillPresetCombo();
    // Deleting needs a selected entry, so the button is set only after the combo box has been
    // refilled. Callers set m_strCurrentPreset before they call Reload.
    if (QPushButton* remove = FindControl<QPushButton>(this, kDeleteId))
        remove->setEnabled(keepSelection && GetPresetList()->currentIndex() >= 0);
}

void CRulePropertySheet::OnRegisterPreset()
{
    // The pages are read before any dialog opens, so what gets saved is their state at the moment
    // of the command.
    const RuleRecord rule = ComposeRule();
    QString name;
    QString fileName;
    if (const CPresetItem* item = SelectedPreset())
    {
        // The selected preset's own file is overwritten without a question.
        name = item->m_strName;
        fileName = item->m_strFileName;
    }
    else
    {
        CRegisterNameDlg dialog(this);
        dialog.m_strName = m_strCurrentPreset;
        if (editorprompt::RunModal(dialog) != IDOK)
            return;
        name = dialog.m_strName;
        fileName = FromStd(ruleedit::PresetFileOf(ToStd(name)));
        // Presets are found by name without regard to case: a name that
        // differs from an existing one only in case could never be chosen
        // or deleted apart from it.
        for (const CPresetItem& existing : m_Presets)
        {
            // An exact match passes and its file is written again, so registering "Abc" over "Abc"
            // works, while "ABC" beside an existing "Abc" is refused.
            if (existing.m_strName != name && existing.m_strName.compare(name, Qt::CaseInsensitive) == 0)
            {
                editorprompt::Message(this, name + QStringLiteral(" は登録できませんでした。\n設定名 ") +
                                                existing.m_strName +
                                                QStringLiteral(" と大文字・小文字だけが違います。"));
                return;
            }
        }
    }
    // An empty name stops the test before WritePreset is reached, so no file is written for it; it
    // gets the same message as a failed write.
    if (name.isEmpty() || !ruleedit::WritePreset(m_Context.m_SystemDir, ToStd(fileName), rule))
    {
        editorprompt::Message(this, name + QStringLiteral(" は登録できませんでした。"));
        return;
    }
    m_strCurrentPreset = name;
    Reload(true);
}

void CRulePropertySheet::OnDeletePreset()
{
    const CPresetItem* item = SelectedPreset();
    if (!item)
    {
        editorprompt::Message(this, QStringLiteral("設定名を選択してください。"));
        return;
    }
    // Copies are taken because item points into m_Presets, which Reload fills anew.
    const QString name = item->m_strName;
    const std::string fileName = ToStd(item->m_strFileName);
    // The default preset is never removed from here: its file is rewritten with the built-in rules
    // after a question of its own, and the entry stays current.
    if (item->m_nFlags & CPresetItem::kDefault)
    {
        if (editorprompt::Message(this, name + QStringLiteral("を初期設定に戻します。よろしいですか？"),
                                  editorprompt::Kind::YesNo) != IDYES)
            return;
        RuleRecord defaults;
        InitRuleDefaults(defaults);
        if (!ruleedit::WritePreset(m_Context.m_SystemDir, fileName, defaults))
        {
            editorprompt::Message(this, name + QStringLiteral(" は登録できませんでした。"));
            return;
        }
        m_strCurrentPreset = name;
        Reload(true);
        return;
    }
    if (editorprompt::Message(this, name + QStringLiteral("を削除します。よろしいですか？"),
                              editorprompt::Kind::YesNo) != IDYES)
        return;
    if (!ruleedit::DeletePresetFile(m_Context.m_SystemDir, fileName))
    {
        editorprompt::Message(this, name + QStringLiteral(" は削除できませんでした。"));
        return;
    }
    // The deleted name must not stay current, as the register dialog offers m_strCurrentPreset as
    // its first text.
    m_strCurrentPreset.clear();
    Reload(true);
}

void CRulePropertySheet::OnApplyPreset()
{
    CSelectablePropertySheet::OnApplyPreset();
    if (!IsEditable())
        return;
    if (m_Context.m_pSettings)
        m_Context.m_pSettings->SetRuleName(ToStd(m_strCurrentPreset));
    // Every page writes its fields on OK, also those the user did not touch
    // (a chosen preset changed them all).
    m_bMarkingAll = true;
    for (int i = 0; i < GetPageCount(); ++i)
        GetPage(i)->SetModified(true);
    m_bMarkingAll = false;
}

void CRulePropertySheet::OnPageChanged(CPalPropertyPage* page)
{
    // Marking all pages for writing is not an edit by the user, so the CSelectablePropertySheet
    // handling of a changed page is bypassed and only the plain sheet is told. OnApplyPreset holds
    // the flag just for its loop.
    if (m_bMarkingAll)
    {
        CPalPropertySheet::OnPageChanged(page);
        return;
    }
    CSelectablePropertySheet::OnPageChanged(page);
}
