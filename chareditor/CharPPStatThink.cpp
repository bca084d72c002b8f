/*
 * Shows a character's thinking figures for one situation at a time: opening the page and choosing
 * in the view both lead to ShowSituation, which hands the document to the view.
 */
#include "chareditor/CharPPStatThink.h"

#include "chareditor/StatThinkView.h"

#include <QVBoxLayout>

CCharPPStatThink::CCharPPStatThink(QWidget* parent)
    : CPalPropertyPage(kTemplateId, QStringLiteral("思考"), parent), m_pView(new CStatThinkView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_pView);
    layout->addStretch();
    connect(m_pView, &CStatThinkView::SituationChosen, this, &CCharPPStatThink::ShowSituation);
}

bool CCharPPStatThink::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    m_pView->Init(GetBackground(), m_nGameType);
    ShowSituation(m_nSituation);
    return true;
}

void CCharPPStatThink::ShowSituation(int situation)
{
    // Stored even without a document; before initialisation this sets the situation the page opens
    // with.
    m_nSituation = situation;
    if (m_pDoc)
        m_pView->ShowSituation(*m_pDoc, situation);
}
