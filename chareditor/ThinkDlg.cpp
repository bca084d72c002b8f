/*
 * Hosts the view in a fixed-size dialog and routes its situation choices back into ShowSituation,
 * which remembers the number and refreshes the values.
 */
#include "chareditor/ThinkDlg.h"

#include "chareditor/StatThinkView.h"

#include <QVBoxLayout>

CThinkDlg::CThinkDlg(QWidget* parent) : CPalDialog(kTemplateId, parent), m_pView(new CStatThinkView(this))
{
    setWindowTitle(QStringLiteral("思考"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_pView);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_pView, &CStatThinkView::SituationChosen, this, &CThinkDlg::ShowSituation);
}

bool CThinkDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pView->Init(GetBackground(), m_nHanchanType);
    // Comes after Init, which fills the list this call selects from.
    ShowSituation(m_nSituation);
    return true;
}

void CThinkDlg::ShowSituation(int situation)
{
    // Kept even without a document, so that OnInitDialog can start from it.
    m_nSituation = situation;
    if (m_pDoc)
        m_pView->ShowSituation(*m_pDoc, situation);
}
