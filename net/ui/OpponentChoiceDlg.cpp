/*
 * Lets the user tick up to three candidates and turns the outcome into an answer code, within a
 * time limit. The constructor fills the list and starts the timer, so the wait runs from
 * construction and not from Choose(). OK, cancel and timeout each set m_nAnswer before the dialog
 * ends, and Choose() reads it after DoModal() to decide whether to hand over the ticked ids.
 */
#include "net/ui/OpponentChoiceDlg.h"

#include "net/ui/NetDialogParts.h"
#include "platform/Cp932.h"
#include "widgets/ControlId.h"
#include "widgets/TransStatic.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

COpponentChoiceDlg::COpponentChoiceDlg(const std::vector<CVNET_CANDIDATE>& candidates, int waitMs,
                                       QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_pList(new QListWidget(this)), m_pWait(new QTimer(this))
{
    setWindowTitle(QStringLiteral("対戦相手の選択"));
    SetControlId(m_pList, kListId);
    for (const CVNET_CANDIDATE& c : candidates)
    {
        // The name may fill its array without a terminating zero, so strnlen bounds the read by
        // the array size.
        const std::string name(c.name, strnlen(c.name, sizeof c.name));
        QString text = QString::fromStdString(platform::ToUtf8(name));
        if (c.type == 3)
            text += QStringLiteral("  (コンピュータ)");
        auto* item = new QListWidgetItem(text, m_pList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, c.id);
    }
    m_pList->setMinimumSize(240, 180);
    auto* label = new CTransStatic(QStringLiteral("対戦する相手を3人まで選択してください。\n"
                                                  "残りの席にはコンピュータが入ります。"),
                                   this);
    label->setWordWrap(true);
    QHBoxLayout* buttons =
        ButtonRow({AddButton(IDOK, QStringLiteral("OK")), AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ"))});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(label);
    layout->addWidget(m_pList);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
    // Connected after the list is filled, so that setting up the items does not call
    // OnItemChanged().
    connect(m_pList, &QListWidget::itemChanged, this, &COpponentChoiceDlg::OnItemChanged);
    m_pWait->setSingleShot(true);
    connect(m_pWait, &QTimer::timeout, this,
            [this]
            {
                // Ends through done() and not through OnCancel(), which would replace kTimedOut
                // with kCancelled.
                m_nAnswer = kTimedOut;
                done(IDCANCEL);
            });
    // With a wait of zero or less the timer never starts and the user has no time limit.
    if (waitMs > 0)
        m_pWait->start(waitMs);
}

std::vector<uint32_t> COpponentChoiceDlg::Checked() const
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < m_pList->count(); ++i)
        if (m_pList->item(i)->checkState() == Qt::Checked)
            ids.push_back(m_pList->item(i)->data(Qt::UserRole).toUInt());
    return ids;
}

void COpponentChoiceDlg::OnItemChanged()
{
    // A fourth check would leave no seat for the user: the others close.
    const bool full = Checked().size() >= static_cast<std::size_t>(kMaxChosen);
    // setFlags() makes the list emit itemChanged, which would call this slot again from inside its
    // own loop. With five candidates and three ticked, the other two lose ItemIsEnabled; unticking
    // one leaves two, and all five are open again.
    const QSignalBlocker block(m_pList);
    for (int i = 0; i < m_pList->count(); ++i)
    {
        QListWidgetItem* item = m_pList->item(i);
        const bool open = !full || item->checkState() == Qt::Checked;
        item->setFlags(open ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsUserCheckable);
    }
}

uint32_t COpponentChoiceDlg::Choose(std::vector<uint32_t>& chosen)
{
    DoModal();
    // Unless OK was pressed, the caller's vector keeps its content. OK with nothing ticked gives
    // kChosen and an empty vector.
    if (m_nAnswer == kChosen)
        chosen = Checked();
    return m_nAnswer;
}

void COpponentChoiceDlg::OnOK()
{
    m_pWait->stop();
    m_nAnswer = kChosen;
    CPalDialog::OnOK();
}

void COpponentChoiceDlg::OnCancel()
{
    m_pWait->stop();
    m_nAnswer = kCancelled;
    CPalDialog::OnCancel();
}
