/*
 * Asks for the password of a registered name and compares it here when the registered one is
 * known. SetUp() must run before the dialog starts, as Run() does it, because the prompt and the
 * visibility of the change button depend on its arguments. OnOK() and OnChange() share
 * m_strPassword, the entry and result, and m_strRegistered, the value to match.
 */
#include "net/ui/PasswordDlg.h"

#include "net/ui/ChangePasswordDlg.h"
#include "net/ui/NetDialogParts.h"
#include "net/ui/PlayerCheckDlg.h"
#include "widgets/ControlId.h"
#include "widgets/TransStatic.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPasswordDlg::CPasswordDlg(QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_pPrompt(new CTransStatic(QString(), this)),
      m_pPassword(NewPasswordEdit(this, kPasswordId)),
      m_pChange(AddButton(kChangeId, QStringLiteral("ﾊﾟｽﾜｰﾄﾞ変更")))
{
    setWindowTitle(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ入力"));
    SetControlId(m_pPrompt, kPromptId);
    m_pPrompt->setWordWrap(true);
    m_pPrompt->setMinimumWidth(320);
    m_pPrompt->setMinimumHeight(36);
    m_pPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(m_pChange, &QPushButton::clicked, this, &CPasswordDlg::OnChange);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pChange);
    buttons->addStretch();
    buttons->addWidget(AddButton(IDOK, QStringLiteral("OK")));
    buttons->addWidget(AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_pPrompt);
    layout->addWidget(m_pPassword);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

void CPasswordDlg::SetUp(const QString& name, const QString& registered)
{
    m_strName = name;
    m_strRegistered = registered;
    m_pPrompt->setText(QStringLiteral("「%1」は登録されています。登録ﾊﾟｽﾜｰﾄﾞを入力してください。").arg(name));
    // Without the registered password a change cannot be proved here: the
    // change goes through the connect dialog before joining.
    m_pChange->setVisible(!registered.isEmpty());
}

int CPasswordDlg::Run(const QString& name, const QString& registered)
{
    SetUp(name, registered);
    return DoModal();
}

bool CPasswordDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pPassword->setText(m_strPassword);
    m_pPassword->setFocus();
    // The size is fixed here and not in the constructor, because SetUp() sets the prompt text and
    // may hide the change button, and both alter the size hint.
    setFixedSize(sizeHint());
    return true;
}

void CPasswordDlg::OnOK()
{
    m_strPassword = m_pPassword->text();
    if (!PasswordPasses(this, m_strPassword))
    {
        m_pPassword->setFocus();
        return;
    }
    // An empty m_strRegistered means there is nothing to compare with, and the entry is accepted
    // as it is. On a mismatch both answers of the check dialog lead back to this one: IDOK leaves
    // the typed text for correction, anything else empties the field.
    if (!m_strRegistered.isEmpty() && m_strPassword != m_strRegistered)
    {
        CPlayerCheckDlg check(this);
        if (check.DoModal() != IDOK)
            m_strPassword.clear();
        m_pPassword->setText(m_strPassword);
        m_pPassword->setFocus();
        return;
    }
    CPalDialog::OnOK();
}

void CPasswordDlg::OnChange()
{
    CChangePasswordDlg change(this);
    // A successful change replaces the registered value as well, so the new password put in the
    // field matches at the next OK. A cancelled change empties the field and leaves
    // m_strRegistered as it was.
    if (change.Run(m_strRegistered) == IDOK)
        m_strPassword = m_strRegistered = change.m_strNew;
    else
        m_strPassword.clear();
    m_pPassword->setText(m_strPassword);
}
