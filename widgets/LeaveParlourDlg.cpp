/*
 * Builds a Yes/No question whose two answers close the dialog with their own ids.
 */
#include "widgets/LeaveParlourDlg.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/TransStatic.h"

#include <QPushButton>

CLeaveParlourDlg::CLeaveParlourDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Tilvar"));
    auto* message = new CTransStatic(QStringLiteral("雀荘「トップ」から退出します。よろしいですか？"), this);
    SetControlId(message, kMessageId);
    QPushButton* yes = AddButton(IDYES, QStringLiteral("はい(&Y)"));
    QPushButton* no = AddButton(IDNO, QStringLiteral("いいえ(&N)"));
    yes->setDefault(true);
    // The result of the dialog is the id passed to EndDialog, which is how the caller tells Yes
    // from No. Help gets no such connection, so it does not answer the question.
    connect(yes, &QPushButton::clicked, this, [this] { EndDialog(IDYES); });
    connect(no, &QPushButton::clicked, this, [this] { EndDialog(IDNO); });
    LayOutMessageDialog(this, message, {yes, no, AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}
