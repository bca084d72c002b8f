#pragma once

#include "widgets/PalDialog.h"

// Dialog 220: asks whether to leave the expert parlour; IDYES or IDNO.
class CLeaveParlourDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 220;
    static constexpr int kMessageId = 1711;

    explicit CLeaveParlourDlg(QWidget* parent = nullptr);
};
