/*
 * Runs three small dialogs: the choice of a base yaku, the question whether its settings overwrite
 * this yaku, and the choice of excluded yaku. The constructors build the controls, OnInitDialog
 * fills the lists from the rows, and OnOK turns the selection into the value the getters return.
 * The rows are held as a span, so the caller's records must outlive the dialog. The base list
 * finds its yaku through a parallel vector of ids, the exclusion list by the name shown.
 */
#include "editors/rules/YakuChoiceDlgs.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/TransStatic.h"
#include "widgets/WheelListBox.h"

#include <QVBoxLayout>

#include <functional>

#include "editors/rules/YakuRecordFields.h"
#include "editors/rules/YakuWorkingCopy.h"

namespace
{
QString NameOf(const YakuSlotRecord& r) { return QString::fromStdString(yakurec::GetName(r)); }

// One bit per id, lowest bit first: id 10 is bit 2 of byte 1. The 32 bytes cover ids 0-255, and an
// id outside them must not be passed.
bool InSet(const std::array<uint8_t, 32>& set, int id)
{
    return (set[static_cast<std::size_t>(id / 8)] >> (id % 8) & 1) != 0;
}

QList<QPushButton*> StandardButtons(const std::function<QPushButton*(int, const QString&)>& add)
{
    // A braced list is evaluated from left to right, so the buttons are created in the order
    // written.
    return {add(IDOK, QStringLiteral("OK")), add(IDCANCEL, QStringLiteral("キャンセル")),
            add(ID_HELP, QStringLiteral("ヘルプ(&H)"))};
}
} // namespace

CKihonYakuSelDlg::CKihonYakuSelDlg(std::span<const YakuSlotRecord> rows, int ownId, int baseId,
                                   QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Rows(rows), m_nOwnId(ownId), m_nBaseId(baseId)
{
    setWindowTitle(QStringLiteral("基本役の選択"));
    auto* label = new CTransStatic(QStringLiteral("役(&Y):"), this);
    SetControlId(label, kListLabelId);
    m_pList = new CWheelListBox(this);
    SetControlId(m_pList, kListId);
    m_pList->setMinimumSize(200, 220);
    label->setBuddy(m_pList);
    auto* content = new QVBoxLayout;
    content->addWidget(label);
    content->addWidget(m_pList, 1);
    LayOutMessageDialog(this, content,
                        StandardButtons([this](int id, const QString& text) { return AddButton(id, text); }));
    // A double click takes the same path as the OK button.
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CKihonYakuSelDlg::OnOK);
}

bool CKihonYakuSelDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pList->clear();
    m_Ids.clear();
    m_pList->addItem(QStringLiteral("(なし)"));
    // Each list row gets an entry in m_Ids, the "none" row included, so a row number can index the
    // ids directly.
    m_Ids.push_back(kNoYaku);
    int selected = 0;
    for (std::size_t i = 0; i < m_Rows.size(); ++i)
    {
        const YakuSlotRecord& r = m_Rows[i];
        // A yaku that is this one, or has it among its bases, is left out: choosing it would close
        // the base chain into a loop.
        if (yakurec::Type(r) != kYakuSlotPattern || yakurec::Id(r) == m_nOwnId ||
            !yakuwork::IsNotInBaseChain(m_Rows, static_cast<int>(i), m_nOwnId))
            continue;
        // Taken before the row is added, the count is the index the new row will get. A base that
        // is not listed leaves row 0, "none", selected.
        if (yakurec::Id(r) == m_nBaseId)
            selected = m_pList->count();
        m_pList->addItem(NameOf(r));
        m_Ids.push_back(yakurec::Id(r));
    }
    m_pList->setCurrentRow(selected);
    return true;
}

void CKihonYakuSelDlg::OnOK()
{
    const int row = m_pList->currentRow();
    // Row 0 and the -1 of an empty selection both mean no base.
    m_nBaseId = row > 0 && static_cast<std::size_t>(row) < m_Ids.size() ? m_Ids[static_cast<std::size_t>(row)]
                                                                        : kNoYaku;
    EndDialog(IDOK);
}

// There is no result to read afterwards; the answer is the code the dialog ends with.
CKihonYakuSetDlg::CKihonYakuSetDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("基本役の設定"));
    auto* text = new CTransStatic(QStringLiteral("基本役の設定をこの役に上書きしますか？"), this);
    SetControlId(text, kQuestionId);
    LayOutMessageDialog(this, text,
                        {AddButton(IDOK, QStringLiteral("はい(&Y)")),
                         AddButton(IDCANCEL, QStringLiteral("いいえ(&N)")),
                         AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}

CHaitaYakuDlg::CHaitaYakuDlg(std::span<const YakuSlotRecord> rows, int ownId, int count,
                             const std::array<uint8_t, 32>& set, QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Rows(rows), m_nOwnId(ownId), m_nCount(count), m_Set(set)
{
    setWindowTitle(QStringLiteral("排他役の選択"));
    auto* label = new CTransStatic(QStringLiteral("役(&Y):"), this);
    SetControlId(label, kListLabelId);
    m_pList = new CWheelListBox(this);
    SetControlId(m_pList, kListId);
    // In this mode a click toggles one row and leaves the others selected.
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_pList->setMinimumSize(200, 260);
    label->setBuddy(m_pList);
    auto* content = new QVBoxLayout;
    content->addWidget(label);
    content->addWidget(m_pList, 1);
    LayOutMessageDialog(this, content,
                        StandardButtons([this](int id, const QString& text) { return AddButton(id, text); }));
}

bool CHaitaYakuDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pList->clear();
    for (const YakuSlotRecord& r : m_Rows)
    {
        // Unlike the base list, this one takes a yaku of any type as long as its slot is filled.
        if (yakurec::IsEmpty(r) || yakurec::Id(r) == m_nOwnId)
            continue;
        m_pList->addItem(NameOf(r));
        if (InSet(m_Set, yakurec::Id(r)))
            m_pList->item(m_pList->count() - 1)->setSelected(true);
    }
    return true;
}

void CHaitaYakuDlg::OnOK()
{
    // The set is rebuilt from nothing, so an id whose yaku is no longer listed drops out of it.
    m_Set.fill(0);
    int count = 0;
    for (int i = 0; i < m_pList->count() && count < kYakuSlots; ++i)
    {
        if (!m_pList->item(i)->isSelected())
            continue;
        ++count;
        // The first other yaku of exactly that name.
        const std::string name = m_pList->item(i)->text().toStdString();
        for (const YakuSlotRecord& r : m_Rows)
        {
            if (!yakurec::IsEmpty(r) && yakurec::Id(r) != m_nOwnId && yakurec::GetName(r) == name)
            {
                const int id = yakurec::Id(r);
                // The same layout InSet reads: id 10 sets 1 << 2 in byte 1.
                m_Set[static_cast<std::size_t>(id / 8)] |= static_cast<uint8_t>(1u << (id % 8));
                break;
            }
        }
    }
    m_nCount = count;
    EndDialog(IDOK);
}
