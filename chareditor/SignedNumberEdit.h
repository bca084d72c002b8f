#pragma once

#include <QLineEdit>

// The points edits of the condition editor: they keep digits and one leading
// minus sign (removing anything else as it is typed; the first character
// sets the length limit, 6 digits or a sign and 6 digits), and on losing the
// focus their value goes to a multiple of 100 within -100000..100000.
class CSignedNumberEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CSignedNumberEdit(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Filter();
};
