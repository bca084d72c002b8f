#include "widgets/ToggleCheckListBox.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

namespace
{
// The item's own enabled state.
constexpr int kEnabledRole = Qt::UserRole + 0x7C1;
// The check last set or reported: itemChanged reports every change of an item, only a new check counts.
constexpr int kLastCheckRole = kEnabledRole + 1;

// Draws an item whose enabled state is off like a disabled one: grey text and a grey check box.
class CToggleCheckDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(kEnabledRole).toBool())
        {
            option->state &= ~QStyle::State_Enabled;
            option->palette.setCurrentColorGroup(QPalette::Disabled);
        }
    }
};

class CQuiet
{
public:
    explicit CQuiet(int& counter) : m_nCounter(counter) { ++m_nCounter; }
    ~CQuiet() { --m_nCounter; }
    CQuiet(const CQuiet&) = delete;
    CQuiet& operator=(const CQuiet&) = delete;

private:
    int& m_nCounter;
};
} // namespace

CToggleCheckListBox::CToggleCheckListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new CToggleCheckDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, &CToggleCheckListBox::OnCurrentRowChanged);
    connect(this, &QListWidget::itemChanged, this, &CToggleCheckListBox::OnItemChanged);
}

Qt::ItemFlags CToggleCheckListBox::FlagsFor(bool enabled)
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (enabled)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

int CToggleCheckListBox::AddString(const QString& text)
{
    const CQuiet quiet(m_nQuiet);
    auto* item = new QListWidgetItem(text);
    item->setFlags(FlagsFor(true));
    item->setData(kEnabledRole, true);
    item->setCheckState(Qt::Unchecked);
    item->setData(kLastCheckRole, 0);
    addItem(item);
    return count() - 1;
}

void CToggleCheckListBox::ResetContent()
{
    const CQuiet quiet(m_nQuiet);
    clear();
}

QString CToggleCheckListBox::GetText(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

int CToggleCheckListBox::GetCheck(int index) const
{
    const QListWidgetItem* it = item(index);
    if (!it)
        return -1;
    return it->checkState() == Qt::Checked ? 1 : 0;
}

void CToggleCheckListBox::SetCheck(int index, int check)
{
    QListWidgetItem* it = item(index);
    if (!it)
        return;
    const CQuiet quiet(m_nQuiet);
    it->setCheckState(check ? Qt::Checked : Qt::Unchecked);
    it->setData(kLastCheckRole, check ? 1 : 0);
}

bool CToggleCheckListBox::IsEnabled(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->data(kEnabledRole).toBool();
}

void CToggleCheckListBox::Enable(int index, bool enable)
{
    QListWidgetItem* it = item(index);
    if (!it)
        return;
    const CQuiet quiet(m_nQuiet);
    it->setData(kEnabledRole, enable);
    it->setFlags(FlagsFor(enable));
}

void CToggleCheckListBox::SetCurSel(int index)
{
    const CQuiet quiet(m_nQuiet);
    setCurrentRow(index >= 0 && index < count() ? index : -1);
}

int CToggleCheckListBox::GetTopIndex() const { return verticalScrollBar()->value(); }

void CToggleCheckListBox::SetTopIndex(int index) { verticalScrollBar()->setValue(index); }

void CToggleCheckListBox::OnCurrentRowChanged()
{
    if (m_nQuiet == 0)
        emit SelChange();
}

void CToggleCheckListBox::OnItemChanged(QListWidgetItem* item)
{
    if (m_nQuiet != 0 || !item)
        return;
    const int check = item->checkState() == Qt::Checked ? 1 : 0;
    if (item->data(kLastCheckRole).toInt() == check)
        return;
    {
        const CQuiet quiet(m_nQuiet);
        item->setData(kLastCheckRole, check);
    }
    emit CheckChange(row(item));
}

void CToggleCheckListBox::mousePressEvent(QMouseEvent* event)
{
    const int n = count();
    const int h = n > 0 ? visualItemRect(item(0)).height() : 0;
    const int y = event->position().toPoint().y();
    if (event->button() == Qt::LeftButton && h > 0 && y >= 0 && y < h * n)
    {
        const int index = GetTopIndex() + y / h;
        if (index < n && !IsEnabled(index))
        {
            // A disabled item is selected by the list's own handling and reported once, even when it was
            // already the selection; its check stays as it is.
            {
                const CQuiet quiet(m_nQuiet);
                QListWidget::mousePressEvent(event);
            }
            emit SelChange();
            return;
        }
    }
    QListWidget::mousePressEvent(event);
    // Qt leaves the selection alone on a press on a check box; like any check list, the press selects the
    // item as well, before its check switches on the release.
    if (event->button() == Qt::LeftButton)
    {
        QListWidgetItem* under = itemAt(event->position().toPoint());
        if (under && currentItem() != under)
            setCurrentItem(under);
    }
}

void CToggleCheckListBox::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
    {
        QListWidget::wheelEvent(event);
        return;
    }
    // A turn towards the user (negative) moves one line down, any other one line up.
    const int step = delta < 0 ? 1 : -1;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(std::clamp(bar->value() + step, bar->minimum(), bar->maximum()));
    event->accept();
}
