/*
 * Runs a dialog that changes a password. The caller hands the registered password to Run; OnOK
 * then checks the new password, its confirmation and the old password in that order, and a failed
 * check keeps the dialog open with the focus on the field to correct. When all pass, the new
 * password is left in m_strNew for the caller.
 */
#include "net/ui/ChangePasswordDlg.h"

#include "net/ui/NetBox.h"
#include "net/ui/NetDialogParts.h"
#include "widgets/ControlId.h"
#include "widgets/TransStatic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const QString kNoNew = QStringLiteral("新しいﾊﾟｽﾜｰﾄﾞが入力されていません。");
const QString kMismatch =
    QStringLiteral("新しいﾊﾟｽﾜｰﾄﾞと再入力したﾊﾟｽﾜｰﾄﾞが一致しません。もう一度新しいﾊﾟｽﾜｰﾄﾞを確認して"
                   "入力してください。");
const QString kWrongOld = QStringLiteral("古いﾊﾟｽﾜｰﾄﾞが正しくありません。");
} // namespace

CChangePasswordDlg::CChangePasswordDlg(QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_pOld(NewPasswordEdit(this, kOldId)),
      m_pNew(NewPasswordEdit(this, kNewId)), m_pConfirm(NewPasswordEdit(this, kConfirmId))
{
    setWindowTitle(QStringLiteral("ﾊﾟｽﾜｰﾄﾞの変更"));
    auto* grid = new QGridLayout;
    int row = 0;
    // The buddy makes each label's shortcut, such as Alt+O, jump to its field.
    for (auto [text, edit] : {std::pair{QStringLiteral("古いﾊﾟｽﾜｰﾄﾞ(&O)"), m_pOld},
                              std::pair{QStringLiteral("新しいﾊﾟｽﾜｰﾄﾞ(&N)"), m_pNew},
                              std::pair{QStringLiteral("新しいﾊﾟｽﾜｰﾄﾞの確認入力(&F)"), m_pConfirm}})
    {
        auto* label = new CTransStatic(text, this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    QHBoxLayout* buttons =
        ButtonRow({AddButton(IDOK, QStringLiteral("OK")), AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ"))});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

int CChangePasswordDlg::Run(const QString& registered)
{
    // m_strNew is not reset here, so after a cancel it still holds what an earlier run left; the
    // result of DoModal has to be checked first.
    m_strRegistered = registered;
    return DoModal();
}

void CChangePasswordDlg::OnOK()
{
    const QString oldText = m_pOld->text();
    const QString newText = m_pNew->text();
    const QString confirm = m_pConfirm->text();
    // Both new fields are emptied together, since a confirmation is worth nothing without the text
    // it repeats.
    auto clearNew = [this]
    {
        m_pNew->clear();
        m_pConfirm->clear();
        m_pNew->setFocus();
    };
    if (newText.isEmpty())
    {
        NetBox(this, kNoNew);
        m_pNew->setFocus();
        return;
    }
    if (!PasswordPasses(this, newText, true))
    {
        clearNew();
        return;
    }
    // Compared exactly, including case and blanks.
    if (newText != confirm)
    {
        NetBox(this, kMismatch);
        clearNew();
        return;
    }
    if (oldText.isEmpty())
    {
        NetBox(this, QStringLiteral("古いﾊﾟｽﾜｰﾄﾞが入力されていません。"));
        m_pOld->setFocus();
        return;
    }
    // An old password that breaks the rules gets the same answer as one that does not match.
    if (!PasswordPasses(this, oldText, true))
    {
        NetBox(this, kWrongOld);
        m_pOld->clear();
        m_pOld->setFocus();
        return;
    }
    // With nothing registered, the accepted old password is stored as the registered one, where
    // the caller can read it after the run.
    if (m_strRegistered.isEmpty())
        m_strRegistered = oldText;
    else if (oldText != m_strRegistered)
    {
        NetBox(this, kWrongOld);
        m_pOld->clear();
        m_pOld->setFocus();
        return;
    }
    // Set only after every check has passed, just before the dialog closes.
    m_strNew = newText;
    CPalDialog::OnOK();
}
