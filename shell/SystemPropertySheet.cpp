/*
 * Runs the modal system settings sheet and supplies the screen, message and file-dialog callbacks
 * its pages use. Run completes the caller's context first and then builds both pages on that same
 * object, so the defaults stay in it after the sheet closes. The default file dialog hands its
 * filter to Qt unchanged, so a filter with bars has to go through DialogFilter before it gets
 * there.
 */
#include "shell/SystemPropertySheet.h"

#include "screen/MainFrame.h"
#include "shell/SystemDispPage.h"
#include "shell/SystemGamePage.h"
#include "widgets/WidgetHost.h"

#include <QFileDialog>
#include <QMessageBox>

#include "resources/TvResources.h"

QString DialogFilter(const QString& filter)
{
    // Dropping empty parts removes the closing "||", so the rest pairs up as text and patterns; an
    // unpaired last part is left out. "Data (*.dat)|*.dat;*.bak||" becomes "Data (*.dat *.bak)".
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
    {
        // Qt reads the patterns from the text's parentheses, blank-separated.
        QString text = parts[i];
        // A parenthesis at position 0 is kept, since cutting there would leave no text.
        if (const qsizetype open = text.lastIndexOf(QLatin1Char('(')); open > 0)
            text = text.left(open).trimmed();
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        out << text + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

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
            QMessageBox box(warn ? QMessageBox::Warning : QMessageBox::Information, tvres::LoadString(57344),
                            text, QMessageBox::Ok, parent);
            box.exec();
        };
    if (!context.chooseFile)
        context.chooseFile =
            [](QWidget* parent, const QString& title, const QString& folder, const QString& filter, bool save)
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
    // Locals are destroyed in reverse order, so the pages go before the sheet that was given their
    // addresses.
    CSystemPropertySheet sheet(parent, 0);
    CSystemDispPage display(context);
    CSystemGamePage game(context);
    sheet.AddPage(&display);
    sheet.AddPage(&game);
    sheet.SetPalette(GetWidgetHost().GetAppPalette());
    return sheet.DoModal();
}
