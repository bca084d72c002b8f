#include "app/widgets/OpenRiichiDlg.h"

#include "app/widgets/ControlId.h"
#include "app/widgets/DialogLayout.h"
#include "app/widgets/TransStatic.h"

COpenRiichiDlg::COpenRiichiDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Vezeru2001"));
    auto* message = new CTransStatic(QStringLiteral("オープンにしますか？"), this);
    SetControlId(message, kMessageId);
    LayOutMessageDialog(this, message,
                        {AddButton(IDOK, QStringLiteral("はい(&Y)")), AddButton(IDCANCEL, QStringLiteral("いいえ(&N)")),
                         AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}
