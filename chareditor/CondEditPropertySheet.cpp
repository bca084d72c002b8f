#include "chareditor/CondEditPropertySheet.h"

#include "app/widgets/ControlId.h"

#include <QPushButton>

CCondEditPropertySheet::CCondEditPropertySheet(QWidget* parent)
    : CPalPropertySheet(QStringLiteral("パラメータ"), parent, 0)
{
}

bool CCondEditPropertySheet::OnInitDialog()
{
    CPalPropertySheet::OnInitDialog();
    // The sheet has no Apply: the values go back only when it closes with OK.
    if (QPushButton* apply = GetButton(ID_APPLY_NOW))
    {
        // Help moves into Apply's place, beside Cancel.
        if (QPushButton* help = GetButton(ID_HELP))
            help->setGeometry(apply->geometry());
        apply->hide();
    }
    if (m_bReadOnly)
        ShowCloseButtonOnly();
    return true;
}
