/*
 * Lets Qt draw into and read from a bottom-up pixel surface. Both directions start from Wrap,
 * which lays a QImage over the surface's own memory: the painter then flips its coordinates, while
 * ToImage copies the wanted rows out and mirrors them. The surface must outlive the painter.
 */
#include "screen/SurfacePainter.h"

#include "picture/DibSurface.h"

namespace
{
QImage::Format FormatOf(const CDibSurface& surface)
{
    switch (surface.GetBitCount())
    {
    case 16:
        return QImage::Format_RGB555;
    case 32:
        return QImage::Format_RGB32;
    default:
        return QImage::Format_Invalid;
    }
}

// The pixels wrapped as they lie: the picture upside down.
QImage Wrap(const CDibSurface& surface)
{
    const QImage::Format format = FormatOf(surface);
    if (format == QImage::Format_Invalid || surface.GetBits() == nullptr)
        return {};
    return QImage(surface.GetBits(), surface.GetWidth(), surface.GetHeight(), surface.GetPitch(), format);
}
} // namespace

CSurfacePainter::CSurfacePainter(CDibSurface& surface) : m_image(Wrap(surface))
{
    if (m_image.isNull())
        return;
    m_painter.begin(&m_image);
    // A y drawn at lands on height - y: with 320 rows, shown row 0 goes to stored row 319. The
    // translation has to precede the scaling, or the picture would land outside the image.
    m_painter.translate(0, m_image.height());
    m_painter.scale(1, -1);
}

CSurfacePainter::~CSurfacePainter()
{
    if (m_painter.isActive())
        m_painter.end();
}

QImage CSurfacePainter::ToImage(const CDibSurface& surface)
{
    return ToImage(surface, QRect(0, 0, surface.GetWidth(), surface.GetHeight()));
}

QImage CSurfacePainter::ToImage(const CDibSurface& surface, const QRect& rect)
{
    const QImage wrapped = Wrap(surface);
    if (wrapped.isNull())
        return {};
    const QRect shown = rect.intersected(wrapped.rect());
    if (shown.isEmpty())
        return {};
    // Row y of the shown picture is row height - 1 - y of the pixels.
    const QRect stored(shown.x(), wrapped.height() - shown.y() - shown.height(), shown.width(), shown.height());
    // In a 320-row surface, shown rows 10 to 29 come from stored rows 290 to 309. The copy no
    // longer depends on the surface's memory.
    return wrapped.copy(stored).mirrored(false, true);
}

QFont ScreenTextFont()
{
    QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
    font.setPixelSize(16);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}
