/*
 * Offers two ways to pick a local rule: by hand from a list, or through AutoSelect without showing
 * one. Both first fill m_Rules from the folder and end by copying one entry to m_Chosen, so
 * GetChosen gives an empty rule until AutoSelect returns true or OnOK succeeds. The list widget
 * and m_Rules are ordered independently, and the name shown in a row is the key that links them.
 * The string behind m_pCurrent belongs to the caller and must stay valid while the dialog uses it.
 */
#include "editors/rules/LocalRuleDlg.h"

#include "widgets/ControlId.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "widgets/WheelListBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/rules/EditorPrompts.h"

CLocalRuleDlg::CLocalRuleDlg(std::filesystem::path systemDir, std::string* current, QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_SystemDir(std::move(systemDir)), m_pCurrent(current)
{
    setWindowTitle(QStringLiteral("ローカルルール麻雀"));
    auto* label = new CTransStatic(QStringLiteral("ルール名(&N):"), this);
    SetControlId(label, kListLabelId);
    m_pList = new CWheelListBox(this);
    SetControlId(m_pList, kListId);
    // Sorting by text means a row number is no index into m_Rules. If two rules share a name,
    // FindRule gives the first one for both rows.
    m_pList->setSortingEnabled(true);
    m_pList->setMinimumSize(200, 160);
    label->setBuddy(m_pList);
    auto* group = new CTransGroupBox(QStringLiteral("コメント"), this);
    SetControlId(group, kCommentGroupId);
    m_pComment = new CTransStatic(QString(), group);
    SetControlId(m_pComment, kCommentId);
    m_pComment->setWordWrap(true);
    m_pComment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pComment->setMinimumSize(200, 140);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(10, 18, 10, 8);
    groupLayout->addWidget(m_pComment);

    m_pOk = AddButton(IDOK, QStringLiteral("OK"));
    QPushButton* cancel = AddButton(IDCANCEL, QStringLiteral("キャンセル"));
    QPushButton* help = AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"));
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(m_pList, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_pOk, cancel, help})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(left);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    connect(m_pList, &QListWidget::currentRowChanged, this, &CLocalRuleDlg::OnSelChange);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CLocalRuleDlg::OnOK);
}

bool CLocalRuleDlg::LoadLocalRules() { return ::LoadLocalRules(m_SystemDir, m_Rules); }

bool CLocalRuleDlg::AutoSelect(const std::function<int()>& random)
{
    if (!LoadLocalRules())
        return false;
    // A null m_pCurrent counts as no remembered name. A remembered name that no longer exists
    // gives -1, so the caller gets false and not a substitute.
    const int index = AutoSelectLocalRule(m_Rules, m_pCurrent ? *m_pCurrent : std::string(), random);
    if (index < 0)
        return false;
    m_Chosen = m_Rules[static_cast<std::size_t>(index)];
    return true;
}

bool CLocalRuleDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    if (!LoadLocalRules())
    {
        // A System folder that cannot be searched: as if cancelled.
        EndDialog(IDCANCEL);
        return false;
    }
    m_pList->clear();
    if (m_Rules.empty())
    {
        m_pList->addItem(QStringLiteral("存在しません"));
        // Disabling the list marks its row as a notice: OnSelChange and OnOK check isEnabled()
        // before looking up a row's text as a rule name.
        m_pList->setEnabled(false);
        m_pOk->setEnabled(false);
        return true;
    }
    for (const CLocalRuleInfo& rule : m_Rules)
        m_pList->addItem(QString::fromStdString(rule.m_strName));
    int row = 0;
    if (m_pCurrent)
    {
        // MatchFixedString ignores case, unlike FindRule; without a match the first sorted row is
        // selected.
        const auto found = m_pList->findItems(QString::fromStdString(*m_pCurrent), Qt::MatchFixedString);
        if (!found.isEmpty())
            row = m_pList->row(found.constFirst());
    }
    m_pList->setCurrentRow(row);
    // setCurrentRow signals only a change of row, so the comment and the OK button are refreshed
    // here in any case.
    OnSelChange();
    return true;
}

void CLocalRuleDlg::OnSelChange()
{
    const QListWidgetItem* item = m_pList->currentItem();
    const int index = item && m_pList->isEnabled() ? FindRule(item->text().toStdString()) : -1;
    m_pComment->setText(index < 0
                            ? QString()
                            : QString::fromStdString(m_Rules[static_cast<std::size_t>(index)].m_strComment));
    m_pOk->setEnabled(index >= 0);
}

// A double click gets here without the OK button, so the selection is resolved again. When that
// fails, the dialog stays open and m_Chosen and the caller's name keep their values.
void CLocalRuleDlg::OnOK()
{
    const QListWidgetItem* item = m_pList->currentItem();
    const int index = item && m_pList->isEnabled() ? FindRule(item->text().toStdString()) : -1;
    if (index < 0)
    {
        editorprompt::Message(this, QStringLiteral("Error(01)."));
        return;
    }
    m_Chosen = m_Rules[static_cast<std::size_t>(index)];
    if (m_pCurrent)
        *m_pCurrent = m_Chosen.m_strName;
    EndDialog(IDOK);
}
