#pragma once

class CDibPicture;
class CPaintedButton;
class CPalSliderCtrl;
class CRadioBtn;
class QLineEdit;
class QWidget;

// Data exchange between the editors' controls and their fields: loading sets
// the control, saving reads it. Saving a number that does not read as one
// tells the user, puts the focus on the edit and answers false; the caller
// then stops taking the data and keeps the dialog open.
namespace ddx
{
bool Int(bool save, QLineEdit* edit, int& value);
// An integer within min..max (checked when saving).
bool IntRange(bool save, QLineEdit* edit, int& value, int min, int max);
void Check(bool save, CPaintedButton* button, int& value);
// The index of the checked radio button of the group that starts with first.
void Radio(bool save, CRadioBtn* first, int& index);
void Slider(bool save, CPalSliderCtrl* slider, int& value);

// Puts a painted slider over the dialog's background with the given range; a slider that cannot make its
// surface is reported (out of memory) and left as it is.
void SetUpSlider(CPalSliderCtrl* slider, const CDibPicture* background, int min, int max);
// A line edit that takes digits only, at most maxLength of them (0: no limit).
void DigitsOnly(QLineEdit* edit, int maxLength = 0);
} // namespace ddx
