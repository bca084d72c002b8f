#include "chareditor/CondEditPropertySheet.h"

#include "chareditor/CharPropSheet.h"

CCondEditPropertySheet::CCondEditPropertySheet(QWidget* parent)
    : CPalPropertySheet(QStringLiteral("パラメータ"), parent, 0)
{
}

bool CCondEditPropertySheet::OnInitDialog()
{
    CPalPropertySheet::OnInitDialog();
    // The sheet has no Apply: the values go back only when it closes with OK.
    HideApplyButton(*this);
    if (m_bReadOnly)
        ShowCloseButtonOnly();
    return true;
}
