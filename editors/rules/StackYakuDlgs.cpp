/*
 * Asks whether the deal is to be stacked and, if so, for which yaku. AskStackedYaku runs the
 * question first and opens the list only after a yes. The list dialog fills its rows from the yaku
 * table and keeps the matching ids beside them, so that the chosen row leads back to an id.
 */
#include "editors/rules/StackYakuDlgs.h"

#include "rules/Yaku.h"
#include "rules/YakuTable.h"
#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/TransStatic.h"
#include "widgets/WheelListBox.h"

#include <QVBoxLayout>

#include "editors/rules/EditorPrompts.h"

CStackYakuAskDlg::CStackYakuAskDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("役の積み込み"));
    auto* text = new CTransStatic(QStringLiteral("特定の役を作るようにしますか？"), this);
    SetControlId(text, kQuestionId);
    LayOutMessageDialog(this, text,
                        {AddButton(IDOK, QStringLiteral("はい(&Y)")),
                         AddButton(IDCANCEL, QStringLiteral("いいえ(&N)")),
                         AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}

// The table is held by reference and read when the dialog is initialised, so it must outlive the
// dialog.
CStackYakuSelectDlg::CStackYakuSelectDlg(const CYakuTable& table, QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Table(table)
{
    setWindowTitle(QStringLiteral("積み込み役の選択"));
    auto* label = new CTransStatic(QStringLiteral("役(&Y):"), this);
    SetControlId(label, kListLabelId);
    m_pList = new CWheelListBox(this);
    SetControlId(m_pList, kListId);
    m_pList->setMinimumSize(180, 200);
    label->setBuddy(m_pList);
    auto* content = new QVBoxLayout;
    content->addWidget(label);
    content->addWidget(m_pList, 1);
    LayOutMessageDialog(this, content,
                        {AddButton(IDOK, QStringLiteral("OK")),
                         AddButton(IDCANCEL, QStringLiteral("キャンセル")),
                         AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CStackYakuSelectDlg::OnOK);
}

bool CStackYakuSelectDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pList->clear();
    m_Ids.clear();
    for (int id = 0; id < kBuiltinYakuCount; ++id)
    {
        const CYaku* yaku = m_Table.GetYaku(static_cast<uint8_t>(id));
        // Skipped ids leave gaps, so a row number is not an id: if only 3 and 7 qualify, row 1
        // stands for id 7. m_Ids therefore grows together with the list.
        if (!yaku || !m_Table.IsEnabled(static_cast<uint8_t>(id)) || yaku->GetKind() != kYakuKindPattern)
            continue;
        m_pList->addItem(QString::fromStdString(yaku->m_strName));
        m_Ids.push_back(id);
    }
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    m_nChosen = -1;
    return true;
}

void CStackYakuSelectDlg::OnOK()
{
    const int row = m_pList->currentRow();
    // With an empty list there is no current row; the dialog then stays open and can only be left
    // by cancelling.
    if (row < 0 || static_cast<std::size_t>(row) >= m_Ids.size())
        return;
    m_nChosen = m_Ids[static_cast<std::size_t>(row)];
    EndDialog(IDOK);
}

int AskStackedYaku(const CYakuTable& table, QWidget* parent)
{
    CStackYakuAskDlg ask(parent);
    // Any result other than IDOK counts as declining and gives -1.
    if (editorprompt::RunModal(ask) != IDOK)
        return -1;
    CStackYakuSelectDlg select(table, parent);
    if (editorprompt::RunModal(select) != IDOK)
        return -1;
    return select.GetChosenYaku();
}
