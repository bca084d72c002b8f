#pragma once

#include "widgets/PalDialog.h"

// Dialog 278: asks whether a riichi is declared open; IDOK yes, IDCANCEL no.
class COpenRiichiDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 278;
    static constexpr int kMessageId = 1772;

    explicit COpenRiichiDlg(QWidget* parent = nullptr);
};
