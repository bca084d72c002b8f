/*
 * Offers the watchable groups in one tree and the seated players of the current group in the
 * other, and records the confirmed pair. Create() fills the groups and returns at once after
 * show(), so the owner has to look at the result later. A change of group refills the players and
 * clears the player id. Three places drive the OK button: the two selection slots and the focus
 * filter. The ids follow the selection while the window is open, so they count as a choice only
 * once the result is kChosen.
 */
#include "net/ui/WatchGroupDlg.h"

#include "net/NetWatchList.h"
#include "net/ui/NetBox.h"
#include "platform/Cp932.h"
#include "widgets/ControlId.h"
#include "widgets/TransStatic.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
constexpr int kIdRole = Qt::UserRole;

QTreeWidget* NewTree(QWidget* parent, int id)
{
    auto* tree = new QTreeWidget(parent);
    SetControlId(tree, id);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setMinimumSize(180, 160);
    return tree;
}

QTreeWidgetItem* NewItem(const INetWatchList::Entry& entry)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(platform::ToUtf8(entry.name)));
    item->setData(0, kIdRole, entry.id);
    return item;
}

// Zero stands for "nothing selected" throughout this class, so an entry with id 0 could not be
// chosen.
uint32_t IdOf(const QTreeWidgetItem* item) { return item ? item->data(0, kIdRole).toUInt() : 0; }
} // namespace

CWatchGroupDlg::CWatchGroupDlg(INetWatchList& session, QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Session(session), m_pGroups(NewTree(this, kGroupTreeId)),
      m_pPlayers(NewTree(this, kPlayerTreeId)), m_pOK(AddButton(IDOK, QStringLiteral("OK")))
{
    setWindowTitle(QStringLiteral("観戦ｸﾞﾙｰﾌﾟと観戦視点の選択"));
    auto* groupLabel = new CTransStatic(QStringLiteral("観戦するｸﾞﾙｰﾌﾟの選択"), this);
    SetControlId(groupLabel, 1328);
    auto* playerLabel = new CTransStatic(QStringLiteral("視点となるﾌﾟﾚｲﾔｰの選択"), this);
    SetControlId(playerLabel, 1329);
    auto* left = new QVBoxLayout;
    left->addWidget(groupLabel);
    left->addWidget(m_pGroups);
    auto* right = new QVBoxLayout;
    right->addWidget(playerLabel);
    right->addWidget(m_pPlayers);
    auto* trees = new QHBoxLayout;
    trees->addLayout(left);
    trees->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pOK);
    buttons->addWidget(AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(trees);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    m_pGroups->installEventFilter(this);
    m_pPlayers->installEventFilter(this);
    connect(m_pGroups, &QTreeWidget::currentItemChanged, this, &CWatchGroupDlg::OnGroupChanged);
    connect(m_pPlayers, &QTreeWidget::currentItemChanged, this, &CWatchGroupDlg::OnPlayerChanged);
    setModal(false);
}

bool CWatchGroupDlg::Create()
{
    EnsureInitialised();
    m_pGroups->clear();
    for (const INetWatchList::Entry& group : m_Session.WatchableGroups())
        m_pGroups->addTopLevelItem(NewItem(group));
    // The box hangs on the parent because this window has not been shown. The result is set to
    // kCancelled so that an owner reading it does not go on waiting.
    if (m_pGroups->topLevelItemCount() == 0)
    {
        NetBox(parentWidget(), QStringLiteral("現在、観戦可能なｸﾞﾙｰﾌﾟは存在しません。"));
        m_nResult = kCancelled;
        return false;
    }
    m_nResult = kOpen;
    m_pOK->setEnabled(false);
    setFixedSize(sizeHint());
    show();
    return true;
}

bool CWatchGroupDlg::eventFilter(QObject* watched, QEvent* event)
{
    // OK is available only from the player side: focus on the groups disables it, and focus on the
    // players enables it again if one is current. The event is passed on to the base class, so the
    // trees still get their focus handling.
    if (event->type() == QEvent::FocusIn)
    {
        if (watched == m_pGroups)
            m_pOK->setEnabled(false);
        else if (watched == m_pPlayers)
            m_pOK->setEnabled(m_pPlayers->currentItem() != nullptr);
    }
    return CPalDialog::eventFilter(watched, event);
}

void CWatchGroupDlg::OnGroupChanged()
{
    // The old players go first, since they belong to the previous group. With no current group the
    // method stops here, leaving the player tree empty and both ids 0.
    m_pPlayers->clear();
    m_PlayerID = 0;
    m_GroupID = IdOf(m_pGroups->currentItem());
    if (m_GroupID == 0)
        return;
    for (const INetWatchList::Entry& player : m_Session.SeatedPlayers(m_GroupID))
        m_pPlayers->addTopLevelItem(NewItem(player));
    // The new list has no selection yet: nothing can be taken.
    m_pPlayers->setCurrentItem(nullptr);
    m_pOK->setEnabled(false);
}

void CWatchGroupDlg::OnPlayerChanged()
{
    m_PlayerID = IdOf(m_pPlayers->currentItem());
    m_pOK->setEnabled(m_PlayerID != 0);
}

void CWatchGroupDlg::OnOK()
{
    const QTreeWidgetItem* group = m_pGroups->currentItem();
    const QTreeWidgetItem* player = m_pPlayers->currentItem();
    // Both ids are read again from the trees, so the check below rests on what is selected now. A
    // nonzero id also proves that the item pointer is not null, which the text() calls further
    // down rely on.
    m_GroupID = IdOf(group);
    m_PlayerID = IdOf(player);
    if (m_GroupID == 0 || m_PlayerID == 0)
    {
        NetBox(this, QStringLiteral("ｸﾞﾙｰﾌﾟまたはﾌﾟﾚｲﾔｰが選択されていません。"));
        return;
    }
    // Both names go into one arg() call, so a group name containing "%2" does not swallow the
    // player's name.
    const QString question =
        QStringLiteral("ｸﾞﾙｰﾌﾟ  '%1' のﾌﾟﾚｲﾔｰ '%2' の立場で観戦します。\nよろしいですか？")
            .arg(group->text(0), player->text(0));
    // Declining the question leaves the window open and the result at kOpen, so the user can pick
    // another pair.
    if (!NetBox(this, question, INetUi::kBoxOkCancel))
        return;
    // Set before the base class closes the window, so the result is already in place when the
    // dialog ends.
    m_nResult = kChosen;
    CPalDialog::OnOK();
}

void CWatchGroupDlg::OnCancel()
{
    m_nResult = kCancelled;
    CPalDialog::OnCancel();
}
