/*
 * Sets up the profile dialog for a user's own character on top of the shared profile base. The
 * constructor arranges the inherited controls and adds a hidden note; OnInitDialog then decides
 * whether cancelling is possible. OnCancel reads that decision back from the Cancel button's
 * enabled state, so the button is the one place it is kept.
 */
#include "chareditor/UserCharProfileDlg.h"

#include "characters/CharCatalog.h"
#include "chareditor/ProfileLayout.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

CUserCharProfileDlg::CUserCharProfileDlg(QWidget* parent)
    : CProfileDlgBase(kTemplateId, QStringLiteral("ﾕｰｻﾞｰｷｬﾗｸﾀｰの設定"), Options{true, true, true, true},
                      parent)
{
    profilelayout::Build(this,
                         profilelayout::Fields{m_pFaceGroup, m_pName, m_pSex, m_pAge, m_pProfile, m_pNoSort},
                         {m_pOk, m_pCancel, m_pVoice, AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
    // Why the first character cannot be cancelled, above everything else.
    m_pFirstNote =
        new CTransStatic(QStringLiteral("対局では、このキャラクターがあなたの席に着きます。\n"
                                        "名前などを決めて「OK」を押してください。後から変更できます。"),
                         this);
    m_pFirstNote->setWordWrap(true);
    SetControlId(m_pFirstNote, kFirstNoteId);
    m_pFirstNote->hide();
    // Should the layout not be a box layout, the note stays a child of the dialog without a place
    // in it.
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->insertWidget(0, m_pFirstNote);
}

bool CUserCharProfileDlg::OnInitDialog()
{
    CProfileDlgBase::OnInitDialog();
    // An empty name stays editable even with the lock on.
    if (!m_pName->text().isEmpty())
        m_pName->setReadOnly(m_bNameLock);
    // The first user character cannot be skipped: the note says why.
    const bool first = m_bNewChara && Catalog().GetUserCount() == 0;
    m_pCancel->setEnabled(!first);
    m_pFirstNote->setVisible(first);
    return true;
}

void CUserCharProfileDlg::OnCancel()
{
    if (m_pCancel->isEnabled())
        CProfileDlgBase::OnCancel();
}
