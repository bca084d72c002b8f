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
    auto* spin = new QSpinBox(parent);
    SetControlId(spin, id);
    spin->setFixedWidth(width);
    spin->setAlignment(Qt::AlignRight);
    // The figure changes by its arrows (and the arrow keys) only.
    spin->findChild<QLineEdit*>()->setReadOnly(true);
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
