/*
 * Settles the local rule for the session: at a LOCAL start the dialog may pick one by itself with
 * the application's random source, otherwise the player picks in the dialog, and the chosen names
 * are copied into the session.
 */
#include "records/AppSettings.h"
#include "records/CmdLineOptions.h"
#include "records/DataFolders.h"
#include "shell/DocApp.h"
#include "shell/TvDoc.h"
#include "widgets/ControlId.h"

#include "editors/rules/EditorPrompts.h"
#include "editors/rules/LocalRuleDlg.h"

bool CTvDoc::ChooseLocalRule()
{
    CAppSettings& settings = m_App.GetSettings();
    std::string current = settings.GetLocalRuleName();
    CLocalRuleDlg dialog(GetDataFolders().GetSystemDir(), &current, GetHostMainWindow());
    bool chosen = false;
    // The start switch "LOCAL" chooses by itself unless "MANUAL" asks.
    if (m_App.GetStartMode() == StartSwitches::kLocal && !m_App.GetManualFlag())
        chosen = dialog.AutoSelect([this] { return m_App.Random(); });
    if (!chosen)
    {
        if (editorprompt::RunModal(dialog) != IDOK)
            return false;
        // Only a choice confirmed by hand becomes the stored setting; a cancel has already
        // returned with the session's rule unchanged.
        settings.SetLocalRuleName(current);
        chosen = true;
    }
    const CLocalRuleInfo& info = dialog.GetChosen();
    m_Session.localRule = {info.m_strName, info.m_strRuleName, info.m_strYakuName};
    return true;
}
