/*
 * Lets the player pick one of three ways to end a game. The constructor builds the radio buttons,
 * OnInitDialog applies m_nOffer and m_nChoice to them, and OnOK writes the selection back to
 * m_nChoice. The caller therefore sets both fields before OnInitDialog runs and reads m_nChoice
 * after the dialog closes.
 */
#include "widgets/GameExitDlg.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransStatic.h"

#include <QPushButton>
#include <QVBoxLayout>

CGameExitDlg::CGameExitDlg(QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_pMenu(nullptr), m_pSuspend(nullptr), m_pQuit(nullptr)
{
    setWindowTitle(QStringLiteral("ゲーム終了"));
    auto* message = new CTransStatic(QStringLiteral("次の方法で終了しますか？"), this);
    SetControlId(message, kMessageId);
    m_pMenu = new CRadioBtn(QStringLiteral("メニューに戻る(&M)"), this);
    m_pSuspend = new CRadioBtn(QStringLiteral("中断終了(&R)"), this);
    m_pQuit = new CRadioBtn(QStringLiteral("Tilvarの終了(&X)"), this);
    SetControlId(m_pMenu, kMenuId);
    SetControlId(m_pSuspend, kSuspendId);
    SetControlId(m_pQuit, kQuitId);
    // SetGroupIndex and GetGroupIndex are later given this first button, so the button order has
    // to match the kChoice values.
    SetGroupStart(m_pMenu);

    auto* content = new QVBoxLayout;
    content->addWidget(message);
    auto* radios = new QVBoxLayout;
    radios->setContentsMargins(16, 4, 0, 0);
    radios->setSpacing(4);
    for (CRadioBtn* radio : {m_pMenu, m_pSuspend, m_pQuit})
        radios->addWidget(radio);
    content->addLayout(radios);
    QPushButton* ok = AddButton(IDOK, QStringLiteral("OK"));
    SetGroupStart(ok);
    LayOutMessageDialog(this, content,
                        {ok, AddButton(IDCANCEL, QStringLiteral("キャンセル")),
                         AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}

bool CGameExitDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    for (CRadioBtn* radio : {m_pMenu, m_pSuspend, m_pQuit})
        radio->SetBitmap(GetBackground());
    if (m_nOffer == kOfferNoSuspend)
    {
        // A withheld button must not stay selected: a choice of 1 becomes 0, while 0, 2 and -1
        // pass unchanged.
        m_pSuspend->setEnabled(false);
        if (m_nChoice == kChoiceSuspend)
            m_nChoice = kChoiceMenu;
    }
    else if (m_nOffer == kOfferQuitOnly)
    {
        m_pMenu->setEnabled(false);
        m_pSuspend->setEnabled(false);
        m_nChoice = kChoiceQuit;
    }
    CRadioBtn::SetGroupIndex(m_pMenu, m_nChoice);
    return true;
}

void CGameExitDlg::OnOK()
{
    // Stored before the base class handles OK, so the result is already in place when the dialog
    // ends.
    m_nChoice = CRadioBtn::GetGroupIndex(m_pMenu);
    CPalDialog::OnOK();
}
