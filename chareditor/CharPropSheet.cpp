/*
 * Adapts a property sheet for display only by hiding Apply and leaving just a close button.
 */
#include "chareditor/CharPropSheet.h"

#include "widgets/ControlId.h"

#include <QPushButton>

CCharPropSheet::CCharPropSheet(const QString& caption, QWidget* parent) : CPalPropertySheet(caption, parent, 0) {}

// Either button may be absent: without Apply nothing changes, and without Help Apply is simply
// hidden.
void HideApplyButton(CPalPropertySheet& sheet)
{
    if (QPushButton* apply = sheet.GetButton(CPalPropertySheet::ID_APPLY_NOW))
    {
        // Help moves into Apply's place, beside Cancel.
        if (QPushButton* help = sheet.GetButton(ID_HELP))
            help->setGeometry(apply->geometry());
        apply->hide();
    }
}

bool CCharPropSheet::OnInitDialog()
{
    CPalPropertySheet::OnInitDialog();
    HideApplyButton(*this);
    ShowCloseButtonOnly();
    return true;
}
