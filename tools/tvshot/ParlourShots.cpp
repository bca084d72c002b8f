// Shots of the parlours and the system settings: the beginner parlour on a
// page with choices, the expert parlour's greeting, ranking page, a table
// page and an opponent, the dialog of leaving it, and both pages of the
// system settings sheet opened by its menu command.

#include "chareditor/ModalWatch.h"
#include "screen/MainFrame.h"
#include "screen/VirtualKeys.h"
#include "shell/BeginnerParlour.h"
#include "shell/ExpertParlour.h"
#include "shell/TvDoc.h"
#include "tools/tvshot/ShotContext.h"
#include "widgets/ControlId.h"
#include "widgets/PalPropertySheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <functional>

#include "resources/CommandIds.h"

namespace
{

// Idle steps of 20 ms each.
void Wait(CShotContext& c, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        c.Doc().OnIdleStep();
        c.Clock().Advance(20);
    }
}

void Key(CShotContext& c, unsigned key) { c.Doc().Input().OnKeyEvent(key, 1, 0); }

void Click(CShotContext& c, const QRect& r)
{
    c.Doc().Input().OnMouseEvent(mouseev::kLeftDown, r.center().x(), r.center().y(), mk::kLButton, 0);
    c.Doc().Input().OnMouseEvent(mouseev::kLeftUp, r.center().x(), r.center().y(), 0, 0);
}

// Answers the next modal dialog once it shows: picture it, then end it.
void WhenModal(const std::function<void(QDialog&)>& answer)
{
    // Asked until the dialog is there: how long it takes to open depends on
    // the machine, not on the program.
    ::WhenModal(
        [answer](QWidget* modal)
        {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                answer(*dialog);
        });
}

void Beginner(CShotContext& c)
{
    if (!ToMainMenu(c))
        return;
    Click(c, CScreensMode::MainMenuItemRect(6));
    if (!c.ShowScreen(screenid::kBeginnerParlour))
        return;
    CBeginnerParlour& parlour = c.Doc().GetBeginnerParlour();
    if (!c.RunUntil([&] { return parlour.GetSubStep() == CBeginnerParlour::kPage; }, "the first page"))
        return;
    // Partway through the host's phrase, with the second answer lit.
    Wait(c, 8);
    Key(c, vk::kDown);
    c.SaveBackBuffer("parlour-beginner-choices");
    Key(c, vk::kEscape);
    c.RunUntil([&] { return parlour.GetSubStep() == CBeginnerParlour::kFarewellWait; }, "the farewell");
    c.SaveBackBuffer("parlour-beginner-farewell");
    c.ShowScreen(screenid::kMainMenu);
}

void Expert(CShotContext& c)
{
    if (!ToMainMenu(c))
        return;
    Click(c, CScreensMode::MainMenuItemRect(5));
    if (!c.ShowScreen(screenid::kExpertParlour))
        return;
    CExpertParlour& parlour = c.Doc().GetExpertParlour();
    if (!c.RunUntil([&] { return parlour.GetSubStep() == CExpertParlour::kGreeting; }, "the greeting"))
        return;
    Wait(c, 8);
    c.SaveBackBuffer("parlour-expert-greeting");
    Key(c, vk::kReturn);
    c.RunUntil([&] { return parlour.GetSubStep() == CExpertParlour::kPages; }, "the ranking page");
    c.SaveBackBuffer("parlour-expert-page0");
    Key(c, vk::kRight);
    c.RunUntil([&] { return parlour.IsSliding(); }, "the slide", 20, 5);
    Wait(c, 12);
    c.SaveBackBuffer("parlour-expert-sliding");
    c.RunUntil([&] { return !parlour.IsSliding(); }, "the table page");
    c.SaveBackBuffer("parlour-expert-table1");
    Key(c, vk::kRight);
    c.RunUntil([&] { return !parlour.IsSliding() && parlour.GetPage() == 2; }, "the second table");
    Key(c, vk::kReturn);
    c.RunUntil([&] { return parlour.GetSubStep() == CExpertParlour::kOpponents; }, "the opponents");
    c.SaveBackBuffer("parlour-expert-opponent");
    // Back to the ranking page and out through the leave dialog.
    WhenModal(
        [&c](QDialog& dialog)
        {
            c.SaveWidget(dialog, "dialog220-leave");
            dialog.done(IDYES);
        });
    Key(c, vk::kEscape);
    Wait(c, 2);
    if (c.Doc().Screens().GetScreen() == screenid::kExpertParlour)
        c.Frame().RunCommand(cmdid::kMainMenu);
    c.ShowScreen(screenid::kMainMenu);
}

void SystemSheet(CShotContext& c)
{
    ToMainMenu(c);
    WhenModal(
        [&c](QDialog& dialog)
        {
            auto* sheet = qobject_cast<CPalPropertySheet*>(&dialog);
            if (sheet == nullptr)
            {
                dialog.done(IDCANCEL);
                return;
            }
            c.SaveWidget(*sheet, "system-display");
            sheet->SetActivePage(1);
            QApplication::processEvents();
            c.SaveWidget(*sheet, "system-game");
            sheet->done(IDCANCEL);
        });
    c.Frame().RunCommand(cmdid::kSystem);
}
// The sheet over a new game's seat drawing: the small table applied while it
// is open.
void SystemSheetInGame(CShotContext& c)
{
    if (!RunToSeatDrawing(c))
        return;
    WhenModal(
        [&c](QDialog& dialog)
        {
            auto* small = FindControl<QAbstractButton>(&dialog, 1025);
            if (small == nullptr)
            {
                dialog.done(IDCANCEL);
                return;
            }
            c.SaveWindow("system-ingame-large");
            ClickControl(small);
            if (auto* sheet = qobject_cast<CPalPropertySheet*>(&dialog))
                sheet->PressButton(CPalPropertySheet::ID_APPLY_NOW);
            QApplication::processEvents();
            c.SaveWindow("system-ingame-small");
            // Back to the large table.
            if (auto* large = FindControl<QAbstractButton>(&dialog, 1023))
                ClickControl(large);
            if (auto* sheet = qobject_cast<CPalPropertySheet*>(&dialog))
                sheet->PressButton(1);
            else
                dialog.done(IDOK);
        });
    c.Frame().RunCommand(cmdid::kSystem);
    Wait(c, 20);
}
} // namespace

std::vector<ShotSet> ParlourShots()
{
    return {{"parlours",
             [](CShotContext& c)
             {
                 Beginner(c);
                 Expert(c);
             }},
            {"system", SystemSheet},
            {"system-ingame", SystemSheetInGame}};
}
