/*
 * Corrects the text after each change through the condedit helpers, and rounds the value once the
 * focus leaves.
 */
#include "chareditor/SignedNumberEdit.h"

#include "chareditor/CondEditFields.h"

CSignedNumberEdit::CSignedNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &CSignedNumberEdit::Filter);
}

void CSignedNumberEdit::Filter()
{
    std::u32string text = this->text().toStdU32String();
    int limit = maxLength();
    condedit::FilterSignedNumber(text, limit);
    const QString filtered = QString::fromStdU32String(text);
    // The new limit is set before the text, because QLineEdit cuts text to its maximum length.
    if (limit != maxLength())
        setMaxLength(limit);
    // setText runs Filter again through textChanged; writing only a differing text ends that
    // recursion.
    if (filtered != this->text())
        setText(filtered);
}

void CSignedNumberEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Text that is not a number stays for the page to report when it takes its data.
    int value = 0;
    if (!condedit::ParseInteger(text().toStdU32String(), value))
        return;
    const int rounded = condedit::ToHundredsInRange(value);
    if (rounded != value)
        setText(QString::number(rounded));
}
