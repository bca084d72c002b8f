/*
 * Gives a dialog a frameless window whose whole face is one 16-bit page surface, and offers two
 * helpers that draw and shorten text. CreatePage fixes the window size and makes the surface,
 * which paintEvent puts on the screen and PaintUnderlay hands out piece by piece; without a valid
 * page both use a plain fill. A left press inside the drag band starts a move that lasts until the
 * left button is released, and other mouse events go on to CPalDialog.
 */
#include "screen/PageDialog.h"

#include "screen/SurfacePainter.h"
#include "widgets/SurfaceImage.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

CPageDialog::CPageDialog(unsigned templateId, QWidget* parent) : CPalDialog(templateId, parent)
{
    m_nBackgroundId = 0;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

bool CPageDialog::CreatePage(int width, int height)
{
    setFixedSize(width, height);
    return m_Page.Create(width, height, 16, GetPalette());
}

void CPageDialog::CentreOnParent()
{
    QRect area;
    QWidget* owner = parentWidget() ? parentWidget() : m_pOwner;
    if (owner != nullptr)
    {
        area = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        // A window without a parent still stays above its owner.
        if (parentWidget() == nullptr && owner->window()->windowHandle() != nullptr)
        {
            // Asking for the id creates the native window; before that windowHandle() is null and
            // the transient parent could not be set.
            winId();
            if (QWindow* handle = windowHandle())
                handle->setTransientParent(owner->window()->windowHandle());
        }
    }
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1. An owner at 100, 800 wide, and a dialog
    // 400 wide give (100 + 899 + 1 - 400) / 2 = 300.
    move((area.left() + area.right() + 1 - width()) / 2, (area.top() + area.bottom() + 1 - height()) / 2);
}

void CPageDialog::PaintUnderlay(CDibSurface& dst, const QRect& area) const
{
    if (!m_Page.IsValid())
    {
        FillButtonFace(dst);
        return;
    }
    m_Page.Blt(dst, 0, 0, area.x(), area.y(), area.width(), area.height());
}

void CPageDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_Page.IsValid())
        DrawSurface(painter, QPoint(0, 0), m_Page);
    else
        painter.fillRect(rect(), palette().window());
}

void CPageDialog::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && p.y() >= m_nDragTop && p.y() < m_nDragBottom)
    {
        m_bDragging = true;
        // Kept in window coordinates, so that taking it from the global pointer position holds the
        // grabbed point under the pointer.
        m_dragOffset = p;
        return;
    }
    CPalDialog::mousePressEvent(event);
}

void CPageDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging)
    {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    CPalDialog::mouseMoveEvent(event);
}

void CPageDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bDragging && event->button() == Qt::LeftButton)
    {
        m_bDragging = false;
        return;
    }
    CPalDialog::mouseReleaseEvent(event);
}

namespace pagetext
{
void DrawShadowed(CDibSurface& surface, const QFont& font, const QRect& box, int flags, const QString& text,
                  uint32_t colour, QPoint shadow)
{
    CSurfacePainter painter(surface);
    if (!painter.IsActive())
        return;
    QPainter& p = painter.Painter();
    p.setFont(font);
    const int align = flags | Qt::TextSingleLine;
    p.setPen(QColor(0, 0, 0));
    p.drawText(box.translated(shadow), align, text);
    p.setPen(ColorRefToQColor(colour));
    p.drawText(box, align, text);
}

QString ShortenToWidth(const QString& text, const QFontMetrics& metrics, int maxWidth)
{
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return text;
    QString cut = text;
    const QString dots = QStringLiteral("...");
    while (!cut.isEmpty())
    {
        // A surrogate pair is one character.
        cut.chop(cut.size() >= 2 && cut.back().isLowSurrogate() ? 2 : 1);
        if (metrics.horizontalAdvance(cut + dots) <= maxWidth)
            break;
    }
    // When not even one character fits, cut is empty and the dots stand alone, even if they are
    // wider than maxWidth.
    return cut + dots;
}
} // namespace pagetext
