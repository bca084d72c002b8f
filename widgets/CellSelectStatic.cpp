/*
 * Keeps a composed image of the cell row with a frame on the selected cell. Setup stores the
 * geometry and creates the surface; selection and focus changes recompose it and then ask for a
 * repaint, so paintEvent only copies. Keys and clicks go through Choose, which emits SelChange,
 * while SetSelection moves the frame without a signal. Compose reads the borrowed picture each
 * time, so the picture must stay alive as long as the control uses it.
 */
#include "widgets/CellSelectStatic.h"

#include "widgets/ControlId.h"
#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace
{
// The frame of the chosen cell, without and with the focus.
const QRect kFrame(0, 400, 68, 99);
const QRect kFocusFrame(68, 400, 68, 99);
} // namespace

CCellSelectStatic::CCellSelectStatic(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

void CCellSelectStatic::Setup(const CDibSurface* picture, int count, int bgX, int bgY, int pitch, int rightGap,
                              int height, int bottomGap)
{
    m_pPicture = picture;
    m_nCount = count;
    m_nBackX = bgX;
    m_nBackY = bgY;
    // mousePressEvent divides by the pitch, so zero and negative values become 1.
    m_nPitch = pitch > 0 ? pitch : 1;
    m_nRightGap = rightGap;
    m_nHeight = height;
    m_nBottomGap = bottomGap;
    m_Surface.Destroy();
    // The surface takes the widget's size at this moment and does not follow later resizes, so
    // size the widget before calling Setup.
    m_Surface.Create(std::max(1, width()), std::max(1, QWidget::height()), 16, GetWidgetHost().GetAppPalette());
    Compose();
}

void CCellSelectStatic::SetSelection(int selection)
{
    m_nSelection = selection;
    Compose();
    update();
}

void CCellSelectStatic::Compose()
{
    if (!m_Surface.IsValid() || !m_pPicture || !m_pPicture->IsValid())
        return;
    // Copying the whole background first also wipes the frame from its former cell.
    m_pPicture->Blt(m_Surface, 0, 0, m_nBackX, m_nBackY, m_Surface.GetWidth(), m_Surface.GetHeight());
    if (m_nCount > 0)
    {
        const QRect& frame = hasFocus() ? kFocusFrame : kFrame;
        m_pPicture->BltKeyed(m_Surface, m_nSelection * m_nPitch, 0, frame.x(), frame.y(), frame.width(),
                             frame.height(), GetWidgetHost().GetTransparentColor(*m_pPicture));
    }
}

void CCellSelectStatic::paintEvent(QPaintEvent*)
{
    if (!m_Surface.IsValid())
        return;
    QPainter painter(this);
    DrawSurface(painter, QPoint(0, 0), m_Surface, rect());
}

void CCellSelectStatic::Choose(int cell)
{
    m_nSelection = cell;
    Compose();
    update();
    emit SelChange(GetControlId(this));
}

void CCellSelectStatic::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // The selection stops at the ends without wrapping, and the key is consumed there too.
        if (m_nSelection > 0)
            Choose(m_nSelection - 1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (m_nSelection < m_nCount - 1)
            Choose(m_nSelection + 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CCellSelectStatic::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    if (p.x() < 0 || p.y() < 0)
        return;
    const int cell = p.x() / m_nPitch;
    // With pitch 70 and right gap 6, x 134 is offset 64 of cell 1 and still hits, while 135 to 139
    // choose nothing. Clicking the framed cell again sends no signal.
    if (cell < m_nCount && p.x() % m_nPitch <= m_nPitch - m_nRightGap && p.y() <= m_nHeight - m_nBottomGap &&
        cell != m_nSelection)
        Choose(cell);
}

void CCellSelectStatic::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    Compose();
    update();
}

void CCellSelectStatic::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    Compose();
    update();
}
