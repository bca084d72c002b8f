/*
 * Keeps a control's id as its decimal object name and its group mark as a dynamic property, so any
 * widget can carry both.
 */
#include "widgets/ControlId.h"

#include <QVariant>

namespace
{
constexpr char kGroupProperty[] = "tvGroupStart";
}

void SetControlId(QWidget* control, int id) { control->setObjectName(QString::number(id)); }

int GetControlId(const QWidget* control)
{
    bool ok = false;
    const int id = control->objectName().toInt(&ok);
    return ok ? id : 0;
}

void SetGroupStart(QWidget* control, bool start) { control->setProperty(kGroupProperty, start); }

// A control that was never marked has no such property and reads as false.
bool IsGroupStart(const QWidget* control) { return control->property(kGroupProperty).toBool(); }
