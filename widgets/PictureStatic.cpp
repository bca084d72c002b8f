/*
 * Copies a region of a borrowed picture over a button-face surface made by Setup, then draws that
 * surface; without one the widget is filled plainly.
 */
#include "widgets/PictureStatic.h"

#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"
#include "picture/SysColor.h"

#include <QPainter>

CPictureStatic::CPictureStatic(QWidget* parent) : QWidget(parent) {}

bool CPictureStatic::Setup(const CDibPalette* palette, const CDibSurface* source, const QRect& sourceRect)
{
    m_pSource = source;
    m_rcSource = sourceRect;
    m_Surface.Destroy();
    if (!source || sourceRect.isEmpty() ||
        !m_Surface.Create(sourceRect.width(), sourceRect.height(), source->GetBitCount(), palette))
        return false;
    FillButtonFace(m_Surface);
    update();
    return true;
}

void CPictureStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_Surface.IsValid() || !m_pSource)
    {
        painter.fillRect(rect(), SysQColor(kColorBtnFace));
        return;
    }
    // Pixels in the key colour are skipped, leaving the fill from Setup visible. The source is
    // read at each paint, so it must outlive its use here.
    m_pSource->BltKeyed(m_Surface, 0, 0, m_rcSource.x(), m_rcSource.y(), m_rcSource.width(), m_rcSource.height(),
                        GetWidgetHost().GetTransparentColor(*m_pSource));
    DrawSurface(painter, QPoint(0, 0), m_Surface);
}
