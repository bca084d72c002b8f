/*
 * Lets the user mark several yaku in a list and hands back their ids. The constructor fills the
 * list from the table; until OnOK runs, GetSelection still answers with the selection passed in.
 */
#include "ruletools/YakuPickDlg.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "rules/Yaku.h"
#include "rules/YakuData.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int kPickableIds = 56;
} // namespace

CYakuPickDlg::CYakuPickDlg(const CYakuData& table, const std::vector<uint8_t>& selection, QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Selection(selection), m_pList(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("役"));
    SetControlId(m_pList, kList);
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int id = 0; id < kPickableIds; ++id)
    {
        const CYaku* yaku = table.GetYaku(id);
        if (!yaku || !table.IsEnabled(id))
            continue;
        // Giving the list as parent inserts the item at once, which setSelected needs to take
        // effect. The id is stored because skipped yaku make row and id differ.
        auto* item = new QListWidgetItem(QString::fromStdString(yaku->m_strName), m_pList);
        item->setData(Qt::UserRole, id);
        item->setSelected(std::find(selection.begin(), selection.end(), id) != selection.end());
    }
    m_pList->setMinimumSize(180, 260);
    auto* content = new QVBoxLayout;
    content->addWidget(m_pList);
    LayOutMessageDialog(this, content, {AddButton(IDOK, QStringLiteral("OK"))});
}

void CYakuPickDlg::OnOK()
{
    // A preselected id that got no row is dropped here.
    m_Selection.clear();
    for (int row = 0; row < m_pList->count() && static_cast<int>(m_Selection.size()) < kMaxSelection; ++row)
    {
        const QListWidgetItem* item = m_pList->item(row);
        if (item->isSelected())
            m_Selection.push_back(static_cast<uint8_t>(item->data(Qt::UserRole).toInt()));
    }
    CPalDialog::OnOK();
}
