#pragma once

#include <QString>

class QWidget;

// The message boxes of the character editors. Dialogs ask through here, so
// that tests can answer in place of the user; without an installed handler a
// real message box is shown.
namespace editormsg
{
enum Buttons
{
    kOk,
    kOkCancel,
    kYesNo,
    kYesNoCancel,
};

enum Icon
{
    kNoIcon,
    kExclamation,
    kQuestion,
    kStop,
};

// String-table numbers of the editors' messages (0 for texts of our own).
constexpr int kNoMemory = 4709;
constexpr int kNotAnInteger = 0;
constexpr int kIntegerRange = 0;
} // namespace editormsg

class CEditorMessages
{
public:
    virtual ~CEditorMessages() = default;
    // Shows a box; answers IDOK, IDCANCEL, IDYES or IDNO.
    virtual int MessageBox(QWidget* parent, int id, const QString& text, editormsg::Buttons buttons,
                           editormsg::Icon icon) = 0;
};

// Asks the installed handler, or shows a real box.
int EditorMessageBox(QWidget* parent, int id, const QString& text,
                     editormsg::Buttons buttons = editormsg::kOk, editormsg::Icon icon = editormsg::kExclamation);
// Installs a handler (nullptr restores real boxes); the caller keeps it alive.
void SetEditorMessages(CEditorMessages* messages);

// "ﾒﾓﾘが不足しています。…" with an OK button.
void ShowNoMemory(QWidget* parent);
