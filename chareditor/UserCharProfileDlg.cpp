#include "chareditor/UserCharProfileDlg.h"

#include "characters/CharCatalog.h"
#include "chareditor/ProfileLayout.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/TransGroupBox.h"

#include <QLineEdit>
#include <QPushButton>

CUserCharProfileDlg::CUserCharProfileDlg(QWidget* parent)
    : CProfileDlgBase(kTemplateId, QStringLiteral("ﾕｰｻﾞｰｷｬﾗｸﾀｰの設定"), Options{true, true, true, true},
                      parent)
{
    profilelayout::Build(this,
                         profilelayout::Fields{m_pFaceGroup, m_pName, m_pSex, m_pAge, m_pProfile, m_pNoSort},
                         {m_pOk, m_pCancel, m_pVoice, AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}

bool CUserCharProfileDlg::OnInitDialog()
{
    CProfileDlgBase::OnInitDialog();
    if (!m_pName->text().isEmpty())
        m_pName->setReadOnly(m_bNameLock);
    // The first user character cannot be skipped.
    if (m_bNewChara)
        m_pCancel->setEnabled(Catalog().GetUserCount() > 0);
    return true;
}
