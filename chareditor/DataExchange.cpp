/*
 * Carries int values between Qt controls and an editor's fields, and sets up sliders and digit
 * edits. In the exchange functions save picks the direction: false writes the field to the
 * control, true reads the control back. Int and IntRange can fail, since a line edit may hold text
 * that is no usable number; both report through Refuse, which leaves the text selected so that the
 * next key typed replaces it.
 */
#include "chareditor/DataExchange.h"

#include "chareditor/CondEditFields.h"
#include "chareditor/EditorMessages.h"
#include "widgets/PalSliderCtrl.h"
#include "widgets/RadioBtn.h"
#include "widgets/WidgetHost.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace ddx
{
namespace
{
void Refuse(QLineEdit* edit, const QString& text)
{
    EditorMessageBox(edit->window(), editormsg::kNotAnInteger, text, editormsg::kOk);
    edit->setFocus();
    edit->selectAll();
}
} // namespace

bool Int(bool save, QLineEdit* edit, int& value)
{
    if (!save)
    {
        edit->setText(QString::number(value));
        return true;
    }
    int read = 0;
    // Parsing goes into a local, so a text that is no integer leaves the field at its former
    // value.
    if (!condedit::ParseInteger(edit->text().toStdU32String(), read))
    {
        Refuse(edit, QStringLiteral("整数を入力してください。"));
        return false;
    }
    value = read;
    return true;
}

bool IntRange(bool save, QLineEdit* edit, int& value, int min, int max)
{
    if (!Int(save, edit, value))
        return false;
    // The range counts on saving only: with 1 to 8 allowed, a field of 9 is still shown on
    // loading.
    if (save && (value < min || value > max))
    {
        Refuse(edit, QStringLiteral("%1 から %2 までの整数を入力してください。").arg(min).arg(max));
        return false;
    }
    return true;
}

void Check(bool save, CPaintedButton* button, int& value)
{
    if (save)
        value = button->GetCheck();
    else
        button->SetCheckState(value != 0 ? 1 : 0);
}

void Radio(bool save, CRadioBtn* first, int& index)
{
    if (save)
        index = CRadioBtn::GetGroupIndex(first);
    else
        CRadioBtn::SetGroupIndex(first, index);
}

void Slider(bool save, CPalSliderCtrl* slider, int& value) { slider->ExchangePos(save, value); }

void SetUpSlider(CPalSliderCtrl* slider, const CDibPicture* background, int min, int max)
{
    const CWidgetHost& host = GetWidgetHost();
    if (!slider->SetThumb(host.GetAppPalette(), host.GetButtonGraphic(), background))
        ShowNoMemory(slider->window());
    slider->setRange(min, max);
}

void DigitsOnly(QLineEdit* edit, int maxLength)
{
    // The pattern also matches an empty text, which is then left for Int to judge on saving. The
    // edit owns the validator.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
}
} // namespace ddx
