#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>

class CDibSurface;
class QPainter;
class QWidget;

// Surfaces reach the screen as QImages: a copy of the pixels turned top-down
// (surfaces are stored bottom-up), 8-bit pictures with their colour table.

QImage SurfaceToImage(const CDibSurface& surface);
// Draws the src rectangle of the surface (all of it when src is empty) at `at`.
void DrawSurface(QPainter& painter, const QPoint& at, const CDibSurface& surface, const QRect& src = QRect());

// Fills dst with the picture repeated from the tiling plane's origin: pixel
// (x, y) of dst is pixel ((ox + x) mod w, (oy + y) mod h) of the picture.
void TileInto(const CDibSurface& picture, CDibSurface& dst, int ox, int oy);

// A window that paints a background beneath its children (the dialog, page
// and sheet bases). Painted controls copy from it what lies beneath them.
class CBackgroundSource
{
public:
    virtual ~CBackgroundSource() = default;
    // Paints the area (in this window's coordinates) of what the window shows
    // beneath its children into dst at (0, 0).
    virtual void PaintUnderlay(CDibSurface& dst, const QRect& area) const = 0;
};

// Fills dst with what the nearest background-painting ancestor of the control
// shows beneath the control's rectangle; the button-face colour without one.
// With `at`, the control is taken to stand there in its parent.
void ComposeUnderlay(const QWidget* control, CDibSurface& dst);
void ComposeUnderlay(const QWidget* control, CDibSurface& dst, const QPoint& at);
// A colour reference (0x00BBGGRR) as a QColor, and a desktop element colour.
QColor ColorRefToQColor(uint32_t colour);
QColor SysQColor(int index);

// Draws a caption in a colour, or embossed when disabled: the highlight one
// pixel right and down, the shadow at its place.
void DrawCaption(QPainter& painter, const QRect& rect, int flags, const QString& text, bool enabled,
                 const QColor& colour);
// Fills the whole surface with the button-face colour.
void FillButtonFace(CDibSurface& dst);
