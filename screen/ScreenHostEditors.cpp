/*
 * Fills the context each editor dialog needs from the host's settings and data folders, then opens
 * the dialog over the host's main window. The question about stacked yaku goes straight through,
 * and its int answer comes back unchanged.
 */
#include "screen/ScreenHost.h"

#include "records/DataFolders.h"
#include "editors/rules/ImportYakuDlg.h"
#include "editors/rules/RulePropertySheet.h"
#include "editors/rules/StackYakuDlgs.h"
#include "editors/rules/YakuManageDlg.h"
#include "engine/GameEngine.h"

#include <string>

void CScreenHost::RunRuleSettings(const RuleRecord& rule, const std::string& ruleSetName, bool readOnly)
{
    CRulePropertySheet::Context context;
    context.m_pSettings = &m_App.GetHostSettings();
    context.m_SystemDir = GetDataFolders().GetSystemDir();
    context.m_bGameRunning = readOnly;
    context.m_RunningRule = rule;
    context.m_strRunningName = ruleSetName;
    CRulePropertySheet::Run(context, m_App.GetHostMainWindow());
}

// The dialog gets a pointer to the caller's yaku, which holds because DoModal ends before this
// method returns.
void CScreenHost::RunYakuManagement(CYakuData& yaku, bool documentGameRunning)
{
    CYakuManageDlg::Context context;
    context.m_pData = &yaku;
    // Read-only while the engine holds a game, locked while the document runs one.
    context.m_bEditable = !(m_pEngine && m_pEngine->IsRunning());
    context.m_bLocked = documentGameRunning;
    context.m_UserDataDir = GetDataFolders().GetUserDataDir();
    // The earlier editions' folders are settings of our own, set by the user.
    for (int i = 0; i < CImportYakuDlg::kSources; ++i)
        context.m_ImportSources[static_cast<std::size_t>(i)] =
            m_App.GetHostProfileString("Settings", "ImportFolder" + std::to_string(i + 1), "");
    CYakuManageDlg dialog(context, m_App.GetHostMainWindow());
    dialog.DoModal();
}

// The leading :: is needed: inside the member the plain name finds the member itself, which takes
// one argument.
int CScreenHost::AskStackedYaku(const CYakuTable& table) { return ::AskStackedYaku(table, m_App.GetHostMainWindow()); }
