// Shots of the rule, local-rule and yaku editors: every page of the rule
// sheet, the yaku management dialog with the pages of each yaku kind, the
// test, import and wizard, the local-rule choice and the stacked-deal
// dialogs. Each dialog is shown offscreen, pictured and closed.

#include "records/AppSettings.h"
#include "records/DataFolders.h"
#include "shell/TvApp.h"
#include "widgets/ControlId.h"
#include "widgets/PalDialog.h"
#include "widgets/PalPropertyPage.h"
#include "widgets/PalPropertySheet.h"
#include "widgets/ToggleCheckListBox.h"
#include "editors/rules/EditorPrompts.h"
#include "editors/rules/LocalRuleDlg.h"
#include "editors/rules/RulePropertySheet.h"
#include "editors/rules/StackYakuDlgs.h"
#include "editors/rules/YakuManageDlg.h"
#include "editors/rules/YakuWizard.h"
#include "platform/Cp932.h"
#include "rules/YakuData.h"
#include "tools/tvshot/ShotContext.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
std::string NameOf(QDialog& dialog)
{
    if (auto* d = qobject_cast<CPalDialog*>(&dialog))
        return "dialog" + std::to_string(d->GetTemplateId());
    if (qobject_cast<CYkWizSheet*>(&dialog))
        return "wizard";
    if (auto* sheet = qobject_cast<CPalPropertySheet*>(&dialog); sheet && sheet->GetPageCount() > 0)
        return "sheet" + std::to_string(sheet->GetPage(0)->GetTemplateId());
    return "dialog";
}

// Pictures a dialog (every page of a sheet) and answers Cancel; what to do
// inside the dialog first is the caller's.
int Picture(CShotContext& shots, QDialog& dialog, const std::string& name)
{
    dialog.show();
    QApplication::processEvents();
    if (auto* sheet = qobject_cast<CPalPropertySheet*>(&dialog))
    {
        for (int i = 0; i < sheet->GetPageCount(); ++i)
        {
            sheet->SetActivePage(i);
            QApplication::processEvents();
            shots.SaveWidget(dialog, name + "_" + std::to_string(i));
        }
    }
    else
        shots.SaveWidget(dialog, name);
    dialog.hide();
    return IDCANCEL;
}

void RunEditors(CShotContext& shots)
{
    const std::filesystem::path system = GetDataFolders().GetSystemDir();
    const std::filesystem::path userData = GetDataFolders().GetUserDataDir();
    editorprompt::SetMessageHook([](const QString&, editorprompt::Kind) { return static_cast<int>(IDOK); });

    // The rule sheet.
    CAppSettings settings;
    editorprompt::SetModalHook([&](QDialog& d) { return Picture(shots, d, "editor_rules"); });
    CRulePropertySheet::Context rules;
    rules.m_pSettings = &settings;
    rules.m_SystemDir = system;
    CRulePropertySheet::Run(rules);

    // The local-rule choice over one descriptor.
    std::ofstream(system / "SHOT.LRF", std::ios::binary)
        << platform::ToCp932("撮影ルール\r\nDEFAULT\r\nTvYaku\r\n赤牌と一発のある標準のルールです。\r\n");
    std::string current;
    CLocalRuleDlg local(system, &current);
    Picture(shots, local, "editor_dialog144");

    // The yaku management dialog, and from it every kind of yaku page, the
    // test, the import and the wizard.
    CYakuData yaku;
    yaku.SetDefaults();
    yaku.SetUserDataDir(userData);
    const std::filesystem::path edition = std::filesystem::path(userData) / "shot-edition";
    std::filesystem::create_directories(edition / "UserData");
    yaku.Save(edition / "UserData" / CImportYakuDlg::kYakuFileName, true);
    CYakuManageDlg::Context manage;
    manage.m_pData = &yaku;
    manage.m_UserDataDir = userData;
    manage.m_ImportSources[0] = edition.string();
    CYakuManageDlg dialog(manage);
    dialog.show();
    QApplication::processEvents();
    shots.SaveWidget(dialog, "editor_dialog183");
    editorprompt::SetModalHook([&](QDialog& d) { return Picture(shots, d, "editor_" + NameOf(d)); });
    // 9 a pattern yaku, 54 nagashi-type, 53 dora-type, 1 situational, 55 with its ron value.
    for (int row : {9, 54, 53, 1, 55})
    {
        dialog.GetList()->SetCurSel(row);
        editorprompt::SetModalHook([&, row](QDialog& d)
                                   { return Picture(shots, d, "editor_yaku" + std::to_string(row)); });
        dialog.PressButton(CYakuManageDlg::kPropertiesId);
    }
    editorprompt::SetModalHook([&](QDialog& d) { return Picture(shots, d, "editor_" + NameOf(d)); });
    dialog.GetList()->SetCurSel(9);
    dialog.PressButton(CYakuManageDlg::kTestId);
    dialog.PressButton(CYakuManageDlg::kImportId);
    dialog.GetList()->SetCurSel(100);
    dialog.PressButton(CYakuManageDlg::kWizardId);
    dialog.hide();

    // The stacked-deal offer: 151, then 152.
    editorprompt::SetModalHook(
        [&](QDialog& d)
        {
            const bool ask = qobject_cast<CStackYakuAskDlg*>(&d) != nullptr;
            Picture(shots, d, "editor_" + NameOf(d));
            return ask ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
        });
    AskStackedYaku(yaku.GetTable());

    editorprompt::SetModalHook(nullptr);
    editorprompt::SetMessageHook(nullptr);
}
} // namespace

std::vector<ShotSet> EditorShots() { return {{"editors", RunEditors}}; }
