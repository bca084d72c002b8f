#pragma once

#include <QString>
#include <QWidget>

// Dialogs name their controls by the numeric ids of their templates: the id
// is the control's object name, so dialogs and tests find a control by it.

// Results of modal dialogs and the ids of the standard buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int ID_HELP = 57670;

void SetControlId(QWidget* control, int id);
// The control's id; 0 when its object name is not a number.
int GetControlId(const QWidget* control);

template <typename T> T* FindControl(const QWidget* parent, int id)
{
    return parent->findChild<T*>(QString::number(id));
}

// Radio groups: a control that starts a group (the dialog template's group
// style). A group runs from its first control to the next one that starts a
// group, in the order of the parent's children.
void SetGroupStart(QWidget* control, bool start = true);
bool IsGroupStart(const QWidget* control);
