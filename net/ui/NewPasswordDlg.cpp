/*
 * Takes a new password typed twice and hands it back in m_strPassword. Run() stores the proposal
 * there, OnInitDialog() copies it into the first field, and OnOK() overwrites it once both entries
 * agree and PasswordPasses() accepts them. The one member is both input and result, so a caller
 * may take it as the answer only when Run() returned IDOK; after a cancel it still holds the
 * proposal.
 */
#include "net/ui/NewPasswordDlg.h"

#include "net/ui/NetBox.h"
#include "net/ui/NetDialogParts.h"
#include "widgets/ControlId.h"
#include "widgets/TransStatic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CNewPasswordDlg::CNewPasswordDlg(QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_pPassword(NewPasswordEdit(this, kPasswordId)),
      m_pConfirm(NewPasswordEdit(this, kConfirmId))
{
    setWindowTitle(QStringLiteral("新規ﾊﾟｽﾜｰﾄﾞの入力"));
    auto* intro = new CTransStatic(
        QStringLiteral("新規ﾌﾟﾚｲﾔｰとして現在のﾎｽﾄに登録します。ﾊﾟｽﾜｰﾄﾞ入力してください。"), this);
    intro->setWordWrap(true);
    auto* grid = new QGridLayout;
    auto* first = new CTransStatic(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ(&N)"), this);
    first->setBuddy(m_pPassword);
    auto* second = new CTransStatic(QStringLiteral("ﾊﾟｽﾜｰﾄﾞの確認入力(&F)"), this);
    second->setBuddy(m_pConfirm);
    grid->addWidget(first, 0, 0);
    grid->addWidget(m_pPassword, 0, 1);
    grid->addWidget(second, 1, 0);
    grid->addWidget(m_pConfirm, 1, 1);
    QHBoxLayout* buttons =
        ButtonRow({AddButton(IDOK, QStringLiteral("OK")), AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ"))});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(intro);
    layout->addSpacing(4);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The wrapped intro gets at least the width of the grid. This has to be set before the next
    // line measures the dialog and fixes its size.
    intro->setMinimumWidth(grid->sizeHint().width());
    setFixedSize(sizeHint());
}

int CNewPasswordDlg::Run(const QString& proposed)
{
    SetProposed(proposed);
    return DoModal();
}

bool CNewPasswordDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pPassword->setText(m_strPassword);
    if (m_strPassword.isEmpty())
        m_pPassword->setFocus();
    else
        m_pConfirm->setFocus();
    return true;
}

void CNewPasswordDlg::OnOK()
{
    const QString password = m_pPassword->text();
    if (password.isEmpty())
    {
        NetBox(this, QStringLiteral("新しいﾊﾟｽﾜｰﾄﾞが入力されていません。"));
        m_pPassword->setFocus();
        return;
    }
    const bool same = password == m_pConfirm->text();
    if (!same)
        NetBox(this, QStringLiteral(
                         "新しいﾊﾟｽﾜｰﾄﾞと再入力したﾊﾟｽﾜｰﾄﾞが一致しません。もう一度新しいﾊﾟｽﾜｰﾄﾞを確認して"
                         "入力してください。"));
    // The short circuit skips PasswordPasses() after a mismatch. Either failure empties both
    // fields and keeps the dialog open, with m_strPassword untouched.
    if (!same || !PasswordPasses(this, password, true))
    {
        m_pPassword->clear();
        m_pConfirm->clear();
        m_pPassword->setFocus();
        return;
    }
    m_strPassword = password;
    CPalDialog::OnOK();
}
