#pragma once

#include "widgets/PalPropertySheet.h"

// The condition editor: a sheet "パラメータ" without Apply over the pages of
// one parameter set (and, for sets 1-4, its condition). Read-only, it offers
// only "閉じる".
class CCondEditPropertySheet : public CPalPropertySheet
{
    Q_OBJECT

public:
    explicit CCondEditPropertySheet(QWidget* parent = nullptr);

    bool m_bReadOnly = false;

protected:
    bool OnInitDialog() override;
};
