/*
 * Draws two arrows and steps the number held in a line edit. Clicks and the edit's Up and Down
 * keys both end in Step, which reads the text through GetPos and writes it back through SetPos. No
 * copy of the number is kept here, so typed text counts at the next step.
 */
#include "chareditor/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

CUpDown::CUpDown(QLineEdit* buddy, QWidget* parent) : QWidget(parent), m_pBuddy(buddy)
{
    // A click on an arrow leaves the focus in the edit.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_pBuddy)
        m_pBuddy->installEventFilter(this);
}

void CUpDown::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
}

int CUpDown::GetPos() const
{
    bool ok = false;
    const int value = m_pBuddy ? m_pBuddy->text().trimmed().toInt(&ok) : 0;
    // A missing buddy ends here too, because ok is then still false.
    if (!ok)
        return m_nLower;
    // std::clamp needs its bounds in order, and the range may run downwards.
    return std::clamp(value, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
}

void CUpDown::SetPos(int pos)
{
    if (m_pBuddy)
        m_pBuddy->setText(QString::number(pos));
}

void CUpDown::Step(int direction)
{
    if (!isEnabled())
        return;
    // In a range 4..1 this is -1, so the up arrow takes 3 to 2. At 1 the next value would be 0,
    // and the step is dropped without wrapping round.
    const int towardsUpper = m_nUpper >= m_nLower ? 1 : -1;
    const int next = GetPos() + direction * towardsUpper;
    if (next < std::min(m_nLower, m_nUpper) || next > std::max(m_nLower, m_nUpper))
        return;
    SetPos(next);
}

QSize CUpDown::sizeHint() const
{
    const int height = m_pBuddy ? m_pBuddy->sizeHint().height() : 22;
    return QSize(16, height);
}

void CUpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int half = height() / 2;
    // With an odd height the lower half gets the extra pixel: 23 splits into 11 and 12.
    // mousePressEvent divides at the same height.
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    const QStyle::PrimitiveElement arrows[2] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown};
    for (int i = 0; i < 2; ++i)
    {
        QStyleOptionButton frame;
        frame.initFrom(this);
        frame.rect = halves[i];
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &frame, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(3, 2, -3, -2);
        style()->drawPrimitive(arrows[i], &arrow, &painter, this);
    }
}

void CUpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    Step(event->position().y() < height() / 2 ? 1 : -1);
}

bool CUpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pBuddy && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
        {
            Step(key == Qt::Key_Up ? 1 : -1);
            // The key is consumed even when the range stopped the step, so the edit does not act
            // on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
