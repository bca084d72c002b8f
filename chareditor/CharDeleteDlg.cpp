/*
 * Asks about a single character and hands the decision back through the dialog's result and two
 * public flags; it deletes nothing itself. The caller sets m_strName and m_nRemaining before the
 * dialog starts, since OnInitDialog reads them, and reads the flags after it ends.
 */
#include "chareditor/CharDeleteDlg.h"

#include "chareditor/PageLayout.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/TransStatic.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using pagelayout::Named;

CCharDeleteDlg::CCharDeleteDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("ｷｬﾗｸﾀｰの削除"));
    m_pName = Named(new CTransStatic(QString(), this), 1227);
    // Keeps Qt from reading a character name that contains tags as rich text.
    m_pName->setTextFormat(Qt::PlainText);
    QFont bold = m_pName->font();
    bold.setBold(true);
    m_pName->setFont(bold);
    m_pPictures = Named(new CBmpButton(QStringLiteral(" 画像データも削除する(&G)"), this), kPicturesId);
    m_pVoices = Named(new CBmpButton(QStringLiteral(" 音声データも削除する(&S)"), this), kVoicesId);
    // The flags follow the check boxes at each click, so they are current whichever button ends
    // the dialog.
    connect(m_pPictures, &CBmpButton::BnClicked, this,
            [this] { m_bDeletePictures = m_pPictures->GetCheck() != 0; });
    connect(m_pVoices, &CBmpButton::BnClicked, this,
            [this] { m_bDeleteVoices = m_pVoices->GetCheck() != 0; });

    auto* question = new QHBoxLayout;
    question->setSpacing(0);
    question->addWidget(Named(new CTransStatic(QStringLiteral("キャラクター["), this), 1601));
    question->addWidget(m_pName);
    question->addWidget(Named(new CTransStatic(QStringLiteral("]を削除します。"), this), 1602));
    question->addStretch();

    QPushButton* yes = AddButton(IDYES, QStringLiteral("はい(&Y)"));
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this, [this] { EndDialog(IDYES); });
    m_pAll = AddButton(kDeleteAllId, QStringLiteral("すべて削除(&A)"));
    // Leaves はい as the default button, so the default deletes one character and not all of them.
    m_pAll->setDefault(false);
    QPushButton* no = AddButton(IDNO, QStringLiteral("いいえ(&N)"));
    connect(no, &QPushButton::clicked, this, [this] { EndDialog(IDNO); });
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {yes, m_pAll, no, AddButton(IDCANCEL, QStringLiteral("キャンセル")),
                                AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(question);
    left->addWidget(Named(new CTransStatic(QStringLiteral("よろしいですか？"), this), 1603));
    left->addSpacing(12);
    left->addWidget(m_pPictures);
    left->addWidget(m_pVoices);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 12, 12);
    layout->setSpacing(16);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    // The window takes the size its layout asks for, so it fits the name set later in OnInitDialog
    // and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool CCharDeleteDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pPictures->SetBitmap(GetBackground());
    m_pVoices->SetBitmap(GetBackground());
    m_pName->setText(m_strName);
    m_bDeletePictures = false;
    m_bDeleteVoices = false;
    // With three characters left the button is enabled; with one left it would mean the same as
    // はい.
    m_pAll->setEnabled(m_nRemaining > 1);
    return true;
}

// The dialog's OK route answers for all characters; はい ends with IDYES through its own connection.
void CCharDeleteDlg::OnOK() { EndDialog(kDeleteAllId); }
