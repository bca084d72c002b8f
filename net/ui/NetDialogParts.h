#pragma once

#include "widgets/ControlId.h"

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Pieces the network dialogs share.

// The control with its id.
template <typename T> T* Named(T* control, int id)
{
    SetControlId(control, id);
    return control;
}

// The row of a dialog's buttons, at the right.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);

// A masked edit of a network password, at most 16 characters.
QLineEdit* NewPasswordEdit(QWidget* parent, int id);
// Applies the password rules; a failing rule is shown and answers false.
// With formOnly the emptiness check is left to the caller.
bool PasswordPasses(QWidget* parent, const QString& password, bool formOnly = false);
