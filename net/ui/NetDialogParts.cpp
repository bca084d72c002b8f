/*
 * Builds the password edit and the button row for the network dialogs, and puts a password through
 * the nettext rules, showing the reason when one fails.
 */
#include "net/ui/NetDialogParts.h"

#include "net/NetTexts.h"
#include "net/ui/NetBox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

QLineEdit* NewPasswordEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(static_cast<int>(nettext::kPasswordMax));
    edit->setMinimumWidth(150);
    return edit;
}

bool PasswordPasses(QWidget* parent, const QString& password, bool formOnly)
{
    // Passwords are counted in bytes: a character outside ASCII fails the
    // character rule like any other symbol.
    const std::string bytes = password.toStdString();
    // Both checks answer with the reason for refusing, so an empty string means a pass. The bytes
    // are UTF-8: one kana counts as three.
    const std::string why = formOnly ? nettext::CheckPasswordForm(bytes) : nettext::CheckPassword(bytes);
    if (why.empty())
        return true;
    NetBox(parent, QString::fromStdString(why));
    return false;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    // The row has no parent yet; the layout it is added to takes ownership.
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}
