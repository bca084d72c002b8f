#include "widgets/RadioBtn.h"

#include "widgets/ControlId.h"

#include <QKeyEvent>
#include <QMouseEvent>

CRadioBtn::CRadioBtn(const QString& text, QWidget* parent) : CPaintedButton(kRadioCells, text, parent) {}

void CRadioBtn::SetCheck(int check)
{
    if (check == 1 && m_nCheck == 0)
    {
        SetCheckState(1);
        SelectInGroup();
    }
    else if (check == 0 && m_nCheck != 0)
        SetCheckState(0);
}

QList<CRadioBtn*> CRadioBtn::GroupMembers() const
{
    QList<QWidget*> siblings;
    if (QWidget* parent = parentWidget())
    {
        for (QObject* object : parent->children())
        {
            if (auto* w = qobject_cast<QWidget*>(object); w && !w->isWindow())
                siblings.append(w);
        }
    }
    const int self = static_cast<int>(siblings.indexOf(const_cast<CRadioBtn*>(this)));
    if (self < 0)
        return {const_cast<CRadioBtn*>(this)};
    // Back to the group's start (the first sibling when none starts a group),
    // then forward to the next start.
    int first = self;
    while (first > 0 && !IsGroupStart(siblings[first]))
        --first;
    QList<CRadioBtn*> members;
    for (int i = first; i < siblings.size(); ++i)
    {
        if (i > first && IsGroupStart(siblings[i]))
            break;
        if (auto* radio = qobject_cast<CRadioBtn*>(siblings[i]))
            members.append(radio);
    }
    return members;
}

void CRadioBtn::SelectInGroup()
{
    for (CRadioBtn* radio : GroupMembers())
    {
        const bool selected = radio == this;
        radio->SetCheck(selected ? 1 : 0);
        // Only the selected button of a group is a tab stop.
        radio->setFocusPolicy(selected ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

int CRadioBtn::GetGroupIndex(const CRadioBtn* first)
{
    const QList<CRadioBtn*> members = first->GroupMembers();
    for (int i = 0; i < members.size(); ++i)
    {
        if (members[i]->GetCheck())
            return i;
    }
    return -1;
}

void CRadioBtn::SetGroupIndex(CRadioBtn* first, int index)
{
    const QList<CRadioBtn*> members = first->GroupMembers();
    if (index >= 0 && index < members.size())
    {
        members[index]->SetCheck(1);
        return;
    }
    for (CRadioBtn* radio : members)
        radio->SetCheck(0);
}

bool CRadioBtn::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut)
    {
        setFocus(Qt::ShortcutFocusReason);
        if (m_nCheck == 0)
            SelectInGroup();
        NotifyClicked();
        return true;
    }
    return CPaintedButton::event(event);
}

void CRadioBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        event->ignore();
        return;
    }
    m_bPressed = true;
    setFocus(Qt::MouseFocusReason);
}

void CRadioBtn::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void CRadioBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    // The selection takes the rectangle with its edges; the click report
    // (the system button's) only its inside.
    const bool onEdges = p.x() >= 0 && p.y() >= 0 && p.x() <= width() && p.y() <= height();
    const bool pressed = m_bPressed;
    if (onEdges && m_bPressed)
    {
        m_bPressed = false;
        SelectInGroup();
    }
    m_bPressed = false;
    if (pressed && rect().contains(p))
        NotifyClicked();
}

void CRadioBtn::MoveFocus(int direction)
{
    const QList<CRadioBtn*> members = GroupMembers();
    const int n = static_cast<int>(members.size());
    const int self = static_cast<int>(members.indexOf(this));
    for (int step = 1; step < n; ++step)
    {
        CRadioBtn* next = members[((self + direction * step) % n + n) % n];
        if (next->isEnabled() && next->isVisible())
        {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void CRadioBtn::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Space:
        if (!event->isAutoRepeat())
        {
            SelectInGroup();
            m_bSpaceDown = true;
        }
        return;
    case Qt::Key_Up:
    case Qt::Key_Left:
        MoveFocus(-1);
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        MoveFocus(1);
        return;
    default:
        CPaintedButton::keyPressEvent(event);
    }
}

void CRadioBtn::focusInEvent(QFocusEvent* event)
{
    CPaintedButton::focusInEvent(event);
    // The keyboard reaching an unchecked button (Tab, the arrows, its access
    // key) selects and reports it; the mouse selects on release instead, and
    // a dialog that only puts the focus on a button leaves it unchecked. A
    // dialog that opens tells its first control of a Tab before that control
    // has the focus: no key was pressed then.
    const Qt::FocusReason reason = event->reason();
    const bool byKeyboard = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                             reason == Qt::ShortcutFocusReason) &&
                            hasFocus();
    if (byKeyboard && !m_bPressed && m_nCheck == 0)
    {
        SetCheckState(1);
        SelectInGroup();
        NotifyClicked();
    }
}

void CRadioBtn::focusOutEvent(QFocusEvent* event)
{
    m_bPressed = false;
    CPaintedButton::focusOutEvent(event);
}
