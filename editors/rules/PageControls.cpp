#include "editors/rules/PageControls.h"

#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransStatic.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace
{
// A spin box that takes typed numbers of any size: one outside the range is
// taken as the nearer end of the range once the box is left or Enter is
// pressed, so that the page's own rule can name the valid figures instead of
// the keystroke being swallowed.
class CTypedSpin : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& input, int&) const override
    {
        static const QRegularExpression kNumber(QStringLiteral("^-?[0-9]{0,4}$"));
        if (!kNumber.match(input).hasMatch() || (input.startsWith(u'-') && minimum() >= 0))
            return QValidator::Invalid;
        bool ok = false;
        const int value = input.toInt(&ok);
        return ok && value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }

    void fixup(QString& input) const override
    {
        bool ok = false;
        const int value = input.toInt(&ok);
        if (ok)
            input = QString::number(std::clamp(value, minimum(), maximum()));
    }
};
} // namespace

namespace pagectl
{
CBmpButton* Check(QWidget* parent, int id, const QString& text)
{
    auto* check = new CBmpButton(text, parent);
    SetControlId(check, id);
    return check;
}

CRadioBtn* Radio(QWidget* parent, int id, const QString& text, bool groupStart)
{
    auto* radio = new CRadioBtn(text, parent);
    SetControlId(radio, id);
    if (groupStart)
        SetGroupStart(radio);
    return radio;
}

CTransStatic* Label(QWidget* parent, int id, const QString& text)
{
    auto* label = new CTransStatic(text, parent);
    SetControlId(label, id);
    return label;
}

QComboBox* Combo(QWidget* parent, int id, std::initializer_list<const char*> items)
{
    auto* combo = new QComboBox(parent);
    SetControlId(combo, id);
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    return combo;
}

QLineEdit* NumberEdit(QWidget* parent, int id, int width)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(width);
    return edit;
}

int ReadNumber(const QLineEdit* edit) { return edit->text().toInt(); }

void WriteNumber(QLineEdit* edit, int value)
{
    const QSignalBlocker block(edit);
    edit->setText(QString::number(value));
}

QSpinBox* Spin(QWidget* parent, int id, int width)
{
    auto* spin = new CTypedSpin(parent);
    SetControlId(spin, id);
    spin->setFixedWidth(width);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

void SetSpin(QSpinBox* spin, int min, int max, int value)
{
    const QSignalBlocker block(spin);
    spin->setRange(min, std::max(min, max));
    spin->setValue(value);
}

void SetSpinValue(QSpinBox* spin, int value)
{
    const QSignalBlocker block(spin);
    // A value outside the range would be cut by the spin: widen it.
    spin->setRange(std::min(spin->minimum(), value), std::max(spin->maximum(), value));
    spin->setValue(value);
}

void SetChecked(CBmpButton* check, bool on) { check->SetCheck(on ? 1 : 0); }
} // namespace pagectl
