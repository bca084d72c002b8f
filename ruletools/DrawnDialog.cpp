/*
 * Shows the picture in m_Screen as the dialog's whole face and lets the user drag the frameless
 * window by its top rows. A press notes where in the window it landed, and later moves keep that
 * spot under the pointer.
 */
#include "ruletools/DrawnDialog.h"

#include <QMouseEvent>
#include <QPainter>

CDrawnDialog::CDrawnDialog(unsigned templateId, int width, int height, QWidget* parent)
    : CPalDialog(templateId, parent)
{
    // The dialog draws its own page instead of the tiled background.
    m_nBackgroundId = 0;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(width, height);
}

void CDrawnDialog::PaintUnderlay(CDibSurface& dst, const QRect& area) const
{
    if (m_Screen.GetWidth() == 0)
    {
        CPalDialog::PaintUnderlay(dst, area);
        return;
    }
    m_Screen.Blt(dst, 0, 0, area.x(), area.y(), area.width(), area.height());
}

void CDrawnDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_Screen.GetWidth() > 0)
        DrawSurface(painter, QPoint(0, 0), m_Screen);
}

void CDrawnDialog::mousePressEvent(QMouseEvent* event)
{
    m_bDragging = event->button() == Qt::LeftButton && event->position().y() < kCaptionRows;
    // With the window at (100, 100), a press at (130, 110) stores (30, 10); a pointer at (150,
    // 115) then puts the window at (120, 105).
    m_DragFrom = event->globalPosition().toPoint() - pos();
    CPalDialog::mousePressEvent(event);
}

void CDrawnDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_DragFrom);
    CPalDialog::mouseMoveEvent(event);
}
