#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

// How the editors ask and tell the user: message boxes, modal dialogs and
// file dialogs go through here, so that tests can answer them.
namespace editorprompt
{
enum class Kind
{
    Info,         // OK
    Warning,      // OK
    Error,        // OK
    YesNo,        // a question; IDYES or IDNO
    WarningYesNo, // a warning question; IDYES or IDNO
    RetryCancel,  // an error with Retry (IDRETRY) or Cancel
};

inline constexpr int IDRETRY = 4;

// A message box; the button pressed (IDOK, IDYES, IDNO, IDRETRY, IDCANCEL).
int Message(QWidget* parent, const QString& text, Kind kind = Kind::Info);
// The range message of the number fields (minimum and maximum).
void ShowRangeError(QWidget* parent, long min, long max);
// Runs a dialog modally; its result.
int RunModal(QDialog& dialog);
// A file dialog for a *.KYD file (open or save) in the folder; empty when
// cancelled.
QString AskYakuFile(QWidget* parent, const QString& title, const QString& folder, bool save);

// Test answers: each hook, when set, stands in for the user.
using MessageHook = std::function<int(const QString& text, Kind kind)>;
using ModalHook = std::function<int(QDialog& dialog)>;
using FileHook = std::function<QString(const QString& title, bool save)>;
void SetMessageHook(MessageHook hook);
void SetModalHook(ModalHook hook);
void SetFileHook(FileHook hook);
} // namespace editorprompt
