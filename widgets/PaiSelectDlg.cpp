/*
 * Offers the tile kinds in a grid and applies each choice to the target grid at once. The grid is
 * filled in kind order from empty, so a cell index is also a tile kind. Target, mode and the mark
 * flag have to be set before the dialog is first initialised, because OnInitDialog uses them for
 * the marks, the delete button and the position.
 */
#include "widgets/PaiSelectDlg.h"

#include "widgets/ControlId.h"
#include "widgets/PaiSelectStatic.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
constexpr int kGap = 16;
constexpr int kSuitFirst = 9;
constexpr int kSuitLast = 26;
} // namespace

QPushButton* LayOutTileDialog(CPalDialog* dialog, QWidget* grid, QPushButton* ok, QPushButton* cancel,
                              QPushButton* remove)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ok, cancel, remove})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(grid, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // Ties the dialog to its size hint, so it follows the grid's fixed size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return remove;
}

void PlaceBesideTarget(QWidget* dialog, const QWidget* target)
{
    if (!target)
        return;
    dialog->adjustSize();
    const QRect t(target->mapToGlobal(QPoint(0, 0)), target->size());
    const QSize size = dialog->frameGeometry().size();
    const QScreen* screen = target->screen() ? target->screen() : QGuiApplication::primaryScreen();
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 1 << 16, 1 << 16);
    const int x = t.x() + (t.width() - size.width()) / 2;
    int y = t.bottom() + 1 + kGap;
    // Example: on a screen 768 high, a target at y 600 with height 60 puts a dialog of height 200
    // at 676. It would end at 876, so it goes above, to 600 - 16 - 200 = 384.
    if (y + size.height() > s.bottom() + 1)
    {
        const int above = t.y() - kGap - size.height();
        y = above >= s.y() ? above : dialog->y();
    }
    dialog->move(x, y);
}

CPaiSelectDlg::CPaiSelectDlg(QWidget* parent) : CPalDialog(kTemplateId, parent), m_pGrid(new CPaiSelectStatic(this))
{
    setWindowTitle(QStringLiteral("牌の選択"));
    SetControlId(m_pGrid, kGridId);
    QPushButton* remove =
        LayOutTileDialog(this, m_pGrid, AddButton(IDOK, QStringLiteral("OK")),
                         AddButton(IDCANCEL, QStringLiteral("キャンセル")), AddButton(kDeleteId, QStringLiteral("削除(&D)")));
    connect(remove, &QPushButton::clicked, this, &CPaiSelectDlg::OnDelete);
    connect(m_pGrid, &CPaiSelectStatic::CellChosen, this, &CPaiSelectDlg::OnCellChosen);
}

bool CPaiSelectDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pGrid->SetSelectable(true);
    // Nine by four gives 36 cells for the 34 kinds. This has to precede ResizeToGrid, which reads
    // the column and row counts.
    m_pGrid->SetGrid(9, 4);
    m_pGrid->SetPalette(GetPalette());
    m_pGrid->ResizeToGrid();
    m_pGrid->Clear();
    for (int kind = 0; kind < CPaiSelectStatic::kKinds; ++kind)
        m_pGrid->AddPai(kind);
    if (m_bMarkSuits)
    {
        for (int kind = kSuitFirst; kind <= kSuitLast; ++kind)
            m_pGrid->SetMark(kind, 1);
    }
    if (m_nMode != kModeAdd)
    {
        QPushButton* remove = FindControl<QPushButton>(this, kDeleteId);
        remove->setEnabled(false);
        remove->hide();
    }
    // Runs after the delete button is hidden, since a hidden button takes no room in the layout
    // being measured.
    PlaceBesideTarget(this, m_pTarget);
    m_pGrid->setFocus();
    return true;
}

void CPaiSelectDlg::OnCellChosen(int, int cell)
{
    if (!m_pTarget)
        return;
    // For a mark the cell is a position in the target, for an addition it is a kind. A refusal by
    // AddPai is not reported.
    if (m_nMode == kModeMarks)
        m_pTarget->ToggleMark(cell);
    else if (m_nMode == kModeAdd && !(m_bMarkSuits && m_pGrid->GetMark(cell)))
        m_pTarget->AddPai(cell);
}

void CPaiSelectDlg::OnDelete()
{
    if (m_pTarget && m_nMode == kModeAdd)
        m_pTarget->RemoveAt(-1);
}
