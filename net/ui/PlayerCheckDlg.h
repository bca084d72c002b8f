#pragma once

#include "widgets/PalDialog.h"

// Dialog 259: the password did not match. "再入力" (IDOK) asks again, "中止"
// (IDCANCEL) gives up.
class CPlayerCheckDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 259;

    explicit CPlayerCheckDlg(QWidget* parent = nullptr);
};
