#pragma once

#include "widgets/PalPropertySheet.h"

// The sheets that only show a character ("キャラクターのプロパティ", "成績"):
// no Apply, and only "閉じる".
class CCharPropSheet : public CPalPropertySheet
{
    Q_OBJECT

public:
    explicit CCharPropSheet(const QString& caption = QStringLiteral("キャラクターのプロパティ"),
                            QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
};

// A sheet without Apply: the button goes and Help takes its place.
void HideApplyButton(CPalPropertySheet& sheet);
