/*
 * Asks the user to confirm a change of one yaku that also reaches the yaku linked to it, and lists
 * those. The constructor sets the wording for clearing; OnInitDialog swaps in the texts of the
 * other modes and fills the list. No record is changed here: the caller works out the marks
 * beforehand and acts on the result code.
 */
#include "editors/rules/YakuClearDlg.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/TransStatic.h"
#include "widgets/WheelListBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "editors/rules/YakuRecordFields.h"

// The marks run parallel to the rows: a nonzero entry i lists row i. They are copied, while the
// rows are only viewed and must outlive the dialog.
CYakuClearDlg::CYakuClearDlg(std::span<const YakuSlotRecord> rows, int row, const std::vector<int>& marks,
                             int mode, QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Rows(rows), m_nRow(row), m_Marks(marks), m_nMode(mode)
{
    setWindowTitle(QStringLiteral("役のクリア"));
    auto label = [this](int id, const QString& text)
    {
        auto* l = new CTransStatic(text, this);
        SetControlId(l, id);
        return l;
    };
    CTransStatic* open = label(kOpenId, QStringLiteral("役：［"));
    m_pName = label(kNameId, QString());
    m_pRelation = label(kRelationId, QStringLiteral("］は、以下の役の基本役です。"));
    m_pEffect = label(kEffectId, QStringLiteral("これらの役に影響を及ぼす場合があります。"));
    m_pQuestion = label(kQuestionId, QStringLiteral("本当にクリアしてもよろしいですか？"));
    m_pList = new CWheelListBox(this);
    SetControlId(m_pList, kListId);
    m_pList->setSelectionMode(QAbstractItemView::NoSelection);
    m_pList->setMinimumSize(260, 120);
    auto* nameRow = new QHBoxLayout;
    // The sentence is split over three labels so that the name can be set by itself; without
    // spacing they read as one line.
    nameRow->setSpacing(0);
    nameRow->addWidget(open);
    nameRow->addWidget(m_pName);
    nameRow->addWidget(m_pRelation);
    nameRow->addStretch();
    auto* content = new QVBoxLayout;
    content->addLayout(nameRow);
    content->addWidget(m_pList, 1);
    content->addWidget(m_pEffect);
    content->addWidget(m_pQuestion);
    LayOutMessageDialog(this, content,
                        {AddButton(IDOK, QStringLiteral("OK")),
                         AddButton(IDCANCEL, QStringLiteral("キャンセル")),
                         AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}

bool CYakuClearDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    // A row out of range leaves the name blank.
    if (m_nRow >= 0 && static_cast<std::size_t>(m_nRow) < m_Rows.size())
        m_pName->setText(QString::fromStdString(yakurec::GetName(m_Rows[static_cast<std::size_t>(m_nRow)])));
    // Clearing keeps the constructor's texts. Switching off keeps the relation label as well,
    // since its list also holds derived yaku.
    if (m_nMode == kDisable)
    {
        setWindowTitle(QStringLiteral("役を［使用しない］に設定"));
        m_pEffect->setText(QStringLiteral("これらの役も使用できなくなります。"));
        m_pQuestion->setText(QStringLiteral("本当に役を［使用しない］に設定しますか？"));
    }
    else if (m_nMode == kEnable)
    {
        // The list holds the yaku this one derives from.
        setWindowTitle(QStringLiteral("役を［使用する］に設定"));
        m_pRelation->setText(QStringLiteral("］は、以下の役の派生役です。"));
        m_pEffect->setText(QStringLiteral("これらの役も使用されます。"));
        m_pQuestion->setText(QStringLiteral("本当に役を［使用する］に設定しますか？"));
    }
    m_pList->clear();
    // The loop stops at the shorter of the two, so a short mark vector is not read past its end.
    for (std::size_t i = 0; i < m_Rows.size() && i < m_Marks.size(); ++i)
    {
        if (m_Marks[i])
            m_pList->addItem(QString::fromStdString(yakurec::GetName(m_Rows[i])));
    }
    return true;
}

// Reads the list widget itself, so the result is empty until OnInitDialog has run.
QStringList CYakuClearDlg::GetListedNames() const
{
    QStringList names;
    for (int i = 0; i < m_pList->count(); ++i)
        names.append(m_pList->item(i)->text());
    return names;
}
