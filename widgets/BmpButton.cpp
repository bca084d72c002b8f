/*
 * Turns mouse, Space and mnemonic input into toggles of the check state. The mouse and mnemonic
 * paths toggle before they notify, so a handler already sees the new state. A left press only sets
 * m_bCaptured, and the release acts on it.
 */
#include "widgets/BmpButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

CBmpButton::CBmpButton(const QString& text, QWidget* parent) : CPaintedButton(kCheckCells, text, parent) {}

void CBmpButton::SetCheck(int check)
{
    if ((check == 0 && m_nCheck != 0) || (check == 1 && m_nCheck == 0))
        SetCheckState(check);
}

void CBmpButton::Toggle()
{
    // 1 - state swaps 0 and 1; a state of 2 would become -1, so other states are left alone.
    if (m_nCheck == 0 || m_nCheck == 1)
        SetCheckState(1 - m_nCheck);
}

bool CBmpButton::event(QEvent* event)
{
    // The caption's mnemonic clicks the box.
    if (event->type() == QEvent::Shortcut)
    {
        setFocus(Qt::ShortcutFocusReason);
        Toggle();
        NotifyClicked();
        return true;
    }
    return CPaintedButton::event(event);
}

void CBmpButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_bCaptured = true;
}

void CBmpButton::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void CBmpButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bCaptured)
        return;
    m_bCaptured = false;
    if (rect().contains(event->position().toPoint()))
    {
        Toggle();
        NotifyClicked();
    }
}

void CBmpButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space)
    {
        CPaintedButton::keyPressEvent(event);
        return;
    }
    // Auto-repeat is skipped, or a held Space would keep flipping the box.
    if (!event->isAutoRepeat())
    {
        Toggle();
        m_bSpaceDown = true;
    }
}

void CBmpButton::focusOutEvent(QFocusEvent* event)
{
    // Losing the focus in mid-press cancels the click: the later release finds no capture and does
    // nothing.
    m_bCaptured = false;
    CPaintedButton::focusOutEvent(event);
}
