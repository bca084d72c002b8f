#pragma once

#include <QImage>
#include <QPainter>

class CDibSurface;

// A QPainter on a 16- or 32-bit drawing surface. The surface keeps its rows
// bottom-up, so the painter draws through a vertical flip: coordinates are
// those of the picture as it is shown, row 0 at the top. Only for surfaces
// of 16 or 32 bits; on any other the painter is not active.
class CSurfacePainter
{
public:
    explicit CSurfacePainter(CDibSurface& surface);
    ~CSurfacePainter();
    CSurfacePainter(const CSurfacePainter&) = delete;
    CSurfacePainter& operator=(const CSurfacePainter&) = delete;

    bool IsActive() const { return m_painter.isActive(); }
    QPainter& Painter() { return m_painter; }

    // The image of a surface's pixels as it is shown (a copy, rows top-down);
    // a null image for surfaces of other depths.
    static QImage ToImage(const CDibSurface& surface);
    static QImage ToImage(const CDibSurface& surface, const QRect& rect);

private:
    QImage m_image;
    QPainter m_painter;
};

// The text font of the screens: Noto Sans Mono CJK JP at 16 pixels.
QFont ScreenTextFont();
