/*
 * Shows the editors' message boxes, modal dialogs and file dialogs, or hands the question to a
 * hook when one is set. Each kind of prompt has its own hook, kept for the whole process, and a
 * set hook returns its answer before any window opens. Setting an empty hook brings the real
 * dialogs back.
 */
#include "editors/rules/EditorPrompts.h"

#include "widgets/ControlId.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace editorprompt
{
namespace
{
// The static is built on first call, so a hook can be set even while other globals are still being
// initialised.
MessageHook& TheMessageHook()
{
    static MessageHook hook;
    return hook;
}
ModalHook& TheModalHook()
{
    static ModalHook hook;
    return hook;
}
FileHook& TheFileHook()
{
    static FileHook hook;
    return hook;
}
} // namespace

int Message(QWidget* parent, const QString& text, Kind kind)
{
    if (TheMessageHook())
        return TheMessageHook()(text, kind);
    const QString title = QStringLiteral("Tilvar");
    switch (kind)
    {
    case Kind::Info:
        QMessageBox::information(parent, title, text);
        return IDOK;
    case Kind::Warning:
        QMessageBox::warning(parent, title, text);
        return IDOK;
    case Kind::Error:
        QMessageBox::critical(parent, title, text);
        return IDOK;
    case Kind::YesNo:
        // Anything but Yes counts as IDNO, including closing the box.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                   ? IDYES
                   : IDNO;
    case Kind::WarningYesNo:
        return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                   ? IDYES
                   : IDNO;
    case Kind::RetryCancel:
        break;
    }
    // RetryCancel is answered after the switch, so every path through the function returns a
    // value.
    return QMessageBox::critical(parent, title, text, QMessageBox::Retry | QMessageBox::Cancel) == QMessageBox::Retry
               ? IDRETRY
               : IDCANCEL;
}

void ShowRangeError(QWidget* parent, long min, long max)
{
    // Numbers are padded to three places, so 5 appears with two leading spaces. Going through
    // Message lets the message hook see this text too.
    Message(parent, QString::asprintf("%3ld から %3ld 迄の整数を入力してください。", min, max), Kind::Warning);
}

int RunModal(QDialog& dialog)
{
    if (TheModalHook())
        return TheModalHook()(dialog);
    return dialog.exec();
}

QString AskYakuFile(QWidget* parent, const QString& title, const QString& folder, bool save)
{
    if (TheFileHook())
        return TheFileHook()(title, save);
    const QString filter = QStringLiteral("役ﾃﾞｰﾀ (*.KYD *.kyd)");
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Added to a name typed without an extension: "abc" comes back as "abc.KYD".
    dialog.setDefaultSuffix(QStringLiteral("KYD"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void SetMessageHook(MessageHook hook) { TheMessageHook() = std::move(hook); }
void SetModalHook(ModalHook hook) { TheModalHook() = std::move(hook); }
void SetFileHook(FileHook hook) { TheFileHook() = std::move(hook); }
} // namespace editorprompt
