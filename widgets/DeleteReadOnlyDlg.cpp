/*
 * Asks whether a read-only file should be deleted, with OK, cancel and help buttons. The
 * constructor leaves the message empty and OnInitDialog puts the file name into it, so
 * m_strFileName must be set before the dialog is initialised.
 */
#include "widgets/DeleteReadOnlyDlg.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/TransStatic.h"

CDeleteReadOnlyDlg::CDeleteReadOnlyDlg(QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_pMessage(new CTransStatic(QString(), this))
{
    setWindowTitle(QStringLiteral("ファイル削除の確認"));
    SetControlId(m_pMessage, kMessageId);
    m_pMessage->setWordWrap(true);
    m_pMessage->setMinimumWidth(280);
    LayOutMessageDialog(this, m_pMessage,
                        {AddButton(IDOK, QStringLiteral("OK")), AddButton(IDCANCEL, QStringLiteral("キャンセル")),
                         AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}

bool CDeleteReadOnlyDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pMessage->setText(m_strFileName + QStringLiteral("は読み込み専用ファイルですが削除しますか？"));
    return true;
}
