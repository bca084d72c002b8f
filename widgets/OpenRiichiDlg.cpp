/*
 * Puts a one-line question into the shared message layout. It connects no slots of its own, so the
 * answers rest on how CPalDialog treats the IDOK and IDCANCEL buttons.
 */
#include "widgets/OpenRiichiDlg.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/TransStatic.h"

COpenRiichiDlg::COpenRiichiDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Tilvar"));
    auto* message = new CTransStatic(QStringLiteral("オープンにしますか？"), this);
    SetControlId(message, kMessageId);
    LayOutMessageDialog(this, message,
                        {AddButton(IDOK, QStringLiteral("はい(&Y)")), AddButton(IDCANCEL, QStringLiteral("いいえ(&N)")),
                         AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}
