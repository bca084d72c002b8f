/*
 * Turns wheel movement into whole-line scrolling and routes middle clicks to a virtual hook, past
 * QListWidget's own handling. Wheel deltas collect in m_nWheel until they fill a notch, then move
 * the top row. The selecting subclass uses the hook to hit-test the point and change the current
 * row.
 */
#include "widgets/WheelListBox.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace
{
constexpr int kNotch = 120;
}

CWheelListBox::CWheelListBox(QWidget* parent) : QListWidget(parent)
{
    // Per-item scrolling makes the scroll bar value a row index, which GetTopIndex and SetTopIndex
    // rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setUniformItemSizes(true);
}

int CWheelListBox::ItemFromPoint(QRect* rect, int x, int y) const
{
    for (int i = 0; i < count(); ++i)
    {
        const QRect r = visualItemRect(item(i));
        if (r.contains(x, y))
        {
            if (rect)
                *rect = r;
            return i;
        }
    }
    return -1;
}

int CWheelListBox::GetTopIndex() const { return verticalScrollBar()->value(); }

void CWheelListBox::SetTopIndex(int index) { verticalScrollBar()->setValue(index); }

int CWheelListBox::VisibleLines() const
{
    // Row 0 stands for every row, as item sizes are uniform; an empty list yields 0.
    const int lineHeight = count() > 0 ? sizeHintForRow(0) : 0;
    return lineHeight > 0 ? viewport()->height() / lineHeight : 0;
}

void CWheelListBox::wheelEvent(QWheelEvent* event)
{
    m_nWheel = static_cast<int16_t>(m_nWheel + event->angleDelta().y());
    // A delta of -300 from zero gives two steps down and leaves -60 for the next event.
    while (m_nWheel <= -kNotch || m_nWheel >= kNotch)
    {
        // A turn towards the user (negative) moves the list one line down.
        const int step = m_nWheel < 0 ? 1 : -1;
        m_nWheel = static_cast<int16_t>(m_nWheel + step * kNotch);
        const int top = GetTopIndex();
        // The floor of 0 keeps the clamp range valid when all items fit.
        const int last = std::max(0, count() - VisibleLines());
        const int next = std::clamp(top + step, 0, last);
        if (next != top)
            SetTopIndex(next);
    }
    event->accept();
}

void CWheelListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
    {
        OnMiddleClick(event->position().toPoint());
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void CWheelListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt reports the second press of a quick pair here, so both handlers must forward it.
    if (event->button() == Qt::MiddleButton)
    {
        OnMiddleClick(event->position().toPoint());
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void CWheelSelectListBox::OnMiddleClick(const QPoint& at)
{
    const int index = ItemFromPoint(nullptr, at.x(), at.y());
    if (index < 0)
        return;
    // Silences this list's signals, such as currentRowChanged, until the function returns.
    const QSignalBlocker block(this);
    setCurrentRow(index);
    viewport()->update();
}
