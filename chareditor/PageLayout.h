#pragma once

#include <QString>

class CPalSliderCtrl;
class CTransStatic;
class QGridLayout;
class QWidget;

// Layout helpers of the editors' pages and dialogs.
namespace pagelayout
{
// Gives the control its template id (its object name) and answers it.
template <typename T> T* Named(T* control, int id);

// A slider row of a grid from column `column`: caption (whose mnemonic focuses the slider), the left end
// label, the slider, the right end label 8 pixels after the slider (its left edge 80 pixels right of the
// slider's). End labels may be empty. The right end label is answered.
CTransStatic* AddSliderRow(QGridLayout* grid, int row, int column, const QString& caption, const QString& low,
                           CPalSliderCtrl* slider, const QString& high);
// A label whose mnemonic focuses a control.
CTransStatic* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent);
} // namespace pagelayout

#include "widgets/ControlId.h"

template <typename T> T* pagelayout::Named(T* control, int id)
{
    SetControlId(control, id);
    return control;
}
