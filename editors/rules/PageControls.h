#pragma once

#include <QString>

class CBmpButton;
class CRadioBtn;
class CTransStatic;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// Small builders of the controls the editor pages share: every control gets
// its template id as its control id.
namespace pagectl
{
CBmpButton* Check(QWidget* parent, int id, const QString& text);
CRadioBtn* Radio(QWidget* parent, int id, const QString& text, bool groupStart = false);
CTransStatic* Label(QWidget* parent, int id, const QString& text);
QComboBox* Combo(QWidget* parent, int id, std::initializer_list<const char*> items);
// A box that takes digits only.
QLineEdit* NumberEdit(QWidget* parent, int id, int width = 64);
// The box's number; an empty box counts as 0.
int ReadNumber(const QLineEdit* edit);
// Sets the box's text without reporting a change.
void WriteNumber(QLineEdit* edit, int value);
// A number with a spin button: its arrows step it, and a typed number counts
// once it is complete; one outside the range becomes the nearer end of it.
QSpinBox* Spin(QWidget* parent, int id, int width = 56);
// Sets a spin's range and value without reporting a change.
void SetSpin(QSpinBox* spin, int min, int max, int value);
void SetSpinValue(QSpinBox* spin, int value);
// Sets a check or radio state without reporting.
void SetChecked(CBmpButton* check, bool on);
} // namespace pagectl
