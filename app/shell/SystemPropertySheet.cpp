#include "app/shell/SystemPropertySheet.h"

#include "app/shell/SystemDispPage.h"
#include "app/shell/SystemGamePage.h"
#include "app/widgets/WidgetHost.h"
#include "resources/TvResources.h"
#include "screen/MainFrame.h"

#include <QFileDialog>
#include <QMessageBox>

CSystemPropertySheet::CSystemPropertySheet(QWidget* parent, int firstPage)
    : CPalPropertySheet(tvres::LoadString(kCaptionId), parent, firstPage)
{
}

void CSystemPropertySheet::FillDefaults(SystemSheetContext& context)
{
    if (!context.screenSize)
        context.screenSize = [] { return CMainFrame::ScreenSize(); };
    if (!context.message)
        context.message = [](QWidget* parent, const QString& text, bool warn)
        {
            QMessageBox box(warn ? QMessageBox::Warning : QMessageBox::Information, tvres::LoadString(57344), text,
                            QMessageBox::Ok, parent);
            box.exec();
        };
    if (!context.chooseFile)
        context.chooseFile = [](QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                                bool save)
        {
            // The dialog starts in the folder it is given; the program's
            // current directory never changes.
            return save ? QFileDialog::getSaveFileName(parent, title, folder, filter)
                        : QFileDialog::getOpenFileName(parent, title, folder, filter);
        };
}

int CSystemPropertySheet::Run(SystemSheetContext& context, QWidget* parent)
{
    FillDefaults(context);
    CSystemPropertySheet sheet(parent, 0);
    CSystemDispPage display(context);
    CSystemGamePage game(context);
    sheet.AddPage(&display);
    sheet.AddPage(&game);
    sheet.SetPalette(GetWidgetHost().GetAppPalette());
    return sheet.DoModal();
}
