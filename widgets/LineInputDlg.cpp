/*
 * Hosts the chat input on a strip without a title bar and moves that strip by hand: a left press
 * starts the drag, each move shifts the window, and the release ends it.
 */
#include "widgets/LineInputDlg.h"

#include "widgets/ControlId.h"
#include "widgets/InputComboBox.h"

#include <QMouseEvent>

CLineInputDlg::CLineInputDlg(QWidget* parent, int x, int y, IChatSender* sender)
    : CPalDialog(kTemplateId, parent), m_pInput(new CInputComboBox(this))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Closing deletes the object, so it has to be created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(kWidth, kHeight);
    SetControlId(m_pInput, kInputId);
    m_pInput->SetSender(sender);
    m_pInput->LimitText(kLimitBytes);
    const int h = m_pInput->sizeHint().height();
    // Centres the input vertically: a height of 22 gives y = (32 - 22) / 2 = 5.
    m_pInput->setGeometry(8, (kHeight - h) / 2, kWidth - 16, h);
    move(x, y);
}

void CLineInputDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bDragging = true;
    m_dragFrom = event->globalPosition().toPoint();
}

void CLineInputDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging || !(event->buttons() & Qt::LeftButton))
        return;
    // Global coordinates are needed because local ones shift as the window itself moves.
    const QPoint now = event->globalPosition().toPoint();
    move(pos() + (now - m_dragFrom));
    m_dragFrom = now;
}

void CLineInputDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
}
