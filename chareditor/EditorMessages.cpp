/*
 * Shows the editors' message boxes and turns the button pressed into IDOK, IDYES, IDNO or
 * IDCANCEL. EditorMessageBox passes the whole request to an installed handler and returns its
 * answer as it is; without one, ShowRealBox builds a modal box and waits for it. ShowNoMemory
 * takes the same way, so a handler sees that message too.
 */
#include "chareditor/EditorMessages.h"

#include "widgets/ControlId.h"

#include <QMessageBox>

namespace
{
// Borrowed: whoever installs a handler must set nullptr before destroying it.
CEditorMessages* g_pMessages = nullptr;

int ShowRealBox(QWidget* parent, const QString& text, editormsg::Buttons buttons, editormsg::Icon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Tilvar"));
    box.setText(text);
    switch (icon)
    {
    case editormsg::kExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case editormsg::kQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case editormsg::kStop:
        box.setIcon(QMessageBox::Critical);
        break;
    case editormsg::kNoIcon:
        break;
    }
    switch (buttons)
    {
    case editormsg::kOk:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case editormsg::kOkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case editormsg::kYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case editormsg::kYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec())
    {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    // Results other than the three above count as IDCANCEL, so a caller testing for IDYES takes
    // them as a refusal.
    default:
        return IDCANCEL;
    }
}
} // namespace

int EditorMessageBox(QWidget* parent, int id, const QString& text, editormsg::Buttons buttons,
                     editormsg::Icon icon)
{
    if (g_pMessages)
        return g_pMessages->MessageBox(parent, id, text, buttons, icon);
    // The id is for handlers; the real box has no use for it.
    return ShowRealBox(parent, text, buttons, icon);
}

void SetEditorMessages(CEditorMessages* messages) { g_pMessages = messages; }

void ShowNoMemory(QWidget* parent)
{
    EditorMessageBox(parent, editormsg::kNoMemory,
                     QStringLiteral("ﾒﾓﾘが不足しています。他のｱﾌﾟﾘｹｰｼｮﾝを終了してから実行してください。"),
                     editormsg::kOk);
}
