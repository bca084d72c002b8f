// Shots of the game setup's dialogs: the member selection (166), the
// assistant (275) and the user-character selection (199). The member
// selection that a new game opens is answered here too, so that the sets
// which start games run on by themselves.

#include "characters/CharCatalog.h"
#include "platform/MemorySettingsStore.h"
#include "screen/VirtualKeys.h"
#include "shell/AssistSelectDlg.h"
#include "shell/MemberChoice.h"
#include "shell/MemberListBox.h"
#include "shell/MemberSelectDlg.h"
#include "shell/TvApp.h"
#include "shell/TvDoc.h"
#include "shell/UserCharaSelectDlg.h"
#include "tools/tvshot/ShotContext.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace
{
template <typename Dialog> void Shoot(CShotContext& c, Dialog& dialog, const std::string& name)
{
    dialog.show();
    QApplication::processEvents();
    c.SaveWidget(dialog, name);
    dialog.hide();
}

// The first computer characters of the catalogue by name.
std::vector<std::string> Computers(int n)
{
    CCharCatalog& catalog = GetCharCatalog();
    catalog.SelectKind(0, 0, 1);
    std::vector<std::string> names;
    for (int i = 0; i < catalog.GetViewCount() && static_cast<int>(names.size()) < n; ++i)
    {
        std::string name;
        if (catalog.GetViewName(name, i))
            names.push_back(name);
    }
    return names;
}

void Setup(CShotContext& c)
{
    // The document's start-up loads the catalogue and the button glyphs;
    // the main menu makes the first user character.
    if (!c.Doc().IsGameRunning() && c.Doc().Screens().GetScreen() != screenid::kMainMenu &&
        c.ShowScreen(screenid::kOpening))
    {
        c.Doc().Input().OnKeyEvent(vk::kReturn, 1, 0);
        c.ShowScreen(screenid::kMainMenu);
    }
    const std::vector<std::string> names = Computers(4);
    platform::CMemorySettingsStore store;
    memberchoice::StoredChoice stored;
    stored.names.assign(names.begin(), names.begin() + std::min<std::size_t>(3, names.size()));
    if (names.size() > 3)
        stored.assistant = names[3];
    memberchoice::SaveChoice(store, stored);
    MemberSelection selection;
    {
        CMemberSelectDlg dialog(store, selection);
        Shoot(c, dialog, "dialog166");
    }
    {
        // Nothing stored: nothing ticked and OK waits.
        platform::CMemorySettingsStore empty;
        CMemberSelectDlg dialog(empty, selection);
        Shoot(c, dialog, "dialog166_empty");
    }
    {
        CAssistSelectDlg dialog;
        dialog.m_strName = names.empty() ? std::string() : names.back();
        dialog.m_nMode = 1;
        Shoot(c, dialog, "dialog275");
    }
    {
        CUserCharaSelectDlg dialog(c.App().GetSettings());
        dialog.m_bMustChoose = true;
        Shoot(c, dialog, "dialog199");
    }
}
} // namespace

void AnswerSetupDialogs(CShotContext& c)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [&c]
                     {
                         auto* dialog = qobject_cast<CMemberSelectDlg*>(QApplication::activeModalWidget());
                         if (dialog == nullptr || !dialog->isVisible())
                             return;
                         // Four computer characters, so that the game plays on by
                         // itself; the first characters are ticked until OK may be
                         // pressed.
                         auto* ok = FindControl<QPushButton>(dialog, IDOK);
                         CMemberListBox* list = dialog->GetList();
                         auto* compOnly = FindControl<CBmpButton>(dialog, CMemberSelectDlg::kCompOnlyId);
                         if (compOnly != nullptr && compOnly->isEnabled() && !compOnly->GetCheck())
                             ClickControl(compOnly);
                         for (int i = 0; i < list->count() && !ok->isEnabled(); ++i)
                         {
                             list->ToggleTick(i);
                             emit list->SelChange();
                         }
                         static bool shot = false;
                         if (!shot)
                         {
                             shot = true;
                             c.SaveWidget(*dialog, "dialog166_newgame");
                         }
                         ok->click();
                     });
    timer->start();
}

std::vector<ShotSet> SetupShots() { return {{"setup", Setup}}; }
