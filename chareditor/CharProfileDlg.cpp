/*
 * Adds a back button to the shared profile dialog and hands the inherited fields and all buttons
 * to the common layout, which places them.
 */
#include "chareditor/CharProfileDlg.h"

#include "chareditor/ProfileLayout.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/TransGroupBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CCharProfileDlg::CCharProfileDlg(QWidget* parent)
    : CProfileDlgBase(kTemplateId, QStringLiteral("キャラクターの設定"), Options{false, false, false, false},
                      parent)
{
    QPushButton* back = AddButton(kBackId, QStringLiteral("戻る"));
    connect(back, &QPushButton::clicked, this,
            [this]
            {
                // Set before EndDialog, so whatever runs as the dialog ends can already tell going
                // back from cancelling.
                m_bBackPressed = true;
                EndDialog(kBackId);
            });
    profilelayout::Build(
        this, profilelayout::Fields{m_pFaceGroup, m_pName, m_pSex, m_pAge, m_pProfile, m_pNoSort},
        {m_pOk, m_pCancel, m_pVoice, back, AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}
