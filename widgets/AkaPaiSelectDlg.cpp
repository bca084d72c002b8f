/*
 * Offers the red tile kinds in a grid of its own and turns clicks there into edits of another
 * grid, m_pTarget. The constructor builds and wires the controls, and OnInitDialog fills the grid.
 * Set m_pTarget before the dialog is initialised, because the dialog is placed beside it then.
 */
#include "widgets/AkaPaiSelectDlg.h"

#include "widgets/ControlId.h"
#include "widgets/PaiSelectDlg.h"
#include "widgets/PaiSelectStatic.h"

#include <QPushButton>

CAkaPaiSelectDlg::CAkaPaiSelectDlg(QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_pGrid(new CPaiSelectStatic(this))
{
    setWindowTitle(QStringLiteral("赤牌の選択"));
    SetControlId(m_pGrid, kGridId);
    QPushButton* remove =
        LayOutTileDialog(this, m_pGrid, AddButton(IDOK, QStringLiteral("OK")),
                         AddButton(IDCANCEL, QStringLiteral("キャンセル")), AddButton(kDeleteId, QStringLiteral("削除(&D)")));
    connect(m_pGrid, &CPaiSelectStatic::CellChosen, this,
            [this](int, int cell)
            {
                // The cell number indexes kKinds, so cell 2 adds kind 11. This relies on
                // OnInitDialog adding the kinds in array order.
                if (m_pTarget && cell >= 0 && cell < static_cast<int>(kKinds.size()))
                    m_pTarget->AddPai(kKinds[static_cast<std::size_t>(cell)]);
            });
    connect(remove, &QPushButton::clicked, this,
            [this]
            {
                if (m_pTarget)
                    m_pTarget->RemoveAt(-1);
            });
}

bool CAkaPaiSelectDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pGrid->SetSelectable(true);
    m_pGrid->SetGrid(static_cast<int>(kKinds.size()), 1);
    m_pGrid->SetPalette(GetPalette());
    m_pGrid->ResizeToGrid();
    m_pGrid->Clear();
    for (const int kind : kKinds)
        m_pGrid->AddPai(kind);
    PlaceBesideTarget(this, m_pTarget);
    m_pGrid->setFocus();
    return true;
}
